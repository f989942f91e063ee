// The demo game from start-up to its title, run in-process on the headless backend: what the
// player sees and hears, and the window's title in either edition; and, through the headless
// runner in either edition, what a game maker reads when the title's tune and the cursor's sound
// are missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "data/LD_Folder.h"
#include "data/LD_Resource.h"
#include "game/LGD_System.h"
#include "media/AuroraBoard.h"
#include "media/AuroraSheet.h"
#include "media/Chorale.h"
#include "platform/Audio.h"
#include "tests/data/EditionGuard.h"
#include "tests/game/ReplayRun.h"
#include "tests/scenes/GameRig.h"
#include "tools/DemoGame.h"

namespace {

std::vector<uint16_t> Pixels(TAuroraBoard& Board) {
  std::vector<uint16_t> P;
  for (int Y = 0; Y < Board.Height(); ++Y)
    P.insert(P.end(), Board.ScanLine(Y), Board.ScanLine(Y) + Board.Width());
  return P;
}

// A 320 x 240 picture of the game folder (or the program's logo) as it stands on the screen.
std::vector<uint16_t> ScreenOf(const std::string& Folder, const std::string& Name) {
  TAuroraSheet Sheet;
  Sheet.SetSize(320, 240);
  if (Folder.empty()) {
    Sheet.LoadFromXyzResource(Name, true);
  } else {
    std::string Path;
    FindResourceFile(Name, Folder, ImageExtensions, Path);
    Sheet.LoadFromFile(Path, true);
  }
  TAuroraBoard Board;
  Board.SetSize(320, 240);
  Board.DrawSheet(0, 0, {0, 0, 320, 240}, Sheet);
  return Pixels(Board);
}

bool HasNoteOn(const platform::RecordingMidiOut* Out) {
  if (!Out) return false;
  const auto Records = Out->Records();
  return std::any_of(Records.begin(), Records.end(), [](const auto& R) {
    return R.Bytes.size() == 3 && (R.Bytes[0] & 0xF0) == 0x90 && R.Bytes[2] > 0;
  });
}

}  // namespace

TEST(DemoGameTitle, TheLogoThenTheTitlePictureWithTheTitleTune) {
  gametest::GameRig R(false);
  auto& Audio = platform::headless::InstallHeadlessAudio();
  demo::MakeDemoGame(R.Dir.Path());
  R.MaxFrames = 260;
  std::vector<uint16_t> AtLogo, AtTitle;
  bool TunePlaying = false, NotesSent = false;
  R.OnFrame = [&] {
    if (R.Frame == 100) AtLogo = R.B.Video().Picture;
    if (R.Frame == 250) {
      AtTitle = R.B.Video().Picture;
      TunePlaying =
          ChoraleGetMusicPlaying() != 0 && LcfgSystem->CurrentMusic.FileName == demo::TitleMusicName;
      NotesSent = HasNoteOn(Audio.LastRecorder);
    }
  };
  ASSERT_EQ(R.Run({"", "", "Window"}), 0);

  SetGameFolder(R.Dir.Path().string() + "/");
  EXPECT_TRUE(AtLogo == ScreenOf("", "LOGO1")) << "the program's logo at frame 100";
  // Above the command window (at y 148).
  const auto Above = [](std::vector<uint16_t> P) {
    return P.resize(std::min<size_t>(P.size(), 148 * 320)), P;
  };
  EXPECT_TRUE(Above(AtTitle) == Above(ScreenOf("Title", demo::TitleName)))
      << "the game's title picture at frame 250";
  SetGameFolder("");
  EXPECT_TRUE(TunePlaying);
  EXPECT_TRUE(NotesSent) << "the tune's notes reached the MIDI output";
}

TEST(DemoGameTitle, EachEditionsWindowSaysWhichEditionItIs) {
  std::set<std::string> Titles;
  for (const TEdition E : {TEdition::Nova, TEdition::Prime}) {
    const char* Name = E == TEdition::Prime ? "Prime" : "Nova";
    SCOPED_TRACE(Name);
    EditionGuard Running(E);
    gametest::GameRig R(false);
    demo::MakeDemoGame(R.Dir.Path(), E);
    R.MaxFrames = 2;
    ASSERT_EQ(R.Run({"", "", "Window"}), 0);
    const std::string Title = R.B.Video().Title;
    EXPECT_NE(Title.find(Name), std::string::npos) << Title;
    Titles.insert(Title);
  }
  EXPECT_EQ(Titles.size(), 2u);
}

TEST(DemoGameTitle, AMissingTuneAndSoundAreSaidOnceEachInEitherEdition) {
  for (const TEdition E : {TEdition::Nova, TEdition::Prime}) {
    SCOPED_TRACE(E == TEdition::Prime ? "prime" : "nova");
    testkit::TempDir Root;
    gametest::TReplayRun Run(Root.Path(), "missing", E);
    const std::filesystem::path Game = Run.Dir / "game";
    std::filesystem::remove(Game / "Music" / (std::string(demo::TitleMusicName) + ".mid"));
    std::filesystem::remove(Game / "Sound" / "Cursor.wav");
    // The title's commands, gone through with the cursor (its sound each time) from frame 400,
    // when both editions show them.
    std::string Keys;
    for (uint32_t F = 420; F < 520; F += 20) Keys += gametest::Press(F, F % 40 ? "Down" : "Up");
    ASSERT_EQ(Run.Play(Keys, 540), 0) << Run.Err;
    EXPECT_EQ(Run.Err, "Sound \"Cursor\" not found: " + Game.string() + "/Sound/Cursor.wav: no such file\n" +
                           "Music \"Title\" not found: " + Game.string() +
                           "/Music/Title.mid|wav|mp3: no such file\n");
  }
}
