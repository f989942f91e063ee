// The teleport targets the teleport skill offers, keyed by map id, with the escape target as the
// entry of id 0, which always exists. Saved as one list of the save file.
#pragma once
#include <cstdint>

#include "data/Catalog.h"
#include "data/ObjectView.h"

class TLcfgTeleportItem : public TCatalogRecord<TLcfgTeleportItem> {
 public:
  using TCatalogRecord::TCatalogRecord;

  int32_t MapId;
  int32_t X;
  int32_t Y;
  bool SwitchOnArrival;
  int32_t SwitchId;

  // Takes the hero there: off any vehicle, onto the map (an area's parent map for an area), facing
  // down; the arrival switch turned ON; the event pages refreshed.
  void Perform() const;

  static const TFieldTable<TLcfgTeleportItem>& Fields();
};

class TLcfgTeleport : public TCatalogOf<TLcfgTeleportItem> {
 public:
  static constexpr int32_t EscapeId = 0;

  TLcfgTeleport() { Reset(); }

  // Empty but for a cleared escape target.
  void Reset();
  // A load that brings no escape target gets a cleared one.
  void LoadFromStream(TByteReader& Stream) override;

  // The first entry; id 0 in every list this object keeps.
  TLcfgTeleportItem* EscapeTarget() const { return Find(EscapeId); }
  // Null when there is no such entry.
  TLcfgTeleportItem* GetByIndex(int32_t Index) const { return Items(Index); }
  TLcfgTeleportItem* Find(int32_t MapId) const { return TCatalogOf::Find(MapId); }
  // The entry of that map, made when missing, with the five fields set.
  TLcfgTeleportItem* SetTarget(int32_t MapId, int32_t X, int32_t Y, bool SwitchOnArrival, int32_t SwitchId);
  // Frees the entry of that map; the others keep their ids.
  void Remove(int32_t MapId) { TCatalog::Remove(MapId); }
};

// The one teleport list, owned by the save data; a new game's list before it is made.
extern TObjectView<TLcfgTeleport> LcfgTeleport;
