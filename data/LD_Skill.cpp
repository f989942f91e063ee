/*
 * Skill records: most chunks come from Fields(), while the condition and attribute flag chunks
 * 41..44 are defined in DefineField against the current status and attribute tables. Clear empties
 * both flag arrays after the base reset, and SkillPointCost works out the price from the cost
 * fields.
 */
#include "data/LD_Skill.h"

#include <algorithm>

#include "data/LD_Attrib.h"
#include "data/LD_Status.h"

using namespace lcffield;

TObjectView<TLcfSkill> LcfSkill;

const TFieldTable<TLcfSkillItem>& TLcfSkillItem::Fields() {
  using R = TLcfSkillItem;
  // Chunk 37 is placed through AbsorbFlag (6), so Absorbs() reads the same entry that the file
  // fills.
  static const TFieldTable<R> Table = {
      StrField(1, &R::Name, TEmpty::Skip),
      StrField(2, &R::Description, TEmpty::Skip),
      StrField(3, &R::UseMessage1, TEmpty::Skip),
      StrField(4, &R::UseMessage2, TEmpty::Skip),
      IntField(7, &R::FailureKind, 0),
      FixedField(8, &R::SkillType, uint8_t{0}),
      IntField(9, &R::CostByPercent, 0),
      IntField(10, &R::CostPercent, 0),
      IntField(11, &R::Cost, 0),
      FixedField(12, &R::Scope, uint8_t{0}),
      IntField(13, &R::SwitchId, 1),
      IntField(14, &R::Animation, 1),
      RecordField(16, &R::Sound),
      BoolField(18, &R::UsableOnMap, true),
      BoolField(19, &R::UsableInBattle, false),
      IntField(20, &R::InvertsConditions, 0),
      IntField(21, &R::AttackInfluence, 0),
      IntField(22, &R::SpiritInfluence, 3),
      IntField(23, &R::Variance, 4),
      IntField(24, &R::Power, 0),
      IntField(25, &R::SuccessRate, 100),
      BoolAt(31, &R::EffectFlags, 0, false),
      BoolAt(32, &R::EffectFlags, 1, false),
      BoolAt(33, &R::EffectFlags, 2, false),
      BoolAt(34, &R::EffectFlags, 3, false),
      BoolAt(35, &R::EffectFlags, 4, false),
      BoolAt(36, &R::EffectFlags, 5, false),
      BoolAt(37, &R::EffectFlags, R::AbsorbFlag, false),
      BoolAt(38, &R::EffectFlags, 7, false),
      BoolAt(39, &R::EffectFlags, 8, false),
      BoolField(45, &R::ChangesAttributeRanks, false),
      IntField(49, &R::Setting49, -1),
      ListOf(50, &R::BattleData, 1),
  };
  return Table;
}

std::span<const int32_t> TLcfSkillItem::OwnFieldIds() {
  static constexpr int32_t Ids[] = {41, 42, 43, 44};
  return Ids;
}

void TLcfSkillItem::DefineField(int32_t Id, TCatalogVarData& D, bool Reading) {
  switch (Id) {
    case 41:
      // Counts come in 41 and 43, blocks in 42 and 44, each bounded by the number of conditions or
      // attributes; StatusCount is Unlimited while no database is present.
      return ConditionFlags.DefineCount(D, Reading, StatusCount());
    case 42:
      return ConditionFlags.DefineBlock(D, Reading, StatusCount());
    case 43:
      return AttributeFlags.DefineCount(D, Reading, AttribCount());
    case 44:
      return AttributeFlags.DefineBlock(D, Reading, AttribCount());
    default:
      return TCatalogRecord::DefineField(Id, D, Reading);
  }
}

void TLcfSkillItem::Clear() {
  TCatalogRecord::Clear();
  ConditionFlags.Clear();
  AttributeFlags.Clear();
}

int32_t TLcfSkillItem::SkillPointCost(int32_t MaxSp, bool Halved) const {
  // Costs and maxima come from the data unbounded: worked in 64 bits, held inside 32.
  const auto Held = [](int64_t V) {
    return static_cast<int32_t>(std::clamp<int64_t>(V, INT32_MIN, INT32_MAX));
  };
  // For example, MaxSp 250 at 30 percent gives 75, or 37 when halved; the product is taken in 64
  // bits so large maxima do not wrap before the division.
  if (CostByPercent != 0) {
    const int64_t Share = int64_t{MaxSp} * CostPercent / 100;
    return Held(Halved ? Share / 2 : Share);
  }
  // A fixed cost of 7 halves to 4; the sum is taken in 64 bits so that Cost at INT32_MAX gives
  // 1073741824 without wrapping.
  return Halved ? static_cast<int32_t>((int64_t{Cost} + 1) / 2) : Cost;
}

std::span<const TChunkIdRun> TLcfSkillItem::PrimeLacks() {
  // Inclusive runs: 9..10 are the percentage-cost pair, 20 is InvertsConditions, 39 is the ninth
  // effect flag, and 49..50 are Setting49 and BattleData.
  static constexpr TChunkIdRun Runs[] = {{9, 10}, {20, 20}, {39, 39}, {49, 50}};
  return Runs;
}
