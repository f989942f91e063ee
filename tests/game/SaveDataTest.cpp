// The save data: the game-state objects it owns, the save file's chunks, slots and folders, the
// header-only read, loads that fail halfway, and the teleport list.
#include "game/SaveData.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/LD_Animation.h"
#include "data/LD_Attrib.h"
#include "data/LD_Battle.h"
#include "data/LD_BattleMyCharacter.h"
#include "data/LD_ChipSet.h"
#include "data/LD_CmnEvent.h"
#include "data/LD_DataBase.h"
#include "data/LD_DataFile.h"
#include "data/LD_Folder.h"
#include "data/LD_Ground.h"
#include "data/LD_Item.h"
#include "data/LD_Job.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "data/LD_MonGroup.h"
#include "data/LD_Monster.h"
#include "data/LD_Player.h"
#include "data/LD_Skill.h"
#include "data/LD_Status.h"
#include "data/LD_Switch.h"
#include "data/LD_System.h"
#include "data/LD_Variable.h"
#include "data/LD_Vocabulary.h"
#include "data/Random.h"
#include "game/LGD_CommonEvent.h"
#include "game/LGD_Event.h"
#include "game/LGD_Map.h"
#include "game/LGD_Panorama.h"
#include "game/LGD_Party.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Picture.h"
#include "game/LGD_Player.h"
#include "game/LGD_Screen.h"
#include "game/LGD_ScriptData.h"
#include "game/LGD_Scripter.h"
#include "game/LGD_Ship.h"
#include "game/LGD_System.h"
#include "game/LGD_Teleport.h"
#include "media/AudioChorale.h"
#include "media/AuroraBitmap.h"
#include "media/AuroraPng.h"
#include "media/Chorale.h"
#include "platform/Audio.h"
#include "platform/FileSystem.h"
#include "platform/Registry.h"
#include "platform/headless/Headless.h"
#include "tests/data/EditionGuard.h"
#include "tests/data/HandBytes.h"
#include "tests/data/RecordChecks.h"
#include "tests/media/AudioTestKit.h"
#include "tests/testkit/OpenWatch.h"
#include "tests/testkit/TestHost.h"
#include "tests/testkit/TestKit.h"

using namespace hand;

namespace {

constexpr double SaveTime = 46000.25;

Bytes Magic() { return V(11) + Bytes{'L', 'c', 'f', 'S', 'a', 'v', 'e', 'D', 'a', 't', 'a'}; }

Bytes Real(uint32_t Id, double D) {
  Bytes Payload(8);
  std::memcpy(Payload.data(), &D, 8);
  return Blk(Id, Payload);
}

// The chunks of a save file, as a reader of the format sees them.
std::vector<std::pair<uint32_t, Bytes>> ChunksOf(const std::vector<uint8_t>& File) {
  TByteReader R(File);
  std::string Header;
  ReadVarString(R, Header);
  EXPECT_EQ(Header, "LcfSaveData");
  std::vector<std::pair<uint32_t, Bytes>> Chunks;
  while (!R.AtEnd()) {
    const uint32_t Id = ReadVarInt(R);
    const auto Span = R.ReadSpan(ReadVarInt(R));
    Chunks.emplace_back(Id, Bytes(Span.begin(), Span.end()));
  }
  return Chunks;
}

// A save file of those chunks in the order given: the ids not named are left out.
Bytes InOrder(const std::vector<std::pair<uint32_t, Bytes>>& Chunks, const std::vector<uint32_t>& Order) {
  Bytes Out = Magic();
  for (const uint32_t Id : Order)
    for (const auto& [ChunkId, Payload] : Chunks)
      if (ChunkId == Id) Out = Out + V(Id) + V(uint32_t(Payload.size())) + Payload;
  return Out;
}

// Everything but the header: what a header-only read must leave alone.
Bytes GameBytes() {
  TByteWriter W;
  LcfgSaveData->WriteStream(W);
  Bytes Out;
  for (const auto& [Id, Payload] : ChunksOf(W.Bytes()))
    if (Id != 100) Out = Out + V(Id) + Payload;
  return Out;
}

class SaveDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::headless::InstallHeadless();
    platform::headless::InstallHeadlessAudio();
    platform::Registry::SetStoreFolder((Dir.Path() / "store").string());
    SetGameFolder((Dir.Path() / "Game").string() + "/");
    std::filesystem::create_directories(Dir.Path() / "Game");
    ProgramFileReadOnly = false;
    ASSERT_EQ(ChoraleCreate(), -1);
    // The database's tile sets, which a map's load looks its own up in; no other table.
    ChipSets.SetCount(1);
    LcfChipSet = &ChipSets;
    // The one map of the game, where the hero of every good save stands.
    Tree.FindOrCreate(HeroMap);
    LcfMapTree = &Tree;
    WriteHeroMap();
    LcfMap = &Unit;
    Save.emplace();
    Save->Now = [] { return SaveTime; };
  }
  void TearDown() override {
    Save.reset();
    LcfMap = nullptr;
    LcfMapTree = nullptr;
    if (LcfChipSet.Publishes(&ChipSets)) LcfChipSet = nullptr;
    ChoraleRelease();
    SetGameFolder("");
    platform::Registry::SetStoreFolder("");
  }

  // The map's file as the running edition writes it.
  void WriteHeroMap() {
    TLcfMap(HeroMap).SaveToFile((Dir.Path() / "Game" / MapUnitFileName(HeroMap)).string());
  }
  std::filesystem::path SlotFile(int Slot) {
    return Dir.Path() / "Game" / ("Save" + std::string(Slot < 10 ? "0" : "") + std::to_string(Slot) + ".lsd");
  }
  void WriteSlot(int Slot, const Bytes& B) {
    Dir.Write(SlotFile(Slot).filename().string().insert(0, "Game/"), B);
  }

  // A game with something in every object that exists.
  void PlaySome() {
    // The teleport targets' maps: in the tree, their files not read until a target is chosen.
    Tree.FindOrCreate(2);
    Tree.FindOrCreate(9);
    LcfgParty->MapId = HeroMap;
    LcfgMap->SetupMap(false);
    LcfgSystem->SetSwitch(5, 1);
    LcfgSystem->SetVariable(3, 42);
    LcfgSystem->SaveCount = 2;
    LcfgTeleport->SetTarget(9, 4, 5, true, 17);
    LcfgTeleport->EscapeTarget()->MapId = 2;
  }

  static constexpr int32_t HeroMap = 1;
  testkit::TempDir Dir;
  TLcfChipSet ChipSets;
  TLcfMapTree Tree;
  TLcfMap Unit{0};
  std::optional<TLcfgSaveData> Save;
  // The map scene's teleport and the hero's arrival, answered per test.
  testkit::TInstalledHost Host;
};

// The hero's record of a save whose hero stands on the game's map.
Bytes HeroOnTheMap() { return Blk(104, Int(11, 1) + End); }

// ---- the owner

TEST_F(SaveDataTest, PublishesItsObjectsAndTakesThemBackWhenItGoes) {
  EXPECT_EQ(LcfgSaveData, &*Save);
  ASSERT_TRUE(LcfgSaveHeader.IsPublished());
  ASSERT_TRUE(LcfgSystem.IsPublished());
  ASSERT_TRUE(LcfgTeleport.IsPublished());
  PlaySome();
  Save.reset();
  EXPECT_EQ(LcfgSaveData, nullptr);
  EXPECT_FALSE(LcfgSaveHeader.IsPublished());
  EXPECT_FALSE(LcfgSystem.IsPublished());
  EXPECT_FALSE(LcfgTeleport.IsPublished());

  // A new owner starts from nothing the old one held.
  Save.emplace();
  EXPECT_EQ(LcfgSystem->GetSwitch(5), 0);
  EXPECT_EQ(LcfgTeleport->Count(), 1);
}

TEST_F(SaveDataTest, ResetAllClearsEveryObject) {
  PlaySome();
  LcfgSaveHeader->LeaderName = "Alex";
  Save->ResetAll();
  EXPECT_EQ(LcfgSystem->SwitchCount(), 0);
  EXPECT_EQ(LcfgSystem->SaveCount, 0);
  EXPECT_EQ(LcfgSaveHeader->LeaderName, "");
  ASSERT_EQ(LcfgTeleport->Count(), 1);
  EXPECT_EQ(LcfgTeleport->EscapeTarget()->MapId, 0);
}

// Before any save data and after one, the views answer with their resting objects, which outlive
// every test of the process: what was written to one is gone once a save data clears its objects.
TEST_F(SaveDataTest, ClearingItsObjectsClearsTheRestingObjectsToo) {
  Save.reset();
  LcfgSystem->SetSwitch(5, 1);
  LcfgSaveHeader->LeaderName = "Alex";
  LcfgTeleport->SetTarget(9, 4, 5, true, 17);
  Save.emplace();
  Save.reset();
  EXPECT_EQ(LcfgSystem->GetSwitch(5), 0);
  EXPECT_EQ(LcfgSaveHeader->LeaderName, "");
  EXPECT_EQ(LcfgTeleport->Count(), 1) << "the escape target alone";
}

// ---- the file

// Without a database the actors (108) and the common events (114) are empty lists.
TEST_F(SaveDataTest, WritesEveryChunkOnceInOrderAndTheDataBaseListsEmptyWithoutADataBase) {
  PlaySome();
  Save->SaveSlot(1);
  const auto Chunks = ChunksOf(testkit::ReadFile(SlotFile(1)));
  ASSERT_EQ(Chunks.size(), 15u);
  for (uint32_t I = 0; I < 15; ++I) EXPECT_EQ(Chunks[I].first, 100 + I);
  for (uint32_t Id : {108, 114}) EXPECT_EQ(Chunks[Id - 100].second, Bytes{0}) << "chunk " << Id;
  // The idle map interpreter: an empty frame stack first.
  EXPECT_EQ(Bytes(Chunks[13].second.begin(), Chunks[13].second.begin() + 3), (Bytes{1, 1, 0}));
  // No database, so no actors; the party writes its counts and blocks.
  EXPECT_EQ(Chunks[9].second,
            Int(1, 0) + Blk(2, {}) + Int(11, 0) + Blk(12, {}) + Blk(13, {}) + Blk(14, {}) + End);
  EXPECT_EQ(Chunks[0].second, Real(1, SaveTime) + End);
  EXPECT_EQ(Chunks[10].second,
            List({{0, Int(1, 2) + End},
                  {9, Int(1, 9) + Int(2, 4) + Int(3, 5) + Bool(4, true) + Int(5, 17) + End}}));
}

// Each save fills the header afresh: the leader's name, level and hit points, then the faces of
// the first four members; a fifth member and empty faces leave nothing behind.
TEST_F(SaveDataTest, TheHeaderHoldsTheLeaderAndTheFacesOfTheFirstFourMembers) {
  struct TCase {
    const char* Name;
    std::vector<TSaveHeaderMember> Members;
    Bytes Header;
  };
  const Bytes Time = Real(1, SaveTime);
  const TCase Cases[] = {
      {"five members",
       {{"Alex", 5, 120, "Hero", 3},
        {"Bea", 1, 0, "", 0},
        {"Cid", 2, 3, "Mage", 0},
        {"Dan", 4, 9, "Thief", 7},
        {"Eve", 8, 8, "Extra", 9}},
       Time + Str(11, "Alex") + Int(12, 5) + Int(13, 120) + Str(21, "Hero") + Int(22, 3) + Str(25, "Mage") +
           Str(27, "Thief") + Int(28, 7) + End},
      {"the leader alone, at level 0 and out of hit points",
       {{"Alex", 0, 0, "Hero", 0}},
       Time + Str(11, "Alex") + Str(21, "Hero") + End},
      {"no member", {}, Time + End},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Save->HeaderMembers = [&C] { return C.Members; };
    Save->SaveSlot(5);
    const auto Chunks = ChunksOf(testkit::ReadFile(SlotFile(5)));
    ASSERT_FALSE(Chunks.empty());
    EXPECT_EQ(Chunks[0].first, 100u);
    EXPECT_EQ(Chunks[0].second, C.Header);
  }
}

TEST_F(SaveDataTest, SaveLoadAndSaveAgainGiveTheSameBytes) {
  PlaySome();
  Save->SaveSlot(3);
  const auto First = testkit::ReadFile(SlotFile(3));
  Save->ResetAll();
  ASSERT_TRUE(Save->LoadSlot(3));
  EXPECT_EQ(LcfgSystem->GetVariable(3), 42);
  Save->SaveSlot(4);
  EXPECT_EQ(testkit::ReadFile(SlotFile(4)), First);
}

// A scripted run must write the same save every time: on the virtual clock the save time is a
// fixed date plus the clock's own time, not the machine's.
TEST_F(SaveDataTest, OnTheVirtualClockTheSaveTimeIsAFixedDatePlusTheClocksTime) {
  Save->Now = LocalDateTime;
  auto& Clock = static_cast<platform::headless::VirtualClock&>(platform::Current().GetClock());
  Clock.AdvanceTo(uint64_t(Clock.Millis()) + 1500);
  const double Expected = 36526.0 + double(Clock.Millis()) / 86400000.0;
  Save->SaveSlot(1);
  Save->SaveSlot(2);
  EXPECT_EQ(testkit::ReadFile(SlotFile(1)), testkit::ReadFile(SlotFile(2)));
  ASSERT_TRUE(Save->ReadHeader(1));
  EXPECT_DOUBLE_EQ(LcfgSaveHeader->SaveTime, Expected);
}

TEST_F(SaveDataTest, AHandWrittenSaveLoadsIntoTheRightValuesSkippingWhatItDoesNotKnow) {
  const Bytes Header = Real(1, 45000.5) + Str(11, "Alex") + Int(12, 7) + Int(13, 120) + Str(21, "Hero") +
                       Int(22, 3) + Str(27, "Mage") + Int(28, 5) + End;
  const Bytes System =
      Int(31, 3) + Blk(32, {0, 1, 1}) + Int(33, 2) + Blk(34, S32({5, -9})) + Int(131, 4) + End;
  const Bytes Teleport =
      List({{0, Int(1, 3) + Int(2, 8) + End}, {6, Int(1, 6) + Int(2, 1) + Int(3, 2) + End}});
  Tree.FindOrCreate(3), Tree.FindOrCreate(6);
  // Both passed over: chunk 113, the map interpreter, as the hero stores no map save counter
  // (the map unit was saved since), and 120, which belongs to no object.
  WriteSlot(2, Magic() + Blk(100, Header) + Blk(101, System) + HeroOnTheMap() + Blk(113, {7, 7, 7}) +
                   Blk(110, Teleport) + Blk(120, {1, 2, 3, 4}));
  LcfgSystem->SetSwitch(9, 1);

  ASSERT_TRUE(Save->LoadSlot(2));
  EXPECT_EQ(LcfgSaveHeader->LeaderName, "Alex");
  EXPECT_EQ(LcfgSaveHeader->LeaderLevel, 7);
  EXPECT_EQ(LcfgSaveHeader->LeaderHitPoints, 120);
  EXPECT_DOUBLE_EQ(LcfgSaveHeader->SaveTime, 45000.5);
  EXPECT_EQ(LcfgSaveHeader->FaceName(0), "Hero");
  EXPECT_EQ(LcfgSaveHeader->FaceIndex(0), 3);
  EXPECT_EQ(LcfgSaveHeader->FaceName(3), "Mage");
  EXPECT_EQ(LcfgSaveHeader->FaceIndex(3), 5);
  EXPECT_EQ(LcfgSaveHeader->FaceName(4), "");
  EXPECT_EQ(LcfgSaveHeader->FaceIndex(-1), 0);
  EXPECT_EQ(LcfgSystem->SwitchCount(), 3);
  EXPECT_EQ(LcfgSystem->GetSwitch(2), 1);
  EXPECT_EQ(LcfgSystem->GetSwitch(9), 0);
  EXPECT_EQ(LcfgSystem->GetVariable(2), -9);
  EXPECT_EQ(LcfgSystem->SaveCount, 4);
  ASSERT_EQ(LcfgTeleport->Count(), 2);
  EXPECT_EQ(LcfgTeleport->EscapeTarget()->MapId, 3);
  EXPECT_EQ(LcfgTeleport->Find(6)->Y, 2);
}

TEST_F(SaveDataTest, ASaveOfEmptyRecordsLoadsTheObjectsAsANewGameHasThem) {
  // Every chunk the empty record (or list), but the hero's, who stands on the map.
  Bytes File = Magic();
  for (uint32_t Id = 100; Id <= 114; ++Id) File = File + (Id == 104 ? HeroOnTheMap() : Blk(Id, End));
  WriteSlot(4, File);
  Save->ResetAll();
  LcfgParty->MapId = HeroMap;
  LcfgMap->SetupMap(false);
  const Bytes Fresh = GameBytes();
  PlaySome();
  ASSERT_TRUE(Save->LoadSlot(4));
  EXPECT_EQ(GameBytes(), Fresh);
}

TEST_F(SaveDataTest, ATeleportListWithoutTheEscapeTargetGetsAFreshOne) {
  Tree.FindOrCreate(4);
  WriteSlot(1, Magic() + HeroOnTheMap() + Blk(110, List({{4, Int(1, 4) + End}})));
  ASSERT_TRUE(Save->LoadSlot(1));
  ASSERT_EQ(LcfgTeleport->Count(), 2);
  EXPECT_EQ(LcfgTeleport->GetByIndex(0)->Id(), 0);
  EXPECT_EQ(LcfgTeleport->EscapeTarget()->MapId, 0);
}

// A save from an older version of the game lists teleport targets the game no longer has. A
// target on a map the tree lacks, or off its map, is left out at load with one line each (the
// escape target, which always exists, cleared); the others stay, also one on a map whose file
// cannot be read now, which the skill refuses where it is chosen.
TEST_F(SaveDataTest, TeleportTargetsTheGameNoLongerHasAreLeftOutAtLoad) {
  Tree.FindOrCreate(3);  // in the tree, its file gone
  const Bytes Teleport = List({{0, Int(1, 99) + Int(2, 2) + Int(3, 3) + End},
                               {1, Int(1, 1) + Int(2, 19) + Int(3, 14) + End},
                               {3, Int(1, 3) + Int(2, 600) + End},
                               {7, Int(1, 1) + Int(2, 20) + Int(3, 2) + End},
                               {98, Int(1, 98) + End}});
  WriteSlot(1, Magic() + HeroOnTheMap() + Blk(110, Teleport));
  testing::internal::CaptureStderr();
  const bool Loaded = Save->LoadSlot(1);
  const std::string Err = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(Loaded);
  EXPECT_EQ(Err,
            "Save01.lsd: escape target: map 99 is not in the map tree, left out\n"
            "Save01.lsd: teleport target: (20, 2) is outside map 1, left out\n"
            "Save01.lsd: teleport target: map 98 is not in the map tree, left out\n");
  ASSERT_EQ(LcfgTeleport->Count(), 3);
  EXPECT_EQ(LcfgTeleport->EscapeTarget()->MapId, 0);
  EXPECT_EQ(LcfgTeleport->EscapeTarget()->X, 0);
  EXPECT_EQ(LcfgTeleport->Find(1)->X, 19);
  EXPECT_EQ(LcfgTeleport->Find(3)->X, 600);
  // Chosen now: the map in place is asked, the other map's file is read.
  EXPECT_TRUE(LcfgTeleport->Find(1)->CanPerform());
  EXPECT_FALSE(LcfgTeleport->Find(3)->CanPerform()) << "its map's file cannot be read";
  LcfgTeleport->SetTarget(1, 20, 2, false, 0);
  EXPECT_FALSE(LcfgTeleport->Find(1)->CanPerform()) << "an event's target off its map";
  EXPECT_FALSE(LcfgTeleport->EscapeTarget()->CanPerform());
}

// What else a save names that the game may lack: a battle background gives way to the one the
// hero's map gives, a tile set override to the map's own tile set, each with one line; the
// hero's map and place cannot be stood in for, and the load is refused naming what is missing.
TEST_F(SaveDataTest, NamesTheGameNoLongerHasFallBackOrRefuseTheLoadNamingThem) {
  TLcfMapTreeItem& Entry = *Tree.Find(HeroMap);
  Entry.BackdropKind = 2;
  Entry.Backdrop = "Meadow";
  struct TCase {
    const char* Name;
    Bytes File;
    std::string Line;  // after "Save02.lsd: " for a load, after the save's path for a refusal
    bool Refused;
    const char* Background;  // after a load
  };
  const TCase Cases[] = {
      {"battle background", Magic() + Blk(101, Str(125, "Gone") + End) + HeroOnTheMap(),
       "battle background \"Gone\" is not in the game, the map's is used", false, "Meadow"},
      {"tile set override", Magic() + HeroOnTheMap() + Blk(111, Int(5, 9) + End),
       "tile set 9 is not in the database, the map's is used", false, ""},
      {"hero on a map the tree lacks", Magic() + Blk(104, Int(11, 7) + End), "map 7 is not in the map tree",
       true, ""},
      {"hero off the map", Magic() + Blk(104, Int(11, 1) + Int(12, 9999) + Int(13, 9999) + End),
       "the hero's position (9999, 9999) is outside map 1", true, ""},
      {"hero beside the map", Magic() + Blk(104, Int(11, 1) + Int(12, 20) + End),
       "the hero's position (20, 0) is outside map 1", true, ""},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    PlaySome();
    const Bytes Before = GameBytes();
    WriteSlot(2, C.File);
    testing::internal::CaptureStderr();
    std::string Detail;
    try {
      Save->LoadSlot(2);
    } catch (const EReadError& E) {
      Detail = FailedFileOf(E);
    }
    const std::string Err = testing::internal::GetCapturedStderr();
    if (C.Refused) {
      EXPECT_EQ(Detail, platform::FileSystem::ResolveFile(SlotFile(2).string()) + ": " + C.Line);
      EXPECT_EQ(Err, "");
      EXPECT_EQ(GameBytes(), Before);
      continue;
    }
    EXPECT_EQ(Detail, "");
    EXPECT_EQ(Err, "Save02.lsd: " + C.Line + "\n");
    EXPECT_EQ(LcfgSystem->BattleBackground, C.Background) << "as arriving on the map sets it";
    EXPECT_EQ(LcfgMap->ChipSetId(), 1);
  }
}

TEST_F(SaveDataTest, SlotsAreNumberedFilesInTheGameFolderOrTheDocumentsFolder) {
  EXPECT_EQ(platform::FileSystem::ToNative(TLcfgSaveData::SlotPath(7)), SlotFile(7).string());
  EXPECT_EQ(std::filesystem::path(TLcfgSaveData::SlotPath(15)).filename(), "Save15.lsd");

  // A read-only program file: a folder named after the game in the documents folder, made on
  // the way.
  const char* OldHome = std::getenv("HOME");
  const std::string Home = OldHome ? OldHome : "";
  setenv("HOME", (Dir.Path() / "home").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (Dir.Path() / "home" / "config").c_str(), 1);
  ProgramFileReadOnly = true;
  const std::string Path = platform::FileSystem::ToNative(TLcfgSaveData::SlotPathForWriting(1));
  ProgramFileReadOnly = false;
  setenv("HOME", Home.c_str(), 1);
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(Path, (Dir.Path() / "home" / "Documents" / "Game" / "Save01.lsd").string());
  EXPECT_TRUE(std::filesystem::is_directory(Dir.Path() / "home" / "Documents" / "Game"));
}

// Naming a slot and looking into it leave the disk as it was: only a save makes the folder.
TEST_F(SaveDataTest, OnlyASaveMakesTheDocumentsSaveFolder) {
  const char* OldHome = std::getenv("HOME");
  const std::string Home = OldHome ? OldHome : "";
  setenv("HOME", (Dir.Path() / "home").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (Dir.Path() / "home" / "config").c_str(), 1);
  ProgramFileReadOnly = true;
  const std::filesystem::path Folder = Dir.Path() / "home" / "Documents" / "Game";
  const std::string Path = platform::FileSystem::ToNative(TLcfgSaveData::SlotPath(2));
  // The folders on the way to the save folder lie outside it, yet the slot is only empty: no line.
  testing::internal::CaptureStderr();
  const bool Header = Save->ReadHeader(2), Loaded = Save->LoadSlot(2);
  const std::string Said = testing::internal::GetCapturedStderr();
  const bool MadeBeforeSave = std::filesystem::exists(Folder);
  Save->SaveSlot(2);
  ProgramFileReadOnly = false;
  setenv("HOME", Home.c_str(), 1);
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(Path, (Folder / "Save02.lsd").string());
  EXPECT_FALSE(Header);
  EXPECT_FALSE(Loaded);
  EXPECT_EQ(Said, "");
  EXPECT_FALSE(MadeBeforeSave);
  EXPECT_TRUE(std::filesystem::is_regular_file(Folder / "Save02.lsd"));
}

// The process dies while writing: nothing after the byte reached runs.
struct TKilled {};

TEST_F(SaveDataTest, ASaveCutShortAtAnyByteLeavesTheOldSaveWhole) {
  LcfgSystem->SetVariable(1, 111);
  Save->SaveSlot(5);
  const Bytes Old = testkit::ReadFile(SlotFile(5));
  PlaySome();
  LcfgSystem->SetVariable(200, 7);
  TByteWriter W;
  Save->WriteStream(W);
  const size_t Size = W.Size();
  ASSERT_GT(Size, Old.size());

  for (const bool Kill : {false, true}) {
    for (size_t Limit = 0; Limit < Size; ++Limit) {
      SCOPED_TRACE((Kill ? "killed after " : "disk full after ") + std::to_string(Limit));
      size_t Written = 0;
      // A disk that takes Limit bytes.
      platform::FileSystem::SetWriteCallsForTests(
          {.Write = [&](int Fd, const uint8_t* Data, size_t Count) -> long {
            const size_t Room = std::min(Count, Limit - Written);
            if (Room == 0) {
              if (Kill) throw TKilled();
              errno = ENOSPC;
              return -1;
            }
            const long N = long(write(Fd, Data, Room));
            if (N > 0) Written += size_t(N);
            return N;
          }});
      // The save's own path at a few cuts; its writer alone at every other one.
      const bool Whole = Limit == 0 || Limit == Size / 2 || Limit + 1 == Size;
      const auto Write = [&] {
        if (Whole)
          Save->SaveSlot(5);
        else
          WriteDataFile(TLcfgSaveData::SlotPath(5), W.Bytes());
      };
      if (Kill)
        EXPECT_THROW(Write(), TKilled);
      else
        EXPECT_THROW(Write(), EFileOpenError);
      platform::FileSystem::SetWriteCallsForTests({});
      ASSERT_EQ(testkit::ReadFile(SlotFile(5)), Old);
      // A failure the program lives through leaves no temporary file behind; a killed save
      // leaves its own, which the next save removes, so they never pile up.
      ASSERT_EQ(testkit::TemporaryFilesOf(SlotFile(5)).size(), Kill ? 1u : 0u);
    }
  }
  // The next save after a crash goes through, and takes away the temporary file left behind.
  Save->SaveSlot(5);
  EXPECT_EQ(testkit::ReadFile(SlotFile(5)), W.Bytes());
  EXPECT_EQ(testkit::TemporaryFilesOf(SlotFile(5)), std::vector<std::string>{});
  Save->ResetAll();
  ASSERT_TRUE(Save->LoadSlot(5));
  EXPECT_EQ(LcfgSystem->GetVariable(200), 7);
}

// A game folder may carry anything by the names of a save's temporary files: the one name earlier
// versions used, or one of the names a write takes now. A save writes through none of them, and
// what is no write's file (a link, a stale file) goes; a folder by such a name stays, and is no
// obstacle.
TEST_F(SaveDataTest, ASaveOverWhatAGameFolderCarriesNeverWritesThroughIt) {
  PlaySome();
  // What a save of this game holds, written where nothing is in the way.
  Save->SaveSlot(9);
  const std::vector<uint8_t> Whole = testkit::ReadFile(SlotFile(9));
  const auto Outside = Dir.Write("Outside/file", "outside");
  const std::string Earlier = SlotFile(3).string() + ".tmp";
  const std::string Taken = SlotFile(3).string() + ".77-0123456789abcdef.tmp";
  struct TCase {
    const char* Name;
    std::string Temp;
    std::function<void(const std::string&)> Lay;
    bool Stays;  // what was laid is still there after the save
  };
  const auto LinkOut = [&](const std::string& T) { std::filesystem::create_symlink(Outside, T); };
  const auto LinkToNothing = [&](const std::string& T) {
    std::filesystem::create_symlink(Dir.Path() / "Outside" / "new", T);
  };
  const auto Stale = [&](const std::string& T) { std::ofstream(T, std::ios::binary) << "half a save"; };
  const auto Folder = [&](const std::string& T) { std::filesystem::create_directory(T); };
  // clang-format off
  const TCase Cases[] = {
      {"earlier temporary file linked out", Earlier, LinkOut, false},
      {"earlier temporary link to nothing", Earlier, LinkToNothing, false},
      {"earlier stale temporary file", Earlier, Stale, false},
      {"folder as earlier temporary file", Earlier, Folder, true},
      {"temporary file linked out", Taken, LinkOut, false},
      {"temporary link to nothing", Taken, LinkToNothing, false},
      {"stale temporary file", Taken, Stale, false},
      {"folder as temporary file", Taken, Folder, true},
      {"save linked out", SlotFile(3).string(), LinkOut, false},
  };
  // clang-format on
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    std::filesystem::remove(SlotFile(3));
    std::filesystem::remove(Earlier);
    std::filesystem::remove(Taken);
    WriteSlot(3, Magic());
    if (C.Temp == SlotFile(3).string()) std::filesystem::remove(SlotFile(3));
    C.Lay(C.Temp);
    Save->SaveSlot(3);
    EXPECT_FALSE(std::filesystem::is_symlink(SlotFile(3)));
    EXPECT_EQ(testkit::ReadFile(SlotFile(3)), Whole);
    if (C.Temp != SlotFile(3).string()) {
      EXPECT_EQ(std::filesystem::exists(std::filesystem::symlink_status(C.Temp)), C.Stays);
    }
    EXPECT_EQ(testkit::ReadFile(Outside), (std::vector<uint8_t>{'o', 'u', 't', 's', 'i', 'd', 'e'}));
    EXPECT_FALSE(std::filesystem::exists(Dir.Path() / "Outside" / "new"));
  }
  // The save loads whole.
  Save->ResetAll();
  ASSERT_TRUE(Save->LoadSlot(3));
  EXPECT_EQ(LcfgSystem->GetVariable(3), 42);
}

namespace {

// What this process has read from files so far, by the kernel's count.
uint64_t BytesReadSoFar() {
  std::ifstream Io("/proc/self/io");
  std::string Key;
  uint64_t Value = 0;
  while (Io >> Key >> Value)
    if (Key == "rchar:") return Value;
  ADD_FAILURE() << "no read count in /proc/self/io";
  return 0;
}

}  // namespace

// The title and load screens read the header of every slot each time they open: a few KiB of
// any file. The chunks before the header are stepped over by their lengths, never read, and the
// walk stops at a chunk a save cannot hold there: the slot shows as a damaged slot shows. A slot
// too large to load shows no header, as before. Both editions read a header alike.
TEST_F(SaveDataTest, AHeaderIsReadOnlyAsFarAsItGoesInASlotOfAnySize) {
  PlaySome();
  Save->Now = [] { return 41000.5; };
  constexpr uint64_t Large = uint64_t(255) << 20;
  constexpr uint32_t Far = uint32_t(200) << 20;
  constexpr uint64_t FewKiB = 8 << 10;
  for (const TEdition E : {TEdition::Nova, TEdition::Prime}) {
    EditionGuard Guard(E);
    SCOPED_TRACE(E == TEdition::Nova ? "newer edition" : "older edition");
    Save->SaveSlot(4);
    const Bytes Saved = testkit::ReadFile(SlotFile(4));
    const Bytes AfterMagic(Saved.begin() + long(Magic().size()), Saved.end());
    const auto Chunks = ChunksOf(Saved);
    const Bytes HeaderLast =
        InOrder(Chunks, {114, 113, 112, 111, 110, 109, 108, 107, 106, 105, 104, 103, 102, 101, 100});
    const Bytes HeaderLastAfterMagic(HeaderLast.begin() + long(Magic().size()), HeaderLast.end());
    struct TCase {
      const char* Name;
      Bytes File;
      uint32_t Gap;  // zeros the disk does not hold after File, then Tail
      Bytes Tail;
      uint64_t Size;  // the file is made this long, with zeros the disk does not hold; 0: as laid
      bool Header;
    };
    // clang-format off
    const TCase Cases[] = {
        {"a save", Saved, 0, {}, Large, true},
        {"a save with a large unknown chunk before its header", Magic() + Blk(120, Bytes(300000, 7)) + AfterMagic, 0, {}, Large, true},
        {"a save behind 200 MB of one of its own chunks", Magic() + V(111) + V(Far), Far, AfterMagic, Large, true},
        {"a save whose header comes after all its other chunks", HeaderLast, 0, {}, Large, true},
        {"the magic, then only zeros", Magic(), 0, {}, Large, false},
        {"nothing but zeros", {}, 0, {}, Large, false},
        {"a chunk of id 0 before the header", Magic() + V(0) + V(0) + AfterMagic, 0, {}, Large, false},
        {"a chunk longer than the file before the header", Magic() + V(120) + V(uint32_t(Large)) + AfterMagic, 0, {}, Large - 10, false},
        {"a chunk twice before the header", Magic() + Blk(101, End) + Blk(101, End) + AfterMagic, 0, {}, Large, false},
        {"more chunks before the header than a save holds", Magic() + Blk(120, {}) + HeaderLastAfterMagic, 0, {}, Large, false},
        {"a header chunk of 200 MB", Magic() + V(100) + V(Far), Far, {}, Large, false},
        {"a chunk head that never ends", Magic() + Bytes(1 << 20, 0x80), 0, {}, 0, false},
        {"a save larger than a load takes", Saved, 0, {}, MaxWholeFileBytes + 1, false},
    };
    // clang-format on
    for (const TCase& C : Cases) {
      SCOPED_TRACE(C.Name);
      WriteSlot(4, C.File);
      if (C.Gap != 0) {
        std::filesystem::resize_file(SlotFile(4), C.File.size() + C.Gap);
        std::ofstream(SlotFile(4), std::ios::binary | std::ios::app)
            .write(reinterpret_cast<const char*>(C.Tail.data()), std::streamsize(C.Tail.size()));
      }
      if (C.Size != 0) {
        ASSERT_EQ(truncate(SlotFile(4).c_str(), off_t(C.Size)), 0);
      }
      const uint64_t Before = BytesReadSoFar();
      EXPECT_EQ(Save->ReadHeader(4), C.Header);
      EXPECT_LT(BytesReadSoFar() - Before, FewKiB);
      EXPECT_EQ(LcfgSaveHeader->SaveTime, C.Header ? 41000.5 : 0.0);
    }
  }
  // A load keeps its limit: the slot too large for it is an error naming why, with nothing read.
  const uint64_t Before = BytesReadSoFar();
  try {
    Save->LoadSlot(4);
    ADD_FAILURE() << "loaded";
  } catch (const EFileOpenError& E) {
    EXPECT_EQ(E.Detail(),
              SlotFile(4).string() + ": larger than " + std::to_string(MaxWholeFileBytes) + " bytes");
  }
  EXPECT_LT(BytesReadSoFar() - Before, FewKiB);
}

// A header is as long as its names: the leader's name may be of any length (the database or an
// event may give one), and a slot the load takes shows its header, read field by field by their
// lengths. A header that breaks off inside shows nothing, not what it held before it broke off,
// and the load refuses it.
TEST_F(SaveDataTest, AHeaderShowsWithNamesOfAnyLengthAndNothingOfOneBrokenPartWay) {
  PlaySome();
  const std::string Long = std::string(10000, 'N') + "!";
  const std::string LongFace = std::string(5000, 'F');
  Save->HeaderMembers = [&] {
    return std::vector<TSaveHeaderMember>{{Long, 7, 300, LongFace, 2}, {"Bea", 1, 1, "Hero", 1}};
  };
  constexpr uint64_t FewKiB = 8 << 10;
  for (const TEdition E : {TEdition::Nova, TEdition::Prime}) {
    EditionGuard Guard(E);
    SCOPED_TRACE(E == TEdition::Nova ? "newer edition" : "older edition");
    WriteHeroMap();
    Save->SaveSlot(4);
    const Bytes Saved = testkit::ReadFile(SlotFile(4));
    const auto Chunks = ChunksOf(Saved);
    ASSERT_EQ(Chunks[0].first, 100u);
    const Bytes Header = Chunks[0].second;
    Bytes Rest = Magic();
    for (size_t I = 1; I < Chunks.size(); ++I) Rest = Rest + Blk(Chunks[I].first, Chunks[I].second);
    const Bytes AfterHeader(Rest.begin() + long(Magic().size()), Rest.end());
    const Bytes Time = Real(1, SaveTime);
    struct TCase {
      const char* Name;
      Bytes File;
      bool Header;
    };
    // clang-format off
    const TCase Cases[] = {
        {"as saved", Saved, true},
        {"its header after the other chunks", Rest + Blk(100, Header), true},
        {"a megabyte the header does not hold before its fields", Magic() + Blk(100, Blk(99, Bytes(1 << 20, 7)) + Header) + AfterHeader, true},
        {"a time, then a name running past its chunk", Magic() + Blk(100, Time + V(11) + V(40) + Bytes{'A', 'l', 'e', 'x'}) + AfterHeader, false},
    };
    // clang-format on
    for (const TCase& C : Cases) {
      SCOPED_TRACE(C.Name);
      WriteSlot(4, C.File);
      const uint64_t Before = BytesReadSoFar();
      EXPECT_EQ(Save->ReadHeader(4), C.Header);
      EXPECT_LT(BytesReadSoFar() - Before, Long.size() + LongFace.size() + FewKiB);
      EXPECT_EQ(LcfgSaveHeader->SaveTime, C.Header ? SaveTime : 0.0);
      EXPECT_EQ(LcfgSaveHeader->LeaderName, C.Header ? Long : "");
      EXPECT_EQ(LcfgSaveHeader->LeaderLevel, C.Header ? 7 : 0);
      EXPECT_EQ(LcfgSaveHeader->FaceName(0), C.Header ? LongFace : "");
      EXPECT_EQ(LcfgSaveHeader->FaceName(1), C.Header ? "Hero" : "");
      // What shows is what the load takes.
      if (C.Header) {
        EXPECT_TRUE(Save->LoadSlot(4));
        EXPECT_EQ(LcfgSystem->GetVariable(3), 42);
      } else {
        EXPECT_EQ(testkit::MessageOf([&] { Save->LoadSlot(4); }), EditionInfo().ReadError);
      }
    }
  }
}

TEST_F(SaveDataTest, AMissingSlotIsFalseAndChangesNothing) {
  PlaySome();
  const Bytes Before = GameBytes();
  EXPECT_FALSE(Save->LoadSlot(6));
  EXPECT_FALSE(Save->ReadHeader(6));
  EXPECT_EQ(GameBytes(), Before);
}

// A game folder may come with a slot that is no save of the save folder: a link to a file
// elsewhere, to a FIFO or to nothing. The slot shows as empty and loads nothing, nothing it leads
// to is opened, and a line on stderr says which slot and why. A link to another save of the save
// folder leads to a file inside it: the slot shows and loads that save.
TEST_F(SaveDataTest, ASlotLeadingOutOfTheSaveFolderShowsEmptyAndNothingOutsideIsRead) {
  PlaySome();
  // A good save with values of its own, in slot 5 and outside the game.
  LcfgSystem->SetVariable(3, 77);
  Save->Now = [] { return 50000.0; };
  Save->SaveSlot(5);
  const std::filesystem::path Outside = Dir.Path() / "Outside";
  std::filesystem::create_directories(Outside);
  std::filesystem::copy_file(SlotFile(5), Outside / "Save.lsd");
  ASSERT_EQ(mkfifo((Outside / "Fifo").c_str(), 0600), 0);
  LcfgSystem->SetVariable(3, 42);
  testkit::OpenWatch Watch({Outside});
  struct TCase {
    const char* Name;
    std::filesystem::path Target;
    std::string Reason;  // empty: the slot holds slot 5's save
  };
  // clang-format off
  const TCase Cases[] = {
      {"a save outside", Outside / "Save.lsd", "outside the game's folders"},
      {"a FIFO outside", Outside / "Fifo", "a FIFO, not a file"},
      {"nothing", Outside / "Gone.lsd", "a link to nothing"},
      {"another slot's save", "Save05.lsd", ""},
  };
  // clang-format on
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    std::filesystem::remove(SlotFile(3));
    std::filesystem::create_symlink(C.Target, SlotFile(3));
    const Bytes Before = GameBytes();
    testing::internal::CaptureStderr();
    const bool Header = Save->ReadHeader(3);
    const double Time = LcfgSaveHeader->SaveTime;
    const bool Loaded = Save->LoadSlot(3);
    const std::string Said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Watch.Opened(), std::vector<std::string>{});
    if (C.Reason.empty()) {
      EXPECT_TRUE(Header);
      EXPECT_EQ(Time, 50000.0);
      EXPECT_TRUE(Loaded);
      EXPECT_EQ(LcfgSystem->GetVariable(3), 77);
      EXPECT_EQ(Said, "");
    } else {
      EXPECT_FALSE(Header);
      EXPECT_EQ(Time, 0.0);
      EXPECT_FALSE(Loaded);
      EXPECT_EQ(GameBytes(), Before);
      const std::string Line =
          "Save slot 3 treated as empty: " + SlotFile(3).string() + ": " + C.Reason + "\n";
      EXPECT_EQ(Said, Line) << "one line for the slot and its reason, for the header read and the load";
      // The screens look at every slot each time they open: the line is not said again.
      testing::internal::CaptureStderr();
      EXPECT_FALSE(Save->ReadHeader(3));
      EXPECT_FALSE(Save->LoadSlot(3));
      EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
  }
}

TEST_F(SaveDataTest, ABadSaveRaisesItsErrorAndLeavesTheGameAsItWas) {
  const Bytes GoodSystem = Int(31, 1) + Blk(32, {1}) + End;
  // HeaderFails: the damage is where a header-only read looks too.
  struct TCase {
    const char* Name;
    Bytes File;
    bool HeaderFails;
  };
  // clang-format off
  const TCase Cases[] = {
      {"bad magic", V(11) + Bytes{'L', 'c', 'f', 'S', 'a', 'v', 'e', 'D', 'a', 't', 'X'} + Blk(101, GoodSystem), true},
      {"no magic at all", {}, true},
      {"a chunk longer than the file", Magic() + Blk(101, GoodSystem) + V(110) + V(40) + Bytes{1, 0}, true},
      {"a list whose count runs past its chunk", Magic() + Blk(101, GoodSystem) + Blk(110, V(3) + V(0) + End), false},
      {"a record that runs out inside", Magic() + Blk(101, GoodSystem) + Blk(110, Bytes{1, 0, 1, 5}), false},
      {"the hero on no map", Magic() + Blk(101, GoodSystem) + Blk(104, Int(11, 0) + End), false},
      {"no hero at all", Magic() + Blk(101, GoodSystem), false},
      {"the hero on a map the game does not have", Magic() + Blk(101, GoodSystem) + Blk(104, Int(11, 7) + End), false},
  };
  // clang-format on
  PlaySome();
  const Bytes Before = GameBytes();
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    WriteSlot(8, C.File);
    EXPECT_EQ(testkit::MessageOf([&] { Save->LoadSlot(8); }), "Daten ungültig.");
    EXPECT_EQ(GameBytes(), Before);
    EXPECT_EQ(Save->ReadHeader(8), !C.HeaderFails);
    EXPECT_EQ(GameBytes(), Before);
  }
}

// Loads in a row, a bad one among them: each good load gives the game its save held, and a bad
// one after it goes back to that game, not to one from before.
TEST_F(SaveDataTest, LoadsInARowEachLeaveTheGameTheirSaveHeldAndABadOneGoesBackToTheLast) {
  PlaySome();
  Save->SaveSlot(3);
  const auto Small = testkit::ReadFile(SlotFile(3));
  for (int32_t Id = 1; Id <= 300; ++Id) LcfgSystem->SetVariable(Id, Id * 1000);
  Save->SaveSlot(4);
  const auto Large = testkit::ReadFile(SlotFile(4));
  WriteSlot(8, Magic() + Blk(101, Int(31, 1) + End) + Blk(104, Int(11, 7) + End));
  struct TStep {
    int Slot;
    const std::vector<uint8_t>* Expected;
  };
  const TStep Steps[] = {{3, &Small}, {4, &Large}, {8, &Large}, {3, &Small}, {8, &Small}, {4, &Large}};
  for (const TStep& S : Steps) {
    SCOPED_TRACE(S.Slot);
    if (S.Slot == 8)
      EXPECT_EQ(testkit::MessageOf([&] { Save->LoadSlot(8); }), "Daten ungültig.");
    else
      ASSERT_TRUE(Save->LoadSlot(S.Slot));
    // Saving right after gives the bytes of the save the game came from.
    Save->SaveSlot(5);
    EXPECT_EQ(testkit::ReadFile(SlotFile(5)), *S.Expected);
  }
}

// A bad save whose hero stands on another map has put that map's unit in place and dropped the
// event links of every interpreter before it fails: the game goes back all the same, with its own
// map's interpreter (kept only while the map unit is the one it was saved with) and its links.
TEST_F(SaveDataTest, ABadSaveOnAnotherMapGoesBackWithTheInterpreterOfTheGamesMap) {
  Tree.FindOrCreate(2);
  for (const auto& [Id, Count] : {std::pair{HeroMap, 4}, {2, 9}}) {
    TLcfMap M(Id);
    M.SaveCount = Count;
    M.SaveToFile((Dir.Path() / "Game" / MapUnitFileName(Id)).string());
  }
  PlaySome();
  // A frame run for an event of the map: the map set-up of any load drops such links.
  LcfgScripter->PushScript(3, TLcfEventScriptList());
  LcfgScripter->WaitFrames = 42;
  ASSERT_EQ(LcfgScripter->Frames.Items(0)->EventId, 3);
  const Bytes Before = GameBytes();
  WriteSlot(8, Magic() + Blk(104, Int(11, 2) + End) + Blk(110, V(3) + V(0) + End));
  EXPECT_EQ(testkit::MessageOf([&] { Save->LoadSlot(8); }), "Daten ungültig.");
  EXPECT_EQ(LcfgScripter->WaitFrames, 42);
  EXPECT_EQ(LcfgScripter->Frames.Items(0)->EventId, 3);
  EXPECT_EQ(GameBytes(), Before);
}

// The first load, and every one after it, takes the same draws from the random generator, and
// the screen keeps the fog and rain sheets it made once.
TEST_F(SaveDataTest, EveryLoadTakesTheSameDrawsAndKeepsTheScreensFixedSheets) {
  PlaySome();
  Save->SaveSlot(3);
  const auto Pixels = [](TAuroraSheet& S) {
    std::vector<uint8_t> P;
    for (int Y = 0; Y < S.Height(); ++Y) P.insert(P.end(), S.ScanLine(Y), S.ScanLine(Y) + S.Width());
    return P;
  };
  const auto Fog = Pixels(LcfgScreen->FogSheet()), Rain = Pixels(LcfgScreen->ParticleSheet());
  std::vector<int> Next;
  for (int I = 0; I < 3; ++I) {
    SCOPED_TRACE(I);
    Randomize(77);
    ASSERT_TRUE(Save->LoadSlot(3));
    Next.push_back(Random(1 << 30));
    EXPECT_EQ(Pixels(LcfgScreen->FogSheet()), Fog);
    EXPECT_EQ(Pixels(LcfgScreen->ParticleSheet()), Rain);
  }
  EXPECT_EQ(Next[1], Next[0]);
  EXPECT_EQ(Next[2], Next[0]);
}

// The game a load leaves is set aside, and lets go of the audio's slots that it kept loaded for
// its system sounds: after loads back and forth, only the loaded game's four are reserved.
TEST_F(SaveDataTest, ALoadReleasesTheSystemSoundsOfTheGameItLeaves) {
  TLcfDataBase Db;
  const char* Names[] = {"Cursor", "Decision", "Cancel", "Buzzer", "Beep"};
  for (const char* Name : Names)
    Dir.Write(std::string("Game/Sound/") + Name + ".wav",
              audiotest::PcmWave(1, 8000, std::vector<int16_t>(800, 500)));
  for (size_t K = 0; K < 4; ++K) LcfSystem->Sounds[K].FileName = Names[K];
  ASSERT_EQ(ChoraleInitWave(), -1);
  TAudioChorale& Audio = *ChoraleObject();
  // The names of the sounds that hold a reserved slot, one entry per slot.
  const auto Reserved = [&Audio] {
    std::vector<std::string> Held;
    for (int I = 0; I < TAudioChorale::SoundSlotCount; ++I)
      if (Audio.Reserved[I])
        Held.push_back(std::filesystem::path(Audio.WavePlayer->GetSlot(I)->FileName()).stem().string());
    std::sort(Held.begin(), Held.end());
    return Held;
  };
  const std::vector<std::string> DataBaseSounds = {"Buzzer", "Cancel", "Cursor", "Decision"};

  Save->ResetAll();
  PlaySome();
  ASSERT_EQ(Reserved(), DataBaseSounds);
  Save->SaveSlot(3);
  TLcfSound Beep;
  Beep.FileName = "Beep";
  for (int Load = 1; Load <= 3; ++Load) {
    SCOPED_TRACE("load " + std::to_string(Load));
    LcfgSystem->SetSystemSound0(Beep);
    ASSERT_EQ(Reserved(), (std::vector<std::string>{"Beep", "Buzzer", "Cancel", "Decision"}));
    ASSERT_TRUE(Save->LoadSlot(3));
    EXPECT_EQ(LcfgSystem->GetSystemSound0().FileName, "Cursor");
    EXPECT_EQ(Reserved(), DataBaseSounds);
  }
}

// A load reads the actors over its own reset while only the chunks before theirs have been read:
// whatever the order of a file's chunks, it leaves the game a reset and a plain read leave.
TEST_F(SaveDataTest, ALoadLeavesWhatAResetAndAPlainReadLeaveWhateverTheChunkOrder) {
  TLcfDataBase Db;
  LcfPlayer->SetCount(3);
  for (int32_t Id = 1; Id <= 3; ++Id) LcfPlayer->Items(Id - 1)->InitialLevel = Id * 3;
  Save->ResetAll();
  PlaySome();
  LcfgPartyInfo->AddMember(2);
  LcfgPlayer->GetById(2)->Level = 7;
  LcfgPlayer->GetById(3)->Name = "Kai";
  Save->SaveSlot(3);
  const auto Chunks = ChunksOf(testkit::ReadFile(SlotFile(3)));
  const auto File = [&](const std::vector<uint32_t>& Order) { return InOrder(Chunks, Order); };
  const struct {
    const char* Name;
    Bytes File;
  } Cases[] = {
      {"as written", File({100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114})},
      {"the party first", File({109, 100, 101, 102, 103, 104, 105, 106, 107, 108, 110, 111, 112, 113, 114})},
      {"the actors first", File({108, 100, 101, 102, 103, 104, 105, 106, 107, 109, 110, 111, 112, 113, 114})},
      {"the actors twice", File({100, 101, 104, 108, 109, 108, 110, 111})},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    WriteSlot(8, C.File);
    const auto Play = [] {
      LcfgPlayer->GetById(1)->Level = 50;
      LcfgPlayer->GetById(3)->Exp = 4321;
    };
    Play();
    ASSERT_TRUE(Save->LoadSlot(8));
    const Bytes Loaded = GameBytes();
    Play();
    Save->ResetAll();
    TByteReader Reader(C.File);
    Save->ReadStream(Reader);
    EXPECT_EQ(Loaded, GameBytes());
  }
}

// The hero's graphic is the party leader's: reading the hero prepares the map and refreshes it,
// and so does reading the party, each from what is read so far.
TEST_F(SaveDataTest, TheLoadedHeroShowsTheLoadedLeaderWhateverTheChunkOrder) {
  TLcfDataBase Db;
  LcfPlayer->SetCount(2);
  Save->ResetAll();
  PlaySome();
  TAuroraBitmap Sheet;
  Sheet.Reset(8, 288, 256);
  Dir.Write("Game/CharSet/Changed.png", WritePng(Sheet));
  if (LcfgPartyInfo->MemberCount() == 0) LcfgPartyInfo->AddMember(2);
  TLcfgPlayerItem& Leader = *LcfgPartyInfo->GetMember(0);
  Leader.CharsetFile = "Changed";
  Leader.CharsetIndex = 4;
  LcfgParty->RefreshGraphic();
  ASSERT_EQ(LcfgParty->SpriteFile, "Changed");
  Save->SaveSlot(3);
  const auto Chunks = ChunksOf(testkit::ReadFile(SlotFile(3)));
  const auto File = [&](const std::vector<uint32_t>& Order) { return InOrder(Chunks, Order); };
  const struct {
    const char* Name;
    Bytes File;
  } Cases[] = {
      {"as written", File({100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114})},
      {"the party before the actors", File({100, 101, 102, 103, 104, 105, 106, 107, 109, 108, 110, 111})},
      {"the hero last", File({100, 101, 102, 103, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 104})},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Save->ResetAll();
    TByteReader Reader(C.File);
    Save->ReadStream(Reader);
    EXPECT_EQ(LcfgParty->SpriteFile, "Changed");
    EXPECT_EQ(LcfgParty->SpriteIndex, 4);
  }
}

TEST_F(SaveDataTest, ReadingEveryHeaderLeavesTheRunningGameAlone) {
  for (int Slot = 1; Slot <= TLcfgSaveData::SlotCount; ++Slot) {
    Save->HeaderMembers = [Slot] {
      return std::vector<TSaveHeaderMember>{{"Hero" + std::to_string(Slot), Slot, 10, "", 0}};
    };
    LcfgSystem->SetVariable(1, Slot);
    Save->SaveSlot(Slot);
  }
  // A save whose header comes after the other chunks.
  WriteSlot(3, Magic() + Blk(101, Int(31, 1) + Blk(32, {1}) + End) + Blk(110, List({{5, End}})) +
                   Blk(100, Str(11, "Late") + End));
  PlaySome();
  const Bytes Before = GameBytes();
  for (int Slot = 1; Slot <= TLcfgSaveData::SlotCount; ++Slot) {
    SCOPED_TRACE(Slot);
    ASSERT_TRUE(Save->ReadHeader(Slot));
    EXPECT_EQ(LcfgSaveHeader->LeaderName, Slot == 3 ? "Late" : "Hero" + std::to_string(Slot));
  }
  EXPECT_EQ(GameBytes(), Before);
}

// ---- a new game

TEST_F(SaveDataTest, ANewGameStartsAtThePartysStartPositionOrRaisesWithoutOne) {
  TLcfMapTree Tree;
  LcfMapTree = &Tree;
  std::vector<std::vector<int32_t>> Teleports;
  Host.StartTeleport = [&](int32_t M, int32_t X, int32_t Y, TTeleportFacing D) {
    Teleports.push_back({M, X, Y, int32_t(D)});
  };
  PlaySome();
  EXPECT_EQ(testkit::MessageOf([&] { Save->NewGame(); }), "Event ungültig.");
  EXPECT_EQ(LcfgSystem->SwitchCount(), 0);
  EXPECT_TRUE(Teleports.empty());

  Tree.StartPositions.PartyMap = 4;
  Tree.StartPositions.PartyX = 11;
  Tree.StartPositions.PartyY = 12;
  PlaySome();
  Save->NewGame();
  EXPECT_EQ(LcfgSystem->SwitchCount(), 0);
  EXPECT_EQ(Teleports, (std::vector<std::vector<int32_t>>{{4, 11, 12, 0}}));
  LcfMapTree = nullptr;
}

// ---- the teleport list

TEST_F(SaveDataTest, TeleportTargetsAreFoundByMapAndMissingOnesGiveNothing) {
  TLcfgTeleport& T = *LcfgTeleport;
  T.SetTarget(7, 1, 2, false, 0);
  T.SetTarget(3, 5, 6, true, 9);
  T.SetTarget(7, 8, 9, false, 0);
  ASSERT_EQ(T.Count(), 3);
  EXPECT_EQ(T.GetByIndex(1)->Id(), 3);
  EXPECT_EQ(T.Find(7)->X, 8);
  EXPECT_EQ(T.GetByIndex(3), nullptr);
  EXPECT_EQ(T.GetByIndex(-1), nullptr);
  EXPECT_EQ(T.Find(5), nullptr);
  EXPECT_EQ(T.Find(99), nullptr);

  // Removing keeps the other entries' ids, unlike deleting from a table.
  T.Remove(3);
  ASSERT_EQ(T.Count(), 2);
  EXPECT_EQ(T.Find(7)->X, 8);
  EXPECT_EQ(T.Find(3), nullptr);
  T.Remove(42);
  EXPECT_EQ(T.Count(), 2);
}

TEST_F(SaveDataTest, ATeleportOntoAnAreaPlacesTheHeroOnItsParentMap) {
  TLcfMapTree Tree;
  Tree.FindOrCreate(4)->Kind = 1;
  TLcfMapTreeItem* Area = Tree.FindOrCreate(5);
  Area->Kind = TLcfMapTreeItem::KindArea;
  Area->ParentId = 4;
  LcfMapTree = &Tree;
  std::vector<std::string> Steps;
  Host.LeaveVehicle = [&] { Steps.push_back("leave"); };
  Host.PlaceHero = [&](int32_t M, int32_t X, int32_t Y) {
    Steps.push_back("place " + std::to_string(M) + " " + std::to_string(X) + "," + std::to_string(Y));
  };
  Host.FaceHero = [&](TDirection D) { Steps.push_back("face " + std::to_string(int(D))); };
  Host.RefreshMapEvents = [&] { Steps.push_back("refresh"); };

  LcfgTeleport->SetTarget(5, 3, 4, true, 8)->Perform();
  LcfgTeleport->SetTarget(4, 6, 7, false, 9)->Perform();
  EXPECT_EQ(Steps, (std::vector<std::string>{"leave", "place 4 3,4", "face 2", "refresh", "leave",
                                             "place 4 6,7", "face 2", "refresh"}));
  EXPECT_EQ(LcfgSystem->GetSwitch(8), 1);
  EXPECT_EQ(LcfgSystem->GetSwitch(9), 0);
  LcfMapTree = nullptr;
}

}  // namespace

namespace {

// A newer edition's save (the same magic) loads in the older edition: the chunks its records
// lack are passed over, and a save written again holds none of them.
TEST_F(SaveDataTest, ANewerSaveLoadsInTheOlderEditionWithoutWhatItsRecordsLack) {
  PlaySome();
  ASSERT_TRUE(LcfgPartyInfo.IsPublished() && LcfgScreen.IsPublished());
  LcfgPartyInfo->TimerFrames = {120, 600};
  LcfgScreen->StartFlash(31, 0, 0, 20, 30, TLcfgScreen::FlashRepeating);
  Save->SaveSlot(3);
  EditionGuard Prime(TEdition::Prime);
  WriteHeroMap();
  Save->ResetAll();
  ASSERT_TRUE(Save->LoadSlot(3));
  EXPECT_EQ(LcfgSystem->GetVariable(3), 42);
  EXPECT_EQ(LcfgPartyInfo->TimerFrames[0], 120);
  EXPECT_EQ(LcfgPartyInfo->TimerFrames[1], 0) << "no second timer";
  EXPECT_EQ(LcfgScreen->FlashMode, TLcfgScreen::FlashOnce);
  EXPECT_EQ(LcfgScreen->FlashRed, 31);
  Save->SaveSlot(4);
  for (const auto& [Id, Payload] : ChunksOf(testkit::ReadFile(SlotFile(4)))) {
    TByteReader R(Payload);
    std::vector<uint32_t> Fields;
    while (!R.AtEnd()) {
      const uint32_t Field = ReadVarInt(R);
      if (Field == 0) break;
      Fields.push_back(Field);
      R.ReadSpan(ReadVarInt(R));
    }
    const auto Has = [&Fields](uint32_t F) {
      return std::find(Fields.begin(), Fields.end(), F) != Fields.end();
    };
    if (Id == 109) {
      for (uint32_t F : {27u, 28u, 29u, 30u}) EXPECT_FALSE(Has(F)) << "party " << F;
    } else if (Id == 102) {
      EXPECT_FALSE(Has(20) || Has(30)) << "screen modes";
    } else if (Id == 101) {
      EXPECT_FALSE(Has(140));
    }
  }
}

}  // namespace

// Every saved object and every record nested in it, with actors, party members, a map event and
// a common event present, describes only the chunk ids it lists for the writer, in both editions.
TEST_F(SaveDataTest, EverySavedRecordDescribesOnlyTheIdsItListsForTheWriter) {
  for (const TEdition E : {TEdition::Nova, TEdition::Prime}) {
    EditionGuard Guard(E);
    WriteHeroMap();
    TLcfDataBase Db;
    LcfPlayer->SetCount(2);
    LcfCommonEvent->SetCount(1);
    Save->ResetAll();
    WriteHeroMap();
    PlaySome();
    LcfgPartyInfo->AddMember(1);
    LcfgPlayer->FindOrCreate(1);
    LcfgMap->Events.FindOrCreate(1);
    LcfgCommonEvent->EnsureAll();
    const std::pair<const char*, TCatalogBaseItem&> Records[] = {
        {"header", *LcfgSaveHeader},
        {"system", *LcfgSystem},
        {"screen", *LcfgScreen},
        {"hero", *LcfgParty},
        {"boat", *LcfgBoat},
        {"ship", *LcfgShip},
        {"airship", *LcfgAirship},
        {"party", *LcfgPartyInfo},
        {"map", *LcfgMap},
        {"panorama", *LcfgPanorama},
        {"interpreter", *LcfgScripter},
    };
    for (const auto& [Name, Record] : Records) hand::CheckListedIds(Record, Name);
    const std::pair<const char*, TCatalog&> Lists[] = {
        {"pictures", *LcfgPicture},
        {"actors", *LcfgPlayer},
        {"teleports", *LcfgTeleport},
        {"common events", *LcfgCommonEvent},
    };
    for (const auto& [Name, List] : Lists) hand::CheckListedIds(List, Name);
  }
}

// The writer reaches plain fields in place, from the class's plan; the general route asks
// DefineField for every chunk. Every record class of the database, a map unit, the map tree and
// the save writes the same bytes both ways in both editions: cleared, filled with values other
// than their defaults, and with every other chunk at its default, which both routes leave out.
TEST_F(SaveDataTest, EveryRecordWritesTheSameBytesInPlaceAsThroughDefineField) {
  for (const TEdition E : {TEdition::Nova, TEdition::Prime}) {
    EditionGuard Guard(E);
    TLcfDataBase Db;
    LcfPlayer->SetCount(2);
    LcfCommonEvent->SetCount(2);
    Save->ResetAll();
    WriteHeroMap();
    PlaySome();
    LcfgPartyInfo->AddMember(1);
    LcfgCommonEvent->EnsureAll();
    TLcfMap Map;
    Map.Clear();
    TLcfMapTree MapTree;
    const std::pair<const char*, TCatalogBaseItem&> Records[] = {
        {"vocabulary", *LcfVocabulary},
        {"system", *LcfSystem},
        {"battle", *LcfBattle},
        {"map", Map},
        {"start positions", MapTree.StartPositions},
        {"save header", *LcfgSaveHeader},
        {"saved system", *LcfgSystem},
        {"screen", *LcfgScreen},
        {"hero", *LcfgParty},
        {"boat", *LcfgBoat},
        {"ship", *LcfgShip},
        {"airship", *LcfgAirship},
        {"party", *LcfgPartyInfo},
        {"saved map", *LcfgMap},
        {"panorama", *LcfgPanorama},
        {"interpreter", *LcfgScripter},
    };
    const std::pair<const char*, TCatalog&> Lists[] = {
        {"actors", *LcfPlayer},
        {"classes", *LcfJob},
        {"skills", *LcfSkill},
        {"items", *LcfItem},
        {"enemies", *LcfMonster},
        {"troops", *LcfMonGroup},
        {"terrains", *LcfGround},
        {"attributes", *LcfAttrib},
        {"conditions", *LcfStatus},
        {"animations", *LcfAnimation},
        {"tile sets", *LcfChipSet},
        {"switches", *LcfSwitch},
        {"variables", *LcfVariable},
        {"events", *LcfCommonEvent},
        {"battler sets", *LcfAnimation2},
        {"map tree", MapTree},
        {"pictures", *LcfgPicture},
        {"saved actors", *LcfgPlayer},
        {"teleports", *LcfgTeleport},
        {"saved common events", *LcfgCommonEvent},
    };
    const std::string Edition = E == TEdition::Nova ? " (newer edition)" : " (older edition)";
    struct TCase {
      const char* Name;
      // Empty: the records cleared, and each list cleared with two fresh items.
      std::optional<hand::TFill> Fill;
    };
    const TCase Cases[] = {
        {"cleared", std::nullopt},
        {"every chunk other than its default", hand::TFill::Every},
        {"the even chunks at their defaults", hand::TFill::OddIds},
        {"the odd chunks at their defaults", hand::TFill::EvenIds},
    };
    for (const TCase& Case : Cases) {
      const std::string Where = std::string(", ") + Case.Name + Edition;
      for (const auto& [Name, List] : Lists) {
        if (Case.Fill) {
          hand::FillFields(List, 0, *Case.Fill);
        } else {
          List.Clear();
          for (int32_t Id = 1; Id <= 2; ++Id) List.FindOrCreate(Id);
        }
      }
      for (const auto& [Name, Record] : Records) {
        if (Case.Fill)
          hand::FillFields(Record, 0, *Case.Fill);
        else
          Record.Clear();
      }
      for (const auto& [Name, List] : Lists) {
        const auto [InPlace, Asked] = hand::WrittenBothWays(List);
        EXPECT_EQ(InPlace, Asked) << Name << Where;
      }
      for (const auto& [Name, Record] : Records) {
        const auto [InPlace, Asked] = hand::WrittenBothWays(Record);
        EXPECT_EQ(InPlace, Asked) << Name << Where;
      }
    }
  }
}

// Every plain chunk of every saved record reads back as written (see
// CheckEveryPlainValueReadsBack), in a game whose database has the actor and the common event
// the records look at, in both editions: a level, experience, HP or SP at the edge of 32 bits
// is written like any other.
TEST_F(SaveDataTest, EverySavedPlainValueReadsBackAsWritten) {
  struct TKind {
    const char* Name;
    std::unique_ptr<TCatalogBaseItem> (*Make)();
    // Counts and save counters the writer takes from the game, and values a load keeps within their range or
    // looks up in the game (a level, a tile set, a picture), with tests of their own.
    std::vector<int32_t> Apart = {};
  };
  const TKind Kinds[] = {
      {"save header", hand::Fresh<TLcfgSaveHeader>},
      {"saved system", hand::Fresh<TLcfgSystem>, {21, 31, 33, 125}},
      {"screen", hand::Fresh<TLcfgScreen>, {41, 42, 49}},
      {"picture", hand::Fresh<TLcfgPictureItem>},
      {"hero", hand::Fresh<TLcfgParty>, {11, 131, 132}},
      {"vehicle", hand::Fresh<TLcfgShip>, {73, 74, 101, 111}},
      {"party", hand::Fresh<TLcfgPartyInfo>, {1, 11}},
      {"actor", hand::Fresh<TLcfgPlayerItem>, {11, 31, 51, 81}},
      {"saved map", hand::Fresh<TLcfgMap>, {5, 32}},
      {"map event", hand::Fresh<TLcfgEventItem>, {73}},
      {"panorama", hand::Fresh<TLcfgPanorama>},
      {"interpreter", hand::Fresh<TLcfgBaseScripter>},
      {"interpreter frame", hand::Fresh<TLcfgScriptData>, {1, 21}},
      {"teleport", hand::Fresh<TLcfgTeleportItem>},
      {"saved common event", hand::Fresh<TLcfgCommonEventItem>},
  };
  for (const TEdition E : {TEdition::Nova, TEdition::Prime}) {
    EditionGuard Guard(E);
    TLcfDataBase Db;
    LcfPlayer->SetCount(2);
    LcfCommonEvent->SetCount(1);
    Save->ResetAll();
    WriteHeroMap();
    PlaySome();
    for (const TKind& K : Kinds)
      hand::CheckEveryPlainValueReadsBack(
          std::string(K.Name) + (E == TEdition::Prime ? ", older edition" : ""), K.Make, K.Apart);
  }
}
