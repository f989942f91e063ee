// A display component on the headless backend for driving the scene helpers directly, and a
// scene that paints known pictures, so that captured frames can be probed pixel by pixel.
#pragma once
#include <cstdint>
#include <vector>

#include "media/AuroraDraw.h"
#include "platform/headless/Headless.h"
#include "scenes/GameScenes.h"
#include "tests/testkit/AllocationCount.h"

namespace scenetest {

constexpr int W = 320, H = 240;

// Two pictures whose every pixel says which board and which place it came from, with no pixel
// black, so that a probe tells old from new from black and a shifted copy from a straight one.
inline uint16_t OldPixel(int X, int Y) { return uint16_t(0x8000 | ((Y * 320 + X) % 0x7FFF + 1)); }
inline uint16_t NewPixel(int X, int Y) { return uint16_t((Y * 320 + X) % 0x7FFF + 1); }

// Which picture a scene draws.
enum class TPicture { Old, New, Grey, Black };

struct TPictureScene : TLcfScene {
  TPicture Picture = TPicture::Old;
  int Draws = 0;
  void Draw() override;
};

// Every frame wait records the picture on screen, the board's brightness and the present count.
struct TScreenRig {
  platform::headless::HeadlessBackend& B = platform::headless::InstallHeadless();
  TAuroraDraw Draw;
  TPictureScene Scene;
  std::vector<std::vector<uint16_t>> Frames;
  std::vector<int> Brightness;
  std::vector<uint64_t> Presents;
  // Runs inside every frame wait after the frame was recorded (Frames.size() is its number).
  std::function<void()> OnFrame;

  TScreenRig();
  ~TScreenRig();
  TAuroraBoard& Screen() { return *Draw.Board(); }
  // Paints Picture on the screen at full brightness and presents it.
  void ShowPicture(TPicture Picture);
  const std::vector<uint16_t>& Shown() const { return B.Video().Picture; }
};

uint16_t PictureAt(TPicture P, int X, int Y);
// Every pixel of Frame equals Picture's.
bool IsPicture(const std::vector<uint16_t>& Frame, TPicture P);

using testkit::AllocationCount;

}  // namespace scenetest
