// The older edition's outside audio library: where it is looked for, when it counts as not
// found, and which entry points the program calls, in which order and with which arguments.
// The stand-in libraries record every call; this program has no search path to the real one.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/LD_DataBase.h"
#include "data/LD_MonGroup.h"
#include "data/LD_System.h"
#include "media/AuroraBitmap.h"
#include "media/AuroraPng.h"
#include "platform/Folders.h"
#include "platform/Registry.h"
#include "prime/ChoraleLibrary.h"
#include "prime/PrimeProgram.h"
#include "tests/data/EditionGuard.h"
#include "tests/scenes/GameRig.h"
#include "tools/DemoGame.h"

namespace fs = std::filesystem;

namespace {

const fs::path StandIns = STAND_IN_FOLDER;

// The file the loaded library came from; empty when none is loaded.
std::string LoadedFile() {
  void* Entry = ChoraleLibraryEntry("ChoraleCreate");
  Dl_info Info{};
  if (Entry == nullptr || dladdr(Entry, &Info) == 0 || Info.dli_fname == nullptr) return "";
  return Info.dli_fname;
}

// Holds a stand-in loaded for the test's whole length, so that its record of calls outlives the
// program's own loading and freeing.
class TStandIn {
 public:
  explicit TStandIn(const std::string& Folder) : FPath((StandIns / Folder / ChoraleLibraryName).string()) {
    FHandle = dlopen(FPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (FHandle != nullptr) {
      using TCalls = std::vector<std::string>* (*)();
      FCalls = reinterpret_cast<TCalls>(dlsym(FHandle, "ChoraleTestCalls"))();
      FCalls->clear();
    }
  }
  ~TStandIn() {
    if (FHandle != nullptr) dlclose(FHandle);
  }
  TStandIn(const TStandIn&) = delete;
  TStandIn& operator=(const TStandIn&) = delete;
  const std::string& Path() const { return FPath; }
  const std::vector<std::string>& Calls() const { return *FCalls; }

 private:
  std::string FPath;
  void* FHandle = nullptr;
  std::vector<std::string>* FCalls = nullptr;
};

// The program's path, whose folder the library search starts in (the game folder is the rig's
// own); back to the executable's own at the end.
struct TProgramAt {
  explicit TProgramAt(const fs::path& Folder) { platform::SetProgramPath((Folder / "KAVREN").string()); }
  ~TProgramAt() { platform::SetProgramPath(""); }
};

TAuroraBitmap PlainBitmap() {
  TAuroraBitmap B;
  B.Reset(8, 320, 160);
  return B;
}

struct TFreed {
  TFreed() { FreeChoraleLibrary(); }
  ~TFreed() { FreeChoraleLibrary(); }
};

}  // namespace

TEST(ChoraleLibrary, LookedForBesideTheProgramOrInTheFolderGiven) {
  testkit::TempDir Dir;
  fs::create_directories(Dir.Path() / "empty");
  Dir.Write("junk/libchorale.so", std::string("not a library"));
  const std::string Package = (StandIns / "package").string();
  // clang-format off
  struct TCase { const char* Name; fs::path Program; std::string Folder; const char* Found; };
  const TCase Cases[] = {
      {"no folder: beside the program", StandIns / "beside", "", "beside"},
      {"no folder, none beside: the system search", Dir.Path() / "empty", "", nullptr},
      {"folder without a delimiter", Dir.Path() / "empty", Package, "package"},
      {"folder with a \\", Dir.Path() / "empty", Package + "\\", "package"},
      {"folder with a /", Dir.Path() / "empty", Package + "/", "package"},
      {"folder without a library", StandIns / "beside", (Dir.Path() / "empty").string(), nullptr},
      {"a file of that name that is no library", StandIns / "beside", (Dir.Path() / "junk").string(), nullptr},
      {"a library without an entry point the program calls", Dir.Path() / "empty",
       (StandIns / "partial").string(), nullptr},
  };
  // clang-format on
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TFreed Freed;
    TProgramAt At(C.Program);
    testing::internal::CaptureStderr();
    const bool Loaded = LoadChoraleLibrary(C.Folder);
    const std::string Said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Loaded, C.Found != nullptr);
    EXPECT_EQ(ChoraleLibraryLoaded(), Loaded);
    if (C.Found != nullptr)
      EXPECT_EQ(LoadedFile(), (StandIns / C.Found / ChoraleLibraryName).string());
    else
      EXPECT_NE(Said.find(ChoraleLibraryName), std::string::npos) << "the reason goes to stderr";
  }
}

TEST(ChoraleLibrary, TheMissingEntryPointIsNamedAndALoadedLibraryIsKept) {
  TFreed Freed;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(LoadChoraleLibrary((StandIns / "partial").string()));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("ChoraleStopSound"), std::string::npos);
  EXPECT_EQ(&Chorale(), &BuiltInChorale());

  ASSERT_TRUE(LoadChoraleLibrary((StandIns / "package").string()));
  // Once loaded, another folder changes nothing.
  EXPECT_TRUE(LoadChoraleLibrary((StandIns / "beside").string()));
  EXPECT_EQ(LoadedFile(), (StandIns / "package" / ChoraleLibraryName).string());
  // The six entry points nobody calls are looked up all the same.
  for (const char* Name : {"ChoraleGetVersion", "ChoraleTermMidi", "ChoraleCheckValidMidi",
                           "ChoraleCheckValidWave", "ChoralePlaySound", "ChoraleCacheSound"})
    EXPECT_NE(ChoraleLibraryEntry(Name), nullptr) << Name;
}

TEST(PrimeStartUp, WithoutALibraryTheMessageEndsTheProgramBeforeAnyWindow) {
  EditionGuard Prime(TEdition::Prime);
  gametest::GameRig R;
  TProgramAt At(R.Dir.Path());
  testing::internal::CaptureStderr();
  EXPECT_EQ(R.Run({"", "", "Window"}), 1);
  testing::internal::GetCapturedStderr();
  ASSERT_EQ(R.B.App().Messages.size(), 1u);
  EXPECT_EQ(R.B.App().Messages[0].first, "Fablewright Prime");
  EXPECT_EQ(R.B.App().Messages[0].second, "Chorale.dll not found");
  EXPECT_TRUE(R.B.Video().Picture.empty());
  EXPECT_FALSE(ChoraleLibraryLoaded());
}

TEST(PrimeStartUp, TheRuntimePackageIsOnlyTheInstallersValue) {
  EditionGuard Prime(TEdition::Prime);
  TStandIn BesideLibrary("beside"), Package("package");
  const char* Key = "Software\\Orvalis\\FBWPRIM";
  {
    // No flag and no value: a folder "RTP" beside the game does not count.
    gametest::GameRig R;
    std::ofstream(R.Dir.Path() / "KAVREN.ini") << "[KAVREN]\nFullPackageFlag=0\n";
    fs::create_directories(R.Dir.Path() / "RTP");
    TProgramAt At(StandIns / "beside");
    EXPECT_EQ(R.Run({"", "", "Window"}), 1);
    ASSERT_EQ(R.B.App().Messages.size(), 1u);
    EXPECT_EQ(R.B.App().Messages[0].first, "Fablewright Prime");
    EXPECT_EQ(R.B.App().Messages[0].second, "RunTime Package not found. Install Zabrin.exe");
    EXPECT_EQ(platform::Registry::ReadString(Key, "RuntimePackagePath"), "");
  }
  {
    // The value names a folder with a library; none beside the program: that one plays.
    gametest::GameRig R;
    std::ofstream(R.Dir.Path() / "KAVREN.ini") << "[KAVREN]\nFullPackageFlag=0\n";
    ASSERT_TRUE(platform::Registry::WriteString(Key, "RuntimePackagePath", (StandIns / "package").string()));
    TProgramAt At(R.Dir.Path());
    R.MaxFrames = 5;
    EXPECT_EQ(R.Run({"", "", "Window"}), 0);
    EXPECT_TRUE(R.B.App().Messages.empty());
    EXPECT_EQ(Package.Calls().front(), "Create");
    // A library beside the program comes first, whatever the value names.
    TProgramAt Beside(StandIns / "beside");
    R.Frame = 1;
    EXPECT_EQ(R.Run({"", "", "Window"}), 0);
    EXPECT_FALSE(BesideLibrary.Calls().empty());
    EXPECT_EQ(std::count(Package.Calls().begin(), Package.Calls().end(), "Create"), 1);
  }
}

TEST(PrimeStartUp, CallsTheLibraryAtStartResetMusicSoundAndClose) {
  EditionGuard Prime(TEdition::Prime);
  TStandIn Beside("beside");
  gametest::GameRig R(false);
  demo::MakeDemoGame(R.Dir.Path(), TEdition::Prime);
  TProgramAt At(StandIns / "beside");
  // The title and its music come after the three program logos.
  R.MaxFrames = 460;
  std::string MusicFile, SoundFile;
  TLcfMusic Title;
  R.OnFrame = [&] {
    if (R.Frame != 450) return;
    Title.Assign(LcfgSystem->CurrentMusic);
    MusicFile = LcfgSystem->FindMusicFile(Title.FileName);
    TLcfSound Sound;
    Sound.FileName = demo::SystemSoundNames[1];
    Sound.Volume = 80;
    Sound.Tempo = 120;
    Sound.Balance = 30;
    SoundFile = LcfgSystem->FindSoundFile(Sound.FileName);
    LcfgSystem->PlaySound(Sound);
    // The same music again, not forced: only volume, speed and balance change.
    TLcfMusic Softer;
    Softer.Assign(Title);
    Softer.Volume = 40;
    LcfgSystem->PlayMusic(Softer, false);
  };
  ASSERT_EQ(R.Run({"", "", "Window"}), 0);
  ASSERT_FALSE(MusicFile.empty());

  const std::vector<std::string>& Calls = Beside.Calls();
  // The audio object first; the four system sounds kept loaded (cursor, decision, cancel,
  // buzzer, in that order); the reset stops music, then sounds.
  ASSERT_GE(Calls.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(Calls.begin(), Calls.begin() + 3),
            (std::vector<std::string>{"Create", "InitMidi", "InitWave"}));
  std::vector<std::string> Reserved, Expected;
  for (const std::string& C : Calls)
    if (C.rfind("ReserveSound ", 0) == 0 && Reserved.size() < 4) Reserved.push_back(C);
  for (size_t Slot = 0; Slot < 4; ++Slot)
    Expected.push_back(
        "ReserveSound " +
        (R.Dir.Path() / "Sound" / (std::string(demo::SystemSoundNames[Slot]) + ".wav")).string());
  EXPECT_EQ(Reserved, Expected);
  const auto Stop = std::find(Calls.begin(), Calls.end(), "StopMusic");
  ASSERT_LT(Stop + 1, Calls.end());
  EXPECT_EQ(*(Stop + 1), "StopSound");
  const auto Play = std::find(Calls.begin(), Calls.end(), "PlayMusic " + MusicFile);
  ASSERT_NE(Play, Calls.end());
  ASSERT_GE(Calls.end() - Play, 5);
  EXPECT_EQ(std::vector<std::string>(Play + 1, Play + 5),
            (std::vector<std::string>{"FadeInMusic " + std::to_string(Title.FadeIn),
                                      "SetMusicVolume " + std::to_string(Title.Volume),
                                      "SetMusicSpeed " + std::to_string(Title.Tempo),
                                      "SetMusicPanpot " + std::to_string(Title.Balance)}));
  const auto Sound = std::find(Calls.begin(), Calls.end(), "PlaySoundEx " + SoundFile + " 80 120 30");
  ASSERT_NE(Sound, Calls.end());
  ASSERT_GE(Calls.end() - Sound, 4);
  EXPECT_EQ(std::vector<std::string>(Sound + 1, Sound + 4),
            (std::vector<std::string>{"SetMusicVolume 40", "SetMusicSpeed " + std::to_string(Title.Tempo),
                                      "SetMusicPanpot " + std::to_string(Title.Balance)}));
  EXPECT_EQ(std::count(Calls.begin(), Calls.end(), "PlayMusic " + MusicFile), 1);
  EXPECT_EQ(std::vector<std::string>(Calls.end() - 2, Calls.end()),
            (std::vector<std::string>{"Release", "Release"}));
  // Only the called entry points were called.
  for (const char* Never :
       {"GetVersion", "TermMidi", "CheckValidMidi", "CheckValidWave", "PlaySound", "CacheSound"})
    EXPECT_EQ(std::count(Calls.begin(), Calls.end(), Never), 0) << Never;
  EXPECT_FALSE(ChoraleLibraryLoaded());
  EXPECT_EQ(&Chorale(), &BuiltInChorale());
}

TEST(PrimeStartUp, BattleTestReadsTheTroopFromArgumentFourAlone) {
  EditionGuard Prime(TEdition::Prime);
  TStandIn Beside("beside");
  // clang-format off
  struct TCase { std::vector<std::string> Args; int Troop; const char* Error; };
  const TCase Cases[] = {
      {{"BattleTest", "", "Window", "7", "x", "y", "z"}, 7, nullptr},
      {{"BattleTest", "", "Window", "7"}, 7, nullptr},
      {{"BattleTest", "", "Window", "seven", "1", "1", "1"}, 0, "Invalid Monsters Group"},
  };
  // clang-format on
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Args[3]);
    gametest::GameRig R;
    TProgramAt At(StandIns / "beside");
    R.MaxFrames = 30;
    TFormLcfGameMain* Form = nullptr;
    // The battle itself starts: it finds its troop and its backdrop.
    R.Dir.Write("Backdrop/Meadow.png", WritePng(PlainBitmap()));
    R.OnShown = [&](TFormLcfGameMain& F) {
      Form = &F;
      LcfSystem->BattleTestBackdrop = "Meadow";
      LcfMonGroup->FindOrCreate(7);
    };
    int Troop = -1;
    std::string Backdrop;
    R.OnFrame = [&] {
      Troop = Form->BattleTroopId;
      Backdrop = Form->BattleBackdrop;
    };
    R.Run(C.Args);
    if (C.Error != nullptr) {
      ASSERT_FALSE(R.B.App().Messages.empty());
      EXPECT_EQ(R.B.App().Messages.back().second, C.Error);
    } else {
      EXPECT_TRUE(R.B.App().Messages.empty());
      EXPECT_EQ(Troop, C.Troop);
      EXPECT_EQ(Backdrop, "Meadow");
    }
  }
}
