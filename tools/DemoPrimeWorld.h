// The older edition's additions to the demo game: a village event that asks a choice and, on "Ja",
// sets a trial against the one timer: it flashes and shakes the screen, says what to do, starts
// the timer and watches the keys; a key in time passes (the timer stopped, a picture shown, the
// save screen called and the picture erased again), the time run out fails it as it runs out.
// The picture it shows.
#pragma once
#include "data/LD_Map.h"
#include "tools/DemoCanvas.h"

namespace demo {

inline constexpr const char* PrimeSealName = "Seal";  // folder "Picture"
inline constexpr int PrimeChoiceVariable = 3;         // 1 the first choice, 2 the second
inline constexpr int PrimeKeyVariable = 4;            // the key that ended the wait; 0: the time ran out
inline constexpr int PrimeTrialVariable = 6;          // 1 the trial passed, 2 its time ran out
inline constexpr int PrimeTimerSeconds = 30;

// Adds the event beside the party's start (one tile east) to the village.
void AddPrimeWorldEvents(TLcfMap& Map);
// The picture the event shows: a 48 x 48 seal on a transparent ground.
TCanvas PaintPrimeSeal();

}  // namespace demo
