/*
 * Checks the Shift JIS to JIS X 0208 conversion and the shared font's 12 × 12 glyphs. Single-byte
 * characters fill 6 columns and double-byte ones the whole cell, while spaces and unusable bytes
 * come out blank. Each rendering is kept and handed back by reference. The Latin face covers
 * printable single bytes and falls back to gothic, and a folder without the font makes the
 * constructor throw.
 */
#include "platform/Font.h"

#include <gtest/gtest.h>

#include "tests/testkit/TestKit.h"

namespace {

using platform::FontFace;

// Counts lit pixels over the full 12 × 12 cell.
int LitCount(const platform::Glyph& G) {
  int N = 0;
  for (int Y = 0; Y < 12; ++Y)
    for (int X = 0; X < 12; ++X) N += G.Lit(X, Y);
  return N;
}

// Returns -1 for a blank glyph, else the largest lit column, so 5 means the glyph fits in 6
// columns.
int RightmostLitColumn(const platform::Glyph& G) {
  int Right = -1;
  for (int Y = 0; Y < 12; ++Y)
    for (int X = 0; X < 12; ++X)
      if (G.Lit(X, Y) && X > Right) Right = X;
  return Right;
}

// Every valid pair maps to the listed value, and every pair outside the lead or trail ranges maps
// to 0.
TEST(ShiftJis, ToJisX0208) {
  struct Case {
    uint8_t Lead, Trail;
    uint16_t Jis;
  };
  // Values from the JIS X 0208 code chart: the first cell, both ends of each trail range,
  // hiragana, the first kanji, the last lead byte below 0xA0, the first above, the last kanji.
  const Case Cases[] = {
      {0x81, 0x40, 0x2121},
      {0x81, 0x7E, 0x215F},
      {0x81, 0x80, 0x2160},
      {0x81, 0x9E, 0x217E},
      {0x81, 0x9F, 0x2221},
      {0x81, 0xFC, 0x227E},
      {0x82, 0xA0, 0x2422},
      {0x88, 0x9F, 0x3021},
      {0x9F, 0xFC, 0x5E7E},
      {0xE0, 0x40, 0x5F21},
      {0xEA, 0xA4, 0x7426},
      // not a pair
      {0x81, 0x3F, 0},
      {0x81, 0x7F, 0},
      {0x81, 0xFD, 0},
      {0x41, 0x41, 0},
      {0xA0, 0x40, 0},
      {0xFD, 0x40, 0},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(platform::ShiftJisToJis(C.Lead, C.Trail), C.Jis)
        << std::hex << int(C.Lead) << " " << int(C.Trail);
}

// Covers ASCII, space, half-width kana, kana, kanji, the ideographic space, a lone lead byte and
// an unassigned pair, each passed with its byte length.
TEST(Font, RendersEachKindOfCharacter) {
  platform::Font& F = platform::Font::Shared();
  const uint8_t A[] = {'A'}, Space[] = {' '}, HalfKana[] = {0xB1}, Kana[] = {0x82, 0xA0},
                Kanji[] = {0x88, 0x9F}, IdeoSpace[] = {0x81, 0x40}, Lone[] = {0x82},
                Unassigned[] = {0x85, 0x40};
  const platform::Glyph& GA = F.Render(FontFace::Gothic, A, 1);
  EXPECT_GT(LitCount(GA), 10);
  EXPECT_LE(RightmostLitColumn(GA), 5) << "single-byte glyphs are 6 wide";
  EXPECT_GT(LitCount(F.Render(FontFace::Gothic, HalfKana, 1)), 5);
  EXPECT_LE(RightmostLitColumn(F.Render(FontFace::Gothic, HalfKana, 1)), 5);
  EXPECT_TRUE(F.Render(FontFace::Gothic, Space, 1).Blank());
  EXPECT_TRUE(F.Render(FontFace::Gothic, IdeoSpace, 2).Blank());
  // A lead byte given alone, with length 1, renders blank instead of failing.
  EXPECT_TRUE(F.Render(FontFace::Gothic, Lone, 1).Blank());
  EXPECT_TRUE(F.Render(FontFace::Gothic, Unassigned, 2).Blank());

  const platform::Glyph& GKana = F.Render(FontFace::Gothic, Kana, 2);
  const platform::Glyph& GKanji = F.Render(FontFace::Gothic, Kanji, 2);
  const platform::Glyph& MKana = F.Render(FontFace::Mincho, Kana, 2);
  EXPECT_GT(LitCount(GKana), 15);
  EXPECT_GT(LitCount(GKanji), 20);
  EXPECT_GT(RightmostLitColumn(GKanji), 5) << "double-byte glyphs use the whole cell";
  EXPECT_NE(GKana.Rows, MKana.Rows) << "gothic and mincho differ";
  // The same face and bytes give the same glyph object, so the reference taken earlier still
  // points at it after other renders.
  EXPECT_EQ(&F.Render(FontFace::Gothic, Kanji, 2), &GKanji) << "rendered once and kept";
}

// The Latin face draws only printable single bytes: space stays blank, half-width kana returns the
// gothic glyph object itself, and double-byte text gets the gothic rows.
TEST(Font, LatinFaceDrawsPrintableSingleBytesOnly) {
  platform::Font& F = platform::Font::Shared();
  const uint8_t W[] = {'W'}, Space[] = {' '}, HalfKana[] = {0xB1}, Kanji[] = {0x88, 0x9F};
  const platform::Glyph& LatinW = F.Render(FontFace::Latin, W, 1);
  EXPECT_GT(LitCount(LatinW), 10);
  EXPECT_NE(LatinW.Rows, F.Render(FontFace::Gothic, W, 1).Rows) << "a face of its own";
  EXPECT_TRUE(F.Render(FontFace::Latin, Space, 1).Blank());
  // Kana and double-byte text keep the gothic glyphs.
  EXPECT_EQ(&F.Render(FontFace::Latin, HalfKana, 1), &F.Render(FontFace::Gothic, HalfKana, 1));
  EXPECT_EQ(F.Render(FontFace::Latin, Kanji, 2).Rows, F.Render(FontFace::Gothic, Kanji, 2).Rows);

  // Without its file the Latin face is the gothic one.
  platform::Font NoLatin(platform::Font::SystemFolder, "/nonexistent/latin.ttf");
  EXPECT_EQ(NoLatin.Render(FontFace::Latin, W, 1).Rows, F.Render(FontFace::Gothic, W, 1).Rows);
}

// An empty folder makes the constructor throw EFontMissing, whose message must name the missing
// file and the package that supplies it.
TEST(Font, MissingFileNamesThePackage) {
  testkit::TempDir Empty;
  try {
    platform::Font F(Empty.Path().string());
    FAIL() << "no error";
  } catch (const platform::EFontMissing& E) {
    EXPECT_NE(std::string(E.what()).find("shnm6x12a.pcf.gz"), std::string::npos) << E.what();
    EXPECT_NE(std::string(E.what()).find("xfonts-shinonome"), std::string::npos) << E.what();
  }
}

}  // namespace
