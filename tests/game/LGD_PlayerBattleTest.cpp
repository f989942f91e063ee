// The battle side of actors: what their equipment makes of them in battle (the trait queries
// and the variants for the hand that attacks).
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "game/LGD_Player.h"
#include "tests/game/GameStateFixture.h"

using gamestate::GameStateTest;

namespace {

class TraitTest : public GameStateTest {
 protected:
  void SetUp() override {
    GameStateTest::SetUp();
    Attribute(1).Rates = {0, 0, 200, 0, 0};  // actors default to rank 2
    Attribute(2).Rates = {0, 0, 50, 0, 0};
    Condition(2);
    TLcfItemItem& Sword = Equipment(1, 1);
    Sword.Bonuses = {5, 0, 0, 2};
    Sword.HitRate = 80;
    Sword.Setting18 = 3;  // critical bonus
    Sword.AttackSpCost = 4;
    Sword.Animation = 11;
    Sword.Flags21[0] = Sword.Flags21[1] = true;  // first strike, hits twice
    Sword.ConditionFlags.Values = {0, 1};
    Sword.ConditionChance = 30;
    Sword.AttributeFlags.Values = {1, 0};
    TLcfItemItem& Bow = Equipment(2, 1);
    Bow.Bonuses = {3, 0, 0, 1};
    Bow.HitRate = -1;
    Bow.Animation = 12;
    Bow.Flags21[2] = Bow.Flags21[3] = true;  // all enemies, ignores evasion
    Bow.ConditionFlags.Values = {0, 1};
    Bow.ConditionChance = 50;
    Bow.AttributeFlags.Values = {0, 1};
    TLcfItemItem& Axe = Equipment(3, 1);
    Axe.WeaponSetting = 1;
    Axe.Bonuses = {8, 0, 0, 0};
    Axe.HitRate = 70;
    Axe.Animation = 13;
    // One armour piece per flag; the shield resists condition 2, the armour keeps it on (which
    // is no resistance).
    TLcfItemItem& Shield = Equipment(4, 2);
    Shield.Flags21[4] = true;
    Shield.Bonuses = {0, 0, 0, 3};
    Shield.ConditionFlags.Values = {0, 1};
    Shield.ConditionChance = 40;
    TLcfItemItem& Mail = Equipment(5, 3);
    Mail.Flags21[5] = true;
    Mail.ConditionFlags.Values = {0, 1};
    Mail.ConditionChance = 90;
    Mail.Setting68 = 1;
    Equipment(6, 4).Flags21[6] = true;
    Equipment(7, 5).Flags21[7] = true;
    Actor(1).CriticalHits = true;
    Actor(1).CriticalChance = 25;
    Actor(1).UnarmedAnimation = 9;
    Actor(2).Flags21[0] = true;  // two weapons
    Actor(2).CriticalHits = true;
    Actor(2).CriticalChance = 0;  // 1 in 0: never
    Actor(2).UnarmedAnimation = 9;
    MakeState();
  }
  TLcfgPlayerItem& Wearing(int32_t Id, std::array<int32_t, 5> Slots, int32_t Hand) {
    TLcfgPlayerItem& R = A(Id);
    for (int32_t Slot = 0; Slot < 5; ++Slot) R.Equipment[size_t(Slot)] = uint16_t(Slots[size_t(Slot)]);
    R.SetHand(Hand);
    return R;
  }
};

TEST_F(TraitTest, EveryTraitOfEveryEquipmentSet) {
  struct Expected {
    int32_t Agility;
    bool Attribute1, Attribute2;
    int32_t WeaponChance, Resistance;
    double Critical;
    int32_t HitRate;
    bool FirstStrike, Twice, AllEnemies, NoEvasion, NoCriticals, Evasion, HalfSp, NoTerrain;
    int32_t SpCost, Animation, SecondAnimation, HandChance;
  };
  // clang-format off
  const struct { const char* Name; int32_t Actor; std::array<int32_t, 5> Slots; int32_t Hand; Expected E; } Cases[] = {
    {"nothing",             1, {0, 0, 0, 0, 0}, 0, {10, false, false,  0,  0, 4, 90, false, false, false, false, false, false, false, false, 0,  9,  0,  0}},
    {"one weapon",          1, {1, 0, 0, 0, 0}, 0, {12, true,  false, 30,  0, 7, 80, true,  true,  false, false, false, false, false, false, 4, 11,  0, 30}},
    {"two weapons, hand 0", 2, {1, 2, 0, 0, 0}, 0, {12, true,  true,  50,  0, 3, 80, true,  true,  true,  false, false, false, false, false, 4, 11, 12, 30}},
    {"two weapons, hand 1", 2, {1, 2, 0, 0, 0}, 1, {11, true,  true,  50,  0, 0, 90, true,  false, true,  true,  false, false, false, false, 0, 11, 12, 50}},
    {"second hand only",    2, {0, 2, 0, 0, 0}, 0, {10, false, true,  50,  0, 0, 90, false, false, true,  false, false, false, false, false, 0, 12,  0,  0}},
    {"two-handed",          1, {3, 0, 0, 0, 0}, 0, {10, false, false,  0,  0, 4, 70, false, false, false, false, false, false, false, false, 0, 13,  0,  0}},
    {"armour of each flag", 1, {0, 4, 5, 6, 7}, 0, {13, false, false,  0, 40, 4, 90, false, false, false, false, true,  true,  true,  true,  0,  9,  0,  0}},
  };
  // clang-format on
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    const TLcfgPlayerItem& R = Wearing(C.Actor, C.Slots, C.Hand);
    const Expected& E = C.E;
    EXPECT_EQ(R.GetHandAgility(), E.Agility);
    EXPECT_EQ(R.HasAttackAttribute(1), E.Attribute1);
    EXPECT_EQ(R.HasAttackAttribute(2), E.Attribute2);
    EXPECT_EQ(R.WeaponStateChance(2), E.WeaponChance);
    EXPECT_EQ(R.ArmourStateResistance(2), E.Resistance);
    EXPECT_DOUBLE_EQ(R.GetCriticalRate(), E.Critical);
    EXPECT_EQ(R.GetHitRate(), E.HitRate);
    EXPECT_EQ(R.HasFirstStrike(), E.FirstStrike);
    EXPECT_EQ(R.HitsTwice(), E.Twice);
    EXPECT_EQ(R.AttacksAllEnemies(), E.AllEnemies);
    EXPECT_EQ(R.IgnoresEvasion(), E.NoEvasion);
    EXPECT_EQ(R.PreventsCriticals(), E.NoCriticals);
    EXPECT_EQ(R.RaisesEvasion(), E.Evasion);
    EXPECT_EQ(R.HalvesSpCost(), E.HalfSp);
    EXPECT_EQ(R.NoTerrainDamage(), E.NoTerrain);
    EXPECT_EQ(R.WeaponSpCost(), E.SpCost);
    EXPECT_EQ(R.GetWeaponAnimation(), E.Animation);
    EXPECT_EQ(R.GetSecondWeaponAnimation(), E.SecondAnimation);
    EXPECT_EQ(R.HandWeaponStateChance(2), E.HandChance);
  }
}

TEST_F(TraitTest, EachHandAttacksWithItsOwnWeaponOnly) {
  TLcfgPlayerItem& R = Wearing(2, {1, 2, 0, 0, 0}, 0);
  const TLcfgPlayerItem& Target = A(1);  // defence 10, front row
  // Both weapons: attack 18 -> 9 - 2 = 7, front row x 1.25 = 8, the better attribute 200 %.
  EXPECT_EQ(R.AttackDamage(Target), 16);
  // The sword's hand: attack 15 -> 5, x 1.25 = 6, its attribute 200 %.
  EXPECT_EQ(R.HandAttackDamage(Target), 12);
  R.SetHand(1);
  // The bow's hand: attack 13 -> 4, x 1.25 = 5, its attribute 50 %.
  EXPECT_EQ(R.HandAttackDamage(Target), 2);
  // A battle modifier raises the whole attack, not the hand's.
  R.ChangeBuff(2, 40);
  EXPECT_GT(R.AttackDamage(Target), 16);
  EXPECT_EQ(R.HandAttackDamage(Target), 2);
}

}  // namespace
