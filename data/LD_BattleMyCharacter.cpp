/*
 * Defines the chunk tables of battler animation sets, their poses and their weapon animations.
 * Clearing a set also gives its first twelve poses default names from PoseNames.
 */
#include "data/LD_BattleMyCharacter.h"

using namespace lcffield;

TObjectView<TLcfAnimation2> LcfAnimation2;

namespace {
const char* const PoseNames[12] = {
    "Basis Operation (Warten)",
    "Rechts angreifen",
    "Links angreifen",
    "Spez. Technik",
    "Tod",
    "Schaden",
    "Status",
    "Verteidiugng",
    "Nach Links laufen",
    "Nach rechts laufen",
    "Gewonnen",
    "Items",
};
}  // namespace

const TFieldTable<TLcfBattleMyCharacterItem>& TLcfBattleMyCharacterItem::Fields() {
  using R = TLcfBattleMyCharacterItem;
  static const TFieldTable<R> Table = {
      StrField(1, &R::Name, TEmpty::Skip),
      StrField(2, &R::SheetName, TEmpty::Skip),
      IntField(3, &R::Index, 0),
      IntField(4, &R::ShowsAnimation, 0),
      IntField(5, &R::BattleAnimationId, 1),
  };
  return Table;
}

const TFieldTable<TLcfCBAWeaponItem>& TLcfCBAWeaponItem::Fields() {
  using R = TLcfCBAWeaponItem;
  static const TFieldTable<R> Table = {
      StrField(1, &R::Name, TEmpty::Skip),
      StrField(2, &R::SheetName, TEmpty::Skip),
      IntField(3, &R::Index, 0),
  };
  return Table;
}

const TFieldTable<TLcfAnimation2Item>& TLcfAnimation2Item::Fields() {
  using R = TLcfAnimation2Item;
  // Speed defaults to 20; PoseCount and WeaponCount go to ListOf for chunks 10 and 11.
  static const TFieldTable<R> Table = {
      StrField(1, &R::Name, TEmpty::Skip),
      IntField(2, &R::Speed, 20),
      ListOf(10, &R::Poses, PoseCount),
      ListOf(11, &R::Weapons, WeaponCount),
  };
  return Table;
}

void TLcfAnimation2Item::Clear() {
  // The names are written after the base Clear, so they are not lost when the base Clear runs.
  TCatalogRecord::Clear();
  // Indexes 0 to 11 of Poses are read, so Poses must hold at least twelve items after the base
  // Clear.
  for (int32_t I = 0; I < 12; ++I) Poses.Items(I)->Name = PoseNames[I];
}
