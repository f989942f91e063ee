// The teleport targets the teleport skill offers, keyed by map id, with the escape target as the
// entry of id 0, which always exists. Saved as one list of the save file.
#pragma once
#include <cstdint>
#include <string>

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
  // The map Perform places the hero on: the parent map of an area, else the target's own.
  int32_t ArrivalMap() const;
  // Whether the hero can be taken there now (a save from an older version of the game, or an
  // event, may name a map or a place the game no longer has): asked where the target is chosen.
  bool CanPerform() const;

  static const TFieldTable<TLcfgTeleportItem>& Fields();
};

class TLcfgTeleport : public TCatalogOf<TLcfgTeleportItem> {
 public:
  static constexpr int32_t EscapeId = 0;

  TLcfgTeleport() { Reset(); }

  // Empty but for a cleared escape target.
  void Reset();
  // A load that brings no escape target gets a cleared one. A target on a map the tree lacks, or
  // off its map, is left out with a note (the escape target cleared).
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

 private:
  void DropUnreachable();
};

// Why the hero cannot stand at (X, Y) of map MapId: the map tree lacks the map, or the place lies
// off it; empty when it can. Read tells whether the map's file was read to know; a map whose file
// cannot be read gives an empty answer with Read false.
std::string HeroPlaceFault(int32_t MapId, int32_t X, int32_t Y, bool& Read);

// The one teleport list, owned by the save data; a new game's list before it is made.
extern TObjectView<TLcfgTeleport> LcfgTeleport;
