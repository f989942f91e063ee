/*
 * Decodes Windows bitmap bytes into a TAuroraBitmap. ReadBmp checks the optional file header and
 * keeps its pixel offset. ReadInfo then parses the information header, and the depth and
 * compression pair is checked. Next the bitmap is reset, and the palette is read for indexed
 * depths. Last, ReadUncompressed or ReadRle fills the pixels. Every byte goes through
 * TImageReader, so a truncated file throws EStreamReadError at the point it runs out.
 */
#include "media/AuroraBmp.h"

#include <bit>
#include <cstring>

namespace {

// Compression codes as stored in the information header.
enum : uint32_t { BiRgb = 0, BiRle8 = 1, BiRle4 = 2, BiBitFields = 3 };

struct TBmpInfo {
  int64_t Width = 0, Height = 0;
  bool TopDown = false;
  int Bits = 0;
  uint32_t Compression = BiRgb;
  uint32_t ColoursUsed = 0;
  uint32_t Masks[3] = {0, 0, 0};
  // Four bytes per palette entry in information headers; the core header uses three.
  size_t PaletteEntrySize = 4;
};

[[noreturn]] void Invalid() { throw EInvalidGraphic(MsgInvalidGraphic); }

// Called with the reader on the header's size field; returns with it just past the header, and
// past the masks that follow a 40-byte bit-field header.
TBmpInfo ReadInfo(TImageReader& R) {
  TBmpInfo Info;
  const size_t Start = R.Pos();
  const uint32_t Size = R.ReadU32LE();
  if (Size == 12) {  // the old core header: 16-bit sizes, three-byte palette entries
    Info.Width = R.ReadU16LE();
    Info.Height = R.ReadU16LE();
    R.Skip(2);
    Info.Bits = R.ReadU16LE();
    Info.PaletteEntrySize = 3;
    return Info;
  }
  // Size counts its own four bytes, already read, hence the + 4 when checking it fits in what
  // remains.
  if (Size < 40 || Size > R.Remaining() + 4) Invalid();
  // Read as signed 32-bit so that a negative height, meaning top-down rows, survives.
  Info.Width = int32_t(R.ReadU32LE());
  Info.Height = int32_t(R.ReadU32LE());
  R.Skip(2);
  Info.Bits = R.ReadU16LE();
  Info.Compression = R.ReadU32LE();
  // Skips the image size and the two resolution fields.
  R.Skip(12);
  Info.ColoursUsed = R.ReadU32LE();
  R.Skip(4);
  if (Info.Compression == BiBitFields) {
    // The masks follow a 40-byte header and sit at the same place inside the larger headers.
    for (uint32_t& M : Info.Masks) M = R.ReadU32LE();
  }
  // Jumps over the extra fields of headers larger than 40 bytes; for a 40-byte header this moves
  // back over the masks just read, so the next line steps past them again (e.g. start 14: masks at
  // 54..65, seek to 54, skip to 66).
  R.Seek(Start + Size);
  if (Info.Compression == BiBitFields && Size == 40) R.Skip(12);
  if (Info.Height < 0) {
    Info.TopDown = true;
    Info.Height = -Info.Height;
  }
  return Info;
}

// countr_zero of 0 would give 32, so an empty mask gets shift 0 instead.
int MaskShift(uint32_t Mask) { return Mask == 0 ? 0 : std::countr_zero(Mask); }

// A channel picked out by a bit mask, widened to 8 bits.
uint8_t Channel(uint32_t Pixel, uint32_t Mask) {
  if (Mask == 0) return 0;
  // Channels of 8 bits or more keep their top 8 bits; narrower ones are scaled to 0..255, e.g. a
  // 5-bit value 16 becomes 16 x 255 / 31 = 131 and 31 becomes 255.
  const int Width = std::bit_width(Mask >> MaskShift(Mask));
  const uint64_t V = (Pixel & Mask) >> MaskShift(Mask);
  if (Width >= 8) return uint8_t(V >> (Width - 8));
  return uint8_t(V * 255 / ((uint64_t(1) << Width) - 1));
}

void ReadUncompressed(TAuroraBitmap& B, const TBmpInfo& Info, TImageReader& R) {
  // Rows are padded to a multiple of four bytes, e.g. 3 pixels at 24 bits take (72 + 31) / 32 x 4
  // = 12 bytes.
  const size_t Stride = (size_t(B.Width()) * size_t(Info.Bits) + 31) / 32 * 4;
  for (int I = 0; I < B.Height(); ++I) {
    const int Y = Info.TopDown ? I : B.Height() - 1 - I;
    auto Row = R.Read(Stride);
    uint8_t* Out = B.ScanLine(Y);
    for (int X = 0; X < B.Width(); ++X) {
      switch (Info.Bits) {
        case 1:
          // The leftmost pixel is the most significant bit.
          Out[X] = Row[size_t(X) / 8] >> (7 - X % 8) & 1;
          break;
        case 4:
          // The leftmost pixel is the high nibble.
          Out[X] = Row[size_t(X) / 2] >> (X % 2 ? 0 : 4) & 15;
          break;
        case 8:
          Out[X] = Row[size_t(X)];
          break;
        case 24:
          // Files store blue, green, red; the bitmap keeps red, green, blue.
          Out[X * 3] = Row[size_t(X) * 3 + 2];
          Out[X * 3 + 1] = Row[size_t(X) * 3 + 1];
          Out[X * 3 + 2] = Row[size_t(X) * 3];
          break;
        default: {  // 16 and 32 bits through their masks
          const size_t At = size_t(X) * size_t(Info.Bits / 8);
          const uint32_t P = Info.Bits == 16 ? uint32_t(Row[At] | Row[At + 1] << 8)
                                             : uint32_t(Row[At]) | uint32_t(Row[At + 1]) << 8 |
                                                   uint32_t(Row[At + 2]) << 16 | uint32_t(Row[At + 3]) << 24;
          Out[X * 3] = Channel(P, Info.Masks[0]);
          Out[X * 3 + 1] = Channel(P, Info.Masks[1]);
          Out[X * 3 + 2] = Channel(P, Info.Masks[2]);
        }
      }
    }
  }
}

// Run-length coded rows, bottom-up: pairs of count and index (two alternating indices at 4
// bits), or escapes 0 (end of line), 1 (end of picture), 2 (move by dx, dy) and n >= 3 (n
// literal indices, padded to a 16-bit boundary). Pixels outside the picture are dropped.
void ReadRle(TAuroraBitmap& B, const TBmpInfo& Info, TImageReader& R) {
  // Line counts rows in file order; Put turns it into a picture row.
  const bool Four = Info.Compression == BiRle4;
  int64_t X = 0, Line = 0;
  auto Put = [&](uint8_t Index) {
    // Dropped pixels still advance X, so later pixels of the run keep their places.
    if (X >= 0 && X < B.Width() && Line < B.Height()) {
      const int Y = Info.TopDown ? int(Line) : B.Height() - 1 - int(Line);
      B.ScanLine(Y)[X] = Index;
    }
    ++X;
  };
  // Decoding ends once every row is passed, even with no end-of-picture escape.
  while (Line < B.Height()) {
    const uint8_t Count = R.ReadU8(), Value = R.ReadU8();
    if (Count > 0) {
      // At 4 bits the two indices alternate high nibble first, e.g. count 5 of 0x12 gives 1, 2, 1,
      // 2, 1.
      for (int I = 0; I < Count; ++I) Put(Four ? uint8_t(I % 2 ? Value & 15 : Value >> 4) : Value);
    } else if (Value == 0) {
      X = 0;
      ++Line;
    } else if (Value == 1) {
      return;
    } else if (Value == 2) {
      X += R.ReadU8();
      Line += R.ReadU8();
    } else {
      // Four-bit literals pack two per byte, e.g. 5 indices take 3 bytes plus one pad byte; 8-bit
      // literals of 3 take 3 plus one pad.
      const size_t Bytes = Four ? (size_t(Value) + 1) / 2 : Value;
      auto Literal = R.Read(Bytes);
      for (int I = 0; I < Value; ++I)
        Put(Four ? uint8_t(I % 2 ? Literal[size_t(I) / 2] & 15 : Literal[size_t(I) / 2] >> 4)
                 : Literal[size_t(I)]);
      if (Bytes % 2) R.Skip(1);
    }
  }
}

}  // namespace

void ReadBmp(TAuroraBitmap& Bitmap, std::span<const uint8_t> Bytes, bool WithFileHeader) {
  TImageReader R(Bytes);
  size_t DataOffset = 0;
  if (WithFileHeader) {
    auto Magic = R.Read(2);
    if (Magic[0] != 'B' || Magic[1] != 'M') Invalid();
    R.Skip(8);
    // Offset of the pixels from the start of the file.
    DataOffset = R.ReadU32LE();
  }
  TBmpInfo Info = ReadInfo(R);
  const int Bits = Info.Bits;
  const bool Indexed = Bits == 1 || Bits == 4 || Bits == 8;
  bool Known = false;
  switch (Info.Compression) {
    case BiRgb:
      Known = Indexed || Bits == 16 || Bits == 24 || Bits == 32;
      // Without masks, 16 bits means five bits each for red, green and blue, and 32 bits means
      // blue in the low byte.
      if (Bits == 16) Info.Masks[0] = 0x7C00, Info.Masks[1] = 0x03E0, Info.Masks[2] = 0x001F;
      if (Bits == 32) Info.Masks[0] = 0xFF0000, Info.Masks[1] = 0xFF00, Info.Masks[2] = 0xFF;
      break;
    case BiRle8:
      Known = Bits == 8;
      break;
    case BiRle4:
      Known = Bits == 4;
      break;
    case BiBitFields:
      Known = Bits == 16 || Bits == 32;
      break;
  }
  if (!Known) Invalid();
  // A negative width or an oversized picture throws here, before any pixel is read.
  Bitmap.Reset(Bits, Info.Width, Info.Height);

  if (Indexed) {
    // Zero colours used means the full 2^Bits, e.g. 256 at 8 bits; more than the 256-entry palette
    // holds is refused.
    size_t Count = Info.ColoursUsed == 0 ? size_t(1) << Bits : Info.ColoursUsed;
    if (Count > 256) Invalid();
    for (size_t I = 0; I < Count; ++I) {
      auto E = R.Read(Info.PaletteEntrySize);
      // Entries are stored blue, green, red; a fourth byte, when present, is ignored.
      Bitmap.Palette()[I] = {E[2], E[1], E[0], 0};
    }
  }
  // Without a file header the pixels follow the palette directly.
  if (WithFileHeader) R.Seek(DataOffset);
  if (Info.Compression == BiRle8 || Info.Compression == BiRle4)
    ReadRle(Bitmap, Info, R);
  else
    ReadUncompressed(Bitmap, Info, R);
}
