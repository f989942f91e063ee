// The drawing operations of the board: sheets plain, scaled, zoomed, rotated and waved, and
// board-to-board copies.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "media/AuroraBoard.h"
#include "media/AuroraSheet.h"
#include "media/AuroraSpan.h"

namespace {

// Round to nearest, halves to even.
double RoundEven(double V) {
  const double Down = std::floor(V), Diff = V - Down;
  if (Diff > 0.5) return Down + 1;
  if (Diff < 0.5) return Down;
  return std::fmod(Down, 2) == 0 ? Down : Down + 1;
}

// Real positions far off the board are pulled in before they become integers, so that no
// conversion overflows; anything that far away draws nothing either way.
int64_t ToPixel(double V) {
  if (!(V == V)) return 0;
  return int64_t(std::clamp(V, -1e12, 1e12));
}

TPixelRule PrepareSheet(TAuroraSheet& Sheet, int BoardBrightness) {
  if (Sheet.Brightness() != BoardBrightness) {
    Sheet.SetBrightness(BoardBrightness);
    Sheet.RebuildColorTable();
  }
  // Opacity is clamped so that the weights of source and destination stay within 1..256.
  const int Opacity = std::clamp(Sheet.Opacity(), 0, 255);
  return {Sheet.ColorTable().data(), Sheet.Transparent(), Opacity > 254 ? 256 : Opacity + 1};
}

// A x B / C truncating toward zero, exact for any 64-bit operands; results beyond 64 bits are
// pinned to its limits (they only ever get compared with small numbers after).
int64_t MulDiv(int64_t A, int64_t B, int64_t C) {
  const __int128 Q = __int128(A) * B / C;
  constexpr __int128 Max = INT64_MAX, Min = INT64_MIN;
  return int64_t(Q > Max ? Max : Q < Min ? Min : Q);
}

// Draws N pixels whose indices Fill(Indices, Count) writes, block by block in order.
template <typename TFill>
void PutRun(uint16_t* Dst, int N, const TPixelRule& Rule, TFill Fill) {
  constexpr int Block = 256;
  uint8_t Indices[Block];
  for (int Start = 0; Start < N; Start += Block) {
    const int Count = std::min(Block, N - Start);
    Fill(Indices, Count);
    PutRow(Dst + Start, Indices, Count, Rule);
  }
}

// Draws N pixels whose indices Index(i) gives, gathered in blocks into a contiguous run.
template <typename TIndex>
void PutSpan(uint16_t* Dst, int N, const TPixelRule& Rule, TIndex Index) {
  int Next = 0;
  PutRun(Dst, N, Rule, [&](uint8_t* Indices, int Count) {
    for (int I = 0; I < Count; ++I) Indices[I] = Index(Next++);
  });
}

// Floor and ceiling of A / B for B != 0.
int64_t FloorDiv(int64_t A, int64_t B) {
  const int64_t Q = A / B;
  return (A % B != 0 && (A < 0) != (B < 0)) ? Q - 1 : Q;
}
int64_t CeilDiv(int64_t A, int64_t B) { return -FloorDiv(-A, B); }

// Narrows [First, Last] to the steps K at which Lo <= P + K x Step <= Hi.
void NarrowSteps(int64_t P, int64_t Step, int64_t Lo, int64_t Hi, int64_t& First, int64_t& Last) {
  if (Step == 0) {
    if (P < Lo || P > Hi) Last = First - 1;
    return;
  }
  if (Step > 0) {
    First = std::max(First, CeilDiv(Lo - P, Step));
    Last = std::min(Last, FloorDiv(Hi - P, Step));
  } else {
    First = std::max(First, CeilDiv(Hi - P, Step));
    Last = std::min(Last, FloorDiv(Lo - P, Step));
  }
}

// One row of a rotated drawing whose source positions (16.16) all lie within 32-bit range: the
// pixels inside the source form one run, found by arithmetic, so the loop over it needs no
// checks. Inside that range a negative position's upper 16 bits read as 32768 or more, beyond
// any sheet, exactly as the checked loop treats them. False when the row is out of that range.
bool DrawRotatedRowFast(uint16_t* Out, int64_t N, int64_t U, int64_t V, int64_t StepU, int64_t StepV,
                        const platform::Rect& Src, TAuroraSheet& Sheet, const TPixelRule& Rule) {
  constexpr int64_t Low = INT32_MIN, High = INT32_MAX;
  const int64_t UEnd = U + (N - 1) * StepU, VEnd = V + (N - 1) * StepV;
  if (std::min(U, UEnd) < Low || std::max(U, UEnd) > High || std::min(V, VEnd) < Low ||
      std::max(V, VEnd) > High)
    return false;
  int64_t First = 0, Last = N - 1;
  NarrowSteps(U, StepU, int64_t(Src.Left) << 16, (int64_t(Src.Right) << 16) - 1, First, Last);
  NarrowSteps(V, StepV, int64_t(Src.Top) << 16, (int64_t(Src.Bottom) << 16) - 1, First, Last);
  if (First > Last) return true;
  // Every position of the run lies inside the sheet, below 2^31, so it is stepped in 32 bits;
  // a step past the run's end may wrap, which unsigned arithmetic allows and nothing reads.
  uint32_t U32 = uint32_t(U + First * StepU), V32 = uint32_t(V + First * StepV);
  const uint32_t StepU32 = uint32_t(StepU), StepV32 = uint32_t(StepV);
  const uint8_t* const Pixels = Sheet.ScanLine(0);
  const size_t Pitch = size_t(Sheet.Width());
  PutRun(Out + First, int(Last - First + 1), Rule, [&](uint8_t* Indices, int Count) {
    GatherLine(Indices, Count, Pixels, Pitch, U32, V32, StepU32, StepV32);
    U32 += uint32_t(Count) * StepU32;
    V32 += uint32_t(Count) * StepV32;
  });
  return true;
}

// Clips one axis of a scaled copy: the source span against the sheet, then the destination
// span against the board; a cut on one side shortens the other in proportion and moves its
// start by what the cut removed.
bool ClipScaled(int64_t& SrcPos, int64_t& SrcLen, int64_t SrcLimit, int64_t& DstPos, int64_t& DstLen,
                int64_t DstLimit) {
  if (SrcLen <= 0 || DstLen <= 0) return false;
  if (SrcPos < 0) {
    const int64_t NewSrc = SrcLen + SrcPos, NewDst = MulDiv(DstLen, std::max<int64_t>(NewSrc, 0), SrcLen);
    DstPos += DstLen - NewDst;
    DstLen = NewDst;
    SrcPos = 0;
    SrcLen = NewSrc;
  }
  if (SrcLen > 0 && SrcPos + SrcLen > SrcLimit) {
    const int64_t NewSrc = std::max<int64_t>(SrcLimit - SrcPos, 1);
    DstLen = MulDiv(DstLen, NewSrc, SrcLen);
    SrcLen = NewSrc;
  }
  if (SrcLen <= 0 || DstLen <= 0) return false;
  if (DstPos < 0) {
    const int64_t NewDst = DstLen + DstPos, NewSrc = MulDiv(SrcLen, std::max<int64_t>(NewDst, 0), DstLen);
    SrcPos += SrcLen - NewSrc;
    SrcLen = NewSrc;
    DstPos = 0;
    DstLen = NewDst;
  }
  if (DstLen > 0 && DstPos + DstLen > DstLimit) {
    const int64_t NewDst = DstLimit - DstPos;
    SrcLen = std::max<int64_t>(MulDiv(SrcLen, NewDst, DstLen), 1);
    DstLen = NewDst;
  }
  return SrcLen > 0 && DstLen > 0;
}

}  // namespace

void TAuroraBoard::DrawBoard(int X, int Y, const platform::Rect& SourceRect, const TAuroraBoard& Source) {
  int64_t SX = SourceRect.Left, SY = SourceRect.Top, DX = X, DY = Y;
  int64_t W = int64_t(SourceRect.Right) - SourceRect.Left, H = int64_t(SourceRect.Bottom) - SourceRect.Top;
  ClipSpan(SX, W, Source.FWidth, DX);
  ClipSpan(DX, W, FWidth, SX);
  ClipSpan(SY, H, Source.FHeight, DY);
  ClipSpan(DY, H, FHeight, SY);
  if (W <= 0 || H <= 0) return;
  for (int64_t I = 0; I < H; ++I)
    std::memmove(ScanLine(int(DY + I)) + DX, Source.ScanLine(int(SY + I)) + SX, size_t(W) * 2);
}

void TAuroraBoard::DrawSheet(int X, int Y, const platform::Rect& SourceRect, TAuroraSheet& Sheet) {
  const TPixelRule Rule = PrepareSheet(Sheet, FBrightness);
  int64_t SX = SourceRect.Left, SY = SourceRect.Top, DX = X, DY = Y;
  int64_t W = int64_t(SourceRect.Right) - SourceRect.Left, H = int64_t(SourceRect.Bottom) - SourceRect.Top;
  ClipSpan(SX, W, Sheet.Width(), DX);
  ClipSpan(DX, W, FWidth, SX);
  ClipSpan(SY, H, Sheet.Height(), DY);
  ClipSpan(DY, H, FHeight, SY);
  if (W <= 0 || H <= 0) return;
  for (int64_t I = 0; I < H; ++I) {
    const uint8_t* In = Sheet.ScanLine(int(SY + I)) + SX;
    PutRow(ScanLine(int(DY + I)) + DX, In, int(W), Rule);
  }
}

void TAuroraBoard::DrawSheetScaled(const platform::Rect& DestRect, TAuroraSheet& Sheet,
                                   const platform::Rect& SourceRect) {
  const int64_t DW0 = int64_t(DestRect.Right) - DestRect.Left, DH0 = int64_t(DestRect.Bottom) - DestRect.Top;
  const int64_t SW0 = int64_t(SourceRect.Right) - SourceRect.Left,
                SH0 = int64_t(SourceRect.Bottom) - SourceRect.Top;
  if (DW0 == SW0 && DH0 == SH0) {
    DrawSheet(DestRect.Left, DestRect.Top, SourceRect, Sheet);
    return;
  }
  const TPixelRule Rule = PrepareSheet(Sheet, FBrightness);
  int64_t SX = SourceRect.Left, SW = SW0, DX = DestRect.Left, DW = DW0;
  int64_t SY = SourceRect.Top, SH = SH0, DY = DestRect.Top, DH = DH0;
  if (!ClipScaled(SX, SW, Sheet.Width(), DX, DW, FWidth)) return;
  if (!ClipScaled(SY, SH, Sheet.Height(), DY, DH, FHeight)) return;

  // Positions come from the unclipped rectangles; entries that still fall outside the sheet
  // (where truncation in the clip left a pixel over) are marked -1 and skipped.
  FColumnMap.resize(size_t(DW));
  for (int64_t I = 0; I < DW; ++I) {
    const int64_t S = SourceRect.Left + MulDiv(DX + I - DestRect.Left, SW0, DW0);
    FColumnMap[size_t(I)] = S >= 0 && S < Sheet.Width() ? int(S) : -1;
  }
  FRowMap.resize(size_t(DH));
  for (int64_t I = 0; I < DH; ++I) {
    const int64_t S = SourceRect.Top + MulDiv(DY + I - DestRect.Top, SH0, DH0);
    FRowMap[size_t(I)] = S >= 0 && S < Sheet.Height() ? int(S) : -1;
  }
  // Trim the ends marked -1 so that the inner loop needs no checks.
  int64_t First = 0, Last = DW;
  while (First < Last && FColumnMap[size_t(First)] < 0) ++First;
  while (Last > First && FColumnMap[size_t(Last - 1)] < 0) --Last;
  if (First >= Last) return;
  const int* Map = FColumnMap.data() + First;
  for (int64_t I = 0; I < DH; ++I) {
    if (FRowMap[size_t(I)] < 0) continue;
    const uint8_t* In = Sheet.ScanLine(FRowMap[size_t(I)]);
    PutSpan(ScanLine(int(DY + I)) + DX + First, int(Last - First), Rule,
            [In, Map](int J) { return In[Map[J]]; });
  }
}

void TAuroraBoard::DrawSheetZoomed(double X, double Y, double Zoom, double HalfHeight, double HalfWidth,
                                   const platform::Rect& SourceRect, TAuroraSheet& Sheet) {
  if (Zoom == 1.0) {
    DrawSheet(int(ToPixel(RoundEven(X - HalfWidth))), int(ToPixel(RoundEven(Y - HalfHeight))), SourceRect,
              Sheet);
    return;
  }
  auto Edge = [](double V) { return int(std::clamp<int64_t>(ToPixel(RoundEven(V)), -(1 << 30), 1 << 30)); };
  const platform::Rect Dest = {Edge(X - Zoom * HalfWidth), Edge(Y - Zoom * HalfHeight),
                               Edge(X + Zoom * HalfWidth), Edge(Y + Zoom * HalfHeight)};
  DrawSheetScaled(Dest, Sheet, SourceRect);
}

void TAuroraBoard::DrawSheetRotated(double X, double Y, double Zoom, int Angle, double HalfHeight,
                                    double HalfWidth, const platform::Rect& SourceRect, TAuroraSheet& Sheet) {
  if (!(Zoom > 0) || !std::isfinite(Zoom)) return;
  const TPixelRule Rule = PrepareSheet(Sheet, FBrightness);
  const double S = LookupSin(Angle), C = LookupCos(Angle), Z = Zoom;
  const double W = double(SourceRect.Right) - SourceRect.Left, H = double(SourceRect.Bottom) - SourceRect.Top;
  const double HW = HalfWidth, HH = HalfHeight;
  const int64_t X0 = ToPixel(X - Z * (HW * C - HH * S)), Y0 = ToPixel(Y - Z * (HW * S + HH * C));
  const int64_t X1 = ToPixel(Z * W * C + double(X0)), Y1 = ToPixel(Z * W * S + double(Y0));
  const int64_t X2 = ToPixel(double(X0) - Z * H * S), Y2 = ToPixel(Z * H * C + double(Y0));
  const int64_t X3 = ToPixel(Z * W * C + double(X2)), Y3 = ToPixel(Z * W * S + double(Y2));
  const int64_t Left = std::max<int64_t>(0, std::min({X0, X1, X2, X3}));
  const int64_t Top = std::max<int64_t>(0, std::min({Y0, Y1, Y2, Y3}));
  const int64_t Right = std::min<int64_t>(FWidth, std::max({X0, X1, X2, X3}));
  const int64_t Bottom = std::min<int64_t>(FHeight, std::max({Y0, Y1, Y2, Y3}));
  if (Left >= Right || Top >= Bottom) return;

  // Source positions must lie inside the source rectangle and inside the sheet.
  const int SrcLeft = std::max(SourceRect.Left, 0), SrcTop = std::max(SourceRect.Top, 0);
  const int SrcRight = std::min(SourceRect.Right, Sheet.Width()),
            SrcBottom = std::min(SourceRect.Bottom, Sheet.Height());
  if (SrcLeft >= SrcRight || SrcTop >= SrcBottom) return;
  // 16.16 fixed point, held in 64 bits so that far-off positions cannot overflow.
  const int64_t StepU = ToPixel(C * 65536 / Z), StepV = ToPixel(-S * 65536 / Z);
  for (int64_t Row = Top; Row < Bottom; ++Row) {
    const double DX = double(Left) - X, DY = double(Row) - Y;
    int64_t U = ToPixel(((DX * C + DY * S) / Z + HW + SourceRect.Left) * 65536);
    int64_t V = ToPixel(((-DX * S + DY * C) / Z + HH + SourceRect.Top) * 65536);
    uint16_t* Out = ScanLine(int(Row));
    if (DrawRotatedRowFast(Out + Left, Right - Left, U, V, StepU, StepV,
                           {SrcLeft, SrcTop, SrcRight, SrcBottom}, Sheet, Rule))
      continue;
    for (int64_t Col = Left; Col < Right; ++Col, U += StepU, V += StepV) {
      // The upper 16 bits read as an unsigned number, so positions left of 0 fall outside.
      const int SU = int(uint16_t(uint64_t(U) >> 16)), SV = int(uint16_t(uint64_t(V) >> 16));
      if (SU < SrcLeft || SU >= SrcRight || SV < SrcTop || SV >= SrcBottom) continue;
      PutPixel(Out + Col, Sheet.ScanLine(SV)[SU], Rule);
    }
  }
}

TAuroraBoard::TWaveColumns TAuroraBoard::WaveColumns(int64_t Count, bool RowsRepeat) {
  bool Consecutive = true, Inside = true;
  for (int64_t I = 0; I < Count; ++I) {
    Inside &= FColumnMap[size_t(I)] >= 0;
    Consecutive &= I == 0 || FColumnMap[size_t(I)] == FColumnMap[size_t(I - 1)] + 1;
  }
  if (!Inside) return TWaveColumns::PerRow;
  if (Consecutive) return TWaveColumns::Consecutive;
  // Gathering every column within reach costs more than a row's own columns only where the
  // wave reaches far beyond the board; it pays back when source rows repeat.
  if (!RowsRepeat && Count > int64_t(FWidth) + 64) return TWaveColumns::PerRow;
  FWaveRow.resize(size_t(Count));
  return TWaveColumns::GatherOnce;
}

void TAuroraBoard::DrawSheetWaved(int X, int Y, double Zoom, int Phase, int Period, int Amplitude,
                                  double HalfHeight, double HalfWidth, const platform::Rect& SourceRect,
                                  TAuroraSheet& Sheet) {
  if (!std::isfinite(Zoom)) return;
  const double Z = Zoom;
  const int64_t SW = int64_t(SourceRect.Right) - SourceRect.Left,
                SH = int64_t(SourceRect.Bottom) - SourceRect.Top;
  const int64_t Left = X - ToPixel(HalfWidth * Z), Top = Y - ToPixel(HalfHeight * Z);
  const int64_t Right = X + ToPixel(HalfWidth * Z), Bottom = Y + ToPixel(HalfHeight * Z);
  const int64_t W = ToPixel(Z * double(SW)), H = ToPixel(Z * double(SH));
  if (Left >= Right || Top >= Bottom || Period <= 0 || SW <= 0 || W <= 0) return;

  int64_t CST = SourceRect.Top, CSH = SH, CDT = Top, CDH = H;
  if (!ClipScaled(CST, CSH, Sheet.Height(), CDT, CDH, FHeight)) return;
  const TPixelRule Rule = PrepareSheet(Sheet, FBrightness);

  // Only columns that can reach the board under the largest wave offset are mapped, once for
  // all rows; with an amplitude of several board widths that range would be too wide, and each
  // row maps just its own columns instead.
  auto SourceColumn = [&](int64_t I) {
    const int64_t S = SourceRect.Left + std::min(SW - 1, MulDiv(SW, I, Right - Left));
    return S >= 0 && S < Sheet.Width() ? int(S) : -1;
  };
  const int64_t Reach = ToPixel(std::abs(Z * Amplitude)) + 1;
  const int64_t IFirst = std::max<int64_t>(0, -(Left + Reach));
  const int64_t ILast = std::min<int64_t>(W, FWidth - Left + Reach);
  if (IFirst >= ILast) return;
  const bool MapOnce = ILast - IFirst <= 4 * int64_t(FWidth) + 256;
  FColumnMap.resize(size_t(MapOnce ? ILast - IFirst : FWidth));
  if (MapOnce)
    for (int64_t I = IFirst; I < ILast; ++I) FColumnMap[size_t(I - IFirst)] = SourceColumn(I);
  FRowMap.resize(size_t(CDH));
  for (int64_t J = 0; J < CDH; ++J) {
    const int64_t S = CST + std::min(CSH - 1, MulDiv(SH, J + CDT - Top, Bottom - Top) + SourceRect.Top - CST);
    FRowMap[size_t(J)] = S >= 0 && S < Sheet.Height() ? int(S) : -1;
  }

  const TWaveColumns Columns = MapOnce ? WaveColumns(ILast - IFirst, CDH > CSH) : TWaveColumns::PerRow;
  int Gathered = -1;
  for (int64_t J = 0; J < CDH; ++J) {
    if (FRowMap[size_t(J)] < 0) continue;
    const int Index = int((Phase + CSH * J * 256 / CDH / Period) & 255);
    const int64_t Offset = ToPixel(Z * (Amplitude * LookupSin(Index)));
    const int64_t From = std::max({IFirst, int64_t(0) - (Left + Offset)});
    const int64_t To = std::min(ILast, FWidth - Left - Offset);
    if (From >= To) continue;
    const uint8_t* In = Sheet.ScanLine(FRowMap[size_t(J)]);
    uint16_t* Out = ScanLine(int(CDT + J)) + (Left + Offset + From);
    if (Columns == TWaveColumns::Consecutive) {
      PutRow(Out, In + FColumnMap[size_t(From - IFirst)], int(To - From), Rule);
      continue;
    }
    if (Columns == TWaveColumns::GatherOnce) {
      if (FRowMap[size_t(J)] != Gathered) {
        uint8_t* Row = FWaveRow.data();
        const int* Map = FColumnMap.data();
        for (size_t I = 0, N = FWaveRow.size(); I < N; ++I) Row[I] = In[Map[I]];
        Gathered = FRowMap[size_t(J)];
      }
      PutRow(Out, FWaveRow.data() + (From - IFirst), int(To - From), Rule);
      continue;
    }
    if (!MapOnce)
      for (int64_t I = From; I < To; ++I) FColumnMap[size_t(I - From)] = SourceColumn(I);
    const int* Map = FColumnMap.data() + (MapOnce ? From - IFirst : 0);
    // Columns outside the sheet are rare (a source rectangle hanging over its edge), so they
    // are checked only when the map holds any.
    bool AllInside = true;
    for (int64_t I = 0; I < To - From; ++I) AllInside &= Map[I] >= 0;
    if (AllInside) {
      PutSpan(Out, int(To - From), Rule, [In, Map](int I) { return In[Map[I]]; });
      continue;
    }
    for (int64_t I = 0; I < To - From; ++I)
      if (Map[I] >= 0) PutPixel(Out + I, In[Map[I]], Rule);
  }
}
