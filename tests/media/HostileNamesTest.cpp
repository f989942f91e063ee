// Media names a game's data may carry that lead out of the game: absolute names, names that climb
// with ".." or "..\", drive letters, names the current folder would hold, links out of the game,
// and FIFOs or folders in place of a file. None may open anything outside the game folder and the
// runtime package folder (not even a folder listed to match a name's letter case), and none may
// hold the program; a name that climbs out of its kind's folder and stays inside the game still
// loads.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <iostream>
#include <string>
#include <vector>

#include "AudioTestKit.h"
#include "data/LD_Folder.h"
#include "data/LD_Resource.h"
#include "media/AuroraSheet.h"
#include "media/Chorale.h"
#include "platform/Registry.h"
#include "tests/testkit/OpenWatch.h"
#include "tests/testkit/TestKit.h"

using namespace audiotest;
namespace fs = std::filesystem;

namespace {

constexpr int32_t True = -1;

// A kind of media: its folder, the extensions the lookup tries, the extension of the files laid
// out for it, and how the game loads one (true when it loaded).
struct TKind {
  const char* Folder;
  const std::vector<std::string>& Extensions;
  const char* Ext;
  std::function<bool(const std::string& Path)> Load;
};

bool LoadImage(const std::string& Path) {
  TAuroraSheet Sheet;
  try {
    Sheet.LoadFromFile(Path, true);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool PlayMusic(const std::string& Path) {
  const bool Played = ChoralePlayMusic(Path.c_str()) == True;
  ChoraleStopMusic();
  return Played;
}

bool PlaySound(const std::string& Path) {
  const bool Played = ChoralePlaySoundEx(Path.c_str(), 100, 100, 50) == True;
  ChoraleStopSound();
  return Played;
}

class HostileNamesTest : public AudioTest {
 protected:
  void SetUp() override {
    AudioTest::SetUp();
    ASSERT_EQ(ChoraleCreate(), True);
    ASSERT_EQ(ChoraleInitMidi(), True);
    ASSERT_EQ(ChoraleInitWave(), True);
    platform::Registry::SetStoreFolder((Dir.Path() / "store").string());
    SetGameFolder((Dir.Path() / "Game").string() + "/");
    SetRuntimePackageFolder((Dir.Path() / "Rtp").string());
    Before = fs::current_path();
    fs::create_directories(Dir.Path() / "Cwd");
    fs::current_path(Dir.Path() / "Cwd");
  }
  void TearDown() override {
    fs::current_path(Before);
    SetGameFolder("");
    platform::Registry::SetStoreFolder("");
    AudioTest::TearDown();
  }
  // A valid file of the kind at Relative.
  void Lay(const std::string& Relative, const std::string& Ext) {
    if (Ext == "png") {
      fs::create_directories((Dir.Path() / Relative).parent_path());
      fs::copy_file(testkit::Fixture("images/pal_filter0.png"), Dir.Path() / Relative);
    } else if (Ext == "mid") {
      Dir.Write(Relative,
                Smf(0, 96, {{0x00, 0x90, 60, 100, 0x83, 0x00, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00}}));
    } else {
      Dir.Write(Relative, PcmWave(1, 8000, std::vector<int16_t>(800, 500)));
    }
  }
  void Fifo(const fs::path& P) {
    fs::create_directories(P.parent_path());
    ASSERT_EQ(mkfifo(P.c_str(), 0600), 0) << P;
    Fifos.push_back(P);
  }
  // Frees a reader held in the open of a FIFO, as the fault would hold it.
  void FreeFifos() {
    for (const fs::path& P : Fifos) {
      const int W = open(P.c_str(), O_WRONLY | O_NONBLOCK);
      if (W >= 0) close(W);
    }
  }
  testkit::TempDir Dir;
  fs::path Before;
  std::vector<fs::path> Fifos;
};

}  // namespace

TEST_F(HostileNamesTest, NoMediaNameOpensAnythingOutsideTheGameOrHoldsTheProgram) {
  const std::string Root = Dir.Path().string();
  // clang-format off
  const TKind Kinds[] = {
      {"Picture", ImageExtensions, "png", LoadImage},
      {"FaceSet", ImageExtensions, "png", LoadImage},
      {"CharSet", ImageExtensions, "png", LoadImage},
      {"Title", ImageExtensions, "png", LoadImage},
      {"Music", MusicExtensions, "mid", PlayMusic},
      {"Sound", SoundExtensions, "wav", PlaySound},
  };
  // clang-format on
  for (const TKind& K : Kinds) {
    const std::string E = K.Ext;
    const fs::path Kind = Dir.Path() / "Game" / K.Folder;
    if (!fs::exists(Dir.Path() / ("Outside/x." + E))) {
      Lay("Outside/x." + E, E);
      Lay("Cwd/Outside/x." + E, E);
      Lay("Cwd/C:/Outside/x." + E, E);
      Lay("Game/Panorama/sky." + E, E);
      Fifo(Dir.Path() / "Cwd" / ("pipe." + E));
    }
    Lay("Rtp/" + std::string(K.Folder) + "/p." + E, E);
    fs::create_directories(Kind);
    fs::create_symlink(Dir.Path() / ("Outside/x." + E), Kind / ("link." + E));
    fs::create_symlink(Dir.Path() / "Outside", Kind / "ldir");
    fs::create_symlink(Dir.Path() / "Rtp" / K.Folder / ("p." + E), Kind / ("pkg." + E));
    fs::create_directories(Kind / ("dir." + E));
    Fifo(Kind / ("fifo." + E));
    // Whatever is opened beside the game, the package and the settings store, or in the folders
    // that lie outside them.
    testkit::OpenWatch Watch(
        {Dir.Path(), Dir.Path() / "Outside", Dir.Path() / "Cwd", Dir.Path() / "Cwd" / "Outside"});
    const auto OpenedOutside = [&] {
      std::vector<std::string> Outside;
      for (const std::string& P : Watch.Opened())
        if (P != Root + "/Game" && P != Root + "/Rtp" && P != Root + "/store") Outside.push_back(P);
      return Outside;
    };
    struct TCase {
      std::string Name;
      bool Loads;
    };
    // clang-format off
    const TCase Cases[] = {
        {Root + "/Outside/x." + E, false},       // absolute
        {"../../Outside/x", false},              // climbs out of the game
        {"..\\..\\Outside\\x", false},
        {"..\\..\\OUTSIDE\\X", false},           // in another case: matched only by a listing
        {"LDIR\\X", false},                      // the same through the linked folder
        {"Outside/x." + E, false},               // what the current folder holds
        {"C:\\Outside\\x." + E, false},          // a drive letter, here a folder of the current one
        {"link", false},                         // a link out of the game
        {"ldir\\x", false},                      // through a linked folder out of the game
        {"fifo", false},                         // a FIFO in the game
        {"pipe." + E, false},                    // a FIFO in the current folder
        {"dir", false},                          // a folder in place of a file
        {"..\\Panorama\\sky", true},             // out of its kind's folder, inside the game
        {"pkg", true},                           // a link into the runtime package
    };
    // clang-format on
    for (const TCase& C : Cases) {
      SCOPED_TRACE(std::string(K.Folder) + " " + C.Name);
      auto Load = std::async(std::launch::async, [&] {
        std::string Path;
        FindResourceFile(C.Name, K.Folder, K.Extensions, Path);
        return K.Load(Path);
      });
      if (Load.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        ADD_FAILURE() << "the load blocked";
        FreeFifos();
      }
      EXPECT_EQ(Load.get(), C.Loads);
      EXPECT_EQ(OpenedOutside(), std::vector<std::string>{});
    }
  }
}

// The line that says a music or sound file is missing names it without a look-up of its own: a
// name that is not there, or that climbs out of the game, or that names a folder outside, lists
// no folder outside the game's folders (to match a letter case), neither from the game folder nor
// from the current one.
TEST_F(HostileNamesTest, TheMissingMusicOrSoundLineListsNoFolderOutsideTheGame) {
  const std::string Root = Dir.Path().string();
  fs::create_directories(Dir.Path() / "Deep" / "Cwd");
  fs::create_directories(Dir.Path() / "Outside");
  for (const char* Kind : {"Game/Music", "Game/Sound", "Rtp/Music", "Rtp/Sound"})
    fs::create_directories(Dir.Path() / Kind);
  fs::current_path(Dir.Path() / "Deep" / "Cwd");
  struct TCase {
    const char* Folder;
    const std::vector<std::string>& Extensions;
    std::string Name;
    std::string Where;  // where the line says it looked
  };
  // clang-format off
  const TCase Cases[] = {
      {"Music", MusicExtensions, "NotThere", Root + "/Game/Music/NotThere.mid|wav|mp3, " +
                                                 Root + "/Rtp/Music/NotThere.mid|wav|mp3: no such file"},
      {"Music", MusicExtensions, "..\\..\\outsideM\\x", Root + "/Game/Music/../../outsideM/x.mid: outside the game's folders"},
      {"Music", MusicExtensions, "..\\..\\OUTSIDE\\x", Root + "/Game/Music/../../OUTSIDE/x.mid: outside the game's folders"},
      {"Music", MusicExtensions, Root + "/Outside/y", Root + "/Game/Music" + Root + "/Outside/y.mid|wav|mp3, " +
                                                          Root + "/Rtp/Music" + Root + "/Outside/y.mid|wav|mp3: no such file"},
      {"Sound", SoundExtensions, "Gone", Root + "/Game/Sound/Gone.wav, " +
                                             Root + "/Rtp/Sound/Gone.wav: no such file"},
      {"Sound", SoundExtensions, "..\\..\\outsideS\\x", Root + "/Game/Sound/../../outsideS/x.wav: outside the game's folders"},
      {"Sound", SoundExtensions, Root + "/Outside/z", Root + "/Game/Sound" + Root + "/Outside/z.wav, " +
                                                          Root + "/Rtp/Sound" + Root + "/Outside/z.wav: no such file"},
  };
  // clang-format on
  testkit::OpenWatch Watch(
      {Dir.Path(), Dir.Path() / "Deep", Dir.Path() / "Deep" / "Cwd", Dir.Path() / "Outside"});
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::string(C.Folder) + " " + C.Name);
    ::testing::internal::CaptureStderr();
    std::string Path;
    FindAudioFile(C.Name, C.Folder, C.Extensions, Path);
    const std::string Err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(Path, C.Name);
    EXPECT_EQ(Err, std::string(C.Folder) + " \"" + C.Name + "\" not found: " + C.Where + "\n");
    std::vector<std::string> Outside;
    for (const std::string& P : Watch.Opened())
      if (P != Root + "/Game" && P != Root + "/Rtp" && P != Root + "/store") Outside.push_back(P);
    EXPECT_EQ(Outside, std::vector<std::string>{});
  }
}

// A name whose letters climb out of the game is refused on its letters alone: nothing outside is
// looked at, not even to see whether a file there exists or where a link there leads, and the line
// that names it is the same whether a file lies outside or not.
TEST_F(HostileNamesTest, ANameThatClimbsOutIsRefusedOnItsLettersWithNothingOutsideLookedAt) {
  const std::string Root = Dir.Path().string();
  const struct {
    const char* Folder;
    const std::vector<std::string>& Extensions;
  } Kinds[] = {{"Music", MusicExtensions}, {"Sound", SoundExtensions}, {"Picture", ImageExtensions}};
  // Every file the names below would reach outside is a link to a real file there, so that any
  // look-up of it shows.
  Dir.Write("Outside/real", "RIFF");
  std::vector<std::string> Exts;
  for (const auto& K : Kinds)
    for (const std::string& E : K.Extensions)
      if (std::find(Exts.begin(), Exts.end(), E) == Exts.end()) Exts.push_back(E);
  std::vector<testkit::LinkWatch> Watches;
  const auto LayOutside = [&] {
    for (const std::string& E : Exts) fs::create_symlink("real", Dir.Path() / ("Outside/x." + E));
    for (const auto& W : Watches) W.Reset();
  };
  LayOutside();
  for (const std::string& E : Exts) Watches.emplace_back(Dir.Path() / ("Outside/x." + E));
  const bool Seen = Watches.front().Works();
  if (!Seen) std::cerr << "No access times of links on this file system: only the lines are compared.\n";
  const auto LookedAt = [&] {
    std::vector<std::string> Links;
    for (size_t I = 0; I < Exts.size(); ++I)
      if (Seen && Watches[I].LookedAt()) Links.push_back("x." + Exts[I]);
    for (const auto& W : Watches) W.Reset();
    return Links;
  };
  for (const auto& K : Kinds) {
    fs::create_directories(Dir.Path() / "Game" / K.Folder);
    // A folder whose name ends in a Shift-JIS lead byte: read with every "\\" a delimiter, the name
    // below climbs through it and out of the game, read as Shift-JIS it stays in.
    fs::create_directories(Dir.Path() / "Game" / K.Folder / "\x95");
  }
  // clang-format off
  const std::string Names[] = {
      "..\\..\\Outside\\x",
      "../../Outside/x",
      "..\\Music\\..\\..\\Outside\\x",
      "..\\..\\OUTSIDE\\X",
      "\x95\\..\\..\\..\\Outside\\x",
  };
  // clang-format on
  for (const auto& K : Kinds) {
    for (const std::string& Name : Names) {
      SCOPED_TRACE(std::string(K.Folder) + " " + Name);
      // Where the line says the name was looked for, with a file outside and without one.
      std::string Where[2];
      for (const bool Outside : {true, false}) {
        if (!Outside)
          for (const std::string& E : Exts) fs::remove(Dir.Path() / ("Outside/x." + E));
        std::string Path;
        FindResourceFile(Name, K.Folder, K.Extensions, Path);
        EXPECT_EQ(Path, Name);
        Where[Outside] = LookupOf(Name);
        if (Outside) {
          EXPECT_EQ(LookedAt(), std::vector<std::string>{});
        }
      }
      LayOutside();
      EXPECT_EQ(Where[true], Where[false]);
      EXPECT_NE(Where[true].find(": outside the game's folders"), std::string::npos) << Where[true];
    }
  }
  // The name as written, from the folder it was looked for in.
  std::string Path;
  FindResourceFile("..\\..\\Outside\\x", "Music", MusicExtensions, Path);
  EXPECT_EQ(LookupOf("..\\..\\Outside\\x"),
            Root + "/Game/Music/../../Outside/x.mid: outside the game's folders");
}
