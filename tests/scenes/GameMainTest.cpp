#include "scenes/GameMain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "data/Edition.h"
#include "data/LD_Folder.h"
#include "data/LD_System.h"
#include "platform/FileSystem.h"
#include "platform/Registry.h"
#include "platform/headless/Headless.h"
#include "tests/data/EditionGuard.h"
#include "tests/scenes/GameRig.h"
#include "tests/testgame/TestGame.h"
#include "tests/testkit/TestKit.h"

using gametest::GameRig;

namespace {

// A scene that logs its calls with the frame they happened in.
struct LogScene : TLcfScene {
  std::vector<std::string>& Log;
  const uint32_t& Frame;
  std::string Name;
  std::function<void()> OnUpdate;
  std::function<void()> OnReset;
  LogScene(std::vector<std::string>& L, const uint32_t& F, std::string N)
      : Log(L), Frame(F), Name(std::move(N)) {}
  void Reset() override {
    if (OnReset) OnReset();
  }
  void Update() override {
    Log.push_back(std::to_string(Frame) + " update " + Name);
    if (OnUpdate) OnUpdate();
  }
  void Draw() override { Log.push_back(std::to_string(Frame) + " draw " + Name); }
};

}  // namespace

TEST(FrameLoop, ASceneChangeSkipsDrawingAndTheWait) {
  GameRig R;
  R.MaxFrames = 30;
  std::vector<std::string> Log;
  R.OnShown = [&](TFormLcfGameMain& F) {
    auto Title = std::make_unique<LogScene>(Log, R.Frame, "title");
    Title->OnUpdate = [&] {
      if (R.Frame == 25) LcfgSystem->SetScene(TSceneId::Map);
    };
    F.ReplaceScene(TSceneId::Title, std::move(Title));
    F.ReplaceScene(TSceneId::Map, std::make_unique<LogScene>(Log, R.Frame, "map"));
  };
  EXPECT_EQ(R.Run(), 0);
  // 20 frames of reset, then the title from frame 21.
  const std::vector<std::string> Want = {
      "21 update title", "21 draw title",   "22 update title", "22 draw title",   "23 update title",
      "23 draw title",   "24 update title", "24 draw title",   "25 update title", "25 update map",
      "25 draw map",     "26 update map",   "26 draw map"};
  ASSERT_GE(Log.size(), Want.size());
  EXPECT_EQ(std::vector<std::string>(Log.begin(), Log.begin() + long(Want.size())), Want);
}

TEST(FrameLoop, LaggingTenFramesUpdatesWithoutDrawing) {
  GameRig R;
  R.MaxFrames = 60;
  std::vector<std::string> Log;
  R.OnShown = [&](TFormLcfGameMain& F) {
    auto Title = std::make_unique<LogScene>(Log, R.Frame, "title");
    // One slow update puts the picture 12 frames behind.
    Title->OnUpdate = [&] {
      if (R.Frame == 30) R.B.Clock().Sleep(200);
    };
    F.ReplaceScene(TSceneId::Title, std::move(Title));
  };
  R.Run();
  const auto Count = [&](const std::string& Entry) { return std::count(Log.begin(), Log.end(), Entry); };
  EXPECT_EQ(Count("29 draw title"), 1);
  EXPECT_EQ(Count("30 update title"), 1);
  EXPECT_EQ(Count("30 draw title"), 0);
  // 200 ms is 11 frames past the open slot: the loop catches up without drawing until it is
  // fewer than 10 frames behind.
  EXPECT_EQ(Count("31 update title"), 1);
  EXPECT_EQ(Count("31 draw title"), 0);
  EXPECT_EQ(Count("32 draw title"), 1);
  EXPECT_EQ(Count("50 draw title"), 1);
}

TEST(FrameLoop, TheMapDrawsWhileLaggingWhenForced) {
  GameRig R;
  R.MaxFrames = 40;
  std::vector<std::string> Log;
  bool MapPlaced = false;
  struct ForcedMap : TLcfFieldScene {
    std::vector<std::string>* Log;
    const uint32_t* Frame;
    void Update() override {
      if (*Frame == 30) {
        platform::Current().GetClock().Sleep(250);
        ForceDraw = true;
      }
    }
    void Draw() override {
      Log->push_back(std::to_string(*Frame) + " draw map");
      ForceDraw = false;
    }
  };
  R.OnShown = [&](TFormLcfGameMain& F) {
    auto Map = std::make_unique<ForcedMap>();
    Map->Log = &Log, Map->Frame = &R.Frame;
    MapPlaced = true;
    F.ReplaceScene(TSceneId::Map, std::move(Map));
    auto Title = std::make_unique<LogScene>(Log, R.Frame, "title");
    Title->OnUpdate = [&] { LcfgSystem->SetScene(TSceneId::Map); };
    F.ReplaceScene(TSceneId::Title, std::move(Title));
  };
  R.Run();
  ASSERT_TRUE(MapPlaced);
  EXPECT_NE(std::find(Log.begin(), Log.end(), "30 draw map"), Log.end());
  EXPECT_EQ(std::find(Log.begin(), Log.end(), "31 draw map"), Log.end());
}

TEST(FrameLoop, F12ResetsToTheTitleAndHoldingItKeepsTheScreenBlack) {
  GameRig R;
  R.MaxFrames = 120;
  std::vector<std::string> Log;
  int TitleResets = 0;
  const int F12 = platform::vk::F(12);
  // Title draws white. F12 goes down in frame 30 and up in frame 60.
  R.OnShown = [&](TFormLcfGameMain& F) {
    auto T = std::make_unique<LogScene>(Log, R.Frame, "title");
    T->OnReset = [&] { ++TitleResets; };
    F.ReplaceScene(TSceneId::Title, std::move(T));
  };
  R.OnFrame = [&] {
    if (R.Frame == 30) R.B.App().KeyEvent(F12, true);
    if (R.Frame == 60) R.B.App().KeyEvent(F12, false);
    // While the key is held and for 20 frames after, nothing but black is shown.
    if (R.Frame > 30 && R.Frame <= 80) {
      const auto& P = R.B.Video().Picture;
      EXPECT_TRUE(std::all_of(P.begin(), P.end(), [](uint16_t Px) { return Px == 0; })) << R.Frame;
    }
  };
  R.Run();
  EXPECT_EQ(TitleResets, 2);
  const auto First = std::find(Log.begin(), Log.end(), "80 update title");
  EXPECT_NE(First, Log.end());
  EXPECT_EQ(std::find(Log.begin(), Log.end(), "79 update title"), Log.end());
  EXPECT_EQ(std::find(Log.begin(), Log.end(), "31 update title"), Log.end());
}

TEST(StartUp, NoRuntimePackageEndsWithTheMessageBeforeAnyWindow) {
  GameRig R(/*FullPackage=*/false);
  EXPECT_NE(R.Run(), 0);
  ASSERT_EQ(R.B.App().Messages.size(), 1u);
  EXPECT_EQ(R.B.App().Messages[0].first, "Fablewright Nova");
  EXPECT_EQ(R.B.App().Messages[0].second, "Runtimepackage (RTP) nicht gefunden.");
  EXPECT_EQ(R.B.Video().ClientWidth, 0);
  EXPECT_EQ(R.B.Video().PresentCount, 0u);
}

TEST(StartUp, CommandLineWords) {
  const struct {
    std::vector<std::string> Args;
    bool Window, TestPlay, Title;
  } Cases[] = {
      {{}, false, false, true},
      {{"", "", "Window"}, true, false, true},
      {{"", "", "window"}, false, false, true},
      {{"YCYXHQQW", "HideTitle", "Window"}, true, true, false},
      {{"TestPlay"}, false, false, true},
      {{"ycyxhqqw", "hidetitle"}, false, false, true},
  };
  for (const auto& C : Cases) {
    GameRig R;
    R.MaxFrames = 2;
    EXPECT_EQ(R.Run(C.Args), 0);
    EXPECT_EQ(R.B.Video().FullScreen, !C.Window);
    EXPECT_EQ(TestPlayMode, C.TestPlay);
    EXPECT_EQ(LogoPending, !C.TestPlay);
    EXPECT_EQ(TitleShown, C.Title);
  }
}

TEST(StartUp, WindowTitleComesFromTheProgramsOwnSettingsFileInUtf8) {
  // The settings file is found whatever the case of its name, as the package flag in it is.
  const struct {
    const char* File;
    std::string Title, Utf8;
  } Cases[] = {
      {"KAVREN.ini", "Quest of Tests", "Quest of Tests"},
      // Shift-JIS, the second byte of the first character a "\"
      {"KAVREN.ini", "\x95\x5C\x8E\xA6\x83\x65\x83\x58\x83\x67 2", "\u8868\u793a\u30c6\u30b9\u30c8 2"},
      {"Kavren.ini", "Quest of Tests", "Quest of Tests"},
      {"kavren.INI", "Quest of Tests", "Quest of Tests"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::string(C.File) + " " + C.Utf8);
    GameRig R;
    std::filesystem::remove(R.Dir.Path() / "KAVREN.ini");
    R.Dir.Write(C.File, "[KAVREN]\nFullPackageFlag=1\nGameTitle=" + C.Title + "\n");
    R.MaxFrames = 2;
    EXPECT_EQ(R.Run(), 0);
    EXPECT_EQ(R.B.Video().Title, C.Utf8);
    EXPECT_EQ(GameFolderName, R.Dir.Path().filename().string());
  }
}

TEST(StartUp, SavesGoBesideTheProgramUnlessItsFileIsReadOnly) {
  // No program file at all (the headless runner's case) counts as writable.
  const struct {
    const char* Name;
    std::optional<std::filesystem::perms> Program;
    bool ReadOnly;
  } Cases[] = {
      {"no program file", std::nullopt, false},
      {"a writable program file", std::filesystem::perms(0755), false},
      {"a read-only program file", std::filesystem::perms(0444), true},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    GameRig R;
    if (C.Program) {
      const auto Program = R.Dir.Write("KAVREN", std::string("#!"));
      std::filesystem::permissions(Program, *C.Program);
    }
    std::string SlotFolder;
    R.OnShown = [&](TFormLcfGameMain&) {
      // The documents folder of a home of the test's own.
      const char* Home = std::getenv("HOME");
      const std::string OldHome = Home ? Home : "";
      setenv("HOME", (R.Dir.Path() / "home").c_str(), 1);
      setenv("XDG_CONFIG_HOME", (R.Dir.Path() / "home" / "config").c_str(), 1);
      SlotFolder =
          std::filesystem::path(platform::FileSystem::ToNative(TLcfgSaveData::SlotPath(1))).parent_path();
      setenv("HOME", OldHome.c_str(), 1);
      unsetenv("XDG_CONFIG_HOME");
    };
    R.MaxFrames = 2;
    R.Run();
    EXPECT_EQ(ProgramFileReadOnly, C.ReadOnly);
    EXPECT_EQ(SlotFolder == R.Dir.Path().string(), !C.ReadOnly) << SlotFolder;
    if (C.ReadOnly) {
      EXPECT_EQ(SlotFolder, (R.Dir.Path() / "home" / "Documents" / R.Dir.Path().filename()).string());
    }
  }
  ProgramFileReadOnly = false;
}

// With the program file read-only, each game saves into a folder of the documents folder named
// like its game folder, byte for byte, whatever its letters: games whose names differ only beyond
// ASCII never share one, nothing is saved into the documents folder itself, and each game finds
// its saves again. A plain ASCII name saves where it always did.
TEST(StartUp, AReadOnlyGameSavesInADocumentsFolderNamedLikeItsOwnFolder) {
  // clang-format off
  const std::string Names[] = {
      "Quest",
      "Spiel\xC3\xA4",                                   // "Spielä" in UTF-8
      "Spiel\xC3\xB6",                                   // "Spielö": only its last letter differs
      "Mein Spiel \xC3\xA4\xC3\xB6\xC3\xBC \xC3\x9F",        // spaces, umlauts and an ending a Shift-JIS
                                                       // character could begin with
      "\xC3\xA4\xC3\xB6\xC3\xBC",                           // letters beyond ASCII only
      "\x83\x51\x81\x5B\x83\x80",                           // Shift-JIS bytes
      "\x95\x5C",                                         // Shift-JIS, its second byte a "\\"
  };
  // clang-format on
  testkit::TempDir Home;
  const std::filesystem::path Documents = Home.Path() / "Documents";
  const char* OldHome = std::getenv("HOME");
  const std::string KeptHome = OldHome ? OldHome : "";
  for (const std::string& Name : Names) {
    SCOPED_TRACE(testing::PrintToString(Name));
    GameRig R(true, Name);
    std::filesystem::permissions(R.Dir.Write(Name + "/KAVREN", std::string("#!")),
                                 std::filesystem::perms(0444));
    bool Saved = false, Found = false;
    R.OnShown = [&](TFormLcfGameMain&) {
      setenv("HOME", Home.Path().c_str(), 1);
      setenv("XDG_CONFIG_HOME", (Home.Path() / "config").c_str(), 1);
      LcfgSaveData->SaveSlot(1);
      Saved = true;
      Found = LcfgSaveData->ReadHeader(1);
      setenv("HOME", KeptHome.c_str(), 1);
      unsetenv("XDG_CONFIG_HOME");
    };
    R.MaxFrames = 2;
    R.Run();
    EXPECT_TRUE(ProgramFileReadOnly);
    EXPECT_EQ(GameFolderName, Name);
    ASSERT_TRUE(Saved);
    EXPECT_TRUE(Found) << "the game finds its own save again";
    EXPECT_TRUE(std::filesystem::is_regular_file(Documents / Name / "Save01.lsd"));
  }
  ProgramFileReadOnly = false;
  // One folder a game, and nothing else.
  std::vector<std::string> Made, Expected(std::begin(Names), std::end(Names));
  for (const auto& E : std::filesystem::directory_iterator(Documents))
    Made.push_back(E.path().filename().string());
  std::sort(Made.begin(), Made.end());
  std::sort(Expected.begin(), Expected.end());
  EXPECT_EQ(Made, Expected);

  // A "\\" is a letter of a folder's name on this system: as the program starts, a game folder
  // holding one names the save folder the same, whatever a Shift-JIS reading would make of it.
  for (const std::string Name : {"Quest\\2", "\\Quest\\", "\x95\x5C\\2"}) {
    SCOPED_TRACE(testing::PrintToString(Name));
    GameRig R(false, Name);
    CheckRuntimePackage((R.Game / "KAVREN").string());
    EXPECT_EQ(GameFolderName, Name);
    setenv("HOME", Home.Path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", (Home.Path() / "config").c_str(), 1);
    ProgramFileReadOnly = true;
    EXPECT_EQ(TLcfgSaveData::SlotFolder(), (Documents / Name).string() + "/");
    ProgramFileReadOnly = false;
    setenv("HOME", KeptHome.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
  }
}

TEST(StartUp, AMissingDatabaseEndsWithItsMessage) {
  GameRig R;
  std::filesystem::remove(R.Dir.Path() / "KAVREN.ldb");
  EXPECT_NE(R.Run(), 0);
  ASSERT_EQ(R.B.App().Messages.size(), 1u);
  EXPECT_EQ(R.B.App().Messages[0].second, "Cannot open file \"" + GameFolder + "KAVREN.ldb\"");
  EXPECT_EQ(R.B.App().Details[0], (R.Dir.Path() / "KAVREN.ldb").string() + ": no such file");
  // Full screen is left before the message shows.
  EXPECT_FALSE(R.B.Video().FullScreen);
}

TEST(StartUp, AMissingTitlePictureNamesThePictureAndOnStderrWhereItWasLookedFor) {
  GameRig R;
  R.OnShown = [](TFormLcfGameMain&) { LcfSystem->TitlePicture = "Opening"; };
  EXPECT_NE(R.Run({"", "", "Window"}), 0);
  ASSERT_EQ(R.B.App().Messages.size(), 1u);
  // The box keeps the system's own words; the line on stderr adds the files looked for.
  EXPECT_EQ(R.B.App().Messages[0].second, "Cannot open file \"Opening\"");
  EXPECT_EQ(R.B.App().Details[0],
            (R.Dir.Path() / "Title" / "Opening").string() + ".bmp|png|xyz: no such file");
}

// Every data and media failure that ends the program names its file on stderr, with what was
// wrong with it; the box keeps the system's own words.
TEST(StartUp, TheLineOnStderrNamesTheFileOfEveryDataAndMediaError) {
  namespace fs = std::filesystem;
  testkit::TempDir Outside;
  const fs::path Picture =
      Outside.Write("outside.png", testkit::ReadFile(testkit::Fixture("images/pal_filter0.png")));
  using TLay = std::function<void(const testkit::TempDir& Game)>;
  struct TCase {
    const char* Name;
    TEdition MadeFor, PlayedBy;
    TLay Lay;
    std::string Title;   // the title picture's name; empty keeps the game's
    std::string Text;    // "$GAME" stands for the game folder
    std::string Detail;  // after the game folder's native path
  };
  const auto Replace = [](const testkit::TempDir& G, const char* Name,
                          const std::function<void(const fs::path&)>& By) {
    fs::remove(G.Path() / Name);
    By(G.Path() / Name);
  };
  const TLay Keep = [](const testkit::TempDir&) {};
  const TEdition N = TEdition::Nova, P = TEdition::Prime;
  // clang-format off
  const TCase Cases[] = {
      {"damaged database", N, N, [](const testkit::TempDir& G) {
         std::vector<uint8_t> Bytes = testkit::ReadFile(G.Path() / "KAVREN.ldb");
         Bytes.insert(Bytes.end(), {11, 0x7F});  // the actors' table, longer than what is left
         G.Write("KAVREN.ldb", Bytes); }, "",
       "Daten ungültig.", "/KAVREN.ldb: damaged contents"},
      {"older game", P, N, Keep, "", "Daten ungültig.",
       "/KAVREN.lmt: a game of the older edition: play it with kavren-prime"},
      {"newer game", N, P, Keep, "", "Stream read error",
       "/KAVREN.lmt: a game of the newer edition: play it with kavren-nova"},
      {"map tree a folder", N, N, [&](const testkit::TempDir& G) {
         Replace(G, "KAVREN.lmt", [](const fs::path& F) { fs::create_directory(F); }); }, "",
       "Cannot open file \"$GAMEKAVREN.lmt\"", "/KAVREN.lmt: a folder, not a file"},
      {"database a FIFO", N, N, [&](const testkit::TempDir& G) {
         Replace(G, "KAVREN.ldb", [](const fs::path& F) { mkfifo(F.c_str(), 0600); }); }, "",
       "Cannot open file \"$GAMEKAVREN.ldb\"", "/KAVREN.ldb: a FIFO, not a file"},
      {"database a link loop", N, N, [&](const testkit::TempDir& G) {
         Replace(G, "KAVREN.ldb", [](const fs::path& F) { fs::create_symlink("KAVREN.ldb", F); }); }, "",
       "Cannot open file \"$GAMEKAVREN.ldb\"", "/KAVREN.ldb: a link loop"},
      {"title not a picture", N, N, [](const testkit::TempDir& G) { G.Write("Title/Broken.png", "BM"); }, "Broken",
       "Stream read error", "/Title/Broken.png: not a picture this program reads"},
      {"title linked out", N, N, [&](const testkit::TempDir& G) {
         fs::create_directories(G.Path() / "Title");
         fs::create_symlink(Picture, G.Path() / "Title" / "Out.png"); }, "Out",
       "Cannot open file \"Out\"", "/Title/Out.png: outside the game's folders"},
      {"title a folder", N, N, [](const testkit::TempDir& G) { fs::create_directories(G.Path() / "Title" / "Dir.png"); }, "Dir",
       "Cannot open file \"Dir\"", "/Title/Dir.png: a folder, not a file"},
  };
  // clang-format on
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    std::optional<EditionGuard> Made(C.MadeFor);
    GameRig R;
    Made.reset();
    EditionGuard Played(C.PlayedBy);
    C.Lay(R.Dir);
    if (!C.Title.empty()) R.OnShown = [&](TFormLcfGameMain&) { LcfSystem->TitlePicture = C.Title; };
    EXPECT_NE(R.Run({"", "", "Window"}), 0);
    ASSERT_EQ(R.B.App().Messages.size(), 1u);
    std::string Text = C.Text;
    if (const size_t At = Text.find("$GAME"); At != std::string::npos) Text.replace(At, 5, GameFolder);
    EXPECT_EQ(R.B.App().Messages[0].second, Text);
    EXPECT_EQ(R.B.App().Details[0], R.Dir.Path().string() + C.Detail);
  }
}

TEST(StartUp, BattleTestWithoutItsNumbersShowsTheTroopError) {
  GameRig R;
  EXPECT_NE(R.Run({"BattleTest", "", "Window"}), 0);
  ASSERT_FALSE(R.B.App().Messages.empty());
  EXPECT_EQ(R.B.App().Messages.back().second, "Gegnerteam ungültig.");
}
