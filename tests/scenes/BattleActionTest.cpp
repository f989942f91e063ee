// The battle's actions on a scene object set up in-process: two actors against two enemies of
// one kind, every draw of the random generator scripted, the sounds played recorded by slot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/LD_Animation.h"
#include "data/LD_Attrib.h"
#include "data/LD_CBAData.h"
#include "data/LD_Item.h"
#include "data/LD_Monster.h"
#include "data/LD_Player.h"
#include "data/LD_Skill.h"
#include "data/LD_Status.h"
#include "data/LD_Vocabulary.h"
#include "data/Random.h"
#include "game/LGD_Monster.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "game/LGD_Screen.h"
#include "media/AuroraBitmap.h"
#include "media/AuroraBoard.h"
#include "media/AuroraPng.h"
#include "platform/KeyState.h"
#include "scenes/GameBattle.h"
#include "scenes/GameScenes.h"
#include "tests/game/RingAnimationKit.h"
#include "tests/scenes/BattleSceneKit.h"
#include "tests/scenes/SoundLog.h"
#include "tests/scenes/WindowRig.h"

namespace {

using scenetest::TSoundLog;

constexpr int EnemyDamaged = 7, ActorDamaged = 8, Evasion = 9, EnemyDefeated = 10;
constexpr const char* MissText = "Daneben";

// Conditions of the fixture.
constexpr int32_t Death = 1, Stun = 2, Blur = 3, Mirror = 4, Poison = 5;

class BattleActionTest : public windowtest::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    for (int32_t Id : {1, 2}) {
      TLcfPlayerItem& A = *LcfPlayer->Find(Id);
      Curves(A, 500, 50, 60, 20, 10);
      A.CriticalHits = false;
      A.UnarmedAnimation = 0;
    }
    TLcfMonsterItem& Slime = *LcfMonster->FindOrCreate(1);
    Slime.Name = "Slime";
    Slime.Params = {300, 40, 100, 20, 30, 10};
    while (LcfStatus->Count() < Poison) LcfStatus->Add();
    Status(Stun).Restriction = 1;  // cannot act
    Status(Stun).ReleaseChance = 1;
    Status(Blur).SpecialEffects[0] = true;    // every attack misses
    Status(Mirror).SpecialEffects[1] = true;  // skills are thrown back
    for (int32_t Id = Stun; Id <= Poison; ++Id) Status(Id).Priority = 10;
    LcfVocabulary->SetTerm(39, MissText);

    Scene = std::make_unique<TLcfBattleScene>();
    Scene->Create();
    battletest::JoinBattle(*System, *Scene);
    Sounds = std::make_unique<TSoundLog>();
  }
  void TearDown() override {
    Sounds.reset();
    battletest::LeaveBattle();
    Scene.reset();
    WindowTest::TearDown();
  }

  static void Curves(TLcfPlayerItem& A, int Hp, int Sp, int Attack, int Defence, int Agility) {
    for (size_t L = 0; L < 99; ++L) {
      A.Params[L] = uint16_t(Hp);
      A.Params[99 + L] = uint16_t(Sp);
      A.Params[2 * 99 + L] = uint16_t(Attack);
      A.Params[3 * 99 + L] = uint16_t(Defence);
      A.Params[4 * 99 + L] = uint16_t(Defence);
      A.Params[5 * 99 + L] = uint16_t(Agility);
    }
  }
  static TLcfStatusItem& Status(int32_t Id) { return *LcfStatus->Find(Id); }
  static TLcfSkillItem& Skill(int32_t Id) {
    TLcfSkillItem& S = *LcfSkill->FindOrCreate(Id);
    S.Name = "Skill" + std::to_string(Id);
    S.Animation = 0;  // no animation
    S.Variance = 0;   // no variance
    return S;
  }
  TLcfgPlayerItem& Actor(int32_t Index) { return *LcfgPartyInfo->GetMember(Index); }
  TLcfgMonsterItem& Enemy(int32_t Index) { return *LcfgMonster->GetMember(Index); }

  std::unique_ptr<TLcfBattleScene> Scene;
  std::unique_ptr<TSoundLog> Sounds;
};

// ---- hits and damage

struct THitCase {
  const char* Name;
  std::function<void(TLcfgMonsterItem& Attacker, TLcfgPlayerItem& Target)> Arrange;
  std::vector<int> Draws;
  int32_t HpLost;
  bool Missed;
};

// The slime (attack 100, agility 10, hit rate 90) hits the first actor (defence 20, agility 10,
// 500 HP): 100 div 2 - 20 div 4 = 45 before the variance of 45 * 4 div 10 = 18, so 36 to 54.
// Draws: the miss (of 10000), the critical hit (of 10000), the variance, the hit of the damage
// (of 100), its release roll (of 10).
TEST_F(BattleActionTest, AnEnemysHitFollowsItsChanceCriticalChargeVarianceAndRow) {
  const auto Nothing = [](TLcfgMonsterItem&, TLcfgPlayerItem&) {};
  const THitCase Cases[] = {
      {"a plain hit, the variance at its middle", Nothing, {1000, 9999, 9, 0, 9}, 45, false},
      {"the lowest variance", Nothing, {1000, 9999, 0, 0, 9}, 36, false},
      {"the highest variance", Nothing, {1000, 9999, 18, 0, 9}, 54, false},
      {"a miss: 10 percent", Nothing, {999}, 0, true},
      {"a target that evades every attack: no draw at all",
       [](TLcfgMonsterItem&, TLcfgPlayerItem& T) { T.AddState(Blur); },
       {},
       0,
       true},
      {"a target that cannot act never dodges",
       [](TLcfgMonsterItem&, TLcfgPlayerItem& T) { T.AddState(Stun); },
       {0, 9999, 9, 0, 9, 99},
       45,
       false},
      {"twice the agility: miss 15 percent",
       [](TLcfgMonsterItem&, TLcfgPlayerItem& T) { T.ChangeBuff(5, 10); },
       {1499},
       0,
       true},
      {"twice the agility: 15 percent is the edge",
       [](TLcfgMonsterItem&, TLcfgPlayerItem& T) { T.ChangeBuff(5, 10); },
       {1500, 9999, 9, 0, 9},
       45,
       false},
      {"the back row: miss 35 percent",
       [](TLcfgMonsterItem&, TLcfgPlayerItem& T) { T.Row = 1; },
       {3499},
       0,
       true},
      {"the back row takes 75 percent: 33, variance 13",
       [](TLcfgMonsterItem&, TLcfgPlayerItem& T) { T.Row = 1; },
       {3500, 9999, 6, 0, 9},
       33,
       false},
      {"a charged attack doubles",
       [](TLcfgMonsterItem& U, TLcfgPlayerItem&) {
         LcfMonster->Find(1)->CriticalHits = true;
         LcfMonster->Find(1)->CriticalChance = 4;
         U.Charged = 1;
       },
       {1000, 2500, 18, 0, 9},
       90,
       false},
      {"a critical hit triples, and a charge adds nothing to it",
       [](TLcfgMonsterItem& U, TLcfgPlayerItem&) {
         LcfMonster->Find(1)->CriticalHits = true;
         LcfMonster->Find(1)->CriticalChance = 4;
         U.Charged = 1;
       },
       {1000, 2499, 27, 0, 9},
       135,
       false},
  };
  for (const THitCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    LcfMonster->Find(1)->CriticalHits = false;
    TLcfgPlayerItem& T = Actor(0);
    TLcfgMonsterItem& U = Enemy(0);
    T.FullRecovery();
    T.Buffs = {};
    T.Row = 0;
    U.Charged = 0;
    C.Arrange(U, T);
    TSoundLog::Take();
    {
      TScriptedRandom Draws(C.Draws);
      Scene->BasicHit(U, T);
      EXPECT_EQ(Draws.Remaining(), 0u);
    }
    EXPECT_EQ(500 - T.Hp, C.HpLost);
    EXPECT_EQ(U.Charged, 0) << "the charge is spent either way";
    if (C.Missed) {
      EXPECT_EQ(TSoundLog::Take(), std::vector<int>{Evasion});
      EXPECT_EQ(T.PopupCounter, TLcfgUnitItem::PopupText);
    } else {
      EXPECT_EQ(TSoundLog::Take(), std::vector<int>{ActorDamaged});
      EXPECT_EQ(T.PopupCounter, 128);
      EXPECT_EQ(T.BattlePose, 8);
    }
  }
}

TEST_F(BattleActionTest, ACriticalHitFlashesTheScreen) {
  LcfMonster->Find(1)->CriticalHits = true;
  LcfMonster->Find(1)->CriticalChance = 1;
  TScriptedRandom Draws({1000, 0, 18, 0, 9});
  Scene->BasicHit(Enemy(0), Actor(0));
  EXPECT_EQ(LcfgScreen->FlashRed, 28);
  EXPECT_EQ(LcfgScreen->FlashFrames, 8);
}

struct TDamageCase {
  const char* Name;
  std::function<void(TLcfgPlayerItem& Target)> Arrange;
  int32_t Amount;
  std::vector<int> Draws;
  int32_t HpAfter;
};

TEST_F(BattleActionTest, DamageIsHalvedByDefendingBeforeTheCapAndHealsWhenNegative) {
  // Max HP 9999 here, so that the cap shows.
  Curves(*LcfPlayer->Find(1), 9999, 50, 60, 20, 10);
  const auto Defending = [](TLcfgPlayerItem& T) {
    T.Action.Kind = TActionKind::Basic;
    T.Action.SubKind = TBasicAction::Defend;
  };
  const TDamageCase Cases[] = {
      {"an odd amount, defended, rounds toward zero", Defending, 45, {0, 9}, 9999 - 22},
      {"halved first, then capped at 9999", Defending, 25000, {0}, 0},
      {"strong defence quarters it",
       [&](TLcfgPlayerItem& T) {
         Defending(T);
         T.Flags[3] = true;
       },
       25000,
       {0, 9},
       9999 - 6250},
      {"undefended it is capped at 9999", [](TLcfgPlayerItem&) {}, 30000, {0}, 0},
      {"negative damage heals, with its own hit draw",
       [](TLcfgPlayerItem& T) { T.Hp = 100; },
       -30,
       {0, 0, 9},
       130},
      {"the most negative amount heals the most",
       [](TLcfgPlayerItem& T) { T.Hp = 100; },
       INT32_MIN,
       {0, 0, 9},
       9999},
  };
  for (const TDamageCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TLcfgPlayerItem& T = Actor(0);
    T.RemoveState(Death);
    T.FullRecovery();
    T.Action.Reset();
    T.Flags[3] = false;
    C.Arrange(T);
    TScriptedRandom Draws(C.Draws);
    EXPECT_TRUE(Scene->ApplyDamage(T, C.Amount, 128, 10, 100));
    EXPECT_EQ(T.Hp, C.HpAfter);
    EXPECT_EQ(T.HasState(Death), C.HpAfter == 0) << "a blow that kills leaves the death condition";
    EXPECT_EQ(Draws.Remaining(), 0u);
  }
}

TEST_F(BattleActionTest, DamageThatMissesItsHitChanceDoesNothing) {
  TScriptedRandom Draws({50});
  EXPECT_FALSE(Scene->ApplyDamage(Enemy(0), 100, 128, 10, 50));
  EXPECT_EQ(Enemy(0).Hp, 300);
  EXPECT_TRUE(TSoundLog::Take().empty());
}

TEST_F(BattleActionTest, AnEnemyDefeatedCollapsesWithItsSounds) {
  TScriptedRandom Draws({0});
  EXPECT_TRUE(Scene->ApplyDamage(Enemy(1), 400, 128, 10, 100));
  EXPECT_EQ(Enemy(1).Hp, 0);
  EXPECT_EQ(Enemy(1).CollapseTimer, TLcfgMonsterItem::CollapseFrames);
  EXPECT_EQ(Enemy(1).HitBlinkTimer, 20);
  EXPECT_EQ(TSoundLog::Take(), (std::vector<int>{EnemyDamaged, EnemyDefeated}));
}

// ---- conditions each turn

TEST_F(BattleActionTest, ConditionsTakeTheirTollEachTurnAndWearOffAfterTheirHoldTurns) {
  TLcfStatusItem& P = Status(Poison);
  P.HoldTurns = 2;  // held at least 2 turns
  P.ReleaseChance = 50;
  P.HpChangeKind = int32_t(TStatusChange::Lose);  // HP lost: 10 percent + 5
  P.TurnAndStepChanges[TLcfStatusItem::HpTurnPercent] = 10;
  P.TurnAndStepChanges[TLcfStatusItem::HpTurnFixed] = 5;
  P.SpChangeKind = int32_t(TStatusChange::Gain);  // SP gained: 7
  P.TurnAndStepChanges[TLcfStatusItem::SpTurnFixed] = 7;
  TLcfgPlayerItem& A = Actor(0);
  A.AddState(Poison);
  A.Sp = 10;
  struct TRound {
    std::vector<int> Draws;
    int32_t Hp, Sp, Count;
  };
  const TRound Rounds[] = {
      {{}, 445, 17, 2},
      {{}, 390, 24, 3},
      {{50}, 335, 31, 4},  // past its hold turns: 50 is not below the release chance
      {{49}, 335, 31, 0},  // released, and no toll that turn
  };
  for (const TRound& R : Rounds) {
    TScriptedRandom Draws(R.Draws);
    Scene->UpdateConditionsPerTurn(A);
    EXPECT_EQ(A.Hp, R.Hp);
    EXPECT_EQ(A.Sp, R.Sp);
    EXPECT_EQ(A.GetStateCount(Poison), R.Count);
    EXPECT_EQ(Draws.Remaining(), 0u);
  }
  A.AddState(Poison);
  A.Hp = 20;
  Scene->UpdateConditionsPerTurn(A);
  EXPECT_EQ(A.Hp, 1) << "the toll never kills";
}

// ---- the effect primitives

struct TPrimitiveCase {
  const char* Name;
  std::function<bool(TLcfBattleScene&, TLcfgPlayerItem& Actor, TLcfgMonsterItem& Enemy)> Run;
  std::vector<int> Draws;
  bool Happened;
  std::function<void(TLcfgPlayerItem& Actor, TLcfgMonsterItem& Enemy)> Check;
};

TEST_F(BattleActionTest, EffectPrimitivesChangeWhatTheySayAndTellWhetherAnythingHappened) {
  using S = TLcfBattleScene;
  using A = TLcfgPlayerItem;
  using E = TLcfgMonsterItem;
  const TPrimitiveCase Cases[] = {
      {"a heal misses its chance",
       [](S& Sc, A& T, E&) { return Sc.Heal(T, 50, 40); },
       {40},
       false,
       [](A& T, E&) { EXPECT_EQ(T.Hp, 400); }},
      {"a heal",
       [](S& Sc, A& T, E&) { return Sc.Heal(T, 50, 40); },
       {39},
       true,
       [](A& T, E&) { EXPECT_EQ(T.Hp, 450); }},
      {"no heal for the dead",
       [](S& Sc, A& T, E&) {
         T.AddState(Death);
         return Sc.Heal(T, 50, 100);
       },
       {0},
       false,
       [](A& T, E&) { EXPECT_EQ(T.Hp, 0); }},
      {"SP raised even at the maximum",
       [](S& Sc, A& T, E&) { return Sc.RaiseStat(T, 1, 100, 5); },
       {0},
       true,
       [](A& T, E&) { EXPECT_EQ(T.Sp, 50); }},
      {"attack raised up to twice the base",
       [](S& Sc, A& T, E&) { return Sc.RaiseStat(T, 2, 100, 5000); },
       {0},
       true,
       [](A& T, E&) { EXPECT_EQ(T.Buffs[0], 60); }},
      {"attack lowered by at most 999, to half the base",
       [](S& Sc, A& T, E&) { return Sc.LowerStat(T, 2, 100, 5000); },
       {0},
       true,
       [](A& T, E&) { EXPECT_EQ(T.Buffs[0], -30); }},
      {"SP lowered from 0: nothing",
       [](S& Sc, A& T, E&) {
         T.Sp = 0;
         return Sc.LowerStat(T, 1, 100, 5);
       },
       {0},
       false,
       [](A&, E&) {}},
      {"HP drained up to what the target has",
       [](S& Sc, A& T, E& U) {
         T.Hp = 100;
         U.Hp = 200;
         return Sc.DrainHp(U, T, 100, 150);
       },
       {0},
       true,
       [](A& T, E& U) {
         EXPECT_EQ(T.Hp, 0);
         EXPECT_EQ(U.Hp, 300);
       }},
      {"HP drained from a defender is halved",
       [](S& Sc, A& T, E& U) {
         T.Action.Kind = TActionKind::Basic;
         T.Action.SubKind = TBasicAction::Defend;
         U.Hp = 100;
         return Sc.DrainHp(U, T, 100, 81);
       },
       {0},
       true,
       [](A& T, E& U) {
         EXPECT_EQ(T.Hp, 360);
         EXPECT_EQ(U.Hp, 140);
       }},
      {"SP drained",
       [](S& Sc, A& T, E& U) { return Sc.DrainSp(U, T, 100, 30); },
       {0},
       true,
       [](A& T, E& U) {
         EXPECT_EQ(T.Sp, 20);
         EXPECT_EQ(U.Sp, 40);
       }},
      {"a condition held already counts as inflicted",
       [](S& Sc, A& T, E&) {
         T.AddState(Poison);
         return Sc.InflictCondition(T, Poison, 100);
       },
       {},
       true,
       [](A&, E&) {}},
      {"a condition inflicted by the rank's chance: 60 of 100",
       [](S& Sc, A& T, E&) { return Sc.InflictCondition(T, Poison, 100); },
       {59},
       true,
       [](A& T, E&) { EXPECT_TRUE(T.HasState(Poison)); }},
      {"a condition resisted by the rank's chance",
       [](S& Sc, A& T, E&) { return Sc.InflictCondition(T, Poison, 100); },
       {60},
       false,
       [](A& T, E&) { EXPECT_FALSE(T.HasState(Poison)); }},
      {"death inflicted defeats",
       [](S& Sc, A&, E& U) { return Sc.InflictCondition(U, Death, 100); },
       {0},
       true,
       [](A&, E& U) { EXPECT_EQ(U.CollapseTimer, TLcfgMonsterItem::CollapseFrames); }},
      {"a condition cured",
       [](S& Sc, A& T, E&) {
         T.AddState(Poison);
         return Sc.CureCondition(T, Poison, 30);
       },
       {29},
       true,
       [](A& T, E&) { EXPECT_FALSE(T.HasState(Poison)); }},
      {"a condition not held is not cured",
       [](S& Sc, A& T, E&) { return Sc.CureCondition(T, Poison, 100); },
       {0},
       false,
       [](A&, E&) {}},
  };
  for (const TPrimitiveCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    A& T = Actor(0);
    E& U = Enemy(0);
    T.FullRecovery();
    T.Hp = 400;
    T.Buffs = {};
    T.Action.Reset();
    U.Setup(1);
    U.Sp = 10;
    TScriptedRandom Draws(C.Draws);
    EXPECT_EQ(C.Run(*Scene, T, U), C.Happened);
    C.Check(T, U);
    EXPECT_EQ(Draws.Remaining(), 0u);
  }
}

// ---- skills

TEST_F(BattleActionTest, AnEnemysSkillOnAnActorWhoThrowsItBackHitsTheEnemy) {
  TLcfSkillItem& Bolt = Skill(1);
  Bolt.Power = 50;  // power
  Bolt.AttackInfluence = Bolt.SpiritInfluence = 0;
  Bolt.EffectFlags[0] = true;
  TLcfgMonsterItem& U = Enemy(0);
  U.Action.Kind = TActionKind::Skill;
  U.Action.SkillId = 1;
  U.Action.TargetKind = TTargetKind::Actor;
  U.Action.TargetIndex = 0;
  {
    TScriptedRandom Draws({0, 9});
    Scene->PlaySkillAnimation(U);
    EXPECT_EQ(Draws.Remaining(), 0u);
  }
  EXPECT_EQ(Actor(0).Hp, 450);
  EXPECT_EQ(U.Hp, 300);

  Actor(0).FullRecovery();
  Actor(0).AddState(Mirror);
  {
    TScriptedRandom Draws({0, 9});
    Scene->PlaySkillAnimation(U);
    EXPECT_EQ(Draws.Remaining(), 0u);
  }
  EXPECT_EQ(Actor(0).Hp, 500);
  EXPECT_EQ(U.Hp, 250);
  EXPECT_EQ(Scene->ReflectionKind, 3);
}

// A skill whose failure reads as evaded weighs agility and evasion into its hit, as an attack
// does (but no row); any other skill hits by its own rate. An actor's skill of hit 80 on the
// slime: miss 20, times 1.5 when the slime's agility is twice the actor's, so hit 70. At hit 95
// on a slime half as quick again as the actor (agility 15 against 10, as 3 against 2) the miss
// is 5 x 1.25 = 6.25: a hit of 93.75, truncated to 93.
TEST_F(BattleActionTest, ASkillThatCanBeEvadedWeighsAgilityIntoItsHit) {
  TLcfSkillItem& Cut = Skill(1);
  Cut.Power = 50;
  Cut.AttackInfluence = Cut.SpiritInfluence = 0;
  Cut.EffectFlags[0] = true;
  const struct {
    const char* Name;
    int32_t Failure;  // skill chunk 7
    int32_t Rate;
    int32_t SlimeAgility;  // the actor's is 10
    bool Stunned;
    int Draw;
    bool Lands;
  } Cases[] = {
      {"a plain skill: its own rate of 80", 0, 80, 20, false, 79, true},
      {"evadable: 69 is within 70", 3, 80, 20, false, 69, true},
      {"evadable: 70 is not", 3, 80, 20, false, 70, false},
      {"evadable, but the target cannot act", 3, 80, 20, true, 99, true},
      {"evadable on a fraction: 92 is within 93.75", 3, 95, 15, false, 92, true},
      {"evadable on a fraction: 93 is not", 3, 95, 15, false, 93, false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Cut.FailureKind = C.Failure;
    Cut.SuccessRate = C.Rate;
    TLcfgMonsterItem& T = Enemy(0);
    T.Setup(1);
    T.ChangeBuff(5, C.SlimeAgility - 10);
    if (C.Stunned) T.AddState(Stun);
    TLcfgPlayerItem& U = Actor(0);
    U.Action.Kind = TActionKind::Skill;
    U.Action.SkillId = 1;
    TSoundLog::Take();
    TScriptedRandom Draws(C.Lands ? std::vector<int>{C.Draw, 9} : std::vector<int>{C.Draw});
    Scene->ApplySkillEffect(U, T);
    EXPECT_EQ(Draws.Remaining(), 0u);
    EXPECT_EQ(T.Hp, C.Lands ? 250 : 300);
    EXPECT_EQ(TSoundLog::Take(), std::vector<int>{C.Lands ? EnemyDamaged : Evasion});
  }
}

// A success rate at either end of the 32-bit range on a target twice as quick: the evasion puts
// the hit far outside 0..100, and the skill then always or never lands.
TEST_F(BattleActionTest, AnEvadableSkillOfARateAtTheEndsOfTheRangeLandsAlwaysOrNever) {
  TLcfSkillItem& Cut = Skill(1);
  Cut.Power = 50;
  Cut.AttackInfluence = Cut.SpiritInfluence = 0;
  Cut.EffectFlags[0] = true;
  Cut.FailureKind = 3;
  const struct {
    int32_t Rate;
    int Draw;
    bool Lands;
  } Cases[] = {{INT32_MAX, 99, true}, {INT32_MIN, 0, false}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Rate);
    Cut.SuccessRate = C.Rate;
    TLcfgMonsterItem& T = Enemy(0);
    T.Setup(1);
    T.ChangeBuff(5, 10);
    TLcfgPlayerItem& U = Actor(0);
    U.Action.Kind = TActionKind::Skill;
    U.Action.SkillId = 1;
    TScriptedRandom Draws(C.Lands ? std::vector<int>{C.Draw, 9} : std::vector<int>{C.Draw});
    Scene->ApplySkillEffect(U, T);
    EXPECT_EQ(Draws.Remaining(), 0u);
    EXPECT_EQ(T.Hp, C.Lands ? 250 : 300);
  }
}

// A harmful skill lowers parameters only after its HP or SP part took, or when it has none.
TEST_F(BattleActionTest, AHarmfulSkillLowersParametersOnlyWhenItsHpPartTookOrItHasNone) {
  TLcfSkillItem& Sap = Skill(1);
  Sap.Power = 50;
  Sap.AttackInfluence = Sap.SpiritInfluence = 0;
  Sap.SuccessRate = 50;
  Sap.EffectFlags[2] = true;  // lowers attack
  const struct {
    const char* Name;
    bool Damages;
    std::vector<int> Draws;
    int32_t Hp, AttackBuff;
  } Cases[] = {
      {"the damage misses: attack untouched", true, {50}, 300, 0},
      {"the damage lands: attack lowered too", true, {0, 9, 0}, 250, -50},
      {"no HP part: attack lowered", false, {0}, 300, -50},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Sap.EffectFlags[0] = C.Damages;
    TLcfgMonsterItem& T = Enemy(0);
    T.Setup(1);
    TLcfgPlayerItem& U = Actor(0);
    U.Action.Kind = TActionKind::Skill;
    U.Action.SkillId = 1;
    TScriptedRandom Draws(C.Draws);
    Scene->ApplySkillEffect(U, T);
    EXPECT_EQ(Draws.Remaining(), 0u);
    EXPECT_EQ(T.Hp, C.Hp);
    EXPECT_EQ(T.Buffs[0], C.AttackBuff);
  }
}

TEST_F(BattleActionTest, AReviveSkillLeavesTheSkillsHealLessOne) {
  TLcfSkillItem& Life = Skill(1);
  Life.Scope = 3;
  Life.Power = 100;
  Life.AttackInfluence = Life.SpiritInfluence = 0;
  Life.EffectFlags[0] = true;
  Life.ConditionFlags.Values = {1};  // death
  TLcfgPlayerItem& U = Actor(1);
  TLcfgPlayerItem& T = Actor(0);
  T.AddState(Death);
  U.Action.Kind = TActionKind::Skill;
  U.Action.SkillId = 1;
  TScriptedRandom Draws({0, 0});  // the heal's chance (no heal at 0 HP), the cure's
  Scene->ApplySkillEffect(U, T);
  EXPECT_FALSE(T.HasState(Death));
  EXPECT_EQ(T.Hp, 100);
}

// A revival whose amount is the lowest the range holds (a power at the 32-bit maximum that the
// target takes at -200 percent, or a medicine of the lowest fixed amount) heals nothing beyond
// the 1 HP of the revival: it never wraps round into a full heal.
TEST_F(BattleActionTest, ARevivalOfTheLowestAmountLeavesTheOneHpOfTheRevival) {
  TLcfAttribItem& Drain = *LcfAttrib->FindOrCreate(1);
  Drain.Kind = uint8_t(TAttribKind::Magical);
  Drain.Rates.fill(-200);
  TLcfItemItem& Ash = *LcfItem->FindOrCreate(1);
  Ash.Name = "Ash", Ash.ItemType = 6, Ash.Uses = 0;
  Ash.Recovery = {-100, INT32_MIN, 0, 0};
  Ash.ConditionFlags.Values = {1};  // death
  const struct {
    const char* Name;
    bool Medicine, ChangesHp;
    std::vector<int> Draws;
  } Cases[] = {
      {"a skill that heals", false, true, {0, 0}},  // the heal's chance, the cure's
      {"a skill that revives by a share of the maximum", false, false, {0}},
      {"a medicine", true, false, {0}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TLcfSkillItem& Life = Skill(1);
    Life.Scope = 3;
    Life.Power = INT32_MAX;
    Life.AttackInfluence = Life.SpiritInfluence = 0;
    Life.EffectFlags[0] = C.ChangesHp;
    Life.ConditionFlags.Values = {1};
    Life.AttributeFlags.Values = {1};
    TLcfgPlayerItem& U = Actor(1);
    TLcfgPlayerItem& T = Actor(0);
    T.AddState(Death);
    ASSERT_EQ(T.Hp, 0);
    U.Action.Kind = C.Medicine ? TActionKind::Item : TActionKind::Skill;
    U.Action.SkillId = 1;
    U.Action.SecondId = 1;
    TScriptedRandom Draws(C.Draws);
    if (C.Medicine)
      Scene->ApplyMedicine(U, T);
    else
      Scene->ApplySkillEffect(U, T);
    EXPECT_EQ(Draws.Remaining(), 0u);
    EXPECT_FALSE(T.HasState(Death));
    EXPECT_EQ(T.Hp, 1);
  }
}

// ---- the acting actor and its display

// Frames of the actors' display until the actor is idle again; how many it took.
int RunDisplay(TLcfgPlayerItem& A) {
  int Frames = 0;
  while (A.Acted == 2 && Frames < 600) {
    LcfgPlayer->UpdateBattle();
    ++Frames;
  }
  return Frames;
}

TEST_F(BattleActionTest, AnActorsAttackLandsAtTheHitMomentOfItsPoseAndHoldsOthersBackTillItEnds) {
  TLcfgPlayerItem& A = Actor(0);
  A.Action.Kind = TActionKind::Basic;
  A.Action.SubKind = TBasicAction::Attack;
  A.Action.TargetKind = TTargetKind::Enemy;
  A.Action.TargetIndex = 0;
  A.Acted = 1;
  EXPECT_TRUE(Scene->ExecuteAction(A));
  EXPECT_EQ(A.Acted, 2);
  EXPECT_EQ(A.BattlePose, 12);
  EXPECT_EQ(Enemy(0).Hp, 300) << "nothing lands before the pose shows the hit";

  Actor(1).Action.Kind = TActionKind::Basic;
  Actor(1).Action.TargetKind = TTargetKind::Enemy;
  EXPECT_FALSE(Scene->ExecuteAction(Actor(1))) << "another actor waits while one acts";
  EXPECT_FALSE(Scene->ExecuteAction(Enemy(1))) << "so does an enemy";

  // The hand attack of 60 against defence 20: 30 - 5, the front row's 125 percent: 31, variance 12.
  TScriptedRandom Draws({1000, 9999, 6, 0, 9});
  EXPECT_GT(RunDisplay(A), 1);
  EXPECT_EQ(A.Acted, 0);
  EXPECT_EQ(Enemy(0).Hp, 300 - 31);
  EXPECT_EQ(Draws.Remaining(), 0u);
}

// A bow whose battle data makes it a missile lands its hits when its arrow arrives (20 frames at
// speed 0): at the middle of all enemies one hit on each, or at each enemy in turn, one after
// the other. Until the last has landed and the pose has ended, nobody else acts.
TEST_F(BattleActionTest, AMissileLandsItsHitsWhenItArrivesAndHoldsOthersBackTillTheLast) {
  TLcfItemItem& Bow = *LcfItem->FindOrCreate(1);
  Bow.ItemType = 1;
  Bow.Animation = 0;
  TLcfCBADataItem& Data = *Bow.BattleData.FindOrCreate(1);
  Data.IsMissile = true;
  TLcfgPlayerItem& A = Actor(0);
  A.SetEquipmentRaw(0, 1);
  const struct {
    const char* Name;
    int32_t Mode;
    std::vector<int> LandedAt;  // the frame each enemy was hit, from the frame after the action
  } Cases[] = {
      {"at the middle of all", TLcfCBADataItem::MissileAtCentre, {21, 21}},
      {"at each in turn", TLcfCBADataItem::MissileInTurn, {21, 51}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Data.MissileTarget = C.Mode;
    for (int K : {0, 1}) Enemy(K).Hp = 300;
    A.Action.Kind = TActionKind::Basic;
    A.Action.SubKind = TBasicAction::Attack;
    A.Action.TargetKind = TTargetKind::Enemies;
    A.Acted = 1;
    ASSERT_TRUE(Scene->ExecuteAction(A));
    // Each hit as in the actor's plain attack: 31 damage.
    TScriptedRandom Draws({1000, 9999, 6, 0, 9, 1000, 9999, 6, 0, 9});
    std::vector<int> LandedAt(2, 0);
    int Frames = 0;
    while (A.Acted == 2 && Frames < 600) {
      ++Frames;
      LcfgPlayer->UpdateBattle();
      for (int K : {0, 1})
        if (LandedAt[size_t(K)] == 0 && Enemy(K).Hp != 300) LandedAt[size_t(K)] = Frames;
      if (A.Acted == 2) {
        Actor(1).Action.Kind = TActionKind::Basic;
        Actor(1).Action.TargetKind = TTargetKind::Enemy;
        EXPECT_FALSE(Scene->ExecuteAction(Actor(1))) << Frames;
      }
    }
    EXPECT_EQ(LandedAt, C.LandedAt);
    EXPECT_EQ(Enemy(0).Hp, 300 - 31);
    EXPECT_EQ(Enemy(1).Hp, 300 - 31);
    EXPECT_EQ(Draws.Remaining(), 0u);
    EXPECT_EQ(Frames, C.LandedAt.back() + 10) << "the pose shows each hit 30 frames at least";
  }
}

TEST_F(BattleActionTest, AWeaponInflictsOrCuresItsConditionsOnAHitThatLeavesTheTargetStanding) {
  TLcfItemItem& Dagger = *LcfItem->FindOrCreate(1);
  Dagger.ItemType = 1;
  Dagger.Animation = 0;
  Dagger.ConditionFlags.Values = {0, 0, 0, 0, 1};  // poison
  Dagger.ConditionChance = 100;
  TLcfgPlayerItem& A = Actor(0);
  A.SetEquipmentRaw(0, 1);
  const auto Attack = [&](int32_t Target, std::vector<int> Draws) {
    A.Action.Kind = TActionKind::Basic;
    A.Action.SubKind = TBasicAction::Attack;
    A.Action.TargetKind = TTargetKind::Enemy;
    A.Action.TargetIndex = Target;
    A.Acted = 1;
    TScriptedRandom Script(std::move(Draws));
    EXPECT_TRUE(Scene->ExecuteAction(A));
    RunDisplay(A);
    EXPECT_EQ(Script.Remaining(), 0u);
  };
  // The hit, then the enemy's rank 1 for poison: 80 of 100.
  Attack(0, {1000, 9999, 6, 0, 9, 79});
  EXPECT_TRUE(Enemy(0).HasState(Poison));
  // The poisoned first enemy's turn upkeep draws first from now on (it keeps the poison).
  Attack(1, {99, 1000, 9999, 6, 0, 9, 80});
  EXPECT_FALSE(Enemy(1).HasState(Poison));

  Dagger.ConditionMode = 1;  // the weapon cures what it carries instead
  // Poisoned: the release roll of the damage (never) comes first, then the cure at 100.
  Attack(0, {99, 1000, 9999, 6, 0, 9, 99, 99});
  EXPECT_FALSE(Enemy(0).HasState(Poison));
}

struct TPoseCase {
  const char* Name;
  int32_t Movement;  // of the weapon's battle data: 0 none, 1 step, 2 jump, 3 to the target
  uint8_t TargetKind;
  int32_t ActorX;
  int32_t Mirrored;
  int32_t ToX, ToY, Move, MirroredAfter;
};

TEST_F(BattleActionTest, AnAttackingActorStepsOrMovesToTheSideOfItsTargetThatFacesIt) {
  TLcfItemItem& Sword = *LcfItem->FindOrCreate(1);
  Sword.ItemType = 1;
  Sword.Animation = 0;
  TLcfgPlayerItem& A = Actor(0);
  A.SetEquipmentRaw(0, 1);
  TLcfgMonsterItem& E = Enemy(0);
  E.Sheet().SetSize(40, 30);
  E.ScreenX = 80;
  E.ScreenY = 90;
  const TPoseCase Cases[] = {
      {"no movement", 0, 3, 240, 0, 240, 100, 0, 0},
      {"a step toward the enemies on the left", 1, 3, 240, 0, 216, 100, 1, 0},
      {"a jump toward the enemies on the right", 2, 3, 240, 1, 264, 100, 2, 1},
      {"to the right side of the enemy", 3, 3, 240, 0, 100, 90, 3, 0},
      {"an actor left of the enemy goes to its left side and turns", 3, 3, 40, 0, 60, 90, 3, 1},
      {"never to the target of an attack on all", 3, 4, 240, 0, 240, 100, 0, 0},
  };
  for (const TPoseCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Sword.BattleData.FindOrCreate(1)->Movement = C.Movement;
    A.ScreenX = A.HomeX = C.ActorX;
    A.ScreenY = A.HomeY = 100;
    A.Mirrored = C.Mirrored;
    A.ActionState = TActionMarker::Basic;
    A.Action.TargetKind = TTargetKindByte(C.TargetKind);
    A.Action.TargetIndex = 0;
    Scene->SetAttackPose(A);
    EXPECT_EQ(A.BattlePose, 12);
    EXPECT_EQ(A.Display.MovementKind, C.Move);
    if (C.Move != 0) {
      EXPECT_EQ(A.TargetX, C.ToX);
      EXPECT_EQ(A.TargetY, C.ToY);
    }
    EXPECT_EQ(A.Mirrored, C.MirroredAfter);
  }
}

// A skill's battle data is looked up by the actor's id, as a weapon's is, not by the battler
// animation set the actor shows.
TEST_F(BattleActionTest, ASkillsBattleDataIsTheActorsOwnEntry) {
  TLcfSkillItem& Cut = Skill(1);
  Cut.BattleData.FindOrCreate(1)->Movement = 1;  // a step
  Cut.BattleData.FindOrCreate(1)->SkillPose = 7;
  Cut.BattleData.FindOrCreate(2)->Movement = 0;
  Cut.BattleData.FindOrCreate(2)->SkillPose = 3;
  TLcfgPlayerItem& A = Actor(0);
  ASSERT_EQ(A.Id(), 1);
  A.BattlerAnimationSet = 2;
  A.ScreenX = A.HomeX = 240;
  A.ScreenY = A.HomeY = 100;
  A.Action.Kind = TActionKind::Skill;
  A.Action.SkillId = 1;
  A.Action.TargetKind = TTargetKind::Enemy;
  A.Action.TargetIndex = 0;
  Scene->UseSkill(A);
  EXPECT_EQ(A.Display.SkillPose, 7);
  EXPECT_EQ(A.Display.MovementKind, 1);
  EXPECT_EQ(A.TargetX, 216);
}

TEST_F(BattleActionTest, ActionsThatNoLongerHoldAreDroppedForEnemiesAndKeptForActors) {
  TLcfSkillItem& Costly = Skill(1);
  Costly.Cost = 99;
  for (TLcfgUnitItem* U : {static_cast<TLcfgUnitItem*>(&Actor(0)), static_cast<TLcfgUnitItem*>(&Enemy(0))}) {
    U->Action.Kind = TActionKind::Skill;
    U->Action.SkillId = 1;
    U->Acted = 1;
  }
  EXPECT_FALSE(Scene->ExecuteAction(Actor(0))) << "the actor stays at the head of the queue";
  EXPECT_TRUE(Scene->ExecuteAction(Enemy(0))) << "the enemy's action is dropped";
  EXPECT_EQ(Actor(0).Acted, 0);
  EXPECT_TRUE(Scene->EventsPending);

  Enemy(0).Action.Kind = TActionKind::Basic;
  Enemy(0).Action.TargetKind = TTargetKind::Actor;
  Scene->FirstStrike = true;
  EXPECT_TRUE(Scene->ExecuteAction(Enemy(0)));
  EXPECT_EQ(Actor(0).Hp, 500) << "no enemy acts in a first strike";
}

// Each check an action must pass when its turn comes: an actor that fails stays at the head of
// the queue (false), an enemy's action is dropped (true); neither acts, both are idle again.
TEST_F(BattleActionTest, AnActionIsCheckedForItsSkillItsItemAndItsTargetWhenItsTurnComes) {
  Skill(1).Cost = 99;
  const struct {
    const char* Name;
    bool ByActor;
    uint8_t Kind;
    uint8_t TargetKind;
    int32_t TargetIndex;
  } Cases[] = {
      {"an actor's skill it lacks the SP for", true, 1, 3, 0},
      {"an actor's item the party no longer holds", true, 3, 1, 0},
      {"an actor's aim at a member past the party", true, 0, 1, 2},
      {"an enemy's skill it lacks the SP for", false, 1, 1, 0},
      {"an enemy's aim at a member past the party", false, 0, 1, 2},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TLcfgUnitItem& U = C.ByActor ? static_cast<TLcfgUnitItem&>(Actor(0)) : Enemy(0);
    U.Action.Reset();
    U.Action.Kind = TActionKindByte(C.Kind);
    U.Action.SkillId = 1;
    U.Action.SecondId = 1;
    U.Action.TargetKind = TTargetKindByte(C.TargetKind);
    U.Action.TargetIndex = C.TargetIndex;
    U.Acted = 1;
    Scene->EventsPending = false;
    EXPECT_EQ(Scene->ExecuteAction(U), !C.ByActor);
    EXPECT_EQ(U.Acted, 0);
    EXPECT_TRUE(Scene->EventsPending);
    EXPECT_EQ(Actor(0).Hp + Actor(1).Hp, 1000) << "nobody was hit";
    EXPECT_EQ(U.FlashStrength, 0.0) << "it never began: no flash";
  }
}

// A member still marked acting that has since fallen out of the fight holds the next actor back
// once only: its mark is cleared, and the next try goes ahead.
TEST_F(BattleActionTest, AnActingMemberOutOfTheFightIsClearedAndHoldsTheNextActorBackOnce) {
  Status(Poison).Restriction = 1;  // cannot act, and with no release chance: out of the fight
  Status(Poison).ReleaseChance = 0;
  TLcfgPlayerItem& Fallen = Actor(1);
  Fallen.AddState(Poison);
  ASSERT_TRUE(Fallen.IsHelpless());
  Fallen.Acted = 2;
  TLcfgPlayerItem& A = Actor(0);
  A.Action.Kind = TActionKind::Basic;
  A.Action.SubKind = TBasicAction::Defend;  // defend
  A.Acted = 1;
  Scene->EventsPending = false;
  EXPECT_FALSE(Scene->ExecuteAction(A));
  EXPECT_EQ(Fallen.Acted, 0);
  EXPECT_TRUE(Scene->EventsPending);
  EXPECT_EQ(A.Acted, 1) << "still waiting at the head of the queue";
  TScriptedRandom Draws({99});  // the fallen member's condition past its hold turns stays
  EXPECT_TRUE(Scene->ExecuteAction(A));
  EXPECT_EQ(A.BattlePose, 10);
  EXPECT_EQ(Draws.Remaining(), 0u);
}

TEST_F(BattleActionTest, AnActorsSkillCostsItsSpWhenItStartsAndTakesEffectWhenThePoseHasShownIt) {
  TLcfSkillItem& Bolt = Skill(1);
  Bolt.Cost = 12;
  Bolt.Power = 40;
  Bolt.AttackInfluence = Bolt.SpiritInfluence = 0;
  Bolt.EffectFlags[0] = true;
  TLcfgPlayerItem& A = Actor(0);
  A.LearnSkill(1);
  A.Action.Kind = TActionKind::Skill;
  A.Action.SkillId = 1;
  A.Action.TargetKind = TTargetKind::Enemy;
  A.Action.TargetIndex = 1;
  A.Acted = 1;
  EXPECT_TRUE(Scene->ExecuteAction(A));
  EXPECT_EQ(A.Sp, 38);
  EXPECT_EQ(Enemy(1).Hp, 300);
  A.Action.Kind = TActionKind::None;  // as the ready queue leaves it once the action has started
  TScriptedRandom Draws({0, 9});
  RunDisplay(A);
  EXPECT_EQ(A.Acted, 0);
  EXPECT_EQ(Enemy(1).Hp, 260);
  EXPECT_EQ(A.Sp, 38);
}

// A skill on a whole side thrown back by the battler it names comes down on every member of the
// thrower's side, and on nobody it was aimed at.
TEST_F(BattleActionTest, ASkillOnAWholeSideThrownBackHitsTheWholeOtherSide) {
  TLcfSkillItem& Storm = Skill(1);
  Storm.Scope = 1;  // all enemies of the user
  Storm.Power = 50;
  Storm.AttackInfluence = Storm.SpiritInfluence = 0;
  Storm.EffectFlags[0] = true;
  // Two hits, each: the hit of the damage, its release roll.
  const std::vector<int> TwoHits = {0, 9, 0, 9};
  {
    SCOPED_TRACE("an enemy's skill on all actors, the first throwing it back");
    Actor(0).AddState(Mirror);
    TLcfgMonsterItem& U = Enemy(0);
    U.Action.Kind = TActionKind::Skill;
    U.Action.SkillId = 1;
    U.Action.TargetKind = TTargetKind::Actors;
    U.Action.TargetIndex = 0;
    TScriptedRandom Draws(TwoHits);
    Scene->PlaySkillAnimation(U);
    EXPECT_EQ(Draws.Remaining(), 0u);
    EXPECT_EQ(Scene->ReflectionKind, 4);
    EXPECT_EQ(Enemy(0).Hp, 250);
    EXPECT_EQ(Enemy(1).Hp, 250);
    EXPECT_EQ(Actor(0).Hp + Actor(1).Hp, 1000);
    Actor(0).RemoveState(Mirror);
    while (LcfgMonster->AnimationRunning) LcfgMonster->UpdateBattle();
  }
  {
    SCOPED_TRACE("an actor's skill on all enemies, the first throwing it back");
    for (int32_t K : {0, 1}) Enemy(K).Setup(1);
    Enemy(0).AddState(Mirror);
    TLcfgPlayerItem& A = Actor(0);
    A.LearnSkill(1);
    A.Action.Kind = TActionKind::Skill;
    A.Action.SkillId = 1;
    A.Action.TargetKind = TTargetKind::Enemies;
    A.Action.TargetIndex = 0;
    A.Acted = 1;
    EXPECT_TRUE(Scene->ExecuteAction(A));
    A.Action.Kind = TActionKind::None;
    TScriptedRandom Draws(TwoHits);
    RunDisplay(A);
    EXPECT_EQ(Draws.Remaining(), 0u);
    EXPECT_EQ(Scene->ReflectionKind, 2);
    EXPECT_EQ(Actor(0).Hp, 450);
    EXPECT_EQ(Actor(1).Hp, 450);
    EXPECT_EQ(Enemy(0).Hp + Enemy(1).Hp, 600);
  }
}

TEST_F(BattleActionTest, AnActorsSkillThrownBackByTheEnemyHitsTheActor) {
  TLcfSkillItem& Bolt = Skill(1);
  Bolt.Power = 40;
  Bolt.AttackInfluence = Bolt.SpiritInfluence = 0;
  Bolt.EffectFlags[0] = true;
  Enemy(0).AddState(Mirror);
  TLcfgPlayerItem& A = Actor(0);
  A.LearnSkill(1);
  A.Action.Kind = TActionKind::Skill;
  A.Action.SkillId = 1;
  A.Action.TargetKind = TTargetKind::Enemy;
  A.Action.TargetIndex = 0;
  A.Acted = 1;
  EXPECT_TRUE(Scene->ExecuteAction(A));
  A.Action.Kind = TActionKind::None;
  TScriptedRandom Draws({0, 9});
  RunDisplay(A);
  EXPECT_EQ(Enemy(0).Hp, 300);
  EXPECT_EQ(A.Hp, 500 - 40);
  EXPECT_EQ(Scene->ReflectionKind, 1);
}

// A skill whose animation is 0 shows nothing on the actors, but on the troop it is the plain
// attack: its sound and 20 frames during which no other action starts.
TEST_F(BattleActionTest, ASkillWithAnimationZeroRunsTheTroopsPlainAttackOnly) {
  Skill(1).EffectFlags[0] = true;
  TLcfgPlayerItem& A = Actor(0);
  A.Action.Kind = TActionKind::Skill;
  A.Action.SkillId = 1;
  A.Action.TargetKind = TTargetKind::Enemy;
  A.Action.TargetIndex = 1;
  Scene->StartSkillAnimation(A);
  ASSERT_TRUE(LcfgMonster->AnimationRunning);
  EXPECT_EQ(LcfgMonster->AnimationTarget, 1);
  EXPECT_FALSE(Scene->ExecuteAction(Enemy(0))) << "the next action waits for it";
  TSoundLog::Take();
  int Frames = 0;
  while (LcfgMonster->AnimationRunning && Frames < 100) {
    LcfgMonster->UpdateBattle();
    ++Frames;
  }
  EXPECT_EQ(Frames, 20);
  EXPECT_EQ(TSoundLog::Take(), std::vector<int>{6});

  A.Action.TargetKind = TTargetKind::Actor;
  A.Action.TargetIndex = 1;
  Scene->StartSkillAnimation(A);
  EXPECT_FALSE(LcfgPlayer->AnimationRunning);
  EXPECT_FALSE(LcfgMonster->AnimationRunning);
}

// An actor's hand only decides whether agility counts; the ratio takes the actor's agility with
// its buffs. Agility 10 raised by 10 against the slime's 10: miss 10 * 0.75 = 7.5 percent.
TEST_F(BattleActionTest, AHandsHitWeighsTheActorsBuffedAgility) {
  TLcfgPlayerItem& A = Actor(0);
  A.ChangeBuff(5, 10);
  ASSERT_EQ(A.GetAgility(), 20);
  ASSERT_EQ(A.GetHandAgility(), 10);
  const struct {
    int Draw;
    int32_t HpLost;
  } Cases[] = {{749, 0}, {750, 31}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Draw);
    TLcfgMonsterItem& T = Enemy(0);
    T.Hp = 300;
    TScriptedRandom Draws(C.HpLost ? std::vector<int>{C.Draw, 9999, 6, 0, 9} : std::vector<int>{C.Draw});
    Scene->WeaponHit(A, T);
    EXPECT_EQ(Draws.Remaining(), 0u);
    EXPECT_EQ(300 - T.Hp, C.HpLost);
  }
}

// The row rule (25 more to miss) under the battle condition: an actor's hand weighs it for any
// target, enemies too, whose row is always the front one; a plain hit only for a target actor.
// Miss 10 at equal agility, 35 with the row rule: the draw 3499 tells them apart.
TEST_F(BattleActionTest, AHandsHitWeighsTheRowOfAnyTargetAPlainHitOnlyAnActors) {
  const struct {
    const char* Name;
    bool ByHand;
    int32_t Condition;
    bool Missed;
  } Cases[] = {
      {"a hand, normal: an enemy's front row is not exposed", true, 0, false},
      {"a hand, back attack: the front row is", true, 2, true},
      {"a hand, surrounded: every row is", true, 3, true},
      {"an enemy's plain hit on an enemy, surrounded", false, 3, false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Scene->Condition = Scene->Context.Condition = TBattleCondition(C.Condition);
    TLcfgMonsterItem& T = Enemy(1);
    T.Setup(1);
    TScriptedRandom Draws(C.Missed ? std::vector<int>{3499} : std::vector<int>{3499, 9999, 0, 0, 9});
    TSoundLog::Take();
    if (C.ByHand)
      Scene->WeaponHit(Actor(0), T);
    else
      Scene->BasicHit(Enemy(0), T);
    EXPECT_EQ(Draws.Remaining(), 0u);
    EXPECT_EQ(T.Hp < 300, !C.Missed);
    EXPECT_EQ(TSoundLog::Take(), std::vector<int>{C.Missed ? Evasion : EnemyDamaged});
  }
}

// ---- an enemy's basic actions

struct TBasicCase {
  uint8_t SubKind;
  int32_t Condition;
  const char* Text;  // line 0 of the battle message window
  std::vector<int> Draws;
  std::function<void(TLcfgMonsterItem& U, TLcfgPlayerItem& A)> Check;
};

TEST_F(BattleActionTest, AnEnemySaysWhatItDoesAndDoesIt) {
  LcfAnimation->FindOrCreate(1);  // the enemies' attack animation
  const TBasicCase Cases[] = {
      {1,
       0,
       "Fortlaufende Attacke",
       {1000, 9999, 9, 0, 9, 1000, 9999, 9, 0, 9},
       [](TLcfgMonsterItem&, TLcfgPlayerItem& A) { EXPECT_EQ(A.Hp, 500 - 2 * 45) << "two blows"; }},
      {2, 0, "Verteidigung", {}, [](TLcfgMonsterItem&, TLcfgPlayerItem&) {}},
      {3, 0, "Warten", {}, [](TLcfgMonsterItem&, TLcfgPlayerItem&) {}},
      {4, 0, "Kann akumilieren", {}, [](TLcfgMonsterItem& U, TLcfgPlayerItem&) { EXPECT_EQ(U.Charged, 1); }},
      // 100 - 20 div 2 = 90, variance 36, for each living actor.
      {5,
       0,
       "Selbstzerstörung",
       {18, 0, 9, 0, 0, 9},
       [](TLcfgMonsterItem& U, TLcfgPlayerItem& A) {
         EXPECT_FALSE(U.Present);
         EXPECT_EQ(U.CollapseTimer, TLcfgMonsterItem::CollapseFrames);
         EXPECT_EQ(A.Hp, 410);
         EXPECT_EQ(LcfgPartyInfo->GetMember(1)->Hp, 500 - 72);
       }},
      {6,
       0,
       "Flüchten",
       {},
       [](TLcfgMonsterItem& U, TLcfgPlayerItem&) {
         EXPECT_FALSE(U.Present);
         EXPECT_EQ(U.EscapeTimer, TLcfgMonsterItem::EscapeFrames);
       }},
      {6,
       3,
       "Flüchten",
       {},
       [](TLcfgMonsterItem& U, TLcfgPlayerItem&) {
         EXPECT_TRUE(U.Present) << "no escape from a surround";
         EXPECT_EQ(U.Action.SubKind, 7);
       }},
  };
  for (const TBasicCase& C : Cases) {
    SCOPED_TRACE(C.Text);
    TLcfgMonsterItem& U = Enemy(0);
    U.Setup(1);
    for (int32_t K : {0, 1}) Actor(K).FullRecovery();
    Scene->Condition = TBattleCondition(C.Condition);
    U.Action.Reset();
    U.Action.Kind = TActionKind::Basic;
    U.Action.SubKind = TBasicActionByte(C.SubKind);
    U.Action.TargetKind = TTargetKind::Actor;
    U.Action.TargetIndex = 0;
    TScriptedRandom Draws(C.Draws);
    Scene->DoBasicAction(U);
    EXPECT_EQ(Scene->MessageWindow().Line(0), C.Text);
    C.Check(U, Actor(0));
    EXPECT_EQ(Draws.Remaining(), 0u);
  }
}

// How long each action's line stands: to its maximum untouched, from its minimum while the
// decision key is held (an input snapshot before each frame, one more after the last to see
// that cancel is not held, two at the end).
TEST_F(BattleActionTest, EachActionsLineStandsItsOwnFrames) {
  TLcfSkillItem& Glare = Skill(1);
  Glare.Name = "Glare";
  TLcfItemItem& Token = *LcfItem->FindOrCreate(1);
  Token.Name = "Token";
  Token.ItemType = 10;
  Token.Uses = 0;
  const struct {
    const char* Name;
    std::function<void(TLcfBattleScene&, TLcfgPlayerItem& A, TLcfgMonsterItem& E)> Act;
    const char* Line0;
    int Minimum, Maximum;
  } Cases[] = {
      {"an enemy defends",
       [](TLcfBattleScene& S, TLcfgPlayerItem&, TLcfgMonsterItem& E) {
         E.Action.Kind = TActionKind::Basic;
         E.Action.SubKind = TBasicAction::Defend;
         S.DoBasicAction(E);
       },
       "Verteidigung", 10, 40},
      {"an enemy's skill",
       [](TLcfBattleScene& S, TLcfgPlayerItem&, TLcfgMonsterItem& E) {
         E.Action.Kind = TActionKind::Skill;
         E.Action.SkillId = 1;
         E.Action.TargetKind = TTargetKind::Actor;
         S.UseSkill(E);
       },
       "Glare", 20, 30},
      {"an actor's skill",
       [](TLcfBattleScene& S, TLcfgPlayerItem& A, TLcfgMonsterItem&) {
         A.Action.Kind = TActionKind::Skill;
         A.Action.SkillId = 1;
         A.Action.TargetKind = TTargetKind::Enemy;
         S.UseSkill(A);
       },
       "Glare", 20, 30},
      {"an actor's item",
       [](TLcfBattleScene& S, TLcfgPlayerItem& A, TLcfgMonsterItem&) {
         A.Action.Kind = TActionKind::Item;
         A.Action.SecondId = 1;
         S.UseItem(A);
       },
       "Token", 10, 40},
  };
  for (const auto& C : Cases) {
    for (const bool Held : {false, true}) {
      SCOPED_TRACE(std::string(C.Name) + (Held ? ", decision held" : ""));
      Keys.Set(platform::vk::Return, Held);
      Input();
      int Polls = 0;
      InputUpdate = [&] {
        ++Polls;
        Input();
      };
      Actor(0).Action.Reset();
      Enemy(0).Action.Reset();
      Scene->MessageLine = 1;  // the skill's effects then keep line 0
      C.Act(*Scene, Actor(0), Enemy(0));
      InputUpdate = nullptr;
      Keys.Set(platform::vk::Return, false);
      EXPECT_EQ(Scene->MessageWindow().Line(0), C.Line0);
      EXPECT_EQ(Polls, (Held ? C.Minimum : C.Maximum) + 3);
    }
  }
}

TEST_F(BattleActionTest, AnEnemyFlashesAsItActsAndSetsItsSwitchesAfterwards) {
  System->SetSwitch(4, 1);
  TLcfgMonsterItem& U = Enemy(0);
  U.Action.Kind = TActionKind::Basic;
  U.Action.SubKind = TBasicAction::Observe;  // observe
  U.Action.SwitchOnId = 3;
  U.Action.SwitchOffId = 4;
  EXPECT_TRUE(Scene->ExecuteAction(U));
  EXPECT_EQ(System->GetSwitch(3), 1);
  EXPECT_EQ(System->GetSwitch(4), 0);
  EXPECT_EQ(U.FlashRed, 31) << "white, where an enemy's flash is reset to 100";
}

// Kind 2 of an enemy is its transform (an actor's item is kind 3).
TEST_F(BattleActionTest, AnEnemyTransformsKeepingItsHpWithinTheNewMaximumAndRaisingItsSp) {
  TLcfMonsterItem& Bat = *LcfMonster->FindOrCreate(2);
  Bat.Name = "Bat";
  Bat.Params = {100, 60, 50, 20, 30, 10};
  TLcfgMonsterItem& U = Enemy(0);
  U.Action.Kind = TActionKind::Transform;
  U.Action.SecondId = 2;
  EXPECT_TRUE(Scene->ExecuteAction(U));
  EXPECT_EQ(U.EnemyId, 2);
  EXPECT_EQ(U.Hp, 100);
  EXPECT_EQ(U.Sp, 60);
  EXPECT_EQ(U.FlashStrength, 31);
  EXPECT_EQ(U.FlashFrames, 20);
}

TEST_F(BattleActionTest, AnActorWhoseEscapeFailsStandsAndDoesNothingMore) {
  TLcfgPlayerItem& A = Actor(0);
  A.Action.Kind = TActionKind::Basic;
  A.Action.SubKind = TBasicAction::Escape;
  A.Acted = 1;
  Scene->EscapeChance = 30;
  TScriptedRandom Draws({30});
  EXPECT_TRUE(Scene->ExecuteAction(A));
  EXPECT_EQ(A.Action.SubKind, 7);
  EXPECT_EQ(A.BattlePose, 15);
  EXPECT_EQ(A.Acted, 0);
  EXPECT_EQ(Scene->EscapeChance, 40);
}

TEST_F(BattleActionTest, AFallenTargetGivesWayToTheFirstOneStanding) {
  TLcfgMonsterItem& U = Enemy(0);
  U.Action.TargetKind = TTargetKind::Actor;
  U.Action.TargetIndex = 0;
  Actor(0).AddState(Death);
  EXPECT_TRUE(Scene->CheckTarget(U));
  EXPECT_EQ(U.Action.TargetIndex, 1);
  Actor(1).AddState(Death);
  EXPECT_FALSE(Scene->CheckTarget(U));
  U.Action.TargetKind = TTargetKind::Actors;
  EXPECT_TRUE(Scene->CheckTarget(U)) << "a target of all needs no check";
}

// ---- items

TEST_F(BattleActionTest, MedicineFollowsWhoMayUseItAndAnUnlimitedItemLasts) {
  TLcfItemItem& Herb = *LcfItem->FindOrCreate(1);
  Herb.Name = "Herb";
  Herb.ItemType = 6;
  Herb.Recovery = {0, 100, 0, 0};   // 100 HP
  Herb.Uses = 0;                    // never used up
  Herb.ActorFlags.Values = {1, 0};  // the first actor may use it, the second not
  LcfgPartyInfo->AddItem(1, 1);
  for (int32_t K : {0, 1}) Actor(K).Hp = 100;
  TLcfgPlayerItem& U = Actor(0);
  U.Action.Kind = TActionKind::Item;
  U.Action.SecondId = 1;
  U.Action.TargetKind = TTargetKind::Actors;
  U.Acted = 1;
  TScriptedRandom Draws({0});  // the heal's chance, for the first actor only
  EXPECT_TRUE(Scene->ExecuteAction(U));
  EXPECT_EQ(Actor(0).Hp, 200);
  EXPECT_EQ(Actor(1).Hp, 100);
  EXPECT_EQ(LcfgPartyInfo->ItemCount(1), 1);
  EXPECT_EQ(U.Acted, 0) << "an item shows no attack poses, so the actor is idle again";
}

// Who may take a medicine: by class when the database decides use by class, else by actor;
// never both, and never neither. Every stored class entry agrees, so the case does not hang on
// how a class number maps to its entry.
TEST_F(BattleActionTest, MedicineAsksTheClassOrTheActorNeverBoth) {
  TLcfItemItem& Herb = *LcfItem->FindOrCreate(1);
  Herb.Name = "Herb";
  Herb.ItemType = 6;
  Herb.Recovery = {0, 100, 0, 0};
  Herb.Uses = 0;
  const struct {
    const char* Name;
    int32_t ByClass;
    uint8_t ActorMay, ClassMay;
    bool Heals;
  } Cases[] = {
      {"by actor: the actor may, its class may not", 0, 1, 0, true},
      {"by actor: the actor may not, its class may", 0, 0, 1, false},
      {"by class: the class may not, the actor may", 1, 1, 0, false},
      {"by class: the class may, the actor may not", 1, 0, 1, true},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    LcfSystem->EquipByClass = C.ByClass;
    Herb.ActorFlags.Values = {C.ActorMay, C.ActorMay};
    Herb.ClassFlags.Values = {C.ClassMay, C.ClassMay, C.ClassMay, C.ClassMay};
    TLcfgPlayerItem& U = Actor(0);
    U.ClassId = 0;  // no class of its own: the actor's curves, the first class entry
    U.Hp = 100;
    U.Action.Kind = TActionKind::Item;
    U.Action.SecondId = 1;
    U.Action.TargetKind = TTargetKind::Actor;
    U.Action.TargetIndex = 0;
    TScriptedRandom Draws(C.Heals ? std::vector<int>{0} : std::vector<int>{});
    Scene->ApplyMedicine(U, U);
    EXPECT_EQ(U.Hp, C.Heals ? 200 : 100);
    EXPECT_EQ(Draws.Remaining(), 0u);
  }
  LcfSystem->EquipByClass = 0;
}

// Every kind of item an actor uses in battle: its name shown unless it hands over to its skill
// at once, one of it used up, and its skill costing no SP.
TEST_F(BattleActionTest, ItemsOfEachKindDoWhatTheyCarryAndAreUsedUp) {
  TLcfSkillItem& Bolt = Skill(1);
  Bolt.Name = "Bolt";
  Bolt.Cost = 12;
  Bolt.Power = 40;
  Bolt.AttackInfluence = Bolt.SpiritInfluence = 0;
  Bolt.EffectFlags[0] = true;
  struct TCase {
    const char* Name;
    uint8_t Kind;
    uint8_t UsesSkill;  // item chunk 51: the item hands over to its skill's own showing
    const char* Line0;
    std::vector<int> Draws;
    std::function<void(TLcfgPlayerItem& A)> Check;
  };
  const TCase Cases[] = {
      {"a switch item",
       10,
       0,
       "Token",
       {},
       [&](TLcfgPlayerItem& A) {
         EXPECT_EQ(System->GetSwitch(5), 1);
         EXPECT_EQ(TSoundLog::Take(), std::vector<int>{11});
         EXPECT_EQ(A.Acted, 0);
       }},
      {"an item that casts its skill where it stands",
       9,
       0,
       "Token",
       {0, 9},
       [&](TLcfgPlayerItem& A) {
         EXPECT_EQ(Enemy(1).Hp, 260);
         EXPECT_EQ(A.Acted, 0);
       }},
      {"an item that shows its skill as the actor's own",
       9,
       1,
       "Bolt",
       {0, 9},
       [&](TLcfgPlayerItem& A) {
         EXPECT_EQ(A.BattlePose, 5) << "the actor's skill pose, shown while its name is";
         EXPECT_EQ(Enemy(1).Hp, 300) << "nothing lands before the pose shows it";
         A.Action.Kind = TActionKind::None;
         RunDisplay(A);
         EXPECT_EQ(A.Acted, 0);
         EXPECT_EQ(Enemy(1).Hp, 260);
       }},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TLcfItemItem& Token = *LcfItem->FindOrCreate(1);
    Token.Name = "Token";
    Token.ItemType = C.Kind;
    Token.Uses = 1;
    Token.UsesSkillMessages = C.UsesSkill;
    Token.SkillId = 1;
    Token.SwitchId = 5;
    System->SetSwitch(5, 0);
    while (LcfgMonster->AnimationRunning) LcfgMonster->UpdateBattle();
    Scene->MessageLine = 1;  // as an earlier hit leaves it: the effects keep line 0
    LcfgPartyInfo->AddItem(1, 2);
    Enemy(1).Setup(1);
    TLcfgPlayerItem& A = Actor(0);
    A.FullRecovery();
    A.Action.Reset();
    A.Action.Kind = TActionKind::Item;
    A.Action.SecondId = 1;
    A.Action.TargetKind = TTargetKind::Enemy;
    A.Action.TargetIndex = 1;
    A.Acted = 1;
    TSoundLog::Take();
    TScriptedRandom Draws(C.Draws);
    EXPECT_TRUE(Scene->ExecuteAction(A));
    EXPECT_EQ(Scene->MessageWindow().Line(0), C.Line0);
    EXPECT_EQ(LcfgPartyInfo->ItemCount(1), 1) << "one of the two used up";
    C.Check(A);
    EXPECT_EQ(A.Sp, 50) << "a skill an item carries costs no SP";
    EXPECT_EQ(Draws.Remaining(), 0u);
    LcfgPartyInfo->RemoveItem(1, 99);
  }
}

}  // namespace

namespace {

// An animation on the party's side aimed at the whole screen (an enemy's plain attack) flashes
// and sounds but draws no cell, whatever its scope; aimed at the party, a screen-scope one stands
// once at the battle field's centre.
TEST_F(BattleActionTest, APartySideAnimationAimedAtTheScreenDrawsNoCell) {
  TLcfAnimationItem& Anim = gametest::MakeRingAnimation(Dir, 7);
  struct TCase {
    const char* Name;
    uint8_t Scope;
    int32_t Target;
    std::vector<int> Box;
  };
  const TCase Cases[] = {
      {"screen scope, the party", 1, -1, {112, 32, 208, 128}},
      {"screen scope, the screen", 1, -2, {0, 0, 0, 0}},
      {"target scope, the screen", 0, -2, {0, 0, 0, 0}},
  };
  TAuroraBoard Board;
  Board.SetSize(320, 240);
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Anim.Scope = C.Scope;
    LcfgPlayer->PlayAnimation(7, false, C.Target);
    Board.Clear();
    Scene->DrawAnimations(Board);
    EXPECT_EQ(gametest::LitBox(Board), C.Box);
  }
}

}  // namespace
