#include "data/LD_Folder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "data/Edition.h"
#include "platform/Folders.h"
#include "platform/Registry.h"
#include "tests/testkit/TestKit.h"

namespace {

// A game folder and a private registry store; the real user's store is never touched.
class GameFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Registry::SetStoreFolder((Temp.Path() / "store").string());
    SetGameFolder(Temp.Path().string() + "/Game/");
  }
  void TearDown() override {
    SetGameFolder("");
    platform::Registry::SetStoreFolder("");
  }
  std::string Key() const { return EditionInfo().RegistryKey; }
  testkit::TempDir Temp;
};

}  // namespace

TEST(Folders, GameFolderNameIsTheLastComponent) {
  struct TCase {
    const char* Folder;
    const char* Stored;
    const char* Name;
  };
  const TCase Cases[] = {
      {"C:\\Games\\Quest\\", "C:\\Games\\Quest\\", "Quest"},
      {"C:\\Games\\Quest", "C:\\Games\\Quest\\", "Quest"},
      {"/home/player/games/Quest/", "/home/player/games/Quest/", "Quest"},
      // "表" ends in 0x5C, which is its second byte and not a delimiter.
      {"C:\\\x95\x5C", "C:\\\x95\x5C\\", "\x95\x5C"},
      // Whatever its letters, the name is taken byte for byte.
      {"/games/Spiel\xC3\xA4/", "/games/Spiel\xC3\xA4/", "Spiel\xC3\xA4"},
      {"/games/Mein Spiel \xC3\xA4\xC3\xB6\xC3\xBC \xC3\x9F/",
       "/games/Mein Spiel \xC3\xA4\xC3\xB6\xC3\xBC \xC3\x9F/",
       "Mein Spiel \xC3\xA4\xC3\xB6\xC3\xBC \xC3\x9F"},
      {"/games/\x83\x51\x81\x5B\x83\x80/", "/games/\x83\x51\x81\x5B\x83\x80/", "\x83\x51\x81\x5B\x83\x80"},
      // A path of this system: "\\" is a letter of a name there, and the name is what follows the
      // last "/", however its bytes would read as Shift-JIS.
      {"/games/Quest\\2/", "/games/Quest\\2/", "Quest\\2"},
      {"/games/Quest\\2", "/games/Quest\\2\\", "Quest\\2"},
      {"/games/\\Quest\\/", "/games/\\Quest\\/", "\\Quest\\"},
      {"/games/A\\B\\C/", "/games/A\\B\\C/", "A\\B\\C"},
      {"/games/\x95\x5C/", "/games/\x95\x5C/", "\x95\x5C"},
      {"/games/\x95\x5C", "/games/\x95\x5C\\", "\x95\x5C"},
      {"/games/\x95\x5C\\x/", "/games/\x95\x5C\\x/", "\x95\x5C\\x"},
      {"/games/Quest//", "/games/Quest//", "Quest"},
      // A folder written as ".." is the folder it stands for; the root has no name of its own.
      {"/games/Quest/..", "/games/Quest/..\\", "games"},
      {"/games/Quest/../", "/games/Quest/../", "games"},
      {"/", "/", "KAVREN"},
      {"/..", "/..\\", "KAVREN"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Folder);
    SetGameFolder(C.Folder);
    EXPECT_EQ(GameFolder, C.Stored);
    EXPECT_EQ(GameFolderName, C.Name);
  }
  // A folder written as "." is the current folder.
  SetGameFolder("./");
  EXPECT_EQ(GameFolderName, std::filesystem::current_path().filename().string());
  SetGameFolder("");
  EXPECT_EQ(GameFolder, "");
  EXPECT_EQ(GameFolderName, "");
}

TEST(Folders, SmallHelpers) {
  EXPECT_EQ(IncludeTrailingBackslash("a"), "a\\");
  EXPECT_EQ(IncludeTrailingBackslash("a\\"), "a\\");
  EXPECT_EQ(IncludeTrailingBackslash("/a/"), "/a/");
  EXPECT_EQ(IncludeTrailingBackslash(""), "\\");

  struct TClamp {
    int32_t Value, Low, High, Expected;
  };
  const TClamp Clamps[] = {{5, 1, 10, 5}, {0, 1, 10, 1}, {11, 1, 10, 10}, {5, 10, 1, 10}, {-5, 10, 1, 10}};
  for (const auto& C : Clamps) EXPECT_EQ(ClampInt(C.Value, C.Low, C.High), C.Expected) << C.Value;

  for (int B = 0; B < 256; ++B) {
    const bool Letter = (B >= 'A' && B <= 'Z') || (B >= 'a' && B <= 'z');
    EXPECT_EQ(IsLatinLetter(static_cast<unsigned char>(B)), Letter) << B;
  }
}

TEST(Folders, ProgramTempAndUserFolders) {
  platform::SetProgramPath("/games/Quest/KAVREN");
  EXPECT_EQ(GetExeFolder(), "/games/Quest/");
  platform::SetProgramPath("./KAVREN");
  EXPECT_EQ(GetExeFolder(), std::filesystem::current_path().string() + "/");
  platform::SetProgramPath("");

  setenv("TMPDIR", "/scratch/", 1);
  EXPECT_EQ(GetTempFolder(), "/scratch/");
  unsetenv("TMPDIR");
  EXPECT_EQ(GetTempFolder(), "/tmp/");

  testkit::TempDir Home;
  setenv("HOME", Home.Path().c_str(), 1);
  setenv("XDG_CONFIG_HOME", (Home.Path() / "cfg").c_str(), 1);
  Home.Write("cfg/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
  EXPECT_EQ(GetDocumentsFolder(), Home.Path().string() + "/Dokumente/");
  EXPECT_EQ(GetDesktopFolder(), Home.Path().string() + "/Desktop/");
  EXPECT_THROW(GetSpecialFolder(42), std::runtime_error);
  unsetenv("XDG_CONFIG_HOME");
}

TEST_F(GameFolderTest, RuntimePackageFolderComesFromTheStore) {
  EXPECT_EQ(GetRuntimePackageFolder(), "");
  SetRuntimePackageFolder("/opt/rtp");
  EXPECT_EQ(platform::Registry::ReadString(Key(), "RuntimePackagePath"), "/opt/rtp");
  // Not checked for existence; a trailing delimiter is added.
  EXPECT_EQ(GetRuntimePackageFolder(), "/opt/rtp\\");
}

TEST_F(GameFolderTest, AnRtpFolderBesideTheProgramIsStoredAndReadBack) {
  Temp.Write("Game/rtp/Music/a.mid", "x");
  const std::string Expected = Temp.Path().string() + "/Game/rtp";
  EXPECT_EQ(GetRuntimePackageFolder(), Expected + "\\");
  EXPECT_EQ(platform::Registry::ReadString(Key(), "RuntimePackagePath"), Expected);

  // The second call reads the stored value: it holds even once the folder has gone.
  std::filesystem::remove_all(Temp.Path() / "Game/rtp");
  EXPECT_EQ(GetRuntimePackageFolder(), Expected + "\\");
}

TEST_F(GameFolderTest, FullPackageFlagFromTheGamesSettingsFile) {
  EXPECT_FALSE(ReadFullPackageFlag());
  Temp.Write("Game/kavren.INI", "[Kavren]\nFullPackageFlag=1\n");
  EXPECT_TRUE(ReadFullPackageFlag());
  Temp.Write("Game/kavren.INI", "[KAVREN]\nFullPackageFlag=0\n");
  EXPECT_FALSE(ReadFullPackageFlag());
}

TEST(Folders, TheArchiveLibraryIsOptional) {
  // No such library on this machine: loading it fails quietly.
  LoadArchiveLibrary();
  EXPECT_EQ(ArchiveEntryPoint(), nullptr);
  FreeArchiveLibrary();
}
