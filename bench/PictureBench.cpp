// A heavy map frame's effects: 50 full-screen pictures (half of them rotating, a quarter waving,
// every one toned) over heavy rain, updated and drawn; printed as a share of a 16.67 ms frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "data/LD_Folder.h"
#include "data/Random.h"
#include "game/LGD_Picture.h"
#include "game/LGD_Screen.h"
#include "media/AuroraBitmap.h"
#include "media/AuroraPng.h"
#include "platform/headless/Headless.h"

namespace {

constexpr double FrameNs = 1e9 / 60;
constexpr int W = 320, H = 240;

// A game folder holding one 320 x 240 picture of many colours, removed at the end.
class TPictureFolder {
 public:
  TPictureFolder() {
    FPath = std::filesystem::temp_directory_path() / ("kavren-picture-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(FPath / "Picture");
    TAuroraBitmap B;
    B.Reset(8, W, H);
    for (int I = 0; I < 256; ++I) B.Palette()[size_t(I)] = {uint8_t(I), uint8_t(I * 7), uint8_t(255 - I), 0};
    for (int Y = 0; Y < H; ++Y)
      for (int X = 0; X < W; ++X) B.ScanLine(Y)[X] = uint8_t((X / 4 + Y / 3) % 255 + 1);
    const auto Png = WritePng(B);
    FILE* F = std::fopen((FPath / "Picture" / "Scene.png").c_str(), "wb");
    std::fwrite(Png.data(), 1, Png.size(), F);
    std::fclose(F);
    SetGameFolder(FPath.string() + "/");
  }
  ~TPictureFolder() {
    SetGameFolder("");
    std::filesystem::remove_all(FPath);
  }
  TPictureFolder(const TPictureFolder&) = delete;
  TPictureFolder& operator=(const TPictureFolder&) = delete;

 private:
  std::filesystem::path FPath;
};

void BM_FiftyPicturesInHeavyRain(benchmark::State& State) {
  platform::headless::InstallHeadless();
  {
    TPictureFolder Folder;
    Randomize(1);
    TLcfgScreen Screen;
    Screen.Clear();
    TLcfgPicture Pictures;
    Screen.SetWeather(TLcfgScreen::WeatherRain, 2);
    Screen.StartTint(110, 90, 120, 80, 0);
    for (int N = 1; N <= TLcfgPicture::PictureCount; ++N) {
      // Pictures 1-25 rotate, 26-37 wave, the rest stand still.
      const int Effect = N <= 25   ? TLcfgPictureItem::EffectRotation
                         : N <= 37 ? TLcfgPictureItem::EffectWave
                                   : 0;
      Pictures.GetItem(N).Show("Scene", 160 + N % 7, 120 - N % 5, false, 100, 0, 0, false, 100 + N, 100 - N,
                               90, 60 + N, Effect, Effect == 1 ? 3 : 5);
    }
    TAuroraBoard Board;
    Board.SetSize(W, H);
    // Warm up until the rain is at its fullest.
    for (int I = 0; I < 60; ++I) Screen.Update();
    const auto Start = std::chrono::steady_clock::now();
    for (auto _ : State) {
      Screen.Update();
      Pictures.UpdateAll();
      Pictures.DrawAll(Board, Screen);
      Screen.DrawWeather(Board);
      benchmark::DoNotOptimize(Board.Bits());
    }
    const double Ns =
        double(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - Start)
                   .count()) /
        double(State.iterations());
    State.counters["share_of_frame_pct"] = Ns / FrameNs * 100;
    State.SetLabel("baseline: one frame of 1/60 s (16.67 ms)");
  }
  platform::Install(nullptr);
}
BENCHMARK(BM_FiftyPicturesInHeavyRain)->Unit(benchmark::kMillisecond);

}  // namespace
