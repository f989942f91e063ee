// What the battle scene decides for the battle it runs, and the moments it must hear of from the
// battlers. The scene owns one context for the battle and publishes it through LcfgBattleContext;
// the troop and the actors read it while they set up and run, and SetupTroop writes the fixed
// condition back.
#pragma once
#include <cstdint>

class TLcfgPlayerItem;

// The scene's side of the battlers' display: an actor's attack reaching the moment a hit shows,
// and its action display reaching its end. Tests fake it.
class TLcfgBattleListener {
 public:
  virtual ~TLcfgBattleListener() = default;
  // Hit is the hit of this action shown now, from 0 (a second hand, a second blow or the next
  // enemy of a missile that hits all count on).
  virtual void HitMoment(TLcfgPlayerItem& Actor, int32_t Hit) = 0;
  // The attack or skill poses are over and the actor is on its way home (or home).
  virtual void ActionDisplayEnded(TLcfgPlayerItem& Actor) = 0;
};

struct TLcfgBattleContext {
  static constexpr int32_t Normal = 0, Initiative = 1, BackAttack = 2, Surround = 3, Pincer = 4;

  int32_t Condition = Normal;
  int32_t Layout = 0;   // the battle layout value
  int32_t Terrain = 0;  // terrain id; 0 or less for none
  bool FirstStrike = false;
  bool AutoBattle = false;          // every actor acts by itself
  bool InterpreterRunning = false;  // the battle interpreter holds the battlers still
  TLcfgBattleListener* Listener = nullptr;
};

// The running battle's context; null outside battle.
extern TLcfgBattleContext* LcfgBattleContext;

// The running battle's condition: the context's, else the battle-condition hook's (0 outside
// battle).
int32_t LcfgBattleCondition();
