/*
 * Gives the chunk tables for a class and for each of its learned-skill entries. The condition and
 * attribute rank chunks, ids 71..74, bypass the table and go through DefineRankChunks. When that
 * helper returns false, the id goes to the base. Clear resets the base and then both rank arrays.
 */
#include "data/LD_Job.h"

#include "data/LD_Attrib.h"
#include "data/LD_Status.h"

using namespace lcffield;

TObjectView<TLcfJob> LcfJob;

const TFieldTable<TLcfJobLearningItem>& TLcfJobLearningItem::Fields() {
  using R = TLcfJobLearningItem;
  static const TFieldTable<R> Table = {IntField(1, &R::Level, 1), IntField(2, &R::SkillId, 1)};
  return Table;
}

const TFieldTable<TLcfJobItem>& TLcfJobItem::Fields() {
  using R = TLcfJobItem;
  static const TFieldTable<R> Table = {
      StrField(1, &R::Name, TEmpty::Skip),
      StrField(2, &R::Text, TEmpty::Skip),
      ByteAt(21, &R::Traits, 0, 0),
      ByteAt(22, &R::Traits, 1, 0),
      ByteAt(23, &R::Traits, 2, 0),
      ByteAt(24, &R::Traits, 3, 0),
      FixedField(31, &R::Params, DefaultParamCurves()),
      IntField(41, &R::ExpBase, 300),
      IntField(42, &R::ExpInflation, 300),
      IntField(43, &R::ExpCorrection, 0),
      IntField(62, &R::BattlerAnimation, 1),
      ListField(63, &R::Learning),
      // A class leaves its unused seventh slot 0.
      FixedField(80, &R::BattleCommands, TLcfBattleCommands{-1, -1, -1, -1, -1, -1, 0}),
  };
  return Table;
}

std::span<const int32_t> TLcfJobItem::OwnFieldIds() {
  // These are the four ids that DefineRankChunks receives from a base of 71. None of them is in
  // the table.
  static constexpr int32_t Ids[] = {71, 72, 73, 74};
  return Ids;
}

void TLcfJobItem::DefineField(int32_t Id, TCatalogVarData& D, bool Reading) {
  // Starting at 71, the helper takes the count and block chunks of ConditionRanks and
  // AttributeRanks. A false result means Id is not one of these chunks.
  if (!DefineRankChunks(Id, 71, D, Reading, ConditionRanks, AttributeRanks))
    TCatalogRecord::DefineField(Id, D, Reading);
}

void TLcfJobItem::Clear() {
  // The rank arrays are not in the field table, so they are cleared here after the base.
  TCatalogRecord::Clear();
  ConditionRanks.Clear();
  AttributeRanks.Clear();
}
