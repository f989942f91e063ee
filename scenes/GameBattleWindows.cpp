// The battle's own windows: actor commands, enemy targets, party status and battle messages.
#include "scenes/GameBattleWindows.h"

#include <algorithm>
#include <cstdio>

#include "data/LD_Battle.h"
#include "data/LD_Status.h"
#include "data/LD_Vocabulary.h"
#include "game/LGD_BattleContext.h"
#include "game/LGD_Monster.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "media/GR_System.h"
#include "media/MultiInput.h"
#include "scenes/GameMessageWindow.h"

namespace {

// An actor lists at most six commands before the row command.
constexpr int MaxCommands = 6;

const std::string& Term(int32_t Id) { return LcfVocabulary->Term(Id); }

// Ids of 0 or below mean no command and are not looked up.
const TLcfBattleCMDItem* Command(int32_t Id) { return Id > 0 ? LcfBattle->Commands.Find(Id) : nullptr; }

// The actor may not leave the last member of the front row (the row its facing makes the front).
bool LeavesRowEmpty(const TLcfgPlayerItem& Actor) {
  // Counts members in any state whose row is the front one for the battle condition and their own
  // facing. With a single front member who is the actor, the result is true and the row change is
  // refused.
  const TBattleCondition Condition = LcfgBattleCondition();
  int InFront = 0;
  for (int I = 0; I < LcfgPartyInfo->MemberCount(); ++I) {
    const TLcfgPlayerItem* M = LcfgPartyInfo->GetMember(I);
    if (M && M->Row == TLcfBattle::RowOf(Condition, M->Mirrored)) ++InFront;
  }
  return InFront < 2 && Actor.Row == TLcfBattle::RowOf(Condition, Actor.Mirrored);
}

}  // namespace

int LcfBattleLayout() { return LcfBattle->Layout; }

bool LcfBattleSmallWindows() { return LcfBattle->WindowSize == 1; }

// ---- actor command window

void TLcfCommandWindow2::LayOutActorCommand(int32_t Id, int X, int Y) {
  Hide();
  ActorId = Id;
  if (LcfBattleSmallWindows())
    SetUp(X, Y + 12, 76, 68, false);
  else
    SetUp(X, Y, 76, 80, false);
  const TLcfgPlayerItem* A = LcfgPlayer->Find(Id);
  int Count = 0;
  while (A && Count < MaxCommands && A->GetBattleCommand(Count) > 0) ++Count;
  ItemCount = Count + 1;
  Refresh();
}

int32_t TLcfCommandWindow2::CommandAt(int Row) const {
  // The row command's row, and any row past it, maps to no command.
  if (Row >= ItemCount - 1) return 0;
  const TLcfgPlayerItem* A = LcfgPlayer->Find(ActorId);
  return A ? A->GetBattleCommand(Row) : 0;
}

void TLcfCommandWindow2::DrawItem(int X, int Y, int Index) {
  if (Index == ItemCount - 1) {
    DrawText(X, Y, false, 0, Term(RowCommandWord));
    return;
  }
  const TLcfBattleCMDItem* C = Command(CommandAt(Index));
  if (!C) return;
  // An escape the host does not allow is drawn in colour 3 but stays in the list.
  const bool Disabled = C->CommandKind() == TBattleCommandKind::Escape && !FHost.ActorMayEscape();
  DrawText(X, Y, false, Disabled ? 3 : 0, C->Name);
}

void TLcfCommandWindow2::Update() {
  TLcfWindow::Update();
  // Runs only while the window is open and idle in the command input phase. An actor that can no
  // longer act ends input and hands control back to the running gauges.
  if (!IsOpenIdle() || FHost.Phase() != TBattlePhase::CommandInput) return;
  TLcfgPlayerItem* A = FHost.CurrentActor();
  if (A && !A->CanAct()) {
    EndInput();
    FHost.SetPhase(TBattlePhase::GaugesRunning);
    return;
  }
  if (!Active) return;
  bool Confirmed = false;
  int32_t Chosen = -1;
  // Actors that act by themselves or attack at random are confirmed at once with an automatic
  // action. Chosen stays -1, so their displayed command is left as it was.
  if (A && (A->Display.ActsByItself || A->AttacksOpponentsRandomly() || A->AttacksAlliesRandomly())) {
    if (LcfBattleLayout() != 1) Hide();
    A->Action.Kind = TActionKind::Auto;
    Confirmed = true;
  } else if (A && Pressed(InputDecision)) {
    bool Decided = false;
    Chosen = CommandAt(CursorIndex);
    Confirmed = Decide(*A, Decided);
    if (Decided) AfterDecision();
  } else if (Pressed(InputCancel) && LcfBattleLayout() > 0) {
    PlaySystemSound(TSystemSound::Cancel);
    if (LcfBattleLayout() == 2)
      Hide();
    else
      ShowCursor(false);
    FHost.SetPhase(TBattlePhase::GaugesRunning);
    return;
  }
  SettleQueueEntry(Confirmed, Chosen);
}

void TLcfCommandWindow2::EndInput() {
  if (LcfBattleLayout() == 1)
    ShowCursor(false);
  else
    Hide();
}

// The attack, defend, item and escape commands hide the window except in layout 1.
void TLcfCommandWindow2::Withdraw() {
  PlaySystemSound(TSystemSound::Decision);
  if (LcfBattleLayout() != 1) Hide();
  SetActive(false);
}

// Returns whether the action is complete. Decided reports whether a choice was made at all, which
// makes Update re-lay the windows through AfterDecision. A refused row change or escape buzzes and
// clears both.
bool TLcfCommandWindow2::Decide(TLcfgPlayerItem& A, bool& Decided) {
  TLcfgUnitActItem& Act = A.Action;
  const int Row = CursorIndex;
  Decided = true;
  if (Row == ItemCount - 1) {
    if (LeavesRowEmpty(A)) {
      PlaySystemSound(TSystemSound::Buzzer);
      Decided = false;
      return false;
    }
    PlaySystemSound(TSystemSound::Decision);
    Act.Kind = TActionKind::Basic, Act.SubKind = TBasicAction::RowChange;
    ShowCursor(false);
    return true;
  }
  const int32_t Id = CommandAt(Row);
  const TLcfBattleCMDItem* C = Command(Id);
  if (!C) {
    Decided = false;
    return false;
  }
  switch (C->CommandKind()) {
    case TBattleCommandKind::Attack:
      Withdraw();
      Act.Kind = TActionKind::Basic, Act.SubKind = TBasicAction::Attack;
      return FHost.ChooseEnemyTarget();
    case TBattleCommandKind::Defend:
      Withdraw();
      Act.Kind = TActionKind::Basic, Act.SubKind = TBasicAction::Defend;
      ShowCursor(false);
      return true;
    case TBattleCommandKind::Item: {
      // The item list covers the place layout 1 keeps the window in, so it goes in every layout.
      Withdraw();
      Hide();
      Act.Kind = TActionKind::Item;
      const bool Chosen = FHost.ChooseItem();
      Act.SubKind = TBasicAction::Attack;
      return Chosen;
    }
    case TBattleCommandKind::Escape:
      if (!FHost.ActorMayEscape()) {
        PlaySystemSound(TSystemSound::Buzzer);
        Decided = false;
        return false;
      }
      Withdraw();
      Act.Kind = TActionKind::Basic, Act.SubKind = TBasicAction::Escape;
      A.BattlePose = TBattlePose::BackToIdle;
      ShowCursor(false);
      return true;
    case TBattleCommandKind::Skill:
    case TBattleCommandKind::SkillSubset:
      PlaySystemSound(TSystemSound::Decision);
      Hide();
      Act.Kind = TActionKind::Skill, Act.SubKind = TBasicAction::None;
      return FHost.ChooseSkill(Id);
    default:
      Decided = false;
      return false;
  }
}

// Layout 1 hides the status window before moving it to the left edge, and layout 2 moves it
// without hiding it. Layout 0 puts it back in its usual place and shows the enemy list with no
// cursor.
void TLcfCommandWindow2::AfterDecision() {
  const int Layout = LcfBattleLayout();
  TLcfBattleStatusWindow& Status = FHost.StatusWindow();
  if (Layout == 1) Status.Hide();
  if (Layout > 0)
    Status.SetUpAt(0);
  else
    Status.SetUp();
  if (Layout == 0) {
    FHost.MonsterWindow().SetUp();
    FHost.MonsterWindow().ShowCursor(false);
  }
}

// Looks for ActorId in the host's four-slot input queue. If it is not found, entries pointing past
// the party are removed and the first remaining entry becomes the current actor. If it is found
// but unconfirmed, the command window reopens and input stays open. If confirmed, the last command
// is remembered, a chosen command is stored, and the actor is queued.
void TLcfCommandWindow2::SettleQueueEntry(bool Confirmed, int32_t Command) {
  int Entry = -1;
  for (int B = 0; B < 4 && Entry < 0; ++B) {
    const int Index = FHost.GetInputQueueEntry(B);
    const TLcfgPlayerItem* M = Index >= 0 ? LcfgPartyInfo->GetMember(Index) : nullptr;
    if (M && M->Id() == ActorId) Entry = B;
  }
  if (Entry < 0) {
    // Members who left the party leave the queue.
    for (int B = 0; B < 4;) {
      // After a shift, B is not advanced, so the entry moved into slot B is checked too; -1 never
      // reaches the count. With 3 members, [0, 3, 1, -1] becomes [0, 1, -1, -1].
      if (FHost.GetInputQueueEntry(B) >= LcfgPartyInfo->MemberCount()) {
        for (int K = B; K < 4; ++K) FHost.SetInputQueueEntry(K, K < 3 ? FHost.GetInputQueueEntry(K + 1) : -1);
      } else {
        ++B;
      }
    }
    FHost.SetCurrentActor(FHost.GetInputQueueEntry(0));
  } else if (!Confirmed) {
    FHost.OpenActorCommand(FHost.GetInputQueueEntry(Entry));
    if (!Active) SetActive(true);
    return;
  } else {
    TLcfgPlayerItem* A = LcfgPartyInfo->GetMember(FHost.GetInputQueueEntry(Entry));
    const int32_t Id = A ? A->Id() : ActorId;
    if (A) {
      FHost.RememberLastCommand(A->Action.TargetKind, A->Action.TargetIndex, Id);
      if (Command >= 0) A->Display.BattleCommand = Command;
    }
    FHost.QueueActor(FHost.GetInputQueueEntry(Entry));
  }
  FHost.CloseCommandInput();
}

// ---- enemy target window

void TLcfBattleMonsterWindow::SetUp() {
  FHelp.SetUp(0, 0, 320, 32, false);
  if (LcfBattleLayout() != 0)
    TLcfWindow::SetUp(0, 256, 32, 80, false);
  else if (LcfBattleSmallWindows())
    TLcfWindow::SetUp(0, 172, 104, 68, false);
  else
    TLcfWindow::SetUp(0, 160, 104, 80, false);
  // FTroopIndices maps list rows to troop indices and keeps only present enemies with Hp above 0.
  // A three-enemy troop whose enemy 1 is dead lists [0, 2] with ItemCount 2. The top states of
  // each listed enemy are collected for DrawConditions.
  FTroopIndices.clear();
  for (int I = 0; I < LcfgMonster->MemberCount(); ++I) {
    if (!IsListed(I)) continue;
    LcfgMonster->GetMember(I)->CollectTopStates();
    FTroopIndices.push_back(I);
  }
  ItemCount = int(FTroopIndices.size());
  SetActive(true);
  Refresh();
}

bool TLcfBattleMonsterWindow::IsListed(int Index) {
  const TLcfgMonsterItem* E = LcfgMonster->GetMember(Index);
  return E && E->Present && E->Hp > 0;
}

// Compared in place rather than by building the list anew: it runs every frame.
bool TLcfBattleMonsterWindow::ListsTheLiving() const {
  // Walks the listed enemies alongside FTroopIndices; any mismatch, or a different count, means
  // the list is stale.
  size_t Next = 0;
  for (int I = 0; I < LcfgMonster->MemberCount(); ++I) {
    if (!IsListed(I)) continue;
    if (Next == FTroopIndices.size() || FTroopIndices[Next] != I) return false;
    ++Next;
  }
  return Next == FTroopIndices.size();
}

// Rebuilds a stale list, keeping the cursor on the same enemy if it is still listed, or otherwise
// on the same row. For example, with [0, 1, 2] and the cursor on enemy 2, enemy 1 dying gives [0,
// 2] with the cursor on row 1. Cursor visibility and the active state are restored afterwards,
// because SetUp activates the window.
void TLcfBattleMonsterWindow::RelistWhenStale() {
  if (!IsVisible() || ListsTheLiving()) return;
  const int32_t Enemy = SelectedEnemy();
  const int Row = CursorIndex;
  const bool Shown = CursorShown, WasActive = Active;
  SetUp();
  const auto Kept = std::find(FTroopIndices.begin(), FTroopIndices.end(), Enemy);
  SetCursor(Kept != FTroopIndices.end() ? int(Kept - FTroopIndices.begin()) : Row);
  ShowCursor(Shown);
  SetActive(WasActive);
}

void TLcfBattleMonsterWindow::Update() {
  // The list is refreshed before both updating and drawing, so neither uses a row for an enemy
  // that is no longer listed.
  RelistWhenStale();
  TLcfWindow::Update();
}

void TLcfBattleMonsterWindow::Draw() {
  RelistWhenStale();
  TLcfWindow::Draw();
}

void TLcfBattleMonsterWindow::DrawItem(int X, int Y, int Index) {
  if (Index < 0 || Index >= int(FTroopIndices.size())) return;
  DrawText(X, Y, false, 0, LcfgMonster->GetMember(FTroopIndices[size_t(Index)])->GetName());
}

// The help window that shows conditions goes away with the list.
void TLcfBattleMonsterWindow::Hide() {
  TLcfWindow::Hide();
  FHelp.Hide();
}

// Returns -1 when the cursor is off the list, which Selected turns into null.
int32_t TLcfBattleMonsterWindow::SelectedEnemy() const {
  return CursorIndex >= 0 && CursorIndex < int(FTroopIndices.size()) ? FTroopIndices[size_t(CursorIndex)]
                                                                     : -1;
}

const TLcfgMonsterItem* TLcfBattleMonsterWindow::Selected() const {
  const int32_t Index = SelectedEnemy();
  return Index >= 0 && Index < LcfgMonster->MemberCount() ? LcfgMonster->GetMember(Index) : nullptr;
}

bool TLcfBattleMonsterWindow::HasConditions() const {
  const TLcfgMonsterItem* E = Selected();
  return E && std::any_of(E->TopStates.begin(), E->TopStates.end(), [](int32_t S) { return S > 0; });
}

void TLcfBattleMonsterWindow::DrawConditions() {
  FHelp.Refresh();
  const TLcfgMonsterItem* E = Selected();
  bool Any = false;
  // Each state keeps its slot's column, 54 pixels apart, so an empty slot leaves a gap. The help
  // window is drawn only if at least one state was written.
  for (size_t I = 0; E && I < E->TopStates.size(); ++I) {
    const TLcfStatusItem* S = LcfgStatus(E->TopStates[I]);
    if (E->TopStates[I] <= 0 || !S) continue;
    FHelp.DrawText(8 + 54 * int(I), 8, true, S->Color, S->Name);
    Any = true;
  }
  if (Any) FHelp.Draw();
}

// ---- battle message window

void TLcfBattleMessageWindow::SetUp() {
  TLcfWindow::SetUp(0, 0, 320, 32, false);
  // Lines are emptied on setup so that a new message shows no earlier text.
  for (std::string& L : FLines) L.clear();
  Refresh();
}

void TLcfBattleMessageWindow::Refresh() {
  TLcfWindow::Refresh();
  // Lines are 16 pixels apart, starting at y 8.
  for (size_t I = 0; I < FLines.size(); ++I) DrawText(8, 8 + 16 * int(I), true, 0, FLines[I]);
}

void TLcfBattleMessageWindow::SetLine(int Index, const std::string& Text) {
  if (Index < 0 || Index > 3) throw EAssertionFailed("Assertion failure (LS_Battle, line 1364)");
  FLines[size_t(Index)] = Text;
  Refresh();
}
