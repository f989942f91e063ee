// The test-play editor: groups and tables, toggling switches, the value editor's keys and
// limits, a reset in the middle of an edit and the way back to the scene it came from.
#include "scenes/GameDebugScene.h"

#include <gtest/gtest.h>

#include <vector>

#include "data/LD_Switch.h"
#include "data/LD_Variable.h"
#include "media/GR_System.h"
#include "tests/data/EditionGuard.h"
#include "tests/scenes/SoundLog.h"
#include "tests/scenes/WindowRig.h"

using namespace windowtest;
namespace vk = platform::vk;

namespace {

// The sound numbers that TSoundLog::Take reports for the cursor, decision and cancel sounds,
// compared against the logs below.
constexpr int Cursor = 0, Decision = 1, Cancel = 2;
// Short names for the two tables. Pages of ten ids split each table, and the page window shows ten
// pages at a time.
constexpr int S = TLcfDebugPlace::Switches, V = TLcfDebugPlace::Variables;

class DebugSceneTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    Sounds = std::make_unique<scenetest::TSoundLog>();
    // 250 switches and 30 variables exist, so page 25 of the switch table starts at switch 251,
    // which does not exist.
    for (int32_t Id = 1; Id <= 250; ++Id) LcfSwitch->FindOrCreate(Id);
    for (int32_t Id = 1; Id <= 30; ++Id) LcfVariable->FindOrCreate(Id);
    // Opening from the map makes the system scene Debug. LeavingGoesBackWhereItCameFrom relies on
    // this to return there.
    Scene.Open(TSceneId::Map);
  }
  void TearDown() override {
    Sounds.reset();
    WindowTest::TearDown();
  }
  // One frame: the input sampled with key Vk held (0 for none), then one scene update.
  void Step(int Vk = 0) {
    Input(Vk);
    Scene.Update();
  }
  // Started with the page window on Page of the table Mode.
  void StartAt(int Mode, int Page, int ListCursor = 0) {
    // Fields in order are mode, switch page, variable page and list cursor. Only the chosen
    // table's page is set; the other stays 0.
    Scene.Place() = {Mode, Mode == S ? Page : 0, Mode == V ? Page : 0, ListCursor};
    Step();
    ASSERT_TRUE(Scene.Started());
    // Empties the sound log so each check sees only the sounds of its own keys.
    scenetest::TSoundLog::Take();
  }
  // From the page window into the value editor of variable (Page x 10 + Row + 1).
  void EditVariable(int Page, int Row) {
    StartAt(V, Page, Row);
    // The first Return enters the list and the second opens the editor. EditVariable(1, 2) thus
    // edits variable 1 x 10 + 2 + 1 = 13.
    Step(vk::Return);
    Step(vk::Return);
    ASSERT_TRUE(Scene.ValueWindow().Active);
    scenetest::TSoundLog::Take();
  }

  std::unique_ptr<scenetest::TSoundLog> Sounds;
  TLcfDebugScene Scene;
};

TEST_F(DebugSceneTest, RightAndLeftWalkTheGroupsOfBothTables) {
  struct TCase {
    int Mode, Page, Key;
    int ToMode, ToPage;
  };
  // Right and Left jump ten pages and keep the row, cycling switch groups 0, 10, 20, then
  // variables group 0. So S 23 goes Right to V 3, and V 5 goes Left to S 25. Up and Down stay in
  // the group and wrap, so S 20 goes Up to S 29.
  const TCase Cases[] = {
      {S, 0, vk::Right, S, 10}, {S, 23, vk::Right, V, 3}, {V, 3, vk::Right, S, 3},  {V, 5, vk::Left, S, 25},
      {S, 15, vk::Left, S, 5},  {S, 4, vk::Left, V, 4},   {S, 27, vk::Down, S, 28}, {S, 20, vk::Up, S, 29},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Mode << " " << C.Page << " key " << C.Key);
    StartAt(C.Mode, C.Page);
    EXPECT_EQ(Scene.PageWindow().CursorIndex, C.Page % 10);
    Step(C.Key);
    Step();
    EXPECT_EQ(Scene.Place().Mode, C.ToMode);
    EXPECT_EQ(Scene.Place().Page(), C.ToPage);
    EXPECT_EQ(Scene.PageWindow().CursorIndex, C.ToPage % 10);
    EXPECT_EQ(scenetest::TSoundLog::Take(), std::vector<int>{Cursor});
    // Reset lets the next case's StartAt begin from a fresh start.
    Scene.Reset();
  }
}

TEST_F(DebugSceneTest, DecisionTogglesASwitchOnlyWhereOneExists) {
  // Page 24 row 0 is switch 241. The sounds are one Decision for entering the list, then a
  // Decision per toggle and a Cursor per move.
  StartAt(S, 24, 0);
  Step(vk::Return);
  EXPECT_TRUE(Scene.ListWindow().Active);
  Step(vk::Return);
  EXPECT_EQ(System->GetSwitch(241), 1);
  Step(vk::Down);
  Step(vk::Return);
  EXPECT_EQ(System->GetSwitch(242), 1);
  Step(vk::Up);
  Step(vk::Return);
  EXPECT_EQ(System->GetSwitch(241), 0);
  EXPECT_EQ(scenetest::TSoundLog::Take(),
            (std::vector<int>{Decision, Decision, Cursor, Decision, Cursor, Decision}));
  Scene.Reset();

  // Row 3 of page 25 is switch 254. Its Return toggles nothing and plays no sound, so only the
  // list's Decision is logged.
  StartAt(S, 25, 3);  // ids 251 on do not exist
  Step(vk::Return);
  Step(vk::Return);
  EXPECT_EQ(System->GetSwitch(254), 0);
  EXPECT_EQ(scenetest::TSoundLog::Take(), std::vector<int>{Decision});
}

TEST_F(DebugSceneTest, ValueEditorKeys) {
  struct TCase {
    const char* Name;
    int32_t Start;
    std::vector<int> Keys;
    int32_t Result;
  };
  const int U = vk::Up, D = vk::Down, L = vk::Left, R = vk::Right;
  // The editor keeps a sign column 0 and digit columns 1 to 7, and each digit wraps without carry,
  // so 1290 becomes 1200. Up and Down change the digit of the magnitude, so the clamped -9999999
  // goes Down to -9999998.
  const TCase Cases[] = {
      {"last digit up", 1234, {U}, 1235},
      {"tens down", 1234, {L, D}, 1224},
      {"a digit wraps", 1290, {L, U}, 1200},
      {"the sign column negates", 1234, {L, L, L, L, L, L, L, U}, -1234},
      {"right stops at the last column", 7, {R, U}, 8},
      {"a decision without an edit keeps the variable", 123456789, {}, 123456789},
      {"an edit starts from the clamped value", -123456789, {D}, -9999998},
      {"the largest value", 9999998, {U}, 9999999},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    System->SetVariable(13, C.Start);
    EditVariable(1, 2);
    EXPECT_EQ(Scene.ValueWindow().CursorIndex, 7);
    // The value is widened to 64 bits so std::abs cannot overflow on the lowest 32-bit value.
    EXPECT_LE(std::abs(int64_t{Scene.ValueWindow().Value()}), TLcfDebugValueWindow::Limit);
    for (int K : C.Keys) Step(K);
    Step(vk::Return);
    EXPECT_EQ(System->GetVariable(13), C.Result);
    EXPECT_FALSE(Scene.ValueWindow().IsVisible());
    EXPECT_TRUE(Scene.ListWindow().Active);
    Scene.Reset();
  }
  // Up plays Cursor and Escape plays Cancel, and the variable keeps 50.
  System->SetVariable(13, 50);
  EditVariable(1, 2);
  Step(vk::Up);
  Step(vk::Escape);
  EXPECT_EQ(System->GetVariable(13), 50) << "cancel keeps the variable";
  EXPECT_EQ(scenetest::TSoundLog::Take(), (std::vector<int>{Cursor, Cancel}));
}

TEST_F(DebugSceneTest, ResetMidEditStopsTheEditorAndKeepsThePlace) {
  EditVariable(2, 4);
  // A reset while editing stops the scene and hides the editor but keeps the table and page. The
  // next frame starts again on the page window at row 2.
  Scene.Reset();
  EXPECT_FALSE(Scene.Started());
  EXPECT_FALSE(Scene.ValueWindow().IsVisible());
  EXPECT_EQ(Scene.Place().Mode, V);
  EXPECT_EQ(Scene.Place().VariablePage, 2);
  Step();
  EXPECT_TRUE(Scene.PageWindow().Active) << "the page window again, not the editor";
  EXPECT_FALSE(Scene.ValueWindow().IsVisible());
  EXPECT_EQ(Scene.PageWindow().CursorIndex, 2);
}

TEST_F(DebugSceneTest, LeavingGoesBackWhereItCameFrom) {
  for (TSceneId From : {TSceneId::Map, TSceneId::Battle}) {
    Scene.Open(From);
    EXPECT_EQ(System->Scene(), TSceneId::Debug);
    StartAt(S, 0, 6);
    // Return enters the list at row 6, and Down moves it to 7. The first Escape leaves the list
    // and the second leaves the scene.
    Step(vk::Return);
    Step(vk::Down);
    Step(vk::Escape);
    EXPECT_FALSE(Scene.ListWindow().CursorShown);
    Step(vk::Escape);
    EXPECT_FALSE(Scene.Started());
    EXPECT_EQ(System->Scene(), From);
    EXPECT_EQ(Scene.Place().ListCursor, 7) << "the list cursor is remembered";
  }
}

}  // namespace

namespace {

// The older editor holds a sign and six digits in a narrower window.
TEST_F(DebugSceneTest, OlderValueEditorHoldsSixDigits) {
  // Under the older edition the editor has seven items: a sign and six digits, limit 999999. The
  // cursor starts on item 6.
  EditionGuard Prime(TEdition::Prime);
  struct TCase {
    const char* Name;
    int32_t Start;
    std::vector<int> Keys;
    int32_t Result;
    const char* Shown;
  };
  const int U = vk::Up, D = vk::Down, L = vk::Left;
  const TCase Cases[] = {
      {"last digit up", 1234, {U}, 1235, "+001234"},
      {"the sign column negates", 1234, {L, L, L, L, L, L, U}, -1234, "+001234"},
      {"a decision without an edit keeps a larger variable", 1234567, {}, 1234567, "+999999"},
      {"an edit starts from the clamped value", -7654321, {D}, -999998, "-999999"},
      {"the largest value", 999998, {U}, 999999, "+999998"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    System->SetVariable(13, C.Start);
    EditVariable(1, 2);
    TLcfDebugValueWindow& W = Scene.ValueWindow();
    EXPECT_EQ(W.Width(), 94);
    EXPECT_EQ(W.ItemCount, 7);
    EXPECT_EQ(W.CursorIndex, 6);
    // Each cell is checked pixel by pixel. The expected character is drawn on a blank sheet of the
    // same size at the cell's left + 4, and the 6-by-16 area is compared.
    for (int I = 0; I < 7; ++I) {
      TAuroraSheet Expected;
      Expected.SetSize(W.Contents().Width(), W.Contents().Height());
      const platform::Rect R = W.ItemRectInContents(I);
      System->SystemGraphic().DrawText(Expected, R.Left + 4, 0, std::string(1, C.Shown[I]), R.Top);
      for (int Y = R.Top; Y < R.Top + 16; ++Y)
        for (int X = R.Left + 4; X < R.Left + 10; ++X)
          ASSERT_EQ(W.Contents().ScanLine(Y)[X], Expected.ScanLine(Y)[X]) << "cell " << I;
    }
    for (int K : C.Keys) Step(K);
    Step(vk::Return);
    EXPECT_EQ(System->GetVariable(13), C.Result);
    Scene.Reset();
  }
  // 2000000 lies past the older limit. The editor starts from 999999, but a cancel after Down
  // leaves the variable unclamped.
  System->SetVariable(13, 2000000);
  EditVariable(1, 2);
  Step(vk::Down);
  Step(vk::Escape);
  EXPECT_EQ(System->GetVariable(13), 2000000) << "cancel keeps the variable";
}

}  // namespace
