// The demo game run by the headless runner, as a player's machine would run it but on a virtual
// clock: what it shows must be the same on every run.
#include <gtest/gtest.h>

#include <filesystem>

#include "media/AuroraImage.h"
#include "platform/Registry.h"
#include "tests/testkit/TestKit.h"
#include "tools/DemoGame.h"
#include "tools/Replay.h"

namespace fs = std::filesystem;

namespace {

bool IsBlack(const fs::path& Png) {
  TAuroraBitmap B;
  LoadImageFile(B, Png.string());
  for (int Y = 0; Y < B.Height(); ++Y)
    for (size_t X = 0; X < B.RowBytes(); ++X)
      if (B.ScanLine(Y)[X] != 0) return false;
  return true;
}

}  // namespace

TEST(DemoGameReplay, SixHundredFramesGiveTheSameCapturesEveryRun) {
  testkit::TempDir Dir;
  platform::Registry::SetStoreFolder((Dir.Path() / "registry").string());
  demo::MakeDemoGame(Dir.Path() / "game");
  const char* Names[] = {"first", "logo", "title", "later", "last"};
  std::vector<std::vector<uint8_t>> Runs[2];
  for (int Run = 0; Run < 2; ++Run) {
    TReplayOptions O;
    O.GameFolder = (Dir.Path() / "game").string();
    O.Frames = 600;
    O.CaptureFolder = (Dir.Path() / ("run" + std::to_string(Run))).string();
    O.Script = ParseReplayScript(
        "1 capture first\n100 capture logo\n250 capture title\n260 down Enter\n263 up Enter\n300 capture "
        "later\n"
        "600 capture last\n");
    O.Arguments = {"", "", "Window"};
    ASSERT_EQ(RunReplay(O), 0);
    for (const char* Name : Names) {
      const fs::path Png = fs::path(O.CaptureFolder) / (std::string(Name) + ".png");
      ASSERT_TRUE(fs::exists(Png)) << Png;
      Runs[Run].push_back(testkit::ReadFile(Png));
    }
  }
  for (size_t I = 0; I < std::size(Names); ++I) EXPECT_EQ(Runs[0][I], Runs[1][I]) << Names[I];
  // The program's logo, then the game's title picture.
  const fs::path Shots = Dir.Path() / "run0";
  EXPECT_TRUE(IsBlack(Shots / "first.png"));
  EXPECT_FALSE(IsBlack(Shots / "logo.png"));
  EXPECT_FALSE(IsBlack(Shots / "title.png"));
  EXPECT_NE(Runs[0][1], Runs[0][2]);
  platform::Registry::SetStoreFolder("");
}
