/*
 * Keeps the party's saved state, which is members, inventory, gold, two timers and the battle and
 * step counters, and turns it into what the scenes ask for. Clear builds a new game's party from
 * the system database, and a load reads the chunks and then reconciles them in SettleCounts. Only
 * after that are the face sheets reloaded and the hero refreshed. The member and item counts are
 * separate chunks that DefineField fills on reading and recomputes from the blocks before writing.
 * Faces are kept per slot in FFaces and must be reloaded by LoadFace whenever a slot's member
 * changes.
 */
#include "game/LGD_PartyInfo.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "data/Edition.h"
#include "data/LD_Item.h"
#include "data/LD_Player.h"
#include "data/LD_Resource.h"
#include "data/LD_Skill.h"
#include "data/LD_System.h"
#include "game/LGD_Host.h"
#include "game/LGD_Player.h"
#include "game/LGD_System.h"
#include "game/LoadNotes.h"
#include "media/AuroraBoard.h"

using namespace lcffield;

TObjectView<TLcfgPartyInfo> LcfgPartyInfo;

namespace {

// Item kinds: 6 medicine, 7 skill book, 8 seed, 9 skill item, 10 switch.

}  // namespace

// Chunks 23 to 26 are timer 1 and 27 to 30 are timer 2, the same span PrimeLacks reports for the
// older edition.
const TFieldTable<TLcfgPartyInfo>& TLcfgPartyInfo::Fields() {
  using R = TLcfgPartyInfo;
  // The two count chunks, 1 and 11, are described in DefineField.
  static const TFieldTable<R> Table = {
      BlockField(2, &R::FMembers),
      BlockField(12, &R::FItemIds),
      BlockField(13, &R::FItemCounts),
      BlockField(14, &R::FItemUses),
      IntField(21, &R::Gold, 0),
      IntAt<R>(23, &R::TimerFrames, 0, 0),
      BoolAt<R>(24, &R::TimerRunning, 0, false),
      BoolAt<R>(25, &R::TimerShown, 0, false),
      BoolAt<R>(26, &R::TimerInBattle, 0, false),
      IntAt<R>(27, &R::TimerFrames, 1, 0),
      BoolAt<R>(28, &R::TimerRunning, 1, false),
      BoolAt<R>(29, &R::TimerShown, 1, false),
      BoolAt<R>(30, &R::TimerInBattle, 1, false),
      IntField(32, &R::Battles, 0),
      IntField(33, &R::Defeats, 0),
      IntField(34, &R::Escapes, 0),
      IntField(35, &R::Victories, 0),
      IntField(41, &R::BattleTurn, 0),
      IntField(42, &R::Steps, 0),
  };
  return Table;
}

// Each face sheet is sized and made transparent before Clear, whose AddMember calls draw the
// starting party's faces onto them.
TLcfgPartyInfo::TLcfgPartyInfo(TAuroraBoard* Screen) : FScreen(Screen) {
  for (TAuroraSheet& Face : FFaces) {
    Face.SetSize(FaceSize, FaceSize);
    Face.SetTransparent(true);
  }
  Clear();
}

TLcfgPartyInfo::~TLcfgPartyInfo() = default;

std::span<const int32_t> TLcfgPartyInfo::OwnFieldIds() {
  static constexpr int32_t Ids[] = {1, 11};
  return Ids;
}

// On reading, the stored count only lands in FMemberCount or FItemCount, and SettleCounts
// reconciles it with its block afterwards. On writing, the count is taken fresh from the block so
// the two always agree in the file.
void TLcfgPartyInfo::DefineField(int32_t Id, TCatalogVarData& D, bool Reading) {
  switch (Id) {
    case 1:
      if (!Reading) FMemberCount = MemberCount();
      D.SetIntegerWrittenAlways(&FMemberCount);
      return;
    case 11:
      if (!Reading) FItemCount = ItemEntryCount();
      D.SetIntegerWrittenAlways(&FItemCount);
      return;
    default:
      TCatalogRecord::DefineField(Id, D, Reading);
  }
}

void TLcfgPartyInfo::Clear() {
  TCatalogRecord::Clear();
  FMemberCount = FItemCount = 0;
  FLeftOut.clear();
  for (TAuroraSheet& Face : FFaces) Face.Clear();
  // AddMember loads each starting member's face, and it also skips unknown actors and repeats and
  // stops at four.
  for (int32_t K = 0; K < LcfSystem->PartyCount(); ++K) AddMember(LcfSystem->PartyMember(K));
  // Set last, because each AddMember call resets it to MaxMembers. With two starting members,
  // slots 2 and 3 are the cleared ones.
  FFacesClearFrom = MemberCount();
}

void TLcfgPartyInfo::LoadFromStream(TByteReader& Stream) {
  // If the base load clears nothing, this value survives and every slot's face is reloaded below.
  FFacesClearFrom = MaxMembers;
  FLeftOut.clear();
  TCatalogRecord::LoadFromStream(Stream);
  SettleCounts();
  // The record's clear left the faces from ClearFrom on cleared, and reading its fields puts
  // nothing on them: a slot there that shows no face keeps the sheet it has.
  const int32_t ClearFrom = std::exchange(FFacesClearFrom, MaxMembers);
  // With a starting party of two, slots 0 and 1 always reload because they still hold starting
  // faces. Slots 2 and 3 reload only for a member with a face file, since the others are already
  // blank.
  for (int32_t Slot = 0; Slot < MaxMembers; ++Slot)
    if (Slot < ClearFrom || ShowsAFace(Slot)) LoadFace(Slot);
  // Runs after the members are settled so the hero's graphic comes from the first member that
  // actually remains.
  LcfgHost().RefreshHero();
}

void TLcfgPartyInfo::SettleCounts() {
  // A count is stored apart from its block: only entries that both cover exist (and never more
  // than four members), and the three inventory arrays keep the length of the shortest, so no
  // position reads past what was read.
  const auto Kept = [](size_t Size, int32_t Count) {
    // A negative count keeps nothing. For example, a count of 3 with 5 ids read keeps 3.
    return std::min(Size, static_cast<size_t>(std::max(Count, 0)));
  };
  FMembers.resize(Kept(FMembers.size(), FMemberCount));
  // A member the database lacks (an actor deleted since the save was written) is no member.
  std::erase_if(FMembers, [this](uint16_t Id) {
    if (IsKnownActor(Id)) return false;
    FLeftOut.push_back(Id);
    // The ids are also kept in FLeftOut for LeftOutByLoad.
    NoteLoadFallback("actor " + std::to_string(Id) + " is not in the database, left out of the party");
    return true;
  });
  // An actor travels once: a repeat would show two rows of the party for one battler.
  std::vector<uint16_t> Distinct, Repeated;
  // The first occurrence keeps its place and order. [3, 5, 3, 3] becomes [3, 5] with a single note
  // for actor 3.
  for (const uint16_t Id : FMembers) {
    if (std::find(Distinct.begin(), Distinct.end(), Id) == Distinct.end()) {
      Distinct.push_back(Id);
    } else if (std::find(Repeated.begin(), Repeated.end(), Id) == Repeated.end()) {
      Repeated.push_back(Id);
      NoteLoadFallback("actor " + std::to_string(Id) + " is in the party more than once, kept once");
    }
  }
  FMembers = std::move(Distinct);
  // Applied after unknown and repeated actors are dropped, so a fifth id can survive only when the
  // ones before it were all valid.
  FMembers.resize(std::min(FMembers.size(), static_cast<size_t>(MaxMembers)));
  // An item the database lacks (one deleted since the save was written) is not held.
  const size_t Items = std::min({Kept(FItemIds.size(), FItemCount), FItemCounts.size(), FItemUses.size()});
  size_t Held = 0;
  for (size_t K = 0; K < Items; ++K) {
    if (!LcfItem->Find(FItemIds[K])) {
      NoteLoadFallback("item " + std::to_string(FItemIds[K]) +
                       " is not in the database, left out of the inventory");
      continue;
    }
    // Compacts in place, so Held never passes K and the three arrays stay aligned by position.
    FItemIds[Held] = FItemIds[K];
    FItemCounts[Held] = FItemCounts[K];
    FItemUses[Held] = FItemUses[K];
    ++Held;
  }
  FItemIds.resize(Held);
  FItemCounts.resize(Held);
  FItemUses.resize(Held);
  // Makes the count fields match the settled blocks before anything reads or writes them again.
  FMemberCount = MemberCount();
  FItemCount = ItemEntryCount();
}

// ---- members

int32_t TLcfgPartyInfo::MemberId(int32_t Index) const {
  return Index >= 0 && Index < MemberCount() ? FMembers[static_cast<size_t>(Index)] : 0;
}

bool TLcfgPartyInfo::IsKnownActor(int32_t ActorId) {
  // The actor must exist both in the database and in the runtime actor list, so GetMember never
  // returns null for a member.
  return ActorId >= 1 && ActorId <= UINT16_MAX && LcfPlayer->Find(ActorId) && LcfgPlayer->Find(ActorId);
}

TLcfgPlayerItem* TLcfgPartyInfo::GetMember(int32_t Index) const {
  const int32_t Id = MemberId(Index);
  return Id != 0 ? LcfgPlayer->Find(Id) : nullptr;
}

int32_t TLcfgPartyInfo::MemberIndex(const TLcfgUnitItem& Unit) const {
  for (int32_t K = 0; K < MemberCount(); ++K)
    if (static_cast<const TLcfgUnitItem*>(GetMember(K)) == &Unit) return K;
  return -1;
}

void TLcfgPartyInfo::AddMember(int32_t ActorId) {
  // A refused actor changes nothing, including the faces.
  if (!IsKnownActor(ActorId) || MemberCount() >= MaxMembers || IsMember(ActorId)) return;
  FMembers.push_back(static_cast<uint16_t>(ActorId));
  LoadFace(MemberCount() - 1);
}

void TLcfgPartyInfo::RemoveMember(int32_t ActorId) {
  const auto It = std::find(FMembers.begin(), FMembers.end(), ActorId);
  if (It == FMembers.end()) return;
  const int32_t From = static_cast<int32_t>(It - FMembers.begin());
  FMembers.erase(It);
  // Every slot from the removed one on shifts up by one, and the slot that was last becomes empty
  // and is cleared by LoadFace.
  for (int32_t Slot = From; Slot < MaxMembers; ++Slot) LoadFace(Slot);
}

bool TLcfgPartyInfo::IsMember(int32_t ActorId) const {
  return std::find(FMembers.begin(), FMembers.end(), ActorId) != FMembers.end();
}

// ---- faces

bool TLcfgPartyInfo::ShowsAFace(int32_t Slot) const {
  const TLcfgPlayerItem* Member = GetMember(Slot);
  return Member && !Member->GetFaceFile().empty();
}

void TLcfgPartyInfo::LoadFace(int32_t Slot) {
  if (Slot < 0 || Slot >= MaxMembers) return;
  // Any direct face load ends the window that LoadFromStream reads through FFacesClearFrom.
  FFacesClearFrom = MaxMembers;
  TAuroraSheet& Face = FFaces[static_cast<size_t>(Slot)];
  const TLcfgPlayerItem* Member = GetMember(Slot);
  if (!Member) {
    Face.Clear();
    return;
  }
  const std::string File = Member->GetFaceFile();
  if (File.empty()) {
    Face.Clear();
    return;
  }
  std::string Path;
  FindFaceFile(File, Path);
  const int64_t Index = Member->GetFaceIndex();
  // Wide arithmetic: an absurd index puts the cell off the picture instead of overflowing.
  const auto Origin = [](int64_t Cell) {
    // The sheet has four faces per row. Index 5 gives column 1 and row 1, so the origin is (48,
    // 48). A negative index clamps to -48, off the picture.
    return static_cast<int>(std::clamp<int64_t>(Cell * FaceSize, -FaceSize, int64_t{1} << 30));
  };
  Face.LoadFromFileAt(Path, Origin(Index % 4), Origin(Index / 4), false);
}

void TLcfgPartyInfo::DrawFace(int32_t Slot, int32_t X, int32_t Y) {
  // Without a board there is nothing to draw on, and an out-of-range slot draws nothing.
  if (!FScreen || Slot < 0 || Slot >= MaxMembers) return;
  TAuroraSheet& Face = FFaces[static_cast<size_t>(Slot)];
  FScreen->DrawSheet(X, Y, Face.GetBoundsRect(), Face);
}

// ---- inventory

int32_t TLcfgPartyInfo::PositionOf(int32_t ItemId) const {
  // A binary search, which relies on the ids being in ascending order as AddItem inserts them.
  const auto It = std::lower_bound(FItemIds.begin(), FItemIds.end(), ItemId);
  return It != FItemIds.end() && *It == ItemId ? static_cast<int32_t>(It - FItemIds.begin()) : -1;
}

int32_t TLcfgPartyInfo::GetItemId(int32_t Position) const {
  return Position >= 0 && Position < ItemEntryCount() ? FItemIds[static_cast<size_t>(Position)] : 0;
}

int32_t TLcfgPartyInfo::GetItemCount(int32_t Position) const {
  return Position >= 0 && Position < ItemEntryCount() ? FItemCounts[static_cast<size_t>(Position)] : 0;
}

int32_t TLcfgPartyInfo::GetItemUses(int32_t Position) const {
  return Position >= 0 && Position < ItemEntryCount() ? FItemUses[static_cast<size_t>(Position)] : 0;
}

int32_t TLcfgPartyInfo::ItemCount(int32_t ItemId) const { return GetItemCount(PositionOf(ItemId)); }

int32_t TLcfgPartyInfo::EquippedCount(int32_t ItemId) const {
  int32_t N = 0;
  for (int32_t K = 0; K < MemberCount(); ++K)
    if (const TLcfgPlayerItem* M = GetMember(K))
      for (int32_t Slot = 0; Slot < TLcfgPlayerItem::SlotCount; ++Slot) N += M->GetEquipment(Slot) == ItemId;
  return N;
}

bool TLcfgPartyInfo::HasItem(int32_t ItemId) const {
  // Id 0 is never held. Otherwise either a stored count or an equipped copy is enough.
  return ItemId != 0 && (ItemCount(ItemId) > 0 || EquippedCount(ItemId) > 0);
}

void TLcfgPartyInfo::AddItem(int32_t ItemId, int32_t N) {
  if (ItemId <= 0 || ItemId > MaxItemId || N <= 0) return;
  const auto It = std::lower_bound(FItemIds.begin(), FItemIds.end(), ItemId);
  const size_t At = static_cast<size_t>(It - FItemIds.begin());
  if (It != FItemIds.end() && *It == ItemId) {
    // Widened so a large N cannot overflow. 95 plus 10 stops at 99.
    FItemCounts[At] = static_cast<uint8_t>(std::min<int64_t>(int64_t{FItemCounts[At]} + N, MaxItemCount));
    return;
  }
  // Inserted at the lower_bound position, which keeps ids ascending. The three arrays grow at the
  // same index, and the new entry starts with 0 uses.
  FItemIds.insert(It, static_cast<uint16_t>(ItemId));
  FItemCounts.insert(FItemCounts.begin() + static_cast<ptrdiff_t>(At),
                     static_cast<uint8_t>(std::min(N, MaxItemCount)));
  FItemUses.insert(FItemUses.begin() + static_cast<ptrdiff_t>(At), uint8_t{0});
}

void TLcfgPartyInfo::RemoveItem(int32_t ItemId, int32_t N) {
  const int32_t Position = PositionOf(ItemId);
  if (N <= 0 || Position < 0) return;
  const size_t At = static_cast<size_t>(Position);
  // Taking more than is held leaves 0, which erases the entry.
  FItemCounts[At] = static_cast<uint8_t>(std::max<int64_t>(0, int64_t{FItemCounts[At]} - N));
  // Partial uses reset whenever any copy is removed.
  FItemUses[At] = 0;
  if (FItemCounts[At] > 0) return;
  FItemIds.erase(FItemIds.begin() + Position);
  FItemCounts.erase(FItemCounts.begin() + Position);
  FItemUses.erase(FItemUses.begin() + Position);
}

void TLcfgPartyInfo::UseItem(int32_t ItemId) {
  const TLcfItemItem* Item = LcfItem->Find(ItemId);
  const int32_t Position = PositionOf(ItemId);
  // Items with unlimited uses (Uses of 0) and items that invoke their skill are never used up
  // here.
  if (!Item || Item->Uses == 0 || Item->InvokesSkill || Position < 0) return;
  uint8_t& Uses = FItemUses[static_cast<size_t>(Position)];
  if (Uses < UINT8_MAX) ++Uses;
  // With Uses = 3, the third use removes one copy, and RemoveItem resets the counter for the next
  // copy.
  if (Uses >= Item->Uses) RemoveItem(ItemId, 1);
}

bool TLcfgPartyInfo::CanUseItem(int32_t ItemId) const {
  const TLcfItemItem* Item = ItemId != 0 ? LcfItem->Find(ItemId) : nullptr;
  if (!Item) return false;
  const TLcfSkillItem* Skill = LcfSkill->Find(Item->SkillId);
  // The older edition: no item invokes its skill, no class rule, and a skill type above 3 is
  // none of the kinds (usable nowhere) where the newer edition reads it as a normal skill.
  const bool Older = PrimeRules();
  const bool Invokes = !Older && Item->InvokesSkill;
  // In the older edition, such a skill item is unusable in every scene.
  if (Older && Item->Type() == TItemType::SkillItem && Skill && Skill->Type() >= TSkillType::FirstSubset)
    return false;
  const TSkillType SkillType = Skill ? Skill->ActsAs() : TSkillType::Normal;
  // Only the menu and battle scenes allow use; every other scene answers false.
  switch (LcfgSystem->Scene()) {
    case TSceneId::Menu: {
      if (Invokes && Skill && Skill->OnOwnSide()) return true;
      if (Item->Type() == TItemType::Medicine || Item->Type() == TItemType::Book ||
          Item->Type() == TItemType::Seed)
        return true;
      if (Item->Type() == TItemType::Switch) return Item->UsableOnMap;
      if (Item->Type() != TItemType::SkillItem || !Skill) return false;
      const bool Airborne = LcfgHost().Airborne();
      if (SkillType == TSkillType::Teleport)
        return LcfgSystem->TeleportAllowed && LcfgHost().TeleportCount() > 1 && !Airborne;
      if (SkillType == TSkillType::Escape)
        return LcfgSystem->EscapeAllowed && LcfgHost().EscapeMap() > 0 && !Airborne;
      if (SkillType == TSkillType::Switch) return Skill->UsableOnMap;
      if (Skill->OnOpponents()) return false;
      // Class rules apply only in the newer edition and only when the system enables them;
      // otherwise the actor list decides.
      const bool ByClass = !Older && LcfSystem->EquipByClass != 0;
      bool SomeoneCan = false;
      // Stops at the first member who may use the item and can act.
      for (int32_t K = 0; K < MemberCount() && !SomeoneCan; ++K) {
        const TLcfgPlayerItem* M = GetMember(K);
        if (!M) continue;
        const bool May = ByClass ? Item->ClassMayUse(M->GetClassId()) : Item->ActorMayUse(M->Id());
        SomeoneCan = May && M->CanAct();
      }
      if (!SomeoneCan) return false;
      // The skill must also change something, either through one of the first two effect flags or
      // through some condition flag; otherwise using it would do nothing.
      if (Skill->EffectFlags[0] || Skill->EffectFlags[1]) return true;
      for (int32_t C = 1; C <= Skill->ConditionFlags.Count(); ++C)
        if (Skill->ConditionFlag(C)) return true;
      return false;
    }
    case TSceneId::Battle:
      if (Invokes) return true;
      if (Item->Type() == TItemType::Medicine) return !Item->MenuOnly;
      if (Item->Type() == TItemType::Switch) return Item->UsableInBattle;
      if (Item->Type() == TItemType::SkillItem && Skill)
        return SkillType == TSkillType::Normal || (SkillType == TSkillType::Switch && Skill->UsableInBattle);
      return false;
    default:
      return false;
  }
}

// ---- gold

void TLcfgPartyInfo::GainGold(int32_t N) { Gold = LcfgClamp(int64_t{Gold} + N, INT32_MIN, MaxGold); }

// Gold never drops below 0.
void TLcfgPartyInfo::LoseGold(int32_t N) { Gold = LcfgClamp(int64_t{Gold} - N, 0, INT32_MAX); }

// ---- timers

int32_t TLcfgPartyInfo::TimerCount() { return PrimeRules() ? 1 : 2; }

void TLcfgPartyInfo::SetTimer(int32_t Timer, int32_t Seconds) {
  // The extra 59 frames keep the shown seconds at the set value for a full second. 10 s gives 659
  // frames, which reads as 10 until frame 600.
  TimerFrames[Slot(Timer)] = LcfgClamp(int64_t{Seconds} * 60 + 59, 0, MaxTimerFrames);
}

void TLcfgPartyInfo::StartTimer(int32_t Timer, bool Shown, bool InBattle) {
  TimerRunning[Slot(Timer)] = true;
  TimerShown[Slot(Timer)] = Shown;
  TimerInBattle[Slot(Timer)] = InBattle;
}

void TLcfgPartyInfo::StopTimer(int32_t Timer) {
  TimerRunning[Slot(Timer)] = TimerShown[Slot(Timer)] = TimerInBattle[Slot(Timer)] = false;
}

void TLcfgPartyInfo::UpdateTimers() {
  for (int32_t Timer = 0; Timer < TimerCount(); ++Timer) {
    int32_t& Frames = TimerFrames[Slot(Timer)];
    if (!TimerRunning[Slot(Timer)] || Frames <= 0) continue;
    --Frames;
    // Fires each time the shown seconds drop: 599 is 9 s, so events are refreshed for the new
    // value.
    if (Frames % 60 == 59) LcfgHost().RefreshEvents();
    // The timer stops as soon as it reads 0 s, which is at 59 frames left, not at 0.
    if (Frames / 60 == 0) StopTimer(Timer);
  }
}

// ---- counters and party values

bool TLcfgPartyInfo::IsTurn(int32_t A, int32_t B) const {
  if (A == 0) return BattleTurn == B;
  // With A = 3 and B = 2, this is true on turns 2, 5, 8 and so on, and false before turn 2.
  return BattleTurn >= B && BattleTurn % A == B % A;
}

int32_t TLcfgPartyInfo::AverageAgility() const {
  int64_t Sum = 0;
  for (int32_t K = 0; K < MemberCount(); ++K)
    if (const TLcfgPlayerItem* M = GetMember(K)) Sum += M->GetAgility();
  const int64_t Average = MemberCount() > 0 ? Sum / MemberCount() : 0;
  // Never 0; an empty party or a party with no agility reads 1.
  return Average == 0 ? 1 : static_cast<int32_t>(Average);
}

int32_t TLcfgPartyInfo::AverageLevel() const {
  int64_t Sum = 0;
  for (int32_t K = 0; K < MemberCount(); ++K)
    if (const TLcfgPlayerItem* M = GetMember(K)) Sum += M->GetLevel();
  const int64_t Average = MemberCount() > 0 ? Sum / MemberCount() : 0;
  // Like AverageAgility, it never reads 0, and it is clamped into the int32 range.
  return Average == 0 ? 1 : LcfgClamp(Average, INT32_MIN, INT32_MAX);
}

bool TLcfgPartyInfo::AnyMemberCanAct() const {
  for (int32_t K = 0; K < MemberCount(); ++K)
    if (const TLcfgPlayerItem* M = GetMember(K); M && M->CanTakeCommands()) return true;
  return false;
}

int32_t TLcfgPartyInfo::Exhaustion() const {
  int64_t H = 0, MH = 0, S = 0, MS = 0;
  for (int32_t K = 0; K < MemberCount(); ++K) {
    const TLcfgPlayerItem* M = GetMember(K);
    if (!M) continue;
    H += M->Hp;
    MH += M->GetMaxHp();
    S += M->Sp;
    MS += M->GetMaxSp();
  }
  // An empty party counts as exhausted, and points above their maxima (possible between a
  // change of equipment and the next clamp) as full: the value stays within 0..100.
  const double Health = (static_cast<double>(H) / static_cast<double>(std::max<int64_t>(MH, 1)) * 2 +
                         static_cast<double>(S) / static_cast<double>(std::max<int64_t>(MS, 1))) *
                        100 / 3;
  // HP weighs twice as much as SP. Full HP with half SP gives (2 + 0.5) * 100 / 3 = 83.3, which
  // rounds to 83, so the exhaustion is 17.
  const double A = std::clamp(std::nearbyint(Health), 0.0, 100.0);
  return 100 - static_cast<int32_t>(A);
}

std::span<const TChunkIdRun> TLcfgPartyInfo::PrimeLacks() {
  // Timer 2's chunks, 27 to 30, match the older edition's single timer.
  static constexpr TChunkIdRun Runs[] = {{27, 30}};
  return Runs;
}
