// The battle test on the demo game in-process, in each window layout and the small size: every
// command confirmed as it comes, the battle runs to its end and the program closes by itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/LD_Battle.h"
#include "game/LGD_Monster.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "game/LGD_System.h"
#include "platform/KeyState.h"
#include "scenes/GameBattle.h"
#include "scenes/GameMain.h"
#include "tests/scenes/GameRig.h"
#include "tools/DemoGame.h"

namespace {

struct TLayoutCase {
  const char* Name;
  int32_t Layout;
  int32_t Size;  // 1: the small windows
};

TEST(BattlePlay, TheBattleTestIsFoughtToItsEndInEveryLayout) {
  // clang-format off
  const TLayoutCase Cases[] = {
      {"layout 0", 0, 0}, {"layout 1", 1, 0}, {"layout 2", 2, 0}, {"layout 1, small", 1, 1},
  };
  // clang-format on
  for (const TLayoutCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    gametest::GameRig R{false};
    demo::MakeDemoGame(R.Dir.Path());
    R.MaxFrames = 6000;
    R.OnShown = [&](TFormLcfGameMain&) {
      LcfBattle->Setting7 = C.Layout;
      LcfBattle->Setting20 = C.Size;
    };
    bool SawPartyCommand = false, EnemiesFell = false;
    R.OnFrame = [&] {
      const uint32_t F = R.Frame % 16;
      if (F == 0 || F == 3) R.B.App().KeyEvent(platform::vk::Return, F == 0);
      if (LcfBattleScene && LcfBattleScene->Started) {
        SawPartyCommand |= LcfBattleScene->PartyCommand().IsVisible();
        EnemiesFell |= LcfBattleScene->EndState == TLcfBattleScene::EndVictoryShown;
      }
    };
    EXPECT_EQ(R.Run({"BattleTest", "", "Window", "1", "0", "0", "0"}), 0);
    EXPECT_LT(R.Frame, R.MaxFrames) << "the program closed by itself";
    EXPECT_TRUE(EnemiesFell) << "the party won";
    EXPECT_EQ(SawPartyCommand, C.Layout > 0) << "layout 0 has no party command";
    EXPECT_TRUE(LcfgSystem == nullptr || !LcfgSystem->InScene(TSceneId::Battle));
  }
}

// A new game, up out of the village onto the field, down and right until the blobs appear, every
// command confirmed as it comes; back on the map the party keeps what the battle gave and nothing
// the battle alone lends.
TEST(BattlePlay, AnEncounterWonLeavesItsRewardsAndCountersAndNoBattleState) {
  gametest::GameRig R{false};
  demo::MakeDemoGame(R.Dir.Path());
  R.MaxFrames = 3400;
  struct TKey {
    uint32_t Down, Up;
    int Vk;
  };
  std::vector<TKey> Keys = {{260, 263, platform::vk::Return},
                            {400, 436, platform::vk::Up},
                            {460, 528, platform::vk::Right},
                            {620, 668, platform::vk::Down},
                            {680, 780, platform::vk::Right}};
  for (uint32_t F = 900; F < 3000; F += 16) Keys.push_back({F, F + 3, platform::vk::Return});
  bool Fought = false;
  int32_t GoldBefore = -1;
  R.OnFrame = [&] {
    for (const TKey& K : Keys) {
      if (R.Frame == K.Down) R.B.App().KeyEvent(K.Vk, true);
      if (R.Frame == K.Up) R.B.App().KeyEvent(K.Vk, false);
    }
    if (!LcfgSystem || !LcfgPartyInfo) return;
    if (GoldBefore < 0 && LcfgSystem->InScene(TSceneId::Map)) GoldBefore = LcfgPartyInfo->Gold;
    if (!LcfgSystem->InScene(TSceneId::Battle) || !LcfBattleScene || !LcfBattleScene->Started ||
        LcfBattleScene->EndState != TLcfBattleScene::EndRunning)
      return;
    Fought = true;
    // A buff and a battle-only condition that the end of the battle must take away.
    if (TLcfgPlayerItem* A = LcfgPartyInfo->GetMember(0); A && A->Buffs[0] == 0) A->ChangeBuff(2, 5);
  };
  int32_t Battles = 0, Victories = 0, Gold = 0, Exp = 0, Buff = -1;
  bool OnMap = false;
  const auto Finish = R.OnFrame;
  R.OnFrame = [&] {
    Finish();
    if (R.Frame != R.MaxFrames || !LcfgPartyInfo) return;
    OnMap = LcfgSystem->InScene(TSceneId::Map);
    Battles = LcfgPartyInfo->Battles;
    Victories = LcfgPartyInfo->Victories;
    Gold = LcfgPartyInfo->Gold - GoldBefore;
    Exp = LcfgPartyInfo->GetMember(0)->Exp;
    Buff = LcfgPartyInfo->GetMember(0)->Buffs[0];
  };
  R.Run();
  ASSERT_TRUE(Fought);
  EXPECT_TRUE(OnMap);
  EXPECT_EQ(Battles, 1);
  EXPECT_EQ(Victories, 1);
  EXPECT_EQ(Gold, 30) << "two blobs of 15 gold";
  EXPECT_EQ(Exp, 20) << "two blobs of 10 experience";
  EXPECT_EQ(Buff, 0) << "the battle's buffs end with it";
}

}  // namespace
