// The older edition's battler rules inside the shared battler classes: its limits and
// experience curve, halving without a lower bound, its attack, skill and initiative formulas
// with scripted draws, the traits of two weapons that both count, equipment without checks,
// conditions, step effects and who may take commands.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "data/Edition.h"
#include "data/Random.h"
#include "game/LGD_Player.h"
#include "tests/game/GameStateFixture.h"

using gamestate::GameStateTest;

namespace {

class PrimeBattlerTest : public GameStateTest {
 protected:
  void SetUp() override {
    SetEdition(TEdition::Prime);
    GameStateTest::SetUp();
    PrimeCurves(*LcfPlayer->Find(1));
  }
  void TearDown() override {
    GameStateTest::TearDown();
    SetEdition(TEdition::Nova);
  }
  // The older curves, 50 levels: max HP Hp, max SP 50, the four parameters Other.
  static void PrimeCurves(TLcfPlayerItem& A, int32_t Hp = 100, int32_t Other = 10) {
    for (int32_t L = 1; L <= 50; ++L) {
      A.SetParamAtLevel(0, L, Hp);
      A.SetParamAtLevel(1, L, 50);
      for (int32_t P = 2; P < 6; ++P) A.SetParamAtLevel(P, L, Other);
    }
  }
  TLcfPlayerItem& PrimeActor(int32_t Id, int32_t Other = 10) {
    TLcfPlayerItem& A = Actor(Id);
    PrimeCurves(A, 100, Other);
    return A;
  }
  std::vector<std::string> Pooled;
  void CatchLines() {
    Host.PoolMessage = [this](const std::string& Line) { Pooled.push_back(Line); };
  }
};

// ---- limits, experience and the level line

TEST_F(PrimeBattlerTest, ExperienceCurveAndItsCap) {
  MakeState();
  TLcfgPlayerItem& R = A(1);  // the default record: base 30, increase 30, correction 0
  // clang-format off
  const struct { int64_t Level; int32_t Exp; } Cases[] = {
      {1, 0}, {0, 0}, {2, 30}, {3, 84}, {10, 2082}, {50, 614301},
      // Level 53 still fits under 999,999; level 54 passes it.
      {53, 977857}, {54, 1000000}, {99, 1000000},
      // Levels past 1000 count as 1000: no loop runs for billions of levels.
      {INT32_MAX, 1000000}, {INT64_C(1) << 40, 1000000},
  };
  // clang-format on
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Level);
    EXPECT_EQ(R.ExpForLevel(C.Level), C.Exp);
  }
  // A curve that never grows reaches any level without the loop running on.
  Actor(1).ExpBase = Actor(1).ExpInflation = 0;
  EXPECT_EQ(R.ExpForLevel(INT32_MAX), 0);
  Actor(1).FinalLevel = 9999;
  R.LevelUp(INT32_MAX / 2, false);
  EXPECT_EQ(R.GetLevel(), TLcfgPlayerItem::LevelCap);
  // Huge steps stay inside the 64-bit sum and stop at the cap.
  Actor(1).ExpBase = INT32_MAX;
  Actor(1).ExpInflation = INT32_MAX;
  EXPECT_EQ(R.ExpForLevel(500), 1000000);
  Actor(1).ExpBase = 1;
  EXPECT_EQ(R.ExpForLevel(3), 1000000) << "a huge growth passes the cap on its second step";
  Actor(1).ExpBase = INT32_MIN;
  EXPECT_EQ(R.ExpForLevel(1000), INT32_MIN) << "a falling curve ends at the smallest value";
}

TEST_F(PrimeBattlerTest, ExperienceLevelsAndLimits) {
  LcfVocabulary->SetTerm(123, "Lv");
  LcfVocabulary->SetTerm(36, " up!");
  LcfVocabulary->SetTerm(37, " learned.");
  TLcfPlayerItem& Db = Actor(1);
  Db.Name = "Aki";
  auto* L = Db.Learning.Add();
  L->Level = 3;
  L->SkillId = 1;
  Skill(1).Name = "Fire";
  MakeState();
  CatchLines();
  TLcfgPlayerItem& R = A(1);
  R.GainExp(84, true);
  EXPECT_EQ(R.GetLevel(), 3);
  EXPECT_EQ(Pooled, (std::vector<std::string>{"Aki  Lv\001"
                                              "3\001 up!",
                                              "Fire learned.", ""}));
  Pooled.clear();
  R.GainExp(1, true);
  EXPECT_TRUE(Pooled.empty()) << "no lines while the level stays";

  R.Exp = 999990;
  R.GainExp(100, false);
  EXPECT_EQ(R.GetExp(), 999999);
  EXPECT_EQ(R.GetLevel(), 50) << "the database's final level";
  R.LoseExp(INT32_MAX);
  EXPECT_EQ(R.GetExp(), 0);
  EXPECT_EQ(R.GetLevel(), 1);

  // Max HP stays within 1..999, and every modifier within -999..999.
  R.ChangeParameter(0, 5000);
  EXPECT_EQ(R.Modifiers[0], 999);
  EXPECT_EQ(R.GetMaxHp(), 999);
  R.ChangeParameter(0, -5000);
  EXPECT_EQ(R.Modifiers[0], -999);
  EXPECT_EQ(R.GetMaxHp(), 1);
  // A modifier that takes max SP below zero leaves it at 0, and the SP with it.
  R.ChangeParameter(1, -5000);
  EXPECT_EQ(R.Modifiers[1], -999);
  EXPECT_EQ(R.GetMaxSp(), 0);
  EXPECT_EQ(R.Sp, 0);
  EXPECT_EQ(R.LoseSp(INT32_MIN), 0);
  EXPECT_EQ(R.Sp, 0);
}

// ---- parameters and formulas

TEST_F(PrimeBattlerTest, HalvingHasNoLowerBoundAndNothingDoubles) {
  PrimeActor(1, 1);  // every parameter 1
  PrimeActor(2, 9);
  TLcfStatusItem& Halves = Condition(1);
  Halves.AffectedParams = {true, true, true, true};
  TLcfStatusItem& WouldDouble = Condition(2);
  WouldDouble.AffectedParams = {true, true, true, true};
  WouldDouble.ParamEffect = 1;  // the newer edition's doubling; the older reads no such field
  MakeState();
  for (int32_t Id : {1, 2}) {
    SCOPED_TRACE(Id);
    TLcfgPlayerItem& Low = A(1);
    TLcfgPlayerItem& High = A(2);
    Low.SetStateCount(Id, 1);
    High.SetStateCount(Id, 1);
    EXPECT_EQ(Low.GetAttack(), 0);
    EXPECT_EQ(Low.GetDefence(), 0);
    EXPECT_EQ(Low.GetSpirit(), 0);
    EXPECT_EQ(Low.GetAgility(), 0);
    EXPECT_EQ(High.GetAttack(), 4);
    EXPECT_EQ(High.GetAgility(), 4);
    Low.SetStateCount(Id, 0);
    High.SetStateCount(Id, 0);
  }
  EXPECT_EQ(A(2).GetAttack(), 9);
}

TEST_F(PrimeBattlerTest, AttackDamageAppliesOnlyRatesNotBelowZero) {
  PrimeActor(1, 100);
  PrimeActor(2, 20);
  for (int32_t Id = 1; Id <= 4; ++Id) Attribute(Id).Kind = Id <= 2 ? 0 : 1;
  Attribute(1).Rates = {0, 0, -50, 0, 0};  // actors have rank 2
  Attribute(2).Rates = {0, 0, 200, 0, 0};
  Attribute(3).Rates = {0, 0, 50, 0, 0};
  Attribute(4).Rates = {0, 0, -10, 0, 0};
  Equipment(1, 1);
  MakeState();
  TLcfgPlayerItem& Attacker = A(1);
  TLcfgPlayerItem& Target = A(2);
  Attacker.Equipment[0] = 1;
  Target.Row = 1;  // the older battle has no rows
  // 100 / 2 - 20 / 4 = 45 before the rates; attack and defence come with the weapon's bonus 0.
  // clang-format off
  const struct { const char* Name; std::vector<uint8_t> Flags; int32_t Damage; } Cases[] = {
      {"no attribute", {}, 45},
      {"a physical rate of -50 applies nothing", {1}, 45},
      {"the best physical rate", {1, 1}, 90},
      {"physical, then magical", {0, 1, 1}, 45},
      {"a negative magical rate applies nothing", {0, 1, 0, 1}, 90},
      {"only negative rates", {1, 0, 0, 1}, 45},
  };
  // clang-format on
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Item(1).AttributeFlags.Values = C.Flags;
    EXPECT_EQ(Attacker.AttackDamage(Target), C.Damage);
  }
  PrimeActor(3, 1);
  MakeState();
  EXPECT_EQ(A(3).AttackDamage(A(2)), 0) << "1 / 2 - 5 is below 0";
}

// Rates from the data at the ends of the 32-bit range: the damage is held inside it, and one
// that only passes it on the way (a huge rate, then a small one) still comes out exact.
TEST_F(PrimeBattlerTest, AttackDamageWithRatesAtTheEndsOfTheirRange) {
  PrimeActor(1, 999);
  PrimeActor(2, 20);
  Attribute(1).Kind = 0;
  Attribute(2).Kind = 1;
  Equipment(1, 1).AttributeFlags.Values = {1, 1};
  MakeState();
  A(1).Equipment[0] = 1;
  // 999 / 2 - 20 / 4 = 494 before the rates.
  constexpr int32_t Max = INT32_MAX, Min = INT32_MIN;
  // clang-format off
  const struct { int32_t Physical, Magical, Damage; } Cases[] = {
      {1000, 1000, 49400},
      {Max, Max, Max},
      {Max, 0, 0},
      {Max, 1, 106085692},  // 494 x Max div 100 = 10608569216, div 100 again
      {Min, Max, Max},      // the negative rate applies nothing
      {Max, Min, Max},
  };
  // clang-format on
  for (const auto& C : Cases) {
    Attribute(1).Rates = {0, 0, C.Physical, 0, 0};
    Attribute(2).Rates = {0, 0, C.Magical, 0, 0};
    EXPECT_EQ(A(1).AttackDamage(A(2)), C.Damage) << C.Physical << " " << C.Magical;
  }
}

TEST_F(PrimeBattlerTest, SkillEffectVarianceAlsoOnZero) {
  PrimeActor(1, 40);
  for (int32_t Id = 1; Id <= 3; ++Id) Skill(Id).SpiritInfluence = 0;  // no spirit influence
  TLcfSkillItem& Nothing = Skill(1);
  Nothing.Variance = 1;  // variance 1, no power
  TLcfSkillItem& Bolt = Skill(2);
  Bolt.Power = 100;
  Bolt.Variance = 2;  // h = 100 x 2 div 10 = 20
  Bolt.Scope = 3;
  TLcfSkillItem& Steady = Skill(3);
  Steady.Power = 7;
  Steady.Variance = 0;
  Attribute(1).Kind = 0;
  Attribute(1).Rates = {0, 0, -50, 0, 0};
  Steady.AttributeFlags.Values = {1};
  MakeState();
  TLcfgPlayerItem& R = A(1);
  TScriptedRandom Draws({0, 1, 0, 20});
  EXPECT_EQ(R.SkillEffect(1, R), 0);
  EXPECT_EQ(R.SkillEffect(1, R), 1) << "a result of 0 can become 1";
  EXPECT_EQ(R.SkillEffect(2, R), 90);
  EXPECT_EQ(R.SkillEffect(2, R), 110);
  EXPECT_EQ(R.SkillEffect(3, R), 7) << "no variance below 1; a negative rate applies nothing";
  EXPECT_EQ(Draws.Ranges(), (std::vector<int>{2, 2, 21, 21}));
}

TEST_F(PrimeBattlerTest, InitiativeFirstStrikeOnlyWithAPlainAttack) {
  PrimeActor(1, 10);
  Equipment(1, 1).Traits[0] = true;  // first strike
  MakeState();
  TLcfgPlayerItem& R = A(1);
  R.Equipment[0] = 1;
  // clang-format off
  const struct { const char* Name; uint8_t Kind, SubKind; int32_t Initiative; } Cases[] = {
      {"plain attack", 0, 0, 10 + 2 + 9999},
      {"double attack", 0, 1, 12},
      {"defend", 0, 2, 12},
      {"skill", 1, 0, 12},
  };
  // clang-format on
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    R.Action.Kind = TActionKindByte(C.Kind);
    R.Action.SubKind = TBasicActionByte(C.SubKind);
    TScriptedRandom Draws({2});
    R.RollInitiative();
    EXPECT_EQ(R.Initiative, C.Initiative);
    EXPECT_EQ(Draws.Ranges(), (std::vector<int>{10 / 4 + 3}));
  }
  R.Equipment[0] = 0;
  R.Action.Kind = TActionKind::Basic, R.Action.SubKind = TBasicAction::Attack;
  TScriptedRandom Draws({0});
  R.RollInitiative();
  EXPECT_EQ(R.Initiative, 10) << "without the weapon";
}

// ---- traits of the equipment

TEST_F(PrimeBattlerTest, BothWeaponsCount) {
  TLcfPlayerItem& Twin = PrimeActor(1);
  Twin.Traits[0] = true;  // two weapons
  Twin.CriticalHits = true;
  Twin.CriticalChance = 20;
  TLcfPlayerItem& Never = PrimeActor(2);
  Never.CriticalHits = true;
  Never.CriticalChance = 0;  // 1 in 0: no rate from the actor
  TLcfItemItem& Sword = Equipment(1, 1);
  Sword.HitRate = 80;
  Sword.CriticalBonus = 3;
  Sword.AttackSpCost = 4;
  Sword.Traits[1] = true;  // hits twice
  TLcfItemItem& Dagger = Equipment(2, 1);
  Dagger.HitRate = 95;
  Dagger.CriticalBonus = 7;
  Dagger.AttackSpCost = 5;
  Dagger.Traits[3] = true;  // ignores evasion
  TLcfItemItem& Stick = Equipment(3, 1);
  Stick.HitRate = -1;
  Condition(1);
  TLcfItemItem& Shield = Equipment(4, 2);
  Shield.ConditionFlags.Values = {1};
  Shield.ConditionChance = 40;
  Shield.ConditionMode = 1;  // the older record has no condition mode: it resists all the same
  MakeState();
  TLcfgPlayerItem& R = A(1);
  R.Equipment = {1, 2, 0, 0, 0};
  EXPECT_EQ(R.GetHitRate(), 95);
  EXPECT_DOUBLE_EQ(R.GetCriticalRate(), 5 + 7);
  EXPECT_EQ(R.WeaponSpCost(), 9);
  EXPECT_TRUE(R.HitsTwice());
  EXPECT_TRUE(R.IgnoresEvasion());
  R.Equipment = {2, 1, 0, 0, 0};
  EXPECT_EQ(R.GetHitRate(), 95) << "whichever hand holds it";
  R.Equipment = {3, 3, 0, 0, 0};
  EXPECT_EQ(R.GetHitRate(), 90);
  R.Equipment = {0, 0, 0, 0, 0};
  EXPECT_EQ(R.GetHitRate(), 90);
  EXPECT_DOUBLE_EQ(R.GetCriticalRate(), 5);
  EXPECT_FALSE(R.HitsTwice());

  TLcfgPlayerItem& N = A(2);
  N.Equipment = {2, 4, 0, 0, 0};
  EXPECT_DOUBLE_EQ(N.GetCriticalRate(), 7);
  EXPECT_EQ(N.ArmourStateResistance(1), 40);
}

TEST_F(PrimeBattlerTest, WeaponTraitsByHandAndBySlot) {
  TLcfPlayerItem& Twin = PrimeActor(1);
  Twin.Traits[0] = true;  // two weapons
  TLcfItemItem& Twice = Equipment(1, 1);
  Twice.HitRate = 70;
  Twice.Traits[1] = true;  // hits twice
  TLcfItemItem& Sure = Equipment(2, 1);
  Sure.HitRate = -1;
  Sure.Traits[3] = true;  // ignores evasion
  Equipment(3, 1).HitRate = -5;
  TLcfItemItem& Charm = Equipment(4, 5);  // an accessory with the same flags is no weapon
  Charm.Traits[1] = Charm.Traits[3] = true;
  MakeState();
  TLcfgPlayerItem& R = A(1);
  // Slots 2 to 4 hold a weapon only when something wrote one there without the checks.
  // clang-format off
  const struct { const char* Name; std::array<uint16_t, 5> Slots; int32_t HitRate; bool Twice, Sure; } Cases[] = {
      {"a rate of -1 beside one of 70",  {2, 1, 0, 0, 0}, 70, true, true},
      {"only a rate of -1",              {2, 0, 0, 0, 0}, 90, false, true},
      {"the larger rate, not -1",        {3, 0, 0, 0, 0}, -5, false, false},
      {"weapons outside the hands",      {0, 0, 1, 2, 0}, 90, true, true},
      {"an accessory's flags",           {0, 0, 0, 0, 4}, 90, false, false},
  };
  // clang-format on
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    R.Equipment = C.Slots;
    EXPECT_EQ(R.GetHitRate(), C.HitRate);
    EXPECT_EQ(R.HitsTwice(), C.Twice);
    EXPECT_EQ(R.IgnoresEvasion(), C.Sure);
  }
}

TEST_F(PrimeBattlerTest, EquipmentWithoutAssertions) {
  PrimeActor(1);
  TLcfItemItem& Great = Equipment(1, 1);
  Great.WeaponSetting = 1;  // two-handed
  Great.Traits[8] = true;   // the newer edition's lock, unknown to the older
  Equipment(2, 2);
  Condition(1).Kind = 1;  // lasts after battle, so armour of the newer kind would add it anywhere
  TLcfItemItem& Keeper = Equipment(3, 3);
  Keeper.ConditionFlags.Values = {1};
  Keeper.ConditionMode = 1;
  MakeState();
  Party->AddItem(1, 1);
  Party->AddItem(2, 2);
  Party->AddItem(3, 1);
  TLcfgPlayerItem& R = A(1);
  EXPECT_TRUE(R.CanEquip(-1, 2));
  EXPECT_TRUE(R.CanEquip(7, 2));
  R.SetEquipmentRaw(5, 2);
  R.SetEquipmentRaw(-1, 2);
  EXPECT_EQ(R.Equipment, (std::array<uint16_t, 5>{}));

  R.SetEquipment(1, 2);
  R.SetEquipment(0, 1);
  EXPECT_EQ(R.Equipment[0], 1);
  EXPECT_EQ(R.Equipment[1], 0) << "the two-handed weapon takes the other hand off";
  EXPECT_EQ(Party->ItemCount(2), 2);
  EXPECT_EQ(Party->ItemCount(1), 0);
  R.Equip(1, 2);
  EXPECT_EQ(R.Equipment[0], 0) << "no lock keeps the two-handed weapon";
  EXPECT_EQ(R.Equipment[1], 2);
  R.SetEquipment(2, 3);
  EXPECT_FALSE(R.HasState(1)) << "armour adds no condition";
  R.SetStateCount(1, 1);
  R.RemoveState(1);
  EXPECT_FALSE(R.HasState(1)) << "nor keeps one";
  R.SetStateCount(1, 1);
  R.RecoverAll();
  EXPECT_FALSE(R.HasState(1));

  // Nor does a shield with the newer mode: the two-handed weapon sends it back and the
  // condition stays; a reset with it worn adds none.
  TLcfItemItem& Guard = Equipment(4, 2);
  Guard.ConditionFlags.Values = {1};
  Guard.ConditionMode = 1;
  Party->AddItem(1, 1);
  Party->AddItem(4, 1);
  R.SetEquipment(1, 4);
  R.SetStateCount(1, 1);
  R.SetEquipment(0, 1);
  EXPECT_EQ(R.Equipment[1], 0);
  EXPECT_TRUE(R.HasState(1));
  Actor(1).SetInitialEquipment(1, 4);
  R.Clear();
  EXPECT_EQ(R.Equipment[1], 4);
  EXPECT_FALSE(R.HasState(1));
}

// ---- conditions, step effects, commands

TEST_F(PrimeBattlerTest, ConditionsInBattle) {
  PrimeActor(1);
  Condition(1).Restriction = 1;  // cannot act
  Condition(2).Restriction = 2;  // attacks opponents at random
  Condition(3).AffectedParams = {true, false, false, false};
  MakeState();
  Party->AddMember(1);
  SetScene(TSceneId::Battle);
  TLcfgPlayerItem& R = A(1);
  R.Action.Kind = TActionKind::Skill;
  R.Action.SkillId = 4;
  R.Charged = 1;
  R.BattlePose = TBattlePose::Idle;
  R.Gauge = 123;
  R.AddState(2);
  EXPECT_EQ(R.Action.Kind, TActionKind::Basic) << "an actor chooses again too";
  EXPECT_EQ(R.Charged, 0);
  EXPECT_EQ(R.BattlePose, 0) << "no poses in the older battle";
  R.RemoveState(2);
  EXPECT_EQ(R.Action.Kind, TActionKind::None);
  R.Action.Kind = TActionKind::Auto;
  R.AddState(2);
  EXPECT_EQ(R.Action.Kind, TActionKind::Auto) << "an automatic action stays";
  R.Buffs = {5, 5, 5, 5};
  R.Hp = 0;
  R.AddState(3);
  EXPECT_EQ(R.Buffs, (std::array<int32_t, 4>{}));
  EXPECT_EQ(R.Gauge, 123) << "no gauge in the older battle";
}

TEST_F(PrimeBattlerTest, CanTakeCommands) {
  TLcfPlayerItem& Auto = PrimeActor(2);
  Auto.Traits[2] = true;  // acts by itself
  PrimeActor(1);
  for (int32_t Restriction = 1; Restriction <= 3; ++Restriction)
    Condition(Restriction).Restriction = uint8_t(Restriction);
  Condition(4);
  MakeState();
  Party->AddMember(1);
  Party->AddMember(2);
  TLcfgPlayerItem& R = A(1);
  EXPECT_TRUE(R.CanTakeCommands());
  EXPECT_FALSE(A(2).CanTakeCommands());
  EXPECT_TRUE(Party->AnyMemberCanAct());
  for (int32_t Id = 1; Id <= 4; ++Id) {
    SCOPED_TRACE(Id);
    R.SetStateCount(Id, 1);
    EXPECT_EQ(R.CanTakeCommands(), Id == 4);
    EXPECT_EQ(Party->AnyMemberCanAct(), Id == 4);
    R.SetStateCount(Id, 0);
  }
  // The flags come from the database every time.
  Auto.Traits[2] = false;
  EXPECT_TRUE(A(2).CanTakeCommands());
}

TEST_F(PrimeBattlerTest, StepEffectsEveryNSteps) {
  PrimeActor(1);
  TLcfStatusItem& Poison = Condition(1);
  Poison.TurnAndStepChanges[TLcfStatusItem::HpStepInterval] = 2;  // every 2 steps
  Poison.TurnAndStepChanges[TLcfStatusItem::HpStepAmount] = 7;    // 7 HP
  Poison.TurnAndStepChanges[TLcfStatusItem::SpStepInterval] = 0;  // SP: never (no modulo by 0)
  Poison.TurnAndStepChanges[TLcfStatusItem::SpStepAmount] = 9;
  TLcfStatusItem& Drain = Condition(2);
  Drain.TurnAndStepChanges[TLcfStatusItem::SpStepInterval] = 3;
  Drain.TurnAndStepChanges[TLcfStatusItem::SpStepAmount] = 4;
  MakeState();
  int32_t Flashes = 0;
  Host.FlashScreen = [&](int32_t R, int32_t G, int32_t B, int32_t S, int32_t F) {
    EXPECT_EQ(std::vector<int32_t>({R, G, B, S, F}), std::vector<int32_t>({31, 10, 10, 20, 6}));
    ++Flashes;
  };
  TLcfgPlayerItem& R = A(1);
  R.FullRecovery();
  R.SetStateCount(1, 1);
  R.SetStateCount(2, 1);
  // clang-format off
  const struct { int32_t Steps, Hp, Sp, Flashes; } Cases[] = {
      {1, 100, 50, 0}, {2, 93, 50, 1}, {3, 93, 46, 2}, {6, 86, 42, 4},
  };
  // clang-format on
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Steps);
    Party->Steps = C.Steps;
    R.ApplyStepStateEffects();
    EXPECT_EQ(R.Hp, C.Hp);
    EXPECT_EQ(R.Sp, C.Sp);
    EXPECT_EQ(Flashes, C.Flashes);
  }
}

TEST_F(PrimeBattlerTest, WeaponAnimationsAndSkillCommandName) {
  LcfVocabulary->SetTerm(107, "Skill");
  TLcfPlayerItem& Twin = PrimeActor(1);
  Twin.Traits[0] = true;
  Twin.UnarmedAnimation = 9;
  TLcfPlayerItem& Mage = PrimeActor(2);
  Mage.HasSkillCommandName = true;
  Mage.SkillCommandName = "Magic";
  Equipment(1, 1).Animation = 11;
  Equipment(2, 1).Animation = 12;
  MakeState();
  TLcfgPlayerItem& R = A(1);
  EXPECT_EQ(R.GetSkillCommandName(), "Skill");
  EXPECT_EQ(A(2).GetSkillCommandName(), "Magic");
  // clang-format off
  const struct { uint16_t First, Second; int32_t Weapon, SecondWeapon; } Cases[] = {
      {0, 0, 9, 0}, {1, 0, 11, 0}, {0, 2, 12, 0}, {1, 2, 11, 12},
  };
  // clang-format on
  for (const auto& C : Cases) {
    R.Equipment = {C.First, C.Second, 0, 0, 0};
    EXPECT_EQ(R.GetWeaponAnimation(), C.Weapon);
    EXPECT_EQ(R.GetSecondWeaponAnimation(), C.SecondWeapon);
  }
}

}  // namespace
