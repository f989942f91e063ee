/*
 * Tests the replay runner: first the script parser's key names, frame ordering and error messages,
 * then whole runs of a minimal game, both through RunReplay with options and through ReplayMain
 * with command-line words. The whole-run tests check the PNG captures, exit statuses, one-line
 * errors on stderr, usage output and where the registry store ends up. Runs that would touch the
 * registry point it at a temporary folder first. gtest's stdout and stderr capture holds
 * ReplayMain's output so that each case can look for a fragment of its message.
 */
#include "tools/Replay.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/KeyState.h"
#include "platform/Registry.h"
#include "tests/testgame/TestGame.h"
#include "tests/testkit/TestKit.h"

TEST(ReplayScript, KeyNames) {
  using namespace platform::vk;
  // Names match in any letter case, and letters, digits and keypad digits are counted as offsets
  // from the first of their run. An unknown name gives 0: F13 and F0 lie outside F1 to F12, Home
  // has no name, and the empty string and "AB" are not keys.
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
      {"Add", Add},
      {"decimal", Decimal},
      {"LButton", LButton},
      {"F13", 0},
      {"F0", 0},
      {"Home", 0},
      {"", 0},
      {"AB", 0},
  };
  for (const auto& [Name, Vk] : Cases) EXPECT_EQ(KeyNameToVk(Name), Vk) << Name;
}

TEST(ReplayScript, ParsesLinesInFrameOrder) {
  // The lines come out of frame order: frame 30 comes before 10 and 12. The parser skips the
  // comment and the blank line and sorts the steps by frame, so capture becomes the last step.
  // "Enter" and "enter" both give Return.
  const auto Steps = ParseReplayScript("# comment\n\n30 capture title\n10 down Enter\n12 up enter\n");
  ASSERT_EQ(Steps.size(), 3u);
  EXPECT_EQ(Steps[0].Frame, 10u);
  EXPECT_EQ(Steps[0].Kind, TReplayStep::KeyDown);
  EXPECT_EQ(Steps[0].Vk, platform::vk::Return);
  EXPECT_EQ(Steps[1].Kind, TReplayStep::KeyUp);
  EXPECT_EQ(Steps[2].Kind, TReplayStep::Capture);
  EXPECT_EQ(Steps[2].Name, "title");
}

TEST(ReplayScript, RefusesBadLinesSayingWhy) {
  // clang-format off
  const std::pair<const char*, const char*> Cases[] = {
      {"0 down A",           "script line 1 (\"0 down A\"): the frame \"0\" is not a number from 1"},
      {"x down A",           "the frame \"x\" is not a number"},
      {"-3 up A",            "the frame \"-3\" is not a number"},
      {"99999999999 down A", "the frame \"99999999999\" is not a number"},
      {"5 press A",          "unknown action \"press\"; the actions are down, up and capture"},
      {"5 down",             "a line is FRAME down KEY, FRAME up KEY or FRAME capture NAME"},
      {"5 capture a b",      "a line is FRAME down KEY"},
      {"5 down Home",        "unknown key \"Home\"; the keys are A to Z, 0 to 9, F1 to F12, NumPad0 to NumPad9, Up,"},
      {"5 capture ../x",     "the capture name \"../x\" is not a plain file name"},
      {"# fine\n\n7 up F13", "script line 3 (\"7 up F13\"): unknown key \"F13\""},
  };
  // clang-format on
  for (const auto& [Script, Why] : Cases) {
    SCOPED_TRACE(Script);
    const char* const Line = Script;  // a lambda may not capture a structured binding in C++20
    // A script that parses without throwing gives an empty message, which cannot contain Why, so
    // the case fails.
    const std::string Message = testkit::MessageOf([Line] { ParseReplayScript(Line); });
    EXPECT_NE(Message.find(Why), std::string::npos) << Message;
  }
}

TEST(Replay, RunsTheFramesAndWritesCaptures) {
  testkit::TempDir Game;
  // The registry store goes into the test's own folder so that the run writes nothing to the
  // user's store.
  platform::Registry::SetStoreFolder((Game.Path() / "registry").string());
  testkit::WriteMinimalGame(Game.Path());
  TReplayOptions O;
  O.GameFolder = Game.Path().string();
  O.Frames = 40;
  O.CaptureFolder = (Game.Path() / "captures").string();
  // With Frames at 40, the captures at frames 1 and 40 are taken, and the one at frame 41 lies
  // past the run. That step is passed over without an error, since RunReplay still returns 0.
  O.Script = ParseReplayScript("1 capture first\n40 capture last\n41 capture never\n");
  EXPECT_EQ(RunReplay(O), 0);
  const auto Png = testkit::ReadFile(Game.Path() / "captures" / "last.png");
  ASSERT_GT(Png.size(), 24u);
  // Checks the second byte of the PNG signature, which is 'P'.
  EXPECT_EQ(Png[1], 'P');
  // IHDR stores the width big-endian in bytes 16 to 19; 320 fits in the low two, so only bytes 18
  // and 19 are read. Height works the same way at bytes 22 and 23.
  EXPECT_EQ((Png[18] << 8) | Png[19], 320);  // IHDR width
  EXPECT_EQ((Png[22] << 8) | Png[23], 240);  // IHDR height
  EXPECT_TRUE(std::filesystem::exists(Game.Path() / "captures" / "first.png"));
  EXPECT_FALSE(std::filesystem::exists(Game.Path() / "captures" / "never.png"));
}

// Status 2 marks a bad command line, which is followed by the usage text. Status 1 marks a failure
// once the words were understood: a missing game folder, an unreadable or bad script, or the
// program's own error.
TEST(Replay, ErrorsEndTheRunWithOneLineAndAFailureStatus) {
  testkit::TempDir Game;
  testkit::WriteMinimalGame(Game.Path() / "game");
  std::filesystem::create_directories(Game.Path() / "no settings");
  Game.Write("bad.txt", "1 down A\n2 down Pause\n");
  const std::string Dir = Game.Path().string();
  struct TCase {
    std::vector<std::string> Args;
    int Status;
    const char* Says;
  };
  // clang-format off
  const TCase Cases[] = {
      {{"--game"},                                     2, "kavren-replay: --game needs a value\nusage: kavren-replay"},
      {{"--frames", "10"},                             2, "--game is missing"},
      {{"--speed", "2", "--game", Dir + "/game"},      2, "unknown option \"--speed\""},
      {{"--edition", "classic", "--game", Dir},        2, "--edition is nova or prime, not \"classic\""},
      {{"--game", Dir, "--frames", "-1"},              2, "--frames takes a number from 0 to 4294967295, not \"-1\""},
      {{"--game", Dir, "--seed", "4294967296"},        2, "--seed takes a number"},
      {{"--game", Dir + "/nowhere"},                   1, "kavren-replay: the game folder \""},
      {{"--game", Dir + "/game", "--script", Dir + "/none.txt"}, 1, "cannot read the script"},
      {{"--game", Dir + "/game", "--script", Dir + "/bad.txt"},  1, "script line 2 (\"2 down Pause\"): unknown key \"Pause\""},
      // The program's own error: the message box's text on stderr.
      {{"--game", Dir + "/no settings", "--frames", "5"},        1, "(RTP) nicht gefunden."},
  };
  // clang-format on
  for (const TCase& C : Cases) {
    // The first two words label which case failed.
    SCOPED_TRACE(C.Args.front() + " " + (C.Args.size() > 1 ? C.Args[1] : ""));
    ::testing::internal::CaptureStderr();
    const int Status = ReplayMain(C.Args);
    const std::string Err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(Status, C.Status);
    EXPECT_NE(Err.find(C.Says), std::string::npos) << Err;
  }
}

// A help word anywhere before "--" wins over every other option. It prints the usage to stdout,
// returns 0 and runs nothing, so the capture folder is never made.
TEST(Replay, AskedForItsUsagePrintsItAndSucceedsRunningNothing) {
  testkit::TempDir Game;
  testkit::WriteMinimalGame(Game.Path() / "game");
  const std::string Dir = (Game.Path() / "game").string();
  const std::vector<std::string> Cases[] = {
      {"--help"},
      {"-h"},
      {"--game", Dir, "--frames", "5", "--capture", Dir + "/captures", "--help"},
      {"-h", "--game", Dir, "--frames", "5", "--capture", Dir + "/captures"},
  };
  for (const std::vector<std::string>& Args : Cases) {
    SCOPED_TRACE(Args.front() + " ... " + Args.back());
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const int Status = ReplayMain(Args);
    const std::string Out = ::testing::internal::GetCapturedStdout();
    const std::string Err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(Status, 0);
    EXPECT_EQ(Out.rfind("usage: kavren-replay [--edition nova|prime] --game DIR", 0), 0u) << Out;
    EXPECT_EQ(Err, "");
    EXPECT_FALSE(std::filesystem::exists(Dir + "/captures"));
  }
  // After the words for the program, the same word is the program's, not the runner's.
  ::testing::internal::CaptureStdout();
  // After "--", "--help" belongs to the program; the runner runs zero frames and prints nothing.
  const int Status = ReplayMain({"--game", Dir, "--frames", "0", "--", "--help"});
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(Status, 0);
}

// With Frames at 0, the frame-1 capture is never reached, and the capture folder is not even
// created.
TEST(Replay, ZeroFramesRunNothingAndCaptureNothing) {
  testkit::TempDir Game;
  testkit::WriteMinimalGame(Game.Path());
  TReplayOptions O;
  O.GameFolder = Game.Path().string();
  O.Frames = 0;
  O.CaptureFolder = (Game.Path() / "captures").string();
  O.Script = ParseReplayScript("1 capture first\n");
  EXPECT_EQ(RunReplay(O), 0);
  EXPECT_FALSE(std::filesystem::exists(Game.Path() / "captures"));
}

// The ini without FullPackageFlag makes the program need the RTP folder. The game folder is given
// relative to a changed working folder, so the stored RuntimePackagePath can be checked for being
// absolute.
TEST(Replay, KeepsTheRuntimePackageFolderInAStoreOfItsOwnAsAnAbsolutePath) {
  testkit::TempDir Dir;
  const auto Game = Dir.Path() / "game";
  testkit::WriteMinimalGame(Game);
  std::ofstream(Game / "KAVREN.ini") << "[KAVREN]\n";  // needs the runtime package folder "RTP"
  std::filesystem::create_directories(Game / "RTP");
  const std::string UserStore = (Dir.Path() / "user").string();
  platform::Registry::SetStoreFolder(UserStore);
  const std::filesystem::path Before = std::filesystem::current_path();
  std::filesystem::current_path(Dir.Path());

  TReplayOptions O;
  O.GameFolder = "game";  // relative to the working folder
  O.Frames = 5;
  // Without a RegistryFolder, the run uses a temporary store of its own. The user's store folder
  // is never created, and the process-wide store setting comes back unchanged.
  EXPECT_EQ(RunReplay(O), 0);
  EXPECT_FALSE(std::filesystem::exists(UserStore)) << "the user's store is left alone";
  EXPECT_EQ(platform::Registry::StoreFolder(), UserStore);

  // A relative RegistryFolder is taken from the working folder. This run's store must keep
  // Dir/game/RTP, not "game/RTP".
  O.RegistryFolder = "store";
  EXPECT_EQ(RunReplay(O), 0);
  // The working folder goes back before ReadFile, which throws if the store file is missing, so a
  // failure cannot leave the process in Dir.
  std::filesystem::current_path(Before);
  const auto Store = testkit::ReadFile(Dir.Path() / "store" / "registry.ini");
  const std::string Text(Store.begin(), Store.end());
  EXPECT_NE(Text.find("RuntimePackagePath=" + (Game / "RTP").string() + "\n"), std::string::npos) << Text;
  EXPECT_EQ(platform::Registry::StoreFolder(), UserStore);
}

// Runs share one private folder for their temporary stores. A run's store is gone after it; the
// store of a run that was killed (nobody holds its lock) goes with the next run, while that of a
// run still going (its lock held) stays. A shared folder open to others is refused.
TEST(Replay, TemporaryStoresGoAfterTheRunOrWithTheNextWhenARunWasKilled) {
  testkit::TempDir Tmp, Game;
  testkit::WriteMinimalGame(Game.Path());
  struct TTempFolder {
    // Member initialisers run before the constructor body, so the old TMPDIR is read before setenv
    // replaces it. Before copies it because setenv may invalidate the pointer getenv returned,
    // while Was only records whether the variable was set at all.
    const char* Was = std::getenv("TMPDIR");
    std::string Before = Was != nullptr ? Was : "";
    explicit TTempFolder(const std::filesystem::path& P) { setenv("TMPDIR", P.c_str(), 1); }
    ~TTempFolder() { Was != nullptr ? setenv("TMPDIR", Before.c_str(), 1) : unsetenv("TMPDIR"); }
  } UseTmp(Tmp.Path());
  // Every run under this user shares this one folder inside TMPDIR for its temporary stores.
  const auto Runs = Tmp.Path() / ("kavren-replay-" + std::to_string(getuid()));
  const auto Stores = [&Runs] {
    std::vector<std::string> Names;
    for (const auto& E : std::filesystem::directory_iterator(Runs))
      if (E.is_directory()) Names.push_back(E.path().filename().string());
    std::sort(Names.begin(), Names.end());
    return Names;
  };
  TReplayOptions O;
  O.GameFolder = Game.Path().string();
  O.Frames = 3;
  EXPECT_EQ(RunReplay(O), 0);
  EXPECT_EQ(Stores(), std::vector<std::string>{});
  // The shared folder must be owner-only (0700), with no rights for group or others.
  EXPECT_EQ(std::filesystem::status(Runs).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all);

  // A store left by a killed run is not empty and has a nested folder, yet the next run removes
  // all of it, since nobody holds its lock.
  std::filesystem::create_directories(Runs / "run-killed" / "deeper");
  std::ofstream(Runs / "run-killed" / "registry.ini") << "[Software]\n";
  std::filesystem::create_directories(Runs / "run-going");
  // An exclusive flock on run-going's folder stands for a run still in progress, so RunReplay must
  // leave that store alone.
  const int Going = open((Runs / "run-going").c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(Going, 0);
  ASSERT_EQ(flock(Going, LOCK_EX), 0);
  EXPECT_EQ(RunReplay(O), 0);
  EXPECT_EQ(Stores(), std::vector<std::string>{"run-going"});
  // Closing the descriptor releases the lock; run-going stays only because nothing has run since.
  close(Going);

  // Opening the shared folder to everyone (0777) makes RunReplay throw instead of returning a
  // status. It then removes nothing, not even run-going, whose lock is now free.
  std::filesystem::permissions(Runs, std::filesystem::perms::all);
  EXPECT_NE(testkit::MessageOf([&] { RunReplay(O); }).find("is not a private folder"), std::string::npos);
  EXPECT_EQ(Stores(), std::vector<std::string>{"run-going"});
}
