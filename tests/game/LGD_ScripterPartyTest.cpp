// The interpreter's commands on the party and its actors, over a small database: gold, items,
// members, the per-actor commands, and the branch tests and variable operands that read them.
#include <gtest/gtest.h>

#include "game/LGD_Monster.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "tests/game/GameStateFixture.h"
#include "tests/game/ScripterKit.h"

using namespace scriptkit;

namespace {

class CountingHost : public TFakeHost {
 public:
  int GameOverChecks = 0;
  void CheckGameOver() override { ++GameOverChecks; }
};

class ScripterPartyTest : public gamestate::GameStateTest {
 protected:
  void SetUp() override {
    GameStateTest::SetUp();
    Actor(1).Name = "Ada";
    Actor(2).Name = "Bo";
    Actor(3).Name = "Cy";
    Equipment(4, 1).Name = "Sword";
    Item(5).Name = "Potion";
    MakeState();
    Party->AddMember(1);
    Party->AddMember(2);
    SetLcfgHost(&Host);
  }
  void TearDown() override {
    SetLcfgHost(nullptr);
    GameStateTest::TearDown();
  }
  void RunAll(const TLcfEventScriptList& List) {
    S.PushFrame(0, List);
    for (int F = 0; F < 10 && S.IsRunning(); ++F) S.UpdateMain();
    ASSERT_FALSE(S.IsRunning());
  }
  int32_t Var(int32_t Id) const { return System->GetVariable(Id); }

  CountingHost Host;
  TLcfgScripter S;
};

TEST_F(ScripterPartyTest, GoldItemsAndMembersChangeByConstantOrVariable) {
  System->SetVariable(9, 3);
  RunAll(Script({{CmdChangeGold, 0, {0, 0, 120}},
                 {CmdChangeGold, 0, {1, 1, 9}},
                 {CmdChangeItems, 0, {0, 0, 5, 1, 9}},
                 {CmdChangeItems, 0, {1, 0, 5, 0, 1}},
                 {CmdChangeParty, 0, {0, 0, 3}},
                 {CmdChangeParty, 0, {1, 0, 1}}}));
  EXPECT_EQ(Party->Gold, 117);
  EXPECT_EQ(Party->ItemCount(5), 2);
  EXPECT_EQ(Party->MemberCount(), 2);
  EXPECT_EQ(Party->MemberId(0), 2);
  EXPECT_EQ(Party->MemberId(1), 3);
  EXPECT_EQ(Host.GameOverChecks, 2) << "after each change of the members, on the map";
}

TEST_F(ScripterPartyTest, VariableOperandsReadTheItemsTheActorsAndTheGameValues) {
  Party->Gold = 777;
  Party->AddItem(5, 4);
  Party->AddItem(4, 1);
  A(1).Equip(0, 4);
  A(2).Level = 7;
  TLcfgMonster Enemies;
  LcfgMonster = &Enemies;
  Enemies.FindOrCreate(1)->Hp = 33;
  struct TCase {
    const char* Name;
    int32_t Kind, A, B;
    int32_t Expected;
  };
  // clang-format off
  const TCase Cases[] = {
      {"items held", 4, 5, 0, 4},
      {"items equipped", 4, 4, 1, 1},
      {"items: another value", 4, 5, 2, 0},
      {"actor level", 5, 2, 0, 7},
      {"actor max HP", 5, 1, 4, 100},
      {"actor weapon slot", 5, 1, 10, 4},
      {"an actor that does not exist", 5, 99, 0, 0},
      {"gold", 7, 0, 0, 777},
      {"party size", 7, 2, 0, 2},
      {"enemy HP by troop index", 8, 0, 0, 33},
      {"no enemy at that troop index", 8, 1, 0, 0},
  };
  // clang-format on
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    System->SetVariable(1, -1);
    RunAll(Script({{CmdChangeVariables, 0, {0, 1, 1, 0, C.Kind, C.A, C.B}}}));
    EXPECT_EQ(Var(1), C.Expected);
  }
  LcfgMonster = nullptr;
}

TEST_F(ScripterPartyTest, BranchTestsOnGoldItemsAndActors) {
  Party->Gold = 50;
  Party->AddItem(5, 1);
  A(2).Level = 3;
  struct TCase {
    const char* Name;
    std::vector<int32_t> Args;
    std::string Text;
    bool Holds;
  };
  // clang-format off
  const TCase Cases[] = {
      {"gold at least", {3, 50, 0}, "", true},
      {"gold at most", {3, 49, 1}, "", false},
      {"item held", {4, 5, 0}, "", true},
      {"item not held", {4, 5, 1}, "", false},
      {"actor in the party", {5, 2, 0}, "", true},
      {"actor not in the party", {5, 3, 0}, "", false},
      {"actor's name", {5, 1, 1}, "Ada", true},
      {"actor's level", {5, 2, 2, 4}, "", false},
      {"actor's HP", {5, 1, 3, 100}, "", true},
      {"no vehicle", {7, 0}, "", false},
      {"an unknown test", {42}, "", false},
  };
  // clang-format on
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    System->SetVariable(1, 0);
    RunAll(Script(
        {{CmdConditionalBranch, 0, C.Args, C.Text}, SetVar(1, 1, 1), Else(), SetVar(1, 2, 1), EndIf()}));
    EXPECT_EQ(Var(1), C.Holds ? 1 : 2);
  }
}

TEST_F(ScripterPartyTest, PerActorCommandsReachThePartyOrTheNamedActor) {
  Party->AddItem(4, 1);
  A(1).Hp = 100;
  A(2).Hp = 100;
  A(3).Hp = 100;
  System->SetVariable(8, 3);
  RunAll(Script({{CmdChangeHp, 0, {0, 0, 1, 0, 30}},        // the party loses 30
                 {CmdChangeHp, 0, {2, 8, 1, 0, 500, 0}},    // actor 3 cannot die of it
                 {CmdChangeEquipment, 0, {1, 2, 0, 0, 4}},  // actor 2 takes the sword
                 {CmdChangeSkills, 0, {1, 1, 0, 0, 6}},
                 {CmdChangeCondition, 0, {1, 1, 0, 2}}}));
  EXPECT_EQ(A(1).Hp, 70);
  EXPECT_EQ(A(2).Hp, 70);
  EXPECT_EQ(A(3).Hp, 1);
  EXPECT_EQ(A(2).GetEquipment(0), 4);
  EXPECT_EQ(Party->ItemCount(4), 0);
  EXPECT_TRUE(A(1).HasSkill(6));
  EXPECT_EQ(Host.GameOverChecks, 5);
  RunAll(Script({{CmdFullRecovery, 0, {0}}}));
  EXPECT_EQ(A(1).Hp, 100);
}

// A member who joins during a battle is placed on the field at once (manual placement: the
// database actor's place, without the row offset); one who joins on the map is not.
TEST_F(ScripterPartyTest, AMemberJoiningInBattleTakesItsPlaceOnTheField) {
  Actor(3).BattleX = 250;
  Actor(3).BattleY = 130;
  for (const TSceneId Scene : {TSceneId::Map, TSceneId::Battle}) {
    SCOPED_TRACE(int(Scene));
    Party->RemoveMember(3);
    A(3).HomeX = A(3).ScreenX = A(3).HomeY = A(3).ScreenY = 0;
    SetScene(Scene);
    RunAll(Script({{CmdChangeParty, 0, {0, 0, 3}}}));
    ASSERT_EQ(Party->MemberId(2), 3);
    const bool Placed = Scene == TSceneId::Battle;
    EXPECT_EQ(std::pair(A(3).HomeX, A(3).HomeY), Placed ? std::pair(250, 130) : std::pair(0, 0));
    EXPECT_EQ(std::pair(A(3).ScreenX, A(3).ScreenY), Placed ? std::pair(250, 130) : std::pair(0, 0));
  }
  SetScene(TSceneId::Map);
}

// In battle the battler's sheets are loaded again after a change of equipment that leaves
// something in the first hand or a weapon in the second; a sheet sized by hand shows whether
// they were (the actor has no battler set, so a reload empties it).
TEST_F(ScripterPartyTest, AnEquipmentChangeInBattleReloadsTheBattlerSheets) {
  Equipment(6, 2).Name = "Shield";
  Party->AddItem(4, 2);
  Party->AddItem(6, 2);
  struct TCase {
    const char* Name;
    TSceneId Scene;
    std::vector<int32_t> Args;
    int32_t Weapon, Shield;  // held before
    bool Reloaded;
  };
  // clang-format off
  const TCase Cases[] = {
      {"a sword taken in battle",             TSceneId::Battle, {1, 1, 0, 0, 4}, 0, 0, true},
      {"a shield taken with a sword held",     TSceneId::Battle, {1, 1, 0, 0, 6}, 4, 0, true},
      {"a shield taken with empty hands",      TSceneId::Battle, {1, 1, 0, 0, 6}, 0, 0, false},
      {"the shield put away, the sword kept",  TSceneId::Battle, {1, 1, 1, 1},    4, 6, true},
      {"everything put away",                  TSceneId::Battle, {1, 1, 1, 5},    4, 6, false},
      {"a sword taken on the map",             TSceneId::Map,    {1, 1, 0, 0, 4}, 0, 0, false},
  };
  // clang-format on
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    A(1).SetEquipmentRaw(0, C.Weapon);
    A(1).SetEquipmentRaw(1, C.Shield);
    A(1).PoseSheet(0, false).SetSize(48, 48);
    SetScene(C.Scene);
    RunAll(Script({{CmdChangeEquipment, 0, C.Args}}));
    EXPECT_EQ(A(1).PoseSheet(0, false).Width(), C.Reloaded ? 0 : 48);
  }
  SetScene(TSceneId::Map);
}

TEST_F(ScripterPartyTest, ASimulatedAttackWithoutVarianceStoresItsDamage) {
  A(1).Hp = 100;
  // Base 40, defence factor 100, spirit factor 0: 40 - 100 * 10 / 400 = 38.
  RunAll(Script({{CmdSimulatedAttack, 0, {1, 1, 40, 100, 0, 0, 1, 4}}}));
  EXPECT_EQ(Var(4), 38);
  EXPECT_EQ(A(1).Hp, 62);
}

}  // namespace
