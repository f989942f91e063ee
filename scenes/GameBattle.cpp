#include "scenes/GameBattle.h"

#include "game/LGD_Panorama.h"
#include "game/LGD_System.h"
#include "media/AuroraSheet.h"
#include "scenes/GameBattleWindows.h"
#include "scenes/GameMain.h"

TLcfBattleScene* LcfBattleScene = nullptr;

bool CompareOrder(const TOrder& A, const TOrder& B) {
  if (A.SortKey != B.SortKey) return A.SortKey < B.SortKey;
  return A.BattlerNumber > B.BattlerNumber;
}

TLcfBattleScene::TLcfBattleScene() = default;
TLcfBattleScene::~TLcfBattleScene() = default;

void TLcfBattleScene::Create() {}

void TLcfBattleScene::Reset() { TLcfScene::Reset(); }

void TLcfBattleScene::Draw() {}

void TLcfBattleScene::Step() {
  // Until the battle runs here it hands the game back to the map at once; the battle test has
  // nothing to go back to and waits.
  if (LcfgSystem && !BattleTestMode) LcfgSystem->SetScene(TSceneId::Map);
}

void TLcfBattleScene::Abort() { EndBattle(ResultAbort); }
void TLcfBattleScene::LoadBackdrop() {}
void TLcfBattleScene::Wait(int32_t /*Minimum*/, int32_t /*Maximum*/) {}
void TLcfBattleScene::RunBattleEvents(TLcfgUnitItem* /*Battler*/, int32_t /*Trigger*/) {}

void TLcfBattleScene::EndBattle(int32_t R) {
  Result.Write(uint8_t(R));
  EndState = EndDone;
  throw ELcfBattleEnd();
}

void TLcfBattleScene::SetInputQueueEntry(int Index, int Value) {
  if (Index >= 0 && Index < InputQueueSize) InputQueue[size_t(Index)] = Value;
}

int TLcfBattleScene::GetInputQueueEntry(int Index) const {
  return Index >= 0 && Index < InputQueueSize ? InputQueue[size_t(Index)] : -1;
}

void TLcfBattleScene::SetPhase(int P) {
  if (FPhase != PhaseEscape) FPhase = uint8_t(P);
}

void TLcfBattleScene::RememberLastCommand(uint8_t TargetKind, int32_t TargetIndex, int32_t ActorId) {
  LastTargetKind = TargetKind;
  LastTargetIndex = TargetIndex;
  LastActorId = ActorId;
}

void TLcfBattleScene::RunChoiceFrame() {}
void TLcfBattleScene::ResetFrameTiming() {}

void TLcfBattleScene::Start() {}
void TLcfBattleScene::OpenPartyCommand() {}
bool TLcfBattleScene::PartyEscapePossible() const { return false; }
bool TLcfBattleScene::ActorMayEscape() const { return EscapeAllowed && Condition >= 0 && Condition <= 3; }
void TLcfBattleScene::CloseCommandInput() {}
void TLcfBattleScene::FrameUpdate() {}
void TLcfBattleScene::CheckEnd() {}
void TLcfBattleScene::UpdateActiveTime() {}
void TLcfBattleScene::OpenActorCommand(int /*PartyIndex*/) {}
void TLcfBattleScene::ShowActorCommandFor(int /*CursorMember*/) {}
void TLcfBattleScene::QueueActor(int /*PartyIndex*/) {}
void TLcfBattleScene::QueueEnemy(int32_t /*Index*/) {}
void TLcfBattleScene::ExecuteNextReady() {}
void TLcfBattleScene::Victory() {}
void TLcfBattleScene::ShowPooledMessages() {}
void TLcfBattleScene::Defeat() {}
bool TLcfBattleScene::TryEscape() { return false; }
void TLcfBattleScene::BeginEscape() {}
void TLcfBattleScene::SlideWindowsLeft() {}
void TLcfBattleScene::SlideWindowsRight() {}

void TLcfBattleScene::DrawBackdrop() {}
void TLcfBattleScene::DrawBattlers() {}
void TLcfBattleScene::DrawAnimations() {}
void TLcfBattleScene::DrawWindows() {}
