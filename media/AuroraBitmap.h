// The in-memory picture that image files load into and that sheets copy from, standing in for
// the windowing framework's bitmap, and the exceptions of the image readers.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/FailedFile.h"

// A failure of the image code that is not about the picture itself ("Error Zlib").
class EAuroraException : public std::runtime_error, public TFailedFile {
 public:
  using std::runtime_error::runtime_error;
};

// The invalid-graphic error: the file is not a picture this program can read.
class EInvalidGraphic : public EAuroraException {
 public:
  using EAuroraException::EAuroraException;
};

// Reading past the end of a file or resource.
class EStreamReadError : public EAuroraException {
 public:
  EStreamReadError() : EAuroraException("Stream read error") {}
};

extern const char* const MsgInvalidGraphic;  // "画像フォーマットが不正です"
extern const char* const MsgBitmapEmpty;     // "ビットマップが空です"
extern const char* const MsgZlib;            // "Error Zlib"
extern const char* const MsgXyzInvalid;      // ".xyz Image ungültig"
extern const char* const MsgPngInvalid;      // ".png Image ungültig"
extern const char* const MsgPngUnsupported;  // "Dieses .png Format wird nicht unterstützt"

struct TPaletteEntry {
  uint8_t Red = 0, Green = 0, Blue = 0, Flags = 0;
  bool operator==(const TPaletteEntry&) const = default;
};

// Pictures bigger than this are refused by every reader, so that a few header bytes can never
// ask for more memory than a game picture plausibly needs.
constexpr uint64_t MaxImagePixels = uint64_t(1) << 24;

class TAuroraBitmap {
 public:
  // Depth the picture was stored with: 1, 4, 8 (palette indices) or 16, 24, 32 (true colour).
  // Indexed pictures keep one byte per pixel whatever their depth; true-colour ones keep three
  // bytes per pixel in red, green, blue order.
  int BitsPerPixel() const { return FBitsPerPixel; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  bool Indexed() const { return FBitsPerPixel <= 8; }
  bool Empty() const { return FWidth <= 0 || FHeight <= 0; }
  // Bytes from one row to the next: Width for indexed pictures, 3 x Width otherwise.
  size_t RowBytes() const { return size_t(FWidth) * (Indexed() ? 1 : 3); }

  // Sets depth and size and zeroes pixels and palette. Throws EInvalidGraphic(Message) when the
  // size is negative or above MaxImagePixels.
  void Reset(int BitsPerPixel, int64_t Width, int64_t Height, const char* Message = MsgInvalidGraphic);

  uint8_t* ScanLine(int Y) { return FPixels.data() + size_t(Y) * RowBytes(); }
  const uint8_t* ScanLine(int Y) const { return FPixels.data() + size_t(Y) * RowBytes(); }
  std::array<TPaletteEntry, 256>& Palette() { return FPalette; }
  const std::array<TPaletteEntry, 256>& Palette() const { return FPalette; }

 private:
  int FBitsPerPixel = 8;
  int FWidth = 0;
  int FHeight = 0;
  std::vector<uint8_t> FPixels;
  std::array<TPaletteEntry, 256> FPalette{};
};

// A bounded reader over the bytes of a file or resource; reading past the end throws
// EStreamReadError.
class TImageReader {
 public:
  explicit TImageReader(std::span<const uint8_t> Bytes) : FBytes(Bytes) {}
  size_t Remaining() const { return FBytes.size() - FPos; }
  size_t Pos() const { return FPos; }
  void Seek(size_t Pos);
  void Skip(size_t N);
  std::span<const uint8_t> Read(size_t N);
  uint8_t ReadU8();
  uint16_t ReadU16LE();
  uint32_t ReadU32LE();
  uint32_t ReadU32BE();

 private:
  std::span<const uint8_t> FBytes;
  size_t FPos = 0;
};
