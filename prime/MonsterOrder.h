// How the older edition draws its troop: the shown enemies sorted by a drawing key, then the
// running battle animation over them.
#pragma once
#include <cstdint>
#include <vector>

class TAuroraBoard;
class TLcfgMonster;

// One shown enemy in the drawing list.
struct TMonsterOrder {
  int32_t Index = 0;  // troop index
  int32_t Key = 0;    // the enemy's DrawOrderKey: lower draws first
};

// Every enemy that is shown, sorted by key ascending; of equal keys the higher troop index
// comes first.
std::vector<TMonsterOrder> MonsterDrawOrder(const TLcfgMonster& Troop);

// The enemies in that order; then, while an animation with an id above 0 runs on a target of -1
// or above, its frame (counter div 2) at (160, 80) for an animation of the screen, else on the
// target enemy or on every listed enemy for -1. An animation on the screen target (-2) only
// flashes and sounds.
void DrawBattle(TLcfgMonster& Troop, TAuroraBoard& Board);
