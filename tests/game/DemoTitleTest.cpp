// The demo game from start-up to its title, run in-process on the headless backend: what the
// player sees and hears, and the window's title in either edition; and, through the headless
// runner in either edition, what a game maker reads when the title's tune and the cursor's sound
// are missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "data/LD_DataBase.h"
#include "data/LD_Folder.h"
#include "data/LD_Resource.h"
#include "data/LD_System.h"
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

// A face picture the game lacks shows no face and goes on, as the loads of faces are quiet; its
// maker is told once, in the words of the other missing files, however often the menu shows it.
TEST(DemoGameTitle, AMissingFaceIsSaidOnceInEitherEdition) {
  for (const TEdition E : {TEdition::Nova, TEdition::Prime}) {
    SCOPED_TRACE(E == TEdition::Prime ? "prime" : "nova");
    testkit::TempDir Root;
    gametest::TReplayRun Run(Root.Path(), "faceless", E);
    const std::filesystem::path Game = Run.Dir / "game";
    for (const auto& File : std::filesystem::directory_iterator(Game / "FaceSet"))
      std::filesystem::remove(File);
    // New game, then the menu opened and closed twice on the map.
    const uint32_t NewGame = E == TEdition::Prime ? 400 : 260;
    std::string Keys = gametest::Press(NewGame, "Enter");
    for (uint32_t F = NewGame + 160; F < NewGame + 400; F += 60) Keys += gametest::Press(F, "Escape");
    Keys += gametest::Capture(NewGame + 190, "menu");
    ASSERT_EQ(Run.Play(Keys, NewGame + 420), 0) << Run.Err;
    EXPECT_FALSE(Run.Shot("menu").empty());
    EXPECT_EQ(Run.Err, "FaceSet \"" + std::string(demo::FaceSetName) + "\" not found: " + Game.string() +
                           "/FaceSet/" + demo::FaceSetName + ".bmp|png|xyz: no such file\n");
  }
}

// What a game names and where it lies reach stderr with their control bytes shown, never obeyed
// by the terminal nor splitting a line: the missing tune's line, the error box's line for a
// damaged data file in a folder whose name holds ESC, and the runner's own line, in either
// edition.
TEST(DemoGameTitle, ControlBytesOfTheGamesNamesAndFoldersAreShownInEitherEdition) {
  struct TCase {
    std::string Music;
    std::string Shown;
  };
  const TCase Cases[] = {
      {"\x1b[2J\x1b]0;owned\x07\nTitle", "\\x1b[2J\\x1b]0;owned\\x07\\x0aTitle"},  // clears, retitles, splits
      {"Ti\x7ftle\r\t", "Ti\\x7ftle\\x0d\\x09"},
      {"\x8b\xc8\x1b", "\xe6\x9b\xb2\\x1b"},  // Shift-JIS, shown in UTF-8
  };
  const std::string Folder = "run\x1b[31m", FolderShown = "run\\x1b[31m";
  const auto OneLineEach = [](const std::string& Err, size_t Lines) {
    EXPECT_EQ(size_t(std::count(Err.begin(), Err.end(), '\n')), Lines) << Err;
    EXPECT_TRUE(std::none_of(Err.begin(), Err.end(), [](char C) {
      return C != '\n' && (uint8_t(C) < 0x20 || uint8_t(C) == 0x7F);
    })) << Err;
  };
  for (const TEdition E : {TEdition::Nova, TEdition::Prime}) {
    SCOPED_TRACE(E == TEdition::Prime ? "prime" : "nova");
    EditionGuard Running(E);
    testkit::TempDir Root;
    const std::string Shown = Root.Path().string() + "/" + FolderShown;
    for (const TCase& C : Cases) {
      SCOPED_TRACE(C.Shown);
      std::filesystem::remove_all(Root.Path() / Folder);
      gametest::TReplayRun Run(Root.Path(), Folder, E);
      const std::string Db = (Run.Dir / "game" / "KAVREN.ldb").string();
      {
        TLcfDataBase Data;
        Data.LoadFromFile(Db);
        LcfSystem->Music[0].FileName = C.Music;
        Data.SaveToFile(Db);
      }
      ASSERT_EQ(Run.Play("", 480), 0) << Run.Err;
      EXPECT_EQ(Run.Err, "Music \"" + C.Shown + "\" not found: " + Shown + "/game/Music/" + C.Shown +
                             ".mid|wav|mp3: no such file\n");
      OneLineEach(Run.Err, 1);
    }

    gametest::TReplayRun Damaged(Root.Path(), "damaged\x07", E);
    std::filesystem::resize_file(Damaged.Dir / "game" / "KAVREN.lmt", 100);
    EXPECT_NE(Damaged.Play("", 60), 0);
    EXPECT_NE(Damaged.Err.find(Root.Path().string() + "/damaged\\x07/game/KAVREN.lmt: damaged contents"),
              std::string::npos)
        << Damaged.Err;
    OneLineEach(Damaged.Err, 1);

    std::filesystem::remove_all(Damaged.Dir / "game");
    EXPECT_NE(Damaged.Play("", 60), 0);
    EXPECT_EQ(Damaged.Err, "kavren-replay: the game folder \"" + Root.Path().string() +
                               "/damaged\\x07/game\" does not exist\n");
  }
}

// A music or sound file that is there but damaged plays nothing, as a missing one does, and is
// said once too, with the file and why: through the game's own procedures in the newer edition,
// through the outside audio library in the older one.
TEST(DemoGameTitle, ADamagedTuneOrSoundIsSaidOnceWithWhyInEitherEdition) {
  const auto Start = [](const std::filesystem::path& File, size_t Count) {
    const std::vector<uint8_t> Bytes = testkit::ReadFile(File);
    return std::string(Bytes.begin(), Bytes.begin() + long(std::min(Count, Bytes.size())));
  };
  const std::string Mp3 = Start(testkit::Fixture("audio/tone.mp3"), 50);
  const std::string Garbage = "XXXX: neither MIDI, nor WAV, nor MP3";
  struct TCase {
    const char* File;  // in the game folder, in place of the title's tune or the cursor's sound
    std::function<std::string(const std::filesystem::path& Game)> Bytes;
    const char* Why;
  };
  const std::string BadMidi = "a damaged MIDI file (Invalid MIDI File)";
  const std::string BadWave = "a damaged WAV file, or one of a kind not played (Invalid WAVE File)";
  const std::string BadMp3 = "a damaged MP3 file (Error DirectShow (VFW_E_UNSUPPORTED_STREAM))";
  const auto Cut = [&](const char* File, size_t Count) {
    return [=](const std::filesystem::path& Game) { return Start(Game / File, Count); };
  };
  const auto Fixed = [](std::string Bytes) { return [=](const std::filesystem::path&) { return Bytes; }; };
  const TCase Cases[] = {
      {"Music/Title.mid", Fixed(""), "an empty file"},
      {"Music/Title.mid", Cut("Music/Title.mid", 30), BadMidi.c_str()},
      {"Music/Title.mid", Fixed(Garbage), "not a MIDI or WAV file, nor named .mp3"},
      {"Sound/Cursor.wav", Fixed(""), BadWave.c_str()},
      {"Sound/Cursor.wav", Cut("Sound/Cursor.wav", 30), BadWave.c_str()},
      {"Sound/Cursor.wav", Fixed("RIFX0000WAVEfmt "), BadWave.c_str()},
      {"Music/Title.mp3", Fixed(""), "an empty file"},
      {"Music/Title.mp3", Fixed(Mp3), BadMp3.c_str()},
      {"Music/Title.mp3", Fixed(Garbage), BadMp3.c_str()},
  };
  for (const TEdition E : {TEdition::Nova, TEdition::Prime}) {
    SCOPED_TRACE(E == TEdition::Prime ? "prime" : "nova");
    testkit::TempDir Root;
    for (const TCase& C : Cases) {
      SCOPED_TRACE(std::string(C.File) + " " + C.Why);
      std::filesystem::remove_all(Root.Path() / "damaged");
      gametest::TReplayRun Run(Root.Path(), "damaged", E);
      const std::filesystem::path Game = Run.Dir / "game";
      const std::string Bytes = C.Bytes(Game);
      // An MP3 tune is played by that name only when no MIDI or WAV file holds it.
      if (std::string(C.File).ends_with(".mp3")) std::filesystem::remove(Game / "Music" / "Title.mid");
      std::ofstream(Game / C.File, std::ios::binary).write(Bytes.data(), std::streamsize(Bytes.size()));
      // The title's commands, gone through with the cursor (its sound each time) from frame 400.
      std::string Keys;
      for (uint32_t F = 420; F < 520; F += 20) Keys += gametest::Press(F, F % 40 ? "Down" : "Up");
      ASSERT_EQ(Run.Play(Keys, 540), 0) << Run.Err;
      const std::string Kind = std::string(C.File).starts_with("Music") ? "Music " : "Sound ";
      EXPECT_EQ(Run.Err, Kind + (Game / C.File).string() + " not played: " + C.Why + "\n");
    }
  }
}
