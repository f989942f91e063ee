/*
 * Maps chunk ids to the battle-data fields and their defaults: ids 10 and 11 hold nothing,
 * WeaponEntry defaults to 1, SkillPose to 3, every other field to 0 or false.
 */
#include "data/LD_CBAData.h"

const TFieldTable<TLcfCBADataItem>& TLcfCBADataItem::Fields() {
  using R = TLcfCBADataItem;
  static const TFieldTable<R> Table = {
      IntField(2, &R::Setting2, 0),       IntField(3, &R::Setting3, 0),
      IntField(4, &R::Setting4, 0),       IntField(5, &R::Movement, 0),
      IntField(6, &R::Afterimages, 0),    IntField(7, &R::MissileArcs, 0),
      BoolField(8, &R::IsMissile, false), IntField(9, &R::MissileTarget, 0),
      IntField(12, &R::MissileSpeed, 0),  IntField(13, &R::WeaponEntry, 1),
      IntField(14, &R::SkillPose, 3),
  };
  return Table;
}
