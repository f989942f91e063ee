// The random dungeon generator: a map unit marked as generated gets new layers each time it is
// entered, walls and floor in one of four modes on the lower layer and 2 x 2 decorations on the
// upper one, around anchor points taken from the events, the vehicles and the hero.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "data/LD_Map.h"

class TLcfMapStartPosition;

struct TDungeonPoint {
  int32_t X = 0;
  int32_t Y = 0;
  bool operator==(const TDungeonPoint&) const = default;
};

// Random(N): 0 .. N-1. The game passes its own generator; tests pass a fixed sequence.
using TDungeonRandom = std::function<int32_t(int32_t)>;

// Where the generated map's fixed points are.
struct TDungeonSite {
  std::vector<TDungeonPoint> Events;                     // every map event's position, in list order
  const TLcfMapStartPosition* StartPositions = nullptr;  // vehicles starting on this map
  int32_t MapId = 0;
  TDungeonPoint Hero;
};

class TLcfDungeonGenerator {
 public:
  // Working grid of the lower layer: a cell is wall (0) or one of the floors.
  enum : int16_t { Wall = 0, Floor = 1, FloorVariant1 = 2, FloorVariant2 = 3 };
  static constexpr int32_t Unmarked = 32767;
  // Smallest map the generator works on: random anchors need a column and a row inside.
  static constexpr int32_t MinWidth = 3;
  static constexpr int32_t MinHeight = 4;

  TLcfDungeonGenerator(TLcfMap& Map, TDungeonRandom Random);

  // Each returns false, leaving the layer as it was, for a map smaller than the minimum.
  bool GenerateUpperLayer(const TDungeonSite& Site);
  bool GenerateLowerLayer(const TDungeonSite& Site, const TMatchingBlocks& Matching);

  // Of the last call, for whoever wants to look: the anchors and the working grid.
  std::vector<TDungeonPoint> Anchors;
  std::vector<int16_t> Grid;

  // Number of anchors: the events, one more per 100 of width plus height, and five.
  static int32_t AnchorCount(int32_t Events, int32_t Width, int32_t Height) {
    return Events + (Width + Height) / 100 + 5;
  }
  int32_t TopMargin() const { return FMap.TallWalls ? 2 : 1; }

 private:
  int32_t Rand(int32_t N);
  void MakeAnchors(const TDungeonSite& Site);
  bool Inside(int32_t X, int32_t Y) const { return X >= 0 && Y >= 0 && X < FWidth && Y < FHeight; }
  // Outside the map every cell is wall, and writes there are dropped.
  int16_t Cell(int32_t X, int32_t Y) const;
  void SetCell(int32_t X, int32_t Y, int16_t V);
  bool IsFloor(int32_t X, int32_t Y) const { return Cell(X, Y) != Wall; }

  void JoinAnchors();
  void Passage(TDungeonPoint From, TDungeonPoint To, TDungeonPoint& Recorded);
  void RoomsAndPassages();
  void CarveRoom(int32_t X, int32_t Y, int32_t Marker);
  void Maze();
  void Walk(int32_t X, int32_t Y, int32_t Start, int32_t HorizontalStep, int32_t VerticalStep);
  void SetBorder(int16_t V);
  void Paint(TLcfMapLayer& Layer, int32_t X, int32_t Y, int32_t Tile);

  TLcfMap& FMap;
  TDungeonRandom FRandom;
  int32_t FWidth = 0;
  int32_t FHeight = 0;
  std::vector<int32_t> FMarkers;
};
