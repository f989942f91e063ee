/*
 * Tests tile-set items: how tile ids map to lower-chip blocks and back, which chunks an item saves
 * and which it ignores on load, the passability and terrain lookups, and the error the list raises
 * for an unknown id. Inputs are built with the mapbytes helpers and compared with what TByteWriter
 * produces.
 */
#include "data/LD_ChipSet.h"

#include <gtest/gtest.h>

#include "tests/data/MapBytes.h"
#include "tests/data/RecordChecks.h"

using namespace mapbytes;

TEST(TileIds, BlockOfEachRangeAndBack) {
  struct TCase {
    int32_t Id, Block;
  };
  // Worked ranges: 3000 and 3050 fall in blocks 3 and 4, 4049 and 4050 fall in blocks 6 and 7, and
  // from 5000 (block 18) on each id is its own block, so 5143 is block 161 and 9999 is block 5017;
  // -1 maps to -1.
  const TCase Cases[] = {{-1, -1},  {0, 0},    {999, 0},  {2999, 2},  {3000, 3},  {3050, 4},   {3100, 5},
                         {4000, 6}, {4049, 6}, {4050, 7}, {4599, 17}, {5000, 18}, {5143, 161}, {9999, 5017}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Id);
    EXPECT_EQ(LowerChipBlock(C.Id), C.Block);
    EXPECT_EQ(TLcfChipSetItem::ChipIndex(C.Id), C.Block);
  }
  // Upper ids count from 10000, and the index stops at 143, as 10200 shows.
  EXPECT_EQ(TLcfChipSetItem::ChipIndex(10000), 0);
  EXPECT_EQ(TLcfChipSetItem::ChipIndex(10143), 143);
  EXPECT_EQ(TLcfChipSetItem::ChipIndex(10200), 143);

  const std::pair<int32_t, int32_t> Bases[] = {{0, 0},    {2, 2000},  {3, 3000},  {5, 3100},
                                               {6, 4000}, {17, 4550}, {18, 5000}, {161, 5143}};
  for (const auto& [Block, Base] : Bases) EXPECT_EQ(LowerChipBase(Block), Base) << Block;
  // LowerChipBase undoes LowerChipBlock for every block below ChipLowerBlocks.
  for (int32_t B = 0; B < ChipLowerBlocks; ++B) EXPECT_EQ(LowerChipBlock(LowerChipBase(B)), B) << B;
  EXPECT_EQ(UpperChipId(143), 10143);
}

TEST(ChipSetItem, DefaultsAreLeftOutAndTablesReadOnlyAtTheirSize) {
  auto Item = CreateCatalogItem<TLcfChipSetItem>(1);
  auto& C = static_cast<TLcfChipSetItem&>(*Item);
  TByteWriter W;
  C.UpperFlags[0] = 7;  // entry 0 alone does not make chunk 5 differ
  C.SaveToStream(W);
  // An item at its defaults saves only the single 0x00 end byte.
  EXPECT_EQ(W.Bytes(), Bytes{0x00});

  C.Clear();
  // Cleared defaults: upper id 10000 gives 31 and the others give 15, a lower id past the table
  // gives 0, and terrain is 1 except for a negative id.
  EXPECT_EQ(C.UpperPassability(10000), 31);
  EXPECT_EQ(C.UpperPassability(10001), 15);
  EXPECT_EQ(C.LowerPassability(5143), 15);
  EXPECT_EQ(C.LowerPassability(9999), 0);  // beyond the table
  EXPECT_EQ(C.TerrainOf(4050), 1);
  EXPECT_EQ(C.TerrainOf(-1), 0);

  // Terrain of block 7 is 3; a 161-byte passability chunk is ignored.
  Bytes Terrain = Cells(162, 1);
  Terrain[14] = 3;
  const Bytes In =
      Cat({Chunk(1, Text("Dungeon")), Chunk(3, Terrain), Chunk(4, Bytes(161, 0)), Int(12, 1), {0}});
  TByteReader R(In);
  C.LoadFromStream(R);
  EXPECT_EQ(C.Name, "Dungeon");
  EXPECT_EQ(C.TerrainOf(4050), 3);
  EXPECT_EQ(C.TerrainOf(4049), 1);
  EXPECT_EQ(C.LowerPassability(0), 15);
  EXPECT_EQ(C.AnimationSpeed, 1);

  TByteWriter Out;
  C.SaveToStream(Out);
  // The re-save keeps the name and terrain, writes chunk 12 holding 1 and the end byte, and writes
  // nothing for the ignored chunk 4.
  EXPECT_EQ(Out.Bytes(), Cat({Chunk(1, Text("Dungeon")), Chunk(3, Terrain), Bytes{0x0C, 0x01, 0x01, 0x00}}));
}

TEST(ChipSetItem, ChunksHoldingTheirDefaultsLoadAsACleared) {
  // Chunks 11 and 12 are given holding 0.
  hand::CheckDefaults<TLcfChipSetItem>({{{11, 0}, {12, 0}}, {}});
}

TEST(ChipSetList, MissingEntryRaisesTheTableMessage) {
  TLcfChipSet List;
  // SetCount(2) gives ids 1 and 2, so id 3 throws a runtime_error carrying the list's own message.
  List.SetCount(2);
  EXPECT_EQ(List.ItemById(2)->Id(), 2);
  try {
    List.ItemById(3);
    FAIL();
  } catch (const std::runtime_error& E) {
    EXPECT_STREQ(E.what(), "Chipset ungültig.");
  }
}
