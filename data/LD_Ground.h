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
  using TClearedWhole = TLcfGroundItem;
  using TCatalogRecord::TCatalogRecord;
  std::string Name;
  int32_t Damage;         // hit points lost per step by each party member; negative heals
  int32_t EncounterRate;  // percent
  std::string Backdrop;   // folder "Backdrop"
  bool BoatPassage, ShipPassage, AirshipPassage;  // the vehicle may move onto the terrain
  bool AirshipLanding;
  uint8_t BushDepth;  // how a character on the terrain is drawn half hidden
  TLcfSound StepSound;
  bool SoundOnDamageOnly;
  int32_t BackgroundKind;  // backdrop image or background layers
  // The background layers of a battle here: an image each, scrolling by itself horizontally
  // and vertically at its speeds; the second is shown only when set.
  std::string Background1;
  bool Background1ScrollH, Background1ScrollV;
  int32_t Background1SpeedH, Background1SpeedV;
  bool Background2Shown;
  std::string Background2;
  bool Background2ScrollH, Background2ScrollV;
  int32_t Background2SpeedH, Background2SpeedV;
  int32_t ConditionBits;                    // bits 1, 2, 4, 8: battle conditions 1..4 may occur here
  std::array<int32_t, 4> ConditionChances;  // percent for battle conditions 1..4
  int32_t Setting45;                        // kept to be written back; the runtime does not use its meaning
  int32_t PlacementBase;                    // battler y base
  int32_t PlacementAngle;                   // thousandths of a radian
  int32_t PlacementDepth;                   // how far the formation spreads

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
