// The older edition's windows: the plain window base (no small layout, translucency or custom
// cursor), the message box's placement, background and one-pass code expansion, and the item and
// skill lists with their number fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "data/LD_Battle.h"
#include "data/LD_Item.h"
#include "data/LD_Skill.h"
#include "data/LD_Vocabulary.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "media/GR_System.h"
#include "scenes/GameMessageWindow.h"
#include "scenes/GameScenes.h"
#include "tests/data/EditionGuard.h"
#include "tests/scenes/WindowRig.h"

using namespace windowtest;
namespace vk = platform::vk;

namespace {

// Fixture for the window tests under the older edition. Variables 1, 3 and 4 are set to 7, −12 and
// 1, and the party holds only actor 2, whose name the code tests below expect to read as "Bea".
class PrimeWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    System->SetVariable(1, 7);
    System->SetVariable(3, -12);
    System->SetVariable(4, 1);
    while (LcfgPartyInfo->MemberCount() > 0) LcfgPartyInfo->RemoveMember(LcfgPartyInfo->MemberId(0));
    LcfgPartyInfo->AddMember(2);
  }
  // Every pixel of Sheet within Rect is the text drawn at (X, Y) in Colour on an empty sheet.
  void ExpectText(TAuroraSheet& Sheet, int X, int Y, int Colour, const std::string& Text) {
    TAuroraSheet Expected;
    Expected.SetSize(Sheet.Width(), Sheet.Height());
    System->SystemGraphic().DrawText(Expected, X, Colour, Text, Y);
    for (int Row = Y; Row < Y + 16 && Row < Sheet.Height(); ++Row)
      for (int Col = X; Col < X + 6 * int(Text.size()); ++Col) {
        if (Expected.ScanLine(Row)[Col] == 0) continue;
        ASSERT_EQ(Sheet.ScanLine(Row)[Col], Expected.ScanLine(Row)[Col])
            << Text << " at " << Col << "," << Row;
      }
  }
  EditionGuard Prime{TEdition::Prime};
};

TEST_F(PrimeWindowTest, SetUpGeometryKnowsNoSmallLayoutNorTranslucency) {
  struct TCase {
    int Columns, Width, Height;
    bool Animate;
    int ColumnWidth, VisibleRows, CursorWidth, Opening;
  };
  // ColumnWidth is Width divided by Columns (320/2 = 160, 94/7 = 13). VisibleRows is (Height −
  // 16)/16 (96 gives 5, 32 gives 1). CursorWidth is ColumnWidth − 16, which gives −3 for 13.
  // OpeningStep is 1 when animated, otherwise 8.
  const TCase Cases[] = {
      {1, 88, 96, false, 88, 5, 72, 8},
      {2, 320, 80, true, 160, 4, 144, 1},
      {1, 232, 240, false, 232, 14, 216, 8},
      {7, 94, 32, false, 13, 1, -3, 8},
  };
  // Both would change a newer window in battle.
  LcfBattle->WindowSize = 1;
  LcfBattle->TranslucentWindows = true;
  // The battle scene together with the two battle settings would matter only to a newer window.
  System->SetScene(TSceneId::Battle);
  for (const TCase& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Width << " by " << C.Height << ", " << C.Columns << " columns");
    TListWindow W;
    W.Columns = C.Columns;
    W.SetUp(10, 20, C.Width, C.Height, C.Animate);
    EXPECT_EQ(W.X(), 10);
    EXPECT_EQ(W.Y(), 20);
    EXPECT_EQ(W.Width(), C.Width);
    EXPECT_EQ(W.Height(), C.Height);
    EXPECT_EQ(W.ColumnWidth, C.ColumnWidth);
    EXPECT_EQ(W.RowHeight, 16);
    EXPECT_EQ(W.VisibleRows, C.VisibleRows);
    EXPECT_EQ(W.ItemCount, C.VisibleRows);
    EXPECT_EQ(W.TopMargin, 8);
    EXPECT_EQ(W.CursorWidth, C.CursorWidth);
    EXPECT_EQ(W.CursorHeight, 16);
    EXPECT_EQ(W.OpeningStep, C.Opening);
    EXPECT_EQ(W.Contents().Width(), C.Width);
    EXPECT_EQ(W.Contents().Height(), C.Height + 16) << "the ring holds one row more than shown";
    // Not translucent: the background is drawn on the frame, under the cell area too.
    EXPECT_NE(W.FrameSheet().ScanLine(C.Height / 2)[C.Width / 2], 0);
  }
}

// A one-column list in CustomCursorMode still uses the common moves: Up from row 0 wraps to row 2,
// and the override is never called.
TEST_F(PrimeWindowTest, AOneColumnListMovesByTheCommonRulesEvenWhenAskedForItsOwn) {
  struct TCustom : TListWindow {
    int Calls = 0;
    void CustomCursorInput() override { ++Calls; }
  } W;
  W.SetUp(0, 0, 100, 80, false);
  W.CustomCursorMode = true;
  W.ItemCount = 3;
  W.SetActive(true);
  Frame(W, vk::Up);
  EXPECT_EQ(W.CursorIndex, 2) << "wraps to the last";
  EXPECT_EQ(W.Calls, 0);
}

TEST_F(PrimeWindowTest, MessagePlacement) {
  struct TCase {
    TSceneId Scene;
    int Position;
    bool Avoid;
    int HeroY;
    int BoxY;
  };
  // The box's y is Position × 80. When avoiding the hero: from the top it drops to 160 at hero y
  // 112 but stays at 113. From the bottom it goes to 0 from hero y 152. In the middle it goes to
  // 160 at 112, stays at 130 and goes to 0 at 152. Off the map, both cases place the box at 160.
  const TCase Cases[] = {
      {TSceneId::Map, 0, false, 10, 0},     {TSceneId::Map, 1, false, 10, 80},
      {TSceneId::Map, 2, false, 200, 160},  {TSceneId::Map, 0, true, 112, 160},
      {TSceneId::Map, 0, true, 113, 0},     {TSceneId::Map, 2, true, 151, 160},
      {TSceneId::Map, 2, true, 152, 0},     {TSceneId::Map, 1, true, 112, 160},
      {TSceneId::Map, 1, true, 130, 80},    {TSceneId::Map, 1, true, 152, 0},
      {TSceneId::Battle, 0, true, 10, 160}, {TSceneId::Menu, 1, false, 10, 160},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(testing::Message() << "scene " << int(C.Scene) << ", position " << C.Position << ", hero y "
                                    << C.HeroY << (C.Avoid ? ", moves out of the way" : ""));
    System->SetScene(C.Scene);
    System->MessagePosition = C.Position;
    System->MessageAvoidsHero = C.Avoid;
    HeroScreenPosition = [Y = C.HeroY](int& X, int& HY) { X = 160, HY = Y; };
    TLcfMessageWindow W;
    W.SetUp();
    EXPECT_EQ(W.Y(), C.BoxY);
    EXPECT_EQ(W.Position, C.BoxY / 80);
    EXPECT_EQ(W.Width(), 320);
    EXPECT_EQ(W.Height(), 80);
    EXPECT_EQ(W.OpeningStep, C.Scene == TSceneId::Map ? 1 : 8) << "animated on the map only";
    EXPECT_EQ(W.LeftMargin, 14);
    EXPECT_EQ(W.CursorWidth, 292);
    if (C.Scene != TSceneId::Map) continue;
    // A second SetUp without Hide finds the box still open.
    W.SetUp();
    EXPECT_EQ(W.OpeningStep, 8) << "kept open for the next message: no animation";
    W.Hide();
    W.SetUp();
    EXPECT_EQ(W.OpeningStep, 1) << "hidden in between: animated again";
  }
}

TEST_F(PrimeWindowTest, AMessageWithoutBackgroundKeepsNoFrameButItsChoiceCursorMoves) {
  System->SetScene(TSceneId::Map);
  System->MessagePosition = 2;
  for (int Background : {0, 1}) {
    SCOPED_TRACE(Background ? "background off" : "background on");
    // A value of 1 turns the background off, and then the frame sheet must be all zeros.
    System->MessageBackground = Background;
    TLcfMessageWindow W;
    W.SetUp();
    W.AddChoiceLine("Yes");
    W.AddChoiceLine("No");
    const std::vector<uint8_t> Frame0 = PixelsOf(W.FrameSheet());
    EXPECT_EQ(std::count(Frame0.begin(), Frame0.end(), 0) == std::ptrdiff_t(Frame0.size()), Background == 1);
    // Frames run, at most 40, until the box turns active after opening.
    for (int F = 0; F < 40 && !W.Active; ++F) Frame(W);
    ASSERT_TRUE(W.IsOpenIdle());
    EXPECT_EQ(W.IsOpenAndIdle(), Background == 0) << "only a box with its background hides the map";
    Frame(W, vk::Down);
    EXPECT_EQ(W.CursorIndex, 1);
  }
}

TEST_F(PrimeWindowTest, AddLineExpandsEveryCodeInOnePass) {
  struct TCase {
    const char* Name;
    std::string Text, Expected;
  };
  // The names assume the fixture's party leader, actor 2, is named "Bea". Variable 3 is −12, and
  // variable 4 is 1 for the nested case.
  const TCase Cases[] = {
      {"the party leader", "\\N[0]!", "Bea!"},
      {"an actor, small letter", "\\n[2]", "Bea"},
      {"an actor that does not exist has no name", "<\\N[9]>", "<>"},
      {"a negative variable", "\\V[3]", "-12"},
      {"a small v is no variable code", "\\v[1]", "\\v[1]"},
      {"an escaped backslash stays two bytes and starts no code", "\\\\V[1]", "\\\\V[1]"},
      {"narrow blank", "a\\_b", "a\001b"},
      {"a trail byte 0x5C starts no code", "\x95\x5CN[1]\x95\x5CV[1]", "\x95\x5CN[1]\x95\x5CV[1]"},
      {"a bracket never closed reads to the end", "\\V[1", "7"},
      // One pass: the name code reads its bracket before the variable code inside it is put in.
      {"a code inside a name bracket is no number", "\\N[\\V[4]]", "]"},
      {"other codes are kept for typing", "\\C[2]\\!", "\\C[2]\\!"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TLcfMessageWindow W;
    W.SetUp();
    W.AddLine(C.Text);
    EXPECT_EQ(W.Line(0), C.Expected);
  }
  // With actor 2 removed, the party is empty.
  LcfgPartyInfo->RemoveMember(2);
  TLcfMessageWindow W;
  W.SetUp();
  W.AddLine("<\\N[0]>");
  EXPECT_EQ(W.Line(0), "<>") << "an empty party: an empty name, and the game goes on";
}

TEST_F(PrimeWindowTest, ItemListShowsTheInventoryWithColonCountsInBothScenes) {
  auto Item = [](int32_t Id, const char* Name, uint8_t Type) {
    TLcfItemItem* I = LcfItem->FindOrCreate(Id);
    I->Name = Name, I->Description = Name, I->ItemType = Type;
  };
  Item(1, "Potion", 6);
  Item(2, "Sword", 1);
  LcfgPartyInfo->AddItem(1, 3);
  LcfgPartyInfo->AddItem(2, 12);
  struct TCase {
    TSceneId Scene;
    int Y, Height;
  };
  LcfBattle->Layout = 2;  // a newer layout value the older battle does not read
  // In the menu the list sits at y 32 with height 208. In battle it sits at y 160 with height 80.
  // The help window is at the top in both.
  for (const TCase& C : {TCase{TSceneId::Menu, 32, 208}, TCase{TSceneId::Battle, 160, 80}}) {
    SCOPED_TRACE(int(C.Scene));
    System->SetScene(C.Scene);
    TLcfItemWindow W;
    W.SetUp(C.Scene == TSceneId::Battle ? 2 : 0);
    EXPECT_EQ(W.Y(), C.Y);
    EXPECT_EQ(W.Height(), C.Height);
    EXPECT_EQ(W.Help().Y(), 0);
    EXPECT_EQ(W.Help().Height(), 32);
    ASSERT_EQ(W.ItemCount, 2) << "the party's inventory";
    ExpectCell(W, 0, "Potion", ":  3", 0);
    // Counts fill three cells after a colon. The sword's cell is drawn in colour 3, the potion's
    // in 0.
    ExpectCell(W, 1, "Sword", ": 12", 3);
  }
}

TEST_F(PrimeWindowTest, SkillListHalvesFixedCostsAndSummarisesTheActorInThreeDigits) {
  System->SetScene(TSceneId::Menu);
  TLcfSkillItem* Fire = LcfSkill->FindOrCreate(1);
  Fire->Name = "Fire", Fire->Cost = 5;
  TLcfItemItem* Ring = LcfItem->FindOrCreate(5);
  Ring->Name = "Ring", Ring->ItemType = 5, Ring->Traits[6] = true;
  TLcfgPlayerItem* Actor = LcfgPlayer->Find(2);
  Actor->LearnSkill(1);
  Actor->Sp = 0;
  TLcfSkillWindow W;
  W.SetUp(2);
  EXPECT_EQ(W.Y(), 64);
  EXPECT_EQ(W.Height(), 176);
  // With 0 SP, the skill is drawn in colour 3 and costs its full 5.
  ExpectCell(W, 0, "Fire", "-  5", 3);
  Actor->SetEquipmentRaw(4, 5);
  ASSERT_TRUE(Actor->HalvesSpCost());
  W.SetUp(2);
  // After the ring goes into slot 4, 5 halved and rounded up shows as 3.
  ExpectCell(W, 0, "Fire", "-  3", 3);

  LcfVocabulary->SetTerm(129, "HP");
  Actor->Hp = 7;
  W.SetUp(2);
  TAuroraSheet& Summary = W.Summary().Contents();
  // The HP label is at 192, the value two cells on at 204, and the maximum three cells later at
  // 222.
  ExpectText(Summary, 192, 8, 1, "HP");
  ExpectText(Summary, 204, 8, Actor->HpColour(), "  7");
  char MaxHp[16];
  std::snprintf(MaxHp, sizeof MaxHp, "/%3d", int(Actor->GetMaxHp()));
  ExpectText(Summary, 222, 8, 0, MaxHp);

  System->SetScene(TSceneId::Battle);
  LcfBattle->Layout = 0;
  // In battle the skill list sits at y 160 with height 80.
  W.SetUp(2, 0);
  EXPECT_EQ(W.Y(), 160);
  EXPECT_EQ(W.Height(), 80);
}

}  // namespace
