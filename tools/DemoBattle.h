// The active-time battles in the demo: the heroes' battlers (a sheet of their poses and a battler
// set per hero), and a trial in the village: a tester who, when the player says yes to her warning,
// takes the party at 1 HP beside the field's crystal into the crystal's own fight, which its guards
// win, and gives it its strength back afterwards.
#pragma once
#include "data/LD_Map.h"
#include "tools/DemoCanvas.h"

namespace demo {

inline constexpr const char* BattlerSheetName = "Heroes";  // folder "BattleCharSet"

// 144 x 1152: rows of three 48 x 48 cells of a hero facing left, in the hero's clothes, one row
// per hero (0..2) for each look in turn: standing, fallen, striking with a sword, casting,
// hurt, guarding, walking, cheering.
TCanvas PaintBattlers();
// A battler set per hero, each pose on the hero's row of the look it shows (attack: striking,
// skill and item: casting, death: fallen, damage and condition: hurt, defence: guarding, the
// walks: walking, victory: cheering, the rest standing); each hero of the database takes its set
// and a place of its own. Nothing for the older edition, which has no battlers.
void AddBattlerSets();
// Every skill and item, for each hero, shows the set's skill pose (drawn as casting). Nothing for
// the older edition.
void AddBattleData();
// The trial two tiles south of the start: walking into her asks whether to take it; once the
// crystal is free she only says so.
void AddBattleTrialEvents(TLcfMap& Village);

}  // namespace demo
