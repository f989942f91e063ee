// The menu scene's flow: the command list, the sub-states and their openers, and the exits.
#include "scenes/GameMenuScene.h"

#include <algorithm>

#include "data/LD_Item.h"
#include "data/LD_Skill.h"
#include "data/LD_System.h"
#include "data/LD_Vocabulary.h"
#include "game/LGD_Host.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "game/LGD_System.h"
#include "game/LGD_Teleport.h"
#include "media/AuroraDraw.h"
#include "media/GR_System.h"
#include "media/MultiInput.h"
#include "scenes/GameField.h"
#include "scenes/GameSaveFile.h"

namespace {

// The words of the commands from Item to Order.
constexpr int32_t CommandWords[] = {ItemCommandWord,   SkillCommandWord, EquipCommandWord, SaveCommandWord,
                                    StatusCommandWord, RowCommandWord,   OrderCommandWord};

// Only the codes 1 to 8 count as menu commands; None and any other code in the database's list
// give no row, and deciding on such a row does nothing.
bool IsMenuCommand(TMenuCommand C) { return C >= TMenuCommand::Item && C <= TMenuCommand::Wait; }
constexpr int MusicFadeMs = 400;

bool Pressed(int Button) { return MultiInput->IsPressed(Button); }

// An id of zero or below gives null without a lookup, so a FChosenItem of 0, which marks the skill
// path, reads as no item.
const TLcfItemItem* ItemRecord(int32_t Id) { return Id > 0 ? LcfItem->Find(Id) : nullptr; }
const TLcfSkillItem* SkillRecord(int32_t Id) { return Id > 0 ? LcfSkill->Find(Id) : nullptr; }

}  // namespace

// The equip and status-view windows get a pointer back to this scene.
TLcfMenuScene::TLcfMenuScene() {
  FEquipWindow.Scene = this;
  FStatusViewWindow.Scene = this;
}

void TLcfMenuScene::PlaySystemSound(TSystemSound Slot) { LcfgSystem->PlaySystemSound(Slot); }

// Clearing FStarted makes the next Update call Start, which lays out every window again.
void TLcfMenuScene::Reset() {
  TLcfScene::Reset();
  FStarted = false;
  FCommandWindow.Hide();
  FGoldWindow.Hide();
  FStatusWindow.Hide();
  FTargetWindow.Hide();
  FItemWindow.Hide();
  FSkillWindow.Hide();
  FTeleportWindow.Hide();
  FEquipWindow.Hide();
  FEndWindow.Hide();
  FStatusViewWindow.Hide();
  FSortWindow.Hide();
}

// Fills the screen with the system graphic's background colour and presents it at once, so a
// sub-state opens on a blank backdrop rather than the last frame.
void TLcfMenuScene::ClearScreen() {
  Screen().FillRect({0, 0, ScreenWidth, ScreenHeight}, LcfgSystem->SystemGraphic().GetBackgroundColor());
  Display().Present();
}

void TLcfMenuScene::ClearToBlack() {
  Screen().Clear();
  Display().Present();
}

// ---- the command list

// The older menu has four fixed commands (items, skills, equipment, save) before the end-game row;
// the newer one lists the database's.
int TLcfMenuScene::CommandCount() const {
  // The end-game row is not counted here, so the command window always holds one row more than
  // this.
  if (PrimeRules()) return PrimeCommandCount;
  return LcfSystem->ListCount();
}

TMenuCommand TLcfMenuScene::CommandAt(int Row) const {
  // The end-game row itself, at index CommandCount(), falls outside this range and maps to None.
  if (Row < 0 || Row >= CommandCount()) return TMenuCommand::None;
  // Rows 0 to 3 map in order onto Item to Save; for example, row 3 gives 1 + 3 = 4, which is Save.
  if (PrimeRules()) return TMenuCommand(int32_t(TMenuCommand::Item) + Row);
  return TMenuCommand(LcfSystem->MenuCommands[size_t(Row)]);
}

bool TLcfMenuScene::CommandEnabled(TMenuCommand Command) const {
  switch (Command) {
    // Save follows the system's saving flag, Order needs at least two members to swap, Wait is
    // always on, and every other command needs at least one member.
    case TMenuCommand::Save:
      return LcfgSystem->SavingAllowed;
    case TMenuCommand::Order:
      return LcfgPartyInfo->MemberCount() >= 2;
    case TMenuCommand::Wait:
      return true;
    default:
      return LcfgPartyInfo->MemberCount() > 0;
  }
}

void TLcfMenuScene::BuildCommandList() {
  // Each command sits at y = 16 * Row + 8, so a skipped code leaves a blank row. A disabled
  // command is drawn in colour 3 rather than 0. With four commands, the end-game row lands at y =
  // 72.
  const int Count = CommandCount();
  for (int Row = 0; Row < Count; ++Row) {
    const TMenuCommand Command = CommandAt(Row);
    if (!IsMenuCommand(Command)) continue;
    // The Wait word shows the current mode, so toggling it calls this again. The other commands
    // index CommandWords by their offset from Item; for example, Status (5) reads entry 4.
    const int32_t Word = Command == TMenuCommand::Wait
                             ? (LcfgSystem->BattleWaitMode ? WaitOnCommandWord : WaitOffCommandWord)
                             : CommandWords[int32_t(Command) - int32_t(TMenuCommand::Item)];
    FCommandWindow.DrawText(8, 16 * Row + 8, true, CommandEnabled(Command) ? 0 : 3, MenuTerm(Word));
  }
  FCommandWindow.DrawText(8, 16 * Count + 8, true, 0, MenuTerm(EndGameCommandWord));
  FCommandWindow.SetActive(true);
}

void TLcfMenuScene::Start() {
  Reset();
  ClearToBlack();
  FSubState = Commands;
  FStarted = true;
  const int Count = CommandCount();
  // The height is one 16-pixel row for each command plus the end-game row, with 8 pixels of margin
  // above and below; four commands give 16 * 4 + 32 = 96.
  FCommandWindow.SetUp(0, 0, 88, 16 * Count + 32, false);
  FCommandWindow.ItemCount = Count + 1;
  FGoldWindow.SetUpAndRefresh(0, 208, 88, 32, false);
  FStatusWindow.SetUp();
  BuildCommandList();
  // The save scene sets BackToMenu when it hands back to the menu. The newer menu puts the cursor
  // back on row 0, because this code does not look up where Save sits in the database's list. The
  // flag is cleared so that a later opening starts at the top.
  if (LcfSaveFileScene->BackToMenu) {
    // The older menu comes back onto its save command.
    FCommandWindow.SetCursor(PrimeRules() ? int32_t(TMenuCommand::Save) - int32_t(TMenuCommand::Item) : 0);
    LcfSaveFileScene->BackToMenu = false;
  }
  FadeIn(FadeStep);
}

void TLcfMenuScene::Update() {
  // Start runs lazily on the first frame after a Reset. After that, each frame goes to the handler
  // of the current sub-state, and an unknown value does nothing.
  if (!FStarted) Start();
  switch (FSubState) {
    case Commands:
      return UpdateCommands();
    case ItemList:
      return UpdateItemList();
    case ItemTarget:
      return UpdateItemTarget();
    case SkillList:
      return UpdateSkillList();
    case SkillTarget:
      return UpdateSkillTarget();
    case TeleportList:
      return UpdateTeleport();
    case Equipment:
      return UpdateEquip();
    case EndGame:
      return UpdateEndGame();
    case StatusView:
      return UpdateStatusView();
    case Order:
      return UpdateOrder();
    default:
      return;
  }
}

TLcfgPlayerItem* TLcfMenuScene::CursorActor() const {
  // This is the member under the party window's cursor; it may be null.
  return LcfgPartyInfo->GetMember(FStatusWindow.CursorIndex);
}

// FSkillMember is captured when the skill list opens, so the actor stays fixed even after
// BackToCommands moves the party cursor back to the first member.
TLcfgPlayerItem* TLcfMenuScene::SkillActor() const { return LcfgPartyInfo->GetMember(FSkillMember); }

// ---- sub-state 0

void TLcfMenuScene::UpdateCommands() {
  FCommandWindow.Update();
  FStatusWindow.Update();
  // Input goes to the command window while it is active, and to actor choice while the party
  // window is active. Cancel on the command list leaves for the map.
  if (FCommandWindow.Active) {
    if (Pressed(InputDecision)) {
      DecideCommand();
    } else if (Pressed(InputCancel)) {
      PlaySystemSound(TSystemSound::Cancel);
      Leave(FadeStep);
    }
  } else if (FStatusWindow.Active) {
    DecideActor();
  }
}

void TLcfMenuScene::DecideCommand() {
  const int Row = FCommandWindow.CursorIndex;
  const int Count = CommandCount();
  // The end-game row is always enabled. A disabled command buzzes and stays on the list.
  if (Row == Count) {
    PlaySystemSound(TSystemSound::Decision);
    return OpenEndGame();
  }
  const TMenuCommand Command = CommandAt(Row);
  if (!IsMenuCommand(Command)) return;
  if (!CommandEnabled(Command)) return PlaySystemSound(TSystemSound::Buzzer);
  PlaySystemSound(TSystemSound::Decision);
  // Item, Save, Order and Wait act at once. Skill, Equip, Status and Row first record the command
  // in FCommand and move the focus to the party window to pick a member.
  switch (Command) {
    case TMenuCommand::Item:
      return OpenItemList();
    case TMenuCommand::Save:
      // Leave resets the scene and asks for the map first; the save scene is requested after it,
      // and then prepared.
      Leave(FadeStep);
      LcfgSystem->SetScene(TSceneId::SaveFile);
      LcfSaveFileScene->Prepare(true, true);
      return;
    case TMenuCommand::Order:
      return OpenOrder();
    case TMenuCommand::Wait:
      // Toggling the mode changes no sub-state; the window is cleared and every row is redrawn, so
      // the Wait row shows the other word.
      LcfgSystem->BattleWaitMode = !LcfgSystem->BattleWaitMode;
      FCommandWindow.Refresh();
      return BuildCommandList();
    default:
      FCommand = Command;
      FCommandWindow.SetActive(false);
      FStatusWindow.SetActive(true);
      FStatusWindow.SetCursor(0);
      return;
  }
}

void TLcfMenuScene::DecideActor() {
  // Nothing happens until decision or cancel is pressed. A skill needs a member who exists and can
  // act; otherwise it buzzes and the party cursor stays up.
  const bool Decided = Pressed(InputDecision);
  if (!Decided && !Pressed(InputCancel)) return;
  if (Decided) {
    TLcfgPlayerItem* A = CursorActor();
    if (FCommand == TMenuCommand::Skill && (!A || !A->CanAct())) return PlaySystemSound(TSystemSound::Buzzer);
    PlaySystemSound(TSystemSound::Decision);
    switch (FCommand) {
      case TMenuCommand::Skill:
        OpenSkillList();
        break;
      case TMenuCommand::Equip:
        OpenEquip();
        break;
      case TMenuCommand::Status:
        OpenStatusView();
        break;
      case TMenuCommand::Row: {
        // The members in the front row (Row 0) are counted. With more than one of them, the member
        // is toggled: row 0 goes to 1 and row 1 goes to 0. Otherwise the member is set to the
        // front, so the front row is never emptied; for example, with Front = 1 the lone front
        // member stays at 0.
        int Front = 0;
        for (int I = 0; I < LcfgPartyInfo->MemberCount(); ++I)
          if (const TLcfgPlayerItem* M = LcfgPartyInfo->GetMember(I); M && M->Row == 0) ++Front;
        if (A) A->Row = A->ShownRow = Front > 1 ? 1 - (A->Row != 0 ? 1 : 0) : 0;
        FStatusWindow.Refresh();
        break;
      }
      case TMenuCommand::Order:
        OpenOrder();
        break;
      default:
        break;
    }
  } else {
    PlaySystemSound(TSystemSound::Cancel);
  }
  // After any decision or cancel, the command window takes the focus back and the party cursor is
  // hidden. A sub-state opened above still owns the screen, because Draw and Update switch on
  // FSubState.
  FCommandWindow.SetActive(true);
  FStatusWindow.ShowCursor(false);
}

// ---- openers

void TLcfMenuScene::Open(uint8_t SubState, bool Clear) {
  // The fade-out comes before the sub-state changes. Each caller then sets up its windows and
  // fades back in. Clear is false only on the way back to a list or to the commands.
  FadeOut(FadeStep);
  if (Clear) ClearScreen();
  FSubState = SubState;
}

void TLcfMenuScene::OpenItemList() {
  Open(ItemList, true);
  FItemWindow.SetUp(0);
  FadeIn(FadeStep);
}

void TLcfMenuScene::SetTargetCursor(int32_t SkillId) {
  // Allies-scope skills put the cursor on the whole party. Self-scope skills fix it on the user:
  // for an item that is ItemSkillUser, clamped to member 0 when it gives -1, and for a skill it is
  // the caster. Any other scope leaves the cursor free.
  const TLcfSkillItem* Skill = SkillRecord(SkillId);
  if (!Skill) return;
  if (Skill->ScopeKind() == TSkillScope::Allies) {
    FTargetWindow.CursorOnWholeParty();
  } else if (Skill->ScopeKind() == TSkillScope::Self) {
    // Fixed on the member who performs the skill: an item's user, or the skill's caster.
    const int User = FChosenItem != 0
                         ? (ItemRecord(FChosenItem) ? ItemSkillUser(*ItemRecord(FChosenItem)) : -1)
                         : FSkillMember;
    FTargetWindow.CursorFixedOn(std::max(User, 0));
  }
}

void TLcfMenuScene::OpenItemTarget() {
  Open(ItemTarget, true);
  // The list's top row and cursor are saved before it is hidden, so that ReturnToItemList can put
  // them back.
  FItemTop = FItemWindow.TopRow;
  FItemCursor = FItemWindow.CursorIndex;
  FItemWindow.Hide();
  FTargetWindow.SetUp();
  const TLcfItemItem* Item = ItemRecord(FChosenItem);
  if (Item && Item->Type() == TItemType::Medicine && Item->PartyWide == 1)
    FTargetWindow.CursorOnWholeParty();
  else if (Item && (Item->Type() == TItemType::SkillItem || Item->InvokesSkill))
    SetTargetCursor(Item->SkillId);
  DrawItemTargetHeader();
  FadeIn(FadeStep);
}

void TLcfMenuScene::ReturnToItemList() {
  // The list is rebuilt without clearing the screen. The saved position is restored only when
  // items remain, since the last one may have been used up.
  Open(ItemList, false);
  FTargetWindow.Hide();
  FItemWindow.SetUp(0);
  if (FItemWindow.ItemCount > 0) {
    FItemWindow.SetTopRow(FItemTop);
    FItemWindow.SetCursor(FItemCursor);
    FItemWindow.SetActive(true);
    FItemWindow.UpdateHelp();
  }
  FadeIn(FadeStep);
}

void TLcfMenuScene::OpenSkillList() {
  Open(SkillList, true);
  // The party cursor is copied here because SkillActor, PayCost and ReturnToSkillList all rely on
  // it later.
  FSkillMember = FStatusWindow.CursorIndex;
  FSkillWindow.SetUp(LcfgPartyInfo->MemberId(FSkillMember), -1);
  FadeIn(FadeStep);
}

void TLcfMenuScene::OpenSkillTarget() {
  Open(SkillTarget, true);
  // The skill list's position is saved so that ReturnToSkillList can restore it.
  FSkillTop = FSkillWindow.TopRow;
  FSkillCursor = FSkillWindow.CursorIndex;
  FSkillWindow.Hide();
  FTargetWindow.SetUp();
  SetTargetCursor(FChosenSkill);
  DrawSkillTargetHeader();
  FadeIn(FadeStep);
}

void TLcfMenuScene::ReturnToSkillList() {
  // Unlike the item path, this clears the screen and restores the saved position unconditionally.
  Open(SkillList, true);
  FTargetWindow.Hide();
  FSkillWindow.SetUp(LcfgPartyInfo->MemberId(FSkillMember), -1);
  FSkillWindow.SetTopRow(FSkillTop);
  FSkillWindow.SetCursor(FSkillCursor);
  FSkillWindow.SetActive(true);
  FSkillWindow.UpdateHelp();
  FadeIn(FadeStep);
}

void TLcfMenuScene::OpenTeleportList() {
  FadeOut(FadeStep);
  ClearScreen();
  // A teleport list can be reached from either the item path or the skill path, so both lists'
  // positions are saved. Cancel picks which list to return to by FChosenItem.
  FItemTop = FItemWindow.TopRow, FItemCursor = FItemWindow.CursorIndex;
  FSkillTop = FSkillWindow.TopRow, FSkillCursor = FSkillWindow.CursorIndex;
  FItemWindow.Hide();
  FSkillWindow.Hide();
  FSubState = TeleportList;
  FTeleportWindow.SetUp();
  FadeIn(FadeStep);
}

void TLcfMenuScene::OpenEquip() {
  Open(Equipment, true);
  // The equip window handles its own input. Its closing is detected in UpdateEquip through
  // IsVisible.
  FEquipWindow.SetUp(LcfgPartyInfo->MemberId(FStatusWindow.CursorIndex));
  FadeIn(FadeStep);
}

void TLcfMenuScene::OpenEndGame() {
  Open(EndGame, true);
  FEndWindow.SetUp();
  FadeIn(FadeStep);
}

void TLcfMenuScene::OpenStatusView() {
  Open(StatusView, true);
  FStatusViewWindow.SetUp(LcfgPartyInfo->MemberId(FStatusWindow.CursorIndex));
  // The gold window is widened to 124 while a member's status is shown; UpdateStatusView sets it
  // back to 88.
  FGoldWindow.SetUpAndRefresh(0, 208, 124, 32, false);
  FadeIn(FadeStep);
}

void TLcfMenuScene::OpenOrder() {
  Open(Order, true);
  FSortWindow.SetUp();
  FadeIn(FadeStep);
}

void TLcfMenuScene::BackToCommands() {
  // The screen is not cleared here. Because the party window is set up again, it also shows any
  // new order or row.
  Open(Commands, false);
  FTargetWindow.Hide();
  // Laid out anew, the party window's cursor is back on the first member.
  FStatusWindow.SetUp();
  FStatusWindow.ShowCursor(false);
  FCommandWindow.SetActive(true);
  FadeIn(FadeStep);
}

void TLcfMenuScene::Leave(int Step) {
  // Reset clears FStarted, so the next time the menu is entered, Start lays it out again.
  FadeOut(Step);
  ClearToBlack();
  Reset();
  LcfgSystem->SetScene(TSceneId::Map);
}

void TLcfMenuScene::LeaveByTeleport(int32_t Entry) {
  Leave(SlowFadeStep);
  const TLcfgTeleportItem* Target =
      Entry == 0 ? LcfgTeleport->EscapeTarget() : LcfgTeleport->GetByIndex(Entry);
  if (Target) Target->Perform();
  // Events are refreshed on the field scene when it is the map scene, and on the host otherwise.
  // The fade-in happens only when a FieldScene is set.
  if (auto* Map = dynamic_cast<TLcfFieldScene*>(FieldScene))
    Map->RefreshEvents();
  else
    LcfgHost().RefreshEvents();
  if (FieldScene) FieldScene->FadeIn(2);
}

// ---- the other sub-states

void TLcfMenuScene::UpdateItemList() {
  FItemWindow.Update();
  if (!Pressed(InputDecision)) {
    if (!Pressed(InputCancel)) return;
    PlaySystemSound(TSystemSound::Cancel);
    FItemWindow.Hide();
    return BackToCommands();
  }
  const int32_t Id = FItemWindow.CurrentItemId();
  const TLcfItemItem* Item = ItemRecord(Id);
  // A choice needs an item record, a valid row in the window, and the party's permission to use
  // the item; otherwise it buzzes and the list stays.
  if (!Item || !FItemWindow.IsValidChoice(Id) || !LcfgPartyInfo->CanUseItem(Id))
    return PlaySystemSound(TSystemSound::Buzzer);
  // FChosenItem is set before branching, because PayCost, SetTargetCursor, UseSkill and the
  // teleport cancel all tell the item path from the skill path by it.
  FChosenItem = Id;
  PlaySystemSound(TSystemSound::Decision);
  if (Item->Type() == TItemType::SkillItem || Item->InvokesSkill) {
    FChosenSkill = Item->SkillId;
    const TLcfSkillItem* Skill = SkillRecord(FChosenSkill);
    // Skills of a special type (teleport, escape, switch) need no target and go straight to
    // UseSkillByType.
    if (Skill && !Skill->IsSpecialType())
      OpenItemTarget();
    else
      UseSkillByType();
  } else if (Item->Type() == TItemType::Medicine || Item->Type() == TItemType::Book ||
             Item->Type() == TItemType::Seed) {
    OpenItemTarget();
  } else if (Item->Type() == TItemType::Switch) {
    // A switch item is consumed, its switch is set to 1, events are refreshed, and the menu closes
    // to the map.
    LcfgPartyInfo->UseItem(Id);
    LcfgSystem->SetSwitch(Item->SwitchId, 1);
    LcfgHost().RefreshEvents();
    Leave(FadeStep);
  }
}

void TLcfMenuScene::UpdateItemTarget() {
  FTargetWindow.Update();
  // After a use, the target screen stays open, so the same item can be used again until cancel is
  // pressed.
  if (Pressed(InputDecision)) {
    UseItem();
  } else if (Pressed(InputCancel)) {
    PlaySystemSound(TSystemSound::Cancel);
    ReturnToItemList();
  }
}

void TLcfMenuScene::UpdateSkillList() {
  FSkillWindow.Update();
  if (!Pressed(InputDecision)) {
    if (!Pressed(InputCancel)) return;
    PlaySystemSound(TSystemSound::Cancel);
    FSkillWindow.Hide();
    return BackToCommands();
  }
  const int32_t Skill = FSkillWindow.CurrentSkill();
  const TLcfgPlayerItem* A = SkillActor();
  if (Skill == 0 || !A || !A->CanUseSkill(Skill)) return PlaySystemSound(TSystemSound::Buzzer);
  // Clearing FChosenItem marks the skill path for PayCost, UseSkill, SetTargetCursor and the
  // teleport cancel.
  FChosenItem = 0;
  FChosenSkill = Skill;
  PlaySystemSound(TSystemSound::Decision);
  UseSkillByType();
}

void TLcfMenuScene::UpdateSkillTarget() {
  FTargetWindow.Update();
  if (Pressed(InputDecision)) {
    UseSkill();
  } else if (Pressed(InputCancel)) {
    PlaySystemSound(TSystemSound::Cancel);
    ReturnToSkillList();
  }
}

void TLcfMenuScene::UseSkillByType() {
  const TLcfSkillItem* Skill = SkillRecord(FChosenSkill);
  // A missing skill record counts as Normal and opens the target screen.
  switch (Skill ? Skill->Type() : TSkillType::Normal) {
    case TSkillType::Teleport:
      return OpenTeleportList();
    case TSkillType::Escape:
      // An escape target the game no longer has (a save's, or an event's) leads nowhere.
      if (!LcfgTeleport->EscapeTarget()->CanPerform()) return PlaySystemSound(TSystemSound::Buzzer);
      // The cost is paid before leaving, because Leave resets the scene.
      PlayPrimeSkillSound(*Skill);
      PayCost();
      return LeaveByTeleport(0);
    case TSkillType::Switch:
      PlayPrimeSkillSound(*Skill);
      PayCost();
      // The switch skill works like the switch item, but it pays the skill's cost or item first.
      LcfgSystem->SetSwitch(Skill->SwitchId, 1);
      LcfgHost().RefreshEvents();
      return Leave(FadeStep);
    default:
      return OpenSkillTarget();
  }
}

// The older escape and switch skills sound as they are used, as a teleport does.
void TLcfMenuScene::PlayPrimeSkillSound(const TLcfSkillItem& Skill) {
  if (PrimeRules()) LcfgSystem->PlaySound(Skill.Sound);
}

void TLcfMenuScene::UpdateTeleport() {
  FTeleportWindow.Update();
  if (Pressed(InputDecision) && FTeleportWindow.ItemCount > 0) {
    // Index 0 is the escape target, so window row r is teleport index r + 1; for example, the
    // first row is index 1. The skill's own sound plays on both menus.
    const TLcfgTeleportItem* Target = LcfgTeleport->GetByIndex(FTeleportWindow.CursorIndex + 1);
    if (!Target || !Target->CanPerform()) return PlaySystemSound(TSystemSound::Buzzer);
    if (const TLcfSkillItem* Skill = SkillRecord(FChosenSkill)) LcfgSystem->PlaySound(Skill->Sound);
    PayCost();
    LeaveByTeleport(FTeleportWindow.CursorIndex + 1);
  } else if (Pressed(InputCancel)) {
    PlaySystemSound(TSystemSound::Cancel);
    FTeleportWindow.Hide();
    if (FChosenItem != 0)
      ReturnToItemList();
    else
      ReturnToSkillList();
  }
}

void TLcfMenuScene::UpdateEquip() {
  FEquipWindow.Update();
  // The equip window hides itself when it is done, and that ends this sub-state.
  if (!FEquipWindow.IsVisible()) BackToCommands();
}

void TLcfMenuScene::UpdateEndGame() {
  FEndWindow.Update();
  if (Pressed(InputDecision)) {
    PlaySystemSound(TSystemSound::Decision);
    // Only the first choice, cursor 0, ends the game; any other choice goes back to the commands.
    // The music fades over 400 ms, and the slow exit to the map runs before the reset is raised.
    if (FEndWindow.CursorIndex != 0) return BackToCommands();
    LcfgSystem->FadeOutMusic(MusicFadeMs);
    Leave(SlowFadeStep);
    Display().RaiseReset();
  } else if (Pressed(InputCancel)) {
    PlaySystemSound(TSystemSound::Cancel);
    BackToCommands();
  }
}

void TLcfMenuScene::UpdateStatusView() {
  FStatusViewWindow.Update();
  // Only cancel leaves the status view.
  if (!Pressed(InputCancel)) return;
  PlaySystemSound(TSystemSound::Cancel);
  FStatusViewWindow.Hide();
  FGoldWindow.SetUpAndRefresh(0, 208, 88, 32, false);
  BackToCommands();
}

void TLcfMenuScene::UpdateOrder() {
  FSortWindow.Update();
  // Once sorting finishes, the party window is hidden with the sort window; BackToCommands then
  // sets it up again in the new order.
  if (!FSortWindow.Finished()) return;
  FStatusWindow.Hide();
  FSortWindow.Hide();
  BackToCommands();
}

void TLcfMenuScene::Draw() {
  // Nothing is drawn before Start. Each frame repaints the background, then draws only the windows
  // of the current sub-state. Commands, like any unknown value, draws the command, gold and party
  // windows.
  if (!FStarted) return;
  Screen().FillRect({0, 0, ScreenWidth, ScreenHeight}, LcfgSystem->SystemGraphic().GetBackgroundColor());

  switch (FSubState) {
    case ItemList:
      return FItemWindow.Draw();
    case ItemTarget:
    case SkillTarget:
      return FTargetWindow.Draw();
    case SkillList:
      return FSkillWindow.Draw();
    case TeleportList:
      return FTeleportWindow.Draw();
    case Equipment:
      return FEquipWindow.Draw();
    case EndGame:
      return FEndWindow.Draw();
    case StatusView:
      // The status view keeps the gold window, now widened, beneath it.
      FStatusViewWindow.Draw();
      return FGoldWindow.Draw();
    case Order:
      return FSortWindow.Draw();
    default:
      FCommandWindow.Draw();
      FGoldWindow.Draw();
      return FStatusWindow.Draw();
  }
}
