// The turn-based battle's actions with scripted draws: a normal hit, the damage rule, the effect
// helpers' messages byte for byte, per-turn conditions, inflicting by rank and resistance, and a
// revival.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/LD_Attrib.h"
#include "data/Random.h"
#include "tests/prime/BattleRig.h"

namespace battletest {
namespace {

using Scene_ = prime::TLcfBattleScene;
enum : int32_t { Slow = 4 };

class BattleActions : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    TLcfStatusItem& S = *LcfStatus->FindOrCreate(Slow);
    S.Name = "Slow", S.Flags31 = {false, false, false, true};
    LcfAttrib->FindOrCreate(1)->Name = "Fire";
    Troop({Slime, Bat});
    Party({Alex, Bea});
    RunUntil([&] { return Scene->Started && Scene->PartyCommandWindow->IsVisible(); });
    for (int I = 0; I < 2; ++I) E(I).Action.Kind = Scene_::KindNone;
    Scene->MessageWindow->SetUp();
    Scene->MessageLine = 0;
  }
  const std::string& Line(int I) const { return Scene->MessageWindow->Line(I); }
};

TEST_F(BattleActions, AttackHitMissesByHitRateAndAgilityButNeverATargetThatCannotAct) {
  struct TCase {
    const char* Name;
    int32_t AttackerAgility;
    bool AttackerSlowed, TargetAsleep;
    std::vector<int> Draws;
    int32_t Hp;
    std::string Line1;
  };
  // Hit rate 90 leaves a miss chance of 10 between equals; with agility 0 after halving, the
  // factor counts the attacker as 1: 10 x ((10 - 1) / 2 + 1) = 55.
  const TCase Cases[] = {
      {"missed", 10, false, false, {999}, 40, "Bat<27>"},
      {"hit, no critical on its own side",
       10,
       false,
       false,
       {1000, 0, 2, 0, 9},
       34,
       "Bat  \x01"
       "6\x01<20>"},
      {"asleep (and not woken)",
       10,
       false,
       true,
       {0, 0, 1, 0, 9, 99},
       35,
       "Bat  \x01"
       "5\x01<20>"},
      {"agility halved to 0, missed", 1, true, false, {5499}, 40, "Bat<27>"},
      {"agility halved to 0, hit",
       1,
       true,
       false,
       {5500, 0, 0, 0, 9},
       36,
       "Bat  \x01"
       "4\x01<20>"},
  };
  DbEnemy(Slime).CriticalHits = true, DbEnemy(Slime).CriticalChance = 1;
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    DbEnemy(Slime).Params[5] = C.AttackerAgility;
    E(0).RemoveState(Slow);
    if (C.AttackerSlowed) E(0).AddState(Slow);
    E(1).RemoveState(Sleep);
    if (C.TargetAsleep) E(1).AddState(Sleep);
    E(1).Hp = 40;
    TScriptedRandom Draws(C.Draws);
    Scene->AttackHit(E(0), E(1));
    EXPECT_EQ(Draws.Remaining(), 0u);
    EXPECT_EQ(E(1).Hp, C.Hp);
    EXPECT_EQ(Line(1), C.Line1);
  }
}

TEST_F(BattleActions, DamageIsHalvedByDefendingQuarteredByStrongDefenceAndShownUpTo999) {
  struct TCase {
    const char* Name;
    bool Actor, Defends, Strong;
    int32_t Amount, Loss;
    std::string Text;
  };
  DbEnemy(Bat).Params[0] = 5000;
  const TCase Cases[] = {
      {"capped", false, false, false, 1500, 999,
       "Bat  \x01"
       "999\x01<20>"},
      {"enemy defends", false, true, false, 101, 50,
       "Bat  \x01"
       "50\x01<20>"},
      {"nothing", false, false, false, 0, 0, "Bat<21>"},
      {"actor with strong defence defends", true, true, true, 101, 25,
       "Bea  \x01"
       "25\x01<22>"},
      {"actor takes nothing", true, false, false, 0, 0, "Bea<23>"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    LcfPlayer->FindOrCreate(Bea)->Flags21[3] = C.Strong;
    TLcfgUnitItem& T = C.Actor ? static_cast<TLcfgUnitItem&>(A(Bea)) : E(1);
    T.Hp = T.GetMaxHp();
    T.Action.Kind = C.Defends ? Scene_::KindBasic : Scene_::KindNone;
    T.Action.SubKind = Scene_::BasicDefend;
    TScriptedRandom Draws({0, 9});
    EXPECT_TRUE(Scene->DamageHp(T, C.Amount, 0, 100));
    EXPECT_EQ(T.GetMaxHp() - T.Hp, C.Loss);
    EXPECT_EQ(Line(0), C.Text);
  }
  // A failed roll changes nothing and says nothing.
  Scene->ClearMessageLines();
  TScriptedRandom Draws({50});
  EXPECT_FALSE(Scene->DamageHp(E(1), 10, 0, 50));
  EXPECT_EQ(Line(0), "");
}

TEST_F(BattleActions, EachHelperSaysWhatItDidInItsOwnFormat) {
  struct TCase {
    const char* Name;
    std::function<bool()> Call;
    std::string Text;
  };
  const TCase Cases[] = {
      {"recover",
       [&] {
         E(0).Hp = 10;
         return Scene->RecoverHp(E(0), 30, 100);
       },
       "Slime  <124>- \x01"
       "30\x01<29>"},
      {"lower SP", [&] { return Scene->LowerParameter(E(0), 1, 100, 4); },
       "Slime  <125>- \x01"
       "4\x01<31>"},
      {"raise attack", [&] { return Scene->RaiseParameter(E(0), 2, 100, 5); },
       "Slime  <132>- \x01"
       "5\x01<30>"},
      {"absorb HP", [&] { return Scene->AbsorbHp(E(0), E(1), 100, 7); },
       "Bat  <124> ?\x01"
       "7\x01<32>"},
      {"absorb SP", [&] { return Scene->AbsorbSp(E(0), E(1), 100, 3); },
       "Bat  <125> ?\x01"
       "3\x01<32>"},
      {"cure",
       [&] {
         E(1).AddState(Poison);
         return Scene->CureCondition(E(1), Poison, 100);
       },
       "Bat Poison-55"},
      {"resistance down", [&] { return Scene->AttributeRankDown(E(1), 1, 100); }, "Bat--Fire<35>"},
      {"resistance up", [&] { return Scene->AttributeRankUp(E(1), 1, 100); }, "Bat--Fire<34>"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TScriptedRandom Draws({0});
    EXPECT_TRUE(C.Call());
    EXPECT_EQ(Line(0), C.Text);
    EXPECT_EQ(Draws.Remaining(), 0u);
  }
  // Absorbing moved the points: 7 HP and 3 SP from the bat to the slime.
  EXPECT_EQ(E(1).Hp, 40 - 7);
  EXPECT_EQ(E(1).Sp, 10 - 3);
  // Nothing to cure, nothing to recover: false, without a message.
  Scene->ClearMessageLines();
  TScriptedRandom Draws({0, 0});
  EXPECT_FALSE(Scene->CureCondition(E(1), Poison, 100));
  E(0).Hp = 40;
  EXPECT_FALSE(Scene->RecoverHp(E(0), 0, 100));
  EXPECT_EQ(Line(0), "");
}

TEST_F(BattleActions, ConditionsTakeTheirTollEachTurnUntilTheyWearOff) {
  struct TCase {
    const char* Name;
    int32_t Counter;
    std::vector<int> Draws;
    int32_t CounterAfter, Hp, Sp;
    std::string Text;
  };
  // Poison: 10 % of max HP + 2, 3 SP a turn; lasts 2 turns, then wears off at 50 %.
  const TCase Cases[] = {
      {"within its turns", 1, {}, 2, 34, 7, "Slime Poison-54"},
      {"wears off", 3, {49}, 0, 40, 10, "Slime Poison-55"},
      {"holds on", 3, {50}, 4, 34, 7, "Slime Poison-54"},
  };
  TLcfStatusItem& P = *LcfStatus->FindOrCreate(Poison);
  P.Setting21 = 2, P.Setting22 = 50;
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    E(0).Hp = 40, E(0).Sp = 10;
    E(0).SetStateCount(Poison, C.Counter);
    Scene->MessageWindow->SetUp();
    TScriptedRandom Draws(C.Draws);
    Scene->UpdateConditionsPerTurn(E(0));
    EXPECT_EQ(E(0).GetStateCount(Poison), C.CounterAfter);
    EXPECT_EQ(E(0).Hp, C.Hp);
    EXPECT_EQ(E(0).Sp, C.Sp);
    EXPECT_EQ(Line(0), C.Text);
  }
}

TEST_F(BattleActions, AConditionSticksByTheTargetsRankAndItsArmoursResistance) {
  LcfStatus->FindOrCreate(Poison)->Chances = {100, 80, 60, 30, 0};
  DbEnemy(Bat).ConditionRanks.Values = {2, 1};  // Poison: rank 1, 80 %
  TLcfItemItem& Mail = *LcfItem->FindOrCreate(9);
  Mail.Name = "Mail", Mail.ItemType = 3, Mail.ConditionFlags.Values = {0, 1}, Mail.ConditionChance = 50;
  A(Bea).SetEquipmentRaw(2, 9);
  LcfPlayer->FindOrCreate(Bea)->ConditionRanks.Values = {2, 2};  // Poison: rank 2, 60 %
  struct TCase {
    const char* Name;
    bool Actor;
    int Draw;
    bool Sticks;
  };
  // The bat: 100 x 80 %; Bea: 100 x 60 %, halved by the mail's 50.
  const TCase Cases[] = {
      {"enemy, within", false, 79, true},
      {"enemy, past", false, 80, false},
      {"actor, within", true, 29, true},
      {"actor, past", true, 30, false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TLcfgUnitItem& T = C.Actor ? static_cast<TLcfgUnitItem&>(A(Bea)) : E(1);
    T.RemoveState(Poison);
    Scene->MessageWindow->SetUp();
    TScriptedRandom Draws({C.Draw});
    EXPECT_EQ(Scene->InflictCondition(T, Poison, 100), C.Sticks);
    EXPECT_EQ(T.HasState(Poison), C.Sticks);
    EXPECT_EQ(Line(0), C.Sticks ? T.GetName() + (C.Actor ? " Poison-51" : " Poison-52") : "");
  }
  E(1).AddState(Poison);
  // Already poisoned: no roll, the already-affected text, and it counts as done.
  TScriptedRandom None({});
  EXPECT_TRUE(Scene->InflictCondition(E(1), Poison, 100));
  EXPECT_EQ(Line(0), "Bat Poison-53");
}

TEST_F(BattleActions, ARevivalBringsTheFallenBackToExactlyTheSkillsPower) {
  A(Bea).Hp = 0;
  A(Bea).AddState(Dead);
  TLcfSkillItem& R = *LcfSkill->FindOrCreate(Raise);
  R.Setting23 = 0;
  const int32_t P = A(Alex).SkillEffect(Raise, A(Bea));
  ASSERT_GT(P, 1);
  ASSERT_LE(P, A(Bea).GetMaxHp());
  // The HP roll finds Bea fallen; the cure leaves her 1 HP; p - 1 more makes p.
  TScriptedRandom Draws({0, 0});
  Scene->ApplySkillEffect(A(Alex), R, A(Bea));
  EXPECT_EQ(A(Bea).Hp, P);
  EXPECT_FALSE(A(Bea).HasState(Dead));
  EXPECT_EQ(Line(0), "Bea Dead-55");

  // Without the HP flag the share of max HP counts: max HP x p div 100 in all.
  A(Bea).Hp = 0;
  A(Bea).AddState(Dead);
  R.EffectFlags[0] = false;
  const int32_t Q = A(Alex).SkillEffect(Raise, A(Bea));
  TScriptedRandom More({0});
  Scene->ApplySkillEffect(A(Alex), R, A(Bea));
  EXPECT_EQ(A(Bea).Hp, std::max(1, A(Bea).GetMaxHp() * Q / 100));
}

TEST_F(BattleActions, EqualInitiativesKeepThePartyThenTheTroopInTheirOrder) {
  const int32_t Agility = A(Alex).GetAgility();
  ASSERT_EQ(A(Bea).GetAgility(), Agility);
  DbEnemy(Slime).Params[5] = DbEnemy(Bat).Params[5] = Agility;
  // Every draw 0: four equal order values. Then the bat draws one more than the rest.
  for (const bool BatAhead : {false, true}) {
    SCOPED_TRACE(BatAhead);
    // Nobody chooses anything now (the members wait, first strike holds the troop): only the
    // four rolls draw, in list order.
    Scene->FirstStrike = true;
    A(Alex).Action.Kind = A(Bea).Action.Kind = Scene_::KindNone;
    TScriptedRandom Rolled({0, 0, 0, BatAhead ? 1 : 0});
    Scene->StartRound();
    EXPECT_EQ(Rolled.Remaining(), 0u);
    std::vector<TLcfgUnitItem*> Expected = {&A(Alex), &A(Bea), &E(0), &E(1)};
    if (BatAhead) Expected = {&E(1), &A(Alex), &A(Bea), &E(0)};
    EXPECT_EQ(Scene->Order, Expected);
  }
}

}  // namespace
}  // namespace battletest
