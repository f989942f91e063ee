/*
 * Tests the map tree: reading a hand-built tree file and writing it back unchanged, the error
 * messages for bad files, loading from the game folder and the removal of temporary unit copies on
 * load. It also tests the parent walk used to settle inherited settings, the defaults of entries
 * and start positions, and how encounter lists write troop ids. TreeFile builds every file, and
 * the order bytes passed in choose a valid, empty or broken tree order.
 */
#include "data/LD_MapTree.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "data/LD_Folder.h"
#include "tests/data/MapBytes.h"
#include "tests/data/RecordChecks.h"
#include "tests/testkit/TestKit.h"

using namespace mapbytes;

using testkit::MessageOf;

namespace {

// Entries 0 (the root) and 5 (sparse), tree order 0, 5, active entry 5, start positions.
Bytes TreeFile(const Bytes& Order) {
  const Bytes Encounters = {0x01, 0x01, 0x01, 0x01, 0x07, 0x00};  // one troop: id 1, troop 7
  // Four little-endian int32 values; -1 becomes FF FF FF FF, so chunk 51 is 16 bytes long.
  Bytes Rect;
  for (int32_t V : {2, 3, 10, -1})
    for (int I = 0; I < 4; ++I) Rect.push_back(static_cast<uint8_t>(static_cast<uint32_t>(V) >> (8 * I)));
  // Each entry is its id as a raw varint followed by its chunks and a 0; the active entry is also
  // a raw varint, not a chunk.
  return Cat({Str("XOFEKJJRVL"),
              {0x02},  // two entries
              {0x00},
              Chunk(1, Text("World")),
              {0x00},  // entry 0
              {0x05},
              Int(2, 0),
              Chunk(4, {2}),
              Chunk(11, {2}),
              Chunk(31, {1}),
              Chunk(41, Encounters),
              Int(44, 10),
              Chunk(51, Rect),
              {0x00},  // entry 5
              Order,   // tree order
              {0x05},  // active entry
              Int(1, 5),
              Int(2, 3),
              Int(3, 4),
              Int(11, 5),
              Int(12, 8),
              {0x00}});
}

void ReadTree(TLcfMapTree& Tree, const Bytes& B) {
  TByteReader R(B);
  Tree.ReadTree(R);
}

}  // namespace

TEST(MapTree, ReadsHandWrittenFile) {
  TLcfMapTree Tree;
  ReadTree(Tree, TreeFile({0x02, 0x05, 0x00}));
  ASSERT_EQ(Tree.Count(), 2);
  EXPECT_EQ(Tree.ItemById(0)->Name, "World");
  const TLcfMapTreeItem* E = Tree.ItemById(5);
  // Entry 5 takes its values from the chunks 4, 11, 31, 41, 44 and 51 written above.
  EXPECT_EQ(E->Kind, TLcfMapTreeItem::KindArea);
  EXPECT_EQ(E->MusicKind, 2);
  EXPECT_EQ(E->TeleportPermission, 1);
  EXPECT_EQ(E->EncounterRate, 10);
  EXPECT_EQ(E->Encounters.Count(), 1);
  EXPECT_EQ(E->Encounters.ItemAt(0)->TroopId, 7);
  EXPECT_EQ(E->Encounters.ItemAt(1), nullptr);
  EXPECT_EQ((E->AreaRect), (std::array<int32_t, 4>{2, 3, 10, -1}));
  // Entry 0 has no chunk 44, so it keeps the default rate of 25.
  EXPECT_EQ(Tree.ItemById(0)->EncounterRate, 25);
  // Find returns null for a missing id, while ItemAt raises an error (see the next test).
  EXPECT_EQ(Tree.Find(1), nullptr);
  ASSERT_EQ(Tree.TreeOrder.size(), 2u);
  // The order bytes 0x02 0x05 0x00 mean count 2, then ids 5 and 0; the file's order is kept, not
  // the order of ids.
  EXPECT_EQ(Tree.TreeOrder[0], Tree.ItemById(5));
  EXPECT_EQ(Tree.TreeOrder[1], Tree.ItemById(0));
  EXPECT_EQ(Tree.ActiveEntry, 5);
  // Chunks 1 to 3 fill slot 0 and 11 to 13 fill slot 1; slot 1 has no chunk 13, so its Y is 0.
  // Slot 4 is beyond the four slots, whose chunks run up to 33, and reads as 0.
  EXPECT_EQ(Tree.StartPositions.MapOf(0), 5);
  EXPECT_EQ(Tree.StartPositions.XOf(0), 3);
  EXPECT_EQ(Tree.StartPositions.YOf(0), 4);
  EXPECT_EQ(Tree.StartPositions.MapOf(1), 5);
  EXPECT_EQ(Tree.StartPositions.XOf(1), 8);
  EXPECT_EQ(Tree.StartPositions.YOf(1), 0);
  EXPECT_EQ(Tree.StartPositions.MapOf(4), 0);

  // What the tree writes reads back to the same bytes.
  TByteWriter W;
  Tree.WriteTree(W);
  TLcfMapTree Again;
  ReadTree(Again, W.Bytes());
  TByteWriter W2;
  Again.WriteTree(W2);
  EXPECT_EQ(W.Bytes(), W2.Bytes());
}

TEST(MapTree, BadFilesRaiseTheirMessages) {
  TLcfMapTree Tree;
  Bytes BadHeader = TreeFile({0x00});
  // Byte 0 is the header's length, so byte 1 is its first character.
  BadHeader[1] = 'Y';
  EXPECT_EQ(MessageOf([&] { ReadTree(Tree, BadHeader); }), "Daten ungültig.");
  EXPECT_EQ(MessageOf([&] { ReadTree(Tree, Str("LcfMapTree")); }), "Daten ungültig.");
  // The tree order names entry 9, which is not there.
  EXPECT_EQ(MessageOf([&] { ReadTree(Tree, TreeFile({0x02, 0x05, 0x09})); }), "Map ungültig.");
  // The file ends inside the start positions.
  Bytes Short = TreeFile({0x00});
  // Dropping the final 0 leaves the start position chunks with no end.
  Short.pop_back();
  EXPECT_EQ(MessageOf([&] { ReadTree(Tree, Short); }), "Daten ungültig.");
  // A tree order count far beyond the file runs out of bytes.
  EXPECT_EQ(MessageOf([&] {
              // After an entry count of 0 comes the five-byte varint that Var writes for
              // 0xFFFFFFFF, as a tree order count.
              ReadTree(Tree, Cat({Str("XOFEKJJRVL"), {0x00, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F}}));
            }),
            "Daten ungültig.");
  EXPECT_EQ(MessageOf([&] { Tree.ItemAt(7); }), "Map ungültig.");
}

TEST(MapTree, LoadsFromTheGameFolder) {
  testkit::TempDir Dir;
  // The order bytes 0x01 0x00 name only entry 0.
  Dir.Write("KAVREN.lmt", TreeFile({0x01, 0x00}));
  SetGameFolder(Dir.Path().string());
  TLcfMapTree Tree;
  Tree.Load();
  EXPECT_EQ(Tree.Count(), 2);
  EXPECT_EQ(Tree.TreeOrder.size(), 1u);
  SetGameFolder("");
}

// TMPDIR points to Temp for the two loads and is restored before the checks. Marking entry 5
// modified and loading again removes FBW_TEMP/Map0005.lmu and clears the flag, while the copy for
// unmodified entry 0 stays.
TEST(MapTree, LoadDropsTheTemporaryCopiesOfModifiedEntries) {
  testkit::TempDir Game, Temp;
  Game.Write("KAVREN.lmt", TreeFile({0x00}));
  const auto Copy5 = Temp.Write("FBW_TEMP/Map0005.lmu", Bytes{1});
  const auto Copy0 = Temp.Write("FBW_TEMP/Map0000.lmu", Bytes{1});
  const char* OldTemp = std::getenv("TMPDIR");
  const std::string Saved = OldTemp ? OldTemp : "";
  setenv("TMPDIR", Temp.Path().c_str(), 1);
  TLcfMapTree Tree;
  Tree.LoadFromFile((Game.Path() / "KAVREN.lmt").string());
  Tree.ItemById(5)->Modified = true;
  Tree.LoadFromFile((Game.Path() / "KAVREN.lmt").string());
  if (OldTemp)
    setenv("TMPDIR", Saved.c_str(), 1);
  else
    unsetenv("TMPDIR");
  EXPECT_FALSE(std::filesystem::exists(Copy5));
  EXPECT_TRUE(std::filesystem::exists(Copy0));
  EXPECT_FALSE(Tree.ItemById(5)->Modified);
}

// Deciding walks up the ParentId links from the given entry until the lambda's value decides;
// AsParent, and the value that SetCount leaves, pass the question up. An unknown id or a loop
// gives null.
TEST(MapTree, ParentWalkFindsTheDecidingEntryAndEndsOnCycles) {
  TLcfMapTree Tree;
  Tree.SetCount(4);
  auto Music = [](const TLcfMapTreeItem& E) { return E.MusicKind; };
  Tree.ItemById(1)->MusicKind = uint8_t(TMapMusicKind::Own);
  Tree.ItemById(2)->ParentId = 1;
  Tree.ItemById(3)->ParentId = 2;
  EXPECT_EQ(Tree.Deciding(3, Music), Tree.ItemById(1));
  Tree.ItemById(3)->MusicKind = uint8_t(TMapMusicKind::Unchanged);  // decided here
  EXPECT_EQ(Tree.Deciding(3, Music), Tree.ItemById(3));
  EXPECT_EQ(Tree.Deciding(9, Music), nullptr);

  // 1 -> 2 -> 1 and 4 -> 4, none deciding.
  Tree.ItemById(1)->MusicKind = uint8_t(TMapMusicKind::AsParent);
  Tree.ItemById(1)->ParentId = 2;
  Tree.ItemById(4)->ParentId = 4;
  EXPECT_EQ(Tree.Deciding(2, Music), nullptr);
  EXPECT_EQ(Tree.Deciding(4, Music), nullptr);
}

TEST(MapTree, EntryAndStartPositionChunksHoldingTheirDefaultsLoadAsACleared) {
  hand::CheckDefaults<TLcfMapTreeItem>({{{2, 0}, {3, 0}, {5, 0}, {6, 0}, {44, 25}}, {{7, false}}});
  // A cleared start position writes nothing but the end marker.
  EXPECT_EQ(hand::ClearedBytes<TLcfMapStartPosition>(), hand::End);
  // clang-format off
  hand::CheckDefaults<TLcfMapStartPosition>(
      {{{1, 0}, {2, 0}, {3, 0}, {11, 0}, {12, 0}, {13, 0}, {21, 0}, {22, 0}, {23, 0}, {31, 0}, {32, 0}, {33, 0}},
       {}});
  // clang-format on
}

// Add starts the troop at 1, so the written entry is count 1, id 1 and the end byte, with no chunk
// 1.
TEST(Encounters, EveryTroopReadsBackAsWritten) {
  TLcfEncount List;
  TLcfEncountItem* E = List.Add();
  EXPECT_EQ(E->TroopId, 1);
  TByteWriter W;
  List.SaveToStream(W);
  EXPECT_EQ(W.Bytes(), (Bytes{0x01, 0x01, 0x00}));  // troop 1 is what an empty entry reads as
  for (int32_t Troop : {0, 1, 2}) {
    E->TroopId = Troop;
    W.Clear();
    List.SaveToStream(W);
    TLcfEncount Again;
    TByteReader R(W.Bytes());
    Again.LoadFromStream(R);
    EXPECT_EQ(Again.ItemAt(0)->TroopId, Troop);
  }
  E->TroopId = 0;
  W.Clear();
  List.SaveToStream(W);
  // Troop 0 needs chunk 1 written out: count 1, id 1, chunk 1 of length 1 holding 0, then the end
  // byte.
  EXPECT_EQ(W.Bytes(), (Bytes{0x01, 0x01, 0x01, 0x01, 0x00, 0x00}));
}
