#include "scenes/GameBattleWindows.h"

#include "data/LD_Battle.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "scenes/GameMessageWindow.h"

int LcfBattleLayout() { return LcfBattle ? LcfBattle->Setting7 : 0; }

bool LcfBattleSmallWindows() { return LcfBattle && LcfBattle->Setting20 == 1; }

// ---- host

TLcfgPlayerItem* TLcfBattleWindowHost::CurrentActor() const {
  const int Index = CurrentActorIndex();
  if (!LcfgPartyInfo || Index < 0 || Index >= LcfgPartyInfo->MemberCount()) return nullptr;
  return LcfgPartyInfo->GetMember(Index);
}

bool TLcfBattleWindowHost::ChooseEnemyTarget() { return false; }
bool TLcfBattleWindowHost::ChooseAllyTarget() { return false; }
bool TLcfBattleWindowHost::ChooseSkill(int32_t) { return false; }
bool TLcfBattleWindowHost::ChooseSkillTarget(int32_t) { return false; }
bool TLcfBattleWindowHost::ChooseItem() { return false; }
bool TLcfBattleWindowHost::ChooseItemTarget(int32_t) { return false; }

// ---- actor command window

void TLcfCommandWindow2::LayOutActorCommand(int32_t Id, int X, int Y) {
  Hide();
  ActorId = Id;
  if (LcfBattleSmallWindows())
    SetUp(X, Y + 12, 76, 68, false);
  else
    SetUp(X, Y, 76, 80, false);
  Refresh();
}

int32_t TLcfCommandWindow2::CommandAt(int) const { return 0; }
void TLcfCommandWindow2::DrawItem(int, int, int) {}
void TLcfCommandWindow2::Update() { TLcfWindow::Update(); }
bool TLcfCommandWindow2::Decide() { return false; }
void TLcfCommandWindow2::AfterDecision() {}
void TLcfCommandWindow2::SettleQueueEntry(bool) {}

// ---- enemy target window

void TLcfBattleMonsterWindow::SetUp() {}
void TLcfBattleMonsterWindow::DrawItem(int, int, int) {}
void TLcfBattleMonsterWindow::Hide() {
  TLcfWindow::Hide();
  FHelp.Hide();
}
int32_t TLcfBattleMonsterWindow::SelectedEnemy() const {
  return CursorIndex >= 0 && CursorIndex < int(FTroopIndices.size()) ? FTroopIndices[size_t(CursorIndex)]
                                                                     : -1;
}
bool TLcfBattleMonsterWindow::HasConditions() const { return false; }
void TLcfBattleMonsterWindow::DrawConditions() {}

// ---- status window

TLcfBattleStatusWindow::TLcfBattleStatusWindow(TLcfBattleWindowHost& Host, bool CustomCursor) : FHost(Host) {
  CustomCursorMode = CustomCursor;
}

void TLcfBattleStatusWindow::SetUp() { SetUpAt(LcfBattleLayout() == 0 ? 104 : 76); }
void TLcfBattleStatusWindow::SetUpAt(int) {}
int TLcfBattleStatusWindow::RowTop() const { return LcfBattleSmallWindows() ? 2 : 8; }
int TLcfBattleStatusWindow::RowHeightOf() const { return LcfBattleSmallWindows() ? 15 : 16; }
int TLcfBattleStatusWindow::TimeFill(int32_t Gauge) { return Gauge / (TLcfgUnitItem::GaugeFull / 25); }
void TLcfBattleStatusWindow::Refresh() { TLcfWindow::Refresh(); }
void TLcfBattleStatusWindow::Update() {
  TLcfWindow::Update();
  FHost.UpdateActiveTime();
}
void TLcfBattleStatusWindow::CustomCursorInput() {}
void TLcfBattleStatusWindow::Draw() { TLcfWindow::Draw(); }
void TLcfBattleStatusWindow::DrawRows() {}
void TLcfBattleStatusWindow::DrawRow(int) {}
void TLcfBattleStatusWindow::DrawGauges() {}
void TLcfBattleStatusWindow::DrawFaceColumn(int, int) {}

// ---- battle message window

void TLcfBattleMessageWindow::SetUp() {
  TLcfWindow::SetUp(0, 0, 320, 32, false);
  for (std::string& L : FLines) L.clear();
  Refresh();
}

void TLcfBattleMessageWindow::Refresh() {
  TLcfWindow::Refresh();
  for (int I = 0; I < 4; ++I) DrawText(8, 8 + 16 * I, true, 0, FLines[size_t(I)]);
}

void TLcfBattleMessageWindow::SetLine(int Index, const std::string& Text) {
  if (Index < 0 || Index > 3) throw EAssertionFailed("Assertion failure (LS_Battle, line 1364)");
  FLines[size_t(Index)] = Text;
  Refresh();
}
