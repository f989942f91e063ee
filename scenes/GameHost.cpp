/*
 * Carries out the requests the event interpreter makes of the scenes: each one goes to a part of
 * FScenes (message window, line pool, field, shop, name input, save file, display) or to the
 * global battle scene or battle hand-over. Either of those globals may be null, and every method
 * checks before using them. Message pages are built on the window from lines added directly or
 * taken from the pool. StartBattle runs StartEncounter, which ends in the field's StartBattle, and
 * then writes some battle fields again.
 */
#include "scenes/GameHost.h"

#include <algorithm>

#include "game/LGD_Player.h"
#include "game/LGD_System.h"
#include "media/AuroraDraw.h"
#include "platform/Backend.h"
#include "platform/KeyState.h"
#include "scenes/GameBattle.h"
#include "scenes/GameBattleHandOver.h"
#include "scenes/GameField.h"
#include "scenes/GameMain.h"
#include "scenes/GameMessageWindow.h"
#include "scenes/GameNameScene.h"
#include "scenes/GameSaveFile.h"
#include "scenes/GameScenes.h"
#include "scenes/GameShopScene.h"

bool TScenesHost::MessageVisible() { return FScenes.Window.IsVisible(); }

int TScenesHost::MessageClosingStep() { return FScenes.Window.ClosingStep; }

bool TScenesHost::MessageInSequence() { return FScenes.Window.InMessageSequence; }

int TScenesHost::MessageLineCount() { return FScenes.Window.LineCount(); }

void TScenesHost::StartMessagePage() {
  FScenes.Window.SetUp();
  // Set after SetUp; MessageInSequence reports it.
  FScenes.Window.InMessageSequence = true;
}

void TScenesHost::AddMessageLine(const std::string& Line) { FScenes.Window.AddLine(Line); }

void TScenesHost::AddChoiceLine(const std::string& Line) { FScenes.Window.AddChoiceLine(Line); }

void TScenesHost::SetChoice(uint8_t CancelValue, const TLcfgBranchResult& Result) {
  FScenes.Window.CancelValue = CancelValue;
  FScenes.Window.Result = Result;
}

void TScenesHost::SetNumberInput(int32_t Digits, int32_t Variable) {
  // The window keeps the number in 32 bits: more digits than it holds are not asked for.
  FScenes.Window.NumberDigits = std::clamp(Digits, 0, int32_t(TLcfMessageWindow::MaxDigits));
  FScenes.Window.NumberVariable = Variable;
}

void TScenesHost::SetInnQuestion(int32_t Price) {
  FScenes.Window.InnMode = true;
  FScenes.Window.InnPrice = Price;
}

void TScenesHost::CloseMessage() { FScenes.Window.Close(); }

void TScenesHost::HideMessage() { FScenes.Window.Hide(); }

void TScenesHost::PoolLine(const std::string& Line) { FScenes.Pool.Add(Line); }

bool TScenesHost::PoolHasLines() { return FScenes.Pool.Count() > 0; }

bool TScenesHost::TakeMessagePage() { return FScenes.Window.TakePageFrom(FScenes.Pool); }

void TScenesHost::TakeBattleMessagePage() {
  TLcfMessageWindow& Window = FScenes.Window;
  TLcfMessagePool& Pool = FScenes.Pool;
  Window.SetUpOneLine();
  // Lines are taken until one non-empty line lands in the window, so a battle message shows at
  // most one line. From the pool "", "", "Hit!", the two empty lines are dropped and "Hit!" is
  // shown.
  while (Pool.Count() > 0 && Window.LineCount() == 0) {
    const std::string Line = Pool.TakeFirst();
    if (!Line.empty()) Window.AddLine(Line);
  }
  // A pool that held only empty lines leaves the window closed.
  if (Window.LineCount() == 0) Window.Close();
}

bool TScenesHost::IsTestPlay() { return TestPlayMode; }

bool TScenesHost::SkipKeyHeld() {
  // F10 has effect only in test play.
  return TestPlayMode && platform::Current().Keys().IsDown(platform::vk::F(10));
}

void TScenesHost::CheckGameOver() { FScenes.Field.CheckGameOver(); }

void TScenesHost::EraseScreen(TTransitionType Type) {
  // The erase is skipped on a board that is already dark, while ShowScreen always runs.
  if (FScenes.Display.Board()->Brightness() > 0) FScenes.Field.EraseScreen(Type);
}

void TScenesHost::ShowScreen(TTransitionType Type) { FScenes.Field.ShowScreen(Type); }

void TScenesHost::OpenShop(TShopMode Mode, int32_t MessageSet, std::vector<int32_t> Goods,
                           const TLcfgBranchResult& Result) {
  FScenes.Shop.Prepare(std::move(Goods), MessageSet, Mode, Result);
  // The message window is hidden while the shop or name scene is prepared.
  FScenes.Window.Hide();
}

void TScenesHost::OpenNameInput(int32_t ActorId, int32_t Page, bool ShowCurrentName) {
  FScenes.Name.Prepare(ActorId, Page, ShowCurrentName);
  FScenes.Window.Hide();
}

void TScenesHost::RequestTeleport(int32_t MapId, int32_t X, int32_t Y, TTeleportFacing Facing) {
  FScenes.Field.RequestTeleport(MapId, X, Y, Facing);
}

void TScenesHost::ExecuteTeleport() { FScenes.Field.ExecuteTeleport(); }

void TScenesHost::StartEncounter(const TLcfgEncounterBattle& Encounter) {
  // The hand-over is prepared first, then the battle scene fields are copied.
  if (LcfBattleHandOver) LcfBattleHandOver->PrepareBattle(Encounter);
  if (TLcfBattleScene* Battle = LcfBattleScene) {
    Battle->TroopId = Encounter.TroopId;
    Battle->Layout = Encounter.Layout;
    Battle->Condition = Encounter.Condition;
    Battle->Backdrop = Encounter.Backdrop;
    Battle->TerrainId = Encounter.TerrainId;
    Battle->EscapeAllowed = Encounter.EscapeAllowed;
    // Inverted: a defeat that ends the game is one the battle does not allow.
    Battle->DefeatAllowed = !Encounter.DefeatEndsGame;
    Battle->EventBattle = Encounter.StartedByEvent;
    Battle->FirstStrike = Encounter.FirstStrike;
    // Reset here, then written again by the field's StartBattle, which may keep a black screen or
    // roll a terrain condition.
    Battle->ScreenKept = false;
    Battle->Result = TLcfgBranchResult();
  }
  FScenes.Field.StartBattle();
}

void TScenesHost::StartBattle(const TLcfgBattleRequest& Request) {
  // The layout from before is put back unless the request takes its own.
  const int32_t LayoutBefore = LcfBattleScene ? LcfBattleScene->Layout : 0;
  StartEncounter(Request);
  if (LcfBattleScene && !Request.TakesLayout) LcfBattleScene->Layout = LayoutBefore;
  if (LcfBattleHandOver) LcfBattleHandOver->SetResultTarget(Request.Result);
  if (!LcfBattleScene) return;
  // The event's own condition is written again over the one the map may have drawn from the
  // terrain: a terrain's surprises belong to encounters only.
  LcfBattleScene->Condition = Request.Condition;
  LcfBattleScene->Result = Request.Result;
}

void TScenesHost::InnRest() { FScenes.Field.InnRest(); }

void TScenesHost::PrepareSaveFromMap() { FScenes.SaveFile.Prepare(true, false); }

void TScenesHost::FadeOutScene() {
  const bool InBattle = LcfgSystem->InScene(TSceneId::Battle);
  // Slot 2 holds one edition's battle scene or the other's.
  TLcfScene* Battle = LcfBattleScene ? LcfBattleScene : dynamic_cast<TLcfScene*>(LcfBattleHandOver);
  // In battle this is the battle scene, else the hand-over when it is a TLcfScene. Out of battle
  // it is the field. With neither, nothing fades.
  TLcfScene* Scene = InBattle ? Battle : &FScenes.Field;
  if (Scene) Scene->FadeOut(3);
}

bool TScenesHost::PlayMovie(const std::string& Path, int32_t X, int32_t Y, int32_t Width, int32_t Height,
                            std::string& Error) {
  return FScenes.Display.PlayMovie(Path, X, Y, Width, Height, Error);
}

void TScenesHost::ReturnToTitle() { FScenes.Display.RaiseReset(); }

// Without a battle scene, events may always run.
bool TScenesHost::EventsMayRun() { return !LcfBattleScene || LcfBattleScene->EnemiesMayAct; }

void TScenesHost::StopBattleEvents() {
  if (LcfBattleScene) LcfBattleScene->StopBattleEvents();
}

void TScenesHost::SetBattleBackdrop(const std::string& Name) {
  if (LcfBattleHandOver) LcfBattleHandOver->ChangeBackdrop(Name);
  if (!LcfBattleScene) return;
  LcfBattleScene->Backdrop = Name;
  // The terrain is cleared, so LoadBackdrop has only the name to go by.
  LcfBattleScene->TerrainId = 0;
  LcfBattleScene->LoadBackdrop();
}

void TScenesHost::AbortBattle() {
  // Both the hand-over and the battle scene are told when present.
  if (LcfBattleHandOver) LcfBattleHandOver->AbortBattle();
  if (LcfBattleScene) LcfBattleScene->Abort();
}

void TScenesHost::ForceEscape(TEscapers Who, int32_t Enemy, bool RespectCondition) {
  if (LcfBattleScene) LcfBattleScene->ForceEscape(Who, Enemy, RespectCondition);
}

bool TScenesHost::LastTargetIsEnemy(int32_t TroopIndex) {
  const TLcfBattleScene* B = LcfBattleScene;
  // Both enemy target kinds are compared by the index they were confirmed with.
  return B && (B->LastTargetKind == TTargetKind::Enemy || B->LastTargetKind == TTargetKind::Enemies) &&
         B->LastTargetIndex == TroopIndex;
}

int32_t TScenesHost::CurrentBattleActorId() {
  const TLcfgPlayerItem* A = LcfBattleScene ? LcfBattleScene->CurrentActor() : nullptr;
  // 0 when there is no battle or no current actor.
  return A ? A->Id() : 0;
}

int32_t TScenesHost::LastBattleCommand(int32_t ActorId) {
  // The actor is looked up by id; an unknown id gives 0.
  const TLcfgPlayerItem* A = LcfgPlayer->Find(ActorId);

  return A ? A->Display.BattleCommand : 0;
}
