// The demo game for 100,000 frames in the whole program, with keys that walk, talk, open the menu
// and save in slot 1 over and over: the run ends without error and its memory stays flat.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <vector>

#include "game/LGD_System.h"
#include "platform/KeyState.h"
#include "tests/scenes/GameRig.h"
#include "tools/DemoGame.h"

namespace vk = platform::vk;

namespace {

// Resident memory in bytes.
long ResidentBytes() {
  std::ifstream Statm("/proc/self/statm");
  long Size = 0, Resident = 0;
  Statm >> Size >> Resident;
  return Resident * sysconf(_SC_PAGESIZE);
}

TEST(Soak, HundredThousandFramesOfWalkingTalkingAndSaving) {
  gametest::GameRig R(false);
  demo::MakeDemoGame(R.Dir.Path());
  R.MaxFrames = 100000;
  // One round of 1,200 frames, after the title: walk east and back, talk, close what was said,
  // the menu's Save (its fifth command), save in the slot offered, leave the menu.
  struct TKey {
    uint32_t At;
    int Key;
    bool Down;
  };
  const std::vector<TKey> Round = {
      {0, vk::Right, true},    {40, vk::Right, false},   {60, vk::Left, true},    {100, vk::Left, false},
      {120, vk::Return, true}, {122, vk::Return, false}, {200, vk::Return, true}, {202, vk::Return, false},
      {260, vk::Return, true}, {262, vk::Return, false}, {400, vk::Escape, true}, {402, vk::Escape, false},
      {480, vk::Down, true},   {482, vk::Down, false},   {500, vk::Down, true},   {502, vk::Down, false},
      {520, vk::Down, true},   {522, vk::Down, false},   {540, vk::Down, true},   {542, vk::Down, false},
      {580, vk::Return, true}, {582, vk::Return, false}, {700, vk::Return, true}, {702, vk::Return, false},
      {840, vk::Escape, true}, {842, vk::Escape, false},
  };
  constexpr uint32_t FirstRound = 300, RoundLength = 1200;
  std::vector<long> Memory;
  int32_t Saves = 0;
  R.OnFrame = [&] {
    if (R.Frame == 200) R.B.App().KeyEvent(vk::Return, true);  // New game
    if (R.Frame == 202) R.B.App().KeyEvent(vk::Return, false);
    if (R.Frame >= FirstRound) {
      const uint32_t T = (R.Frame - FirstRound) % RoundLength;
      for (const TKey& K : Round)
        if (K.At == T) R.B.App().KeyEvent(K.Key, K.Down);
    }
    if (R.Frame % 10000 == 0) Memory.push_back(ResidentBytes());
    if (LcfgSystem.IsPublished()) Saves = LcfgSystem->SaveCount;
  };
  ASSERT_EQ(R.Run({"", "", "Window"}), 0);
  EXPECT_GT(Saves, 20) << "the rounds saved";
  EXPECT_TRUE(std::filesystem::exists(R.Dir.Path() / "Save01.lsd"));
  ASSERT_EQ(Memory.size(), 10u);
#if defined(__SANITIZE_ADDRESS__)
  // The address sanitizer holds freed memory back in its quarantine, so the resident size grows
  // with every allocation; its leak check stands in for this one.
  GTEST_SKIP() << "resident memory is not flat under the address sanitizer";
#endif
  // From the second sample on (everything loaded once by then), no growth beyond noise.
  for (size_t I = 2; I < Memory.size(); ++I)
    EXPECT_LT(Memory[I] - Memory[1], 4L << 20) << "at frame " << (I + 1) * 10000;
}

}  // namespace
