// The battle scene's flow on a scene object set up in-process: two actors against two enemies,
// the gauges driven frame by frame through the active-time step, the queues, the escape rules,
// the end of a battle and the hand-over.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/LD_Battle.h"
#include "data/LD_MonGroup.h"
#include "data/LD_Monster.h"
#include "data/LD_Player.h"
#include "data/LD_Status.h"
#include "data/Random.h"
#include "game/LGD_BattleScripter.h"
#include "game/LGD_Host.h"
#include "game/LGD_Monster.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "media/AuroraBitmap.h"
#include "media/AuroraPng.h"
#include "media/GR_System.h"
#include "platform/KeyState.h"
#include "scenes/GameBattle.h"
#include "scenes/GameHost.h"
#include "scenes/GameMessageWindow.h"
#include "tests/game/ScripterKit.h"
#include "tests/scenes/BattleSceneKit.h"
#include "tests/scenes/WindowRig.h"
#include "tests/testkit/TestHost.h"

namespace {

// The gauge value an actor must pass to be queued: the gauge table below shows that reaching
// exactly Full queues nothing, while one more point is clamped back to Full and queued.
constexpr int32_t Full = TLcfBattleScene::GaugeFull;
// Status id 2, which SetUp makes a cannot-act status (restriction 1) with a release chance of 1;
// the tests add it to stop a battler.
constexpr int32_t Stun = 2;

// Fixture for a battle scene made in-process, with actors 1 and 2 in the party against two enemies
// made from monster 1, and every gauge starting empty; the input and display come from WindowTest.
class BattleSceneTest : public windowtest::WindowTest {
 public:
  // The database edits (agility, the slime's values, the status) come before JoinBattle, so the
  // battlers it sets up are built from the edited entries.
  void SetUp() override {
    WindowTest::SetUp();
    // Both database actors get agility 10 at every level, which is what the Step constant's
    // arithmetic relies on.
    for (int32_t Id : {1, 2}) Agility(*LcfPlayer->Find(Id), 10);
    TLcfMonsterItem& Slime = *LcfMonster->FindOrCreate(1);
    Slime.Name = "Slime";
    // The first two values are the HP and SP an unharmed enemy starts from: the command tests
    // below expect 300 HP and 40 SP after setup.
    Slime.Params = {300, 40, 100, 20, 30, 10};
    while (LcfStatus->Count() < Stun) LcfStatus->Add();
    LcfStatus->Find(Stun)->Restriction = 1;  // cannot act
    LcfStatus->Find(Stun)->ReleaseChance = 1;
    // The enemy-list test changes this to 0; every other test runs with layout 1.
    LcfBattle->Layout = 1;
    Scene = std::make_unique<TLcfBattleScene>();
    // The scene is published through the global before joining, and TearDown clears that global
    // before the scene is destroyed.
    LcfBattleScene = Scene.get();
    // Switches the system to the battle scene, links the scene's context, resets the players, adds
    // members 1 and 2, and sets up troop indices 1 and 2 from monster 1.
    battletest::JoinBattle(*System, *Scene);
    // The gauges are zeroed after joining, so each test starts from empty gauges whatever the
    // setup put in them.
    for (int32_t K : {0, 1}) Actor(K).Gauge = Enemy(K).Gauge = 0;
    // The first status window stands open: the active time runs only then.
    static_cast<TLcfWindow&>(Scene->StatusWindow()).SetUp(76, 160, 244, 80, false);
    // The phase is set last, once the status window that the active time depends on is open.
    Scene->SetPhase(TBattlePhase::GaugesRunning);
  }
  // Teardown runs in the reverse order of setup: the globals are cleared first, so nothing can
  // reach the scene once it is freed, and only then is the window rig torn down.
  void TearDown() override {
    battletest::LeaveBattle();
    Scene.reset();
    WindowTest::TearDown();
  }

  // The parameters form one flat array of 99 entries per block. This fills block 0 with 500 and
  // block 5 (indices 495 to 593) with Value at every level; for example, Value 10 writes 10 to
  // Params[495] through Params[593].
  static void Agility(TLcfPlayerItem& A, int Value) {
    for (size_t L = 0; L < 99; ++L) {
      A.Params[L] = 500;
      A.Params[5 * 99 + L] = uint16_t(Value);
    }
  }
  // Index is the 0-based position in the party, not the database actor id: Actor(1) is database
  // actor 2.
  TLcfgPlayerItem& Actor(int32_t Index) { return *LcfgPartyInfo->GetMember(Index); }
  // Index is the 0-based troop index.
  TLcfgMonsterItem& Enemy(int32_t Index) { return *LcfgMonster->GetMember(Index); }
  // Reads the input queue slot by slot; an empty slot reads -1, and the expected vectors below
  // have one entry per slot.
  std::vector<int> Queue() const {
    std::vector<int> Q;
    for (int I = 0; I < TLcfBattleScene::InputQueueSize; ++I) Q.push_back(Scene->GetInputQueueEntry(I));
    return Q;
  }
  // Each frame takes an input snapshot before stepping the active time, in the same order the
  // scene's own frame would use.
  void ActiveTime(int Frames = 1) {
    for (int I = 0; I < Frames; ++I) {
      Input();
      Scene->UpdateActiveTime();
    }
  }

  std::unique_ptr<TLcfBattleScene> Scene;
};

// Four battlers of agility 10: S = 40, so each gains 300000 div ((40 * 100) div 11) = 826 a
// frame.
constexpr int32_t Step = 300000 / (40 * 100 / 11);

// One row of the gauge table: a phase and wait-mode setting, the first actor's gauge before one
// frame, and the expected results.
struct TGaugeCase {
  const char* Name;
  TBattlePhase Phase;
  // Copied into System->BattleWaitMode for the case.
  bool WaitMode;
  int32_t Start;
  int32_t After;  // the first actor's gauge after one frame
  // The expected input queue after the frame.
  std::vector<int> Queue;
};

// Each row traces one frame from the row's Start value. For example, Full - Step + 1 gains Step,
// which puts it one past Full; it is clamped to Full and actor 0 is queued. In wait mode the
// gauges stand still during command input, and the party command holds them in either mode.
TEST_F(BattleSceneTest, ActorGaugesFillByAgilityAndQueueOnlyPastFull) {
  using P = TBattlePhase;
  // clang-format off
  const TGaugeCase Cases[] = {
      {"one step from empty",                   P::GaugesRunning, false, 0,                0 + Step, {-1, -1, -1, -1, -1}},
      {"reaching exactly full is not yet over", P::GaugesRunning, false, Full - Step,      Full,     {-1, -1, -1, -1, -1}},
      {"one past full is clamped and queued",   P::GaugesRunning, false, Full - Step + 1,  Full,     {0, -1, -1, -1, -1}},
      {"wait mode: still while a command is chosen", P::CommandInput, true, 1000,       1000,     {-1, -1, -1, -1, -1}},
      {"wait mode: running between commands",  P::GaugesRunning, true, 1000,             1000 + Step, {-1, -1, -1, -1, -1}},
      {"active mode: running while a command is chosen", P::CommandInput, false, 1000,  1000 + Step, {-1, -1, -1, -1, -1}},
      {"the party command holds every gauge",   P::PartyCommand, false, 1000,             1000,     {-1, -1, -1, -1, -1}},
  };
  // clang-format on
  for (const TGaugeCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Scene->SetPhase(C.Phase);
    System->BattleWaitMode = C.WaitMode;
    // The queue is emptied before every row, because an earlier row may have queued actor 0.
    for (int I = 0; I < TLcfBattleScene::InputQueueSize; ++I) Scene->SetInputQueueEntry(I, -1);
    Actor(0).Gauge = C.Start;
    // The second actor starts empty, so one frame can never bring it past Full and only the first
    // actor can appear in the queue.
    Actor(1).Gauge = 0;
    ActiveTime();
    EXPECT_EQ(Actor(0).Gauge, C.After);
    EXPECT_EQ(Queue(), C.Queue);
  }
}

TEST_F(BattleSceneTest, AnActorThatCannotActIsNeitherFilledNorKeptInTheQueue) {
  // Both gauges sit one point short of Full, so a single frame of Step takes both past it; they
  // queue as 0 then 1, the party order.
  Actor(1).Gauge = Full - 1;
  Actor(0).Gauge = Full - 1;
  ActiveTime();
  ASSERT_EQ(Queue(), (std::vector<int>{0, 1, -1, -1, -1}));
  // Adding the cannot-act status to the first actor must freeze its gauge and drop it from the
  // input queue on the next frame.
  Actor(0).AddState(Stun);
  const int32_t Before = Actor(0).Gauge;
  ActiveTime();
  EXPECT_EQ(Actor(0).Gauge, Before);
  // The second actor's entry moves up to slot 0, and the freed slot reads -1.
  EXPECT_EQ(Queue(), (std::vector<int>{1, -1, -1, -1, -1})) << "the later entry moves up";
}

// Both enemies are past Full, yet nothing queues while EnemiesMayAct is false. Once it is true,
// only one enemy is queued per frame, enemy 0 first.
TEST_F(BattleSceneTest, AtMostOneEnemyIsQueuedPerFrameAndOnlyWhileEnemiesMayAct) {
  Enemy(0).Gauge = Enemy(1).Gauge = Full + 1;
  Scene->EnemiesMayAct = false;
  ActiveTime();
  EXPECT_TRUE(Scene->ReadyQueue.empty());
  Scene->EnemiesMayAct = true;
  ActiveTime();
  ASSERT_EQ(Scene->ReadyQueue.size(), 1u);
  EXPECT_EQ(Scene->ReadyQueue[0], &Enemy(0));
  // Queueing an enemy empties its gauge and marks it as having acted.
  EXPECT_EQ(Enemy(0).Gauge, 0);
  EXPECT_EQ(Enemy(0).Acted, 1);
  // After an enemy is queued, LastActorId reads -1.
  EXPECT_EQ(Scene->LastActorId, -1);
  // BattleTurn counts the actions queued so far, so the first queued enemy brings it to 1.
  EXPECT_EQ(LcfgPartyInfo->BattleTurn, 1);
  ActiveTime();
  ASSERT_EQ(Scene->ReadyQueue.size(), 2u);
  EXPECT_EQ(Scene->ReadyQueue[1], &Enemy(1));
}

// With FirstStrike set, the enemy's queued action is taken off the ready queue without running:
// the actor keeps its HP and the enemy's Acted stays 0.
TEST_F(BattleSceneTest, FirstStrikeDropsTheEnemysAction) {
  Scene->FirstStrike = true;
  Scene->QueueEnemy(0);
  // The attack is filled in after queueing, so it is only read when ExecuteNextReady runs the
  // entry.
  Enemy(0).Action.Kind = TActionKind::Basic;
  Enemy(0).Action.SubKind = TBasicAction::Attack;
  Enemy(0).Action.TargetKind = TTargetKind::Actor;
  Enemy(0).Action.TargetIndex = 0;
  const int32_t Hp = Actor(0).Hp;
  Scene->ExecuteNextReady();
  EXPECT_TRUE(Scene->ReadyQueue.empty());
  EXPECT_EQ(Actor(0).Hp, Hp);
  EXPECT_EQ(Enemy(0).Acted, 0);
  // FirstStrike stays set after a dropped action, so every enemy action that follows is dropped
  // too.
  EXPECT_TRUE(Scene->FirstStrike) << "a dropped action does not end it";
}

// One row of the escape table; Condition is cast straight to TBattleCondition, and the row names
// give the meaning of the numbers 0 to 4.
struct TEscapeCase {
  const char* Name;
  bool Allowed;
  bool FirstStrike;
  int Condition;
  int32_t Turns;  // actions queued so far
  bool Party;     // the party command's escape
  bool Actor;     // an actor's escape command
};

// From the table: with escape allowed, the party command's escape holds for normal with first
// strike, for initiative before any action is queued, for surround, and for pincer with first
// strike. It fails for plain normal, back attack, and initiative after an action. The actor's
// escape fails only for pincer and when escape is not allowed.
TEST_F(BattleSceneTest, EscapeRulesOfThePartyCommandAndOfTheActorsCommand) {
  // clang-format off
  const TEscapeCase Cases[] = {
      {"normal battle",                   true,  false, 0, 0, false, true},
      {"normal battle with first strike", true,  true,  0, 0, true,  true},
      {"initiative",                      true,  false, 1, 0, true,  true},
      {"initiative after an action",      true,  false, 1, 1, false, true},
      {"back attack",                     true,  false, 2, 0, false, true},
      {"surround",                        true,  false, 3, 0, true,  true},
      {"pincer",                          true,  true,  4, 0, true,  false},
      {"not allowed",                     false, true,  1, 0, false, false},
  };
  // clang-format on
  for (const TEscapeCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Scene->EscapeAllowed = C.Allowed;
    Scene->FirstStrike = C.FirstStrike;
    Scene->Condition = TBattleCondition(C.Condition);
    // BattleTurn stands for the number of actions queued so far.
    LcfgPartyInfo->BattleTurn = C.Turns;
    EXPECT_EQ(Scene->PartyEscapePossible(), C.Party);
    EXPECT_EQ(Scene->ActorMayEscape(), C.Actor);
  }
}

TEST_F(BattleSceneTest, QueueingAnActorEmptiesItsGaugeAndTakesItOutOfTheInputQueue) {
  // Both gauges start past Full, so one frame queues both actors.
  Actor(0).Gauge = Actor(1).Gauge = Full + 1;
  ActiveTime();
  ASSERT_EQ(Queue(), (std::vector<int>{0, 1, -1, -1, -1}));
  Actor(0).Action.Kind = TActionKind::Basic;
  Actor(0).Action.SubKind = TBasicAction::Defend;  // defend: needs no target
  // Queueing moves the actor from the input queue to the ready queue: its gauge empties, Acted and
  // its TurnCount become 1, and the party's BattleTurn becomes 1.
  Scene->QueueActor(0);
  EXPECT_EQ(Queue(), (std::vector<int>{1, -1, -1, -1, -1}));
  EXPECT_EQ(Actor(0).Gauge, 0);
  EXPECT_EQ(Actor(0).Acted, 1);
  ASSERT_EQ(Scene->ReadyQueue.size(), 1u);
  EXPECT_EQ(Scene->ReadyQueue[0], &Actor(0));
  EXPECT_EQ(LcfgPartyInfo->BattleTurn, 1);
  EXPECT_EQ(Actor(0).TurnCount, 1);
}

TEST_F(BattleSceneTest, AnEscapeWithoutAResultHandleHandsBackToTheMapWithItsCounters) {
  // A default result handle means no event is waiting on the outcome, so the escape returns
  // straight to the map.
  Scene->Result = TLcfgBranchResult();
  // EndBattle leaves by throwing ELcfBattleEnd, after switching the scene to the map and counting
  // both the battle and the escape.
  EXPECT_THROW(Scene->EndBattle(TBattleResult::Escape), ELcfBattleEnd);
  EXPECT_TRUE(System->InScene(TSceneId::Map));
  EXPECT_EQ(LcfgPartyInfo->Battles, 1);
  EXPECT_EQ(LcfgPartyInfo->Escapes, 1);
  EXPECT_EQ(Scene->EndState, TLcfBattleScene::TEndState::Ended);
}

// After a defeat the game goes on to the map in two cases: the battle allows defeat, or the
// database's DefeatContinues is set for an encounter. An event's battle ignores the database
// setting.
TEST_F(BattleSceneTest, ALostBattleEndsTheGameUnlessDefeatIsAllowedOrTheDatabaseGoesOn) {
  struct TCase {
    const char* Name;
    bool DefeatAllowed, EventBattle;
    int32_t DatabaseGoesOn;
    TSceneId Then;
  };
  const TCase Cases[] = {
      {"an encounter", false, false, 0, TSceneId::GameOver},
      {"an encounter, the database goes on", false, false, 1, TSceneId::Map},
      {"an event's battle ignores the database", false, true, 1, TSceneId::GameOver},
      {"an event's battle that allows defeat", true, true, 0, TSceneId::Map},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Each row sets the battle scene again, because the previous row's EndBattle moved to another
    // scene.
    System->SetScene(TSceneId::Battle);
    Scene->DefeatAllowed = C.DefeatAllowed;
    Scene->EventBattle = C.EventBattle;
    LcfBattle->DefeatContinues = C.DatabaseGoesOn;
    LcfBattle->DefeatValue = 99;  // no such common event: nothing is pushed
    // Every row leaves through the thrown ELcfBattleEnd; only the scene it lands on differs.
    EXPECT_THROW(Scene->EndBattle(TBattleResult::Defeat), ELcfBattleEnd);
    EXPECT_EQ(System->Scene(), C.Then);
  }
}

// Two slimes worth 7 experience and 5 gold each give 14 experience to the member still standing
// and 10 gold to the party; the member at 0 HP gets no experience.
TEST_F(BattleSceneTest, AVictoryGivesItsExperienceToTheMembersStillStandingOnly) {
  TLcfMonsterItem& Slime = *LcfMonster->Find(1);
  Slime.Exp = 7;
  Slime.Gold = 5;
  // The troop is set up again after the edit to Exp and Gold, because JoinBattle set it up before
  // these values were given.
  for (int32_t K : {1, 2}) LcfgMonster->FindOrCreate(K)->Setup(1);
  Actor(1).Hp = 0;
  const int32_t Standing = Actor(0).Exp, Fallen = Actor(1).Exp, Gold = LcfgPartyInfo->Gold;
  // The player reads the victory's messages through, a page at a time, as the program shows them.
  int Polls = 0;
  // Called on every input poll: Return is pressed every tenth poll to page through the messages,
  // and after 5000 polls the hook throws, so messages that never close fail the test instead of
  // hanging it.
  InputUpdate = [&] {
    if (++Polls > 5000) throw std::runtime_error("the victory's messages never closed");
    Input(Polls % 10 == 0 ? platform::vk::Return : 0);
  };
  // Victory ends the battle by throwing ELcfBattleEnd once the messages are read.
  EXPECT_THROW(Scene->Victory(), ELcfBattleEnd);
  // The hook captures local variables, so it is cleared before they go out of scope.
  InputUpdate = nullptr;
  EXPECT_EQ(Actor(0).Exp, Standing + 14);
  EXPECT_EQ(Actor(1).Exp, Fallen) << "a fallen member gains nothing";
  EXPECT_EQ(LcfgPartyInfo->Gold, Gold + 10);
}

TEST_F(BattleSceneTest, ATimerCountingInBattleAbortsTheBattleWhenItRunsOut) {
  struct TCase {
    const char* Name;
    int32_t Timer;
    bool InBattle;
    bool Aborts;
  };
  const TCase Cases[] = {{"timer 1 counting in battle", 0, true, true},
                         {"timer 2 counting in battle", 1, true, true},
                         {"a timer kept on the map", 0, false, false}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    System->SetScene(TSceneId::Battle);
    // The previous row ended the battle, so each row restores a running battle, an empty result
    // handle and a fresh troop.
    Scene->EndState = TLcfBattleScene::TEndState::Running;
    Scene->Result = TLcfgBranchResult();
    for (int32_t K : {1, 2}) LcfgMonster->FindOrCreate(K)->Setup(1);  // an ended battle let the troop go
    LcfgPartyInfo->SetTimer(C.Timer, 1);                              // 119 frames
    // The last argument decides whether the timer keeps counting in battle; only a timer that
    // counts in battle can abort it.
    LcfgPartyInfo->StartTimer(C.Timer, true, C.InBattle);
    for (int I = 0; I < 59; ++I) Scene->FrameUpdate();  // one second left
    EXPECT_TRUE(System->InScene(TSceneId::Battle));
    if (C.Aborts) {
      // The next frame uses up the remaining time, ends the battle on the map and counts it as one
      // battle.
      EXPECT_THROW(Scene->FrameUpdate(), ELcfBattleEnd);
      EXPECT_TRUE(System->InScene(TSceneId::Map));
      EXPECT_EQ(LcfgPartyInfo->Battles, 1);
    } else {
      EXPECT_NO_THROW(Scene->FrameUpdate());
      EXPECT_TRUE(System->InScene(TSceneId::Battle));
    }
    // The timer is stopped and the battle counter reset, so the next row starts from zero.
    LcfgPartyInfo->StopTimer(C.Timer);
    LcfgPartyInfo->Battles = 0;
  }
}

// The encounter hook would turn a Normal condition into Surround, yet for both Normal and
// BackAttack the scene must end up with the request's own condition.
TEST_F(BattleSceneTest, AnEventsBattleTakesItsOwnConditionOverTheOneTheTerrainGave) {
  testkit::TTestHostOf<TScenesHost> Host(ProgramScenes());
  // The map's hand-over rolls a condition from the terrain when the event gave none.
  Host.Encounter = [](const TLcfgEncounterBattle& E) {
    LcfBattleScene->Condition =
        E.Condition == TBattleCondition::Normal ? TBattleCondition::Surround : E.Condition;
  };
  for (TBattleCondition Condition : {TBattleCondition::Normal, TBattleCondition::BackAttack}) {
    SCOPED_TRACE(int(Condition));
    TLcfgBattleRequest Request;
    Request.Condition = Condition;
    // StartBattle goes through the host, which calls the Encounter hook set above.
    Host.StartBattle(Request);
    EXPECT_EQ(Scene->Condition, Condition);
  }
}

// The request's layout 1 reaches the scene only when TakesLayout is set; without it the scene
// keeps the 2 it held before.
TEST_F(BattleSceneTest, AnEventsBattleTakesALayoutValueOnlyWithABackgroundFile) {
  testkit::TTestHostOf<TScenesHost> Host(ProgramScenes());
  Host.Encounter = [](const TLcfgEncounterBattle& E) { LcfBattleScene->Layout = E.Layout; };
  struct TCase {
    bool TakesLayout;
    int32_t Expected;
  };
  for (const TCase& C : {TCase{true, 1}, TCase{false, 2}}) {
    SCOPED_TRACE(C.TakesLayout);
    Scene->Layout = 2;  // what the last battle was given
    TLcfgBattleRequest Request;
    Request.Layout = 1;
    Request.TakesLayout = C.TakesLayout;
    Host.StartBattle(Request);
    EXPECT_EQ(Scene->Layout, C.Expected);
  }
}

// From the poll rule: a full wait of 80 frames takes 80 + 1 + 2 = 83 polls, and a wait ended at
// its minimum of 10 frames takes 10 + 1 + 2 = 13.
TEST_F(BattleSceneTest, AWaitEndsFromItsMinimumWhileDecisionOrShiftIsHeld) {
  struct TCase {
    const char* Name;
    int Key;
    // One snapshot before each frame, one that finds cancel not held, and two at the end.
    int Polls;
  };
  const TCase Cases[] = {{"nothing held runs the maximum", 0, 83},
                         {"decision held ends it on frame 10", platform::vk::Return, 13},
                         {"shift held ends it on frame 10", platform::vk::Shift, 13}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // The key is set before the first snapshot, so it is already held when the wait begins.
    if (C.Key) Keys.Set(C.Key, true);
    Input();
    int Polls = 0;
    InputUpdate = [&] {
      ++Polls;
      Input();
    };
    Scene->Wait(10, 80);
    InputUpdate = nullptr;
    // The key is released so the next row starts with nothing held.
    if (C.Key) Keys.Set(C.Key, false);
    EXPECT_EQ(Polls, C.Polls);
  }
}

// Each slide moves every window by 76, the party command's width. Left takes the party command
// from 0 to -76 and the status window from 76 to 0, with the actor command at 244; right moves all
// of them back by 76, which puts the actor command at 320.
TEST_F(BattleSceneTest, TheWindowsSlideNineFramesEachWayWithTheActorCommandOnTheRight) {
  Scene->PartyCommandWindow().SetUp(0, 160, 76, 80, false);
  static_cast<TLcfWindow&>(Scene->ActorCommandWindow()).SetUp(244, 160, 76, 80, false);
  Scene->SlideWindowsLeft();
  EXPECT_EQ(Scene->PartyCommandWindow().X(), -76);
  EXPECT_EQ(Scene->StatusWindow().X(), 0);
  EXPECT_EQ(Scene->ActorCommandWindow().X(), 244);
  Scene->SlideWindowsRight();
  EXPECT_EQ(Scene->PartyCommandWindow().X(), 0);
  EXPECT_EQ(Scene->StatusWindow().X(), 76);
  EXPECT_EQ(Scene->ActorCommandWindow().X(), 320);
}

// Sorting is by the second field, ascending, and ties go to the higher battler number. For
// example, keys 10, 40, 50, 50 give battlers 0 and 3, then battler 2 before battler 1 for the tie
// at 50.
TEST_F(BattleSceneTest, CompareOrderSortsByKeyThenTheHigherNumberFirst) {
  std::vector<TOrder> Order = {{1, 50, false}, {3, 40, true}, {2, 50, true}, {0, 10, false}};
  std::sort(Order.begin(), Order.end(), CompareOrder);
  std::vector<int32_t> Numbers;
  for (const TOrder& O : Order) Numbers.push_back(O.BattlerNumber);
  EXPECT_EQ(Numbers, (std::vector<int32_t>{0, 3, 2, 1}));
}

// ---- the battle-only commands

struct TCommandCase {
  const char* Name;
  scriptkit::TCmd Command;
  // Given the fixture, so a case can read enemies, actors and the scene after the command has run.
  std::function<void(BattleSceneTest&)> Check;
};

// Adds a scenes host, made after the battle setup and installed as the global host; it is
// uninstalled before the base teardown destroys the scene.
class BattleCommandTest : public BattleSceneTest {
 protected:
  void SetUp() override {
    BattleSceneTest::SetUp();
    Host.emplace(ProgramScenes());
    SetLcfgHost(&*Host);
  }
  void TearDown() override {
    SetLcfgHost(nullptr);
    BattleSceneTest::TearDown();
  }
  // The command, then setting variable 1 to 1 inside its branch (when it is one), run to the end.
  void RunCommand(const scriptkit::TCmd& C) {
    // Variable 1 is reset to 0 and is set to 1 only if the branch body runs. The loop stops after
    // at most 10 steps, so a script that never ends cannot hang the test.
    TLcfgBattleScripter& B = *LcfgBattleScripter;
    B.Clear();
    System->SetVariable(1, 0);
    B.PushFrame(0, scriptkit::Script({C, scriptkit::SetVar(1, 1, 1), {CmdBattleBranchEnd, 0}}));
    for (int I = 0; I < 10 && B.IsRunning(); ++I) B.Step();
  }
  std::optional<TScenesHost> Host;
};

// Variable 7 holds 60, so the variable-driven damage takes 300 down to 240. One percent of 1 HP
// still removes 1 HP, which kills the enemy and starts a collapse timer of 36. A troop index out
// of range, or negative, changes nothing.
TEST_F(BattleCommandTest, CommandsActOnTheRunningBattleAndIgnoreWhatLiesOutsideIt) {
  using S = BattleSceneTest;
  // clang-format off
  const TCommandCase Cases[] = {
      {"enemy HP: 50 damage", {CmdEnemyHp, 0, {0, 1, 0, 50, 0}},
       [](S& T) { EXPECT_EQ(T.Enemy(0).Hp, 250); }},
      {"enemy HP: 1 percent of 1 HP still removes 1 and may kill", {CmdEnemyHp, 0, {1, 1, 2, 1, 1}},
       [](S& T) { EXPECT_EQ(T.Enemy(1).Hp, 0); EXPECT_EQ(T.Enemy(1).CollapseTimer, 36); }},
      {"enemy HP: a troop index outside the troop", {CmdEnemyHp, 0, {2, 1, 0, 50, 1}},
       [](S& T) { EXPECT_EQ(T.Enemy(0).Hp, 300); }},
      {"enemy HP: a negative troop index", {CmdEnemyHp, 0, {-1, 1, 0, 50, 1}},
       [](S& T) { EXPECT_EQ(T.Enemy(0).Hp, 300); }},
      {"enemy HP: a percent far past 100 takes it all", {CmdEnemyHp, 0, {0, 1, 2, 1000000000, 1}},
       [](S& T) { EXPECT_EQ(T.Enemy(0).Hp, 0); }},
      {"enemy HP: damage as much as variable 7 holds", {CmdEnemyHp, 0, {0, 1, 1, 7, 0}},
       [](S& T) { EXPECT_EQ(T.Enemy(0).Hp, 240); }},
      {"enemy HP: healed", {CmdEnemyHp, 0, {1, 0, 0, 50, 0}},
       [](S& T) { EXPECT_EQ(T.Enemy(1).Hp, 51); EXPECT_EQ(T.Enemy(1).CollapseTimer, 0); }},
      {"enemy SP: 10 lost", {CmdEnemySp, 0, {0, 1, 0, 10}},
       [](S& T) { EXPECT_EQ(T.Enemy(0).Sp, 30); }},
      {"enemy SP: a troop index outside the troop", {CmdEnemySp, 0, {2, 1, 0, 10}},
       [](S& T) { EXPECT_EQ(T.Enemy(0).Sp, 40); EXPECT_EQ(T.Enemy(1).Sp, 40); }},
      {"enemy condition: added", {CmdEnemyCondition, 0, {0, 0, Stun}},
       [](S& T) { EXPECT_TRUE(T.Enemy(0).HasState(Stun)); }},
      {"enemy condition outside the troop", {CmdEnemyCondition, 0, {7, 0, Stun}},
       [](S& T) { EXPECT_FALSE(T.Enemy(0).HasState(Stun)); }},
      {"a hidden enemy shows", {CmdShowHiddenEnemy, 0, {1}},
       [](S& T) { EXPECT_EQ(T.Enemy(1).Present, 1); }},
      {"a hidden enemy outside the troop", {CmdShowHiddenEnemy, 0, {2}},
       [](S& T) { EXPECT_EQ(T.Enemy(1).Present, 0); }},
      {"an animation on an enemy outside the troop", {CmdBattleAnimation, 0, {1, 5, 1}},
       [](S&) { EXPECT_FALSE(LcfgMonster->AnimationRunning); }},
      {"an animation on an actor not in the party", {CmdBattleAnimation, 0, {1, 9, 1, 1, 0}},
       [](S&) { EXPECT_FALSE(LcfgPlayer->AnimationRunning); }},
      {"branch: the last confirmed target is enemy 1", {CmdBattleBranch, 0, {4, 1}},
       [](S&) { EXPECT_EQ(LcfgSystem->GetVariable(1), 1); }},
      {"branch: the last confirmed target is not enemy 0", {CmdBattleBranch, 0, {4, 0}},
       [](S&) { EXPECT_EQ(LcfgSystem->GetVariable(1), 0); }},
      {"command repeat: actor 0 does not exist", {CmdBattleCommandRepeat, 0, {0, 3, 2}},
       [](S& T) { EXPECT_EQ(T.Actor(0).Display.RepeatCount, 0); }},
      {"command repeat: an actor id above the database's actors", {CmdBattleCommandRepeat, 0, {9, 3, 2}},
       [](S& T) { EXPECT_EQ(T.Actor(0).Display.RepeatCount, 0); EXPECT_EQ(T.Actor(1).Display.RepeatCount, 0); }},
      {"command repeat: actor 2", {CmdBattleCommandRepeat, 0, {2, 3, 2}},
       [](S& T) { EXPECT_EQ(T.Actor(1).Display.BattleCommand, 3); EXPECT_EQ(T.Actor(1).Display.RepeatCount, 2); }},
      {"force escape of a pincered party that respects the condition", {CmdForceEscape, 0, {0, 0, 1}},
       [](S& T) { EXPECT_TRUE(T.Scene->EnemiesMayAct); }},
      {"force escape of whom there is none", {CmdForceEscape, 0, {3, 0}},
       [](S& T) { EXPECT_EQ(T.Enemy(0).Present, 1); EXPECT_TRUE(T.Scene->EnemiesMayAct); EXPECT_NE(T.Scene->EscapeChance, 100); }},
      {"force escape of every enemy", {CmdForceEscape, 0, {1, 0}},
       [](S& T) { EXPECT_EQ(T.Enemy(0).Present, 0); EXPECT_EQ(T.Scene->EscapeChance, 100); }},
  };
  // clang-format on
  System->SetVariable(7, 60);
  // Before each row the troop is rebuilt: enemy 1 is left hidden at 1 HP, the condition is pincer,
  // escape is allowed, and the last confirmed target is enemy 1.
  for (const TCommandCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    for (int32_t K : {0, 1}) LcfgMonster->GetMember(K)->Setup(1);
    Enemy(1).Hp = 1;
    Enemy(1).Present = 0;
    Scene->Condition = TBattleCondition::Pincer;
    Scene->EnemiesMayAct = true;
    Scene->EscapeAllowed = true;
    Scene->RememberLastCommand(TTargetKind::Enemy, 1, 1);
    if (C.Command.Code == CmdShowHiddenEnemy) Enemy(1).Present = 0;
    RunCommand(C.Command);
    C.Check(*this);
  }
}

// ---- the troop's battle events

class BattleEventTest : public BattleCommandTest {
 protected:
  // Page Id of troop 1 with its condition flags and list.
  TLcfBattleEventPageItem& Page(int32_t Id, uint16_t Flags, std::initializer_list<scriptkit::TCmd> Lines) {
    // Creates troop 1 if needed and adds pages until page Id exists, so pages can be given in any
    // order.
    TLcfMonGroupItem& Troop = *LcfMonGroup->FindOrCreate(1);
    while (Troop.Pages.Count() < Id) Troop.Pages.Add();
    TLcfBattleEventPageItem& P = *Troop.Pages.Find(Id);
    P.Trigger.Flags = Flags;
    P.Script = scriptkit::Script(Lines);
    return P;
  }
};

TEST_F(BattleEventTest, PagesOfEachTriggerRunToTheirEndAPageWaitingForAKeyIncluded) {
  Scene->TroopId = 1;
  System->SetSwitch(1, 1);
  // Switch 1 is on, so this state page's switch condition holds.
  Page(1, 0x1, {scriptkit::SetVar(1, 1)}).Trigger.SwitchAId = 1;  // a state page
  Page(2, 0x8, {scriptkit::AddVar(2, 1)});                        // a turn page: turn 0
  // A state page that waits for the decision key, then notes it ran to its end.
  Page(3, 0x1, {{CmdKeyInput, 0, {3, 1, 0, 1, 0}}, scriptkit::SetVar(4, 1)}).Trigger.SwitchAId = 1;
  // Return is pressed every tenth poll, which answers the key-input page.
  int Polls = 0;
  InputUpdate = [&] { Input(++Polls % 10 == 0 ? platform::vk::Return : 0); };
  // A turn-start run with an actor runs only the turn page; the state pages wait for a check run.
  Scene->RunBattleEvents(&Actor(0), TLcfBattleScene::TriggerTurnStart);
  EXPECT_EQ(System->GetVariable(2), 1) << "the turn page, for the actor's turn";
  EXPECT_EQ(System->GetVariable(1), 0) << "no state page at a turn's start";
  // The check run runs both state pages, and page 3 runs to its end only after the key comes in,
  // as shown by variable 4 being set.
  Scene->RunBattleEvents(nullptr, TLcfBattleScene::TriggerCheck);
  EXPECT_EQ(System->GetVariable(1), 1);
  EXPECT_EQ(System->GetVariable(3), 5) << "the decision key's code";
  EXPECT_EQ(System->GetVariable(4), 1) << "the page waiting for a key ran to its end";
  EXPECT_GE(Polls, 10);
  EXPECT_EQ(System->GetVariable(2), 1) << "each page runs once until an action is queued";
  EXPECT_FALSE(LcfgBattleScripter->IsRunning());
  // One frame after the run clears EventsPending, because the run ended with an empty stack.
  Scene->FrameUpdate();
  EXPECT_FALSE(Scene->EventsPending) << "a run that ended with an empty stack clears the pending check";
  System->SetVariable(1, 0);
  Scene->RunBattleEvents(nullptr, TLcfBattleScene::TriggerCheck);
  EXPECT_EQ(System->GetVariable(1), 0) << "a page runs once";
  // Queueing any battler resets the run-once marks, so the state page runs again on the next
  // check.
  Scene->QueueEnemy(0);
  Scene->RunBattleEvents(nullptr, TLcfBattleScene::TriggerCheck);
  InputUpdate = nullptr;
  EXPECT_EQ(System->GetVariable(1), 1) << "queueing a battler lets every page run again";
}

TEST_F(BattleCommandTest, ForcedEscapeActsOnlyInBattleAndTheAbortEndsIt) {
  Scene->EscapeAllowed = true;
  // On the map scene the command has no effect, so enemies may still act.
  System->SetScene(TSceneId::Map);
  RunCommand({CmdForceEscape, 0, {0, 0}});
  EXPECT_TRUE(Scene->EnemiesMayAct) << "on the map every event would stand still";
  System->SetScene(TSceneId::Battle);
  // In battle the command stops the enemies and puts the scene into the escaping phase.
  RunCommand({CmdForceEscape, 0, {0, 0}});
  EXPECT_FALSE(Scene->EnemiesMayAct);
  EXPECT_EQ(Scene->Phase(), TBattlePhase::Escaping);
  // Aborting ends the battle by throwing, and EnemiesMayAct is restored for the next battle.
  EXPECT_THROW(RunCommand({CmdAbortBattle}), ELcfBattleEnd);
  EXPECT_EQ(Scene->EndState, TLcfBattleScene::TEndState::Ended);
  EXPECT_TRUE(Scene->EnemiesMayAct) << "the next battle lets them act again";
}

TEST_F(BattleCommandTest, AForcedEscapeRollsOnceForEveryMemberWhoCanStillFlee) {
  // Status id 1 takes the cannot-act restriction here.
  constexpr int32_t Down = 1;  // cannot act and never wears off in battle
  while (LcfStatus->Count() < Down) LcfStatus->Add();
  LcfStatus->Find(Down)->Restriction = 1;
  struct Case {
    const char* Name;
    bool FirstDown, SecondDown;
    std::vector<int> Ranges;
    TBattlePhase Phase;
    // Each member's pose after: the one who flees runs, the one who is down keeps his.
    TBattlePose FirstPose, SecondPose;
  };
  constexpr TBattlePose Kept = TBattlePose::Condition, Runs = TBattlePose::Fleeing;
  // Once escaping, the scene stays so: the case that must not flee comes first.
  const Case Cases[] = {
      {"both are down", true, true, {}, TBattlePhase::GaugesRunning, Kept, Kept},
      {"both stand", false, false, {100, 100}, TBattlePhase::Escaping, Runs, Runs},
      {"the first is down", true, false, {100}, TBattlePhase::Escaping, Kept, Runs},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    for (int32_t K : {0, 1}) Actor(K).RemoveState(Down);
    if (C.FirstDown) Actor(0).AddState(Down);
    if (C.SecondDown) Actor(1).AddState(Down);
    // Both poses start as Condition, so a member who does not flee shows the pose unchanged.
    for (int32_t K : {0, 1}) Actor(K).BattlePose = Kept;
    Scene->EscapeAllowed = true;
    Scene->EnemiesMayAct = true;
    // Every draw returns 99. Draws.Ranges() is expected to list 100 once for each member who can
    // still act, and nothing when both are down.
    TScriptedRandom Draws({99, 99, 99});
    RunCommand({CmdForceEscape, 0, {0, 0}});
    EXPECT_EQ(Draws.Ranges(), C.Ranges);
    EXPECT_EQ(Scene->Phase(), C.Phase);
    // EnemiesMayAct goes false even when no member can flee.
    EXPECT_FALSE(Scene->EnemiesMayAct);
    EXPECT_EQ(int(Actor(0).BattlePose), int(C.FirstPose));
    EXPECT_EQ(int(Actor(1).BattlePose), int(C.SecondPose));
  }
}

// Both enemies present: the whole troop flees, whichever enemy the command also names, or only
// the one enemy it names.
TEST_F(BattleCommandTest, AForcedEscapeOfTheTroopTakesEveryEnemyAndOfOneEnemyOnlyThatOne) {
  // Who 1 is the whole troop, whatever Index names; Who 2 is only the enemy at troop index Index.
  const struct {
    const char* Name;
    int32_t Who, Index;
    std::array<int32_t, 2> Present;
  } Cases[] = {
      {"the whole troop", 1, 0, {0, 0}},
      {"the whole troop, the second enemy named", 1, 1, {0, 0}},
      {"the first enemy", 2, 0, {0, 1}},
      {"the second enemy", 2, 1, {1, 0}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    // The troop is set up again each row, so every enemy is present before the command runs.
    for (int32_t K : {0, 1}) LcfgMonster->GetMember(K)->Setup(1);
    Scene->Condition = TBattleCondition::Normal;
    Scene->EscapeAllowed = true;
    RunCommand({CmdForceEscape, 0, {C.Who, C.Index}});
    EXPECT_EQ(Enemy(0).Present, C.Present[0]);
    EXPECT_EQ(Enemy(1).Present, C.Present[1]);
  }
}

// Branch type 4 holds for a single enemy target when its index equals P1, and for all enemies only
// with P1 0. Actor targets and no target never hold.
TEST_F(BattleCommandTest, TheTargetBranchComparesTheLastConfirmedEnemyTargetByIndex) {
  struct Case {
    TTargetKind Kind;
    int32_t Index, P1;
    bool Holds;
  };
  const Case Cases[] = {
      {TTargetKind::Enemy, 1, 1, true},   {TTargetKind::Enemy, 1, 0, false},
      {TTargetKind::Enemies, 0, 0, true}, {TTargetKind::Enemies, 0, 1, false},
      {TTargetKind::Actor, 1, 1, false},  {TTargetKind::Actors, 0, 0, false},
      {TTargetKind::None, 0, 0, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << "kind " << int(C.Kind) << " index " << C.Index << ", p1 " << C.P1);
    // Sets the last confirmed command's target kind and index before the branch reads them.
    Scene->RememberLastCommand(C.Kind, C.Index, 1);
    RunCommand({CmdBattleBranch, 0, {4, C.P1}});
    EXPECT_EQ(System->GetVariable(1), C.Holds ? 1 : 0);
  }
}

// ---- the enemy list

struct TRelistCase {
  const char* Name;
  int32_t Fallen;    // the troop index whose HP drops to 0, -1 none
  int32_t Vanished;  // the troop index no longer present, -1 none
  int32_t CursorOn;  // the troop index under the cursor before
  bool Choosing;     // the cursor shown and the window active
  std::vector<int32_t> Listed;
  int32_t SelectedAfter;  // -1 on an empty list
  int32_t Enemies = 2;    // in the troop
};

// After a draw the list holds only living, present enemies, and the cursor follows the enemy it
// stood on. When the first of three falls, the list becomes {1, 2} and troop index 1 stays
// selected.
TEST_F(BattleSceneTest, TheEnemyListShowsOnlyTheLivingEnemiesAfterOneFalls) {
  LcfBattle->Layout = 0;  // the list stands in sight at the lower left
  // clang-format off
  const TRelistCase Cases[] = {
      {"the first falls: the second keeps the cursor",  0, -1, 1, true,  {1},    1},
      {"the one under the cursor falls",                1, -1, 1, true,  {0},    0},
      {"one leaves the troop while the list stands idle", -1, 0, 0, false, {1},    1},
      {"nothing changed",                               -1, -1, 1, true,  {0, 1}, 1},
      // The cursor follows the enemy, not the row it stood on.
      {"of three, the first falls: the second keeps the cursor", 0, -1, 1, true, {1, 2}, 1, 3},
  };
  // clang-format on
  LcfgMonster->FindOrCreate(3)->Setup(1);
  for (const TRelistCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    for (int32_t K : {0, 1, 2}) {
      Enemy(K).Hp = 100;
      // Only troop indices below Enemies are present, so the third enemy is there only in the row
      // for three.
      Enemy(K).Present = K < C.Enemies;
    }
    TLcfBattleMonsterWindow& W = Scene->MonsterWindow();
    // The list is built before any enemy falls, and the cursor and activity are set on it; Draw
    // must then rebuild it.
    W.SetUp();
    W.SetCursor(C.CursorOn);
    W.ShowCursor(C.Choosing);
    W.SetActive(C.Choosing);
    if (C.Fallen >= 0) Enemy(C.Fallen).Hp = 0;
    if (C.Vanished >= 0) Enemy(C.Vanished).Present = false;
    // Drawing the scene is what rebuilds the enemy list.
    Scene->Draw();
    EXPECT_EQ(W.TroopIndices(), C.Listed);
    EXPECT_EQ(W.ItemCount, int(C.Listed.size()));
    EXPECT_EQ(W.SelectedEnemy(), C.SelectedAfter);
    EXPECT_EQ(W.CursorShown, C.Choosing);
    EXPECT_EQ(W.Active, C.Choosing);
  }
}

TEST_F(BattleSceneTest, AHiddenEnemyListStaysHiddenWhenAnEnemyFalls) {
  TLcfBattleMonsterWindow& W = Scene->MonsterWindow();
  W.SetUp();
  // Hiding the list before an enemy falls checks that the rebuild in Draw and Update does not make
  // it visible again.
  W.Hide();
  Enemy(0).Hp = 0;
  Scene->Draw();
  W.Update();
  EXPECT_FALSE(W.IsVisible());
}

// ---- the target cursor

TEST_F(BattleSceneTest, TheTargetCursorStandsAtTheEnemysRightEdgeOverAnOpenMessage) {
  // A System2 without transparent pixels: the cursor's cell shows whole wherever it is drawn.
  TAuroraBitmap Image;
  // A 160 by 96 paletted image with 8 bits per pixel.
  Image.Reset(8, 160, 96);
  // Every palette entry gets a distinct colour, so pixels with different indices look different.
  for (int I = 0; I < 256; ++I) Image.Palette()[size_t(I)] = {uint8_t(I), 40, uint8_t(255 - I), 0};
  for (int Y = 0; Y < 96; ++Y)
    for (int X = 0; X < 160; ++X) Image.ScanLine(Y)[X] = uint8_t((X + 7 * Y) % 255 + 1);
  Dir.Write("Game/System2/Sys2.png", WritePng(Image));
  TLcfSystemGraphic& G = System->SystemGraphic();
  G.LoadGraphics("Sys", "Sys2", "");
  // A message an event opened, lying over the enemy.
  TLcfMessageWindow Box;
  // The message spans the whole width from y 160 to 240, which covers the enemy at y 190.
  static_cast<TLcfWindow&>(Box).SetUp(0, 160, 320, 80, false);
  std::optional<scenetest::TPublishedScene<TLcfMessageWindow>> Published;
  // The box is published as the global message window only until the scene has drawn, and is reset
  // right after.
  Published.emplace(LcfMessageWindow, Box);
  Enemy(0).Sheet().SetSize(48, 40);
  // With a sheet 48 wide centred at x 100, the right edge is 100 + 48 / 2 = 124, where the cursor
  // must stand.
  Enemy(0).ScreenX = 100, Enemy(0).ScreenY = 190;
  Scene->MonsterWindow().SetUp();
  Scene->SetTargetChoice(true);
  // A 16 by 16 area whose top-left corner is the cursor's expected position.
  const platform::Rect R{124, 190, 140, 206};
  auto Pixels = [&] {
    std::vector<uint16_t> P;
    for (int Y = R.Top; Y < R.Bottom; ++Y)
      P.insert(P.end(), Display->Board()->ScanLine(Y) + R.Left, Display->Board()->ScanLine(Y) + R.Right);
    return P;
  };
  Scene->Draw();
  Published.reset();
  EXPECT_EQ(Scene->TargetCursorX, 124) << "centre 100 and half of 48";
  EXPECT_EQ(Scene->TargetCursorY, 190);
  const std::vector<uint16_t> Drawn = Pixels();
  // The cursor is drawn alone on a cleared board, using the same frame counter as the scene's
  // draw, so it shows the same cell.
  Display->Board()->Clear();
  G.DrawBattleCursor(124, 190, Scene->MonsterWindow().FrameCounter);
  // Identical pixels mean nothing from the message window covers the cursor.
  EXPECT_EQ(Drawn, Pixels()) << "the cursor is drawn after the message window";
}

}  // namespace
