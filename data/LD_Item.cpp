/*
 * Maps item chunks to fields through a static table, and handles the four flag arrays separately.
 * DefineField sends ids 61..66, 72 and 73 to the count or the block of the actor, condition,
 * attribute and class arrays. All other ids go to the base. The condition and attribute arrays are
 * bounded by the sizes of the status and attribute tables. Clear resets the base and then each
 * flag array.
 */
#include "data/LD_Item.h"

#include "data/LD_Attrib.h"
#include "data/LD_Status.h"

using namespace lcffield;

TObjectView<TLcfItem> LcfItem;

const TFieldTable<TLcfItemItem>& TLcfItemItem::Fields() {
  using R = TLcfItemItem;
  // Chunks 11..14, 21..29, 32..35 and 41..46 each fill one slot of an array in order. A chunk that
  // is absent therefore affects only its own slot.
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
      IntField(18, &R::CriticalBonus, 0),
      IntField(20, &R::Animation, 1),
      BoolAt(21, &R::Traits, 0, false),
      BoolAt(22, &R::Traits, 1, false),
      BoolAt(23, &R::Traits, 2, false),
      BoolAt(24, &R::Traits, 3, false),
      BoolAt(25, &R::Traits, 4, false),
      BoolAt(26, &R::Traits, 5, false),
      BoolAt(27, &R::Traits, 6, false),
      BoolAt(28, &R::Traits, 7, false),
      BoolAt(29, &R::Traits, 8, false),
      FixedField(31, &R::PartyWide, uint8_t{0}),
      IntAt(32, &R::Recovery, 0, 0),
      IntAt(33, &R::Recovery, 1, 0),
      IntAt(34, &R::Recovery, 2, 0),
      IntAt(35, &R::Recovery, 3, 0),
      BoolField(37, &R::MenuOnly, false),
      BoolField(38, &R::DeadOnly, false),
      IntAt(41, &R::ParamGains, 0, 0),
      IntAt(42, &R::ParamGains, 1, 0),
      IntAt(43, &R::ParamGains, 2, 0),
      IntAt(44, &R::ParamGains, 3, 0),
      IntAt(45, &R::ParamGains, 4, 0),
      IntAt(46, &R::ParamGains, 5, 0),
      FixedField(51, &R::UsesSkillMessages, uint8_t{0}),
      IntField(53, &R::SkillId, 1),
      IntField(55, &R::SwitchId, 1),
      BoolField(57, &R::UsableOnMap, true),
      BoolField(58, &R::UsableInBattle, false),
      IntField(67, &R::ConditionChance, 0),
      IntField(68, &R::ConditionMode, 0),
      IntField(69, &R::Setting69, -1),
      ListOf(70, &R::BattleData, 1),
      BoolField(71, &R::InvokesSkill, false),
      IntField(75, &R::Setting75, 0),
      IntField(76, &R::Setting76, 0),
  };
  return Table;
}

// These are exactly the cases DefineField handles itself. None of them appears in the field table.
std::span<const int32_t> TLcfItemItem::OwnFieldIds() {
  static constexpr int32_t Ids[] = {61, 62, 63, 64, 65, 66, 72, 73};
  return Ids;
}

void TLcfItemItem::DefineField(int32_t Id, TCatalogVarData& D, bool Reading) {
  // Actor and class flags have no upper bound. Condition and attribute flags are bounded by
  // StatusCount() and AttribCount(), which keeps them trimmed to those tables.
  constexpr int32_t All = TLcfByteArray::Unlimited;
  switch (Id) {
    // Each array uses an odd id for its entry count and the next id for its bytes. The pairs are
    // 61 and 62, 63 and 64, 65 and 66, and 72 and 73.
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
  // The flag arrays are not in the field table, so they are cleared here after the base.
  TCatalogRecord::Clear();
  ActorFlags.Clear();
  ConditionFlags.Clear();
  AttributeFlags.Clear();
  ClassFlags.Clear();
}

std::span<const TChunkIdRun> TLcfItemItem::PrimeLacks() {
  // {29, 29} is the cursed trait alone. {68, 73} covers the class flags 72 and 73 but leaves out
  // 67.
  static constexpr TChunkIdRun Runs[] = {{29, 29}, {68, 73}, {75, 76}};
  return Runs;
}
