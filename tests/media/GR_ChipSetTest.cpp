#include "media/GR_ChipSet.h"

#include <gtest/gtest.h>

#include <sstream>
#include <utility>
#include <vector>

#include "data/LD_ChipSet.h"
#include "tests/data/EditionGuard.h"
#include "tests/media/GraphicTestKit.h"
#include "tests/testkit/Published.h"

using namespace graphictest;

namespace {

using CellXY = std::pair<int, int>;
using Quarters = std::vector<CellXY>;  // top-left, top-right, bottom-left, bottom-right

// The shape tables as the water and autotile columns give them, one row per shape.
const std::pair<const char*, const char*> ShapeRows[50] = {
    {"0,8 1,8 0,9 1,9", "2,4 3,4 2,5 3,5"}, {"0,6 1,8 0,9 1,9", "4,0 3,4 2,5 3,5"},
    {"0,8 1,6 0,9 1,9", "2,4 5,0 2,5 3,5"}, {"0,6 1,6 0,9 1,9", "4,0 5,0 2,5 3,5"},
    {"0,8 1,8 0,9 1,7", "2,4 3,4 2,5 5,1"}, {"0,6 1,8 0,9 1,7", "4,0 3,4 2,5 5,1"},
    {"0,8 1,6 0,9 1,7", "2,4 5,0 2,5 5,1"}, {"0,6 1,6 0,9 1,7", "4,0 5,0 2,5 5,1"},
    {"0,8 1,8 0,7 1,9", "2,4 3,4 4,1 3,5"}, {"0,6 1,8 0,7 1,9", "4,0 3,4 4,1 3,5"},
    {"0,8 1,6 0,7 1,9", "2,4 5,0 4,1 3,5"}, {"0,6 1,6 0,7 1,9", "4,0 5,0 4,1 3,5"},
    {"0,8 1,8 0,7 1,7", "2,4 3,4 4,1 5,1"}, {"0,6 1,8 0,7 1,7", "4,0 3,4 4,1 5,1"},
    {"0,8 1,6 0,7 1,7", "2,4 5,0 4,1 5,1"}, {"0,6 1,6 0,7 1,7", "4,0 5,0 4,1 5,1"},
    {"0,2 1,8 0,3 1,9", "0,4 1,4 0,5 1,5"}, {"0,2 1,6 0,3 1,9", "0,4 5,0 0,5 1,5"},
    {"0,2 1,8 0,3 1,7", "0,4 1,4 0,5 5,1"}, {"0,2 1,6 0,3 1,7", "0,4 5,0 0,5 5,1"},
    {"0,4 1,4 0,9 1,9", "2,2 3,2 2,3 3,3"}, {"0,4 1,4 0,9 1,7", "2,2 3,2 2,3 5,1"},
    {"0,4 1,4 0,7 1,9", "2,2 3,2 4,1 3,3"}, {"0,4 1,4 0,7 1,7", "2,2 3,2 4,1 5,1"},
    {"0,8 1,2 0,9 1,3", "4,4 5,4 4,5 5,5"}, {"0,8 1,2 0,7 1,3", "4,4 5,4 4,1 5,5"},
    {"0,6 1,2 0,9 1,3", "4,0 5,4 4,5 5,5"}, {"0,6 1,2 0,7 1,3", "4,0 5,4 4,1 5,5"},
    {"0,8 1,8 0,5 1,5", "2,6 3,6 2,7 3,7"}, {"0,6 1,8 0,5 1,5", "4,0 3,6 2,7 3,7"},
    {"0,8 1,6 0,5 1,5", "2,6 5,0 2,7 3,7"}, {"0,6 1,6 0,5 1,5", "4,0 5,0 2,7 3,7"},
    {"0,2 1,2 0,3 1,3", "0,4 5,4 0,5 5,5"}, {"0,4 1,4 0,5 1,5", "2,2 3,2 2,7 3,7"},
    {"0,0 1,4 0,3 1,9", "0,2 1,2 0,3 1,3"}, {"0,0 1,4 0,3 1,7", "0,2 1,2 0,3 5,1"},
    {"0,4 1,0 0,9 1,3", "4,2 5,2 4,3 5,3"}, {"0,4 1,0 0,7 1,3", "4,2 5,2 4,1 5,3"},
    {"0,8 1,2 0,5 1,1", "4,6 5,6 4,7 5,7"}, {"0,6 1,2 0,5 1,1", "4,0 5,6 4,7 5,7"},
    {"0,2 1,8 0,1 1,5", "0,6 1,6 0,7 1,7"}, {"0,2 1,6 0,1 1,5", "0,6 5,0 0,7 1,7"},
    {"0,0 1,0 0,3 1,3", "0,2 5,2 0,3 5,3"}, {"0,0 1,4 0,1 1,5", "0,2 1,2 0,7 1,7"},
    {"0,2 1,2 0,1 1,1", "0,6 5,6 0,7 5,7"}, {"0,4 1,0 0,5 1,1", "4,2 5,2 4,7 5,7"},
    {"0,0 1,0 0,1 1,1", "0,2 5,2 0,7 5,7"}, {"0,8 1,8 0,9 1,9", "2,4 3,4 2,5 3,5"},
    {"0,8 1,8 0,9 1,9", "2,4 3,4 2,5 3,5"}, {"0,0 1,0 0,1 1,1", "0,0 1,0 0,1 1,1"},

};

Quarters Parse(const char* Row) {
  Quarters Q;
  std::istringstream In(Row);
  std::string Pair;
  while (In >> Pair) {
    const size_t Comma = Pair.find(',');
    Q.emplace_back(std::stoi(Pair.substr(0, Comma)), std::stoi(Pair.substr(Comma + 1)));
  }
  return Q;
}

// Water of kind 1 and 2 as derived from kind 0.
Quarters WaterQuarters(int Kind, int Shape) {
  if (Kind == 2 && Shape == 49) return {{0, 12}, {1, 12}, {0, 13}, {1, 13}};
  Quarters Q = Parse(ShapeRows[Shape].first);
  for (auto& [X, Y] : Q) {
    if (Kind == 1 && Y < 8) X += 6;
    if (Kind == 2 && Y == 8)
      Y = 14;
    else if (Kind == 2 && Y == 9)
      Y = 15;
  }
  return Q;
}

// Each 8 x 8 cell of the synthetic tile set tells where it lies: on the even squares of its
// checkerboard x + 1, on the odd ones y + 128. No pixel is index 0.
uint8_t CellPixel(int X, int Y) {
  return (X % 8 + Y % 8) % 2 == 0 ? uint8_t(X / 8 + 1) : uint8_t(Y / 8 + 128);
}

class ChipSetGraphicTest : public GameFolderTest {
 protected:
  void SetUp() override {
    GameFolderTest::SetUp();
    ChipSets.SetCount(1);
    Item = ChipSets.ItemById(1);
    Board.SetSize(64, 64);
  }
  // Writes the synthetic tile set as "cells" and makes it the graphic's.
  void UseCellSheet() {
    WriteImage("ChipSet", "cells", 480, 256, CellPixel);
    Item->ChipSetFile = "cells";
    Graphic.SetChipSet(Item);
  }
  // The cell whose pixels fill the 8 x 8 board square at (X, Y); (-1, -1) when it is not one
  // cell's pixels.
  CellXY QuarterAt(int X, int Y) const {
    const int CX = IndexOfColour(Board.ScanLine(Y)[X]) - 1;
    const int CY = IndexOfColour(Board.ScanLine(Y)[X + 1]) - 128;
    for (int J = 0; J < 8; ++J)
      for (int I = 0; I < 8; ++I)
        if (IndexOfColour(Board.ScanLine(Y + J)[X + I]) != CellPixel(CX * 8 + I, CY * 8 + J)) return {-1, -1};
    return {CX, CY};
  }
  Quarters Drawn(int32_t Id, int Counter = 0) {
    Board.Clear();
    Graphic.DrawTile(Board, 0, Counter, Id, 16, 0);
    return {QuarterAt(0, 0), QuarterAt(8, 0), QuarterAt(0, 8), QuarterAt(8, 8)};
  }
  static Quarters Shifted(Quarters Q, int DX, int DY) {
    for (auto& [X, Y] : Q) X += DX, Y += DY;
    return Q;
  }
  bool BoardUntouched() const {
    for (int Y = 0; Y < Board.Height(); ++Y)
      for (int X = 0; X < Board.Width(); ++X)
        if (Board.ScanLine(Y)[X] != 0) return false;
    return true;
  }

  TLcfChipSet ChipSets;
  TLcfChipSetItem* Item = nullptr;
  TLcfChipSetGraphic Graphic;
  TAuroraBoard Board;
};

}  // namespace

TEST_F(ChipSetGraphicTest, EveryAutotileShapeOfEveryBlock) {
  UseCellSheet();
  const CellXY Origins[12] = {{0, 16}, {6, 16}, {0, 24},  {6, 24},  {12, 0},  {18, 0},
                              {12, 8}, {18, 8}, {12, 16}, {18, 16}, {12, 24}, {18, 24}};
  for (int Block = 0; Block < 12; ++Block)
    for (int Shape = 0; Shape < 50; ++Shape) {
      SCOPED_TRACE(testing::Message() << "block " << Block << " shape " << Shape);
      const auto [OX, OY] = Origins[Block];
      EXPECT_EQ(Drawn(4000 + Block * 50 + Shape), Shifted(Parse(ShapeRows[Shape].second), OX, OY));
    }
}

TEST_F(ChipSetGraphicTest, EveryWaterShapeOfTheThreeKinds) {
  UseCellSheet();
  for (int Kind = 0; Kind < 3; ++Kind)
    for (int Shape = 0; Shape < 50; ++Shape) {
      SCOPED_TRACE(testing::Message() << "kind " << Kind << " shape " << Shape);
      EXPECT_EQ(Drawn(Kind * 1000 + Shape), WaterQuarters(Kind, Shape));
    }
  // Two spot checks written out in full.
  EXPECT_EQ(Drawn(1000 + 3), (Quarters{{6, 6}, {7, 6}, {0, 9}, {1, 9}}));
  EXPECT_EQ(Drawn(2000 + 40), (Quarters{{0, 2}, {1, 14}, {0, 1}, {1, 5}}));
}

TEST_F(ChipSetGraphicTest, ShoreBitsReplaceTheirCornersAfterTheShape) {
  UseCellSheet();
  const Quarters Shore[3] = {{{0, 10}, {1, 10}, {0, 11}, {1, 11}},
                             {{0, 10}, {1, 10}, {0, 11}, {1, 11}},
                             {{0, 12}, {1, 12}, {0, 13}, {1, 13}}};
  for (int Kind = 0; Kind < 3; ++Kind)
    for (int Bits = 0; Bits < 16; ++Bits)
      for (int Shape : {0, 46}) {
        SCOPED_TRACE(testing::Message() << "kind " << Kind << " bits " << Bits << " shape " << Shape);
        Quarters Expected = WaterQuarters(Kind, Shape);
        for (int Q = 0; Q < 4; ++Q)
          if (Bits & 1 << Q) Expected[size_t(Q)] = Shore[Kind][size_t(Q)];
        EXPECT_EQ(Drawn(Kind * 1000 + Bits * 50 + Shape), Expected);
      }
  EXPECT_EQ(Drawn(1050), (Quarters{{0, 10}, {1, 8}, {0, 9}, {1, 9}}));
  // Ids 800..999 reach bit 4, which no corner has: the four low bits decide.
  EXPECT_EQ(Drawn(16 * 50), WaterQuarters(0, 0));
}

TEST_F(ChipSetGraphicTest, WaterPhasesAtBothSpeedsAndSequences) {
  UseCellSheet();
  struct Case {
    int Speed, Sequence, Counter, Cells;  // Cells: offset added to every quarter's x
  };
  const Case Cases[] = {
      // every 24 frames, 0 1 2 1
      {0, 0, 0, 0},
      {0, 0, 23, 0},
      {0, 0, 24, 2},
      {0, 0, 48, 4},
      {0, 0, 72, 2},
      {0, 0, 96, 0},
      // every 12 frames
      {1, 0, 11, 0},
      {1, 0, 12, 2},
      {1, 0, 24, 4},
      {1, 0, 36, 2},
      {1, 0, 48, 0},
      // three phases 0 1 2
      {0, 1, 24, 2},
      {0, 1, 48, 4},
      {0, 1, 72, 0},
      {5, 7, 12, 2},
      {5, 7, 24, 4},
      {5, 7, 36, 0},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Speed << " " << C.Sequence << " " << C.Counter);
    Item->AnimationSpeed = C.Speed;
    Item->AnimationSequence = C.Sequence;
    for (int32_t Id : {0, 1000 + 5 * 50 + 20, 2049})
      EXPECT_EQ(Drawn(Id, C.Counter), Shifted(Drawn(Id, 0), C.Cells, 0)) << Id;
  }
}

TEST_F(ChipSetGraphicTest, AnimatedTilesStepEverySixFrames) {
  UseCellSheet();
  struct Case {
    int32_t Id;
    int Counter;
    CellXY TopLeft;
  };
  const Case Cases[] = {{3000, 0, {6, 8}},   {3000, 5, {6, 8}},  {3050, 6, {8, 10}},  {3100, 12, {10, 12}},
                        {3049, 18, {6, 14}}, {3050, 24, {8, 8}}, {3100, 30, {10, 10}}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Id << " at " << C.Counter);
    const auto [X, Y] = C.TopLeft;
    EXPECT_EQ(Drawn(C.Id, C.Counter), (Quarters{{X, Y}, {X + 1, Y}, {X, Y + 1}, {X + 1, Y + 1}}));
  }
}

TEST_F(ChipSetGraphicTest, PlainLowerAndUpperTilesFromTheirPlaces) {
  UseCellSheet();
  const std::pair<int32_t, CellXY> Cases[] = {
      {5000, {24, 0}},  {5005, {34, 0}},   {5006, {24, 2}},   {5095, {34, 30}},
      {5096, {36, 0}},  {5143, {46, 14}},  {10000, {36, 16}}, {10047, {46, 30}},
      {10048, {48, 0}}, {10143, {58, 30}}, {10200, {58, 30}}, {19999, {58, 30}},
  };
  for (const auto& [Id, Cell] : Cases) {
    SCOPED_TRACE(Id);
    const auto [X, Y] = Cell;
    EXPECT_EQ(Drawn(Id), (Quarters{{X, Y}, {X + 1, Y}, {X, Y + 1}, {X + 1, Y + 1}}));
  }
}

TEST_F(ChipSetGraphicTest, WholeTilesTakeOneBlitOthersFour) {
  UseCellSheet();
  const std::pair<int32_t, uint64_t> Cases[] = {
      {4000, 1}, {4001, 4}, {4049, 1}, {4046, 4}, {0, 1},     {49, 1},
      {50, 4},   {2049, 1}, {3000, 1}, {5000, 1}, {10000, 1},
  };
  for (const auto& [Id, Blits] : Cases) {
    const uint64_t Before = Graphic.BlitCount();
    Graphic.DrawTile(Board, 0, 0, Id, 16, 0);
    EXPECT_EQ(Graphic.BlitCount() - Before, Blits) << Id;
  }
}

TEST_F(ChipSetGraphicTest, OtherSizesScaleTheNaturalTile) {
  UseCellSheet();
  for (int32_t Id : {4001, 4000, 1050, 3050, 5010, 10020}) {
    SCOPED_TRACE(Id);
    Board.Clear();
    Graphic.DrawTile(Board, 0, 6, Id, 16, 0);
    std::vector<uint16_t> Natural;
    for (int Y = 0; Y < 16; ++Y) Natural.insert(Natural.end(), Board.ScanLine(Y), Board.ScanLine(Y) + 16);
    Board.Clear();
    Graphic.DrawTile(Board, 8, 6, Id, 32, 4);
    for (int Y = 0; Y < 32; ++Y)
      for (int X = 0; X < 32; ++X)
        ASSERT_EQ(Board.ScanLine(4 + Y)[8 + X], Natural[size_t(Y / 2 * 16 + X / 2)]) << X << "," << Y;
  }
}

TEST_F(ChipSetGraphicTest, IdsOutsideTheTables) {
  UseCellSheet();
  // Ids past the animated and autotile blocks and past the upper tiles draw nothing.
  for (int32_t Id : {3150, 3999, 4600, 4999, 20000, 32767}) {
    Board.Clear();
    Graphic.DrawTile(Board, 0, 0, Id, 16, 0);
    EXPECT_TRUE(BoardUntouched()) << Id;
  }
  // Negative ids and plain ids past the table are refused.
  for (int32_t Id : {-1, -32768, 5144, 9999})
    EXPECT_THROW(Graphic.DrawTile(Board, 0, 0, Id, 16, 0), EChipSetAssertion) << Id;
  TLcfChipSetGraphic Without;
  EXPECT_THROW(Without.DrawTile(Board, 0, 0, 5000, 16, 0), EChipSetAssertion);
  // Tiles partly or wholly off the board are clipped.
  Graphic.DrawTile(Board, -8, 0, 4001, 16, 60);
  Graphic.DrawTile(Board, 1000, 0, 4001, 16, -1000);
}

TEST_F(ChipSetGraphicTest, AnalysisFlags) {
  // Start from the cell sheet (no index 0, no two cells alike), then clear what each check needs.
  std::vector<uint8_t> Pixels(480 * 256);
  for (int Y = 0; Y < 256; ++Y)
    for (int X = 0; X < 480; ++X) Pixels[size_t(Y * 480 + X)] = CellPixel(X, Y);
  auto Set = [&](int Left, int Top, int W, int H, uint8_t V) {
    for (int Y = Top; Y < Top + H; ++Y)
      for (int X = Left; X < Left + W; ++X) Pixels[size_t(Y * 480 + X)] = V;
  };
  Set(47, 127, 1, 1, 0);           // water: the last pixel of its second rectangle
  Set(64 + 15, 64 + 63, 1, 1, 0);  // second animated tile
  Set(6 * 8, 24 * 8, 48, 64, 0);   // autotile block 3 wholly clear, not solid
  Set(24 * 8, 0, 16, 16, 0);       // lower tile 0 clear
  Set(26 * 8, 0, 1, 1, 0);         // lower tile 1 neither
  Set(36 * 8, 16 * 8, 16, 16, 0);  // upper tile 0 clear
  // Block 5's second top tile repeats block 7's first tile and block 2's first.
  for (const CellXY& To : {CellXY{18, 8}, CellXY{0, 24}})
    for (int Y = 0; Y < 16; ++Y)
      for (int X = 0; X < 16; ++X)
        Pixels[size_t((To.second * 8 + Y) * 480 + To.first * 8 + X)] = uint8_t(170 + X + Y);
  for (int Y = 0; Y < 16; ++Y)
    for (int X = 0; X < 16; ++X) Pixels[size_t(Y * 480 + 18 * 8 + 16 + X)] = uint8_t(170 + X + Y);
  WriteImage("ChipSet", "flags", 480, 256, [&](int X, int Y) { return Pixels[size_t(Y * 480 + X)]; });
  Graphic.LoadChipSetImage("flags");

  EXPECT_FALSE(Graphic.LowerChip(0).Solid);
  EXPECT_FALSE(Graphic.LowerChip(2).Solid);
  EXPECT_TRUE(Graphic.LowerChip(3).Solid);
  EXPECT_FALSE(Graphic.LowerChip(4).Solid);
  EXPECT_TRUE(Graphic.LowerChip(5).Solid);
  EXPECT_FALSE(Graphic.LowerChip(9).Solid);
  EXPECT_TRUE(Graphic.LowerChip(10).Solid);
  EXPECT_TRUE(Graphic.LowerChip(18).Clear);
  EXPECT_FALSE(Graphic.LowerChip(18).Solid);
  EXPECT_FALSE(Graphic.LowerChip(19).Clear);
  EXPECT_FALSE(Graphic.LowerChip(19).Solid);
  EXPECT_TRUE(Graphic.LowerChip(20).Solid);
  EXPECT_TRUE(Graphic.UpperChip(0).Clear);
  EXPECT_FALSE(Graphic.UpperChip(1).Clear);

  // Block 3 (entry 9) is all index 0, so its top-left tile equals block 3's own edge tile too.
  TMatchingBlocks Expected = NoMatchingBlocks;
  Expected[9] = 9;
  Expected[11] = 8;  // the first of blocks 2 and 7 in order
  EXPECT_EQ(Graphic.MatchingBlocks(), Expected);
  EXPECT_EQ(Graphic.GetMatchingBlock(11), 8);
  EXPECT_EQ(Graphic.GetMatchingBlock(-1), -1);
  EXPECT_EQ(Graphic.GetMatchingBlock(18), -1);

  const std::pair<int32_t, bool> Opaque[] = {{0, false},    {2999, false}, {3000, true}, {3050, false},
                                             {3100, true},  {4150, false}, {4200, true}, {5000, false},
                                             {5001, false}, {5002, true},  {-1, false},  {100000, false}};
  for (const auto& [Id, Solid] : Opaque) EXPECT_EQ(Graphic.IsTileOpaque(Id), Solid) << Id;
  EXPECT_THROW(Graphic.IsTileOpaque(5144), EChipSetAssertion);
  EXPECT_THROW(Graphic.IsTileOpaque(99999), EChipSetAssertion);
}

TEST_F(ChipSetGraphicTest, OlderLookupGivesNothingPastTheTable) {
  // Every pixel opaque: every entry solid, so a 0 means the lookup found no entry.
  WriteImage("ChipSet", "solid", 480, 256, [](int, int) { return uint8_t(1); });
  Graphic.LoadChipSetImage("solid");
  // clang-format off
  const std::pair<int32_t, int32_t> Cases[] = {
      {0, 1}, {-1, 1}, {-999, 1}, {-1000, 0}, {2999, 1}, {3000, 1}, {4999, 1}, {5000, 1},
      {5143, 1}, {5144, 0}, {99999, 0}, {100000, 0}, {-100000, 0},
  };
  // clang-format on
  for (const auto& [Id, Info] : Cases) EXPECT_EQ(Graphic.GetTileInfo(Id), Info) << Id;
  EditionGuard Prime(TEdition::Prime);
  EXPECT_TRUE(Graphic.IsTileOpaque(5143));
  EXPECT_FALSE(Graphic.IsTileOpaque(5144));
}

TEST_F(ChipSetGraphicTest, ClearTilesAreSkippedOnlyOnTransparentSheets) {
  WriteImage("ChipSet", "clear", 480, 256, [](int, int) { return uint8_t(0); });
  Item->ChipSetFile = "clear";
  Graphic.SetChipSet(Item);
  for (int32_t Id : {5000, 10005}) {
    SCOPED_TRACE(Id);
    Board.FillRect({0, 0, 64, 64}, 0xFFFFFF);
    Graphic.SetTransparent(true);
    const uint64_t Before = Graphic.BlitCount();
    Graphic.DrawTile(Board, 0, 0, Id, 16, 0);
    EXPECT_EQ(Board.ScanLine(0)[0], 0xFFFF);
    EXPECT_EQ(Graphic.BlitCount(), Before);
    Graphic.SetTransparent(false);
    Graphic.DrawTile(Board, 0, 0, Id, 16, 0);
    EXPECT_EQ(Board.ScanLine(15)[15], 0);  // index 0 drawn as palette colour 0, black
    EXPECT_EQ(Board.ScanLine(16)[16], 0xFFFF);
  }
}

TEST_F(ChipSetGraphicTest, OpacityFollowsTheLevel) {
  Graphic.SetTransparencyLevel(2);
  EXPECT_EQ(Graphic.Sheet().Opacity(), 195);
  Graphic.SetTransparencyLevel(0);
  EXPECT_EQ(Graphic.Sheet().Opacity(), 255);
}

TEST_F(ChipSetGraphicTest, TheSameNameLoadsOnce) {
  UseCellSheet();
  // Marking the sheet shows whether a load replaced it.
  Graphic.Sheet().ScanLine(0)[0] = 0;
  Graphic.LoadChipSetImage("cells");
  EXPECT_EQ(Graphic.Sheet().ScanLine(0)[0], 0);
  EXPECT_TRUE(Graphic.LowerChip(0).Solid);  // the analysis did not run again either

  // A missing image passes its error on and leaves the graphic as for no image.
  EXPECT_ANY_THROW(Graphic.LoadChipSetImage("missing"));
  EXPECT_EQ(Graphic.ImageName(), "");
  EXPECT_TRUE(Graphic.LowerChip(18).Clear);
  Graphic.LoadChipSetImage("cells");
  EXPECT_EQ(Graphic.Sheet().ScanLine(0)[0], CellPixel(0, 0));

  Graphic.SetChipSet(nullptr);
  EXPECT_EQ(Graphic.ImageName(), "");
  EXPECT_EQ(Graphic.Sheet().ScanLine(0)[0], 0);
}

TEST_F(ChipSetGraphicTest, LoadingAMapHandsItsTileSetToTheGraphic) {
  WriteImage("ChipSet", "cells", 480, 256, CellPixel);
  Item->ChipSetFile = "cells";
  {
    TLcfMap Written;
    Written.ChipSetId = 1;
    Written.SaveToFile((Dir.Path() / "Game" / "Map0001.lmu").string());
  }
  TLcfMap Map;
  Map.LowerLayer.MatchingBlocks[0] = 5;
  const testkit::TPublished Database(LcfChipSet, ChipSets);
  AttachChipSetGraphic(Map, Graphic);
  Map.LoadById(1);
  EXPECT_EQ(Graphic.ChipSet(), Item);
  EXPECT_EQ(Graphic.ImageName(), "cells");
  EXPECT_EQ(Map.LowerLayer.MatchingBlocks, NoMatchingBlocks);
}

// Tiles go through colours kept per cell; whatever changes the colour table or the pixels must
// show at once, exactly as drawing the sheet onto the board directly shows it.
TEST_F(ChipSetGraphicTest, DrawnPixelsMatchTheBoardsOwnSheetDrawing) {
  WriteImage("ChipSet", "holes", 480, 256,
             [](int X, int Y) { return (X + Y) % 5 == 0 ? uint8_t(0) : CellPixel(X, Y); });
  Item->ChipSetFile = "holes";
  Graphic.SetChipSet(Item);
  TAuroraBoard Reference;
  Reference.SetSize(64, 64);
  // Taken once: only taking the sheet again tells the graphic that its pixels may have changed.
  TAuroraSheet& S = Graphic.Sheet();
  auto Background = [](TAuroraBoard& B) {
    for (int Y = 0; Y < 64; ++Y)
      for (int X = 0; X < 64; ++X) B.ScanLine(Y)[X] = uint16_t(X * 1000 + Y * 7);
  };
  // Tile 5003 (cell 30, 0) whole at (X, Y), and autotile 4001: shape 1 of block 0 at (X + 20, Y).
  auto Check = [&](const char* What, int X, int Y) {
    SCOPED_TRACE(What);
    Background(Board);
    Background(Reference);
    Graphic.DrawTile(Board, X, 0, 5003, 16, Y);
    Graphic.DrawTile(Board, X + 20, 0, 4001, 16, Y);
    Reference.DrawSheet(X, Y, {240, 0, 256, 16}, S);
    const std::pair<int, int> Quarters[4] = {{4, 16}, {3, 20}, {2, 21}, {3, 21}};
    for (int Q = 0; Q < 4; ++Q)
      Reference.DrawSheet(X + 20 + Q % 2 * 8, Y + Q / 2 * 8,
                          {Quarters[Q].first * 8, Quarters[Q].second * 8, Quarters[Q].first * 8 + 8,
                           Quarters[Q].second * 8 + 8},
                          S);
    for (int R = 0; R < 64; ++R)
      for (int C = 0; C < 64; ++C) ASSERT_EQ(Board.ScanLine(R)[C], Reference.ScanLine(R)[C]) << C << "," << R;
  };
  Check("opaque sheet", 4, 4);
  Graphic.SetTransparent(true);
  Check("transparent sheet", 4, 4);
  S.ColorControl1().SetTone(40, 150, 100, 60, true);
  Check("tone set through a kept reference", 4, 4);
  S.ColorControl2().SetFlash(31, 0, 0, 16, true);
  Check("flash", 4, 4);
  Board.SetBrightness(140);
  Reference.SetBrightness(140);
  Check("brighter board", 4, 4);
  Graphic.Sheet().ScanLine(3)[243] = 77;
  Check("pixel written", 4, 4);
  Graphic.Sheet().SetPaletteEntry(77, 1, 2, 3);
  S.RebuildColorTable();
  Check("palette entry", 4, 4);
  S.ColorControl1().SetTone(100, 100, 100, 100, false);
  Check("tone stored without rebuilding", 4, 4);
  S.RebuildColorTable();
  Check("rebuilt later", 4, 4);
  Graphic.SetTransparencyLevel(3);
  Check("blended", 4, 4);
  Graphic.SetTransparencyLevel(0);
  Check("clipped on the left", -5, 50);
}

// Every kind of tile id over many frames, drawn whole on the board (from the kept colours) and
// drawn hanging over the board's left and right edges (the board's own sheet drawing), must give
// the same pixels column for column, on opaque and transparent sheets and as the tone changes.
TEST_F(ChipSetGraphicTest, KeptTilesMatchClippedTilesForEveryKindOfId) {
  WriteImage("ChipSet", "speckled", 480, 256, [](int X, int Y) {
    return (X * 7 + Y * 3) % 11 == 0 ? uint8_t(0) : uint8_t((X * 5 + Y * 9) % 251 + 1);
  });
  Item->ChipSetFile = "speckled";
  Graphic.SetChipSet(Item);
  uint32_t Seed = 3;
  auto Next = [&Seed](int N) { return int((Seed = Seed * 1103515245 + 12345) >> 8) % N; };
  // The background of a tile's square depends only on the place within the tile.
  auto Background = [](TAuroraBoard& B, int TileX) {
    for (int Y = 0; Y < B.Height(); ++Y)
      for (int X = 0; X < B.Width(); ++X) B.ScanLine(Y)[X] = uint16_t((X - TileX + 32) * 977 + Y * 31);
  };
  TAuroraBoard Whole, Right, Left;
  Whole.SetSize(32, 16);
  Right.SetSize(32, 16);
  Left.SetSize(32, 16);
  for (int N = 0; N < 3000; ++N) {
    int32_t Id = 0;
    switch (N % 5) {
      case 0:
        Id = Next(3000);
        break;
      case 1:
        Id = 3000 + Next(3) * 50;
        break;
      case 2:
        Id = 4000 + Next(600);
        break;
      case 3:
        Id = 5000 + Next(144);
        break;
      default:
        Id = 10000 + Next(144);
        break;
    }
    const int Counter = Next(1000);
    if (N % 500 == 0) Graphic.SetTransparent(N / 500 % 2 == 1);
    if (N % 700 == 0) Graphic.Sheet().ColorControl1().SetTone(60 + Next(80), 100, 130, 90, true);
    Item->AnimationSpeed = N % 3 == 0 ? 1 : 0;
    Item->AnimationSequence = N % 7 == 0 ? 1 : 0;
    SCOPED_TRACE(::testing::Message() << "id " << Id << " counter " << Counter << " draw " << N);
    Background(Whole, 8);
    Background(Right, 17);
    Background(Left, -1);
    Graphic.DrawTile(Whole, 8, Counter, Id, 16, 0);
    Graphic.DrawTile(Right, 17, Counter, Id, 16, 0);  // past the right edge by one column
    Graphic.DrawTile(Left, -1, Counter, Id, 16, 0);   // past the left edge by one column
    for (int Y = 0; Y < 16; ++Y)
      for (int C = 0; C < 16; ++C) {
        const uint16_t Got = Whole.ScanLine(Y)[8 + C];
        const uint16_t Want = C < 15 ? Right.ScanLine(Y)[17 + C] : Left.ScanLine(Y)[C - 1];
        ASSERT_EQ(Got, Want) << "column " << C << " row " << Y;
      }
  }
}
