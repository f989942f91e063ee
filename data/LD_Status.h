// Conditions: their look, chances by rank, battle effects and messages.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "data/LD_Table.h"
#include "data/ObjectView.h"

// How long a condition lasts: to the end of the battle, or on after it.
enum class TStatusKind : uint8_t { EndsWithBattle, Lasting };

// Which way a condition moves HP or SP each turn and every so many steps; any other value moves
// neither.
enum class TStatusChange : int32_t { Lose, Gain };

// What a condition does to its holder's actions in battle.
enum class TStatusRestriction : uint8_t { None, CannotAct, AttacksOpponents, AttacksAllies };

class TLcfStatusItem : public TCatalogRecord<TLcfStatusItem> {
 public:
  using TClearedWhole = TLcfStatusItem;
  using TCatalogRecord::TCatalogRecord;
  std::string Name;
  uint8_t Kind;                    // a TStatusKind
  int32_t Color;                   // colour of the name
  int32_t Priority;                // the shown condition has the highest; ties to the higher id
  uint8_t Restriction;             // a TStatusRestriction; the opponents or allies are attacked at random
  std::array<int32_t, 5> Chances;  // percent for ranks 0..4
  int32_t HoldTurns;               // turns before the release chance is rolled
  // Percent chance each turn to be released; above 0 a lasting condition also ends with the
  // battle, and at 0 a condition that stops acting leaves its holder helpless.
  int32_t ReleaseChance;
  int32_t DamageReleaseChance;         // percent chance to be released by damage
  int32_t ParamEffect;                 // 0 halves, 1 doubles the affected parameters
  std::array<bool, 4> AffectedParams;  // attack, defence, spirit, agility
  int32_t HitRate;                     // physical hit rate in percent while the condition lasts
  // Every attack misses its holder; skills are thrown back; the equipment cannot change.
  std::array<bool, 3> SpecialEffects;
  int32_t BattlePose;      // the battler pose shown while it is the top condition
  bool SealsAttackSkills;  // skills whose attack influence reaches the level cannot be used
  int32_t AttackSealLevel;
  bool SealsSpiritSkills;  // skills whose spirit influence reaches the level cannot be used
  int32_t SpiritSealLevel;
  int32_t HpChangeKind;  // a TStatusChange
  int32_t SpChangeKind;  // a TStatusChange
  // For actors, for enemies, already affected, each turn, released.
  std::array<std::string, 5> Messages;
  // The places of TurnAndStepChanges: HP each turn as a percent of the maximum and fixed, then
  // the steps between HP changes on the map and the amount; the same four for SP.
  enum TTurnAndStepSlot : size_t {
    HpTurnPercent,
    HpTurnFixed,
    HpStepInterval,
    HpStepAmount,
    SpTurnPercent,
    SpTurnFixed,
    SpStepInterval,
    SpStepAmount,
    TurnAndStepSlots
  };
  std::array<int32_t, TurnAndStepSlots> TurnAndStepChanges;

  // Condition 1 has other defaults for its kind, colour, priority and restriction.
  void Clear() override;
  // Condition 1 writes its colour and priority whatever they are, and leaves out the two
  // messages its load empties.
  void DefineField(int32_t Id, TCatalogVarData& D, bool Reading) override;
  static std::span<const int32_t> OwnFieldIds();
  // Each is read into the same member whatever the condition.
  static std::span<const int32_t> ReadInPlaceIds() { return OwnFieldIds(); }
  // Condition 1 keeps no already-affected and each-turn messages.
  void LoadFromStream(TByteReader& Stream) override;
  bool EndsWithBattle() const { return Kind == uint8_t(TStatusKind::EndsWithBattle); }
  bool Lasts() const { return Kind == uint8_t(TStatusKind::Lasting); }
  bool Restricts(TStatusRestriction R) const { return Restriction == uint8_t(R); }
  bool LosesHp() const { return HpChangeKind == int32_t(TStatusChange::Lose); }
  bool GainsHp() const { return HpChangeKind == int32_t(TStatusChange::Gain); }
  bool LosesSp() const { return SpChangeKind == int32_t(TStatusChange::Lose); }
  bool GainsSp() const { return SpChangeKind == int32_t(TStatusChange::Gain); }
  int32_t ChanceByRank(int32_t Rank) const {
    return Rank >= 0 && Rank < 5 ? Chances[static_cast<size_t>(Rank)] : 0;
  }
  static const TFieldTable<TLcfStatusItem>& Fields();
  // Chunks the older edition does not know.
  static std::span<const TChunkIdRun> PrimeLacks();
};

using TLcfStatus = TLcfTable<TLcfStatusItem, &TTableMessages::Status>;

extern TObjectView<TLcfStatus> LcfStatus;
// Number of conditions of the database; unlimited while there is none.
int32_t StatusCount();
