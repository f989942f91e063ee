// Enemies: graphic, parameters, rewards, ranks and the actions they choose from.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "data/LD_ByteArray.h"
#include "data/LD_Table.h"
#include "data/ObjectView.h"

class TLcfMonsterActItem : public TCatalogRecord<TLcfMonsterActItem> {
 public:
  using TClearedWhole = TLcfMonsterActItem;
  using TCatalogRecord::TCatalogRecord;
  uint8_t Kind;  // 1 uses a skill
  uint8_t Basic;
  int32_t SkillId;
  int32_t TransformId;  // the enemy a transform action turns into
  // 0 always, 1 a switch is ON, 2 a turn condition, 3 the number of enemies, 4 hit points in
  // percent, 5 skill points in percent, 6 and 7 two party values.
  uint8_t Condition;
  int32_t ConditionLow, ConditionHigh;
  int32_t SwitchId;
  bool SwitchesOn;  // after the action the switch below is set ON
  int32_t SwitchOnId;
  bool SwitchesOff;  // after the action the switch below is set OFF
  int32_t SwitchOffId;
  int32_t Rating;  // weight with which the action is chosen
  static const TFieldTable<TLcfMonsterActItem>& Fields();
};

using TLcfMonsterAct = TLcfPlainList<TLcfMonsterActItem>;

class TLcfMonsterItem : public TCatalogRecord<TLcfMonsterItem> {
 public:
  using TClearedWhole = TLcfMonsterItem;
  using TCatalogRecord::TCatalogRecord;
  std::string Name;
  std::string GraphicName;  // folder "Monster"
  int32_t Hue;              // hue rotation of the graphic
  // Max hit points, max skill points, attack, defence, spirit, agility.
  std::array<int32_t, 6> Params;
  bool Transparent;
  int32_t Exp, Gold;
  int32_t DropItem;
  int32_t DropChance;  // percent
  bool CriticalHits;
  int32_t CriticalChance;
  bool LowerHitRate;  // 70 percent instead of 90
  bool Floats;
  TLcfByteArray ConditionRanks{1, true};
  TLcfByteArray AttributeRanks{2, true};
  TLcfMonsterAct Actions;

  void DefineField(int32_t Id, TCatalogVarData& D, bool Reading) override;
  // The ids DefineField adds to the table's: the rank arrays with their counts.
  static std::span<const int32_t> OwnFieldIds();
  // Leaves one default action.
  void Clear() override;

  int32_t ConditionRank(int32_t Id) const { return ConditionRanks.At(Id); }
  int32_t AttributeRank(int32_t Id) const { return AttributeRanks.At(Id); }
  void SetConditionRankCount(int32_t N) { ConditionRanks.SetCount(N); }
  void SetAttributeRankCount(int32_t N) { AttributeRanks.SetCount(N); }
  static const TFieldTable<TLcfMonsterItem>& Fields();
};

using TLcfMonster = TLcfTable<TLcfMonsterItem, &TTableMessages::Monster>;

extern TObjectView<TLcfMonster> LcfMonster;
