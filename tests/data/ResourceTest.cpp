/*
 * Tests resource lookup: FindResourceFile looks for a name in a folder of the game, then of the
 * runtime package, picks among extensions by the list's order and matches names whatever their
 * case, while IsRiffFile judges a file by its first four bytes. The fixture points the registry
 * store, the game folder and the package folder at places under a temporary folder, and clears the
 * game folder and store afterwards.
 */
#include "data/LD_Resource.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "data/Edition.h"
#include "data/LD_Folder.h"
#include "platform/Registry.h"
#include "tests/testkit/TestKit.h"

namespace {

// A game folder "Game" and a runtime package "Rtp" named in a private registry store.
class ResourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The registry store lives under the temporary folder, so registry writes made in a test, such
    // as the empty package path below, stay out of any other store.
    platform::Registry::SetStoreFolder((Temp.Path() / "store").string());
    SetGameFolder(Root() + "/Game/");
    std::filesystem::create_directories(Temp.Path() / "Game");
    SetRuntimePackageFolder(Root() + "/Rtp");
  }
  void TearDown() override {
    // Both are reset so that later tests do not keep this test's temporary paths.
    SetGameFolder("");
    platform::Registry::SetStoreFolder("");
  }
  std::string Root() const { return Temp.Path().string(); }
  std::string Find(const std::string& Name, const std::string& Folder, const std::vector<std::string>& Ext) {
    // Path starts as junk so each case shows what FindResourceFile writes: the full path when
    // found, otherwise the name as given, as the nowhere and empty cases show.
    std::string Path = "junk";
    FindResourceFile(Name, Folder, Ext, Path);
    return Path;
  }
  testkit::TempDir Temp;
};

}  // namespace

TEST_F(ResourceTest, GameFolderWinsOverThePackageThenTheExtensionOrderDecides) {
  Temp.Write("Game/ChipSet/grass.png", "");
  Temp.Write("Rtp/ChipSet/grass.bmp", "");
  Temp.Write("Game/Music/a.wav", "");
  Temp.Write("Game/Music/a.mid", "");
  Temp.Write("Game/Music/b.mp3", "");
  Temp.Write("Rtp/Music/b.mid", "");
  Temp.Write("Rtp/Sound/only.wav", "");
  Temp.Write("Game/Picture/both.xyz", "");
  Temp.Write("Game/Picture/both.png", "");
  struct TCase {
    const char* Name;
    const char* Folder;
    const std::vector<std::string>& Ext;
    std::string Expected;
  };
  // a.mid beats a.wav by extension order, b.mp3 in the game folder beats b.mid in the package, and
  // both.png is found beside a both.xyz.
  const TCase Cases[] = {
      {"grass", "ChipSet", ImageExtensions, Root() + "/Game/ChipSet/grass.png"},
      {"a", "Music", MusicExtensions, Root() + "/Game/Music/a.mid"},
      {"b", "Music", MusicExtensions, Root() + "/Game/Music/b.mp3"},
      {"only", "Sound", SoundExtensions, Root() + "/Rtp/Sound/only.wav"},
      {"both", "Picture", ImageExtensions, Root() + "/Game/Picture/both.png"},
      {"nowhere", "Picture", ImageExtensions, "nowhere"},
      {"", "Picture", ImageExtensions, ""},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(Find(C.Name, C.Folder, C.Ext), C.Expected);
  }
}

TEST_F(ResourceTest, NamesMatchWhateverTheirCaseOnDisk) {
  Temp.Write("Game/ChipSet/GRASS.Png", "");
  Temp.Write("Rtp/charset/Hero1.PNG", "");
  EXPECT_EQ(Find("grass", "chipset", ImageExtensions), Root() + "/Game/ChipSet/GRASS.Png");
  EXPECT_EQ(Find("hero1", "CharSet", ImageExtensions), Root() + "/Rtp/charset/Hero1.PNG");
}

TEST_F(ResourceTest, WithoutAPackageNothingIsLookedForInTheCurrentFolder) {
  // An empty package path under the edition's registry key leaves no package folder, so the file
  // in the current folder is not found and the bare name comes back.
  platform::Registry::WriteString(EditionInfo().RegistryKey, "RuntimePackagePath", "");
  Temp.Write("Cwd/ChipSet/grass.png", "");
  const auto Before = std::filesystem::current_path();
  std::filesystem::current_path(Temp.Path() / "Cwd");
  const std::string Found = Find("grass", "ChipSet", ImageExtensions);
  // The current folder is restored right after the lookup so that the change reaches no other
  // test.
  std::filesystem::current_path(Before);
  EXPECT_EQ(Found, "grass");
}

TEST_F(ResourceTest, RiffFilesByTheirFirstFourBytes) {
  Temp.Write("Game/Music/r.wav", "RIFF....WAVE");
  Temp.Write("Game/Music/m.mid", "MThd");
  Temp.Write("Game/Music/short.wav", "RIF");
  EXPECT_TRUE(IsRiffFile(Root() + "/Game/Music/r.wav"));
  // Backslashes and a different case in the path still find r.wav.
  EXPECT_TRUE(IsRiffFile(Root() + "/Game\\music\\R.WAV"));
  EXPECT_FALSE(IsRiffFile(Root() + "/Game/Music/m.mid"));
  // A three-byte file is too short for the four-byte check, and a missing file or a folder is not
  // a RIFF file either.
  EXPECT_FALSE(IsRiffFile(Root() + "/Game/Music/short.wav"));
  EXPECT_FALSE(IsRiffFile(Root() + "/Game/Music/none.wav"));
  EXPECT_FALSE(IsRiffFile(Root() + "/Game/Music"));
}
