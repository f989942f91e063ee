#include "game/LGD_Teleport.h"

#include <exception>
#include <map>
#include <string>
#include <vector>

#include "data/Direction.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "game/LGD_Host.h"
#include "game/LGD_System.h"
#include "game/LoadNotes.h"

TObjectView<TLcfgTeleport> LcfgTeleport;

const TFieldTable<TLcfgTeleportItem>& TLcfgTeleportItem::Fields() {
  using R = TLcfgTeleportItem;
  static const TFieldTable<R> Table = {
      IntField(1, &R::MapId, 0),    IntField(2, &R::X, 0),
      IntField(3, &R::Y, 0),        BoolField(4, &R::SwitchOnArrival, false),
      IntField(5, &R::SwitchId, 0),
  };
  return Table;
}

int32_t TLcfgTeleportItem::ArrivalMap() const {
  const TLcfMapTreeItem* Entry = LcfMapTree->Find(MapId);
  return Entry && Entry->Kind == TLcfMapTreeItem::KindArea ? Entry->ParentId : MapId;
}

bool TLcfgTeleportItem::CanPerform() const { return LcfgHost().CanPlaceHeroAt(ArrivalMap(), X, Y); }

void TLcfgTeleportItem::Perform() const {
  TLcfgHost& Host = LcfgHost();
  Host.HeroLeavesVehicle();
  Host.PlaceHeroAt(ArrivalMap(), X, Y);
  Host.TurnHero(TDirection::Down);
  if (SwitchOnArrival) LcfgSystem->SetSwitch(SwitchId, 1);
  Host.RefreshEvents();
}

void TLcfgTeleport::Reset() {
  Clear();
  FindOrCreate(EscapeId);
}

void TLcfgTeleport::LoadFromStream(TByteReader& Stream) {
  TCatalogOf::LoadFromStream(Stream);
  DropUnreachable();
  FindOrCreate(EscapeId);
}

namespace {

// Where the hero can stand, map by map: each map's file read once however many targets name it.
class TPlaces {
 public:
  std::string Fault(int32_t MapId, int32_t X, int32_t Y, bool& Read) {
    Read = false;
    if (MapId <= 0 || !LcfMapTree->Find(MapId))
      return "map " + std::to_string(MapId) + " is not in the map tree";
    const auto [At, New] = FShapes.try_emplace(MapId);
    if (New) At->second = ShapeOf(MapId);
    const TShape& Map = At->second;
    if (!Map.Read) return {};
    Read = true;
    if ((Map.LoopsH || (X >= 0 && X < Map.Width)) && (Map.LoopsV || (Y >= 0 && Y < Map.Height))) return {};
    return "(" + std::to_string(X) + ", " + std::to_string(Y) + ") is outside map " + std::to_string(MapId);
  }

 private:
  struct TShape {
    bool Read = false;
    int32_t Width = 0, Height = 0;
    bool LoopsH = false, LoopsV = false;
  };
  static TShape ShapeOf(const TLcfMap& Map) {
    return {true, Map.Width, Map.Height, Map.HorizontalLoop(), Map.VerticalLoop()};
  }
  static TShape ShapeOf(int32_t MapId) {
    // The map in place is asked as it stands; another is read from its file.
    if (LcfMap->Loaded() && LcfMap->Id() == MapId) return ShapeOf(*LcfMap);
    TLcfMap Probe;
    try {
      Probe.LoadById(MapId);
    } catch (const std::exception&) {
      return {};
    }
    return ShapeOf(Probe);
  }
  std::map<int32_t, TShape> FShapes;
};

}  // namespace

void TLcfgTeleport::DropUnreachable() {
  // A target the game no longer has would end the game when the skill takes the hero there. A
  // map whose file cannot be read now keeps its targets: the skill refuses them when chosen.
  TPlaces Places;
  std::vector<bool> Drop(size_t(Count()), false);
  bool Dropped = false;
  for (int32_t I = 0; I < Count(); ++I) {
    TLcfgTeleportItem& Item = *GetByIndex(I);
    const bool Escape = Item.Id() == EscapeId;
    // An escape target never set leads nowhere, and is offered nowhere.
    if (Escape && Item.MapId == 0) continue;
    bool Read = false;
    const std::string Fault = Places.Fault(Item.ArrivalMap(), Item.X, Item.Y, Read);
    if (Fault.empty()) continue;
    NoteLoadFallback(std::string(Escape ? "escape" : "teleport") + " target: " + Fault + ", left out");
    if (Escape) {
      Item.Clear();
    } else {
      Drop[size_t(I)] = true;
      Dropped = true;
    }
  }
  if (!Dropped) return;
  // The others kept in one pass, however many a save lists.
  TLcfgTeleport Kept;
  for (int32_t I = 0; I < Count(); ++I)
    if (!Drop[size_t(I)]) Kept.FindOrCreate(GetByIndex(I)->Id())->Assign(*GetByIndex(I));
  Assign(Kept);
}

std::string HeroPlaceFault(int32_t MapId, int32_t X, int32_t Y, bool& Read) {
  return TPlaces().Fault(MapId, X, Y, Read);
}

TLcfgTeleportItem* TLcfgTeleport::SetTarget(int32_t MapId, int32_t X, int32_t Y, bool SwitchOnArrival,
                                            int32_t SwitchId) {
  TLcfgTeleportItem* Item = FindOrCreate(MapId);
  Item->MapId = MapId;
  Item->X = X;
  Item->Y = Y;
  Item->SwitchOnArrival = SwitchOnArrival;
  Item->SwitchId = SwitchId;
  return Item;
}
