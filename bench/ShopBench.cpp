// The shop's buy list with four members and a weapon under the cursor, one frame at a time:
// the list's update, then the whole scene drawn with the members' sprites and their equipment
// marks tried afresh. Printed as a share of one 60 Hz frame (target: under 3).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "bench/DemoBench.h"
#include "data/LD_DataBase.h"
#include "data/LD_Folder.h"
#include "data/LD_Item.h"
#include "data/LD_Player.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "game/SaveData.h"
#include "media/AuroraDraw.h"
#include "media/MultiInput.h"
#include "platform/KeyState.h"
#include "platform/Registry.h"
#include "platform/headless/Headless.h"
#include "scenes/GameShopScene.h"
#include "tests/media/InputFakes.h"
#include "tools/DemoGame.h"

namespace {

constexpr int32_t FirstGoods = 1000, GoodsCount = 12;

void BM_ShopBuyListFrame(benchmark::State& State) {
  const auto Folder = bench::PrepareDemoGame("kavren-shop-bench");
  {
    TAuroraDraw Display;
    bench::StartDisplay(Display);
    TLcfDataBase Db;
    Db.Load();
    std::vector<int32_t> Goods;
    for (int32_t K = 0; K < GoodsCount; ++K) {
      TLcfItemItem& W = *LcfItem->FindOrCreate(FirstGoods + K);
      W.Name = "Blade " + std::to_string(K);
      W.Description = "A blade of the bench";
      W.ItemType = uint8_t(1 + K % 5);
      W.Price = 10 + K;
      W.Bonuses = {K % 7, K % 5, K % 3, K % 2};
      Goods.push_back(FirstGoods + K);
    }
    const std::string Sprite = LcfPlayer->FindOrCreate(1)->CharSetName;
    for (int32_t Id = 2; Id <= 4; ++Id) {
      TLcfPlayerItem& A = *LcfPlayer->FindOrCreate(Id);
      A.Name = "Member " + std::to_string(Id);
      A.CharSetName = Sprite;
    }
    auto Save = std::make_unique<TLcfgSaveData>(&Display);
    LcfgSystem->SetScene(TSceneId::Shop);
    while (LcfgPartyInfo->MemberCount() > 0) LcfgPartyInfo->RemoveMember(LcfgPartyInfo->MemberId(0));
    for (int32_t Id = 1; Id <= 4; ++Id) LcfgPartyInfo->AddMember(Id);
    LcfgPlayer->Find(2)->Flags[0] = true;  // two weapons: the weapon is tried in both hands
    LcfgPartyInfo->Gold = 5000;
    bench::TBenchInput In;
    auto Press = [&] {
      In.Timers.Tick();
      In.Input.Update();
      In.Timers.Tick();
    };

    TLcfShopScene Scene;
    Scene.Prepare(Goods, 0, TShopMode::BuyOnly, TLcfgBranchResult());
    Press();
    Scene.Update();
    bench::TFrameTime Time;
    for (auto _ : State) {
      Press();
      Time.Frame([&] {
        Scene.Update();
        Scene.Draw();
      });
      ++LcfgSystem->FrameCounter;
    }
    State.counters["Members"] = LcfgPartyInfo->MemberCount();
    State.counters["FramePercent"] = Time.Percent();
    Save.reset();
    AuroraDraw = nullptr;
    Display.Close();
  }
  bench::FinishDemoGame(Folder);
}
BENCHMARK(BM_ShopBuyListFrame)->Iterations(2000);

}  // namespace
