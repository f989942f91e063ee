// Playing a 320 x 240 movie at 30 pictures a second, with its sound, through the display
// component on the headless backend: demuxing, decoding, scaling, composing over the game
// picture, presenting and mixing. The virtual clock never sleeps, so the time a movie takes is
// all work; printed as the share of one core that playing it in real time costs.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "media/AuroraDraw.h"
#include "platform/Audio.h"
#include "platform/headless/Headless.h"
#include "tools/MovieMaker.h"

namespace {

constexpr int Seconds = 4;

// A movie whose every picture differs everywhere: moving gradients with a fine texture, so no
// block is skipped as unchanged.
std::string WriteBenchMovie(bool Avi) {
  const auto Path = std::filesystem::temp_directory_path() /
                    ("kavren-movie-bench-" + std::to_string(::getpid()) + (Avi ? ".avi" : ".mpg"));
  demo::TMovieSpec Spec;
  Spec.Avi = Avi;
  Spec.Width = 320;
  Spec.Height = 240;
  Spec.Fps = 30;
  Spec.Frames = Seconds * 30;
  Spec.Pixel = [](int F, int X, int Y) {
    const auto R = uint32_t((X + F * 3) & 0xFF), G = uint32_t((Y * 2 + F) & 0xFF);
    const auto B = uint32_t(((X ^ Y) * 5 + F * 7) & 0xFF);
    return R << 16 | G << 8 | B;
  };
  demo::WriteMovie(Path.string(), Spec);
  return Path.string();
}

void BM_MovieAt320x240And30Fps(benchmark::State& State) {
  const bool Avi = State.range(0) != 0;
  const std::string Path = WriteBenchMovie(Avi);
  auto& Backend = platform::headless::InstallHeadless();
  {
    auto& Audio = platform::headless::InstallHeadlessAudio();
    Audio.FollowClock();
    TAuroraDraw Draw;
    Draw.SetFrameRate(60);
    Draw.SetScreenMode(TScreenMode::smWindow);
    Draw.Initialize();
    double Ns = 0;
    for (auto _ : State) {
      const auto Start = std::chrono::steady_clock::now();
      std::string Error;
      if (!Draw.PlayMovie(Path, 0, 0, 320, 240, Error)) State.SkipWithError(Error.c_str());
      Ns += double(
          std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - Start)
              .count());
    }
    State.counters["pictures"] = double(Backend.Video().PresentCount) / double(State.iterations());
    State.counters["share_of_core_pct"] = Ns / double(State.iterations()) / (Seconds * 1e9) * 100;
    platform::InstallAudio(nullptr);
  }
  platform::Install(nullptr);
  std::filesystem::remove(Path);
}
BENCHMARK(BM_MovieAt320x240And30Fps)->ArgName("avi")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
