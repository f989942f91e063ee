// The commands on the screen, pictures, music and sound, run by the main interpreter on a small
// map: what each hands to the screen, the pictures and the system state, and how long it makes
// the interpreter wait.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "game/LGD_Picture.h"
#include "game/LGD_Scripter.h"
#include "media/AudioChorale.h"
#include "media/AuroraBitmap.h"
#include "media/AuroraPng.h"
#include "media/Chorale.h"
#include "media/ChoraleProcs.h"
#include "platform/headless/Headless.h"
#include "tests/game/ScripterKit.h"
#include "tests/game/WorldKit.h"
#include "tests/media/AudioTestKit.h"

using namespace scriptkit;

namespace {

// Sets only the name and the fade-in, leaving every other field at its default; the movie cases
// start music with a fade-in this way so they can see it come back with a fade-in of 0.
TLcfMusic MusicOf(const std::string& Name, int32_t FadeIn) {
  TLcfMusic M;
  M.FileName = Name;
  M.FadeIn = FadeIn;
  return M;
}

// The audio calls the commands make, by name, in order.
std::vector<std::string>& AudioLog() {
  // A function-local static lets the capture-free lambdas in Procs and the movie host write to one
  // shared list; SetUp empties it, and cases empty it again just before the step they check, so
  // earlier setup calls are not counted.
  static std::vector<std::string> Log;
  return Log;
}

// A display that plays movies at once, or none, and notes the transitions it is asked for.
class TMovieHost : public TFakeHost {
 public:
  // Erase and show both land in this one list, so a check on it sees which of the two calls came
  // first and what each was given.
  std::vector<TTransitionType> Transitions;
  void EraseScreen(TTransitionType Type) override { Transitions.push_back(Type); }
  void ShowScreen(TTransitionType Type) override { Transitions.push_back(Type); }
  bool Plays = true;
  // When set, PlayMovie throws after logging, so the code around the movie runs its throwing path.
  bool Resets = false;  // the reset key pressed while the movie plays
  std::string Path;
  std::vector<int32_t> Rect;
  // Logs "movie" into the audio log, so its place between the wave release and re-creation can be
  // checked. It stores the path and rectangle before it throws or fails, so those stay readable on
  // every path; a failed play reports "damaged", which shows up in stderr as "(damaged)".
  bool PlayMovie(const std::string& P, int32_t X, int32_t Y, int32_t W, int32_t H,
                 std::string& Error) override {
    AudioLog().push_back("movie");
    Path = P;
    Rect = {X, Y, W, H};
    if (Resets) throw std::runtime_error("reset");
    if (!Plays) Error = "damaged";
    return Plays;
  }
};

// Points the global scripter, host and picture pointers at the fixture's own members for each
// case, and routes four of the built-in audio calls into the audio log.
class MediaCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LcfgScripter = &S;
    SetLcfgHost(&Host);
    LcfgPicture = &Pictures;
    AudioLog().clear();
    // Starts from the built-in table and overrides only stop, play-sound, wave release and wave
    // creation; BindChorale comes after every override is in place.
    Procs = BuiltInChorale();
    Procs.StopSound = [] {
      AudioLog().push_back("stop sounds");
      return int32_t(0);
    };
    Procs.PlaySoundEx = [](const char* File, int32_t, int32_t, int32_t) {
      AudioLog().push_back(std::string("sound ") + File);
      return int32_t(0);
    };
    Procs.TermWave = [] {
      AudioLog().push_back("release wave");
      return int32_t(0);
    };
    Procs.InitWave = [] {
      AudioLog().push_back("create wave");
      return int32_t(0);
    };
    BindChorale(&Procs);
    W.Enter(5, 5);
  }
  // Unbinds everything SetUp bound, so no global still points at members of a fixture that is
  // about to be destroyed.
  void TearDown() override {
    BindChorale(nullptr);
    LcfgPicture = nullptr;
    SetLcfgHost(nullptr);
    LcfgScripter = nullptr;
  }
  // Frames the main interpreter takes to run List to its end.
  int FramesFor(const TLcfEventScriptList& List) {
    // Event id 0 marks the frame as the main interpreter's own. The returned count includes the
    // update after which the interpreter is no longer running.
    S.PushFrame(0, List);
    for (int I = 1; I <= 100000; ++I) {
      S.UpdateMain();
      if (!S.IsRunning()) return I;
    }
    // A script that never ends returns -1 after 100000 updates instead of hanging, so any expected
    // count fails to match it.
    return -1;
  }
  // The frames a command that waits N frames takes, measured on the wait command itself.
  int FramesWaiting(int Tenths) { return FramesFor(Script({Wait(Tenths)})); }
  // An empty script still takes some frames; a command that does not wait must match this baseline
  // exactly.
  int FramesNotWaiting() { return FramesFor(Script({})); }
  void WritePicture(const std::string& Name) {
    TAuroraBitmap B;
    B.Reset(8, 4, 4);
    // Only the file has to exist under Picture/ so that the show-picture command finds it.
    W.Dir.Write("Picture/" + Name + ".png", WritePng(B));
  }

  worldkit::TWorld W;
  TLcfgScripter S;
  TMovieHost Host;
  TLcfgPicture Pictures;
  // Zero-initialised here and filled in SetUp; it is bound by address, so later changes to its
  // members are made on the same object the chorale was given.
  TChoraleProcs Procs{};
};

TEST_F(MediaCommandTest, ToneFlashAndShakeModesAndTheirWaits) {
  struct TCase {
    const char* Name;
    TCmd Command;
    int WaitTenths;  // -1: no wait
    int32_t FlashMode, FlashFrames, ShakeMode, ShakeFrames;
  };
  // Worked numbers from the table: a flash of 3 tenths gives 18 frames and a shake of 2 tenths
  // gives 12, so 6 frames per tenth; an endless shake gets this constant instead of a count.
  constexpr int32_t Endless = TLcfgScreen::EndlessShakeFrames;
  // clang-format off
  const TCase Cases[] = {
      {"tone over half a second, waited", {CmdTintScreen, 0, {50, 60, 70, 80, 5, 1}}, 5, 0, 0, 0, 0},
      {"tone at once, waited, still takes a frame", {CmdTintScreen, 0, {50, 60, 70, 80, 0, 1}}, 0, 0, 0, 0, 0},
      {"tone not waited", {CmdTintScreen, 0, {50, 60, 70, 80, 5, 0}}, -1, 0, 0, 0, 0},
      {"flash of six arguments is one flash", {CmdFlashScreen, 0, {31, 0, 0, 20, 3, 1}}, 3, 0, 18, 0, 0},
      {"flash once, waited", {CmdFlashScreen, 0, {31, 0, 0, 20, 3, 1, 0}}, 3, 0, 18, 0, 0},
      {"repeating flash never waits", {CmdFlashScreen, 0, {31, 0, 0, 20, 3, 1, 1}}, -1, 1, 18, 0, 0},
      {"flash stopped", {CmdFlashScreen, 0, {31, 0, 0, 20, 3, 1, 2}}, -1, 2, 0, 0, 0},
      {"shake of four arguments is timed", {CmdShakeScreen, 0, {5, 5, 2, 1}}, 2, 0, 0, 0, 12},
      {"endless shake never waits", {CmdShakeScreen, 0, {5, 5, 2, 1, 1}}, -1, 0, 0, 1, Endless},
      {"shake stopped", {CmdShakeScreen, 0, {5, 5, 2, 1, 2}}, -1, 0, 0, 0, 0},
  };
  // clang-format on
  const int Idle = FramesNotWaiting();
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    W.Screen->Clear();
    // Measured before the case runs, with the screen cleared on each side, because FramesWaiting
    // runs a script of its own on the same screen.
    const int Expected = C.WaitTenths < 0 ? Idle : FramesWaiting(C.WaitTenths);
    W.Screen->Clear();
    S.PushFrame(0, Script({C.Command}));
    // A single update runs the command, so the flash and shake fields can be read before they
    // count down; S.Clear then drops the half-run frame before the full timed run.
    S.UpdateMain();
    EXPECT_EQ(W.Screen->FlashMode, C.FlashMode);
    EXPECT_EQ(W.Screen->FlashFrames, C.FlashFrames);
    EXPECT_EQ(W.Screen->ShakeMode, C.ShakeMode);
    EXPECT_EQ(W.Screen->ShakeFrames, C.ShakeFrames);
    S.Clear();
    EXPECT_EQ(FramesFor(Script({C.Command})), Expected);
  }
}

TEST_F(MediaCommandTest, AnEndlessShakeGoesOnUntilStopped) {
  FramesFor(Script({{CmdShakeScreen, 0, {5, 5, 0, 0, 1}}}));
  // Two thousand screen updates are far more than any timed shake would last, yet the mode stays
  // endless and the frame count stays above zero.
  for (int I = 0; I < 2000; ++I) W.Screen->Update();
  EXPECT_EQ(W.Screen->ShakeMode, TLcfgScreen::ShakeEndless);
  EXPECT_GT(W.Screen->ShakeFrames, 0);
  // Mode 2 is the stop, the same last argument that the "shake stopped" case uses.
  FramesFor(Script({{CmdShakeScreen, 0, {0, 0, 0, 0, 2}}}));
  EXPECT_EQ(W.Screen->ShakeFrames, 0);
}

TEST_F(MediaCommandTest, APanWaitsUntilItsTargetAndNotAtAll) {
  const int Idle = FramesNotWaiting();
  // Two tiles right at speed 4 (32 units a frame): 512 units, 16 frames.
  const int Panning = FramesFor(Script({{CmdPanScreen, 0, {2, 1, 2, 4, 1}}}));
  EXPECT_EQ(W.Hero->PanTargetX, TLcfgParty::DefaultPanX - 512);
  EXPECT_EQ(Panning, Idle + 16);
  // Already at its target: no frame of waiting, not even one.
  W.Hero->PanXValue = W.Hero->PanTargetX = TLcfgParty::DefaultPanX;
  W.Hero->PanYValue = W.Hero->PanTargetY = TLcfgParty::DefaultPanY;
  EXPECT_EQ(FramesFor(Script({{CmdPanScreen, 0, {3, 0, 0, 4, 1}}})), Idle);
  // A one-argument pan with 0 detaches the view from the hero, and one with 1 attaches it again.
  FramesFor(Script({{CmdPanScreen, 0, {0}}}));
  EXPECT_FALSE(W.Hero->ViewFollows);
  FramesFor(Script({{CmdPanScreen, 0, {1}}}));
  EXPECT_TRUE(W.Hero->ViewFollows);
}

TEST_F(MediaCommandTest, PicturesShowMoveAndEraseFromConstantsAndVariables) {
  WritePicture("Dot");
  // Variables 7 and 8 are read because the second argument selects variable coordinates; the
  // picture lands at 100, 60.
  W.System->SetVariable(7, 100);
  W.System->SetVariable(8, 60);
  // Fifteen arguments: the bottom transparency is the top one's.
  FramesFor(Script({{CmdShowPicture, 0, {3, 1, 7, 8, 1, 150, 20, 1, 90, 80, 70, 60, 0, 0, 55}, "Dot"}}));
  // The reference is taken once and read again after the move and the erase, so the item must stay
  // at the same address across commands.
  const TLcfgPictureItem& P = Pictures.GetItem(3);
  EXPECT_EQ(P.FileName, "Dot");
  EXPECT_EQ(P.X, 100);
  EXPECT_EQ(P.Y, 60);
  EXPECT_TRUE(P.FixedToMap);
  EXPECT_EQ(P.Magnification, 150);
  EXPECT_EQ(P.BottomTransparency, 20);
  // With a sixteenth argument, the fifteenth (55) is taken as the bottom transparency instead of
  // copying the top's 20.
  FramesFor(
      Script({{CmdShowPicture, 0, {4, 0, 10, 20, 0, 100, 20, 0, 100, 100, 100, 100, 0, 0, 55, 0}, "Dot"}}));
  EXPECT_EQ(Pictures.GetItem(4).BottomTransparency, 55);
  EXPECT_EQ(Pictures.GetItem(4).X, 10);

  // A move of 17 arguments takes its own bottom transparency, over 1 second, waited.
  const int Moving = FramesFor(Script(
      {{CmdMovePicture, 0, {3, 0, 40, 30, 0, 100, 0, 0, 100, 100, 100, 100, 0, 0, 10, 1, 70}, "Dot"}}));
  // The move lasts 10 tenths and its sixteenth argument asks for a wait, so it takes exactly as
  // long as waiting 10 tenths.
  EXPECT_EQ(Moving, FramesWaiting(10));
  EXPECT_EQ(P.TargetX, 40);
  EXPECT_EQ(P.TargetBottomTransparency, 70);
  FramesFor(Script({{CmdErasePicture, 0, {3}}}));
  // An erased picture keeps its slot but its file name is emptied.
  EXPECT_EQ(P.FileName, "");
}

TEST_F(MediaCommandTest, WeatherTakesTypeAndStrength) {
  FramesFor(Script({{CmdWeather, 0, {TLcfgScreen::WeatherSnow, 2}}}));
  EXPECT_EQ(W.Screen->Weather, TLcfgScreen::WeatherSnow);
  EXPECT_EQ(W.Screen->WeatherStrength, 2);
}

TEST_F(MediaCommandTest, MusicIsPlayedMemorizedAndPlayedAgainWithoutFadeIn) {
  // The arguments are fade-in 1500 ms, volume 80, tempo 110 and 40, and the first three show up in
  // CurrentMusic.
  FramesFor(Script({{CmdPlayMusic, 0, {1500, 80, 110, 40}, "Field"}}));
  EXPECT_EQ(W.System->CurrentMusic.FileName, "Field");
  EXPECT_EQ(W.System->CurrentMusic.FadeIn, 1500);
  EXPECT_EQ(W.System->CurrentMusic.Volume, 80);
  FramesFor(Script({{CmdMemorizeMusic}, {CmdPlayMusic, 0, {0, 100, 100, 50}, "Town"}}));
  EXPECT_EQ(W.System->MemorizedMusic.FileName, "Field");
  EXPECT_EQ(W.System->CurrentMusic.FileName, "Town");
  // Playing the memorized music drops the fade-in to 0 but keeps the tempo of 110 saved with
  // "Field".
  FramesFor(Script({{CmdPlayMemorizedMusic}}));
  EXPECT_EQ(W.System->CurrentMusic.FileName, "Field");
  EXPECT_EQ(W.System->CurrentMusic.FadeIn, 0);
  EXPECT_EQ(W.System->CurrentMusic.Tempo, 110);
  FramesFor(Script({{CmdFadeOutMusic, 0, {1000}}}));
  // A fade-out leaves a restart pending rather than clearing the current music.
  EXPECT_TRUE(W.System->MusicRestartPending);
}

TEST_F(MediaCommandTest, TheSoundOffStopsEverySoundAndOtherNamesPlay) {
  W.Dir.Write("Sound/Bell.wav", std::string("RIFF"));
  FramesFor(Script({{CmdPlaySound, 0, {100, 100, 50}, "(OFF)"}, {CmdPlaySound, 0, {100, 100, 50}, "Bell"}}));
  // Exactly two calls: "(OFF)" only stops the sounds and plays nothing, and "Bell" plays once.
  ASSERT_EQ(AudioLog().size(), 2U);
  EXPECT_EQ(AudioLog()[0], "stop sounds");
  EXPECT_NE(AudioLog()[1].find("Bell"), std::string::npos);
}

// Through the real audio: every sound that plays, in whichever slot, falls silent.
TEST_F(MediaCommandTest, TheSoundOffSilencesEverySlotThatPlays) {
  // Replaces the loggers from SetUp with the built-in calls over headless audio, so the sounds
  // really occupy player slots.
  platform::headless::InstallHeadlessAudio();
  Procs = BuiltInChorale();
  BindChorale(&Procs);
  // Both calls report success as -1 here.
  ASSERT_EQ(ChoraleCreate(), -1);
  ASSERT_EQ(ChoraleInitWave(), -1);
  // 16000 samples, long enough that all four sounds are still playing when the slots are counted.
  const auto Wave = audiotest::PcmWave(1, 8000, std::vector<int16_t>(16000, 500));
  for (const char* Name : {"Bell", "Drum", "Gong", "Horn"})
    W.Dir.Write(std::string("Sound/") + Name + ".wav", Wave);
  FramesFor(Script({{CmdPlaySound, 0, {100, 100, 50}, "Bell"},
                    {CmdPlaySound, 0, {90, 120, 20}, "Drum"},
                    {CmdPlaySound, 0, {100, 100, 50}, "Gong"},
                    {CmdPlaySound, 0, {50, 80, 80}, "Horn"}}));
  const auto Playing = [] {
    int N = 0;
    // Counts every slot rather than the first four, so a sound left in any slot would be seen.
    for (int I = 0; I < TAudioChorale::SoundSlotCount; ++I)
      N += ChoraleObject()->WavePlayer->GetSlot(I)->IsPlaying();
    return N;
  };
  ASSERT_EQ(Playing(), 4);
  FramesFor(Script({{CmdPlaySound, 0, {100, 100, 50}, "(OFF)"}}));
  EXPECT_EQ(Playing(), 0);
  // Releases the real output opened above; TearDown only unbinds the table.
  ChoraleRelease();
}

TEST_F(MediaCommandTest, SystemMusicSoundAndTransitionSlots) {
  struct TCase {
    const char* Name;
    int32_t Slot;
    TSystemMusic Changed;  // ignored when Ignored
    bool Ignored;
  };
  // The command's slots skip the title music: 0 is the battle music, 6 the game-over music.
  const TCase Cases[] = {
      {"slot 0 is the battle music", 0, TSystemMusic::Battle, false},
      {"slot 3 is the boat music", 3, TSystemMusic::Boat, false},
      {"slot 6 is the game-over music", 6, TSystemMusic::GameOver, false},
      {"slot 7 is nothing", 7, TSystemMusic::Title, true},
      {"a negative slot is nothing", -1, TSystemMusic::Title, true},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    W.System->Clear();
    FramesFor(Script({{CmdSystemMusic, 0, {C.Slot, 0, 90, 100, 50}, "Theme"}}));
    for (int M = 0; M < TLcfgSystem::MusicSlotCount; ++M) {
      // Checks every slot, so writing to a neighbouring slot fails as well; slots 7 and -1 must
      // leave all of them untouched.
      const bool Expected = !C.Ignored && M == int(C.Changed);
      EXPECT_EQ(W.System->MusicOverrides[size_t(M)].FileName == "Theme", Expected) << "slot " << M;
    }
  }
  FramesFor(
      Script({{CmdSystemSound, 0, {11, 90, 100, 50}, "Use"}, {CmdSystemSound, 0, {12, 90, 100, 50}, "No"}}));
  // System sound 11 is the item-use sound; the second command's slot 12 is only run, not checked.
  EXPECT_EQ(W.System->Sound(TSystemSound::ItemUse).FileName, "Use");
  FramesFor(Script({{CmdScreenTransition, 0, {5, 7}}, {CmdScreenTransition, 0, {6, 9}}}));
  EXPECT_EQ(W.System->Transition(TSystemTransition::BattleEndShow), TTransitionType::BorderToCentre);
}

TEST_F(MediaCommandTest, TheEraseAndShowCommandsTakeTheirTransitionOrTheTeleportSlots) {
  // A negative number takes the system's teleport slot, whatever byte it holds; any number beyond
  // the transitions, however large, runs as none.
  W.System->SetTransition0(3);
  W.System->SetTransition1(25);
  using enum TTransitionType;
  const struct {
    int32_t Number;
    TTransitionType Erase, Show;
  } Cases[] = {
      {0, Fade, Fade},  {19, Instant, Instant}, {20, None, None},
      {21, None, None}, {256, None, None},      {-1, BlocksUpward, TTransitionType(25)},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Number);
    // Erase and show run in one script, so the host's list holds exactly the erase transition and
    // then the show transition.
    Host.Transitions.clear();
    FramesFor(Script({{CmdEraseScreen, 0, {C.Number}}, {CmdShowScreen, 0, {C.Number}}}));
    EXPECT_EQ(Host.Transitions, (std::vector<TTransitionType>{C.Erase, C.Show}));
  }
}

TEST_F(MediaCommandTest, AMovieReleasesTheWaveOutputAndTheMusicComesBackWithoutFadeIn) {
  W.Dir.Write("Movie/Intro.avi", std::string("RIFF...."));
  W.System->SetVariable(3, 16);
  W.System->SetVariable(4, 24);
  // The same checks run when the movie plays and when it fails: the wave output is released and
  // re-created, and the music carries on, in both cases.
  for (bool Plays : {true, false}) {
    SCOPED_TRACE(Plays);
    Host.Plays = Plays;
    W.System->PlayMusic(MusicOf("Theme", 2000), false);
    AudioLog().clear();
    testing::internal::CaptureStderr();
    // The first argument 1 reads the position from variables 3 and 4, which gives the 16, 24 in
    // the rectangle.
    FramesFor(Script({{CmdPlayMovie, 0, {1, 3, 4, 160, 120}, "Intro"}}));
    const std::string Err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(AudioLog(), (std::vector<std::string>{"release wave", "movie", "create wave"}));
    EXPECT_NE(Host.Path.find("Movie/Intro.avi"), std::string::npos);
    EXPECT_EQ(Host.Rect, (std::vector<int32_t>{16, 24, 160, 120}));
    EXPECT_EQ(W.System->CurrentMusic.FileName, "Theme");
    EXPECT_EQ(W.System->CurrentMusic.FadeIn, 0);
    // A played movie writes nothing to stderr; a failed one writes a line ending with the host's
    // "(damaged)".
    EXPECT_EQ(Err.empty(), Plays) << Err;
    if (!Plays) {
      EXPECT_NE(Err.find("(damaged)"), std::string::npos) << Err;
    }
  }
}

// A game plays the same movie again and again: one line for each movie skipped, not one a play.
TEST_F(MediaCommandTest, AMovieSkippedIsSaidOnceAName) {
  W.Dir.Write("Movie/Opening.avi", std::string("RIFF...."));
  W.Dir.Write("Movie/Ending.avi", std::string("RIFF...."));
  Host.Plays = false;
  // Music turned off is no file to look for before the movie: no line says it is missing.
  W.System->PlayMusic(MusicOf("(OFF)", 100), false);
  testing::internal::CaptureStderr();
  // Five plays of two names yield two lines, in the order each name first failed.
  for (const char* Name : {"Opening", "Opening", "Ending", "Opening", "Ending"})
    FramesFor(Script({{CmdPlayMovie, 0, {0, 0, 0, 320, 240}, Name}}));
  const std::string Err = testing::internal::GetCapturedStderr();
  // The line carries the full path under the game's Movie folder.
  const std::string Movies = (W.Dir.Path() / "Movie").string();
  EXPECT_EQ(Err, "Movie skipped: " + Movies + "/Opening.avi (damaged)\n" + "Movie skipped: " + Movies +
                     "/Ending.avi (damaged)\n");
}

// Wave music shares the wave output with the movie: it is stopped before and starts again after;
// other music goes on through the movie and is not started again.
TEST_F(MediaCommandTest, WaveMusicStopsForTheMovieAndStartsAgainAfterIt) {
  W.Dir.Write("Movie/Intro.avi", std::string("RIFF...."));
  W.Dir.Write("Music/Rain.wav", std::string("RIFF....WAVE"));
  W.Dir.Write("Music/Town.mid", std::string("MThd...."));
  Procs.FadeOutMusic = [](int32_t Ms) {
    AudioLog().push_back("fade out " + std::to_string(Ms));
    return int32_t(0);
  };
  // These loggers are set after SetUp's bind, on the same bound object.
  Procs.PlayMusic = [](const char* /*File*/) {
    AudioLog().push_back("play music");
    return int32_t(0);
  };
  struct TCase {
    const char* Music;
    std::vector<std::string> Log;
  };
  const TCase Cases[] = {
      {"Rain", {"fade out 0", "release wave", "movie", "create wave", "play music"}},
      {"Town", {"release wave", "movie", "create wave"}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Music);
    W.System->Clear();
    W.System->PlayMusic(MusicOf(C.Music, 1500), false);
    AudioLog().clear();
    FramesFor(Script({{CmdPlayMovie, 0, {0, 0, 0, 320, 240}, "Intro"}}));
    EXPECT_EQ(AudioLog(), C.Log);
    // Both kinds of music are handled during the movie itself, so no restart is left pending
    // afterwards.
    EXPECT_FALSE(W.System->MusicRestartPending);
  }
}

TEST_F(MediaCommandTest, AMovieLeftByAResetStillGivesTheWaveOutputBack) {
  W.Dir.Write("Movie/Intro.avi", std::string("RIFF...."));
  Host.Resets = true;
  AudioLog().clear();
  // The reset thrown inside PlayMovie passes through the interpreter and FramesFor unchanged.
  EXPECT_THROW(FramesFor(Script({{CmdPlayMovie, 0, {0, 0, 0, 320, 240}, "Intro"}})), std::runtime_error);
  // "create wave" is still logged after the throw, so the wave output is re-created on the reset
  // path too.
  EXPECT_EQ(AudioLog(), (std::vector<std::string>{"release wave", "movie", "create wave"}));
}

}  // namespace
