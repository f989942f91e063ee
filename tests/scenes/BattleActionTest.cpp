// The battle's actions on a scene object set up in-process: two actors against two enemies of
// one kind, every draw of the random generator scripted, the sounds played recorded by slot.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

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
#include "scenes/GameBattle.h"
#include "tests/scenes/SoundLog.h"
#include "tests/scenes/WindowRig.h"

namespace {

using scenetest::TSoundLog;

constexpr int EnemyDamaged = 7, ActorDamaged = 8, Evasion = 9, EnemyDefeated = 10;
constexpr const char* MissWord = "Daneben";

// Conditions of the fixture.
constexpr int32_t Death = 1, Stun = 2, Blur = 3, Mirror = 4, Poison = 5;

class BattleActionTest : public windowtest::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    for (int32_t Id : {1, 2}) Curves(*LcfPlayer->Find(Id), 500, 50, 60, 20, 10);
    TLcfMonsterItem& Slime = *LcfMonster->FindOrCreate(1);
    Slime.Name = "Slime";
    Slime.Params = {300, 40, 100, 20, 30, 10};
    while (LcfStatus->Count() < Poison) LcfStatus->Add();
    Status(Stun).Setting5 = 1;  // cannot act
    Status(Stun).Setting22 = 1;
    Status(Blur).Flags36[0] = true;    // every attack misses
    Status(Mirror).Flags36[1] = true;  // skills are thrown back
    for (int32_t Id = Stun; Id <= Poison; ++Id) Status(Id).Priority = 10;
    LcfVocabulary->SetTerm(39, MissWord);

    LcfgPlayer->ResetAll();
    LcfgPartyInfo->AddMember(1);
    LcfgPartyInfo->AddMember(2);
    for (int32_t K : {1, 2}) LcfgMonster->FindOrCreate(K)->Setup(1);
    System->SetScene(TSceneId::Battle);
    Scene = std::make_unique<TLcfBattleScene>();
    Scene->Context.Listener = Scene.get();
    LcfgBattleContext = &Scene->Context;
    Sounds = std::make_unique<TSoundLog>();
  }
  void TearDown() override {
    Sounds.reset();
    LcfgBattleContext = nullptr;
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
    S.Setting14 = 0;  // no animation
    S.Setting23 = 0;  // no variance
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
    T.Action.Kind = 0;
    T.Action.SubKind = 2;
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

}  // namespace
