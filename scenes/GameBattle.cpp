#include "scenes/GameBattle.h"

#include "game/LGD_Panorama.h"
#include "game/LGD_System.h"
#include "media/AuroraSheet.h"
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

void TLcfBattleScene::SetInputQueueEntry(int32_t Index, int32_t Value) {
  if (Index >= 0 && Index < InputQueueSize) InputQueue[size_t(Index)] = Value;
}

int32_t TLcfBattleScene::GetInputQueueEntry(int32_t Index) const {
  return Index >= 0 && Index < InputQueueSize ? InputQueue[size_t(Index)] : -1;
}

void TLcfBattleScene::SetPhase(uint8_t P) {
  if (Phase != PhaseEscaping) Phase = P;
}

void TLcfBattleScene::Start() {}
void TLcfBattleScene::OpenPartyCommand() {}
bool TLcfBattleScene::PartyEscapePossible() const { return false; }
bool TLcfBattleScene::ActorEscapePossible() const {
  return EscapeAllowed && Condition >= 0 && Condition <= 3;
}
void TLcfBattleScene::CloseCommandInput() {}
void TLcfBattleScene::FrameUpdate() {}
void TLcfBattleScene::CheckEnd() {}
void TLcfBattleScene::UpdateActiveTime() {}
void TLcfBattleScene::OpenActorCommand(int32_t /*Index*/) {}
void TLcfBattleScene::ShowActorCommandFor() {}
void TLcfBattleScene::QueueActor(int32_t /*Index*/) {}
void TLcfBattleScene::QueueEnemy(int32_t /*Index*/) {}
void TLcfBattleScene::ExecuteNextReady() {}
void TLcfBattleScene::Victory() {}
void TLcfBattleScene::ShowPooledMessages() {}
void TLcfBattleScene::Defeat() {}
bool TLcfBattleScene::TryEscape() { return false; }
void TLcfBattleScene::BeginEscape() {}
void TLcfBattleScene::SlideWindowsLeft() {}
void TLcfBattleScene::SlideWindowsRight() {}

bool TLcfBattleScene::ChooseEnemyTarget() { return false; }
bool TLcfBattleScene::ChooseAllyTarget() { return false; }
bool TLcfBattleScene::ChooseSkill(int32_t /*CommandId*/) { return false; }
bool TLcfBattleScene::ChooseSkillTarget(int32_t /*SkillId*/) { return false; }
bool TLcfBattleScene::ChooseItem() { return false; }
bool TLcfBattleScene::ChooseItemTarget(int32_t /*ItemId*/) { return false; }

void TLcfBattleScene::DrawBackdrop() {}
void TLcfBattleScene::DrawBattlers() {}
void TLcfBattleScene::DrawAnimations() {}
void TLcfBattleScene::DrawWindows() {}
