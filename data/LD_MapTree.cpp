/*
 * Reads and writes the map tree file: the field tables give each chunk id and the value a field
 * takes when its chunk is absent, while TLcfMapTree adds the display order, the active entry and
 * the start positions after the entries. Loading first removes the temporary map copies of entries
 * marked Modified, then parses the file through ParseDataFile and ReadTree; saving runs WriteTree
 * into a memory buffer and then writes the file. ReadTree and WriteTree keep one order: header,
 * entries, order count and ids, active entry, start positions.
 */
#include "data/LD_MapTree.h"

#include <stdexcept>

#include "data/Edition.h"
#include "data/LD_DataFile.h"
#include "data/LD_Folder.h"
#include "data/LD_Map.h"
#include "data/LD_Table.h"

TObjectView<TLcfMapTree> LcfMapTree;

const TFieldTable<TLcfEncountItem>& TLcfEncountItem::Fields() {
  static const TFieldTable<TLcfEncountItem> Table = {
      // Left out when 1, the value an absent chunk reads as, so that troop 0 reads back as 0.
      IntField(1, &TLcfEncountItem::TroopId, 1),
  };
  return Table;
}

const TFieldTable<TLcfMapTreeItem>& TLcfMapTreeItem::Fields() {
  using T = TLcfMapTreeItem;
  // Chunk ids with their absent-chunk values; MusicKind starts as AsParent and EncounterRate as
  // 25.
  static const TFieldTable<T> Table = {
      StrField(1, &T::Name, TEmpty::Skip),
      IntField(2, &T::ParentId, 0),
      IntField(3, &T::Depth, 0),
      FixedField(4, &T::Kind, uint8_t{0}),
      IntField(5, &T::Stored5, 0),
      IntField(6, &T::Stored6, 0),
      BoolField(7, &T::Stored7, false),
      FixedField(11, &T::MusicKind, uint8_t(TMapMusicKind::AsParent)),
      RecordField(12, &T::Music),
      FixedField(21, &T::BackdropKind, uint8_t{0}),
      StrField(22, &T::Backdrop, TEmpty::Skip),
      FixedField(31, &T::TeleportPermission, uint8_t{0}),
      FixedField(32, &T::EscapePermission, uint8_t{0}),
      FixedField(33, &T::SavePermission, uint8_t{0}),
      ListField(41, &T::Encounters),
      IntField(44, &T::EncounterRate, 25),
      FixedField(51, &T::AreaRect, std::array<int32_t, 4>{}),
  };
  return Table;
}

const TFieldTable<TLcfMapStartPosition>& TLcfMapStartPosition::Fields() {
  using T = TLcfMapStartPosition;
  static const TFieldTable<T> Table = {
      IntField(1, &T::PartyMap, 0),    IntField(2, &T::PartyX, 0),    IntField(3, &T::PartyY, 0),
      IntField(11, &T::BoatMap, 0),    IntField(12, &T::BoatX, 0),    IntField(13, &T::BoatY, 0),
      IntField(21, &T::ShipMap, 0),    IntField(22, &T::ShipX, 0),    IntField(23, &T::ShipY, 0),
      IntField(31, &T::AirshipMap, 0), IntField(32, &T::AirshipX, 0), IntField(33, &T::AirshipY, 0),
  };
  return Table;
}

// Example: MapOf(2) returns ShipMap, while MapOf(4) or MapOf(-1) falls to the default and returns
// 0, just as XOf and YOf do.
int32_t TLcfMapStartPosition::MapOf(int32_t Kind) const {
  switch (Kind) {
    case 0:
      return PartyMap;
    case 1:
      return BoatMap;
    case 2:
      return ShipMap;
    case 3:
      return AirshipMap;
    default:
      return 0;
  }
}

int32_t TLcfMapStartPosition::XOf(int32_t Kind) const {
  switch (Kind) {
    case 0:
      return PartyX;
    case 1:
      return BoatX;
    case 2:
      return ShipX;
    case 3:
      return AirshipX;
    default:
      return 0;
  }
}

int32_t TLcfMapStartPosition::YOf(int32_t Kind) const {
  switch (Kind) {
    case 0:
      return PartyY;
    case 1:
      return BoatY;
    case 2:
      return ShipY;
    case 3:
      return AirshipY;
    default:
      return 0;
  }
}

TLcfMapTree::TLcfMapTree() { StartPositions.Clear(); }

// Looks up by position through Items, where ItemById looks up by id through Find; both turn a null
// result into an ELcfTableError carrying the edition's BadMap message instead of returning null.
TLcfMapTreeItem* TLcfMapTree::ItemAt(int32_t Index) const {
  if (TLcfMapTreeItem* Item = Items(Index)) return Item;
  throw ELcfTableError(EditionInfo().BadMap);
}

TLcfMapTreeItem* TLcfMapTree::ItemById(int32_t Id) const {
  if (TLcfMapTreeItem* Item = Find(Id)) return Item;
  throw ELcfTableError(EditionInfo().BadMap);
}

std::string TLcfMapTree::FilePath() { return GameFolder + "KAVREN.lmt"; }

void TLcfMapTree::Load() { LoadFromFile(FilePath()); }

void TLcfMapTree::LoadFromFile(const std::string& Path) {
  TreeOrder.clear();
  for (int32_t I = 0; I < Count(); ++I) {
    TLcfMapTreeItem* Entry = Items(I);
    // Runs over the entries held before this load. Each entry marked Modified has its temporary
    // map copy removed through a scratch TLcfMap and then loses the mark.
    if (!Entry->Modified) continue;
    TLcfMap Scratch;
    Scratch.DeleteTempCopy(Entry->Id());
    Entry->Modified = false;
  }
  const std::vector<uint8_t> Bytes = ReadWholeFile(Path);
  ParseDataFile(Path, Bytes, EditionInfo().MapTreeHeader, &TEditionInfo::MapTreeHeader, [&] {
    TByteReader Stream(Bytes);
    ReadTree(Stream);
  });
}

void TLcfMapTree::ReadTree(TByteReader& Stream) {
  TreeOrder.clear();
  ReadDataHeader(Stream, EditionInfo().MapTreeHeader);
  LoadFromStream(Stream);
  // Each id takes at least one byte, so a false count runs out of bytes, not of memory.
  const uint32_t N = ReadVarInt(Stream);
  // ItemById throws on an id with no entry, so the entries must already be loaded, and an order
  // that names a missing map stops the read instead of storing a null.
  for (uint32_t K = 0; K < N; ++K) TreeOrder.push_back(ItemById(static_cast<int32_t>(ReadVarInt(Stream))));
  ActiveEntry = static_cast<int32_t>(ReadVarInt(Stream));
  StartPositions.Clear();
  StartPositions.LoadFromStream(Stream);
}

void TLcfMapTree::WriteTree(TByteWriter& Stream) {
  // Follows ReadTree step for step; the header goes out as a plain string, which ReadTree checks
  // with ReadDataHeader.
  WriteVarString(Stream, EditionInfo().MapTreeHeader);
  SaveToStream(Stream);
  WriteVarInt(Stream, static_cast<uint32_t>(TreeOrder.size()));
  for (const TLcfMapTreeItem* Entry : TreeOrder) WriteVarInt(Stream, static_cast<uint32_t>(Entry->Id()));
  WriteVarInt(Stream, static_cast<uint32_t>(ActiveEntry));
  StartPositions.SaveToStream(Stream);
}

void TLcfMapTree::SaveToFile(const std::string& Path) {
  // The whole tree is built in memory before WriteDataFile runs, so a throw from WriteTree leaves
  // the file unwritten.
  TByteWriter Stream;
  WriteTree(Stream);
  WriteDataFile(Path, Stream.Bytes());
}
