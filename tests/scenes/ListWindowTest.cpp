// The item and skill lists: what each cell shows, the help line, the place in battle, the
// skill subsets of battle commands and an empty list.
#include <gtest/gtest.h>

#include <string>

#include "data/LD_Battle.h"
#include "data/LD_Item.h"
#include "data/LD_Skill.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "media/GR_System.h"
#include "scenes/GameWindows.h"
#include "tests/scenes/WindowRig.h"

using namespace windowtest;
namespace vk = platform::vk;

namespace {

// Fixture that, after the window rig's own setup, fills the item, skill and battle-command tables
// that each test here reads.
class ListWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // Creates the entry with that id, or reuses it, and sets its name, help text and type; the
    // tests then find the entries by id.
    auto Item = [](int32_t Id, const char* Name, const char* Description, uint8_t Type) {
      TLcfItemItem* I = LcfItem->FindOrCreate(Id);
      I->Name = Name, I->Description = Description, I->ItemType = Type;
    };
    Item(1, "Potion", "Heals", 6);
    Item(2, "Sword", "Sharp", 1);
    auto Skill = [](int32_t Id, const char* Name, int32_t Cost, uint8_t Type) {
      TLcfSkillItem* S = LcfSkill->FindOrCreate(Id);
      // Each skill's help is its name plus " help", which the skill-list test expects back with a
      // narrow blank.
      S->Name = Name, S->Description = std::string(Name) + " help", S->Cost = Cost, S->SkillType = Type;
    };
    Skill(1, "Fire", 7, 0);
    Skill(2, "Ice", 3, 5);
    Skill(3, "Bolt", 0, 4);
    // Battle commands 1 to 3 get the kinds 0, 2 and 2, one per command in order.
    const int32_t Kinds[] = {0, 2, 2};
    for (int32_t I = 0; I < 3; ++I) LcfBattle->Commands.FindOrCreate(I + 1)->Kind = Kinds[I];
  }
};

TEST_F(ListWindowTest, ItemListInTheMenuShowsTheInventoryWithCountsAndHelp) {
  System->SetScene(TSceneId::Menu);
  LcfgPartyInfo->AddItem(1, 3);
  LcfgPartyInfo->AddItem(2, 12);
  TLcfItemWindow W;
  W.SetUp(0);
  EXPECT_EQ(W.Y(), 32);
  EXPECT_EQ(W.Height(), 208);
  EXPECT_EQ(W.ItemCount, 2);
  ExpectCell(W, 0, "Potion", " x 3", 0);
  ExpectCell(W, 1, "Sword", " x12", 3);
  EXPECT_EQ(W.Help().Text(), "Heals");
  // Right moves the cursor from the potion to the sword, and the help line follows the cursor.
  Frame(W, vk::Right);
  EXPECT_EQ(W.CurrentItemId(), 2);
  EXPECT_EQ(W.Help().Text(), "Sharp");
  EXPECT_TRUE(W.IsValidChoice(2));
  W.Hide();
  EXPECT_FALSE(W.Help().IsVisible());
}

TEST_F(ListWindowTest, AnEmptyListChoosesNothing) {
  System->SetScene(TSceneId::Menu);
  TLcfItemWindow W;
  W.SetUp(0);
  // A key on an empty list leaves the current item id at 0, which is not a valid choice and has
  // empty help.
  Frame(W, vk::Down);
  EXPECT_EQ(W.CurrentItemId(), 0);
  EXPECT_FALSE(W.IsValidChoice(W.CurrentItemId()));
  EXPECT_EQ(W.Help().Text(), "");
}

TEST_F(ListWindowTest, BattleListsSitByLayoutAndWindowSize) {
  struct TCase {
    int Layout, WindowSize;
    int Y, Height;
  };
  // Each case gives layout, window size, expected top and height; for example, layout 0 with size
  // 0 puts both lists at y 160 and 80 tall, while size 1 also makes rows 15 high instead of 16.
  const TCase Cases[] = {{0, 0, 160, 80}, {2, 0, 64, 80}, {1, 1, 172, 68}, {2, 1, 76, 68}};
  System->SetScene(TSceneId::Battle);
  for (const TCase& C : Cases) {
    SCOPED_TRACE(testing::Message() << "layout " << C.Layout << ", window size " << C.WindowSize);
    LcfBattle->Layout = C.Layout;
    LcfBattle->WindowSize = C.WindowSize;
    TLcfItemWindow Items;
    Items.SetUp(1);
    TLcfSkillWindow Skills;
    Skills.SetUp(1, -1);
    for (TLcfWindow* W : {static_cast<TLcfWindow*>(&Items), static_cast<TLcfWindow*>(&Skills)}) {
      EXPECT_EQ(W->Y(), C.Y);
      EXPECT_EQ(W->Height(), C.Height);
      EXPECT_EQ(W->RowHeight, C.WindowSize ? 15 : 16);
    }
  }
}

TEST_F(ListWindowTest, SkillListCostsSubsetsAndSelection) {
  System->SetScene(TSceneId::Battle);
  TLcfgPlayerItem* Actor = LcfgPlayer->Find(1);
  for (int32_t Id : {1, 2, 3}) Actor->LearnSkill(Id);
  // SP 5 is below Fire's cost of 7 but covers Ice (3) and Bolt (0).
  Actor->Sp = 5;
  struct TCase {
    int Command;
    std::vector<int32_t> Skills;
  };
  // Commands -1 and 0 list all three learned skills in id order, while commands 1 and 2 each
  // narrow the list to a single skill.
  const TCase Cases[] = {{-1, {1, 2, 3}}, {0, {1, 2, 3}}, {1, {3}}, {2, {2}}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(testing::Message() << "battle command " << C.Command);
    TLcfSkillWindow W;
    W.SetUp(1, C.Command);
    std::vector<int32_t> Listed;
    // Walks the cursor over every row to read back the skill ids in listed order.
    for (int I = 0; I < W.ListLength(); ++I) {
      W.SetCursor(I);
      Listed.push_back(W.CurrentSkill());
    }
    EXPECT_EQ(Listed, C.Skills);
  }
  TLcfSkillWindow W;
  W.SetUp(1, -1);
  ExpectCell(W, 0, "Fire", "-  7", 3);
  EXPECT_EQ(W.Help().Text(), "Fire\001help") << "blanks of the help text are narrow";
  // Bolt is the third skill listed, so the cursor moves to index 2.
  W.SelectSkill(3);
  EXPECT_EQ(W.CursorIndex, 2);
  W.SelectSkill(9);
  EXPECT_EQ(W.CursorIndex, 2) << "a skill not listed leaves the cursor";
}

}  // namespace
