// The item and skill lists of the menu and the battle.
#include <cstdio>

#include "data/LD_Battle.h"
#include "data/LD_Item.h"
#include "data/LD_Skill.h"
#include "data/LD_Vocabulary.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "scenes/GameWindows.h"

namespace {

// Battle command kind whose skill list is narrowed to one skill type; BuildSubset both matches and
// counts commands by this kind.
constexpr int32_t SkillSubsetCommand = 2;

int BattleLayout() { return LcfBattle->Layout; }

bool SmallLayout(TSceneId Scene) {
  // Only the newer rules' battle with window size 1 is small; the menu and the older battle always
  // take the full height.
  return !PrimeRules() && Scene == TSceneId::Battle && LcfBattle->WindowSize == 1;
}

const std::string& Term(int32_t Id) { return LcfVocabulary->Term(Id); }

// The list's place in battle: over the status area, or at the top in the third layout (the
// older battle has one place only).
void BattleListPlace(TSceneId Scene, int& Y, int& Height) {
  // Either way the list keeps its bottom edge: 160+80 and, when small, 172+68 both end at 240; the
  // third layout ends at 144 (64+80 or 76+68).
  Y = BattleLayout() == 2 && !PrimeRules() ? 64 : 160;
  Height = 80;
  if (SmallLayout(Scene)) Y += 12, Height = 68;
}

TLcfgPlayerItem* ActorOf(int32_t Id) { return LcfgPlayer->Find(Id); }

}  // namespace

// ---- items

bool TLcfItemWindow::InMenu() const { return SceneId() == TSceneId::Menu; }

// The older battle lists the party's inventory too.
bool TLcfItemWindow::ListsInventory() const { return InMenu() || PrimeRules(); }

// Null when no actor has FActorId, so every caller checks it before use.
TLcfgPlayerItem* TLcfItemWindow::Actor() const { return ActorOf(FActorId); }

// The inventory path counts party entries; the actor path reads the own-item list SetUp built, and
// gives 0 with no actor.
int TLcfItemWindow::ListLength() const {
  if (ListsInventory()) return LcfgPartyInfo->ItemEntryCount();
  const TLcfgPlayerItem* A = Actor();
  return A ? A->OwnItemCount() : 0;
}

int32_t TLcfItemWindow::ItemIdAt(int Index) const {
  if (ListsInventory()) return LcfgPartyInfo->GetItemId(Index);
  const TLcfgPlayerItem* A = Actor();
  return A ? A->GetOwnItemId(Index) : 0;
}

int32_t TLcfItemWindow::CurrentItemId() const {
  // An empty list puts the cursor at 0 = length, so this gives 0, which UpdateHelp treats as no
  // item.
  return CursorIndex < ListLength() ? ItemIdAt(CursorIndex) : 0;
}

// FActorId must be set first: Actor(), ListLength and DrawItem all read it, and ItemCount must be
// taken after the own-item list is built.
void TLcfItemWindow::SetUp(int32_t ActorId) {
  FActorId = ActorId;
  FHelp.SetUp(0, 0, 320, 32, false);
  if (InMenu()) {
    TLcfWindow::SetUp(0, 32, 320, 208, false);
  } else {
    int Y = 0, Height = 0;
    BattleListPlace(SceneId(), Y, Height);
    TLcfWindow::SetUp(0, Y, 320, Height, false);
    // Built only for the newer battle's per-actor list, and before ListLength below so the count
    // sees it.
    if (TLcfgPlayerItem* A = Actor(); A && !ListsInventory()) A->BuildOwnItemList();
  }
  ItemCount = ListLength();
  SetActive(true);
  Refresh();
  UpdateHelp();
}

void TLcfItemWindow::DrawItem(int X, int Y, int Index) {
  if (Index >= ListLength()) return;
  const int32_t Id = ItemIdAt(Index);
  const TLcfItemItem* Item = LcfItem->Find(Id);
  if (!Item) return;
  bool Usable = false;
  int32_t Count = 0;
  const TLcfgPlayerItem* A = Actor();
  if (ListsInventory()) {
    // The older list asks the window's actor when it has one, in the menu too.
    const bool ByActor = PrimeRules() && A;
    // Without an actor, or under the newer rules in the menu, usability is asked of the party as a
    // whole.
    Usable = ByActor ? A->CanUseItem(Id) : LcfgPartyInfo->CanUseItem(Id);
    Count = LcfgPartyInfo->GetItemCount(Index);
  } else if (A) {
    Usable = A->CanUseItem(Id);
    Count = A->GetOwnItemCount(Index);
  }
  const int Colour = Usable ? 0 : 3;
  char Text[16];
  // A count of 5 shows as ": 5" under the older rules and " x 5" under the newer.
  std::snprintf(Text, sizeof Text, PrimeRules() ? ": %2d" : " x%2d", int(Count));
  DrawText(X, Y, false, Colour, Item->Name);
  DrawText(X + 120, Y, false, Colour, Text);
}

void TLcfItemWindow::UpdateHelp() {
  const int32_t Id = CurrentItemId();
  const TLcfItemItem* Item = Id > 0 ? LcfItem->Find(Id) : nullptr;
  FHelp.SetText(Item ? Item->Description : std::string());
}

void TLcfItemWindow::Update() {
  TLcfWindow::Update();
  // The description follows the cursor only while the window is open and idle, so it is refreshed
  // each frame as the cursor moves.
  if (IsOpenIdle()) UpdateHelp();
}

void TLcfItemWindow::Draw() {
  TLcfWindow::Draw();
  FHelp.Draw();
}

void TLcfItemWindow::Hide() {
  TLcfWindow::Hide();
  FHelp.Hide();
}

// ---- skills

TLcfgPlayerItem* TLcfSkillWindow::Actor() const { return ActorOf(FActorId); }

int TLcfSkillWindow::ListLength() const {
  if (FSubsetShown) return int(FSubset.size());
  const TLcfgPlayerItem* A = Actor();
  return A ? A->SkillCount() : 0;
}

int32_t TLcfSkillWindow::SkillAt(int Index) const {
  // Bounds give 0; past this check Actor() is non-null, since without an actor ListLength is 0 and
  // every index fails.
  if (Index < 0 || Index >= ListLength()) return 0;
  if (FSubsetShown) return FSubset[size_t(Index)];
  return Actor()->GetSkill(Index);
}

int32_t TLcfSkillWindow::CurrentSkill() const { return SkillAt(CursorIndex); }

// The first matching index wins; a skill not in the list leaves the cursor where it was.
void TLcfSkillWindow::SelectSkill(int32_t SkillId) {
  for (int I = 0; I < ListLength(); ++I)
    if (SkillAt(I) == SkillId) return SetCursor(I);
}

// A command of the skill-subset kind lists the skills of type 4 + n, n counting the commands of
// that kind before it.
void TLcfSkillWindow::BuildSubset(int BattleCommand) {
  // Example: command kinds [1, 2, 3, 2] and BattleCommand 3 give N = 1 (the subset command at
  // index 1), so the second subset type is listed.
  if (BattleCommand < 0 || BattleCommand >= LcfBattle->Commands.Count()) return;
  if (LcfBattle->Commands.Items(BattleCommand)->Kind != SkillSubsetCommand) return;
  int N = 0;
  for (int I = 0; I < BattleCommand; ++I) N += LcfBattle->Commands.Items(I)->Kind == SkillSubsetCommand;
  // Set even when no actor or no skill matches, so the list is empty rather than falling back to
  // every skill.
  FSubsetShown = true;
  const TLcfgPlayerItem* A = Actor();
  for (int I = 0; A && I < A->SkillCount(); ++I) {
    const TLcfSkillItem* Skill = LcfSkill->Find(A->GetSkill(I));
    if (Skill && Skill->SkillType == int(TSkillType::FirstSubset) + N) FSubset.push_back(Skill->Id());
  }
}

// The subset is cleared first because BuildSubset only appends; a previous command's skills would
// otherwise stay listed.
void TLcfSkillWindow::SetUp(int32_t ActorId, int BattleCommand) {
  FActorId = ActorId;
  FSubset.clear();
  FSubsetShown = false;
  FHelp.SetUp(0, 0, 320, 32, false);
  const TSceneId Scene = SceneId();
  const bool Small = SmallLayout(Scene);
  // The older list has no SP box and no subsets.
  FSpShown = BattleLayout() == 0 && !PrimeRules();
  if (FSpShown) {
    FSpWindow.SetUp(260, Small ? 154 : 136, 60, Small ? 20 : 32, false);
    DrawSp(8, Small ? 2 : 8);
  }
  if (Scene == TSceneId::Menu) {
    FSummary.SetUp(0, 32, 320, 32, false);
    DrawSummary();
    TLcfWindow::SetUp(0, 64, 320, 176, false);
  } else {
    int Y = 0, Height = 0;
    BattleListPlace(Scene, Y, Height);
    TLcfWindow::SetUp(0, Y, 320, Height, false);
  }
  // Under the older rules FSubsetShown stays false, so the actor's full skill list is shown.
  if (!PrimeRules()) BuildSubset(BattleCommand);
  ItemCount = ListLength();
  SetActive(true);
  Refresh();
  UpdateHelp();
}

void TLcfSkillWindow::DrawSp(int X, int Y) {
  const TLcfgPlayerItem* A = Actor();
  if (!A) return;
  char Text[32];
  // SP 45 of 120 prints as " 45/120".
  std::snprintf(Text, sizeof Text, "%3d/%3d", int(A->Sp), int(A->GetMaxSp()));
  FSpWindow.DrawText(X, Y, true, 0, Text);
}

void TLcfSkillWindow::DrawSummary() {
  const TLcfgPlayerItem* A = Actor();
  if (!A) return;
  TLcfWindow& S = FSummary;
  char Text[32];
  S.DrawText(8, 8, true, 0, A->GetName());
  S.DrawText(88, 8, true, 1, Term(LevelShortWord));
  std::snprintf(Text, sizeof Text, "%2d", int(A->GetLevel()));
  S.DrawText(100, 8, true, 0, Text);
  S.DrawText(132, 8, true, A->TopStateColour(), A->TopStateName());
  // The older HP fields hold three digits.
  const bool Prime = PrimeRules();
  // Under the older rules the HP word and value sit 6 pixels further right, since the value takes
  // three digits instead of four.
  S.DrawText(Prime ? 192 : 186, 8, true, 1, Term(HpShortWord));
  S.DrawText(258, 8, true, 1, Term(SpShortWord));
  std::snprintf(Text, sizeof Text, Prime ? "%3d" : "%4d", int(A->Hp));
  S.DrawText(Prime ? 204 : 198, 8, true, A->HpColour(), Text);
  std::snprintf(Text, sizeof Text, "%3d", int(A->Sp));
  S.DrawText(270, 8, true, A->SpColour(), Text);
  std::snprintf(Text, sizeof Text, Prime ? "/%3d" : "/%4d", int(A->GetMaxHp()));
  S.DrawText(222, 8, true, 0, Text);
  std::snprintf(Text, sizeof Text, "/%3d", int(A->GetMaxSp()));
  S.DrawText(288, 8, true, 0, Text);
}

void TLcfSkillWindow::DrawItem(int X, int Y, int Index) {
  const TLcfgPlayerItem* A = Actor();
  // No actor, or no skill found for the index, draws nothing in that row.
  const TLcfSkillItem* Skill = A ? LcfSkill->Find(SkillAt(Index)) : nullptr;
  if (!Skill) return;
  const int Colour = A->CanUseSkill(Skill->Id()) ? 0 : 3;
  char Text[16];
  // The cost is computed from the actor's max SP and whether its SP costs are halved.
  std::snprintf(Text, sizeof Text, "-%3d", int(Skill->SkillPointCost(A->GetMaxSp(), A->HalvesSpCost())));
  DrawText(X, Y, false, Colour, Skill->Name);
  DrawText(X + 120, Y, false, Colour, Text);
}

void TLcfSkillWindow::UpdateHelp() {
  const TLcfSkillItem* Skill = LcfSkill->Find(CurrentSkill());

  FHelp.SetText(Skill ? Skill->Description : std::string());
}

void TLcfSkillWindow::Update() {
  TLcfWindow::Update();
  if (IsOpenIdle()) UpdateHelp();
}

void TLcfSkillWindow::Draw() {
  TLcfWindow::Draw();
  FHelp.Draw();
  FSummary.Draw();
  if (SceneId() == TSceneId::Battle && FSpShown) FSpWindow.Draw();
}

void TLcfSkillWindow::Hide() {
  TLcfWindow::Hide();
  FHelp.Hide();
  FSummary.Hide();
  // Every helper window is hidden, including ones this setup never showed.
  FSpWindow.Hide();
}
