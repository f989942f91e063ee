// The name entry: moving over the grid, typing and taking back characters, the 12-byte limit,
// "< Ok >" and the page cell.
#include "scenes/GameNameScene.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "game/LGD_Player.h"
#include "tests/data/EditionGuard.h"
#include "tests/scenes/SoundLog.h"
#include "tests/scenes/WindowRig.h"

using namespace windowtest;
namespace vk = platform::vk;

namespace {

constexpr int Cursor = 0, Decision = 1, Cancel = 2, Buzzer = 3;

class NameSceneTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    Sounds = std::make_unique<scenetest::TSoundLog>();
    System->SetScene(TSceneId::Name);
  }
  void TearDown() override {
    Sounds.reset();
    WindowTest::TearDown();
  }
  // The scene started for actor 1 whose name is Name, shown when ShowName.
  void Start(const std::string& Name, bool ShowName, int Page = 0) {
    Actor().SetName(Name);
    Scene.Prepare(1, Page, ShowName);
    Input();
    Scene.Update();
    ASSERT_TRUE(Scene.Started());
    scenetest::TSoundLog::Take();
  }
  void Step(int Vk) {
    Input(Vk);
    Scene.Update();
  }
  static TLcfgPlayerItem& Actor() { return *LcfgPlayer->Find(1); }

  std::unique_ptr<scenetest::TSoundLog> Sounds;
  TLcfNameScene Scene;
};

TEST_F(NameSceneTest, GridMovesWrapAndSkipAbsentCells) {
  struct TCase {
    int Column, Row, Key;
    int ToColumn, ToRow;
  };
  const TCase Cases[] = {
      {6, 8, vk::Right, 8, 8},                           // over the absent cell to "< Ok >"
      {8, 8, vk::Right, 0, 8},                           // over the absent cell and around
      {0, 8, vk::Left, 8, 8},                            // around, then over the absent cell
      {8, 8, vk::Left, 6, 8},                            // over the absent cell to the page cell
      {7, 7, vk::Down, 6, 8},                            // onto an absent cell from above: one column left
      {9, 7, vk::Down, 8, 8},  {9, 0, vk::Right, 0, 0},  // rows and columns wrap
      {0, 0, vk::Left, 9, 0},  {3, 0, vk::Up, 3, 8},
      {3, 8, vk::Down, 3, 0},  {4, 2, vk::Right, 5, 2},  // across the gap between the two halves
      {5, 2, vk::Left, 4, 2},  {3, 2, vk::Right, 4, 2},  // the left half ends at column 4
  };
  Start("Alex", false);
  for (const TCase& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Column << "," << C.Row << " key " << C.Key);
    Scene.Grid().MoveTo(C.Column, C.Row);
    Step(C.Key);
    EXPECT_EQ(Scene.Grid().Column(), C.ToColumn);
    EXPECT_EQ(Scene.Grid().Row(), C.ToRow);
    EXPECT_EQ(Scene.Grid().LeftMargin, 24 * C.ToColumn + 8 + (C.ToColumn > 4 ? 6 : 0));
    EXPECT_EQ(Scene.Grid().TopMargin, 16 * C.ToRow + 8);
    EXPECT_EQ(Scene.Grid().CursorWidth, C.ToRow == 8 && C.ToColumn >= 6 ? 36 : 12);
    EXPECT_EQ(scenetest::TSoundLog::Take(), std::vector<int>{Cursor});
  }
  Step(0);
  EXPECT_TRUE(scenetest::TSoundLog::Take().empty()) << "no move, no sound";
}

TEST_F(NameSceneTest, TypingAndCancelKeepWholeCharactersWithinTwelveBytes) {
  const std::string Wide = "\x82\xa0";  // one double-byte character
  struct TCase {
    const char* Name;
    std::string Start;
    int Page, Column, Row, Key;
    std::string Result;
    int Sound;
    bool AtOk;  // the cursor jumped to "< Ok >"
  };
  const TCase Cases[] = {
      {"A is one byte", "", 0, 0, 0, vk::Return, "A", Decision, false},
      {"B is one byte", "Bo", 0, 1, 0, vk::Return, "BoB", Decision, false},
      {"a glyph code", "", 1, 0, 0, vk::Return, "$A", Decision, false},
      {"11 bytes take one more", "ABCDEFGHIJK", 0, 1, 0, vk::Return, "ABCDEFGHIJKB", Decision, true},
      {"10 bytes take a glyph", "ABCDEFGHIJ", 1, 1, 0, vk::Return, "ABCDEFGHIJ$B", Decision, true},
      {"11 bytes refuse a glyph", "ABCDEFGHIJK", 1, 0, 0, vk::Return, "ABCDEFGHIJK", Buzzer, false},
      {"12 bytes are full", "ABCDEFGHIJKL", 0, 1, 0, vk::Return, "ABCDEFGHIJKL", Buzzer, false},
      {"cancel a one-letter name", "B", 0, 0, 0, vk::Escape, "", Cancel, false},
      {"cancel a glyph whole", "AB$A", 0, 0, 0, vk::Escape, "AB", Cancel, false},
      {"cancel after a glyph", "$AB", 0, 0, 0, vk::Escape, "$A", Cancel, false},
      {"cancel a double-byte character", "A" + Wide, 0, 0, 0, vk::Escape, "A", Cancel, false},
      {"cancel a blank", "A ", 0, 0, 0, vk::Escape, "A", Cancel, false},
      {"cancel on nothing", "", 0, 0, 0, vk::Escape, "", Cancel, false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Start(C.Start, true, C.Page);
    Scene.Grid().MoveTo(C.Column, C.Row);
    Step(C.Key);
    EXPECT_EQ(Scene.View().Name(), C.Result);
    EXPECT_EQ(scenetest::TSoundLog::Take(), std::vector<int>{C.Sound});
    const bool AtOk = Scene.Grid().Column() == 8 && Scene.Grid().Row() == 8;
    EXPECT_EQ(AtOk, C.AtOk);
    EXPECT_EQ(Scene.View().LeftMargin, int(C.Result.size() / 2) * 16 + 48);
    EXPECT_LE(Scene.View().LeftMargin + Scene.View().CursorWidth + 4, Scene.View().Width());
    Scene.Reset();
  }
}

TEST_F(NameSceneTest, OkOnAnEmptyNameRestoresTheActorsName) {
  Start("Alex", false);
  EXPECT_EQ(Scene.View().Name(), "") << "the current name is not shown";
  Scene.Grid().MoveTo(8, 8);
  Step(vk::Return);
  EXPECT_EQ(Scene.View().Name(), "Alex");
  EXPECT_TRUE(Scene.Started());
  EXPECT_EQ(System->Scene(), TSceneId::Name);

  Step(vk::Escape);
  Step(vk::Escape);
  Scene.Grid().MoveTo(1, 0);
  Step(vk::Return);
  Scene.Grid().MoveTo(8, 8);
  Step(vk::Return);
  EXPECT_EQ(Actor().GetName(), "AlB");
  EXPECT_FALSE(Scene.Started()) << "left";
  EXPECT_EQ(System->Scene(), TSceneId::Map);
}

// A name typed with the keys alone, from the grid's first cell to "< Ok >", is what the actor
// gets: each letter cell types its letter and nothing more, in both editions.
TEST_F(NameSceneTest, ANameTypedLetterByLetterIsTheActorsName) {
  for (const TEdition E : {TEdition::Nova, TEdition::Prime}) {
    EditionGuard Guard(E);
    SCOPED_TRACE(E == TEdition::Nova ? "newer edition" : "older edition");
    Start("Alex", false);
    const int Keys[] = {vk::Return,  // "A" in the first cell
                        vk::Down,   vk::Down, vk::Down, vk::Right,  vk::Right, vk::Right,
                        vk::Return,                                            // "d"
                        vk::Left,   vk::Left, vk::Left, vk::Return,            // "a"
                        vk::Up,     vk::Up,   vk::Up,   vk::Up,     vk::Left,  // "< Ok >"
                        vk::Return};
    for (const int Key : Keys) Step(Key);
    EXPECT_FALSE(Scene.Started()) << "left";
    EXPECT_EQ(Actor().GetName(), "Ada");
    Scene.Reset();
  }
}

// Every cell of both pages types one character: a letter, a digit, an extra-glyph code or a
// blank; only the two command cells of the last row say more, and they type nothing.
TEST_F(NameSceneTest, EveryCellTypesOneCharacter) {
  for (int Page = 0; Page < 2; ++Page)
    for (int Row = 0; Row < TLcfNameInputWindow::RowCount; ++Row)
      for (int Column = 0; Column < TLcfNameInputWindow::ColumnCount; ++Column) {
        const char* Cell = TLcfNameInputWindow::Cell(Page, Column, Row);
        if (!Cell || Cell[0] == '<') continue;
        SCOPED_TRACE(testing::Message()
                     << "page " << Page << ", " << Column << "," << Row << ": \"" << Cell << "\"");
        const std::string Text = Cell;
        const bool Glyph = Text.size() == 2 && Text[0] == '$' && std::isalpha(uint8_t(Text[1]));
        EXPECT_TRUE(Text.size() == 1 || Glyph);
      }
}

// Decision and cancel pressed in one frame both act, the decision first.
TEST_F(NameSceneTest, DecisionAndCancelInOneFrameBothAct) {
  Start("AB", true);
  Scene.Grid().MoveTo(2, 0);
  Keys.Set(vk::Escape, true);
  Step(vk::Return);
  Keys.Set(vk::Escape, false);
  EXPECT_EQ(Scene.View().Name(), "AB") << "C typed, then taken back";
  EXPECT_EQ(scenetest::TSoundLog::Take(), (std::vector<int>{Decision, Cancel}));
}

// The view's cursor follows the name two bytes a cell and never leaves the six cells, also for
// a longer name given from outside.
TEST_F(NameSceneTest, TheViewCursorStaysOnTheSixCells) {
  Start("", false);
  struct TCase {
    size_t Length;
    int Margin;
  };
  const TCase Margins[] = {{0, 48}, {1, 48}, {2, 64}, {11, 128}, {12, 144}, {13, 144}, {30, 144}};
  for (const TCase& C : Margins) {
    Scene.View().SetName(std::string(C.Length, 'x'));
    EXPECT_EQ(Scene.View().LeftMargin, C.Margin) << C.Length;
  }
}

// Without a face the face sheet stays clear: the face window shows through where a face would be.
TEST_F(NameSceneTest, NoFaceLeavesTheFaceWindowBare) {
  ASSERT_TRUE(Actor().GetFaceFile().empty());
  Start("Alex", false);
  Scene.Draw();
  TAuroraBoard& Board = *Display->Board();
  int Black = 0;
  for (int Y = 16; Y < 64; ++Y)
    for (int X = 40; X < 88; ++X) Black += Board.ScanLine(Y)[X] == 0 ? 1 : 0;
  EXPECT_EQ(Black, 0);
}

TEST_F(NameSceneTest, PageCellSwitchesPagesAndOtherPagesReadTheFirst) {
  Start("", false, 1);
  EXPECT_EQ(Scene.Grid().Page(), 1);
  Scene.Grid().MoveTo(6, 8);
  Step(vk::Return);
  EXPECT_EQ(Scene.Grid().Page(), 0);
  EXPECT_EQ(scenetest::TSoundLog::Take(), std::vector<int>{Decision});
  Scene.Reset();

  for (int Page : {2, -1, 10}) {
    Start("", false, Page);
    EXPECT_EQ(Scene.Grid().Page(), 0);
    Step(vk::Return);
    EXPECT_EQ(Scene.View().Name(), "A");
    Scene.Reset();
  }
  EXPECT_EQ(TLcfNameInputWindow::Cell(5, 0, 0), std::string("A"));
  EXPECT_EQ(TLcfNameInputWindow::Cell(0, 10, 0), nullptr);
}

}  // namespace

namespace {

// The older view keeps at most six double-byte characters' worth of a name given from outside,
// cut at a whole character, and its cursor stays in the window.
TEST_F(NameSceneTest, OlderViewCutsALongNameAtAWholeCharacter) {
  EditionGuard Prime(TEdition::Prime);
  const std::string Wide = "\x82\xa0";
  struct TCase {
    std::string Start, Shown;
  };
  const TCase Cases[] = {
      {"ABCDEFGHIJKLMN", "ABCDEFGHIJKL"},
      {"ABCDEFGHIJK" + Wide, "ABCDEFGHIJK"},
      {Wide + Wide + Wide + Wide + Wide + Wide + Wide, Wide + Wide + Wide + Wide + Wide + Wide},
      {"Alex", "Alex"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Shown);
    Start(C.Start, true);
    EXPECT_EQ(Scene.View().Name(), C.Shown);
    EXPECT_EQ(Scene.View().LeftMargin, int(C.Shown.size() / 2) * 16 + 48);
    Scene.Reset();
  }
}

}  // namespace
