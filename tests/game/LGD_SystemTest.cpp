// The system state: switches and variables, its save chunks, the overrides of the database's
// system music, sounds and transitions, music and sound playing, the system graphic and the face.
#include "game/LGD_System.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "data/LD_DataBase.h"
#include "data/LD_Folder.h"
#include "data/LD_System.h"
#include "game/LoadNotes.h"
#include "media/AudioChorale.h"
#include "media/AuroraBitmap.h"
#include "media/AuroraBoard.h"
#include "media/AuroraDraw.h"
#include "media/AuroraPng.h"
#include "media/Chorale.h"
#include "media/GR_System.h"
#include "platform/Audio.h"
#include "platform/Registry.h"
#include "platform/headless/Headless.h"
#include "tests/data/HandBytes.h"
#include "tests/game/TestImages.h"
#include "tests/media/AudioTestKit.h"
#include "tests/testkit/TestKit.h"

using namespace hand;

namespace {

// ---- save chunks written out by hand from the record layout

const Bytes NoMusicRecord = Str(1, "(OFF)") + End;
// An override with an empty name: the reference's defaults, which are left out, and the name.
const Bytes EmptyOverrideRecord = Str(1, "") + End;

// The chunks every save of the system state holds: the scene request, the two blocks, the
// nested music and sound records and the transition overrides.
std::map<uint32_t, Bytes> ClearedChunks() {
  // The scene request is 0, and the switch and variable blocks are empty. Each music and
  // transition override holds the empty-name record. Chunks 75 to 78 hold the "(OFF)" record, and
  // the six transitions hold 255, which reads as the database value.
  std::map<uint32_t, Bytes> C;
  C[1] = Blk(1, {0});
  C[32] = Blk(32, {});
  C[34] = Blk(34, {});
  for (uint32_t Id : {71, 72, 73, 74, 79, 80, 81, 82}) C[Id] = Blk(Id, EmptyOverrideRecord);
  for (uint32_t Id = 75; Id <= 78; ++Id) C[Id] = Blk(Id, NoMusicRecord);
  for (uint32_t Id = 91; Id <= 102; ++Id) C[Id] = Blk(Id, EmptyOverrideRecord);
  for (uint32_t Id = 111; Id <= 116; ++Id) C[Id] = Byte(Id, 255);
  return C;
}

// The cleared chunks with Changed put in (or added), in id order, then the closing 0.
Bytes SaveWith(const std::map<uint32_t, Bytes>& Changed) {
  std::map<uint32_t, Bytes> C = ClearedChunks();
  for (const auto& [Id, Chunk] : Changed) C[Id] = Chunk;
  Bytes Out;
  // A std::map walks its keys in ascending order, so the chunks come out in id order, as a save
  // writes them.
  for (const auto& [Id, Chunk] : C) Out = Out + Chunk;
  return Out + End;
}

Bytes S32Of(const std::vector<int32_t>& Values) {
  // Four little-endian bytes per value; for example, -5 becomes FB FF FF FF.
  Bytes Out;
  for (int32_t V32 : Values)
    for (int K = 0; K < 4; ++K) Out.push_back(uint8_t(uint32_t(V32) >> (8 * K)));
  return Out;
}

TLcfMusic Music(const std::string& Name, int32_t Volume = 100, int32_t Tempo = 100, int32_t Balance = 50,
                int32_t FadeIn = 0) {
  TLcfMusic M;
  M.FileName = Name;
  M.Volume = Volume;
  M.Tempo = Tempo;
  M.Balance = Balance;
  M.FadeIn = FadeIn;
  return M;
}

TLcfSound Sound(const std::string& Name, int32_t Volume = 100, int32_t Tempo = 100, int32_t Balance = 50) {
  TLcfSound S;
  S.FileName = Name;
  S.Volume = Volume;
  S.Tempo = Tempo;
  S.Balance = Balance;
  return S;
}

// ---- the game folder, the database and the audio

// A face file of 4 x 2 cells: every pixel of cell c holds c + 1, but its left column c + 101, so
// a loaded sheet tells which cell it came from and whether it was mirrored.
uint8_t FacePixel(int X, int Y) {
  // For example, pixel (50, 60) lies in cell 1 + 4 x 1 = 5 and holds 6, while pixel (48, 0) is the
  // left column of cell 1 and holds 102.
  const int Cell = X / 48 + 4 * (Y / 48);
  return uint8_t(X % 48 == 0 ? Cell + 101 : Cell + 1);
}

class SystemStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Backend = &platform::headless::InstallHeadless();
    Audio = &platform::headless::InstallHeadlessAudio();
    platform::Registry::SetStoreFolder((Dir.Path() / "store").string());
    SetGameFolder((Dir.Path() / "Game").string() + "/");
    // Two seconds of sound, so that music and effects still play while a test looks.
    const auto Wave = audiotest::PcmWave(1, 8000, std::vector<int16_t>(16000, 500));
    for (const char* Name : {"Music/Town.wav", "Music/Field.wav", "Sound/Cursor.wav", "Sound/Decision.wav",
                             "Sound/Cancel.wav", "Sound/Buzzer.wav", "Sound/Beep.wav"})
      Dir.Write(std::string("Game/") + Name, Wave);
    WriteImage("System", "Green", 160, 80, [](int, int) { return 20; });
    WriteImage("System", "Blue", 160, 80, [](int, int) { return 30; });
    WriteImage("FaceSet", "Faces", 192, 96, FacePixel);

    Db = std::make_unique<TLcfDataBase>();
    LcfSystem->SystemGraphic = "Green";
    const char* SystemSounds[] = {"Cursor", "Decision", "Cancel", "Buzzer"};
    for (size_t K = 0; K < 4; ++K) LcfSystem->Sounds[K].FileName = SystemSounds[K];
    // Database transitions 3 to 8, so that a read of the database value can be told apart from 0
    // and 255.
    for (size_t K = 0; K < 6; ++K) LcfSystem->Transitions[K] = uint8_t(3 + K);

    // The set-up expects -1 from each of the three calls before any test uses the audio.
    ASSERT_EQ(ChoraleCreate(), -1);
    ASSERT_EQ(ChoraleInitMidi(), -1);
    ASSERT_EQ(ChoraleInitWave(), -1);
  }
  void TearDown() override {
    ChoraleRelease();
    SetGameFolder("");
    platform::Registry::SetStoreFolder("");
  }

  void WriteImage(const std::string& Folder, const std::string& Name, int Width, int Height,
                  const std::function<uint8_t(int, int)>& Pixel) {
    testkit::WriteGameImage(Dir, Folder, Name, Width, Height, Pixel);
  }

  TAudioChorale& A() { return *ChoraleObject(); }
  TWaveBuffer& MusicBuffer() { return A().WavePlayer->Music(); }
  platform::PcmOut& Mixer() { return Audio->Mixer(); }
  // Plays the mixer for a tenth of a second.
  void Render() {
    // 4410 stereo frames; the mixer's clock moves on as it renders, which moves the music's
    // position.
    std::vector<int16_t> Out(4410 * 2);
    Mixer().Render(Out.data(), 4410);
  }
  void Run(uint32_t Ms) { Backend->Clock().Sleep(Ms); }
  std::string SoundPath(const std::string& Name) {
    return std::filesystem::absolute(Dir.Path() / "Game/Sound" / (Name + ".wav")).string();
  }
  // The sound slot holding the named file, or -1.
  int SlotOf(const std::string& Name) {
    // Slots are compared by absolute path, the form SoundPath builds.
    for (int I = 0; I < TAudioChorale::SoundSlotCount; ++I)
      if (A().WavePlayer->GetSlot(I)->FileName() == SoundPath(Name)) return I;
    return -1;
  }
  bool IsReserved(const std::string& Name) {
    const int Slot = SlotOf(Name);
    return Slot >= 0 && A().Reserved[Slot];
  }
  int ReservedCount() {
    int N = 0;
    for (bool R : A().Reserved) N += R;
    return N;
  }

  testkit::TempDir Dir;
  platform::headless::HeadlessBackend* Backend = nullptr;
  platform::headless::HeadlessAudio* Audio = nullptr;
  std::unique_ptr<TLcfDataBase> Db;
};

// ---- switches and variables

TEST_F(SystemStateTest, SwitchesAndVariablesReadZeroOutsideAndGrowOnWrite) {
  // The cases run in order on one object, so the counts build up: the switch count goes 2, 2, 2,
  // 2, 6, 6 and the variable count ends at 9.
  TLcfgSystem S;
  S.SetSwitch(2, 1);
  S.SetVariable(3, -7);
  struct TCase {
    const char* Name;
    std::function<void()> Change;
    int32_t Switches, Variables;
  };
  const TCase Cases[] = {
      {"switch 0 is ignored", [&] { S.SetSwitch(0, 1); }, 2, 3},
      {"a negative switch is ignored", [&] { S.SetSwitch(-4, 1); }, 2, 3},
      {"variable 0 is ignored", [&] { S.SetVariable(0, 5); }, 2, 3},
      {"a switch inside stores", [&] { S.SetSwitch(1, 1); }, 2, 3},
      {"a switch beyond grows", [&] { S.SetSwitch(6, 1); }, 6, 3},
      {"a variable beyond grows", [&] { S.SetVariable(9, 4); }, 6, 9},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    C.Change();
    EXPECT_EQ(S.SwitchCount(), C.Switches);
    EXPECT_EQ(S.VariableCount(), C.Variables);
  }
  EXPECT_EQ(S.GetSwitch(0), 0);
  EXPECT_EQ(S.GetSwitch(-1), 0);
  EXPECT_EQ(S.GetSwitch(7), 0);
  EXPECT_EQ(S.GetVariable(-5), 0);
  EXPECT_EQ(S.GetVariable(10), 0);
  const std::vector<uint8_t> Switches = {1, 1, 0, 0, 0, 1};
  for (int32_t Id = 1; Id <= 6; ++Id) EXPECT_EQ(S.GetSwitch(Id), Switches[size_t(Id - 1)]) << Id;
  const std::vector<int32_t> Variables = {0, 0, -7, 0, 0, 0, 0, 0, 4};
  for (int32_t Id = 1; Id <= 9; ++Id) EXPECT_EQ(S.GetVariable(Id), Variables[size_t(Id - 1)]) << Id;

  // The growth operations keep what is stored and zero the rest.
  S.SetVariableCount(2);
  S.SetVariableCount(4);
  EXPECT_EQ(S.GetVariable(3), 0);
  S.SetSwitchCount(8);
  EXPECT_EQ(S.GetSwitch(6), 1);
  EXPECT_EQ(S.GetSwitch(8), 0);
}

TEST_F(SystemStateTest, VariableFiveHundredGrowsTheArrayAndTheNextSaveWritesAll) {
  TLcfgSystem S;
  S.SetVariable(10, 3);
  S.SetVariable(500, 7);
  EXPECT_EQ(S.VariableCount(), 500);
  for (int32_t Id = 11; Id < 500; ++Id) ASSERT_EQ(S.GetVariable(Id), 0) << Id;
  EXPECT_EQ(S.GetVariable(10), 3);
  EXPECT_EQ(S.GetVariable(500), 7);

  std::vector<int32_t> Values(500, 0);
  Values[9] = 3;
  Values[499] = 7;
  // Chunk 33 holds the count 500, and block 34 holds all 500 values in 2000 bytes, zeros included.
  EXPECT_EQ(Save(S), SaveWith({{33, Int(33, 500)}, {34, Blk(34, S32Of(Values))}}));
}

TEST_F(SystemStateTest, ClearEmptiesTheArraysAndGrowingThemAgainBringsNoOldValueBack) {
  // Arrays of a usual size keep their memory through a clear, larger ones give it back: either
  // way nothing stored before shows again.
  for (const int32_t Count : {1, 5000, 65536, 65537, 300000}) {
    SCOPED_TRACE(Count);
    TLcfgSystem S;
    for (int32_t Id = 1; Id <= Count; Id += 7) {
      S.SetSwitch(Id, 1);
      S.SetVariable(Id, Id);
    }
    S.SetSwitch(Count, 1);
    S.SetVariable(Count, -1);
    S.Clear();
    EXPECT_EQ(S.SwitchCount(), 0);
    EXPECT_EQ(S.VariableCount(), 0);
    EXPECT_EQ(S.GetSwitch(1), 0);
    S.SetSwitchCount(Count);
    S.SetVariableCount(Count);
    int32_t Set = 0;
    for (int32_t Id = 1; Id <= Count; ++Id) Set += S.GetSwitch(Id) != 0 || S.GetVariable(Id) != 0;
    EXPECT_EQ(Set, 0);
  }
}

TEST_F(SystemStateTest, AHugeNumberIsTheOutOfMemoryErrorAndChangesNothing) {
  TLcfgSystem S;
  S.SetSwitch(3, 1);
  // Neither failed growth may leave a partly grown array: the counts stay 3 and 0.
  EXPECT_THROW(S.SetVariable(INT32_MAX, 1), std::bad_alloc);
  EXPECT_THROW(S.SetSwitch(TLcfgSystem::MaxSwitchVariableId + 1, 1), std::bad_alloc);
  EXPECT_EQ(S.SwitchCount(), 3);
  EXPECT_EQ(S.VariableCount(), 0);
}

// ---- save chunks

TEST_F(SystemStateTest, ClearedStateSavesOnlyItsAlwaysWrittenChunks) {
  TLcfgSystem S;
  const Bytes Saved = Save(S);
  EXPECT_EQ(Saved, SaveWith({}));
  // Written out in full once: scene request, empty switch and variable blocks, the first override.
  const Bytes Head = {0x01, 0x01, 0x00, 0x20, 0x00, 0x22, 0x00, 0x47, 0x03, 0x01, 0x00, 0x00};
  ASSERT_GE(Saved.size(), Head.size());
  EXPECT_EQ(Bytes(Saved.begin(), Saved.begin() + 12), Head);
}

TEST_F(SystemStateTest, ChangedFieldsSaveAsHandWrittenChunksAndClearKeepsOnlyOverrideSettings) {
  TLcfgSystem S;
  S.SceneRequest = 6;
  S.FrameCounter = 300;
  S.SetSwitch(3, 1);
  S.SetVariable(2, -5);
  S.MessagePosition = 0;
  S.MessageAvoidsHero = false;
  S.EventsMoveDuringMessages = true;
  S.FaceFile = "Faces";
  S.FaceIndex = 5;
  S.MusicRestartPending = true;
  S.SetMusic1(Music("Battle2", 80));
  S.CurrentMusic = Music("Town", 100, 120);
  S.SetSystemSound4(Sound("Beep", 90));
  S.SetTransition0(7);
  S.TeleportAllowed = false;
  S.BattleBackground = "Grass";
  S.BattleTerrainId = 9;  // not saved
  S.SaveCount = 3;
  S.LastSaveSlot = 4;
  S.BattleWaitMode = true;

  // Chunk 11 holds 300 as 82 2C: 2 x 128 + 44, with the high bit marking that a byte follows. The
  // switch block {0, 0, 1} has three entries because switch 3 was set.
  EXPECT_EQ(Save(S), SaveWith({
                         {1, Blk(1, {6})},
                         {11, Bytes{0x0B, 0x02, 0x82, 0x2C}},
                         {31, Int(31, 3)},
                         {32, Blk(32, {0, 0, 1})},
                         {33, Int(33, 2)},
                         {34, Blk(34, S32Of({0, -5}))},
                         {42, Int(42, 0)},
                         {43, Bool(43, false)},
                         {44, Bool(44, true)},
                         {51, Str(51, "Faces")},
                         {52, Int(52, 5)},
                         {61, Bool(61, true)},
                         {72, Blk(72, Str(1, "Battle2") + Int(3, 80) + End)},
                         {75, Blk(75, Str(1, "Town") + Int(4, 120) + End)},
                         {95, Blk(95, Str(1, "Beep") + Int(3, 90) + End)},
                         {111, Byte(111, 7)},
                         {121, Bool(121, false)},
                         {125, Str(125, "Grass")},
                         {131, Int(131, 3)},
                         {132, Int(132, 4)},
                         {140, Bool(140, true)},
                     }));

  // A new game empties the overrides' names only: their other settings stay and are saved.
  S.Clear();
  // After the clear each getter returns the database's own entry again, although the saved record
  // below keeps the override's volume.
  EXPECT_EQ(&S.GetMusic1(), &LcfSystem->Music[1]);
  EXPECT_EQ(&S.GetSystemSound4(), &LcfSystem->Sounds[4]);
  EXPECT_EQ(Save(S), SaveWith({{72, Blk(72, Str(1, "") + Int(3, 80) + End)},
                               {95, Blk(95, Str(1, "") + Int(3, 90) + End)}}));
  EXPECT_EQ(S.BattleTerrainId, 0);
  EXPECT_EQ(S.SwitchCount(), 0);
  EXPECT_TRUE(S.FaceSheet().IsRectClear(S.FaceSheet().GetBoundsRect()));
}

TEST_F(SystemStateTest, LoadClearsFirstAndRestoresTheSavedStateWithItsGraphicAndFace) {
  TLcfgSystem A;
  A.FrameCounter = 12345;
  A.SetSwitch(4, 1);
  A.SetVariable(3, -99999);
  A.SetSystemGraphic("Blue", 1, 1);
  A.FaceFile = "Faces";
  A.FaceIndex = 6;
  A.MessageFromEvent = true;
  A.SetGameOverMusic(Music("Field", 60));
  A.SetSystemSound11(Sound("Beep"));
  A.SetTransition5(0);
  A.MemorizedMusic = Music("Town", 70);
  const Bytes Saved = Save(A);

  TLcfgSystem B;
  B.SetVariable(900, 1);
  B.SetTransition1(0);
  B.MenuAllowed = false;
  // Settings an override keeps through a clear give way to the saved record.
  B.SetMusic1(Music("Field", 30));
  B.SetMusic1(LcfSystem->Music[1]);
  Load(B, Saved);
  EXPECT_EQ(Save(B), Saved);
  EXPECT_EQ(B.FrameCounter, 12345);
  EXPECT_EQ(B.VariableCount(), 3);
  EXPECT_EQ(B.GetVariable(3), -99999);
  EXPECT_EQ(B.GetSwitch(4), 1);
  EXPECT_TRUE(B.MenuAllowed);
  // A had no override for transition 1, so B's 0 is replaced and the database's 3 + 1 shows.
  EXPECT_EQ(B.GetTransition1(), 4);
  EXPECT_EQ(B.GetTransition5(), 0);
  EXPECT_EQ(B.GetGameOverMusic().FileName, "Field");
  EXPECT_EQ(B.GetSystemSound11().FileName, "Beep");
  EXPECT_EQ(B.MemorizedMusic.Volume, 70);
  // The system graphic and the face follow what was loaded.
  EXPECT_EQ(B.SystemGraphic().SystemSheet().ScanLine(0)[0], 30);
  EXPECT_EQ(B.SystemGraphic().WallpaperStyle(), 1);
  EXPECT_EQ(B.SystemGraphic().FontStyle(), 1);
  // Face index 6: its left column holds 107 and its inside holds 7.
  EXPECT_EQ(B.FaceSheet().ScanLine(0)[0], 6 + 101);
  EXPECT_EQ(B.FaceSheet().ScanLine(47)[47], 6 + 1);
  EXPECT_TRUE(B.IsFaceVisible());
}

TEST_F(SystemStateTest, CountsAndBlocksThatDisagreeNeverReachPastTheBlock) {
  struct TCase {
    const char* Name;
    Bytes Chunks;
    std::vector<uint8_t> Switches;
    std::vector<int32_t> Variables;
  };
  // The count in chunk 31 or 33 is capped by the entries its block holds, whichever chunk comes
  // first. A missing or negative count gives none, and a variable block keeps whole four-byte
  // values only.
  const TCase Cases[] = {
      {"count above the block", Int(31, 5) + Blk(32, {1, 1}), {1, 1}, {}},
      {"count below the block", Int(31, 2) + Blk(32, {1, 0, 1, 1, 1}), {1, 0}, {}},
      {"block before its count", Blk(32, {0, 1, 1}) + Int(31, 3), {0, 1, 1}, {}},
      {"no count", Blk(32, {1, 1, 1}), {}, {}},
      {"huge count", Int(31, INT32_MAX) + Blk(32, {0, 1, 1}), {0, 1, 1}, {}},
      {"negative count", Int(31, -1) + Blk(32, {1}), {}, {}},
      {"count without a block", Int(31, 1000000000) + Int(33, 1000000000), {}, {}},
      {"variables in a block of 7 bytes", Int(33, 2) + Blk(34, S32Of({8}) + Bytes{9, 9, 9}), {}, {8}},
      {"variables agreeing", Int(33, 2) + Blk(34, S32Of({-1, 2})), {}, {-1, 2}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TLcfgSystem S;
    // Loaded values must replace these, since the load clears first.
    S.SetSwitch(20, 1);
    S.SetVariable(20, 1);
    Load(S, C.Chunks + End);
    ASSERT_EQ(S.SwitchCount(), int32_t(C.Switches.size()));
    ASSERT_EQ(S.VariableCount(), int32_t(C.Variables.size()));
    for (size_t I = 0; I < C.Switches.size(); ++I) EXPECT_EQ(S.GetSwitch(int32_t(I + 1)), C.Switches[I]);
    for (size_t I = 0; I < C.Variables.size(); ++I) EXPECT_EQ(S.GetVariable(int32_t(I + 1)), C.Variables[I]);
    EXPECT_EQ(S.GetSwitch(int32_t(C.Switches.size() + 1)), 0);
    // The next save states the count it holds.
    std::map<uint32_t, Bytes> Expected = {{32, Blk(32, Bytes(C.Switches.begin(), C.Switches.end()))},
                                          {34, Blk(34, S32Of(C.Variables))}};
    if (!C.Switches.empty()) Expected[31] = Int(31, int32_t(C.Switches.size()));
    if (!C.Variables.empty()) Expected[33] = Int(33, int32_t(C.Variables.size()));
    EXPECT_EQ(Save(S), SaveWith(Expected));
  }
}

TEST_F(SystemStateTest, ABlockRunningPastTheSaveIsTheReadError) {
  TLcfgSystem S;
  // Chunk 32 claims 100 bytes but only 10 follow.
  const Bytes Truncated = Int(31, 100) + V(32) + V(100) + Bytes(10, 1);
  EXPECT_THROW(Load(S, Truncated), EReadError);
  EXPECT_LE(S.SwitchCount(), 0);
}

// ---- overrides

TEST_F(SystemStateTest, MusicOverridesEqualToTheDatabaseStayEmpty) {
  struct TSlot {
    int Slot;
    uint32_t Chunk;
    const TLcfMusic& (TLcfgSystem::*Get)() const;
    void (TLcfgSystem::*Set)(const TLcfMusic&);
  };
  const TSlot Slots[] = {
      {1, 72, &TLcfgSystem::GetMusic1, &TLcfgSystem::SetMusic1},
      {2, 73, &TLcfgSystem::GetMusic2, &TLcfgSystem::SetMusic2},
      {3, 74, &TLcfgSystem::GetMusic3, &TLcfgSystem::SetMusic3},
      {4, 79, &TLcfgSystem::GetMusic4, &TLcfgSystem::SetMusic4},
      {5, 80, &TLcfgSystem::GetMusic5, &TLcfgSystem::SetMusic5},
      {6, 81, &TLcfgSystem::GetMusic6, &TLcfgSystem::SetMusic6},
      {7, 82, &TLcfgSystem::GetGameOverMusic, &TLcfgSystem::SetGameOverMusic},
  };
  for (const TSlot& T : Slots) {
    SCOPED_TRACE(T.Slot);
    // Slots 1 to 7 save as chunks 72 to 74 and 79 to 82; slot 0 is the title music of the next
    // test.
    TLcfMusic& Database = LcfSystem->Music[size_t(T.Slot)];
    Database = Music("Theme", 90, 100, 50, 500);
    TLcfgSystem S;
    // Without an override the getter hands out the database's entry itself, not a copy.
    EXPECT_EQ(&(S.*T.Get)(), &Database);

    (S.*T.Set)(Music("Theme", 90, 100, 50, 500));
    EXPECT_EQ(&(S.*T.Get)(), &Database);
    EXPECT_EQ(Save(S), SaveWith({}));
    // The database's later change shows through.
    Database.Volume = 40;
    EXPECT_EQ((S.*T.Get)().Volume, 40);

    // Any field apart makes an override, fade-in included.
    (S.*T.Set)(Music("Theme", 40, 100, 50, 0));
    EXPECT_NE(&(S.*T.Get)(), &Database);
    EXPECT_EQ((S.*T.Get)().FadeIn, 0);
    // The record holds only the name and volume 40 (field 3). Tempo 100, balance 50 and fade-in 0
    // match the reference and are left out.
    EXPECT_EQ(Save(S), SaveWith({{T.Chunk, Blk(T.Chunk, Str(1, "Theme") + Int(3, 40) + End)}}));
    // Puts the entry back to an empty record, so the next slot starts from the database default.
    Database = TLcfMusic();
  }
}

TEST_F(SystemStateTest, TheTitleMusicHasNoSetterButALoadedOverrideCounts) {
  LcfSystem->Music[0] = Music("Title");
  TLcfgSystem S;
  EXPECT_EQ(S.GetMusic0().FileName, "Title");
  // Chunk 71 is music slot 0. Loading it overrides the database's title music, though no setter
  // exists for it.
  Load(S, Blk(71, Str(1, "Opening") + End) + End);
  EXPECT_EQ(S.GetMusic0().FileName, "Opening");
}

TEST_F(SystemStateTest, SoundOverridesEqualToTheDatabaseStayEmpty) {
  using TGet = const TLcfSound& (TLcfgSystem::*)() const;
  using TSet = void (TLcfgSystem::*)(const TLcfSound&);
  const std::pair<TGet, TSet> Slots[] = {
      {&TLcfgSystem::GetSystemSound0, &TLcfgSystem::SetSystemSound0},
      {&TLcfgSystem::GetSystemSound1, &TLcfgSystem::SetSystemSound1},
      {&TLcfgSystem::GetSystemSound2, &TLcfgSystem::SetSystemSound2},
      {&TLcfgSystem::GetSystemSound3, &TLcfgSystem::SetSystemSound3},
      {&TLcfgSystem::GetSystemSound4, &TLcfgSystem::SetSystemSound4},
      {&TLcfgSystem::GetSystemSound5, &TLcfgSystem::SetSystemSound5},
      {&TLcfgSystem::GetSystemSound6, &TLcfgSystem::SetSystemSound6},
      {&TLcfgSystem::GetSystemSound7, &TLcfgSystem::SetSystemSound7},
      {&TLcfgSystem::GetSystemSound8, &TLcfgSystem::SetSystemSound8},
      {&TLcfgSystem::GetSystemSound9, &TLcfgSystem::SetSystemSound9},
      {&TLcfgSystem::GetSystemSound10, &TLcfgSystem::SetSystemSound10},
      {&TLcfgSystem::GetSystemSound11, &TLcfgSystem::SetSystemSound11},
  };
  TLcfgSystem S;
  // What earlier slots leave: an empty name with their own balance, which a clear keeps.
  std::map<uint32_t, Bytes> Left;
  // Sounds 0 to 11 save as chunks 91 to 102. Each round adds its own leftover record to Left, so
  // later saves carry every earlier slot's record.
  for (size_t K = 0; K < 12; ++K) {
    SCOPED_TRACE(K);
    const auto [Get, Set] = Slots[K];
    TLcfSound& Database = LcfSystem->Sounds[K];
    EXPECT_EQ(&(S.*Get)(), &Database);
    (S.*Set)(Sound(Database.FileName, 100, 100, 50));
    EXPECT_EQ(&(S.*Get)(), &Database);
    (S.*Set)(Sound(Database.FileName, 100, 100, 51));
    EXPECT_EQ((S.*Get)().Balance, 51);
    const uint32_t Chunk = 91 + uint32_t(K);
    std::map<uint32_t, Bytes> Expected = Left;
    Expected[Chunk] = Blk(Chunk, Str(1, Database.FileName) + Int(5, 51) + End);
    EXPECT_EQ(Save(S), SaveWith(Expected));
    (S.*Set)(Database);
    // Set back to the database's sound, the name empties but balance 51 (field 5) remains, and a
    // clear keeps it too.
    Left[Chunk] = Blk(Chunk, Str(1, "") + Int(5, 51) + End);
    EXPECT_EQ(Save(S), SaveWith(Left));
    S.Clear();
    EXPECT_EQ(&(S.*Get)(), &Database);
    EXPECT_EQ(Save(S), SaveWith(Left));
  }
}

TEST_F(SystemStateTest, TransitionOverride255AndTheDatabasesValueBothReadTheDatabase) {
  using TGet = uint8_t (TLcfgSystem::*)() const;
  using TSet = void (TLcfgSystem::*)(uint8_t);
  const std::pair<TGet, TSet> Slots[] = {
      {&TLcfgSystem::GetTransition0, &TLcfgSystem::SetTransition0},
      {&TLcfgSystem::GetTransition1, &TLcfgSystem::SetTransition1},
      {&TLcfgSystem::GetTransition2, &TLcfgSystem::SetTransition2},
      {&TLcfgSystem::GetTransition3, &TLcfgSystem::SetTransition3},
      {&TLcfgSystem::GetTransition4, &TLcfgSystem::SetTransition4},
      {&TLcfgSystem::GetTransition5, &TLcfgSystem::SetTransition5},
  };
  TLcfgSystem S;
  // Each slot checks three things: an override of 0 reads 0; setting the database's own value
  // stores 255; and 255 reads whatever the database holds now, such as 20 after it changes.
  for (size_t K = 0; K < 6; ++K) {
    SCOPED_TRACE(K);
    const auto [Get, Set] = Slots[K];
    const uint8_t Database = LcfSystem->Transitions[K];
    EXPECT_EQ((S.*Get)(), Database);
    (S.*Set)(0);
    EXPECT_EQ((S.*Get)(), 0);
    EXPECT_EQ(S.TransitionOverrides[K], 0);
    (S.*Set)(Database);
    EXPECT_EQ(S.TransitionOverrides[K], 255);
    LcfSystem->Transitions[K] = 20;
    EXPECT_EQ((S.*Get)(), 20);
    (S.*Set)(255);
    EXPECT_EQ((S.*Get)(), 20);
  }
}

// ---- music

TEST_F(SystemStateTest, PlayingTheCurrentMusicAgainOnlyChangesVolumeTempoAndBalance) {
  TLcfgSystem S;
  S.PlayMusic(Music("Town"), false);
  ASSERT_TRUE(MusicBuffer().IsPlaying());
  EXPECT_EQ(MusicBuffer().FileName(), std::filesystem::absolute(S.FindMusicFile("Town")).string());
  Render();
  const double Position = MusicBuffer().Position();
  ASSERT_GT(Position, 0);

  S.PlayMusic(Music("Town", 50, 150, 0), false);
  EXPECT_EQ(MusicBuffer().Position(), Position);
  const int Voice = MusicBuffer().Voice(0);
  // Volume is 50 x 35 - 3500 = -1750. Frequency is 8000 x 150 / 100 = 12000. Balance 0 pans to
  // -3000, the mirror of the sounds test, where 100 gives 3000.
  EXPECT_EQ(Mixer().Volume(Voice), 50 * 35 - 3500);
  EXPECT_EQ(Mixer().Frequency(Voice), 12000u);
  EXPECT_EQ(Mixer().Pan(Voice), -3000);
  EXPECT_EQ(S.CurrentMusic.Volume, 50);

  // Forced, or another name: from the beginning.
  S.PlayMusic(Music("Town", 50, 150, 0), true);
  // A forced play restarts the same music from position 0.
  EXPECT_EQ(MusicBuffer().Position(), 0);
  Render();
  S.PlayMusic(Music("Field"), false);
  EXPECT_EQ(MusicBuffer().Position(), 0);
  EXPECT_EQ(S.CurrentMusic.FileName, "Field");
}

TEST_F(SystemStateTest, FadeOutFadesOnceAndTheSameMusicThenStartsAgain) {
  TLcfgSystem S;
  S.PlayMusic(Music("Town"), false);
  Render();
  S.FadeOutMusic(100);
  EXPECT_TRUE(S.MusicRestartPending);
  // 200 ms is twice the 100 ms fade, so the fade has run to its end.
  Run(200);
  ASSERT_EQ(MusicBuffer().FadeLevel(0), 0);
  // A second fade-out would start the fade again from full volume.
  S.FadeOutMusic(100);
  EXPECT_EQ(MusicBuffer().FadeLevel(0), 0);
  EXPECT_EQ(S.CurrentMusic.FileName, "Town");

  // The same name after a fade-out starts again from 0 at full level and clears the pending
  // restart.
  S.PlayMusic(Music("Town"), false);
  EXPECT_FALSE(S.MusicRestartPending);
  EXPECT_TRUE(MusicBuffer().IsPlaying());
  EXPECT_EQ(MusicBuffer().Position(), 0);
  EXPECT_EQ(MusicBuffer().FadeLevel(0), 100);

  Render();
  S.StopMusic();
  EXPECT_EQ(ChoraleGetMusicPlaying(), 0);
  EXPECT_EQ(S.CurrentMusic.FileName, "Town");
  // Unlike a second play without a stop, playing the same name after a stop starts it from the
  // beginning.
  S.PlayMusic(Music("Town"), false);
  EXPECT_EQ(ChoraleGetMusicPlaying(), -1);
  EXPECT_EQ(MusicBuffer().Position(), 0);
}

TEST_F(SystemStateTest, OffStopsTheMusicAndBecomesCurrentAndAMissingNamePlaysNothing) {
  TLcfgSystem S;
  S.PlayMusic(Music("Town"), false);
  // "(OFF)" stops playback but still becomes the current music with its volume.
  S.PlayMusic(Music("(OFF)", 70), false);
  EXPECT_EQ(ChoraleGetMusicPlaying(), 0);
  EXPECT_EQ(S.CurrentMusic.FileName, "(OFF)");
  EXPECT_EQ(S.CurrentMusic.Volume, 70);
  S.PlayMusic(Music("Town"), false);
  EXPECT_EQ(ChoraleGetMusicPlaying(), -1);

  EXPECT_NO_THROW(S.PlayMusic(Music("Nowhere"), false));
  EXPECT_EQ(ChoraleGetMusicPlaying(), 0);
  EXPECT_EQ(S.CurrentMusic.FileName, "Nowhere");
  // A name found under no extension comes back as given.
  EXPECT_EQ(S.FindMusicFile("Nowhere"), "Nowhere");
}

TEST_F(SystemStateTest, MusicLooksInMusicByItsExtensionsAndSoundsOnlyForWave) {
  Dir.Write("Game/Music/Town.mid", audiotest::Smf(0, 96, {{0x00, 0xFF, 0x2F, 0x00}}));
  Dir.Write("Game/Sound/Chime.mid", audiotest::Smf(0, 96, {{0x00, 0xFF, 0x2F, 0x00}}));
  TLcfgSystem S;
  // Both Town.mid and Town.wav exist, and the .mid one is chosen. Sounds look only for .wav, so
  // Chime.mid is passed over and the bare name returns.
  EXPECT_EQ(std::filesystem::path(S.FindMusicFile("Town")).filename(), "Town.mid");
  EXPECT_EQ(std::filesystem::path(S.FindMusicFile("Field")).filename(), "Field.wav");
  EXPECT_EQ(S.FindSoundFile("Chime"), "Chime");
  EXPECT_EQ(std::filesystem::path(S.FindSoundFile("Beep")).filename(), "Beep.wav");
}

TEST_F(SystemStateTest, AMissingMusicOrSoundIsSaidOnceANameWithWhereItWasLookedFor) {
  TLcfgSystem S;
  ::testing::internal::CaptureStderr();
  // Each missing name is reported once per folder: the repeats print nothing, and "Gone" appears
  // twice only because it was missed once in Music and once in Sound. Found files and "(OFF)"
  // print nothing.
  S.PlayMusic(Music("Gone"), true);
  S.PlayMusic(Music("Gone"), true);
  S.PlaySound(Sound("Lost"));
  S.PlaySound(Sound("Lost"));
  S.PlaySound(Sound("Gone"));  // another folder's file of the same name
  S.PlayMusic(Music("Town"), true);
  S.PlaySound(Sound("Beep"));
  S.PlaySound(Sound("(OFF)"));
  S.PlayMusic(Music("(OFF)"), true);
  const std::string Err = ::testing::internal::GetCapturedStderr();
  const std::string Game = (Dir.Path() / "Game").string();
  EXPECT_EQ(Err, "Music \"Gone\" not found: " + Game + "/Music/Gone.mid|wav|mp3: no such file\n" +
                     "Sound \"Lost\" not found: " + Game + "/Sound/Lost.wav: no such file\n" +
                     "Sound \"Gone\" not found: " + Game + "/Sound/Gone.wav: no such file\n");
}

TEST_F(SystemStateTest, PlayMusicRestartsTheDisplaysFrameSchedule) {
  TAuroraDraw Display;
  Display.SetFrameRate(60);
  TLcfgSystem S(&Display);
  // 500 ms of sleep moves the display's clock away from its frame base.
  Run(500);
  ASSERT_NE(Display.FrameBase(), Display.ElapsedTime());
  S.PlayMusic(Music("Town"), false);
  EXPECT_EQ(Display.FrameBase(), double(Display.ElapsedTime()));
  EXPECT_EQ(Display.FrameCount(), 0);
}

// ---- sounds

TEST_F(SystemStateTest, SoundsPlayWithTheirSettingsAndOffPlaysNothing) {
  TLcfgSystem S;
  // Balance 100 pans to 3000, and volume and tempo give the same -1750 and 12000 as the music
  // test.
  S.PlaySound(Sound("Beep", 50, 150, 100));
  const int Slot = SlotOf("Beep");
  ASSERT_GE(Slot, 0);
  TWaveBuffer& Buffer = *A().WavePlayer->GetSlot(Slot);
  EXPECT_TRUE(Buffer.IsPlaying());
  EXPECT_EQ(Mixer().Volume(Buffer.Voice(0)), 50 * 35 - 3500);
  EXPECT_EQ(Mixer().Frequency(Buffer.Voice(0)), 12000u);
  EXPECT_EQ(Mixer().Pan(Buffer.Voice(0)), 3000);
  EXPECT_NO_THROW(S.PlaySound(Sound("Nowhere")));

  // "(OFF)" touches no slot: the idle one that holds a sound keeps it.
  ChoraleStopSound();
  S.PlaySound(Sound("(OFF)"));
  EXPECT_EQ(SlotOf("Beep"), Slot);
  for (int I = 0; I < TAudioChorale::SoundSlotCount; ++I)
    EXPECT_FALSE(A().WavePlayer->GetSlot(I)->IsPlaying());
}

TEST_F(SystemStateTest, TheFirstFourSystemSoundsStayReservedThroughChanges) {
  TLcfgSystem S;
  // The constructor reserves the database's four system sounds, whose files are Cursor, Decision,
  // Cancel and Buzzer.
  for (const char* Name : {"Cursor", "Decision", "Cancel", "Buzzer"}) EXPECT_TRUE(IsReserved(Name)) << Name;
  EXPECT_EQ(ReservedCount(), 4);

  // The old sound is released and the new one reserved.
  S.SetSystemSound0(Sound("Beep"));
  EXPECT_TRUE(IsReserved("Beep"));
  EXPECT_FALSE(IsReserved("Cursor"));
  EXPECT_EQ(ReservedCount(), 4);
  S.SetSystemSound0(LcfSystem->Sounds[0]);
  EXPECT_TRUE(IsReserved("Cursor"));
  EXPECT_FALSE(IsReserved("Beep"));

  // "(OFF)" keeps nothing loaded; the other slots only store.
  S.SetSystemSound1(Sound("(OFF)"));
  EXPECT_FALSE(IsReserved("Decision"));
  EXPECT_EQ(ReservedCount(), 3);
  // Sound 4 lies outside the first four, so setting it reserves nothing.
  S.SetSystemSound4(Sound("Beep"));
  EXPECT_FALSE(IsReserved("Beep"));
  EXPECT_EQ(ReservedCount(), 3);

  // Every new game reserves again without piling up reservations.
  for (int I = 0; I < 6; ++I) S.Clear();
  EXPECT_EQ(ReservedCount(), 4);
  // Playing a sound that is not reserved leaves the four reservations in place.
  S.PlaySound(S.GetSystemSound4());
  for (const char* Name : {"Cursor", "Decision", "Cancel", "Buzzer"}) EXPECT_TRUE(IsReserved(Name)) << Name;
}

// A game set aside while a load fills another holds none of the audio's slots; its next clear,
// when it comes back, reserves them again.
TEST_F(SystemStateTest, ASystemSetAsideHoldsNoSoundsUntilItsNextClear) {
  TLcfgSystem S;
  S.SetSystemSound0(Sound("Beep"));
  // Setting the game aside releases every reservation, Beep's included.
  S.SetAside();
  EXPECT_EQ(ReservedCount(), 0);
  S.Clear();
  EXPECT_EQ(ReservedCount(), 4);
  for (const char* Name : {"Cursor", "Decision", "Cancel", "Buzzer"}) EXPECT_TRUE(IsReserved(Name)) << Name;
}

// ---- system graphic

TEST_F(SystemStateTest, SystemGraphicOverrideIsClearedOnlyWhenAllThreeMatchTheDatabase) {
  LcfSystem->WindowMode = 0;
  LcfSystem->FontChoice = 0;
  struct TCase {
    const char* Name;
    int32_t Mode, Font;
    std::string Override;
    std::string Effective;
    int32_t EffectiveMode, EffectiveFont;
    uint8_t Pixel;
  };
  // The database's look is Green, window mode 0 and font 0. The override name is kept unless name,
  // mode and font all match it, as in the second case. Pixel 30 means Blue was loaded and 20 means
  // Green.
  const TCase Cases[] = {
      {"Blue", 1, 1, "Blue", "Blue", 1, 1, 30},
      {"Green", 0, 0, "", "Green", 0, 0, 20},
      {"Green", 1, 0, "Green", "Green", 1, 0, 20},
      {"Green", 0, 1, "Green", "Green", 0, 1, 20},
  };
  TLcfgSystem S;
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::string(C.Name) + " " + std::to_string(C.Mode) + " " + std::to_string(C.Font));
    S.SetSystemGraphic(C.Name, C.Mode, C.Font);
    EXPECT_EQ(S.SystemGraphicOverride, C.Override);
    EXPECT_EQ(S.GetSystemGraphicName(), C.Effective);
    EXPECT_EQ(S.GetBackgroundMode(), C.EffectiveMode);
    EXPECT_EQ(S.GetFontChoice(), C.EffectiveFont);
    EXPECT_EQ(S.SystemGraphic().SystemSheet().ScanLine(79)[159], C.Pixel);
    EXPECT_EQ(S.SystemGraphic().WallpaperStyle(), C.EffectiveMode);
    EXPECT_EQ(S.SystemGraphic().FontStyle(), C.EffectiveFont);
  }
  // Without an override name the stored values do not count.
  S.SetSystemGraphic("", 1, 1);
  EXPECT_EQ(S.GetSystemGraphicName(), "Green");
  EXPECT_EQ(S.GetBackgroundMode(), 0);
  // A new game goes back to the database's graphic.
  S.SetSystemGraphic("Blue", 1, 1);
  S.Clear();
  EXPECT_EQ(S.SystemGraphic().SystemSheet().ScanLine(0)[0], 20);
  EXPECT_EQ(S.SystemGraphic().WallpaperStyle(), 0);
}

// A save naming a system graphic the game no longer holds loads with the database's look: the
// graphic's own background mode and font go with it, and the game saved again is the game that
// never changed its graphic.
TEST_F(SystemStateTest, AMissingSystemGraphicGoesWithItsBackgroundModeAndFont) {
  LcfSystem->WindowMode = 0;
  LcfSystem->FontChoice = 0;
  // A graphic that exists at save time and is deleted before the load.
  WriteImage("System", "Gone", 160, 80, [](int, int) { return 40; });
  TLcfgSystem A;
  A.SetVariable(3, 7);
  const Bytes Plain = Save(A);
  A.SetSystemGraphic("Gone", 1, 1);
  const Bytes Saved = Save(A);
  std::filesystem::remove(Dir.Path() / "Game" / "System" / "Gone.png");

  TLcfgSystem B;
  Load(B, Saved);
  // Discards the notes the failed graphic left behind, so they do not carry into other tests.
  ClearLoadNotes();
  EXPECT_EQ(B.SystemGraphicOverride, "");
  EXPECT_EQ(B.BackgroundModeOverride, 0);
  EXPECT_EQ(B.FontOverride, 0);
  EXPECT_EQ(B.SystemGraphic().SystemSheet().ScanLine(0)[0], 20);
  EXPECT_EQ(B.SystemGraphic().WallpaperStyle(), 0);
  EXPECT_EQ(B.SystemGraphic().FontStyle(), 0);
  EXPECT_EQ(Save(B), Plain);
}

TEST_F(SystemStateTest, TheSystemGraphicDrawsOnTheDisplaysBoard) {
  // Every pixel of the two arrow pieces (16 x 8 at (40, 8) and at (40, 16)) tells where it lies
  // in its piece: up 1 to 128, down 128 to 255; the rest of the graphic is transparent 0.
  WriteImage("System", "Arrows", 160, 80, [](int X, int Y) {
    if (X < 40 || X >= 56 || Y < 8 || Y >= 24) return 0;
    // For example, up-piece pixel (41, 9) holds 1 + 1 + 16 = 18. The down piece, from y 16, starts
    // at 128 and ends at 255.
    return (Y < 16 ? 1 : 128) + (X - 40) + 16 * ((Y - 8) % 8);
  });
  // Palette entry i is (i, 255 - i, 7): in 5-6-5, red i >> 3, green (255 - i) >> 2, blue 0.
  auto Colour = [](int I) { return uint16_t((I >> 3) << 11 | ((255 - I) >> 2) << 5); };
  struct TCase {
    const char* Name;
    void (TLcfSystemGraphic::*Draw)(int, int);
    int First;
  };
  const TCase Cases[] = {{"up", &TLcfSystemGraphic::DrawUpArrow, 1},
                         {"down", &TLcfSystemGraphic::DrawDownArrow, 128}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TAuroraDraw Display;
    TLcfgSystem S(&Display);
    S.SetSystemGraphic("Arrows", 0, 0);
    TAuroraBoard& B = *Display.Board();
    B.Clear();
    (S.SystemGraphic().*C.Draw)(7, 5);
    for (int Y = 4; Y <= 13; ++Y)
      for (int X = 6; X <= 23; ++X) {
        const bool Inside = X >= 7 && X < 23 && Y >= 5 && Y < 13;
        // Board pixel (7 + dx, 5 + dy) must hold the colour of piece entry First + dx + 16 x dy,
        // so the piece is copied unscaled and in place.
        ASSERT_EQ(B.ScanLine(Y)[X], Inside ? Colour(C.First + (X - 7) + 16 * (Y - 5)) : 0) << X << "," << Y;
      }
  }
}

// ---- face

TEST_F(SystemStateTest, RefreshFaceLoadsTheCellMirroredWhenFlipped) {
  struct TCase {
    const char* Name;
    std::string File;
    int32_t Index;
    bool Flipped;
    int Cell;  // -1: the sheet stays empty
  };
  // The sheet has 4 x 2 cells, numbered 0 to 7, so index 8 already lies below the picture.
  const TCase Cases[] = {
      {"first cell", "Faces", 0, false, 0},
      {"second row", "Faces", 5, false, 5},
      {"last cell mirrored", "Faces", 7, true, 7},
      {"no face", "", 3, false, -1},
      {"missing file", "Nobody", 0, false, -1},
      {"cell below the picture", "Faces", 8, false, -1},
      {"negative index", "Faces", -1, false, -1},
      {"largest index", "Faces", INT32_MAX, false, -1},
      {"smallest index", "Faces", INT32_MIN, false, -1},
  };
  TLcfgSystem S;
  ASSERT_EQ(S.FaceSheet().Width(), 48);
  ASSERT_EQ(S.FaceSheet().Height(), 48);
  EXPECT_TRUE(S.FaceSheet().Transparent());
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Cell 2 is loaded before each case, so a case that expects an empty sheet proves the refresh
    // cleared the old face rather than leaving it.
    S.FaceFile = "Faces";
    S.FaceIndex = 2;
    S.RefreshFace();
    S.FaceFile = C.File;
    S.FaceIndex = C.Index;
    S.FaceFlipped = C.Flipped;
    EXPECT_NO_THROW(S.RefreshFace());
    const TAuroraSheet& F = S.FaceSheet();
    if (C.Cell < 0) {
      EXPECT_TRUE(F.IsRectClear(F.GetBoundsRect()));
      continue;
    }
    // When mirrored, the left-column marker (cell + 101) moves to x 47, and the inside value (cell
    // + 1) moves to x 0.
    EXPECT_EQ(F.ScanLine(0)[C.Flipped ? 47 : 0], C.Cell + 101);
    EXPECT_EQ(F.ScanLine(47)[C.Flipped ? 0 : 47], C.Cell + 1);
    EXPECT_EQ(F.ScanLine(20)[20], C.Cell + 1);
  }
}

// A message face the game lacks shows none and is said once a name, as a missing music is.
TEST_F(SystemStateTest, AMissingMessageFaceIsSaidOnceAName) {
  TLcfgSystem S;
  ::testing::internal::CaptureStderr();
  // "Stranger" is reported at its first miss only, "Faces" exists and prints nothing, and "Ghost"
  // adds the second line.
  for (const char* Name : {"Stranger", "Stranger", "Faces", "Ghost", "Stranger"}) {
    S.FaceFile = Name;
    S.RefreshFace();
  }
  const std::string Err = ::testing::internal::GetCapturedStderr();
  const std::string Faces = (Dir.Path() / "Game" / "FaceSet").string();
  EXPECT_EQ(Err, "FaceSet \"Stranger\" not found: " + Faces + "/Stranger.bmp|png|xyz: no such file\n" +
                     "FaceSet \"Ghost\" not found: " + Faces + "/Ghost.bmp|png|xyz: no such file\n");
}

TEST_F(SystemStateTest, AFaceShowsOnlyWithAFileAndAMessageFromAnEvent) {
  TLcfgSystem S;
  for (const bool HasFile : {false, true})
    for (const bool FromEvent : {false, true}) {
      S.FaceFile = HasFile ? "Faces" : "";
      S.MessageFromEvent = FromEvent;
      // All four combinations are checked; only a file together with a message from an event shows
      // the face.
      EXPECT_EQ(S.IsFaceVisible(), HasFile && FromEvent) << HasFile << FromEvent;
    }
}

// ---- without a database

TEST_F(SystemStateTest, WithoutADatabaseEverythingReadsTheReferenceDefaults) {
  Db.reset();
  // With the database gone, every getter falls back to the reference defaults rather than to the
  // last database.
  ASSERT_FALSE(LcfSystem.IsPublished());
  TLcfgSystem S;
  EXPECT_EQ(S.GetSystemGraphicName(), "");
  EXPECT_EQ(S.GetBackgroundMode(), 0);
  EXPECT_EQ(S.GetMusic0().FileName, "(OFF)");
  EXPECT_EQ(S.GetSystemSound0().FileName, "(OFF)");
  EXPECT_EQ(S.GetTransition0(), 1);
  // With no database sounds there is nothing to reserve.
  EXPECT_EQ(ReservedCount(), 0);
  // An empty music equals the reference, so override 7 stays empty; likewise transition 1 equals
  // the reference default and stores 255.
  S.SetGameOverMusic(TLcfMusic());
  EXPECT_EQ(S.MusicOverrides[7].FileName, "");
  S.SetTransition3(1);
  EXPECT_EQ(S.TransitionOverrides[3], 255);
  S.SetSystemGraphic("", 0, 0);
  S.PlayMusic(S.GetMusic1(), false);
  S.PlaySound(S.GetSystemSound1());
  EXPECT_EQ(ChoraleGetMusicPlaying(), 0);
  // None of these calls may change what a cleared save holds.
  EXPECT_EQ(Save(S), SaveWith({}));
}

}  // namespace
