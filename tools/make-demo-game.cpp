// make-demo-game DIR: writes the demo game into DIR.
#include <cstdio>
#include <exception>

#include "tools/DemoGame.h"

int main(int Argc, char** Argv) {
  if (Argc != 2) {
    std::fprintf(stderr, "usage: make-demo-game DIR\n");
    return 2;
  }
  try {
    demo::MakeDemoGame(Argv[1]);
  } catch (const std::exception& E) {
    std::fprintf(stderr, "make-demo-game: %s\n", E.what());
    return 1;
  }
  return 0;
}
