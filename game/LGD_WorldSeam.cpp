#include "game/LGD_WorldSeam.h"

#include "data/Random.h"

TLcfgWorldHooks& WorldHooks() {
  static TLcfgWorldHooks Hooks;
  return Hooks;
}

namespace world {
namespace {
bool Ask(const std::function<bool()>& F) { return F && F(); }
int Number(const std::function<int()>& F) { return F ? F() : 0; }
}  // namespace
bool InterpreterRunning() { return Ask(WorldHooks().InterpreterRunning); }
bool CommonEventWaiting() { return Ask(WorldHooks().CommonEventWaiting); }
bool MessageShown() { return Ask(WorldHooks().MessageShown); }
bool TestPlay() { return Ask(WorldHooks().TestPlay); }
int ShakeX() { return Number(WorldHooks().ShakeX); }
int ShakeY() { return Number(WorldHooks().ShakeY); }
int Rand(int N) { return WorldHooks().Random ? WorldHooks().Random(N) : Random(N); }
}  // namespace world
