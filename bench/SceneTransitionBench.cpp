// The costliest transition frames (zoom, mosaic, wave, and the cross-fade's blend), each
// printed as a share of a 16.67 ms frame and against a plain copy of the screen's pixels.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>

#include "game/LGD_System.h"
#include "media/AuroraDraw.h"
#include "platform/headless/Headless.h"
#include "scenes/GameDebugScene.h"

namespace {

constexpr double FrameNs = 1e9 / 60;
constexpr int W = 320, H = 240;

void Fill(TAuroraBoard& B, uint16_t Salt) {
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X) B.ScanLine(Y)[X] = uint16_t(X * 37 + Y * 1013 + Salt);
}

// Nanoseconds of one plain copy of the screen, the floor any full-screen effect stands on.
double CopyNs() {
  static std::vector<uint16_t> A(W * H, 1), B(W * H);
  const int N = 2000;
  const auto Start = std::chrono::steady_clock::now();
  for (int I = 0; I < N; ++I) {
    std::memcpy(B.data(), A.data(), A.size() * 2);
    benchmark::DoNotOptimize(B.data());
    benchmark::ClobberMemory();
  }
  return double(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - Start)
                    .count()) /
         N;
}

template <class F>
void Measure(benchmark::State& State, F&& Body, int PerIteration = 1) {
  auto& Backend = platform::headless::InstallHeadless();
  (void)Backend;
  {
    TAuroraDraw Draw;
    Draw.SetFrameRate(60);
    Draw.SetMaxLag(20);
    AuroraDraw = &Draw;
    TLcfDebugScene Scene;
    Fill(Scene.OldScreen(), 0);
    Fill(Scene.NewScreen(), 5);
    const auto Start = std::chrono::steady_clock::now();
    for (auto _ : State) Body(Scene);
    const double Ns =
        double(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - Start)
                   .count()) /
        double(State.iterations()) / PerIteration;
    State.counters["share_of_frame_pct"] = Ns / FrameNs * 100;
    State.counters["vs_screen_copy"] = Ns / CopyNs();
    AuroraDraw = nullptr;
  }
  platform::Install(nullptr);
}

void BM_ZoomShowFrame(benchmark::State& State) {
  Measure(State, [](TLcfScene& S) { S.PaintTransition(true, TTransitionType::Zoom, 20); });
}
BENCHMARK(BM_ZoomShowFrame);

void BM_ZoomEraseFrame(benchmark::State& State) {
  Measure(State, [](TLcfScene& S) { S.PaintTransition(false, TTransitionType::Zoom, 20); });
}
BENCHMARK(BM_ZoomEraseFrame);

void BM_MosaicFrame(benchmark::State& State) {
  Measure(State, [](TLcfScene& S) { S.PaintTransition(false, TTransitionType::Mosaic, 20); });
}
BENCHMARK(BM_MosaicFrame);

void BM_WaveFrame(benchmark::State& State) {
  Measure(State, [](TLcfScene& S) { S.PaintTransition(false, TTransitionType::Wave, 20); });
}
BENCHMARK(BM_WaveFrame);

void BM_SplitFrame(benchmark::State& State) {
  Measure(State, [](TLcfScene& S) { S.PaintTransition(true, TTransitionType::FourQuarters, 20); });
}
BENCHMARK(BM_SplitFrame);

// A whole cross-fade (41 blended frames, each presented to the headless screen, with the
// headless frame waits), per frame.
void BM_CrossFadeFrame(benchmark::State& State) {
  Measure(
      State, [](TLcfScene& S) { S.CrossFade(); }, 41);
}
BENCHMARK(BM_CrossFadeFrame);

}  // namespace
