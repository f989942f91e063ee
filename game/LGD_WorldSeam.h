// What the map world asks of the parts of the game that sit around it: the event interpreter, the
// message window and the map scene. Each hook is
// empty until its owner fills it; an empty hook answers as an idle, empty counterpart would
// (no event running, no message shown).
#pragma once
#include <cstdint>
#include <functional>
#include <string>

// A battle the hero's encounter hands to the battle scene.
struct TLcfgEncounterBattle {
  int32_t TroopId = 0;
  int32_t Layout = 0;
  int32_t Condition = 0;  // 0 normal
  std::string Backdrop;
  int32_t TerrainId = 0;
  bool EscapeAllowed = true;
  bool DefeatEndsGame = true;
  bool StartedByEvent = false;
  bool FirstStrike = false;
};

struct TLcfgWorldHooks {
  // ---- interpreter, common events, message window, scenes
  std::function<bool()> InterpreterRunning;                      // the map interpreter runs an event
  std::function<bool()> CommonEventWaiting;                      // a common event is ready to start by itself
  std::function<bool()> MessageShown;                            // the message window is shown
  std::function<bool()> TestPlay;                                // the program runs a test play
  std::function<void(const TLcfgEncounterBattle&)> StartBattle;  // hands the battle over

  // ---- random numbers: 0 .. N-1
  std::function<int(int N)> Random;
};

// The one set of hooks; the owners fill theirs when they are made.
TLcfgWorldHooks& WorldHooks();

// The calls the map world makes through the hooks, with the idle answers of an empty hook.
namespace world {
bool InterpreterRunning();
bool CommonEventWaiting();
bool MessageShown();
bool TestPlay();
int Rand(int N);
}  // namespace world
