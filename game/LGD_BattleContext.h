// What the battle scene decides for the battle it runs, and the moments it must hear of from the
// battlers. The scene owns one context for the battle and publishes it through LcfgBattleContext;
// the troop and the actors read it while they set up and run, and SetupTroop writes the fixed
// condition back.
#pragma once
#include <cstdint>
#include <functional>

#include "data/LD_Battle.h"
#include "data/ObjectView.h"

class TLcfAnimationGraphic;
class TLcfgPlayerItem;
class TLcfgUnitItem;

// The scene's side of the battlers' display: an actor's attack reaching the moment a hit shows,
// and its action display reaching its end. Tests fake it.
class TLcfgBattleListener {
 public:
  virtual ~TLcfgBattleListener() = default;
  // Hit is the hit of this hand shown now, from 0 (a second blow counts on; the second hand
  // starts again from 0).
  virtual void HitMoment(TLcfgPlayerItem& Actor, int32_t Hit) = 0;
  // The actor stands where its skill is shown and takes the skill's pose.
  virtual void SkillPoseBegins(TLcfgPlayerItem& /*Actor*/) {}
  // The skill pose has been shown and no animation runs: true while the scene plays one more
  // animation (the skill thrown back) that the pose waits for before it asks again.
  virtual bool SkillPoseShown(TLcfgPlayerItem& /*Actor*/) { return false; }
  // The attack or skill poses are over and the actor is on its way home (or home).
  virtual void ActionDisplayEnded(TLcfgPlayerItem& Actor) = 0;
};

struct TLcfgBattleContext {
  TBattleCondition Condition = TBattleCondition::Normal;
  int32_t Layout = 0;   // the battle layout value
  int32_t Terrain = 0;  // terrain id; 0 or less for none
  bool FirstStrike = false;
  bool AutoBattle = false;          // every actor acts by itself
  bool InterpreterRunning = false;  // the battle interpreter holds the battlers still
  TLcfgBattleListener* Listener = nullptr;
};

// The running battle's context; outside battle an empty context of a normal battle.
extern TObjectView<TLcfgBattleContext> LcfgBattleContext;

// Whether a battle runs: its scene has published its context and not yet taken it back.
bool LcfgBattleRunning();

// The running battle's condition: the context's, else the host's (normal outside battle).
TBattleCondition LcfgBattleCondition();

// Whom a battle animation plays on: one battler by its party or troop index (0 and up), or one of
// these.
enum class TAnimationTarget : int32_t { All = -1, Screen = -2 };
constexpr int32_t AnimationTargetCode(TAnimationTarget T) { return static_cast<int32_t>(T); }

// One frame of a battle animation playing on one side: Counter is the frame count after this
// frame, Frames the animation's frame count, Target a member index or a TAnimationTarget code. The screen
// flashes and shakes, the target members flash and shake, the frame's sounds play on odd counts. False, with
// nothing done, once the animation has ended: at twice its frame count, for the screen at twice its last
// timing frame. Without Shakes (the older battle) neither the members nor the screen shake.
bool LcfgStepBattleAnimation(TLcfAnimationGraphic& Graphic, int32_t Frames, int32_t Counter, int32_t Target,
                             int32_t MemberCount, const std::function<TLcfgUnitItem*(int32_t)>& Member,
                             bool Shakes = true);
