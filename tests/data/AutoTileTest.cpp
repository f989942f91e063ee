#include "data/LD_AutoTile.h"

#include <gtest/gtest.h>

#include "data/LD_ChipSet.h"
#include "data/LD_Map.h"

namespace {

// A layer of one id everywhere, not looping.
TLcfMapLayer LayerOf(int32_t Width, int32_t Height, int32_t Id) {
  TLcfMapLayer L(0, nullptr);
  L.Resize(Width, Height);
  std::fill(L.Tiles.begin(), L.Tiles.end(), static_cast<int16_t>(Id));
  return L;
}

// Fits the middle of a 3 x 3 layer whose ring is Ring except where Around says otherwise
// (row order: top-left, top, top-right, left, right, bottom-left, bottom, bottom-right).
int32_t FitMiddle(int32_t Id, std::array<int32_t, 8> Around,
                  const TMatchingBlocks& Matching = NoMatchingBlocks) {
  TLcfMapLayer L = LayerOf(3, 3, 0);
  L.MatchingBlocks = Matching;
  const int32_t Pos[8][2] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}};
  for (int I = 0; I < 8; ++I) L.SetTile(Pos[I][0], Pos[I][1], Around[I]);
  L.FitTile(1, 1, true, 0xFF, Id);
  return L.GetTile(1, 1);
}

std::array<int32_t, 8> All(int32_t Id) { return {Id, Id, Id, Id, Id, Id, Id, Id}; }

}  // namespace

TEST(AutoTileMasks, EveryMaskFollowsTheCornerRule) {
  for (int M = 0; M < 256; ++M) {
    SCOPED_TRACE(M);
    const uint8_t V = AutoTileMaskVariant[static_cast<size_t>(M)];
    ASSERT_LT(V, 47);
    const uint8_t C = AutoTileVariantMask[V];
    // Edges as given; a corner set when it was set or when one of its edges is.
    EXPECT_EQ(C & 0xF0, M & 0xF0);
    const bool L = M & MaskLeft, T = M & MaskTop, R = M & MaskRight, B = M & MaskBottom;
    EXPECT_EQ(bool(C & MaskTopLeft), bool(M & MaskTopLeft) || L || T);
    EXPECT_EQ(bool(C & MaskTopRight), bool(M & MaskTopRight) || T || R);
    EXPECT_EQ(bool(C & MaskBottomRight), bool(M & MaskBottomRight) || R || B);
    EXPECT_EQ(bool(C & MaskBottomLeft), bool(M & MaskBottomLeft) || B || L);
  }
  const std::pair<int, int> Known[] = {{0, 0}, {15, 15}, {16, 16}, {17, 16}, {25, 16}, {255, 46}, {128, 28}};
  for (const auto& [M, V] : Known) EXPECT_EQ(AutoTileMaskVariant[static_cast<size_t>(M)], V) << M;
  // Variant, mask, variant.
  for (uint8_t V = 0; V < 47; ++V) EXPECT_EQ(AutoTileMaskVariant[AutoTileVariantMask[V]], V);
}

TEST(FitTile, VariantsFromNeighbours) {
  struct TCase {
    const char* Name;
    int32_t Id;
    std::array<int32_t, 8> Around;
    int32_t Expected;
  };
  std::array<int32_t, 8> LeftAutotile = All(0);
  LeftAutotile[3] = 4050;
  std::array<int32_t, 8> LeftWater1 = All(0);
  LeftWater1[3] = 1000;
  std::array<int32_t, 8> DeepTopLeft = All(0);
  DeepTopLeft[0] = DeepTopLeft[1] = DeepTopLeft[3] = 2000;
  std::array<int32_t, 8> ShallowTopLeft = All(2000);
  ShallowTopLeft[0] = ShallowTopLeft[1] = ShallowTopLeft[3] = 0;
  std::array<int32_t, 8> ShallowAbove = All(2000);
  ShallowAbove[0] = ShallowAbove[1] = ShallowAbove[2] = 0;
  const TCase Cases[] = {
      {"water among water", 17, All(0), 0},
      {"water beside an autotile", 0, LeftAutotile, 16},
      {"water beside other water", 0, LeftWater1, 0},
      {"variant 49 is variant 0", 49, All(0), 0},
      {"autotile among its own", 4010, All(4000), 4000},
      {"autotile among others", 4000, All(4050), 4046},
      {"autotile among plain tiles", 4000, All(5000), 4046},
      {"autotile among water", 4000, All(0), 4046},
      {"plain tile", 5003, All(4000), 5003},
      {"upper tile", 10003, All(4000), 10003},
      // Shallow water under deep water on top, left and top-left: the top-left corner shore.
      {"shore of shallow water", 0, DeepTopLeft, 50},
      // Deep water with shallow water top-left; along the top alone there is no corner.
      {"shore of deep water", 2000, ShallowTopLeft, 2050},
      {"deep water under shallow water", 2000, ShallowAbove, 2000},
  };
  for (const auto& C : Cases) EXPECT_EQ(FitMiddle(C.Id, C.Around), C.Expected) << C.Name;

  // Block 7's edge joins block 6: no mask bit between them.
  TMatchingBlocks Matching = NoMatchingBlocks;
  Matching[7] = 6;
  EXPECT_EQ(FitMiddle(4000, All(4050), Matching), 4000);
  EXPECT_EQ(FitMiddle(4050, All(4000), Matching), 4096);
}

TEST(FitTile, KeepMaskKeepsTheOldBits) {
  // Variant 16 has mask 25 (left, bottom-left, top-left); recomputing only the top bits among
  // neighbours of the same block leaves the left ones.
  TLcfMapLayer L = LayerOf(3, 3, 4000);
  L.FitTile(1, 1, true, MaskTop | MaskTopLeft | MaskTopRight, 4016);
  EXPECT_EQ(L.GetTile(1, 1), 4000 + AutoTileMaskVariant[MaskLeft | MaskBottomLeft]);
  L.FitTile(1, 1, false, 0xFF, 4049);
  EXPECT_EQ(L.GetTile(1, 1), 4000);
  L.FitTile(3, 1, true, 0xFF, 4049);  // outside: nothing
  EXPECT_EQ(L.GetTile(2, 1), 4000);
}

TEST(FitTile, MapEdgesCountAsTheSameGround) {
  // Deep water filling a map that does not loop: no shore at the edges, none at the corners.
  TLcfMapLayer L = LayerOf(4, 3, 2000);
  for (int32_t Y = 0; Y < 3; ++Y)
    for (int32_t X = 0; X < 4; ++X) L.FitTile(X, Y, true, 0xFF, 2000);
  for (int16_t T : L.Tiles) EXPECT_EQ(T, 2000);
  // Looping: the far column is a neighbour.
  L.HorizontalLoop = 1;
  L.SetTile(3, 1, 4000);
  L.FitTileWrapped(4, 1, true, 0xFF, 2000);
  EXPECT_EQ(L.GetTile(0, 1), 2000 + AutoTileMaskVariant[MaskLeft]);
}

TEST(PaintTile, RefitsNeighboursInsideTheLayer) {
  TLcfMapLayer L = LayerOf(3, 3, 4000);
  L.CurrentTile = 4050;
  L.PaintTile(0, 0);
  // Only the neighbours inside the layer differ; beyond the edge counts as the same.
  EXPECT_EQ(L.GetTile(0, 0), 4050 + AutoTileMaskVariant[MaskRight | MaskBottom | MaskBottomRight]);
  // Each neighbour gets the bits that face the painted corner.
  EXPECT_EQ(L.GetTile(1, 0), 4000 + AutoTileMaskVariant[MaskLeft]);
  EXPECT_EQ(L.GetTile(0, 1), 4000 + AutoTileMaskVariant[MaskTop]);
  EXPECT_EQ(L.GetTile(1, 1), 4000 + AutoTileMaskVariant[MaskTopLeft]);
  EXPECT_EQ(L.GetTile(2, 2), 4000);
  // Painting back clears those bits again.
  L.CurrentTile = 4000;
  L.PaintTile(0, 0);
  for (int16_t T : L.Tiles) EXPECT_EQ(T, 4000);
}

TEST(SetTileChecked, IgnoresCellsOutside) {
  TLcfMapLayer L = LayerOf(4, 3, 0);
  std::vector<int16_t> Copy(12, 0);
  L.SetTileChecked(Copy, 3, 2, 7);
  L.SetTileChecked(Copy, 4, 0, 8);
  L.SetTileChecked(Copy, -1, 1, 8);
  L.SetTileChecked(Copy, 0, 3, 8);
  EXPECT_EQ(Copy, (std::vector<int16_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7}));
  L.Fill();
  EXPECT_EQ(L.GetTile(3, 2), 0);
}
