// The battle's target and list choices: modal loops over the scene's frame, entered from the
// actor command window.
#include "data/LD_Battle.h"
#include "data/LD_Item.h"
#include "data/LD_Skill.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "game/LGD_System.h"
#include "media/MultiInput.h"
#include "scenes/GameBattleWindows.h"

namespace {

void Play(TSystemSound Slot) { LcfgSystem->PlaySystemSound(Slot); }

bool Pressed(int Button) { return MultiInput->IsPressed(Button); }

// The command window's place while its actor chooses.
void ActorCommandPlace(int& X, int& Y) {
  // Layout 2 places the window at (0, 80), layout 1 at (244, 160), any other layout at (28, 160).
  const int Layout = LcfBattleLayout();
  X = Layout == 2 ? 0 : Layout == 1 ? 244 : 28;
  Y = Layout == 2 ? 80 : 160;
}

// Index of a battle command in the battle settings' list; -1 when it is not there.
int CommandIndex(int32_t Id) {
  // A linear search by id, so the result is the position in the list, not the id.
  for (int I = 0; I < LcfBattle->Commands.Count(); ++I)
    if (LcfBattle->Commands.Items(I)->Id() == Id) return I;
  return -1;
}

}  // namespace

// Null when the index is outside the party, so every caller checks the actor before writing to its
// action.
TLcfgPlayerItem* TLcfBattleWindowHost::CurrentActor() const {
  const int Index = CurrentActorIndex();
  if (Index < 0 || Index >= LcfgPartyInfo->MemberCount()) return nullptr;
  return LcfgPartyInfo->GetMember(Index);
}

// Only a hidden command window is laid out again; a visible one keeps its place.
void TLcfBattleWindowHost::ReshowActorCommand() {
  TLcfCommandWindow2& W = ActorCommandWindow();
  if (W.IsVisible()) return;
  int X = 0, Y = 0;
  ActorCommandPlace(X, Y);
  W.LayOutActorCommand(W.ActorId, X, Y);
}

// Runs frames until decision (true) or cancel (false). Decision is tested first, so pressing both
// counts as decision.
bool TLcfBattleWindowHost::AwaitChoice() {
  for (;;) {
    RunChoiceFrame();
    if (Pressed(InputDecision)) return true;
    if (Pressed(InputCancel)) return false;
  }
}

// Every choice ends here after its window is hidden.
void TLcfBattleWindowHost::EndChoice() { MultiInput->UpdateTwice(); }

// In layout 1, the status window and the actor command stay in sight during the choice.
// SetTargetChoice(true) makes Draw show the monster conditions and the target cursor until it is
// cleared below.
bool TLcfBattleWindowHost::ChooseEnemyTarget() {
  TLcfBattleMonsterWindow& W = MonsterWindow();
  W.SetUp();
  if (LcfBattleLayout() == 1) {
    StatusWindow().SetUpAt(0);
    ReshowActorCommand();
  }
  SetTargetChoice(true);
  W.ShowCursor(true);
  W.SetActive(true);
  ResetFrameTiming();
  bool Chosen = false;
  // A decision counts as chosen even when no current actor exists to take the target.
  if (AwaitChoice()) {
    Play(TSystemSound::Decision);
    if (TLcfgPlayerItem* A = CurrentActor()) {
      A->Action.TargetKind = TTargetKind::Enemy;
      A->Action.TargetIndex = W.SelectedEnemy();
    }
    Chosen = true;
  } else {
    // Cancelling also hides the status window and the enemy cursor; a decision leaves them for the
    // next step.
    Play(TSystemSound::Cancel);
    StatusWindow().Hide();
    W.ShowCursor(false);
  }
  SetTargetChoice(false);
  W.Hide();
  EndChoice();
  return Chosen;
}

bool TLcfBattleWindowHost::ChooseAllyTarget() {
  TLcfBattleStatusWindow& W = AllyTargetWindow();
  const int Layout = LcfBattleLayout();
  // Layouts above 0 place the ally list at position 0; layout 1 also shows the actor command
  // again.
  if (Layout > 0)
    W.SetUpAt(0);
  else
    W.SetUp();
  if (Layout == 1) ReshowActorCommand();
  W.SetActive(true);
  ResetFrameTiming();
  bool Chosen = false;
  if (AwaitChoice()) {
    Play(TSystemSound::Decision);
    if (TLcfgPlayerItem* A = CurrentActor()) {
      A->Action.TargetKind = TTargetKind::Actor;
      A->Action.TargetIndex = W.CursorIndex;
    }
    Chosen = true;
  } else {
    Play(TSystemSound::Cancel);
  }
  W.Hide();
  EndChoice();
  return Chosen;
}

// Value2 holds the list's top row from the last choice, so reopening restores both the scroll and
// the selected skill.
void TLcfBattleWindowHost::OpenSkillList(int32_t Command) {
  TLcfgPlayerItem* A = CurrentActor();
  TLcfSkillWindow& W = SkillWindow();
  W.SetUp(A ? A->Id() : 0, CommandIndex(Command));
  if (A && A->Action.SkillId > 0) {
    W.SetTopRow(A->Action.Value2);
    W.SelectSkill(A->Action.SkillId);
  }
}

// The loop keeps the list open. An unusable skill buzzes and stays in the list; cancelling the
// target shows the command again and reopens the list. Only a cancel in the list itself, or a
// missing actor, ends the loop unchosen.
bool TLcfBattleWindowHost::ChooseSkill(int32_t Command) {
  MessageWindow().Hide();
  StatusWindow().Hide();
  MonsterWindow().Hide();
  OpenSkillList(Command);
  TLcfSkillWindow& W = SkillWindow();
  ResetFrameTiming();
  bool Chosen = false;
  for (;;) {
    if (!AwaitChoice()) {
      Play(TSystemSound::Cancel);
      break;
    }
    TLcfgPlayerItem* A = CurrentActor();
    if (!A) break;
    const int32_t Skill = W.CurrentSkill();
    // The row and skill are stored before the usability test, so even a refused skill is
    // remembered for the next opening.
    A->Action.Value2 = W.TopRow;
    A->Action.SkillId = Skill;
    if (!A->CanUseSkill(Skill)) {
      Play(TSystemSound::Buzzer);
      continue;
    }
    Play(TSystemSound::Decision);
    W.SetActive(false);
    if (ChooseSkillTarget(Skill)) {
      Chosen = true;
      break;
    }
    ReshowActorCommand();
    OpenSkillList(Command);
  }
  W.Hide();
  EndChoice();
  return Chosen;
}

bool TLcfBattleWindowHost::ChooseSkillTarget(int32_t Skill) {
  TLcfgPlayerItem* A = CurrentActor();
  const TLcfSkillItem* S = Skill > 0 ? LcfSkill->Find(Skill) : nullptr;
  // Layouts above 0 hide the skill list before the target is chosen; layout 0 hides it afterwards.
  const bool Early = LcfBattleLayout() > 0;
  if (Early) SkillWindow().Hide();
  bool Chosen = false;
  auto Set = [&](TTargetKind Kind, int32_t Index) {
    if (A) A->Action.TargetKind = Kind, A->Action.TargetIndex = Index;
    Chosen = true;
  };
  // Skills of the special types need no target. A missing skill, or an unhandled scope, leaves the
  // result false.
  if (S && S->IsSpecialType()) {
    Set(TTargetKind::None, 0);
  } else if (S) {
    switch (S->ScopeKind()) {
      case TSkillScope::Enemy:
        Chosen = ChooseEnemyTarget();
        break;
      case TSkillScope::Enemies:
        Set(TTargetKind::Enemies, 0);
        break;
      case TSkillScope::Self:
        Set(TTargetKind::Actor, CurrentActorIndex());
        break;
      case TSkillScope::Ally:
        Chosen = ChooseAllyTarget();
        break;
      case TSkillScope::Allies:
        Set(TTargetKind::Actors, 0);
        break;
      default:
        break;
    }
  }
  if (!Early) SkillWindow().Hide();
  return Chosen;
}

void TLcfBattleWindowHost::OpenItemList() {
  TLcfgPlayerItem* A = CurrentActor();
  TLcfItemWindow& W = ItemWindow();
  W.SetUp(A ? A->Id() : 0);
  // The stored cursor and top row are restored only when the cursor is above 0.
  if (ItemListCursor() > 0) {
    W.SetTopRow(ItemListTopRow());
    W.SetCursor(ItemListCursor());
  }
}

bool TLcfBattleWindowHost::ChooseItem() {
  MessageWindow().Hide();
  TLcfgPlayerItem* A = CurrentActor();
  if (A) A->BuildOwnItemList();
  // Layout 2 keeps the status window in sight during the item choice.
  if (LcfBattleLayout() < 2) StatusWindow().Hide();
  MonsterWindow().Hide();
  OpenItemList();
  TLcfItemWindow& W = ItemWindow();
  ResetFrameTiming();
  bool Chosen = false;
  for (;;) {
    if (!AwaitChoice()) {
      Play(TSystemSound::Cancel);
      break;
    }
    // The list position is remembered before the item is checked, so even a refused choice reopens
    // at the same place.
    ItemListTopRow() = W.TopRow;
    ItemListCursor() = W.CursorIndex;
    const int32_t Item = W.CurrentItemId();
    if (A) A->Action.SecondId = Item;
    if (!A || !W.IsValidChoice(Item) || !A->CanUseItem(Item)) {
      Play(TSystemSound::Buzzer);
      continue;
    }
    Play(TSystemSound::Decision);
    W.SetActive(false);
    if (ChooseItemTarget(Item)) {
      Chosen = true;
      break;
    }
    OpenItemList();
  }
  W.Hide();
  EndChoice();
  return Chosen;
}

// No item needs no target. Single medicine asks for an ally; party-wide medicine aims at all
// actors. Equipment and skill items use their skill's target rules, and other types need no
// target.
bool TLcfBattleWindowHost::ChooseItemTarget(int32_t Item) {
  const TLcfItemItem* I = Item > 0 ? LcfItem->Find(Item) : nullptr;
  if (!I) return true;
  if (I->Type() == TItemType::Medicine) {
    if (I->PartyWide == 0) return ChooseAllyTarget();
    if (TLcfgPlayerItem* A = CurrentActor())
      A->Action.TargetKind = TTargetKind::Actors, A->Action.TargetIndex = 0;
    return true;
  }
  if (I->IsEquipment() || I->Type() == TItemType::SkillItem) return ChooseSkillTarget(I->SkillId);
  return true;
}
