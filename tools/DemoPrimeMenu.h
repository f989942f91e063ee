// The older edition's additions to the demo village: a quartermaster for the menu's whole-game
// test.
#pragma once
#include "data/LD_Map.h"

namespace demo {

// Two steps left of the start.
inline constexpr int QuartermasterX = 8, QuartermasterY = 12;
// HP the first member loses when he talks.
inline constexpr int QuartermasterWound = 30;
// On once the quartermaster has handed over his gifts.
inline constexpr int PrimeQuartermasterSwitch = 3;

void AddPrimeMenuEvents(TLcfMap& Map);

}  // namespace demo
