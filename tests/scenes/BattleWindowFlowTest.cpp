// The battle windows inside the battle scene: a full gauge takes an actor from the status
// window through its command window into the ready queue, frame by frame; a party that falls or
// flees is left no command window.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/LD_Battle.h"
#include "data/LD_Monster.h"
#include "data/LD_Player.h"
#include "data/LD_Status.h"
#include "data/Random.h"
#include "game/LGD_Monster.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "scenes/GameBattle.h"
#include "scenes/GameBattleWindows.h"
#include "tests/scenes/BattleSceneKit.h"
#include "tests/scenes/WindowRig.h"

namespace {

namespace vk = platform::vk;

class BattleWindowFlowTest : public windowtest::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    for (int32_t Id : {1, 2}) {
      TLcfPlayerItem& A = *LcfPlayer->Find(Id);
      for (size_t L = 0; L < 99; ++L) A.Params[L] = 500, A.Params[5 * 99 + L] = 10;
      A.BattleCommands = {1, 2, -1, -1, -1, -1, -1};
    }
    LcfBattle->Commands.FindOrCreate(1)->Kind = 0;
    LcfBattle->Commands.FindOrCreate(2)->Kind = 3;  // defend
    TLcfMonsterItem& Slime = *LcfMonster->FindOrCreate(1);
    Slime.Params = {300, 40, 100, 20, 30, 10};
    LcfBattle->Layout = 1;
    Scene = std::make_unique<TLcfBattleScene>();
    LcfBattleScene = Scene.get();
    battletest::JoinBattle(*System, *Scene);
    for (int32_t K : {0, 1}) Actor(K).Gauge = LcfgMonster->GetMember(K)->Gauge = 0;
    Scene->StatusWindow().SetUpAt(0);
    Scene->SetPhase(TBattlePhase::GaugesRunning);
  }
  void TearDown() override {
    battletest::LeaveBattle();
    Scene.reset();
    WindowTest::TearDown();
  }
  TLcfgPlayerItem& Actor(int32_t Index) { return *LcfgPartyInfo->GetMember(Index); }
  void Step(int Key = 0) {
    Input(Key);
    Scene->FrameUpdate();
  }
  // A scene of its own in the layout: every window closed, the gauges running from empty.
  void Restart(int Layout) {
    LcfBattle->Layout = Layout;
    Scene = std::make_unique<TLcfBattleScene>();
    LcfBattleScene = Scene.get();
    Scene->Context.Listener = Scene.get();
    LcfgBattleContext = &Scene->Context;
    for (int32_t K : {0, 1}) Actor(K).Gauge = LcfgMonster->GetMember(K)->Gauge = 0;
    Scene->StatusWindow().SetUpAt(Layout == 0 ? 104 : 0);
    Scene->SetPhase(TBattlePhase::GaugesRunning);
  }
  // The member's gauge full and its command window opened as a player opens it: at once in
  // layout 0, through the member cursor and the decision in layouts 1 and 2.
  void OpenCommandsOf(int32_t Index) {
    Actor(Index).Gauge = TLcfBattleScene::GaugeFull;
    Step();
    if (LcfBattle->Layout > 0) {
      Step();
      Step(vk::Return);
    }
  }

  std::unique_ptr<TLcfBattleScene> Scene;
};

TEST_F(BattleWindowFlowTest, AFullGaugeLeadsThroughTheCommandWindowIntoTheReadyQueue) {
  for (int Layout : {1, 2, 0}) {
    SCOPED_TRACE("layout " + std::to_string(Layout));
    LcfBattle->Layout = Layout;
    Scene->StatusWindow().SetUpAt(Layout == 0 ? 104 : 0);
    Scene->SetPhase(TBattlePhase::GaugesRunning);
    Scene->ReadyQueue.clear();
    Actor(1).Action.Reset();
    Actor(1).Acted = 0;                           // its last action is over
    Actor(1).Gauge = TLcfBattleScene::GaugeFull;  // full, not yet over
    Step();
    TLcfCommandWindow2& Command = Scene->ActorCommandWindow();
    if (Layout > 0) {
      Step();
      ASSERT_EQ(Scene->GetInputQueueEntry(0), 1);
      TLcfBattleStatusWindow& Status = Scene->StatusWindow();
      EXPECT_TRUE(Status.Active);
      EXPECT_EQ(Status.CursorIndex, 1);
      EXPECT_TRUE(Command.IsVisible());
      EXPECT_EQ(Command.ActorId, 2);
      EXPECT_FALSE(Command.Active);
      Step(vk::Return);  // the member under the cursor takes its commands
    }
    EXPECT_EQ(Scene->Phase(), TBattlePhase::CommandInput);
    ASSERT_TRUE(Command.Active);
    EXPECT_EQ(Command.X(), Layout == 2 ? 0 : Layout == 1 ? 244 : 28);
    Step(vk::Down);
    EXPECT_EQ(Command.CursorIndex, 1);
    Step(vk::Return);  // defend
    EXPECT_EQ(Actor(1).Action.SubKind, 2);
    EXPECT_EQ(Actor(1).Gauge, 0);
    EXPECT_EQ(Scene->GetInputQueueEntry(0), -1);
    ASSERT_EQ(Scene->ReadyQueue.size(), 1u);
    EXPECT_EQ(Scene->ReadyQueue[0], &Actor(1));
    EXPECT_EQ(Scene->Phase(), TBattlePhase::GaugesRunning);
  }
}

// The last standing member falls while its command window waits: the window goes (layout 1
// keeps it in its place without its cursor) before the 60 frames up to the defeat's message,
// and the decision key chooses nothing for the fallen.
TEST_F(BattleWindowFlowTest, WhenThePartyFallsNoCommandWindowWaitsForTheFallen) {
  constexpr int32_t Down = 1;  // cannot act and never wears off in battle
  while (LcfStatus->Count() < Down) LcfStatus->Add();
  LcfStatus->Find(Down)->Restriction = 1;
  for (int Layout : {0, 1, 2}) {
    SCOPED_TRACE("layout " + std::to_string(Layout));
    Restart(Layout);
    for (int32_t K : {0, 1}) Actor(K).RemoveState(Down);
    OpenCommandsOf(1);
    TLcfCommandWindow2& Command = Scene->ActorCommandWindow();
    ASSERT_TRUE(Command.Active);
    ASSERT_EQ(Scene->Phase(), TBattlePhase::CommandInput);
    Actor(0).AddState(Down);
    Actor(1).AddState(Down);
    for (int Frame = 0; Frame < 20; ++Frame) {
      SCOPED_TRACE("frame " + std::to_string(Frame));
      Step(Frame % 2 == 0 ? vk::Return : 0);
      ASSERT_TRUE(Scene->DefeatPending);
      EXPECT_EQ(Command.IsVisible(), Layout == 1);
      EXPECT_FALSE(Command.Active);
      EXPECT_FALSE(Command.CursorShown);
      EXPECT_FALSE(Scene->StatusWindow().CursorShown) << "no member cursor over the fallen";
      EXPECT_EQ(Scene->Phase(), TBattlePhase::GaugesRunning);
      EXPECT_TRUE(Scene->ReadyQueue.empty());
    }
  }
}

// The party flees while the second member's command window waits (it opened before the escape
// came to run): the window goes as when the party falls, and no command window opens again
// before the battle ends, however full the first member's gauge is.
TEST_F(BattleWindowFlowTest, AFleeingPartyIsOfferedNoMoreCommands) {
  for (int Layout : {0, 1, 2}) {
    SCOPED_TRACE("layout " + std::to_string(Layout));
    Restart(Layout);
    OpenCommandsOf(1);
    TLcfCommandWindow2& Command = Scene->ActorCommandWindow();
    ASSERT_TRUE(Command.Active);
    Actor(0).Gauge = TLcfBattleScene::GaugeFull;
    Scene->BeginEscape();
    for (int Frame = 0; Frame < 30; ++Frame) {
      SCOPED_TRACE("frame " + std::to_string(Frame));
      Step(Frame % 2 == 0 ? vk::Return : 0);
      EXPECT_EQ(Command.IsVisible(), Layout == 1);
      EXPECT_FALSE(Command.Active);
      EXPECT_FALSE(Command.CursorShown);
      EXPECT_EQ(Command.ActorId, 2) << "not laid out for the first member";
      EXPECT_FALSE(Scene->StatusWindow().CursorShown);
      EXPECT_EQ(Actor(0).Gauge, TLcfBattleScene::GaugeFull);
      EXPECT_EQ(Scene->Phase(), TBattlePhase::Escaping);
    }
  }
}

// While the party flees the enemies go on as in the fight: their gauges fill, and one that runs
// over is queued and chooses its action, with the same draws in the same order.
TEST_F(BattleWindowFlowTest, TheEnemiesGoOnWhileThePartyFlees) {
  struct TEnemySide {
    std::vector<int32_t> Gauges;  // both enemies', frame after frame
    std::vector<TLcfgUnitItem*> Ready;
    std::vector<int32_t> Actions;  // each queued one's kind, target kind and index
    int NextDraw = 0;
    bool operator==(const TEnemySide&) const = default;
  };
  for (int Layout : {0, 1, 2}) {
    SCOPED_TRACE("layout " + std::to_string(Layout));
    auto Play = [&](bool Flee) {
      Restart(Layout);
      Randomize(7);
      for (int32_t K : {0, 1}) {
        Actor(K).Acted = 1;  // both members' actions under way
        LcfgMonster->GetMember(K)->Setup(1);
        LcfgMonster->GetMember(K)->Gauge = 0;
      }
      TLcfgMonsterItem& First = *LcfgMonster->GetMember(0);
      First.Gauge = TLcfBattleScene::GaugeFull;  // full: it runs over on the first frame
      if (Flee) Scene->BeginEscape();
      TEnemySide Side;
      for (int Frame = 0; Frame < 20; ++Frame) {
        Step();
        for (int32_t K : {0, 1}) Side.Gauges.push_back(LcfgMonster->GetMember(K)->Gauge);
      }
      EXPECT_EQ(Scene->Phase(), Flee ? TBattlePhase::Escaping : TBattlePhase::GaugesRunning);
      Side.Ready = Scene->ReadyQueue;
      for (const TLcfgUnitItem* U : Side.Ready)
        Side.Actions.insert(Side.Actions.end(),
                            {int32_t(uint8_t(U->Action.Kind)), int32_t(uint8_t(U->Action.TargetKind)),
                             U->Action.TargetIndex});
      Side.NextDraw = Random(1 << 30);
      return Side;
    };
    const TEnemySide Fighting = Play(false), Fleeing = Play(true);
    ASSERT_EQ(Fighting.Ready.size(), 1u) << "the first enemy's gauge ran over";
    EXPECT_GT(Fighting.Gauges.back(), Fighting.Gauges[1]) << "the second one's fills";
    EXPECT_EQ(Fleeing.Gauges, Fighting.Gauges);
    EXPECT_EQ(Fleeing.Ready, Fighting.Ready);
    EXPECT_EQ(Fleeing.Actions, Fighting.Actions);
    EXPECT_EQ(Fleeing.NextDraw, Fighting.NextDraw);
  }
}

}  // namespace
