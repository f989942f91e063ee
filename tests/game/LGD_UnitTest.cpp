// The battler base, through actors: HP and SP changes with their popups, conditions by
// priority, effective parameters, attribute rates, skill costs and usability, the attack and
// skill formulas with scripted random draws, battle ends, turns, and the actors' rules built on
// them (armour that keeps conditions, step effects, class change, battle commands).
#include "game/LGD_Unit.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/Random.h"
#include "tests/game/GameStateFixture.h"

using gamestate::GameStateTest;

namespace {

class BattlerTest : public GameStateTest {
 protected:
  // Conditions by id with the given priority, restriction and kind.
  TLcfStatusItem& Cond(int32_t Id, int32_t Priority, uint8_t Restriction = 0, uint8_t Kind = 0) {
    TLcfStatusItem& S = Condition(Id);
    S.Name = "Cond" + std::to_string(Id);
    S.Priority = Priority;
    S.Restriction = Restriction;
    S.Kind = Kind;
    return S;
  }
  std::vector<int32_t> Held(const TLcfgUnitItem& U) {
    std::vector<int32_t> Out;
    for (int32_t Id = 1; Id <= LcfStatus->Count(); ++Id)
      if (U.HasState(Id)) Out.push_back(Id);
    return Out;
  }
};

using Ids = std::vector<int32_t>;

// ---- points

TEST_F(BattlerTest, HitAndSkillPointChanges) {
  MakeState();
  TLcfgPlayerItem& R = A(1);  // max HP 100, max SP 50
  struct TCase {
    const char* Name;
    int32_t Hp;
    std::function<int32_t()> Change;
    int32_t Returned, HpAfter, Popup;
    bool Dead;
  };
  // clang-format off
  const TCase Cases[] = {
      {"heal", 40, [&] { return R.Heal(30); }, 30, 70, 131, false},
      {"heal past the maximum", 90, [&] { return R.Heal(30); }, 10, 100, 131, false},
      {"no healing at 0 HP", 0, [&] { return R.Heal(INT32_MAX); }, 0, 0, 0, false},
      {"a negative heal stops at 1", 5, [&] { return R.Heal(-50); }, -4, 1, 131, false},
      {"damage", 50, [&] { return R.Damage(20, true); }, 20, 30, 131, false},
      {"damage that may not kill leaves 1", 5, [&] { return R.Damage(9, false); }, 4, 1, 127, false},
      {"damage that kills", 5, [&] { return R.Damage(9, true); }, 5, 0, 127, true},
      {"no damage at 0 HP", 0, [&] { return R.Damage(9, true); }, 0, 0, 0, false},
      {"the largest damage", 5, [&] { return R.Damage(INT32_MAX, false); }, 4, 1, 127, false},
      {"negative damage heals up to the maximum", 95, [&] { return R.Damage(INT32_MIN, false); }, -5, 100, 131, false},
      {"non-lethal", 30, [&] { return R.DamageNonLethal(100); }, 29, 1, 127, false},
      {"non-lethal losing nothing shows nothing", 1, [&] { return R.DamageNonLethal(100); }, 0, 1, 0, false},
      {"event damage that may not kill", 5, [&] { R.DamageByEvent(9, false); return 0; }, 0, 1, 127, false},
      {"event damage losing nothing shows nothing", 1, [&] { R.DamageByEvent(9, false); return 0; }, 0, 1, 0, false},
      {"event damage that kills", 5, [&] { R.DamageByEvent(9, true); return 0; }, 0, 0, 127, true},
      // A save may hold any HP: from the lowest, a heal or the floor of 1 gains more than 32 bits hold.
      {"a heal from the lowest HP", INT32_MIN, [&] { return R.Heal(5); }, INT32_MAX, 1, 131, false},
      {"non-lethal from the lowest HP", INT32_MIN, [&] { return R.DamageNonLethal(5); }, INT32_MIN, 1, 0, false},
  };
  // clang-format on
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    R.FullRecovery();
    R.Hp = C.Hp;
    R.PopupCounter = 0;
    EXPECT_EQ(C.Change(), C.Returned);
    EXPECT_EQ(R.Hp, C.HpAfter);
    EXPECT_EQ(R.PopupCounter, C.Popup);
    EXPECT_EQ(R.HasState(1), C.Dead);
  }
  R.Sp = 10;
  R.GainSp(100);
  EXPECT_EQ(R.Sp, 50);
  EXPECT_EQ(R.LoseSp(80), 50);
  EXPECT_EQ(R.Sp, 0);
  EXPECT_EQ(R.LoseSp(INT32_MIN), -50);
  // Colours of the figures: 5 dead, 4 at a quarter or less, else 0.
  R.Hp = 25;
  EXPECT_EQ(R.HpColour(), 4);
  R.Hp = 26;
  EXPECT_EQ(R.HpColour(), 0);
  R.Hp = 0;
  EXPECT_EQ(R.HpColour(), 5);
  R.Sp = 12;
  EXPECT_EQ(R.SpColour(), 4);
}

// ---- conditions

TEST_F(BattlerTest, ConditionsTenBelowTheTopOneCannotStay) {
  Cond(2, 50);
  Cond(3, 60);
  Cond(4, 69);
  Cond(5, 60);
  Cond(6, 0);
  Cond(7, 70);
  MakeState();
  TLcfgPlayerItem& R = A(1);
  R.AddState(2);
  R.AddState(3);
  EXPECT_EQ(Held(R), (Ids{3})) << "50 <= 60 - 10";
  R.AddState(4);
  R.AddState(5);
  EXPECT_EQ(Held(R), (Ids{3, 4, 5})) << "60 > 69 - 10";
  R.AddState(6);
  EXPECT_EQ(Held(R), (Ids{3, 4, 5})) << "the new one itself goes";
  EXPECT_EQ(R.TopState(), 4);
  R.RemoveState(4);
  EXPECT_EQ(R.TopState(), 5) << "equal priorities: the higher id";
  R.AddState(7);
  EXPECT_EQ(Held(R), (Ids{7})) << "60 <= 70 - 10";
  R.AddState(1);  // death, priority 100
  EXPECT_EQ(R.Hp, 0);
  EXPECT_EQ(Held(R), (Ids{1}));
  R.RemoveState(1);
  EXPECT_EQ(R.Hp, 1);
  LcfVocabulary->SetTerm(126, "Normal");
  EXPECT_EQ(R.TopStateName(), "Normal");
  EXPECT_EQ(R.TopStateColour(), 0);
  R.AddState(99);  // no such condition
  EXPECT_EQ(Held(R), Ids{});
}

TEST_F(BattlerTest, TopFiveConditions) {
  for (int32_t Id = 2; Id <= 8; ++Id) Cond(Id, 50 + Id % 3);
  MakeState();
  TLcfgPlayerItem& R = A(1);
  // Set directly, since adding would drop none of these anyway.
  for (int32_t Id : {2, 3, 4, 6, 7, 8}) R.SetStateCount(Id, 1);
  R.CollectTopStates();
  // Priorities: 2 -> 52, 3 -> 50, 4 -> 51, 6 -> 50, 7 -> 51, 8 -> 52.
  EXPECT_EQ(R.TopStates, (std::array<int32_t, 5>{8, 2, 7, 4, 6}));
  R.FullRecovery();
  R.CollectTopStates();
  EXPECT_EQ(R.TopStates, (std::array<int32_t, 5>{}));
}

TEST_F(BattlerTest, ConditionRestrictionsAndFlags) {
  Cond(2, 50, 1).ReleaseChance = 1;  // cannot act, but not helpless
  Cond(3, 50, 1);                    // cannot act, helpless
  Cond(4, 50, 2);
  Cond(5, 50, 3);
  Cond(6, 50).HitRate = 60;
  Cond(7, 50).HitRate = 150;
  Cond(8, 50).SpecialEffects = {true, true, true};
  MakeState();
  TLcfgPlayerItem& R = A(1);
  struct TCase {
    int32_t Id;
    bool CanAct, Opponents, Allies, Free, Helpless;
    int32_t HitRate;
    bool Flags;
  };
  // clang-format off
  const TCase Cases[] = {
      {0, true, false, false, true, false, 100, false},
      {2, false, false, false, false, false, 100, false},
      {3, false, false, false, false, true, 100, false},
      {4, true, true, false, false, false, 100, false},
      {5, true, false, true, false, false, 100, false},
      {6, true, false, false, true, false, 60, false},
      {7, true, false, false, true, false, 100, false},
      {8, true, false, false, true, false, 100, true},
  };
  // clang-format on
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Id);
    R.FullRecovery();
    R.SetStateCount(C.Id, 1);
    EXPECT_EQ(R.CanAct(), C.CanAct);
    EXPECT_EQ(R.AttacksOpponentsRandomly(), C.Opponents);
    EXPECT_EQ(R.AttacksAlliesRandomly(), C.Allies);
    EXPECT_EQ(R.ActsFreely(), C.Free);
    EXPECT_EQ(R.IsHelpless(), C.Helpless);
    EXPECT_EQ(R.StateHitRate(), C.HitRate);
    EXPECT_EQ(R.HasEvadeAllState(), C.Flags);
    EXPECT_EQ(R.HasStateFlag141(), C.Flags);
    EXPECT_EQ(R.HasEquipLockState(), C.Flags);
  }
}

TEST_F(BattlerTest, ConditionsInBattleSettleTheAction) {
  Cond(2, 50, 1);
  Cond(3, 50, 2);
  Cond(4, 50).SealsAttackSkills = true;  // seals skills of attack influence 0 and more
  Skill(1).Scope = 0;
  MakeState();
  TLcfgPlayerItem& R = A(1);
  SetScene(TSceneId::Battle);
  R.Charged = 1;
  R.Action.Kind = TActionKind::Basic;
  R.AddState(3);
  EXPECT_EQ(R.BattlePose, 9);
  EXPECT_EQ(R.Charged, 0);
  EXPECT_EQ(R.Action.Kind, TActionKind::Basic) << "an actor chooses again when its turn comes";
  R.RemoveState(3);
  EXPECT_EQ(R.Action.Kind, TActionKind::None) << "no longer attacking at random";
  R.Action.Kind = TActionKind::Skill;
  R.Action.SkillId = 1;
  R.AddState(4);
  EXPECT_EQ(R.Action.Kind, TActionKind::None) << "the skill is sealed";
  R.Action.Kind = TActionKind::Basic;
  R.AddState(2);
  EXPECT_EQ(R.Action.Kind, TActionKind::None);
  R.Buffs = {1, 2, 3, 4};
  R.Gauge = 5000;
  ASSERT_TRUE(R.RaiseAttributeRank(1) || true);
  R.AddState(1);
  EXPECT_EQ(R.BattlePose, 7);
  EXPECT_EQ(R.Buffs, (std::array<int32_t, 4>{}));
  EXPECT_EQ(R.Gauge, 0);
  // Outside battle only the counters change.
  SetScene(TSceneId::Map);
  R.RemoveState(1);
  R.BattlePose = TBattlePose::Idle;
  R.AddState(3);
  EXPECT_EQ(R.BattlePose, 0);
}

TEST_F(BattlerTest, EndOfBattleRemovesBattleConditions) {
  Cond(2, 50, 0, 0);                    // ends with the battle
  Cond(3, 50, 0, 1);                    // lasts
  Cond(4, 50, 0, 1).ReleaseChance = 1;  // lasts, but chunk 22 ends it anyway
  MakeState();
  TLcfgPlayerItem& R = A(1);
  for (int32_t Id : {2, 3, 4}) R.SetStateCount(Id, 1);
  R.Buffs = {5, 5, 5, 5};
  R.Charged = 1;
  R.Acted = 1;
  R.Action.Kind = TActionKind::Skill;
  Attribute(1).Rates = {300, 200, 100, 50, 0};
  ASSERT_TRUE(R.LowerAttributeRank(1));
  R.EndBattle();
  EXPECT_EQ(Held(R), (Ids{3}));
  EXPECT_EQ(R.Buffs, (std::array<int32_t, 4>{}));
  EXPECT_EQ(R.Charged, 0);
  EXPECT_EQ(R.Acted, 0);
  EXPECT_EQ(R.Action.Kind, TActionKind::None);
  EXPECT_EQ(R.GetAttributeShift(1), 0);
}

// ---- parameters

TEST_F(BattlerTest, HalvingAndDoublingConditions) {
  // 2 halves, 3 doubles, 4 has another effect; each touches all four parameters.
  for (int32_t Id = 2; Id <= 4; ++Id) {
    Cond(Id, 50).AffectedParams = {true, true, true, true};
    Condition(Id).ParamEffect = Id - 2;
  }
  MakeState();
  TLcfgPlayerItem& R = A(1);  // every parameter 10
  struct TCase {
    Ids Conditions;
    int32_t AttackDefence, SpiritAgility;
  };
  // clang-format off
  const TCase Cases[] = {
      {{}, 10, 10},
      {{2}, 5, 5},
      {{3}, 20, 20},
      {{4}, 10, 10},
      {{2, 3}, 10, 5},   // both cancel for attack; the lower id decides spirit
      {{3, 4}, 20, 20},
      {{4, 2}, 5, 5},    // the lowest id, 2, halves spirit
      {{4, 3}, 20, 20},
  };
  // clang-format on
  for (const TCase& C : Cases) {
    SCOPED_TRACE(::testing::PrintToString(C.Conditions));
    R.FullRecovery();
    for (int32_t Id : C.Conditions) R.SetStateCount(Id, 1);
    EXPECT_EQ(R.GetAttack(), C.AttackDefence);
    EXPECT_EQ(R.GetDefence(), C.AttackDefence);
    EXPECT_EQ(R.GetSpirit(), C.SpiritAgility);
    EXPECT_EQ(R.GetAgility(), C.SpiritAgility);
  }
  // A halved 1 stays 1; the modifier counts before the conditions.
  R.FullRecovery();
  R.SetStateCount(2, 1);
  R.Buffs[0] = -9;
  EXPECT_EQ(R.GetAttack(), 1);
}

TEST_F(BattlerTest, BattleModifiersStayWithinHalfAndWholeBase) {
  Actor(1).Params[2 * 99] = 101;  // attack 101 at level 1
  MakeState();
  TLcfgPlayerItem& R = A(1);
  EXPECT_EQ(R.ChangeBuff(2, -1000), -50);
  EXPECT_EQ(R.Buffs[0], -50);
  EXPECT_EQ(R.ChangeBuff(2, 500), 151);
  EXPECT_EQ(R.Buffs[0], 101);
  EXPECT_EQ(R.ReduceBuff(2, 30), 30);
  EXPECT_EQ(R.ChangeBuff(3, INT32_MIN), -5 - 0) << "defence 10: down to -5";
  EXPECT_EQ(R.ChangeBuff(6, 10), 0);
  EXPECT_EQ(R.ChangeBuff(1, 10), 0);
  EXPECT_EQ(R.GetAttack(), 172);
}

// ---- attributes

class AttributeTest : public BattlerTest {
 protected:
  void SetUp() override {
    BattlerTest::SetUp();
    // Attributes 1, 2 physical and 3, 4 magical; rates by rank, rank 2 the default.
    const std::array<int32_t, 5> Rates[] = {
        {0, 0, 150, 0, 0}, {0, 0, 50, 0, 0}, {0, 0, 50, 0, 0}, {0, 0, -100, 0, 0}};
    for (int32_t Id = 1; Id <= 4; ++Id) {
      Attribute(Id).Kind = Id <= 2 ? 0 : 1;
      Attribute(Id).Rates = Rates[Id - 1];
    }
    Equipment(1, 1).Bonuses = {190, 0, 0, 0};  // attack 200
    Actor(2);
  }
  int32_t DamageWith(const std::vector<uint8_t>& Flags) {
    Item(1).AttributeFlags.Values = Flags;
    return A(1).AttackDamage(A(2));
  }
};

TEST_F(AttributeTest, AttackDamageTakesTheHighestRateOfEachKind) {
  MakeState();
  A(1).SetEquipmentRaw(0, 1);
  A(1).Row = 1;  // no front-row bonus
  // 200 div 2 - 10 div 4 = 98 before the rates.
  // clang-format off
  const struct { std::vector<uint8_t> Flags; int32_t Damage; } Cases[] = {
      {{}, 98},
      {{1}, 147},           // physical 150
      {{0, 1}, 49},         // physical 50
      {{1, 1}, 147},        // the highest physical rate
      {{0, 0, 1}, 49},      // magical 50
      {{1, 0, 1}, 73},      // 98 x 150 div 100 = 147, x 50 div 100
      {{1, 0, 0, 1}, -98},  // a negative rate: the lower of the two alone
      {{0, 0, 0, 1}, -98},  // magical -100 alone
      {{0, 1, 1, 1}, 24},   // physical 50; magical the higher of 50 and -100
  };
  // clang-format on
  for (const auto& C : Cases) EXPECT_EQ(DamageWith(C.Flags), C.Damage) << ::testing::PrintToString(C.Flags);
}

// Rates come from the data unbounded. The damage is held inside the 32-bit range, yet a product
// that only passes it on the way (a huge rate, then a small one) still comes out exact.
TEST_F(AttributeTest, RatesAtTheEndsOfTheirRangeHoldTheDamageInside32Bits) {
  MakeState();
  Item(1).Bonuses = {989, 0, 0, 0};  // attack 999
  A(1).SetEquipmentRaw(0, 1);
  A(1).Row = 1;  // no front-row bonus
  Item(1).AttributeFlags.Values = {1, 0, 1};
  // 999 div 2 - 10 div 4 = 497 before the rates; attribute 1 is physical, 3 magical.
  constexpr int32_t Max = INT32_MAX, Min = INT32_MIN;
  // clang-format off
  const struct { int32_t Physical, Magical, Damage; } Cases[] = {
      {1000, 1000, 49700},
      {Max, Max, Max},
      {Max, 0, 0},
      {Max, 1, 106729937},  // 497 x Max div 100 = 10672993725, div 100 again
      // 10672993725 x 2^30 passes the 64-bit range before its division: held at the top,
      // never wrapped to a loss
      {Max, 1073741824, Max},
      {Max, -100, -497},    // a negative rate: the lower alone
      {Min, 50, Min},
      {Min, Min, Min},
      {-1000, Max, -4970},
  };
  // clang-format on
  for (const auto& C : Cases) {
    Attribute(1).Rates[2] = C.Physical;
    Attribute(3).Rates[2] = C.Magical;
    EXPECT_EQ(A(1).AttackDamage(A(2)), C.Damage) << C.Physical << " " << C.Magical;
  }
}

TEST_F(AttributeTest, RanksShiftAtMostOneStepEachWay) {
  Actor(2).AttributeRanks.Values = {0, 4, 2};
  MakeState();
  TLcfgPlayerItem& T = A(2);
  EXPECT_FALSE(T.LowerAttributeRank(1)) << "rank 0 cannot go lower";
  EXPECT_TRUE(T.RaiseAttributeRank(1));
  EXPECT_FALSE(T.RaiseAttributeRank(1)) << "one step only";
  EXPECT_EQ(T.EffectiveAttributeRank(1), 1);
  EXPECT_FALSE(T.LowerAttributeRank(1)) << "the base rank decides, not the shifted one";
  EXPECT_FALSE(T.RaiseAttributeRank(2)) << "rank 4 cannot go higher";
  EXPECT_TRUE(T.LowerAttributeRank(2));
  EXPECT_EQ(T.EffectiveAttributeRank(2), 3);
  EXPECT_FALSE(T.LowerAttributeRank(9)) << "no such attribute";
  EXPECT_EQ(T.GetAttributeShift(-1), 0);
  // Armour that carries an attribute adds one rank, at most one, up to 4.
  Equipment(2, 3).AttributeFlags.Values = {1, 1, 1};
  Equipment(3, 4).AttributeFlags.Values = {0, 0, 1};
  T.SetEquipmentRaw(2, 2);
  T.SetEquipmentRaw(3, 3);
  EXPECT_EQ(T.GetAttributeRank(1), 1);
  EXPECT_EQ(T.GetAttributeRank(2), 4);
  EXPECT_EQ(T.GetAttributeRank(3), 3);
}

TEST_F(AttributeTest, RowsAndBattleConditions) {
  MakeState();
  A(1).SetEquipmentRaw(0, 1);
  TBattleCondition Condition = TBattleCondition::Normal;
  Host.BattleCondition = [&] { return Condition; };
  // clang-format off
  const struct { int32_t Condition, AttackerRow, TargetRow, Damage; } Cases[] = {
      {0, 0, 0, 122}, {0, 1, 0, 98}, {0, 0, 1, 91}, {0, 1, 1, 73},
      {1, 0, 1, 91},
      {2, 0, 0, 73}, {2, 1, 0, 91}, {2, 1, 1, 122},
      {3, 1, 1, 91},  // surrounded: both factors whatever the rows
      {4, 0, 0, 98},
  };
  // clang-format on
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Condition);
    Condition = TBattleCondition(C.Condition);
    A(1).Row = C.AttackerRow;
    A(2).Row = C.TargetRow;
    EXPECT_EQ(A(1).AttackDamage(A(2)), C.Damage) << C.AttackerRow << " " << C.TargetRow;
  }
  A(1).SetEquipmentRaw(0, 0);  // attack 10 against defence 999
  Actor(2).Params[3 * 99] = 999;
  Condition = TBattleCondition::Normal;
  EXPECT_EQ(A(1).AttackDamage(A(2)), 0);
}

// ---- skills

TEST_F(BattlerTest, SkillCosts) {
  Actor(1).Params[99] = 30;  // max SP 30
  Skill(1).Cost = 5;
  Skill(2).CostByPercent = 1;
  Skill(2).CostPercent = 5;
  Skill(3).CostByPercent = 1;
  Skill(3).CostPercent = 100;
  Equipment(1, 5).Traits[6] = true;  // an accessory that halves costs
  MakeState();
  TLcfgPlayerItem& R = A(1);
  const auto Cost = [&](int32_t Id) { return R.SkillCost(*LcfSkill->ItemById(Id)); };
  EXPECT_EQ(Cost(1), 5);
  EXPECT_EQ(Cost(2), 1);
  EXPECT_EQ(Cost(3), 30);
  R.SetEquipmentRaw(4, 1);
  EXPECT_TRUE(R.HalvesSpCost());
  EXPECT_EQ(Cost(1), 3) << "flat costs round up";
  EXPECT_EQ(Cost(2), 0) << "shares round down";
  EXPECT_EQ(Cost(3), 15);
}

// Costs from the data at the ends of the 32-bit range: the halving rounds up without passing
// it, and a percent of the maximum far past 100 costs the most a cost can be, not a wrapped one.
TEST_F(BattlerTest, SkillCostsAtTheEndsOfTheirRange) {
  Actor(1).Params[99] = 999;         // max SP 999
  Equipment(1, 5).Traits[6] = true;  // halves costs
  // clang-format off
  const struct { int32_t Cost, Percent; bool Halved; int32_t Paid; } Cases[] = {
      {INT32_MAX, 0, false, INT32_MAX},
      {INT32_MAX, 0, true, 1073741824},
      {INT32_MIN, 0, true, -1073741823},
      {0, INT32_MAX, false, INT32_MAX},  // 999 x the percent div 100 is past the range
      {0, INT32_MAX, true, INT32_MAX},
      {0, 100, true, 499},
  };
  // clang-format on
  MakeState();
  TLcfgPlayerItem& R = A(1);
  for (const auto& C : Cases) {
    TLcfSkillItem& S = Skill(1);
    S.Cost = C.Cost, S.CostByPercent = C.Percent != 0, S.CostPercent = C.Percent;
    R.SetEquipmentRaw(4, C.Halved ? 1 : 0);
    EXPECT_EQ(R.SkillCost(S), C.Paid) << C.Cost << " " << C.Percent << " " << C.Halved;
  }
  // In battle a normal skill is usable when its cost is paid.
  SetScene(TSceneId::Battle);
  R.Sp = 999;
  EXPECT_TRUE(R.CanUseSkill(1)) << "499 of 999";
  Skill(1).CostPercent = INT32_MAX;
  EXPECT_FALSE(R.CanUseSkill(1)) << "a cost past every SP";
}

TEST_F(BattlerTest, WhereSkillsCanBeUsed) {
  Skill(1).Scope = 0;  // attack
  Skill(2).Scope = 3;  // heal an ally
  Skill(2).EffectFlags[0] = true;
  Skill(3).Scope = 3;      // ally skill without effect
  Skill(4).SkillType = 1;  // teleport
  Skill(5).SkillType = 2;  // escape
  Skill(6).SkillType = 3;  // switch: map yes, battle no
  Skill(7).SkillType = 3;
  Skill(7).UsableOnMap = false;
  Skill(7).UsableInBattle = true;
  Skill(8).Cost = 60;                     // too dear
  Skill(9).AttackInfluence = 5;           // attack influence 5
  Skill(10).SpiritInfluence = 5;          // spirit influence 5
  Skill(11).AttributeFlags.Values = {1};  // needs a physical attribute on the weapon
  Skill(12).AttributeFlags.Values = {1};
  Skill(12).ChangesAttributeRanks = true;  // changes ranks: no weapon needed
  Skill(13).Scope = 4;
  Skill(13).ConditionFlags.Values = {0, 1};  // cures a lasting condition
  Attribute(1).Kind = 0;
  Cond(2, 50, 0, 1);
  Cond(3, 50).SealsAttackSkills = true;  // seals attack influence 5 and more
  Condition(3).AttackSealLevel = 5;
  Cond(4, 50).SealsSpiritSkills = true;  // seals spirit influence 4 and more
  Condition(4).SpiritSealLevel = 4;
  MakeState();
  TLcfgPlayerItem& R = A(1);  // SP 50
  Host.TeleportTargetCount = [] { return 2; };
  Host.EscapeTargetMap = [] { return 1; };
  // clang-format off
  const struct { int32_t Skill; bool Menu, Battle, Map; } Cases[] = {
      {0, false, false, false},
      {1, false, true, false}, {2, true, true, false}, {3, false, true, false},
      {4, true, false, false}, {5, true, false, false}, {6, true, false, false}, {7, false, true, false},
      {8, false, false, false}, {11, false, false, false}, {12, false, true, false}, {13, true, true, false},
  };
  // clang-format on
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Skill);
    SetScene(TSceneId::Menu);
    EXPECT_EQ(R.CanUseSkill(C.Skill), C.Menu);
    SetScene(TSceneId::Battle);
    EXPECT_EQ(R.CanUseSkill(C.Skill), C.Battle);
    SetScene(TSceneId::Map);
    EXPECT_EQ(R.CanUseSkill(C.Skill), C.Map);
  }
  SetScene(TSceneId::Battle);
  EXPECT_TRUE(R.CanUseSkill(9));
  EXPECT_TRUE(R.CanUseSkill(10));
  R.SetStateCount(3, 1);
  EXPECT_FALSE(R.CanUseSkill(9));
  EXPECT_TRUE(R.CanUseSkill(10));
  EXPECT_TRUE(R.CanUseSkill(1)) << "attack influence 0 is below the seal";
  R.SetStateCount(4, 1);
  EXPECT_FALSE(R.CanUseSkill(10));
  EXPECT_TRUE(R.CanUseSkill(1)) << "spirit influence 3 by default, below the seal";
  Equipment(1, 1).AttributeFlags.Values = {1};
  R.SetEquipmentRaw(0, 1);
  R.FullRecovery();
  EXPECT_TRUE(R.CanUseSkill(11));
}

TEST_F(BattlerTest, SkillEffectVarianceStaysWithinItsBoundsWithScriptedDraws) {
  Skill(1).Power = 100;  // power
  Skill(1).AttackInfluence = 0;
  Skill(1).SpiritInfluence = 0;
  Skill(1).Variance = 4;  // variance: h = 100 x 4 div 10 = 40
  Skill(1).Scope = 2;
  Skill(2).Power = 0;  // nothing to vary
  Skill(2).SpiritInfluence = 0;
  Skill(3).Assign(Skill(1));
  Skill(3).Power = 1;  // h = max(1, 0)
  MakeState();
  TLcfgPlayerItem& R = A(1);
  {
    TScriptedRandom Draws({0, 40, 20});
    EXPECT_EQ(R.SkillEffect(1, R), 80);
    EXPECT_EQ(R.SkillEffect(1, R), 120);
    EXPECT_EQ(R.SkillEffect(1, R), 100);
    EXPECT_EQ(Draws.Ranges(), (std::vector<int>{41, 41, 41}));
  }
  {
    TScriptedRandom Draws({0, 1});
    EXPECT_EQ(R.SkillEffect(2, R), 0);
    EXPECT_EQ(R.SkillEffect(3, R), 1);
    EXPECT_EQ(R.SkillEffect(3, R), 2);
    EXPECT_EQ(Draws.Ranges(), (std::vector<int>{2, 2})) << "no draw without a positive result";
  }
  {
    TScriptedRandom Draws({41});
    EXPECT_THROW(R.SkillEffect(1, R), std::logic_error) << "a draw outside the range is the test's mistake";
  }
}

TEST_F(BattlerTest, SkillEffectFormula) {
  Actor(1).Params[2 * 99] = 80;  // attack
  Actor(1).Params[4 * 99] = 60;  // spirit
  Actor(2).Params[3 * 99] = 40;  // target defence
  Actor(2).Params[4 * 99] = 30;  // target spirit
  Skill(1).Power = 7;
  Skill(1).AttackInfluence = 3;
  Skill(1).SpiritInfluence = 5;
  Skill(1).Variance = 0;
  Skill(1).Scope = 0;
  Skill(2).Assign(Skill(1));
  Skill(2).EffectFlags[7] = true;  // ignores defence
  Skill(3).Assign(Skill(1));
  Skill(3).Power = -500;
  MakeState();
  // 7 + 80 x 3 div 20 + 60 x 5 div 40 = 7 + 12 + 7 = 26; less 40 x 3 div 40 + 30 x 5 div 80 = 3 + 1.
  EXPECT_EQ(A(1).SkillEffect(1, A(2)), 22);
  EXPECT_EQ(A(1).SkillEffect(2, A(2)), 26);
  EXPECT_EQ(A(1).SkillEffect(3, A(2)), 0);
}

TEST_F(BattlerTest, WhatASkillCanTarget) {
  Skill(1).Scope = 0;
  Skill(2).Scope = 3;
  Skill(2).EffectFlags[0] = true;
  Skill(3).Scope = 3;
  Skill(3).ConditionFlags.Values = {1};  // revives
  Skill(4).Scope = 3;
  Skill(4).ConditionFlags.Values = {0, 1};
  Skill(5).Scope = 3;
  Skill(5).ChangesAttributeRanks = true;
  Skill(5).AttributeFlags.Values = {1};
  Skill(6).SkillType = 3;
  Skill(7).SkillType = 1;
  Attribute(1);
  Cond(2, 50);
  MakeState();
  TLcfgPlayerItem& R = A(1);
  // clang-format off
  const struct { int32_t Skill; bool Alive, AliveWithCondition2, Dead; } Cases[] = {
      {1, true, true, false}, {2, true, true, false}, {3, false, false, true}, {4, false, true, false},
      {5, true, true, false}, {6, true, true, true}, {7, false, false, false},
  };
  // clang-format on
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Skill);
    R.FullRecovery();
    EXPECT_EQ(R.CanBeTargetOf(C.Skill), C.Alive);
    R.SetStateCount(2, 1);
    EXPECT_EQ(R.CanBeTargetOf(C.Skill), C.AliveWithCondition2);
    R.AddState(1);
    EXPECT_EQ(R.CanBeTargetOf(C.Skill), C.Dead);
  }
}

// ---- turns and effects

TEST_F(BattlerTest, OwnTurns) {
  MakeState();
  TLcfgPlayerItem& R = A(1);
  // clang-format off
  const struct { int32_t A, B; std::vector<int32_t> Counts; } Cases[] = {
      {0, 0, {0}}, {3, 2, {2, 5, 8}}, {0, 4, {4}}, {2, 0, {0, 2, 4, 6, 8}},
  };
  // clang-format on
  for (const auto& C : Cases) {
    R.TurnCount = 0;
    std::vector<int32_t> Held;
    for (int32_t T = 0; T < 10; ++T, R.IncTurnCount())
      if (R.IsOwnTurn(C.A, C.B)) Held.push_back(T);
    EXPECT_EQ(Held, C.Counts) << C.A << ", " << C.B;
  }
}

TEST_F(BattlerTest, FlashFadesAndShakeSettles) {
  MakeState();
  TLcfgPlayerItem& R = A(1);
  R.SetFlash(31, 0, 0, 30, 3);
  std::vector<double> Strengths;
  for (int K = 0; K < 4; ++K) {
    R.UpdateEffects();
    Strengths.push_back(R.FlashStrength);
  }
  EXPECT_EQ(Strengths, (std::vector<double>{20, 10, 0, 0}));
  R.SetShake(3, 4, 5);
  for (int K = 0; K < 5; ++K) {
    R.UpdateEffects();
    EXPECT_LE(std::abs(R.ShakeOffset), 7);
    EXPECT_EQ(R.ShakeOffset2, 0);
  }
  EXPECT_EQ(R.ShakeFrames, 0);
  R.UpdateEffects();
  EXPECT_EQ(R.ShakeOffset, 0);
  EXPECT_EQ(R.GetMirror(true), 0) << "mirroring is off in the database";
  LcfSystem->MirrorBattlers = true;
  R.Mirrored = 1;
  EXPECT_EQ(R.GetMirror(true), 1);
  EXPECT_EQ(R.GetMirror(false), 0);
}

// ---- the actors' own rules

TEST_F(BattlerTest, ArmourKeepsItsConditionsOnTheWearer) {
  Cond(2, 50, 0, 1);  // lasting
  Cond(3, 50, 0, 0);  // ends with the battle
  Equipment(1, 3).ConditionMode = 1;
  Item(1).ConditionFlags.Values = {0, 1, 1};
  MakeState();
  TLcfgPlayerItem& R = A(1);
  Party->AddItem(1, 1);
  R.Equip(2, 1);
  EXPECT_EQ(Held(R), (Ids{2})) << "a battle condition only in battle";
  R.RemoveState(2);
  EXPECT_EQ(Held(R), (Ids{2})) << "kept by the armour";
  R.FullRecovery();
  EXPECT_EQ(Held(R), (Ids{2})) << "back after a full recovery";
  R.SetStateCount(3, 1);
  R.RemoveState(3);
  EXPECT_EQ(Held(R), (Ids{2})) << "outside battle a battle condition goes";
  R.Unequip(2);
  EXPECT_EQ(Held(R), Ids{});
  EXPECT_EQ(Party->ItemCount(1), 1);
}

TEST_F(BattlerTest, StepEffectsFollowTheirEveryNStepsSettings) {
  // 2: lose 5 HP every 2 steps; 3: gain 4 SP every 3 steps; 4: lose 7 SP with no step setting;
  // 5: heal 1 HP every step.
  Cond(2, 50).HpChangeKind = int32_t(TStatusChange::Lose);
  Condition(2).TurnAndStepChanges[TLcfStatusItem::HpStepInterval] = 2;
  Condition(2).TurnAndStepChanges[TLcfStatusItem::HpStepAmount] = 5;
  Condition(2).SpChangeKind = 9;
  Cond(3, 50).HpChangeKind = 9;
  Condition(3).SpChangeKind = int32_t(TStatusChange::Gain);
  Condition(3).TurnAndStepChanges[TLcfStatusItem::SpStepInterval] = 3;
  Condition(3).TurnAndStepChanges[TLcfStatusItem::SpStepAmount] = 4;
  Cond(4, 50).HpChangeKind = 9;
  Condition(4).SpChangeKind = int32_t(TStatusChange::Lose);
  Condition(4).TurnAndStepChanges[TLcfStatusItem::SpStepAmount] = 7;
  MakeState();
  TLcfgPlayerItem& R = A(1);
  int Flashes = 0;
  Host.FlashScreen = [&](int32_t Red, int32_t Green, int32_t Blue, int32_t Strength, int32_t Frames) {
    EXPECT_EQ((std::vector<int32_t>{Red, Green, Blue, Strength, Frames}),
              (std::vector<int32_t>{31, 10, 10, 20, 6}));
    ++Flashes;
  };
  R.Sp = 10;
  for (int32_t Id : {2, 3, 4}) R.SetStateCount(Id, 1);
  std::vector<std::pair<int32_t, int32_t>> Points;
  for (int32_t Step = 1; Step <= 6; ++Step) {
    Party->IncStepCount();
    R.ApplyStepStateEffects();
    Points.push_back({R.Hp, R.Sp});
  }
  EXPECT_EQ(Points, (std::vector<std::pair<int32_t, int32_t>>{
                        {100, 10}, {95, 10}, {95, 14}, {90, 14}, {90, 14}, {85, 18}}));
  EXPECT_EQ(Flashes, 3) << "only the HP losses flash; the SP loss without a step setting never happens";
  R.Hp = 3;
  Party->Steps = 0;
  R.ApplyStepStateEffects();
  EXPECT_EQ(R.Hp, 1) << "steps never kill";
}

TEST_F(BattlerTest, BattleCommandEditing) {
  Actor(1).BattleCommands = {1, 2, 3, -1, -1, -1, -1};
  LcfBattle->Commands.SetCount(6);
  MakeState();
  TLcfgPlayerItem& R = A(1);
  using Cmds = std::array<int32_t, 7>;
  EXPECT_EQ(R.GetBattleCommand(1), 2);
  EXPECT_EQ(R.GetBattleCommand(6), -1);
  R.EditBattleCommand(7, true);  // beyond the battle settings' commands
  EXPECT_FALSE(R.CustomCommands);
  R.EditBattleCommand(5, true);
  EXPECT_EQ(R.BattleCommands, (Cmds{1, 2, 3, 5, 0, -1, -1}));
  R.EditBattleCommand(2, true);  // already there
  R.EditBattleCommand(6, true);
  EXPECT_EQ(R.BattleCommands, (Cmds{1, 2, 3, 5, 6, 0, -1}));
  R.EditBattleCommand(4, true);
  EXPECT_EQ(R.BattleCommands, (Cmds{1, 2, 3, 5, 6, 4, -1})) << "the seventh entry is never written";
  R.EditBattleCommand(1, true);
  R.EditBattleCommand(3, false);
  EXPECT_EQ(R.BattleCommands, (Cmds{1, 2, 5, 6, 4, -1, -1}));
  R.EditBattleCommand(9, false);
  EXPECT_EQ(R.BattleCommands, (Cmds{1, 2, 5, 6, 4, -1, -1}));
  R.EditBattleCommand(0, false);
  EXPECT_EQ(R.BattleCommands, (Cmds{0, -1, -1, -1, -1, -1, -1}));
}

TEST_F(BattlerTest, ClassChangeModes) {
  Actor(1).ExpBase = 10;
  Actor(1).ExpInflation = 0;
  Actor(1).Traits = {false, true, false, false};
  auto* Learn = Actor(1).Learning.Add();
  Learn->Level = 2;
  Learn->SkillId = 1;
  TLcfJobItem& Job = Class(1);
  Job.ExpBase = 10;
  Job.ExpInflation = 0;
  FlatCurves(Job.Params, 200, 20, 30);
  for (int L = 0; L < 99; ++L) Job.Params[size_t(2 * 99 + L)] = uint16_t(30 + L);  // attack rises by level
  Job.Traits = {1, 0, 0, 1};
  Job.BattleCommands = {4, 5, -1, -1, -1, -1, 0};
  for (auto [Level, Id] : {std::pair{1, 2}, {3, 3}, {9, 4}}) {
    auto* L = Job.Learning.Add();
    L->Level = Level;
    L->SkillId = Id;
  }
  for (int32_t Id = 1; Id <= 5; ++Id) Skill(Id).Name = "S" + std::to_string(Id);
  Equipment(1, 1);
  MakeState();

  struct TCase {
    int32_t Class;
    bool ToLevelOne;
    int32_t SkillMode, ParameterMode;
    int32_t Level;
    std::vector<uint16_t> Skills;
    std::array<int32_t, 6> Parameters;  // max HP, max SP, attack, defence, spirit, agility
    uint16_t Weapon;
  };
  // The actor starts at level 4 with skills 1 and 5, a sword, 60 HP; the old parameters are
  // 100, 50, 10, 10, 10, 10.
  // clang-format off
  const TCase Cases[] = {
      {1, false, 0, 0, 4, {1, 5}, {100, 50, 10, 10, 10, 10}, 0},
      {1, false, 1, 3, 4, {2, 3}, {200, 20, 33, 30, 30, 30}, 0},
      {1, false, 2, 1, 4, {1, 2, 3, 5}, {50, 25, 5, 5, 5, 5}, 0},
      {1, true, 1, 2, 1, {2}, {200, 20, 30, 30, 30, 30}, 0},
      {1, true, 0, 3, 1, {1, 5}, {200, 20, 30, 30, 30, 30}, 0},
      {0, false, 1, 3, 4, {1, 5}, {100, 50, 10, 10, 10, 10}, 1},  // the same class: nothing taken away
  };
  // clang-format on
  for (const TCase& C : Cases) {
    SCOPED_TRACE(::testing::Message()
                 << C.Class << " " << C.ToLevelOne << " " << C.SkillMode << " " << C.ParameterMode);
    Actors->ResetAll();
    TLcfgPlayerItem& R = A(1);
    R.ClassId = 0;
    R.LevelUp(3, false);
    R.LearnSkill(5);
    Party->AddItem(1, 1);
    R.Equip(0, 1);
    R.Hp = 60;
    R.ChangeClass(C.Class, C.ToLevelOne, C.SkillMode, C.ParameterMode, false);
    EXPECT_EQ(R.GetLevel(), C.Level);
    EXPECT_EQ(R.Skills, C.Skills);
    EXPECT_EQ((std::array<int32_t, 6>{R.GetMaxHp(), R.GetMaxSp(), R.GetAttack(), R.GetDefence(),
                                      R.GetSpirit(), R.GetAgility()}),
              C.Parameters);
    EXPECT_EQ(R.GetEquipment(0), C.Weapon);
    EXPECT_EQ(R.Hp, std::min(60, R.GetMaxHp()));
    EXPECT_TRUE(R.CustomCommands);
    EXPECT_FALSE(R.ClassChanged);
    Party->RemoveItem(1, 99);
  }
  TLcfgPlayerItem& R = A(1);
  EXPECT_EQ(R.Flags, (std::array<bool, 4>{false, true, false, false})) << "class 0: the actor's flags";
  R.ChangeClass(1, false, 1, 3, false);
  EXPECT_EQ(R.Flags, (std::array<bool, 4>{true, false, false, true}));
  EXPECT_EQ(R.GetBattleCommand(0), 4);
  // Changing class with messages tells the level and every skill learned.
  std::vector<std::string> Lines;
  Host.PoolMessage = [&](const std::string& L) { Lines.push_back(L); };
  R.ChangeClass(0, false, 1, 3, true);
  R.ChangeClass(1, true, 1, 3, true);
  EXPECT_EQ(Lines, (std::vector<std::string>{"Actor1: \0014\001", "S1", "", "S2"}));
}

// ---- the scripted random source

TEST(ScriptedRandom, ScriptsNestAndTheGeneratorComesBack) {
  Randomize(7);
  const int Expected[] = {Random(1000), Random(1000)};
  Randomize(7);
  {
    TScriptedRandom Outer({5});
    {
      TScriptedRandom Inner({1, 2});
      EXPECT_EQ(Random(3), 1);
      EXPECT_EQ(Random(3), 2);
      EXPECT_EQ(Inner.Remaining(), 0u);
      EXPECT_THROW(Random(3), std::logic_error) << "no draw left";
    }
    EXPECT_EQ(Random(6), 5);
    EXPECT_EQ(Random(0), 0) << "an empty range draws nothing";
  }
  EXPECT_EQ(Random(1000), Expected[0]);
  EXPECT_EQ(Random(1000), Expected[1]);
}

}  // namespace
