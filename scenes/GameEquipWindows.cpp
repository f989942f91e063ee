// The equipment screen and the status view of the menu.
#include <algorithm>
#include <cstdio>

#include "data/LD_Item.h"
#include "data/LD_Job.h"
#include "data/LD_Vocabulary.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "media/MultiInput.h"
#include "scenes/GameMenuWindows.h"
#include "scenes/GameScenes.h"

namespace {

// The terms in the same order as the values Parameters returns.
constexpr int32_t ParameterWords[4] = {AttackWord, DefenceWord, SpiritWord, AgilityWord};
// Indexed by slot 0..4, the same index GetEquipment takes.
constexpr int32_t SlotWords[5] = {WeaponWord, ShieldWord, ArmourWord, HelmetWord, AccessoryWord};
constexpr int FadeStep = 20;
constexpr uint32_t RightBit = 1u << InputRight, LeftBit = 1u << InputLeft;

std::string Format(const char* Pattern, int32_t Value) {
  char Text[24];
  std::snprintf(Text, sizeof Text, Pattern, int(Value));
  return Text;
}

TLcfgPlayerItem* ActorById(int32_t Id) { return Id > 0 ? LcfgPlayer->Find(Id) : nullptr; }

const TLcfItemItem* ItemById(int32_t Id) { return Id > 0 ? LcfItem->Find(Id) : nullptr; }

std::array<int32_t, 4> Parameters(const TLcfgPlayerItem& A) {
  return {A.GetAttack(), A.GetDefence(), A.GetSpirit(), A.GetAgility()};
}

// The slot terms and the names of what each slot holds, as the slot window and the status view
// show them.
void DrawSlots(TLcfWindow& W, const TLcfgPlayerItem& A) {
  W.DrawText(8, 8, true, 1, MenuTerm(WeaponWord));
  // A two-weapon actor's second slot takes the weapon term instead of the shield term.
  W.DrawText(8, 24, true, 1, MenuTerm(A.IsTwoWeapon() ? WeaponWord : ShieldWord));
  for (int32_t K = 2; K < 5; ++K) W.DrawText(8, 8 + 16 * K, true, 1, MenuTerm(SlotWords[K]));
  // An empty slot (id 0 or none found) draws no name.
  for (int32_t K = 0; K < 5; ++K)
    if (const TLcfItemItem* Item = ItemById(A.GetEquipment(K)))
      W.DrawText(68, 16 * K + 8, true, 0, Item->Name);
}

// The member Step places away from Id in the party, wrapping; Id when it is not a member.
int32_t NeighbourOf(int32_t Id, int Step) {
  const int N = LcfgPartyInfo->MemberCount();
  for (int I = 0; I < N; ++I)
    if (LcfgPartyInfo->MemberId(I) == Id) return LcfgPartyInfo->MemberId(((I + Step) % N + N) % N);
  return Id;
}

// Right or left with at least two members: the step to the next or previous one, else 0.
int PagingStep(uint32_t Repeat) {
  // Right wins when both keys repeat in the same frame.
  if (LcfgPartyInfo->MemberCount() < 2) return 0;
  if (Repeat & RightBit) return 1;
  if (Repeat & LeftBit) return -1;
  return 0;
}

}  // namespace

// ---- parameter window

void TLcfEquipSubWindow1::SetUp() { TLcfWindow::SetUp(0, 32, 124, 96, false); }

void TLcfEquipSubWindow1::Refresh() {
  TLcfWindow::Refresh();
  const TLcfgPlayerItem* A = FOwner.Actor();
  if (!A || !IsVisible()) return;
  // The values before any preview; DrawNewValues colours the new column against them.
  FOld = Parameters(*A);
  DrawText(8, 8, true, 0, A->GetName());
  for (int K = 0; K < 4; ++K) {
    const int Y = 24 + 16 * K;
    DrawText(8, Y, true, 1, MenuTerm(ParameterWords[K]));
    // The older values hold three digits.
    // The older value's three cells end at 86: its arrow follows there, not over its last digit.
    if (PrimeRules())
      DrawText(68, Y, true, 0, Format("%3d", FOld[size_t(K)]));
    else
      DrawText(56, Y, true, 0, Format("%4d", FOld[size_t(K)]));
    // The arrow follows at 86 for three-digit values, at 80 for four-digit ones.
    DrawText(PrimeRules() ? 86 : 80, Y, true, 1, "->");
  }
  DrawNewValues();
}

void TLcfEquipSubWindow1::DrawNewValues() {
  if (!IsVisible()) return;
  const platform::Rect Area{98, 24, 116, 88};
  // The area is cleared on the surface and the contents first, so a new value never stands over an
  // old one; while the candidate list is inactive it stays blank.
  FSurface.DrawSheet(Area.Left, Area.Top, Area, FFrameSheet);
  FContents.FillRect(Area, 0);
  const TLcfgPlayerItem* A = FOwner.Actor();
  if (!A || !FOwner.Active) return;
  const std::array<int32_t, 4> Now = Parameters(*A);
  for (size_t K = 0; K < 4; ++K) {
    // Colour 2 for a rise, 3 for a fall, 0 for no change.
    const int Colour = Now[K] > FOld[K] ? 2 : Now[K] < FOld[K] ? 3 : 0;
    DrawText(92, 24 + 16 * int(K), true, Colour, Format("%4d", Now[K]));
  }
}

// ---- slot window

void TLcfEquipSubWindow2::SetUp() {
  TLcfWindow::SetUp(124, 32, 196, 96, false);
  ItemCount = 5;
}

void TLcfEquipSubWindow2::Refresh() {
  TLcfWindow::Refresh();
  if (const TLcfgPlayerItem* A = FOwner.Actor(); A && IsVisible()) DrawSlots(*this, *A);
}

// ---- equipment window

TLcfEquipWindow::TLcfEquipWindow() : FParameters(*this), FSlots(*this) { Columns = 2; }

TLcfgPlayerItem* TLcfEquipWindow::Actor() const { return ActorById(FActorId); }

// Any index out of range gives 0; the extra last row past the candidates therefore holds id 0 and
// draws blank.
int32_t TLcfEquipWindow::CandidateAt(int Index) const {
  return Index >= 0 && Index < CandidateCount() ? FCandidates[size_t(Index)] : 0;
}

void TLcfEquipWindow::SetUp(int32_t Id) {
  FActorId = Id;
  FSlot = 0;
  FHelp.SetUp(0, 0, 320, 32, false);
  FParameters.SetUp();
  // The sub windows are set up and refreshed before the list, whose Refresh builds the candidates
  // for slot 0; the slot window starts with the keys.
  FSlots.SetUp();
  FSlots.SetActive(true);
  FParameters.Refresh();
  FSlots.Refresh();
  TLcfWindow::SetUp(0, 128, 320, 112, false);
  Refresh();
}

void TLcfEquipWindow::BuildCandidates() {
  FCandidates.clear();
  const TLcfgPlayerItem* A = Actor();
  // With no actor, or with A->Flags[1] set, the list stays empty and Refresh sets ItemCount to 0.
  if (!A || A->Flags[1]) return;
  for (int32_t K = 0; K < LcfgPartyInfo->ItemEntryCount(); ++K) {
    const int32_t Id = LcfgPartyInfo->GetItemId(K);
    // Each inventory entry whose id finds an item and that the actor CanEquip in the current slot
    // becomes a row.
    if (ItemById(Id) && A->CanEquip(FSlot, Id)) FCandidates.push_back(Id);
  }
}

void TLcfEquipWindow::Refresh() {
  // Every refresh, a change of slot included, starts the list at its top row with the cursor on
  // it.
  TopRow = 0;
  CursorIndex = 0;
  BuildCandidates();
  const TLcfgPlayerItem* A = Actor();
  ItemCount = !A || A->Flags[1] ? 0 : CandidateCount() + 1;
  TLcfWindow::Refresh();
  UpdateHelp();
}

void TLcfEquipWindow::DrawItem(int X, int Y, int Index) {
  const TLcfItemItem* Item = ItemById(CandidateAt(Index));
  if (!Item) return;
  DrawText(X, Y, false, 0, Item->Name);
  // The party's count of this item.
  DrawText(X + 120, Y, false, 0, Format(" x%2d", LcfgPartyInfo->ItemCount(Item->Id())));
}

void TLcfEquipWindow::UpdateHelp() {
  const TLcfgPlayerItem* A = Actor();
  // While the slot window is active, the help shows what the slot holds; otherwise it shows the
  // candidate under the cursor.
  const int32_t Id = FSlots.Active ? (A ? A->GetEquipment(FSlot) : 0) : CandidateAt(CursorIndex);
  const TLcfItemItem* Item = ItemById(Id);
  FHelp.SetText(Item ? Item->Description : std::string());
}

void TLcfEquipWindow::RestoreSaved() {
  if (TLcfgPlayerItem* A = Actor()) A->Equipment = FSaved;
}

void TLcfEquipWindow::Update() {
  TLcfWindow::Update();
  UpdateHelp();
  FSlots.Update();
  TLcfgPlayerItem* A = Actor();
  // The preview runs only when the cursor moved; UpdateSlots sets FLastPreview to -1, so the first
  // frame of a choice previews too.
  if (Active && A && CursorIndex != FLastPreview) {
    FLastPreview = CursorIndex;
    A->PreviewEquipment(FSaved, FSlot, CandidateAt(CursorIndex));
    FParameters.DrawNewValues();
  }
  if (FSlots.Active)
    UpdateSlots();
  else if (Active)
    UpdateCandidates();
}

void TLcfEquipWindow::UpdateSlots() {
  TLcfgPlayerItem* A = Actor();
  // A move of the slot cursor builds the candidate list again for the new slot.
  if (FSlots.CursorIndex != FSlot) {
    FSlot = FSlots.CursorIndex;
    Refresh();
  }
  if (Pressed(InputDecision)) {
    if (!A || A->EquipLocked(FSlot)) return PlaySystemSound(TSystemSound::Buzzer);
    PlaySystemSound(TSystemSound::Decision);
    // The equipment is saved before the previews change it; UpdateCandidates puts it back.
    FSaved = A->Equipment;
    FSlots.SetActive(false);
    FSlots.ShowCursor(true);
    SetActive(true);
    FLastPreview = -1;
  } else if (Pressed(InputCancel)) {
    PlaySystemSound(TSystemSound::Cancel);
    Hide();
  } else if (const int Step = PagingStep(RepeatBits())) {
    ChangeActor(Step);
  }
}

void TLcfEquipWindow::ChangeActor(int Step) {
  PlaySystemSound(TSystemSound::Cursor);
  // The fades run only when the window has a scene.
  if (Scene) Scene->FadeOut(FadeStep);
  FActorId = NeighbourOf(FActorId, Step);
  FParameters.Refresh();
  FSlots.Refresh();
  Refresh();
  if (Scene) Scene->FadeIn(FadeStep);
}

void TLcfEquipWindow::UpdateCandidates() {
  TLcfgPlayerItem* A = Actor();
  const bool Decided = Pressed(InputDecision);
  if (!Decided && !Pressed(InputCancel)) return;
  PlaySystemSound(Decided ? TSystemSound::Decision : TSystemSound::Cancel);
  ShowCursor(false);
  FSlots.SetActive(true);
  // The preview is undone first, so the decision equips from the saved set and a cancel leaves it
  // unchanged; the chosen id may be 0 from the blank last row.
  RestoreSaved();
  if (Decided && A) A->Equip(FSlot, CandidateAt(CursorIndex));
  FParameters.Refresh();
  FSlots.Refresh();
  // Drawn after the slot refresh so the slot cursor shows again.
  FSlots.DrawCell(FSlots.CursorIndex, true);
  Refresh();
}

void TLcfEquipWindow::Draw() {
  FHelp.Draw();
  FParameters.Draw();
  FSlots.Draw();
  TLcfWindow::Draw();
}

void TLcfEquipWindow::Hide() {
  TLcfWindow::Hide();
  FHelp.Hide();
  FParameters.Hide();
  FSlots.Hide();
}

// ---- status view

void TLcfStatusViewHpWindow::SetUp() {
  // The window is set up and refreshed before the texts are drawn on it.
  TLcfWindow::SetUpAndRefresh(124, 0, 196, 64, false);
  const TLcfgPlayerItem* A = FOwner.Actor();
  if (!A) return;
  DrawText(8, 8, true, 1, MenuTerm(HpWord));
  DrawText(8, 24, true, 1, MenuTerm(SpWord));
  DrawText(8, 40, true, 1, MenuTerm(ExpWord));
  DrawText(74, 8, true, A->HpColour(), Format("%4d", A->Hp));
  DrawText(74, 24, true, A->SpColour(), Format("%4d", A->Sp));
  DrawText(98, 8, true, 0, Format("/%7d", A->GetMaxHp()));
  DrawText(98, 24, true, 0, Format("/%7d", A->GetMaxSp()));
  DrawText(56, 40, true, 0, MenuExperienceText(*A));
}

void TLcfStatusViewAbirityWindow::SetUp() {
  TLcfWindow::SetUpAndRefresh(124, 64, 196, 80, false);
  const TLcfgPlayerItem* A = FOwner.Actor();
  if (!A) return;
  const std::array<int32_t, 4> Values = Parameters(*A);
  for (int K = 0; K < 4; ++K) {
    DrawText(8, 8 + 16 * K, true, 1, MenuTerm(ParameterWords[K]));
    DrawText(74, 8 + 16 * K, true, 0, Format("%4d", Values[size_t(K)]));
  }
}

void TLcfStatusViewEquipWindow::SetUp() {
  TLcfWindow::SetUpAndRefresh(124, 144, 196, 96, false);
  if (const TLcfgPlayerItem* A = FOwner.Actor()) DrawSlots(*this, *A);
}

TLcfStatusViewWindow::TLcfStatusViewWindow() : FHp(*this), FAbility(*this), FEquip(*this) {}

TLcfgPlayerItem* TLcfStatusViewWindow::Actor() const { return ActorById(FActorId); }

void TLcfStatusViewWindow::SetUp(int32_t Id) {
  FActorId = Id;
  FHp.SetUp();
  FAbility.SetUp();
  FEquip.SetUp();
  // The side windows are set up first with the new actor, then this window.
  TLcfWindow::SetUpAndRefresh(0, 0, 124, 208, false);
  DrawTexts();
}

// The texts stand on the window's surface; the face goes onto the screen with each drawing.
void TLcfStatusViewWindow::DrawTexts() {
  const TLcfgPlayerItem* A = Actor();
  if (!A) return;
  // The top text depends on whether Row is nonzero.
  DrawText(92, 8, true, 0, A->Row != 0 ? "$BDF" : "$AAT");
  DrawText(8, 56, true, 1, "Name");
  DrawText(44, 72, true, 0, A->GetName());
  DrawText(8, 88, true, 1, "Klassifikation");
  // An actor whose class was never changed stores -1 and has its database actor's class.
  const int32_t ClassId = A->GetClassId();
  // A class id of 0 or less draws no class name.
  if (const TLcfJobItem* Class = ClassId > 0 ? LcfJob->Find(ClassId) : nullptr)
    DrawText(44, 104, true, 0, Class->Name);
  DrawText(8, 120, true, 1, "Beruf");
  DrawText(44, 136, true, 0, A->GetTitle());
  DrawText(8, 152, true, 1, "Status");
  DrawText(44, 168, true, A->TopStateColour(), A->TopStateName());
  DrawText(8, 184, true, 1, MenuTerm(LevelWord));
  DrawText(74, 184, true, 0, Format("%2d", A->GetLevel()));
}

void TLcfStatusViewWindow::Update() {
  TLcfWindow::Update();
  const int Step = PagingStep(RepeatBits());
  if (!Step) return;
  PlaySystemSound(TSystemSound::Cursor);
  if (Scene) Scene->FadeOut(FadeStep);
  // Paging sets the whole view up again for the neighbour, side windows included.
  SetUp(NeighbourOf(FActorId, Step));
  if (Scene) Scene->FadeIn(FadeStep);
}

void TLcfStatusViewWindow::Draw() {
  TLcfWindow::Draw();
  FHp.Draw();
  FAbility.Draw();
  FEquip.Draw();
  if (!IsVisible()) return;

  // The face is drawn at the window's corner plus 8 each frame, and only when FActorId is a party
  // member.
  for (int I = 0; I < LcfgPartyInfo->MemberCount(); ++I)
    if (LcfgPartyInfo->MemberId(I) == FActorId) LcfgPartyInfo->DrawFace(I, FX + 8, FY + 8);
}

void TLcfStatusViewWindow::Hide() {
  TLcfWindow::Hide();
  FHp.Hide();
  FAbility.Hide();
  FEquip.Hide();
}
