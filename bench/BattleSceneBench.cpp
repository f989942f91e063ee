// One frame of the active-time battle: the scene's per-frame update (battlers, windows, gauges,
// events, timers) and its drawing, with 8 enemies against 4 actors in battle layout 2 and an
// animation running on each side. Printed as a share of one 60 Hz frame (target: under 10).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "bench/DemoBench.h"
#include "data/LD_Battle.h"
#include "data/LD_DataBase.h"
#include "data/LD_MonGroup.h"
#include "data/LD_Player.h"
#include "data/LD_System.h"
#include "game/LGD_Monster.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "game/SaveData.h"
#include "media/AuroraDraw.h"
#include "media/MultiInput.h"
#include "platform/KeyState.h"
#include "scenes/GameBattle.h"
#include "tests/media/InputFakes.h"
#include "tools/DemoData.h"

namespace {

constexpr int32_t Enemies = 8, Members = 4, Animation = 1;

void AddTroopMembers() {
  TLcfMonGroupItem& Troop = *LcfMonGroup->Find(demo::BlobTroop);
  while (Troop.Members.Count() < Enemies) {
    const int32_t K = Troop.Members.Count();
    TLcfMonGroupMonsterItem* M = Troop.Members.Add();
    M->MonsterId = 1;
    M->X = 40 + (K % 4) * 60;
    M->Y = 70 + (K / 4) * 40;
  }
}

void BM_BattleFrame(benchmark::State& State) {
  const auto Folder = bench::PrepareDemoGame("kavren-battle-bench");
  {
    TAuroraDraw Display;
    bench::StartDisplay(Display);
    TLcfDataBase Db;
    Db.Load();
    AddTroopMembers();
    LcfBattle->Layout = 2;
    for (int32_t Id = 2; Id <= Members; ++Id) {
      const TLcfPlayerItem& First = *LcfPlayer->Find(1);
      TLcfPlayerItem& A = *LcfPlayer->FindOrCreate(Id);
      A.Name = "Member " + std::to_string(Id);
      A.CharSetName = First.CharSetName;
      A.FaceName = First.FaceName;
      A.Params = First.Params;
      A.BattlerAnimation = First.BattlerAnimation;
    }
    auto Save = std::make_unique<TLcfgSaveData>(&Display);
    LcfgSystem->SetScene(TSceneId::Battle);
    while (LcfgPartyInfo->MemberCount() > 0) LcfgPartyInfo->RemoveMember(LcfgPartyInfo->MemberId(0));
    for (int32_t Id = 1; Id <= Members; ++Id) LcfgPartyInfo->AddMember(Id);
    bench::TBenchInput In;

    TLcfBattleScene Scene;
    LcfBattleScene = &Scene;
    Scene.TroopId = demo::BlobTroop;
    Scene.Backdrop = LcfSystem->BattleTestBackdrop;
    Scene.Start();
    // The gauges run, but no enemy takes its turn: the frame stays the same kind of frame.
    Scene.SetPhase(TBattlePhase::GaugesRunning);
    Scene.EnemiesMayAct = false;
    bench::TFrameTime Time;
    for (auto _ : State) {
      if (!LcfgMonster->AnimationRunning)
        LcfgMonster->PlayAnimation(Animation, false, AnimationTargetCode(TAnimationTarget::All));
      if (!LcfgPlayer->AnimationRunning) LcfgPlayer->PlayAnimation(Animation, false, -1);
      In.Timers.Tick();
      In.Input.Update();
      Time.Frame([&] {
        Scene.FrameUpdate();
        Scene.Draw();
      });
      ++LcfgSystem->FrameCounter;
    }
    State.counters["Enemies"] = LcfgMonster->MemberCount();
    State.counters["Members"] = LcfgPartyInfo->MemberCount();
    State.counters["FramePercent"] = Time.Percent();
    LcfBattleScene = nullptr;
    Save.reset();
    AuroraDraw = nullptr;
    Display.Close();
  }
  bench::FinishDemoGame(Folder);
}
BENCHMARK(BM_BattleFrame)->Iterations(2000);

}  // namespace
