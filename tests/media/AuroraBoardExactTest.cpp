// Rotated and waved drawing pinned pixel for pixel against plain per-pixel versions of their
// rules, over many random angles, zooms, phases, amplitudes, opacities, source rectangles and
// positions across every board edge: the drawing routines are free to step and cache however
// they like, but not to move a single pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "media/AuroraBoard.h"
#include "media/AuroraSheet.h"
#include "media/AuroraSpan.h"
#include "tests/testkit/AllocationCount.h"

namespace {

struct TRandom {
  uint64_t State;
  uint32_t Next() {
    State = State * 6364136223846793005ULL + 1442695040888963407ULL;
    return uint32_t(State >> 33);
  }
  int Int(int Lo, int Hi) { return Lo + int(Next() % uint32_t(Hi - Lo + 1)); }
  double Real(double Lo, double Hi) { return Lo + (Hi - Lo) * (Next() / 2147483648.0); }
  bool Chance(int Percent) { return Int(0, 99) < Percent; }
};

TPixelRule RuleOf(TAuroraSheet& S, const TAuroraBoard& B) {
  if (S.Brightness() != B.Brightness()) {
    S.SetBrightness(B.Brightness());
    S.RebuildColorTable();
  }
  const int Opacity = std::clamp(S.Opacity(), 0, 255);
  return {S.ColorTable().data(), S.Transparent(), Opacity > 254 ? 256 : Opacity + 1};
}

// Every pixel of the bounding box maps back into the source on its own: 16.16 positions from
// the row start plus the column's steps, read as unsigned 16-bit upper halves.
void RotatedByPixel(TAuroraBoard& B, double X, double Y, double Z, int Angle, double HH, double HW,
                    const platform::Rect& Src, TAuroraSheet& S) {
  if (!(Z > 0)) return;
  const TPixelRule Rule = RuleOf(S, B);
  const double Sn = LookupSin(Angle), C = LookupCos(Angle);
  const double W = double(Src.Right) - Src.Left, H = double(Src.Bottom) - Src.Top;
  const int64_t X0 = int64_t(X - Z * (HW * C - HH * Sn)), Y0 = int64_t(Y - Z * (HW * Sn + HH * C));
  const int64_t X1 = int64_t(Z * W * C + double(X0)), Y1 = int64_t(Z * W * Sn + double(Y0));
  const int64_t X2 = int64_t(double(X0) - Z * H * Sn), Y2 = int64_t(Z * H * C + double(Y0));
  const int64_t X3 = int64_t(Z * W * C + double(X2)), Y3 = int64_t(Z * W * Sn + double(Y2));
  const int64_t Left = std::max<int64_t>(0, std::min({X0, X1, X2, X3}));
  const int64_t Top = std::max<int64_t>(0, std::min({Y0, Y1, Y2, Y3}));
  const int64_t Right = std::min<int64_t>(B.Width(), std::max({X0, X1, X2, X3}));
  const int64_t Bottom = std::min<int64_t>(B.Height(), std::max({Y0, Y1, Y2, Y3}));
  const int SL = std::max(Src.Left, 0), ST = std::max(Src.Top, 0);
  const int SR = std::min(Src.Right, S.Width()), SB = std::min(Src.Bottom, S.Height());
  const int64_t StepU = int64_t(C * 65536 / Z), StepV = int64_t(-Sn * 65536 / Z);
  for (int64_t Row = Top; Row < Bottom; ++Row)
    for (int64_t Col = Left; Col < Right; ++Col) {
      const double DX = double(Left) - X, DY = double(Row) - Y;
      const int64_t U = int64_t(((DX * C + DY * Sn) / Z + HW + Src.Left) * 65536) + (Col - Left) * StepU;
      const int64_t V = int64_t(((-DX * Sn + DY * C) / Z + HH + Src.Top) * 65536) + (Col - Left) * StepV;
      const int SU = int(uint16_t(uint64_t(U) >> 16)), SV = int(uint16_t(uint64_t(V) >> 16));
      if (SU < SL || SU >= SR || SV < ST || SV >= SB) continue;
      PutPixel(B.ScanLine(int(Row)) + Col, S.ScanLine(SV)[SU], Rule);
    }
}

// Proportional clipping of one axis, as scaled drawing clips.
bool ClipAxis(int64_t& SrcPos, int64_t& SrcLen, int64_t SrcLimit, int64_t& DstPos, int64_t& DstLen,
              int64_t DstLimit) {
  if (SrcLen <= 0 || DstLen <= 0) return false;
  if (SrcPos < 0) {
    const int64_t NewSrc = SrcLen + SrcPos, NewDst = DstLen * std::max<int64_t>(NewSrc, 0) / SrcLen;
    DstPos += DstLen - NewDst;
    DstLen = NewDst;
    SrcPos = 0;
    SrcLen = NewSrc;
  }
  if (SrcLen > 0 && SrcPos + SrcLen > SrcLimit) {
    const int64_t NewSrc = std::max<int64_t>(SrcLimit - SrcPos, 1);
    DstLen = DstLen * NewSrc / SrcLen;
    SrcLen = NewSrc;
  }
  if (SrcLen <= 0 || DstLen <= 0) return false;
  if (DstPos < 0) {
    const int64_t NewDst = DstLen + DstPos, NewSrc = SrcLen * std::max<int64_t>(NewDst, 0) / DstLen;
    SrcPos += SrcLen - NewSrc;
    SrcLen = NewSrc;
    DstPos = 0;
    DstLen = NewDst;
  }
  if (DstLen > 0 && DstPos + DstLen > DstLimit) {
    const int64_t NewDst = DstLimit - DstPos;
    SrcLen = std::max<int64_t>(SrcLen * NewDst / DstLen, 1);
    DstLen = NewDst;
  }
  return SrcLen > 0 && DstLen > 0;
}

// Each board pixel of each row on its own: the row's sine offset, then the column and row maps.
void WavedByPixel(TAuroraBoard& B, int X, int Y, double Z, int Phase, int Period, int Amplitude, double HH,
                  double HW, const platform::Rect& Src, TAuroraSheet& S) {
  const int64_t SW = int64_t(Src.Right) - Src.Left, SH = int64_t(Src.Bottom) - Src.Top;
  const int64_t Left = X - int64_t(HW * Z), Top = Y - int64_t(HH * Z);
  const int64_t Right = X + int64_t(HW * Z), Bottom = Y + int64_t(HH * Z);
  const int64_t W = int64_t(Z * double(SW)), H = int64_t(Z * double(SH));
  if (Left >= Right || Top >= Bottom || Period <= 0 || SW <= 0 || W <= 0) return;
  int64_t CST = Src.Top, CSH = SH, CDT = Top, CDH = H;
  if (!ClipAxis(CST, CSH, S.Height(), CDT, CDH, B.Height())) return;
  const TPixelRule Rule = RuleOf(S, B);
  for (int64_t J = 0; J < CDH; ++J) {
    const int64_t Row = CST + std::min(CSH - 1, SH * (J + CDT - Top) / (Bottom - Top) + Src.Top - CST);
    if (Row < 0 || Row >= S.Height()) continue;
    const int Index = int((Phase + CSH * J * 256 / CDH / Period) & 255);
    const int64_t Offset = int64_t(Z * (Amplitude * LookupSin(Index)));
    for (int64_t I = 0; I < W; ++I) {
      const int64_t BX = Left + Offset + I;
      if (BX < 0 || BX >= B.Width()) continue;
      const int64_t Col = Src.Left + std::min(SW - 1, SW * I / (Right - Left));
      if (Col < 0 || Col >= S.Width()) continue;
      PutPixel(B.ScanLine(int(CDT + J)) + BX, S.ScanLine(int(Row))[Col], Rule);
    }
  }
}

void RandomSheet(TRandom& R, TAuroraSheet& S, int W, int H) {
  S.SetSize(W, H);
  for (int I = 0; I < 256; ++I) S.SetPaletteEntry(I, uint8_t(R.Next()), uint8_t(R.Next()), uint8_t(R.Next()));
  const int Zeros = R.Int(0, 30);
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X) S.ScanLine(Y)[X] = R.Int(0, 99) < Zeros ? 0 : uint8_t(R.Next());
  S.RebuildColorTable();
  S.SetTransparent(R.Chance(50));
  const int Opacities[] = {255, 255, 254, 128, 0, 300, -5};
  S.SetOpacity(Opacities[R.Int(0, 6)]);
}

void RandomBoard(TRandom& R, TAuroraBoard& B, int W, int H) {
  B.SetSize(W, H);
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X) B.ScanLine(Y)[X] = uint16_t(R.Next());
  B.SetBrightness(R.Chance(80) ? 100 : R.Int(0, 200));
}

platform::Rect RandomSource(TRandom& R, int W, int H) {
  if (R.Chance(60)) return {0, 0, W, H};
  const int L = R.Int(-W / 2, W - 1), T = R.Int(-H / 2, H - 1);
  return {L, T, R.Int(L + 1, W + W / 2), R.Int(T + 1, H + H / 2)};
}

double RandomZoom(TRandom& R) {
  const double Zooms[] = {1.0, 1.0, 0.5, 2.0, 1.25, 1.01, 0.37, 3.3};
  return R.Chance(50) ? Zooms[R.Int(0, 7)] : R.Real(0.2, 4.0);
}

std::vector<uint16_t> Pixels(const TAuroraBoard& B) {
  return {B.ScanLine(0), B.ScanLine(0) + size_t(B.Width()) * size_t(B.Height())};
}

struct TCase {
  int BoardW, BoardH, SheetW, SheetH;
};
// Small boards for the edges; screen-sized ones with large sheets for rows longer than the
// blocks the drawing works in.
const TCase Cases[] = {{64, 48, 24, 18}, {40, 30, 7, 33}, {320, 240, 320, 240}, {320, 240, 50, 300}};

TEST(TAuroraBoardExact, RotatedDrawingMatchesThePixelByPixelRule) {
  TRandom R{11};
  for (const TCase& C : Cases)
    for (int N = 0; N < (C.BoardW > 100 ? 60 : 1500); ++N) {
      TAuroraSheet S;
      RandomSheet(R, S, R.Int(1, C.SheetW), R.Int(1, C.SheetH));
      TAuroraBoard Got, Want;
      TRandom Copy = R;
      RandomBoard(R, Got, C.BoardW, C.BoardH);
      RandomBoard(Copy, Want, C.BoardW, C.BoardH);
      const platform::Rect Src = RandomSource(R, S.Width(), S.Height());
      const double Z = RandomZoom(R);
      const int Angle = R.Chance(10) ? R.Int(-600, 600) : R.Int(0, 255);
      const double X = R.Chance(50) ? R.Int(-C.BoardW / 2, C.BoardW * 3 / 2) : R.Real(-20, C.BoardW + 20.0);
      const double Y = R.Chance(50) ? R.Int(-C.BoardH / 2, C.BoardH * 3 / 2) : R.Real(-20, C.BoardH + 20.0);
      const double HW = R.Chance(80) ? double(Src.Right - Src.Left) / 2 : R.Real(-10, 40);
      const double HH = R.Chance(80) ? double(Src.Bottom - Src.Top) / 2 : R.Real(-10, 40);
      SCOPED_TRACE(::testing::Message() << "case " << N << " board " << C.BoardW << " zoom " << Z << " angle "
                                        << Angle << " at " << X << "," << Y);
      Got.DrawSheetRotated(X, Y, Z, Angle, HH, HW, Src, S);
      RotatedByPixel(Want, X, Y, Z, Angle, HH, HW, Src, S);
      ASSERT_EQ(Pixels(Got), Pixels(Want));
    }
}

TEST(TAuroraBoardExact, WavedDrawingMatchesThePixelByPixelRule) {
  TRandom R{23};
  for (const TCase& C : Cases)
    for (int N = 0; N < (C.BoardW > 100 ? 60 : 1500); ++N) {
      TAuroraSheet S;
      RandomSheet(R, S, R.Int(1, C.SheetW), R.Int(1, C.SheetH));
      TAuroraBoard Got, Want;
      TRandom Copy = R;
      RandomBoard(R, Got, C.BoardW, C.BoardH);
      RandomBoard(Copy, Want, C.BoardW, C.BoardH);
      const platform::Rect Src = RandomSource(R, S.Width(), S.Height());
      // Now and then a zoom wide enough that the columns within reach of the board are too
      // many to map once for all rows.
      const double Z = R.Chance(5) ? R.Real(10, 30) : RandomZoom(R);
      const int Phase = R.Int(-1000, 1000);
      const int Periods[] = {32, 32, 1, 7, 100};
      const int Period = Periods[R.Int(0, 4)];
      const int Amplitude = R.Chance(10) ? R.Int(-2000, 2000) : R.Int(-40, 40);
      const int X = R.Int(-C.BoardW / 2, C.BoardW * 3 / 2), Y = R.Int(-C.BoardH / 2, C.BoardH * 3 / 2);
      // Pictures hand over whole halves of their sides.
      const int HalfW = (Src.Right - Src.Left) / 2, HalfH = (Src.Bottom - Src.Top) / 2;
      const double HW = R.Chance(80) ? HalfW : R.Real(-10, 40);
      const double HH = R.Chance(80) ? HalfH : R.Real(-10, 40);
      SCOPED_TRACE(::testing::Message() << "case " << N << " board " << C.BoardW << " zoom " << Z << " phase "
                                        << Phase << " period " << Period << " amplitude " << Amplitude);
      Got.DrawSheetWaved(X, Y, Z, Phase, Period, Amplitude, HH, HW, Src, S);
      WavedByPixel(Want, X, Y, Z, Phase, Period, Amplitude, HH, HW, Src, S);
      ASSERT_EQ(Pixels(Got), Pixels(Want));
    }
}

// The same sheet drawn again and again with a moving phase and angle, as pictures are each
// frame: whatever a drawing keeps between calls must not leak into the next one.
TEST(TAuroraBoardExact, RepeatedDrawingOfOneSheetStaysExact) {
  TRandom R{5};
  TAuroraSheet S;
  RandomSheet(R, S, 60, 40);
  S.SetOpacity(200);
  TAuroraBoard Got, Want;
  TRandom Copy = R;
  RandomBoard(R, Got, 96, 72);
  RandomBoard(Copy, Want, 96, 72);
  for (int Frame = 0; Frame < 64; ++Frame) {
    SCOPED_TRACE(Frame);
    const double Z = 1.0 + Frame % 5 * 0.1;
    Got.DrawSheetWaved(48, 36, Z, Frame * 8, 32, Frame % 9 * 4, 20, 30, {0, 0, 60, 40}, S);
    WavedByPixel(Want, 48, 36, Z, Frame * 8, 32, Frame % 9 * 4, 20, 30, {0, 0, 60, 40}, S);
    Got.DrawSheetRotated(40, 30, Z, Frame * 11, 20, 30, {0, 0, 60, 40}, S);
    RotatedByPixel(Want, 40, 30, Z, Frame * 11, 20, 30, {0, 0, 60, 40}, S);
    ASSERT_EQ(Pixels(Got), Pixels(Want));
  }
}

// Pictures are drawn every frame: once the board's maps have grown to the sizes in use, frames
// of rotated, waved, scaled and plain drawing allocate nothing.
TEST(TAuroraBoardExact, FramesOfDrawingAllocateNothing) {
  TRandom R{7};
  TAuroraSheet S;
  RandomSheet(R, S, 320, 240);
  TAuroraBoard B;
  RandomBoard(R, B, 320, 240);
  auto Frame = [&](int N) {
    B.DrawSheetRotated(160, 120, 1.0 + N % 4 * 0.1, N * 3, 120, 160, {0, 0, 320, 240}, S);
    B.DrawSheetWaved(150, 110, 1.0 + N % 3 * 0.25, N * 8, 32, 12, 120, 160, {0, 0, 320, 240}, S);
    B.DrawSheetWaved(150, 110, 0.75, N * 8, 32, 12, 120, 159, {0, 0, 319, 240}, S);
    B.DrawSheetZoomed(160, 120, 1.5, 120, 160, {0, 0, 320, 240}, S);
    B.DrawSheet(N % 7, 3, {0, 0, 320, 240}, S);
  };
  for (int N = 0; N < 12; ++N) Frame(N);
  const uint64_t Before = testkit::AllocationCount();
  for (int N = 0; N < 60; ++N) Frame(N);
  EXPECT_EQ(testkit::AllocationCount(), Before);
}

// The row loops against the pixel rule one pixel at a time, over lengths on both sides of the
// short-run cut and the 16-lane steps.
TEST(TAuroraBoardExact, RowsFollowThePixelRuleOneByOne) {
  TRandom R{31};
  std::vector<uint16_t> Table(256);
  for (uint16_t& T : Table) T = uint16_t(R.Next());
  std::vector<uint8_t> Src(300);
  for (uint8_t& S : Src) S = R.Chance(20) ? 0 : uint8_t(R.Next());
  for (int A : {256, 255, 129, 1})
    for (bool Transparent : {false, true})
      for (int N : {1, 2, 6, 15, 16, 17, 31, 33, 255, 256, 257, 299}) {
        SCOPED_TRACE(::testing::Message() << "a " << A << " transparent " << Transparent << " n " << N);
        const TPixelRule Rule = {Table.data(), Transparent, A};
        std::vector<uint16_t> Board(300);
        for (uint16_t& B : Board) B = uint16_t(R.Next());
        std::vector<uint16_t> Rows = Board, Fast = Board, One = Board;
        PutRowPortable(Rows.data(), Src.data(), N, Rule);
        PutRow(Fast.data(), Src.data(), N, Rule);
        for (int I = 0; I < N; ++I) PutPixel(One.data() + I, Src[size_t(I)], Rule);
        ASSERT_EQ(Rows, One);
        ASSERT_EQ(Fast, One);
      }
}

// Lines through a sheet at every kind of slope, with the last pixel of the sheet among those
// read, against the plain loop.
TEST(TAuroraBoardExact, GatheredLinesMatchThePlainLoop) {
  TRandom R{47};
  TAuroraSheet S;
  S.SetSize(37, 29);
  for (int Y = 0; Y < 29; ++Y)
    for (int X = 0; X < 37; ++X) S.ScanLine(Y)[X] = uint8_t(R.Next());
  for (int N = 0; N < 2000; ++N) {
    // A line between two random points inside the sheet, walked in either direction.
    const int64_t U0 = R.Int(0, 37 * 65536 - 1), V0 = R.Int(0, 29 * 65536 - 1);
    const int64_t U1 = N % 7 == 0 ? 37 * 65536 - 1 : R.Int(0, 37 * 65536 - 1);
    const int64_t V1 = N % 7 == 0 ? 29 * 65536 - 1 : R.Int(0, 29 * 65536 - 1);
    const int Count = R.Int(1, 70);
    const int64_t StepU = Count > 1 ? (U1 - U0) / (Count - 1) : 0,
                  StepV = Count > 1 ? (V1 - V0) / (Count - 1) : 0;
    std::vector<uint8_t> Fast(72, 0xEE), Plain(72, 0xEE);
    GatherLine(Fast.data() + 1, Count, S.ScanLine(0), 37, uint32_t(U0), uint32_t(V0), uint32_t(StepU),
               uint32_t(StepV));
    GatherLinePortable(Plain.data() + 1, Count, S.ScanLine(0), 37, uint32_t(U0), uint32_t(V0),
                       uint32_t(StepU), uint32_t(StepV));
    ASSERT_EQ(Fast, Plain) << N;
    for (int I = 0; I < Count; ++I)
      ASSERT_EQ(Plain[size_t(I + 1)], S.ScanLine(int((V0 + I * StepV) >> 16))[(U0 + I * StepU) >> 16]);
  }
}

}  // namespace
