/*
 * Reads and writes PNG pictures with zlib. Reading checks the signature, requires IHDR first,
 * accepts only 8-bit truecolour or indexed pictures without interlacing, then streams the IDAT
 * data through one inflater a row at a time, undoing each row's filter against the row above
 * before copying it into the bitmap; other chunks are skipped and IEND stops. Writing emits IHDR,
 * a full 256-entry PLTE for indexed bitmaps, the rows with filter 0 deflated into IDAT chunks of
 * up to 64 KiB, and IEND. The RGB565 writers first widen 16-bit pixels into a 24-bit bitmap.
 */
#include "media/AuroraPng.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

namespace {

constexpr uint8_t Signature[8] = {137, 'P', 'N', 'G', 13, 10, 26, 10};

// Chunk types are compared as four raw bytes, so case matters.
bool IsType(std::span<const uint8_t> Type, const char* Name) {
  return std::memcmp(Type.data(), Name, 4) == 0;
}

// Owns the inflater so that every way out of the reader ends it.
class TInflater {
 public:
  TInflater() {
    // inflateEnd runs from the destructor, so the stream is ended when an exception leaves the
    // reader mid-picture too.
    if (inflateInit(&Z) != Z_OK) throw EAuroraException(MsgZlib);
  }
  ~TInflater() { inflateEnd(&Z); }
  TInflater(const TInflater&) = delete;
  TInflater& operator=(const TInflater&) = delete;
  z_stream Z{};
};

// The five PNG filter types; Bpp is the distance in bytes to the corresponding byte on the left.
void Unfilter(uint8_t Filter, uint8_t* Row, const uint8_t* Prior, size_t Length, size_t Bpp) {
  // Bytes left of the row's start count as zero, and Prior is all zeros for the first row.
  switch (Filter) {
    case 1:
      // Sub adds the byte Bpp to the left; the first Bpp bytes have no left neighbour and stay as
      // they are.
      for (size_t I = Bpp; I < Length; ++I) Row[I] = uint8_t(Row[I] + Row[I - Bpp]);
      break;
    case 2:
      for (size_t I = 0; I < Length; ++I) Row[I] = uint8_t(Row[I] + Prior[I]);
      break;
    case 3:
      for (size_t I = 0; I < Length; ++I) {
        const int Left = I >= Bpp ? Row[I - Bpp] : 0;
        // Average adds the floor of the mean of the left and upper bytes.
        Row[I] = uint8_t(Row[I] + ((Left + Prior[I]) >> 1));
      }
      break;
    case 4:
      for (size_t I = 0; I < Length; ++I) {
        const int A = I >= Bpp ? Row[I - Bpp] : 0, B = Prior[I], C = I >= Bpp ? Prior[I - Bpp] : 0;
        const int P = A + B - C, PA = std::abs(P - A), PB = std::abs(P - B), PC = std::abs(P - C);
        // Paeth picks whichever of left, above and upper-left is nearest to left + above -
        // upper-left, preferring left, then above, on ties. Example: A 10, B 20, C 5 gives P 25
        // and distances 15, 5, 20, so B.
        const int Predictor = (PA <= PB && PA <= PC) ? A : (PB <= PC ? B : C);
        Row[I] = uint8_t(Row[I] + Predictor);
      }
      break;
    default:  // 0, and unknown filter bytes leave the row as it came
      break;
  }
}

struct TChunk {
  uint32_t Length;
  std::span<const uint8_t> Type;
  std::span<const uint8_t> Data;
};

TChunk ReadChunk(TImageReader& R) {
  TChunk C;
  C.Length = R.ReadU32BE();
  C.Type = R.Read(4);
  C.Data = R.Read(C.Length);
  R.Skip(4);  // the CRC is not checked
  return C;
}

class TPngReader {
 public:
  TPngReader(TAuroraBitmap& Bitmap, std::span<const uint8_t> Bytes) : FBitmap(Bitmap), FReader(Bytes) {}
  void Run();

 private:
  void Header(const TChunk& C);
  void Palette(const TChunk& C);
  void ImageData(const TChunk& C);
  void FinishRow();

  TAuroraBitmap& FBitmap;
  TImageReader FReader;
  TInflater FInflater;
  bool FHaveHeader = false;
  // Set at the end of the zlib stream; image data after it is ignored.
  bool FStreamEnded = false;
  size_t FBpp = 1;
  std::vector<uint8_t> FRow, FPrior;  // filter byte plus the row's bytes
  // FFilled counts bytes of FRow already inflated; FY is the next bitmap row to fill.
  size_t FFilled = 0;
  int FY = 0;
};

void TPngReader::Run() {
  auto Sig = FReader.Read(8);
  // Anything not starting with the eight signature bytes is rejected before any chunk is read.
  if (std::memcmp(Sig.data(), Signature, 8) != 0) throw EInvalidGraphic(MsgPngInvalid);
  for (;;) {
    const TChunk C = ReadChunk(FReader);
    // Every other chunk depends on the header, so it has to come first.
    if (!FHaveHeader && !IsType(C.Type, "IHDR")) throw EInvalidGraphic(MsgPngInvalid);
    if (IsType(C.Type, "IHDR")) {
      Header(C);
    } else if (IsType(C.Type, "PLTE")) {
      Palette(C);
    } else if (IsType(C.Type, "IDAT")) {
      ImageData(C);
    } else if (IsType(C.Type, "IEND")) {
      if (C.Length != 0) throw EInvalidGraphic(MsgPngInvalid);
      return;
    }
  }
}

void TPngReader::Header(const TChunk& C) {
  // A second IHDR, or one not 13 bytes long, is rejected.
  if (FHaveHeader || C.Length != 13) throw EInvalidGraphic(MsgPngInvalid);
  TImageReader H(C.Data);
  const uint32_t Width = H.ReadU32BE(), Height = H.ReadU32BE();
  const uint8_t Depth = H.ReadU8(), ColourType = H.ReadU8();
  H.Skip(2);  // compression and filter method
  const uint8_t Interlace = H.ReadU8();
  // Only 8 bits per sample, colour types 2 and 3, and no interlacing are read.
  if (Depth != 8 || (ColourType != 2 && ColourType != 3) || Interlace != 0)
    throw EInvalidGraphic(MsgPngUnsupported);
  // Truecolour has three bytes a pixel, so filters reach back 3 bytes; indexed reaches back 1.
  FBpp = ColourType == 2 ? 3 : 1;
  FBitmap.Reset(ColourType == 2 ? 24 : 8, Width, Height, MsgPngInvalid);
  FRow.assign(FBitmap.RowBytes() + 1, 0);
  // FPrior starts as zeros, which is what the filters take above the first row.
  FPrior.assign(FBitmap.RowBytes() + 1, 0);
  FHaveHeader = true;
}

void TPngReader::Palette(const TChunk& C) {
  // At most 256 entries; the rest stay zero, and a length not divisible by 3 drops its extra
  // bytes: 10 bytes give 3 entries.
  if (C.Length > 768) throw EInvalidGraphic(MsgPngInvalid);
  auto& Palette = FBitmap.Palette();
  Palette.fill(TPaletteEntry{});
  for (size_t I = 0; I < C.Length / 3; ++I)
    Palette[I] = {C.Data[I * 3], C.Data[I * 3 + 1], C.Data[I * 3 + 2], 0};
}

void TPngReader::FinishRow() {
  const size_t Length = FRow.size() - 1;
  Unfilter(FRow[0], FRow.data() + 1, FPrior.data() + 1, Length, FBpp);
  std::memcpy(FBitmap.ScanLine(FY), FRow.data() + 1, Length);
  // The finished row becomes the prior for the next, and the old prior's buffer is reused for the
  // next row.
  std::swap(FRow, FPrior);
  FFilled = 0;
  ++FY;
}

// Rows continue from where the previous chunk left them. A row cut by the end of a chunk is
// completed from the next chunk at once, which must then be image data too.
void TPngReader::ImageData(const TChunk& C) {
  z_stream& Z = FInflater.Z;
  Z.next_in = const_cast<Bytef*>(C.Data.data());
  Z.avail_in = uInt(C.Data.size());
  while (FY < FBitmap.Height() && !FStreamEnded) {
    // Output goes into the part of FRow not yet filled, so a row can span several inflate calls
    // and chunks.
    Z.next_out = FRow.data() + FFilled;
    Z.avail_out = uInt(FRow.size() - FFilled);
    const int Result = inflate(&Z, Z_NO_FLUSH);
    const size_t Produced = FRow.size() - FFilled - Z.avail_out;
    FFilled += Produced;
    // Z_BUF_ERROR only means no progress was possible with these buffers; that case is handled
    // below.
    if (Result != Z_OK && Result != Z_STREAM_END && Result != Z_BUF_ERROR) throw EAuroraException(MsgZlib);
    if (FFilled == FRow.size()) {
      FinishRow();
      continue;
    }
    if (Result == Z_STREAM_END) {
      FStreamEnded = true;  // rows never delivered stay black
      break;
    }
    // Chunk used up and nothing produced: at a row boundary control returns to Run for the next
    // chunk; mid-row the next chunk is read here.
    if (Produced == 0 && Z.avail_in == 0) {
      if (FFilled == 0) break;
      const TChunk Next = ReadChunk(FReader);
      if (!IsType(Next.Type, "IDAT")) throw EInvalidGraphic(MsgPngInvalid);
      Z.next_in = const_cast<Bytef*>(Next.Data.data());
      Z.avail_in = uInt(Next.Data.size());
    }
  }
}

void PutU32BE(std::vector<uint8_t>& Out, uint32_t V) {
  Out.push_back(uint8_t(V >> 24));
  Out.push_back(uint8_t(V >> 16));
  Out.push_back(uint8_t(V >> 8));
  Out.push_back(uint8_t(V));
}

void WriteChunk(std::vector<uint8_t>& Out, const char* Type, const uint8_t* Data, size_t Length) {
  // The CRC covers the type and the data, not the length.
  PutU32BE(Out, uint32_t(Length));
  const size_t TypeAt = Out.size();
  Out.insert(Out.end(), Type, Type + 4);
  if (Length > 0) Out.insert(Out.end(), Data, Data + Length);
  const uint32_t Crc = uint32_t(crc32(0, Out.data() + TypeAt, uInt(Length + 4)));
  PutU32BE(Out, Crc);
}

class TDeflater {
 public:
  TDeflater() {
    if (deflateInit(&Z, Z_DEFAULT_COMPRESSION) != Z_OK) throw EAuroraException(MsgZlib);
  }
  ~TDeflater() { deflateEnd(&Z); }
  TDeflater(const TDeflater&) = delete;
  TDeflater& operator=(const TDeflater&) = delete;
  z_stream Z{};
};

}  // namespace

void ReadPng(TAuroraBitmap& Bitmap, std::span<const uint8_t> Bytes) {
  TPngReader Reader(Bitmap, Bytes);
  Reader.Run();
}

std::vector<uint8_t> WritePng(const TAuroraBitmap& Bitmap) {
  const bool Indexed = Bitmap.Indexed();
  std::vector<uint8_t> Out(Signature, Signature + 8);
  std::vector<uint8_t> Header;
  PutU32BE(Header, uint32_t(Bitmap.Width()));
  PutU32BE(Header, uint32_t(Bitmap.Height()));
  // Bit depth 8, colour type 3 for indexed or 2 for truecolour, then compression, filter and
  // interlace all 0.
  Header.insert(Header.end(), {8, uint8_t(Indexed ? 3 : 2), 0, 0, 0});
  WriteChunk(Out, "IHDR", Header.data(), Header.size());
  if (Indexed) {
    // All 256 entries are written, whatever the bitmap uses.
    uint8_t Palette[768];
    for (size_t I = 0; I < 256; ++I) {
      Palette[I * 3] = Bitmap.Palette()[I].Red;
      Palette[I * 3 + 1] = Bitmap.Palette()[I].Green;
      Palette[I * 3 + 2] = Bitmap.Palette()[I].Blue;
    }
    WriteChunk(Out, "PLTE", Palette, sizeof Palette);
  }

  TDeflater D;
  constexpr size_t BufferSize = 65536;
  std::vector<uint8_t> Buffer(BufferSize);
  std::vector<uint8_t> Row(Bitmap.RowBytes() + 1, 0);
  bool WroteData = false;
  // Runs deflate until the input is consumed, or with Z_FINISH until the stream ends, writing a
  // full IDAT each time the 64 KiB buffer fills.
  auto Pump = [&](int Flush) {
    int Result;
    do {
      Result = deflate(&D.Z, Flush);
      if (Result == Z_STREAM_ERROR) throw EAuroraException(MsgZlib);
      if (D.Z.avail_out == 0) {
        WriteChunk(Out, "IDAT", Buffer.data(), BufferSize);
        WroteData = true;
        D.Z.next_out = Buffer.data();
        D.Z.avail_out = uInt(BufferSize);
      }
    } while (Flush == Z_FINISH ? Result != Z_STREAM_END : D.Z.avail_in > 0);
  };
  D.Z.next_out = Buffer.data();
  D.Z.avail_out = uInt(BufferSize);
  for (int Y = 0; Y < Bitmap.Height(); ++Y) {
    std::memcpy(Row.data() + 1, Bitmap.ScanLine(Y), Row.size() - 1);  // filter byte 0
    D.Z.next_in = Row.data();
    D.Z.avail_in = uInt(Row.size());
    Pump(Z_NO_FLUSH);
  }
  D.Z.avail_in = 0;
  Pump(Z_FINISH);
  const size_t Rest = BufferSize - D.Z.avail_out;
  // The remainder goes into a last IDAT; when no full buffer was written, one is written even if
  // empty, so the file has image data.
  if (Rest > 0 || !WroteData) WriteChunk(Out, "IDAT", Buffer.data(), Rest);
  WriteChunk(Out, "IEND", nullptr, 0);
  return Out;
}

std::vector<uint8_t> WritePngRgb565(const uint16_t* Pixels, int Width, int Height, int PitchPixels) {
  TAuroraBitmap Picture;
  Picture.Reset(24, Width, Height);
  for (int Y = 0; Y < Height; ++Y) {
    const uint16_t* In = Pixels + std::ptrdiff_t(Y) * PitchPixels;
    uint8_t* Out = Picture.ScanLine(Y);
    for (int X = 0; X < Width; ++X, Out += 3) {
      // The 5- and 6-bit fields are widened by repeating their top bits below: red 31 gives 248 |
      // 7 = 255, red 16 gives 128 | 4 = 132, green 63 gives 252 | 3 = 255.
      const unsigned R = In[X] >> 11, G = In[X] >> 5 & 63, B = In[X] & 31;
      Out[0] = uint8_t(R << 3 | R >> 2);
      Out[1] = uint8_t(G << 2 | G >> 4);
      Out[2] = uint8_t(B << 3 | B >> 2);
    }
  }
  return WritePng(Picture);
}

void WritePngRgb565(const std::string& Path, const uint16_t* Pixels, int Width, int Height, int PitchPixels) {
  const std::vector<uint8_t> Bytes = WritePngRgb565(Pixels, Width, Height, PitchPixels);
  std::ofstream File(Path, std::ios::binary);
  File.write(reinterpret_cast<const char*>(Bytes.data()), std::streamsize(Bytes.size()));
  // The stream state is checked after the write, so a failed open or write throws with the path.
  if (!File) throw EAuroraException("Cannot create file \"" + Path + "\"");
}
