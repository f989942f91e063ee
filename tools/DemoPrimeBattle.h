// The older edition's battles in the demo village: a sprite south of the start that the party
// beats (a victory with experience, gold and a drop), and a giant north of it that beats the party,
// first with defeat allowed, then, once that was lost, without.
#pragma once
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"

namespace demo {

inline constexpr int SpriteTroop = 2, GiantTroop = 3;
// 1 after the sprite was beaten, 2 after the first lost battle with the giant.
inline constexpr int PrimeBattleVariable = 5;
inline constexpr int SpriteExp = 600, SpriteGold = 40;

// The village lists the sprite's troop among its encounters; with its encounter rate of 0 only a
// pending encounter set from outside meets it.
void AddPrimeEncounters(TLcfMapTreeItem& Village);
// The sprite and the giant, and a troop of each.
void AddPrimeBattleData();
// The sprite one tile south of the start, the giant one tile north; each fought by walking into it.
void AddPrimeBattleEvents(TLcfMap& Map);

}  // namespace demo
