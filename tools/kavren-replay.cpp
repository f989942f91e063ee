// kavren-replay --edition nova|prime --game DIR [--frames N] [--script FILE] [--capture DIR]
//               [--seed N] [--registry DIR] [-- ARGS...]
#include <string>
#include <vector>

#include "tools/Replay.h"

int main(int Argc, char** Argv) {
  return ReplayMain(std::vector<std::string>(Argv + (Argc > 0 ? 1 : 0), Argv + Argc));
}
