// PNG pictures: 8-bit palette and 8-bit truecolour, not interlaced, read and written.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "media/AuroraBitmap.h"

// Reads a PNG picture into Bitmap: colour type 3 gives an 8-bit indexed bitmap, colour type 2
// a 24-bit one. Errors: EInvalidGraphic(".png Image ungültig") for a broken file,
// EInvalidGraphic("Dieses .png Format wird nicht unterstützt") for kinds not read,
// EAuroraException("Error Zlib") for image data that does not inflate, EStreamReadError for a
// file cut short.
void ReadPng(TAuroraBitmap& Bitmap, std::span<const uint8_t> Bytes);
// Writes Bitmap as PNG: indexed pictures with their whole 256-entry palette, true-colour ones
// as 8-bit truecolour.
std::vector<uint8_t> WritePng(const TAuroraBitmap& Bitmap);

// A 5-6-5 picture (the game screen) as an 8-bit truecolour PNG; each channel is widened by
// repeating its top bits, so white stays white. PitchPixels is the step from row to row.
std::vector<uint8_t> WritePngRgb565(const uint16_t* Pixels, int Width, int Height, int PitchPixels);
// The same written to a file; throws EAuroraException when the file cannot be written.
void WritePngRgb565(const std::string& Path, const uint16_t* Pixels, int Width, int Height, int PitchPixels);

class TAuroraPng : public TAuroraBitmap {
 public:
  void LoadFromStream(std::span<const uint8_t> Bytes) { ReadPng(*this, Bytes); }
  void SaveToStream(std::vector<uint8_t>& Bytes) const { Bytes = WritePng(*this); }
};
