// The older edition's demo game played by the headless runner program with key scripts: a step
// west to the quartermaster, his message at the top (the hero stands low on the screen), the menu with
// a potion on the hurt member and the spare sword on the second member, a save in slot 2 from the
// menu; then F12, Continue and the load of slot 2. A game continued from its save must be the
// same game as one that went on without the reset. The quartermaster's gifts come once.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/Edition.h"
#include "tests/game/ReplayRun.h"
#include "tests/scenes/SaveChunks.h"
#include "tests/testkit/TestKit.h"
#include "tools/DemoData.h"
#include "tools/DemoGame.h"
#include "tools/DemoPrimeMenu.h"

namespace {

using gametest::ChunksOf;
using gametest::FieldsOf;
using gametest::ReadVarint;
using gametest::RecordAt;
using gametest::TChunks;

// The actors chunk: a count, then each actor's index and fields.
std::vector<TChunks> ActorsOf(const std::vector<uint8_t>& Chunk) {
  std::vector<TChunks> Actors;
  size_t Pos = 0;
  const uint32_t Count = ReadVarint(Chunk, Pos);
  for (uint32_t I = 0; I < Count && Pos < Chunk.size(); ++I) {
    ReadVarint(Chunk, Pos);
    Actors.push_back(RecordAt(Chunk, Pos));
  }
  return Actors;
}

uint32_t IntOf(const TChunks& Fields, uint32_t Id) {
  if (!Fields.count(Id)) return 0;
  size_t Pos = 0;
  return ReadVarint(Fields.at(Id), Pos);
}

// Chunk Id of Chunks with its field Field left out (the rest written as id, length, bytes).
void DropField(TChunks& Chunks, uint32_t Id, uint32_t Field) {
  TChunks Fields = FieldsOf(Chunks[Id]);
  Fields.erase(Field);
  std::vector<uint8_t>& Out = Chunks[Id];
  Out.clear();
  for (const auto& [F, Bytes] : Fields) {
    Out.push_back(uint8_t(F));
    Out.push_back(uint8_t(Bytes.size()));
    Out.insert(Out.end(), Bytes.begin(), Bytes.end());
  }
}

// A save's chunks without the header's time of saving, the map's events (the elder wanders by
// the random source, which a save does not carry) and the frames the hero has stood still (the
// two ways back to the map count them differently).
TChunks Comparable(const std::vector<uint8_t>& Save) {
  TChunks Chunks = ChunksOf(Save);
  Chunks.erase(111);
  DropField(Chunks, 100, 0x01);
  DropField(Chunks, 104, 0x34);
  return Chunks;
}

using gametest::Capture;
using gametest::Press;

// New game after the three logos; a step left and a talk with the quartermaster; the menu:
// the potion on the first member, the sword on the second, the save in slot 2 (the save
// decision's key goes up at frame 1153), and back to the map.
std::string ToTheSave() {
  return Press(400, "Enter") + Capture(550, "start") + Press(560, "Left") + Capture(590, "walked") +
         Press(600, "Enter") + Capture(640, "talk") + Press(680, "Enter") + Press(720, "Escape") +
         Press(760, "Enter") + Press(790, "Enter") + Capture(815, "target") + Press(820, "Enter") +
         Capture(845, "used") + Press(850, "Escape") + Press(880, "Escape") + Press(910, "Down") +
         Press(920, "Down") + Press(930, "Enter") + Press(940, "Down") + Press(950, "Enter") +
         Press(990, "Enter") + Press(1010, "Enter") + Press(1040, "Escape") + Press(1070, "Down") +
         Press(1080, "Enter") + Press(1140, "Down") + Press(1150, "Enter") + Capture(1240, "menu") +
         Press(1250, "Escape");
}

// From a frame on which the map shows: the menu again and a save in slot 3.
std::string SaveAgainFrom(uint32_t F) {
  return Capture(F, "back") + Press(F + 10, "Escape") + Capture(F + 40, "commands") + Press(F + 50, "Down") +
         Press(F + 60, "Down") + Press(F + 70, "Down") + Press(F + 80, "Enter") + Capture(F + 135, "slots") +
         Press(F + 140, "Down") + Press(F + 150, "Enter") + Capture(F + 240, "end");
}

}  // namespace

TEST(PrimeMenuPlay, PotionSwordAndSaveFromTheMenuAndAGameLoadedFromItGoesOnAlike) {
  testkit::TempDir Root;
  gametest::TReplayRun Kept(Root.Path(), "kept", TEdition::Prime),
      Reset(Root.Path(), "reset", TEdition::Prime);
  // The reset run: F12 on the map, Continue, the load screen on the newest slot (2), loaded with
  // the key that goes up at frame 1513. The way back through the title and the load takes 139
  // game frames fewer than the kept game spends from its save to the same place (the frame
  // counters in the two runs' second saves tell it).
  ASSERT_EQ(Kept.Play(ToTheSave() + SaveAgainFrom(1320), 1600), 0) << Kept.Err;
  ASSERT_EQ(Reset.Play(ToTheSave() + Press(1320, "F12") + Press(1420, "Down") + Press(1430, "Enter") +
                           Press(1510, "Enter") + SaveAgainFrom(1620 + 139),
                       2040),
            0)
      << Reset.Err;

  // The talk: the hero stands low on the screen, so the message box goes to the top, and the
  // grass south-east of the hero (nothing there moves) stays in sight.
  const std::vector<uint8_t> Talk = Kept.Shot("talk"), Walked = Kept.Shot("walked");
  const size_t Row = Talk.size() / 240, Pixel = Row / 320;
  const auto Area = [Row, Pixel](const std::vector<uint8_t>& Shot, int X0, int X1, int Y0, int Y1) {
    std::vector<uint8_t> Out;
    for (int Y = Y0; Y < Y1; ++Y)
      Out.insert(Out.end(), Shot.begin() + long(Y * Row + X0 * Pixel),
                 Shot.begin() + long(Y * Row + X1 * Pixel));
    return Out;
  };
  EXPECT_FALSE(Area(Talk, 0, 320, 0, 80) == Area(Walked, 0, 320, 0, 80)) << "the box at the top";
  EXPECT_TRUE(Area(Talk, 224, 256, 208, 240) == Area(Walked, 224, 256, 208, 240)) << "nothing at the bottom";
  EXPECT_FALSE(Kept.Shot("used") == Kept.Shot("target")) << "the potion took effect on the screen";

  // What the save in slot 2 holds: the potion used up, the sword on the second member, the
  // first member healed to full.
  const std::vector<uint8_t> First = Kept.Save(2);
  ASSERT_FALSE(First.empty()) << "the menu saved nothing";
  const TChunks Chunks = ChunksOf(First);
  const TChunks Party = FieldsOf(Chunks.at(109));
  EXPECT_EQ(IntOf(Party, 0x0B), 0u) << "no item left in the inventory";
  const std::vector<TChunks> Actors = ActorsOf(Chunks.at(108));
  ASSERT_GE(Actors.size(), 2u);
  ASSERT_GE(Actors[1].at(0x3D).size(), 2u);
  EXPECT_EQ(Actors[1].at(0x3D)[0] | Actors[1].at(0x3D)[1] << 8, demo::SwordItem)
      << "the second member's weapon";
  const uint32_t Healed = IntOf(Actors[0], 0x47);
  EXPECT_GT(Healed, uint32_t(demo::QuartermasterWound)) << "the potion healed the wound";
  EXPECT_TRUE(Reset.Save(2) == First) << "runs on the virtual clock are alike";

  // After the reset and the load, the same game.
  const std::vector<uint8_t> Second = Kept.Save(3), Reloaded = Reset.Save(3);
  ASSERT_FALSE(Second.empty());
  ASSERT_FALSE(Reloaded.empty()) << "the loaded game did not get back to the menu's save";
  const TChunks A = Comparable(Second), B = Comparable(Reloaded);
  EXPECT_EQ(A.size(), B.size());
  for (const auto& [Id, Bytes] : A) {
    SCOPED_TRACE(Id);
    ASSERT_TRUE(B.count(Id));
    EXPECT_TRUE(Bytes == B.at(Id));
  }
  // The screens: the menu and the save slots alike; the map's bottom rows (away from the elder's
  // walks) alike.
  for (const char* Shot : {"commands", "slots", "end"})
    EXPECT_TRUE(Kept.Shot(Shot) == Reset.Shot(Shot)) << Shot;
  EXPECT_TRUE(Area(Kept.Shot("back"), 0, 320, 176, 240) == Area(Reset.Shot("back"), 0, 320, 176, 240));
}

// The quartermaster's gifts and the wound he finds come with the first talk only: a party that
// talks to him twice holds what one that talked once holds, and the second talk has a line of
// its own.
TEST(PrimeMenuPlay, TheQuartermasterGivesOnceAndHasAnotherLineAfterwards) {
  testkit::TempDir Root;
  gametest::TReplayRun Once(Root.Path(), "once", TEdition::Prime),
      Twice(Root.Path(), "twice", TEdition::Prime);
  // New game, a step left, the talk and its message closed; for the second run the talk once
  // more; then the menu's save entry, saved in slot 1.
  const std::string Talk = Press(400, "Enter") + Press(560, "Left") + Capture(590, "walked") +
                           Press(600, "Enter") + Capture(640, "first") + Press(680, "Enter");
  const std::string Again = Press(720, "Enter") + Capture(760, "second") + Press(800, "Enter");
  const std::string Save = Press(840, "Escape") + Press(880, "Down") + Press(890, "Down") +
                           Press(900, "Down") + Press(910, "Enter") + Press(980, "Enter");
  ASSERT_EQ(Once.Play(Talk + Save, 1060), 0) << Once.Err;
  ASSERT_EQ(Twice.Play(Talk + Again + Save, 1060), 0) << Twice.Err;

  const auto Top = [](const std::vector<uint8_t>& Shot) { return gametest::Area(Shot, 0, 0, 320, 80); };
  EXPECT_NE(Top(Twice.Shot("second")), Top(Twice.Shot("walked"))) << "he answers the second talk";
  EXPECT_NE(Top(Twice.Shot("second")), Top(Twice.Shot("first"))) << "with another line";

  const std::vector<uint8_t> One = Once.Save(1), Two = Twice.Save(1);
  ASSERT_FALSE(One.empty()) << Once.Err;
  ASSERT_FALSE(Two.empty()) << Twice.Err;
  const TChunks PartyOnce = FieldsOf(ChunksOf(One).at(109)), PartyTwice = FieldsOf(ChunksOf(Two).at(109));
  ASSERT_EQ(IntOf(PartyOnce, 0x0B), 2u) << "a potion and a sword";
  // The inventory: its size, its item ids and their counts.
  for (uint32_t Field : {0x0Bu, 0x0Cu, 0x0Du})
    EXPECT_TRUE(PartyTwice.count(Field) && PartyTwice.at(Field) == PartyOnce.at(Field))
        << "inventory " << Field;
  // The leader's HP: wounded once, not again.
  const uint32_t Wounded = IntOf(ActorsOf(ChunksOf(One).at(108)).at(0), 0x47);
  EXPECT_GT(Wounded, 1u);
  EXPECT_EQ(IntOf(ActorsOf(ChunksOf(Two).at(108)).at(0), 0x47), Wounded);
}
