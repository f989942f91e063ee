// The turn-based battle's flow frame by frame with scripted keys: the enemies' arrival, the party
// and actor commands with their slides, the choosers, rounds, escape, victory and the timer's
// abort.
#include <gtest/gtest.h>

#include <tuple>

#include "data/LD_EventCommand.h"
#include "data/Random.h"
#include "game/LGD_Scripter.h"
#include "platform/KeyState.h"
#include "scenes/GameHost.h"
#include "tests/game/ScripterKit.h"
#include "tests/prime/BattleRig.h"

namespace battletest {
namespace {

namespace vk = platform::vk;
using Scene_ = prime::TLcfBattleScene;
using prime::TTurnPhase;

// Builds a visible TShown whose four lines are the given strings, any missing ones empty; Lines()
// with no arguments is the shown empty window that the expected runs compare against.
TShown Lines(std::string A = "", std::string B = "", std::string C = "", std::string D = "") {
  return {{std::move(A), std::move(B), std::move(C), std::move(D)}, true};
}

// The actor command of party slot Index stands open after its slide.
bool ActorCommandReady(const Scene_& S, int32_t Index) {
  // 244 is where the leftward slide ends: the fight test traces the actor window from 308 down by
  // 8 a frame to 244 on the ninth frame, so a window still sliding does not count as ready.
  return S.Phase == TTurnPhase::ActorCommand && S.ActorIndex == Index && S.ActorCommandWindow->Active &&
         S.ActorCommandWindow->X() == 244;
}

bool PartyCommandReady(const Scene_& S) {
  // Started must also hold, so a scene whose phase already reads PartyCommand counts only after
  // the battle has begun and the window is showing.
  return S.Started && S.Phase == TTurnPhase::PartyCommand && S.PartyCommandWindow->IsVisible();
}

// Each case lists runs of frames in which the message window stayed the same. Five slimes fill
// four lines one every 8 frames, the full window holds 90 frames, the empty window holds 4, then
// the fifth line holds 90.
TEST_F(BattleTest, EnemiesArriveFourLinesAtATimeThenThePartyCommandOpens) {
  struct TCase {
    int Enemies;
    bool FirstStrike, HoldDecision;
    // Each pair is a shown window state and how many frames in a row it lasted, as Runs gathers
    // them from Shown.
    std::vector<std::pair<TShown, int>> Runs;
  };
  // The enemy's name followed by vocabulary term 1, which SetUp sets to "<1>".
  const std::string S = "Slime<1>";
  const TCase Cases[] = {
      {5,
       false,
       false,
       {{Lines(S), 8},
        {Lines(S, S), 8},
        {Lines(S, S, S), 8},
        {Lines(S, S, S, S), 90},
        {Lines(), 4},
        {Lines(S), 90}}},
      // Held, the decision key ends the long waits at their shortest.
      {5,
       false,
       true,
       {{Lines(S), 8},
        {Lines(S, S), 8},
        {Lines(S, S, S), 8},
        {Lines(S, S, S, S), 30},
        {Lines(), 4},
        {Lines(S), 30}}},
      {1, true, false, {{Lines(S), 90}, {Lines("<2>"), 90}}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Enemies);
    Scene->Reset();
    Scene->FirstStrike = C.FirstStrike;
    // The cases use only five slimes or one.
    if (C.Enemies == 5)
      Troop({Slime, Slime, Slime, Slime, Slime});
    else
      Troop({Slime});
    // The decision key is held from the next frame for 400 frames, longer than the whole arrival,
    // so every wait sees it and stops at its 30-frame minimum instead of 90.
    if (C.HoldDecision) Hold(vk::Return, Frame + 1, Frame + 400);
    // Shown keeps growing across cases, so Since marks where this case's frames begin.
    const size_t Since = Shown.size();
    RunUntil([&] { return PartyCommandReady(*Scene); });
    // Released so a held key does not reach the next case.
    ReleaseKeys();
    auto R = Runs(Since);
    // The opening empty window, then the lines; the window hides for the party command.
    ASSERT_GE(R.size(), C.Runs.size() + 1);
    EXPECT_EQ(R.front().first, Lines());
    // The compared runs skip the opening one and stop after as many as the case expects.
    const std::vector<std::pair<TShown, int>> Middle(R.begin() + 1, R.begin() + 1 + long(C.Runs.size()));
    EXPECT_EQ(Middle, C.Runs);
    EXPECT_FALSE(Scene->MessageWindow->IsVisible());
    // 76 is the status window's resting X beside the open party command; the fight test shows it
    // slide to 0 and back.
    EXPECT_EQ(Scene->StatusWindow->X(), 76);
    // The party command has three entries; the other tests use cursor 1 for auto and reach cursor
    // 2 by pressing Up from 0.
    EXPECT_EQ(Scene->PartyCommandWindow->ItemCount, 3);
  }
}

// Each case runs Scene->Wait(Min, Max) and counts the frames it took. Decision or Shift ends the
// wait at Min at the earliest, a key held from the start with Min 0 ends it at once, and Escape
// extends it for as long as it stays down.
TEST_F(BattleTest, AWaitEndsEarlyOnlyFromItsMinimumAndGoesOnWhileCancelIsHeld) {
  struct TCase {
    const char* Name;
    int Min, Max;
    int Vk, HeldFrom, HeldTo;  // waits after whose end the key goes down and up; 0: no key
    int Frames;
  };
  // A key is seen by the input taken at the start of the next frame: held late or let go, it
  // counts one frame later.
  const TCase Cases[] = {
      {"nothing held", 30, 90, 0, 0, 0, 90},
      {"decision held", 30, 90, vk::Return, 1, 200, 30},
      {"Shift held", 30, 90, vk::Shift, 1, 200, 30},
      {"decision held late", 30, 90, vk::Return, 50, 200, 51},
      {"fixed length", 4, 4, vk::Return, 1, 200, 4},
      {"no minimum", 0, 20, vk::Return, 0, 200, 0},
      // Cancel ends nothing, but the frames go on as long as it is held.
      {"cancel held past the end", 10, 40, vk::Escape, 1, 60, 61},
      {"cancel let go before the end", 10, 40, vk::Escape, 1, 20, 40},
  };
  // All the waits run from the open party command, one after another, in the same battle.
  RunUntil([&] { return PartyCommandReady(*Scene); });
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const int Start = Frame;
    if (C.Vk != 0) {
      // A HeldFrom of 0 puts the key down and takes input before the wait starts, so the wait sees
      // it on its first frame; with "no minimum" that ends the wait after 0 frames.
      if (C.HeldFrom == 0) {
        Keys.Set(C.Vk, true);
        InputUpdate();
      } else {
        // Otherwise the key goes down after frame Start + HeldFrom and up after Start + HeldTo.
        Hold(C.Vk, Start + C.HeldFrom, Start + C.HeldTo);
      }
    }
    Scene->Wait(C.Min, C.Max);
    // Worked example: "decision held late" puts the key down after frame 50, the input of frame 51
    // sees it, and the wait ends after 51 frames.
    EXPECT_EQ(Frame - Start, C.Frames);
    ReleaseKeys();
    // The key is let go and input is taken twice, so the release is seen and settled before the
    // next case starts its wait.
    if (C.Vk != 0) Keys.Set(C.Vk, false);
    InputUpdate();
    InputUpdate();
  }
}

// A press the frame before a wait took belongs to that frame: the wait's frames take their own
// keys first, so the party command's cursor does not move under them.
TEST_F(BattleTest, AWaitTakesItsOwnKeysAndLeavesThePressBeforeItAlone) {
  Party({Alex, Bea});
  RunUntil([&] { return PartyCommandReady(*Scene); });
  ASSERT_EQ(Scene->PartyCommandWindow->CursorIndex, 0);
  Keys.Set(vk::Down, true);
  // The Down press is taken in here, before the wait starts, and released before any of the wait's
  // own input updates.
  InputUpdate();
  Keys.Set(vk::Down, false);
  // The four-frame wait runs its own input updates; if the earlier press had reached the window,
  // the cursor would read 1.
  Scene->Wait(4, 4);
  EXPECT_EQ(Scene->PartyCommandWindow->CursorIndex, 0);
}

TEST_F(BattleTest, FightSlidesTheWindowsLeftAndCancelSlidesThemBack) {
  Party({Alex, Bea});
  RunUntil([&] { return PartyCommandReady(*Scene); });
  std::vector<std::array<int, 3>> Xs;
  // Records the X of the party, status and actor windows on each frame after Fight is chosen.
  OnFrame = [&] {
    Xs.push_back({Scene->PartyCommandWindow->X(), Scene->StatusWindow->X(), Scene->ActorCommandWindow->X()});
  };
  Press(vk::Return);
  RunUntil([&] { return Scene->Phase == TTurnPhase::ActorCommand; });
  std::vector<std::array<int, 3>> Left;
  // Worked example: frame 1 reads -12, 64 and 308, a first step of 12, and frame 9 reads -76, 0
  // and 244, where ActorCommandReady expects the actor window.
  for (int I = 1; I <= 9; ++I) Left.push_back({-8 * I - 4, 72 - 8 * I, 316 - 8 * I});
  // Only the first nine frames are compared; if fewer were recorded, the padding with zeros makes
  // the check fail.
  Xs.resize(9);
  EXPECT_EQ(Xs, Left);
  EXPECT_EQ(Scene->ActorIndex, 0);
  // Compared by address with Alex's unit from A().
  EXPECT_EQ(Scene->CurrentActor, &A(Alex));
  EXPECT_EQ(Scene->StatusWindow->CursorIndex, 0);

  // Defend for Alex, then cancel on Bea back to Alex, and on Alex back to the party command.
  Script({{[&] { return ActorCommandReady(*Scene, 0); }, vk::Down},
          {[&] { return Scene->ActorCommandWindow->CursorIndex == 1; }, vk::Down},
          {[&] { return Scene->ActorCommandWindow->CursorIndex == 2; }, vk::Return},
          {[&] { return ActorCommandReady(*Scene, 1); }, vk::Escape},
          {[&] { return ActorCommandReady(*Scene, 0); }, vk::Escape}});
  // Cleared so that only the frames of the return to the party command are checked.
  Xs.clear();
  RunUntil([&] { return Scene->Phase == TTurnPhase::PartyCommand; });
  // Cursor 2 of the actor command gives Defend, and the cancels back to the party command keep it.
  EXPECT_EQ(A(Alex).Action.Kind, TActionKind::Basic);
  EXPECT_EQ(A(Alex).Action.SubKind, TBasicAction::Defend);
  ASSERT_GE(Xs.size(), 9u);
  // Keeps the last ten recorded frames and drops the very last. The nine left go from -64, 12 and
  // 256 up to 0, 76 and 320, 8 a frame.
  Xs.erase(Xs.begin(), Xs.end() - 10);
  Xs.pop_back();
  std::vector<std::array<int, 3>> Right;
  for (int N = 8; N >= 0; --N) Right.push_back({-8 * N, 76 - 8 * N, 320 - 8 * N});
  EXPECT_EQ(Xs, Right);
}

TEST_F(BattleTest, CommandsChooseTargetsSkillsAndItemsThenTheRoundStarts) {
  Party({Alex, Bea});
  A(Bea).LearnSkill(Cure);
  LcfgPartyInfo->AddItem(Potion, 2);
  LcfgPartyInfo->AddItem(Tonic, 1);
  Troop({Slime, Bat, Slime});
  RunUntil([&] { return PartyCommandReady(*Scene); });
  // E(1) is the Bat, killed only after the party command opens, so the enemy target window must
  // leave it out.
  E(1).Hp = 0;
  E(1).AddState(Dead);
  std::vector<int32_t> Listed;
  // A window counts as ready only when it is both visible and active.
  const auto Ready = [](const TLcfWindow& W) { return W.IsVisible() && W.Active; };
  Script({
      {[&] { return true; }, vk::Return},
      {[&] { return ActorCommandReady(*Scene, 0); }, vk::Return},
      {[&] {
         // Records the troop index of each listed target when the window first becomes ready; Down
         // then moves to the second row.
         if (!Ready(*Scene->EnemyTargetWindow)) return false;
         Listed.clear();
         for (int I = 0; I < Scene->EnemyTargetWindow->ItemCount; ++I)
           Listed.push_back(Scene->EnemyTargetWindow->TroopIndexAt(I));
         return true;
       },
       vk::Down},
      {[&] { return Scene->EnemyTargetWindow->CursorIndex == 1; }, vk::Return},
      // Bea: skill, cancel the ally choice once, then the second member.
      {[&] { return ActorCommandReady(*Scene, 1); }, vk::Down},
      {[&] { return Scene->ActorCommandWindow->CursorIndex == 1; }, vk::Return},
      {[&] { return Ready(*Scene->SkillWindow); }, vk::Return},
      {[&] { return Ready(*Scene->AllyTargetWindow); }, vk::Escape},
      {[&] { return Ready(*Scene->SkillWindow); }, vk::Return},
      {[&] { return Ready(*Scene->AllyTargetWindow); }, vk::Down},
      {[&] { return Scene->AllyTargetWindow->CursorIndex == 1; }, vk::Return},
  });
  RunUntil([&] { return Scene->Phase == TTurnPhase::RoundRunning; });
  // With the Bat at troop index 1 dead, the list holds only 0 and 2.
  EXPECT_EQ(Listed, (std::vector<int32_t>{0, 2}));
  const TLcfgUnitActItem& Attack = A(Alex).Action;
  // The target is stored as troop index 2, not as the list row 1 that the cursor was on.
  EXPECT_EQ(std::tuple(Attack.Kind.Get(), Attack.SubKind.Get(), Attack.TargetKind.Get(), Attack.TargetIndex),
            std::tuple(TActionKind::Basic, TBasicAction::Attack, TTargetKind::Enemy, 2));
  const TLcfgUnitActItem& Spell = A(Bea).Action;
  EXPECT_EQ(std::tuple(Spell.Kind.Get(), Spell.SkillId, Spell.TargetKind.Get(), Spell.TargetIndex),
            std::tuple(TActionKind::Skill, Cure, TTargetKind::Actor, 1));
  // The round's order holds every member and every present enemy once.
  EXPECT_EQ(Scene->Order.size(), 5u);
  // BattleTurn counts 1 once the first round runs.
  EXPECT_EQ(LcfgPartyInfo->BattleTurn, 1);

  // Next round: Alex takes the party-wide tonic; the item window's place is kept.
  RunUntil([&] { return PartyCommandReady(*Scene); });
  // Three Downs reach cursor 3, the item command, and Right moves the item cursor to 1, where the
  // Tonic is; Escape on Bea then returns to Alex.
  Script({
      {[&] { return true; }, vk::Return},
      {[&] { return ActorCommandReady(*Scene, 0); }, vk::Down},
      {[&] { return Scene->ActorCommandWindow->CursorIndex == 1; }, vk::Down},
      {[&] { return Scene->ActorCommandWindow->CursorIndex == 2; }, vk::Down},
      {[&] { return Scene->ActorCommandWindow->CursorIndex == 3; }, vk::Return},
      {[&] { return Ready(*Scene->ItemWindow); }, vk::Right},
      {[&] { return Scene->ItemWindow->CursorIndex == 1; }, vk::Return},
      {[&] { return ActorCommandReady(*Scene, 1); }, vk::Escape},
  });
  RunUntil([&] {
    // Waits for Alex's command to be active again with his item action and the item cursor of 1
    // kept after the cancel.
    return Scene->ActorIndex == 0 && Ready(*Scene->ActorCommandWindow) && Frame > 0 &&
           A(Alex).Action.Kind == TActionKind::Item && Scene->ItemCursor == 1;
  });
  EXPECT_EQ(A(Alex).Action.SecondId, Tonic);
  // SetUp marks the Tonic as party-wide, so no ally choice comes up and the next step is already
  // Bea's command.
  EXPECT_EQ(A(Alex).Action.TargetKind, TTargetKind::Actors);
  EXPECT_EQ(Scene->ItemTopRow, 0);
}

TEST_F(BattleTest, APartyThatCannotTakeCommandsGoesStraightIntoTheRound) {
  // Alex always has Traits[2] set; Bea either has it set too or is asleep, with Sleep having
  // Restriction 1 in SetUp.
  for (const bool Asleep : {false, true}) {
    SCOPED_TRACE(Asleep);
    Scene->Reset();
    Party({Alex, Bea});
    LcfPlayer->FindOrCreate(Alex)->Traits[2] = true;
    if (Asleep)
      A(Bea).AddState(Sleep);
    else
      LcfPlayer->FindOrCreate(Bea)->Traits[2] = true;
    bool CommandShown = false;
    // Latches if the party command window is visible on any frame.
    OnFrame = [&] { CommandShown = CommandShown || Scene->PartyCommandWindow->IsVisible(); };
    RunUntil([&] { return Scene->Phase == TTurnPhase::RoundRunning; });
    EXPECT_FALSE(CommandShown);
    EXPECT_EQ(LcfgPartyInfo->BattleTurn, 1);
    // The flags, the state and the hook are undone so the next case and later tests start with
    // both flags off and Bea awake.
    LcfPlayer->FindOrCreate(Alex)->Traits[2] = false;
    LcfPlayer->FindOrCreate(Bea)->Traits[2] = false;
    A(Bea).RemoveState(Sleep);
    OnFrame = nullptr;
  }
}

TEST_F(BattleTest, WithFirstStrikeTheEnemiesWaitOneRoundAndEscapeCannotFail) {
  Scene->FirstStrike = true;
  RunUntil([&] { return PartyCommandReady(*Scene); });
  // Auto battle: a round in which the slime does nothing.
  bool SlimeActed = false;
  const auto Watch = [&] { SlimeActed = SlimeActed || Scene->MessageWindow->Line(0) == "Slime<14>"; };
  // Down then Return picks cursor 1, auto battle.
  Script({{[] { return true; }, vk::Down},
          {[&] { return Scene->PartyCommandWindow->CursorIndex == 1; }, vk::Return}});
  RunUntil([&] { return Scene->Phase == TTurnPhase::RoundRunning; });
  // With first strike the slime gets no action for this first round.
  EXPECT_EQ(E(0).Action.Kind, TActionKind::None);
  OnFrame = Watch;
  RunUntil([&] { return PartyCommandReady(*Scene); });
  EXPECT_FALSE(SlimeActed);
  // First strike lasts only that one round.
  EXPECT_FALSE(Scene->FirstStrike);
  // The next round it defends.
  Script({{[] { return true; }, vk::Down},
          {[&] { return Scene->PartyCommandWindow->CursorIndex == 1; }, vk::Return}});
  RunUntil([&] { return Scene->Phase == TTurnPhase::RoundRunning; });
  OnFrame = Watch;
  RunUntil([&] { return PartyCommandReady(*Scene); });
  // In the second round the slime takes the defend action that SetUp gives it, and its line
  // appears.
  EXPECT_TRUE(SlimeActed);

  // A fresh battle with first strike flees at a chance of 0.
  Scene->Reset();
  Scene->FirstStrike = true;
  // With this parameter raised, the chance is checked to be 0 before fleeing.
  DbEnemy(Slime).Params[5] = 999;
  RunUntil([&] { return PartyCommandReady(*Scene); });
  EXPECT_EQ(Scene->EscapeChance, 0);
  const int32_t Escapes = LcfgPartyInfo->Escapes;
  // Up from cursor 0 moves to cursor 2, the last of the three entries: escape.
  Script({{[] { return true; }, vk::Up},
          {[&] { return Scene->PartyCommandWindow->CursorIndex == 2; }, vk::Return}});
  // Under first strike the escape succeeds even at a chance of 0: the battle ends on the map and
  // Escapes grows by one.
  RunUntil([&] { return LcfgSystem->InScene(TSceneId::Map); });
  EXPECT_EQ(LcfgPartyInfo->Escapes, Escapes + 1);
}

TEST_F(BattleTest, AFailedEscapeAddsTenToTheChanceEvenPastAHundredAndThePartyWaitsTheRound) {
  DbEnemy(Slime).Params[5] = 999;
  RunUntil([&] { return PartyCommandReady(*Scene); });
  EXPECT_EQ(Scene->EscapeChance, 0);
  const auto Flee = [&] {
    Script({{[] { return true; }, vk::Up},
            {[&] { return Scene->PartyCommandWindow->CursorIndex == 2; }, vk::Return}});
    RunUntil([&] { return Scene->Phase == TTurnPhase::RoundRunning; });
  };
  bool Failed = false;
  OnFrame = [&] { Failed = Failed || Scene->MessageWindow->Line(0) == "<4>"; };
  Flee();
  EXPECT_TRUE(Failed);
  EXPECT_EQ(Scene->EscapeChance, 10);
  // After the failed escape the party takes no action in the round.
  EXPECT_EQ(A(Alex).Action.Kind, TActionKind::None);
  RunUntil([&] { return PartyCommandReady(*Scene); });
  // Set directly, so the next failure can be checked going past 100.
  Scene->EscapeChance = 95;
  {
    std::vector<int> Draws(200, 0);
    // The first draw is 95 and every later one 0; with the chance also at 95 this flight still
    // fails.
    Draws[0] = 95;
    // The block's scope limits the scripted draws to this one flight.
    TScriptedRandom Rolls(Draws);
    Flee();
  }
  // Worked example: 95 plus 10 gives 105, not capped at 100, and the battle goes on.
  EXPECT_EQ(Scene->EscapeChance, 105);
  EXPECT_TRUE(LcfgSystem->InScene(TSceneId::Battle));
}

TEST_F(BattleTest, VictoryReportsOnlyWhatThereIs) {
  // Each case sets the slime's experience, gold and drop and lists the lines the victory message
  // shows.
  struct TCase {
    int32_t Exp, Gold, Drop;
    std::vector<std::string> Report;
  };
  const TCase Cases[] = {
      {0, 0, 0, {"<5>\\|"}},
      // Neither experience nor gold: the victory line and the drop alone.
      {0, 0, Potion, {"<5>\\|", "Potion<10>\\."}},
      {7,
       9,
       Potion,
       {"<5>\\|", "7\x01<7>\\.",
        "<8>\x01"
        "9G<9>\\.",
        "Potion<10>\\."}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Exp);
    Scene->Reset();
    LcfgSystem->SetScene(TSceneId::Battle);
    DbEnemy(Slime).Exp = C.Exp, DbEnemy(Slime).Gold = C.Gold;
    // A chance of 100 makes the drop certain whenever DropItem is non-zero.
    DbEnemy(Slime).DropItem = C.Drop, DbEnemy(Slime).DropChance = 100;
    const int32_t Gold = LcfgPartyInfo->Gold, Exp = A(Alex).GetExp(), Victories = LcfgPartyInfo->Victories;
    const int32_t Potions = LcfgPartyInfo->ItemCount(Potion);
    RunUntil([&] { return PartyCommandReady(*Scene); });
    // The only enemy dies at the party command, so the auto round ends in victory.
    E(0).Hp = 0;
    E(0).AddState(Dead);
    std::vector<std::string> Report;
    // The lines of the first visible message are recorded once, and Return is pressed every eighth
    // frame while a message shows, to page through the report.
    OnFrame = [&] {
      if (Report.empty() && Message->IsVisible())
        for (int I = 0; I < Message->LineCount(); ++I) Report.push_back(Message->Line(I));
      if (Message->IsVisible() && Frame % 8 == 0) Press(vk::Return);
    };
    Script({{[] { return true; }, vk::Down},
            {[&] { return Scene->PartyCommandWindow->CursorIndex == 1; }, vk::Return}});
    RunUntil([&] { return LcfgSystem->InScene(TSceneId::Map); });
    EXPECT_EQ(Report, C.Report);
    EXPECT_EQ(LcfgPartyInfo->Victories, Victories + 1);
    EXPECT_EQ(LcfgPartyInfo->Gold, Gold + C.Gold);
    EXPECT_EQ(A(Alex).GetExp(), Exp + C.Exp);
    // A drop adds exactly one potion.
    EXPECT_EQ(LcfgPartyInfo->ItemCount(Potion), Potions + (C.Drop ? 1 : 0));
    OnFrame = nullptr;
  }
}

TEST_F(BattleTest, EachEndWritesItsResultIsCountedAndLeadsBackToTheMapOrToGameOver) {
  enum TEnd { Won, Fled, Lost };
  struct TCase {
    const char* Name;
    TEnd End;
    bool DefeatAllowed, WithTarget;
    int Result;  // 99: left alone
    TSceneId After;
    // Each case compares the four counters' change across the battle.
    std::array<int32_t, 4> Counted;  // battles, victories, escapes, defeats
  };
  const TCase Cases[] = {
      {"victory", Won, false, true, 0, TSceneId::Map, {1, 1, 0, 0}},
      {"escape", Fled, false, true, 1, TSceneId::Map, {1, 0, 1, 0}},
      {"defeat allowed", Lost, true, true, 2, TSceneId::Map, {1, 0, 0, 1}},
      {"defeat, game over", Lost, false, true, 2, TSceneId::GameOver, {0, 0, 0, 0}},
      {"victory without a result target", Won, false, false, 99, TSceneId::Map, {1, 1, 0, 0}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // A branch result byte of an interpreter's frame, 99 until written.
    TLcfgScripter Branch;
    Branch.PushFrame(0, TLcfEventScriptList());
    // Preset to 99 so a result that is never written shows as 99.
    Branch.TopFrame()->BranchResult(0) = 99;
    Scene->Reset();
    LcfgSystem->SetScene(TSceneId::Battle);
    Scene->DefeatAllowed = C.DefeatAllowed;
    // First strike makes the escape certain, as the first-strike test shows.
    Scene->FirstStrike = C.End == Fled;  // an escape that cannot fail
    Scene->ResultTarget =
        C.WithTarget ? TLcfgBranchResult(Branch, *Branch.TopFrame(), 0) : TLcfgBranchResult();
    // Set so the music after a return to the map can be checked.
    LcfgSystem->MusicBeforeBattle.FileName = "Field";
    Party({Alex});
    // Alex starts dead, so these cases skip the party command and go straight to defeat.
    if (C.End == Lost) {
      A(Alex).Hp = 0;
      A(Alex).AddState(Dead);
    }
    TLcfgPartyInfo& P = *LcfgPartyInfo;
    // The counters are taken before the battle, since they keep counting across cases and tests.
    const std::array<int32_t, 4> Before = {P.Battles, P.Victories, P.Escapes, P.Defeats};
    // The defeat text and the report are closed as they come.
    bool DefeatSaid = false;
    OnFrame = [&] {
      DefeatSaid =
          DefeatSaid || (Message->IsVisible() && Message->LineCount() > 0 && Message->Line(0) == "<6>");
      if (Message->IsVisible() && Frame % 8 == 0) Press(vk::Return);
    };
    // Only victory and escape pass through the party command.
    if (C.End != Lost) {
      RunUntil([&] { return PartyCommandReady(*Scene); });
      if (C.End == Won) {
        E(0).Hp = 0;
        E(0).AddState(Dead);
      }
      // Auto for the victory, escape for the flight.
      Script(
          {{[] { return true; }, C.End == Won ? vk::Down : vk::Up},
           {[&] { return Scene->PartyCommandWindow->CursorIndex == (C.End == Won ? 1 : 2); }, vk::Return}});
    }
    RunUntil([&] { return !LcfgSystem->InScene(TSceneId::Battle); });
    OnFrame = nullptr;
    ReleaseKeys();
    // The results written are 0 for victory, 1 for escape and 2 for defeat.
    EXPECT_EQ(Branch.TopFrame()->BranchResults[0], C.Result);
    EXPECT_EQ(DefeatSaid, C.End == Lost);
    EXPECT_TRUE(LcfgSystem->InScene(C.After));
    const std::array<int32_t, 4> Counted = {P.Battles - Before[0], P.Victories - Before[1],
                                            P.Escapes - Before[2], P.Defeats - Before[3]};
    // The game-over case counts nothing at all, not even the battle.
    EXPECT_EQ(Counted, C.Counted);
    if (C.After == TSceneId::Map) {
      EXPECT_EQ(LcfgSystem->CurrentMusic.FileName, "Field");
    }
    // Whatever the ending, the scene is no longer started.
    EXPECT_FALSE(Scene->Started);
    // Dead is removed so the next case's Alex can act.
    A(Alex).RemoveState(Dead);
  }
}

TEST_F(BattleTest, TheTimerCountingInBattleAbortsItAtZeroSeconds) {
  LcfgPartyInfo->SetTimer(0, 1);
  LcfgPartyInfo->StartTimer(0, true, true);
  const int32_t Battles = LcfgPartyInfo->Battles;
  // The battle gets no keys and is left running until the timer ends it.
  RunUntil([&] { return LcfgSystem->InScene(TSceneId::Map); });
  // 119 frames of timer: the 60th frame update leaves 59, which is 0 seconds.
  EXPECT_EQ(LcfgPartyInfo->Timer1Seconds(), 0);
  // The battle is counted, but the abort counts as no victory, escape or defeat.
  EXPECT_EQ(LcfgPartyInfo->Battles, Battles + 1);
  EXPECT_EQ(LcfgPartyInfo->Victories + LcfgPartyInfo->Escapes + LcfgPartyInfo->Defeats, 0);
  EXPECT_FALSE(Scene->Started);
}

TEST_F(BattleTest, BattlePagesRunOnceARoundAndOneOfThemAbortsTheBattle) {
  TProgramScenes Program = ProgramScenes();
  // A host built from the program's scenes and installed below, so battle pages have somewhere to
  // run.
  TScenesHost Host(
      {Program.Display, *Message, *Pool, Program.Field, Program.SaveFile, Program.Name, Program.Shop});
  SetLcfgHost(&Host);
  // Points at this test's scene; it is cleared again at the end.
  LcfBattleHandOver = Scene.get();
  TLcfMonGroupItem& G = *LcfMonGroup->FindOrCreate(1);
  TLcfBattleEventPageItem& Count = *G.Pages.FindOrCreate(1);
  // Page 1 waits on switch 1 and adds 1 to variable 1; page 2 waits on switch 2 and aborts the
  // battle.
  Count.Trigger.Flags = 1, Count.Trigger.SwitchAId = 1;
  Count.Script = scriptkit::Script({scriptkit::AddVar(1, 1)});
  TLcfBattleEventPageItem& Stop = *G.Pages.FindOrCreate(2);
  Stop.Trigger.Flags = 1, Stop.Trigger.SwitchAId = 2;
  Stop.Script = scriptkit::Script({{CmdAbortBattle}});
  // Switch 1 is on from the start; switch 2 is turned on only for the last round.
  LcfgSystem->SetSwitch(1, 1);
  const auto Auto = [&] {
    Script({{[] { return true; }, vk::Down},
            {[&] { return Scene->PartyCommandWindow->CursorIndex == 1; }, vk::Return}});
    RunUntil([&] { return Scene->Phase == TTurnPhase::RoundRunning; });
    RunUntil([&] { return PartyCommandReady(*Scene); });
  };
  RunUntil([&] { return PartyCommandReady(*Scene); });
  // Once when the party command first opens, then once in each round.
  EXPECT_EQ(LcfgSystem->GetVariable(1), 1);
  Auto();
  Auto();
  // Worked example: 1 when the party command opens, plus 1 for each of the two auto rounds, gives
  // 3.
  EXPECT_EQ(LcfgSystem->GetVariable(1), 3);
  const int32_t Battles = LcfgPartyInfo->Battles;
  // With switch 2 on, the next round's page aborts the battle.
  LcfgSystem->SetSwitch(2, 1);
  Script({{[] { return true; }, vk::Down},
          {[&] { return Scene->PartyCommandWindow->CursorIndex == 1; }, vk::Return}});
  RunUntil([&] { return LcfgSystem->InScene(TSceneId::Map); });
  EXPECT_EQ(LcfgPartyInfo->Battles, Battles + 1);
  EXPECT_EQ(LcfgPartyInfo->Victories + LcfgPartyInfo->Escapes + LcfgPartyInfo->Defeats, 0);
  // Host is a local, so the globals pointing at it are cleared before it goes.
  LcfBattleHandOver = nullptr;
  SetLcfgHost(nullptr);
}

}  // namespace
}  // namespace battletest
