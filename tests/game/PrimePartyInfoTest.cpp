// The older edition's party info: one timer, and where items may be used by its three older
// rules (no item invokes a skill, the actor list alone, skill types above 3 usable nowhere).
#include <gtest/gtest.h>

#include "data/Edition.h"
#include "data/LD_System.h"
#include "game/LGD_PartyInfo.h"
#include "tests/data/EditionGuard.h"
#include "tests/game/GameStateFixture.h"

using gamestate::GameStateTest;

namespace {

class PrimePartyTest : public GameStateTest {
 protected:
  EditionGuard Prime{TEdition::Prime};
};

TEST_F(PrimePartyTest, EveryTimerOperationActsOnTheOneTimer) {
  MakeState();
  Party->SetTimer(1, 2);
  Party->StartTimer(1, true, false);
  EXPECT_EQ(Party->Timer1Seconds(), 2);
  EXPECT_TRUE(Party->TimerRunning[0]);
  EXPECT_FALSE(Party->TimerRunning[1]);
  Party->TimerFrames[1] = 600;  // as a newer save might hold it
  Party->TimerRunning[1] = true;
  EXPECT_EQ(Party->Timer2Seconds(), 0);
  for (int I = 0; I < 60; ++I) Party->UpdateTimers();
  EXPECT_EQ(Party->Timer1Seconds(), 1);
  EXPECT_EQ(Party->TimerFrames[1], 600) << "no second timer runs";
  for (int I = 0; I < 60; ++I) Party->UpdateTimers();
  EXPECT_FALSE(Party->TimerRunning[0]) << "stops at 0 whole seconds";
  Party->StopTimer(0);
  EXPECT_FALSE(Party->TimerShown[0]);
}

TEST_F(PrimePartyTest, ItemUseFollowsTheOlderRules) {
  // Skills: 1 normal healing the party, 2 type 9, 3 switch usable in battle.
  Skill(1).Scope = 4;
  Skill(1).EffectFlags[0] = true;
  Skill(2).SkillType = 9;
  Skill(2).Scope = 2;
  Skill(2).EffectFlags[1] = true;
  Skill(3).SkillType = 3;
  Skill(3).UsableInBattle = true;
  // Items: 1..3 skill items of skills 1..3, 4 a weapon that would invoke skill 1, 5 medicine.
  for (int32_t K = 1; K <= 3; ++K) Equipment(K, 9).SkillId = K;
  Equipment(4, 1).InvokesSkill = true;
  Item(4).SkillId = 1;
  Equipment(5, 6);
  // The class rule is on and would refuse item 1; the older edition reads the actor list only.
  LcfSystem->EquipByClass = 1;
  Item(1).ClassFlags.SetCount(1);
  Item(1).ClassFlags.Values[0] = 0;
  MakeState();
  Party->AddMember(1);
  // clang-format off
  const struct { int32_t Item; bool Menu, Battle; } Cases[] = {
      {1, true, true},    // actor list alone
      {2, false, false},  // a skill type above 3 is none of the kinds
      {3, true, true},    // switch skill usable in battle
      {4, false, false},  // no item invokes its skill
      {5, true, true},    // medicine
  };
  // clang-format on
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Item);
    SetScene(TSceneId::Menu);
    EXPECT_EQ(Party->CanUseItem(C.Item), C.Menu);
    SetScene(TSceneId::Battle);
    EXPECT_EQ(Party->CanUseItem(C.Item), C.Battle);
  }
  SetScene(TSceneId::Menu);
  Item(1).ActorFlags.SetCount(1);
  Item(1).ActorFlags.Values[0] = 0;
  EXPECT_FALSE(Party->CanUseItem(1)) << "not on the actor list";
  Item(1).ActorFlags.Values[0] = 1;
  Condition(1);  // restriction 1
  A(1).SetStateCount(1, 1);
  EXPECT_FALSE(Party->CanUseItem(1)) << "a member held by restriction 1";
}

}  // namespace
