/*
 * Defines the chunk tables of enemies and their actions, and binds the two rank arrays, which the
 * tables leave out, through DefineField. DefineRankChunks handles ids 31 to 34 for ConditionRanks
 * and AttributeRanks, and every other id falls to the table. Clear resets both arrays alongside
 * the table fields.
 */
#include "data/LD_Monster.h"

#include "data/LD_Attrib.h"
#include "data/LD_Status.h"

using namespace lcffield;

TObjectView<TLcfMonster> LcfMonster;

const TFieldTable<TLcfMonsterActItem>& TLcfMonsterActItem::Fields() {
  using R = TLcfMonsterActItem;
  static const TFieldTable<R> Table = {
      FixedField(1, &R::Kind, uint8_t{0}),
      FixedField(2, &R::Basic, uint8_t{0}),
      IntField(3, &R::SkillId, 1),
      IntField(4, &R::TransformId, 1),
      FixedField(5, &R::Condition, uint8_t{0}),
      IntField(6, &R::ConditionLow, 0),
      IntField(7, &R::ConditionHigh, 0),
      IntField(8, &R::SwitchId, 1),
      BoolField(9, &R::SwitchesOn, false),
      IntField(10, &R::SwitchOnId, 1),
      BoolField(11, &R::SwitchesOff, false),
      IntField(12, &R::SwitchOffId, 1),
      IntField(13, &R::Rating, 50),
  };
  return Table;
}

const TFieldTable<TLcfMonsterItem>& TLcfMonsterItem::Fields() {
  using R = TLcfMonsterItem;
  // Chunks 4 to 9 each fill one slot of Params, chunk 4 into index 0 through chunk 9 into index 5.
  // Each slot is 10 when its chunk is absent.
  static const TFieldTable<R> Table = {
      StrField(1, &R::Name, TEmpty::Skip),
      StrField(2, &R::GraphicName, TEmpty::Skip),
      IntField(3, &R::Hue, 0),
      IntAt(4, &R::Params, 0, 10),
      IntAt(5, &R::Params, 1, 10),
      IntAt(6, &R::Params, 2, 10),
      IntAt(7, &R::Params, 3, 10),
      IntAt(8, &R::Params, 4, 10),
      IntAt(9, &R::Params, 5, 10),
      BoolField(10, &R::Transparent, false),
      IntField(11, &R::Exp, 0),
      IntField(12, &R::Gold, 0),
      IntField(13, &R::DropItem, 0),
      IntField(14, &R::DropChance, 100),
      BoolField(21, &R::CriticalHits, false),
      IntField(22, &R::CriticalChance, 30),
      BoolField(26, &R::LowerHitRate, false),
      BoolField(28, &R::Floats, false),
      ListOf(42, &R::Actions, 1),
  };
  return Table;
}

std::span<const int32_t> TLcfMonsterItem::OwnFieldIds() {
  static constexpr int32_t Ids[] = {31, 32, 33, 34};
  return Ids;
}

void TLcfMonsterItem::DefineField(int32_t Id, TCatalogVarData& D, bool Reading) {
  // DefineRankChunks returns false for ids outside its range starting at 31, which sends them on
  // to the field table.
  if (!DefineRankChunks(Id, 31, D, Reading, ConditionRanks, AttributeRanks))
    TCatalogRecord::DefineField(Id, D, Reading);
}

void TLcfMonsterItem::Clear() {
  TCatalogRecord::Clear();
  ConditionRanks.Clear();
  AttributeRanks.Clear();
}
