/*
 * Forwards the interpreter's requests for messages, screen transitions, shops, name input,
 * teleports, battles and movies to the global scene and window objects. Most methods check the
 * global they use first and do nothing, or answer false or 0, while it is null. The host keeps no
 * state of its own. Message pages move from the message pool into the message window. Battle
 * requests pass through the world hooks before the battle scene's fields are written.
 */
#include "scenes/GameScripterHost.h"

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

// A missing window counts as not visible, the same as a hidden one.
bool TScenesScripterHost::MessageVisible() { return LcfMessageWindow && LcfMessageWindow->IsVisible(); }

int TScenesScripterHost::MessageClosingStep() { return LcfMessageWindow ? LcfMessageWindow->ClosingStep : 0; }

bool TScenesScripterHost::MessageInSequence() {
  return LcfMessageWindow && LcfMessageWindow->InMessageSequence;
}

int TScenesScripterHost::MessageLineCount() { return LcfMessageWindow ? LcfMessageWindow->LineCount() : 0; }

void TScenesScripterHost::StartMessagePage() {
  if (!LcfMessageWindow) return;
  // The sequence flag is raised after SetUp has prepared the page.
  LcfMessageWindow->SetUp();
  LcfMessageWindow->InMessageSequence = true;
}

void TScenesScripterHost::AddMessageLine(const std::string& Line) {
  if (LcfMessageWindow) LcfMessageWindow->AddLine(Line);
}

void TScenesScripterHost::AddChoiceLine(const std::string& Line) {
  if (LcfMessageWindow) LcfMessageWindow->AddChoiceLine(Line);
}

void TScenesScripterHost::SetChoice(uint8_t CancelValue, const TLcfgBranchResult& Result) {
  if (!LcfMessageWindow) return;
  LcfMessageWindow->CancelValue = CancelValue;
  LcfMessageWindow->Result = Result;
}

void TScenesScripterHost::SetNumberInput(int32_t Digits, int32_t Variable) {
  // A negative digit count becomes 0, and a count above MaxDigits becomes MaxDigits.
  if (!LcfMessageWindow) return;
  // The window keeps the number in 32 bits: more digits than it holds are not asked for.
  LcfMessageWindow->NumberDigits = std::clamp(Digits, 0, int32_t(TLcfMessageWindow::MaxDigits));
  LcfMessageWindow->NumberVariable = Variable;
}

void TScenesScripterHost::SetInnQuestion(int32_t Price) {
  if (!LcfMessageWindow) return;
  LcfMessageWindow->InnMode = true;
  LcfMessageWindow->InnPrice = Price;
}

void TScenesScripterHost::CloseMessage() {
  if (LcfMessageWindow) LcfMessageWindow->Close();
}

void TScenesScripterHost::HideMessage() {
  if (LcfMessageWindow) LcfMessageWindow->Hide();
}

bool TScenesScripterHost::PoolHasLines() { return LcfMessagePool && LcfMessagePool->Count() > 0; }

// False when the window or the pool is missing; otherwise the window's own answer to taking a
// page.
bool TScenesScripterHost::TakeMessagePage() {
  return LcfMessageWindow && LcfMessagePool && LcfMessageWindow->TakePageFrom(*LcfMessagePool);
}

void TScenesScripterHost::TakeBattleMessagePage() {
  if (!LcfMessageWindow || !LcfMessagePool) return;
  LcfMessageWindow->SetUpOneLine();
  // Lines come off the front of the pool until one non-empty line lands in the one-line window,
  // and empty lines are dropped on the way. With a pool of "", "" and a third line of text, the
  // two empty lines are dropped and the third is shown.
  while (LcfMessagePool->Count() > 0 && LcfMessageWindow->LineCount() == 0) {
    const std::string Line = LcfMessagePool->TakeFirst();
    if (!Line.empty()) LcfMessageWindow->AddLine(Line);
  }
  // If the pool ran dry before any line was added, the window closes instead of showing an empty
  // page.
  if (LcfMessageWindow->LineCount() == 0) LcfMessageWindow->Close();
}

bool TScenesScripterHost::SkipKeyHeld() {
  // F10 skips only in test play.
  return TestPlayMode && platform::Current().Keys().IsDown(platform::vk::F(10));
}

void TScenesScripterHost::CheckGameOver() {
  if (LcfFieldScene) LcfFieldScene->CheckGameOver();
}

void TScenesScripterHost::EraseScreen(int32_t Type) {
  // Skipped when the board's brightness is already 0, so an already dark screen does not go
  // through the erase again.
  if (LcfFieldScene && AuroraDraw && AuroraDraw->Board() && AuroraDraw->Board()->Brightness() > 0)
    LcfFieldScene->EraseScreen(Type);
}

void TScenesScripterHost::ShowScreen(int32_t Type) {
  if (LcfFieldScene) LcfFieldScene->ShowScreen(Type);
}

void TScenesScripterHost::OpenShop(int32_t Mode, int32_t MessageSet, std::vector<int32_t> Goods,
                                   const TLcfgBranchResult& Result) {
  // The goods vector arrives by value and is moved on to the shop scene.
  if (LcfShopScene) LcfShopScene->Prepare(std::move(Goods), MessageSet, Mode, Result);
  if (LcfMessageWindow) LcfMessageWindow->Hide();
}

void TScenesScripterHost::OpenNameInput(int32_t ActorId, int32_t Page, bool ShowCurrentName) {
  if (LcfNameScene) LcfNameScene->Prepare(ActorId, Page, ShowCurrentName);
  if (LcfMessageWindow) LcfMessageWindow->Hide();
}

void TScenesScripterHost::RequestTeleport(int32_t MapId, int32_t X, int32_t Y, int32_t Facing) {
  if (LcfFieldScene) LcfFieldScene->RequestTeleport(MapId, X, Y, Facing);
}

void TScenesScripterHost::ExecuteTeleport() {
  if (LcfFieldScene) LcfFieldScene->ExecuteTeleport();
}

void TScenesScripterHost::StartBattle(const TLcfgBattleRequest& Request) {
  // The layout is saved before the hook runs and is put back afterwards unless the request takes
  // the layout. A hook's change to Layout therefore lasts only for requests with TakesLayout.
  const int32_t LayoutBefore = LcfBattleScene ? LcfBattleScene->Layout : 0;
  if (WorldHooks().StartBattle) WorldHooks().StartBattle(Request);
  if (LcfBattleScene && !Request.TakesLayout) LcfBattleScene->Layout = LayoutBefore;
  // The hand-over gets the result target even when there is no battle scene.
  if (LcfBattleHandOver) LcfBattleHandOver->SetResultTarget(Request.Result);
  if (!LcfBattleScene) return;
  // The event's own condition is written again over the one the map may have drawn from the
  // terrain: a terrain's surprises belong to encounters only.
  LcfBattleScene->Condition = Request.Condition;
  LcfBattleScene->Result = Request.Result;
}

void TScenesScripterHost::InnRest() {
  if (LcfFieldScene) LcfFieldScene->InnRest();
}

void TScenesScripterHost::PrepareSaveFromMap() {
  if (LcfSaveFileScene) LcfSaveFileScene->Prepare(true, false);
}

void TScenesScripterHost::FadeOutScene() {
  // Fades the battle scene while the system's requested scene is the battle, and the field scene
  // otherwise. Without a battle scene the hand-over is used through dynamic_cast; if that gives
  // null, nothing fades. Step 3 takes thirty-four frames.
  const bool InBattle = LcfgSystem && LcfgSystem->SceneRequest == uint8_t(TSceneId::Battle);
  TLcfScene* Battle = LcfBattleScene ? LcfBattleScene : dynamic_cast<TLcfScene*>(LcfBattleHandOver);
  TLcfScene* Scene = InBattle ? Battle : LcfFieldScene;
  if (Scene) Scene->FadeOut(3);
}

bool TScenesScripterHost::PlayMovie(const std::string& Path, int32_t X, int32_t Y, int32_t Width,
                                    int32_t Height, std::string& Error) {
  // Without a display the call fails with the error text "no display".
  if (!AuroraDraw) {
    Error = "no display";
    return false;
  }
  return AuroraDraw->PlayMovie(Path, X, Y, Width, Height, Error);
}

void TScenesScripterHost::ReturnToTitle() {
  if (AuroraDraw) AuroraDraw->RaiseReset();
}

// Events may run when there is no battle scene at all, or when the battle scene lets enemies act.
bool TScenesScripterHost::EventsMayRun() { return !LcfBattleScene || LcfBattleScene->EnemiesMayAct; }

void TScenesScripterHost::StopBattleEvents() {
  if (LcfBattleScene) LcfBattleScene->StopBattleEvents();
}

void TScenesScripterHost::SetBattleBackdrop(const std::string& Name) {
  // The hand-over is told first. The battle scene then takes the name, clears its terrain id and
  // reloads its backdrop.
  if (LcfBattleHandOver) LcfBattleHandOver->ChangeBackdrop(Name);
  if (!LcfBattleScene) return;
  LcfBattleScene->Backdrop = Name;
  LcfBattleScene->TerrainId = 0;
  LcfBattleScene->LoadBackdrop();
}

void TScenesScripterHost::AbortBattle() {
  // Both are told to abort, each only when present.
  if (LcfBattleHandOver) LcfBattleHandOver->AbortBattle();
  if (LcfBattleScene) LcfBattleScene->Abort();
}

void TScenesScripterHost::ForceEscape(int32_t Who, int32_t Enemy, bool RespectCondition) {
  if (LcfBattleScene) LcfBattleScene->ForceEscape(Who, Enemy, RespectCondition);
}

bool TScenesScripterHost::LastTargetIsEnemy(int32_t TroopIndex) {
  const TLcfBattleScene* B = LcfBattleScene;
  // Both enemy target kinds are compared by the index they were confirmed with.
  return B && (B->LastTargetKind == 3 || B->LastTargetKind == 4) && B->LastTargetIndex == TroopIndex;
}

int32_t TScenesScripterHost::CurrentBattleActorId() {
  const TLcfgPlayerItem* A = LcfBattleScene ? LcfBattleScene->CurrentActor() : nullptr;
  // 0 when there is no battle scene or no current actor.
  return A ? A->Id() : 0;
}

int32_t TScenesScripterHost::LastBattleCommand(int32_t ActorId) {
  // Read from the player data rather than the battle scene; 0 for an unknown actor id.
  const TLcfgPlayerItem* A = LcfgPlayer ? LcfgPlayer->Find(ActorId) : nullptr;
  return A ? A->Display.BattleCommand : 0;
}
