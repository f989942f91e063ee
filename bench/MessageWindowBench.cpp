// The message window typing a full page: four lines of double-byte text beside a face, updated
// and drawn every frame (opening animation included), as a share of one 60 Hz frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "bench/DemoBench.h"
#include "data/LD_DataBase.h"
#include "data/LD_Folder.h"
#include "game/LGD_System.h"
#include "media/AuroraDraw.h"
#include "platform/Registry.h"
#include "platform/headless/Headless.h"
#include "scenes/GameMessageWindow.h"
#include "scenes/GameScenes.h"
#include "tools/DemoGame.h"

namespace {

// 18 characters of hiragana and kanji in Shift-JIS: as many as fit beside a face.
std::string Line(int N) {
  std::string S;
  for (int I = 0; I < 18; ++I) {
    S += char((I + N) % 3 == 0 ? 0x88 + (I + N) % 8 : 0x82);
    S += char(0x9F + (I * 7 + N) % 80);
  }
  return S;
}

void BM_MessagePageWithFace(benchmark::State& State) {
  const auto Folder = bench::PrepareDemoGame("kavren-message-bench");
  {
    TAuroraDraw Display;
    bench::StartDisplay(Display);
    TLcfDataBase Db;
    Db.Load();
    TLcfgSystem System(&Display);
    LcfgSystem = &System;
    System.SetScene(TSceneId::Map);
    System.FaceFile = demo::FaceSetName;
    System.MessageFromEvent = true;
    System.RefreshFace();
    const std::string Lines[4] = {Line(0), Line(1), Line(2), Line(3)};

    TLcfMessageWindow W;
    bench::TFrameTime Time;
    for (auto _ : State) {
      W.Hide();
      const auto Start = std::chrono::steady_clock::now();
      W.SetUp();
      for (const auto& L : Lines) W.AddLine(L);
      while (!W.AllTyped() || W.Wait > 0) {
        W.Update();
        W.Draw();
        ++Time.Frames;
      }
      Time.Seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
    }
    // Time per frame as a percentage of a frame (target: under 2).
    State.counters["FramesPerPage"] = double(Time.Frames) / double(State.iterations());
    State.counters["FramePercent"] = Time.Percent();
    LcfgSystem = nullptr;
    AuroraDraw = nullptr;
    Display.Close();
  }
  bench::FinishDemoGame(Folder);
}
BENCHMARK(BM_MessagePageWithFace)->Unit(benchmark::kMillisecond);

}  // namespace
