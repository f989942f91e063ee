// Actors: names, graphics, levels, parameter curves, equipment, skills learned and ranks.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "data/Edition.h"
#include "data/LD_ByteArray.h"
#include "data/LD_ParamCurves.h"
#include "data/LD_Table.h"
#include "data/ObjectView.h"

class TLcfPlayerLearningItem : public TCatalogRecord<TLcfPlayerLearningItem> {
 public:
  using TClearedWhole = TLcfPlayerLearningItem;
  using TCatalogRecord::TCatalogRecord;
  int32_t Level;
  int32_t SkillId;
  static const TFieldTable<TLcfPlayerLearningItem>& Fields();
};

using TLcfPlayerLearning = TLcfPlainList<TLcfPlayerLearningItem>;

class TLcfPlayerItem : public TCatalogRecord<TLcfPlayerItem> {
 public:
  using TClearedWhole = TLcfPlayerItem;
  using TCatalogRecord::TCatalogRecord;
  std::string Name;
  std::string Title;
  std::string CharSetName;  // folder "CharSet"
  int32_t CharSetIndex;
  bool CharSetTransparent;
  int32_t InitialLevel;
  int32_t FinalLevel;
  bool CriticalHits;
  int32_t CriticalChance;  // 100 / value percent
  std::string FaceName;    // folder "FaceSet"
  int32_t FaceIndex;
  std::array<bool, 4> Traits;  // two weapons, fixed equipment, acts by itself, strong defence
  TLcfParamCurves Params;
  TLcfPrimeParamCurves PrimeParams;  // the older edition's curves, in place of Params
  int32_t ExpBase, ExpInflation, ExpCorrection;
  std::array<uint16_t, 5> InitialEquip;  // weapon, shield, armour, helmet, accessory
  int32_t UnarmedAnimation;
  int32_t ClassId;    // 0 none
  int32_t Setting58;  // kept to be written back; the runtime does not use its meaning
  int32_t BattleX, BattleY;
  int32_t BattlerAnimation;  // battler animation set id
  TLcfPlayerLearning Learning;
  int32_t Setting64;         // kept to be written back; the runtime does not use its meaning
  bool HasSkillCommandName;  // the older edition's battle names the skill command as below
  std::string SkillCommandName;
  // Ranks 0..4 by condition and attribute id, 2 beyond the stored entries. The older edition
  // sizes each array to its count chunk, at most the number of conditions or attributes.
  TLcfByteArray ConditionRanks{2, true};
  TLcfByteArray AttributeRanks{2, true};
  TLcfBattleCommands BattleCommands;

  void DefineField(int32_t Id, TCatalogVarData& D, bool Reading) override;
  // The ids DefineField adds to the table's: the older edition's forms, the rank arrays with their counts.
  static std::span<const int32_t> OwnFieldIds();
  void Clear() override;
  void LoadFromStream(TByteReader& Stream) override;

  // The running edition's curves: levels 1..99, or 1..50 in the older edition.
  int32_t ParamAtLevel(int32_t Param, int32_t Level) const {
    return PrimeRules() ? PrimeParamCurveAt(PrimeParams, Param, Level) : ParamCurveAt(Params, Param, Level);
  }
  void SetParamAtLevel(int32_t Param, int32_t Level, int32_t Value);
  // Slot 0..4; 0 outside.
  int32_t InitialEquipment(int32_t Slot) const;
  void SetInitialEquipment(int32_t Slot, int32_t Id);
  int32_t ConditionRank(int32_t Id) const { return ConditionRanks.At(Id); }
  int32_t AttributeRank(int32_t Id) const { return AttributeRanks.At(Id); }
  void SetConditionRankCount(int32_t N) { ConditionRanks.SetCount(N); }
  void SetAttributeRankCount(int32_t N) { AttributeRanks.SetCount(N); }
  int32_t BattleCommand(int32_t Slot) const { return BattleCommandAt(BattleCommands, Slot); }
  static const TFieldTable<TLcfPlayerItem>& Fields();
  // Chunks the older edition does not know.
  static std::span<const TChunkIdRun> PrimeLacks();

 private:
  int32_t FConditionRankCount = 0, FAttributeRankCount = 0;  // the older edition's count chunks
};

using TLcfPlayer = TLcfTable<TLcfPlayerItem, &TTableMessages::Player>;

extern TObjectView<TLcfPlayer> LcfPlayer;
