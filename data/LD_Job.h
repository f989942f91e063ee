// Classes: parameter curves, experience curve, skills learned, ranks and battle commands that
// an actor of the class takes.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "data/LD_ByteArray.h"
#include "data/LD_ParamCurves.h"
#include "data/LD_Table.h"
#include "data/ObjectView.h"

class TLcfJobLearningItem : public TCatalogRecord<TLcfJobLearningItem> {
 public:
  using TClearedWhole = TLcfJobLearningItem;
  using TCatalogRecord::TCatalogRecord;
  int32_t Level;
  int32_t SkillId;
  static const TFieldTable<TLcfJobLearningItem>& Fields();
};

using TLcfJobLearning = TLcfPlainList<TLcfJobLearningItem>;

class TLcfJobItem : public TCatalogRecord<TLcfJobItem> {
 public:
  using TClearedWhole = TLcfJobItem;
  using TCatalogRecord::TCatalogRecord;
  std::string Name;
  std::string Text;
  std::array<uint8_t, 4> Traits;  // two weapons, fixed equipment, acts by itself, strong defence
  TLcfParamCurves Params;
  int32_t ExpBase, ExpInflation, ExpCorrection;
  int32_t BattlerAnimation;
  TLcfJobLearning Learning;
  TLcfByteArray ConditionRanks{2, true};
  TLcfByteArray AttributeRanks{2, true};
  TLcfBattleCommands BattleCommands;

  void DefineField(int32_t Id, TCatalogVarData& D, bool Reading) override;
  // The ids DefineField adds to the table's: the rank arrays with their counts.
  static std::span<const int32_t> OwnFieldIds();
  void Clear() override;

  int32_t ParamAtLevel(int32_t Param, int32_t Level) const { return ParamCurveAt(Params, Param, Level); }
  int32_t ConditionRank(int32_t Id) const { return ConditionRanks.At(Id); }
  int32_t AttributeRank(int32_t Id) const { return AttributeRanks.At(Id); }
  void SetConditionRankCount(int32_t N) { ConditionRanks.SetCount(N); }
  void SetAttributeRankCount(int32_t N) { AttributeRanks.SetCount(N); }
  int32_t BattleCommand(int32_t Slot) const { return BattleCommandAt(BattleCommands, Slot); }
  static const TFieldTable<TLcfJobItem>& Fields();
};

using TLcfJob = TLcfTable<TLcfJobItem, &TTableMessages::Job>;

extern TObjectView<TLcfJob> LcfJob;
