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

bool TScenesHost::MessageVisible() { return LcfMessageWindow && LcfMessageWindow->IsVisible(); }

int TScenesHost::MessageClosingStep() { return LcfMessageWindow ? LcfMessageWindow->ClosingStep : 0; }

bool TScenesHost::MessageInSequence() { return LcfMessageWindow && LcfMessageWindow->InMessageSequence; }

int TScenesHost::MessageLineCount() { return LcfMessageWindow ? LcfMessageWindow->LineCount() : 0; }

void TScenesHost::StartMessagePage() {
  if (!LcfMessageWindow) return;
  LcfMessageWindow->SetUp();
  LcfMessageWindow->InMessageSequence = true;
}

void TScenesHost::AddMessageLine(const std::string& Line) {
  if (LcfMessageWindow) LcfMessageWindow->AddLine(Line);
}

void TScenesHost::AddChoiceLine(const std::string& Line) {
  if (LcfMessageWindow) LcfMessageWindow->AddChoiceLine(Line);
}

void TScenesHost::SetChoice(uint8_t CancelValue, const TLcfgBranchResult& Result) {
  if (!LcfMessageWindow) return;
  LcfMessageWindow->CancelValue = CancelValue;
  LcfMessageWindow->Result = Result;
}

void TScenesHost::SetNumberInput(int32_t Digits, int32_t Variable) {
  if (!LcfMessageWindow) return;
  // The window keeps the number in 32 bits: more digits than it holds are not asked for.
  LcfMessageWindow->NumberDigits = std::clamp(Digits, 0, int32_t(TLcfMessageWindow::MaxDigits));
  LcfMessageWindow->NumberVariable = Variable;
}

void TScenesHost::SetInnQuestion(int32_t Price) {
  if (!LcfMessageWindow) return;
  LcfMessageWindow->InnMode = true;
  LcfMessageWindow->InnPrice = Price;
}

void TScenesHost::CloseMessage() {
  if (LcfMessageWindow) LcfMessageWindow->Close();
}

void TScenesHost::HideMessage() {
  if (LcfMessageWindow) LcfMessageWindow->Hide();
}

void TScenesHost::PoolLine(const std::string& Line) {
  if (LcfMessagePool) LcfMessagePool->Add(Line);
}

bool TScenesHost::PoolHasLines() { return LcfMessagePool && LcfMessagePool->Count() > 0; }

bool TScenesHost::TakeMessagePage() {
  return LcfMessageWindow && LcfMessagePool && LcfMessageWindow->TakePageFrom(*LcfMessagePool);
}

void TScenesHost::TakeBattleMessagePage() {
  if (!LcfMessageWindow || !LcfMessagePool) return;
  LcfMessageWindow->SetUpOneLine();
  while (LcfMessagePool->Count() > 0 && LcfMessageWindow->LineCount() == 0) {
    const std::string Line = LcfMessagePool->TakeFirst();
    if (!Line.empty()) LcfMessageWindow->AddLine(Line);
  }
  if (LcfMessageWindow->LineCount() == 0) LcfMessageWindow->Close();
}

bool TScenesHost::IsTestPlay() { return TestPlayMode; }

bool TScenesHost::SkipKeyHeld() {
  return TestPlayMode && platform::Current().Keys().IsDown(platform::vk::F(10));
}

void TScenesHost::CheckGameOver() {
  if (LcfFieldScene) LcfFieldScene->CheckGameOver();
}

void TScenesHost::EraseScreen(TTransitionType Type) {
  if (LcfFieldScene && AuroraDraw && AuroraDraw->Board() && AuroraDraw->Board()->Brightness() > 0)
    LcfFieldScene->EraseScreen(Type);
}

void TScenesHost::ShowScreen(TTransitionType Type) {
  if (LcfFieldScene) LcfFieldScene->ShowScreen(Type);
}

void TScenesHost::OpenShop(TShopMode Mode, int32_t MessageSet, std::vector<int32_t> Goods,
                           const TLcfgBranchResult& Result) {
  if (LcfShopScene) LcfShopScene->Prepare(std::move(Goods), MessageSet, Mode, Result);
  if (LcfMessageWindow) LcfMessageWindow->Hide();
}

void TScenesHost::OpenNameInput(int32_t ActorId, int32_t Page, bool ShowCurrentName) {
  if (LcfNameScene) LcfNameScene->Prepare(ActorId, Page, ShowCurrentName);
  if (LcfMessageWindow) LcfMessageWindow->Hide();
}

void TScenesHost::RequestTeleport(int32_t MapId, int32_t X, int32_t Y, TTeleportFacing Facing) {
  if (LcfFieldScene) LcfFieldScene->RequestTeleport(MapId, X, Y, Facing);
}

void TScenesHost::ExecuteTeleport() {
  if (LcfFieldScene) LcfFieldScene->ExecuteTeleport();
}

void TScenesHost::StartEncounter(const TLcfgEncounterBattle& Encounter) {
  if (!LcfFieldScene) return;
  if (LcfBattleHandOver) LcfBattleHandOver->PrepareBattle(Encounter);
  if (TLcfBattleScene* Battle = LcfBattleScene) {
    Battle->TroopId = Encounter.TroopId;
    Battle->Layout = Encounter.Layout;
    Battle->Condition = Encounter.Condition;
    Battle->Backdrop = Encounter.Backdrop;
    Battle->TerrainId = Encounter.TerrainId;
    Battle->EscapeAllowed = Encounter.EscapeAllowed;
    Battle->DefeatAllowed = !Encounter.DefeatEndsGame;
    Battle->EventBattle = Encounter.StartedByEvent;
    Battle->FirstStrike = Encounter.FirstStrike;
    Battle->ScreenKept = false;
    Battle->Result = TLcfgBranchResult();
  }
  LcfFieldScene->StartBattle();
}

void TScenesHost::StartBattle(const TLcfgBattleRequest& Request) {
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

void TScenesHost::InnRest() {
  if (LcfFieldScene) LcfFieldScene->InnRest();
}

void TScenesHost::PrepareSaveFromMap() {
  if (LcfSaveFileScene) LcfSaveFileScene->Prepare(true, false);
}

void TScenesHost::FadeOutScene() {
  const bool InBattle = LcfgSystem->InScene(TSceneId::Battle);
  TLcfScene* Battle = LcfBattleScene ? LcfBattleScene : dynamic_cast<TLcfScene*>(LcfBattleHandOver);
  TLcfScene* Scene = InBattle ? Battle : LcfFieldScene;
  if (Scene) Scene->FadeOut(3);
}

bool TScenesHost::PlayMovie(const std::string& Path, int32_t X, int32_t Y, int32_t Width, int32_t Height,
                            std::string& Error) {
  if (!AuroraDraw) {
    Error = "no display";
    return false;
  }
  return AuroraDraw->PlayMovie(Path, X, Y, Width, Height, Error);
}

void TScenesHost::ReturnToTitle() {
  if (AuroraDraw) AuroraDraw->RaiseReset();
}

bool TScenesHost::EventsMayRun() { return !LcfBattleScene || LcfBattleScene->EnemiesMayAct; }

void TScenesHost::StopBattleEvents() {
  if (LcfBattleScene) LcfBattleScene->StopBattleEvents();
}

void TScenesHost::SetBattleBackdrop(const std::string& Name) {
  if (LcfBattleHandOver) LcfBattleHandOver->ChangeBackdrop(Name);
  if (!LcfBattleScene) return;
  LcfBattleScene->Backdrop = Name;
  LcfBattleScene->TerrainId = 0;
  LcfBattleScene->LoadBackdrop();
}

void TScenesHost::AbortBattle() {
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
  return A ? A->Id() : 0;
}

int32_t TScenesHost::LastBattleCommand(int32_t ActorId) {
  const TLcfgPlayerItem* A = LcfgPlayer->Find(ActorId);

  return A ? A->Display.BattleCommand : 0;
}
