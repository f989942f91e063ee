/*
 * Converts between TAuroraBitmap and the XYZ byte layout. ReadXyz checks the magic, sizes the
 * bitmap from the 16-bit header, inflates the single zlib stream into one zeroed buffer and splits
 * that buffer into palette and rows. WriteXyz does the reverse: it first reduces a true-colour
 * bitmap to 8 bits with a fixed 3-3-2 palette, then deflates palette plus rows behind an 8-byte
 * header.
 */
#include "media/AuroraXyz.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace {
// 256 palette entries of red, green and blue, one byte each.
constexpr size_t PaletteBytes = 768;
}

void ReadXyz(TAuroraBitmap& Bitmap, std::span<const uint8_t> Bytes) {
  TImageReader R(Bytes);
  auto Magic = R.Read(4);
  if (std::memcmp(Magic.data(), "XYZ1", 4) != 0) throw EInvalidGraphic(MsgXyzInvalid);
  const int Width = R.ReadU16LE();
  const int Height = R.ReadU16LE();
  Bitmap.Reset(8, Width, Height, MsgXyzInvalid);

  z_stream Z{};
  if (inflateInit(&Z) != Z_OK) throw EAuroraException(MsgZlib);
  auto Input = R.Read(R.Remaining());
  // Zeroed, so a stream that ends early leaves the rest of the picture at index 0.
  std::vector<uint8_t> Buffer(PaletteBytes + size_t(Width) * size_t(Height), 0);
  // avail_in is a zlib uInt, so a larger input cannot be handed over in one call; the stream is
  // ended before throwing so that its state is freed.
  if (Input.size() > UINT_MAX) {
    inflateEnd(&Z);
    throw EAuroraException(MsgZlib);
  }
  Z.next_in = const_cast<Bytef*>(Input.data());
  Z.avail_in = uInt(Input.size());
  Z.next_out = Buffer.data();
  Z.avail_out = uInt(Buffer.size());
  // One call with Z_FINISH inflates straight into the whole buffer; zlib writes no more than
  // avail_out bytes.
  const int Result = inflate(&Z, Z_FINISH);
  inflateEnd(&Z);
  // Only negative zlib codes count as failure.
  if (Result < 0) throw EAuroraException(MsgZlib);

  auto& Palette = Bitmap.Palette();
  // Palette bytes come in red, green, blue order; the fourth field is set to 0.
  for (size_t I = 0; I < 256; ++I) Palette[I] = {Buffer[I * 3], Buffer[I * 3 + 1], Buffer[I * 3 + 2], 0};
  for (int Y = 0; Y < Height; ++Y)
    std::memcpy(Bitmap.ScanLine(Y), Buffer.data() + PaletteBytes + size_t(Y) * size_t(Width), size_t(Width));
}

namespace {

// True-colour pictures are reduced to 3 bits of red, 3 of green and 2 of blue.
void ReduceTo332(const TAuroraBitmap& Source, TAuroraBitmap& Target) {
  Target.Reset(8, Source.Width(), Source.Height());
  for (int I = 0; I < 256; ++I)
    Target.Palette()[size_t(I)] = {uint8_t((I >> 5 & 7) * 255 / 7), uint8_t((I >> 2 & 7) * 255 / 7),
                                   uint8_t((I & 3) * 255 / 3), 0};
  for (int Y = 0; Y < Source.Height(); ++Y) {
    const uint8_t* In = Source.ScanLine(Y);
    uint8_t* Out = Target.ScanLine(Y);
    // Keeps the top bits of each channel and takes the first byte as red: (200, 100, 50) gives 6
    // << 5 | 3 << 2 | 0 = 204, whose palette entry is (218, 109, 0).
    for (int X = 0; X < Source.Width(); ++X, In += 3)
      Out[X] = uint8_t((In[0] >> 5) << 5 | (In[1] >> 5) << 2 | In[2] >> 6);
  }
}

}  // namespace

std::vector<uint8_t> WriteXyz(const TAuroraBitmap& Bitmap) {
  // The header holds width and height in 16 bits each.
  if (Bitmap.Width() > 0xFFFF || Bitmap.Height() > 0xFFFF) throw EInvalidGraphic(MsgXyzInvalid);
  TAuroraBitmap Reduced;
  const TAuroraBitmap* Source = &Bitmap;
  if (!Bitmap.Indexed()) {
    ReduceTo332(Bitmap, Reduced);
    Source = &Reduced;
  }
  const size_t Width = size_t(Source->Width()), Height = size_t(Source->Height());
  std::vector<uint8_t> Plain(PaletteBytes + Width * Height);
  for (size_t I = 0; I < 256; ++I) {
    Plain[I * 3] = Source->Palette()[I].Red;
    Plain[I * 3 + 1] = Source->Palette()[I].Green;
    Plain[I * 3 + 2] = Source->Palette()[I].Blue;
  }
  for (size_t Y = 0; Y < Height; ++Y)
    std::memcpy(Plain.data() + PaletteBytes + Y * Width, Source->ScanLine(int(Y)), Width);

  z_stream Z{};
  if (deflateInit(&Z, Z_DEFAULT_COMPRESSION) != Z_OK) throw EAuroraException(MsgZlib);
  // Twice the input always holds the deflated data; the bound covers tiny inputs as well.
  std::vector<uint8_t> Packed(std::max<size_t>(Plain.size() * 2, deflateBound(&Z, uLong(Plain.size()))));
  Z.next_in = Plain.data();
  Z.avail_in = uInt(Plain.size());
  Z.next_out = Packed.data();
  Z.avail_out = uInt(Packed.size());
  const int Result = deflate(&Z, Z_FINISH);
  const size_t Produced = Packed.size() - Z.avail_out;
  deflateEnd(&Z);
  // Any result other than Z_STREAM_END means deflate failed or its output did not fit.
  if (Result != Z_STREAM_END) throw EAuroraException(MsgZlib);

  // The magic comes first, then width and height, low byte first: a width of 300 is stored as
  // 0x2C, 0x01.
  std::vector<uint8_t> Out(8 + Produced);
  const uint8_t Header[8] = {
      'X', 'Y', 'Z', '1', uint8_t(Width), uint8_t(Width >> 8), uint8_t(Height), uint8_t(Height >> 8)};
  std::memcpy(Out.data(), Header, 8);
  std::memcpy(Out.data() + 8, Packed.data(), Produced);
  return Out;
}
