/*
 * Tests the system graphic's drawing paths: text onto 8-bit sheets, window background, frame and
 * cursor pieces onto sheets, and screen operations onto a 16-bit board, plus font choice per
 * edition and loading images from the game folders. The helpers fill the source sheets with values
 * that encode their own coordinates, piece numbers or letters, so any target pixel shows which
 * source pixel it came from. TextRig and SheetRig pair a graphic with a target sheet. ScreenRig
 * builds the graphic over a board and gives each source sheet a palette that varies with the
 * index, so expected colours are looked up in the colour table. The loading test switches the
 * working directory and game folder to a temporary folder and switches the directory back at its
 * end.
 */
#include "media/GR_System.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/LD_Folder.h"
#include "media/AuroraPng.h"
#include "tests/data/EditionGuard.h"
#include "tests/testkit/TestKit.h"

namespace {

// A System image whose pixels tell where they come from: pixel (x, y) holds x mod 16 + 16 (y mod
// 16). Inside a colour pattern, (x mod 16, y mod 16) is (2 + j, 4 + i) for pattern pixel (j, i),
// never 0. The shadow pixel (16, 32) is set by each test.
void FillCoordinates(TAuroraSheet& System) {
  // x mod 16 + 16 (y mod 16) is at most 15 + 240 = 255, so it fits a byte; for example pixel (18,
  // 52) holds 2 + 64 = 66, the first pixel of colour 0's pattern.
  for (int Y = 0; Y < System.Height(); ++Y)
    for (int X = 0; X < System.Width(); ++X) System.ScanLine(Y)[X] = uint8_t(X % 16 + 16 * (Y % 16));
}

// The value FillCoordinates leaves at pattern pixel (J, I): (0, 0) gives 66 and (11, 11) gives 13
// + 240 = 253, never 0, so a drawn pattern pixel never looks blank.
uint8_t PatternPixel(int J, int I) { return uint8_t((2 + J) + 16 * (4 + I)); }

// Extra glyphs with one lit pixel each: the k-th letter (A..Z, then a..z) at (k mod 12, k / 12)
// of its cell, so a drawn pixel tells which glyph was taken.
void FillExtraGlyphMarks(TAuroraSheet& ExFont) {
  // Index 0 everywhere, with entry 1 set to white and the table rebuilt after the entry changes,
  // so only the marked pixels count as glyph pixels.
  ExFont.FillRect(ExFont.GetBoundsRect(), 0);
  ExFont.SetPaletteEntry(1, 255, 255, 255);
  ExFont.RebuildColorTable();
  for (int K = 0; K < 52; ++K) {
    // A..M, N..Z, a..m, n..z fill the four rows of 13 cells in this order.
    const int Left = K % 13 * 12, Top = K / 13 * 12;
    // The cells are 12 x 12, 13 to a row, which matches the 156 x 48 sheet; K / 12 is at most 4,
    // so the mark stays inside its cell. For K = 25 ('Z'), the cell is at (144, 12) and the mark
    // is at (145, 14).
    ExFont.ScanLine(Top + K / 12)[Left + K % 12] = 1;
  }
}

struct TextRig {
  TLcfSystemGraphic Graphic;
  TAuroraSheet Sheet;
  // With the default Shadow of 0, shadow pixels cannot be told from untouched ones, so only glyph
  // pixels count as drawn.
  TextRig(int Width, int Height, uint8_t Shadow = 0) {
    FillCoordinates(Graphic.SystemSheet());
    Graphic.SystemSheet().ScanLine(32)[16] = Shadow;
    FillExtraGlyphMarks(Graphic.ExFontSheet());
    Sheet.SetSize(Width, Height);
  }
  // The columns X..X+Width-1 hold some drawn pixel.
  bool Drawn(int X, int Width) const {
    for (int Y = 0; Y < Sheet.Height(); ++Y)
      for (int C = std::max(0, X); C < std::min(Sheet.Width(), X + Width); ++C)
        if (Sheet.ScanLine(Y)[C] != 0) return true;
    return false;
  }
  std::vector<uint8_t> Pixels() const {
    std::vector<uint8_t> P;
    for (int Y = 0; Y < Sheet.Height(); ++Y)
      P.insert(P.end(), Sheet.ScanLine(Y), Sheet.ScanLine(Y) + Sheet.Width());
    return P;
  }
};

// The cases fix the limits at x 0: a single-byte character needs x + 12 < width, a double-byte one
// needs x + 18 < width, and the four listed punctuation marks may also end with x + 18 equal to
// the width, but not further out.
TEST(TLcfSystemGraphicText, RightEdgeRule) {
  struct Case {
    const char* Name;
    std::string Text;
    int X, SheetWidth;
    std::vector<bool> Drawn;  // per character
  };
  const Case Cases[] = {
      {"two single bytes fit in 24", "AA", 0, 24, {true, true}},
      {"only the first in 18", "AA", 0, 18, {true, false}},
      {"from x 6 nothing fits in 18", "A", 6, 18, {false}},
      {"double byte needs 19", "\x82\xA0", 0, 19, {true}},
      {"double byte not in 18", "\x82\xA0", 0, 18, {false}},
      {"ideographic comma hangs", "\x81\x41", 0, 18, {true}},
      {"ideographic full stop hangs", "\x81\x42", 0, 18, {true}},
      {"full-width comma hangs", "\x81\x43", 0, 18, {true}},
      {"full-width full stop hangs", "\x81\x44", 0, 18, {true}},
      {"middle dot does not", "\x81\x45", 0, 18, {false}},
      {"hanging only exactly at the edge", "\x81\x41", 0, 17, {false}},
      {"hanging after other text", "A\x81\x42", 0, 24, {true, true}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TextRig R(C.SheetWidth, 16);
    R.Graphic.DrawText(R.Sheet, C.X, 0, C.Text, 0);
    // Walks the characters as the graphic lays them out: a lead byte of 0x81 or more starts a
    // 12-wide character of two bytes, and any other byte is 6 wide, so Pos moves on by Width / 6
    // bytes.
    int X = C.X;
    size_t Pos = 0;
    for (bool Expected : C.Drawn) {
      const int Width = uint8_t(C.Text[Pos]) >= 0x81 ? 12 : 6;
      EXPECT_EQ(R.Drawn(X, Width), Expected) << "character at " << X;
      X += Width;
      Pos += size_t(Width / 6);
    }
  }
}

TEST(TLcfSystemGraphicText, ExtraGlyphsTakeTheirLetter) {
  const std::string Letters = "AMNZamnz";
  for (char L : Letters) {
    SCOPED_TRACE(std::string(1, L));
    TextRig R(40, 20);
    // The arguments are sheet, x, colour, text and y, so this draws "$" plus the letter at x 4,
    // colour 0, y 1.
    R.Graphic.DrawText(R.Sheet, 4, 0, std::string("$") + L, 1);
    const int K = L <= 'Z' ? L - 'A' : 26 + L - 'a';
    // The one lit pixel (K mod 12, K / 12) of the glyph lands 2 rows down, in pattern colour.
    std::vector<uint8_t> Expected(40 * 20, 0);
    // Row = y 1 + glyph row K / 12 + the 2 rows every glyph is lowered by; for K = 25 that gives 5
    // x 40 + 4 + 1 = 205.
    const int Lit = (1 + K / 12 + 2) * 40 + 4 + K % 12;
    Expected[size_t(Lit)] = PatternPixel(K % 12, K / 12);
    EXPECT_EQ(R.Pixels(), Expected);
  }
}

TEST(TLcfSystemGraphicText, DollarSignsOneBlankAndAdvance) {
  // Each text draws like the listed pieces drawn one by one at their positions.
  struct Case {
    const char* Name;
    std::string Text;
    std::vector<std::pair<std::string, int>> Pieces;
  };
  // "$" followed by a letter is one 12-wide glyph, and "$$" is a single "$"; byte 1 advances 3
  // pixels, and a lead byte with no trailing byte draws nothing.
  const Case Cases[] = {
      {"$A is 12 wide", "$AB", {{"$A", 0}, {"B", 12}}},
      {"$$ is one $, 6 wide", "$$B", {{"$", 0}, {"B", 6}}},
      {"$ before a digit", "$1", {{"$", 0}, {"1", 6}}},
      {"$ at the end", "A$", {{"A", 0}, {"$", 6}}},
      {"byte 1 is 3 blank pixels", std::string("A\x01") + "B", {{"A", 0}, {"B", 9}}},
      {"two blanks", std::string("\x01\x01") + "B", {{"B", 6}}},
      {"double byte is 12 wide",
       "\x82\xA0"
       "B",
       {{"\x82\xA0", 0}, {"B", 12}}},
      {"lead byte at the end is one blank", "A\x82", {{"A", 0}}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Shadow 7 makes the shadows visible, so the comparison covers them as well, and colour 3 is
    // used for the text.
    TextRig Whole(60, 20, 7), Pieces(60, 20, 7);
    Whole.Graphic.DrawText(Whole.Sheet, 0, 3, C.Text, 0);
    for (const auto& [Text, X] : C.Pieces) Pieces.Graphic.DrawText(Pieces.Sheet, X, 3, Text, 0);
    EXPECT_EQ(Whole.Pixels(), Pieces.Pixels());
    // Makes sure the two sheets are not equal only because both are blank.
    EXPECT_TRUE(Whole.Drawn(0, 60));
  }
  // "$" itself is the font's dollar sign, not an extra glyph.
  TextRig Dollar(20, 16);
  Dollar.Graphic.DrawText(Dollar.Sheet, 0, 0, "$", 0);
  EXPECT_TRUE(Dollar.Drawn(0, 6));
}

TEST(TLcfSystemGraphicText, GlyphLiesOverItsShadow) {
  // Shadow value 200, drawn one pixel right and one pixel down from the glyph.
  TextRig R(20, 20, 200);
  // Letter A's cell: a 2 x 2 block at its top left.
  TAuroraSheet& Ex = R.Graphic.ExFontSheet();
  Ex.FillRect({0, 0, 12, 12}, 0);
  Ex.FillRect({0, 0, 2, 2}, 1);
  R.Graphic.DrawText(R.Sheet, 0, 0, "$A", 0);
  std::vector<uint8_t> Expected(20 * 20, 0);
  const auto At = [&](int X, int Y) -> uint8_t& { return Expected[size_t(Y) * 20 + size_t(X)]; };
  // The shadow block is (1..2, 3..4); its pixel at (1, 3) lies under glyph pixel (1, 3), so the
  // glyph is drawn after the shadow.
  At(2, 3) = At(1, 4) = At(2, 4) = 200;  // the shadow where no glyph pixel covers it
  for (int I = 0; I < 2; ++I)
    for (int J = 0; J < 2; ++J) At(J, I + 2) = PatternPixel(J, I);
  EXPECT_EQ(R.Pixels(), Expected);
}

// The sheet is all 5 except one 77 at the pattern's first pixel, and only pixel (0, 0) of the
// glyph is lit, so target (0, 2) shows which pattern was read. Colour 19 reads (146, 68); colour
// 20 wraps back to colour 0's (2, 52).
TEST(TLcfSystemGraphicText, ColourPatterns) {
  // Colour n takes its pattern from ((n mod 10) 16 + 2, (n div 10 mod 2) 16 + 52).
  for (int N : {0, 9, 10, 19, 20}) {
    SCOPED_TRACE(N);
    TextRig R(20, 20);
    TAuroraSheet& S = R.Graphic.SystemSheet();
    S.FillRect(S.GetBoundsRect(), 5);
    S.ScanLine(N / 10 % 2 * 16 + 52)[N % 10 * 16 + 2] = 77;
    TAuroraSheet& Ex = R.Graphic.ExFontSheet();
    Ex.FillRect({0, 0, 1, 1}, 1);
    R.Graphic.DrawText(R.Sheet, 0, N, "$A", 0);
    EXPECT_EQ(R.Sheet.ScanLine(2)[0], 77);
  }
}

TEST(TLcfSystemGraphicText, EveryWriteIsClippedToTheSheet) {
  // Whole glyph cells lit, drawn over every edge of a small sheet; under the address sanitizer a
  // write outside would fail the run, and inside the pixels must still be right.
  struct Case {
    const char* Name;
    int X, Y;
  };
  const Case Cases[] = {
      {"left", -7, 0}, {"top", 0, -9}, {"bottom", 0, 4}, {"top left", -20, -20}, {"below", 0, 40}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TextRig R(20, 10, 200);
    R.Graphic.ExFontSheet().FillRect({0, 0, 12, 12}, 1);
    R.Graphic.DrawText(R.Sheet, C.X, 0, "$A", C.Y);
    for (int Y = 0; Y < 10; ++Y)
      for (int X = 0; X < 20; ++X) {
        const int J = X - C.X, I = Y - C.Y - 2;
        uint8_t Want = 0;
        if (J >= 0 && J < 12 && I >= 0 && I < 12)
          Want = PatternPixel(J, I);
        else if (J >= 1 && J <= 12 && I >= 1 && I <= 12)
          Want = 200;
        ASSERT_EQ(R.Sheet.ScanLine(Y)[X], Want) << X << "," << Y;
      }
  }
}

// A pixel is drawn exactly where the shared font's rendered glyph is lit, and in pattern colour.
// Requiring more than 15 lit pixels stops an almost empty glyph from passing.
TEST(TLcfSystemGraphicText, RealFontDrawsKanaAndKanji) {
  TextRig R(40, 16);
  R.Graphic.SelectFont(0);
  R.Graphic.DrawText(R.Sheet, 0, 0, "\x82\xA0\x88\x9F", 0);  // hiragana a, the first kanji
  const uint8_t Kana[] = {0x82, 0xA0}, Kanji[] = {0x88, 0x9F};
  const platform::Glyph* Glyphs[] = {&platform::Font::Shared().Render(platform::FontFace::Gothic, Kana, 2),
                                     &platform::Font::Shared().Render(platform::FontFace::Gothic, Kanji, 2)};
  for (int G = 0; G < 2; ++G) {
    int Lit = 0;
    for (int I = 0; I < 12; ++I)
      for (int J = 0; J < 12; ++J) {
        const uint8_t P = R.Sheet.ScanLine(I + 2)[12 * G + J];
        EXPECT_EQ(P != 0, Glyphs[G]->Lit(J, I)) << G << ": " << J << "," << I;
        if (P) {
          EXPECT_EQ(P, PatternPixel(J, I));
        }
        Lit += P != 0;
      }
    EXPECT_GT(Lit, 15) << G;
  }
}

TEST(TLcfSystemGraphic, SelectFontPicksTheFace) {
  TLcfSystemGraphic G;
  // Only style 1 is tried; FontStyle records the selection, and style 0 gives a different name
  // from the default.
  EXPECT_EQ(G.FontName(), "ＭＳ ゴシック");
  G.SelectFont(1);
  EXPECT_EQ(G.FontStyle(), 1);
  EXPECT_EQ(G.FontName(), "REVERUZAD");
  G.SelectFont(0);
  EXPECT_EQ(G.FontName(), "RAVURARODORUD");
}

TEST(TLcfSystemGraphic, OlderEditionPicksGothicOrArial) {
  // The guard sets the edition for this scope; there, style 0 returns to the default face.
  EditionGuard Prime(TEdition::Prime);
  TLcfSystemGraphic G;
  EXPECT_EQ(G.FontName(), "ＭＳ ゴシック");
  G.SelectFont(1);
  EXPECT_EQ(G.FontName(), "Arial");
  G.SelectFont(0);
  EXPECT_EQ(G.FontName(), "ＭＳ ゴシック");
}

TEST(TLcfSystemGraphic, SheetsAndBackgroundColour) {
  TLcfSystemGraphic G;
  EXPECT_EQ(G.SystemSheet().Width(), 160);
  EXPECT_EQ(G.SystemSheet().Height(), 80);
  EXPECT_EQ(G.ExFontSheet().Width(), 156);
  EXPECT_EQ(G.ExFontSheet().Height(), 48);
  EXPECT_TRUE(G.System2Sheet().Transparent());
  EXPECT_EQ(G.GaugeStripSheet().Opacity(), 96);
  EXPECT_TRUE(G.FrameSheet().Transparent());
  EXPECT_EQ(G.FrameSheet().Width(), 320);
  G.SystemSheet().SetPaletteEntry(9, 0x12, 0x34, 0x56);
  G.SystemSheet().ScanLine(32)[0] = 9;
  // The colour comes from System pixel (0, 32); entry (0x12, 0x34, 0x56) packs red into the low
  // byte, giving 0x563412.
  EXPECT_EQ(G.GetBackgroundColor(), 0x563412u);
}

// ---- window background, frame and cursor

struct SheetRig {
  TLcfSystemGraphic Graphic;
  TAuroraSheet Sheet;
  SheetRig(int W, int H, uint8_t Fill = 0) {
    Sheet.SetSize(W, H);
    Sheet.FillRect(Sheet.GetBoundsRect(), Fill);
  }
  uint8_t At(int X, int Y) const { return Sheet.ScanLine(Y)[X]; }
};

// Stretching maps target offset T to source T x 32 / size, rounded down: 64 wide puts T = 63 at
// 31, 16 wide puts T = 15 at 30, and 48 high puts T = 47 at 31. Tiling maps T to T mod 32, so 69
// gives 5. The arguments are sheet, x, height, width and y.
TEST(TLcfSystemGraphicWindow, BackgroundStretchedAndTiled) {
  // The background block holds its own column (or row) number in every pixel, so a target
  // pixel tells which source column (or row) it came from.
  struct Case {
    const char* Name;
    int Style, Width, Height;
    bool Columns;
    std::vector<std::pair<int, int>> TargetToSource;  // target offset -> source coordinate
  };
  const Case Cases[] = {
      {"stretched twice as wide", 0, 64, 10, true, {{0, 0}, {1, 0}, {2, 1}, {63, 31}}},
      {"stretched half as wide", 0, 16, 10, true, {{0, 0}, {1, 2}, {15, 30}}},
      {"stretched 48 high", 0, 10, 48, false, {{0, 0}, {2, 1}, {3, 2}, {47, 31}}},
      {"tiled wide", 1, 70, 10, true, {{0, 0}, {31, 31}, {32, 0}, {33, 1}, {69, 5}}},
      {"tiled high", 2, 10, 70, false, {{31, 31}, {32, 0}, {65, 1}}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    SheetRig R(80, 80, 250);
    TAuroraSheet& S = R.Graphic.SystemSheet();
    // The 32 x 32 background block sits at the top left of the System sheet.
    for (int Y = 0; Y < 32; ++Y)
      for (int X = 0; X < 32; ++X) S.ScanLine(Y)[X] = uint8_t(C.Columns ? X : Y);
    R.Graphic.SetWallpaperStyle(C.Style);
    R.Graphic.DrawBackgroundOnly(R.Sheet, 3, C.Height, C.Width, 2);
    // Columns are probed on the area's last row and rows on its last column, so the mapping must
    // hold all the way to the far edge.
    for (auto [T, Src] : C.TargetToSource) {
      if (C.Columns)
        EXPECT_EQ(R.At(3 + T, 2 + C.Height - 1), Src) << T;
      else
        EXPECT_EQ(R.At(3 + C.Width - 1, 2 + T), Src) << T;
    }
    // Index 0 is copied too, and nothing outside the area is touched.
    EXPECT_EQ(R.At(3, 2), 0);
    EXPECT_EQ(R.At(2, 2), 250);
    EXPECT_EQ(R.At(3, 1), 250);
    if (3 + C.Width < 80) {
      EXPECT_EQ(R.At(3 + C.Width, 2), 250);
    }
  }
  // Partly outside the sheet: only the inside is written.
  SheetRig R(20, 20, 250);
  R.Graphic.DrawBackgroundOnly(R.Sheet, -10, 100, 100, -10);
  EXPECT_EQ(R.At(0, 0), R.Graphic.SystemSheet().ScanLine(5)[5]);
}

// Frame pieces, each an 8 x 8 block of its own index: corners 1 to 4, top 5 and 6, bottom 7 and 8,
// left 9 and 10, right 11 and 12.
void FillFramePieces(TAuroraSheet& S) {
  const struct {
    int X, Y;
    uint8_t Id;
  } Pieces[] = {{32, 0, 1},  {56, 0, 2},  {32, 24, 3}, {56, 24, 4},  {40, 0, 5},  {48, 0, 6},
                {40, 24, 7}, {48, 24, 8}, {32, 8, 9},  {32, 16, 10}, {56, 8, 11}, {56, 16, 12}};
  for (const auto& P : Pieces) S.FillRect({P.X, P.Y, P.X + 8, P.Y + 8}, P.Id);
}

TEST(TLcfSystemGraphicWindow, FramePiecesAlternateAndCornersOverlap) {
  SheetRig R(40, 32);
  FillFramePieces(R.Graphic.SystemSheet());
  // Piece 5 starts at (40, 0); the second top piece uses piece 5 and lands at x 18, so this pixel
  // maps to (18, 1).
  R.Graphic.SystemSheet().ScanLine(0)[40] = 0;  // a transparent pixel in top piece 5
  // The arguments are sheet, x 2, height 28, width 36 and y 1.
  R.Graphic.DrawWindowFrame(R.Sheet, 2, 28, 36, 1);
  // Width 36: top pieces k = 1..3 at x 10, 18, 26 (6, 5, 6); the right corner at 30 covers the
  // last one's right half. Height 28: left pieces k = 1, 2 at y 9, 17 (10, 9); the bottom corner
  // at 21 covers the second one's lower half.
  const struct {
    int X, Y;
    uint8_t Id;
  } Probes[] = {{2, 1, 1},    {9, 8, 1},  {10, 1, 6},  {17, 1, 6},  {19, 1, 5},  {26, 1, 6},
                {29, 8, 6},   {30, 1, 2}, {37, 8, 2},  {10, 21, 8}, {18, 21, 7}, {29, 28, 8},
                {30, 21, 4},  {2, 9, 10}, {2, 17, 9},  {2, 20, 9},  {2, 21, 3},  {30, 9, 12},
                {30, 17, 11}, {10, 9, 0}, {29, 20, 0}, {1, 1, 0},   {38, 1, 0},  {2, 29, 0}};
  for (const auto& P : Probes) EXPECT_EQ(R.At(P.X, P.Y), P.Id) << P.X << "," << P.Y;
  EXPECT_EQ(R.At(18, 1), 0) << "index 0 of a piece leaves the sheet as it was";

  SheetRig Small(20, 20);
  FillFramePieces(Small.Graphic.SystemSheet());
  // A width or height under 8 leaves the sheet blank.
  Small.Graphic.DrawWindowFrame(Small.Sheet, 0, 20, 7, 0);
  Small.Graphic.DrawWindowFrame(Small.Sheet, 0, 7, 20, 0);
  EXPECT_TRUE(Small.Sheet.IsRectClear(Small.Sheet.GetBoundsRect())) << "below 8 nothing is drawn";

  // The background goes under the frame.
  SheetRig Both(40, 32);
  FillFramePieces(Both.Graphic.SystemSheet());
  Both.Graphic.SystemSheet().FillRect({0, 0, 32, 32}, 99);
  // The background (99) fills the interior and the frame corner is drawn over it, so the frame
  // must come after the background.
  Both.Graphic.DrawWindowBackground(Both.Sheet, 2, 28, 36, 1);
  EXPECT_EQ(Both.At(2, 1), 1);
  EXPECT_EQ(Both.At(10, 9), 99);
}

TEST(TLcfSystemGraphicWindow, CursorNineParts) {
  // Block of phase 1 at (96, 0): piece (c, r) of its 4 x 4 holds 1 + c + 4 r; phase 0's block
  // holds 100 and more.
  for (int Phase : {0, 1}) {
    SCOPED_TRACE(Phase);
    SheetRig R(60, 40);
    TAuroraSheet& S = R.Graphic.SystemSheet();
    for (int Row = 0; Row < 4; ++Row)
      for (int Col = 0; Col < 4; ++Col) {
        S.FillRect({64 + 8 * Col, 8 * Row, 72 + 8 * Col, 8 + 8 * Row}, uint8_t(101 + Col + 4 * Row));
        S.FillRect({96 + 8 * Col, 8 * Row, 104 + 8 * Col, 8 + 8 * Row}, uint8_t(1 + Col + 4 * Row));
      }
    // The rectangle is left, top, right, bottom; phase 0 reads the block at x 64 and phase 1 the
    // block at x 96. Probing 3 pixels into each 8 x 8 square keeps clear of the piece borders.
    R.Graphic.DrawCursorRect(R.Sheet, {4, 2, 44, 26}, Phase);
    // 40 x 24: interior columns 1..3 and row 1; odd indices take piece 2, even ones piece 1.
    const uint8_t Expected[3][5] = {{1, 3, 2, 3, 4}, {9, 11, 10, 11, 12}, {13, 15, 14, 15, 16}};
    const int Xs[5] = {4, 12, 20, 28, 36}, Ys[3] = {2, 10, 18};
    for (int Row = 0; Row < 3; ++Row)
      for (int Col = 0; Col < 5; ++Col)
        EXPECT_EQ(R.At(Xs[Col] + 3, Ys[Row] + 3), Expected[Row][Col] + (Phase == 0 ? 100 : 0))
            << Col << "," << Row;
  }
  SheetRig Narrow(20, 20);
  Narrow.Graphic.SystemSheet().FillRect({64, 0, 128, 32}, 1);
  // A cursor narrower or shorter than 8 draws nothing, in either direction.
  Narrow.Graphic.DrawCursorRect(Narrow.Sheet, {0, 0, 7, 20}, 0);
  Narrow.Graphic.DrawCursorRect(Narrow.Sheet, {0, 0, 20, 7}, 0);
  EXPECT_TRUE(Narrow.Sheet.IsRectClear(Narrow.Sheet.GetBoundsRect()));
}

// ---- screen operations

struct ScreenRig {
  TAuroraBoard Screen;
  // Members are built in declaration order, so Screen already exists when Graphic is given its
  // address; the screen operations below draw on it.
  TLcfSystemGraphic Graphic{&Screen};
  ScreenRig() {
    Screen.SetSize(320, 240);
    for (TAuroraSheet* S : {&Graphic.SystemSheet(), &Graphic.System2Sheet(), &Graphic.GaugeStripSheet()}) {
      for (int I = 0; I < 256; ++I) S->SetPaletteEntry(I, uint8_t(I), uint8_t(255 - I), uint8_t(I * 7));
      S->RebuildColorTable();
    }
  }
  // The 16-bit board colour that the System sheet's table gives this index.
  uint16_t Colour(int Index) { return Graphic.SystemSheet().ColorTable()[size_t(Index)]; }
  uint16_t At(int X, int Y) { return Screen.ScanLine(Y)[X]; }
};

// DrawTime reads 60 frames as a second: 7545 frames is 125 s, shown as 02:05. The colon shows in
// the second half of each second (frames mod 60 of 30 or more), and 359999 shows 99:59.
TEST(TLcfSystemGraphicScreen, TimerDigitsAndBlinkingColon) {
  struct Case {
    int Frames;
    int Digits[4];
    bool Colon;
  };
  const Case Cases[] = {{0, {0, 0, 0, 0}, false},    {29, {0, 0, 0, 0}, false}, {30, {0, 0, 0, 0}, true},
                        {59, {0, 0, 0, 0}, true},    {60, {0, 0, 0, 1}, false}, {7545, {0, 2, 0, 5}, true},
                        {359999, {9, 9, 5, 9}, true}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Frames);
    ScreenRig R;
    TAuroraSheet& S = R.Graphic.SystemSheet();
    // Digit d comes from System (32 + 8d, 32) and the colon from (112, 32); on screen the digits
    // sit at 100, 108, 124 and 132, with the colon at 116.
    for (int D = 0; D < 10; ++D) S.FillRect({32 + 8 * D, 32, 40 + 8 * D, 48}, uint8_t(10 + D));
    S.FillRect({112, 32, 120, 48}, 30);
    R.Graphic.DrawTime(100, 50, C.Frames);
    const int Xs[4] = {100, 108, 124, 132};
    for (int I = 0; I < 4; ++I) EXPECT_EQ(R.At(Xs[I] + 4, 58), R.Colour(10 + C.Digits[I])) << I;
    EXPECT_EQ(R.At(120, 58), C.Colon ? R.Colour(30) : 0);
  }
}

TEST(TLcfSystemGraphicScreen, GaugeCapsBodyAndFill) {
  struct Case {
    int Fill;
    int FilledTo;
    uint8_t FillIndex;
  };
  // Probes show the layout: left cap 34..49 from cell 0, a 25-pixel body 50..74 from cell 1, and
  // right cap 75..90 from cell 2. The filled part uses cell 3, or cell 4 once the fill reaches the
  // full 25.
  const Case Cases[] = {{0, 0, 0}, {10, 10, 4}, {24, 24, 4}, {25, 25, 5}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Fill);
    ScreenRig R;
    TAuroraSheet& S2 = R.Graphic.System2Sheet();
    for (int Cell = 0; Cell < 5; ++Cell) S2.FillRect({16 * Cell, 48, 16 * Cell + 16, 64}, uint8_t(1 + Cell));
    R.Graphic.DrawGauge(50, 20, 1, C.Fill);
    const auto& T = S2.ColorTable();
    EXPECT_EQ(R.At(34, 25), T[1]) << "left cap";
    EXPECT_EQ(R.At(49, 25), T[1]);
    for (int X = 50; X < 75; ++X) EXPECT_EQ(R.At(X, 25), T[X - 50 < C.FilledTo ? C.FillIndex : 2]) << X;
    EXPECT_EQ(R.At(75, 25), T[3]) << "right cap";
    EXPECT_EQ(R.At(90, 25), T[3]);
    EXPECT_EQ(R.At(91, 25), 0);
  }
}

TEST(TLcfSystemGraphicScreen, BattleCursorFramesAndNumbers) {
  const struct {
    int Counter, Frame;
  } Cases[] = {{0, 0}, {19, 0}, {20, 1}, {40, 2}, {60, 1}, {79, 1}, {80, 0}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Counter);
    ScreenRig R;
    TAuroraSheet& S2 = R.Graphic.System2Sheet();
    for (int E = 0; E < 3; ++E) {
      S2.FillRect({16 * E, 0, 16 * E + 16, 16}, uint8_t(1 + E));
      S2.FillRect({16 * E, 16, 16 * E + 16, 32}, uint8_t(11 + E));
    }
    R.Graphic.DrawBattleCursor(0, 0, C.Counter);
    R.Graphic.DrawBattleCursor2(20, 0, C.Counter);
    // DrawBattleCursor reads the row at y 0 of System2 and DrawBattleCursor2 the row at y 16.
    EXPECT_EQ(R.At(8, 8), S2.ColorTable()[size_t(1 + C.Frame)]);
    EXPECT_EQ(R.At(28, 8), S2.ColorTable()[size_t(11 + C.Frame)]);
  }
  ScreenRig R;
  TAuroraSheet& S2 = R.Graphic.System2Sheet();
  for (int D = 0; D < 10; ++D) S2.FillRect({8 * D, 80, 8 * D + 8, 96}, uint8_t(20 + D));
  // Digit d comes from System2 (8d, 80); 305 puts 3, 0 and 5 at x 10, 18 and 26, and x 34 onward
  // stays empty.
  R.Graphic.DrawNumber(10, 100, 305);
  EXPECT_EQ(R.At(14, 108), S2.ColorTable()[23]);
  EXPECT_EQ(R.At(22, 108), S2.ColorTable()[20]);
  EXPECT_EQ(R.At(30, 108), S2.ColorTable()[25]);
  EXPECT_EQ(R.At(38, 108), 0);
}

TEST(TLcfSystemGraphicScreen, IndicatorOpacityAndFrameOverlay) {
  ScreenRig R;
  TAuroraSheet& S = R.Graphic.SystemSheet();
  S.FillRect({128, 32, 160, 48}, 1);
  R.Screen.FillRect({0, 0, 320, 240}, 0);
  R.Graphic.DrawIndicator(10, 10, 0);  // opacity 0 still blends 1/256 twice
  // After drawing, the System sheet is back at opacity 255 and is transparent.
  EXPECT_EQ(S.Opacity(), 255);
  EXPECT_TRUE(S.Transparent());
  ScreenRig Full;
  Full.Graphic.SystemSheet().FillRect({128, 32, 160, 48}, 1);
  // At 1020 the drawn pixel is exactly the source colour.
  Full.Graphic.DrawIndicator(10, 10, 1020);
  EXPECT_EQ(Full.At(12, 12), Full.Colour(1));

  TAuroraSheet& F = R.Graphic.FrameSheet();
  F.SetPaletteEntry(3, 255, 0, 0);
  F.RebuildColorTable();
  F.FillRect({300, 220, 320, 240}, 3);
  R.Screen.FillRect({0, 0, 320, 240}, 0x00FF00);
  R.Graphic.DrawFrameOverlay();
  // Palette red converted to 16 bits is 0xF800.
  EXPECT_EQ(R.At(310, 230), 0xF800);
  EXPECT_EQ(R.At(5, 5), TAuroraBoard::To565(0x00FF00)) << "index 0 of the frame is see-through";
}

// ---- loading

TEST(TLcfSystemGraphic, LoadGraphicsFromTheMediaFolders) {
  testkit::TempDir Game;
  // An 8-bit picture whose row Y holds Base + Y in every pixel, so a loaded pixel shows its source
  // row.
  const auto Picture = [](int W, int H, uint8_t Base) {
    TAuroraBitmap B;
    B.Reset(8, W, H);
    for (int Y = 0; Y < H; ++Y)
      for (int X = 0; X < W; ++X) B.ScanLine(Y)[X] = uint8_t(Base + Y);
    B.Palette()[1] = {10, 20, 30, 0};
    return WritePng(B);
  };
  Game.Write("System/sys.png", Picture(160, 80, 0));
  Game.Write("System2/sys2.png", Picture(80, 96, 100));
  const auto Old = std::filesystem::current_path();
  // Loads look in the game folder; the directory is changed back at the end.
  std::filesystem::current_path(Game.Path());
  SetGameFolder(Game.Path().string() + "/");
  {
    TLcfSystemGraphic G;
    G.FrameSheet().FillRect(G.FrameSheet().GetBoundsRect(), 9);
    G.LoadGraphics("sys", "sys2", "");
    EXPECT_EQ(G.SystemSheet().ScanLine(79)[3], 79);
    EXPECT_EQ(G.SystemSheet().Palette()[1], (TPaletteEntry{10, 20, 30, 0}));
    EXPECT_EQ(G.System2Sheet().ScanLine(95)[0], 195);
    // The gauge strip is System2's rows 64..79: row 0 holds 100 + 64 and row 15 holds 100 + 79.
    EXPECT_EQ(G.GaugeStripSheet().ScanLine(0)[0], 164) << "the strip starts at row 64";
    EXPECT_EQ(G.GaugeStripSheet().ScanLine(15)[79], 179);
    EXPECT_TRUE(G.FrameSheet().IsRectClear(G.FrameSheet().GetBoundsRect())) << "an empty name clears";
    EXPECT_TRUE(G.System2Sheet().Transparent());
    // A System image that cannot be found is reported as an error.
    EXPECT_ANY_THROW(G.LoadGraphics("missing", "", ""));
  }
  {
    // The older edition loads the System image alone: other names are not even looked up.
    EditionGuard Prime(TEdition::Prime);
    TLcfSystemGraphic G;
    // Under this edition the "missing" frame name raises no error, and System2 stays blank.
    G.LoadGraphics("sys", "sys2", "missing");
    EXPECT_EQ(G.SystemSheet().ScanLine(79)[3], 79);
    EXPECT_TRUE(G.System2Sheet().IsRectClear(G.System2Sheet().GetBoundsRect()));
  }
  std::filesystem::current_path(Old);
}

}  // namespace
