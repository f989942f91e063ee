// Actors: their reset from the database, names and looks stored only when they differ,
// experience and levels, parameters, equipment with two-handed weapons, class change, battle
// commands, step effects and the actors' save chunks.
#include "game/LGD_Player.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/LGD_Screen.h"
#include "game/LGD_Teleport.h"
#include "game/LoadNotes.h"
#include "game/SaveData.h"
#include "tests/data/EditionGuard.h"
#include "tests/data/HandBytes.h"
#include "tests/game/GameStateFixture.h"
#include "tests/testkit/TestKit.h"

using namespace hand;
using gamestate::GameStateTest;

namespace {

using Skills = std::vector<uint16_t>;

// Fixture for the actor tests. Its helpers edit database records before MakeState builds the game
// state. CatchLines routes the host's pooled message lines into Pooled, so a test can compare the
// exact lines an actor produces.
class ActorTest : public GameStateTest {
 protected:
  // Actor 1 with the experience curve B, I, C.
  void Curve(int32_t B, int32_t I, int32_t C) {
    // These edit the database record of actor 1, which is read live. Tests change the curve even
    // after MakeState, and ExpForLevel and GetMaxLevel then follow the new values.
    Actor(1).ExpBase = B;
    Actor(1).ExpInflation = I;
    Actor(1).ExpCorrection = C;
  }
  void Learns(TLcfPlayerItem& Db, int32_t Level, int32_t SkillId) {
    // Entries are appended in call order. GainExp's learning lines come out in this order rather
    // than by skill id, while the actor's Skills list stays ascending.
    auto* L = Db.Learning.Add();
    L->Level = Level;
    L->SkillId = SkillId;
  }
  std::vector<std::string> Pooled;
  // Call this after MakeState, since it replaces the host's PoolMessage callback. Pooled keeps
  // growing until a test clears it.
  void CatchLines() {
    Host.PoolMessage = [this](const std::string& Line) { Pooled.push_back(Line); };
  }
};

// ---- experience and levels

TEST_F(ActorTest, ExperienceForLevel) {
  // Worked examples: with B 30, I 20 and C 0, level 2 needs 1 x 30 + 20 x 1 x 2 / 2 = 50, and
  // level 3 needs 2 x 30 + 20 x 2 x 3 / 2 = 120. With B 25, I 40 and C -5, level 10 needs 9 x 20 +
  // 40 x 45 = 1980. Levels 1 and below need nothing. With B 9999999 and C 1, level 2 would need
  // 10,000,000, just past 9,999,999, so the cap is returned.
  MakeState();
  // clang-format off
  const struct { int32_t B, I, C; int64_t Level; int32_t Exp; } Cases[] = {
      {30, 20, 0, 1, 0}, {30, 20, 0, 2, 50}, {30, 20, 0, 3, 120}, {30, 20, 0, 0, 0}, {30, 20, 0, -7, 0},
      // (L - 1) x (B + C) + I x (L - 1) x L / 2
      {300, 300, 0, 99, 300 * 98 + 300 * 98 * 99 / 2}, {25, 40, -5, 10, 9 * 20 + 40 * 45},
      // The cap: past 9,999,999 the answer is 10,000,000.
      {1000, 1000, 0, 200, 10000000}, {9999999, 0, 0, 2, 9999999}, {9999999, 0, 1, 2, 10000000},
      // A negative increase caps on the first step already.
      {20000000, -20000000, 0, 3, 10000000},
      // Huge levels take no longer than small ones.
      {30, 20, 0, INT32_MAX, 10000000}, {0, 0, 0, INT64_C(1) << 40, 0}, {0, -1, 0, INT32_MAX, INT32_MIN},
  };
  // clang-format on
  for (const auto& C : Cases) {
    // Only the level names the case in a failure; the curve is printed by the assertion below.
    SCOPED_TRACE(C.Level);
    // MakeState ran once before the loop; each case rewrites the database curve, and ExpForLevel
    // reads it on every call.
    Curve(C.B, C.I, C.C);
    EXPECT_EQ(A(1).ExpForLevel(C.Level), C.Exp) << C.B << " " << C.I << " " << C.C;
  }
}

// A reset actor's ClassId is -1, as the reset test shows, so level 2 needs 50 from the actor
// curve. ClassId 0 also keeps the actor curve. Only ClassId 1 switches to the class curve, where
// level 2 needs 100 x 1 = 100 with no inflation.
TEST_F(ActorTest, ClassCurvesCountOnlyWithAClassIdAboveZero) {
  Curve(30, 20, 0);
  Actor(1).ClassId = 1;  // the database actor's class is not the actor's own
  Class(1).ExpBase = 100;
  Class(1).ExpInflation = 0;
  MakeState();
  EXPECT_EQ(A(1).ExpForLevel(2), 50);
  // This is set on the game actor, not on the database record.
  A(1).ClassId = 0;
  EXPECT_EQ(A(1).ExpForLevel(2), 50);
  A(1).ClassId = 1;
  EXPECT_EQ(A(1).ExpForLevel(2), 100);
  EXPECT_EQ(A(1).GetClassId(), 1);
}

// With the curve 10 x (L - 1), 45 experience reaches level 5 (needs 40) but not level 6 (needs
// 50). So skills 2, 3 and 5, learned at levels 2, 3 and 5, join skill 1 from the start, while
// skill 4 waits for level 6.
TEST_F(ActorTest, GainingSeveralLevelsLearnsEverySkillPassed) {
  Curve(10, 0, 0);  // level L needs 10 x (L - 1)
  for (int32_t Id = 1; Id <= 5; ++Id) Skill(Id).Name = "Skill" + std::to_string(Id);
  Learns(Actor(1), 1, 1);
  Learns(Actor(1), 3, 3);
  Learns(Actor(1), 2, 2);
  Learns(Actor(1), 5, 5);
  Learns(Actor(1), 6, 4);
  // Terms 123, 36 and 37 supply the level word and the two line endings the expected messages are
  // built from.
  LcfVocabulary->SetTerm(123, "Lv");
  LcfVocabulary->SetTerm(36, " up!");
  LcfVocabulary->SetTerm(37, " learned.");
  MakeState();
  EXPECT_EQ(A(1).Skills, Skills{1});
  CatchLines();
  A(1).GainExp(45, true);  // to level 5
  EXPECT_EQ(A(1).GetLevel(), 5);
  EXPECT_EQ(A(1).Skills, (Skills{1, 2, 3, 5}));
  // A jump of four levels gives one level line, not one per level. Then comes a line per new skill
  // in the database's learning order (3, 2, 5), and an empty line last.
  EXPECT_EQ(Pooled, (std::vector<std::string>{"Actor1: Lv\0015\001 up!", "Skill3 learned.", "Skill2 learned.",
                                              "Skill5 learned.", ""}));
  Pooled.clear();
  // 46 experience is still level 5, so nothing is learned or said.
  A(1).GainExp(1, true);
  EXPECT_TRUE(Pooled.empty()) << "no level gained, nothing said";
  // 146 experience reaches level 15 (needs 140) and learns skill 4; false suppresses every line.
  A(1).GainExp(100, false);
  EXPECT_EQ(A(1).Skills, (Skills{1, 2, 3, 4, 5}));
  EXPECT_TRUE(Pooled.empty());
  // A name set by an event may be long: the line keeps all of it and its ending.
  const std::string Long(600, 'n');
  A(1).SetName(Long);
  A(1).GainExp(1000, true);
  ASSERT_FALSE(Pooled.empty());
  // The level is read after the gain, because 1000 more experience moved it again.
  EXPECT_EQ(Pooled.front(), Long + ": Lv\001" + std::to_string(A(1).GetLevel()) + "\001 up!");
}

// FinalLevel 4 stops levelling while experience climbs on to the 9,999,999 cap. GainExp with
// INT32_MIN floors experience at 0 yet keeps level 4. LoseExp recomputes the level from
// experience, which gives level 1.
TEST_F(ActorTest, MaximumLevelStopsLevelsButNotExperience) {
  Curve(10, 0, 0);
  Actor(1).FinalLevel = 4;
  MakeState();
  A(1).GainExp(9999990, false);
  EXPECT_EQ(A(1).GetLevel(), 4);
  A(1).GainExp(100, false);
  EXPECT_EQ(A(1).GetExp(), 9999999);
  A(1).GainExp(INT32_MIN, false);
  EXPECT_EQ(A(1).GetExp(), 0);
  EXPECT_EQ(A(1).GetLevel(), 4) << "gaining never lowers the level";
  A(1).LoseExp(0);
  EXPECT_EQ(A(1).GetLevel(), 1);
  // A curve that passes the cap early: level 3 needs 10,000,000, so 2 is the highest.
  Curve(5000000, 0, 1);
  Actor(1).FinalLevel = 99;
  // GetMaxLevel reads the database curve live, so the changed curve counts although MakeState ran
  // before it.
  EXPECT_EQ(A(1).GetMaxLevel(), 2);
  Curve(10000000, 0, 0);
  // Level 2 itself needs 10,000,000 here, which is past the cap, so no level above 1 is reachable.
  EXPECT_EQ(A(1).GetMaxLevel(), 1);
}

// LevelUp sets experience to the new level's requirement: level 3 gives 120. Clamped at final
// level 99, experience becomes the 9,999,999 cap, not level 99's own 99,960 (98 x 30 + 20 x 98 x
// 99 / 2). LevelDown by 97 lands on level 2 with its 50; a huge count stops at level 1 with 0.
TEST_F(ActorTest, LevelUpAndDownByAnyCount) {
  Curve(30, 20, 0);
  Actor(1).FinalLevel = 99;
  MakeState();
  A(1).LevelUp(2, false);
  EXPECT_EQ(A(1).GetLevel(), 3);
  EXPECT_EQ(A(1).GetExp(), 120);
  A(1).LevelUp(INT32_MAX, false);
  EXPECT_EQ(A(1).GetLevel(), 99);
  EXPECT_EQ(A(1).GetExp(), 9999999);
  A(1).LevelDown(97);
  EXPECT_EQ(A(1).GetLevel(), 2);
  EXPECT_EQ(A(1).GetExp(), 50);
  A(1).LevelDown(INT32_MAX);
  EXPECT_EQ(A(1).GetLevel(), 1);
  EXPECT_EQ(A(1).GetExp(), 0);
}

// ---- reset, parameters, names and looks

TEST_F(ActorTest, ResetTakesTheDatabaseActor) {
  // Params is indexed by level - 1 for max HP and by 99 + level - 1 for max SP, so indexes 2 and
  // 101 hold level 3's values; Hp and Sp start full at 999 and 40. Skill 2, learned at level 3,
  // comes in; skill 1, learned at level 4, does not. Starting equipment is placed without drawing
  // on the party's inventory.
  TLcfPlayerItem& Db = Actor(1);
  Db.InitialLevel = 3;
  Curve(30, 20, 0);
  Db.Params[2] = 999;  // max HP at level 3
  Db.Params[99 + 2] = 40;
  // The first trait is what makes this a two-weapons actor, as the equipment expectation below
  // shows.
  Db.Traits = {true, false, true, false};
  Learns(Db, 3, 2);
  Learns(Db, 4, 1);
  Equipment(1, 1).Bonuses = {5, 0, 0, 0};
  Equipment(2, 2);
  Equipment(3, 4);  // a helmet: does not fit slot 2
  Db.InitialEquip = {1, 2, 3, 0, 0};
  MakeState();
  const TLcfgPlayerItem& R = A(1);
  // A name or title equal to the database's is stored as this one-byte marker, and the getters
  // then read the database.
  EXPECT_EQ(R.Name, "\001");
  EXPECT_EQ(R.Title, "\001");
  EXPECT_EQ(R.GetLevel(), 3);
  EXPECT_EQ(R.GetExp(), 120);
  EXPECT_EQ(R.Hp, 999);
  EXPECT_EQ(R.Sp, 40);
  EXPECT_EQ(R.Flags, (std::array<bool, 4>{true, false, true, false}));
  EXPECT_EQ(R.Skills, Skills{2});
  EXPECT_EQ(R.Equipment, (std::array<uint16_t, 5>{1, 0, 0, 0, 0}))
      << "a two-weapons actor holds no shield; the helmet does not fit the armour slot";
  // Base attack 10 plus the sword's bonus of 5.
  EXPECT_EQ(R.GetBaseAttack(), 15);
  EXPECT_EQ(R.BattleCommands, (std::array<int32_t, 7>{-1, -1, -1, -1, -1, -1, -1}));
  EXPECT_EQ(R.ClassId, -1);
  EXPECT_EQ(Party->ItemEntryCount(), 0) << "the inventory gives nothing for it";
}

// ChangeParameter clamps the modifier to plus or minus 9999 for max HP and to plus or minus 999
// for the other five. The resulting value is kept between 1 (0 for max SP) and 9999 (999 for the
// others). All cases run on one actor: max HP goes from 100 to 40, then to the floor of 1, then to
// the 9999 ceiling.
TEST_F(ActorTest, ParametersAreClampedAndModifiersLowerHpAndSp) {
  MakeState();
  TLcfgPlayerItem& R = A(1);
  R.Hp = 100;
  R.Sp = 50;
  // clang-format off
  const struct { int32_t Type, Delta, Modifier, Value; } Cases[] = {
      {0, -60, -60, 40}, {0, -20000, -9999, 1}, {0, 30000, 9999, 9999},
      {1, -100, -100, 0}, {1, 5000, 999, 999},
      {2, 2000, 999, 999}, {3, -2000, -999, 1}, {4, 5, 5, 15}, {5, -4, -4, 6},
  };
  // clang-format on
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Type);
    R.ChangeParameter(C.Type, C.Delta);
    EXPECT_EQ(R.Modifiers[size_t(C.Type)], C.Modifier);
    const int32_t Values[] = {R.GetMaxHp(),       R.GetMaxSp(),      R.GetBaseAttack(),
                              R.GetBaseDefence(), R.GetBaseSpirit(), R.GetBaseAgility()};
    EXPECT_EQ(Values[C.Type], C.Value);
    if (C.Type == 0) {
      // Lowering the maximum pulls current HP down with it, to 40 and then to 1.
      EXPECT_LE(R.Hp, R.GetMaxHp());
    }
  }
  EXPECT_EQ(R.Hp, 1) << "lowered with the maximum, and not raised again";
  EXPECT_EQ(R.Sp, 0);
  // This takes 5 from spirit's modifier of 5, leaving 0.
  R.ReduceParameter(4, 5);
  EXPECT_EQ(R.Modifiers[4], 0);
  // Types outside 0 to 5 change nothing, as the sum after them confirms.
  R.ChangeParameter(6, 100);  // no such parameter
  R.ChangeParameter(-1, 100);
  // ParameterSum adds attack 999, defence 1, spirit 10 and agility 6; max HP and max SP are not
  // part of it.
  EXPECT_EQ(R.ParameterSum(), 999 + 1 + 10 + 6);
}

// A value set equal to the database record is stored as the marker, or as an empty file with a
// zero index. The getters then follow the database as it changes, as Riana and face index 1 show.
// A differing value is kept as the actor's own.
TEST_F(ActorTest, NamesAndLooksEqualToTheDatabaseAreNotKept) {
  TLcfPlayerItem& Db = Actor(1);
  Db.Name = "Ria";
  Db.Title = "Smith";
  Db.CharSetName = "People";
  Db.CharSetIndex = 2;
  Db.CharSetTransparent = true;
  Db.FaceName = "Faces";
  Db.FaceIndex = 5;
  MakeState();
  TLcfgPlayerItem& R = A(1);
  R.SetName("Ria");
  R.SetTitle("Baker");
  EXPECT_EQ(R.Name, "\001");
  EXPECT_EQ(R.Title, "Baker");
  Db.Name = "Riana";  // the database renamed her later
  EXPECT_EQ(R.GetName(), "Riana");
  EXPECT_EQ(R.GetTitle(), "Baker");
  R.SetTitle("Smith");
  EXPECT_EQ(R.Title, "\001");

  // With the database's transparent flag set, the getter reports 3; an opaque charset of the
  // actor's own reports 0.
  EXPECT_EQ(R.GetCharsetTransparency(), 3);
  // Name, index and transparency are compared together, so a difference in transparency alone
  // stores the file name too.
  R.SetCharset("People", 2, false);  // differs in transparency only
  EXPECT_EQ(R.CharsetFile, "People");
  EXPECT_EQ(R.GetCharsetTransparency(), 0);
  // This matches the database on all three, so the actor's own fields are emptied and the index
  // getter reads 2 from the database.
  R.SetCharset("People", 2, true);
  EXPECT_EQ(R.CharsetFile, "");
  EXPECT_EQ(R.CharsetIndex, 0);
  EXPECT_EQ(R.CharsetTransparency, 0);
  EXPECT_EQ(R.GetCharsetIndex(), 2);
  R.SetFace("Faces", 6);
  EXPECT_EQ(R.GetFaceIndex(), 6);
  R.SetFace("Faces", 5);
  EXPECT_EQ(R.FaceFile, "");
  EXPECT_EQ(R.FaceIndex, 0);
  Db.FaceIndex = 1;
  EXPECT_EQ(R.GetFaceIndex(), 1);
  // Only what differs is saved.
  const Bytes B = Save(R);
  const std::string Text(B.begin(), B.end());
  EXPECT_EQ(Text.find("People"), std::string::npos);
  EXPECT_EQ(Text.find("Faces"), std::string::npos);
  EXPECT_NE(Text.find(std::string("\x01\x01\x01", 3)), std::string::npos) << "chunk 1, length 1, the marker";
}

// ---- skills

TEST_F(ActorTest, LearnedSkillsStayAscendingAndUnique) {
  // LearnSkill inserts in ascending order, drops the repeated 2, and ignores 0, -1 and 70000,
  // which no 16-bit id holds. ForgetSkill of the unlearned 7 changes nothing. GetSkill takes a
  // zero-based index into the list and returns 0 outside it.
  MakeState();
  TLcfgPlayerItem& R = A(1);
  for (int32_t Id : {5, 2, 9, 2, 0, -1, 70000}) R.LearnSkill(Id);
  EXPECT_EQ(R.Skills, (Skills{2, 5, 9}));
  R.ForgetSkill(5);
  R.ForgetSkill(7);
  EXPECT_EQ(R.Skills, (Skills{2, 9}));
  EXPECT_EQ(R.GetSkill(1), 9);
  EXPECT_EQ(R.GetSkill(2), 0);
  EXPECT_EQ(R.GetSkill(-1), 0);
  EXPECT_TRUE(R.HasSkill(2));
}

// ---- equipment

class EquipTest : public ActorTest {
 protected:
  // The second argument of Equipment sets the item's kind, which the slot tests depend on. Item 5
  // differs from the axe only by trait 8, which the locking test exercises.
  void SetUp() override {
    ActorTest::SetUp();
    Equipment(1, 1).Bonuses = {7, 0, 0, 1};  // sword
    Equipment(2, 1).WeaponSetting = 1;       // two-handed axe
    Equipment(3, 2).Bonuses = {0, 4, 0, 0};  // shield
    Equipment(4, 3);                         // armour
    Equipment(5, 1).WeaponSetting = 1;       // two-handed, locking the other hand
    Item(5).Traits[8] = true;
    Equipment(6, 6);  // medicine
  }
};

// Attack and defence start at 10, so the sword's 7 and the shield's 4 give 17 and 14. A two-handed
// weapon in slot 0 returns both the sword and the shield to the inventory and takes the axe out of
// it.
TEST_F(EquipTest, TwoHandedWeaponSendsTheShieldBackToTheInventory) {
  MakeState();
  TLcfgPlayerItem& R = A(1);
  Party->AddItem(1, 1);
  Party->AddItem(2, 1);
  Party->AddItem(3, 2);
  R.Equip(0, 1);
  R.Equip(1, 3);
  EXPECT_EQ(R.GetBaseAttack(), 17);
  EXPECT_EQ(R.GetBaseDefence(), 14);
  R.Equip(0, 2);
  EXPECT_EQ(R.Equipment, (std::array<uint16_t, 5>{2, 0, 0, 0, 0}));
  EXPECT_EQ(Party->ItemCount(1), 1) << "the sword came back";
  EXPECT_EQ(Party->ItemCount(3), 2) << "and so did the shield";
  EXPECT_EQ(Party->ItemCount(2), 0);
  // Wearing a shield again takes the axe off.
  R.Equip(1, 3);
  EXPECT_EQ(R.Equipment, (std::array<uint16_t, 5>{0, 3, 0, 0, 0}));
  EXPECT_EQ(Party->ItemCount(2), 1);
}

// Item 5 empties slot 1 just as the axe does, but while it is held, Equip on slot 1 does nothing
// and the shield stays in the inventory.
TEST_F(EquipTest, LockingTwoHandedWeaponStillEmptiesTheOtherHand) {
  MakeState();
  TLcfgPlayerItem& R = A(1);
  Party->AddItem(3, 1);
  Party->AddItem(5, 1);
  R.Equip(1, 3);
  R.Equip(0, 5);
  EXPECT_EQ(R.Equipment, (std::array<uint16_t, 5>{5, 0, 0, 0, 0}));
  EXPECT_EQ(Party->ItemCount(3), 1);
  // The lock refuses a change of the other hand while it is held.
  R.Equip(1, 3);
  EXPECT_EQ(R.GetEquipment(1), 0);
  EXPECT_EQ(Party->ItemCount(3), 1);
}

// Slot 1 takes a weapon only for actor 2, whose first trait is set, and a shield only for actor 1.
// Slot 2 takes armour 4 for actor 1 but not for actor 2, whose ActorFlags entry is 0. Id 0 fits
// any valid slot, and medicine fits no slot.
TEST_F(EquipTest, WhatFitsWhere) {
  Actor(2).Traits[0] = true;           // two weapons
  Item(4).ActorFlags.Values = {1, 0};  // actor 2 may not wear the armour
  MakeState();
  // clang-format off
  const struct { int32_t Actor, Slot, Item; bool Fits; } Cases[] = {
      {1, 0, 1, true}, {1, 1, 1, false}, {2, 1, 1, true}, {1, 1, 3, true}, {2, 1, 3, false},
      {1, 2, 4, true}, {2, 2, 4, false}, {1, 2, 3, false}, {1, 4, 6, false}, {1, 3, 0, true},
      {1, 0, 99, false},     // beyond the item table
      {1, 0, 65537, false},  // no id the save can hold
  };
  // clang-format on
  for (const auto& C : Cases)
    EXPECT_EQ(A(C.Actor).CanEquip(C.Slot, C.Item), C.Fits) << C.Actor << " " << C.Slot << " " << C.Item;
  // Slot 5 lies past the five slots and -1 before them. Both raise ELcfgAssertion instead of
  // returning false.
  EXPECT_THROW(A(1).CanEquip(5, 1), ELcfgAssertion);
  EXPECT_THROW(A(1).SetEquipmentRaw(-1, 1), ELcfgAssertion);
  // Equip with an out-of-range slot returns quietly, unlike CanEquip and SetEquipmentRaw.
  A(1).Equip(7, 1);  // ignored
  EXPECT_EQ(A(1).GetEquipment(7), 0);

  // By class instead of actor when the database says so: the flag of class id + 1.
  LcfSystem->EquipByClass = 1;
  Item(4).ClassFlags.Values = {1, 0};
  A(1).ClassId = 1;
  EXPECT_FALSE(A(1).CanEquip(2, 4));
  EXPECT_TRUE(A(2).CanEquip(2, 4)) << "class id -1: flag 0, outside the stored flags";
}

// With items 1 to 6 held, actor 1's weapon list has four entries: the second is item 2 and the
// fourth is 0. The shield list has two entries. Actor 2's slot 1 list matches its weapon choices.
TEST_F(EquipTest, EquipmentListsFollowTheInventory) {
  Actor(2).Traits[0] = true;
  MakeState();
  for (int32_t Id = 1; Id <= 6; ++Id) Party->AddItem(Id, 1);
  EXPECT_EQ(A(1).EquippableCount(0), 4);
  EXPECT_EQ(A(1).EquippableItemAt(0, 1), 2);
  EXPECT_EQ(A(1).EquippableItemAt(0, 3), 0);
  EXPECT_EQ(A(1).EquippableCount(1), 2);
  EXPECT_EQ(A(2).EquippableCount(1), 4) << "a second weapon for a two-weapons actor";
  Item(6).InvokesSkill = true;
  Equipment(7, 5).InvokesSkill = true;  // an accessory usable from the equipment
  Party->AddItem(7, 99);
  A(1).SetEquipmentRaw(4, 7);
  // BuildOwnItemList gives seven entries with item 7 last, at index 6, with its 99. Index 7 lies
  // past the end and gives a count of 0.
  A(1).BuildOwnItemList();
  EXPECT_EQ(A(1).OwnItemCount(), 7);
  EXPECT_EQ(A(1).GetOwnItemId(6), 7);
  EXPECT_EQ(A(1).GetOwnItemCount(6), 99);
  EXPECT_EQ(A(1).GetOwnItemCount(7), 0);
}

// ---- save chunks

TEST_F(ActorTest, ActorChunksWrittenAndReadBack) {
  Actor(1).Traits = {true, false, false, false};
  MakeState();
  TLcfgPlayerItem& R = A(1);
  // A reset actor writes a marker name and title, level 1, zero experience and modifiers, no
  // skills, five zero equipment ids, HP 100 and SP 50, seven -1 commands and an empty condition
  // block.
  EXPECT_EQ(Save(R), Str(1, "\001") + Str(2, "\001") + Int(31, 1) + Int(32, 0) + Int(33, 0) + Int(34, 0) +
                         Int(51, 0) + Blk(52, {}) + Blk(61, Bytes(10, 0)) + Int(71, 100) + Int(72, 50) +
                         Blk(80, S32({-1, -1, -1, -1, -1, -1, -1})) + Blk(82, {}) + End);
  const Bytes B = Str(1, "Kai") + Str(2, "\001") + Str(11, "Other") + Int(12, 3) + Int(13, 3) +
                  Str(21, "Face2") + Int(22, 4) + Int(31, 7) + Int(32, 700) + Int(33, -5) + Int(34, 6) +
                  Int(41, 1) + Int(42, 2) + Int(43, 3) + Int(44, 4) + Int(51, 2) + Blk(52, U16({3, 8})) +
                  Blk(61, U16({1, 0, 0, 0, 9})) + Int(71, 55) + Int(72, 20) +
                  Blk(80, S32({1, 2, -1, -1, -1, -1, -1})) + Int(81, 2) + Blk(82, U16({0, 1})) +
                  Bool(83, true) + Int(90, 2) + Int(91, 1) + Bool(92, false) + Bool(95, true) + Int(96, 4) +
                  End;
  // Every field of the full record is read, and saving again at the end must give back the same
  // bytes.
  Load(R, B);
  EXPECT_EQ(R.Name, "Kai");
  EXPECT_EQ(R.GetCharsetFile(), "Other");
  EXPECT_EQ(R.GetFaceIndex(), 4);
  EXPECT_EQ(R.Level, 7);
  EXPECT_EQ(R.Exp, 700);
  // Chunks 33 and 34 give the max HP and SP modifiers; 41 to 44 give the other four.
  EXPECT_EQ(R.Modifiers, (std::array<int32_t, 6>{-5, 6, 1, 2, 3, 4}));
  EXPECT_EQ(R.Skills, (Skills{3, 8}));
  EXPECT_EQ(R.Equipment, (std::array<uint16_t, 5>{1, 0, 0, 0, 9}));
  EXPECT_EQ(R.Hp, 55);
  EXPECT_EQ(R.Sp, 20);
  EXPECT_EQ(R.GetBattleCommand(1), 2);
  // The condition block holds one count per condition id from 1, so its second entry, 1, is
  // condition 2's count.
  EXPECT_EQ(R.GetStateCount(2), 1);
  EXPECT_EQ(R.ClassId, 2);
  EXPECT_EQ(R.Row, 1);
  // Chunks 92 to 95 fill Flags 0 to 3. The 92 chunk clears the database's first trait; only 95 is
  // true.
  EXPECT_EQ(R.Flags, (std::array<bool, 4>{false, false, false, true}));
  EXPECT_EQ(R.GetBattlerAnimationSet(), 4);
  EXPECT_EQ(Save(R), B);
}

TEST_F(ActorTest, SkillAndConditionCountsNeverReachPastTheirBlocks) {
  MakeState();
  TLcfgPlayerItem& R = A(1);
  // A level no game reaches is brought within reach, so no level loop runs for ever.
  for (int32_t Level : {INT32_MAX, INT32_MIN}) {
    // A level far outside any curve, with 0 experience, is brought back to level 1 by either call.
    Load(R, Int(31, Level) + Int(32, 0) + End);
    R.LoseExp(0);
    R.GainExp(0, false);
    EXPECT_EQ(R.GetLevel(), 1);
  }
  Load(R, Int(31, 50) + Int(32, 0) + End);
  EXPECT_EQ(R.GetLevel(), 50) << "a level above the final one stays as saved";
  R.SetEquipmentRaw(0, 70000);
  EXPECT_EQ(R.GetEquipment(0), 0) << "an id the save cannot hold is not stored";
  // Counts in chunks 51 and 81 are capped by their blocks: a count of 5 with two skills keeps two,
  // and a count of 9 with one condition keeps one.
  Load(R, Int(51, 5) + Blk(52, U16({1, 2})) + Int(81, 9) + Blk(82, U16({1})) + End);
  EXPECT_EQ(R.Skills, (Skills{1, 2}));
  EXPECT_EQ(R.GetStateCount(1), 1);
  // A count below the block trims it: count 1 keeps skill 4 only, and count 0 drops condition 1's
  // count.
  Load(R, Int(51, 1) + Blk(52, U16({4, 6})) + Int(81, 0) + Blk(82, U16({1})) + End);
  EXPECT_EQ(R.Skills, Skills{4});
  EXPECT_EQ(R.GetStateCount(1), 0);
}

// The saved list holds only actor 1, yet after the load the list has all three database actors,
// the others at their reset state (actor 3 at level 5).
TEST_F(ActorTest, ActorListLoadAddsDatabaseActorsTheSaveLacks) {
  Actor(3).InitialLevel = 5;
  MakeState();
  A(1).SetName("Changed");
  const Bytes OneActor = List({{1, Save(A(1))}});
  Load(*Actors, OneActor);
  EXPECT_EQ(Actors->Count(), 3);
  EXPECT_EQ(A(1).Name, "Changed");
  EXPECT_EQ(A(3).GetLevel(), 5);
  // Lookups past either end raise an error whose message is the edition's player table name.
  EXPECT_EQ(testkit::MessageOf([&] { Actors->GetById(4); }), EditionInfo().Tables.Player);
  EXPECT_EQ(testkit::MessageOf([&] { Actors->GetByIndex(3); }), EditionInfo().Tables.Player);
  // ResetAll returns actor 1 to the database, so its name is the marker again.
  Actors->ResetAll();
  EXPECT_EQ(A(1).Name, "\001");
}

// A save from an older version of the game gives an actor skills, equipment, a class and battle
// commands that the database no longer has: at the load each falls back with one note, so no
// screen or battle meets it later; what the database holds stays. The older edition reads no
// class and no commands from a save.
TEST_F(ActorTest, WhatTheDatabaseLacksFallsBackAtTheLoadWithANote) {
  Skill(2);
  Equipment(1, 1);
  Equipment(2, 3);
  // Class 1 supplies the commands that replace unknown ones for an actor in that class. Two battle
  // commands make ids 1 and 2 known, and 0 is accepted too.
  Class(1).BattleCommands = {2, 1, -1, -1, -1, -1, -1};
  LcfBattle->Commands.SetCount(2);
  Actor(2);
  MakeState();
  using Slots = std::array<uint16_t, TLcfgPlayerItem::SlotCount>;
  using Commands = std::array<int32_t, 7>;
  // Unset is the reset value. Known is a saved list every id of which the database accepts, so it
  // is kept.
  const Commands Unset{-1, -1, -1, -1, -1, -1, -1}, Known{1, 2, 0, -1, -1, -1, -1};
  // This names command 50, which the database lacks, and chunk 83 turns custom commands on.
  const Bytes Custom = Blk(80, S32({1, 50, 0, -1, -1, -1, -1})) + Bool(83, true);
  struct TCase {
    const char* Name;
    Bytes Record;  // actor 1's
    Skills Learned;
    Slots Equipped;
    int32_t ClassId;
    bool CustomCommands;
    Commands Kept;
    std::vector<std::string> Notes;
    bool NovaOnly;  // the older edition keeps the defaults and says nothing
    int32_t AnimationSet = 0;
  };
  // clang-format off
  const TCase Cases[] = {
      {"skills", Int(51, 3) + Blk(52, U16({1, 2, 888})), {1, 2}, {}, -1, false, Unset,
       {"skill 888 is not in the database, left out of the skills learned"}, false},
      {"equipment", Blk(61, U16({1, 0, 999, 0, 2})), {}, {1, 0, 0, 0, 2}, -1, false, Unset,
       {"item 999 is not in the database, left out of the equipment"}, false},
      {"class", Int(90, 77), {}, {}, -1, false, Unset,
       {"class 77 is not in the database, the database actor's class is used"}, true},
      {"a class the database has", Int(90, 1), {}, {}, 1, false, Unset, {}, true},
      {"no class", Int(90, 0), {}, {}, 0, false, Unset, {}, true},
      {"battle commands", Custom, {}, {}, -1, false, Unset,
       {"battle command 50 is not in the database, the database's commands are used"}, true},
      {"battle commands of a class", Int(90, 1) + Custom, {}, {}, 1, true, {2, 1, -1, -1, -1, -1, -1},
       {"battle command 50 is not in the database, the database's commands are used"}, true},
      {"battle commands the database has", Blk(80, S32({1, 2, 0, -1, -1, -1, -1})) + Bool(83, true), {}, {}, -1,
       true, Known, {}, true},
      {"battler animation set", Int(96, 77), {}, {}, -1, false, Unset,
       {"battler animation set 77 is not in the database, the database actor's is used"}, true},
      {"all of them", Int(51, 2) + Blk(52, U16({700, 701})) + Blk(61, U16({0, 0, 0, 0, 702})) + Int(90, 703) +
       Blk(80, S32({704, -1, -1, -1, -1, -1, -1})) + Bool(83, true), {}, {}, -1, false, Unset,
       {"skill 700 is not in the database, left out of the skills learned",
        "skill 701 is not in the database, left out of the skills learned",
        "item 702 is not in the database, left out of the equipment",
        "class 703 is not in the database, the database actor's class is used",
        "battle command 704 is not in the database, the database's commands are used"}, false},
  };
  // clang-format on
  for (const TEdition E : {TEdition::Nova, TEdition::Prime}) {
    EditionGuard Guard(E);
    for (const TCase& C : Cases) {
      SCOPED_TRACE(testing::Message() << (E == TEdition::Prime ? "prime, " : "nova, ") << C.Name);
      // In the older edition, cases marked NovaOnly read nothing, so they leave the reset values
      // and no note.
      const bool Reads = E == TEdition::Nova || !C.NovaOnly;
      // Notes accumulate across loads, so each case starts from an empty list.
      ClearLoadNotes();
      // Actor 9999 is no actor of the database: its record is passed over.
      Load(*Actors, List({{1, C.Record + End}, {9999, Int(51, 1) + Blk(52, U16({999})) + End}}));
      const TLcfgPlayerItem& R = A(1);
      EXPECT_EQ(R.Skills, C.Learned);
      EXPECT_EQ(R.Equipment, C.Equipped);
      if (E == TEdition::Prime) {
        // Only the skills and the equipment of the case "all of them" are read and said.
        EXPECT_EQ(R.ClassId, -1);
        EXPECT_FALSE(R.CustomCommands);
        std::vector<std::string> Said;
        for (const std::string& N : C.Notes)
          if (N.starts_with("skill") || N.starts_with("item")) Said.push_back(N);
        // Only skill and item notes can appear in the older edition.
        EXPECT_EQ(LoadNotes(), Reads ? Said : std::vector<std::string>{});
        continue;
      }
      // An unknown class falls back to -1, the reset value. With class 1 and unknown commands,
      // class 1's commands are used and CustomCommands stays true.
      EXPECT_EQ(R.ClassId, C.ClassId);
      EXPECT_EQ(R.CustomCommands, C.CustomCommands);
      EXPECT_EQ(R.BattleCommands, C.Kept);
      // Every case expects 0, including the unknown set 77.
      EXPECT_EQ(R.BattlerAnimationSet, C.AnimationSet);
      EXPECT_EQ(LoadNotes(), C.Notes);
    }
  }
  // This leaves the note list empty for later tests.
  ClearLoadNotes();
}

// ---- a cleared or loaded actor is as good as a fresh one

// Everything an actor's Clear puts back, and its saved chunks.
std::string ClearedState(TLcfgPlayerItem& R) {
  // Concatenates the saved chunks as text with the runtime battle and display fields that Clear
  // resets, as comma-separated numbers. Two actors match only if both their saved and their
  // unsaved state agree. Arrays are sampled at a few entries only.
  const auto& D = R.Display;
  std::string Out = Text(Save(R)) + "|";
  // Brace initialisation into int64_t rejects any field whose type would narrow; enum values are
  // cast to uint8_t first.
  for (const int64_t V : {int64_t{D.LastPose},
                          int64_t{D.Cell},
                          int64_t{D.AttacksDone},
                          int64_t{D.AttacksPlanned},
                          int64_t{D.RepeatCount},
                          int64_t{D.BattleCommand},
                          int64_t{D.MovementKind},
                          int64_t{D.Afterimages},
                          int64_t{D.AfterX[0]},
                          int64_t{D.AfterX[2]},
                          int64_t{D.AfterY[1]},
                          int64_t{D.AfterCount},
                          int64_t{D.Prepared},
                          int64_t{D.ActsByItself},
                          int64_t{D.SkillPose},
                          int64_t{D.Missile.Flying},
                          int64_t{D.Missile.Arcs},
                          int64_t{D.Missile.Mode},
                          int64_t{D.Missile.Duration},
                          int64_t{D.Missile.FromX},
                          int64_t{D.Missile.FromY},
                          int64_t{D.Missile.Enemy},
                          int64_t{D.LastEnemy},
                          int64_t{D.AnimatedPose},
                          int64_t{D.PoseCounter},
                          int64_t{R.Gauge},
                          int64_t{R.BattlePose},
                          int64_t{R.PoseTimer},
                          int64_t{R.ReturnPose},
                          int64_t{R.Hand},
                          int64_t{R.ClassChanged},
                          int64_t{R.Present},
                          int64_t{uint8_t(R.Action.Kind)},
                          int64_t{R.Action.SkillId},
                          int64_t{R.Action.TargetIndex},
                          int64_t{R.Buffs[0]},
                          int64_t{R.Buffs[3]},
                          int64_t{R.Charged},
                          int64_t{R.ShownRow},
                          int64_t{R.PopupCounter},
                          int64_t{uint8_t(R.ActionState)},
                          int64_t{R.Acted},
                          int64_t{R.Initiative},
                          int64_t{R.OwnItemCount()},
                          int64_t{R.GetAttributeShift(1)},
                          int64_t{R.GetStateCount(1)},
                          int64_t{R.GetStateCount(2)},
                          int64_t{R.GetStateCount(3)},
                          int64_t{R.Flags[0]},
                          int64_t{R.Flags[3]},
                          int64_t{R.Modifiers[0]},
                          int64_t{R.Modifiers[1]}})
    Out += std::to_string(V) + ",";
  return Out;
}

// An actor after a game's worth of changes to everything its Clear puts back.
void Dirty(TLcfgPlayerItem& R) {
  // Changes saved fields directly and through setters, adds a condition, lowers an attribute rank,
  // and builds the own item list. It then overwrites display and battle fields, so Clear has
  // something to undo in each group ClearedState reads.
  R.Name = "Someone";
  R.Title = std::string(40, 't');
  R.SetCharset("Other", 3, true);
  R.SetFace("Face", 2);
  R.Level = 9;
  R.Exp = 12345;
  R.Modifiers = {5, 6, 7, 8, 9, 10};
  for (int32_t Skill : {1, 4, 6}) R.LearnSkill(Skill);
  R.Equipment = {1, 3, 4, 0, 0};
  R.Hp = 1;
  R.Sp = 2;
  R.BattleCommands = {1, 2, 3, 4, 5, 6, 7};
  R.CustomCommands = true;
  R.ClassId = 1;
  R.Row = 1;
  R.Flags = {true, true, true, true};
  R.BattlerAnimationSet = 3;
  R.AddState(2);
  R.LowerAttributeRank(1);
  // The party's inventory is shared state; BuildOwnItemList picks item 6 up from it.
  LcfgPartyInfo->AddItem(6, 3);
  R.BuildOwnItemList();
  // The display is reset before the writes below, so only those fields differ from their reset
  // values.
  R.ResetBattleDisplay();
  R.Display.LastPose = TBattlePose::FixedAttack;
  R.Display.AfterX = {1, 2, 3};
  R.Display.Missile.Enemy = 2;
  R.Display.AnimatedPose = 4;
  R.Gauge = 500;
  R.BattlePose = TBattlePose::Skill;
  R.PoseTimer = 6;
  R.ReturnPose = TBattlePose::Dead;
  R.Hand = 1;
  R.ClassChanged = true;
  R.Present = 0;
  R.Action.Kind = TActionKind::Skill;
  R.Action.SkillId = 4;
  R.Buffs = {1, 2, 3, 4};
  R.Charged = 1;
  R.ShownRow = 1;
  R.PopupCounter = 9;
  R.Acted = 1;
  R.Initiative = 77;
}

// Clear does in place only what a new actor's Clear does, and a load starts from Clear: an
// actor cleared or loaded after play must end up as one made afresh, whatever the database
// holds (levels, skills learned, starting equipment with conditions, the flags, either edition).
TEST_F(ActorTest, AClearedOrLoadedActorIsAFreshOne) {
  // Armour 3 and accessory 5 keep conditions 3 and 2 on through ConditionMode 1. ConditionFlags is
  // indexed by condition id minus 1, so {0, 0, 1} names condition 3.
  Equipment(1, 1);                                    // sword
  Equipment(2, 2);                                    // shield
  Equipment(3, 3).ConditionMode = 1;                  // armour keeping condition 3 on
  Item(3).ConditionFlags.Values = {0, 0, 1};          //
  Equipment(4, 4);                                    // helmet
  Equipment(5, 5).ConditionMode = 1;                  // accessory keeping condition 2 on
  Item(5).ConditionFlags.Values = {0, 1};             //
  Equipment(6, 6);                                    // medicine
  Condition(3).Kind = uint8_t(TStatusKind::Lasting);  //
  Condition(2).Kind = uint8_t(TStatusKind::EndsWithBattle);
  Attribute(1);
  Class(1);
  for (int32_t Id = 1; Id <= 6; ++Id) Skill(Id);
  const struct {
    const char* Name;
    std::function<void(TLcfPlayerItem&)> Set;
  } Cases[] = {{"the defaults", [](TLcfPlayerItem&) {}},
               {"a later level, skills and curves",
                [this](TLcfPlayerItem& Db) {
                  Db.InitialLevel = 5;
                  Db.ExpBase = 40;
                  Db.ExpInflation = 25;
                  Db.ExpCorrection = 3;
                  Db.Params[4] = 321;
                  Db.Params[99 + 4] = 45;
                  // The pair {3, 5} appears twice, so a duplicate entry in the learning list is
                  // covered.
                  for (const auto& [Level, Skill] : {std::pair{1, 2}, {3, 5}, {5, 1}, {7, 6}, {3, 5}})
                    Learns(Db, Level, Skill);
                }},
               {"starting equipment with conditions",
                [](TLcfPlayerItem& Db) {
                  Db.InitialEquip = {1, 2, 3, 4, 5};
                }},
               {"two weapons and equipment that does not fit",
                [](TLcfPlayerItem& Db) {
                  Db.Traits = {true, false, true, true};
                  // Besides a shield for a two-weapons actor, the helmet, armour and medicine sit
                  // in slots that do not take them.
                  Db.InitialEquip = {1, 2, 4, 3, 6};
                }},
               {"a class and a final level", [](TLcfPlayerItem& Db) {
                  Db.ClassId = 1;
                  Db.FinalLevel = 3;
                  // The starting level is above the final level.
                  Db.InitialLevel = 4;
                }}};
  for (const TEdition E : {TEdition::Nova, TEdition::Prime})
    for (const auto& C : Cases) {
      SCOPED_TRACE(std::string(C.Name) + (E == TEdition::Prime ? ", older edition" : ""));
      EditionGuard Guard(E);
      // Clearing the database record itself keeps earlier cases from leaking into this one.
      Actor(1).Clear();
      Actor(1).Name = "Actor1";
      FlatCurves(Actor(1).Params);
      C.Set(Actor(1));
      MakeState();
      // Fresh is made straight from id 1, outside the state's actor list, and cleared once.
      TLcfgPlayerItem Fresh(1);
      Fresh.Clear();
      TLcfgPlayerItem& Used = A(1);
      Dirty(Used);
      Used.Clear();
      EXPECT_EQ(ClearedState(Used), ClearedState(Fresh)) << "cleared";

      // A saved actor of another shape, read over a used one and over a new one.
      TLcfgPlayerItem Other(1);
      Other.Clear();
      Dirty(Other);
      const Bytes Saved = Save(Other);
      // Used is dirtied again, so the load has to undo runtime state on its own.
      Dirty(Used);
      Load(Used, Saved);
      TLcfgPlayerItem New(1);
      Load(New, Saved);
      EXPECT_EQ(ClearedState(Used), ClearedState(New)) << "loaded";
    }
}

// A list read straight after its reset reads each actor over that reset without clearing it
// again: whatever its chunk holds (ids out of order, one twice, one the database lacks, none), it
// leaves what the reset and an ordinary load leave, however used the actors were before.
TEST_F(ActorTest, AListReadOverItsResetIsTheListResetAndLoaded) {
  Equipment(1, 1);
  Equipment(3, 3).ConditionMode = 1;
  Item(3).ConditionFlags.Values = {0, 0, 1};
  Condition(3).Kind = uint8_t(TStatusKind::Lasting);
  for (int32_t Id = 1; Id <= 4; ++Id) Skill(Id);
  for (int32_t Id = 1; Id <= 3; ++Id) {
    // Each actor gets its own name and starts at level twice its id. Actor 2 has no sword and
    // actor 3 wears the condition-keeping armour. Skill 4 is learned at level 4, so only actors 2
    // and 3 start with it.
    TLcfPlayerItem& Db = Actor(Id);
    Db.Name = "Actor" + std::to_string(Id);
    FlatCurves(Db.Params);
    Db.InitialLevel = Id * 2;
    Db.InitialEquip = {uint16_t(Id == 2 ? 0 : 1), 0, uint16_t(Id == 3 ? 3 : 0), 0, 0};
    Learns(Db, 1, Id);
    Learns(Db, 4, 4);
  }
  MakeState();
  // Kai sets name, level and HP; ExpOnly sets experience alone.
  const Bytes Kai = Str(1, "Kai") + Int(31, 7) + Int(71, 30) + End;
  const Bytes ExpOnly = Int(32, 99) + End;
  const struct {
    const char* Name;
    Bytes Chunk;
  } Cases[] = {
      {"every actor", List({{1, Kai}, {2, ExpOnly}, {3, Int(51, 1) + Blk(52, U16({2})) + End}})},
      {"out of order and some only", List({{3, Kai}, {1, ExpOnly}})},
      {"one actor twice", List({{2, Kai}, {1, Kai}, {2, ExpOnly}})},
      {"an actor the database lacks", List({{9, Kai}, {1, ExpOnly}, {9, ExpOnly}})},
      {"no actor", List({})},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Builds a fresh list, dirties every actor, resets the list, and then reads the same bytes one
    // of two ways. Each actor is recorded by id and ClearedState, so list order and contents are
    // compared too.
    const auto Read = [&](bool OverReset) {
      TLcfgPlayer List;
      for (int32_t I = 0; I < List.Count(); ++I) Dirty(*List.Items(I));
      List.ResetAll();
      TByteReader Reader(C.Chunk);
      if (OverReset)
        List.LoadOverReset(Reader);
      else
        List.LoadFromStream(Reader);
      std::vector<std::string> States;
      for (int32_t I = 0; I < List.Count(); ++I)
        States.push_back(std::to_string(List.Items(I)->Id()) + ":" + ClearedState(*List.Items(I)));
      return States;
    };
    EXPECT_EQ(Read(true), Read(false));
  }
}

// The same actor read without its plan: every chunk through Lacks and DefineField.
class TAskedActor : public TLcfgPlayerItem {
 public:
  using TLcfgPlayerItem::TLcfgPlayerItem;
  // Returning no plan is the only change from the base class. The assertion below checks that the
  // base has a plan, so the two reads do take different paths.
  const TFieldPlan* FieldPlan() override { return nullptr; }
};

// The reader takes the actor's chunks in place, its own ones too (the counts, the conditions,
// the flags): whatever the bytes, it leaves what reading through DefineField leaves.
TEST_F(ActorTest, AnActorReadsInPlaceAsThroughDefineField) {
  Actor(1).Traits = {true, false, true, false};
  // This is the same record the round-trip test loads.
  const Bytes Full = Str(1, "Kai") + Str(2, "\001") + Str(11, "Other") + Int(12, 3) + Int(13, 3) +
                     Str(21, "Face2") + Int(22, 4) + Int(31, 7) + Int(32, 700) + Int(33, -5) + Int(34, 6) +
                     Int(41, 1) + Int(42, 2) + Int(43, 3) + Int(44, 4) + Int(51, 2) + Blk(52, U16({3, 8})) +
                     Blk(61, U16({1, 0, 0, 0, 9})) + Int(71, 55) + Int(72, 20) +
                     Blk(80, S32({1, 2, -1, -1, -1, -1, -1})) + Int(81, 2) + Blk(82, U16({0, 1})) +
                     Bool(83, true) + Int(90, 2) + Int(91, 1) + Bool(92, false) + Bool(95, true) + Int(96, 4);
  const struct {
    const char* Name;
    Bytes Input;
  } Cases[] = {
      {"every chunk", Full + End},
      {"backwards", Int(96, 4) + Bool(93, false) + Bool(92, false) + Blk(82, U16({1, 1, 1})) + Int(81, 3) +
                        Blk(52, U16({5})) + Int(51, 1) + Int(31, 3) + Str(1, "B") + End},
      {"counts repeated and past their blocks", Int(51, 1) + Blk(52, U16({2, 4})) + Int(51, 9) + Int(81, 1) +
                                                    Blk(82, U16({1, 1})) + Int(81, 0) + Blk(82, U16({2})) +
                                                    End},
      {"flags of odd lengths", Blk(92, {}) + Blk(93, {1, 1}) + Bool(94, true) + Blk(95, {7}) + End},
      {"unknown ids", Int(99, 1) + Int(200, 2) + Int(5, 3) + Int(31, 4) + Blk(1000, {1, 2, 3}) + End},
      {"odd blocks", Blk(52, {1, 2, 3}) + Blk(61, U16({1, 2})) + Blk(80, {1}) + Blk(82, {9}) + End},
      {"integers of many groups", Int(31, -1) + Int(51, 200) + Int(81, 70000) + End},
      {"cut short", Int(31, 5) + Blk(52, U16({3}))},
      {"cut inside a chunk", Bytes{31, 3, 1}},
  };
  // MakeState runs per edition, so the database and state match the edition the guard sets.
  for (const TEdition E : {TEdition::Nova, TEdition::Prime}) {
    EditionGuard Guard(E);
    MakeState();
    for (const auto& C : Cases) {
      SCOPED_TRACE(std::string(C.Name) + (E == TEdition::Prime ? ", older edition" : ""));
      TLcfgPlayerItem Planned(1);
      TAskedActor Asked(1);
      ASSERT_NE(Planned.FieldPlan(), nullptr);
      // A read error becomes a fixed string, so truncated input compares equal when both readers
      // throw, and a mismatch shows when only one does.
      const auto Read = [&C](TLcfgPlayerItem& R) {
        try {
          Load(R, C.Input);
        } catch (const EReadError&) {
          return std::string("read error");
        }
        return ClearedState(R);
      };
      EXPECT_EQ(Read(Planned), Read(Asked));
    }
  }
}

// ---- the save file

TEST_F(ActorTest, ActorsAndPartyGoThroughTheSaveFile) {
  Curve(10, 0, 0);
  Actor(1).Name = "Ria";
  Actor(1).FaceName = "Faces";
  Actor(1).FaceIndex = 2;
  Actor(2);
  Equipment(1, 1);
  // The starting party lists actor 2 before actor 1.
  LcfSystem->Party = {2, 1};
  // The save data makes its own system state, actors and party.
  LcfgSystem = nullptr;
  System.reset();
  TLcfgSaveData Save;
  ASSERT_TRUE(LcfgPlayer.IsPublished());
  ASSERT_TRUE(LcfgPartyInfo.IsPublished());
  EXPECT_EQ(LcfgPartyInfo->MemberCount(), 2) << "the starting party, with the actors made first";
  TLcfgPlayerItem& Ria = *LcfgPlayer->GetById(1);
  Ria.SetName("Kai");
  // Three levels up from level 1 gives level 4.
  Ria.LevelUp(3, false);
  Skill(4);
  Ria.LearnSkill(4);
  LcfgPartyInfo->AddItem(1, 2);
  // Equipping draws one of the two item 1 from the inventory, which is why one is counted after
  // the reload.
  Ria.Equip(0, 1);
  LcfgPartyInfo->GainGold(500);
  LcfgPartyInfo->SetTimer(0, 30);
  LcfgPartyInfo->StartTimer(0, true, false);

  // Header members follow party order, so index 1 is actor 1.
  const std::vector<TSaveHeaderMember> Header = PartyHeaderMembers();
  ASSERT_EQ(Header.size(), 2u);
  EXPECT_EQ(Header[1].Name, "Kai");
  EXPECT_EQ(Header[1].Level, 4);
  EXPECT_EQ(Header[1].HitPoints, 100);
  EXPECT_EQ(Header[1].FaceName, "Faces");
  EXPECT_EQ(Header[1].FaceIndex, 2);

  TByteWriter First;
  Save.WriteStream(First);
  // ResetAll puts actor 1's database name back and gold to 0, so the read below has to restore
  // both.
  Save.ResetAll();
  EXPECT_EQ(LcfgPlayer->GetById(1)->GetName(), "Ria");
  EXPECT_EQ(LcfgPartyInfo->Gold, 0);
  TByteReader Reader(First.Bytes());
  Save.ReadStream(Reader);
  const TLcfgPlayerItem& Back = *LcfgPlayer->GetById(1);
  EXPECT_EQ(Back.GetName(), "Kai");
  EXPECT_EQ(Back.GetLevel(), 4);
  EXPECT_EQ(Back.Skills, (Skills{4}));
  EXPECT_EQ(Back.GetEquipment(0), 1);
  EXPECT_EQ(LcfgPartyInfo->ItemCount(1), 1);
  EXPECT_EQ(LcfgPartyInfo->Gold, 500);
  EXPECT_EQ(LcfgPartyInfo->TimerFrames[0], 1859);
  TByteWriter Again;
  Save.WriteStream(Again);
  // Writing the state that was read back gives the first bytes again.
  EXPECT_EQ(Again.Bytes(), First.Bytes());

  // A save written by hand, holding actor 1 only: actor 2 comes back at its reset values.
  LcfgPlayer->GetById(2)->SetName("Changed");
  // A header, then chunk 108 holding a list with actor 1 alone, then chunk 109 with the party's
  // chunks.
  const Bytes Hand = V(11) + Bytes{'L', 'c', 'f', 'S', 'a', 'v', 'e', 'D', 'a', 't', 'a'} +
                     Blk(108, List({{1, Str(1, "Zed") + Int(31, 3) + Int(32, 20) + Int(71, 7) + End}})) +
                     Blk(109, Int(1, 1) + Blk(2, U16({1})) + Int(11, 1) + Blk(12, U16({1})) + Blk(13, {3}) +
                                  Blk(14, {0}) + Int(21, 77) + Int(42, 12) + End);
  // Resetting first is what puts actor 2's changed name back, since the save holds no record for
  // it.
  Save.ResetAll();
  TByteReader HandReader(Hand);
  Save.ReadStream(HandReader);
  EXPECT_EQ(LcfgPlayer->GetById(1)->GetName(), "Zed");
  EXPECT_EQ(LcfgPlayer->GetById(1)->GetLevel(), 3);
  EXPECT_EQ(LcfgPlayer->GetById(1)->Hp, 7);
  EXPECT_EQ(LcfgPlayer->GetById(2)->Name, "\001") << "reset, not left as it was";
  EXPECT_EQ(LcfgPartyInfo->MemberCount(), 1);
  EXPECT_EQ(LcfgPartyInfo->ItemCount(1), 3);
  EXPECT_EQ(LcfgPartyInfo->Gold, 77);
  EXPECT_EQ(LcfgPartyInfo->Steps, 12);
}

TEST_F(ActorTest, TheSaveDataLinksActorsToTheTeleportListAndTheScreen) {
  Skill(1).SkillType = 1;  // teleport
  Skill(2).SkillType = 2;  // escape
  Condition(1);
  Condition(2).HpChangeKind = int32_t(TStatusChange::Lose);  // lose 3 HP on every step
  Condition(2).TurnAndStepChanges[TLcfStatusItem::HpStepInterval] = 1;
  Condition(2).TurnAndStepChanges[TLcfStatusItem::HpStepAmount] = 3;
  LcfgSystem = nullptr;
  System.reset();
  TLcfgSaveData Save;
  TLcfgPlayerItem& R = *LcfgPlayer->GetById(1);
  // CanUseSkill is checked in the menu scene.
  LcfgSystem->SetScene(TSceneId::Menu);
  // Without a teleport target or an escape target, neither skill can be used; setting both makes
  // both usable.
  EXPECT_FALSE(R.CanUseSkill(1)) << "the escape entry alone";
  EXPECT_FALSE(R.CanUseSkill(2)) << "no escape target";
  LcfgTeleport->SetTarget(5, 1, 1, false, 0);
  LcfgTeleport->EscapeTarget()->MapId = 3;
  EXPECT_TRUE(R.CanUseSkill(1));
  EXPECT_TRUE(R.CanUseSkill(2));
  // This gives the actor condition 2 directly, without the battle rules for adding it.
  R.SetStateCount(2, 1);
  R.ApplyStepStateEffects();
  // One step under condition 2 takes 3 HP from the starting 100, and the screen flash values
  // follow the same step.
  EXPECT_EQ(R.Hp, 97);
  EXPECT_EQ(LcfgScreen->FlashRed, 31);
  EXPECT_EQ(LcfgScreen->FlashGreen, 10);
  EXPECT_EQ(LcfgScreen->FlashFrames, 6);
}

}  // namespace
