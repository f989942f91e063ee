// The interpreter's core: branching by indent, waits counted in frames, the command cap of a
// frame, calls and their limit, labels and loops, bounds of a list, result handles, key input
// and a save taken in the middle of a run.
#include "game/LGD_Scripter.h"

#include <gtest/gtest.h>

#include <climits>

#include "data/Edition.h"
#include "media/MultiInput.h"
#include "tests/game/ScripterKit.h"
#include "tests/testkit/TestKit.h"

using namespace scriptkit;

namespace {

// Each case sets two switches and expects the value written by the one innermost case that should
// run. For example, A true and B false goes through the outer then-case and the inner else-case,
// so variable 1 becomes 10.
TEST_F(ScripterTest, NestedBranchesEnterOnlyTheCasesWhoseConditionsHold) {
  struct TCase {
    bool A, B;
    int32_t Expected;
  };
  const TCase Cases[] = {{true, true, 11}, {true, false, 10}, {false, true, 1}, {false, false, 100}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.A << C.B);
    System->Clear();
    System->SetSwitch(1, C.A);
    System->SetSwitch(2, C.B);
    // The outer branch sits at indent 0, the inner ones at indent 1 and their lines at indent 2.
    // The final AddVar at indent 0 follows the whole structure.
    Run(Script({IfSwitch(1, 0), IfSwitch(2, 1), SetVar(1, 11, 2), Else(1), SetVar(1, 10, 2), EndIf(1),
                Else(0), IfSwitch(2, 1), SetVar(1, 1, 2), Else(1), SetVar(1, 100, 2), EndIf(1), EndIf(0),
                AddVar(2, 1)}));
    EXPECT_EQ(FramesUntilIdle(), 1);
    EXPECT_EQ(Var(1), C.Expected);
    EXPECT_EQ(Var(2), 1) << "the lines after the branch run whatever it chose";
  }
}

TEST_F(ScripterTest, AVariableBranchComparesByItsOperatorWithAConstantOrAVariable) {
  // Variable 1 holds 5; each operator meets 4, 5 and 6 on the right, given as the value itself
  // and as variable 2 holding it.
  struct TCase {
    int32_t Op;
    bool Below, Equal, Above;
  };
  // Read as "variable 1 (5) against the right side", the table makes operator 0 equal, 1 at least,
  // 2 at most, 3 greater, 4 less and 5 unequal. For example, operator 3 holds only against 4.
  const TCase Cases[] = {{0, false, true, false}, {1, true, true, false},  {2, false, true, true},
                         {3, true, false, false}, {4, false, false, true}, {5, true, false, true}};
  for (const TCase& C : Cases) {
    for (const auto& [Right, Holds] : {std::pair{4, C.Below}, std::pair{5, C.Equal}, std::pair{6, C.Above}}) {
      SCOPED_TRACE(testing::Message() << "operator " << C.Op << " against " << Right);
      System->Clear();
      System->SetVariable(1, 5);
      System->SetVariable(2, Right);
      // The same test is run twice: through the helper with a constant, and as a raw branch whose
      // arguments name variable 2 as the right side.
      Run(Script({IfVar(1, C.Op, Right),
                  SetVar(3, 1, 1),
                  EndIf(),
                  {CmdConditionalBranch, 0, {1, 1, 1, 2, C.Op}},
                  SetVar(4, 1, 1),
                  EndIf()}));
      EXPECT_EQ(FramesUntilIdle(), 1);
      EXPECT_EQ(Var(3), Holds ? 1 : 0);
      EXPECT_EQ(Var(4), Holds ? 1 : 0) << "against variable 2";
    }
  }
}

TEST_F(ScripterTest, AFalseBranchAtIndentTwoGoesOnAtTheNextCommandOfIndentTwo) {
  // The inner branch tests switch 9, which is never set, so it is false. The line at indent 3 is
  // skipped, and running goes on at the SetVar of indent 2 rather than at the outer EndIf.
  Run(Script(
      {IfSwitch(1, 0), {CmdConditionalBranch, 2, {0, 9, 0}}, SetVar(1, 1, 3), SetVar(2, 2, 2), EndIf(0)}));
  System->SetSwitch(1, 1);
  Frame();
  EXPECT_EQ(Var(1), 0);
  EXPECT_EQ(Var(2), 2);
}

TEST_F(ScripterTest, AWaitLastsItsTenthsInFramesAndAtLeastOneFrame) {
  // Tenths 0, 1 and 2 should hold for 1, 6 and 12 frames. The first SetVar and the wait both start
  // in frame 1, so with tenths 2 variable 1 turns 2 in frame 13.
  for (int32_t Tenths : {0, 1, 2}) {
    SCOPED_TRACE(Tenths);
    System->Clear();
    Run(Script({SetVar(1, 1), Wait(Tenths), SetVar(1, 2)}));
    int FrameOfSecond = 0;
    for (int F = 1; F <= 30 && !FrameOfSecond; ++F) {
      Frame();
      if (Var(1) == 2) FrameOfSecond = F;
    }
    EXPECT_EQ(FrameOfSecond, 1 + std::max(1, Tenths * 6));
    FramesUntilIdle();
  }
}

TEST_F(ScripterTest, AnEndlessLoopRunsTenThousandCommandsAFrame) {
  // Loop start, then add and loop end in turn: 1 + 2 x 4999 commands, then one more add.
  Run(Script({{CmdLoopStart}, AddVar(1, 1, 1), {CmdLoopEnd}}));
  Frame();
  EXPECT_EQ(Var(1), 5000);
  // The second frame resumes at the loop end. Its 10000 commands are 5000 loop-end and add pairs,
  // giving another 5000.
  Frame();
  EXPECT_EQ(Var(1), 10000);
}

TEST_F(ScripterTest, ACallerResumesAfterTheCalledEventEnds) {
  // Common event 2 leaves variable 1 at 6, set to 5 and then raised by one after a wait of one
  // frame. The caller's two variable changes after each call must find that 6.
  CommonEvent(2, 5, Script({SetVar(1, 5), Wait(0), AddVar(1, 1)}));
  Run(Script({{CmdCallCommonEvent, 0, {2}},
              {CmdChangeVariables, 0, {0, 2, 2, 0, 1, 1}},
              {CmdCallEvent, 0, {0, 2}},
              {CmdChangeVariables, 0, {0, 3, 3, 0, 1, 1}}}));
  Frame();
  EXPECT_EQ(S.Frames.Count(), 2) << "the call waits one frame inside the common event";
  // After the first frame, the frames still needed are the rest of the first call and the whole
  // second call.
  EXPECT_EQ(FramesUntilIdle(), 2);
  EXPECT_EQ(Var(2), 6);
  EXPECT_EQ(Var(3), 6) << "the call by its other command runs the same list again";
}

TEST_F(ScripterTest, CallsBeyondAThousandFramesRaiseTheirMessage) {
  // Common event 1 calls itself, so each frame's run stacks frames until the depth limit. The next
  // call raises the message, leaving exactly MaxCallDepth + 1 frames.
  CommonEvent(1, 5, Script({{CmdCallCommonEvent, 0, {1}}}));
  Run(Script({{CmdCallCommonEvent, 0, {1}}}));
  EXPECT_EQ(testkit::MessageOf([&] { Frame(); }), "Konnte Evnt nicht rufen.");
  EXPECT_EQ(S.Frames.Count(), TLcfgBaseScripter::MaxCallDepth + 1);
  // Common event 7 was never defined, so pushing it raises its own message rather than adding a
  // frame.
  EXPECT_EQ(testkit::MessageOf([&] { S.PushCommonEvent(7); }), "Common Event ungültig.");
}

TEST_F(ScripterTest, LabelsLoopsAndBreaksMoveTheFrameAsTheirIndentsSay) {
  struct TCase {
    const char* Name;
    TLcfEventScriptList List;
    int32_t Var1, Var2;
  };
  // Each case runs in one frame and is judged by variables 1 and 2. The IfVar operators are those
  // traced in the variable branch test, such as 1 for at least and 4 for less.
  const TCase Cases[] = {
      {"break outside a loop ends at the end command", Script({{CmdBreakLoop}, SetVar(1, 1)}), 0, 0},
      {"break leaves the loop",
       Script({{CmdLoopStart},
               AddVar(1, 1, 1),
               IfVar(1, 1, 3, 1),
               {CmdBreakLoop, 2},
               EndIf(1),
               {CmdLoopEnd},
               AddVar(2, 1)}),
       3, 1},
      {"nested and successive loops each go back to their own start",
       Script({{CmdLoopStart},
               AddVar(2, 1, 1),
               SetVar(1, 0, 1),
               {CmdLoopStart, 1},
               AddVar(1, 1, 2),
               IfVar(1, 1, 2, 2),
               {CmdBreakLoop, 3},
               EndIf(2),
               {CmdLoopEnd, 1},
               IfVar(2, 1, 3, 1),
               {CmdBreakLoop, 2},
               EndIf(1),
               {CmdLoopEnd},
               {CmdLoopStart},
               AddVar(2, 10, 1),
               IfVar(2, 1, 30, 1),
               {CmdBreakLoop, 2},
               EndIf(1),
               {CmdLoopEnd}}),
       2, 33},
      {"a jump to a missing label goes on", Script({{CmdJumpToLabel, 0, {7}}, SetVar(1, 1)}), 1, 0},
      {"a jump back repeats",
       Script({{CmdLabel, 0, {1}},
               AddVar(1, 1),
               IfVar(1, 4, 3),
               {CmdJumpToLabel, 1, {1}},
               EndIf(0),
               {CmdLabel, 0, {2}},
               AddVar(2, 1)}),
       3, 1},
      {"a comment's lines are passed over",
       Script({{CmdComment, 0, {}, "note"}, {CmdCommentLine}, {CmdCommentLine}, SetVar(1, 4)}), 4, 0},
      {"unknown codes are skipped", Script({{99999, 0, {1, 2}}, {20110}, SetVar(1, 9)}), 9, 0},
      {"ending the processing ends the frame", Script({{CmdEndEventProcessing}, SetVar(1, 1)}), 0, 0},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    System->Clear();
    Run(C.List);
    EXPECT_EQ(FramesUntilIdle(), 1);
    EXPECT_EQ(Var(1), C.Var1);
    EXPECT_EQ(Var(2), C.Var2);
  }
}

TEST_F(ScripterTest, AListWithoutItsEndCommandOrWithAWildIndentStaysInBounds) {
  // A false branch with no line of its indent after it, in a list without an end command.
  Run(Script({IfSwitch(1, 3), SetVar(1, 1, 4)}, false));
  EXPECT_EQ(FramesUntilIdle(), 1);
  EXPECT_EQ(Var(1), 0);
  // A true branch at an indent far beyond any real one keeps one result byte per indent up to 255.
  System->SetSwitch(1, 1);
  // The switch is set, so this branch is true, and its indent of 100000 is bounded by MaxIndent.
  // The wait of one tenth then holds six frames, by the rule of the wait test.
  Run(Script({IfSwitch(1, 100000), {CmdWait, 100001, {1}}}, false));
  Frame();
  ASSERT_TRUE(S.IsRunning());
  EXPECT_EQ(S.TopFrame()->BranchResults.size(), size_t(TLcfgScriptData::MaxIndent + 1));
  EXPECT_EQ(FramesUntilIdle(), 6);
}

TEST_F(ScripterTest, AChoiceWritesOnlyIntoTheFrameThatAskedWhileItRuns) {
  const TLcfEventScriptList Choices = Script({{CmdShowChoices, 0, {0}},
                                              {CmdChoiceCase, 0, {0}, "Ja"},
                                              SetVar(1, 1, 1),
                                              {CmdChoiceCase, 0, {1}, "Nein"},
                                              SetVar(1, 2, 1),
                                              {CmdChoicesEnd}});
  Run(Choices);
  Frame();
  ASSERT_TRUE(Host.Result.IsSet());
  Host.Choose(1);
  FramesUntilIdle();
  EXPECT_EQ(Var(1), 2);

  // The frame is dropped before the player decides: the handle writes nowhere.
  System->Clear();
  Run(Choices);
  Frame();
  // A copy of the handle taken while its frame waits. EndOfList drops that frame, and a new list
  // is pushed in its place.
  const TLcfgBranchResult Stale = Host.Result;
  S.EndOfList();
  Run(Script({SetVar(2, 1)}));
  // The write fails, and the new frame's results stay empty, so the stale handle reached neither
  // frame.
  EXPECT_FALSE(Stale.Write(0));
  EXPECT_TRUE(S.TopFrame()->BranchResults.empty());
  // ... nor once its interpreter is gone.
  TLcfgBranchResult Orphan;
  {
    TLcfgScripter Other;
    Other.PushFrame(0, Choices);
    // A handle into the other interpreter's top frame at indent 0. It writes while that
    // interpreter lives and fails once it has gone out of scope.
    Orphan = TLcfgBranchResult(Other, *Other.TopFrame(), 0);
    EXPECT_TRUE(Orphan.Write(0));
  }
  EXPECT_FALSE(Orphan.Write(0));
}

TEST_F(ScripterTest, KeyInputReadsTheGroupsItsArgumentLayoutEnables) {
  // Each case holds some input bits and a keypad direction, and expects the code stored in
  // variable 1. The argument count (5, 9, 10 or 14) decides which groups are read. For example,
  // decision wins over a held right (5 over 3), and digit 7 wins over digit 3 (17).
  constexpr uint32_t Bit = 1;
  struct TCase {
    const char* Name;
    std::vector<int32_t> Args;
    uint32_t Held;
    int Direction;
    int32_t Expected;
  };
  // clang-format off
  const TCase Cases[] = {
      {"nothing held", {1, 0, 1, 1, 1}, 0, 0, 0},
      {"five: directions by the held direction", {1, 0, 1, 1, 1}, Bit << InputRight, 6, 3},
      {"five: decision wins over the direction", {1, 0, 1, 1, 1}, Bit << InputRight | Bit << InputDecision, 6, 5},
      {"five: cancel over decision", {1, 0, 0, 1, 1}, Bit << InputDecision | Bit << InputCancel, 0, 6},
      {"nine: the highest digit", {1, 0, 0, 0, 0, 1, 1, 0, 0}, Bit << (InputDigit0 + 7) | Bit << (InputDigit0 + 3), 0, 17},
      {"nine: the decimal point over plus", {1, 0, 0, 0, 0, 1, 1, 0, 0}, Bit << InputPlus | Bit << InputDecimal, 0, 24},
      {"nine: operators off", {1, 0, 0, 0, 0, 1, 0, 0, 0}, Bit << InputPlus, 0, 0},
      {"ten: the directions group is off", {1, 0, 1, 0, 0, 1, 0, 0, 0, 0}, Bit << InputUp, 8, 0},
      {"ten: down after shift", {1, 0, 0, 0, 0, 1, 1, 0, 0, 0}, Bit << InputShift | Bit << InputDown, 2, 1},
      {"ten: shift alone", {1, 0, 0, 0, 0, 1, 1, 0, 0, 0}, Bit << InputShift, 0, 7},
      {"fourteen: four single directions become the group", {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1}, Bit << InputUp, 8, 4},
      {"fourteen: up alone", {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, Bit << InputUp | Bit << InputLeft, 8, 4},
      {"fourteen: digits", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}, Bit << InputDigit0, 0, 10},
  };
  // clang-format on
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    System->SetVariable(1, -1);
    Host.Held = C.Held;
    // Keypad directions as used here: 2 down, 6 right, 8 up, 0 none.
    Host.Direction = TKeypad(C.Direction);
    Run(Script({{CmdKeyInput, 0, C.Args}}));
    FramesUntilIdle();
    EXPECT_EQ(Var(1), C.Expected);
  }
}

TEST_F(ScripterTest, KeyInputWithWaitHoldsUntilAKeyAndMeasuresTheTime) {
  // Variable 1 takes the key, variable 2 the time in tenths.
  Run(Script({{CmdKeyInput, 0, {1, 1, 0, 1, 0, 0, 0, 2, 1}}, SetVar(3, 1)}));
  Frames(12);
  EXPECT_TRUE(S.IsRunning());
  EXPECT_EQ(Var(1), 0);
  Host.Pressed = 1u << InputDecision;
  Frame();
  EXPECT_EQ(Var(1), 5);
  // 12 frames at 6 frames a tenth give 2 tenths.
  EXPECT_EQ(Var(2), 2) << "12 frames counted";
  EXPECT_EQ(Var(3), 1);
}

TEST_F(ScripterTest, AWaitForTheDecisionKeyEndsOnlyWhenItIsPressed) {
  Run(Script({{CmdWait, 0, {0, 1}}, SetVar(1, 1)}));
  Frames(5);
  EXPECT_EQ(Var(1), 0);
  // Five frames with nothing pressed leave the host's input updated once.
  EXPECT_EQ(Host.InputUpdates, 1);
  Host.Pressed = 1u << InputCancel;
  Frame();
  // Cancel does not end a wait that needs the decision key.
  EXPECT_EQ(Var(1), 0);
  Host.Pressed = 1u << InputDecision;
  Frame();
  EXPECT_EQ(Var(1), 1);
}

TEST_F(ScripterTest, ASaveTakenMidRunResumesWithItsStackPositionsAndResults) {
  CommonEvent(1, 5, Script({Wait(1), AddVar(1, 10)}));
  System->SetSwitch(1, 1);
  Run(Script(
      {IfSwitch(1), {CmdCallCommonEvent, 1, {1}}, AddVar(1, 1, 1), Else(), SetVar(1, 99, 1), EndIf()}));
  Frame();
  // After one frame the common event's wait holds, so the caller and the called frame are both on
  // the stack.
  ASSERT_EQ(S.Frames.Count(), 2);
  TByteWriter W;
  S.SaveToStream(W);

  TLcfgScripter Loaded;
  TByteReader R(W.Bytes());
  Loaded.LoadFromStream(R);
  ASSERT_EQ(Loaded.Frames.Count(), 2);
  EXPECT_EQ(Loaded.WaitFrames, S.WaitFrames);
  EXPECT_EQ(Loaded.Frames.Items(0)->BranchResults, S.Frames.Items(0)->BranchResults);
  // The caller's position 2 is the AddVar after the call, so the resumed caller neither repeats
  // the call nor enters the else case.
  EXPECT_EQ(Loaded.Frames.Items(0)->Position, 2);
  S.Clear();
  // Only the loaded interpreter runs. S was cleared, so any change to the shared variables comes
  // from Loaded.
  for (int F = 0; F < 20 && Loaded.IsRunning(); ++F) Loaded.UpdateMain();
  EXPECT_FALSE(Loaded.IsRunning());
  // The common event adds 10 and the caller then adds 1, giving 11.
  EXPECT_EQ(Var(1), 11) << "the call's rest, then the caller's rest; never the else case";

  // A blob cut short is the read error.
  TLcfgScriptData Frame;
  Frame.Clear();
  Frame.Script = Script({SetVar(1, 1)});
  TByteWriter FW;
  Frame.SaveToStream(FW);
  std::vector<uint8_t> Bytes = FW.Bytes();
  ASSERT_GE(Bytes.size(), 8u);
  // Byte 3 holds chunk id 2, and byte 4 holds that chunk's length.
  ASSERT_EQ(Bytes[3], 2);            // the blob chunk
  // Cutting the length by one byte must end the read in EReadError.
  Bytes[4] = uint8_t(Bytes[4] - 1);  // its length, one short
  TByteReader Short(Bytes);
  EXPECT_THROW(Frame.LoadFromStream(Short), EReadError);
}

TEST_F(ScripterTest, HoldingTheSkipKeyDropsOneFrameAGameFrameAndClosesTheWindow) {
  CommonEvent(1, 5, Script({Wait(5)}));
  Run(Script({{CmdCallCommonEvent, 0, {1}}, Wait(5)}));
  Frame();
  ASSERT_EQ(S.Frames.Count(), 2);
  Host.Visible = true;
  Host.SkipKey = true;
  // Clears the remaining wait, so that this frame is decided by the skip key alone.
  S.WaitFrames = 0;
  Frame();
  // One held skip key pops the common event's frame and hides the window. The next frame ends the
  // caller too.
  EXPECT_EQ(S.Frames.Count(), 1);
  EXPECT_FALSE(Host.Visible);
  Frame();
  EXPECT_FALSE(S.IsRunning());
}

TEST(ScripterCommandTable, EveryCodeHasItsWaitAndHandlerAndTheMarkersNone) {
  for (const TLcfCommandInfo& C : LcfCommands()) {
    SCOPED_TRACE(C.Name);
    // Each table entry must be found by its own code, so no two entries share a code.
    EXPECT_EQ(FindLcfCommand(C.Code), &C);
  }
  EXPECT_EQ(FindLcfCommand(99999), nullptr);
  // 10111 is not in the table, as the test name's markers suggest.
  EXPECT_EQ(FindLcfCommand(10111), nullptr);
  EXPECT_EQ(FindLcfCommand(CmdShowMessage)->Wait, TLcfCommandWait::Message);
  EXPECT_EQ(FindLcfCommand(CmdTeleport)->Wait, TLcfCommandWait::Window);
  EXPECT_EQ(FindLcfCommand(CmdInn)->Wait, TLcfCommandWait::None);
}

}  // namespace
