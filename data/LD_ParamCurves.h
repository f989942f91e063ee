// What actors and classes share: parameter curves by level and the battle-command slots.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

// Six parameters (0 max hit points, 1 max skill points, 2 attack, 3 defence, 4 spirit,
// 5 agility) at levels 1..99, entry Param * 99 + Level - 1, 16-bit each.
using TLcfParamCurves = std::array<uint16_t, 6 * 99>;

// Every entry 1, except max skill points, 0 at every level.
const TLcfParamCurves& DefaultParamCurves();
// 0 for a parameter outside 0..5 or a level outside 1..99. Inline: every actor's reset asks it.
inline int32_t ParamCurveAt(const TLcfParamCurves& Curves, int32_t Param, int32_t Level) {
  if (Param < 0 || Param > 5 || Level < 1 || Level > 99) return 0;
  return Curves[static_cast<size_t>(Param * 99 + Level - 1)];
}

// The older edition's curves: the same six parameters at levels 1..50, entry Param * 50 +
// Level - 1.
using TLcfPrimeParamCurves = std::array<uint16_t, 6 * 50>;

// Max hit and skill points from the first growth table, attack and defence from the second,
// spirit and agility from the third.
const TLcfPrimeParamCurves& PrimeDefaultParamCurves();
// 0 for a parameter outside 0..5 or a level outside 1..50.
int32_t PrimeParamCurveAt(const TLcfPrimeParamCurves& Curves, int32_t Param, int32_t Level);
// Nothing outside those ranges.
void SetPrimeParamCurveAt(TLcfPrimeParamCurves& Curves, int32_t Param, int32_t Level, int32_t Value);

// Seven battle command ids, -1 for an empty slot; only slots 0..5 are used.
using TLcfBattleCommands = std::array<int32_t, 7>;

// The command of slot 0..5; -1 for any other slot.
inline int32_t BattleCommandAt(const TLcfBattleCommands& Commands, int32_t Slot) {
  return Slot >= 0 && Slot <= 5 ? Commands[static_cast<size_t>(Slot)] : -1;
}
