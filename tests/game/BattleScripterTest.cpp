// The battle interpreter's page finder: conditions, the page kinds each mode considers, and a
// run flag for every page of a troop, however many it has.
#include "game/LGD_BattleScripter.h"

#include <gtest/gtest.h>

#include "data/LD_MonGroup.h"
#include "game/LGD_PartyInfo.h"
#include "tests/game/ScripterKit.h"
#include "tests/testkit/Published.h"

using namespace scriptkit;

namespace {

class BattleScripterTest : public ScripterTest {
 protected:
  // The page FindPage pushes, run to its end; 0 when it pushes none.
  int32_t Found(int32_t Mode) {
    System->SetVariable(1, 0);
    if (!B.FindPage(1, Mode, nullptr)) return 0;
    EXPECT_EQ(B.Frames.Count(), 1);
    B.Step();
    B.Step();
    return Var(1);
  }
  TLcfgBattleScripter B;
  // A battle's party, as the save data publishes it.
  TLcfgPartyInfo Party;
  testkit::TPublished<TLcfgPartyInfo> PartyPublished{LcfgPartyInfo, Party};
};

TEST_F(BattleScripterTest, PagesRunOnceEachInOrderWhenTheirConditionsHold) {
  TroopPage(1, 0);                                 // no condition: never
  TroopPage(2, 0x1).Trigger.SwitchAId = 4;         // switch 4 on
  TroopPage(3, 0x8).Trigger.TurnA = 0;             // turn 0
  TLcfBattleEventPageItem& V = TroopPage(4, 0x4);  // variable 2 at least 3
  V.Trigger.VariableId = 2;
  V.Trigger.VariableValue = 3;
  EXPECT_EQ(Found(TLcfgBattleScripter::StatePages), 0);
  System->SetSwitch(4, 1);
  System->SetVariable(2, 3);
  EXPECT_EQ(Found(TLcfgBattleScripter::StatePages), 2);
  EXPECT_EQ(Found(TLcfgBattleScripter::StatePages), 4) << "page 2 has run; page 3 is a turn page";
  EXPECT_EQ(Found(TLcfgBattleScripter::StatePages), 0);
  Party.BattleTurn = 1;
  EXPECT_EQ(Found(TLcfgBattleScripter::TurnPages), 0) << "turn 0 has passed: no turn holds";
  Party.BattleTurn = 0;
  EXPECT_EQ(Found(TLcfgBattleScripter::TurnPages), 3);
  B.Clear();
  EXPECT_EQ(Found(0), 2) << "a clear forgets the run flags";
}

TEST_F(BattleScripterTest, EveryPageBeyondTheHundredthHasItsRunFlag) {
  for (int32_t Id = 1; Id <= 150; ++Id) TroopPage(Id, 0x1).Trigger.SwitchAId = Id == 150 ? 2 : 1;
  System->SetSwitch(2, 1);
  EXPECT_EQ(Found(0), 150);
  EXPECT_TRUE(B.PageRan(150));
  EXPECT_EQ(Found(0), 0);
}

}  // namespace
