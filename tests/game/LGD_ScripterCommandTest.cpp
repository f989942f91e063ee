// The commands of flow, messages and data on their own: switches and variables, messages with
// choices and number input merged where they fit, pool pages, and the common events.
#include <gtest/gtest.h>

#include <climits>

#include "data/Random.h"
#include "tests/game/ScripterKit.h"

using namespace scriptkit;

namespace {

constexpr int32_t Limit = TLcfgBaseScripter::VariableLimit;

// Each case runs one change-variables command on variable 1 alone and reads the result back. The
// wide cases show the arithmetic is done wider than 32 bits and then clamped to ±Limit: Limit *
// Limit would overflow an int32_t, yet the result is Limit.
TEST_F(ScripterTest, ChangeVariablesComputesInSixtyFourBitsAndClamps) {
  struct TCase {
    const char* Name;
    int32_t Start;
    int32_t Operation;
    int32_t Kind, A;
    int32_t Expected;
  };
  // Variable 5 holds 0 and variable 6 holds 7, for the operand kinds that read variables.
  // clang-format off
  const TCase Cases[] = {
      {"set", 3, 0, 0, 42, 42},
      {"add at the top stays", Limit, 1, 0, 1, Limit},
      {"subtract at the bottom stays", -Limit, 2, 0, 1, -Limit},
      {"multiply clamps without overflow", Limit, 3, 0, Limit, Limit},
      {"multiply negative clamps", Limit, 3, 0, -Limit, -Limit},
      {"set beyond the range clamps", 0, 0, 0, INT_MAX, Limit},
      {"divide truncates toward zero", -7, 4, 0, 2, -3},
      {"divide by a constant 0 divides by 1", 7, 4, 0, 0, 7},
      {"divide by a variable holding 0 divides by 1", 7, 4, 1, 5, 7},
      {"remainder takes the dividend's sign", -7, 5, 0, 3, -1},
      {"remainder of a positive by a negative", 7, 5, 0, -3, 1},
      {"remainder by 0 is by 1", 7, 5, 0, 0, 0},
      {"operand from a variable", 1, 1, 1, 6, 8},
      {"operand from the variable a variable names", 1, 0, 2, 8, 7},
      {"an unknown operation changes nothing", 3, 9, 0, 5, 3},
      {"an unknown operand kind is 0", 3, 0, 99, 5, 0},
  };
  // clang-format on
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Clear empties the state between cases, so variable 5 reads 0 and only the values set below
    // carry into each case.
    System->Clear();
    System->SetVariable(6, 7);
    // Variable 8 names variable 6, so the operand kind 2 case with A = 8 reads variable 6 and sets
    // 7.
    System->SetVariable(8, 6);
    System->SetVariable(1, C.Start);
    // The arguments are: single target (0), ids 1 to 1, then the operation, the operand kind and
    // the operand.
    Run(Script({{CmdChangeVariables, 0, {0, 1, 1, C.Operation, C.Kind, C.A}}}));
    FramesUntilIdle();
    EXPECT_EQ(Var(1), C.Expected);
  }
}

// The same seed replays the draws. Each expected value is 10 + Random(991), and 991 = 1000 - 10 +
// 1. Swapping the bounds yields the same three draws, so the command orders the bounds before
// drawing.
TEST_F(ScripterTest, ARandomOperandIsDrawnForEachVariableInEitherOrder) {
  for (bool Reversed : {false, true}) {
    SCOPED_TRACE(Reversed);
    Randomize(77);
    std::vector<int32_t> Expected;
    for (int I = 0; I < 3; ++I) Expected.push_back(10 + Random(991));
    Randomize(77);
    // Argument 0 = 1 selects the range of ids 1..3. Operand kind 3 takes the two bounds that
    // follow.
    Run(Script({{CmdChangeVariables, 0, {1, 1, 3, 0, 3, Reversed ? 1000 : 10, Reversed ? 10 : 1000}}}));
    FramesUntilIdle();
    EXPECT_EQ((std::vector<int32_t>{Var(1), Var(2), Var(3)}), Expected);
  }
  // The widest range there is: its span does not overflow and the result is clamped.
  Run(Script({{CmdChangeVariables, 0, {0, 4, 4, 0, 3, INT_MIN, INT_MAX}}}));
  FramesUntilIdle();
  EXPECT_GE(Var(4), -Limit);
  EXPECT_LE(Var(4), Limit);
  // Equal bounds leave a single possible value.
  EXPECT_EQ(TLcfgBaseScripter::RandomBetween(5, 5), 5);
}

// The arguments are: the mode, two ids and the operation. Mode 0 is one id, 1 a range and 2 the id
// a variable holds. Operation 0 is on, 1 off and 2 toggle. Variable 1 holds 3, so mode 2 turns on
// switch 3.
TEST_F(ScripterTest, ChangeSwitchesReachesItsTargetsInAscendingOrder) {
  struct TCase {
    const char* Name;
    std::vector<int32_t> Args;
    std::vector<bool> Expected;  // switches 1..4
  };
  // Switch 2 starts on; variable 1 holds 3.
  // clang-format off
  const TCase Cases[] = {
      {"one on", {0, 1, 0, 0}, {true, true, false, false}},
      {"a range on", {1, 3, 4, 0}, {false, true, true, true}},
      {"a reversed range changes nothing", {1, 4, 1, 0}, {false, true, false, false}},
      {"the one a variable names", {2, 1, 0, 0}, {false, true, true, false}},
      {"off", {0, 2, 0, 1}, {false, false, false, false}},
      {"toggle over a range", {1, 1, 3, 2}, {true, false, true, false}},
  };
  // clang-format on
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    System->Clear();
    System->SetSwitch(2, 1);
    System->SetVariable(1, 3);
    Run(Script({{CmdChangeSwitches, 0, C.Args}}));
    FramesUntilIdle();
    EXPECT_EQ((std::vector<bool>{Switch(1), Switch(2), Switch(3), Switch(4)}), C.Expected);
  }
}

// A range reaches only ids that can exist: none below 1, and past the table's end only up to the
// table's limit. The random operand draws once per id reached, so the draws left over show that the
// ids below 1 were not walked one by one.
TEST_F(ScripterTest, RangesWalkOnlyIdsThatCanExist) {
  // The largest id a table may grow to. One past it is the out-of-memory case below.
  constexpr int32_t Max = TLcfgSystem::MaxSwitchVariableId;
  struct TCase {
    const char* Name;
    int32_t First, Last;
    int32_t Reached;  // ids 1..Reached changed
    int32_t Count;    // table size afterwards (it holds 2 before)
  };
  // clang-format off
  const TCase Cases[] = {
      {"all negative ids", INT_MIN, -1, 0, 2},
      {"negative ids up to 0", INT_MIN, 0, 0, 2},
      {"from the lowest id into the table", INT_MIN, 2, 2, 2},
      {"past the table's end grows it", -3, 500, 500, 500},
  };
  // clang-format on
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    System->Clear();
    System->SetVariableCount(2);
    System->SetSwitchCount(2);
    Randomize(5);
    std::vector<int32_t> Draws;
    // This collects Reached + 1 draws. The spare last one is the draw that should come next once
    // the walk is done.
    for (int32_t I = 0; I <= C.Reached; ++I) Draws.push_back(10 + Random(91));
    Randomize(5);
    Run(Script({{CmdChangeVariables, 0, {1, C.First, C.Last, 0, 3, 10, 100}},
                {CmdChangeSwitches, 0, {1, C.First, C.Last, 2}}}));
    // Both commands of the list must be done within the one frame allowed.
    ASSERT_EQ(FramesUntilIdle(1), 1);
    EXPECT_EQ(System->VariableCount(), C.Count);
    EXPECT_EQ(System->SwitchCount(), C.Count);
    for (int32_t Id = 1; Id <= C.Reached; ++Id) {
      ASSERT_EQ(Var(Id), Draws[size_t(Id - 1)]) << Id;
      ASSERT_TRUE(Switch(Id)) << Id;
    }
    // If ids below 1 had been walked, many more draws would have been spent and this draw would
    // differ. For INT_MIN..2 exactly two draws are spent, for ids 1 and 2.
    EXPECT_EQ(10 + Random(91), Draws.back());
  }
  // A range past the table's limit is the out-of-memory error before anything changes.
  for (const int32_t Code : {CmdChangeVariables, CmdChangeSwitches}) {
    SCOPED_TRACE(Code);
    System->Clear();
    // Max + 1 is one id past the limit. The counts staying 0 afterwards show that no table grew
    // before the throw.
    Run(Script({{Code, 0, {1, INT_MIN, Max + 1, 0, 0, 7}}}));
    EXPECT_THROW(Frame(), std::bad_alloc);
    EXPECT_EQ(System->VariableCount(), 0);
    EXPECT_EQ(System->SwitchCount(), 0);
  }
}

// The cases follow a four-row rule: message lines plus follower rows must not exceed 4. Three
// lines and two choices make 5, so they stay apart. With a cancel case one of the two rows is not
// shown, so 3 + 1 fits. A number input takes one row, so three lines fit and four do not.
TEST_F(ScripterTest, AMessageTakesItsLinesAndTheChoicesOrNumberThatStillFit) {
  struct TCase {
    const char* Name;
    int Lines;
    int32_t FollowCode;
    int Rows;
    int32_t Cancel;
    bool Merged;
  };
  // clang-format off
  const TCase Cases[] = {
      {"one line and three choices", 1, CmdShowChoices, 3, 0, true},
      {"two lines and two choices", 2, CmdShowChoices, 2, 0, true},
      {"three lines and two choices are five rows", 3, CmdShowChoices, 2, 0, false},
      {"three lines, one choice and a cancel case", 3, CmdShowChoices, 2, 5, true},
      {"four lines and one choice", 4, CmdShowChoices, 1, 0, false},
      {"three lines and a number", 3, CmdInputNumber, 0, 0, true},
      {"four lines and a number", 4, CmdInputNumber, 0, 0, false},
  };
  // clang-format on
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Host = TFakeHost();
    System->Clear();
    // The list comes from Script and is then emptied, so it is rebuilt line by line below.
    TLcfEventScriptList L = Script({{CmdShowMessage, 0, {}, "L1"}});
    L.Clear();
    for (int I = 0; I < C.Lines; ++I) {
      TLcfEventScriptLine& Line = L.Add();
      Line.Code = I == 0 ? CmdShowMessage : CmdMessageLine;
      Line.Text = "L" + std::to_string(I + 1);
    }
    TLcfEventScriptLine& Follow = L.Add();
    Follow.Code = C.FollowCode;
    Follow.SetArgCount(2);
    // Argument 0 is the digit count for a number input or the cancel value for choices. Argument 1
    // is the variable the number goes to, 9.
    Follow.SetArgs(0, C.FollowCode == CmdInputNumber ? 3 : C.Cancel);
    Follow.SetArgs(1, 9);
    for (int R = 0; R < C.Rows; ++R) {
      TLcfEventScriptLine& Case = L.Add();
      Case.Code = CmdChoiceCase;
      Case.Text = "C" + std::to_string(R);
      Case.SetArgCount(1);
      // With cancel value 5 the last case carries 4, which marks it as the cancel branch rather
      // than a shown choice.
      Case.SetArgs(0, C.Cancel == 5 && R == C.Rows - 1 ? 4 : R);
    }
    if (C.Rows > 0) L.Add().Code = CmdChoicesEnd;
    // A default line closes the list.
    L.Add();
    Run(L);
    Frame();
    EXPECT_EQ(int(Host.Lines.size()), C.Lines);
    EXPECT_TRUE(System->MessageFromEvent);
    const bool FollowShown = !Host.Choices.empty() || Host.NumberDigits != 0;
    EXPECT_EQ(FollowShown, C.Merged);
    EXPECT_EQ(Host.Pages, 1);
    if (C.FollowCode == CmdShowChoices && C.Merged) {
      // The cancel case adds no visible choice.
      EXPECT_EQ(int(Host.Choices.size()), C.Cancel == 5 ? C.Rows - 1 : C.Rows);
    }
    if (C.FollowCode == CmdInputNumber && C.Merged) {
      EXPECT_EQ(Host.NumberVariable, 9);
    }
    // Apart, the follower opens a page of its own once the message is gone.
    Host.Hide();
    Frame();
    EXPECT_EQ(Host.Pages, C.Merged ? 1 : 2);
    Host.Hide();
    // Clearing the interpreter keeps one case's leftover state out of the next.
    S.Clear();
  }
}

TEST_F(ScripterTest, ChoicesBranchIntoTheChosenCaseOrTheCancelCase) {
  // Choosing 4 is the cancel branch, the case carrying 4, which sets variable 1 to 5. After the
  // end marker, variable 2 is raised on every path.
  for (uint8_t Chosen : {0, 1, 4}) {
    SCOPED_TRACE(int(Chosen));
    System->Clear();
    Run(Script({{CmdShowMessage, 0, {}, "Wohin?"},
                {CmdShowChoices, 0, {5}},
                {CmdChoiceCase, 0, {0}, "Links"},
                SetVar(1, 1, 1),
                {CmdChoiceCase, 0, {1}, "Rechts"},
                SetVar(1, 2, 1),
                {CmdChoiceCase, 0, {4}},
                SetVar(1, 5, 1),
                {CmdChoicesEnd},
                AddVar(2, 1)}));
    Frame();
    EXPECT_EQ(Host.Choices, (std::vector<std::string>{"Links", "Rechts"}));
    EXPECT_EQ(Host.CancelValue, 5);
    Frame();
    // The second frame is spent waiting while the choice is open.
    EXPECT_EQ(Var(1), 0) << "nothing runs while the choice is open";
    Host.Choose(Chosen);
    FramesUntilIdle();
    EXPECT_EQ(Var(1), Chosen == 4 ? 5 : Chosen + 1);
    EXPECT_EQ(Var(2), 1);
  }
}

TEST_F(ScripterTest, PoolLinesBecomePagesWithoutAFace) {
  System->FaceFile = "Face";
  // Empty entries split the pool into pages: the leading one yields no page, "eins" and "zwei"
  // share the first page and "drei" forms the second.
  Host.Pool = {"", "eins", "zwei", "", "drei"};
  Frame();
  EXPECT_EQ(Host.Lines, (std::vector<std::string>{"eins", "zwei"}));
  EXPECT_FALSE(System->MessageFromEvent);
  EXPECT_TRUE(S.WaitingForMessage);
  Frame();
  // While the first page is shown, the next page does not open.
  EXPECT_EQ(Host.Pages, 1) << "the window is busy";
  // Once the host reports a closing step, the next frame opens the second page and drains the
  // pool.
  Host.ClosingStep = 1;
  Frame();
  EXPECT_EQ(Host.Lines, (std::vector<std::string>{"drei"}));
  EXPECT_TRUE(Host.Pool.empty());
}

TEST_F(ScripterTest, MessageOptionsAndTheFaceGoToTheSystemState) {
  // Options 1, 0, 0, 1 map to background, position, hero avoidance and events moving. The face
  // arguments 6, 1, 1 map to index, right side and flipped.
  Run(Script({{CmdMessageOptions, 0, {1, 0, 0, 1}}, {CmdFaceGraphic, 0, {6, 1, 1}, "Gesichter"}}));
  FramesUntilIdle();
  EXPECT_EQ(System->MessageBackground, 1);
  EXPECT_EQ(System->MessagePosition, 0);
  EXPECT_FALSE(System->MessageAvoidsHero);
  EXPECT_TRUE(System->EventsMoveDuringMessages);
  EXPECT_EQ(System->FaceFile, "Gesichter");
  EXPECT_EQ(System->FaceIndex, 6);
  EXPECT_EQ(System->FaceOnRight, 1);
  EXPECT_TRUE(System->FaceFlipped);
}

TEST_F(ScripterTest, AnAutoStartCommonEventRunsWhileItsSwitchIsOnEveryTimeTheInterpreterIsIdle) {
  TLcfCommonEventItem& C = CommonEvent(1, TLcfgCommonEventItem::AutoStart, Script({AddVar(1, 1), Wait(0)}));
  C.UseSwitch = true;
  C.SwitchId = 3;
  // With switch 3 still off, three frames change nothing.
  Frames(3);
  EXPECT_EQ(Var(1), 0);
  System->SetSwitch(3, 1);
  Frames(4);
  // Four frames give four runs. Wait(0) ends each run within its frame, and the idle interpreter
  // starts the event again in that same frame.
  EXPECT_EQ(Var(1), 4) << "started again in the frame its last run ended";
  // A list of only its end command never starts.
  CommonEvent(1, TLcfgCommonEventItem::AutoStart, Script({}));
  EXPECT_EQ(Common->FirstAutoStart(), nullptr);
}

TEST_F(ScripterTest, AParallelCommonEventTurnsOncePerFrameAndSurvivesASave) {
  CommonEvent(2, TLcfgCommonEventItem::Parallel, Script({AddVar(1, 1)}));
  CommonEvent(3, TLcfgCommonEventItem::Parallel, Script({AddVar(2, 1), Wait(1)}));
  // Three updates run event 2 three times. Event 3 runs once, then waits.
  for (int F = 0; F < 3; ++F) Common->Update();
  EXPECT_EQ(Var(1), 3) << "a list without a wait runs once a frame";
  EXPECT_EQ(Var(2), 1);

  TByteWriter W;
  Common->SaveToStream(W);
  TLcfgCommonEvent Loaded;
  TByteReader R(W.Bytes());
  // The reloaded events carry on from the saved wait counter. Four more updates still leave
  // variable 2 at 1, and the fifth runs the list again.
  Loaded.LoadFromStream(R);
  ASSERT_EQ(Loaded.Count(), 3);
  EXPECT_EQ(Loaded.GetItem(2)->Scripter.WaitFrames, Common->GetItem(2)->Scripter.WaitFrames);
  for (int F = 0; F < 4; ++F) Loaded.Update();
  EXPECT_EQ(Var(2), 1) << "the saved wait runs out and the list turns";
  Loaded.Update();
  EXPECT_EQ(Var(2), 2);
  EXPECT_THROW(Loaded.GetItem(3), ELcfTableError);
}

}  // namespace
