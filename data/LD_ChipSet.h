// Tile sets: how each block of a tile sheet behaves, and the numbering of tile ids.
//
// Lower-layer tile ids fall into 162 blocks of the tile set: the three water blocks (0..2999,
// the rest of the id is the autotile variant), three animated blocks (3000..3149), twelve
// autotile blocks (4000..4599) and 144 plain tiles (5000..5143). Upper-layer ids are 10000 + n
// for the 144 upper blocks.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "data/Catalog.h"
#include "data/ObjectView.h"

constexpr int32_t ChipLowerBlocks = 162;
constexpr int32_t ChipUpperBlocks = 144;
constexpr int32_t ChipUpperBase = 10000;

// Block of a lower-layer tile id; -1 below 0. Ids beyond the ranges that maps hold give blocks
// beyond 161, which every table lookup treats as absent.
constexpr int32_t LowerChipBlock(int32_t Id) {
  if (Id < 0) return -1;
  if (Id < 3000) return Id / 1000;
  if (Id < 4000) return (Id - 3000) / 50 + 3;
  if (Id < 5000) return (Id - 4000) / 50 + 6;
  return Id - 4982;
}

// First tile id of a lower-layer block; -1 for a negative block.
constexpr int32_t LowerChipBase(int32_t Block) {
  if (Block < 0) return -1;
  if (Block < 3) return Block * 1000;
  if (Block < 6) return Block * 50 + 2850;
  if (Block < 18) return Block * 50 + 3700;
  return Block + 4982;
}

// Block of an upper-layer tile id, clamped to 0..143.
constexpr int32_t UpperChipBlock(int32_t Id) {
  const int32_t N = Id - ChipUpperBase;
  return N < 0 ? 0 : N > ChipUpperBlocks - 1 ? ChipUpperBlocks - 1 : N;
}

constexpr int32_t UpperChipId(int32_t Block) { return ChipUpperBase + Block; }

// The passability bits of a tile beyond the four that open its sides (SideBit of each TSide):
// a tile drawn above the characters, a lower tile whose shape decides, and a counter that the
// hero talks across.
constexpr int32_t PassageSides = 0x0F, PassageAbove = 0x10, PassageShape = 0x20, PassageCounter = 0x40;

// One tile set of the database.
class TLcfChipSetItem : public TCatalogRecord<TLcfChipSetItem> {
 public:
  using TClearedWhole = TLcfChipSetItem;
  using TCatalogRecord::TCatalogRecord;

  std::string Name;
  std::string ChipSetFile;                          // folder "ChipSet"
  std::array<int16_t, ChipLowerBlocks> Terrain;     // terrain id of each lower block
  std::array<uint8_t, ChipLowerBlocks> LowerFlags;  // passability bits of each lower block
  std::array<uint8_t, ChipUpperBlocks> UpperFlags;  // passability bits of each upper block
  int32_t AnimationSequence;                        // 0 four phases, other three
  int32_t AnimationSpeed;                           // 0 a phase every 24 frames, other 12

  static const TFieldTable<TLcfChipSetItem>& Fields();
  // The three tables are left out of the file while they hold their defaults.
  void DefineField(int32_t Id, TCatalogVarData& Field, bool Reading) override;
  // The ids DefineField describes itself: the three tables' ids of the table, left out at their
  // defaults.
  static std::span<const int32_t> OwnFieldIds();

  // The tile set block of any tile id: the lower-layer rule up to 9999, the upper one above.
  static int32_t ChipIndex(int32_t TileId);
  // 0 for a block outside the table.
  int32_t TerrainOf(int32_t TileId) const;
  int32_t LowerPassability(int32_t TileId) const;
  int32_t UpperPassability(int32_t TileId) const;
};

// The database's tile set table.
class TLcfChipSet : public TCatalogOf<TLcfChipSetItem> {
 public:
  // Raises the tile set table's message when the id is missing.
  TLcfChipSetItem* ItemById(int32_t Id) const;
};

// The database's tile set table; empty while no database exists.
extern TObjectView<TLcfChipSet> LcfChipSet;
