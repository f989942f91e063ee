// A full 20 x 15 map view of lower and upper tiles (water with shores, autotiles of quarters,
// animated and plain tiles under a layer of upper tiles) drawn onto the screen board. The least
// work that gives the same screen is one copy of the finished frame, so RatioToOneFrameMemcpy
// is the view's time divided by a memcpy of one 320 x 240 frame of 16-bit pixels;
// RatioToTwoFrameMemcpy divides by two such copies (one for each layer). Both sides are the
// best of several timed batches, so that a busy machine inflates neither.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "bench/BenchKit.h"
#include "data/LD_ChipSet.h"
#include "media/AuroraBoard.h"
#include "media/GR_ChipSet.h"

namespace {

constexpr int W = 320, H = 240;
constexpr int Columns = 20, Rows = 15;

double FrameMemcpyNanoseconds() {
  static const double Result = benchkit::MemcpyNanoseconds(size_t(W) * size_t(H));
  return Result;
}

// A lower layer that mixes every kind, most of them drawn from four quarters.
int32_t LowerTile(int X, int Y) {
  switch ((X + Y) % 4) {
    case 0:
      return 1000 + (X * 7 + Y) % 16 * 50 + (X * 3 + Y) % 50;
    case 1:
      return 4000 + (X + Y) % 12 * 50 + (X * 5 + Y * 3) % 47;
    case 2:
      return 5000 + X * Y % 144;
    default:
      return 3050;
  }
}

void BM_DrawMapView(benchmark::State& State) {
  TLcfChipSetItem Item(1);
  TLcfChipSetGraphic Graphic;
  Graphic.SetChipSet(&Item);
  // Pixels straight into the sheet: noise with index 0 here and there, so the transparent
  // upper tiles skip some pixels. No tile is wholly clear, so every one is drawn.
  TAuroraSheet& Sheet = Graphic.Sheet();
  for (int I = 0; I < 256; ++I) Sheet.SetPaletteEntry(I, uint8_t(I), uint8_t(I * 3), uint8_t(255 - I));
  uint32_t Seed = 7;
  for (int Y = 0; Y < Sheet.Height(); ++Y)
    for (int X = 0; X < Sheet.Width(); ++X)
      Sheet.ScanLine(Y)[X] = uint8_t((Seed = Seed * 1103515245 + 12345) >> 24);
  Sheet.RebuildColorTable();
  Graphic.SetTransparent(true);
  TAuroraBoard Board;
  Board.SetSize(W, H);

  const double Copy = FrameMemcpyNanoseconds();
  int Counter = 0;
  auto DrawView = [&] {
    for (int Y = 0; Y < Rows; ++Y)
      for (int X = 0; X < Columns; ++X) Graphic.DrawTile(Board, X * 16, Counter, LowerTile(X, Y), 16, Y * 16);
    for (int Y = 0; Y < Rows; ++Y)
      for (int X = 0; X < Columns; ++X)
        Graphic.DrawTile(Board, X * 16, Counter, 10000 + (X + Y * 20) % 144, 16, Y * 16);
    ++Counter;
    benchmark::DoNotOptimize(Board.Bits());
    benchmark::ClobberMemory();
  };
  double Best = 1e18;
  for (auto _ : State) {
    // Batches of 20 views; the quickest batch stands for the view.
    const auto Start = std::chrono::steady_clock::now();
    for (int I = 0; I < 20; ++I) DrawView();
    const std::chrono::duration<double, std::nano> Took = std::chrono::steady_clock::now() - Start;
    Best = std::min(Best, Took.count() / 20);
  }
  State.counters["RatioToOneFrameMemcpy"] = Best / Copy;
  State.counters["RatioToTwoFrameMemcpy"] = Best / (2 * Copy);
  State.SetLabel("baseline: memcpy of one 320x240 16-bit frame");
}
BENCHMARK(BM_DrawMapView);

}  // namespace
