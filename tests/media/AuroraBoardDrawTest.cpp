#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "media/AuroraBoard.h"
#include "media/AuroraSheet.h"
#include "media/AuroraSpan.h"

namespace {

uint16_t Rgb565(int R, int G, int B) { return uint16_t(R << 11 | G << 5 | B); }

constexpr int BoardW = 20, BoardH = 16;
constexpr uint16_t Background = 0x1234;

// A W x H sheet whose pixel (x, y) is index 1 + x + W * y (so index 0 appears only where a test
// puts it), with a palette that gives every index its own colour.
void MakeSheet(TAuroraSheet& S, int W, int H) {
  S.SetSize(W, H);
  for (int I = 0; I < 256; ++I) S.SetPaletteEntry(I, uint8_t(I * 8), uint8_t(I * 4), uint8_t(255 - I));
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X) S.ScanLine(Y)[X] = uint8_t(1 + X + W * Y);
  S.RebuildColorTable();
}

void MakeBoard(TAuroraBoard& B) {
  B.SetSize(BoardW, BoardH);
  for (int Y = 0; Y < BoardH; ++Y)
    for (int X = 0; X < BoardW; ++X) B.ScanLine(Y)[X] = Background;
}

std::vector<uint16_t> Pixels(const TAuroraBoard& B) {
  std::vector<uint16_t> Out;
  for (int Y = 0; Y < B.Height(); ++Y) Out.insert(Out.end(), B.ScanLine(Y), B.ScanLine(Y) + B.Width());
  return Out;
}

// What a plain copy of the sheet's rectangle to (X, Y) must give, pixel by pixel.
std::vector<uint16_t> ExpectedPlain(const TAuroraSheet& S, int X, int Y, platform::Rect Src) {
  std::vector<uint16_t> Out(size_t(BoardW * BoardH), Background);
  for (int BY = 0; BY < BoardH; ++BY)
    for (int BX = 0; BX < BoardW; ++BX) {
      const int SX = Src.Left + BX - X, SY = Src.Top + BY - Y;
      if (SX < Src.Left || SX >= Src.Right || SY < Src.Top || SY >= Src.Bottom) continue;
      if (SX < 0 || SY < 0 || SX >= S.Width() || SY >= S.Height()) continue;
      const uint8_t I = S.ScanLine(SY)[SX];
      if (S.Transparent() && I == 0) continue;
      Out[size_t(BY * BoardW + BX)] = S.ColorTable()[I];
    }
  return Out;
}

TEST(TAuroraBoard, DrawSheetClipsAtEveryEdge) {
  struct TCase {
    const char* Name;
    int X, Y;
    platform::Rect Src;
  };
  const TCase Cases[] = {
      {"inside", 3, 4, {0, 0, 6, 5}},
      {"left and top of the board", -3, -2, {0, 0, 6, 5}},
      {"right and bottom of the board", BoardW - 2, BoardH - 3, {0, 0, 6, 5}},
      {"wholly left", -6, 0, {0, 0, 6, 5}},
      {"wholly below", 0, BoardH, {0, 0, 6, 5}},
      {"source over the sheet's left and top", 5, 5, {-2, -3, 4, 4}},
      {"source over the sheet's right and bottom", 5, 5, {3, 2, 40, 40}},
      {"source over every side, drawn across the board's corner", -1, -1, {-5, -5, 50, 50}},
      {"inner part of the sheet", 2, 2, {1, 1, 3, 4}},
      {"empty source", 2, 2, {3, 3, 3, 9}},
  };
  for (bool Transparent : {false, true})
    for (const TCase& C : Cases) {
      SCOPED_TRACE(C.Name);
      TAuroraSheet S;
      MakeSheet(S, 6, 5);
      S.ScanLine(1)[1] = 0;
      S.ScanLine(4)[5] = 0;
      S.SetTransparent(Transparent);
      TAuroraBoard B;
      MakeBoard(B);
      B.DrawSheet(C.X, C.Y, C.Src, S);
      EXPECT_EQ(Pixels(B), ExpectedPlain(S, C.X, C.Y, C.Src));
    }
}

// Every sheet operation drawing the whole sheet with its top-left pixel at board (4, 3) and at
// natural size, so that they can be checked against each other.
const std::vector<std::pair<const char*, std::function<void(TAuroraBoard&, TAuroraSheet&)>>> Operations = {
    {"plain",
     [](TAuroraBoard& B, TAuroraSheet& S) {
       B.DrawSheet(4, 3, {0, 0, 6, 4}, S);
     }},
    {"scaled",
     [](TAuroraBoard& B, TAuroraSheet& S) {
       B.DrawSheetScaled({4, 3, 10, 7}, S, {0, 0, 6, 4});
     }},
    {"zoomed",
     [](TAuroraBoard& B, TAuroraSheet& S) {
       B.DrawSheetZoomed(7, 5, 1.0, 2, 3, {0, 0, 6, 4}, S);
     }},
    {"rotated",
     [](TAuroraBoard& B, TAuroraSheet& S) {
       B.DrawSheetRotated(7, 5, 1.0, 0, 2, 3, {0, 0, 6, 4}, S);
     }},
    {"waved",
     [](TAuroraBoard& B, TAuroraSheet& S) {
       B.DrawSheetWaved(7, 5, 1.0, 17, 32, 0, 2, 3, {0, 0, 6, 4}, S);
     }},
};

TEST(TAuroraBoard, EveryOperationAtNaturalSizeMatchesThePlainCopy) {
  for (bool Transparent : {false, true})
    for (const auto& [Name, Draw] : Operations) {
      SCOPED_TRACE(Name);
      TAuroraSheet S;
      MakeSheet(S, 6, 4);
      S.ScanLine(2)[3] = 0;
      S.SetTransparent(Transparent);
      TAuroraBoard B;
      MakeBoard(B);
      Draw(B, S);
      EXPECT_EQ(Pixels(B), ExpectedPlain(S, 4, 3, {0, 0, 6, 4}));
    }
}

TEST(TAuroraBoard, OpacityInEveryOperation) {
  struct TCase {
    int Opacity;
    uint16_t Source, Board, Expected;
  };
  const TCase Cases[] = {
      {255, Rgb565(31, 63, 31), 0, Rgb565(31, 63, 31)},
      // a = 255: 255 * 31 / 256 = 30, 255 * 63 / 256 = 62; the board keeps 2/256.
      {254, Rgb565(31, 63, 31), 0, Rgb565(30, 62, 30)},
      {254, 0, Rgb565(31, 63, 31), Rgb565(0, 0, 0)},
      // a = 1: 1/256 of the source is too little to move any channel.
      {0, Rgb565(31, 63, 31), Rgb565(10, 20, 30), Rgb565(10, 20, 30)},
      // a = 128: (128 * 20 + 129 * 10) / 256 = 15, (5120 + 2580) / 256 = 30, 129 * 30 / 256 = 15.
      {127, Rgb565(20, 40, 0), Rgb565(10, 20, 30), Rgb565(15, 30, 15)},
      // Out of range: clamped, so neither weight goes negative or past 256.
      {1000, Rgb565(31, 63, 31), Rgb565(10, 20, 30), Rgb565(31, 63, 31)},
      {-50, Rgb565(31, 63, 31), Rgb565(10, 20, 30), Rgb565(10, 20, 30)},
  };
  for (const auto& [Name, Draw] : Operations)
    for (const TCase& C : Cases) {
      SCOPED_TRACE(std::string(Name) + " opacity " + std::to_string(C.Opacity));
      TAuroraSheet S;
      S.SetSize(6, 4);
      S.FillRect({0, 0, 6, 4}, 1);
      S.ScanLine(0)[0] = 0;
      S.SetPaletteEntry(1, uint8_t((C.Source >> 11) << 3), uint8_t((C.Source >> 5 & 63) << 2),
                        uint8_t((C.Source & 31) << 3));
      S.RebuildColorTable();
      S.SetTransparent(true);
      S.SetOpacity(C.Opacity);
      TAuroraBoard B;
      B.SetSize(BoardW, BoardH);
      B.FillRect({0, 0, BoardW, BoardH}, 0);
      for (int Y = 0; Y < BoardH; ++Y)
        for (int X = 0; X < BoardW; ++X) B.ScanLine(Y)[X] = C.Board;
      Draw(B, S);
      EXPECT_EQ(B.ScanLine(5)[7], C.Expected);
      EXPECT_EQ(B.ScanLine(3)[4], C.Board);  // index 0 of the transparent sheet
      EXPECT_EQ(B.ScanLine(3)[3], C.Board);  // beside the sheet
    }
}

TEST(TAuroraBoard, SheetsTakeTheBoardsBrightness) {
  TAuroraSheet S;
  S.SetSize(1, 1);
  S.FillRect({0, 0, 1, 1}, 1);
  S.SetPaletteEntry(1, 255, 255, 255);
  S.RebuildColorTable();
  TAuroraBoard B;
  B.SetSize(2, 1);
  B.SetBrightness(50);
  B.DrawSheet(0, 0, {0, 0, 1, 1}, S);
  EXPECT_EQ(S.Brightness(), 50);
  EXPECT_EQ(B.ScanLine(0)[0], Rgb565(15, 31, 15));
  B.SetBrightness(100);
  B.DrawSheet(1, 0, {0, 0, 1, 1}, S);
  EXPECT_EQ(B.ScanLine(0)[1], Rgb565(31, 63, 31));
}

// Board pixels as source indices (0 where the board kept its background) for hand-made
// expectations; the sheet's index i has colour table entry i.
std::string Indices(const TAuroraBoard& B, const TAuroraSheet& S, int Y, int From, int To) {
  std::string Out;
  for (int X = From; X < To; ++X) {
    const uint16_t P = B.ScanLine(Y)[X];
    int Found = -1;
    for (int I = 1; I < 256 && Found < 0; ++I)
      if (S.ColorTable()[size_t(I)] == P) Found = I;
    Out += Found < 0 ? "." : std::to_string(Found) + " ";
  }
  return Out;
}

TEST(TAuroraBoard, ScaledDrawingClipsInProportion) {
  struct TCase {
    const char* Name;
    platform::Rect Dest, Src;
    int Row;
    const char* Expected;  // board row Row, columns 0..9
  };
  const TCase Cases[] = {
      // Sheet 4 x 4, index 1 + x + 4y. Twice the size, cut at the board's left and top: board (0, 0)
      // shows source (1, 1).
      {"board left and top", {-2, -2, 6, 6}, {0, 0, 4, 4}, 0, "6 6 7 7 8 8 ...."},
      {"board right", {6, 0, 14, 1}, {0, 0, 4, 1}, 0, "......1 1 2 2 "},
      // Source left cut by 2 of 4: the destination keeps 8 * 2 / 4 = 4 columns at its right.
      {"sheet left", {0, 0, 8, 1}, {-2, 0, 2, 1}, 0, "....1 1 2 2 .."},
      // Source right cut to 2 of 3: the destination keeps 8 * 2 / 3 = 5 columns.
      {"sheet right", {0, 0, 8, 1}, {2, 0, 5, 1}, 0, "3 3 3 4 4 ....."},
      // Shrinking 6 to 3 cut by one on the left: columns 0 and 1 show source 2 and 4 (of row 0).
      {"board left, shrinking", {-1, 0, 2, 1}, {0, 0, 6, 1}, 0, ""},
      {"board bottom", {0, 14, 2, 18}, {0, 0, 1, 2}, 15, "1 1 ........"},
      {"sheet bottom", {0, 0, 2, 4}, {0, 3, 1, 5}, 1, "13 13 ........"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TAuroraSheet S;
    MakeSheet(S, 4, 4);
    TAuroraBoard B;
    MakeBoard(B);
    B.DrawSheetScaled(C.Dest, S, C.Src);
    if (std::string(C.Name) == "board left, shrinking") {
      TAuroraSheet Wide;
      MakeSheet(Wide, 6, 1);
      MakeBoard(B);
      B.DrawSheetScaled(C.Dest, Wide, C.Src);
      EXPECT_EQ(Indices(B, Wide, 0, 0, 4), "3 5 ..");
      continue;
    }
    EXPECT_EQ(Indices(B, S, C.Row, 0, 10), C.Expected);
  }
}

TEST(TAuroraBoard, ZoomedDrawing) {
  TAuroraSheet S;
  MakeSheet(S, 6, 4);
  // Zoom 1 is the plain copy at the rounded corner: 10.5 - 3 = 7.5 and 5.5 - 2 = 3.5 round to 8 and 4.
  TAuroraBoard A, B;
  MakeBoard(A);
  MakeBoard(B);
  A.DrawSheetZoomed(10.5, 5.5, 1.0, 2, 3, {0, 0, 6, 4}, S);
  B.DrawSheet(8, 4, {0, 0, 6, 4}, S);
  EXPECT_EQ(Pixels(A), Pixels(B));
  // Other zooms scale into the rounded rectangle: 2 x gives (4, 1)-(16, 9).
  MakeBoard(A);
  MakeBoard(B);
  A.DrawSheetZoomed(10, 5, 2.0, 2, 3, {0, 0, 6, 4}, S);
  B.DrawSheetScaled({4, 1, 16, 9}, S, {0, 0, 6, 4});
  EXPECT_EQ(Pixels(A), Pixels(B));
}

TEST(TAuroraBoard, RotationByZeroIsThePlainCopyWhereverItIsClipped) {
  struct TCase {
    double X, Y;
    int Angle;
    platform::Rect Src;
  };
  const TCase Cases[] = {
      {7, 5, 0, {0, 0, 6, 4}},   {7, 5, 256, {0, 0, 6, 4}}, {7, 5, -512, {0, 0, 6, 4}},
      {1, 0, 0, {0, 0, 6, 4}},   {19, 15, 0, {0, 0, 6, 4}}, {12, 9, 0, {0, 0, 6, 4}},
      {8, 6, 0, {-2, -1, 8, 5}}, {0, 0, 0, {-3, -3, 9, 9}}, {20, 16, 0, {2, 1, 14, 7}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(::testing::Message() << C.X << "," << C.Y << " angle " << C.Angle);
    TAuroraSheet S;
    MakeSheet(S, 6, 4);
    const double HW = (C.Src.Right - C.Src.Left) / 2.0, HH = (C.Src.Bottom - C.Src.Top) / 2.0;
    TAuroraBoard B;
    MakeBoard(B);
    B.DrawSheetRotated(C.X, C.Y, 1.0, C.Angle, HH, HW, C.Src, S);
    EXPECT_EQ(Pixels(B), ExpectedPlain(S, int(C.X - HW), int(C.Y - HH), C.Src));
  }
}

TEST(TAuroraBoard, RotationByAQuarterTurnLandsOnWholePixels) {
  // At angle 64 (s = 1, c = 0) board pixel (col, row) reads source (row - y + hw, x + hh - col);
  // the box's right edge is exclusive, so source row 0 (at col = x + hh) is not drawn.
  TAuroraSheet S;
  MakeSheet(S, 6, 4);
  const int X = 9, Y = 7, HW = 3, HH = 2;
  for (int Angle : {64, 64 + 256, 64 - 512}) {
    SCOPED_TRACE(Angle);
    TAuroraBoard B;
    MakeBoard(B);
    B.DrawSheetRotated(X, Y, 1.0, Angle, HH, HW, {0, 0, 6, 4}, S);
    std::vector<uint16_t> Expected(size_t(BoardW * BoardH), Background);
    for (int Row = 0; Row < BoardH; ++Row)
      for (int Col = 0; Col < BoardW; ++Col) {
        const int U = Row - Y + HW, V = X + HH - Col;
        if (U >= 0 && U < 6 && V >= 1 && V < 4)
          Expected[size_t(Row * BoardW + Col)] = S.ColorTable()[S.ScanLine(V)[U]];
      }
    EXPECT_EQ(Pixels(B), Expected);
  }
}

TEST(TAuroraBoard, RotatedAndWavedDrawingStayInsideSheetAndBoard) {
  // Source rectangles hanging over the sheet and positions over every board edge; the sanitizer
  // run catches any read or write outside, and nothing may be drawn from outside the sheet.
  TAuroraSheet S;
  MakeSheet(S, 6, 4);
  const platform::Rect Sources[] = {{-5, -5, 11, 9}, {0, 0, 6, 4}, {4, 2, 30, 30}, {-30, -30, 1, 1}};
  const double Places[][2] = {{0, 0}, {BoardW, 0}, {0, BoardH}, {BoardW, BoardH}, {-8, 8}, {10, 8}};
  for (const platform::Rect& Src : Sources)
    for (const auto& P : Places)
      for (int Angle : {0, 13, 64, 100, 200}) {
        TAuroraBoard B;
        MakeBoard(B);
        B.DrawSheetRotated(P[0], P[1], 1.7, Angle, 8, 8, Src, S);
        B.DrawSheetWaved(int(P[0]), int(P[1]), 1.3, Angle, 32, 40, 8, 8, Src, S);
        for (uint16_t Pixel : Pixels(B)) {
          bool Known = Pixel == Background;
          for (int I = 1; I <= 24 && !Known; ++I) Known = Pixel == S.ColorTable()[size_t(I)];
          ASSERT_TRUE(Known);
        }
      }
  // Extreme numbers: nothing overflows and nothing outside the board is touched.
  TAuroraBoard B;
  MakeBoard(B);
  B.DrawSheetWaved(10, 8, 1.0, 0, 32, 2000000000, 2, 3, {0, 0, 6, 4}, S);
  B.DrawSheetWaved(10, 8, 1e9, 0, 1, 7, 2, 3, {0, 0, 6, 4}, S);
  B.DrawSheetScaled({INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, S, {INT32_MIN, 0, INT32_MAX, 4});
  B.DrawSheetRotated(1e300, -1e300, 1e-300, 3, 1e200, 2, {0, 0, 6, 4}, S);
  B.DrawSheetZoomed(10, 8, 1e12, 2, 3, {0, 0, 6, 4}, S);
  MakeBoard(B);
  B.DrawSheetRotated(5, 5, 0.0, 0, 2, 3, {0, 0, 6, 4}, S);
  B.DrawSheetRotated(5, 5, -1.0, 0, 2, 3, {0, 0, 6, 4}, S);
  B.DrawSheetWaved(5, 5, 1.0, 0, 0, 3, 2, 3, {0, 0, 6, 4}, S);
  EXPECT_EQ(Pixels(B), std::vector<uint16_t>(size_t(BoardW * BoardH), Background));
}

TEST(TAuroraBoard, WavedRowsShiftBySineOfPhase) {
  // Sheet 4 x 16 drawn at natural size centred at (10, 8): rows start at x = 8. Row j uses sine
  // index phase + 16 * j * 256 / 16 / 32 = phase + 8j, offset trunc(3 * sin).
  TAuroraSheet S;
  MakeSheet(S, 4, 16);
  for (int Phase : {64, 64 - 256, 64 + 1024}) {
    SCOPED_TRACE(Phase);
    TAuroraBoard B;
    MakeBoard(B);
    B.DrawSheetWaved(10, 8, 1.0, Phase, 32, 3, 8, 2, {0, 0, 4, 16}, S);
    EXPECT_EQ(Indices(B, S, 0, 8, 16), "...1 2 3 4 .");       // index 64: offset 3
    EXPECT_EQ(Indices(B, S, 1, 8, 16), "..5 6 7 8 ..");       // index 72: 3 x 0.98 gives 2
    EXPECT_EQ(Indices(B, S, 8, 8, 16), "33 34 35 36 ....");   // index 128: offset 0
    EXPECT_EQ(Indices(B, S, 15, 6, 14), "61 62 63 64 ....");  // index 184: 3 x -0.83 gives -2
  }
  // Cut by the board's left edge: the row keeps its right-hand part.
  TAuroraBoard B;
  MakeBoard(B);
  B.DrawSheetWaved(1, 8, 1.0, 192, 32, 3, 8, 2, {0, 0, 4, 16}, S);  // row 0 offset -3: x = -4
  EXPECT_EQ(Indices(B, S, 0, 0, 3), "...");
  EXPECT_EQ(Indices(B, S, 8, 0, 3), "34 35 36 ");  // offset 0: x = -1
}

TEST(TAuroraBoard, DrawBoardClipsBothSides) {
  TAuroraBoard Source;
  Source.SetSize(3, 2);
  for (int Y = 0; Y < 2; ++Y)
    for (int X = 0; X < 3; ++X) Source.ScanLine(Y)[X] = uint16_t(1 + X + 3 * Y);
  TAuroraBoard B;
  B.SetSize(4, 3);
  B.DrawBoard(-1, 2, {0, 0, 3, 2}, Source);
  B.DrawBoard(2, -1, {-1, 0, 5, 5}, Source);
  // The second source starts one left of the board it reads, so it lands one further right.
  const std::vector<uint16_t> Expected = {0, 0, 0, 4, 0, 0, 0, 0, 2, 3, 0, 0};
  EXPECT_EQ(Pixels(B), Expected);
}

}  // namespace

namespace {

TEST(PutRow, FastPathGivesThePortablePixels) {
  if (!PutRowHasVectorPath())
    GTEST_SKIP() << "this processor has no vector path: both sides would run the portable loop";
  // Every opacity class, with and without index 0 skipped, over run lengths around the 32- and
  // 64-pixel steps of the vector path.
  uint32_t Seed = 99;
  auto Next = [&Seed] { return Seed = Seed * 1103515245 + 12345; };
  std::vector<uint16_t> Table(256);
  for (uint16_t& T : Table) T = uint16_t(Next() >> 16);
  std::vector<uint8_t> Src(301);
  for (uint8_t& S : Src) S = Next() % 5 == 0 ? 0 : uint8_t(Next() >> 24);
  std::vector<uint16_t> Board(310);
  for (uint16_t& B : Board) B = uint16_t(Next() >> 16);
  for (int A : {256, 255, 129, 1})
    for (bool Transparent : {false, true})
      for (int N : {0, 1, 31, 32, 33, 63, 64, 65, 127, 200, 300}) {
        SCOPED_TRACE(::testing::Message() << "a " << A << " transparent " << Transparent << " n " << N);
        const TPixelRule Rule = {Table.data(), Transparent, A};
        std::vector<uint16_t> Fast = Board, Portable = Board;
        PutRow(Fast.data() + 3, Src.data() + 1, N, Rule);
        PutRowPortable(Portable.data() + 3, Src.data() + 1, N, Rule);
        ASSERT_EQ(Fast, Portable);
      }
}

}  // namespace
