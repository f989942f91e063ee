/*
 * Runs the active-time battle one Step at a time: the first Step calls Start, which resets the
 * scene, publishes the battle context, loads the backdrop and troop and works out the escape
 * chance; every Step then runs FrameUpdate and acts on the phase (party command, gauges running,
 * command input, escaping). FillGauges fills each battler's gauge by agility; members with a full
 * gauge wait in the four-slot InputQueue for a command, and battlers with a chosen action wait in
 * ReadyQueue until ExecuteNextReady runs them. Battle event pages run through RunBattleEvents,
 * which spins whole frames until the scripter stops. CheckEnd starts a 60-frame countdown to
 * Victory or Defeat, and ELcfBattleEnd thrown from nested frame loops unwinds back to Step.
 */
#include "scenes/GameBattle.h"

#include <algorithm>
#include <cmath>

#include "data/Edition.h"
#include "data/LD_Battle.h"
#include "data/LD_DataBase.h"
#include "data/LD_Ground.h"
#include "data/LD_Resource.h"
#include "data/LD_Vocabulary.h"
#include "game/LGD_BattleScripter.h"
#include "game/LGD_Monster.h"
#include "game/LGD_Panorama.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "game/LGD_Screen.h"
#include "game/LGD_System.h"
#include "media/AuroraDraw.h"
#include "media/AuroraSheet.h"
#include "media/MultiInput.h"
#include "platform/Backend.h"
#include "platform/KeyState.h"
#include "scenes/GameBattleKit.h"
#include "scenes/GameBattleWindows.h"
#include "scenes/GameDebugScene.h"
#include "scenes/GameMain.h"
#include "scenes/GameMessageWindow.h"

TLcfBattleScene* LcfBattleScene = nullptr;

namespace battle {

const std::string& Term(int32_t Id) { return LcfVocabulary->Term(Id); }

bool InterpreterRunning() { return LcfgBattleScripter->IsRunning(); }

void Sound(TSystemSound S) { LcfgSystem->PlaySystemSound(S); }

}  // namespace battle

using namespace battle;

namespace {

bool Pressed(int Button) { return MultiInput->IsPressed(Button); }
bool Held(int Button) { return MultiInput->IsHeld(Button); }

// Either side's animation counts; gauges, enemy turns and event pages all pause while one plays.
bool AnimationRunning() { return LcfgPlayer->AnimationRunning || LcfgMonster->AnimationRunning; }

// Every member is out of the fight (an empty party counts as such).
bool AllHelpless() {
  for (int32_t I = 0; I < LcfgPartyInfo->MemberCount(); ++I)
    if (const TLcfgPlayerItem* M = LcfgPartyInfo->GetMember(I); M && !M->IsHelpless()) return false;
  return true;
}

}  // namespace

// Lower SortKey first; equal keys put the higher BattlerNumber first, so keys (3, #1) and (3, #4)
// order #4 before #1.
bool CompareOrder(const TOrder& A, const TOrder& B) {
  if (A.SortKey != B.SortKey) return A.SortKey < B.SortKey;
  return A.BattlerNumber > B.BattlerNumber;
}

TLcfBattleScene::TLcfBattleScene() { Create(); }
TLcfBattleScene::~TLcfBattleScene() {
  // The global pointer is cleared only while it still points at this scene's Context, so a context
  // published by another scene stays.
  if (LcfgBattleContext.Publishes(&Context)) LcfgBattleContext = nullptr;
}

int TLcfBattleScene::WindowLayout() { return LcfBattleLayout(); }

// ---- creation and reset

void TLcfBattleScene::Create() {
  BackdropSheet = std::make_unique<TAuroraSheet>();
  // A sheet starts at 0 x 0: without taking each picture's size it would keep nothing of it.
  BackdropSheet->SetAutoSize(true);
  FStatusWindow = std::make_unique<TLcfBattleStatusWindow>(*this, true);
  FPartyCommandWindow = std::make_unique<TLcfPartyCommandWindow>();
  FActorCommandWindow = std::make_unique<TLcfCommandWindow2>(*this);
  FSkillWindow = std::make_unique<TLcfSkillWindow>();
  FItemWindow = std::make_unique<TLcfItemWindow>();
  FAllyTargetWindow = std::make_unique<TLcfBattleStatusWindow>(*this, false);
  FMonsterWindow = std::make_unique<TLcfBattleMonsterWindow>();
  FMessageWindow = std::make_unique<TLcfBattleMessageWindow>();
  ReadyQueue.reserve(16);
  Panorama1 = std::make_unique<TLcfgPanorama>();
  Panorama2 = std::make_unique<TLcfgPanorama>();
}

// Start calls this first, so every battle begins with a free input queue (-1 in every slot), an
// empty ready queue and a cleared troop, scripter and panoramas.
void TLcfBattleScene::Reset() {
  TLcfScene::Reset();
  InputQueue.fill(-1);
  // Under layout 0 the windows are never translucent, whatever the data says.
  if (LcfBattle->Layout == 0) LcfBattle->TranslucentWindows = false;
  Started = false;
  // Written directly rather than through SetPhase, which will not leave Escaping: a battle that
  // ended in flight would otherwise start the next one still fleeing.
  FPhase = TBattlePhase::PartyCommand;
  BackdropSheet->Clear();
  for (TLcfWindow* W : Windows()) W->Hide();
  FStatusWindow->PartyCommandRequest = 0;
  MessageLine = 0;
  FCurrentActorIndex = 0;
  ItemTopRow = ItemCursor = 0;
  EscapeChance = 0;
  ReadyQueue.clear();
  EndState = TEndState::Running;
  EndCountdown = 0;
  DefeatPending = VictoryPending = false;
  TargetChoice = false;
  AutoBattle = false;
  LastTargetKind = TTargetKind::None;
  LastTargetIndex = -1;
  LastActorId = 0;
  EnemiesMayAct = true;
  Holding = false;
  EventsPending = false;
  for (int32_t I = 0; I < LcfgPlayer->Count(); ++I)
    if (TLcfgPlayerItem* A = LcfgPlayer->GetByIndex(I)) A->ResetBattleDisplay();
  LcfgPlayer->ResetBattleAnimation();
  LcfgMonster->Clear();
  LcfgBattleScripter->Clear();
  Panorama1->Clear();
  Panorama2->Clear();
}

// The eight windows in one fixed list, so Reset can hide all of them.
std::array<TLcfWindow*, 8> TLcfBattleScene::Windows() {
  return {FStatusWindow.get(), FPartyCommandWindow.get(), FActorCommandWindow.get(), FSkillWindow.get(),
          FItemWindow.get(),   FAllyTargetWindow.get(),   FMonsterWindow.get(),      FMessageWindow.get()};
}

// ---- the window host

void TLcfBattleScene::SetInputQueueEntry(int Index, int Value) {
  // Writes outside the queue are ignored, and reads outside it give -1, the same as a free slot.
  if (Index >= 0 && Index < InputQueueSize) InputQueue[size_t(Index)] = Value;
}

int TLcfBattleScene::GetInputQueueEntry(int Index) const {
  return Index >= 0 && Index < InputQueueSize ? InputQueue[size_t(Index)] : -1;
}

void TLcfBattleScene::SetPhase(TBattlePhase P) {
  // Once the party flees the phase is locked: later calls from CloseCommandInput or
  // OpenActorCommand cannot pull the scene back to input, and only Reset clears it.
  if (FPhase != TBattlePhase::Escaping) FPhase = P;
}

// Not in a pincer.
bool TLcfBattleScene::ActorMayEscape() const {
  return EscapeAllowed && Condition >= TBattleCondition::Normal && Condition <= TBattleCondition::Surround;
}

bool TLcfBattleScene::PartyEscapePossible() const {
  // Fleeing from the party command is offered only while BattleTurn is still 0 and with the
  // advantage: a first strike, initiative or a surround.
  const bool NoActionYet = LcfgPartyInfo->BattleTurn == 0;
  return EscapeAllowed && NoActionYet &&
         (FirstStrike || Condition == TBattleCondition::Initiative ||
          Condition == TBattleCondition::Surround);
}

void TLcfBattleScene::RememberLastCommand(TTargetKindByte TargetKind, int32_t TargetIndex, int32_t ActorId) {
  LastTargetKind = TargetKind;
  LastTargetIndex = TargetIndex;
  LastActorId = ActorId;
}

void TLcfBattleScene::RunChoiceFrame() {
  if (InputUpdate) InputUpdate();
  // The choice reads this frame's keys itself: the command windows stay as they are, and no
  // command input opens on top of it, while the gauges go on.
  FChoosing = true;
  // FChoosing must not stay set if FrameUpdate throws, or the command windows would stop updating
  // for the rest of the scene.
  try {
    FrameUpdate();
  } catch (...) {
    FChoosing = false;
    throw;
  }
  FChoosing = false;
  StepFrame(TFrameStep());
}

void TLcfBattleScene::ResetFrameTiming() { AuroraDraw->ResetTiming(); }

// ---- waits

void TLcfBattleScene::Wait(int32_t Minimum, int32_t Maximum) {
  ResetFrameTiming();
  // Each frame takes its own keys before it runs, as every other loop of the battle does: the
  // press that started the wait was the caller's frame's and acts only there.
  auto Work = [this] { FrameUpdate(); };
  TFrameStep Frame;
  Frame.PollInput = true;
  Frame.Work = TFrameWork(Work);
  // Runs at least Minimum and at most Maximum frames, stopping early only while Decision or Shift
  // is held once the minimum is reached: Wait(10, 80) may stop after the 10th frame.
  for (int32_t I = 0; I < Maximum; ++I) {
    StepFrame(Frame);
    if (I + 1 >= Minimum && (Held(InputDecision) || Held(InputShift))) break;
  }
  // Afterwards the battle keeps running frames for as long as Cancel is held; Holding keeps the
  // windows from taking that key as input.
  for (;;) {
    if (InputUpdate) InputUpdate();
    if (!Held(InputCancel)) break;
    Holding = true;
    FrameUpdate();
    StepFrame(TFrameStep());
  }
  Holding = false;
  UpdateTwice();
}

// ---- set-up

void TLcfBattleScene::LoadBackdrop() {
  // A terrain id of 0 or below means no terrain; only a terrain with BackgroundKind 1 uses the two
  // scrolling panoramas, and any other case loads the single Backdrop picture.
  const TLcfGroundItem* Ground = TerrainId > 0 ? LcfGround->Find(TerrainId) : nullptr;
  if (Ground && Ground->BackgroundKind == 1) {
    Panorama1->Configure(Ground->Background1, true, 15, 20, Ground->Background1SpeedV,
                         Ground->Background1SpeedH, false, false, false, false, Ground->Background1ScrollV,
                         Ground->Background1ScrollH, Ground->Background1ScrollV, Ground->Background1ScrollH);
    Panorama1->LoadImage();
    // The second panorama loads only when the terrain shows it.
    if (Ground->Background2Shown) {
      Panorama2->Configure(Ground->Background2, true, 15, 20, Ground->Background2SpeedV,
                           Ground->Background2SpeedH, false, true, false, false, Ground->Background2ScrollV,
                           Ground->Background2ScrollH, Ground->Background2ScrollV,
                           Ground->Background2ScrollH);
      Panorama2->LoadImage();
    }
    return;
  }
  std::string Path;
  // With no backdrop name the sheet is emptied and nothing is drawn behind the battle.
  if (Backdrop.empty()) {
    BackdropSheet->Clear();
    return;
  }
  FindResourceFile(Backdrop, "Backdrop", ImageExtensions, Path);
  BackdropSheet->LoadFromFile(Path, true);
  BackdropSheet->SetTransparent(true);
}

void TLcfBattleScene::Start() {
  Reset();
  Started = true;
  // A fresh context is published before LoadBackdrop and SetupTroop, so the troop set-up reads
  // this battle's condition, layout and terrain.
  Context = TLcfgBattleContext();
  Context.Condition = Condition;
  Context.Layout = Layout;
  Context.Terrain = TerrainId;
  Context.Listener = this;
  LcfgBattleContext = &Context;
  LoadBackdrop();
  // A back attack or pincer cancels the party's first strike before the troop sees it.
  if (Condition == TBattleCondition::BackAttack || Condition == TBattleCondition::Pincer) FirstStrike = false;
  Context.FirstStrike = FirstStrike;
  LcfgMonster->SetupTroop(TroopId);
  // The troop may fix the condition (a surround or pincer not allowed here).
  Condition = Context.Condition;
  LcfgPlayer->SetupBattle();
  LcfgPartyInfo->ResetTurnCount();
  LcfgPlayer->ResetTurnCounters();
  LcfgMonster->ResetTurnCounters();
  LcfgScreen->StartFlash(0, 0, 0, 0, 0, TLcfgScreen::FlashOnce);
  const int32_t PartyAgility = LcfgPartyInfo->AverageAgility();
  const int32_t EnemyAgility = LcfgMonster->AverageAgility();
  // Escape chance is 150 minus the enemies' agility as a percentage of the party's, held to
  // 0..100: party 50 against enemies 40 gives 150 - 80 = 70; equal agility gives 50; a party
  // agility of 0 gives 100.
  const double Ratio = PartyAgility != 0 ? double(EnemyAgility) / double(PartyAgility) * 100.0 : 0.0;
  EscapeChance = int32_t(std::clamp<double>(150.0 - std::nearbyint(Ratio), 0.0, 100.0));
  ShowScreen(LcfgSystem->Transition(TSystemTransition::BattleStartShow));
  // The battle-start message shows only when its term is not empty, for 10 to 80 frames.
  if (!Term(BattleStartWord).empty()) {
    FMessageWindow->SetUp();
    FMessageWindow->SetLine(0, Term(BattleStartWord));
    Wait(10, 80);
    FMessageWindow->Hide();
  }
  const bool Initiative = Condition == TBattleCondition::Initiative ||
                          Condition == TBattleCondition::Surround ||
                          (FirstStrike && Condition == TBattleCondition::Normal);
  if (Initiative) {
    FMessageWindow->SetUp();
    FMessageWindow->SetLine(0, Term(FirstStrikeWord));
    Wait(30, 70);
  }
  FMessageWindow->Hide();
  // A condition above Normal that gave no initiative still pauses 30 to 70 frames, with no
  // message.
  if (!Initiative && Condition > TBattleCondition::Normal) Wait(30, 70);
  LcfgPlayer->RefreshFacing();
  LcfgMonster->RefreshFacing();
  OpenPartyCommand();
}

// Runs the troop's trigger-check pages to their end first, then lays out the windows by layout:
// layout 0 shows the enemy list inactive and no party command, layout 1 moves the status window 76
// to the right beside the party command, and every layout above 0 shows the party command.
void TLcfBattleScene::OpenPartyCommand() {
  EventsPending = true;
  RunBattleEvents(nullptr, TriggerCheck);
  FMessageWindow->Hide();
  FActorCommandWindow->ShowCursor(false);
  FStatusWindow->SetUp();
  const int L = WindowLayout();
  if (L == 0) {
    FMonsterWindow->SetUp();
    FMonsterWindow->SetActive(false);
  } else if (L == 1) {
    FStatusWindow->SetUpAt(76);
  }
  if (L > 0) FPartyCommandWindow->LayOut(PartyEscapePossible());
  SetPhase(TBattlePhase::PartyCommand);
}

void TLcfBattleScene::CloseCommandInput() {
  FPartyCommandWindow->SetActive(false);
  FStatusWindow->ShowCursor(false);
  const int First = InputQueue[0];
  // The status cursor goes to the first queued member, or to member 0 when the queue is empty or
  // holds an index outside the party.
  const int Cursor = First >= 0 && First < LcfgPartyInfo->MemberCount() ? First : 0;
  FStatusWindow->SetCursor(Cursor);
  if (WindowLayout() == 1)
    if (const TLcfgPlayerItem* A = LcfgPartyInfo->GetMember(Cursor)) {
      // Under layout 1 the cursor member's command list is laid out at (244, 160), already showing
      // with no cursor.
      FActorCommandWindow->LayOutActorCommand(A->Id(), 244, 160);
      FActorCommandWindow->ShowCursor(false);
    }
  SetPhase(TBattlePhase::GaugesRunning);
}

// ---- the step

void TLcfBattleScene::Step() {
  // The older edition puts its own turn-based scene in this slot; should this one run there
  // anyway, it hands the game back to the map at once (the battle test has nothing to go back to).
  if (PrimeRules()) {
    if (!BattleTestMode) LcfgSystem->SetScene(TSceneId::Map);
    return;
  }
  try {
    // The first Step of a battle sets it up.
    if (!Started) Start();
    FrameUpdate();
    switch (FPhase) {
      case TBattlePhase::PartyCommand:
        StepPartyCommand();
        break;
      case TBattlePhase::GaugesRunning:
        // Cancel in UpdateActiveTime sets PartyCommandRequest; the party command reopens only in
        // layouts above 0.
        if (FStatusWindow->PartyCommandRequest && WindowLayout() > 0)
          ReopenPartyCommand();
        else
          ExecuteNextReady();
        break;
      case TBattlePhase::CommandInput:
        ExecuteNextReady();
        break;
      case TBattlePhase::Escaping:
        // Every member's action is dropped so that no one acts after fleeing; after the escape
        // sound and a 10 to 30 frame pause, the battle ends as an escape.
        for (int32_t I = 0; I < LcfgPartyInfo->MemberCount(); ++I)
          if (TLcfgPlayerItem* M = LcfgPartyInfo->GetMember(I)) M->Action.Kind = TActionKind::None;
        Sound(TSystemSound::Escape);
        Wait(10, 30);
        EndBattle(TBattleResult::Escape);
      default:
        break;
    }
  } catch (const ELcfBattleEnd&) {
  }
}

void TLcfBattleScene::BeginFight(bool Auto) {
  // With Auto every member acts by itself; without it, only members whose own auto-battle is set.
  // FCurrentActorIndex -1 means no actor is chosen yet.
  AutoBattle = Auto;
  for (int32_t I = 0; I < LcfgPartyInfo->MemberCount(); ++I)
    if (TLcfgPlayerItem* M = LcfgPartyInfo->GetMember(I)) M->Display.ActsByItself = Auto || M->IsAutoBattle();
  FCurrentActorIndex = -1;
  SlideWindowsLeft();
  CloseCommandInput();
}

void TLcfBattleScene::StepPartyCommand() {
  // Layout 0 has no party command window, so the fight starts as soon as this phase is reached.
  if (WindowLayout() == 0) {
    BeginFight(false);
    return;
  }
  // Acts only on a Decision press while the window is active; rows 0, 1 and 2 are fight,
  // auto-battle and escape.
  if (!Pressed(InputDecision) || !FPartyCommandWindow->Active) return;
  switch (FPartyCommandWindow->CursorIndex) {
    case 0:
      Sound(TSystemSound::Decision);
      BeginFight(false);
      break;
    case 1:
      Sound(TSystemSound::Decision);
      BeginFight(true);
      break;
    case 2:
      if (PartyEscapePossible()) {
        Sound(TSystemSound::Decision);
        BeginEscape();
      } else {
        Sound(TSystemSound::Buzzer);
      }
      break;
    default:
      break;
  }
}

// Cancel sound, the escape row refreshed for the current turn, the actor command hidden under
// layout 2, the windows slid back and the request cleared.
void TLcfBattleScene::ReopenPartyCommand() {
  Sound(TSystemSound::Cancel);
  FPartyCommandWindow->SetEscapeEnabled(PartyEscapePossible());
  FStatusWindow->ShowCursor(false);
  if (WindowLayout() == 2) FActorCommandWindow->Hide();
  SlideWindowsRight();
  FPartyCommandWindow->SetActive(true);
  SetPhase(TBattlePhase::PartyCommand);
  FStatusWindow->PartyCommandRequest = 0;
}

void TLcfBattleScene::SlideWindows(int Direction) {
  if (WindowLayout() == 0) return;
  // The party command (76 wide) slides out to the left while the status window takes its place
  // and the actor command comes in from the right, 8 pixels a frame for 9 frames; and back.
  ResetFrameTiming();
  for (int I = 1; I <= 9; ++I) {
    // Left: frame 1 gives offset -12 and frame 9 gives -76, so the 76-wide party command is fully
    // out, the status window is at 0 and the actor command is at 244. Right: offsets run -64 to 0,
    // putting the windows back at 0, 76 and 320.
    const int Offset = Direction < 0 ? -8 * I - 4 : -8 * (9 - I);
    FPartyCommandWindow->MoveTo(Offset, FPartyCommandWindow->Y());
    FStatusWindow->MoveTo(76 + Offset, FStatusWindow->Y());
    FActorCommandWindow->MoveTo(320 + Offset, FActorCommandWindow->Y());
    FrameUpdate();
    StepFrame(TFrameStep());
  }
  UpdateTwice();
}

void TLcfBattleScene::SlideWindowsLeft() { SlideWindows(-1); }
void TLcfBattleScene::SlideWindowsRight() { SlideWindows(1); }

// ---- the frame

void TLcfBattleScene::FrameUpdate() {
  LcfgScreen->Update();
  LcfgPlayer->UpdateBattle();
  LcfgMonster->UpdateBattle();
  Context.InterpreterRunning = InterpreterRunning();
  if (EndState == TEndState::Running) {
    // During the defeat countdown only the status window's frame counter moves; Defeat runs on the
    // 60th frame after CheckEnd set the countdown.
    if (DefeatPending) {
      if (--EndCountdown < 1) Defeat();
      ++FStatusWindow->FrameCounter;
      return;
    }
    if (VictoryPending) {
      // Victory runs on the 60th frame, and the same frame then goes on with CheckEnd. FrameUpdate
      // skips CheckEnd while either countdown is running, so the countdown is not restarted from
      // here.
      if (--EndCountdown > 0) return;
      Victory();
    }
    CheckEnd();
    const bool Waiting = LcfgBattleScripter->WaitFrames > 0;
    const bool MessageStanding = LcfMessageWindow->IsOpenIdle();
    // Windows take input only when no wait, script or idle open message is standing and Cancel is
    // not being held.
    if (!Waiting && !InterpreterRunning() && !MessageStanding && !Holding) {
      FMonsterWindow->Update();
      if (!FChoosing) FActorCommandWindow->Update();
      FStatusWindow->Update();
      if (!FChoosing) FPartyCommandWindow->Update();
      FSkillWindow->Update();
      FItemWindow->Update();
      FAllyTargetWindow->Update();
    }
  } else if (EndState == TEndState::VictoryShown) {
    FStatusWindow->Update();
  }
  // A scripter wait also holds both message windows.
  if (LcfgBattleScripter->WaitFrames <= 0) {
    FMessageWindow->Update();
    LcfMessageWindow->Update();
  }
  // Event pages advance only between animations.
  if (EventsPending && !AnimationRunning()) {
    LcfgBattleScripter->UpdateBattle();
    // Pending means a page is under way: a run that stopped on a wait keeps it, an empty stack
    // ends it (FindPage sets it again when it starts a page).
    if (!InterpreterRunning()) EventsPending = false;
  }
  Panorama1->UpdateAutoScroll();
  Panorama2->UpdateAutoScroll();
  UpdateTimers();
  // In test play, F9 opens the debug scene over the battle.
  if (TestPlayMode && platform::Current().Keys().IsDown(platform::vk::F(9))) RunDebugScene();
}

void TLcfBattleScene::UpdateTimers() {
  TLcfgPartyInfo& P = *LcfgPartyInfo;
  // A timer that runs out stops and forgets that it counted in battle: note which ones count first.
  std::array<bool, 2> Counted{};
  for (size_t T = 0; T < 2; ++T) Counted[T] = P.TimerRunning[T] && P.TimerInBattle[T];
  if (!Counted[0] && !Counted[1]) return;
  P.UpdateTimers();
  for (size_t T = 0; T < 2; ++T)
    if (Counted[T] && P.TimerFrames[T] / 60 == 0) EndBattle(TBattleResult::Abort);
}

void TLcfBattleScene::RunDebugScene() {
  LcfDebugScene->Open(TSceneId::Battle);
  TAuroraDraw& D = Display();
  // The debug scene runs in its own loop until it closes: it draws only while the display is less
  // than half its maximum lag behind, but every pass waits one frame.
  while (LcfgSystem->InScene(TSceneId::Debug)) {
    if (InputUpdate) InputUpdate();
    LcfDebugScene->Update();
    if (!LcfgSystem->InScene(TSceneId::Debug)) break;
    if (D.FramesBehind() < D.MaxLag() / 2) {
      LcfDebugScene->Draw();
      D.Present();
    }
    D.WaitFrame();
  }
}

void TLcfBattleScene::CheckEnd() {
  // An empty party ends the battle as an escape. Defeat takes precedence: when every member is
  // helpless, a 60-frame countdown starts and command input closes. Otherwise victory is pending
  // once no enemy is alive, and the enemy list is rebuilt with only living enemies.
  if (LcfgPartyInfo->MemberCount() == 0) EndBattle(TBattleResult::Escape);
  DefeatPending = AllHelpless();
  if (DefeatPending) {
    EndCountdown = 60;
    EndCommandInput();
    return;
  }
  bool AnyAlive = false;
  for (int32_t I = 0; I < LcfgMonster->MemberCount(); ++I)
    if (const TLcfgMonsterItem* E = LcfgMonster->FindMember(I); E && E->IsAlive()) AnyAlive = true;
  VictoryPending = !AnyAlive;
  if (VictoryPending) {
    EndCountdown = 60;
    FMonsterWindow->SetUp();
  }
}

// Nobody takes commands any more (the party fell or flees), and the windows stand still from
// here to the battle's end: no member cursor and no command window may be left waiting there.
void TLcfBattleScene::EndCommandInput() {
  FStatusWindow->ShowCursor(false);
  if (FActorCommandWindow->IsVisible()) FActorCommandWindow->EndInput();
  if (FPhase == TBattlePhase::CommandInput) SetPhase(TBattlePhase::GaugesRunning);
}

// ---- active time

void TLcfBattleScene::UpdateActiveTime() {
  if (EndState != TEndState::Running || AllHelpless()) return;
  TLcfBattleStatusWindow& Status = *FStatusWindow;
  const int L = WindowLayout();
  // In layouts above 0, the member under an active status cursor is kept flashing.
  if (L > 0 && Status.CursorShown && Status.Active) HighlightCursorMember();
  if (InterpreterRunning() || !Status.IsOpenIdle()) return;
  // Cancel while the gauges run asks for the party command; Step reopens it, and the gauges stop
  // until then.
  if (L > 0 && FPhase == TBattlePhase::GaugesRunning && Pressed(InputCancel)) {
    Status.PartyCommandRequest = 1;
    Status.ShowCursor(false);
  }
  if (Status.PartyCommandRequest && FPhase != TBattlePhase::PartyCommand) return;
  FillGauges();
  // At most one queued member who can no longer act is dropped per call.
  if (FPhase == TBattlePhase::GaugesRunning && InputQueue[0] >= 0) DropActorsThatCannotAct();
  // The gauges run on while the party flees (the enemies keep choosing their actions, and their
  // draws their order), but a fleeing party takes no more commands: no command window opens.
  if (FChoosing || FPhase == TBattlePhase::Escaping) return;
  // Layouts above 0 choose through the status cursor. Layout 0 has none: an open command window
  // moves the phase to input, and otherwise the first queued member's command opens at once.
  if (L > 0)
    SelectActorForInput();
  else if (FActorCommandWindow->Active)
    SetPhase(TBattlePhase::CommandInput);
  else if (InputQueue[0] >= 0) {
    FCurrentActorIndex = InputQueue[0];
    OpenActorCommand(InputQueue[0]);
  }
}

void TLcfBattleScene::HighlightCursorMember() {
  TLcfBattleStatusWindow& Status = *FStatusWindow;
  const int Cursor = Status.CursorIndex;
  // The member flashes when the cursor moves onto them, and again whenever FrameCounter is a
  // multiple of 30.
  if (Cursor == Status.LastHighlighted && Status.FrameCounter % 30 != 0) return;
  Status.LastHighlighted = Cursor;
  if (TLcfgPlayerItem* M = LcfgPartyInfo->GetMember(Cursor)) M->SetFlash(31, 31, 31, 24, 16);
}

int32_t TLcfBattleScene::GaugeStep(int32_t Agility) const {
  int64_t Sum = 0;
  for (int32_t I = 0; I < LcfgPartyInfo->MemberCount(); ++I)
    if (const TLcfgPlayerItem* M = LcfgPartyInfo->GetMember(I); M && M->Present) Sum += M->GetAgility();
  for (int32_t I = 0; I < LcfgMonster->MemberCount(); ++I)
    if (const TLcfgMonsterItem* E = LcfgMonster->FindMember(I); E && E->Present) Sum += E->GetAgility();
  // The sum is the agility of every present battler on both sides, so the step grows with the
  // battler's share of it: twice the agility gives roughly twice the step. A divisor of 0 or less,
  // as with no agility present, gives GaugeFull + 1 and fills the gauge in one step.
  const int64_t Divisor = Sum * 100 / (int64_t(Agility) + 1);
  return Divisor > 0 ? int32_t(GaugeFull / Divisor) : GaugeFull + 1;
}

bool TLcfBattleScene::GaugesMayRun() const {
  const bool WaitMode = LcfgSystem->BattleWaitMode;
  // Gauges never run during the party command or an animation; in wait mode they also stop while a
  // command window takes input.
  return FPhase != TBattlePhase::PartyCommand && !AnimationRunning() &&
         (!WaitMode || FPhase == TBattlePhase::GaugesRunning);
}

void TLcfBattleScene::FillGauges() {
  for (int32_t I = 0; I < LcfgPartyInfo->MemberCount(); ++I) {
    TLcfgPlayerItem* M = LcfgPartyInfo->GetMember(I);
    if (!M || !M->CanAct()) continue;
    // A member fills only while Acted is 0; once past GaugeFull it is clamped and takes the first
    // free input slot, unless it is already queued or a party animation plays.
    if (M->Acted == 0 && GaugesMayRun()) M->Gauge += GaugeStep(M->GetAgility());
    if (M->Gauge <= GaugeFull) continue;
    M->Gauge = GaugeFull;
    if (LcfgPlayer->AnimationRunning) continue;
    if (std::find(InputQueue.begin(), InputQueue.begin() + 4, I) != InputQueue.begin() + 4) continue;
    for (size_t Q = 0; Q < 4; ++Q)
      if (InputQueue[Q] < 0) {
        InputQueue[Q] = I;
        break;
      }
  }
  if (AnimationRunning()) return;
  for (int32_t I = 0; I < LcfgMonster->MemberCount(); ++I) {
    TLcfgMonsterItem* E = LcfgMonster->FindMember(I);
    if (!E || !E->IsAlive()) continue;
    // Fullness is checked before filling, so an enemy acts on the call after its gauge passes
    // GaugeFull. The first such enemy resets and is queued, and the loop stops there: at most one
    // enemy per call, and the enemies after it do not fill on that call.
    if (E->Gauge > GaugeFull && EnemiesMayAct) {
      E->Gauge = 0;
      E->Acted = 1;
      LastActorId = -1;
      QueueEnemy(I);
      break;
    }
    if (E->Acted == 0 && GaugesMayRun()) E->Gauge += GaugeStep(E->GetAgility());
  }
}

void TLcfBattleScene::RemoveInputEntry(size_t Q) {
  // Later entries move forward: removing slot 1 from [2, 0, 3, -1] gives [2, 3, -1, -1].
  for (size_t K = Q; K + 1 < 4; ++K) InputQueue[K] = InputQueue[K + 1];
  InputQueue[3] = -1;
}

void TLcfBattleScene::DropActorsThatCannotAct() {
  for (size_t Q = 0; Q < 4; ++Q) {
    const TLcfgPlayerItem* M = InputQueue[Q] >= 0 ? LcfgPartyInfo->GetMember(InputQueue[Q]) : nullptr;
    if (InputQueue[Q] >= 0 && (!M || !M->CanAct())) {
      RemoveInputEntry(Q);
      return;
    }
  }
}

void TLcfBattleScene::SelectActorForInput() {
  // While an actor's command window takes input the status window stays out of the way: taking
  // it up again would lay the command window out afresh every frame.
  if (FPhase != TBattlePhase::GaugesRunning) return;
  TLcfBattleStatusWindow& Status = *FStatusWindow;
  // While the status cursor is active, a queued living member who attacks randomly or acts by
  // itself is taken first; otherwise Decision takes the cursor member, but only with a full gauge.
  if (Status.Active) {
    int Taken = -1;
    for (size_t Q = 0; Q < 4 && Taken < 0; ++Q) {
      const TLcfgPlayerItem* M = InputQueue[Q] >= 0 ? LcfgPartyInfo->GetMember(InputQueue[Q]) : nullptr;
      if (M && M->IsAlive() &&
          (M->AttacksOpponentsRandomly() || M->AttacksAlliesRandomly() || M->Display.ActsByItself))
        Taken = InputQueue[Q];
    }
    if (Taken < 0 && Pressed(InputDecision))
      if (const TLcfgPlayerItem* M = LcfgPartyInfo->GetMember(Status.CursorIndex);
          M && M->Gauge >= GaugeFull) {
        Sound(TSystemSound::Decision);
        Taken = Status.CursorIndex;
      }
    if (Taken >= 0) {
      Status.SetCursor(Taken);
      Status.ShowCursor(false);
      FCurrentActorIndex = Taken;
      OpenActorCommand(Taken);
      return;
    }
  }
  // An empty queue hides the cursor and leaves nothing to choose.
  if (InputQueue[0] < 0) {
    Status.ShowCursor(false);
    return;
  }
  // On first activation the cursor goes to the first queued member, and that member's commands
  // show as a preview.
  if (!Status.Active) {
    Status.SetCursor(InputQueue[0]);
    Status.SetActive(true);
    ShowActorCommandFor(Status.CursorIndex);
  }
  // Moving the cursor lays out the preview again for the new member.
  if (Pressed(InputDown) || Pressed(InputUp)) ShowActorCommandFor(Status.CursorIndex);
}

void TLcfBattleScene::OpenActorCommand(int PartyIndex) {
  // A command window already taking input is left alone. Positions: layout 2 at (0, 80), layout 1
  // at (244, 160), layout 0 at (28, 160); a missing member lays out actor id 0.
  if (FActorCommandWindow->Active) return;
  FPartyCommandWindow->SetActive(false);
  FStatusWindow->SetActive(false);
  const int L = WindowLayout();
  if (L == 0) {
    FStatusWindow->SetCursor(PartyIndex);
    FStatusWindow->ShowCursor(true);
    FStatusWindow->SetActive(false);
  }
  const TLcfgPlayerItem* A = LcfgPartyInfo->GetMember(PartyIndex);
  FActorCommandWindow->LayOutActorCommand(A ? A->Id() : 0, L == 2 ? 0 : L == 1 ? 244 : 28, L == 2 ? 80 : 160);
  FActorCommandWindow->SetActive(true);
  SetPhase(TBattlePhase::CommandInput);
}

void TLcfBattleScene::ShowActorCommandFor(int CursorMember) {
  const int L = WindowLayout();
  // The same preview layout, except that layout 0 stands at x 16; a negative cursor falls back to
  // member 0.
  const TLcfgPlayerItem* A = LcfgPartyInfo->GetMember(std::max(CursorMember, 0));
  FActorCommandWindow->LayOutActorCommand(A ? A->Id() : 0, L == 2 ? 0 : L == 1 ? 244 : 16, L == 2 ? 80 : 160);
}

// ---- queues

void TLcfBattleScene::QueueActor(int PartyIndex) {
  TLcfgPlayerItem* A = LcfgPartyInfo->GetMember(PartyIndex);
  if (!A) return;
  // Turns are counted even when the action is not yet ready.
  LcfgPartyInfo->IncTurnCount();
  A->IncTurnCount();
  const TLcfgUnitActItem& Act = A->Action;
  const TBasicAction S = Act.SubKind.Get();
  const bool ReadyBySubKind = S == TBasicAction::Attack || S == TBasicAction::Defend ||
                              S == TBasicAction::Escape || S == TBasicAction::None ||
                              S == TBasicAction::RowChange;
  // The member is ready with a chosen target, one of the listed basic sub-kinds, or an auto
  // action, which is picked here; it then leaves the input queue with an empty gauge and Acted
  // set. Otherwise it stays queued for input.
  if (Act.TargetKind != TTargetKind::None || ReadyBySubKind || Act.Kind == TActionKind::Auto) {
    if (Act.Kind == TActionKind::Auto) A->ChooseAutoAction();
    ReadyQueue.push_back(A);
    FActorCommandWindow->ShowCursor(false);
    for (size_t Q = 0; Q < 4; ++Q)
      if (InputQueue[Q] == PartyIndex) {
        RemoveInputEntry(Q);
        A->Gauge = 0;
        A->Acted = 1;
        break;
      }
  }
  LcfgBattleScripter->ClearPageFlags();
}

void TLcfBattleScene::QueueEnemy(int32_t Index) {
  TLcfgMonsterItem* E = LcfgMonster->FindMember(Index);
  if (!E) return;
  LcfgPartyInfo->IncTurnCount();
  E->IncTurnCount();
  // An enemy that is not present still counts a turn but joins no queue.
  if (E->Present) ReadyQueue.push_back(E);
  if (!ReadyQueue.empty()) ReadyQueue.back()->ChooseAutoAction();
  LcfgBattleScripter->ClearPageFlags();
}

void TLcfBattleScene::ExecuteNextReady() {
  if (VictoryPending || DefeatPending || ReadyQueue.empty()) return;
  TLcfgUnitItem* H = ReadyQueue.front();
  RunBattleEvents(H, TriggerTurnStart);
  // When ExecuteAction returns false, the battler stays at the front and the step ends; the next
  // call tries it again, turn-start events included.
  if (!ExecuteAction(*H)) return;
  if (H->IsEnemy()) RunBattleEvents(H, TriggerAfterAction);
  // A defend action is kept so it stays in force; every other action is cleared. Enemies get Acted
  // reset so their gauges fill again, and event pages are marked pending.
  if (!(H->Action.Kind == TActionKind::Basic && H->Action.SubKind == TBasicAction::Defend))
    H->Action.Kind = TActionKind::None;
  if (H->IsEnemy()) {
    H->Acted = 0;
    EventsPending = true;
  }
  if (const auto It = std::find(ReadyQueue.begin(), ReadyQueue.end(), H); It != ReadyQueue.end())
    ReadyQueue.erase(It);
  CheckEnd();
}

// ---- battle events

void TLcfBattleScene::RunBattleEvents(TLcfgUnitItem* Battler, int32_t Trigger) {
  TLcfgBattleScripter& S = *LcfgBattleScripter;
  // After-action pages are skipped while either message window shows or a page runs. Otherwise the
  // loop runs frames until the current page ends, leaves through ELcfBattleEnd on game over,
  // checks the end, then asks FindPage for another page of this trigger, so one page can lead to
  // the next. It returns once none is found.
  if (Trigger == TriggerAfterAction &&
      (FMessageWindow->IsVisible() || LcfMessageWindow->IsVisible() || S.IsRunning()))
    return;
  CheckEnd();
  for (;;) {
    while (S.IsRunning()) {
      if (InputUpdate) InputUpdate();
      FrameUpdate();
      if (S.IsRunning()) StepFrame(TFrameStep());
    }
    if (LcfgSystem->InScene(TSceneId::GameOver)) throw ELcfBattleEnd();
    CheckEnd();
    if (!S.FindPage(TroopId, Trigger, Battler)) return;
    EventsPending = true;
  }
}

void TLcfBattleScene::StopBattleEvents() {
  // A run that stopped on a wait (key input, a message) keeps its page: it goes on next frame.
  if (!InterpreterRunning()) EventsPending = false;
}

// ---- the party command

void TLcfPartyCommandWindow::LayOut(bool EscapeEnabled) {
  FEscapeEnabled = EscapeEnabled;
  const bool Small = LcfBattleSmallWindows();
  // The small windows stand 12 lower and 12 shorter: y 172 and 68 high, against 160 and 80.
  SetUp(0, Small ? 172 : 160, 76, Small ? 68 : 80, false);
  ItemCount = VisibleRows = 3;
  Refresh();
  SetActive(true);
}

void TLcfPartyCommandWindow::SetEscapeEnabled(bool Enabled) {
  FEscapeEnabled = Enabled;
  if (IsVisible()) Refresh();
}

void TLcfPartyCommandWindow::DrawItem(int X, int /*Y*/, int Index) {
  // The rows keep their own top (2 in the small size) while the cursor keeps the window's (3).
  const int Top = LcfBattleSmallWindows() ? 2 : 8;
  // The escape row is drawn in colour 3 whenever fleeing is not possible.
  const int Colour = Index == 2 && !FEscapeEnabled ? 3 : 0;
  DrawText(X, Top + Index * RowHeight, false, Colour, Term(FightCommandWord + Index));
}
