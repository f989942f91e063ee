// The screen transitions of the scene base: 41 steps that turn the old-screen board into the
// new-screen board (black when erasing), each step one frame.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "data/Random.h"
#include "game/LGD_System.h"
#include "media/AuroraDraw.h"
#include "media/AuroraSheet.h"
#include "scenes/GameScenes.h"

namespace {

constexpr int W = TLcfScene::ScreenWidth, H = TLcfScene::ScreenHeight;
constexpr platform::Rect FullScreen{0, 0, W, H};
constexpr int Steps = 41;
constexpr int CellsPerStep = 120;
constexpr int CellsAcross = 80;
using T = TTransitionType;

// An injected source is trusted no further than the range it was asked for.
int Below(const TRandomSource& Rand, int N) {
  const int V = Rand ? Rand(N) : Random(N);
  return std::clamp(V, 0, std::max(N - 1, 0));
}

platform::Rect Area(int Left, int Top, int Right, int Bottom) { return {Left, Top, Right, Bottom}; }

}  // namespace

int TLcfScene::RandomBelow(int N) const { return Below(RandomSource, N); }

void TLcfScene::BuildCellOrder(TTransitionType Type, const TRandomSource& Rand, TCellOrder& Order) {
  const bool Reversed = Type == T::BlocksUpward;
  for (int K = 0; K < CellCount; ++K) Order[size_t(K)] = uint16_t(Reversed ? CellCount - 1 - K : K);
  if (Type == T::RandomBlocks) {
    for (int P = 0; P < CellCount; ++P) std::swap(Order[size_t(P)], Order[size_t(Below(Rand, CellCount))]);
    return;
  }
  // Swaps only within 800 entries (ten rows of cells) either side keep the sweep loosely in row
  // order.
  for (int P = 800; P < 4000; ++P) {
    const int Other = P - 800 + Below(Rand, 1600);
    std::swap(Order[size_t(P)], Order[size_t(Other)]);
  }
}

void TLcfScene::RunTransition(bool Show, TTransitionType Type) {
  TAuroraBoard& S = Screen();
  if (Type == T::Instant) {
    S.DrawBoard(0, 0, FullScreen, FNewScreen);
    Display().Present();
    return;
  }
  if (Type == T::Fade) {
    if (!Show)
      FadeOut(3);
    else if (S.Brightness() > 99)
      CrossFade();
    else
      FadeIn(3);
    return;
  }
  if (Type >= T::RandomBlocks && Type <= T::BlocksUpward) BuildCellOrder(Type, RandomSource, FCellOrder);
  for (int I = 0; I < Steps; ++I) {
    auto Paint = [this, Show, Type, I] { PaintTransition(Show, Type, I); };
    TFrameStep Step;
    Step.Paint = Paint;
    // The copying types build the picture up from the previous step, so they must copy even
    // when the frame is not shown; the others redraw the whole screen each step.
    Step.PaintWhileLagging = Type <= T::CentreRectangle;
    Step.Show = Type >= T::RandomBlocks && Type <= T::Wave;
    StepFrame(Step);
  }
}

void TLcfScene::PaintTransition(bool Show, TTransitionType Type, int I) {
  TAuroraBoard& S = Screen();
  const TAuroraBoard& Old = FOldScreen;
  const TAuroraBoard& New = FNewScreen;
  // Parts of the new picture land where they are on it.
  const auto Reveal = [&](int L, int T, int R, int B) { S.DrawBoard(L, T, Area(L, T, R, B), New); };
  const auto Lines = [&](int Y, int N) { Reveal(0, Y, W, Y + N); };
  const auto Columns = [&](int X, int N) { Reveal(X, 0, X + N, H); };
  const auto Put = [&](const TAuroraBoard& B, int X, int Y, const platform::Rect& R) {
    S.DrawBoard(X, Y, R, B);
  };

  switch (Type) {
    case T::RandomBlocks:
    case T::BlocksDownward:
    case T::BlocksUpward:
      if (I >= CellCount / CellsPerStep) break;
      for (int K = CellsPerStep * I; K < CellsPerStep * (I + 1); ++K) {
        const int C = FCellOrder[size_t(K)];
        const int X = C % CellsAcross * 4, Y = C / CellsAcross * 4;
        Reveal(X, Y, X + 4, Y + 4);
      }
      break;
    case T::Blinds:
      // Sixty strips reach below the screen; the board clips the lines that fall outside.
      for (int K = 0; K < 60; ++K) Lines(Show ? 8 * K + 7 - I / 5 : 8 * K + I / 5, 1);
      break;
    case T::HorizontalBars:
      Lines(6 * I, 3);
      Lines(237 - 6 * I, 3);
      break;
    case T::VerticalBars:
      Columns(8 * I, 4);
      Columns(316 - 8 * I, 4);
      break;
    case T::BorderToCentre:
      Lines(3 * I, 3);
      Lines(240 - 3 * I, 3);
      Columns(4 * I, 4);
      Columns(320 - 4 * I, 4);
      break;
    case T::CentreRectangle:
      Reveal(160 - 4 * I, 120 - 3 * I, 160 + 4 * I, 120 + 3 * I);
      break;
    case T::ScrollUp:
      Put(Old, 0, -6 * I, FullScreen);
      Put(New, 0, 240 - 6 * I, FullScreen);
      break;
    case T::ScrollDown:
      Put(New, 0, 6 * I - 240, FullScreen);
      Put(Old, 0, 6 * I, FullScreen);
      break;
    case T::ScrollLeft:
      Put(Old, -8 * I, 0, FullScreen);
      Put(New, 320 - 8 * I, 0, FullScreen);
      break;
    case T::ScrollRight:
      Put(New, 8 * I - 320, 0, FullScreen);
      Put(Old, 8 * I, 0, FullScreen);
      break;
    case T::VerticalSplit:
      if (Show) {
        Put(New, 0, 3 * I - 120, Area(0, 0, W, 120));
        Put(New, 0, 240 - 3 * I, Area(0, 120, W, H));
        Put(Old, 0, 3 * I, Area(0, 3 * I, W, 240 - 3 * I));
      } else {
        Put(Old, 0, -3 * I, Area(0, 0, W, 120));
        Put(Old, 0, 120 + 3 * I, Area(0, 120, W, H));
        Put(New, 0, 120 - 3 * I, Area(0, 120 - 3 * I, W, 120 + 3 * I));
      }
      break;
    case T::HorizontalSplit:
      if (Show) {
        Put(New, 4 * I - 160, 0, Area(0, 0, 160, H));
        Put(New, 320 - 4 * I, 0, Area(160, 0, W, H));
        Put(Old, 4 * I, 0, Area(4 * I, 0, 320 - 4 * I, H));
      } else {
        Put(Old, -4 * I, 0, Area(0, 0, 160, H));
        Put(Old, 160 + 4 * I, 0, Area(160, 0, W, H));
        Put(New, 160 - 4 * I, 0, Area(160 - 4 * I, 0, 160 + 4 * I, H));
      }
      break;
    case T::FourQuarters: {
      const platform::Rect TopLeft = Area(0, 0, 160, 120), TopRight = Area(160, 0, W, 120);
      const platform::Rect BottomLeft = Area(0, 120, 160, H), BottomRight = Area(160, 120, W, H);
      if (Show) {
        Put(Old, 0, 0, FullScreen);
        Put(New, 4 * I - 160, 3 * I - 120, TopLeft);
        Put(New, 320 - 4 * I, 3 * I - 120, TopRight);
        Put(New, 4 * I - 160, 240 - 3 * I, BottomLeft);
        Put(New, 320 - 4 * I, 240 - 3 * I, BottomRight);
      } else {
        Put(New, 0, 0, FullScreen);
        Put(Old, -4 * I, -3 * I, TopLeft);
        Put(Old, 160 + 4 * I, -3 * I, TopRight);
        Put(Old, -4 * I, 120 + 3 * I, BottomLeft);
        Put(Old, 160 + 4 * I, 120 + 3 * I, BottomRight);
      }
      break;
    }
    case T::Zoom:
      PaintZoom(Show, I);
      break;
    case T::Mosaic:
      DrawMosaicFrame(Show ? New : Old, Show ? 41 - I : I + 1);
      break;
    case T::Wave:
      DrawWaveFrame(Show ? New : Old, Show ? 41 - I : I + 1);
      break;
    default:
      break;
  }
}

void TLcfScene::PaintZoom(bool Show, int I) {
  int CX = 160, CY = 120;
  if (HeroScreenPosition && LcfgSystem->InScene(TSceneId::Map)) HeroScreenPosition(CX, CY);
  // Far off-screen positions only pin the rectangle to an edge; bounding them keeps the
  // products below in range.
  CX = std::clamp(CX, -100000, 100000);
  CY = std::clamp(CY, -100000, 100000);
  const int V = 40 - I;
  if (Show) {
    const int SX = (2 * V * CX + 160 * I) / (80 - I);
    const int SY = (120 * I + 2 * V * (CY - 8)) / (80 - I);
    const int X = std::clamp(SX - 4 * I, 0, 320 - 8 * I), Y = std::clamp(SY - 3 * I, 0, 240 - 6 * I);
    StretchToScreen(FNewScreen, Area(X, Y, X + 8 * I, Y + 6 * I));
  } else {
    const int SX = (2 * I * CX + 160 * V) / (I + 40);
    const int SY = (2 * I * (CY - 8) + 120 * V) / (I + 40);
    const int X = std::clamp(SX + 4 * I - 160, 0, 8 * I), Y = std::clamp(SY - 120 + 3 * I, 0, 6 * I);
    StretchToScreen(FOldScreen, Area(X, Y, X + 320 - 8 * I, Y + 240 - 6 * I));
  }
}

void TLcfScene::StretchToScreen(const TAuroraBoard& Board, const platform::Rect& Source) {
  // An empty rectangle (the first step of showing, the last of erasing) leaves the screen as
  // it was, which is the picture the zoom comes from or ends in.
  if (Source.Width() <= 0 || Source.Height() <= 0) return;
  if (Source.Left < 0 || Source.Top < 0 || Source.Right > Board.Width() || Source.Bottom > Board.Height())
    return;
  TAuroraBoard& S = Screen();
  int Columns[W];
  for (int X = 0; X < W; ++X) Columns[X] = Source.Left + X * Source.Width() / W;
  for (int Y = 0; Y < H; ++Y) {
    const uint16_t* In = Board.ScanLine(Source.Top + Y * Source.Height() / H);
    uint16_t* Out = S.ScanLine(Y);
    for (int X = 0; X < W; ++X) Out[X] = In[Columns[X]];
  }
}

void TLcfScene::DrawMosaicFrame(const TAuroraBoard& Board, int Size) {
  // Blocks wider than the screen all look alike; the bound keeps the arithmetic in range.
  const int N = std::clamp(Size, 1, 1 << 16);
  const int B = RandomBelow(N), Half = N / 2;
  if (Board.Width() < W || Board.Height() < H) return;
  TAuroraBoard& S = Screen();
  int Columns[W];
  for (int X = 0; X < W; ++X) Columns[X] = std::clamp(N * ((B + Half + X) / N) - Half, 0, W - 1);
  for (int Y = 0; Y < H; ++Y) {
    const uint16_t* In = Board.ScanLine(std::clamp(N * ((B + Half + Y) / N) - Half, 0, H - 1));
    uint16_t* Out = S.ScanLine(Y);
    for (int X = 0; X < W; ++X) Out[X] = In[Columns[X]];
  }
}

void TLcfScene::DrawWaveFrame(const TAuroraBoard& Board, int Amplitude) {
  if (Board.Width() < W || Board.Height() < H) return;
  TAuroraBoard& S = Screen();
  for (int Y = 0; Y < H; ++Y) {
    const double Swing =
        LookupCos(int((16u * unsigned(Amplitude) + 8u * unsigned(Y)) & 255u)) * 2 * Amplitude;
    const int E = int(std::nearbyint(std::clamp(Swing, -double(W), double(W))));
    const uint16_t* In = Board.ScanLine(Y);
    uint16_t* Out = S.ScanLine(Y);
    // Shifted left by E: screen x shows board x + E.
    const int First = std::max(0, -E), Last = std::min(W, W - E);
    std::fill(Out, Out + First, uint16_t(0));
    if (Last > First) std::memmove(Out + First, In + First + E, size_t(Last - First) * 2);
    std::fill(Out + std::max(Last, First), Out + W, uint16_t(0));
  }
}
