#include "game/LGD_Teleport.h"

#include "data/Direction.h"
#include "data/LD_MapTree.h"
#include "game/LGD_Host.h"
#include "game/LGD_System.h"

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

void TLcfgTeleportItem::Perform() const {
  TLcfgHost& Host = LcfgHost();
  Host.HeroLeavesVehicle();
  int32_t Target = MapId;
  const TLcfMapTreeItem* Entry = LcfMapTree->Find(MapId);
  if (Entry && Entry->Kind == TLcfMapTreeItem::KindArea) Target = Entry->ParentId;
  Host.PlaceHeroAt(Target, X, Y);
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
  FindOrCreate(EscapeId);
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
