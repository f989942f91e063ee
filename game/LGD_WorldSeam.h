// What the map world asks of the parts of the game that sit around it: the event interpreter, the
// message window, the map scene and the party. Each hook is
// empty until its owner fills it; an empty hook answers as an idle, empty counterpart would
// (no event running, no message shown, no party member).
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

  // ---- the party (its members, their walking graphic, steps, terrain)
  std::function<int32_t()> MemberCount;
  // The first member's walking graphic: file, index, transparency.
  std::function<void(std::string& File, int32_t& Index, int32_t& Transparency)> LeaderGraphic;
  std::function<void()> CountStep;  // the party's step counter and every member's step update
  // Member I's hit points, their change (the party keeps them within its own bounds), and
  // whether the member takes no damage from terrain.
  std::function<int32_t(int32_t I)> MemberHp;
  std::function<void(int32_t I, int32_t Hp)> SetMemberHp;
  std::function<bool(int32_t I)> MemberImmuneToTerrain;
  std::function<bool(int32_t ItemId)> HasItem;
  std::function<bool(int32_t ActorId)> HasActor;
  std::function<int32_t()> Timer1Seconds;
  std::function<int32_t()> Timer2Seconds;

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
