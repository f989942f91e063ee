// The older edition's battles in the demo village: a sprite a few steps north-east of the start
// that the party beats (a victory with experience, gold and a drop), a giant by the garden that
// beats the party, first with defeat allowed, then, once that was lost, without, each time only
// after the player said yes to a question that tells how it ends, and the sprites' meadow between
// the two houses, a patch of tall grass fenced by bushes, where the sprites are met at random.
#pragma once
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"

namespace demo {

inline constexpr int SpriteTroop = 2, GiantTroop = 3;
// Where they stand: away from the start, so that a new player first walks and looks around.
inline constexpr int SpriteX = 12, SpriteY = 10;
inline constexpr int GiantX = 17, GiantY = 9;
// 1 after the sprite was beaten, 2 after the first lost battle with the giant.
inline constexpr int PrimeBattleVariable = 5;
// The heroes start at level 1 on the older edition's default curve, which asks 30 experience for
// level 2, 84 for 3 and 172 for 4: a sprite lifts them one level at each of their first two
// fights, and then more slowly, as a weak foe should.
inline constexpr int SpriteExp = 50, SpriteGold = 40;
// The meadow: tall grass from (PrimeMeadowLeft, PrimeMeadowTop) to (PrimeMeadowRight,
// PrimeMeadowBottom) between the houses, closed by a row of bushes below it but for its gate; a
// sign beside the gate says who lives there.
inline constexpr int PrimeMeadowLeft = 8, PrimeMeadowTop = 1, PrimeMeadowRight = 11, PrimeMeadowBottom = 3;
inline constexpr int PrimeMeadowGateX = 10, PrimeMeadowGateY = 4;
inline constexpr int PrimeMeadowSignX = 12, PrimeMeadowSignY = 4;
// The encounter rate in the meadow: a sprite within a few steps.
inline constexpr int PrimeMeadowRate = 2;

// The village lists the sprite's troop among its encounters; its encounter rate of 0 keeps them
// away but in the meadow (or from a pending encounter set from outside).
void AddPrimeEncounters(TLcfMapTreeItem& Village);
// The meadow's tall grass and its fence of bushes; before the lower layer's autotiles are fitted.
void PaintPrimeMeadow(TLcfMap& Village);
// The sprite and the giant, and a troop of each.
void AddPrimeBattleData();
// The sprite and the giant, each met by walking into it: the sprite fights at once, the giant
// first asks with a choice of "Ja" and "Nein" and fights only after "Ja".
// The meadow's gate and its first tile inside: the first step in sets the map's encounter rate to
// PrimeMeadowRate, the step out through the gate back to 0, and neither step meets a sprite
// itself (their events take the place of an encounter). The sign beside the gate.
void AddPrimeBattleEvents(TLcfMap& Map);

}  // namespace demo
