// The commands that hand over to other scenes: what the battle command asks of the battle by its
// arguments, an escape that ends the event, and the inn's paths through its question.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/LD_Ground.h"
#include "data/LD_Vocabulary.h"
#include "game/LGD_PartyInfo.h"
#include "tests/game/ScripterKit.h"

using namespace scriptkit;

namespace {

// Records each battle request, writes the fixture's chosen outcome back through the request, and
// counts inn rests, so the script can branch on a battle result without a real battle scene.
class TSceneHost : public TFakeHost {
 public:
  std::vector<TLcfgBattleRequest> Battles;
  int Rests = 0;
  int32_t Result = 0;
  void StartBattle(const TLcfgBattleRequest& R) override {
    Battles.push_back(R);
    // The outcome is written inside StartBattle itself, narrowed to a byte, so the result branches
    // see it as soon as the command resumes.
    R.Result.Write(uint8_t(Result));
  }
  void InnRest() override { ++Rests; }
};

class SceneCommandTest : public ScripterTest {
 protected:
  // Grounds 1 and 3 get backdrops so the terrain cases can tell "Plains" from "Forest"; the party
  // is emptied and installed globally for the inn's gold checks.
  void SetUp() override {
    ScripterTest::SetUp();
    SetLcfgHost(&Scenes);
    LcfGround->FindOrCreate(1)->Backdrop = "Plains";
    LcfGround->FindOrCreate(3)->Backdrop = "Forest";
    Party.Clear();
    LcfgPartyInfo = &Party;
  }
  void TearDown() override {
    // The global pointer is cleared before the base teardown because it points at the fixture's
    // own member.
    LcfgPartyInfo = nullptr;
    ScripterTest::TearDown();
  }
  TSceneHost Scenes;
  TLcfgPartyInfo Party;
};

// Arguments are matched case by case: the third picks the background source, the eighth the
// layout, the ninth the terrain, and a seventh argument brings the condition.
TEST_F(SceneCommandTest, TheBattleBackgroundAndItsDefaultsByArgumentCount) {
  struct TCase {
    const char* Name;
    std::vector<int32_t> Args;
    std::string Text, Override;
    std::string Backdrop;
    int32_t Terrain, Layout, Condition, Troop;
    bool TakesLayout;  // only a file of its own brings the layout value
  };
  // Variable 4 holds troop 9. Without an override and a hero the terrain is 0, which has no
  // backdrop.
  // clang-format off
  const TCase Cases[] = {
      {"default background, no override", {0, 2, 0, 0, 0, 0}, "", "", "", 0, 1, 0, 2, false},
      {"default background takes the override", {0, 2, 0, 0, 0, 0}, "", "Sky", "Sky", 4, 1, 0, 2, false},
      {"a file of its own with a layout", {0, 2, 1, 0, 0, 0, 0, 2, 3}, "Cave", "Sky", "Cave", 0, 2, 0, 2, true},
      {"a terrain's background", {0, 2, 2, 0, 0, 0, 0, 0, 3}, "", "", "Forest", 3, 0, 0, 2, false},
      {"a terrain of six arguments is terrain 1", {0, 2, 2, 0, 0, 0}, "", "", "Plains", 1, 1, 0, 2, false},
      {"seven arguments bring the condition", {0, 2, 2, 0, 0, 0, 4}, "", "", "Plains", 1, 1, 4, 2, false},
      {"the troop from a variable", {1, 4, 1, 0, 0, 0}, "Cave", "", "Cave", 0, 1, 0, 9, true},
      {"another selector is troop 0", {2, 4, 1, 0, 0, 0}, "Cave", "", "Cave", 0, 1, 0, 0, true},
  };
  // clang-format on
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Variable 4 is reset each pass because the case with selector 1 and argument 4 reads its
    // troop from it, giving 9; selector 2 gives troop 0.
    System->SetVariable(4, 9);
    // The override and terrain 4 are set each pass; the "default background takes the override"
    // case expects both back, "Sky" and terrain 4.
    System->BattleBackground = C.Override;
    System->BattleTerrainId = 4;
    Scenes.Battles.clear();
    Run(Script({{CmdBattle, 0, C.Args, C.Text}}));
    FramesUntilIdle();
    // Asserted rather than expected so the reference below always names a recorded request.
    ASSERT_EQ(Scenes.Battles.size(), 1U);
    const TLcfgBattleRequest& R = Scenes.Battles[0];
    EXPECT_EQ(R.Backdrop, C.Backdrop);
    EXPECT_EQ(R.TerrainId, C.Terrain);
    EXPECT_TRUE(R.StartedByEvent);
    EXPECT_EQ(R.TakesLayout, C.TakesLayout);
    // Layout is compared only when the request says it takes one, as only the own-file case sets
    // it from the arguments (2).
    if (C.TakesLayout) {
      EXPECT_EQ(R.Layout, C.Layout);
    }
    EXPECT_EQ(R.Condition, TBattleCondition(C.Condition));
    EXPECT_EQ(R.TroopId, C.Troop);
  }
}

// Escape argument 1 ends the event on an escape, while 2 runs the escape branch; outcome 0 takes
// the victory branch and 1 the escape branch.
TEST_F(SceneCommandTest, AnEscapeEndsTheEventOnlyWhenTheCommandSaysSo) {
  struct TCase {
    int32_t EscapeArg, Result, Expected;
  };
  // The branch of the result sets variable 1; the command after the branches sets variable 2.
  const TCase Cases[] = {{1, 1, 0}, {2, 1, 2}, {1, 0, 1}};
  for (const TCase& C : Cases) {
    // The trace packs both inputs into one number, e.g. 21 for escape argument 2 with outcome 1.
    SCOPED_TRACE(C.EscapeArg * 10 + C.Result);
    // Clearing the system keeps variables from the last case from counting here.
    System->Clear();
    Scenes.Result = C.Result;
    Run(Script({{CmdBattle, 0, {0, 1, 0, C.EscapeArg, 0, 0}},
                {CmdBattleVictory},
                SetVar(1, 1, 1),
                {CmdBattleEscape},
                SetVar(1, 2, 1),
                {CmdBattleEnd},
                SetVar(2, 1)}));
    FramesUntilIdle();
    // Case {1, 1, 0}: the escape ends the event, so variable 2 is never set; in the other two
    // cases it is.
    EXPECT_EQ(Var(2) != 0, C.Expected != 0);
    if (C.Expected) {
      // Traced: {2, 1, 2} runs the escape branch (variable 1 is 2), {1, 0, 1} the victory branch
      // (variable 1 is 1).
      EXPECT_EQ(Var(1), C.Expected);
    }
  }
}

TEST_F(SceneCommandTest, TheInnStaysDeclinesAndAsksThePoorInGrey) {
  TLcfVocabulary& V = *LcfVocabulary;
  // Term 95 is the "G" that the expected question line puts after the price.
  V.SetTerm(95, "G");
  // The inn sets are only ever read from the database file: the test writes set 0 in place.
  const_cast<TLcfVocabularyInn&>(V.InnTexts(0)).Texts = {"Rest for ", " tonight?", "", "Stay", "Leave"};
  struct TCase {
    const char* Name;
    int32_t Price, Gold;
    int Choice;  // -1: no question
    int32_t Branch, GoldAfter, Rests;
    const char* StayLine;
    const char* ExtraLine = "";  // the set's third text, shown below the price when not empty
  };
  // With 30 gold, price 40 greys the stay choice (\C[3]) and price 0 skips the question; staying
  // at price 10 leaves 20 gold.
  const TCase Cases[] = {
      {"free: no question, a rest", 0, 30, -1, 1, 30, 1, ""},
      {"stay", 10, 30, 0, 1, 20, 1, "\\C[0]Stay"},
      {"decline", 10, 30, 1, 2, 30, 0, "\\C[0]Stay"},
      {"short of gold, asked in grey", 40, 30, 1, 2, 30, 0, "\\C[3]Stay"},
      {"stay, the set with an extra line", 10, 30, 0, 1, 20, 1, "\\C[0]Stay", "Breakfast included."},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // The extra line is rewritten every pass because the set is changed in place and would carry
    // one case's line into the next.
    const_cast<TLcfVocabularyInn&>(V.InnTexts(0)).Texts[size_t(TInnText::ExtraLine)] = C.ExtraLine;
    System->Clear();
    Party.Gold = C.Gold;
    Scenes.Rests = 0;
    Scenes.Pages = 0;
    Run(Script({{CmdInn, 0, {0, C.Price}},
                {CmdInnStayed},
                SetVar(1, 1, 1),
                {CmdInnDeclined},
                SetVar(1, 2, 1),
                {CmdInnEnd}}));
    // Two frames let the question window open before anything is chosen.
    Frames(2);
    if (C.Choice >= 0) {
      ASSERT_EQ(Scenes.Pages, 1);
      std::vector<std::string> Lines = {"\\$Rest for \001" + std::to_string(C.Price) + "G tonight?"};
      if (*C.ExtraLine) Lines.push_back(C.ExtraLine);
      EXPECT_EQ(Scenes.Lines, Lines);
      ASSERT_EQ(Scenes.Choices.size(), 2U);
      EXPECT_EQ(Scenes.Choices[0], C.StayLine);
      EXPECT_EQ(Scenes.Choices[1], "\\C[0]Leave");
      EXPECT_EQ(Scenes.CancelValue, 2);
      EXPECT_EQ(Scenes.Rests, 0) << "nothing happens while the window is open";
      // Choice 0 stays and 1 leaves; the branch then sets variable 1 to 1 or 2.
      Scenes.Choose(uint8_t(C.Choice));
    } else {
      EXPECT_EQ(Scenes.Pages, 0);
    }
    FramesUntilIdle();
    EXPECT_EQ(Var(1), C.Branch);
    EXPECT_EQ(Party.Gold, C.GoldAfter);
    EXPECT_EQ(Scenes.Rests, C.Rests);
  }
}

TEST_F(SceneCommandTest, MenuSaveAndGameOverSetTheSceneRequest) {
  struct TCase {
    int32_t Code;
    TSceneId Scene;
  };
  const TCase Cases[] = {{CmdCallMainMenu, TSceneId::Menu},
                         {CmdCallSaveMenu, TSceneId::SaveFile},
                         {CmdGameOver, TSceneId::GameOver}};
  for (const TCase& C : Cases) {
    System->Clear();
    Run(Script({{C.Code}}));
    // One main update is enough for the command to leave its request.
    S.UpdateMain();
    EXPECT_EQ(System->SceneRequest, uint8_t(C.Scene)) << C.Code;
  }
}

}  // namespace
