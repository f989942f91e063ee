// The older edition's menu: five fixed commands, the party window's older fields, the flows of
// items and skills with the older rules (skill sounds on escape and switch, no inflicted
// condition, fixed halved costs), and the equipment screen's fields and lock.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "data/LD_Player.h"
#include "game/LGD_Teleport.h"
#include "scenes/GameMenuScene.h"
#include "scenes/GameSaveFile.h"
#include "tests/data/EditionGuard.h"
#include "tests/scenes/MenuRig.h"
#include "tests/scenes/SoundLog.h"
#include "tests/testkit/TestHost.h"

using namespace menutest;
using windowtest::TRecording;
namespace vk = platform::vk;

namespace {

using TScene = TMenuScene;

// Fixture for the menu tests under the older edition. Prime is a member, so the older edition
// holds from the fixture's construction, before SetUp runs, until its destruction after TearDown.
class PrimeMenuTest : public MenuSceneTest {
 protected:
  void SetUp() override {
    MenuSceneTest::SetUp();
    // The sound log is made after the base SetUp and released before the base TearDown, so it
    // lives only inside the base fixture's set-up state.
    Sounds = std::make_unique<scenetest::TSoundLog>();
  }
  void TearDown() override {
    Sounds.reset();
    MenuSceneTest::TearDown();
  }
  // A skill whose own sound is heard at volume 50 in the sound log.
  TLcfSkillItem& SoundingSkill(int32_t Id, uint8_t Type) {
    TLcfSkillItem& K = Skill(Id);
    // The cost of 5 is what the tests below count on. From the actor's 40 SP, one use leaves 35
    // and a second leaves 30, and a halving actor pays 3.
    K.Name = "Zap", K.SkillType = Type, K.Cost = 5;
    K.Sound.FileName = "Zap", K.Sound.Volume = 150;
    return K;
  }
  EditionGuard Prime{TEdition::Prime};
  std::unique_ptr<scenetest::TSoundLog> Sounds;
};

// The command window always has five rows, whatever MenuCommands lists. With no members and saving
// allowed, Item, Skill and Equip are drawn in colour 3 and Save in 0. With one member and saving
// off, only Save is in colour 3.
TEST_F(PrimeMenuTest, FiveFixedCommandsWhateverTheDatabaseLists) {
  LcfSystem->MenuCommands = {5, 7, 8};  // not read by the older menu
  // clang-format off
  const struct { int Members; bool Saving; std::array<int, 5> Colours; } Cases[] = {
      {0, true,  {3, 3, 3, 0, 0}},
      {1, false, {0, 0, 0, 3, 0}},
  };
  // clang-format on
  const char* Texts[] = {"Item", "Skill", "Equip", "Save", "Quit"};
  for (const auto& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Members << " members, saving " << C.Saving);
    // Remake gives each case fresh data, so the party and the saving flag of one case do not carry
    // into the next.
    Remake();
    for (int I = 0; I < C.Members; ++I) Party({I + 1});
    System->SavingAllowed = C.Saving;
    TScene S;
    EXPECT_EQ(Step(S), 5) << "the menu fades in over 5 frames";
    EXPECT_EQ(S.CommandWindow().Width(), 88);
    EXPECT_EQ(S.CommandWindow().Height(), 96);
    EXPECT_EQ(S.CommandWindow().ItemCount, 5);
    // Each row sits 16 pixels below the last, starting 8 down: row 3, Save, is drawn at y 56.
    for (int Row = 0; Row < 5; ++Row)
      EXPECT_TRUE(HasText(S.CommandWindow().Contents(), 8, 16 * Row + 8, C.Colours[size_t(Row)], Texts[Row]))
          << "row " << Row;
    // Each disabled command buzzes and changes nothing.
    for (int Row = 0; Row < 4; ++Row) {
      // Only the disabled rows are tried, and only rows 0 to 3, since Quit is never disabled. A
      // disabled row must play sound 3 and leave the command window active in Commands.
      if (C.Colours[size_t(Row)] == 0) continue;
      S.Sounds.clear();
      Command(S, Row);
      EXPECT_EQ(S.Sounds.back(), 3) << "row " << Row;
      EXPECT_EQ(S.SubState(), TLcfMenuScene::Commands);
      EXPECT_TRUE(S.CommandWindow().Active);
    }
    Command(S, 4);
    EXPECT_EQ(S.SubState(), TLcfMenuScene::EndGame) << "the end-game row is always there";
  }
  // A fresh scene with no party: Escape alone leaves the menu, and SceneRequest drops to 0.
  Remake();
  TScene S;
  Step(S);
  EXPECT_EQ(Step(S, vk::Escape), 5) << "cancel leaves the menu over 5 frames";
  EXPECT_EQ(System->SceneRequest, 0);
}

TEST_F(PrimeMenuTest, SavingGoesToTheSaveSceneAndComesBackOntoTheSaveCommand) {
  Party({1});
  TLcfSaveFileScene SaveScene;
  // For this scope, LcfSaveFileScene refers to SaveScene, so the Save command prepares this object
  // and the test can read SaveMode.
  const scenetest::TPublishedScene Published(LcfSaveFileScene, SaveScene);
  TScene S;
  Step(S);
  Command(S, 3);
  EXPECT_EQ(System->SceneRequest, 5);
  EXPECT_TRUE(SaveScene.SaveMode);
  // Setting SceneRequest back to 1 stands for the return from the save scene. The next step must
  // put the cursor back on row 3.
  System->SceneRequest = 1;
  Step(S);
  EXPECT_EQ(S.CommandWindow().CursorIndex, 3);
}

TEST_F(PrimeMenuTest, PartyWindowShowsSixDigitExperienceAndThreeDigitHpAndSp) {
  LcfVocabulary->SetTerm(127, "E");  // two cells before the experience
  Party({1, 2});
  A(1).Hp = 7;
  A(2).Level = A(2).GetMaxLevel();
  TScene S;
  Step(S);
  TLcfMenuStatusWindow1& W = S.StatusWindow();
  EXPECT_EQ(W.X(), 88);
  EXPECT_EQ(W.Width(), 232);
  EXPECT_EQ(W.Height(), 240);
  const TAuroraSheet& C = W.Contents();
  char Exp[32];
  // Both numbers fill six cells each, so a small value is padded with blanks on the left.
  std::snprintf(Exp, sizeof Exp, "%6d/%6d", int(A(1).GetExp()), int(A(1).GetNextLevelExp()));
  auto Has = [&](int X, int Y, int Colour, const std::string& Text) {
    return HasText(C, X, Y, Colour, Text);
  };
  EXPECT_TRUE(Has(64, 40, 1, "E"));
  EXPECT_TRUE(Has(76, 40, 0, Exp));
  EXPECT_TRUE(Has(170, 24, 1, "H"));
  // HP is right-aligned in three cells, so 7 shows as "  7" at x 182. The maximum starts at 200,
  // which is 182 + 3 × 6.
  EXPECT_TRUE(Has(182, 24, A(1).HpColour(), "  7"));
  EXPECT_TRUE(Has(200, 24, 0, "/100"));
  EXPECT_TRUE(Has(170, 40, 1, "S"));
  EXPECT_TRUE(Has(182, 40, 0, " 40"));
  EXPECT_TRUE(Has(200, 40, 0, "/ 40"));
  // The second member's row is 58 pixels below the first. At the final level both experience
  // fields show six dashes.
  EXPECT_TRUE(Has(76, 58 + 40, 0, "------/------")) << "the final level";
}

TEST_F(PrimeMenuTest, MedicineOnOneAndOnAllThroughTheMenu) {
  Party({1, 2});
  const int32_t Tonic = 16;
  // A party-wide medicine of type 6 whose recovery gives 30 HP to each member.
  Item(Tonic).Name = "Tonic", Item(Tonic).ItemType = 6, Item(Tonic).PartyWide = 1;
  Item(Tonic).Recovery = {0, 30, 0, 0};
  LcfgPartyInfo->AddItem(Potion, 2);
  LcfgPartyInfo->AddItem(Tonic, 1);
  A(1).Hp = 50, A(2).Hp = 40;
  TScene S;
  Step(S);
  Command(S, 0);
  ASSERT_EQ(S.SubState(), TLcfMenuScene::ItemList);
  EXPECT_TRUE(HasText(S.ItemWindow().Contents(), 8 + 120, 8, 0, ":  2")) << "the older count";
  Step(S, vk::Return);
  ASSERT_EQ(S.SubState(), TLcfMenuScene::ItemTarget);
  Step(S, vk::Down);
  Step(S, vk::Return);
  // Member 2 goes from 40 to 70 with one potion, and the potion count drops from 2 to 1.
  EXPECT_EQ(A(2).Hp, 70);
  EXPECT_EQ(LcfgPartyInfo->ItemCount(Potion), 1);
  Step(S, vk::Escape);
  ASSERT_EQ(S.SubState(), TLcfMenuScene::ItemList);
  // Right moves the cursor from the potion to the Tonic.
  Step(S, vk::Right);
  Step(S, vk::Return);
  ASSERT_EQ(S.SubState(), TLcfMenuScene::ItemTarget);
  // 106 = 2 × 58 − 10: one cursor spans both 58-pixel member rows.
  EXPECT_EQ(S.TargetWindow().CursorHeight, 2 * 58 - 10) << "one cursor over the whole party";
  Step(S, vk::Return);
  // The Tonic adds 30 to each member: 50 becomes 80, and 70 becomes 100.
  EXPECT_EQ(A(1).Hp, 80);
  EXPECT_EQ(A(2).Hp, 100);
  EXPECT_EQ(LcfgPartyInfo->ItemCount(Tonic), 0);
}

// A skill item whose skill has scope 2 is used by the highest-level member. Here that is member 2
// at level 9, so its cursor opens on row 1 at 58 + 8 = 66, and only that member is healed, from 10
// to 40.
TEST_F(PrimeMenuTest, ASkillItemOnItsUserIsUsedByTheHighestLevelMember) {
  Party({1, 2, 3});
  A(1).Level = 3, A(2).Level = 9, A(3).Level = 5;
  Skill(Heal).Scope = 2;
  A(1).Hp = A(2).Hp = A(3).Hp = 10;
  LcfgPartyInfo->AddItem(HealScroll, 1);
  TScene S;
  Step(S);
  Command(S, 0);
  Step(S, vk::Return);
  ASSERT_EQ(S.SubState(), TLcfMenuScene::ItemTarget);
  EXPECT_EQ(S.TargetWindow().ItemRect(0).Top, 58 * 1 + 8) << "the cursor on the member who uses it";
  Step(S, vk::Return);
  EXPECT_EQ(A(2).Hp, 40);
  EXPECT_EQ(A(1).Hp, 10);
  EXPECT_EQ(A(3).Hp, 10);
}

// Blind on member 2 sets no condition 2. The menu buzzes (3) and keeps the caster's 40 SP.
TEST_F(PrimeMenuTest, TheMenuNeverInflictsACondition) {
  Party({1, 2});
  A(1).LearnSkill(Blind);
  TScene S;
  Step(S);
  Command(S, 1, 0);
  ASSERT_EQ(S.SubState(), TLcfMenuScene::SkillList);
  Step(S, vk::Return);
  ASSERT_EQ(S.SubState(), TLcfMenuScene::SkillTarget);
  S.Sounds.clear();
  Step(S, vk::Down);
  Step(S, vk::Return);
  EXPECT_FALSE(A(2).HasState(2));
  EXPECT_EQ(S.Sounds.back(), 3);
  EXPECT_EQ(A(1).Sp, 40) << "nothing paid for nothing done";
}

TEST_F(PrimeMenuTest, AHalvingActorSeesAndPaysTheCostRoundedUp) {
  const int32_t Charm = 15;
  Item(Charm).ItemType = 5;
  // An item of type 5 with Traits[6], worn in equipment slot 4, is what makes an actor halve SP
  // costs.
  Item(Charm).Traits[6] = true;
  Party({1});
  A(1).Equipment[4] = Charm;
  A(1).LearnSkill(Heal);
  A(1).Hp = 10;
  TScene S;
  Step(S);
  Command(S, 1, 0);
  EXPECT_TRUE(HasText(S.SkillWindow().Contents(), 8 + 120, 8, 0, "-  3"));
  Step(S, vk::Return);
  EXPECT_TRUE(HasText(S.TargetWindow().CountHeader().Contents(), 110, 8, 0, "  3"));
  Step(S, vk::Return);
  // The cost of 3 is shown in the list and in the target window's header, and it is what is paid:
  // 40 becomes 37.
  EXPECT_EQ(A(1).Sp, 37);
}

TEST_F(PrimeMenuTest, EscapeAndSwitchSkillsSoundPayAndLeave) {
  Party({1});
  SoundingSkill(20, 2);
  TLcfSkillItem& Signal = SoundingSkill(21, 3);
  Signal.SwitchId = 4;
  A(1).LearnSkill(20);
  A(1).LearnSkill(21);
  TLcfgTeleportItem& Point = *LcfgTeleport->EscapeTarget();
  Point.MapId = 7, Point.X = 3, Point.Y = 4;
  System->EscapeAllowed = true;
  // The installed host catches PlaceHero, so the escape's destination map can be read back.
  testkit::TInstalledHost Host;
  int32_t PlacedMap = 0;
  Host.PlaceHero = [&PlacedMap](int32_t Map, int32_t, int32_t) { PlacedMap = Map; };
  {
    TFieldStub Field;
    TScene S;
    S.FieldScene = &Field;
    Step(S);
    Command(S, 1, 0);
    // Take empties the log here, so the next Take returns only the sounds caused by the Return.
    scenetest::TSoundLog::Take();
    EXPECT_EQ(Step(S, vk::Return), 25 + 50) << "out in 25 frames, the map in over 50";
    EXPECT_EQ(scenetest::TSoundLog::Take(), (std::vector<int>{50})) << "the skill's own sound";
    EXPECT_EQ(PlacedMap, 7);
    EXPECT_EQ(A(1).Sp, 35);
  }
  {
    // The escape left the program off the menu, so SceneRequest is set back to 1. The closing
    // check that it becomes 0 then shows this switch skill left.
    System->SceneRequest = 1;
    TScene S;
    Step(S);
    Command(S, 1, 0);
    // Right moves to the second skill, the switch skill with id 21.
    Step(S, vk::Right);
    scenetest::TSoundLog::Take();
    EXPECT_EQ(Step(S, vk::Return), 5);
    EXPECT_EQ(scenetest::TSoundLog::Take(), (std::vector<int>{50}));
    EXPECT_EQ(System->GetSwitch(4), 1);
    EXPECT_EQ(A(1).Sp, 30);
    EXPECT_EQ(System->SceneRequest, 0);
  }
}

// Each item kind of the item list through the menu: the target window's items take effect on the
// member under the cursor and cost one use; a switch item needs no target and leaves at once.
TEST_F(PrimeMenuTest, BooksSeedsAndSwitchItemsThroughTheItemList) {
  const int32_t Lever = 17;
  TLcfItemItem& L = Item(Lever);
  // An item of type 10 with a switch: using it turns switch 3 on and needs no target.
  L.Name = "Lever", L.ItemType = 10, L.SwitchId = 3;
  struct TCase {
    const char* What;
    int32_t Id;
    bool KnowsGuard;
    bool Success;
  };
  const TCase Cases[] = {
      {"a skill book teaches a member who lacks its skill", Book, false, true},
      {"a skill book on a member who knows its skill", Book, true, false},
      {"a seed adds its bonuses", Seed, false, true},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    Remake();
    Party({1});
    // The actor already knows Guard, so the book fails: it buzzes (3) and the book is kept.
    if (C.KnowsGuard) A(1).LearnSkill(Guard);
    LcfgPartyInfo->AddItem(C.Id, 1);
    TScene S;
    Step(S);
    Command(S, 0);
    ASSERT_EQ(S.SubState(), TLcfMenuScene::ItemList);
    EXPECT_EQ(Step(S, vk::Return), 5 + 5) << "the target window, faded out and in";
    ASSERT_EQ(S.SubState(), TLcfMenuScene::ItemTarget);
    S.Sounds.clear();
    Step(S, vk::Return);
    // Sound 11 on a successful use, 3 on a failed one.
    EXPECT_EQ(S.Sounds, (std::vector<int>{C.Success ? 11 : 3}));
    EXPECT_EQ(LcfgPartyInfo->ItemCount(C.Id), C.Success ? 0 : 1);
    EXPECT_TRUE(A(1).HasSkill(Guard) == (C.Id == Book));
    // The seed raises the maximum HP from 100 to 105. The other cases leave it at 100.
    EXPECT_EQ(A(1).GetMaxHp(), C.Id == Seed ? 105 : 100);
    EXPECT_EQ(S.SubState(), TLcfMenuScene::ItemTarget) << "the target window stays for another use";
  }
  Remake();
  Party({1});
  LcfgPartyInfo->AddItem(Lever, 2);
  TScene S;
  Step(S);
  Command(S, 0);
  // With two levers, one use leaves one, turns switch 3 on and requests scene 0.
  EXPECT_EQ(Step(S, vk::Return), 5) << "straight back to the map";
  EXPECT_EQ(System->GetSwitch(3), 1);
  EXPECT_EQ(LcfgPartyInfo->ItemCount(Lever), 1);
  EXPECT_EQ(System->SceneRequest, 0);
}

// A teleport skill opens the destinations from the skill list and from a skill item alike;
// cancel goes back to the list it came from; the way out sounds the skill, pays (the skill's SP,
// halved rounding up, or one item) and leaves slowly.
TEST_F(PrimeMenuTest, TeleportsFromTheSkillListAndFromAnItem) {
  const int32_t Gate = 22, Wing = 16, Charm = 15;
  SoundingSkill(Gate, 1);
  TLcfItemItem& W = Item(Wing);
  W.Name = "Wing", W.ItemType = 9, W.SkillId = Gate;
  // The charm halves the Gate's 5 SP cost to 3 for the skill-list case.
  Item(Charm).ItemType = 5, Item(Charm).Traits[6] = true;
  // A single destination on map 9, so Return on the destination list picks it.
  LcfgTeleport->SetTarget(9, 5, 6, false, 0);
  System->TeleportAllowed = true;
  Party({1});
  A(1).LearnSkill(Gate);
  A(1).Equipment[4] = Charm;
  LcfgPartyInfo->AddItem(Wing, 1);
  testkit::TInstalledHost Host;
  int32_t Placed = 0;
  Host.PlaceHero = [&Placed](int32_t Map, int32_t, int32_t) { Placed = Map; };
  struct TCase {
    const char* What;
    int Row;
    uint8_t ListState;
  };
  const TCase Cases[] = {
      {"from the skill list", 1, TLcfMenuScene::SkillList},
      {"from a skill item", 0, TLcfMenuScene::ItemList},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    // Each case starts again as the menu, so its own final SceneRequest of 0 and its own Placed
    // value are checked.
    System->SceneRequest = 1;
    Placed = 0;
    TFieldStub Field;
    TScene S;
    S.FieldScene = &Field;
    Step(S);
    // The skill row picks member 0. For the item row, -1 is passed and no member is picked.
    Command(S, C.Row, C.Row == 1 ? 0 : -1);
    ASSERT_EQ(S.SubState(), C.ListState);
    Step(S, vk::Return);
    ASSERT_EQ(S.SubState(), TLcfMenuScene::TeleportList);
    Step(S, vk::Escape);
    EXPECT_EQ(S.SubState(), C.ListState) << "cancel: back to the list it came from";
    Step(S, vk::Return);
    ASSERT_EQ(S.SubState(), TLcfMenuScene::TeleportList);
    scenetest::TSoundLog::Take();
    EXPECT_EQ(Step(S, vk::Return), 25 + 50) << "out in 25 frames, the map in over 50";
    EXPECT_EQ(scenetest::TSoundLog::Take(), (std::vector<int>{50})) << "the skill's own sound";
    EXPECT_EQ(Placed, 9);
    EXPECT_EQ(System->SceneRequest, 0);
  }
  // Only the skill-list case pays SP; the item case uses up the one Wing instead.
  EXPECT_EQ(A(1).Sp, 40 - 3) << "5 SP halved, rounded up, paid once";
  EXPECT_EQ(LcfgPartyInfo->ItemCount(Wing), 0);
}

TEST_F(PrimeMenuTest, EquipmentFieldsAndTheOneLock) {
  Party({1});
  A(1).Equipment[3] = Cursed;  // a cursed helmet does not lock the older equipment
  LcfgPartyInfo->AddItem(Cap, 1);
  // The older edition reads the four flags from the database actor.
  auto& DbFlags = const_cast<TLcfPlayerItem&>(A(1).DbActor()).Traits;
  // With the two-weapon flag, the second slot at y 24 is labelled "Weapon".
  DbFlags[0] = true;  // two weapons
  TScene S;
  Step(S);
  Command(S, 2, 0);
  ASSERT_EQ(S.SubState(), TLcfMenuScene::Equipment);
  TLcfEquipWindow& E = S.EquipWindow();
  char Attack[8];
  // The attack fills three cells from x 68, so the arrow starts at 68 + 18 = 86.
  std::snprintf(Attack, sizeof Attack, "%3d", int(A(1).GetAttack()));
  // The three cells of the value, then the arrow just past them.
  EXPECT_TRUE(HasText(E.Parameters().Contents(), 68, 24, 0, Attack));
  EXPECT_TRUE(HasText(E.Parameters().Contents(), 86, 24, 1, "->"));
  EXPECT_TRUE(HasText(E.Slots().Contents(), 8, 24, 1, "Weapon")) << "the second hand of a two-weapon actor";
  // Three Downs move from slot 0 to slot 3, the cursed helmet.
  for (int I = 0; I < 3; ++I) Step(S, vk::Down);
  scenetest::TSoundLog::Take();
  Step(S, vk::Return);
  EXPECT_EQ(scenetest::TSoundLog::Take(), (std::vector<int>{1})) << "the cursed helmet's slot opens";
  EXPECT_TRUE(E.Active);
  // While a candidate is chosen the arrow stays whole.
  EXPECT_TRUE(HasText(E.Parameters().Contents(), 86, 24, 1, "->"));
  Step(S, vk::Escape);
  // With the fixed-equipment flag on, Return on a slot buzzes (3) and the slot window stays
  // active.
  DbFlags[1] = true;  // fixed equipment
  scenetest::TSoundLog::Take();
  Step(S, vk::Return);
  EXPECT_EQ(scenetest::TSoundLog::Take(), (std::vector<int>{3}));
  EXPECT_TRUE(E.Slots().Active);
}

}  // namespace
