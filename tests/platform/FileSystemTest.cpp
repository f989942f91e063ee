#include "platform/FileSystem.h"

#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <future>

#include "tests/testkit/OpenWatch.h"
#include "tests/testkit/TestKit.h"

using platform::FileSystem;

namespace {

// "表示" in Shift-JIS: its second byte is 0x5C, the code of "\".
const std::string SjisHyouji = "\x95\x5C\x8E\xA6";
const std::string Utf8Hyouji = "\xE8\xA1\xA8\xE7\xA4\xBA";

}  // namespace

TEST(FileSystem, FindsGamePathsWhateverTheirCaseAndDelimiters) {
  testkit::TempDir T;
  T.Write("Game/ChipSet/grass.PNG", "x");
  T.Write("Game/Picture/" + Utf8Hyouji + ".png", "u");
  T.Write("Game/Raw/" + SjisHyouji + ".png", "r");
  const std::string Root = T.Path().string();
  const std::string Grass = Root + "/Game/ChipSet/grass.PNG";
  struct TCase {
    std::string Path;
    std::string Expected;
  };
  const TCase Cases[] = {
      {Root + "/Game/ChipSet/grass.PNG", Grass},
      {Root + "/Game\\chipset\\Grass.png", Grass},
      {Root + "\\GAME\\CHIPSET\\GRASS.PNG", Grass},
      {Root + "/Game//ChipSet/./grass.png", Grass},
      // A Shift-JIS name from the data finds its UTF-8 name on disk, and the 0x5C inside it is
      // not taken for a delimiter.
      {Root + "/Game/picture\\" + SjisHyouji + ".PNG", Root + "/Game/Picture/" + Utf8Hyouji + ".png"},
      // Names kept as Shift-JIS bytes on disk are found byte for byte.
      {Root + "/Game/raw\\" + SjisHyouji + ".png", Root + "/Game/Raw/" + SjisHyouji + ".png"},
      {Root + "/Game/ChipSet/grass.bmp", ""},
      {Root + "/Game/ChipSet/grass.PNG/more", ""},
      {"", ""},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Path);
    EXPECT_EQ(FileSystem::Resolve(C.Path), C.Expected);
  }
  EXPECT_TRUE(FileSystem::FileExists(Root + "\\game\\chipset\\GRASS.png"));
  EXPECT_FALSE(FileSystem::FileExists(Root + "\\game\\chipset"));
  EXPECT_TRUE(FileSystem::DirectoryExists(Root + "\\game\\chipset"));
  std::vector<uint8_t> Bytes;
  FileSystem::Failure Why;
  ASSERT_TRUE(FileSystem::ReadWholeFile(Root + "\\game\\picture\\" + SjisHyouji + ".png", 16, Bytes, Why));
  EXPECT_EQ(Bytes, std::vector<uint8_t>{'u'});
}

TEST(FileSystem, LinksDotsAndFolderNamesResolveAlikeAsWrittenOrByCase) {
  testkit::TempDir T;
  T.Write("Game/ChipSet/grass.PNG", "x");
  const std::string Root = T.Path().string();
  std::filesystem::create_directory_symlink(T.Path() / "Game" / "ChipSet", T.Path() / "Link");
  std::filesystem::create_symlink(T.Path() / "Game" / "gone.png", T.Path() / "Game" / "Dangling.png");
  struct TCase {
    std::string Path;
    std::string Expected;
    bool File, Folder;
  };
  const TCase Cases[] = {
      {Root + "/Link/grass.PNG", Root + "/Link/grass.PNG", true, false},
      {Root + "/link/GRASS.png", Root + "/Link/grass.PNG", true, false},
      {Root + "/Game/ChipSet/../ChipSet/grass.PNG", Root + "/Game/ChipSet/../ChipSet/grass.PNG", true, false},
      {Root + "/Game/chipset/../CHIPSET/grass.png", Root + "/Game/ChipSet/../ChipSet/grass.PNG", true, false},
      {Root + "/Game/./ChipSet/.", Root + "/Game/ChipSet", false, true},
      {Root + "/game/chipset/.", Root + "/Game/ChipSet", false, true},
      {Root + "/Game/dangling.PNG", Root + "/Game/Dangling.png", false, false},
      {Root + "/Game/Dangling.png", Root + "/Game/Dangling.png", false, false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Path);
    EXPECT_EQ(FileSystem::Resolve(C.Path), C.Expected);
    EXPECT_EQ(FileSystem::ResolveFile(C.Path), C.File ? C.Expected : "");
    EXPECT_EQ(FileSystem::FileExists(C.Path), C.File);
    EXPECT_EQ(FileSystem::DirectoryExists(C.Path), C.Folder);
  }
}

TEST(FileSystem, SeesFilesAddedAfterAListingWasCached) {
  testkit::TempDir T;
  T.Write("Music/a.mid", "x");
  const std::string Root = T.Path().string();
  EXPECT_EQ(FileSystem::Resolve(Root + "/music/B.MID"), "");
  T.Write("Music/b.mid", "y");
  EXPECT_EQ(FileSystem::Resolve(Root + "/music/B.MID"), Root + "/Music/b.mid");
}

TEST(FileSystem, SplitsAtDelimitersOutsideDoubleByteCharacters) {
  using V = std::vector<std::string>;
  EXPECT_EQ(FileSystem::SplitPath("C:\\Games\\Quest\\"), (V{"C:", "Games", "Quest"}));
  EXPECT_EQ(FileSystem::SplitPath("/a//b/"), (V{"a", "b"}));
  EXPECT_EQ(FileSystem::SplitPath("Picture\\" + SjisHyouji + "\\x"), (V{"Picture", SjisHyouji, "x"}));
  // "/" is never a second byte; a lead byte at the very end has no second byte to take.
  EXPECT_EQ(FileSystem::SplitPath("\x95/b\\\x95"), (V{"\x95", "b", "\x95"}));
}

TEST(FileSystem, MapsShiftJisToUtf8) {
  EXPECT_EQ(FileSystem::SjisToUtf8(SjisHyouji), Utf8Hyouji);
  EXPECT_EQ(FileSystem::SjisToUtf8("abc"), "abc");
  EXPECT_EQ(FileSystem::SjisToUtf8("\x95"), "");  // cut in the middle of a character
}

TEST(FileSystem, ToNativeKeepsExistingFoldersAndMapsNewNames) {
  testkit::TempDir T;
  T.Write("Save/x", "x");
  const std::string Root = T.Path().string();
  EXPECT_EQ(FileSystem::ToNative(Root + "\\SAVE\\" + SjisHyouji + ".lsd"),
            Root + "/Save/" + Utf8Hyouji + ".lsd");
  EXPECT_EQ(FileSystem::ToNative(Root + "/New/File"), Root + "/New/File");
}

TEST(FileSystem, ReadsOnlyRegularFilesAndSaysWhatStandsInTheirPlace) {
  testkit::TempDir T;
  const std::string Root = T.Path().string();
  T.Write("Game/Music/file.mid", "MThd");
  T.Write("Outside/secret.mid", "secret");
  // A sibling whose name begins with the game folder's: outside it all the same.
  T.Write("GameX/secret.mid", "secret");
  std::filesystem::create_directories(T.Path() / "Game" / "Music" / "folder.mid");
  ASSERT_EQ(mkfifo((Root + "/Game/Music/fifo.mid").c_str(), 0600), 0);
  std::filesystem::create_symlink("loop.mid", T.Path() / "Game" / "Music" / "loop.mid");
  std::filesystem::create_symlink("gone.mid", T.Path() / "Game" / "Music" / "dangling.mid");
  std::filesystem::create_symlink(T.Path() / "Outside" / "secret.mid",
                                  T.Path() / "Game" / "Music" / "out.mid");
  std::filesystem::create_symlink("file.mid", T.Path() / "Game" / "Music" / "in.mid");
  std::filesystem::create_symlink(T.Path() / "GameX" / "secret.mid",
                                  T.Path() / "Game" / "Music" / "sibling.mid");
  const std::vector<std::string> Game{Root + "/Game/"};
  struct TCase {
    std::string Path;
    bool Confined;
    std::string Reason;  // empty: read
  };
  // clang-format off
  const TCase Cases[] = {
      {Root + "/Game/Music/file.mid", true, ""},
      {Root + "/Game/Music/in.mid", true, ""},
      {Root + "/Game/Music/../Music/file.mid", true, ""},
      {Root + "/Game/Music/folder.mid", false, "a folder, not a file"},
      {Root + "/Game/Music/fifo.mid", false, "a FIFO, not a file"},
      {Root + "/Game/Music/fifo.mid", true, "a FIFO, not a file"},
      {Root + "/Game/Music/loop.mid", false, "a link loop"},
      {Root + "/Game/Music/loop.mid", true, "a link loop"},
      {Root + "/Game/Music/dangling.mid", false, "no such file"},
      {Root + "/Game/Music/none.mid", true, "no such file"},
      {Root + "/Game/Music/out.mid", false, ""},
      {Root + "/Game/Music/out.mid", true, "outside the game's folders"},
      {Root + "/Game/Music/../../Outside/secret.mid", true, "outside the game's folders"},
      {Root + "/Game\\Music\\..\\..\\Outside\\secret.mid", true, "outside the game's folders"},
      {Root + "/Game/Music/sibling.mid", false, ""},
      {Root + "/Game/Music/sibling.mid", true, "outside the game's folders"},
      {Root + "/Game/../GameX/secret.mid", true, "outside the game's folders"},
  };
  // clang-format on
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Path + (C.Confined ? " in the game" : ""));
    const FileSystem::Folders Within = C.Confined ? FileSystem::Folders(Game) : FileSystem::Folders();
    // A FIFO that blocked the reader would hold this thread; a writer is sent to free it.
    auto Read = std::async(std::launch::async, [&] {
      std::vector<uint8_t> Bytes, Start;
      FileSystem::Failure Why, StartWhy;
      const bool Whole = FileSystem::ReadWholeFile(C.Path, 100, Bytes, Why, Within);
      const bool Head = FileSystem::ReadFileStart(C.Path, 2, Start, StartWhy, Within);
      EXPECT_EQ(Whole, Head);
      EXPECT_EQ(Why.Reason, StartWhy.Reason);
      const std::string Checked = FileSystem::CheckRegularFile(C.Path, StartWhy, Within);
      EXPECT_EQ(Checked.empty(), !Whole);
      return Whole ? std::string() : Why.Reason;
    });
    if (Read.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
      ADD_FAILURE() << "the read blocked";
      const int W = open((Root + "/Game/Music/fifo.mid").c_str(), O_WRONLY | O_NONBLOCK);
      if (W >= 0) close(W);
    }
    EXPECT_EQ(Read.get(), C.Reason);
  }
}

// Matching a name's letter case means listing its folder: a confined look-up lists only folders
// inside, so a name that leads out is refused with nothing outside opened, whatever its case.
TEST(FileSystem, ANameLeadingOutIsRefusedBeforeAnyFolderOutsideIsOpened) {
  testkit::TempDir T;
  const std::string Root = T.Path().string();
  T.Write("Game/Music/file.mid", "MThd");
  T.Write("Outside/Secret.mid", "secret");
  T.Write("Outside/Deep/x.mid", "secret");
  T.Write("GameX/Secret.mid", "secret");
  std::filesystem::create_directory_symlink(T.Path() / "Outside", T.Path() / "Game" / "Music" / "ldir");
  // A link outside shows what no watch of opens sees: a look-up through it, or the link read.
  std::filesystem::create_symlink("Secret.mid", T.Path() / "Outside" / "Linked.mid");
  const testkit::LinkWatch Linked(T.Path() / "Outside" / "Linked.mid");
  const bool LinksSeen = Linked.Works();
  const std::vector<std::string> Game{Root + "/Game/"};
  testkit::OpenWatch Watch(
      {T.Path(), T.Path() / "Outside", T.Path() / "Outside" / "Deep", T.Path() / "GameX"});
  const auto OpenedOutside = [&] {
    std::vector<std::string> Outside;
    for (const std::string& P : Watch.Opened())
      if (P != Root + "/Game") Outside.push_back(P);
    return Outside;
  };
  struct TCase {
    std::string Path;
    bool Refused;
  };
  // clang-format off
  const TCase Cases[] = {
      {Root + "/Game/Music/../../outside/SECRET.mid", true},
      {Root + "/Game\\Music\\..\\..\\OUTSIDE\\secret.MID", true},
      {Root + "/Game/Music/ldir/SECRET.mid", true},
      {Root + "/Game/Music/LDIR/deep/X.mid", true},
      {Root + "/Game/Music/../../gamex/secret.mid", true},
      {Root + "/Game/../Outside/Deep/../SECRET.mid", true},
      {Root + "/Game/Music/../../Outside/none.mid", true},
      {Root + "/Game/Music/../../Outside/Linked.mid", true},
      {Root + "/Game/Music\\..\\..\\Outside\\Linked.mid", true},
      {Root + "/Game/../Outside/Linked.mid", true},
      // Inside, a name of any case and a climb that stays in are still found.
      {Root + "/Game/MUSIC/FILE.MID", false},
      {Root + "/Game/Music/../music/File.mid", false},
  };
  // clang-format on
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Path);
    std::vector<uint8_t> Bytes, Start;
    FileSystem::Failure Why, StartWhy, CheckWhy;
    FileSystem::ForgetListings();
    const bool Read = FileSystem::ReadWholeFile(C.Path, 100, Bytes, Why, Game);
    EXPECT_EQ(OpenedOutside(), std::vector<std::string>{}) << "reading";
    FileSystem::ForgetListings();
    const bool ReadStart = FileSystem::ReadFileStart(C.Path, 2, Start, StartWhy, Game);
    EXPECT_EQ(OpenedOutside(), std::vector<std::string>{}) << "reading the start";
    FileSystem::ForgetListings();
    const std::string Checked = FileSystem::CheckRegularFile(C.Path, CheckWhy, Game);
    EXPECT_EQ(OpenedOutside(), std::vector<std::string>{}) << "checking";
    FileSystem::ForgetListings();
    bool Outside = false;
    const std::string Found = FileSystem::ResolveWithin(C.Path, Game, Outside);
    EXPECT_EQ(OpenedOutside(), std::vector<std::string>{}) << "resolving";
    FileSystem::Failure PresentWhy;
    FileSystem::ReadWholeFileIfPresent(C.Path, 100, Bytes, PresentWhy, Game);
    EXPECT_FALSE(LinksSeen && Linked.LookedAt()) << "the link outside was looked at";
    // A name that climbs out on its letters is named as written, whatever lies outside.
    if (C.Refused && C.Path.find("..") != std::string::npos) {
      for (const FileSystem::Failure* W : {&Why, &StartWhy, &CheckWhy, &PresentWhy})
        EXPECT_EQ(W->Native, FileSystem::PathAsWritten(C.Path));
    }
    EXPECT_EQ(Read, !C.Refused);
    EXPECT_EQ(ReadStart, !C.Refused);
    EXPECT_EQ(Checked.empty(), C.Refused);
    for (const FileSystem::Failure* W : {&Why, &StartWhy, &CheckWhy})
      EXPECT_EQ(W->Reason, C.Refused ? "outside the game's folders" : "");
    // Each refused name here needs a listing to be found: the look-up itself refuses it.
    EXPECT_EQ(Outside, C.Refused);
    EXPECT_EQ(Found.empty() ? "" : std::filesystem::path(Found).lexically_normal().string(),
              C.Refused ? "" : Root + "/Game/Music/file.mid");
  }
}

// A "\\" that a double-byte character ends in is a delimiter to one reading of a name and part of
// the character to the other; a name that climbs out of the game's folders in either reading is
// refused on its letters, before anything is looked up.
TEST(FileSystem, ANameClimbingOutInEitherReadingIsRefusedOnItsLetters) {
  testkit::TempDir T;
  const std::string Root = T.Path().string();
  T.Write("Game/Music/file.mid", "MThd");
  T.Write("Game/Outside/Secret.mid", "inside");
  T.Write("Outside/Secret.mid", "secret");
  const std::vector<std::string> Game{Root + "/Game/"};
  testkit::OpenWatch Watch({T.Path() / "Outside"});
  struct TCase {
    const char* Name;
    std::string Path;
  };
  // clang-format off
  const TCase Cases[] = {
      // Up from the character, then out: in either reading.
      {"both readings", Root + "/Game/\x95\x5C\\..\\..\\Outside\\Secret.mid"},
      // Plainly: down into "\x95" and "x", up twice, into the game's own "Outside". As Shift-JIS,
      // "\x95\x5Cx" is one name: up from it, and out.
      {"the Shift-JIS reading only", Root + "/Game/\x95\x5Cx\\..\\..\\Outside\\Secret.mid"},
      // As Shift-JIS, "\x95\x5C.." is one name: up from it into the game's own "Outside".
      // Plainly: down into "\x95", up twice, and out.
      {"the plain reading only", Root + "/Game/\x95\x5C..\\..\\Outside\\Secret.mid"},
  };
  // clang-format on
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    FileSystem::ForgetListings();
    bool Outside = false;
    EXPECT_EQ(FileSystem::ResolveWithin(C.Path, Game, Outside), "");
    EXPECT_TRUE(Outside) << "refused, not missing";
    std::vector<uint8_t> Bytes;
    FileSystem::Failure Why;
    EXPECT_EQ(FileSystem::ReadWholeFileIfPresent(C.Path, 100, Bytes, Why, Game),
              FileSystem::ReadOutcome::Refused);
    EXPECT_EQ(Why.Reason, "outside the game's folders");
    EXPECT_EQ(Watch.Opened(), std::vector<std::string>{});
  }
}

TEST(FileSystem, LooksAPathUpAsWrittenByItsComponentsJoined) {
  // What the system is asked for first must be the components SplitPath gives, "." left out,
  // joined after the root: any other spelling would find another file, or none.
  const std::string Cases[] = {
      "",
      "/",
      "\\",
      ".",
      "./",
      "/.",
      "a",
      "/a",
      "a/b",
      "/a/b/",
      "//a//b//",
      "a\\b\\c",
      "\\a\\b",
      "./a/./b/.",
      "/./a/.",
      "a/../b",
      "..",
      ".a/b.",
      "a/.b/./c",
      "Picture\\" + SjisHyouji + "\\x",
      "Picture/" + SjisHyouji + "/./" + SjisHyouji,
      SjisHyouji,
      "/" + SjisHyouji + "/.",
      "\x95/b\\\x95",
      "\x95\\.",
      "\x95\\\\.",
      "./\x95\\/.",
  };
  for (const std::string& Path : Cases) {
    SCOPED_TRACE(Path);
    std::string Reference = !Path.empty() && (Path[0] == '/' || Path[0] == '\\') ? "/" : "";
    for (const std::string& Part : FileSystem::SplitPath(Path)) {
      if (Part == ".") continue;
      if (!Reference.empty() && Reference.back() != '/') Reference += '/';
      Reference += Part;
    }
    EXPECT_EQ(FileSystem::PathAsWritten(Path), Reference);
  }
}

TEST(FileSystem, ReadsAFileIfPresentTellingNothingThereFromSomethingElseInItsPlace) {
  testkit::TempDir T;
  const std::string Root = T.Path().string();
  T.Write("Save/Save01.lsd", "save one");
  T.Write("Save/Big.lsd", std::string(200, 'b'));
  T.Write("Save/Empty.lsd", "");
  std::filesystem::create_directories(T.Path() / "Save" / "Folder.lsd");
  ASSERT_EQ(mkfifo((Root + "/Save/Fifo.lsd").c_str(), 0600), 0);
  std::filesystem::create_symlink("Save01.lsd", T.Path() / "Save" / "Link.lsd");
  std::filesystem::create_symlink("Gone.lsd", T.Path() / "Save" / "Dangling.lsd");
  std::filesystem::create_symlink("Loop.lsd", T.Path() / "Save" / "Loop.lsd");
  std::filesystem::create_symlink("/dev/null", T.Path() / "Save" / "Device.lsd");
  using O = FileSystem::ReadOutcome;
  struct TCase {
    std::string Path;
    O Outcome;
  };
  const TCase Cases[] = {
      {Root + "/Save/Save01.lsd", O::Read},
      {Root + "\\save\\SAVE01.LSD", O::Read},
      {Root + "/Save/./Save01.lsd", O::Read},
      {Root + "/Save//Link.lsd", O::Read},
      {Root + "/Save/Big.lsd", O::Failed},
      {Root + "/Save/Empty.lsd", O::Read},
      {Root + "/Save/Folder.lsd", O::Refused},
      {Root + "/Save/Fifo.lsd", O::Refused},
      {Root + "/Save/Dangling.lsd", O::Refused},
      {Root + "/Save/dangling.LSD", O::Refused},
      {Root + "/Save/Loop.lsd", O::Refused},
      {Root + "/Save/Device.lsd", O::Refused},
      {Root + "/Save/None.lsd", O::Missing},
      {Root + "/None/Save01.lsd", O::Missing},
      {Root + "/Save", O::Refused},
      {"/dev/null", O::Refused},
      {"", O::Missing},
  };
  for (const auto& [Path, Outcome] : Cases) {
    SCOPED_TRACE(Path);
    // As a look-up and then a whole read: nothing found is missing; something found that is no
    // file is refused, where a read would fail.
    std::vector<uint8_t> Expected;
    FileSystem::Failure ExpectedWhy;
    O Reference = FileSystem::Resolve(Path).empty() ? O::Missing : O::Refused;
    if (FileSystem::FileExists(Path))
      Reference = FileSystem::ReadWholeFile(Path, 100, Expected, ExpectedWhy) ? O::Read : O::Failed;
    std::vector<uint8_t> Bytes{'x'};
    FileSystem::Failure Why;
    const auto Got = FileSystem::ReadWholeFileIfPresent(Path, 100, Bytes, Why);
    EXPECT_EQ(Got, Outcome);
    EXPECT_EQ(Got, Reference);
    if (Got == O::Read) {
      EXPECT_EQ(Bytes, Expected);
    } else if (Got == O::Failed) {
      EXPECT_EQ(Why.Native, ExpectedWhy.Native);
      EXPECT_EQ(Why.Reason, ExpectedWhy.Reason);
    } else if (Got == O::Refused) {
      EXPECT_FALSE(Why.Reason.empty());
    }
  }
}

// Confined to a folder, a file is read only where its real path lies in the folder: a link to a
// file inside still reads; anything leading out is refused with nothing outside opened.
TEST(FileSystem, ReadsAFileIfPresentOnlyWhereItsRealPathLiesInTheFolder) {
  testkit::TempDir T;
  const std::string Root = T.Path().string();
  T.Write("Save/Save01.lsd", "one");
  T.Write("Save/Sub/Kept.lsd", "kept");
  T.Write("Outside/Save.lsd", "outside");
  T.Write("SaveX/Save.lsd", "sibling");
  ASSERT_EQ(mkfifo((Root + "/Outside/Fifo").c_str(), 0600), 0);
  const std::filesystem::path Save = T.Path() / "Save";
  std::filesystem::create_symlink("Save01.lsd", Save / "In.lsd");
  std::filesystem::create_symlink(Save / "Sub" / "Kept.lsd", Save / "Deep.lsd");
  std::filesystem::create_symlink(T.Path() / "Outside" / "Save.lsd", Save / "Out.lsd");
  std::filesystem::create_symlink("../SaveX/Save.lsd", Save / "Sibling.lsd");
  std::filesystem::create_symlink(T.Path() / "Outside" / "Fifo", Save / "OutFifo.lsd");
  std::filesystem::create_symlink(T.Path() / "Outside" / "Gone.lsd", Save / "Dangling.lsd");
  const std::vector<std::string> Within{Root + "/Save/"};
  testkit::OpenWatch Watch({T.Path() / "Outside", T.Path() / "SaveX"});
  using O = FileSystem::ReadOutcome;
  struct TCase {
    std::string Name;
    O Outcome;
    std::string Left;  // the bytes read, or the reason
  };
  // clang-format off
  const TCase Cases[] = {
      {"Save01.lsd", O::Read, "one"},
      {"In.lsd", O::Read, "one"},
      {"Deep.lsd", O::Read, "kept"},
      {"Out.lsd", O::Refused, "outside the game's folders"},
      {"out.LSD", O::Refused, "outside the game's folders"},
      {"Sibling.lsd", O::Refused, "outside the game's folders"},
      {"OutFifo.lsd", O::Refused, "a FIFO, not a file"},
      {"Dangling.lsd", O::Refused, "a link to nothing"},
      {"../Outside/Save.lsd", O::Refused, "outside the game's folders"},
      {"..\\outside\\save.lsd", O::Refused, "outside the game's folders"},
      {"None.lsd", O::Missing, ""},
  };
  // clang-format on
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    FileSystem::ForgetListings();
    std::vector<uint8_t> Bytes;
    FileSystem::Failure Why;
    const auto Got = FileSystem::ReadWholeFileIfPresent(Root + "/Save/" + C.Name, 100, Bytes, Why, Within);
    EXPECT_EQ(Got, C.Outcome);
    EXPECT_EQ(Got == O::Read ? std::string(Bytes.begin(), Bytes.end()) : Why.Reason, C.Left);
    EXPECT_EQ(Watch.Opened(), std::vector<std::string>{});
  }
}

// A folder files are confined to may not be made yet (the save folder before the first save): the
// folders on the way to it lie outside it, yet a file looked for in it is simply not there, not a
// path leading out; once the folder is made its files are found.
TEST(FileSystem, AFileInAConfiningFolderNotMadeYetIsMissingNotOutside) {
  testkit::TempDir T;
  const std::string Root = T.Path().string();
  std::filesystem::create_directories(T.Path() / "Home" / "Documents");
  struct TCase {
    std::string Folder;  // confines the look-up; not made yet
    std::string Made;    // the folder on the way that exists
  };
  // clang-format off
  const TCase Cases[] = {
      {Root + "/Home/Documents/Game/", Root + "/Home/Documents"},
      {Root + "/Home/Documents/Games/Game/", Root + "/Home/Documents"},
      {Root + "/Home/Documents\\Fresh\\Game\\", Root + "/Home/Documents"},
      {Root + "/Elsewhere/Game/", Root},
  };
  // clang-format on
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Folder);
    const std::vector<std::string> Within{C.Folder};
    for (const std::string Name : {"Save01.lsd", "save01.LSD"}) {
      SCOPED_TRACE(Name);
      FileSystem::ForgetListings();
      std::vector<uint8_t> Bytes;
      FileSystem::Failure Why;
      EXPECT_EQ(FileSystem::ReadWholeFileIfPresent(C.Folder + Name, 100, Bytes, Why, Within),
                FileSystem::ReadOutcome::Missing)
          << Why.Native << ": " << Why.Reason;
      bool Outside = true;
      EXPECT_EQ(FileSystem::ResolveWithin(C.Folder + Name, Within, Outside), "");
      EXPECT_FALSE(Outside);
      Why = {};
      EXPECT_FALSE(FileSystem::ReadWholeFile(C.Folder + Name, 100, Bytes, Why, Within));
      EXPECT_EQ(Why.Reason, "no such file");
    }
    std::filesystem::create_directories(FileSystem::ToNative(C.Folder));
    FileSystem::Failure Why;
    const std::string Bytes = "saved";
    ASSERT_TRUE(FileSystem::WriteFileAtomic(
        C.Folder + "Save01.lsd", std::span(reinterpret_cast<const uint8_t*>(Bytes.data()), Bytes.size()),
        Why));
    std::vector<uint8_t> Read;
    EXPECT_EQ(FileSystem::ReadWholeFileIfPresent(C.Folder + "SAVE01.lsd", 100, Read, Why, Within),
              FileSystem::ReadOutcome::Read);
    EXPECT_EQ(std::string(Read.begin(), Read.end()), "saved");
    std::filesystem::remove_all(FileSystem::ToNative(C.Folder));
  }
}

// The order is what makes the write durable: the file's bytes on the disk before its name moves
// over the old one, and the folder holding the new name on the disk before success is reported.
TEST(FileSystem, AnAtomicWriteFlushesTheFileRenamesItAndFlushesItsFolderInThatOrder) {
  testkit::TempDir T;
  const std::filesystem::path Target = T.Write("Save/Save01.lsd", "old");
  struct stat Folder {};
  ASSERT_EQ(stat((T.Path() / "Save").c_str(), &Folder), 0);
  // Which file an open descriptor is: a temporary file of the target, the save's folder, or
  // something else.
  const auto What = [&](int Fd) -> std::string {
    struct stat Open {
    }, Named{};
    if (fstat(Fd, &Open) != 0) return "?";
    if (Open.st_dev == Folder.st_dev && Open.st_ino == Folder.st_ino) return "folder";
    for (const std::string& Temp : testkit::TemporaryFilesOf(Target))
      if (stat((T.Path() / "Save" / Temp).c_str(), &Named) == 0 && Open.st_ino == Named.st_ino)
        return "temporary file";
    return "another file";
  };
  const std::vector<std::string> AllSteps = {"write of temporary file", "flush file of temporary file",
                                             "rename", "flush folder of folder"};
  struct TCase {
    std::string FailingStep;  // empty: none fails
    int Error;
    size_t StepsTaken;
    bool Succeeds;
    std::string Left;  // what the target holds afterwards
  };
  // clang-format off
  const TCase Cases[] = {
      {"", 0, 4, true, "new"},
      {"flush file", EIO, 2, false, "old"},
      {"rename", EXDEV, 3, false, "old"},
      // The rename happened, but a power loss may still undo it: the write is not done.
      {"flush folder", EIO, 4, false, "new"},
      // A file system that keeps no folder data to flush has none to lose.
      {"flush folder", EINVAL, 4, true, "new"},
  };
  // clang-format on
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.FailingStep + " " + std::to_string(C.Error));
    T.Write("Save/Save01.lsd", "old");
    std::vector<std::string> Steps;
    const auto Step = [&](const std::string& Name, int Fd) {
      Steps.push_back(Fd >= 0 ? Name + " of " + What(Fd) : Name);
      if (Name != C.FailingStep) return 0;
      errno = C.Error;
      return -1;
    };
    FileSystem::SetWriteCallsForTests({
        .Write = [&](int Fd, const uint8_t* Data, size_t Count) -> long {
          const std::string Name = "write of " + What(Fd);
          if (Steps.empty() || Steps.back() != Name) Steps.push_back(Name);
          return long(write(Fd, Data, Count));
        },
        .FlushFile = [&](int Fd) { return Step("flush file", Fd); },
        .Rename =
            [&](const char* From, const char* To) {
              if (Step("rename", -1) != 0) return -1;
              const std::filesystem::path Renamed(From);
              EXPECT_EQ(Renamed.parent_path(), Target.parent_path());
              EXPECT_EQ(testkit::TemporaryFilesOf(Target),
                        std::vector<std::string>{Renamed.filename().string()});
              EXPECT_EQ(std::string(To), Target.string());
              return std::rename(From, To);
            },
        .FlushFolder = [&](int Fd) { return Step("flush folder", Fd); },
    });
    FileSystem::Failure Why;
    const std::string Bytes = "new";
    const bool Written = FileSystem::WriteFileAtomic(
        (T.Path() / "save" / "SAVE01.LSD").string(),
        std::span(reinterpret_cast<const uint8_t*>(Bytes.data()), Bytes.size()), Why);
    FileSystem::SetWriteCallsForTests({});
    EXPECT_EQ(Written, C.Succeeds) << Why.Reason;
    EXPECT_EQ(Steps, std::vector<std::string>(AllSteps.begin(), AllSteps.begin() + long(C.StepsTaken)));
    const std::vector<uint8_t> Left = testkit::ReadFile(Target);
    EXPECT_EQ(std::string(Left.begin(), Left.end()), C.Left);
    EXPECT_EQ(testkit::TemporaryFilesOf(Target), std::vector<std::string>{});
  }
}

namespace {

// A write of a file in a process of its own, as a second copy of the game saving the same slot.
// It can stop at any of these steps until the test says on: after its temporary file is flushed,
// after making it (and taking its lock), and before or after its first lock, which is the lock on
// its own temporary file, or the one its sweep takes on another write's file it finds unlocked.
class TWriterProcess {
 public:
  enum class TStop { None, AfterFlush, AfterMaking, BeforeFirstLock, AfterFirstLock };
  TWriterProcess(const std::filesystem::path& Target, const std::string& Text, TStop Stop)
      : TWriterProcess(Target, Text, std::vector<TStop>{Stop}) {}
  TWriterProcess(const std::filesystem::path& Target, const std::string& Text,
                 const std::vector<TStop>& Stops) {
    int Up[2], Down[2];
    if (pipe(Up) != 0 || pipe(Down) != 0) throw std::runtime_error("pipe");
    FPid = fork();
    if (FPid < 0) throw std::runtime_error("fork");
    if (FPid == 0) {
      close(Up[0]);
      close(Down[1]);
      // Says where it stands and waits for the word to go on.
      const auto Stand = [&] {
        const char Said = 's';
        char Heard = 0;
        if (write(Up[1], &Said, 1) != 1 || read(Down[0], &Heard, 1) != 1) _exit(3);
      };
      const auto StopsAt = [&](TStop S) { return std::find(Stops.begin(), Stops.end(), S) != Stops.end(); };
      bool Made = false;
      int Locks = 0;
      FileSystem::WriteCalls Calls;
      if (StopsAt(TStop::AfterFlush))
        Calls.FlushFile = [&](int Fd) {
          const int Flushed = fsync(Fd);
          Stand();
          return Flushed;
        };
      if (StopsAt(TStop::AfterMaking))
        Calls.Write = [&](int Fd, const uint8_t* Data, size_t Count) -> long {
          if (!Made) Stand();
          Made = true;
          return long(write(Fd, Data, Count));
        };
      if (StopsAt(TStop::BeforeFirstLock) || StopsAt(TStop::AfterFirstLock))
        Calls.Lock = [&](int Fd, int Operation) {
          const bool First = ++Locks == 1;
          if (First && StopsAt(TStop::BeforeFirstLock)) Stand();
          const int Locked = flock(Fd, Operation);
          const int Error = errno;
          if (First && Locked == 0 && StopsAt(TStop::AfterFirstLock)) Stand();
          errno = Error;
          return Locked;
        };
      FileSystem::SetWriteCallsForTests(Calls);
      FileSystem::Failure Why;
      const bool Written = FileSystem::WriteFileAtomic(
          Target.string(), std::span(reinterpret_cast<const uint8_t*>(Text.data()), Text.size()), Why);
      _exit(Written ? 0 : 1);
    }
    close(Up[1]);
    close(Down[0]);
    FUp = Up[0];
    FDown = Down[1];
  }
  ~TWriterProcess() {
    if (FPid > 0) {
      kill(FPid, SIGKILL);
      waitpid(FPid, nullptr, 0);
    }
    close(FUp);
    close(FDown);
  }
  // Waits until the writer stands where it was told to stop.
  bool Stopped() {
    char Said = 0;
    return read(FUp, &Said, 1) == 1;
  }
  // Lets it go on to its next stop or its end.
  bool Go() {
    const char Word = 'g';
    return write(FDown, &Word, 1) == 1;
  }
  // Lets it go on and waits for its end: whether it reported success.
  bool Finish() { return Go() && Reported(); }
  bool Reported() {
    int Status = 0;
    waitpid(FPid, &Status, 0);
    FPid = -1;
    return WIFEXITED(Status) && WEXITSTATUS(Status) == 0;
  }
  void Kill() {
    kill(FPid, SIGKILL);
    waitpid(FPid, nullptr, 0);
    FPid = -1;
  }

 private:
  pid_t FPid = -1;
  int FUp = -1, FDown = -1;
};

bool WriteText(const std::filesystem::path& Target, const std::string& Text) {
  FileSystem::Failure Why;
  return FileSystem::WriteFileAtomic(
      Target.string(), std::span(reinterpret_cast<const uint8_t*>(Text.data()), Text.size()), Why);
}

std::string TextOf(const std::filesystem::path& P) {
  const std::vector<uint8_t> Bytes = testkit::ReadFile(P);
  return std::string(Bytes.begin(), Bytes.end());
}

}  // namespace

// Two copies of a game save one slot at once: each write renames its own whole file, whichever
// comes between another's making, flushing and renaming of its temporary file, and each says
// truly whether its bytes were written. A write that dies leaves its temporary file to the next.
TEST(FileSystem, WritesOfOneFileAtOnceNeverLoseItAndEachReportsTruly) {
  testkit::TempDir T;
  const std::filesystem::path Target = T.Write("Save/Save01.lsd", "old save");
  using TStop = TWriterProcess::TStop;
  {
    SCOPED_TRACE("another write comes and goes while the first stands flushed");
    TWriterProcess First(Target, "first save", TStop::AfterFlush);
    ASSERT_TRUE(First.Stopped());
    EXPECT_TRUE(WriteText(Target, "second save"));
    EXPECT_EQ(TextOf(Target), "second save");
    EXPECT_EQ(testkit::TemporaryFilesOf(Target).size(), 1u) << "the first write's own file stays";
    EXPECT_TRUE(First.Finish());
    EXPECT_EQ(TextOf(Target), "first save");
    EXPECT_EQ(testkit::TemporaryFilesOf(Target), std::vector<std::string>{});
  }
  {
    SCOPED_TRACE("another write is killed once it made its file, while the first stands flushed");
    T.Write("Save/Save01.lsd", "old save");
    TWriterProcess First(Target, "first save", TStop::AfterFlush);
    ASSERT_TRUE(First.Stopped());
    TWriterProcess Killed(Target, "killed save", TStop::AfterMaking);
    ASSERT_TRUE(Killed.Stopped());
    Killed.Kill();
    EXPECT_EQ(TextOf(Target), "old save");
    EXPECT_TRUE(First.Finish());
    EXPECT_EQ(TextOf(Target), "first save");
    // What the killed write left is no live write's: the next write of the file removes it.
    EXPECT_EQ(testkit::TemporaryFilesOf(Target).size(), 1u);
    EXPECT_TRUE(WriteText(Target, "next save"));
    EXPECT_EQ(TextOf(Target), "next save");
    EXPECT_EQ(testkit::TemporaryFilesOf(Target), std::vector<std::string>{});
  }
  {
    SCOPED_TRACE("a write starts while another stands made, and both go on");
    T.Write("Save/Save01.lsd", "old save");
    TWriterProcess First(Target, "first save", TStop::AfterMaking);
    ASSERT_TRUE(First.Stopped());
    TWriterProcess Second(Target, "second save", TStop::AfterFlush);
    ASSERT_TRUE(Second.Stopped());
    EXPECT_TRUE(First.Finish());
    EXPECT_EQ(TextOf(Target), "first save");
    EXPECT_TRUE(Second.Finish());
    EXPECT_EQ(TextOf(Target), "second save");
    EXPECT_EQ(testkit::TemporaryFilesOf(Target), std::vector<std::string>{});
  }
  {
    SCOPED_TRACE("another write's sweep removes a write's file between its making and its lock");
    T.Write("Save/Save01.lsd", "old save");
    TWriterProcess First(Target, "first save", TStop::BeforeFirstLock);
    ASSERT_TRUE(First.Stopped());
    ASSERT_EQ(testkit::TemporaryFilesOf(Target).size(), 1u);
    // Not locked yet, the first write's file is no live write's to the sweep, which removes it.
    EXPECT_TRUE(WriteText(Target, "second save"));
    EXPECT_EQ(TextOf(Target), "second save");
    EXPECT_EQ(testkit::TemporaryFilesOf(Target), std::vector<std::string>{});
    // Its lock taken, the first write sees its name gone and writes a file of another name.
    EXPECT_TRUE(First.Finish());
    EXPECT_EQ(TextOf(Target), "first save");
    EXPECT_EQ(testkit::TemporaryFilesOf(Target), std::vector<std::string>{});
  }
  {
    SCOPED_TRACE("another write's sweep holds the lock of a write's file when the write comes to take it");
    T.Write("Save/Save01.lsd", "old save");
    TWriterProcess First(Target, "first save", {TStop::BeforeFirstLock, TStop::AfterFlush});
    ASSERT_TRUE(First.Stopped());
    TWriterProcess Second(Target, "second save", TStop::AfterFirstLock);
    ASSERT_TRUE(Second.Stopped());
    // The first write cannot lock the file it made, and writes one of another name.
    ASSERT_TRUE(First.Go());
    ASSERT_TRUE(First.Stopped());
    // The sweep removes the file it holds, which is no write's now.
    EXPECT_TRUE(Second.Finish());
    EXPECT_EQ(TextOf(Target), "second save");
    EXPECT_EQ(testkit::TemporaryFilesOf(Target).size(), 1u);
    EXPECT_TRUE(First.Finish());
    EXPECT_EQ(TextOf(Target), "first save");
    EXPECT_EQ(testkit::TemporaryFilesOf(Target), std::vector<std::string>{});
  }
}
