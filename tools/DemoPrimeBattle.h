// The older edition's battles in the demo village: a sprite south of the start that the party
// beats (a victory with experience, gold and a drop), a giant north of it that beats the party,
// first with defeat allowed, then, once that was lost, without, and a patch of grass south-west of
// the start that turns the village's encounters with sprites on and off.
#pragma once
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"

namespace demo {

inline constexpr int SpriteTroop = 2, GiantTroop = 3;
// 1 after the sprite was beaten, 2 after the first lost battle with the giant.
inline constexpr int PrimeBattleVariable = 5;
inline constexpr int SpriteExp = 600, SpriteGold = 40;
// 1 while the rustling grass has the sprites stirred up.
inline constexpr int PrimeStirredVariable = 6;
// Left of the start and one down: no other way through the village crosses it.
inline constexpr int RustlingGrassX = 9, RustlingGrassY = 13;

// The village lists the sprite's troop among its encounters; with its encounter rate of 0 only the
// rustling grass (which sets the map's rate to 1, one encounter a step) or a pending encounter set
// from outside meets it.
void AddPrimeEncounters(TLcfMapTreeItem& Village);
// The sprite and the giant, and a troop of each.
void AddPrimeBattleData();
// The sprite one tile south of the start, the giant one tile north; each fought by walking into it.
// The rustling grass: first stepped onto, it sets the map's encounter rate to 1; the next time, to
// 0; and so on in turn.
void AddPrimeBattleEvents(TLcfMap& Map);

}  // namespace demo
