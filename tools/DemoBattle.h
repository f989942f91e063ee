// The active-time battles in the demo: the heroes' battlers (a sheet of their poses and a battler
// set per hero), and a trial in the village: a tester who, when the player says yes to her warning,
// leaves the party at 1 HP beside the field's crystal, so that its guards and the field's blobs
// can beat it.
#pragma once
#include "data/LD_Map.h"
#include "tools/DemoCanvas.h"

namespace demo {

inline constexpr const char* BattlerSheetName = "Heroes";  // folder "BattleCharSet"

// 144 x 288: for each hero a row of three 48 x 48 cells standing, facing left, in the hero's
// clothes (rows 0..2), then a row of that hero fallen (rows 3..5).
TCanvas PaintBattlers();
// A battler set per hero, every pose on the hero's standing row but death on the fallen one;
// each hero of the database takes its set and a place of its own. Nothing for the older edition, which has no
// battlers.
void AddBattlerSets();
// The trial two tiles south of the start: walking into her asks whether to take it.
void AddBattleTrialEvents(TLcfMap& Village);

}  // namespace demo
