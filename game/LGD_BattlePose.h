// The poses of an actor in the newer edition's battle, and the poses of a battler animation set
// they show. The battle scene sets the battle pose; the actor's display moves it on frame by
// frame and draws the set pose it calls for (TLcfgPlayerItem::SetPose).
#pragma once
#include <cstdint>

#include "game/LGD_ActionKind.h"

// What an actor in battle is doing, one byte. Poses 11, 15 and 17 all show the actor idle; 15
// and 17 settle on the next frame into the pose at rest (Condition, Defend or Idle).
enum class TBattlePose : uint8_t {
  Idle = 0,
  FirstHand = 1,   // attacking with the weapon in the first hand
  SecondHand = 2,  // attacking with the weapon in the second hand
  // Shows the set's first attack pose whichever way the actor faces; the battle never sets it.
  FixedAttack = 3,
  StepBack = 4,  // back home after a skill that stepped or jumped forward
  Skill = 5,     // the skill's own set pose (TBattleDisplay::SkillPose)
  UseItem = 6,   // until the item's animation ends, 60 pose-timer units at most
  Dead = 7,
  Hurt = 8,       // after damage; held as UseItem is
  Condition = 9,  // the set pose of the actor's top condition
  Defend = 10,
  RowChange = 11,   // stays until the actor's next action
  Forward = 12,     // moving out to the place the action is shown at
  Return = 13,      // back home after an attack, or after a skill that moved to its target
  Victory = 14,     // the battle never sets it
  BackToIdle = 15,  // the action's display ended, or the actor chose to flee or failed to
  Fleeing = 16,     // the whole party runs
  NoAction = 17,    // the actor's action is none; settles as BackToIdle does
  // Not a pose: the last pose shown (TBattleDisplay::LastPose) before the first.
  NoneShownYet = 18,
};

using TBattlePoseByte = TEnumByte<TBattlePose>;

// The poses of a battler animation set (32 of them, the first twelve named by the editor) that
// the battle poses show. A skill's and a condition's set pose are data, any of the 32.
enum class TSetPose : int32_t {
  Idle = 0,
  AttackRight = 1,
  AttackLeft = 2,
  Dead = 4,
  Hurt = 5,
  Defend = 7,
  WalkLeft = 8,
  WalkRight = 9,
  Victory = 10,
  Item = 11,
};
