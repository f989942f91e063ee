// A message on the demo game, in the real frame loop, frame by frame: the box opens, the text
// types, the box waits for the decision key and closes. No event interpreter exists yet, so the
// test puts the message into the pool and starts its page itself, on the map, once the title
// stands.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/LGD_Party.h"
#include "game/LGD_System.h"
#include "platform/KeyState.h"
#include "scenes/GameMessageWindow.h"
#include "tests/scenes/GameRig.h"
#include "tools/DemoGame.h"

namespace {

using TPicture = std::vector<uint16_t>;

// Rows from Top down that hold any non-black pixel.
int LitRows(const TPicture& P, int Top) {
  int Rows = 0;
  for (int Y = Top; Y < 240; ++Y)
    Rows += std::any_of(P.begin() + Y * 320, P.begin() + (Y + 1) * 320, [](uint16_t C) { return C != 0; });
  return Rows;
}

// The pixels of a band of rows.
TPicture Band(const TPicture& P, int Top, int Bottom) {
  return TPicture(P.begin() + Top * 320, P.begin() + Bottom * 320);
}

TEST(MessageOnTheDemoGame, OpensTypesWaitsForTheKeyAndCloses) {
  gametest::GameRig R(false);
  demo::MakeDemoGame(R.Dir.Path());
  R.MaxFrames = 430;
  R.RecordFrames = true;
  size_t ShownAt = 0, KeyAt = 0;
  R.OnFrame = [&] {
    if (R.Frame == 280) {
      LcfgSystem->SetScene(TSceneId::Map);
      LcfMessagePool->Add("Hello, world!");
      LcfMessagePool->Add("");
      ASSERT_TRUE(LcfMessageWindow->TakePageFrom(*LcfMessagePool));
      ShownAt = R.Frames.size();
    }
    if (R.Frame == 370) {
      R.B.App().KeyEvent(platform::vk::Return, true);
      KeyAt = R.Frames.size();
    }
    if (R.Frame == 373) R.B.App().KeyEvent(platform::vk::Return, false);
  };
  ASSERT_EQ(R.Run({"", "", "Window"}), 0);
  ASSERT_GT(R.Frames.size(), KeyAt + 20);

  // The box sits at the bottom (y 160, 80 high) of an otherwise black map.
  std::vector<int> Heights;
  for (size_t I = ShownAt; I < R.Frames.size(); ++I) {
    EXPECT_EQ(LitRows(R.Frames[I], 0), LitRows(R.Frames[I], 160)) << "nothing above the box, frame " << I;
    Heights.push_back(LitRows(R.Frames[I], 160));
  }
  const std::vector<int> Opening = {12, 22, 34, 46, 58, 68, 80};
  ASSERT_EQ(std::vector<int>(Heights.begin(), Heights.begin() + 7), Opening);
  const size_t Open = ShownAt + 6;

  // Speed 1 types two letters a frame: "Hello, world!" takes 7 frames, the first as the box
  // stands open; then the text stays as it is until the key.
  const auto Text = [&](size_t I) { return Band(R.Frames[I], 168, 184); };
  for (size_t I = Open + 1; I < Open + 7; ++I) EXPECT_NE(Text(I), Text(I - 1)) << "typing, frame " << I;
  for (size_t I = Open + 7; I < KeyAt; ++I) {
    EXPECT_EQ(Text(I), Text(I - 1)) << "all typed, frame " << I;
    EXPECT_EQ(Heights[I - ShownAt], 80) << "open until the key, frame " << I;
  }
  // The next-page sign blinks at the bottom edge while the box waits.
  int Blinks = 0;
  for (size_t I = Open + 8; I < KeyAt; ++I)
    Blinks += Band(R.Frames[I], 232, 240) != Band(R.Frames[I - 1], 232, 240);
  EXPECT_GE(Blinks, 2);

  // The key closes the box over 7 frames; then the map is black.
  const auto Closing = std::find_if(Heights.begin() + 7, Heights.end(), [](int H) { return H != 80; });
  ASSERT_NE(Closing, Heights.end());
  const size_t ClosedFrom = ShownAt + size_t(Closing - Heights.begin());
  EXPECT_GE(ClosedFrom, KeyAt);
  EXPECT_LE(ClosedFrom, KeyAt + 2) << "the key is seen at once";
  const std::vector<int> Shrinking = {68, 58, 46, 34, 22, 12, 0};
  ASSERT_EQ(std::vector<int>(Closing, Closing + 7), Shrinking);
  EXPECT_TRUE(std::all_of(Closing + 7, Heights.end(), [](int H) { return H == 0; }));
}

// The hero stands low on the screen: a message meant for the bottom opens at the top.
TEST(MessageOnTheDemoGame, MovesAwayFromTheHero) {
  gametest::GameRig R(false);
  demo::MakeDemoGame(R.Dir.Path());
  R.MaxFrames = 300;
  R.RecordFrames = true;
  int HeroY = 0;
  R.OnFrame = [&] {
    if (R.Frame != 280) return;
    LcfgSystem->SceneRequest = 0;
    LcfgParty->Y = 10;
    HeroY = LcfgParty->ScreenY();
    LcfMessagePool->Add("Up here.");
    LcfMessageWindow->TakePageFrom(*LcfMessagePool);
  };
  ASSERT_EQ(R.Run({"", "", "Window"}), 0);
  ASSERT_GT(HeroY, 151);
  ASSERT_FALSE(LcfgSystem.IsPublished()) << "the program has ended";
  const TPicture& Last = R.Frames.back();
  EXPECT_EQ(LitRows(Last, 0), 80);
  EXPECT_EQ(LitRows(Last, 80), 0);
}

}  // namespace
