#include "data/LD_Item.h"

#include "data/LD_Attrib.h"
#include "data/LD_Status.h"

using namespace lcffield;

TObjectView<TLcfItem> LcfItem;

const TFieldTable<TLcfItemItem>& TLcfItemItem::Fields() {
  using R = TLcfItemItem;
  static const TFieldTable<R> Table = {
      StrField(1, &R::Name, TEmpty::Skip),
      StrField(2, &R::Description, TEmpty::Skip),
      FixedField(3, &R::ItemType, uint8_t{0}),
      IntField(5, &R::Price, 0),
      IntField(6, &R::Uses, 1),
      IntAt(11, &R::Bonuses, 0, 0),
      IntAt(12, &R::Bonuses, 1, 0),
      IntAt(13, &R::Bonuses, 2, 0),
      IntAt(14, &R::Bonuses, 3, 0),
      FixedField(15, &R::WeaponSetting, uint8_t{0}),
      IntField(16, &R::AttackSpCost, 0),
      IntField(17, &R::HitRate, 90),
      IntField(18, &R::Setting18, 0),
      IntField(20, &R::Animation, 1),
      BoolAt(21, &R::Flags21, 0, false),
      BoolAt(22, &R::Flags21, 1, false),
      BoolAt(23, &R::Flags21, 2, false),
      BoolAt(24, &R::Flags21, 3, false),
      BoolAt(25, &R::Flags21, 4, false),
      BoolAt(26, &R::Flags21, 5, false),
      BoolAt(27, &R::Flags21, 6, false),
      BoolAt(28, &R::Flags21, 7, false),
      BoolAt(29, &R::Flags21, 8, false),
      FixedField(31, &R::Setting31, uint8_t{0}),
      IntAt(32, &R::Settings32, 0, 0),
      IntAt(33, &R::Settings32, 1, 0),
      IntAt(34, &R::Settings32, 2, 0),
      IntAt(35, &R::Settings32, 3, 0),
      BoolField(37, &R::Flag37, false),
      BoolField(38, &R::Flag38, false),
      IntAt(41, &R::Settings41, 0, 0),
      IntAt(42, &R::Settings41, 1, 0),
      IntAt(43, &R::Settings41, 2, 0),
      IntAt(44, &R::Settings41, 3, 0),
      IntAt(45, &R::Settings41, 4, 0),
      IntAt(46, &R::Settings41, 5, 0),
      FixedField(51, &R::Setting51, uint8_t{0}),
      IntField(53, &R::Setting53, 1),
      IntField(55, &R::Setting55, 1),
      BoolField(57, &R::Flag57, true),
      BoolField(58, &R::Flag58, false),
      IntField(67, &R::ConditionChance, 0),
      IntField(68, &R::Setting68, 0),
      IntField(69, &R::Setting69, -1),
      ListOf(70, &R::BattleData, 1),
      BoolField(71, &R::Flag71, false),
      IntField(75, &R::Setting75, 0),
      IntField(76, &R::Setting76, 0),
  };
  return Table;
}

std::span<const int32_t> TLcfItemItem::OwnFieldIds() {
  static constexpr int32_t Ids[] = {61, 62, 63, 64, 65, 66, 72, 73};
  return Ids;
}

void TLcfItemItem::DefineField(int32_t Id, TCatalogVarData& D, bool Reading) {
  constexpr int32_t All = TLcfByteArray::Unlimited;
  switch (Id) {
    case 61:
      return ActorFlags.DefineCount(D, Reading, All);
    case 62:
      return ActorFlags.DefineBlock(D, Reading, All);
    case 63:
      return ConditionFlags.DefineCount(D, Reading, StatusCount());
    case 64:
      return ConditionFlags.DefineBlock(D, Reading, StatusCount());
    case 65:
      return AttributeFlags.DefineCount(D, Reading, AttribCount());
    case 66:
      return AttributeFlags.DefineBlock(D, Reading, AttribCount());
    case 72:
      return ClassFlags.DefineCount(D, Reading, All);
    case 73:
      return ClassFlags.DefineBlock(D, Reading, All);
    default:
      return TCatalogRecord::DefineField(Id, D, Reading);
  }
}

void TLcfItemItem::Clear() {
  TCatalogRecord::Clear();
  ActorFlags.Clear();
  ConditionFlags.Clear();
  AttributeFlags.Clear();
  ClassFlags.Clear();
}

std::span<const TChunkIdRun> TLcfItemItem::PrimeLacks() {
  static constexpr TChunkIdRun Runs[] = {{29, 29}, {68, 73}, {75, 76}};
  return Runs;
}
