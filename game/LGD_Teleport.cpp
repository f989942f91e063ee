#include "game/LGD_Teleport.h"

#include <exception>
#include <string>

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

void TLcfgTeleport::DropUnreachable() {
  // A target the game no longer has would end the game when the skill takes the hero there. A
  // map whose file cannot be read now keeps its targets: the skill refuses them when chosen.
  for (int32_t I = 0; I < Count();) {
    TLcfgTeleportItem& Item = *GetByIndex(I);
    const bool Escape = Item.Id() == EscapeId;
    bool Read = false;
    // An escape target never set leads nowhere, and is offered nowhere.
    const std::string Fault =
        Escape && Item.MapId == 0 ? std::string() : HeroPlaceFault(Item.ArrivalMap(), Item.X, Item.Y, Read);
    if (Fault.empty()) {
      ++I;
      continue;
    }
    NoteLoadFallback(std::string(Escape ? "escape" : "teleport") + " target: " + Fault + ", left out");
    if (Escape) {
      Item.Clear();
      ++I;
    } else {
      Remove(Item.Id());
    }
  }
}

std::string HeroPlaceFault(int32_t MapId, int32_t X, int32_t Y, bool& Read) {
  Read = false;
  if (MapId <= 0 || !LcfMapTree->Find(MapId))
    return "map " + std::to_string(MapId) + " is not in the map tree";
  const auto Outside = [&](const TLcfMap& Map) -> std::string {
    Read = true;
    const bool OnMap = (Map.HorizontalLoop() || (X >= 0 && X < Map.Width)) &&
                       (Map.VerticalLoop() || (Y >= 0 && Y < Map.Height));
    if (OnMap) return {};
    return "(" + std::to_string(X) + ", " + std::to_string(Y) + ") is outside map " + std::to_string(MapId);
  };
  if (LcfMap->Loaded() && LcfMap->Id() == MapId) return Outside(*LcfMap);
  TLcfMap Probe;
  try {
    Probe.LoadById(MapId);
  } catch (const std::exception&) {
    return {};
  }
  return Outside(Probe);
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
