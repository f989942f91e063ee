#include "game/LGD_Teleport.h"

#include "data/LD_MapTree.h"
#include "game/LGD_System.h"

TTeleportActions TeleportActions;
TObjectView<TLcfgTeleport> LcfgTeleport;

namespace {

constexpr int32_t FacingDown = 2;

}  // namespace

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
  if (TeleportActions.LeaveVehicle) TeleportActions.LeaveVehicle();
  int32_t Target = MapId;
  if (LcfMapTree) {
    const TLcfMapTreeItem* Entry = LcfMapTree->Find(MapId);
    if (Entry && Entry->Kind == TLcfMapTreeItem::KindArea) Target = Entry->ParentId;
  }
  if (TeleportActions.PlaceHero) TeleportActions.PlaceHero(Target, X, Y);
  if (TeleportActions.FaceHero) TeleportActions.FaceHero(FacingDown);
  if (SwitchOnArrival && LcfgSystem) LcfgSystem->SetSwitch(SwitchId, 1);
  if (TeleportActions.RefreshEventPages) TeleportActions.RefreshEventPages();
}

void TLcfgTeleport::Reset() {
  Clear();
  FindOrCreate(EscapeId);
}

void TLcfgTeleport::LoadFromStream(TByteReader& Stream) {
  TCatalog::LoadFromStream(Stream);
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
