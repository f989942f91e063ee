// The older edition's demo game, from start-up to its title, with its sound coming from
// libchorale.so as the program finds it: the picture the player sees and the tune they hear.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "data/LD_Folder.h"
#include "data/LD_Resource.h"
#include "game/LGD_System.h"
#include "media/AuroraBoard.h"
#include "media/AuroraDraw.h"
#include "media/AuroraSheet.h"
#include "media/Chorale.h"
#include "platform/Audio.h"
#include "platform/Registry.h"
#include "prime/ChoraleLibrary.h"
#include "tests/data/EditionGuard.h"
#include "tests/scenes/GameRig.h"
#include "tools/DemoGame.h"
#include "tools/Replay.h"

namespace fs = std::filesystem;

namespace {

// A 320 x 240 picture as it stands on the screen at full brightness.
std::vector<uint16_t> OnScreen(TAuroraSheet& Sheet) {
  TAuroraBoard Board;
  Board.SetSize(320, 240);
  Board.DrawSheet(0, 0, {0, 0, 320, 240}, Sheet);
  std::vector<uint16_t> P;
  for (int Y = 0; Y < 240; ++Y) P.insert(P.end(), Board.ScanLine(Y), Board.ScanLine(Y) + 320);
  return P;
}

// The game's title picture on the screen.
std::vector<uint16_t> TitleScreen(const fs::path& Game) {
  SetGameFolder(Game.string() + "/");
  std::string Path;
  FindResourceFile(demo::TitleName, "Title", ImageExtensions, Path);
  SetGameFolder("");
  TAuroraSheet Sheet;
  Sheet.SetSize(320, 240);
  Sheet.LoadFromFile(Path, true);
  return OnScreen(Sheet);
}

bool HasNoteOn(const platform::RecordingMidiOut* Out) {
  if (!Out) return false;
  const auto Records = Out->Records();
  return std::any_of(Records.begin(), Records.end(), [](const auto& R) {
    return R.Bytes.size() == 3 && (R.Bytes[0] & 0xF0) == 0x90 && R.Bytes[2] > 0;
  });
}

// A frame on which the title stands in both editions, after the older edition's three logos.
constexpr uint32_t TitleFrame = 450;

// A program logo on the screen.
std::vector<uint16_t> LogoScreen(const std::string& Name) {
  TAuroraSheet Logo;
  Logo.SetSize(320, 240);
  Logo.LoadFromXyzResource(Name, true);
  return OnScreen(Logo);
}

std::string LibraryFileOf(void* Entry) {
  Dl_info Info{};
  return Entry != nullptr && dladdr(Entry, &Info) != 0 && Info.dli_fname ? Info.dli_fname : "";
}

}  // namespace

TEST(PrimeDemoGame, ShowsItsTitleWithItsTunePlayingThroughTheLibrary) {
  EditionGuard Prime(TEdition::Prime);
  gametest::GameRig R(false);
  auto& Audio = platform::headless::InstallHeadlessAudio();
  demo::MakeDemoGame(R.Dir.Path(), TEdition::Prime);
  R.MaxFrames = TitleFrame + 10;
  std::vector<uint16_t> AtTitle;
  std::string Library;
  bool TunePlaying = false, NotesSent = false;
  R.OnFrame = [&] {
    if (R.Frame != TitleFrame) return;
    AtTitle = R.B.Video().Picture;
    Library = LibraryFileOf(ChoraleLibraryEntry("ChoralePlayMusic"));
    TunePlaying = ChoraleLibraryProcs().GetMusicPlaying() != 0 &&
                  LcfgSystem->CurrentMusic.FileName == demo::TitleMusicName;
    NotesSent = HasNoteOn(Audio.LastRecorder);
  };
  ASSERT_EQ(R.Run({"", "", "Window"}), 0);
  // Above the command window (at y 148).
  const auto Above = [](std::vector<uint16_t> P) {
    return P.resize(std::min<size_t>(P.size(), 148 * 320)), P;
  };
  EXPECT_TRUE(Above(AtTitle) == Above(TitleScreen(R.Dir.Path())))
      << "the game's title picture after the three logos";
  EXPECT_EQ(fs::path(Library).filename(), "libchorale.so");
  EXPECT_EQ(fs::canonical(Library).parent_path(), fs::canonical(fs::path(KAVREN_BUILD) / "app"));
  EXPECT_TRUE(TunePlaying);
  EXPECT_TRUE(NotesSent) << "the tune's notes reached the MIDI output";
  // The program's own procedure set never made an audio object.
  EXPECT_EQ(ChoraleObject(), nullptr);
}

TEST(ChoraleLibraryFile, ExportsEveryEntryPoint) {
  ASSERT_TRUE(LoadChoraleLibrary(""));
  for (const char* Name :
       {"ChoraleGetVersion",      "ChoraleCreate",          "ChoraleRelease",      "ChoraleInitMidi",
        "ChoraleInitWave",        "ChoraleTermMidi",        "ChoraleTermWave",     "ChoraleCheckValidMidi",
        "ChoraleCheckValidWave",  "ChoraleFadeInMusic",     "ChoraleFadeOutMusic", "ChoraleSetMusicVolume",
        "ChoraleSetMusicSpeed",   "ChoraleSetMusicPanpot",  "ChoralePlayMusic",    "ChoraleStopMusic",
        "ChoraleGetMusicPlaying", "ChoraleGetMusicLooping", "ChoralePlaySound",    "ChoralePlaySoundEx",
        "ChoraleStopSound",       "ChoraleCacheSound",      "ChoraleReserveSound", "ChoraleCancelSound",
        "ChoraleGetMidiTick"})
    EXPECT_NE(ChoraleLibraryEntry(Name), nullptr) << Name;
  // The two checks nobody calls look at the file's kind.
  using TCheck = int32_t (*)(const char*);
  // The files lie in the game folder, as the game's own files would: an earlier test's folders
  // must not decide where the checks may look.
  testkit::TempDir Dir;
  SetGameFolder(Dir.Path().string() + "/");
  const std::string Midi = Dir.Write("a.mid", std::string("MThd\0\0\0\x06", 8)).string();
  const std::string Wave = Dir.Write("a.wav", std::string("RIFF\x04\0\0\0WAVE", 12)).string();
  const auto ValidMidi = reinterpret_cast<TCheck>(ChoraleLibraryEntry("ChoraleCheckValidMidi"));
  const auto ValidWave = reinterpret_cast<TCheck>(ChoraleLibraryEntry("ChoraleCheckValidWave"));
  EXPECT_EQ(ValidMidi(Midi.c_str()), -1);
  EXPECT_EQ(ValidMidi(Wave.c_str()), 0);
  EXPECT_EQ(ValidWave(Wave.c_str()), -1);
  EXPECT_EQ(ValidWave(Midi.c_str()), 0);
  EXPECT_EQ(ValidWave("/nonexistent.wav"), 0);
  SetGameFolder("");
  FreeChoraleLibrary();
}

TEST(PrimeDemoGame, TheHeadlessRunnerShowsTheSameTitleInBothEditions) {
  testkit::TempDir Dir;
  platform::Registry::SetStoreFolder((Dir.Path() / "registry").string());
  std::vector<uint8_t> Titles[2];
  for (const TEdition E : {TEdition::Nova, TEdition::Prime}) {
    const std::string Name = E == TEdition::Prime ? "prime" : "nova";
    demo::MakeDemoGame(Dir.Path() / Name, E);
    TReplayOptions O;
    O.Edition = E;
    O.GameFolder = (Dir.Path() / Name).string();
    O.Frames = TitleFrame + 10;
    O.CaptureFolder = (Dir.Path() / (Name + "-shots")).string();
    O.Script = ParseReplayScript(std::to_string(TitleFrame) + " capture title\n");
    O.Arguments = {"", "", "Window"};
    EditionGuard Back(Edition());
    ASSERT_EQ(RunReplay(O), 0) << Name;
    Titles[E == TEdition::Prime ? 1 : 0] = testkit::ReadFile(fs::path(O.CaptureFolder) / "title.png");
  }
  EXPECT_FALSE(Titles[0].empty());
  EXPECT_EQ(Titles[0], Titles[1]);
  platform::Registry::SetStoreFolder("");
}

// The three logos in turn, each shown as the single logo of the newer edition is (faded in over
// 10 frames, held 81, faded out over 10), then the title; in a test play none of them.
TEST(PrimeDemoGame, TheTitleShowsThreeLogosInTurnOutsideTestPlay) {
  EditionGuard Prime(TEdition::Prime);
  const std::vector<uint16_t> Logos[] = {LogoScreen("LOGO1"), LogoScreen("LOGO2"), LogoScreen("LOGO3")};
  ASSERT_NE(Logos[0], Logos[1]);
  ASSERT_NE(Logos[1], Logos[2]);
  for (const bool TestPlay : {false, true}) {
    SCOPED_TRACE(TestPlay ? "test play" : "first start");
    gametest::GameRig R(false);
    platform::headless::InstallHeadlessAudio();
    demo::MakeDemoGame(R.Dir.Path(), TEdition::Prime);
    R.MaxFrames = TitleFrame;
    std::vector<std::pair<std::string, int>> Runs;
    const std::vector<uint16_t> Title = TitleScreen(R.Dir.Path());
    R.OnFrame = [&] {
      const auto& Shown = R.B.Video().Picture;
      const int Brightness = AuroraDraw->Board()->Brightness();
      std::string What = Brightness == 0 ? "black" : Brightness < 100 ? "fade" : "other";
      for (int N = 0; N < 3 && What == "other"; ++N)
        if (Shown == Logos[N]) What = "logo" + std::to_string(N + 1);
      if (What == "other" && std::equal(Title.begin(), Title.begin() + 148 * 320, Shown.begin()))
        What = "title";
      if (Runs.empty() || Runs.back().first != What)
        Runs.emplace_back(What, 1);
      else
        ++Runs.back().second;
    };
    ASSERT_EQ(R.Run({TestPlay ? EditionInfo().TestPlayWord : "", "", "Window"}), 0);
    Runs.back().second = 0;
    const std::vector<std::pair<std::string, int>> Logo = {
        {"black", 30}, {"fade", 9},   {"logo1", 81}, {"fade", 9},  {"black", 1},
        {"fade", 9},   {"logo2", 81}, {"fade", 9},   {"black", 1}, {"fade", 9},
        {"logo3", 81}, {"fade", 9},   {"black", 1},  {"fade", 33}, {"title", 0}};
    const std::vector<std::pair<std::string, int>> Plain = {{"black", 20}, {"fade", 33}, {"title", 0}};
    EXPECT_EQ(Runs, TestPlay ? Plain : Logo);
  }
}
