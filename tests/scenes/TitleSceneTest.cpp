// The title as a player sees it from start-up: what each presented frame shows, in runs of
// frames, on the headless backend.
#include "scenes/GameTitle.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "data/Edition.h"
#include "data/LD_DataBase.h"
#include "data/LD_System.h"
#include "game/LGD_System.h"
#include "media/AuroraPng.h"
#include "media/Chorale.h"
#include "platform/KeyState.h"
#include "tests/media/AudioTestKit.h"
#include "tests/scenes/GameRig.h"

using gametest::GameRig;

namespace {

using TRuns = std::vector<std::pair<std::string, int>>;

// The title picture of the test game: one colour that the logo never shows over a whole frame;
// the system graphic's background colour another.
constexpr TPaletteEntry TitleColour{255, 128, 0, 0};
constexpr TPaletteEntry BackgroundColour{0, 96, 64, 0};

uint16_t To565(const TPaletteEntry& C) {
  return uint16_t((C.Red >> 3) << 11 | (C.Green >> 2) << 5 | (C.Blue >> 3));
}

void WriteFile(const std::filesystem::path& Path, const std::vector<uint8_t>& Bytes) {
  std::filesystem::create_directories(Path.parent_path());
  std::ofstream(Path, std::ios::binary)
      .write(reinterpret_cast<const char*>(Bytes.data()), std::streamsize(Bytes.size()));
}

// A picture of one colour.
void WritePicture(const std::filesystem::path& Path, int Width, int Height, const TPaletteEntry& Colour) {
  TAuroraBitmap Picture;
  Picture.Reset(8, Width, Height);
  Picture.Palette()[1] = Colour;
  for (int Y = 0; Y < Height; ++Y) std::fill_n(Picture.ScanLine(Y), Width, uint8_t(1));
  WriteFile(Path, WritePng(Picture));
}

// The test game's title picture, title music and system graphic.
void WriteTitle(const std::filesystem::path& Game) {
  {
    TLcfDataBase Db;
    LcfSystem->TitlePicture = "Title1";
    LcfSystem->Music[0].FileName = "Theme";
    LcfSystem->SystemGraphic = "Sys";
    Db.SaveToFile((Game / "KAVREN.ldb").string());
  }
  WritePicture(Game / "Title" / "Title1.png", 320, 240, TitleColour);
  WritePicture(Game / "System" / "Sys.png", 160, 80, BackgroundColour);
  WriteFile(Game / "Music" / "Theme.wav", audiotest::PcmWave(1, 8000, std::vector<int16_t>(80000, 500)));
}

// The program's logo as it stands on the screen at full brightness.
std::vector<uint16_t> LogoFrame() {
  TAuroraSheet Logo;
  Logo.SetSize(320, 240);
  Logo.LoadFromXyzResource("LOGO1", true);
  TAuroraBoard Board;
  Board.SetSize(320, 240);
  Board.DrawSheet(0, 0, {0, 0, 320, 240}, Logo);
  std::vector<uint16_t> Pixels;
  for (int Y = 0; Y < 240; ++Y) Pixels.insert(Pixels.end(), Board.ScanLine(Y), Board.ScanLine(Y) + 320);
  return Pixels;
}

bool AllOf(const std::vector<uint16_t>& Picture, uint16_t Pixel) {
  return !Picture.empty() &&
         std::all_of(Picture.begin(), Picture.end(), [&](uint16_t P) { return P == Pixel; });
}

// The rows above the command window (it stands at y 88 or lower) all of one colour.
bool TopOf(const std::vector<uint16_t>& Picture, uint16_t Pixel) {
  const size_t Above = 80 * 320;
  return Picture.size() >= Above &&
         std::all_of(Picture.begin(), Picture.begin() + Above, [&](uint16_t P) { return P == Pixel; });
}

struct TitleCase {
  const char* Name;
  std::vector<std::string> Args;
  // Key changes: frame (1 = before the first frame's input poll), key, down.
  std::vector<std::tuple<uint32_t, int, bool>> Keys;
  // The runs of what the frames show; the last run lasts until the run ends, its count unchecked.
  TRuns Want;
  // The frames at whose end the title music has just started playing.
  std::vector<int> MusicStarts;
};

struct TitleRun {
  TRuns Runs;
  std::vector<int> MusicStarts;
};

// A frame at brightness 0 is "black", at partial brightness "fade"; at full brightness it is the
// logo, the title picture, the background colour, all black, or "other".
TitleRun RunTitle(const TitleCase& C, uint32_t Frames) {
  GameRig R;
  platform::headless::InstallHeadlessAudio();
  R.MaxFrames = Frames;
  WriteTitle(R.Dir.Path());
  const auto Logo = LogoFrame();
  TitleRun Run;
  TRuns& Runs = Run.Runs;
  int Count = 0;
  bool Playing = false;
  const auto Record = [&] {
    const auto& Shown = R.B.Video().Picture;
    std::string What = "other";
    const int Brightness = AuroraDraw->Board()->Brightness();
    if (Brightness < 100)
      What = Brightness == 0 ? "black" : "fade";
    else if (AllOf(Shown, 0))
      What = "black";
    else if (Shown == Logo)
      What = "logo";
    else if (TopOf(Shown, To565(TitleColour)))
      What = "title";
    else if (TopOf(Shown, To565(BackgroundColour)))
      What = "background";
    ++Count;
    const bool Now = ChoraleGetMusicPlaying() && LcfgSystem->CurrentMusic.FileName == "Theme";
    if (Now && !Playing) Run.MusicStarts.push_back(Count);
    Playing = Now;
    if (Runs.empty() || Runs.back().first != What)
      Runs.emplace_back(What, 1);
    else
      ++Runs.back().second;
  };
  const auto ApplyKeys = [&] {
    for (const auto& [Frame, Key, Down] : C.Keys)
      if (Frame == R.Frame) R.B.App().KeyEvent(Key, Down);
  };
  R.OnShown = [&](TFormLcfGameMain&) { ApplyKeys(); };
  R.OnFrame = [&] {
    Record();
    ApplyKeys();
  };
  EXPECT_EQ(R.Run(C.Args), 0);
  return Run;
}

}  // namespace

TEST(TitleScene, WhatTheFramesShowFromStartUp) {
  using platform::vk::Return;
  const int F12 = platform::vk::F(12);
  const TitleCase Cases[] = {
      // 20 frames of reset and 10 more before the logo; the logo fades in over 10 frames, stays
      // 20 + 60, fades out over 10; the title picture fades in over 34.
      {"first start",
       {},
       {},
       {{"black", 30}, {"fade", 9}, {"logo", 81}, {"fade", 9}, {"black", 1}, {"fade", 33}, {"title", 0}},
       {131}},
      // Decision held cuts the logo short after its first 20 frames.
      {"decision held",
       {},
       {{1, Return, true}},
       {{"black", 30}, {"fade", 9}, {"logo", 21}, {"fade", 9}, {"black", 1}, {"fade", 33}, {"title", 0}},
       {71}},
      // Test play has no logo.
      {"test play", {EditionInfo().TestPlayWord}, {}, {{"black", 20}, {"fade", 33}, {"title", 0}}, {21}},
      // Without the title the logo still shows; then the background colour fades in quickly, and
      // no music plays.
      {"hide title",
       {"", "HideTitle"},
       {},
       {{"black", 30}, {"fade", 9}, {"logo", 81}, {"fade", 9}, {"black", 1}, {"fade", 4}, {"background", 0}},
       {}},
      // A reset starts the title over: the logo only once per run, the slow fade-in and the music
      // again.
      {"reset",
       {},
       {{200, F12, true}, {201, F12, false}},
       {{"black", 30},
        {"fade", 9},
        {"logo", 81},
        {"fade", 9},
        {"black", 1},
        {"fade", 33},
        {"title", 36},
        {"black", 21},
        {"fade", 33},
        {"title", 0}},
       {131, 221}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TitleRun Got = RunTitle(C, 320);
    EXPECT_EQ(Got.MusicStarts, C.MusicStarts);
    ASSERT_EQ(Got.Runs.size(), C.Want.size());
    Got.Runs.back().second = 0;
    EXPECT_EQ(Got.Runs, C.Want);
  }
}
