// The game-wide run-time state that is not tied to a map, a character or the party.
#pragma once
#include <cstdint>

class TLcfgSystem {
 public:
  // Scene id the frame loop runs: 0 map, 1 menu, 2 battle, 3 shop, 4 name entry,
  // 5 save and load, 6 title, 7 game over, 8 debug.
  uint8_t SceneRequest = 0;
  // Passes of the frame loop since the game started.
  int32_t FrameCounter = 0;

  void Clear() {
    SceneRequest = 0;
    FrameCounter = 0;
  }
};

// The one system state object, owned by the main form; null before it is made.
extern TLcfgSystem* LcfgSystem;
