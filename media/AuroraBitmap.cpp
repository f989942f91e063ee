/*
 * Holds the message texts the image readers throw, sets up a bitmap's pixel and palette storage,
 * and implements the bounded byte reader that every image format parses through. Each reader call
 * checks the remaining bytes before moving, so a failing read throws and leaves the position where
 * it was.
 */
#include "media/AuroraBitmap.h"

#include <algorithm>

const char* const MsgInvalidGraphic = "画像フォーマットが不正です";
const char* const MsgBitmapEmpty = "ビットマップが空です";
const char* const MsgZlib = "Error Zlib";
const char* const MsgXyzInvalid = ".xyz Image ungültig";
const char* const MsgPngInvalid = ".png Image ungültig";
const char* const MsgPngUnsupported = "Dieses .png Format wird nicht unterstützt";

// All checks come before any field is assigned, so a refused size leaves the bitmap as it was;
// e.g. 4096 x 4096 (exactly 2^24) passes, while 4096 x 4097 = 16,781,312 throws.
void TAuroraBitmap::Reset(int BitsPerPixel, int64_t Width, int64_t Height, const char* Message) {
  // Both sides are checked before multiplying, so the product cannot overflow.
  if (Width < 0 || Height < 0 || Width > int64_t(MaxImagePixels) || Height > int64_t(MaxImagePixels) ||
      uint64_t(Width) * uint64_t(Height) > MaxImagePixels)
    throw EInvalidGraphic(Message);
  FBitsPerPixel = BitsPerPixel;
  FWidth = int(Width);
  FHeight = int(Height);
  // Depth and width are stored first because RowBytes depends on both; a 10 x 2 picture at 24 bits
  // gets 30 x 2 = 60 bytes.
  FPixels.assign(RowBytes() * size_t(FHeight), 0);
  FPalette.fill(TPaletteEntry{});
}

void TImageReader::Seek(size_t Pos) {
  // Seeking exactly to the end is allowed, leaving nothing to read.
  if (Pos > FBytes.size()) throw EStreamReadError();
  FPos = Pos;
}

void TImageReader::Skip(size_t N) {
  if (N > Remaining()) throw EStreamReadError();
  FPos += N;
}

std::span<const uint8_t> TImageReader::Read(size_t N) {
  if (N > Remaining()) throw EStreamReadError();
  auto Part = FBytes.subspan(FPos, N);
  FPos += N;
  return Part;
}

uint8_t TImageReader::ReadU8() { return Read(1)[0]; }

uint16_t TImageReader::ReadU16LE() {
  auto B = Read(2);
  return uint16_t(B[0] | B[1] << 8);
}

uint32_t TImageReader::ReadU32LE() {
  auto B = Read(4);
  return uint32_t(B[0]) | uint32_t(B[1]) << 8 | uint32_t(B[2]) << 16 | uint32_t(B[3]) << 24;
}

uint32_t TImageReader::ReadU32BE() {
  auto B = Read(4);
  return uint32_t(B[3]) | uint32_t(B[2]) << 8 | uint32_t(B[1]) << 16 | uint32_t(B[0]) << 24;
}
