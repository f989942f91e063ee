#include "tools/Replay.h"

#include <gtest/gtest.h>

#include "platform/KeyState.h"
#include "platform/Registry.h"
#include "tests/testgame/TestGame.h"
#include "tests/testkit/TestKit.h"

TEST(ReplayScript, KeyNames) {
  using namespace platform::vk;
  const std::pair<const char*, int> Cases[] = {
      {"A", KeyA},
      {"z", KeyA + 25},
      {"0", Key0},
      {"9", Key0 + 9},
      {"Up", Up},
      {"DOWN", Down},
      {"left", Left},
      {"Right", Right},
      {"Enter", Return},
      {"Space", Space},
      {"Escape", Escape},
      {"Shift", Shift},
      {"Ctrl", Control},
      {"Alt", Menu},
      {"Insert", Insert},
      {"F1", F(1)},
      {"f12", F(12)},
      {"NumPad0", NumPad0},
      {"numpad7", NumPad0 + 7},
      {"F13", 0},
      {"F0", 0},
      {"Home", 0},
      {"", 0},
      {"AB", 0},
  };
  for (const auto& [Name, Vk] : Cases) EXPECT_EQ(KeyNameToVk(Name), Vk) << Name;
}

TEST(ReplayScript, ParsesLinesInFrameOrder) {
  const auto Steps = ParseReplayScript("# comment\n\n30 capture title\n10 down Enter\n12 up enter\n");
  ASSERT_EQ(Steps.size(), 3u);
  EXPECT_EQ(Steps[0].Frame, 10u);
  EXPECT_EQ(Steps[0].Kind, TReplayStep::KeyDown);
  EXPECT_EQ(Steps[0].Vk, platform::vk::Return);
  EXPECT_EQ(Steps[1].Kind, TReplayStep::KeyUp);
  EXPECT_EQ(Steps[2].Kind, TReplayStep::Capture);
  EXPECT_EQ(Steps[2].Name, "title");
}

TEST(ReplayScript, RefusesBadLines) {
  const char* Bad[] = {"0 down A",       "x down A",    "5 press A",
                       "5 down",         "5 down Home", "5 capture a b",
                       "5 capture ../x", "-3 up A",     "99999999999 down A"};
  for (const char* Line : Bad) EXPECT_THROW(ParseReplayScript(Line), std::runtime_error) << Line;
}

TEST(Replay, RunsTheFramesAndWritesCaptures) {
  testkit::TempDir Game;
  platform::Registry::SetStoreFolder((Game.Path() / "registry").string());
  testkit::WriteMinimalGame(Game.Path());
  TReplayOptions O;
  O.GameFolder = Game.Path().string();
  O.Frames = 40;
  O.CaptureFolder = (Game.Path() / "captures").string();
  O.Script = ParseReplayScript("1 capture first\n40 capture last\n41 capture never\n");
  EXPECT_EQ(RunReplay(O), 0);
  const auto Png = testkit::ReadFile(Game.Path() / "captures" / "last.png");
  ASSERT_GT(Png.size(), 24u);
  EXPECT_EQ(Png[1], 'P');
  EXPECT_EQ((Png[18] << 8) | Png[19], 320);  // IHDR width
  EXPECT_EQ((Png[22] << 8) | Png[23], 240);  // IHDR height
  EXPECT_TRUE(std::filesystem::exists(Game.Path() / "captures" / "first.png"));
  EXPECT_FALSE(std::filesystem::exists(Game.Path() / "captures" / "never.png"));
}

TEST(Replay, AnErrorEndsTheRunWithAFailureStatus) {
  testkit::TempDir Game;
  platform::Registry::SetStoreFolder((Game.Path() / "registry").string());
  TReplayOptions O;
  O.GameFolder = Game.Path().string();  // no settings file: no runtime package either
  EXPECT_NE(RunReplay(O), 0);
  testkit::WriteMinimalGame(Game.Path());
  O.Arguments = {"BattleTest"};
  EXPECT_NE(RunReplay(O), 0);
}
