// The older edition's additions to the demo game: a village event that asks a choice, starts the
// one timer, flashes and shakes the screen, waits for a key, shows a picture, calls the save
// screen and erases the picture again, and the picture it shows.
#pragma once
#include "data/LD_Map.h"
#include "tools/DemoCanvas.h"

namespace demo {

inline constexpr const char* PrimeSealName = "Seal";  // folder "Picture"
inline constexpr int PrimeChoiceVariable = 3;         // 1 the first choice, 2 the second
inline constexpr int PrimeKeyVariable = 4;            // the key the event waited for
inline constexpr int PrimeTimerSeconds = 30;

// Adds the event beside the party's start (one tile east) to the village.
void AddPrimeWorldEvents(TLcfMap& Map);
// The picture the event shows: a 48 x 48 seal on a transparent ground.
TCanvas PaintPrimeSeal();

}  // namespace demo
