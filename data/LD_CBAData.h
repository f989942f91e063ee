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
  int32_t Setting2, Setting3, Setting4, Setting5, Setting6, Setting7;
  bool Flag8;
  int32_t Setting9, Setting12, Setting13, Setting14;
  static const TFieldTable<TLcfCBADataItem>& Fields();

  // What the battle display makes of the fields. Each comment says why that field: what its type
  // and default fit, given that a record left at its defaults shows a plain attack (no movement,
  // no afterimages, no projectile, the set's first weapon entry).

  // 5: an integer from 0 that counts up the ways to come nearer (0 none, 1 a step, 2 a jump,
  // 3 to the target).
  int32_t Movement() const { return Setting5; }
  // 6: an on/off integer beside the movement, off by default, for the trail of a movement.
  bool Afterimages() const { return Setting6 != 0; }
  // 14: its default 3 is the set's skill pose ("Spez. Technik", the fourth of the named poses).
  int32_t SkillPose() const { return Setting14; }
  // 13: the one field defaulting to 1, the id of the set's first weapon entry (ids count from 1).
  int32_t WeaponEntry() const { return Setting13; }
  // 8: the record's only boolean, false by default, so a weapon throws nothing unless marked.
  bool IsMissile() const { return Flag8; }
  // 12: after the missile flag; the missile's speed 0, 1 or 2, 0 (the fastest) by default.
  int32_t MissileSpeed() const { return std::clamp(Setting12, 0, 2); }
  // 9: next to the missile flag; where a missile at all enemies flies (the Missile* modes).
  int32_t MissileTarget() const { return Setting9; }
  // 7: an on/off integer before the missile flag, off by default: the missile flies straight
  // unless set to arc.
  bool MissileArcs() const { return Setting7 != 0; }
};

using TLcfCBAData = TLcfTable<TLcfCBADataItem, &TTableMessages::CBAData>;
