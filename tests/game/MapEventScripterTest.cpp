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

class MapEventScripterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LcfgScripter = &S;
    LcfgCommonEvent = &Common;
    SetScripterHost(&Host);
    WorldHooks().InterpreterRunning = [this] { return S.IsRunning(); };
  }
  void TearDown() override {
    SetScripterHost(nullptr);
    LcfgCommonEvent = nullptr;
    LcfgScripter = nullptr;
  }
  // A page of a new event at (X, Y) running List.
  TLcfEventPageItem& Event(int32_t X, int32_t Y, uint8_t Trigger, const TLcfEventScriptList& List) {
    TLcfEventPageItem& P = W.AddEvent(X, Y, Trigger);
    P.Script = List;
    return P;
  }
  TLcfgEventItem& E(int32_t Id) { return *W.Map->Events.ItemById(Id); }
  // A map frame: the characters, then the main interpreter.
  void Frame() {
    W.Frame();
    Common.Update();
    S.UpdateMain();
  }
  int32_t Var(int32_t Id) { return W.System->GetVariable(Id); }

  worldkit::TWorld W;
  TLcfgScripter S;
  TLcfgCommonEvent Common;
  TFakeHost Host;
};

TEST_F(MapEventScripterTest, TheFirstRequestedEventRunsFirstAndTheOthersWait) {
  Event(2, 2, 0, Script({SetVar(5, 1), Wait(0)}));
  Event(4, 2, 0, Script({IfVar(5, 0, 1), SetVar(6, 1, 1), Else(), SetVar(6, 2, 1), EndIf()}));
  W.Enter(8, 8);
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
  EXPECT_EQ(testkit::MessageOf([&] { S.UpdateMain(); }), "Event ungültig.");
}

TEST_F(MapEventScripterTest, SettingUpAMapUnbindsTheFramesOfEveryInterpreter) {
  Event(2, 2, 0, Script({Wait(10)}));
  W.Enter(8, 8);
  E(1).Start();
  S.UpdateMain();
  ASSERT_EQ(S.TopFrame()->EventId, 1);
  TLcfgRegularScripter Other;
  Other.PushScript(1, Script({Wait(1)}));
  W.Map->SetupMap(true);
  EXPECT_EQ(S.TopFrame()->EventId, 0);
  EXPECT_EQ(Other.TopFrame()->EventId, 0);
}

}  // namespace
