/*
 * Gives the troop records their chunk tables and adds the chunks the tables cannot express. Under
 * PrimeRules() the battle event trigger swaps its two-byte flags chunk for a one-byte one. The
 * troop binds its terrain flags and their count through DefineField. OwnFieldIds names those extra
 * chunk ids, and PrimeLacks names the chunk ids the older edition has no place for.
 */
#include "data/LD_MonGroup.h"

using namespace lcffield;

TObjectView<TLcfMonGroup> LcfMonGroup;

const TFieldTable<TLcfMonGroupMonsterItem>& TLcfMonGroupMonsterItem::Fields() {
  using R = TLcfMonGroupMonsterItem;
  static const TFieldTable<R> Table = {
      IntField(1, &R::MonsterId, 1),
      IntField(2, &R::X, 0),
      IntField(3, &R::Y, 0),
      BoolField(4, &R::Hidden, false),
  };
  return Table;
}

const TFieldTable<TLcfBattleEventTrigger>& TLcfBattleEventTrigger::Fields() {
  using R = TLcfBattleEventTrigger;
  static const TFieldTable<R> Table = {
      FixedField(1, &R::Flags, uint16_t{0}),
      IntField(2, &R::SwitchAId, 1),
      IntField(3, &R::SwitchBId, 1),
      IntField(4, &R::VariableId, 1),
      IntField(5, &R::VariableValue, 0),
      IntField(6, &R::TurnA, 0),
      IntField(7, &R::TurnB, 0),
      IntField(8, &R::PartyFrom, 0),
      IntField(9, &R::PartyTo, 0),
      IntField(10, &R::EnemyIndex, 0),
      IntField(11, &R::EnemyHpMin, 0),
      IntField(12, &R::EnemyHpMax, 100),
      IntField(13, &R::ActorId, 1),
      IntField(14, &R::ActorHpMin, 0),
      IntField(15, &R::ActorHpMax, 100),
      IntField(16, &R::EnemyTurnIndex, 0),
      IntField(17, &R::EnemyTurnA, 0),
      IntField(18, &R::EnemyTurnB, 0),
      IntField(19, &R::ActorTurnId, 1),
      IntField(20, &R::ActorTurnA, 0),
      IntField(21, &R::ActorTurnB, 0),
      IntField(22, &R::CommandActorId, 1),
      IntField(23, &R::CommandId, 1),
  };
  return Table;
}

std::span<const int32_t> TLcfBattleEventTrigger::OwnFieldIds() {
  static constexpr int32_t Ids[] = {1};
  return Ids;
}

// Under PrimeRules(), chunk 1 is bound to the one-byte FPrimeFlags. It is primed from Flags, so a
// write stores only the low byte: Flags 0x0105 goes out as 0x05. Other ids, and chunk 1 without
// PrimeRules(), use the field table.
void TLcfBattleEventTrigger::DefineField(int32_t Id, TCatalogVarData& D, bool Reading) {
  if (Id != 1 || !PrimeRules()) return TCatalogRecord::DefineField(Id, D, Reading);
  FPrimeFlags = static_cast<uint8_t>(Flags);
  D.SetFixedBlock(&FPrimeFlags);
}

void TLcfBattleEventTrigger::LoadFromStream(TByteReader& Stream) {
  // Zeroed before reading. Under PrimeRules(), a file without chunk 1 then leaves Flags at 0
  // instead of a byte left over from an earlier DefineField.
  FPrimeFlags = 0;
  TCatalogRecord::LoadFromStream(Stream);
  if (PrimeRules()) Flags = FPrimeFlags;
}

const TFieldTable<TLcfBattleEventPageItem>& TLcfBattleEventPageItem::Fields() {
  static const TFieldTable<TLcfBattleEventPageItem> Table = {
      RecordField(2, &TLcfBattleEventPageItem::Trigger)};
  return Table;
}

const TFieldTable<TLcfMonGroupItem>& TLcfMonGroupItem::Fields() {
  using R = TLcfMonGroupItem;
  static const TFieldTable<R> Table = {
      StrField(1, &R::Name, TEmpty::Skip),       ListField(2, &R::Members), IntField(3, &R::AutoLayout, 0),
      BoolField(6, &R::RandomAppearance, false), ListOf(11, &R::Pages, 1),
  };
  return Table;
}

std::span<const int32_t> TLcfMonGroupItem::OwnFieldIds() {
  static constexpr int32_t Ids[] = {4, 5};
  return Ids;
}

void TLcfMonGroupItem::DefineField(int32_t Id, TCatalogVarData& D, bool Reading) {
  switch (Id) {
    case 4:
      // Chunk 4 carries the count of TerrainFlags and chunk 5 its bytes, both without a limit on
      // the count.
      return TerrainFlags.DefineCount(D, Reading, TLcfByteArray::Unlimited);
    case 5:
      return TerrainFlags.DefineBlock(D, Reading, TLcfByteArray::Unlimited);
    default:
      return TCatalogRecord::DefineField(Id, D, Reading);
  }
}

void TLcfMonGroupItem::Clear() {
  // TerrainFlags is bound only through DefineField, not through the field table, so it is cleared
  // here by hand after the base clear.
  TCatalogRecord::Clear();
  TerrainFlags.Clear();
}

std::span<const TChunkIdRun> TLcfBattleEventTrigger::PrimeLacks() {
  // One run covering chunk ids 16 through 23, which are the enemy-turn, actor-turn and command
  // fields.
  static constexpr TChunkIdRun Runs[] = {{16, 23}};
  return Runs;
}

std::span<const TChunkIdRun> TLcfMonGroupItem::PrimeLacks() {
  // Two single-id runs: chunk 3, AutoLayout, and chunk 6, RandomAppearance.
  static constexpr TChunkIdRun Runs[] = {{3, 3}, {6, 6}};
  return Runs;
}
