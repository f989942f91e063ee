// Troops: their members, the terrains they appear on and their battle events.
#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "data/LD_ByteArray.h"
#include "data/LD_EventScript.h"
#include "data/LD_Table.h"
#include "data/ObjectView.h"

class TLcfMonGroupMonsterItem : public TCatalogRecord<TLcfMonGroupMonsterItem> {
 public:
  using TClearedWhole = TLcfMonGroupMonsterItem;
  using TCatalogRecord::TCatalogRecord;
  int32_t MonsterId;
  int32_t X, Y;  // on the battle screen
  bool Hidden;   // at the start of battle
  static const TFieldTable<TLcfMonGroupMonsterItem>& Fields();
};

using TLcfMonGroupMonster = TLcfPlainList<TLcfMonGroupMonsterItem>;

// The conditions of a battle event page.
class TLcfBattleEventTrigger : public TCatalogRecord<TLcfBattleEventTrigger, TCatalogBaseItem> {
 public:
  // 1 switch A, 2 switch B, 4 variable, 8 turn, 16 party value range, 32 enemy hit points,
  // 64 actor hit points, 128 an enemy's turn, 256 an actor's turn, 512 an actor's command.
  uint16_t Flags;
  int32_t SwitchAId, SwitchBId;
  int32_t VariableId, VariableValue;  // the variable must be at least the value
  int32_t TurnA, TurnB;
  int32_t PartyFrom, PartyTo;
  int32_t EnemyIndex;
  int32_t EnemyHpMin, EnemyHpMax;  // percent
  int32_t ActorId;
  int32_t ActorHpMin, ActorHpMax;  // percent
  int32_t EnemyTurnIndex, EnemyTurnA, EnemyTurnB;
  int32_t ActorTurnId, ActorTurnA, ActorTurnB;
  int32_t CommandActorId, CommandId;

  TLcfBattleEventTrigger() { Clear(); }
  // The older edition stores the flags in one byte, flags 0x01..0x40 only.
  void DefineField(int32_t Id, TCatalogVarData& D, bool Reading) override;
  // The ids DefineField adds to the table's: the older edition's one-byte flags.
  static std::span<const int32_t> OwnFieldIds();
  void LoadFromStream(TByteReader& Stream) override;
  static const TFieldTable<TLcfBattleEventTrigger>& Fields();
  // Chunks the older edition does not know.
  static std::span<const TChunkIdRun> PrimeLacks();

 private:
  uint8_t FPrimeFlags = 0;
};

class TLcfBattleEventPageItem : public TCatalogRecord<TLcfBattleEventPageItem, TLcfBaseEventPageItem> {
 public:
  using TClearedWhole = TLcfBattleEventPageItem;
  explicit TLcfBattleEventPageItem(int32_t Id = 0) : TCatalogRecord(Id, 11, 12) {}
  TLcfBattleEventTrigger Trigger;
  static const TFieldTable<TLcfBattleEventPageItem>& Fields();
};

using TLcfBattleEventPage = TCatalogOf<TLcfBattleEventPageItem>;

class TLcfMonGroupItem : public TCatalogRecord<TLcfMonGroupItem> {
 public:
  using TClearedWhole = TLcfMonGroupItem;
  using TCatalogRecord::TCatalogRecord;
  std::string Name;
  TLcfMonGroupMonster Members;
  int32_t AutoLayout;  // non-zero: positions come from the battle layout, not the members
  TLcfByteArray TerrainFlags{1, false};
  bool RandomAppearance;
  TLcfBattleEventPage Pages;

  void DefineField(int32_t Id, TCatalogVarData& D, bool Reading) override;
  // The ids DefineField adds to the table's: the terrain flags with their count.
  static std::span<const int32_t> OwnFieldIds();
  // Leaves one default page.
  void Clear() override;
  // 1-based; true outside the stored entries.
  bool AppearsOnTerrain(int32_t Terrain) const { return TerrainFlags.At(Terrain) != 0; }
  static const TFieldTable<TLcfMonGroupItem>& Fields();
  // Chunks the older edition does not know.
  static std::span<const TChunkIdRun> PrimeLacks();
};

using TLcfMonGroup = TLcfTable<TLcfMonGroupItem, &TTableMessages::MonGroup>;

extern TObjectView<TLcfMonGroup> LcfMonGroup;
