// The party's shared, saved state: which actors travel together (at most 4, in order), the
// inventory, gold, the two countdown timers and the battle, step and turn counters; it also
// keeps the members' faces ready for the menus. Saved as one record of the save file.
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "data/Catalog.h"
#include "data/ObjectView.h"
#include "media/AuroraSheet.h"

class TAuroraBoard;
class TLcfgPlayerItem;
class TLcfgUnitItem;

class TLcfgPartyInfo : public TCatalogRecord<TLcfgPartyInfo, TCatalogBaseItem> {
 public:
  static constexpr int32_t MaxMembers = 4;
  static constexpr int32_t MaxItemCount = 99;
  static constexpr int32_t MaxGold = 999999;
  static constexpr int32_t MaxTimerFrames = 359999;
  static constexpr int32_t FaceSize = 48;
  // The save holds item ids in 16 bits.
  static constexpr int32_t MaxItemId = 65535;

  int32_t Gold = 0;
  // Timer 1 at index 0, timer 2 at index 1: frames left and the three flags (shown on the map;
  // kept counting and shown in battle).
  std::array<int32_t, 2> TimerFrames{};
  std::array<bool, 2> TimerRunning{}, TimerShown{}, TimerInBattle{};
  int32_t Battles = 0, Defeats = 0, Escapes = 0, Victories = 0;
  int32_t BattleTurn = 0;
  int32_t Steps = 0;

  // Screen: the board DrawFace draws on; may be null. Starts cleared (see Clear).
  explicit TLcfgPartyInfo(TAuroraBoard* Screen = nullptr);
  ~TLcfgPartyInfo() override;
  TLcfgPartyInfo(const TLcfgPartyInfo&) = delete;
  TLcfgPartyInfo& operator=(const TLcfgPartyInfo&) = delete;

  void DefineField(int32_t Id, TCatalogVarData& D, bool Reading) override;
  // The ids DefineField adds to the table's: the member and item counts.
  static std::span<const int32_t> OwnFieldIds();
  // A new game: the database's starting party, nothing else.
  void Clear() override;
  // Reads the fields, settles counts that disagree with their blocks, leaves out the members and
  // items the database lacks and a member's repeats, then loads the faces and refreshes the
  // hero's graphic.
  void LoadFromStream(TByteReader& Stream) override;
  // The actor ids the last load left out of the party, in the save's order, for the loader to
  // tell; empty after a clear.
  const std::vector<int32_t>& LeftOutByLoad() const { return FLeftOut; }

  // ---- members
  // Every member is an actor of the database (and so of the actor list): the party takes in no
  // other, as AddMember refuses one and a load leaves one out. So the count, the slots and
  // GetMember agree wherever the party is read: slots 0 .. MemberCount() - 1 each hold an actor.
  static bool IsKnownActor(int32_t ActorId);
  int32_t MemberCount() const { return static_cast<int32_t>(FMembers.size()); }
  // Actor id of a slot; 0 outside.
  int32_t MemberId(int32_t Index) const;
  // The actor of a slot; null outside the party, never inside.
  TLcfgPlayerItem* GetMember(int32_t Index) const;
  // The slot of a battler; -1 for one not in the party.
  int32_t MemberIndex(const TLcfgUnitItem& Unit) const;
  // Ignored for an actor the database lacks, a fifth member or one already in the party.
  void AddMember(int32_t ActorId);
  void RemoveMember(int32_t ActorId);
  bool IsMember(int32_t ActorId) const;

  // ---- faces
  void LoadFace(int32_t Slot);
  TAuroraSheet& GetFaceSheet(int32_t Slot) {
    return FFaces[static_cast<size_t>(std::clamp(Slot, 0, MaxMembers - 1))];
  }
  void DrawFace(int32_t Slot, int32_t X, int32_t Y);

  // ---- inventory (positions 0-based, in ascending item id)
  int32_t ItemEntryCount() const { return static_cast<int32_t>(FItemIds.size()); }
  int32_t GetItemId(int32_t Position) const;
  int32_t GetItemCount(int32_t Position) const;
  int32_t GetItemUses(int32_t Position) const;
  int32_t ItemCount(int32_t ItemId) const;
  int32_t EquippedCount(int32_t ItemId) const;
  bool HasItem(int32_t ItemId) const;
  // Counts stop at 99; ids above MaxItemId are refused.
  void AddItem(int32_t ItemId, int32_t N);
  void RemoveItem(int32_t ItemId, int32_t N);
  void UseItem(int32_t ItemId);
  // By the scene: the menu, the battle, or no use anywhere else.
  bool CanUseItem(int32_t ItemId) const;

  // ---- gold
  void GainGold(int32_t N);
  void LoseGold(int32_t N);

  // ---- timers (0 is timer 1, any other value timer 2)
  void SetTimer(int32_t Timer, int32_t Seconds);
  void StartTimer(int32_t Timer, bool Shown, bool InBattle);
  void StopTimer(int32_t Timer);
  int32_t Timer1Seconds() const { return TimerFrames[0] / 60; }
  // The older edition has no second timer: it reads 0.
  int32_t Timer2Seconds() const { return TimerCount() > 1 ? TimerFrames[1] / 60 : 0; }
  // 2, or 1 in the older edition, whose every timer operation acts on timer 1.
  static int32_t TimerCount();
  // One frame of both running timers.
  void UpdateTimers();

  // ---- counters
  void IncBattleCount() { ++Battles; }
  void IncVictoryCount() { ++Victories; }
  void IncDefeatCount() { ++Defeats; }
  void IncEscapeCount() { ++Escapes; }
  void IncStepCount() { ++Steps; }
  void ResetTurnCount() { BattleTurn = 0; }
  void IncTurnCount() { ++BattleTurn; }
  // With A = 0 the turn is B; otherwise from turn B on, every A turns.
  bool IsTurn(int32_t A, int32_t B) const;

  // ---- party values
  int32_t AverageAgility() const;
  int32_t AverageLevel() const;
  // 0 for a fully healthy party, 100 for an exhausted one (or an empty one).
  int32_t Exhaustion() const;
  // The older turn-based battle: at least one member can take commands.
  bool AnyMemberCanAct() const;

  static const TFieldTable<TLcfgPartyInfo>& Fields();
  // Chunks the older edition does not know.
  static std::span<const TChunkIdRun> PrimeLacks();

 private:
  size_t Slot(int32_t Timer) const { return Timer == 0 || TimerCount() == 1 ? 0 : 1; }
  // Position of an item id in the inventory, or -1.
  int32_t PositionOf(int32_t ItemId) const;
  void SettleCounts();

  std::vector<uint16_t> FMembers;
  std::vector<int32_t> FLeftOut;
  std::vector<uint16_t> FItemIds;
  std::vector<uint8_t> FItemCounts;
  std::vector<uint8_t> FItemUses;
  // The count chunks as read, or as about to be written.
  int32_t FMemberCount = 0;
  int32_t FItemCount = 0;
  std::array<TAuroraSheet, MaxMembers> FFaces;
  // Set by Clear: the faces from this slot on are cleared and nothing has been put on them since.
  // Known only between a load's clear and its faces (MaxMembers otherwise).
  int32_t FFacesClearFrom = MaxMembers;
  TAuroraBoard* FScreen;

  // Whether the slot's member has a face file to show.
  bool ShowsAFace(int32_t Slot) const;
};

// The one party object, owned by the save data; an empty party before it is made.
extern TObjectView<TLcfgPartyInfo> LcfgPartyInfo;
