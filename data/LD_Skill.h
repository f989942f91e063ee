// Skills: texts, cost, scope, sound, effect flags and the conditions and attributes they touch.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "data/LD_ByteArray.h"
#include "data/LD_CBAData.h"
#include "data/LD_Music.h"
#include "data/LD_Table.h"
#include "data/ObjectView.h"

// Whom a skill reaches, seen from its user: one opponent, all opponents, the user itself, one
// member of its own side, its whole side. (An enemy's skill on "one enemy" reaches an actor.)
enum class TSkillScope : uint8_t { Enemy, Enemies, Self, Ally, Allies };

// What a skill does. Types from FirstSubset on are the database's own skill subsets, which the
// newer edition uses as normal skills.
enum class TSkillType : uint8_t { Normal, Teleport, Escape, Switch, FirstSubset };

class TLcfSkillItem : public TCatalogRecord<TLcfSkillItem> {
 public:
  using TClearedWhole = TLcfSkillItem;
  using TCatalogRecord::TCatalogRecord;
  std::string Name;
  std::string Description;
  // Shown when the skill is used in the older edition's battle: after the user's name, then
  // on the next line when not empty.
  std::string UseMessage1, UseMessage2;
  int32_t FailureKind;    // which failure message shows; kind 3 is dodged like an attack
  uint8_t SkillType;      // a TSkillType
  int32_t CostByPercent;  // non-zero: the cost is a share of the user's max skill points
  int32_t CostPercent;
  int32_t Cost;
  uint8_t Scope;      // a TSkillScope
  int32_t SwitchId;   // set ON by a switch skill
  int32_t Animation;  // battle animation
  TLcfSound Sound;
  bool UsableOnMap;           // a switch skill may be used on the map
  bool UsableInBattle;        // a switch skill may be used in battle
  int32_t InvertsConditions;  // non-zero: cures on enemies and inflicts on allies
  int32_t AttackInfluence;
  int32_t SpiritInfluence;
  int32_t Variance;
  int32_t Power;
  int32_t SuccessRate;  // percent
  // Changes HP, SP, attack, defence, spirit, agility; absorbs; ignores defence; the last is kept
  // to be written back, the runtime does not use its meaning.
  std::array<bool, 9> EffectFlags;
  // The place of the flag by which the HP and SP the skill takes go to its user.
  static constexpr size_t AbsorbFlag = 6;
  // By condition and by attribute id: the skill changes it. Written trimmed to the tables.
  TLcfByteArray ConditionFlags{0, true};
  TLcfByteArray AttributeFlags{0, true};
  bool ChangesAttributeRanks;  // raises or lowers the ranks of the attributes it flags
  int32_t Setting49;           // kept to be written back; the runtime does not use its meaning
  TLcfCBAData BattleData;

  void DefineField(int32_t Id, TCatalogVarData& D, bool Reading) override;
  // The ids DefineField adds to the table's: the condition and attribute flags with their counts.
  static std::span<const int32_t> OwnFieldIds();
  // Leaves one battle data entry.
  void Clear() override;

  TSkillType Type() const { return TSkillType(SkillType); }
  // The type the newer edition acts on: a subset's skill is a normal one.
  TSkillType ActsAs() const { return Type() >= TSkillType::FirstSubset ? TSkillType::Normal : Type(); }
  bool IsSpecialType() const { return Type() >= TSkillType::Teleport && Type() <= TSkillType::Switch; }
  TSkillScope ScopeKind() const { return TSkillScope(Scope); }
  // The scope reaches the user's opponents; the user's own side, the user included.
  bool OnOpponents() const { return ScopeKind() <= TSkillScope::Enemies; }
  bool OnOwnSide() const { return ScopeKind() >= TSkillScope::Self && ScopeKind() <= TSkillScope::Allies; }
  bool Absorbs() const { return EffectFlags[AbsorbFlag]; }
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
