#include "data/LD_Dungeon.h"

#include <algorithm>
#include <utility>

#include "data/LD_MapTree.h"

namespace {

// Directions of the maze walkers, as the map's: 0 up, 1 right, 2 down, 3 left; one step
// clockwise is the next number.
constexpr int32_t StepX[4] = {0, 1, 0, -1};
constexpr int32_t StepY[4] = {-1, 0, 1, 0};

int32_t ClampTo(int32_t V, int32_t Low, int32_t High) { return std::max(Low, std::min(V, High)); }

}  // namespace

TLcfDungeonGenerator::TLcfDungeonGenerator(TLcfMap& Map, TDungeonRandom Random)
    : FMap(Map), FRandom(std::move(Random)) {}

int32_t TLcfDungeonGenerator::Rand(int32_t N) {
  if (N <= 0) return 0;
  // A source that strays out of range is brought back rather than trusted with an index.
  return ClampTo(FRandom(N), 0, N - 1);
}

int16_t TLcfDungeonGenerator::Cell(int32_t X, int32_t Y) const {
  if (!Inside(X, Y)) return Wall;
  return Grid[static_cast<size_t>(X) + static_cast<size_t>(Y) * static_cast<size_t>(FWidth)];
}

void TLcfDungeonGenerator::SetCell(int32_t X, int32_t Y, int16_t V) {
  if (!Inside(X, Y)) return;
  Grid[static_cast<size_t>(X) + static_cast<size_t>(Y) * static_cast<size_t>(FWidth)] = V;
}

void TLcfDungeonGenerator::MakeAnchors(const TDungeonSite& Site) {
  const int32_t Events = static_cast<int32_t>(Site.Events.size());
  const int32_t N = AnchorCount(Events, FWidth, FHeight);
  Anchors.assign(static_cast<size_t>(N), TDungeonPoint{});
  // Fixed points are kept off the map's outer ring (an event on it counts one step inside),
  // and points beyond the map are brought onto it.
  auto Inward = [&](TDungeonPoint P) {
    return TDungeonPoint{ClampTo(P.X, 1, FWidth - 2), ClampTo(P.Y, 1, FHeight - 2)};
  };
  for (int32_t I = 0; I < Events; ++I)
    Anchors[static_cast<size_t>(I)] = Inward(Site.Events[static_cast<size_t>(I)]);
  for (int32_t I = Events; I < N; ++I) {
    Anchors[static_cast<size_t>(I)].X = Rand(FWidth - 2) + 1;
    Anchors[static_cast<size_t>(I)].Y = Rand(FHeight - 3) + 2;
  }
  if (Site.StartPositions)
    for (int32_t Kind = 1; Kind <= 3; ++Kind)
      if (Site.StartPositions->MapOf(Kind) == Site.MapId)
        Anchors[static_cast<size_t>(Events) + static_cast<size_t>(Kind)] =
            Inward({Site.StartPositions->XOf(Kind), Site.StartPositions->YOf(Kind)});
  // Both layers keep the hero's place: the lower one as floor, the upper one free of decorations.
  Anchors[static_cast<size_t>(Events)] = Inward(Site.Hero);
  for (int32_t J = 0; J < N; ++J)
    std::swap(Anchors[static_cast<size_t>(J)], Anchors[static_cast<size_t>(Rand(N))]);
}

// ---- Upper layer

bool TLcfDungeonGenerator::GenerateUpperLayer(const TDungeonSite& Site) {
  TLcfMapLayer& Layer = FMap.UpperLayer;
  if (Layer.Width < MinWidth || Layer.Height < MinHeight) return false;
  FWidth = Layer.Width;
  FHeight = Layer.Height;
  MakeAnchors(Site);
  Layer.Fill();
  Grid.assign(static_cast<size_t>(FWidth) * static_cast<size_t>(FHeight), 0);
  if (FMap.GeneratorMode != int32_t(TGeneratorMode::OpenArea)) return true;

  for (const TDungeonPoint& A : Anchors) SetCell(A.X, A.Y, 1);
  const int32_t Fill = Layer.FillValue;
  const int32_t Chance[3] = {32, 64, 128};
  const bool Used[3] = {true, FMap.Decoration2, FMap.Decoration3};
  bool Place = false;  // carries on from cell to cell and kind to kind until a check clears it
  for (int32_t Y = TopMargin(); Y <= FHeight - 3; ++Y) {
    for (int32_t X = 1; X <= FWidth - 3; ++X) {
      for (int32_t Kind = 0; Kind < 3; ++Kind) {
        if (Used[Kind] && Rand(Chance[Kind]) == 0) Place = true;
        const int32_t First = 6 + 4 * Kind;
        const int32_t Tiles[4] = {FMap.GeneratorTile(First), FMap.GeneratorTile(First + 1),
                                  FMap.GeneratorTile(First + 2), FMap.GeneratorTile(First + 3)};
        const TDungeonPoint At[4] = {{X, Y}, {X + 1, Y}, {X, Y + 1}, {X + 1, Y + 1}};
        // Each cell is checked against the tile that would land on it.
        if (Cell(X, Y) != 0) Place = false;
        for (int I = 1; I < 4; ++I)
          if (Cell(At[I].X, At[I].Y) != 0 && Tiles[I] != Fill) Place = false;
        if (!Place) continue;
        for (int I = 0; I < 4; ++I) {
          if (Tiles[I] == Fill) continue;  // leaves whatever the cell holds
          Layer.SetTile(At[I].X, At[I].Y, Tiles[I]);
          SetCell(At[I].X, At[I].Y, static_cast<int16_t>(Tiles[I]));
        }
      }
    }
  }
  return true;
}

// ---- Lower layer

void TLcfDungeonGenerator::Paint(TLcfMapLayer& Layer, int32_t X, int32_t Y, int32_t Tile) {
  if (!Layer.Contains(X, Y)) return;
  Layer.CurrentTile = static_cast<int16_t>(Tile);
  Layer.PaintTile(X, Y);
}

void TLcfDungeonGenerator::Passage(TDungeonPoint From, TDungeonPoint To, TDungeonPoint& Recorded) {
  Recorded = To;
  bool FirstForm = From.X == To.X || From.Y == To.Y;
  if (!FirstForm) FirstForm = Rand(2) == 0;
  // Drawn from the left point to the right one, then from the top down.
  const TDungeonPoint& Left = To.X >= From.X ? From : To;
  const TDungeonPoint& Right = To.X >= From.X ? To : From;
  // The first form turns at the right point's column, the second at the left point's.
  const int32_t Row = FirstForm ? Left.Y : Right.Y;
  const int32_t Column = FirstForm ? Right.X : Left.X;
  for (int32_t X = Left.X; X <= Right.X; ++X) {
    SetCell(X, Row, Floor);
    if (FirstForm && Rand(16) == 15) Recorded = {X, Row};
  }
  for (int32_t Y = std::min(From.Y, To.Y); Y <= std::max(From.Y, To.Y); ++Y) SetCell(Column, Y, Floor);
}

void TLcfDungeonGenerator::JoinAnchors() {
  TDungeonPoint Recorded = Anchors.front();
  for (size_t J = 0; J + 1 < Anchors.size(); ++J) Passage(Recorded, Anchors[J + 1], Recorded);
}

void TLcfDungeonGenerator::CarveRoom(int32_t X, int32_t Y, int32_t Marker) {
  const int32_t HalfW = ClampTo(FMap.RoomWidth, 0, 2 * MaxMapSide) / 2;
  const int32_t HalfH = ClampTo(FMap.RoomHeight, 0, 2 * MaxMapSide) / 2;
  const int32_t Left = std::max(0, X - Rand(2) - HalfW);
  const int32_t Top = std::max(0, Y - Rand(2) - HalfH);
  const int32_t Right = std::min(X + Rand(2) + HalfW, FWidth - 1);
  const int32_t Bottom = std::min(Y + Rand(2) + HalfH, FHeight - 1);
  for (int32_t RY = Top; RY <= Bottom; ++RY)
    for (int32_t RX = Left; RX <= Right; ++RX)
      FMarkers[static_cast<size_t>(RX) + static_cast<size_t>(RY) * static_cast<size_t>(FWidth)] = Marker;
}

void TLcfDungeonGenerator::RoomsAndPassages() {
  auto Marker = [&](int32_t X, int32_t Y) -> int32_t& {
    return FMarkers[static_cast<size_t>(X) + static_cast<size_t>(Y) * static_cast<size_t>(FWidth)];
  };
  auto Mark = [&](int32_t X, int32_t Y, int32_t M) {
    // A path that crosses another gets a room at the crossing, in the crossing path's marker.
    if (Marker(X, Y) != Unmarked && Marker(X, Y) != M) CarveRoom(X, Y, M);
    Marker(X, Y) = M;
  };
  for (size_t J = 0; J + 1 < Anchors.size(); ++J) {
    const TDungeonPoint S = Anchors[J];
    const TDungeonPoint E = Anchors[J + 1];
    const int32_t M = 30000 + static_cast<int32_t>(J);
    const int32_t DX = E.X > S.X ? 1 : -1;
    const int32_t DY = E.Y > S.Y ? 1 : -1;
    // Along the start row to the end column, then along that column; both anchors are left to
    // their own rooms.
    for (int32_t X = S.X + DX; E.X != S.X && X != E.X + DX; X += DX)
      if (!(X == E.X && S.Y == E.Y)) Mark(X, S.Y, M);
    for (int32_t Y = S.Y + DY; E.Y != S.Y && Y != E.Y; Y += DY) Mark(E.X, Y, M);
  }
  for (size_t J = 0; J < Anchors.size(); ++J) CarveRoom(Anchors[J].X, Anchors[J].Y, static_cast<int32_t>(J));
  for (int32_t Y = 0; Y < FHeight; ++Y)
    for (int32_t X = 0; X < FWidth; ++X)
      if (Marker(X, Y) != Unmarked) SetCell(X, Y, Floor);
}

void TLcfDungeonGenerator::SetBorder(int16_t V) {
  for (int32_t X = 0; X < FWidth; ++X) {
    SetCell(X, 0, V);
    SetCell(X, FHeight - 1, V);
  }
  for (int32_t Y = 0; Y < FHeight; ++Y) {
    SetCell(0, Y, V);
    SetCell(FWidth - 1, Y, V);
  }
}

void TLcfDungeonGenerator::Walk(int32_t X, int32_t Y, int32_t Start, int32_t HorizontalStep,
                                int32_t VerticalStep) {
  int32_t Previous = -1;
  for (;;) {
    int32_t D = Rand(8);
    if (D >= 4) D = Start;
    if (Previous < 0 && D != Start) return;
    if (Previous >= 0 && D == (Previous + 2) % 4) D = (D + 1) % 4;
    const int32_t Length = D % 2 == 1 ? HorizontalStep : VerticalStep;
    for (int32_t I = 0; I < Length; ++I) {
      const int32_t CX = X + StepX[D] * I;
      const int32_t CY = Y + StepY[D] * I;
      // The map's edge ends a walker as a floor cell does.
      if (!Inside(CX, CY) || Cell(CX, CY) != Wall) return;
      SetCell(CX, CY, Floor);
    }
    X += StepX[D] * Length;
    Y += StepY[D] * Length;
    Previous = D;
  }
}

void TLcfDungeonGenerator::Maze() {
  SetBorder(Floor);
  const int32_t HorizontalStep = 4;
  const int32_t VerticalStep = FMap.TallWalls ? (FMap.Widening > 0 ? 6 : 8) : (FMap.Widening > 0 ? 5 : 6);
  for (int32_t Y = 1; Y < FHeight - 1; Y += VerticalStep) {
    Walk(1, Y, 1, HorizontalStep, VerticalStep);
    Walk((FWidth - 2) / 4 * 4 + 1, Y, 3, HorizontalStep, VerticalStep);
  }
  for (int32_t X = 1; X < FWidth - 1; X += 4) {
    Walk(X, 1, 2, HorizontalStep, VerticalStep);
    Walk(X, (FHeight - 2) / 4 * 4 + 1, 0, HorizontalStep, VerticalStep);
  }
  JoinAnchors();
  SetBorder(Wall);
}

bool TLcfDungeonGenerator::GenerateLowerLayer(const TDungeonSite& Site, const TMatchingBlocks& Matching) {
  TLcfMapLayer& Layer = FMap.LowerLayer;
  if (Layer.Width < MinWidth || Layer.Height < MinHeight) return false;
  FWidth = Layer.Width;
  FHeight = Layer.Height;
  Layer.MatchingBlocks = Matching;
  MakeAnchors(Site);

  // 1. Walls everywhere.
  const int32_t WallTile = FMap.GeneratorTile(0);
  std::fill(Layer.Tiles.begin(), Layer.Tiles.end(), static_cast<int16_t>(WallTile));
  Grid.assign(static_cast<size_t>(FWidth) * static_cast<size_t>(FHeight), Wall);
  FMarkers.assign(Grid.size(), Unmarked);

  // 2. Floor by mode.
  switch (TGeneratorMode(FMap.GeneratorMode)) {
    case TGeneratorMode::Passages:
      JoinAnchors();
      break;
    case TGeneratorMode::RoomsAndPassages:
      RoomsAndPassages();
      break;
    case TGeneratorMode::Maze:
      Maze();
      break;
    case TGeneratorMode::OpenArea:
      for (int32_t Y = TopMargin(); Y < FHeight; ++Y)
        for (int32_t X = 1; X < FWidth; ++X) SetCell(X, Y, Floor);
      break;
    default:
      break;
  }

  // 3. The wall fitted to itself.
  for (int32_t Y = 0; Y < FHeight; ++Y)
    for (int32_t X = 0; X < FWidth; ++X) Paint(Layer, X, Y, WallTile);

  // 4. Passages two wide.
  if (FMap.Widening > 0) {
    for (int32_t Y = 1; Y <= FHeight - 1; ++Y)
      for (int32_t X = 1; X <= FWidth - 2; ++X)
        if (IsFloor(X + 1, Y)) SetCell(X, Y, Cell(X + 1, Y));
    for (int32_t Y = 1; Y <= FHeight - 2; ++Y)
      for (int32_t X = 1; X <= FWidth - 1; ++X)
        if (IsFloor(X, Y + 1)) SetCell(X, Y, Cell(X, Y + 1));
  }

  // 5. Room to move around every anchor.
  for (const TDungeonPoint& A : Anchors)
    for (int32_t DY = -1; DY <= 1; ++DY)
      for (int32_t DX = -1; DX <= 1; ++DX)
        if (DX != 0 || DY != 0) SetCell(A.X + DX, A.Y + DY, Floor);

  // 6. The wall border.
  if (FMap.WallBorder) SetBorder(Wall);

  // 7. Anchors are floor whatever came before.
  for (const TDungeonPoint& A : Anchors) SetCell(A.X, A.Y, Floor);

  // 8. Floor variants.
  for (int32_t Y = 0; Y < FHeight; ++Y)
    for (int32_t X = 0; X < FWidth; ++X) {
      if (Cell(X, Y) != Floor) continue;
      const int32_t R = Rand(16);
      if (R >= 1 && R <= 3 && FMap.FloorVariant1)
        SetCell(X, Y, FloorVariant1);
      else if (R == 4 && FMap.FloorVariant2)
        SetCell(X, Y, FloorVariant2);
    }

  // 9. Floor painted.
  for (int32_t Y = 0; Y < FHeight; ++Y)
    for (int32_t X = 0; X < FWidth; ++X) {
      const int16_t C = Cell(X, Y);
      if (C != Wall) Paint(Layer, X, Y, FMap.GeneratorTile(3 + (C - Floor)));
    }

  // 10. Wall faces above floor. They go to the layer only: the grid stays walls and floor, so
  // every face is decided on the same picture whatever the order.
  const int32_t FloorTile = FMap.GeneratorTile(3);
  for (int32_t Y = 1; Y < FHeight; ++Y)
    for (int32_t X = 0; X < FWidth; ++X) {
      if (!IsFloor(X, Y) || IsFloor(X, Y - 1)) continue;
      if (IsFloor(X, Y - 2)) {
        Paint(Layer, X, Y - 1, FloorTile);
      } else if (!FMap.TallWalls) {
        Paint(Layer, X, Y - 1, FMap.GeneratorTile(1));
      } else if (IsFloor(X, Y - 3)) {
        Paint(Layer, X, Y - 1, FloorTile);
        Paint(Layer, X, Y - 2, FloorTile);
      } else {
        Paint(Layer, X, Y - 1, FMap.GeneratorTile(1));
        Paint(Layer, X, Y - 2, FMap.GeneratorTile(2));
      }
    }
  return true;
}
