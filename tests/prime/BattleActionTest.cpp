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
    S.Name = "Slow", S.AffectedParams = {false, false, false, true};
    LcfAttrib->FindOrCreate(1)->Name = "Fire";
    Troop({Slime, Bat});
    Party({Alex, Bea});
    RunUntil([&] { return Scene->Started && Scene->PartyCommandWindow->IsVisible(); });
    for (int I = 0; I < 2; ++I) E(I).Action.Kind = TActionKind::None;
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

TEST_F(BattleActions, AHitOnAnActorIsTripledByACriticalDoubledByAChargeAndArmourCanDodgeOrBlock) {
  // The slime (attack 30, hit rate 90, as quick as Bea, a critical every time it may) strikes Bea
  // (defence 15): 30 / 2 - 15 / 4 = 12 before any factor; a miss chance of 10 in 100, so a miss
  // draw of 1000 of 10000 hits.
  DbEnemy(Slime).Params[2] = 30;
  DbEnemy(Slime).Params[5] = A(Bea).GetAgility();
  DbEnemy(Slime).CriticalHits = true, DbEnemy(Slime).CriticalChance = 1;
  ASSERT_EQ(A(Bea).GetDefence(), 15);
  ASSERT_GE(A(Bea).GetMaxHp(), 36);
  TLcfItemItem& Mail = *LcfItem->FindOrCreate(9);
  Mail.Name = "Mail", Mail.ItemType = 3;
  A(Bea).SetEquipmentRaw(2, 9);
  struct TCase {
    const char* Name;
    bool Charged, Evasion, NoCriticals;
    std::vector<int> Draws;
    // The range of every draw, in order: miss, critical, variance, damage roll, release.
    std::vector<int> Ranges;
    int32_t Loss;
    std::string Line1, Line2;
  };
  // Each variance draw is v div 2, which adds nothing.
  const TCase Cases[] = {
      // 12 x 3 = 36, v = 14.
      {"critical",
       false,
       false,
       false,
       {1000, 0, 7, 0, 9},
       {10000, 10000, 15, 100, 10},
       36,
       "<13>",
       "Bea  \x01"
       "36\x01<22>"},
      // A critical while charged: the critical's 3 alone, and the charge is spent.
      {"critical while charged",
       true,
       false,
       false,
       {1000, 0, 7, 0, 9},
       {10000, 10000, 15, 100, 10},
       36,
       "<13>",
       "Bea  \x01"
       "36\x01<22>"},
      // The armour stops the critical (its draw is still made); the charge doubles: 24, v = 9.
      {"charged, no critical through the armour",
       true,
       false,
       true,
       {1000, 0, 4, 0, 9},
       {10000, 10000, 10, 100, 10},
       24,
       "Bea  \x01"
       "24\x01<22>",
       ""},
      // Evasion armour: 10 + 25 = 35 in 100, so 3499 of 10000 misses and 3500 hits.
      {"evasion armour, missed", true, true, false, {3499}, {10000}, 0, "Bea<27>", ""},
      {"evasion armour, hit",
       false,
       true,
       true,
       {3500, 0, 2, 0, 9},
       {10000, 10000, 5, 100, 10},
       12,
       "Bea  \x01"
       "12\x01<22>",
       ""},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Mail.Traits = {};
    Mail.Traits[4] = C.NoCriticals;
    Mail.Traits[5] = C.Evasion;
    A(Bea).Hp = A(Bea).GetMaxHp();
    E(0).Charged = C.Charged ? 1 : 0;
    Scene->MessageWindow->SetUp();
    TScriptedRandom Draws(C.Draws);
    Scene->AttackHit(E(0), A(Bea));
    EXPECT_EQ(Draws.Remaining(), 0u);
    EXPECT_EQ(Draws.Ranges(), C.Ranges);
    EXPECT_EQ(A(Bea).GetMaxHp() - A(Bea).Hp, C.Loss);
    EXPECT_EQ(Line(1), C.Line1);
    EXPECT_EQ(Line(2), C.Line2);
    // A miss keeps the charge for the next blow.
    EXPECT_EQ(E(0).Charged, C.Loss == 0 && C.Charged ? 1 : 0);
  }
}

// Alex's weapon carries an attribute the bat takes at the 32-bit maximum rate: the damage is
// held at that maximum, whether a critical hit triples it or a charge doubles it, and varies by
// its 40 percent inside the range (v = 858993458); the blow takes the 999 one hit may take.
TEST_F(BattleActions, AHitAtThe32BitMaximumVariesInsideTheRangeAndTakes999) {
  TLcfAttribItem& Fire = *LcfAttrib->FindOrCreate(1);
  Fire.Kind = uint8_t(TAttribKind::Physical);
  Fire.Rates.fill(INT32_MAX);
  TLcfItemItem& Brand = *LcfItem->FindOrCreate(10);
  Brand.Name = "Brand", Brand.ItemType = 1, Brand.HitRate = 100;
  Brand.Bonuses = {500, 0, 0, 0};
  Brand.AttributeFlags.Values = {1};
  A(Alex).SetEquipmentRaw(0, 10);
  DbEnemy(Bat).Params[0] = 5000;
  LcfPlayer->FindOrCreate(Alex)->CriticalHits = true;
  LcfPlayer->FindOrCreate(Alex)->CriticalChance = 2;  // 50 in 100
  struct TCase {
    const char* Name;
    bool Charged;
    std::vector<int> Draws;  // miss, critical, variance, the damage roll, release
  };
  const TCase Cases[] = {
      {"the lowest variance", false, {9999, 9999, 0, 0, 9}},
      {"the highest variance", false, {9999, 9999, 858993458, 0, 9}},
      {"critical", false, {9999, 0, 858993458, 0, 9}},
      {"charged", true, {9999, 9999, 858993458, 0, 9}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    E(1).Hp = 5000;
    A(Alex).Charged = C.Charged ? 1 : 0;
    Scene->MessageWindow->SetUp();
    Scene->MessageLine = 0;
    TScriptedRandom Draws(C.Draws);
    Scene->AttackHit(A(Alex), E(1));
    EXPECT_EQ(Draws.Remaining(), 0u);
    EXPECT_EQ(Draws.Ranges(), (std::vector<int>{10000, 10000, 858993459, 100, 10}));
    EXPECT_EQ(E(1).Hp, 5000 - 999);
    // On the line under the critical's when there is one.
    EXPECT_EQ(Line(1) + Line(2), (C.Draws[1] == 0 ? "<12>" : "") + std::string("Bat  \x01"
                                                                               "999\x01<20>"));
  }
}

TEST_F(BattleActions, ADoubleAttackStrikesAgainOnlyWhileTheTargetLivesAndTheAttackerStillActs) {
  // The slime strikes the bat for 12 / 2 - 6 / 4 = 5 a blow (v = 2, a variance draw of 1 adds
  // nothing); a blow draws miss, critical, variance, the damage roll and, while the bat lives,
  // the release.
  struct TCase {
    const char* Name;
    TActionKind Kind;
    TBasicAction Basic;
    int32_t Hp;
    std::vector<int> Draws;
    int32_t HpAfter;
    std::string Line2;  // under the damage: the enemy's death text when it falls
  };
  const std::vector<int> Blow = {1000, 9999, 1, 0, 9};
  const auto Blows = [&](int N) {
    std::vector<int> D;
    for (int I = 0; I < N; ++I) D.insert(D.end(), Blow.begin(), Blow.end());
    return D;
  };
  const TCase Cases[] = {
      {"attack", TActionKind::Basic, TBasicAction::Attack, 40, Blows(1), 35, ""},
      {"double attack", TActionKind::Basic, TBasicAction::DoubleAttack, 40, Blows(2), 30, ""},
      {"double attack, the first blow fells it",
       TActionKind::Basic,
       TBasicAction::DoubleAttack,
       5,
       {1000, 9999, 1, 0},
       0,
       "Bat Dead-52"},
      {"double attack by one that no longer acts", TActionKind::None, TBasicAction::DoubleAttack, 40,
       Blows(1), 35, ""},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    E(0).Action.Kind = C.Kind, E(0).Action.SubKind = C.Basic;
    E(1).RemoveState(Dead);
    E(1).Hp = C.Hp;
    Scene->MessageWindow->SetUp();
    TScriptedRandom Draws(C.Draws);
    Scene->StrikeTarget(E(0), E(1));
    EXPECT_EQ(Draws.Remaining(), 0u);
    EXPECT_EQ(E(1).Hp, C.HpAfter);
    EXPECT_EQ(Line(2), C.Line2);
  }
}

TEST_F(BattleActions, AnAttackOnTheFallenTurnsToTheFirstLivingTargetAndWithNoneLeftDoesNothing) {
  struct TCase {
    const char* Name;
    bool OnActors;
    std::vector<int32_t> Fallen;
    int32_t Chosen, Struck;  // -1: nobody is struck
  };
  const TCase Cases[] = {
      {"enemy alive", false, {}, 1, 1},
      {"enemy fallen", false, {1}, 1, 0},
      {"both enemies fallen", false, {0, 1}, 1, -1},
      {"actor fallen", true, {0}, 0, 1},
      {"both actors fallen", true, {0, 1}, 1, -1},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const auto At = [&](int32_t I) -> TLcfgUnitItem& {
      return C.OnActors ? static_cast<TLcfgUnitItem&>(*LcfgPartyInfo->GetMember(I)) : E(I);
    };
    for (int32_t I = 0; I < 2; ++I) {
      At(I).RemoveState(Dead);
      At(I).Hp = At(I).GetMaxHp();
    }
    for (const int32_t I : C.Fallen) {
      At(I).Hp = 0;
      At(I).AddState(Dead);
    }
    // The other side strikes: the bat at the party, Alex at the troop.
    TLcfgUnitItem& U = C.OnActors ? static_cast<TLcfgUnitItem&>(E(1)) : A(Alex);
    U.Action.Kind = TActionKind::Basic, U.Action.SubKind = TBasicAction::Attack;
    U.Action.TargetKind = C.OnActors ? TTargetKind::Actor : TTargetKind::Enemy;
    U.Action.TargetIndex = C.Chosen;
    Scene->MessageWindow->SetUp();
    // Neither a miss nor a critical; no variance.
    std::vector<int> Draws = {9999, 9999, 0, 0, 9};
    if (C.Struck < 0) Draws.clear();
    TScriptedRandom Rolls(Draws);
    Scene->NormalAttack(U);
    EXPECT_EQ(Rolls.Remaining(), 0u);
    if (C.Struck < 0) {
      EXPECT_EQ(Line(0), "");
      EXPECT_EQ(U.Action.TargetIndex, C.Chosen);
      continue;
    }
    EXPECT_EQ(Line(0), U.GetName() + "<11>");
    EXPECT_EQ(U.Action.TargetIndex, C.Struck);
    EXPECT_LT(At(C.Struck).Hp, At(C.Struck).GetMaxHp());
    const int32_t Other = 1 - C.Struck;
    EXPECT_EQ(At(Other).Hp, C.Fallen.empty() ? At(Other).GetMaxHp() : 0);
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
    LcfPlayer->FindOrCreate(Bea)->Traits[3] = C.Strong;
    TLcfgUnitItem& T = C.Actor ? static_cast<TLcfgUnitItem&>(A(Bea)) : E(1);
    T.Hp = T.GetMaxHp();
    T.Action.Kind = C.Defends ? TActionKind::Basic : TActionKind::None;
    T.Action.SubKind = TBasicAction::Defend;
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

TEST_F(BattleActions, ASkillThatCanBeDodgedFailsByTheTargetsAgilityAndSaysHowItFailed) {
  // Bolt: 15 damage at a success rate of 90, so a dodge chance of 10 before agility. Alex casts
  // it on a bat twice as quick: 10 x ((2 - 1) / 2 + 1) = 15. The slowed slime, whose agility 1
  // halves to 0, casts it on a bat of agility 3, counted as (3 - 1) x 0.5 + 1: 20. At a success
  // rate of 93 the slime of agility 2 casts it on that bat: 7 x ((3 / 2 - 1) / 2 + 1) = 8.75,
  // truncated to 8, so the bolt lands below 92.
  TLcfSkillItem& Bolt_ = *LcfSkill->FindOrCreate(Bolt);
  Bolt_.AttackInfluence = Bolt_.SpiritInfluence = Bolt_.Variance = 0;  // neither influences nor variance
  enum TCaster { AlexOnATwiceAsQuickBat, SlowedSlime, SlimeOfAgility2 };
  struct TCase {
    const char* Name;
    int32_t FailureKind;
    bool Asleep;
    TCaster Caster;
    int Roll;
    std::string Text;
    int32_t Rate = 90;
  };
  const std::string Struck =
      "Bat  \x01"
      "15\x01<20>";
  const TCase Cases[] = {
      {"dodgeable, within 85", 3, false, AlexOnATwiceAsQuickBat, 84, Struck},
      {"dodgeable, dodged", 3, false, AlexOnATwiceAsQuickBat, 85, "Bat<27>"},
      // Asleep it cannot dodge at all: 100.
      {"dodgeable, asleep", 3, true, AlexOnATwiceAsQuickBat, 99, Struck},
      {"caster's agility 0, within 80", 3, false, SlowedSlime, 79, Struck},
      {"caster's agility 0, dodged", 3, false, SlowedSlime, 80, "Bat<27>"},
      {"a dodge chance on a fraction, within 92", 3, false, SlimeOfAgility2, 91, Struck, 93},
      {"a dodge chance on a fraction, dodged", 3, false, SlimeOfAgility2, 92, "Bat<27>", 93},
      // Other failure kinds keep the skill's own rate, and each has its own text.
      {"kind 0, within 90", 0, false, AlexOnATwiceAsQuickBat, 89, Struck},
      {"kind 0, failed", 0, false, AlexOnATwiceAsQuickBat, 90, "Bat<24>"},
      {"kind 1, failed", 1, false, AlexOnATwiceAsQuickBat, 90, "Bat<25>"},
      {"kind 2, failed", 2, false, AlexOnATwiceAsQuickBat, 90, "Bat<26>"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Bolt_.FailureKind = C.FailureKind;
    Bolt_.SuccessRate = C.Rate;
    DbEnemy(Slime).Params[5] = C.Caster == SlimeOfAgility2 ? 2 : 1;
    DbEnemy(Bat).Params[5] = C.Caster == AlexOnATwiceAsQuickBat ? 2 * A(Alex).GetAgility() : 3;
    E(0).RemoveState(Slow);
    if (C.Caster == SlowedSlime) E(0).AddState(Slow);
    E(1).RemoveState(Sleep);
    if (C.Asleep) E(1).AddState(Sleep);
    E(1).Hp = 40;
    Scene->MessageWindow->SetUp();
    Scene->MessageLine = 1;
    const bool Hit = C.Text == Struck;
    // The damage roll; after a hit the release draw (the skill releases nothing).
    std::vector<int> Draws = {C.Roll};
    if (Hit) Draws.push_back(9);
    TScriptedRandom Rolls(Draws);
    TLcfgUnitItem& User = C.Caster == AlexOnATwiceAsQuickBat ? static_cast<TLcfgUnitItem&>(A(Alex)) : E(0);
    Scene->ApplySkillEffect(User, Bolt_, E(1));
    EXPECT_EQ(Rolls.Remaining(), 0u);
    EXPECT_EQ(E(1).Hp, Hit ? 25 : 40);
    EXPECT_EQ(Line(1), C.Text);
  }
}

// A success rate at either end of the 32-bit range, weighed against a target twice as quick:
// the dodge chance is far outside 0..100 either way, and the skill then always or never lands.
TEST_F(BattleActions, ASkillOfASuccessRateAtTheEndsOfTheRangeLandsAlwaysOrNever) {
  TLcfSkillItem& Bolt_ = *LcfSkill->FindOrCreate(Bolt);
  Bolt_.AttackInfluence = Bolt_.SpiritInfluence = Bolt_.Variance = 0;
  Bolt_.FailureKind = 3;
  DbEnemy(Bat).Params[5] = 2 * A(Alex).GetAgility();
  const std::string Struck =
      "Bat  \x01"
      "15\x01<20>";
  const struct {
    int32_t Rate;
    int Roll;
    std::string Text;
  } Cases[] = {{INT32_MAX, 99, Struck}, {INT32_MIN, 0, "Bat<27>"}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Rate);
    Bolt_.SuccessRate = C.Rate;
    E(1).Hp = 40;
    Scene->MessageWindow->SetUp();
    Scene->MessageLine = 1;
    std::vector<int> Draws = {C.Roll};
    if (C.Text == Struck) Draws.push_back(9);  // the release draw after a hit
    TScriptedRandom Rolls(Draws);
    Scene->ApplySkillEffect(A(Alex), Bolt_, E(1));
    EXPECT_EQ(Rolls.Remaining(), 0u);
    EXPECT_EQ(Line(1), C.Text);
  }
}

TEST_F(BattleActions, AnItemIsSpentAndNamedUnlessItsSkillSpeaksForItself) {
  TLcfSkillItem& Cure_ = *LcfSkill->FindOrCreate(Cure);
  Cure_.UseMessage1 = " casts Cure";
  TLcfItemItem& Scroll = *LcfItem->FindOrCreate(8);
  Scroll.Name = "Scroll", Scroll.ItemType = 9, Scroll.SkillId = Cure;
  struct TCase {
    const char* Name;
    int32_t Item;
    bool SkillSpeaks;
    std::string Line0;
    bool Healed;
  };
  const TCase Cases[] = {
      {"medicine", Potion, false, "Alex  Potion<28>", true},
      {"switch", Lever, false, "Alex  Lever<28>", false},
      {"skill item, named", 8, false, "Alex  Scroll<28>", true},
      {"skill item, its skill's own message", 8, true, "Alex casts Cure", true},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Scroll.UsesSkillMessages = C.SkillSpeaks ? 1 : 0;
    LcfgSystem->SetSwitch(5, 0);
    LcfgPartyInfo->AddItem(C.Item, 1);
    const int32_t Count = LcfgPartyInfo->ItemCount(C.Item);
    A(Bea).Hp = 1;
    A(Alex).Sp = A(Alex).GetMaxSp();
    TLcfgUnitActItem& Act = A(Alex).Action;
    Act.Kind = TActionKind::Item, Act.SecondId = C.Item, Act.TargetKind = TTargetKind::Actor,
    Act.TargetIndex = 1;
    Scene->MessageWindow->SetUp();
    Scene->MessageLine = 0;
    Scene->UseItem(A(Alex));
    EXPECT_EQ(LcfgPartyInfo->ItemCount(C.Item), Count - 1);
    EXPECT_EQ(Line(0), C.Line0);
    EXPECT_EQ(A(Bea).Hp > 1, C.Healed);
    // The skill of an item costs nothing.
    EXPECT_EQ(A(Alex).Sp, A(Alex).GetMaxSp());
    EXPECT_EQ(LcfgSystem->GetSwitch(5), C.Item == Lever);
  }
}

// An attack costs the SP of its weapons and a skill its own, both halved rounding up for an actor
// whose armour halves costs; an odd cost shows the rounding, and the highest cost the data can
// hold, halved, still takes every SP.
TEST_F(BattleActions, AHalfCostActorPaysHalfAnAttacksOrASkillsSpRoundingUp) {
  TLcfItemItem& Sword = *LcfItem->FindOrCreate(10);
  Sword.Name = "Sword", Sword.ItemType = 1;
  TLcfItemItem& Ring = *LcfItem->FindOrCreate(11);
  Ring.Name = "Ring", Ring.ItemType = 5, Ring.Traits[6] = true;
  constexpr int32_t All = -1;
  struct TCase {
    const char* Name;
    TActionKind Kind;
    bool Halved;
    int32_t Cost, Paid;
  };
  const TCase Cases[] = {{"attack", TActionKind::Basic, false, 3, 3},
                         {"attack at half cost", TActionKind::Basic, true, 3, 2},
                         {"skill", TActionKind::Skill, false, 3, 3},
                         {"skill at half cost", TActionKind::Skill, true, 3, 2},
                         {"the highest attack cost at half", TActionKind::Basic, true, INT32_MAX, All},
                         {"the highest skill cost at half", TActionKind::Skill, true, INT32_MAX, All}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Sword.AttackSpCost = C.Cost;
    LcfSkill->FindOrCreate(Cure)->Cost = C.Cost;
    TLcfgPlayerItem& Alex_ = A(Alex);
    Alex_.Equipment = {10, 0, 0, 0, uint16_t(C.Halved ? 11 : 0)};
    Alex_.Sp = Alex_.GetMaxSp();
    ASSERT_GE(Alex_.Sp, 3);
    TLcfgUnitActItem& Act = Alex_.Action;
    Act.Kind = C.Kind, Act.SubKind = TBasicAction::Attack, Act.SkillId = Cure;
    Act.TargetKind = C.Kind == TActionKind::Basic ? TTargetKind::Enemy : TTargetKind::Actors,
    Act.TargetIndex = 0;
    Scene->MessageWindow->SetUp();
    Scene->MessageLine = 0;
    // What the blow or the cure then does is no matter here.
    TScriptedRandom Draws(std::vector<int>(64, 0));
    if (C.Kind == TActionKind::Basic) {
      Scene->NormalAttack(Alex_);
    } else {
      Scene->UseSkill(Alex_);
    }
    EXPECT_EQ(Alex_.GetMaxSp() - Alex_.Sp, C.Paid == All ? Alex_.GetMaxSp() : C.Paid);
  }
}

TEST_F(BattleActions, ATurnWhoseChoiceNoLongerHoldsIsLostSilently) {
  // A turn that is taken wears the poison on (its counter 1 becomes 2) and turns switch 7 on.
  struct TCase {
    const char* Name;
    bool Enemy;
    std::function<void(TLcfgUnitActItem&)> Prepare;
    bool Taken;
  };
  const auto Defend = [](TLcfgUnitActItem& Act) {
    Act.Kind = TActionKind::Basic, Act.SubKind = TBasicAction::Defend;
  };
  const TCase Cases[] = {
      {"an actor defends", false, Defend, true},
      {"an enemy defends", true, Defend, true},
      {"an enemy in a first strike", true,
       [&](TLcfgUnitActItem& Act) {
         Defend(Act);
         Scene->FirstStrike = true;
       },
       false},
      {"an actor out of the party", false,
       [&](TLcfgUnitActItem& Act) {
         Defend(Act);
         LcfgPartyInfo->RemoveMember(Bea);
       },
       false},
      {"a skill beyond its SP", false,
       [&](TLcfgUnitActItem& Act) {
         A(Bea).LearnSkill(Bolt);
         A(Bea).Sp = 3;
         Act.Kind = TActionKind::Skill, Act.SkillId = Bolt, Act.TargetKind = TTargetKind::Enemy;
       },
       false},
      {"an item the party has no more", false,
       [&](TLcfgUnitActItem& Act) {
         Act.Kind = TActionKind::Item, Act.SecondId = Tonic, Act.TargetKind = TTargetKind::Actors;
       },
       false},
      {"an enemy's skill on an enemy it cannot reach", true,
       [&](TLcfgUnitActItem& Act) {
         E(1).Hp = 0;
         E(1).AddState(Dead);
         Act.Kind = TActionKind::Skill, Act.SkillId = Bolt, Act.TargetKind = TTargetKind::Enemy,
         Act.TargetIndex = 1;
       },
       false},
      {"a party slot past the party", false,
       [&](TLcfgUnitActItem& Act) {
         Defend(Act);
         Act.TargetKind = TTargetKind::Actor, Act.TargetIndex = 2;
       },
       false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Party({Alex, Bea});
    Scene->FirstStrike = false;
    TLcfgUnitItem& U = C.Enemy ? static_cast<TLcfgUnitItem&>(E(0)) : A(Bea);
    U.Action.Reset();
    U.Action.SwitchOnId = 7;
    LcfgSystem->SetSwitch(7, 0);
    E(1).RemoveState(Dead);
    E(1).Hp = E(1).GetMaxHp();
    U.SetStateCount(Poison, 1);
    U.Hp = U.GetMaxHp();
    C.Prepare(U.Action);
    Scene->MessageWindow->SetUp();
    Scene->ExecuteAction(U);
    EXPECT_EQ(U.GetStateCount(Poison), C.Taken ? 2 : 1);
    EXPECT_EQ(LcfgSystem->GetSwitch(7), C.Taken);
    EXPECT_EQ(Line(0), C.Taken ? U.GetName() + "<14>" : "");
    U.SetStateCount(Poison, 0);
  }
}

TEST_F(BattleActions, AnEnemyCanBlowItselfUpFleeOrChangeShape) {
  struct TCase {
    const char* Name;
    TActionKind Kind;
    TBasicAction Basic;
    std::string Line0;
    bool Present;
    const char* NameAfter;
    bool PartyHurt;
  };
  const TCase Cases[] = {
      {"self-destruct", TActionKind::Basic, TBasicAction::SelfDestruct, "Slime<17>", false, "Slime", true},
      {"escape", TActionKind::Basic, TBasicAction::Escape, "Slime<18>", false, "Slime", false},
      {"transform", TActionKind::Transform, TBasicAction::Attack, "Slime<19>", true, "Bat", false},
  };
  DbEnemy(Slime).Params[2] = 60;  // strong enough to hurt through any defence
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Troop({Slime, Bat});
    LcfgMonster->SetupTroop(1);
    Party({Alex, Bea});
    TLcfgUnitActItem& Act = E(0).Action;
    Act.Reset();
    Act.Kind = C.Kind, Act.SubKind = C.Basic, Act.SecondId = Bat;
    Scene->MessageWindow->SetUp();
    std::string Said;
    OnFrame = [&] {
      if (Said.empty()) Said = Line(0);
    };
    Scene->ExecuteAction(E(0));
    OnFrame = nullptr;
    EXPECT_EQ(Said.empty() ? Line(0) : Said, C.Line0);
    EXPECT_EQ(E(0).Present != 0, C.Present);
    EXPECT_EQ(E(0).GetName(), C.NameAfter);
    for (const int32_t Id : {Alex, Bea}) EXPECT_EQ(A(Id).Hp < A(Id).GetMaxHp(), C.PartyHurt) << Id;
  }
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
    bool Regenerates = false;
    int32_t HpBefore = 40, SpBefore = 10;
  };
  // Poison: 10 % of max HP + 2, 3 SP a turn; lasts 2 turns, then wears off at 50 %. Made to
  // regenerate, the same settings negated give back as much, within the maximums.
  const TCase Cases[] = {
      {"within its turns", 1, {}, 2, 34, 7, "Slime Poison-54"},
      {"wears off", 3, {49}, 0, 40, 10, "Slime Poison-55"},
      {"holds on", 3, {50}, 4, 34, 7, "Slime Poison-54"},
      {"regenerates", 1, {}, 2, 26, 7, "Slime Poison-54", true, 20, 4},
      {"regenerates up to the maximums", 1, {}, 2, 40, 10, "Slime Poison-54", true, 38, 9},
  };
  TLcfStatusItem& P = *LcfStatus->FindOrCreate(Poison);
  P.HoldTurns = 2, P.ReleaseChance = 50;
  const auto Toll = P.TurnAndStepChanges;
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    P.TurnAndStepChanges = Toll;
    if (C.Regenerates)
      for (int32_t& V : P.TurnAndStepChanges) V = -V;
    E(0).Hp = C.HpBefore, E(0).Sp = C.SpBefore;
    E(0).SetStateCount(Poison, C.Counter);
    Scene->MessageWindow->SetUp();
    TScriptedRandom Draws(C.Draws);
    Scene->UpdateConditionsPerTurn(E(0));
    EXPECT_EQ(E(0).GetStateCount(Poison), C.CounterAfter);
    EXPECT_EQ(E(0).Hp, C.Hp);
    EXPECT_EQ(E(0).Sp, C.Sp);
    EXPECT_EQ(Line(0), C.Text);
  }
  P.TurnAndStepChanges = Toll;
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
  R.Variance = 0;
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

// A revival without the HP flag at the highest power the data holds: its share of max HP is far
// past the 32-bit range, and it heals the whole of max HP rather than a wrapped amount.
TEST_F(BattleActions, ARevivalByAShareOfTheHighestPowerHealsAllHp) {
  A(Bea).Modifiers[0] = 500;
  ASSERT_GT(A(Bea).GetMaxHp(), 100);
  A(Bea).Hp = 0;
  A(Bea).AddState(Dead);
  TLcfSkillItem& R = *LcfSkill->FindOrCreate(Raise);
  R.Variance = 0;
  R.Power = INT32_MAX;
  R.EffectFlags[0] = false;
  ASSERT_EQ(A(Alex).SkillEffect(Raise, A(Bea)), INT32_MAX);
  TScriptedRandom Draws({0});  // the cure's
  Scene->ApplySkillEffect(A(Alex), R, A(Bea));
  EXPECT_EQ(Draws.Remaining(), 0u);
  EXPECT_FALSE(A(Bea).HasState(Dead));
  EXPECT_EQ(A(Bea).Hp, A(Bea).GetMaxHp());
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
    A(Alex).Action.Kind = A(Bea).Action.Kind = TActionKind::None;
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
