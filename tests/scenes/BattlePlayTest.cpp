// The battle test on the demo game in-process, in each window layout and the small size: every
// command confirmed as it comes, the battle runs to its end and the program closes by itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/LD_Battle.h"
#include "game/LGD_Monster.h"
#include "game/LGD_PartyInfo.h"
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

}  // namespace
