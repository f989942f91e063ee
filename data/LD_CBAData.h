// Battle data of a skill or an item: one entry per battler animation set.
#pragma once
#include <algorithm>
#include <cstdint>

#include "data/LD_Table.h"

class TLcfCBADataItem : public TCatalogRecord<TLcfCBADataItem> {
 public:
  using TClearedWhole = TLcfCBADataItem;
  // Missile target modes for an attack on all enemies; an attack on one enemy always flies at
  // that enemy.
  static constexpr int32_t MissileAtCentre = 0, MissileAtEach = 1, MissileInTurn = 2;

  using TCatalogRecord::TCatalogRecord;
  // Kept to be written back; the runtime does not use their meaning.
  int32_t Setting2, Setting3, Setting4;

  // What the battle display makes of the fields. Each comment says why that field: what its type
  // and default fit, given that a record left at its defaults shows a plain attack (no movement,
  // no afterimages, no projectile, the set's first weapon entry).

  // An integer from 0 that counts up the ways to come nearer (0 none, 1 a step, 2 a jump, 3 to
  // the target).
  int32_t Movement;
  // An on/off integer beside the movement, off by default, for the trail of a movement.
  int32_t Afterimages;
  // An on/off integer before the missile flag, off by default: the missile flies straight
  // unless set to arc.
  int32_t MissileArcs;
  // The record's only boolean, false by default, so a weapon throws nothing unless marked.
  bool IsMissile;
  // Next to the missile flag; where a missile at all enemies flies (the Missile* modes).
  int32_t MissileTarget;
  // After the missile flag; the missile's speed 0, 1 or 2, 0 (the fastest) by default.
  int32_t MissileSpeed;
  // The one field defaulting to 1, the id of the set's first weapon entry (ids count from 1).
  int32_t WeaponEntry;
  // Its default 3 is the set's skill pose ("Spez. Technik", the fourth of the named poses).
  int32_t SkillPose;
  static const TFieldTable<TLcfCBADataItem>& Fields();

  // The missile speed as the display takes it: values outside 0..2 go to the nearer end.
  int32_t ClampedMissileSpeed() const { return std::clamp(MissileSpeed, 0, 2); }
};

using TLcfCBAData = TLcfTable<TLcfCBADataItem, &TTableMessages::CBAData>;
