// The demo game played by the headless runner program itself, with key scripts, as a game maker
// checks a game: a walk through both maps by their touch teleports, a waymark read that calls
// the save screen, the reset key, Continue and the load. A game continued from its save must be
// the same game as one that went on without the reset.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/game/ReplayRun.h"

namespace fs = std::filesystem;

namespace {

using namespace gametest;

// New game; north to the road and east into the touch teleport to the field; one step west on
// the field, into the touch teleport back to the village; west, south and west to the waymark by
// the pond; read it and save in slot 1 (the save decision's key goes up at frame 1103).
std::string ToTheFirstSave() {
  return Press(260, "Enter") + Capture(380, "village") + Hold(400, 436, "Up") + Hold(460, 528, "Right") +
         Capture(600, "field") + Press(640, "Left") + Capture(740, "returned") + Hold(760, 820, "Left") +
         Hold(840, 884, "Down") + Hold(900, 930, "Left") + Capture(960, "before") + Press(970, "Enter") +
         Capture(1000, "reading") + Press(1030, "Enter") + Press(1100, "Enter");
}

// From a frame on which the map is back after the save screen: the same frames, read the
// waymark again and save in slot 2.
std::string SaveAgainFrom(uint32_t F) {
  return Capture(F, "back") + Press(F + 10, "Enter") + Capture(F + 40, "again") + Press(F + 70, "Enter") +
         Press(F + 140, "Down") + Press(F + 150, "Enter") + Capture(F + 250, "end");
}

uint32_t ChunkInt(const TChunks& Record, uint32_t Field) {
  std::vector<uint8_t> B = Record.at(Field);
  B.insert(B.begin(), 0);
  size_t P = 0;
  gametest::ReadVarint(B, P);
  return gametest::ReadVarint(B, P);
}

}  // namespace

TEST(DemoSaveReplay, AGameLoadedFromItsSaveGoesOnAsIfNeverReset) {
  testkit::TempDir Root;
  TReplayRun Kept(Root.Path(), "kept"), Reset(Root.Path(), "reset");
  // The reset run: F12 on the map, Continue, load slot 1 (its key goes up at frame 1513); from
  // then on the same game frames as the kept run after its save. The way back to the map from
  // the title's load takes 88 frames more than the way back from the save screen (the two
  // games' frame counts in their saves tell it).
  ASSERT_EQ(Kept.Play(ToTheFirstSave() + SaveAgainFrom(1200), 1460), 0) << Kept.Err;
  ASSERT_EQ(Reset.Play(ToTheFirstSave() + Press(1220, "F12") + Press(1410, "Down") + Press(1420, "Enter") +
                           Press(1510, "Enter") + SaveAgainFrom(1200 + (1513 - 1103) + 88),
                       1960),
            0)
      << Reset.Err;

  // The village fits the screen: its rows of roofs and trees show whatever the hero's place,
  // and none of them on the field.
  const auto Roofs = [](const std::vector<uint8_t>& Shot) {
    return std::vector<uint8_t>(Shot.begin(), Shot.begin() + long(Shot.size() / 240 * 48));
  };
  EXPECT_FALSE(Roofs(Kept.Shot("field")) == Roofs(Kept.Shot("village"))) << "the touch teleport to the field";
  EXPECT_TRUE(Roofs(Kept.Shot("returned")) == Roofs(Kept.Shot("village"))) << "the touch teleport back";

  // The walk: the save was written by the waymark's event, with the hero west of it facing it.
  const std::vector<uint8_t> First = Kept.Save(1);
  ASSERT_FALSE(First.empty()) << "the waymark's event saved nothing";
  const TChunks Location = FieldsOf(ChunksOf(First).at(104));
  EXPECT_EQ(ChunkInt(Location, 0x0B), 1u) << "map";
  EXPECT_EQ(ChunkInt(Location, 0x0C), 8u) << "x";
  EXPECT_EQ(ChunkInt(Location, 0x0D), 13u) << "y";
  EXPECT_EQ(ChunkInt(Location, 0x15), 3u) << "facing west";
  EXPECT_FALSE(Kept.Shot("reading") == Kept.Shot("before")) << "the waymark's message shows";
  EXPECT_TRUE(WithoutSaveTime(Reset.Save(1)) == WithoutSaveTime(First))
      << "runs on the virtual clock are alike";

  const std::vector<uint8_t> Second = Kept.Save(2), Reloaded = Reset.Save(2);
  ASSERT_FALSE(Second.empty());
  ASSERT_FALSE(Reloaded.empty()) << "the loaded game did not get back to the waymark's save";
  ExpectSameButTheMapsEvents(Second, Reloaded);
  // The screen's bottom rows, away from the elder's walks: the hero by the waymark and the pond
  // as saved, then the waymark's message.
  const auto Bottom = [](const std::vector<uint8_t>& Shot) {
    return std::vector<uint8_t>(Shot.begin() + long(Shot.size() / 240 * 176), Shot.end());
  };
  for (const char* Shot : {"back", "again", "end"})
    EXPECT_TRUE(Bottom(Kept.Shot(Shot)) == Bottom(Reset.Shot(Shot))) << Shot;
}

namespace {

void Add(std::vector<uint8_t>& File, uint32_t Id, const std::vector<uint8_t>& Body) {
  File.push_back(uint8_t(Id));
  File.push_back(uint8_t(Body.size()));
  File.insert(File.end(), Body.begin(), Body.end());
}

}  // namespace

TEST(DemoSaveReplay, ASaveWrittenByHandLoadsIntoTheStateItDescribes) {
  testkit::TempDir Root;
  TReplayRun Run(Root.Path(), "hand");
  // Saved at time 1.0 (a day after the calendar's start; no time would hide the save from
  // Continue). The hero on the village map by the waymark facing it, with 1234 gold, switch 2 on and
  // variable 1 at 77; everything else left to its default.
  std::vector<uint8_t> File{11, 'L', 'c', 'f', 'S', 'a', 'v', 'e', 'D', 'a', 't', 'a'};
  Add(File, 100, {0x01, 8, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0x0B, 4, 'A', 'l', 'e', 'x', 0x0C, 1, 7});
  Add(File, 101, {0x1F, 1, 2, 0x20, 2, 0, 1, 0x21, 1, 1, 0x22, 4, 77, 0, 0, 0});
  Add(File, 104, {0x0B, 1, 1, 0x0C, 1, 8, 0x0D, 1, 13, 0x15, 1, 3, 0x16, 1, 3});
  Add(File, 109, {0x01, 1, 1, 0x02, 2, 1, 0, 0x15, 2, 0x89, 0x52});
  std::ofstream(Run.Dir / "game" / "Save01.lsd", std::ios::binary)
      .write(reinterpret_cast<const char*>(File.data()), std::streamsize(File.size()));

  // Continue, load slot 1; read the waymark and save in slot 2.
  ASSERT_EQ(Run.Play(Press(260, "Down") + Press(270, "Enter") + Press(360, "Enter") + Capture(500, "loaded") +
                         Press(510, "Enter") + Press(570, "Enter") + Press(640, "Down") + Press(650, "Enter"),
                     760),
            0)
      << Run.Err;
  const std::vector<uint8_t> Saved = Run.Save(2);
  ASSERT_FALSE(Saved.empty()) << "the loaded game did not reach the waymark's save";
  const TChunks Chunks = ChunksOf(Saved);
  const TChunks Location = FieldsOf(Chunks.at(104)), Party = FieldsOf(Chunks.at(109)),
                System = FieldsOf(Chunks.at(101));
  EXPECT_EQ(ChunkInt(Location, 0x0B), 1u) << "map";
  EXPECT_EQ(ChunkInt(Location, 0x0C), 8u) << "x";
  EXPECT_EQ(ChunkInt(Location, 0x0D), 13u) << "y";
  EXPECT_EQ(ChunkInt(Location, 0x15), 3u) << "facing";
  EXPECT_EQ(ChunkInt(Party, 0x15), 1234u) << "gold";
  EXPECT_TRUE(Party.at(0x02) == std::vector<uint8_t>({1, 0})) << "the party: actor 1";
  ASSERT_GE(System.at(0x20).size(), 2u);
  EXPECT_EQ(System.at(0x20)[0], 0) << "switch 1";
  EXPECT_EQ(System.at(0x20)[1], 1) << "switch 2";
  ASSERT_GE(System.at(0x22).size(), 4u);
  EXPECT_TRUE(std::vector<uint8_t>(System.at(0x22).begin(), System.at(0x22).begin() + 4) ==
              std::vector<uint8_t>({77, 0, 0, 0}))
      << "variable 1";
}
