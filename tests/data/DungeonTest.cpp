#include "data/LD_Dungeon.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>

#include "data/LD_ChipSet.h"
#include "data/LD_MapTree.h"

namespace {

enum : int16_t {
  WallTile = 4000,  // an autotile, so the wall is fitted
  LowerFace = 5010,
  UpperFace = 5011,
  FloorTile = 5003,
  Variant1 = 5004,
  Variant2 = 5005,
};

struct TOptions {
  int32_t Mode = 0;
  bool Tall = true;
  int32_t Widening = 0;
  bool Border = true;
};

void Prepare(TLcfMap& Map, int32_t W, int32_t H, const TOptions& O) {
  Map.Width = W;
  Map.Height = H;
  Map.LowerLayer.Resize(W, H);
  Map.UpperLayer.Resize(W, H);
  Map.GeneratorMode = O.Mode;
  Map.TallWalls = O.Tall;
  Map.Widening = O.Widening;
  Map.WallBorder = O.Border;
  const int16_t Tiles[18] = {WallTile, LowerFace, UpperFace, FloorTile, Variant1, Variant2,
                             10001,    10002,     10003,     10004,     10005,    10006,
                             10007,    10008,     10009,     10010,     10011,    10012};
  std::copy(std::begin(Tiles), std::end(Tiles), Map.GeneratorTiles.begin());
}

// A seeded source that also checks it is only asked for sensible ranges.
TDungeonRandom Seeded(uint32_t Seed) {
  auto G = std::make_shared<std::mt19937>(Seed);
  return [G](int32_t N) {
    EXPECT_GT(N, 0);
    return N > 0 ? static_cast<int32_t>((*G)() % static_cast<uint32_t>(N)) : 0;
  };
}

TDungeonRandom Always(int32_t Value) {
  return [Value](int32_t N) { return Value < 0 ? N + Value : Value; };
}

bool FloorKind(int32_t Tile) { return Tile == FloorTile || Tile == Variant1 || Tile == Variant2; }

// Every anchor reaches every other over floor cells of the grid.
bool Connected(const TLcfDungeonGenerator& G, int32_t W, int32_t H) {
  std::vector<uint8_t> Seen(G.Grid.size(), 0);
  std::deque<TDungeonPoint> Queue{G.Anchors.front()};
  Seen[static_cast<size_t>(G.Anchors.front().X + G.Anchors.front().Y * W)] = 1;
  while (!Queue.empty()) {
    const TDungeonPoint P = Queue.front();
    Queue.pop_front();
    const TDungeonPoint Next[4] = {{P.X + 1, P.Y}, {P.X - 1, P.Y}, {P.X, P.Y + 1}, {P.X, P.Y - 1}};
    for (const TDungeonPoint& N : Next) {
      if (N.X < 0 || N.Y < 0 || N.X >= W || N.Y >= H) continue;
      const size_t I = static_cast<size_t>(N.X + N.Y * W);
      if (Seen[I] || G.Grid[I] == TLcfDungeonGenerator::Wall) continue;
      Seen[I] = 1;
      Queue.push_back(N);
    }
  }
  for (const TDungeonPoint& A : G.Anchors)
    if (!Seen[static_cast<size_t>(A.X + A.Y * W)]) return false;
  return true;
}

}  // namespace

TEST(Dungeon, AnchorCountAndClippedFixedPoints) {
  EXPECT_EQ(TLcfDungeonGenerator::AnchorCount(0, 20, 15), 5);
  EXPECT_EQ(TLcfDungeonGenerator::AnchorCount(3, 100, 100), 10);
  EXPECT_EQ(TLcfDungeonGenerator::AnchorCount(0, 50, 49), 5);

  TLcfMap Map;
  Prepare(Map, 20, 15, {});
  auto Start = MakeRecord<TLcfMapStartPosition>();
  Start->BoatMap = 4;
  Start->BoatX = 25;  // beyond the map: brought inside
  Start->BoatY = 3;
  Start->ShipMap = 5;  // another map: not an anchor
  Start->ShipX = 7;
  Start->ShipY = 7;
  TDungeonSite Site;
  Site.Events = {{0, 0}, {19, 14}, {-40, 900}, {6, 5}};
  Site.StartPositions = Start.get();
  Site.MapId = 4;
  Site.Hero = {9, 8};
  TLcfDungeonGenerator G(Map, Always(0));
  ASSERT_TRUE(G.GenerateLowerLayer(Site, NoMatchingBlocks));
  ASSERT_EQ(G.Anchors.size(), 9u);
  auto Has = [&](TDungeonPoint P) { return std::count(G.Anchors.begin(), G.Anchors.end(), P); };
  EXPECT_EQ(Has({1, 1}), 1);
  EXPECT_EQ(Has({18, 13}), 1);
  EXPECT_EQ(Has({1, 13}), 1);
  EXPECT_EQ(Has({6, 5}), 1);
  EXPECT_EQ(Has({9, 8}), 1);   // the hero
  EXPECT_EQ(Has({18, 3}), 1);  // the boat
  EXPECT_EQ(Has({7, 7}), 0);   // the ship starts elsewhere
  EXPECT_EQ(Has({1, 2}), 3);   // random slots: Random(18) + 1, Random(12) + 2
}

TEST(Dungeon, EveryModeStaysInsideAndKeepsItsPromises) {
  const std::pair<int32_t, int32_t> Sizes[] = {{3, 4}, {4, 5}, {7, 6}, {20, 15}, {37, 23}, {61, 50}};
  for (int32_t Mode = 0; Mode <= int32_t(TGeneratorMode::OpenArea); ++Mode)
    for (const auto& [W, H] : Sizes)
      for (uint32_t Seed = 0; Seed < 24; ++Seed) {
        SCOPED_TRACE(testing::Message() << "mode " << Mode << " size " << W << "x" << H << " seed " << Seed);
        const TOptions O{Mode, Seed % 2 == 0, static_cast<int32_t>(Seed % 3 == 0), true};
        TLcfMap Map;
        Prepare(Map, W, H, O);
        Map.RoomWidth = static_cast<int32_t>(Seed % 7);
        Map.RoomHeight = static_cast<int32_t>(Seed % 5);
        TDungeonSite Site;
        Site.Events = {{0, static_cast<int32_t>(Seed)}, {W + 3, -2}, {W / 2, H / 2}};
        Site.Hero = {static_cast<int32_t>(Seed) % W, H - 1};
        TLcfDungeonGenerator G(Map, Seeded(Seed));
        ASSERT_TRUE(G.GenerateUpperLayer(Site));
        for (const TDungeonPoint& A : G.Anchors) EXPECT_EQ(Map.UpperLayer.GetTile(A.X, A.Y), 10000);
        ASSERT_TRUE(G.GenerateLowerLayer(Site, NoMatchingBlocks));
        for (const TDungeonPoint& A : G.Anchors) {
          EXPECT_NE(G.Grid[static_cast<size_t>(A.X + A.Y * W)], TLcfDungeonGenerator::Wall);
          EXPECT_TRUE(FloorKind(Map.LowerLayer.GetTile(A.X, A.Y))) << A.X << "," << A.Y;
        }
        for (int32_t X = 0; X < W; ++X)
          for (int32_t Y : {0, H - 1}) EXPECT_EQ(G.Grid[static_cast<size_t>(X + Y * W)], 0) << X << "," << Y;
        for (int32_t Y = 0; Y < H; ++Y)
          for (int32_t X : {0, W - 1}) EXPECT_EQ(G.Grid[static_cast<size_t>(X + Y * W)], 0) << X << "," << Y;
        if (Mode != int32_t(TGeneratorMode::OpenArea)) {
          EXPECT_TRUE(Connected(G, W, H));
        }
        // Every cell holds a tile the generator paints: a wall fitted to walls, a face or a floor.
        for (int16_t T : Map.LowerLayer.Tiles)
          EXPECT_TRUE((T >= 4000 && T < 4050) || T == LowerFace || T == UpperFace || FloorKind(T)) << T;
      }
}

TEST(Dungeon, OpenAreaWithoutVariantsIsTheStoredPicture) {
  TLcfMap Map;
  Prepare(Map, 8, 7, {3, true, 0, true});
  Map.GeneratorTiles[0] = 5001;  // a plain wall, so the picture needs no fitting
  Map.FloorVariant1 = false;
  Map.FloorVariant2 = false;
  TDungeonSite Site;
  Site.Hero = {4, 4};
  // Random anchors all land on (1, 2); the eight cells around it open row 1 at columns 1, 2.
  TLcfDungeonGenerator Fixed(Map, Always(0));
  ASSERT_TRUE(Fixed.GenerateLowerLayer(Site, NoMatchingBlocks));
  const char* Picture[7] = {
      "#llUUUU#", "#..llll#", "#......#", "#......#", "#......#", "#......#", "########",
  };
  for (int32_t Y = 0; Y < 7; ++Y)
    for (int32_t X = 0; X < 8; ++X) {
      const char C = Picture[Y][X];
      const int32_t Want = C == '#' ? 5001 : C == 'l' ? LowerFace : C == 'U' ? UpperFace : FloorTile;
      EXPECT_EQ(Map.LowerLayer.GetTile(X, Y), Want) << X << "," << Y;
    }
}

TEST(Dungeon, WallsAreFittedAroundTheFloor) {
  TLcfMap Map;
  Prepare(Map, 8, 7, {3, false, 0, true});
  Map.FloorVariant1 = false;
  Map.FloorVariant2 = false;
  TDungeonSite Site;
  Site.Hero = {4, 4};
  TLcfDungeonGenerator G(Map, Always(0));
  ASSERT_TRUE(G.GenerateLowerLayer(Site, NoMatchingBlocks));
  // Walls not tall: top margin 1, floor rows 1..5, one row of faces on row 0 over columns 1..6.
  EXPECT_EQ(Map.LowerLayer.GetTile(0, 3), 4000 + 24);  // the wall beside floor on its right: mask 70
  EXPECT_EQ(Map.LowerLayer.GetTile(3, 6), 4000 + 20);  // floor above it: mask 35
  EXPECT_EQ(Map.LowerLayer.GetTile(0, 6), 4000 + 2);   // only the top-right corner: mask 2
  EXPECT_EQ(Map.LowerLayer.GetTile(3, 0), LowerFace);
  EXPECT_EQ(Map.LowerLayer.GetTile(0, 0), 4000 + 24);  // a face on its right: mask 70
  EXPECT_EQ(Map.LowerLayer.GetTile(7, 0), 4000 + 16);  // a face on its left: mask 25
}

TEST(Dungeon, PassagesTakeTheirFormFromTheDraw) {
  TLcfMap Map;
  Prepare(Map, 16, 16, {0, true, 0, true});
  TDungeonSite Site;
  // With every draw 0, the shuffle puts the last random anchor (1, 2) first, then the events
  // and the hero: legs (1, 2) -> (10, 8) -> (4, 12) -> (4, 12) -> (1, 2), all of the first form.
  Site.Events = {{10, 8}, {4, 12}};
  Site.Hero = {4, 12};
  TLcfDungeonGenerator G(Map, Always(0));
  ASSERT_TRUE(G.GenerateLowerLayer(Site, NoMatchingBlocks));
  ASSERT_EQ(G.Anchors.front(), (TDungeonPoint{1, 2}));
  auto Floor = [&](int32_t X, int32_t Y) { return G.Grid[static_cast<size_t>(X + Y * 16)] != 0; };
  // Going right: along the start row, then down the end column.
  for (int32_t X = 1; X <= 10; ++X) EXPECT_TRUE(Floor(X, 2)) << X;
  for (int32_t Y = 2; Y <= 8; ++Y) EXPECT_TRUE(Floor(10, Y)) << Y;
  // Going left: along the end row, then along the start column.
  for (int32_t X = 4; X <= 10; ++X) EXPECT_TRUE(Floor(X, 12)) << X;
  for (int32_t Y = 8; Y <= 12; ++Y) EXPECT_TRUE(Floor(10, Y)) << Y;
  for (int32_t Y = 2; Y <= 12; ++Y) EXPECT_TRUE(Floor(4, Y)) << Y;
  // The corners of the second form stay wall.
  EXPECT_FALSE(Floor(7, 8));
  EXPECT_FALSE(Floor(1, 6));
  EXPECT_FALSE(Floor(7, 9));

  // Draws of 1 take the second form: the first leg runs down column 1, then along row 8.
  TLcfMap Second;
  Prepare(Second, 16, 16, {0, true, 0, true});
  TLcfDungeonGenerator G2(Second, [](int32_t N) { return N == 2 ? 1 : 0; });
  ASSERT_TRUE(G2.GenerateLowerLayer(Site, NoMatchingBlocks));
  auto Floor2 = [&](int32_t X, int32_t Y) { return G2.Grid[static_cast<size_t>(X + Y * 16)] != 0; };
  for (int32_t Y = 2; Y <= 8; ++Y) EXPECT_TRUE(Floor2(1, Y)) << Y;
  for (int32_t X = 1; X <= 10; ++X) EXPECT_TRUE(Floor2(X, 8)) << X;
  EXPECT_FALSE(Floor2(7, 2));
}

TEST(Dungeon, MazeRowsFollowTheVerticalStep) {
  struct TCase {
    bool Tall;
    int32_t Widening;
    int32_t Step;
  };
  const TCase Cases[] = {{false, 0, 6}, {false, 1, 5}, {true, 0, 8}, {true, 1, 6}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Step);
    TLcfMap Map;
    Prepare(Map, 20, 21, {2, C.Tall, C.Widening, true});
    TDungeonSite Site;
    Site.Hero = {18, 19};  // where every random anchor lands with the largest draws
    // Every pick keeps the walker's direction, so each row walker runs to the border.
    TLcfDungeonGenerator G(Map, Always(-1));
    ASSERT_TRUE(G.GenerateLowerLayer(Site, NoMatchingBlocks));
    auto RowFloor = [&](int32_t Y) {
      int32_t N = 0;
      for (int32_t X = 1; X <= 18; ++X) N += G.Grid[static_cast<size_t>(X + Y * 20)] != 0;
      return N;
    };
    EXPECT_EQ(RowFloor(1), 18);
    EXPECT_EQ(RowFloor(1 + C.Step), 18);
    // Widening copies the floor of each row into the row above it.
    for (int32_t Y = 2; Y < 1 + C.Step - (C.Widening > 0 ? 1 : 0); ++Y) EXPECT_EQ(RowFloor(Y), 0) << Y;
  }
}

TEST(Dungeon, DecorationsKeepOffAnchorsAndEachOther) {
  TLcfMap Map;
  Prepare(Map, 8, 8, {3, false, 0, true});
  Map.Decoration2 = false;
  Map.Decoration3 = false;
  TDungeonSite Site;
  Site.Hero = {1, 2};  // every anchor on (1, 2)
  {
    TLcfDungeonGenerator G(Map, Always(0));  // the flag is set at every try
    ASSERT_TRUE(G.GenerateUpperLayer(Site));
    const char* Picture[8] = {
        "........",  //
        "..ABAB..",  // none at (1, 1): its bottom-left would cover the anchor at (1, 2)
        "..CDCD..",  //
        ".ABABAB.",  //
        ".CDCDCD.",  //
        ".ABABAB.",  //
        ".CDCDCD.",  //
        "........",
    };
    for (int32_t Y = 0; Y < 8; ++Y)
      for (int32_t X = 0; X < 8; ++X) {
        const char C = Picture[Y][X];
        const int32_t Want = C >= 'A' && C <= 'D' ? 10001 + (C - 'A') : 10000;
        EXPECT_EQ(Map.UpperLayer.GetTile(X, Y), Want) << X << "," << Y;
      }
  }
  // A decoration whose bottom-left tile is see-through may stand over the anchor: only the
  // tiles that land on a cell are checked against it, and the see-through one is not written.
  Map.GeneratorTiles[8] = 10000;
  TLcfDungeonGenerator G(Map, Always(0));
  ASSERT_TRUE(G.GenerateUpperLayer(Site));
  EXPECT_EQ(Map.UpperLayer.GetTile(1, 1), 10001);
  EXPECT_EQ(Map.UpperLayer.GetTile(2, 1), 10002);
  EXPECT_EQ(Map.UpperLayer.GetTile(1, 2), 10000);
  EXPECT_EQ(Map.UpperLayer.GetTile(2, 2), 10004);

  // Other modes leave the upper layer empty.
  Map.GeneratorMode = int32_t(TGeneratorMode::RoomsAndPassages);
  ASSERT_TRUE(G.GenerateUpperLayer(Site));
  for (int16_t T : Map.UpperLayer.Tiles) EXPECT_EQ(T, 10000);
}

TEST(Dungeon, SmallMapsAndStrayRandomSourcesAreHandled) {
  for (const auto& [W, H] : {std::pair{2, 10}, std::pair{10, 3}, std::pair{0, 0}}) {
    TLcfMap Map;
    Prepare(Map, W, H, {0, true, 0, true});
    const auto Before = Map.LowerLayer.Tiles;
    TLcfDungeonGenerator G(Map, Seeded(1));
    EXPECT_FALSE(G.GenerateLowerLayer({}, NoMatchingBlocks));
    EXPECT_FALSE(G.GenerateUpperLayer({}));
    EXPECT_EQ(Map.LowerLayer.Tiles, Before);
  }
  // A source that answers outside 0..N-1 cannot push the generator off the map.
  for (int32_t Mode = 0; Mode <= int32_t(TGeneratorMode::OpenArea); ++Mode) {
    TLcfMap Map;
    Prepare(Map, 9, 9, {Mode, true, 1, true});
    uint32_t K = 0;
    TLcfDungeonGenerator G(Map, [&K](int32_t N) { return (K++ % 2) ? N + 7 : -5; });
    EXPECT_TRUE(G.GenerateUpperLayer({}));
    EXPECT_TRUE(G.GenerateLowerLayer({}, NoMatchingBlocks));
  }
}
