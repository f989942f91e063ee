/*
 * Describes the tile set record's fields, and writes its three tables only when they differ from
 * their defaults. Tile ids are mapped to blocks for terrain and passability lookups. A tile set
 * looked up by an id the table lacks raises this edition's error.
 */
#include "data/LD_ChipSet.h"

#include <algorithm>
#include <stdexcept>

#include "data/Edition.h"
#include "data/LD_Table.h"

TObjectView<TLcfChipSet> LcfChipSet;

namespace {

template <class T, size_t N>
std::array<T, N> Filled(T Value) {
  std::array<T, N> A;
  A.fill(Value);
  return A;
}

// Every upper block opens all four sides (15); block 0 also carries PassageAbove (0x10), giving
// 31.
std::array<uint8_t, ChipUpperBlocks> DefaultUpperFlags() {
  auto A = Filled<uint8_t, ChipUpperBlocks>(15);
  A[0] = 31;
  return A;
}

}  // namespace

const TFieldTable<TLcfChipSetItem>& TLcfChipSetItem::Fields() {
  static const TFieldTable<TLcfChipSetItem> Table = {
      StrField(1, &TLcfChipSetItem::Name, TEmpty::Skip),
      StrField(2, &TLcfChipSetItem::ChipSetFile, TEmpty::Skip),
      FixedField(3, &TLcfChipSetItem::Terrain, Filled<int16_t, ChipLowerBlocks>(1)),
      FixedField(4, &TLcfChipSetItem::LowerFlags, Filled<uint8_t, ChipLowerBlocks>(15)),
      FixedField(5, &TLcfChipSetItem::UpperFlags, DefaultUpperFlags()),
      IntField(11, &TLcfChipSetItem::AnimationSequence, 0),
      IntField(12, &TLcfChipSetItem::AnimationSpeed, 0),
  };
  return Table;
}

std::span<const int32_t> TLcfChipSetItem::OwnFieldIds() {
  static constexpr int32_t Ids[] = {3, 4, 5};
  return Ids;
}

void TLcfChipSetItem::DefineField(int32_t Id, TCatalogVarData& Field, bool Reading) {
  // The base describes the field first; on writing, a table still at its default then resets the
  // field so it is left out.
  TCatalogRecord::DefineField(Id, Field, Reading);
  if (Reading) return;
  bool Default = false;
  if (Id == 3)
    Default = std::all_of(Terrain.begin(), Terrain.end(), [](int16_t V) { return V == 1; });
  else if (Id == 4)
    Default = std::all_of(LowerFlags.begin(), LowerFlags.end(), [](uint8_t V) { return V == 15; });
  else if (Id == 5)
    // Entry 0 is left out of the comparison, so it is not written on its own.
    Default = std::all_of(UpperFlags.begin() + 1, UpperFlags.end(), [](uint8_t V) { return V == 15; });
  if (Default) Field.Reset();
}

int32_t TLcfChipSetItem::ChipIndex(int32_t TileId) {
  // Example: tile 4060 is lower, block (4060-4000)/50+6 = 7; tile 10005 is upper, block 5.
  return TileId <= 9999 ? LowerChipBlock(TileId) : UpperChipBlock(TileId);
}

int32_t TLcfChipSetItem::TerrainOf(int32_t TileId) const {
  const int32_t B = ChipIndex(TileId);
  // A negative block, or one past 161 as lower ids of 5144 and up give, reads 0.
  return B >= 0 && B < ChipLowerBlocks ? Terrain[static_cast<size_t>(B)] : 0;
}

int32_t TLcfChipSetItem::LowerPassability(int32_t TileId) const {
  const int32_t B = ChipIndex(TileId);
  return B >= 0 && B < ChipLowerBlocks ? LowerFlags[static_cast<size_t>(B)] : 0;
}

int32_t TLcfChipSetItem::UpperPassability(int32_t TileId) const {
  const int32_t B = ChipIndex(TileId);
  // Blocks of 144 and up read 0.
  return B >= 0 && B < ChipUpperBlocks ? UpperFlags[static_cast<size_t>(B)] : 0;
}

TLcfChipSetItem* TLcfChipSet::ItemById(int32_t Id) const {
  // A missing id becomes ELcfTableError carrying this edition's tile set message.
  if (TLcfChipSetItem* Item = Find(Id)) return Item;
  throw ELcfTableError(EditionInfo().BadChipSet);
}
