// The map tree "KAVREN.lmt": its entries (maps and areas inside them) with their encounters, the
// display order, and the start positions of the party and the vehicles.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/Catalog.h"
#include "data/LD_MapSeam.h"
#include "data/ObjectView.h"

// A troop that can be met on a map.
class TLcfEncountItem : public TCatalogRecord<TLcfEncountItem> {
 public:
  using TCatalogRecord::TCatalogRecord;
  int32_t TroopId;
  static const TFieldTable<TLcfEncountItem>& Fields();
};

class TLcfEncount : public TCatalogOf<TLcfEncountItem> {
 public:
  // Null outside the list.
  TLcfEncountItem* ItemAt(int32_t Index) const { return Items(Index); }
};

// The music an entry plays when the party arrives: as its parent decides, the music left
// unchanged, or the entry's own.
enum class TMapMusicKind : uint8_t { AsParent, Unchanged, Own };

// One entry of the tree; its id is the map id (or the area's id).
class TLcfMapTreeItem : public TCatalogRecord<TLcfMapTreeItem> {
 public:
  using TCatalogRecord::TCatalogRecord;

  static constexpr uint8_t KindArea = 2;

  std::string Name;
  int32_t ParentId;  // 0 for the root
  int32_t Depth;
  uint8_t Kind;
  // Kept to be written back; the runtime does not use their meaning.
  int32_t Stored5;
  int32_t Stored6;
  bool Stored7;
  uint8_t MusicKind;  // a TMapMusicKind
  TLcfMapMusic Music;
  uint8_t BackdropKind;        // 0 as the parent, 2 this entry's backdrop, other none of its own
  std::string Backdrop;        // folder "Backdrop"
  uint8_t TeleportPermission;  // 0 as the parent, 1 allowed, other forbidden
  uint8_t EscapePermission;
  uint8_t SavePermission;
  TLcfEncount Encounters;
  int32_t EncounterRate;
  std::array<int32_t, 4> AreaRect;  // left, top, right, bottom in tiles
  bool Modified = false;

  bool PlaysOwnMusic() const { return MusicKind == uint8_t(TMapMusicKind::Own); }
  static const TFieldTable<TLcfMapTreeItem>& Fields();
};

// Where the party and the three vehicles start.
class TLcfMapStartPosition : public TCatalogRecord<TLcfMapStartPosition, TCatalogBaseItem> {
 public:
  int32_t PartyMap, PartyX, PartyY;
  int32_t BoatMap, BoatX, BoatY;
  int32_t ShipMap, ShipX, ShipY;
  int32_t AirshipMap, AirshipX, AirshipY;

  static const TFieldTable<TLcfMapStartPosition>& Fields();
  // Kind 0 party, 1 boat, 2 ship, 3 airship; 0 for other kinds.
  int32_t MapOf(int32_t Kind) const;
  int32_t XOf(int32_t Kind) const;
  int32_t YOf(int32_t Kind) const;
};

class TLcfMapTree : public TCatalogOf<TLcfMapTreeItem> {
 public:
  TLcfMapTree();

  std::vector<TLcfMapTreeItem*> TreeOrder;  // display order
  int32_t ActiveEntry = 0;                  // selected when the tree was saved
  TLcfMapStartPosition StartPositions;

  // Raise "Map ungültig." when missing.
  TLcfMapTreeItem* ItemAt(int32_t Index) const;
  TLcfMapTreeItem* ItemById(int32_t Id) const;

  // Game folder + "KAVREN.lmt".
  static std::string FilePath();
  // Loads FilePath().
  void Load();
  void LoadFromFile(const std::string& Path);
  // Header, entries, tree order, active entry and start positions.
  void ReadTree(TByteReader& Stream);
  void WriteTree(TByteWriter& Stream);
  void SaveToFile(const std::string& Path);

  // The first entry from Id up the parent chain whose Value is not 0, or null. The walk ends
  // after as many steps as there are entries, so a cycle in the data cannot hold it.
  template <class F>
  const TLcfMapTreeItem* Deciding(int32_t Id, F Value) const {
    const TLcfMapTreeItem* Entry = Find(Id);
    for (int32_t Step = 0; Entry && Step <= Count(); ++Step) {
      if (Value(*Entry) != 0) return Entry;
      Entry = Find(Entry->ParentId);
    }
    return nullptr;
  }
};

// The game's one map tree, owned by the main form; an empty tree before it is made.
extern TObjectView<TLcfMapTree> LcfMapTree;
