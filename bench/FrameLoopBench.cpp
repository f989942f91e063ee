// The frame loop's own cost: one pass with an empty scene (update, draw, present, frame wait)
// on the headless backend, printed as a share of a 16.67 ms frame.
#include <benchmark/benchmark.h>

#include <chrono>

#include "platform/headless/Headless.h"
#include "scenes/GameMain.h"
#include "tests/testgame/TestGame.h"
#include "tests/testkit/TestKit.h"

namespace {

constexpr double FrameNs = 1e9 / 60;

// RunProgram owns the loop, so the benchmark's iterations are counted from inside OnFrameWaited,
// one per frame wait.
void BM_FrameLoopEmptyScene(benchmark::State& State) {
  testkit::TempDir Game;
  testkit::WriteMinimalGame(Game.Path());
  auto& B = platform::headless::InstallHeadless();
  TProgramHooks Hooks;
  Hooks.Seed = 1;
  int64_t Frames = 0;
  Hooks.OnDrawCreated = [&](TAuroraDraw& Draw) {
    Draw.OnFrameWaited = [&] {
      ++Frames;
      // When the benchmark wants no more iterations, the app is told to terminate and
      // EAuroraDrawAbort is thrown to leave RunProgram at once.
      if (!State.KeepRunning()) {
        B.GetApp().Terminate();
        throw EAuroraDrawAbort();
      }
    };
  };
  // The timing starts before RunProgram, so the program's startup is spread over the counted
  // frames.
  const auto Start = std::chrono::steady_clock::now();
  RunProgram((Game.Path() / "KAVREN").string(), {}, &Hooks);
  const double Ns = double(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - Start).count());
  // With no frames counted, the counter is 0 rather than a division by zero.
  State.counters["share_of_frame_pct"] = Frames ? Ns / double(Frames) / FrameNs * 100 : 0;
  platform::Install(nullptr);
}
BENCHMARK(BM_FrameLoopEmptyScene);

void BM_PresentHeadless(benchmark::State& State) {
  platform::headless::InstallHeadless();
  {
    TAuroraDraw Draw;
    Draw.Initialize();
    const auto Start = std::chrono::steady_clock::now();
    for (auto _ : State) Draw.Present();
    const double Ns =
        double(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - Start)
                   .count());
    State.counters["share_of_frame_pct"] = Ns / double(State.iterations()) / FrameNs * 100;
    // Draw is closed inside the block, before the backend is uninstalled.
    Draw.Close();
  }
  platform::Install(nullptr);
}
BENCHMARK(BM_PresentHeadless);

}  // namespace
