// The older edition's interpreter: the command layouts it reads differently from the newer one,
// the codes it does not know, its key groups, its one timer, its messages and the step that asks
// nothing of a missing frame.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/Edition.h"
#include "data/LD_EventCommand.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Picture.h"
#include "game/LGD_Screen.h"
#include "media/ChoraleProcs.h"
#include "media/MultiInput.h"
#include "tests/data/EditionGuard.h"
#include "tests/game/ScripterKit.h"
#include "tests/testkit/TestKit.h"

using namespace scriptkit;

namespace {

// A host whose battle scene never lets events run: the older edition does not ask it.
class TGatedHost : public TFakeHost {
 public:
  // Refusing here leaves variable 1 at 0 in the main-run test under the newer edition, while the
  // older edition runs the list anyway and stores 4.
  bool EventsMayRun() override { return false; }
};

// Gives the interpreter its own screen, party info and picture set by publishing them through the
// LcfgScreen, LcfgPartyInfo and LcfgPicture globals, which the commands under test read and write.
class PrimeScripterTest : public ScripterTest {
 protected:
  // The base setup runs first, and the globals are set only after each record exists and the party
  // has been cleared.
  void SetUp() override {
    ScripterTest::SetUp();
    Screen = MakeRecord<TLcfgScreen>();
    LcfgScreen = Screen.get();
    Party = std::make_unique<TLcfgPartyInfo>();
    Party->Clear();
    LcfgPartyInfo = Party.get();
    LcfgPicture = &Pictures;
  }
  // The globals are nulled before the base teardown, and before the owning members are destroyed
  // with the fixture, so no global is left pointing at a freed record.
  void TearDown() override {
    LcfgPicture = nullptr;
    LcfgPartyInfo = nullptr;
    LcfgScreen = nullptr;
    ScripterTest::TearDown();
  }

  // Members are built before SetUp runs, so the screen and party made there are already made under
  // the older edition; the guard lasts until the fixture is destroyed.
  EditionGuard Prime{TEdition::Prime};
  std::unique_ptr<TLcfgScreen> Screen;
  std::unique_ptr<TLcfgPartyInfo> Party;
  TLcfgPicture Pictures;
};

// Checks the command table rather than running any command.
TEST(PrimeCommandTable, TheOlderEditionKnowsItsOwnCodesAndLayouts) {
  for (int32_t Code : {1005, 1006, 1007, 1008, 1009}) {
    EXPECT_NE(FindLcfCommand(Code, TEdition::Nova), nullptr) << Code;
    EXPECT_EQ(FindLcfCommand(Code, TEdition::Prime), nullptr) << Code;
  }
  // Every other code is known to both, in the same order and with the same wait.
  const auto Older = LcfCommands(TEdition::Prime);
  // Together with the loop above, this shows that codes 1005 to 1009 are the only ones the older
  // table lacks.
  EXPECT_EQ(Older.size() + 5, LcfCommands(TEdition::Nova).size());
  // Strictly rising codes also rule out a code listed twice.
  for (size_t I = 1; I < Older.size(); ++I) EXPECT_LT(Older[I - 1].Code, Older[I].Code);
  // Compares each older entry with the lookup made without naming an edition.
  for (const TLcfCommandInfo& C : Older) EXPECT_EQ(C.Wait, FindLcfCommand(C.Code)->Wait) << C.Name;
  // The argument strings record the older layouts: six flash arguments and five key-input
  // arguments.
  EXPECT_STREQ(FindLcfCommand(CmdFlashScreen, TEdition::Prime)->Args,
               "p0 red, p1 green, p2 blue, p3 strength, p4 tenths, p5 wait");
  EXPECT_STREQ(FindLcfCommand(CmdKeyInput, TEdition::Prime)->Args,
               "p0 variable, p1 wait, p2 directions, p3 decision, p4 cancel");
}

// Each case builds a script, runs optional setup, runs a set number of frames and then checks
// state.
TEST_F(PrimeScripterTest, OlderLayoutsReadOnlyTheArgumentsTheyHave) {
  struct TCase {
    const char* Name;
    TLcfEventScriptList List;
    std::function<void()> Before;
    int Frames;  // frames run before the check
    std::function<void()> Check;
  };
  // Setup for the cases that need none.
  const auto Nothing = [] {};
  // clang-format off
  const TCase Cases[] = {
      {"1005 is passed over like an unknown code",
       Script({{CmdCallCommonEvent, 0, {1}}, SetVar(1, 1)}), Nothing, 1,
       [&] { EXPECT_EQ(Var(1), 1); EXPECT_FALSE(S.IsRunning()); }},
      {"11040 ignores a repeating mode: the flash fades once",
       Script({{CmdFlashScreen, 0, {31, 0, 0, 30, 1, 0, 1}}}), Nothing, 1,
       [&] {
         // The last argument asks for a repeating flash, but the older edition stores a single
         // fade.
         EXPECT_EQ(Screen->FlashMode, TLcfgScreen::FlashOnce);
         // One tenth in p4 gives 1 x 6 = 6 frames.
         EXPECT_EQ(Screen->FlashFrames, 6);
         // Twelve updates run past the six frames; a level of 0 at the end shows the flash did not
         // start again.
         for (int I = 0; I < 12; ++I) Screen->Update();
         EXPECT_EQ(Screen->FlashLevel(), 0);
       }},
      {"11040 waits max(1, p4 x 6) frames with p5",
       Script({{CmdFlashScreen, 0, {31, 0, 0, 30, 0, 1, 1}}, SetVar(1, 1)}), Nothing, 1,
       [&] { EXPECT_EQ(Var(1), 0); Frame(); EXPECT_EQ(Var(1), 1); }},
      {"11050 ignores an endless mode: the shake ends at 0",
       Script({{CmdShakeScreen, 0, {5, 5, 1, 0, 1}}}), Nothing, 1,
       [&] {
         // Six frames are set; the twelve updates below must leave the shake stopped and at rest,
         // not begun on another round.
         EXPECT_EQ(Screen->ShakeFrames, 6);
         for (int I = 0; I < 12; ++I) Screen->Update();
         EXPECT_EQ(Screen->ShakeFrames, 0);
         EXPECT_EQ(Screen->ShakeX, 0);
       }},
      {"11410 with p1 set waits its frames only",
       Script({{CmdWait, 0, {1, 1}}, SetVar(1, 1)}), Nothing, 6,
       [&] { EXPECT_EQ(Var(1), 0); Frame(); EXPECT_EQ(Var(1), 1); EXPECT_EQ(Host.InputUpdates, 0); }},
      {"11610 with eleven arguments reads p0 to p4",
       Script({{CmdKeyInput, 0, {1, 0, 0, 0, 0, 1, 1, 2, 1, 1, 1}}}),
       [&] { Host.Held = 1u << InputDigit0 | 1u << InputShift | 1u << InputDown; System->SetVariable(1, -1); }, 1,
       [&] { EXPECT_EQ(Var(1), 0); EXPECT_EQ(S.KeyDigits + S.KeyShift + S.KeyDown + S.MeasureKeyTime, 0); }},
      {"12010 kind 10 is false",
       Script({{CmdConditionalBranch, 0, {10, 0, 1}}, SetVar(1, 1, 1), Else(), SetVar(1, 2, 1), EndIf()}),
       Nothing, 1, [&] { EXPECT_EQ(Var(1), 2); }},
      {"12010 kind 2 reads the one timer",
       Script({{CmdConditionalBranch, 0, {2, 3, 0}}, SetVar(1, 1, 1), Else(), SetVar(1, 2, 1), EndIf()}),
       [&] { Party->SetTimer(1, 5); }, 1, [&] { EXPECT_EQ(Var(1), 1); }},
      {"10230 with a timer argument acts on timer 1",
       Script({{CmdTimerOperation, 0, {0, 0, 7, 0, 0, 1}}, {CmdTimerOperation, 0, {1, 0, 0, 1, 0, 1}}}), Nothing, 1,
       [&] { EXPECT_EQ(Party->Timer1Seconds(), 7); EXPECT_TRUE(Party->TimerRunning[0]); EXPECT_FALSE(Party->TimerRunning[1]); }},
      {"10220 game value 9, the second timer, reads 0",
       Script({{CmdChangeVariables, 0, {0, 1, 1, 0, 7, 9, 0}}}),
       [&] { Party->TimerFrames[1] = 600; System->SetVariable(1, -1); }, 1, [&] { EXPECT_EQ(Var(1), 0); }},
      {"11110 and 11120 keep one transparency",
       Script({{CmdShowPicture, 0, {50, 0, 10, 20, 0, 100, 40, 0, 100, 100, 100, 100, 0, 0, 90, 0}},
               {CmdMovePicture, 0, {50, 0, 10, 20, 0, 100, 60, 0, 100, 100, 100, 100, 0, 0, 0, 0, 95}}}), Nothing, 1,
       [&] { EXPECT_EQ(Pictures.GetItem(50).BottomTransparency, 40); EXPECT_EQ(Pictures.GetItem(50).TargetBottomTransparency, 60); }},
      {"picture numbers outside 1..50 do nothing",
       Script({{CmdShowPicture, 0, {51, 0, 10, 20}}, {CmdMovePicture, 0, {0, 0, 1, 1}}, {CmdErasePicture, 0, {-1}},
               SetVar(1, 1)}), Nothing, 1, [&] { EXPECT_EQ(Var(1), 1); }},
  };
  // clang-format on
  for (const TCase& C : Cases) {
    // Every case starts from cleared interpreter, system, screen and party state, so no case
    // depends on the one before it.
    SCOPED_TRACE(C.Name);
    S.Clear();
    System->Clear();
    Screen->Clear();
    Party->Clear();
    // Resets the fake host's key sets and its input-update count.
    Host = {};
    // Runs after the clears so its setup, such as a timer or a variable set to -1, is still there
    // when the script runs.
    C.Before();
    Run(C.List);
    // The 11410 case runs six frames and then one more in its check, which shows the wait ends
    // exactly on the seventh frame.
    Frames(C.Frames);
    C.Check();
  }
}

// ReadKey returns 0 for nothing, 1 to 4 for down, left, right and up, 5 for decision and 6 for
// cancel, and the later group wins when several keys are down.
TEST_F(PrimeScripterTest, ReadKeyTakesDirectionsDecisionAndCancelWhichWins) {
  // An unsigned 1, so every shift below builds a uint32_t mask.
  constexpr uint32_t Bit = 1;
  struct TCase {
    const char* Name;
    bool Pressed;
    uint32_t Buttons;
    int Direction;
    int32_t Expected;
  };
  // clang-format off
  const TCase Cases[] = {
      {"nothing", true, 0, 0, 0},
      {"pressed down", true, Bit << InputDown, 0, 1},
      {"pressed up wins over right, left and down", true, Bit << InputDown | Bit << InputLeft | Bit << InputRight | Bit << InputUp, 0, 4},
      {"pressed right over left", true, Bit << InputLeft | Bit << InputRight, 0, 3},
      {"held: the direction value div 2", false, Bit << InputLeft, 4, 2},
      {"decision over a direction", true, Bit << InputUp | Bit << InputDecision, 0, 5},
      {"cancel over decision and direction", true, Bit << InputUp | Bit << InputDecision | Bit << InputCancel, 0, 6},
      {"held cancel", false, Bit << InputCancel, 8, 6},
      {"no digits, operators or shift", true, Bit << InputDigit0 | Bit << InputPlus | Bit << InputShift, 0, 0},
  };
  // clang-format on
  S.KeyDirections = S.KeyDecision = S.KeyCancel = 1;
  // Groups only the newer edition has, as a newer save might carry them, read nothing here.
  S.KeyDigits = S.KeyOperators = S.KeyShift = S.KeyUp = 1;
  // Each case fills either the pressed set or the held set and clears the other one.
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    (C.Pressed ? Host.Pressed : Host.Held) = C.Buttons;
    (C.Pressed ? Host.Held : Host.Pressed) = 0;
    // Used only when keys are held: the expected value is this direction divided by 2, so 4 gives
    // 2, while a held cancel gives 6 whatever the direction.
    Host.Direction = TKeypad(C.Direction);
    // The argument picks which set ReadKey consults.
    EXPECT_EQ(S.ReadKey(C.Pressed), C.Expected);
  }
}

// Each script raises one error, and MessageOf captures its text.
TEST_F(PrimeScripterTest, TheOlderMessagesAndAStepWithoutAFrame) {
  // Common event 1 calls itself, so calling it once recurses until the call limit is reached.
  CommonEvent(1, 5, Script({{CmdCallEvent, 0, {0, 1}}}));
  Run(Script({{CmdCallEvent, 0, {0, 1}}}));
  EXPECT_EQ(testkit::MessageOf([&] { Frame(); }), "Events Call Limit Exceeded");
  S.Clear();
  // No common event 9 exists.
  Run(Script({{CmdCallEvent, 0, {0, 9}}}));
  EXPECT_EQ(testkit::MessageOf([&] { Frame(); }), "Invalid Common Event");
  S.Clear();
  // No event 7 exists.
  Run(Script({{CmdEventPosition, 0, {7, 0, 1, 1}}}));
  EXPECT_EQ(testkit::MessageOf([&] { Frame(); }), "Invalid Event Name");
  S.Clear();
  // With no frame left, a step reports that nothing ran instead of raising an error.
  EXPECT_FALSE(S.Step());
}

// A position that cannot be reached within the list ends the frame, and control returns to the
// caller's frame.
TEST_F(PrimeScripterTest, AFrameWhosePositionLeavesItsListEndsAsItsEndCommandWould) {
  struct TCase {
    const char* Name;
    bool WithEnd;
    int32_t Position;
    int32_t Ran;  // variable 2 after the run: whether the called list's command ran
  };
  // clang-format off
  const TCase Cases[] = {
      {"a list without its end command", false, 0, 1},
      {"a position past the end", true, 9, 0},
      {"a position just past the end command", true, 2, 0},
      {"a negative position", true, -3, 0},
  };
  // clang-format on
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    S.Clear();
    System->Clear();
    // The caller's frame goes on once the called one has ended.
    Run(Script({SetVar(1, 1)}));
    // The position is set on the pushed frame. A list with its end command has two entries, so 2
    // falls just past that end.
    S.PushFrame(0, Script({SetVar(2, 1)}, C.WithEnd)).Position = C.Position;
    // A single frame is enough both to end the called frame and to run the caller's command.
    Frame();
    EXPECT_EQ(Var(2), C.Ran);
    EXPECT_EQ(Var(1), 1);
    // Both frames are gone once the run ends.
    EXPECT_FALSE(S.IsRunning());
  }
}

// Here p0 is variable 1, p1 asks to wait and p3 turns on decision; the arguments after p4 belong
// to the newer layout and are ignored.
TEST_F(PrimeScripterTest, KeyInputWithWaitStoresTheKeyWithoutMeasuringTime) {
  Run(Script({{CmdKeyInput, 0, {1, 1, 0, 1, 0, 0, 0, 2, 1}}, SetVar(3, 1)}));
  // With no key down the command keeps waiting, so variable 1 stays 0 and the next command does
  // not run.
  Frames(12);
  EXPECT_EQ(Var(1), 0);
  Host.Pressed = 1u << InputDecision;
  Frame();
  // Decision gives 5, the same value as in the ReadKey table.
  EXPECT_EQ(Var(1), 5);
  EXPECT_EQ(Var(2), 0) << "no key time";
  EXPECT_EQ(Var(3), 1);
}

// The battle the command hands over, and the calls into the audio library.
class TBattleHost : public TFakeHost {
 public:
  // Records every battle request in the order it is handed over.
  std::vector<TLcfgBattleRequest> Battles;
  int Resets = 0;
  void StartBattle(const TLcfgBattleRequest& R) override { Battles.push_back(R); }
  void ReturnToTitle() override { ++Resets; }
};

// A function-local static that the capture-free lambdas below can reach. It outlives each test,
// which is why it is cleared before binding.
std::vector<std::string>& AudioCalls() {
  static std::vector<std::string> Calls;
  return Calls;
}

TEST(PrimeSceneCommands, TheBattleLayoutHasNoConditionLayoutOrTerrainAndTheTitleStopsTheLibrarysAudio) {
  EditionGuard Prime(TEdition::Prime);
  platform::headless::InstallHeadless();
  TLcfDataBase Db;
  TBattleHost Host;
  SetLcfgHost(&Host);
  TLcfgSystem System;
  LcfgSystem = &System;
  // Starts from the built-in procedures and replaces only the two stop calls.
  TChoraleProcs Procs = BuiltInChorale();
  Procs.StopMusic = [] {
    AudioCalls().push_back("stop music");
    return int32_t(0);
  };
  Procs.StopSound = [] {
    AudioCalls().push_back("stop sounds");
    return int32_t(0);
  };
  AudioCalls().clear();
  BindChorale(&Procs);
  TLcfgScripter S;
  // The first battle's p0 of 1 reads the troop from the variable named in p1, so troop 6 comes
  // from variable 2.
  System.SetVariable(2, 6);
  // Set to 9, yet the expected terrain is 0, so neither this field nor the argument 5 supplies it.
  System.BattleTerrainId = 9;
  // The newer layout's condition 7, layout 3 and terrain 5 are not read.
  S.PushFrame(0, Script({{CmdBattle, 0, {1, 2, 2, 1, 1, 1, 7, 3, 5}},
                         {CmdBattle, 0, {0, 4, 1, 0, 0, 0}, "Cave"},
                         {CmdReturnToTitle, 0, {}}}));
  // At most five updates, stopping as soon as the list has finished.
  for (int I = 0; I < 5 && S.IsRunning(); ++I) S.UpdateMain();
  // The globals are unbound before the ASSERT below, so an early return on failure leaves nothing
  // pointing at these locals.
  BindChorale(nullptr);
  LcfgSystem = nullptr;
  SetLcfgHost(nullptr);
  // Asserting the count first keeps Battles[1] below within the vector.
  ASSERT_EQ(Host.Battles.size(), 2u);
  const TLcfgBattleRequest& A = Host.Battles[0];
  EXPECT_EQ(A.TroopId, 6) << "by variable";
  EXPECT_EQ(A.Condition, TBattleCondition::Normal);
  EXPECT_EQ(A.Layout, 0);
  EXPECT_EQ(A.TerrainId, 0) << "the terrain under the hero (none here), not the argument";
  EXPECT_FALSE(A.StartedByEvent);
  EXPECT_TRUE(A.EscapeAllowed);
  EXPECT_FALSE(A.DefeatEndsGame);
  EXPECT_TRUE(A.FirstStrike);
  const TLcfgBattleRequest& B = Host.Battles[1];
  EXPECT_EQ(B.TroopId, 4);
  EXPECT_EQ(B.Backdrop, "Cave");
  EXPECT_FALSE(B.EscapeAllowed);
  EXPECT_TRUE(B.DefeatEndsGame);
  EXPECT_EQ(Host.Resets, 1);
  // Music is stopped before sounds.
  EXPECT_EQ(AudioCalls(), (std::vector<std::string>{"stop music", "stop sounds"}));
  EXPECT_FALSE(System.MusicRestartPending) << "the library alone is asked";
}

// The same one-command run is tried in both editions against a host that refuses events.
TEST(PrimeScripterRun, TheMainRunHasNoBattleSceneGate) {
  for (TEdition E : {TEdition::Nova, TEdition::Prime}) {
    EditionGuard Guard(E);
    platform::headless::InstallHeadless();
    TLcfDataBase Db;
    TGatedHost Host;
    SetLcfgHost(&Host);
    TLcfgSystem System;
    LcfgSystem = &System;
    TLcfgScripter S;
    S.PushFrame(0, Script({SetVar(1, 4)}));
    // One main update decides the result: the older edition runs the command and the newer edition
    // does not.
    S.UpdateMain();
    EXPECT_EQ(System.GetVariable(1), E == TEdition::Prime ? 4 : 0);
    // Reset on every pass, because System and Host are locals of the loop body.
    LcfgSystem = nullptr;
    SetLcfgHost(nullptr);
  }
}

}  // namespace
