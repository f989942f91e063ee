// Map events and the interpreter together, on a small map: which event the main interpreter
// takes, an event released when its own frame ends, parallel pages across a save, erasing,
// calls of event pages, character references, and frames unbound when the map changes.
#include <gtest/gtest.h>

#include "game/LGD_CommonEvent.h"
#include "game/LGD_Event.h"
#include "game/LGD_Scripter.h"
#include "tests/game/ScripterKit.h"
#include "tests/game/WorldKit.h"

using namespace scriptkit;

namespace {

// Installs its own common-event runner as the global LcfgCommonEvent for each test, so common
// events run inside the same world as the map and the main interpreter.
class MapEventScripterTest : public worldkit::TScripterWorldTest<TFakeHost> {
 protected:
  void SetUp() override {
    TScripterWorldTest::SetUp();
    LcfgCommonEvent = &Common;
  }
  // The global is cleared before the base teardown, because it points at the member Common, which
  // is destroyed with the fixture.
  void TearDown() override {
    LcfgCommonEvent = nullptr;
    TScripterWorldTest::TearDown();
  }
  // A page of a new event at (X, Y) running List.
  TLcfEventPageItem& Event(int32_t X, int32_t Y, uint8_t Trigger, const TLcfEventScriptList& List) {
    TLcfEventPageItem& P = W.AddEvent(X, Y, Trigger);
    P.Script = List;
    return P;
  }
  // Dereferences the found event without a check, so the id must exist on the entered map; ids
  // follow the order of the Event calls, starting at 1.
  TLcfgEventItem& E(int32_t Id) { return *W.Map->Events.ItemById(Id); }
  // A map frame: the characters, then the main interpreter.
  void Frame() {
    // Common.Update sits between the characters and the main interpreter, so tests that rely on
    // common events step with Frame rather than S.UpdateMain alone.
    W.Frame();
    Common.Update();
    S.UpdateMain();
  }
  TLcfgCommonEvent Common;
};

TEST_F(MapEventScripterTest, TheFirstRequestedEventRunsFirstAndTheOthersWait) {
  Event(2, 2, 0, Script({SetVar(5, 1), Wait(0)}));
  Event(4, 2, 0, Script({IfVar(5, 0, 1), SetVar(6, 1, 1), Else(), SetVar(6, 2, 1), EndIf()}));
  W.Enter(8, 8);
  // Event 2 is started before event 1, yet after one update event 1 has run (variable 5 is 1) and
  // event 2 is still requested; its later run sees variable 5 at 1 and takes the first branch, so
  // variable 6 becomes 1, not 2.
  E(2).Start();
  E(1).Start();
  S.UpdateMain();
  EXPECT_EQ(Var(5), 1);
  EXPECT_EQ(Var(6), 0);
  EXPECT_TRUE(E(2).StartRequested);
  S.UpdateMain();
  EXPECT_EQ(Var(6), 1) << "event 2 ran after event 1";
}

TEST_F(MapEventScripterTest, AnEventAboveAnAutoStartCommonEventIsReleasedWhenItsFrameEnds) {
  while (LcfCommonEvent->Count() < 1) LcfCommonEvent->Add();
  TLcfCommonEventItem& Auto = *LcfCommonEvent->ItemById(1);
  Auto.Trigger = TLcfgCommonEventItem::AutoStart;
  Auto.UseSwitch = true;
  Auto.SwitchId = 1;
  Auto.Script =
      Script({IfVar(5, 0, 1), SetVar(7, 1, 1), EndIf(), Wait(5), {CmdChangeSwitches, 0, {0, 1, 0, 1}}});
  Common.Reset();
  W.System->SetSwitch(1, 1);
  Event(2, 2, 0, Script({SetVar(5, 1)}));
  W.Enter(8, 8);
  E(1).Start();
  ASSERT_TRUE(E(1).Started);
  S.UpdateMain();
  EXPECT_EQ(Var(5), 1);
  EXPECT_EQ(Var(7), 1) << "the common event below ran after the event above it";
  EXPECT_TRUE(S.IsRunning());
  EXPECT_FALSE(E(1).Started) << "the event moves and starts again while the common event waits";
}

TEST_F(MapEventScripterTest, AParallelPageTurnsEveryFrameAndSurvivesASaveOnTheSamePage) {
  TLcfEventPageItem& P = Event(2, 2, 4, Script({AddVar(1, 1), Wait(1)}));
  P.MoveType = 0;
  // The second page waits for switch 9, which is off, so the parallel page 1 stays chosen until
  // the switch turns on below.
  TLcfEventPageItem& Other = *W.Source.Events.ItemById(1)->Pages.Add();
  Other.Condition.Flags = 1;
  Other.Condition.SwitchAId = 9;
  Other.Trigger = 4;
  Other.Script = Script({AddVar(2, 1)});
  W.Enter(8, 8);
  Frame();
  EXPECT_EQ(Var(1), 1);
  Frame();
  Frame();
  TByteWriter Saved;
  E(1).SaveToStream(Saved);

  // A fresh event loaded from the bytes must resume the parallel run with the same pending wait.
  TLcfgEventItem Loaded(1);
  TByteReader R(Saved.Bytes());
  Loaded.LoadFromStream(R);
  EXPECT_TRUE(Loaded.Scripter.IsRunning());
  EXPECT_EQ(Loaded.Scripter.WaitFrames, E(1).Scripter.WaitFrames);

  W.System->SetSwitch(9, 1);
  Loaded.UpdatePage();
  EXPECT_FALSE(Loaded.Scripter.IsRunning()) << "a page change starts the parallel run afresh";
}

TEST_F(MapEventScripterTest, CommandsReachTheEventOfTheirFrameAndOtherEventsPages) {
  Event(3, 4, 0,
        Script({{CmdChangeVariables, 0, {0, 1, 1, 0, 6, 10005, 1}},
                {CmdChangeVariables, 0, {0, 2, 2, 0, 6, 10001, 2}},
                {CmdCallEvent, 0, {1, 2, 1}},
                {CmdEraseEvent}}));
  // Event 2 reads 10005 too; called from event 1, it stores its own x, 5, not event 1's 3.
  Event(5, 5, 0, Script({{CmdChangeVariables, 0, {0, 3, 3, 0, 6, 10005, 1}}}));
  W.Enter(8, 9);
  E(1).Start();
  S.UpdateMain();
  EXPECT_EQ(Var(1), 3) << "this event's x";
  EXPECT_EQ(Var(2), 9) << "the hero's y";
  EXPECT_EQ(Var(3), 5) << "the called page runs bound to its own event";
  EXPECT_FALSE(E(1).Active);
  // A frame bound to no event has no event 10005.
  S.PushFrame(0, Script({{CmdCallEvent, 0, {1, 10005, 1}}}));
  // With no bound event, 10005 names nothing, and the call raises an error carrying this message.
  EXPECT_EQ(testkit::MessageOf([&] { S.UpdateMain(); }), "Event ungültig.");
}

TEST_F(MapEventScripterTest, SettingUpAMapUnbindsTheFramesOfEveryInterpreter) {
  Event(2, 2, 0, Script({Wait(10)}));
  W.Enter(8, 8);
  E(1).Start();
  S.UpdateMain();
  ASSERT_EQ(S.TopFrame()->EventId, 1);
  TLcfgRegularScripter Other;
  // A second interpreter bound to event 1 checks that the map setup reaches all interpreters, not
  // only the main one.
  Other.PushScript(1, Script({Wait(1)}));
  W.Map->SetupMap(true);
  EXPECT_EQ(S.TopFrame()->EventId, 0);
  EXPECT_EQ(Other.TopFrame()->EventId, 0);
}

TEST_F(MapEventScripterTest, ThePageChosenIsTheHighestWhoseConditionsAllHold) {
  struct TCase {
    const char* Name;
    uint8_t Flags;
    int32_t Compare, Value;
    bool Holds;
  };
  // Switches 1 on, 2 off; variable 1 holds 5; item 1 held; actor 1 in the party; both timers at
  // 90 frames (1 whole second).
  // clang-format off
  const TCase Cases[] = {
      {"switch A on", 0x1, 0, 1, true},
      {"switch A off", 0x1, 0, 2, false},
      {"switch B off", 0x2, 0, 2, false},
      {"variable equal", 0x4, 0, 5, true},
      {"variable at least", 0x4, 1, 6, false},
      {"variable at most", 0x4, 2, 5, true},
      {"variable greater", 0x4, 3, 5, false},
      {"variable less", 0x4, 4, 6, true},
      {"variable different", 0x4, 5, 5, false},
      {"an unknown comparison holds", 0x4, 9, 0, true},
      {"item held", 0x8, 0, 1, true},
      {"item not held", 0x8, 0, 2, false},
      {"actor in the party", 0x10, 0, 1, true},
      {"actor not in the party", 0x10, 0, 3, false},
      {"timer at most its whole seconds", 0x20, 0, 1, true},
      {"timer below them", 0x20, 0, 0, false},
      {"second timer", 0x40, 0, 1, true},
      {"switch A and a failing variable", 0x5, 3, 5, false},
  };
  // clang-format on
  Event(2, 2, 0, Script({SetVar(9, 1)}));
  TLcfEventPageItem& Second = *W.Source.Events.ItemById(1)->Pages.Add();
  Second.Script = Script({SetVar(9, 2)});
  W.System->SetSwitch(1, 1);
  W.System->SetVariable(1, 5);
  W.Party->AddItem(1, 1);
  // 90 frames count as 1 whole second, so a timer condition of 1 second holds and one of 0 fails.
  W.Party->TimerFrames = {90, 90};
  W.Enter(8, 8);
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Only page 2's condition changes per case; every id and value is set to the case's Value, so
    // the one flag under test decides.
    TLcfEventCondition& Cond = W.Unit.Events.ItemById(1)->Pages.ItemById(2)->Condition;
    Cond.Flags = C.Flags;
    Cond.SwitchAId = Cond.SwitchBId = C.Value;
    Cond.VariableId = 1;
    Cond.VariableValue = C.Value;
    Cond.Compare = C.Compare;
    Cond.ItemId = Cond.ActorId = C.Value;
    Cond.TimerSeconds = Cond.Timer2Seconds = C.Value;
    // Switch A points back at switch 1, which is on, so only the variable comparison (5 greater
    // than 5) fails.
    if (C.Flags == 0x5) Cond.SwitchAId = 1;
    E(1).UpdatePage();
    EXPECT_EQ(E(1).PageId(), C.Holds ? 2 : 1);
  }
}

TEST_F(MapEventScripterTest, AutoStartAndTouchEventsStartThemselvesAndAnEmptyPageNever) {
  // Trigger 3 starts the event by itself; the erase keeps it from starting again in later frames,
  // so variable 1 stays at 1.
  Event(2, 2, 3, Script({AddVar(1, 1), {CmdEraseEvent}}));
  TLcfEventPageItem& Touch = Event(9, 8, 2, Script({AddVar(2, 1)}));
  Touch.MoveType = 0;
  Touch.Layer = 1;
  Event(4, 4, 3, Script({}));
  W.Enter(8, 8);
  // Event 2 stands at (9, 8), one tile right of the hero at (8, 8), and faces left toward the
  // hero.
  W.Map->Events.ItemById(2)->Facing = TLcfgCharacter::Left;
  for (int F = 0; F < 3; ++F) Frame();
  EXPECT_EQ(Var(1), 1) << "started by itself, once: it erased itself";
  EXPECT_FALSE(E(3).StartRequested) << "a page of only its end command never starts";
  // The event touch: the event steps toward the hero, who stands in its way.
  W.Map->Events.ItemById(2)->StepInDirection(TLcfgCharacter::Left);
  for (int F = 0; F < 3; ++F) Frame();
  EXPECT_EQ(Var(2), 1);
}

}  // namespace
