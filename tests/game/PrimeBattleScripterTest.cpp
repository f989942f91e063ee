// The older edition's battle interpreter: its page finder (flags 0x01 to 0x40, no mode, no
// battler), its run (waits and the message window only) and the battle commands as the older
// edition has them (enemies-only animations, a branch on whether a battler can act at all).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/Edition.h"
#include "data/LD_Animation.h"
#include "data/LD_MonGroup.h"
#include "data/LD_Monster.h"
#include "data/LD_Player.h"
#include "data/LD_Status.h"
#include "game/LGD_BattleScripter.h"
#include "game/LGD_Monster.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "tests/game/ScripterKit.h"

using namespace scriptkit;

namespace {

class PrimeBattleScripterTest : public ScripterTest {
 protected:
  void SetUp() override {
    SetEdition(TEdition::Prime);
    ScripterTest::SetUp();
    for (int32_t Id = 1; Id <= 2; ++Id) {
      TLcfMonsterItem& E = *LcfMonster->FindOrCreate(Id);
      E.Name = "Enemy" + std::to_string(Id);
      E.Params = {100, 10, 10, 10, 10, 10};
    }
    TLcfMonGroupItem& Group = *LcfMonGroup->FindOrCreate(1);
    for (int32_t Enemy : {1, 2}) Group.Members.Add()->MonsterId = Enemy;
    LcfPlayer->FindOrCreate(2);
    Condition(1).Restriction = 1;  // cannot act
    Condition(2).Restriction = 2;  // attacks at random: can still act
    Actors = std::make_unique<TLcfgPlayer>();
    LcfgPlayer = Actors.get();
    Party = std::make_unique<TLcfgPartyInfo>();
    LcfgPartyInfo = Party.get();
    Party->Clear();
    Party->AddMember(1);
    LcfgMonster = &Troop;
    Troop.SetupTroop(1);
    LcfgBattleScripter = &B;
  }
  void TearDown() override {
    LcfgBattleScripter = nullptr;
    LcfgMonster = nullptr;
    LcfgPartyInfo = nullptr;
    LcfgPlayer = nullptr;
    Party.reset();
    Actors.reset();
    ScripterTest::TearDown();
    SetEdition(TEdition::Nova);
  }
  static TLcfStatusItem& Condition(int32_t Id) { return *LcfStatus->FindOrCreate(Id); }
  // The page FindPage pushes, run to its end; 0 when it pushes none.
  int32_t Found() {
    System->SetVariable(1, 0);
    if (!B.FindPage(1)) return 0;
    EXPECT_EQ(B.Frames.Count(), 1);
    B.UpdateBattle();
    return Var(1);
  }
  // Runs List in the battle interpreter until it ends (at most 10 frames).
  void RunBattle(const TLcfEventScriptList& List) {
    B.PushFrame(0, List);
    for (int I = 0; I < 10 && B.IsRunning(); ++I) B.UpdateBattle();
  }

  TLcfgBattleScripter B;
  TLcfgMonster Troop;
  std::unique_ptr<TLcfgPlayer> Actors;
  std::unique_ptr<TLcfgPartyInfo> Party;
};

TEST_F(PrimeBattleScripterTest, PageConditions) {
  TLcfBattleEventPageItem& Low = TroopPage(1, 0x20);  // enemy 1 at 0..50 percent
  Low.Trigger.EnemyIndex = 1;
  Low.Trigger.EnemyHpMin = 0;
  Low.Trigger.EnemyHpMax = 50;
  TLcfBattleEventPageItem& Outside = TroopPage(2, 0x40);  // actor 2, not in the party, at 100 percent
  Outside.Trigger.ActorId = 2;
  Outside.Trigger.ActorHpMin = 100;
  Outside.Trigger.ActorHpMax = 100;
  TLcfBattleEventPageItem& Missing = TroopPage(3, 0x20);  // an enemy the troop lacks
  Missing.Trigger.EnemyIndex = 5;
  Missing.Trigger.EnemyHpMax = 100;
  TroopPage(4, 0);
  LcfgPlayer->GetById(2)->FullRecovery();
  EXPECT_EQ(Found(), 2) << "any actor of the database counts";
  EXPECT_EQ(Found(), 0);
  Troop.GetMember(1)->Hp = 50;
  EXPECT_EQ(Found(), 1);

  // An enemy whose maximum is 0: 0 percent, no division.
  LcfMonster->Find(2)->Params[0] = 0;
  TLcfBattleEventPageItem& Zero = TroopPage(5, 0x20);
  Zero.Trigger.EnemyIndex = 1;
  Zero.Trigger.EnemyHpMin = Zero.Trigger.EnemyHpMax = 0;
  Troop.GetMember(1)->Hp = 7;
  EXPECT_EQ(Found(), 5);

  for (int32_t Id = 6; Id <= 150; ++Id) TroopPage(Id, 0x1).Trigger.SwitchAId = Id == 150 ? 2 : 1;
  System->SetSwitch(2, 1);
  EXPECT_EQ(Found(), 150) << "page 150 keeps a run flag of its own";
  EXPECT_EQ(Found(), 0);
}

TEST_F(PrimeBattleScripterTest, RunHasNoPoolAndNoEnemyCheck) {
  for (int32_t I = 0; I < Troop.Count(); ++I) Troop.GetMember(I)->Hp = 0;
  Host.Pool.push_back("left for the scene");
  B.PushFrame(0, Script({SetVar(1, 1), Wait(1), SetVar(1, 2), {CmdShowMessage, 0, {}, "Hi"}, SetVar(1, 3)}));
  B.UpdateBattle();
  EXPECT_EQ(Var(1), 1) << "runs with every enemy down; stops at the wait";
  EXPECT_EQ(Host.Pool.size(), 1u);
  for (int I = 0; I < 6; ++I) B.UpdateBattle();
  EXPECT_EQ(Var(1), 2);
  EXPECT_TRUE(Host.Visible);
  B.UpdateBattle();
  EXPECT_EQ(Var(1), 2) << "waits for the message window";
  Host.Hide();
  B.UpdateBattle();
  EXPECT_EQ(Var(1), 3);
  EXPECT_FALSE(B.IsRunning());
  EXPECT_EQ(Host.Pool.size(), 1u);
}

TEST_F(PrimeBattleScripterTest, BattleCommands) {
  System->SetScene(TSceneId::Battle);
  TLcfgPlayerItem& Hero = *LcfgPlayer->GetById(1);
  TLcfgMonsterItem& Second = *Troop.GetMember(1);
  Hero.SetStateCount(2, 1);
  Second.SetStateCount(1, 1);
  System->SetSwitch(3, 1);
  // clang-format off
  const struct { const char* Name; std::vector<int32_t> Args; bool Holds; } Branches[] = {
      {"switch on", {0, 3, 0}, true},
      {"switch off", {0, 3, 1}, false},
      {"variable", {1, 1, 0, 0, 0}, true},
      {"an actor under a random attack can act", {2, 1}, true},
      {"an actor absent from the database", {2, 9}, false},
      {"an enemy that can act", {3, 0}, true},
      {"an enemy that cannot", {3, 1}, false},
      {"an enemy the troop lacks", {3, 7}, false},
      {"no target kind", {4, 0}, false},
      {"no command kind", {5, 1, 0}, false},
  };
  // clang-format on
  for (const auto& C : Branches) {
    SCOPED_TRACE(C.Name);
    System->SetVariable(1, 0);
    System->SetVariable(2, 0);
    RunBattle(Script({{CmdBattleBranch, 0, C.Args},
                      SetVar(2, 1, 1),
                      {CmdBattleElseCase, 0},
                      SetVar(2, 2, 1),
                      {CmdBattleBranchEnd, 0}}));
    EXPECT_EQ(Var(2), C.Holds ? 1 : 2);
  }

  // Animations play on enemies only, whatever the on-actors argument says.
  if (LcfAnimation->FindOrCreate(1)->FrameCount() == 0) LcfAnimation->Find(1)->Patterns.Add();
  RunBattle(Script({{CmdBattleAnimation, 0, {1, 1, 0, 1, 0}}}));
  EXPECT_EQ(Troop.AnimationId, 1);
  EXPECT_EQ(Troop.AnimationTarget, 1) << "troop index 1, not the actor with id 1";
  EXPECT_FALSE(LcfgPlayer->AnimationRunning);
  RunBattle(Script({{CmdBattleAnimation, 0, {1, -3, 0, 1, 0}}}));
  EXPECT_EQ(Troop.AnimationTarget, AnimationTargetCode(TAnimationTarget::All));
  B.PushFrame(0, Script({{CmdBattleAnimation, 0, {1, 0, 1}}}));
  B.Step();
  EXPECT_EQ(B.WaitFrames, 2 * LcfAnimation->Find(1)->FrameCount());
}

// Enemy HP loss by an event is the battle's plain damage, with no number over the enemy: a
// blow that may not kill leaves 1 HP, one that may kills and starts the collapse.
TEST_F(PrimeBattleScripterTest, EnemyHpLossIsPlainDamage) {
  System->SetScene(TSceneId::Battle);
  TLcfgMonsterItem& First = *Troop.GetMember(0);
  RunBattle(Script({{CmdEnemyHp, 0, {0, 1, 0, 30, 0}}}));
  EXPECT_EQ(First.Hp, 70);
  RunBattle(Script({{CmdEnemyHp, 0, {0, 0, 0, 10, 0}}}));
  EXPECT_EQ(First.Hp, 80);
  RunBattle(Script({{CmdEnemyHp, 0, {0, 1, 0, 500, 0}}}));
  EXPECT_EQ(First.Hp, 1);
  EXPECT_EQ(First.CollapseTimer, 0);
  RunBattle(Script({{CmdEnemyHp, 0, {0, 1, 0, 500, 1}}}));
  EXPECT_EQ(First.Hp, 0);
  EXPECT_TRUE(First.HasState(1));
  EXPECT_GT(First.CollapseTimer, 0);
  EXPECT_EQ(First.PopupCounter, 0);
}

}  // namespace
