// Drawing a full-screen sheet onto the screen board, against copying the same number of 16-bit
// pixels with memcpy. Each drawing benchmark reports RatioToMemcpy, its time per draw divided
// by the copy's, both the quickest of several timed batches.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "bench/BenchKit.h"
#include "media/AuroraBoard.h"
#include "media/AuroraSheet.h"
#include "media/AuroraSpan.h"

namespace {

constexpr int W = 320, H = 240;

double MemcpyNanoseconds() {
  static const double Result = benchkit::MemcpyNanoseconds(size_t(W) * size_t(H));
  return Result;
}

// Each iteration times a batch of draws; the quickest batch stands for one draw, as the copy's
// quickest batch does, so that a busy machine inflates neither side.
constexpr int Batch = 20;
template <typename TDraw>
double BestOfBatches(benchmark::State& State, TDraw Draw) {
  double Best = 1e18;
  for (auto _ : State) {
    const auto Start = std::chrono::steady_clock::now();
    for (int I = 0; I < Batch; ++I) Draw();
    const std::chrono::duration<double, std::nano> Took = std::chrono::steady_clock::now() - Start;
    Best = std::min(Best, Took.count() / Batch);
  }
  return Best;
}

void FillSheet(TAuroraSheet& S) {
  S.SetSize(W, H);
  for (int I = 0; I < 256; ++I) S.SetPaletteEntry(I, uint8_t(I), uint8_t(I * 3), uint8_t(255 - I));
  uint32_t Seed = 7;
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X) S.ScanLine(Y)[X] = uint8_t((Seed = Seed * 1103515245 + 12345) >> 24);
  S.RebuildColorTable();
}

void RunDraw(benchmark::State& State, int Opacity, bool Transparent) {
  TAuroraSheet Sheet;
  FillSheet(Sheet);
  Sheet.SetOpacity(Opacity);
  Sheet.SetTransparent(Transparent);
  TAuroraBoard Board;
  Board.SetSize(W, H);
  const double Copy = MemcpyNanoseconds();
  const double Best = BestOfBatches(State, [&] {
    Board.DrawSheet(0, 0, {0, 0, W, H}, Sheet);
    benchmark::DoNotOptimize(Board.Bits());
    benchmark::ClobberMemory();
  });
  State.counters["RatioToMemcpy"] = Best / Copy;
  State.SetItemsProcessed(State.iterations() * Batch * W * H);
  State.SetLabel("baseline: memcpy of one 320x240 16-bit frame");
}

void BM_Memcpy320x240(benchmark::State& State) {
  std::vector<uint16_t> From(size_t(W * H), 0x1234), To(size_t(W * H));
  for (auto _ : State) {
    std::memcpy(To.data(), From.data(), From.size() * 2);
    benchmark::DoNotOptimize(To.data());
    benchmark::ClobberMemory();
  }
  State.SetItemsProcessed(State.iterations() * W * H);
}
BENCHMARK(BM_Memcpy320x240);

void BM_DrawSheetOpaque(benchmark::State& State) { RunDraw(State, 255, false); }
BENCHMARK(BM_DrawSheetOpaque);

void BM_DrawSheetOpaqueTransparentIndex(benchmark::State& State) { RunDraw(State, 255, true); }
BENCHMARK(BM_DrawSheetOpaqueTransparentIndex);

void BM_DrawSheetBlended(benchmark::State& State) { RunDraw(State, 128, false); }
BENCHMARK(BM_DrawSheetBlended);

void BM_DrawSheetBlendedTransparentIndex(benchmark::State& State) { RunDraw(State, 128, true); }
BENCHMARK(BM_DrawSheetBlendedTransparentIndex);

// The plain loop that processors without the vector path run, row by row as DrawSheet does.
void RunPortable(benchmark::State& State, int A) {
  TAuroraSheet Sheet;
  FillSheet(Sheet);
  std::vector<uint16_t> Board(size_t(W * H));
  const TPixelRule Rule = {Sheet.ColorTable().data(), false, A};
  const double Copy = MemcpyNanoseconds();
  const double Best = BestOfBatches(State, [&] {
    for (int Y = 0; Y < H; ++Y) PutRowPortable(Board.data() + Y * W, Sheet.ScanLine(Y), W, Rule);
    benchmark::DoNotOptimize(Board.data());
    benchmark::ClobberMemory();
  });
  State.counters["RatioToMemcpy"] = Best / Copy;
  State.SetLabel("baseline: memcpy of one 320x240 16-bit frame");
}

void BM_PortableRowsOpaque(benchmark::State& State) { RunPortable(State, 256); }
BENCHMARK(BM_PortableRowsOpaque);

void BM_PortableRowsBlended(benchmark::State& State) { RunPortable(State, 129); }
BENCHMARK(BM_PortableRowsBlended);

}  // namespace
