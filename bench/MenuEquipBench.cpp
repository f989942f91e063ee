// The equipment screen with 99 weapons to choose from and the cursor moving every frame: each
// move previews the candidate, redraws the new parameter values and, at the edges, scrolls the
// list. Printed as a share of one 60 Hz frame (target: under 3).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "bench/DemoBench.h"
#include "data/LD_DataBase.h"
#include "data/LD_Folder.h"
#include "data/LD_Item.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "game/SaveData.h"
#include "media/AuroraDraw.h"
#include "media/MultiInput.h"
#include "platform/KeyState.h"
#include "platform/Registry.h"
#include "platform/headless/Headless.h"
#include "scenes/GameMenuWindows.h"
#include "scenes/GameScenes.h"
#include "tests/media/InputFakes.h"
#include "tools/DemoGame.h"

namespace {

// The weapons take ids 1000 through 1098.
constexpr int32_t Weapons = 99, FirstWeapon = 1000;

void BM_EquipmentCursorEveryFrame(benchmark::State& State) {
  const auto Folder = bench::PrepareDemoGame("kavren-equip-bench");
  {
    TAuroraDraw Display;
    bench::StartDisplay(Display);
    TLcfDataBase Db;
    Db.Load();
    for (int32_t K = 0; K < Weapons; ++K) {
      TLcfItemItem& W = *LcfItem->FindOrCreate(FirstWeapon + K);
      W.Name = "Blade " + std::to_string(K);
      W.Description = "A blade of the bench";
      W.ItemType = 1;
      // The bonuses differ from one weapon to the next, e.g. K = 20 gives {3, 0, 0, 2}, so each
      // cursor move changes the values that are redrawn.
      W.Bonuses = {K % 17, K % 5, 0, K % 3};
    }
    auto Save = std::make_unique<TLcfgSaveData>(&Display);
    LcfgSystem->SetScene(TSceneId::Menu);
    // The window is set up for member 0, so the party needs at least one member.
    if (LcfgPartyInfo->MemberCount() == 0) LcfgPartyInfo->AddMember(1);
    for (int32_t K = 0; K < Weapons; ++K) LcfgPartyInfo->AddItem(FirstWeapon + K, 3);
    bench::TBenchInput In;
    // One press: the key is down for exactly one input update and is released afterwards, with a
    // timer tick on each side.
    auto Press = [&](int Vk) {
      if (Vk) In.Keys.Set(Vk, true);
      In.Timers.Tick();
      In.Input.Update();
      if (Vk) In.Keys.Set(Vk, false);
      In.Timers.Tick();
    };

    TLcfEquipWindow W;
    W.SetUp(LcfgPartyInfo->MemberId(0));
    // The Return press is handled by this untimed Update, before the timed frames.
    Press(platform::vk::Return);
    W.Update();
    bench::TFrameTime Time;
    int Direction = platform::vk::Down;
    for (auto _ : State) {
      // The cursor bounces between the list's ends: with 99 items it turns up at 97 and down at 1.
      if (W.CursorIndex >= W.ItemCount - 2) Direction = platform::vk::Up;
      if (W.CursorIndex <= 1) Direction = platform::vk::Down;
      Press(Direction);
      // Only the window's Update and Draw are timed; the key press is left outside the timing.
      Time.Frame([&] {
        W.Update();
        W.Draw();
      });
    }
    State.counters["Candidates"] = W.CandidateCount();
    State.counters["FramePercent"] = Time.Percent();
    // The save data and the display global are released before the display closes, inside the
    // block, so the display is gone before FinishDemoGame deletes the folder.
    Save.reset();
    AuroraDraw = nullptr;
    Display.Close();
  }
  bench::FinishDemoGame(Folder);
}
BENCHMARK(BM_EquipmentCursorEveryFrame)->Iterations(2000);

}  // namespace
