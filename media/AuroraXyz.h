// The engine's own palette image format: "XYZ1", 16-bit width and height, then one zlib stream
// holding a 768-byte palette and the rows of 8-bit indices, top row first.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "media/AuroraBitmap.h"

// Reads an XYZ picture into Bitmap (8 bits per pixel). Errors: EInvalidGraphic(".xyz Image
// ungültig") for a wrong magic or an oversized picture, EAuroraException("Error Zlib") when
// inflation fails, EStreamReadError for a header cut short.
void ReadXyz(TAuroraBitmap& Bitmap, std::span<const uint8_t> Bytes);
// Writes Bitmap as XYZ; true-colour pictures are reduced to a fixed 3-3-2 palette first.
std::vector<uint8_t> WriteXyz(const TAuroraBitmap& Bitmap);

class TAuroraXyz : public TAuroraBitmap {
 public:
  void LoadFromStream(std::span<const uint8_t> Bytes) { ReadXyz(*this, Bytes); }
  void SaveToStream(std::vector<uint8_t>& Bytes) const { Bytes = WriteXyz(*this); }
};
