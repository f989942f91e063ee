// The demo game's battles played by the headless runner: the battle test of the program's command
// line fights troop 1 to its end and closes the program by itself.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "media/AuroraImage.h"
#include "tests/game/ReplayRun.h"
#include "tests/testkit/TestKit.h"
#include "tools/DemoGame.h"

namespace fs = std::filesystem;

namespace {

using gametest::Capture;
using gametest::Press;

// The runner on the demo game with the program's own words after "--".
int PlayWithArgs(const fs::path& Dir, const std::string& Script, uint32_t Frames, const std::string& Args) {
  std::ofstream(Dir / "keys.txt") << Script;
  const fs::path Runner = fs::path(KAVREN_BUILD) / "tools" / "kavren-replay";
  std::ostringstream Cmd;
  Cmd << Runner << " --game " << Dir / "game"
      << " --frames " << Frames << " --script " << Dir / "keys.txt"
      << " --capture " << Dir / "shots"
      << " --registry " << Dir / "registry"
      << " -- " << Args << " 2>" << Dir / "stderr.txt";
  return std::system(Cmd.str().c_str());
}

// Pixels of the capture that are not black in the rectangle.
int LitPixels(const fs::path& Png, int Left, int Top, int Right, int Bottom) {
  TAuroraBitmap B;
  LoadImageFile(B, Png.string());
  const size_t Bytes = B.RowBytes() / size_t(B.Width());
  int Lit = 0;
  for (int Y = Top; Y < Bottom; ++Y)
    for (int X = Left; X < Right; ++X)
      for (size_t K = 0; K < Bytes; ++K)
        if (B.ScanLine(Y)[size_t(X) * Bytes + K] != 0) {
          ++Lit;
          break;
        }
  return Lit;
}

TEST(DemoBattleReplay, TheBattleTestFightsTroopOneAndClosesTheProgramWhenItEnds) {
  testkit::TempDir Root;
  const fs::path Dir = Root.Path() / "battle-test";
  demo::MakeDemoGame(Dir / "game");
  // Every command confirmed as it comes: the first one, attack, on the first enemy.
  std::string Script = Capture(150, "fighting") + Capture(4900, "late");
  for (uint32_t F = 100; F < 3000; F += 16) Script += Press(F, "Enter");
  ASSERT_EQ(PlayWithArgs(Dir, Script, 5000, "BattleTest \"\" Window 1 0 0 0"), 0);
  const auto Err = testkit::ReadFile(Dir / "stderr.txt");
  EXPECT_EQ(std::string(Err.begin(), Err.end()), "");
  ASSERT_TRUE(fs::exists(Dir / "shots" / "fighting.png"));
  // The two blobs stand on the backdrop and the party's rows are in the lower window.
  EXPECT_GT(LitPixels(Dir / "shots" / "fighting.png", 100, 90, 230, 140), 1000);
  EXPECT_GT(LitPixels(Dir / "shots" / "fighting.png", 110, 168, 200, 200), 100);
  EXPECT_FALSE(fs::exists(Dir / "shots" / "late.png")) << "the program closed after the battle";
}

TEST(DemoBattleReplay, AnEncounterOnTheFieldIsFoughtAndTheMapComesBack) {
  testkit::TempDir Root;
  gametest::TReplayRun Run(Root.Path(), "encounter");
  // A new game, up out of the village onto the field, down and right until the blobs appear;
  // then every command confirmed as it comes.
  std::string Script = Press(260, "Enter") + gametest::Hold(400, 436, "Up") +
                       gametest::Hold(460, 528, "Right") + gametest::Hold(620, 668, "Down") +
                       gametest::Hold(680, 780, "Right") + Capture(850, "battle") + Capture(3400, "after");
  for (uint32_t F = 900; F < 3000; F += 16) Script += Press(F, "Enter");
  ASSERT_EQ(Run.Play(Script, 3400), 0) << Run.Err;
  // The battle's backdrop leaves the top of the screen dark; the field's grass fills it.
  const fs::path Shots = Run.Dir / "shots";
  EXPECT_LT(LitPixels(Shots / "battle.png", 0, 40, 320, 60), 320 * 20 / 10);
  EXPECT_GT(LitPixels(Shots / "after.png", 0, 40, 320, 60), 320 * 20 * 9 / 10);
}

}  // namespace
