/*
 * Checks the picture readers and writers. It covers the zlib-packed XYZ format, built here byte by
 * byte; PNG files from other encoders and from hand-assembled chunk lists; bitmaps of several
 * depths and codings; and the loader that picks a reader from a file's first bytes. Decoded pixels
 * go through PixelColour and ExpectPattern against the fixture pattern. Failures go through
 * ErrorOf, so each broken case pins an exact message, and cut-off files only need to stop with an
 * EAuroraException. Written files are read back with zlib and libpng to pin their byte layout.
 */
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstring>
#include <functional>

#include "data/LD_DataFile.h"
#include "media/AuroraBmp.h"
#include "media/AuroraImage.h"
#include "media/AuroraPng.h"
#include "media/AuroraXyz.h"
#include "tests/testkit/TestKit.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The pattern every fixture under images/ shows (see make_fixtures.py there).
constexpr int FixtureW = 13, FixtureH = 9;
// Each truecolour fixture pixel gets a colour from its coordinates. For example, pixel 3,2 is 50,
// 67, 42.
TPaletteEntry FixtureRgb(int X, int Y) {
  return {uint8_t((X * 16 + Y) & 255), uint8_t((Y * 32 + X) & 255), uint8_t((X * Y * 7) & 255), 0};
}
// Palette fixtures store index (X + 2Y) mod 16, so only entries 0 to 15 are used. For example,
// pixel 12,8 holds 28 mod 16 = 12, whose colour is 192, 63, 60.
int FixtureIndex(int X, int Y) { return (X + 2 * Y) % 16; }
TPaletteEntry FixtureColour(int I) { return {uint8_t(I * 16), uint8_t(255 - I * 16), uint8_t(I * 5), 0}; }

Bytes Fixture(const std::string& Name) { return testkit::ReadFile(testkit::Fixture("images/" + Name)); }

// Indexed pictures are read through their palette; others are read as three bytes per pixel in
// stored order. The fourth field is 0, as in the fixture colours.
TPaletteEntry PixelColour(const TAuroraBitmap& B, int X, int Y) {
  if (B.Indexed()) return B.Palette()[B.ScanLine(Y)[X]];
  const uint8_t* P = B.ScanLine(Y) + X * 3;
  return {P[0], P[1], P[2], 0};
}

void ExpectPattern(const TAuroraBitmap& B, bool Truecolour) {
  ASSERT_EQ(B.Width(), FixtureW);
  ASSERT_EQ(B.Height(), FixtureH);
  for (int Y = 0; Y < FixtureH; ++Y)
    for (int X = 0; X < FixtureW; ++X) {
      SCOPED_TRACE(::testing::Message() << "pixel " << X << "," << Y);
      ASSERT_EQ(PixelColour(B, X, Y), Truecolour ? FixtureRgb(X, Y) : FixtureColour(FixtureIndex(X, Y)));
    }
}

// Runs Load and returns the message of the exception it throws ("" when it throws none).
std::string ErrorOf(const std::function<void()>& Load) {
  try {
    Load();
  } catch (const EAuroraException& E) {
    return E.what();
  }
  return "";
}

Bytes Deflate(const Bytes& Plain) {
  // compressBound gives the worst-case size, compress replaces Size with the real length, and the
  // buffer is cut to it.
  uLongf Size = compressBound(uLong(Plain.size()));
  Bytes Out(Size);
  EXPECT_EQ(compress(Out.data(), &Size, Plain.data(), uLong(Plain.size())), Z_OK);
  Out.resize(Size);
  return Out;
}

// "XYZ1", width and height, then the given zlib stream.
Bytes Xyz(int W, int H, const Bytes& Stream) {
  Bytes Out(8 + Stream.size());
  // Width and height keep only their low 16 bits, so 65535 is the widest side this can write.
  const uint8_t Header[8] = {'X', 'Y', 'Z', '1', uint8_t(W), uint8_t(W >> 8), uint8_t(H), uint8_t(H >> 8)};
  std::copy(Header, Header + 8, Out.begin());
  std::copy(Stream.begin(), Stream.end(), Out.begin() + 8);
  return Out;
}

// ---- XYZ

TEST(TAuroraXyz, ReadsPaletteAndRowsFromHandMadeBytes) {
  // The plain stream is 768 palette bytes (256 entries of 3) followed by W x H row bytes, here 3 x
  // 2 = 6.
  Bytes Plain(768 + 6, 0);
  Plain[3] = 10, Plain[4] = 20, Plain[5] = 30;  // entry 1
  Plain[765] = 255;                             // entry 255 red
  // Row 0 is 1, 0, 255 and row 1 is 255, 1, 0, as the checks below expect.
  const uint8_t Rows[6] = {1, 0, 255, 255, 1, 0};
  std::memcpy(Plain.data() + 768, Rows, 6);
  TAuroraXyz Picture;
  Picture.LoadFromStream(Xyz(3, 2, Deflate(Plain)));
  EXPECT_EQ(Picture.BitsPerPixel(), 8);
  EXPECT_EQ(Picture.Width(), 3);
  EXPECT_EQ(Picture.Height(), 2);
  EXPECT_EQ(Picture.Palette()[1], (TPaletteEntry{10, 20, 30, 0}));
  EXPECT_EQ(Picture.Palette()[255], (TPaletteEntry{255, 0, 0, 0}));
  EXPECT_EQ(Picture.ScanLine(0)[2], 255);
  EXPECT_EQ(Picture.ScanLine(1)[0], 255);
  EXPECT_EQ(Picture.ScanLine(1)[1], 1);
}

TEST(TAuroraXyz, WriterLayoutAndRoundTrip) {
  TAuroraXyz Picture;
  Picture.Reset(8, 300, 2);
  for (int X = 0; X < 300; ++X) Picture.ScanLine(0)[X] = uint8_t(X), Picture.ScanLine(1)[X] = uint8_t(X * 7);
  for (int I = 0; I < 256; ++I)
    Picture.Palette()[size_t(I)] = {uint8_t(I), uint8_t(255 - I), uint8_t(I / 2), 0};
  Bytes Written;
  Picture.SaveToStream(Written);
  // Header: magic, width 300 = 0x012C and height 2, little-endian.
  const Bytes Header = {'X', 'Y', 'Z', '1', 0x2C, 0x01, 0x02, 0x00};
  ASSERT_GT(Written.size(), 8u);
  EXPECT_EQ(Bytes(Written.begin(), Written.begin() + 8), Header);
  // The rest is one zlib stream of palette and rows.
  Bytes Plain(768 + 600);
  uLongf Size = uLongf(Plain.size());
  ASSERT_EQ(uncompress(Plain.data(), &Size, Written.data() + 8, uLong(Written.size() - 8)), Z_OK);
  EXPECT_EQ(Size, 768u + 600u);
  // Byte 3 x 200 + 1 is the second field of entry 200, 255 − 200 = 55. Byte 768 + 300 + 5 is row
  // 1, column 5, 5 x 7 = 35.
  EXPECT_EQ(Plain[3 * 200 + 1], 55);
  EXPECT_EQ(Plain[768 + 300 + 5], 35);

  TAuroraXyz Back;
  Back.LoadFromStream(Written);
  EXPECT_EQ(Back.Palette(), Picture.Palette());
  for (int Y = 0; Y < 2; ++Y) EXPECT_EQ(std::memcmp(Back.ScanLine(Y), Picture.ScanLine(Y), 300), 0);
}

TEST(TAuroraXyz, TruncatedStreamFailsButAStreamEndingEarlyLeavesZeros) {
  // The full stream is a palette of 7s followed by sixteen 7s for the 4 x 4 rows.
  Bytes Plain(768 + 16, 7);
  const Bytes Whole = Xyz(4, 4, Deflate(Plain));
  // The zlib stream cut off: inflation cannot finish.
  const Bytes Cut(Whole.begin(), Whole.end() - 6);
  TAuroraBitmap B;
  EXPECT_EQ(ErrorOf([&] { ReadXyz(B, Cut); }), "Error Zlib");
  // A complete stream that holds only the palette and one row: the other rows are index 0.
  Plain.resize(768 + 4);
  ReadXyz(B, Xyz(4, 4, Deflate(Plain)));
  // Row 0 is the four bytes kept after the palette, all 7. Rows 1 to 3 were never in the stream.
  EXPECT_EQ(B.ScanLine(0)[3], 7);
  EXPECT_EQ(B.ScanLine(1)[0], 0);
  EXPECT_EQ(B.ScanLine(3)[3], 0);
}

TEST(TAuroraXyz, BrokenFiles) {
  const Bytes Good = Xyz(2, 2, Deflate(Bytes(768 + 4, 1)));
  Bytes WrongMagic = Good;
  WrongMagic[3] = '2';
  // A zlib header followed by bytes that do not inflate.
  Bytes Garbage = Xyz(2, 2, {0x78, 0x9C, 0xFF, 0xFF, 0xFF});
  Bytes Overlong = Xyz(1, 1, Deflate(Bytes(768 + 50, 1)));  // more than the picture holds
  struct TCase {
    const char* Name;
    Bytes Data;
    const char* Message;
  };
  const TCase Cases[] = {
      {"wrong magic", WrongMagic, ".xyz Image ungültig"},
      {"header cut short", Bytes(Good.begin(), Good.begin() + 6), "Stream read error"},
      {"no stream at all", Bytes(Good.begin(), Good.begin() + 8), "Error Zlib"},
      {"corrupt stream", Garbage, "Error Zlib"},
      {"stream longer than the picture", Overlong, "Error Zlib"},
      // 65535 x 65535 would ask for 4 GB before a byte is inflated.
      {"oversized picture", Xyz(65535, 65535, Deflate(Bytes(768, 0))), ".xyz Image ungültig"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TAuroraBitmap B;
    EXPECT_EQ(ErrorOf([&] { ReadXyz(B, C.Data); }), C.Message);
  }
  // Every prefix of a good file either loads or fails with one of our errors.
  for (size_t N = 0; N < Good.size(); ++N) {
    TAuroraBitmap B;
    // The result is ignored. The check is that ErrorOf returns, so nothing but an EAuroraException
    // escapes the reader.
    ErrorOf([&] { ReadXyz(B, std::span(Good.data(), N)); });
  }
}

// ---- PNG

TEST(TAuroraPng, ReadsFilesOfOtherEncoders) {
  struct TCase {
    const char* Name;
    bool Truecolour;
  };
  // Each PNG filter type is tested alone and mixed, for truecolour and palette, along with image
  // data split over several chunks.
  const TCase Cases[] = {
      {"rgb_filter0.png", true},     {"rgb_filter1.png", true},  {"rgb_filter2.png", true},
      {"rgb_filter3.png", true},     {"rgb_filter4.png", true},  {"rgb_filters_mixed.png", true},
      {"pal_filter0.png", false},    {"pal_filter1.png", false}, {"pal_filter2.png", false},
      {"pal_filter3.png", false},    {"pal_filter4.png", false}, {"rgb_split_idat.png", true},
      {"pal_split_idat.png", false}, {"magick_rgb.png", true},   {"magick_pal16.png", false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TAuroraPng Picture;
    Picture.LoadFromStream(Fixture(C.Name));
    // Truecolour PNGs load at 24 bits per pixel and palette ones at 8.
    EXPECT_EQ(Picture.BitsPerPixel(), C.Truecolour ? 24 : 8);
    ExpectPattern(Picture, C.Truecolour);
  }
}

TEST(TAuroraPng, PaethTiesOverNoiseGiveEveryPixel) {
  // Straight gradients never make the predictor's distances tie; this noise does, often enough
  // that every way of breaking a tie decides some bytes (see make_fixtures.py).
  constexpr int NoiseW = 24, NoiseH = 16;
  // The .rgb file is the raw reference, three bytes per pixel, row by row.
  const Bytes Raw = Fixture("rgb_paeth_noise.rgb");
  ASSERT_EQ(Raw.size(), size_t(NoiseW * NoiseH * 3));
  TAuroraPng Picture;
  Picture.LoadFromStream(Fixture("rgb_paeth_noise.png"));
  ASSERT_EQ(Picture.Width(), NoiseW);
  ASSERT_EQ(Picture.Height(), NoiseH);
  for (int Y = 0; Y < NoiseH; ++Y)
    for (int X = 0; X < NoiseW; ++X) {
      const uint8_t* P = Raw.data() + (Y * NoiseW + X) * 3;
      ASSERT_EQ(PixelColour(Picture, X, Y), (TPaletteEntry{P[0], P[1], P[2], 0}))
          << "pixel " << X << "," << Y;
    }
}

TEST(TAuroraPng, SixteenEntryPaletteLeavesTheRestBlack) {
  TAuroraPng Picture;
  Picture.LoadFromStream(Fixture("pal_filter0.png"));
  for (int I = 0; I < 16; ++I) EXPECT_EQ(Picture.Palette()[size_t(I)], FixtureColour(I));
  // Entries past the file's 16 must be all zero.
  for (int I = 16; I < 256; ++I) EXPECT_EQ(Picture.Palette()[size_t(I)], TPaletteEntry{}) << I;
}

TEST(TAuroraPng, SplitImageDataLoadsLikeOneChunk) {
  TAuroraPng Split, Whole;
  Split.LoadFromStream(Fixture("rgb_split_idat.png"));
  // Both files show the same pattern, so the split one must match the single-chunk file row for
  // row.
  Whole.LoadFromStream(Fixture("rgb_filters_mixed.png"));
  for (int Y = 0; Y < FixtureH; ++Y)
    EXPECT_EQ(std::memcmp(Split.ScanLine(Y), Whole.ScanLine(Y), Whole.RowBytes()), 0);
}

TEST(TAuroraPng, RefusesKindsItDoesNotRead) {
  // Greyscale, 4-bit palette and interlaced files all get the same refusal message.
  for (const char* Name : {"magick_grey.png", "pal_4bit.png", "magick_interlaced.png"}) {
    SCOPED_TRACE(Name);
    TAuroraBitmap B;
    EXPECT_EQ(ErrorOf([&] { ReadPng(B, Fixture(Name)); }), "Dieses .png Format wird nicht unterstützt");
  }
}

// A PNG assembled from chunks; CRCs are left 0 because the reader does not check them.
Bytes Chunk(const char* Type, const Bytes& Data) {
  // The length goes in big-endian; the trailing four CRC bytes stay as the vector's zeros.
  const uint32_t N = uint32_t(Data.size());
  Bytes Out(12 + Data.size(), 0);
  for (int I = 0; I < 4; ++I)
    Out[size_t(I)] = uint8_t(N >> (24 - 8 * I)), Out[size_t(4 + I)] = uint8_t(Type[I]);
  std::copy(Data.begin(), Data.end(), Out.begin() + 8);
  return Out;
}

Bytes Png(const std::vector<Bytes>& Chunks) {
  Bytes Out;
  for (int B : {137, 80, 78, 71, 13, 10, 26, 10}) Out.push_back(uint8_t(B));  // 137 "PNG" CR LF 26 LF
  for (const Bytes& C : Chunks)
    for (uint8_t B : C) Out.push_back(B);
  return Out;
}

// Width 2 and height 2 as big-endian 32-bit values, then depth 8, colour type 3 (palette), and
// compression, filter and interlace 0: 13 bytes in all.
const Bytes Header2x2 = {0, 0, 0, 2, 0, 0, 0, 2, 8, 3, 0, 0, 0};

TEST(TAuroraPng, BrokenFiles) {
  // Each row is filter byte 0 followed by two indexes: 1, 2 and then 3, 4.
  const Bytes Rows = Deflate({0, 1, 2, 0, 3, 4});
  const Bytes Ihdr = Chunk("IHDR", Header2x2), Iend = Chunk("IEND", {});
  const Bytes Idat = Chunk("IDAT", Rows);
  Bytes Header14 = Header2x2;
  Header14.push_back(0);
  // Header14 and Header12 are one byte over and one byte under the required 13.
  Bytes Header12(Header2x2.begin(), Header2x2.end() - 1);
  Bytes BadSignature = Png({Ihdr, Idat, Iend});
  BadSignature[1] = 'p';
  // The stream split in the middle of the first row, with another chunk after the first half.
  const Bytes FirstHalf(Rows.begin(), Rows.begin() + 5), SecondHalf(Rows.begin() + 5, Rows.end());
  Bytes Huge = Header2x2;
  Huge[0] = 0x7F;  // width 2^31 - ...
  struct TCase {
    const char* Name;
    Bytes Data;
    const char* Message;
  };
  const TCase Cases[] = {
      {"signature", BadSignature, ".png Image ungültig"},
      {"image data before the header", Png({Idat, Ihdr, Iend}), ".png Image ungültig"},
      {"palette before the header", Png({Chunk("PLTE", {1, 2, 3}), Ihdr, Idat, Iend}), ".png Image ungültig"},
      {"header of 14 bytes", Png({Chunk("IHDR", Header14), Idat, Iend}), ".png Image ungültig"},
      {"header of 12 bytes", Png({Chunk("IHDR", Header12), Idat, Iend}), ".png Image ungültig"},
      {"two headers", Png({Ihdr, Ihdr, Idat, Iend}), ".png Image ungültig"},
      {"palette over 768 bytes", Png({Ihdr, Chunk("PLTE", Bytes(771, 0)), Idat, Iend}),
       ".png Image ungültig"},
      {"end with data", Png({Ihdr, Idat, Chunk("IEND", {0})}), ".png Image ungültig"},
      {"another chunk inside a row",
       Png({Ihdr, Chunk("IDAT", FirstHalf), Chunk("tEXt", {'a', 0}), Chunk("IDAT", SecondHalf), Iend}),
       ".png Image ungültig"},
      {"oversized picture", Png({Chunk("IHDR", Huge), Idat, Iend}), ".png Image ungültig"},
      {"corrupt image data", Png({Ihdr, Chunk("IDAT", {0x78, 0x9C, 0xFF, 0xFF, 0xFF, 0xFF}), Iend}),
       "Error Zlib"},
      {"no end", Png({Ihdr, Idat}), "Stream read error"},
      {"chunk longer than the file", Png({Ihdr, Bytes{0, 0, 1, 0, 'I', 'D', 'A', 'T', 1, 2}}),
       "Stream read error"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TAuroraBitmap B;
    EXPECT_EQ(ErrorOf([&] { ReadPng(B, C.Data); }), C.Message);
  }
  // The same stream split inside a row, with both halves as image data, reads fine.
  TAuroraBitmap B;
  ReadPng(B, Png({Ihdr, Chunk("IDAT", FirstHalf), Chunk("IDAT", SecondHalf), Iend}));
  // Row 1, column 1 holds the last index, 4, which comes from the second half.
  EXPECT_EQ(B.ScanLine(1)[1], 4);
}

TEST(TAuroraPng, EveryPrefixFailsCleanly) {
  const Bytes Good = Fixture("pal_split_idat.png");
  for (size_t N = 0; N < Good.size(); ++N) {
    TAuroraBitmap B;
    // Every strict prefix, the empty one included, must throw. A prefix that loaded would give ""
    // and fail.
    EXPECT_NE(ErrorOf([&] { ReadPng(B, std::span(Good.data(), N)); }), "") << N;
  }
}

// Reads PNG bytes with libpng into 8-bit RGB.
struct TLibpngPicture {
  int Width = 0, Height = 0;
  Bytes Rgb;
};
// Uses libpng's simplified API. Stride 0 means rows packed at width x 3. On failure it records the
// message and returns what it has; if reading never begins, Width stays 0, so the callers' size
// asserts stop the test.
TLibpngPicture ReadWithLibpng(const Bytes& Data) {
  png_image Image{};
  Image.version = PNG_IMAGE_VERSION;
  TLibpngPicture Out;
  if (!png_image_begin_read_from_memory(&Image, Data.data(), Data.size())) {
    ADD_FAILURE() << Image.message;
    return Out;
  }
  Image.format = PNG_FORMAT_RGB;
  Out.Width = int(Image.width);
  Out.Height = int(Image.height);
  Out.Rgb.resize(PNG_IMAGE_SIZE(Image));
  if (!png_image_finish_read(&Image, nullptr, Out.Rgb.data(), 0, nullptr)) ADD_FAILURE() << Image.message;
  return Out;
}

TEST(TAuroraPng, WrittenFilesReadInLibpng) {
  // Palette picture, big enough (300 x 300 of noise) to need more than one 65536-byte IDAT chunk.
  TAuroraPng Pal;
  Pal.Reset(8, 300, 300);
  uint32_t Seed = 1;
  for (int Y = 0; Y < 300; ++Y)
    for (int X = 0; X < 300; ++X) Pal.ScanLine(Y)[X] = uint8_t((Seed = Seed * 1103515245 + 12345) >> 24);
  for (int I = 0; I < 256; ++I) Pal.Palette()[size_t(I)] = {uint8_t(I), uint8_t(I * 3), uint8_t(255 - I), 0};
  Bytes Written;
  Pal.SaveToStream(Written);
  // Signature, then IHDR: length 13, width 300, height 300, depth 8, colour type 3, 0, 0, 0.
  const Bytes Start = {137, 'P', 'N', 'G', 13, 10, 26, 10, 0,  0, 0, 13, 'I', 'H', 'D',
                       'R', 0,   0,   1,   44, 0,  0,  1,  44, 8, 3, 0,  0,   0};
  ASSERT_GT(Written.size(), Start.size());
  EXPECT_EQ(Bytes(Written.begin(), Written.begin() + std::ptrdiff_t(Start.size())), Start);
  // IHDR's CRC-32 over type and data.
  EXPECT_EQ(crc32(0, Written.data() + 12, 17),
            uLong(Written[29]) << 24 | uLong(Written[30]) << 16 | uLong(Written[31]) << 8 | Written[32]);
  // PLTE of all 768 bytes follows.
  EXPECT_EQ(Bytes(Written.begin() + 33, Written.begin() + 41), (Bytes{0, 0, 3, 0, 'P', 'L', 'T', 'E'}));
  // The first IDAT is a full 65536-byte chunk.
  EXPECT_EQ(Bytes(Written.begin() + 813, Written.begin() + 821), (Bytes{0, 1, 0, 0, 'I', 'D', 'A', 'T'}));
  const TLibpngPicture Back = ReadWithLibpng(Written);
  ASSERT_EQ(Back.Width, 300);
  // Sampling every 7th row and 3rd column keeps the check short but spread over both IDAT chunks.
  for (int Y = 0; Y < 300; Y += 7)
    for (int X = 0; X < 300; X += 3) {
      const TPaletteEntry E = Pal.Palette()[Pal.ScanLine(Y)[X]];
      const uint8_t* P = Back.Rgb.data() + (Y * 300 + X) * 3;
      ASSERT_EQ((TPaletteEntry{P[0], P[1], P[2], 0}), E) << X << "," << Y;
    }

  TAuroraPng Rgb;
  Rgb.LoadFromStream(Fixture("magick_rgb.png"));
  // A truecolour picture is written back, must read in libpng as the same RGB rows, and must load
  // again as the pattern.
  Rgb.SaveToStream(Written);
  const TLibpngPicture RgbBack = ReadWithLibpng(Written);
  ASSERT_EQ(RgbBack.Width, FixtureW);
  ASSERT_EQ(RgbBack.Height, FixtureH);
  for (int Y = 0; Y < FixtureH; ++Y)
    EXPECT_EQ(std::memcmp(RgbBack.Rgb.data() + Y * FixtureW * 3, Rgb.ScanLine(Y), FixtureW * 3), 0);
  TAuroraPng Again;
  Again.LoadFromStream(Written);
  ExpectPattern(Again, true);
}

TEST(TAuroraPng, ScreenCaptureOf565Pixels) {
  // Channels widen by repeating their top bits: 1 -> 8 (5 bits), 2 -> 8 (6 bits), 31 -> 255.
  const uint16_t Pixels[] = {0xFFFF, 0xF800, 0x07E0, 0x001F, 0x0841, 0x0000, 0x1234, 0x4321};
  // The source starts at Pixels[1] with rows 4 pixels apart. Row 0 is red, green, blue; row 1 is
  // 0x0000, 0x1234, 0x4321. For example, 0x1234 splits into 2, 17, 20, which widen to 16, 69, 165.
  const Bytes Written = WritePngRgb565(Pixels + 1, 3, 2, 4);  // rows 4 pixels apart, first skipped
  const TLibpngPicture Back = ReadWithLibpng(Written);
  ASSERT_EQ(Back.Width, 3);
  ASSERT_EQ(Back.Height, 2);
  const Bytes Expected = {255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 16, 69, 165, 66, 101, 8};
  EXPECT_EQ(Back.Rgb, Expected);
  testkit::TempDir Dir;
  const std::string Path = (Dir.Path() / "shot.png").string();
  // The path overload must write the same bytes as the in-memory one.
  WritePngRgb565(Path, Pixels + 1, 3, 2, 4);
  EXPECT_EQ(testkit::ReadFile(Path), Written);
}

// ---- bitmaps

TEST(TAuroraBmp, ReadsTheDepthsAndCodingsItKnows) {
  struct TCase {
    const char* Name;
    int Bits;
  };
  const TCase Cases[] = {{"pal8_bottom_up.bmp", 8},
                         {"pal8_top_down.bmp", 8},
                         {"magick_rle8.bmp", 8},
                         {"magick_pal4.bmp", 4},
                         {"magick_rgb24.bmp", 24}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TAuroraBitmap B;
    ReadBmp(B, Fixture(C.Name));
    EXPECT_EQ(B.BitsPerPixel(), C.Bits);
    // 24-bit files must show the truecolour pattern, the others the palette one.
    ExpectPattern(B, C.Bits == 24);
  }
}

TEST(TAuroraBmp, BrokenAndRefusedFiles) {
  const Bytes Good = Fixture("pal8_bottom_up.bmp");
  Bytes Jpeg = Good;
  // In the bitmap header the depth is a 16-bit field at byte 28 and the compression at byte 30.
  // Width and height are little-endian at 18 and 22, so +3 is their top byte.
  Jpeg[30] = 4;  // compression 4
  Bytes Rle8At4 = Good;
  Rle8At4[28] = 4, Rle8At4[30] = 1;  // run-length 8 on a 4-bit picture
  Bytes Huge = Good;
  Huge[18 + 3] = 0x7F, Huge[22 + 3] = 0x7F;  // width and height near 2^31
  struct TCase {
    const char* Name;
    Bytes Data;
    const char* Message;
  };
  const TCase Cases[] = {
      {"2 bits per pixel", Fixture("pal2_refused.bmp"), "画像フォーマットが不正です"},
      {"compression 4", Jpeg, "画像フォーマットが不正です"},
      {"coding that does not fit the depth", Rle8At4, "画像フォーマットが不正です"},
      {"not a bitmap", Bytes{'X', 'X', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "画像フォーマットが不正です"},
      {"pixels cut short", Bytes(Good.begin(), Good.end() - 3), "Stream read error"},
      {"oversized picture", Huge, "画像フォーマットが不正です"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TAuroraBitmap B;
    EXPECT_EQ(ErrorOf([&] { ReadBmp(B, C.Data); }), C.Message);
  }
  // As with XYZ, each prefix only needs to load or fail with an EAuroraException.
  for (const char* Name : {"magick_rle8.bmp", "magick_pal4.bmp", "magick_rgb24.bmp"}) {
    const Bytes File = Fixture(Name);
    for (size_t N = 0; N < File.size(); ++N) {
      TAuroraBitmap B;
      ErrorOf([&] { ReadBmp(B, std::span(File.data(), N)); });
    }
  }
}

// ---- choosing the format

TEST(LoadImageFile, ChoosesTheReaderByTheFirstBytes) {
  testkit::TempDir Dir;
  const Bytes Png = Fixture("pal_filter2.png"), Bmp = Fixture("pal8_top_down.bmp");
  TAuroraXyz Source;
  Source.Reset(8, 2, 1);
  Source.ScanLine(0)[1] = 9;
  Bytes XyzBytes;
  Source.SaveToStream(XyzBytes);

  TAuroraBitmap B;
  // Each file is named for another format, so only its first bytes can pick the reader.
  LoadImageFile(B, Dir.Write("a.bmp", Png).string());  // a PNG named .bmp
  ExpectPattern(B, false);
  LoadImageFile(B, Dir.Write("b.png", Bmp).string());  // a bitmap named .png
  ExpectPattern(B, false);
  LoadImageFile(B, Dir.Write("c.png", XyzBytes).string());
  EXPECT_EQ(B.Width(), 2);
  EXPECT_EQ(B.ScanLine(0)[1], 9);

  // A zero-wide XYZ saves, but the loader refuses the empty result with its own message.
  TAuroraXyz Empty;
  Empty.Reset(8, 0, 5);
  Bytes EmptyBytes;
  Empty.SaveToStream(EmptyBytes);
  EXPECT_EQ(ErrorOf([&] { LoadImageFile(B, Dir.Write("d.xyz", EmptyBytes).string()); }),
            "ビットマップが空です");
  EXPECT_EQ(ErrorOf([&] {
              // Three magic bytes alone end before the header is complete.
              LoadImageFile(B, Dir.Write("e.xyz", Bytes{'X', 'Y', 'Z'}).string());
            }),
            "Stream read error");
  const std::string Missing = (Dir.Path() / "missing.png").string();
  // A missing file is checked through testkit::MessageOf rather than ErrorOf.
  EXPECT_EQ(testkit::MessageOf([&] { LoadImageFile(B, Missing); }), "Cannot open file \"" + Missing + "\"");
}

}  // namespace
