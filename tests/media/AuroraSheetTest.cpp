/*
 * Checks how TAuroraSheet turns its 256-entry palette into a 5-6-5 colour table under two colour
 * controls and a brightness setting, and tests its hue rotation, sine lookups, sizing, clipped
 * sheet-to-sheet copies, fills, rectangle queries, copying from TAuroraBitmap and loading from
 * files and resources. Most tests build a fresh sheet, set palette entries or pixels, then call
 * RebuildColorTable or a drawing method. They then compare ColorTable, Palette or a text dump of
 * the pixels. Colour settings reach the table only when a rebuild runs, either called directly or
 * requested by a setter's final argument, so the tests set every value first and rebuild last.
 */
#include "media/AuroraSheet.h"

#include <gtest/gtest.h>

#include "data/LD_DataFile.h"
#include "media/AuroraBitmap.h"
#include "tests/testkit/TestKit.h"

namespace {

// Packs red into bits 11 to 15, green into 5 to 10 and blue into 0 to 4 without masking, so
// callers must keep R and B below 32 and G below 64 or the fields overlap; Rgb565(31, 63, 31) is
// 0xFFFF.
uint16_t Rgb565(int R, int G, int B) { return uint16_t(R << 11 | G << 5 | B); }

// A sheet whose palette entry 1 holds the given colour, table rebuilt.
struct TOneColour {
  TAuroraSheet Sheet;
  explicit TOneColour(uint8_t R, uint8_t G, uint8_t B) {
    Sheet.SetPaletteEntry(1, R, G, B);
    Sheet.RebuildColorTable();
  }
  // Entry 1 is the only entry the fixture sets, so it is the one entry each case inspects.
  uint16_t Entry() const { return Sheet.ColorTable()[1]; }
};

TEST(TAuroraColorControl, NeutralControlsAreTheIdentityOverEveryChannelValue) {
  TAuroraSheet Sheet;
  for (int V = 0; V < 256; ++V) Sheet.SetPaletteEntry(V, uint8_t(V), uint8_t(255 - V), uint8_t(V ^ 0x5A));
  Sheet.RebuildColorTable();
  for (int V = 0; V < 256; ++V) {
    SCOPED_TRACE(V);
    // With neutral controls each entry is plain truncation: red and blue keep their top 5 bits,
    // green its top 6. For V = 200, green is 55 >> 2 = 13 and blue is (200 ^ 0x5A) = 146 >> 3 =
    // 18.
    EXPECT_EQ(Sheet.ColorTable()[size_t(V)], Rgb565(V >> 3, (255 - V) >> 2, (V ^ 0x5A) >> 3));
  }
}

// Neutral is tone 100 and saturation 100 summed over both controls, flash strength 0 and
// brightness 100; the last case splits each tone across the two controls so that it still sums to
// neutral, and uses flash strengths 0 and -5, so its full flash colours have no effect.
TEST(TAuroraColorControl, AnySettingOffNeutralChangesTheTable) {
  // Each setting alone, and settings whose sums come back to neutral.
  struct TCase {
    const char* Name;
    int Tone1[4], Tone2[4];    // red, green, blue, saturation
    int Flash1[4], Flash2[4];  // red, green, blue, strength
    int Brightness;
    bool Neutral;
  };
  const TCase Cases[] = {
      {"all neutral", {100, 100, 100, 100}, {100, 100, 100, 100}, {0, 0, 0, 0}, {0, 0, 0, 0}, 100, true},
      {"saturation", {100, 100, 100, 99}, {100, 100, 100, 100}, {0, 0, 0, 0}, {0, 0, 0, 0}, 100, false},
      {"second saturation",
       {100, 100, 100, 100},
       {100, 100, 100, 120},
       {0, 0, 0, 0},
       {0, 0, 0, 0},
       100,
       false},
      {"red", {90, 100, 100, 100}, {100, 100, 100, 100}, {0, 0, 0, 0}, {0, 0, 0, 0}, 100, false},
      {"green", {100, 100, 100, 100}, {100, 110, 100, 100}, {0, 0, 0, 0}, {0, 0, 0, 0}, 100, false},
      {"blue", {100, 100, 50, 100}, {100, 100, 100, 100}, {0, 0, 0, 0}, {0, 0, 0, 0}, 100, false},
      {"first flash", {100, 100, 100, 100}, {100, 100, 100, 100}, {31, 0, 0, 16}, {0, 0, 0, 0}, 100, false},
      {"second flash", {100, 100, 100, 100}, {100, 100, 100, 100}, {0, 0, 0, 0}, {0, 31, 0, 16}, 100, false},
      {"darker", {100, 100, 100, 100}, {100, 100, 100, 100}, {0, 0, 0, 0}, {0, 0, 0, 0}, 80, false},
      {"brighter", {100, 100, 100, 100}, {100, 100, 100, 100}, {0, 0, 0, 0}, {0, 0, 0, 0}, 120, false},
      {"sums of neutral", {50, 150, 0, 30}, {150, 50, 200, 170}, {31, 31, 31, 0}, {0, 0, 0, -5}, 100, true},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TAuroraSheet Sheet;
    std::array<uint16_t, 256> Identity{};
    for (int V = 0; V < 256; ++V) {
      // uint8_t(V * 7) wraps modulo 256, which spreads green over the whole range instead of
      // saturating it.
      Sheet.SetPaletteEntry(V, uint8_t(V), uint8_t(V * 7), uint8_t(255 - V));
      Identity[size_t(V)] = Rgb565(V >> 3, uint8_t(V * 7) >> 2, (255 - V) >> 3);
    }
    Sheet.ColorControl1().SetTone(C.Tone1[0], C.Tone1[1], C.Tone1[2], C.Tone1[3], false);
    Sheet.ColorControl2().SetTone(C.Tone2[0], C.Tone2[1], C.Tone2[2], C.Tone2[3], false);
    Sheet.ColorControl1().SetFlash(C.Flash1[0], C.Flash1[1], C.Flash1[2], C.Flash1[3], false);
    Sheet.ColorControl2().SetFlash(C.Flash2[0], C.Flash2[1], C.Flash2[2], C.Flash2[3], false);
    Sheet.SetBrightness(C.Brightness);
    Sheet.RebuildColorTable();
    // The whole 256-entry table is compared, so any single changed entry makes a non-neutral case
    // pass.
    EXPECT_EQ(Sheet.ColorTable() == Identity, C.Neutral);
  }
}

TEST(TAuroraColorControl, ColourArithmetic) {
  // Expected entries worked out by hand from the 5-6-5 channel rules.
  struct TCase {
    const char* Name;
    uint8_t R, G, B;
    int Tone1[4], Tone2[4];  // red, green, blue, saturation
    int Flash1[4];           // red, green, blue, strength
    int Brightness;
    uint16_t Expected;
  };
  // The expected values imply that the two controls combine as tone1 + tone2 - 100, held within 0
  // to 200. Tones 50 and 40 give -10, which becomes 0, or black. Two tones of 300 give 500, which
  // becomes 200, or a full channel. A tone t above 100 moves the channel toward its maximum as c +
  // (t - 100) * (max - c) / 100; below 100 it scales as c * t / 100. Flash mixes as (strength *
  // flash + (32 - strength) * c) / 32, and its green is doubled to six bits.
  const TCase Cases[] = {
      // (31, 0, 0): L = 93 / 10 = 9, so grey is (9, 18, 9).
      {"saturation 0 gives grey",
       255,
       0,
       0,
       {100, 100, 100, 0},
       {100, 100, 100, 100},
       {0, 0, 0, 0},
       100,
       Rgb565(9, 18, 9)},
      // Sums of 50 and 50: saturation 0 again.
      {"saturations are summed",
       255,
       0,
       0,
       {100, 100, 100, 50},
       {100, 100, 100, 50},
       {0, 0, 0, 0},
       100,
       Rgb565(9, 18, 9)},
      // (16, 32, 8), L = 15, s = 150: (50*16 + 50*18)/100 = 17, (1600 + 50*36)/100 = 34, (400 - 300)/100 = 1.
      {"saturation 150",
       128,
       128,
       64,
       {100, 100, 100, 150},
       {100, 100, 100, 100},
       {0, 0, 0, 0},
       100,
       Rgb565(17, 34, 1)},
      {"saturation clamps at 200",
       255,
       0,
       0,
       {100, 100, 100, 300},
       {100, 100, 100, 300},
       {0, 0, 0, 0},
       100,
       Rgb565(31, 0, 0)},
      {"tones 150 and 150 give a full channel",
       80,
       80,
       80,
       {150, 150, 150, 100},
       {150, 150, 150, 100},
       {0, 0, 0, 0},
       100,
       Rgb565(31, 63, 31)},
      {"tones 50 and 40 give a black channel",
       255,
       255,
       255,
       {50, 50, 50, 100},
       {40, 40, 40, 100},
       {0, 0, 0, 0},
       100,
       0},
      {"tone sums above 200 clamp",
       0,
       0,
       0,
       {300, 100, 100, 100},
       {300, 100, 100, 100},
       {0, 0, 0, 0},
       100,
       Rgb565(31, 0, 0)},
      // 10 + 50 * 21 / 100 = 20; 40 * 50 / 100 = 20.
      {"tone 150 and 50",
       80,
       160,
       0,
       {150, 50, 100, 100},
       {100, 100, 100, 100},
       {0, 0, 0, 0},
       100,
       Rgb565(20, 20, 0)},
      {"full white flash",
       0,
       0,
       0,
       {100, 100, 100, 100},
       {100, 100, 100, 100},
       {31, 31, 31, 32},
       100,
       Rgb565(31, 62, 31)},
      // (16 * 31 + 16 * 0) / 32 = 15 for red; blue (16 * 0 + 16 * 31) / 32 = 15.
      {"half flash",
       0,
       0,
       255,
       {100, 100, 100, 100},
       {100, 100, 100, 100},
       {31, 0, 0, 16},
       100,
       Rgb565(15, 0, 15)},
      {"strength 0 changes nothing",
       8,
       8,
       8,
       {100, 100, 100, 100},
       {100, 100, 100, 100},
       {31, 31, 31, 0},
       100,
       Rgb565(1, 2, 1)},
      {"flash values beyond range clamp",
       0,
       0,
       0,
       {100, 100, 100, 100},
       {100, 100, 100, 100},
       {99, -5, 40, 77},
       100,
       Rgb565(31, 0, 31)},
      {"brightness 50",
       255,
       255,
       255,
       {100, 100, 100, 100},
       {100, 100, 100, 100},
       {0, 0, 0, 0},
       50,
       Rgb565(15, 31, 15)},
      // 4 + 50 * 27 / 100 = 17; 8 + 50 * 55 / 100 = 35.
      {"brightness 150",
       32,
       32,
       32,
       {100, 100, 100, 100},
       {100, 100, 100, 100},
       {0, 0, 0, 0},
       150,
       Rgb565(17, 35, 17)},
      {"brightness beyond 200 clamps to white",
       0,
       0,
       0,
       {100, 100, 100, 100},
       {100, 100, 100, 100},
       {0, 0, 0, 0},
       900,
       Rgb565(31, 63, 31)},
      {"negative brightness clamps to black",
       255,
       255,
       255,
       {100, 100, 100, 100},
       {100, 100, 100, 100},
       {0, 0, 0, 0},
       -40,
       0},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TOneColour S(C.R, C.G, C.B);
    // SetAll sets both tone and flash on the first control; the second control only gets a tone,
    // so its flash stays at whatever a fresh sheet starts with.
    S.Sheet.ColorControl1().SetAll(C.Tone1[0], C.Tone1[1], C.Tone1[2], C.Tone1[3], C.Flash1[0], C.Flash1[1],
                                   C.Flash1[2], C.Flash1[3], false);
    S.Sheet.ColorControl2().SetTone(C.Tone2[0], C.Tone2[1], C.Tone2[2], C.Tone2[3], false);
    S.Sheet.SetBrightness(C.Brightness);
    // The setters above pass false, so without this rebuild Entry would still hold the fixture's
    // original colour.
    S.Sheet.RebuildColorTable();
    EXPECT_EQ(S.Entry(), C.Expected);
  }
}

TEST(TAuroraColorControl, FlashesApplyFirstControlThenSecond) {
  TOneColour S(0, 0, 0);
  S.Sheet.ColorControl1().SetFlash(31, 0, 0, 32, false);  // full red
  S.Sheet.ColorControl2().SetFlash(0, 0, 31, 16, true);   // half blue over it
  // Order matters: red at full strength turns black into (31, 0, 0), then half blue gives (16 * 0
  // + 16 * 31) / 32 = 15 for both red and blue. The reverse order would give pure red.
  EXPECT_EQ(S.Entry(), Rgb565(15, 0, 15));
}

TEST(TAuroraColorControl, SetterWithoutRebuildLeavesTableStaleUntilTheNextRebuildRequest) {
  TOneColour S(255, 255, 255);
  S.Sheet.ColorControl1().SetTone(0, 0, 0, 100, false);
  // The table still holds the fixture's white, and the stale flag records the pending change.
  EXPECT_EQ(S.Entry(), Rgb565(31, 63, 31));  // not rebuilt yet
  EXPECT_TRUE(S.Sheet.ColorTableStale());
  // Same values again, now asking to rebuild: the stored change must reach the table.
  S.Sheet.ColorControl1().SetTone(0, 0, 0, 100, true);
  EXPECT_EQ(S.Entry(), 0);
  EXPECT_FALSE(S.Sheet.ColorTableStale());
  // Reset returns the first control to neutral and rebuilds, so white comes back.
  S.Sheet.ColorControl1().Reset(true);
  EXPECT_EQ(S.Entry(), Rgb565(31, 63, 31));
}

TEST(TAuroraSheet, RotateHue) {
  struct TCase {
    int Degrees;
    TPaletteEntry Red, Green, Blue, Orange;
  };
  // Angles wrap to one turn: -120 behaves as 240 and 480 as 120. Index 0 is excluded from
  // rotation, and the palette change is followed by a rebuild without an explicit call.
  const TCase Cases[] = {
      {120, {0, 255, 0}, {0, 0, 255}, {255, 0, 0}, {0, 255, 128}},
      {-120, {0, 0, 255}, {255, 0, 0}, {0, 255, 0}, {128, 0, 255}},  // taken as 240
      {480, {0, 255, 0}, {0, 0, 255}, {255, 0, 0}, {0, 255, 128}},
      {30, {255, 128, 0}, {0, 255, 128}, {128, 0, 255}, {255, 255, 0}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Degrees);
    TAuroraSheet Sheet;
    Sheet.SetPaletteEntry(0, 255, 0, 0);
    Sheet.SetPaletteEntry(1, 255, 0, 0);
    Sheet.SetPaletteEntry(2, 0, 255, 0);
    Sheet.SetPaletteEntry(3, 0, 0, 255);
    Sheet.SetPaletteEntry(4, 255, 128, 0);
    Sheet.RotateHue(C.Degrees);
    EXPECT_EQ(Sheet.Palette()[0], (TPaletteEntry{255, 0, 0}));  // index 0 never turns
    EXPECT_EQ(Sheet.Palette()[1], C.Red);
    EXPECT_EQ(Sheet.Palette()[2], C.Green);
    EXPECT_EQ(Sheet.Palette()[3], C.Blue);
    EXPECT_EQ(Sheet.Palette()[4], C.Orange);
    // Only entry 1 of the table is checked; it must match the rotated red, which shows that
    // RotateHue rebuilt the table itself.
    EXPECT_EQ(Sheet.ColorTable()[1], Rgb565(C.Red.Red >> 3, C.Red.Green >> 2, C.Red.Blue >> 3));
  }
}

// A zero turn leaves the palette as it was but still refreshes the table: (10, 200, 30) gives (1,
// 50, 3).
TEST(TAuroraSheet, RotateHueZeroKeepsThePaletteButRebuilds) {
  TAuroraSheet Sheet;
  Sheet.SetPaletteEntry(5, 10, 200, 30);
  Sheet.RotateHue(0);
  EXPECT_EQ(Sheet.Palette()[5], (TPaletteEntry{10, 200, 30}));
  EXPECT_EQ(Sheet.ColorTable()[5], Rgb565(1, 50, 3));
}

// One full turn is 256 steps, so 64 is a quarter turn, and these points are expected to be exact
// rather than near.
TEST(TAuroraSheet, SineTablesWrapAndAreExactAtQuarterTurns) {
  EXPECT_EQ(LookupSin(0), 0.0);
  EXPECT_EQ(LookupSin(64), 1.0);
  EXPECT_EQ(LookupCos(64), 0.0);
  EXPECT_EQ(LookupSin(128), 0.0);
  EXPECT_EQ(LookupCos(128), -1.0);
  EXPECT_EQ(LookupSin(-64), LookupSin(192));
  EXPECT_EQ(LookupSin(-64), -1.0);
  // 300 wraps to 300 - 256 = 44, and -64 wraps to 192.
  EXPECT_EQ(LookupCos(300), LookupCos(44));
  EXPECT_NEAR(LookupSin(32), 0.70710678, 1e-8);
}

TEST(TAuroraSheet, SetSizeKeepsPixelsOnlyAtTheSameSize) {
  TAuroraSheet Sheet;
  Sheet.SetSize(4, 3);
  Sheet.FillRect({0, 0, 4, 3}, 7);
  Sheet.SetSize(4, 3);
  EXPECT_EQ(Sheet.ScanLine(2)[3], 7);
  // A different size discards the old pixels, so the new sheet reads 0 everywhere.
  Sheet.SetSize(3, 4);
  EXPECT_EQ(Sheet.ScanLine(3)[2], 0);
  Sheet.FreePixels();
  EXPECT_EQ(Sheet.Width(), 0);
  EXPECT_EQ(Sheet.Height(), 0);
}

// Rows of a small sheet as text, one character per index ('.' for 0).
std::string Dump(const TAuroraSheet& S) {
  std::string Out;
  for (int Y = 0; Y < S.Height(); ++Y) {
    // Indices above 9 print as the characters after '9' in ASCII, for example 11 as ';' and 12 as
    // '<'.
    for (int X = 0; X < S.Width(); ++X) Out += S.ScanLine(Y)[X] ? char('0' + S.ScanLine(Y)[X]) : '.';
    Out += '\n';
  }
  return Out;
}

TEST(TAuroraSheet, SheetToSheetCopyClipsBothSides) {
  TAuroraSheet Source;
  Source.SetSize(4, 2);
  for (int X = 0; X < 4; ++X) Source.ScanLine(0)[X] = uint8_t(1 + X), Source.ScanLine(1)[X] = uint8_t(5 + X);
  Source.ScanLine(1)[1] = 0;
  struct TCase {
    const char* Name;
    int X, Y;
    platform::Rect Src;
    bool Transparent;
    const char* Expected;
  };
  // Rectangles are left, top, right, bottom with right and bottom exclusive. Clipping the source
  // also shifts the destination: a source starting at -3 lands its column 0 at X = 3.
  const TCase Cases[] = {
      {"inside", 1, 0, {0, 0, 4, 2}, false, ".1234.\n.5.78.\n......\n"},
      {"source starting left of the sheet", 0, 0, {-3, 0, 2, 1}, false, "...12.\n......\n......\n"},
      {"source running past the sheet", 4, 1, {2, 0, 9, 9}, false, "......\n....34\n....78\n"},
      {"destination left and above", -2, -1, {0, 0, 4, 2}, false, "78....\n......\n......\n"},
      {"destination past the right edge", 5, 2, {0, 0, 4, 2}, false, "......\n......\n.....1\n"},
      {"wholly outside", 6, 0, {0, 0, 4, 2}, false, "......\n......\n......\n"},
      {"transparent index 0 leaves the target", 1, 0, {0, 0, 4, 2}, true, ".1234.\n.5978.\n......\n"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TAuroraSheet Target;
    Target.SetSize(6, 3);
    if (C.Transparent) Target.FillRect({2, 1, 3, 2}, 9);
    Source.SetTransparent(C.Transparent);
    // Source is shared across cases; only its transparent flag changes per case, so each case
    // starts from the same pixels.
    Target.DrawSheet(C.X, C.Y, C.Src, Source);
    EXPECT_EQ(Dump(Target), C.Expected);
  }
}

TEST(TAuroraSheet, FlipFillAndRectangleQueries) {
  TAuroraSheet S;
  S.SetSize(5, 2);
  // The fill is clipped to columns 0 and 1 of row 0.
  S.FillRect({-4, -1, 2, 1}, 3);  // clipped to the sheet
  S.FillRect({3, 1, 99, 99}, 4);
  EXPECT_EQ(Dump(S), "33...\n...44\n");
  // Flipping mirrors each row in place: "33..." becomes "...33".
  S.FlipHorizontal();
  EXPECT_EQ(Dump(S), "...33\n44...\n");
  EXPECT_TRUE(S.IsRectClear({0, 0, 3, 1}));
  EXPECT_FALSE(S.IsRectClear({0, 0, 4, 1}));
  EXPECT_TRUE(S.IsRectSolid({3, 0, 5, 1}));
  EXPECT_FALSE(S.IsRectSolid({2, 0, 5, 1}));
  // An empty rectangle counts as both clear and solid.
  EXPECT_TRUE(S.IsRectClear({2, 2, 2, 2}));
  EXPECT_TRUE(S.IsRectSolid({2, 2, 2, 2}));
  // Equality compares pixel contents at two places: row 0, columns 0 to 2, against row 1, columns
  // 2 to 4, where both read "...".
  EXPECT_TRUE(S.RectsEqual({0, 0, 3, 1}, {2, 1, 5, 2}));
  EXPECT_FALSE(S.RectsEqual({3, 0, 5, 1}, {0, 1, 2, 2}));
  // Rectangles of different widths never compare equal, even where their overlapping pixels might
  // match.
  EXPECT_FALSE(S.RectsEqual({3, 0, 5, 1}, {0, 1, 3, 2}));
  EXPECT_TRUE(S.RectsEqual({1, 1, 1, 1}, {4, 0, 4, 0}));
  // Rectangles reaching outside are never read there.
  EXPECT_FALSE(S.RectsEqual({3, 0, 6, 1}, {0, 1, 3, 2}));
  // Only the part inside the sheet, columns 3 and 4 of row 0, is read, and both hold 3.
  EXPECT_TRUE(S.IsRectSolid({3, -5, 99, 1}));
  EXPECT_TRUE(S.IsRectClear({-9, 0, 3, 1}));
}

TEST(TAuroraSheet, CopyFromBitmap) {
  TAuroraBitmap B;
  // The bitmap's rows read 1 to 4, 5 to 8 and 9 to 12; the 4x3 size checked after the auto-size
  // copy shows that 4 and 3 are its width and height.
  B.Reset(8, 4, 3);
  for (int Y = 0; Y < 3; ++Y)
    for (int X = 0; X < 4; ++X) B.ScanLine(Y)[X] = uint8_t(1 + Y * 4 + X);
  B.Palette()[2] = {255, 255, 255, 0};

  TAuroraSheet S;
  S.SetSize(3, 3);
  S.FillRect({0, 0, 3, 3}, 9);
  S.SetTransparent(true);
  // The arguments give the source offset in the bitmap, so row 1, columns 2 and 3, lands at the
  // sheet's top left; the sheet's third column and third row keep 9.
  S.CopyFromBitmap(B, 2, 1);  // 2 columns and 2 rows left to copy
  EXPECT_EQ(Dump(S), "789\n;<9\n999\n");
  EXPECT_TRUE(S.Transparent());
  // Palette entry 2 is taken from the bitmap, and the table is rebuilt, so white maps to 0xFFFF.
  EXPECT_EQ(S.ColorTable()[2], Rgb565(31, 63, 31));

  // With auto-size on, the sheet takes the bitmap's dimensions instead of clipping to its own.
  S.SetAutoSize(true);
  S.CopyFromBitmap(B);
  EXPECT_EQ(S.Width(), 4);
  EXPECT_EQ(S.Height(), 3);
  EXPECT_EQ(S.ScanLine(2)[3], 12);

  TAuroraBitmap True;
  True.Reset(24, 2, 2);
  try {
    // A bitmap reset with 24 as its first argument is refused with EInvalidGraphic; reaching FAIL
    // means nothing was thrown.
    S.CopyFromBitmap(True);
    FAIL();
  } catch (const EInvalidGraphic& E) {
    EXPECT_STREQ(E.what(), "画像フォーマットが不正です");
  }
}

TEST(TAuroraSheet, LoadersSwallowErrorsUnlessAskedAndLeaveTheSheetCleared) {
  testkit::TempDir Dir;
  const std::string Missing = (Dir.Path() / "none.png").string();
  TAuroraSheet S;
  S.SetSize(2, 2);
  S.FillRect({0, 0, 2, 2}, 5);
  S.SetPaletteEntry(5, 1, 2, 3);
  // With false, the failed load throws nothing, but pixels and palette are still zeroed while the
  // 2x2 size stays.
  S.LoadFromFile(Missing, false);
  EXPECT_EQ(Dump(S), "..\n..\n");
  EXPECT_EQ(S.Palette()[5], TPaletteEntry{});
  EXPECT_THROW(S.LoadFromFile(Missing, true), EFileOpenError);

  // A file that begins with 'B', 'M' but holds only five bytes fails to load and must raise an
  // EAuroraException.
  const std::string Junk = Dir.Write("junk.bmp", std::vector<uint8_t>{'B', 'M', 1, 2, 3}).string();
  EXPECT_THROW(S.LoadFromFile(Junk, true), EAuroraException);
  // Even with errors requested, an empty name throws nothing.
  S.LoadFromFile("", true);  // an empty name only clears
  EXPECT_THROW(S.LoadFromXyzResource("NOSUCH", true), EAuroraException);
  S.LoadFromXyzResource("NOSUCH", false);
}

TEST(TAuroraSheet, ProgramResources) {
  TAuroraSheet Font;
  Font.SetAutoSize(true);
  Font.LoadFromBitmapResource("EXFONT", true);
  EXPECT_EQ(Font.Width(), 156);
  EXPECT_EQ(Font.Height(), 48);
  // Every one of the 52 glyph cells holds a picture.
  for (int Cell = 0; Cell < 52; ++Cell) {
    // The font is 13 columns by 4 rows of 12-pixel cells, 156 by 48 pixels; cell 14 sits at (12,
    // 12).
    const int X = Cell % 13 * 12, Y = Cell / 13 * 12;
    EXPECT_FALSE(Font.IsRectClear({X, Y, X + 12, Y + 12})) << Cell;
  }
  TAuroraSheet Logo;
  Logo.SetAutoSize(true);
  Logo.LoadFromXyzResource("LOGO1", true);
  EXPECT_EQ(Logo.Width(), 320);
  EXPECT_EQ(Logo.Height(), 240);
  EXPECT_FALSE(Logo.IsRectClear({0, 0, 320, 240}));
}

}  // namespace

TEST(TAuroraSheet, ClearZeroesPixelsPaletteAndTableAndKeepsTheSize) {
  struct TCase {
    int Width, Height;
  };
  // The 0x0 case checks that Clear works on a sheet with no pixels.
  for (const TCase C : {TCase{48, 48}, TCase{1, 1}, TCase{0, 0}, TCase{7, 3}}) {
    SCOPED_TRACE(testing::Message() << C.Width << "x" << C.Height);
    TAuroraSheet S;
    S.SetSize(C.Width, C.Height);
    S.FillRect(S.GetBoundsRect(), 7);
    for (int I = 0; I < 256; ++I) S.SetPaletteEntry(I, uint8_t(I), 200, uint8_t(255 - I));
    // Setting Flags on one entry shows that Clear resets every field, not just the colour
    // channels.
    S.Palette()[9].Flags = 3;
    S.RebuildColorTable();
    const uint32_t Version = S.ColorTableVersion();
    S.Clear();
    EXPECT_EQ(S.Width(), C.Width);
    EXPECT_EQ(S.Height(), C.Height);
    EXPECT_TRUE(S.IsRectClear(S.GetBoundsRect()));
    for (int Y = 0; Y < C.Height; ++Y)
      EXPECT_EQ(std::count(S.ScanLine(Y), S.ScanLine(Y) + C.Width, 0), C.Width);
    EXPECT_EQ(S.Palette(), (std::array<TPaletteEntry, 256>{}));
    EXPECT_EQ(S.ColorTable(), (std::array<uint16_t, 256>{}));
    // Clear must change the version and mark the table stale, so code that caches by version sees
    // the change.
    EXPECT_NE(S.ColorTableVersion(), Version);
    EXPECT_TRUE(S.ColorTableStale());
  }
}
