// What the party and the actors ask of objects that other units own: the message pool and the
// battle scene (a layer above this one), the screen, the teleport list, the hero and the
// map's events. Each owner installs its functions when it is made; an empty function gets the
// answer given beside it, the state of a game that has none of these objects.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

struct TLcfgHooks {
  // One line for the message pool; an empty line ends a group (level-up lines).
  std::function<void(const std::string& Line)> PoolMessage;
  // A flash of the whole screen, colour channels 0..31 (the step damage of conditions).
  std::function<void(int32_t Red, int32_t Green, int32_t Blue, int32_t Strength, int32_t Frames)> FlashScreen;
  // Entries of the teleport list, the escape target included (1 without one).
  std::function<int32_t()> TeleportTargetCount;
  // Map id of the escape target, entry 0 of the teleport list (0 without one).
  std::function<int32_t()> EscapeTargetMap;
  // The hero is in the air (aboard the airship); false without one.
  std::function<bool()> HeroAirborne;
  // Refreshes the pages of every map event (a timer's whole second passed).
  std::function<void()> RefreshMapEvents;
  // The hero takes the walking graphic of the party's new leader (after the party is loaded).
  std::function<void()> RefreshHeroGraphic;
  // The battle condition of the running battle: 0 normal, 1 initiative, 2 back attack,
  // 3 surround, 4 pincer (0 outside battle).
  std::function<int32_t()> BattleCondition;

  void PoolLine(const std::string& Line) const {
    if (PoolMessage) PoolMessage(Line);
  }
  void Flash(int32_t Red, int32_t Green, int32_t Blue, int32_t Strength, int32_t Frames) const {
    if (FlashScreen) FlashScreen(Red, Green, Blue, Strength, Frames);
  }
  int32_t TeleportCount() const { return TeleportTargetCount ? TeleportTargetCount() : 1; }
  int32_t EscapeMap() const { return EscapeTargetMap ? EscapeTargetMap() : 0; }
  bool Airborne() const { return HeroAirborne ? HeroAirborne() : false; }
  void RefreshEvents() const {
    if (RefreshMapEvents) RefreshMapEvents();
  }
  void RefreshHero() const {
    if (RefreshHeroGraphic) RefreshHeroGraphic();
  }
  int32_t Condition() const { return BattleCondition ? BattleCondition() : 0; }
};

// The one set of hooks. Tests that install hooks put back a default set when they end.
extern TLcfgHooks LcfgHooks;
