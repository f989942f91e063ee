/*
 * Answers the map world's questions through one shared set of hooks, made on first use; an empty
 * hook answers false, and an empty random hook falls back to Random.
 */
#include "game/LGD_WorldSeam.h"

#include "data/Random.h"

TLcfgWorldHooks& WorldHooks() {
  static TLcfgWorldHooks Hooks;
  return Hooks;
}

namespace world {
namespace {
bool Ask(const std::function<bool()>& F) { return F && F(); }
}  // namespace
bool InterpreterRunning() { return Ask(WorldHooks().InterpreterRunning); }
bool CommonEventWaiting() { return Ask(WorldHooks().CommonEventWaiting); }
bool MessageShown() { return Ask(WorldHooks().MessageShown); }
bool TestPlay() { return Ask(WorldHooks().TestPlay); }
int Rand(int N) { return WorldHooks().Random ? WorldHooks().Random(N) : Random(N); }
}  // namespace world
