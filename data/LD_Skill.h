// Skills: texts, cost, scope, sound, effect flags and the conditions and attributes they touch.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "data/LD_ByteArray.h"
#include "data/LD_CBAData.h"
#include "data/LD_Music.h"
#include "data/LD_Table.h"
#include "data/ObjectView.h"

class TLcfSkillItem : public TCatalogRecord<TLcfSkillItem> {
 public:
  using TCatalogRecord::TCatalogRecord;
  std::string Name;
  std::string Description;
  std::string Text3, Text4;
  int32_t Setting7;
  uint8_t SkillType;      // 0 normal, 1 teleport, 2 escape, 3 switch
  int32_t CostByPercent;  // non-zero: the cost is a share of the user's max skill points
  int32_t CostPercent;
  int32_t Cost;
  uint8_t Scope;
  int32_t Setting13, Setting14;
  TLcfSound Sound;
  bool Flag18, Flag19;
  int32_t Setting20, Setting21, Setting22, Setting23, Setting24, Setting25;
  std::array<bool, 9> EffectFlags;  // chunks 31..39
  // By condition and by attribute id: the skill changes it. Written trimmed to the tables.
  TLcfByteArray ConditionFlags{0, true};
  TLcfByteArray AttributeFlags{0, true};
  bool Flag45;
  int32_t Setting49;
  TLcfCBAData BattleData;

  void DefineField(int32_t Id, TCatalogVarData& D, bool Reading) override;
  // The ids DefineField adds to the table's: the condition and attribute flags with their counts.
  static std::span<const int32_t> OwnFieldIds();
  // Leaves one battle data entry.
  void Clear() override;

  bool IsSpecialType() const { return SkillType >= 1 && SkillType <= 3; }
  // 1-based; false outside the stored entries.
  bool ConditionFlag(int32_t N) const { return ConditionFlags.At(N) != 0; }
  bool AttributeFlag(int32_t N) const { return AttributeFlags.At(N) != 0; }
  // The skill points paid by a user with MaxSp max skill points; Halved for a user that pays
  // half (a share rounds down, a fixed cost up).
  int32_t SkillPointCost(int32_t MaxSp, bool Halved = false) const;
  static const TFieldTable<TLcfSkillItem>& Fields();
  // Chunks the older edition does not know.
  static std::span<const TChunkIdRun> PrimeLacks();
};

using TLcfSkill = TLcfTable<TLcfSkillItem, &TTableMessages::Skill>;

extern TObjectView<TLcfSkill> LcfSkill;
