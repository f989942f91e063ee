// Terrains: step damage, encounters, vehicle passage, step sound, battle backdrop and the
// battle conditions and placement a battle on the terrain takes.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "data/LD_Music.h"
#include "data/LD_Table.h"
#include "data/ObjectView.h"

class TLcfGroundItem : public TCatalogRecord<TLcfGroundItem> {
 public:
  using TCatalogRecord::TCatalogRecord;
  std::string Name;
  int32_t Damage;                     // hit points lost per step by each party member; negative heals
  int32_t EncounterRate;              // percent
  std::string Backdrop;               // folder "Backdrop"
  bool Passage5, Passage6, Passage7;  // vehicle passage flags, chunks 5..7
  bool AirshipLanding;
  uint8_t Setting11;
  TLcfSound StepSound;
  bool SoundOnDamageOnly;
  int32_t BackgroundKind;  // backdrop image or background layers
  std::string Text21;
  bool Flag22, Flag23;
  int32_t Setting24, Setting25;
  bool Flag30;
  std::string Text31;
  bool Flag32, Flag33;
  int32_t Setting34, Setting35;
  int32_t ConditionBits;                    // bits 1, 2, 4, 8: battle conditions 1..4 may occur here
  std::array<int32_t, 4> ConditionChances;  // percent for battle conditions 1..4
  int32_t Setting45;
  int32_t PlacementBase;   // chunk 46: battler y base
  int32_t PlacementAngle;  // chunk 47: thousandths of a radian
  int32_t PlacementDepth;  // chunk 48

  // The battle condition of a battle starting here: for conditions 1..4 in order, the first
  // whose bit is set and for which Rnd(100) is below its chance; otherwise 0.
  int32_t RollBattleCondition(const std::function<int(int)>& Rnd) const;
  int32_t RollBattleCondition() const;
  static const TFieldTable<TLcfGroundItem>& Fields();
  // Chunks the older edition does not know.
  static std::span<const TChunkIdRun> PrimeLacks();
};

using TLcfGround = TLcfTable<TLcfGroundItem, &TTableMessages::Ground>;

extern TObjectView<TLcfGround> LcfGround;
