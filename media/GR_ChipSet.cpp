/*
 * Turns tile ids into four 8 x 8 quarter cells of the chip-set sheet and draws them onto a board.
 * LoadChipSetImage loads the picture, and Analyse fills the lower and upper tables with each
 * entry's origin cell, its matching autotile block, and whether its pixels are all clear or all
 * solid. DrawTile picks a shape by id range and hands it to Compose. Compose first tries PutKept,
 * which copies 16-bit colours cached per cell straight into the board, and otherwise uses Blit.
 * Cached colours are stamped with a generation that advances when the image or colour table
 * changes.
 */
#include "media/GR_ChipSet.h"

#include <algorithm>
#include <cstring>
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif
#include <iterator>

#include "data/Edition.h"
#include "data/LD_ChipSet.h"
#include "data/LD_Resource.h"

namespace {

using Shape = std::array<uint16_t, 4>;  // top-left, top-right, bottom-left, bottom-right
using ShapeTable = std::array<Shape, 50>;

// X goes in the low byte and Y in the high byte: Cell(3, 5) is 0x0503. Adding 1 steps one cell
// right and adding 0x100 one cell down, as long as X stays below 256.
constexpr uint16_t Cell(int X, int Y) { return uint16_t(X | Y << 8); }
constexpr int CellX(uint16_t C) { return C & 0xFF; }
constexpr int CellY(uint16_t C) { return C >> 8; }

// Water of the first kind, in absolute cells.
constexpr ShapeTable WaterShapes0 = {
    Shape{Cell(0, 8), Cell(1, 8), Cell(0, 9), Cell(1, 9)},
    Shape{Cell(0, 6), Cell(1, 8), Cell(0, 9), Cell(1, 9)},
    Shape{Cell(0, 8), Cell(1, 6), Cell(0, 9), Cell(1, 9)},
    Shape{Cell(0, 6), Cell(1, 6), Cell(0, 9), Cell(1, 9)},
    Shape{Cell(0, 8), Cell(1, 8), Cell(0, 9), Cell(1, 7)},
    Shape{Cell(0, 6), Cell(1, 8), Cell(0, 9), Cell(1, 7)},
    Shape{Cell(0, 8), Cell(1, 6), Cell(0, 9), Cell(1, 7)},
    Shape{Cell(0, 6), Cell(1, 6), Cell(0, 9), Cell(1, 7)},
    Shape{Cell(0, 8), Cell(1, 8), Cell(0, 7), Cell(1, 9)},
    Shape{Cell(0, 6), Cell(1, 8), Cell(0, 7), Cell(1, 9)},
    Shape{Cell(0, 8), Cell(1, 6), Cell(0, 7), Cell(1, 9)},
    Shape{Cell(0, 6), Cell(1, 6), Cell(0, 7), Cell(1, 9)},
    Shape{Cell(0, 8), Cell(1, 8), Cell(0, 7), Cell(1, 7)},
    Shape{Cell(0, 6), Cell(1, 8), Cell(0, 7), Cell(1, 7)},
    Shape{Cell(0, 8), Cell(1, 6), Cell(0, 7), Cell(1, 7)},
    Shape{Cell(0, 6), Cell(1, 6), Cell(0, 7), Cell(1, 7)},
    Shape{Cell(0, 2), Cell(1, 8), Cell(0, 3), Cell(1, 9)},
    Shape{Cell(0, 2), Cell(1, 6), Cell(0, 3), Cell(1, 9)},
    Shape{Cell(0, 2), Cell(1, 8), Cell(0, 3), Cell(1, 7)},
    Shape{Cell(0, 2), Cell(1, 6), Cell(0, 3), Cell(1, 7)},
    Shape{Cell(0, 4), Cell(1, 4), Cell(0, 9), Cell(1, 9)},
    Shape{Cell(0, 4), Cell(1, 4), Cell(0, 9), Cell(1, 7)},
    Shape{Cell(0, 4), Cell(1, 4), Cell(0, 7), Cell(1, 9)},
    Shape{Cell(0, 4), Cell(1, 4), Cell(0, 7), Cell(1, 7)},
    Shape{Cell(0, 8), Cell(1, 2), Cell(0, 9), Cell(1, 3)},
    Shape{Cell(0, 8), Cell(1, 2), Cell(0, 7), Cell(1, 3)},
    Shape{Cell(0, 6), Cell(1, 2), Cell(0, 9), Cell(1, 3)},
    Shape{Cell(0, 6), Cell(1, 2), Cell(0, 7), Cell(1, 3)},
    Shape{Cell(0, 8), Cell(1, 8), Cell(0, 5), Cell(1, 5)},
    Shape{Cell(0, 6), Cell(1, 8), Cell(0, 5), Cell(1, 5)},
    Shape{Cell(0, 8), Cell(1, 6), Cell(0, 5), Cell(1, 5)},
    Shape{Cell(0, 6), Cell(1, 6), Cell(0, 5), Cell(1, 5)},
    Shape{Cell(0, 2), Cell(1, 2), Cell(0, 3), Cell(1, 3)},
    Shape{Cell(0, 4), Cell(1, 4), Cell(0, 5), Cell(1, 5)},
    Shape{Cell(0, 0), Cell(1, 4), Cell(0, 3), Cell(1, 9)},
    Shape{Cell(0, 0), Cell(1, 4), Cell(0, 3), Cell(1, 7)},
    Shape{Cell(0, 4), Cell(1, 0), Cell(0, 9), Cell(1, 3)},
    Shape{Cell(0, 4), Cell(1, 0), Cell(0, 7), Cell(1, 3)},
    Shape{Cell(0, 8), Cell(1, 2), Cell(0, 5), Cell(1, 1)},
    Shape{Cell(0, 6), Cell(1, 2), Cell(0, 5), Cell(1, 1)},
    Shape{Cell(0, 2), Cell(1, 8), Cell(0, 1), Cell(1, 5)},
    Shape{Cell(0, 2), Cell(1, 6), Cell(0, 1), Cell(1, 5)},
    Shape{Cell(0, 0), Cell(1, 0), Cell(0, 3), Cell(1, 3)},
    Shape{Cell(0, 0), Cell(1, 4), Cell(0, 1), Cell(1, 5)},
    Shape{Cell(0, 2), Cell(1, 2), Cell(0, 1), Cell(1, 1)},
    Shape{Cell(0, 4), Cell(1, 0), Cell(0, 5), Cell(1, 1)},
    Shape{Cell(0, 0), Cell(1, 0), Cell(0, 1), Cell(1, 1)},
    Shape{Cell(0, 8), Cell(1, 8), Cell(0, 9), Cell(1, 9)},
    Shape{Cell(0, 8), Cell(1, 8), Cell(0, 9), Cell(1, 9)},
    Shape{Cell(0, 0), Cell(1, 0), Cell(0, 1), Cell(1, 1)},
};

// Autotiles, relative to the block's origin.
constexpr ShapeTable AutoTileShapes = {
    Shape{Cell(2, 4), Cell(3, 4), Cell(2, 5), Cell(3, 5)},
    Shape{Cell(4, 0), Cell(3, 4), Cell(2, 5), Cell(3, 5)},
    Shape{Cell(2, 4), Cell(5, 0), Cell(2, 5), Cell(3, 5)},
    Shape{Cell(4, 0), Cell(5, 0), Cell(2, 5), Cell(3, 5)},
    Shape{Cell(2, 4), Cell(3, 4), Cell(2, 5), Cell(5, 1)},
    Shape{Cell(4, 0), Cell(3, 4), Cell(2, 5), Cell(5, 1)},
    Shape{Cell(2, 4), Cell(5, 0), Cell(2, 5), Cell(5, 1)},
    Shape{Cell(4, 0), Cell(5, 0), Cell(2, 5), Cell(5, 1)},
    Shape{Cell(2, 4), Cell(3, 4), Cell(4, 1), Cell(3, 5)},
    Shape{Cell(4, 0), Cell(3, 4), Cell(4, 1), Cell(3, 5)},
    Shape{Cell(2, 4), Cell(5, 0), Cell(4, 1), Cell(3, 5)},
    Shape{Cell(4, 0), Cell(5, 0), Cell(4, 1), Cell(3, 5)},
    Shape{Cell(2, 4), Cell(3, 4), Cell(4, 1), Cell(5, 1)},
    Shape{Cell(4, 0), Cell(3, 4), Cell(4, 1), Cell(5, 1)},
    Shape{Cell(2, 4), Cell(5, 0), Cell(4, 1), Cell(5, 1)},
    Shape{Cell(4, 0), Cell(5, 0), Cell(4, 1), Cell(5, 1)},
    Shape{Cell(0, 4), Cell(1, 4), Cell(0, 5), Cell(1, 5)},
    Shape{Cell(0, 4), Cell(5, 0), Cell(0, 5), Cell(1, 5)},
    Shape{Cell(0, 4), Cell(1, 4), Cell(0, 5), Cell(5, 1)},
    Shape{Cell(0, 4), Cell(5, 0), Cell(0, 5), Cell(5, 1)},
    Shape{Cell(2, 2), Cell(3, 2), Cell(2, 3), Cell(3, 3)},
    Shape{Cell(2, 2), Cell(3, 2), Cell(2, 3), Cell(5, 1)},
    Shape{Cell(2, 2), Cell(3, 2), Cell(4, 1), Cell(3, 3)},
    Shape{Cell(2, 2), Cell(3, 2), Cell(4, 1), Cell(5, 1)},
    Shape{Cell(4, 4), Cell(5, 4), Cell(4, 5), Cell(5, 5)},
    Shape{Cell(4, 4), Cell(5, 4), Cell(4, 1), Cell(5, 5)},
    Shape{Cell(4, 0), Cell(5, 4), Cell(4, 5), Cell(5, 5)},
    Shape{Cell(4, 0), Cell(5, 4), Cell(4, 1), Cell(5, 5)},
    Shape{Cell(2, 6), Cell(3, 6), Cell(2, 7), Cell(3, 7)},
    Shape{Cell(4, 0), Cell(3, 6), Cell(2, 7), Cell(3, 7)},
    Shape{Cell(2, 6), Cell(5, 0), Cell(2, 7), Cell(3, 7)},
    Shape{Cell(4, 0), Cell(5, 0), Cell(2, 7), Cell(3, 7)},
    Shape{Cell(0, 4), Cell(5, 4), Cell(0, 5), Cell(5, 5)},
    Shape{Cell(2, 2), Cell(3, 2), Cell(2, 7), Cell(3, 7)},
    Shape{Cell(0, 2), Cell(1, 2), Cell(0, 3), Cell(1, 3)},
    Shape{Cell(0, 2), Cell(1, 2), Cell(0, 3), Cell(5, 1)},
    Shape{Cell(4, 2), Cell(5, 2), Cell(4, 3), Cell(5, 3)},
    Shape{Cell(4, 2), Cell(5, 2), Cell(4, 1), Cell(5, 3)},
    Shape{Cell(4, 6), Cell(5, 6), Cell(4, 7), Cell(5, 7)},
    Shape{Cell(4, 0), Cell(5, 6), Cell(4, 7), Cell(5, 7)},
    Shape{Cell(0, 6), Cell(1, 6), Cell(0, 7), Cell(1, 7)},
    Shape{Cell(0, 6), Cell(5, 0), Cell(0, 7), Cell(1, 7)},
    Shape{Cell(0, 2), Cell(5, 2), Cell(0, 3), Cell(5, 3)},
    Shape{Cell(0, 2), Cell(1, 2), Cell(0, 7), Cell(1, 7)},
    Shape{Cell(0, 6), Cell(5, 6), Cell(0, 7), Cell(5, 7)},
    Shape{Cell(4, 2), Cell(5, 2), Cell(4, 7), Cell(5, 7)},
    Shape{Cell(0, 2), Cell(5, 2), Cell(0, 7), Cell(5, 7)},
    Shape{Cell(2, 4), Cell(3, 4), Cell(2, 5), Cell(3, 5)},
    Shape{Cell(2, 4), Cell(3, 4), Cell(2, 5), Cell(3, 5)},
    Shape{Cell(0, 0), Cell(1, 0), Cell(0, 1), Cell(1, 1)},
};

// The second kind keeps its shore corners and surface in the columns six cells further right.
constexpr ShapeTable MakeWater1() {
  ShapeTable T = WaterShapes0;
  // Only the shore corner and surface cells in rows 0 to 7 move; the water cells of rows 8 and 9
  // are shared with the first kind.
  for (Shape& S : T)
    for (uint16_t& C : S)
      if (CellY(C) < 8) C = Cell(CellX(C) + 6, CellY(C));
  return T;
}

// Deep water keeps its surface in cell rows 14 and 15; its shape 49 shows its own shore cells.
constexpr ShapeTable MakeWater2() {
  ShapeTable T = WaterShapes0;
  for (Shape& S : T)
    for (uint16_t& C : S) {
      // Rows 8 and 9 become 14 and 15; every other cell stays as in the first kind.
      if (CellY(C) == 8)
        C = Cell(CellX(C), 14);
      else if (CellY(C) == 9)
        C = Cell(CellX(C), 15);
    }
  // These are the same four quarters that ShoreCells gives deep water.
  T[49] = {Cell(0, 12), Cell(1, 12), Cell(0, 13), Cell(1, 13)};
  return T;
}

// Indexed by water kind, TileId / 1000, which runs from 0 to 2.
constexpr std::array<ShapeTable, 3> WaterShapes = {WaterShapes0, MakeWater1(), MakeWater2()};

// The quarter that replaces each corner when its shore bit is set.
constexpr std::array<Shape, 3> ShoreCells = {
    Shape{Cell(0, 10), Cell(1, 10), Cell(0, 11), Cell(1, 11)},
    Shape{Cell(0, 10), Cell(1, 10), Cell(0, 11), Cell(1, 11)},
    Shape{Cell(0, 12), Cell(1, 12), Cell(0, 13), Cell(1, 13)},
};

constexpr std::array<uint16_t, 3> AnimatedOrigins = {Cell(6, 8), Cell(8, 8), Cell(10, 8)};
// Each autotile block spans 6 x 8 cells (48 x 64 pixels), the area Analyse tests for solidity;
// AutoTileShapes offsets are added to these origins.
constexpr std::array<uint16_t, 12> AutoTileOrigins = {
    Cell(0, 16), Cell(6, 16), Cell(0, 24),  Cell(6, 24),  Cell(12, 0),  Cell(18, 0),
    Cell(12, 8), Cell(18, 8), Cell(12, 16), Cell(18, 16), Cell(12, 24), Cell(18, 24),
};

// Table index of a position worked out in int; positions here are never negative.
constexpr size_t At(int I) { return static_cast<size_t>(I); }

// The four quarters of the tile whose top-left cell is C, in order.
constexpr Shape WholeTile(uint16_t C) {
  return {C, uint16_t(C + 1), uint16_t(C + 0x100), uint16_t(C + 0x101)};
}

// Layout of the lower table: entries 0 to 2 are water, 3 to 5 animated, 6 to 17 autotile blocks,
// and 18 onward plain tiles.
constexpr int WaterEntries = 3;
constexpr int FirstAnimated = 3;
constexpr int FirstAutoTile = 6;
constexpr int FirstPlain = 18;

// Plain lower tiles run six to a 12-cell row and 16 rows down, then continue in the next 12-cell
// column. K 7 is (26, 2) and K 96 is (36, 0).
uint16_t LowerTileOrigin(int K) { return Cell(K / 96 * 12 + K % 6 * 2 + 24, K % 96 / 6 * 2); }
// Upper tiles use the same layout, counted on by 48: U 0 is (36, 16) and U 48 is (48, 0).
uint16_t UpperTileOrigin(int U) { return Cell((U + 48) / 96 * 12 + U % 6 * 2 + 36, (U + 48) % 96 / 6 * 2); }

platform::Rect Area(int Left, int Top, int Width, int Height) {
  return {Left, Top, Left + Width, Top + Height};
}
// The 16 x 16 pixel tile whose top-left cell is Origin.
platform::Rect TileArea(uint16_t Origin) { return Area(CellX(Origin) * 8, CellY(Origin) * 8, 16, 16); }

// Non-negative remainder: the frame counter never goes below 0, but a phase must stay in the
// animation's frames whatever it is handed.
int Mod(int A, int B) {
  // Mod(-1, 4) returns 3, where -1 % 4 gives -1.
  const int R = A % B;
  return R < 0 ? R + B : R;
}

}  // namespace

// Holds one cached colour per sheet pixel and one state word per 8 x 8 cell.
TLcfChipSetGraphic::TLcfChipSetGraphic()
    : FColours(size_t(SheetWidth * SheetHeight)), FCellState(size_t(CellsAcross * SheetHeight / 8)) {
  FSheet.SetSize(SheetWidth, SheetHeight);
  // Until an image is loaded the entries know their places but nothing of their pixels.
  for (int I = 0; I < 3; ++I) FLower[At(FirstAnimated + I)].Origin = AnimatedOrigins[size_t(I)];
  for (int I = 0; I < 12; ++I) FLower[At(FirstAutoTile + I)].Origin = AutoTileOrigins[size_t(I)];
  for (int K = 0; K < LowerEntries - FirstPlain; ++K) FLower[At(FirstPlain + K)].Origin = LowerTileOrigin(K);
  for (int U = 0; U < UpperEntries; ++U) FUpper[size_t(U)].Origin = UpperTileOrigin(U);
}

void TLcfChipSetGraphic::SetChipSet(const TLcfChipSetItem* ChipSet) {
  FChipSet = ChipSet;
  // The pointer is stored before the load, so it changes even if the load throws. A null chip set
  // loads the empty name.
  LoadChipSetImage(ChipSet ? ChipSet->ChipSetFile : std::string());
}

void TLcfChipSetGraphic::LoadChipSetImage(const std::string& Name) {
  // An unchanged name reloads nothing, so the tables and cached colours stay as they are.
  if (Name == FImageName) return;
  // Cached colours go stale before the sheet changes, so no cell keeps colours from the old
  // picture.
  NewColourGeneration();
  FSheet.Clear();
  std::string Path;
  FindResourceFile(Name, "ChipSet", ImageExtensions, Path);
  try {
    FSheet.LoadFromFile(Path, true);
  } catch (...) {
    // The sheet is cleared now; remembering the old name would let a later load of it be
    // skipped over a blank sheet and tables of a picture no longer there.
    FImageName.clear();
    // The tables are rebuilt from the cleared sheet before the error is passed on.
    Analyse();
    throw;
  }
  FImageName = Name;
  Analyse();
}

void TLcfChipSetGraphic::Analyse() {
  // Water is solid only if both the 96 x 64 area at the top left and the 48 x 64 area below it are
  // solid. All three water entries share that one answer.
  const bool WaterSolid = FSheet.IsRectSolid(Area(0, 0, 96, 64)) && FSheet.IsRectSolid(Area(0, 64, 48, 64));
  for (int I = 0; I < WaterEntries; ++I) FLower[size_t(I)] = {Cell(0, 0), -1, false, WaterSolid};

  for (int I = 0; I < 3; ++I) {
    const uint16_t O = AnimatedOrigins[size_t(I)];
    // An animated entry is solid when its whole 16 x 64 column of four frames is solid.
    FLower[At(FirstAnimated + I)] = {O, -1, false,
                                     FSheet.IsRectSolid(Area(CellX(O) * 8, CellY(O) * 8, 16, 64))};
  }

  for (int I = 0; I < 12; ++I) {
    const uint16_t O = AutoTileOrigins[size_t(I)];
    // The block whose top-left tile repeats this block's second tile of the top row is the
    // one it joins seamlessly.
    const platform::Rect Edge = Area(CellX(O) * 8 + 16, CellY(O) * 8, 16, 16);
    // The first match wins, and a block may match itself; no match leaves -1. If block 2's second
    // top tile equals block 7's first tile, entry 8 gets 13.
    int32_t Matching = -1;
    for (int J = 0; J < 12 && Matching < 0; ++J)
      if (FSheet.RectsEqual(TileArea(AutoTileOrigins[size_t(J)]), Edge)) Matching = FirstAutoTile + J;
    FLower[At(FirstAutoTile + I)] = {O, Matching, false,
                                     FSheet.IsRectSolid(Area(CellX(O) * 8, CellY(O) * 8, 48, 64))};
  }

  for (int K = 0; K < LowerEntries - FirstPlain; ++K) {
    const uint16_t O = LowerTileOrigin(K);
    // Plain lower tiles record both clear and solid for their own 16 x 16 tile; upper tiles record
    // only clear.
    FLower[At(FirstPlain + K)] = {O, -1, FSheet.IsRectClear(TileArea(O)), FSheet.IsRectSolid(TileArea(O))};
  }
  for (int U = 0; U < UpperEntries; ++U) {
    const uint16_t O = UpperTileOrigin(U);
    FUpper[size_t(U)] = {O, FSheet.IsRectClear(TileArea(O))};
  }
}

int32_t TLcfChipSetGraphic::GetTileInfo(int32_t TileId) const {
  // Returns 1 for a solid entry and 0 otherwise, including for ids with no entry. Ids under 3000
  // map to the water entries by the thousand; the others go through LowerChipBlock.
  if (TileId > 99999) return 0;
  const int32_t Index = TileId < 3000 ? TileId / 1000 : LowerChipBlock(TileId);
  // Looking past the table would read what follows it; such an id has no entry.
  if (Index < 0 || Index >= LowerEntries) return 0;
  return FLower[size_t(Index)].Solid ? 1 : 0;
}

bool TLcfChipSetGraphic::IsTileOpaque(int32_t TileId) const {
  // Under PrimeRules the answer is GetTileInfo's. Otherwise a negative id reads as not opaque,
  // while an id outside the table throws EChipSetAssertion.
  if (PrimeRules()) return GetTileInfo(TileId) != 0;
  if (TileId < 0 || TileId > 99999) return false;
  const int32_t Index = LowerChipBlock(TileId);
  if (Index < 0 || Index >= LowerEntries) throw EChipSetAssertion();
  return FLower[size_t(Index)].Solid;
}

int32_t TLcfChipSetGraphic::GetMatchingBlock(int32_t Index) const {
  // Only entries below FirstPlain carry a matching block, and Analyse gives water and animated
  // entries -1.
  return Index >= 0 && Index < FirstPlain ? FLower[size_t(Index)].MatchingBlock : -1;
}

TMatchingBlocks TLcfChipSetGraphic::MatchingBlocks() const {
  TMatchingBlocks M;
  // Copies water, animated and autotile entries, in table order.
  for (int I = 0; I < FirstPlain; ++I) M[size_t(I)] = FLower[size_t(I)].MatchingBlock;
  return M;
}

void TLcfChipSetGraphic::DrawTile(TAuroraBoard& Board, int X, int Counter, int32_t TileId, int Size, int Y) {
  // A negative id, or having no chip set, throws.
  if (TileId < 0 || !FChipSet) throw EChipSetAssertion();
  // Id ranges: below 3000 water, 3000 to 3999 animated, 4000 to 4999 autotiles, 5000 to 9999 plain
  // lower, 10000 to 19999 upper. Ids of 20000 and above draw nothing.
  if (TileId < 3000) {
    DrawWater(Board, X, Counter, TileId, Size, Y);
  } else if (TileId < 4000) {
    // Only 3000, 3050 and 3100 name animated tiles; the ids after them would reach into the
    // autotile entries, so they draw nothing.
    const int Index = (TileId - 3000) / 50 + FirstAnimated;
    if (Index >= FirstAutoTile) return;
    const uint16_t O = FLower[size_t(Index)].Origin;
    // Frames change every 6 counts and cycle through four, each two cells lower. For 3050, entry 4
    // at (8, 8), Counter 20 gives frame 3 and draws rows 14 and 15.
    Compose(Board, X, WholeTile(Cell(CellX(O), CellY(O) + Mod(Counter / 6, 4) * 2)), Size, Y);
  } else if (TileId < 5000) {
    // Autotile ids past the twelve blocks would reach into the plain tiles: nothing.
    const int Index = (TileId - 4000) / 50 + FirstAutoTile;
    if (Index >= FirstPlain) return;
    const uint16_t O = FLower[size_t(Index)].Origin;
    // The shape is TileId % 50, shifted by the block's origin. For 4123 the entry is 8 and the
    // shape 23.
    Shape Q = AutoTileShapes[size_t(TileId % 50)];
    for (uint16_t& C : Q) C = Cell(CellX(C) + CellX(O), CellY(C) + CellY(O));
    Compose(Board, X, Q, Size, Y);
  } else if (TileId < 10000) {
    // Id 5000 is entry 18, the first plain tile.
    const int Index = TileId - 4982;
    if (Index >= LowerEntries) throw EChipSetAssertion();
    const TLowerChip& E = FLower[size_t(Index)];
    // A clear tile on a transparent sheet would change no pixel, so it is skipped.
    if (E.Clear && FSheet.Transparent()) return;
    Compose(Board, X, WholeTile(E.Origin), Size, Y);
  } else if (TileId < 20000) {
    const TUpperChip& E = FUpper[size_t(UpperChipBlock(TileId))];
    if (E.Clear && FSheet.Transparent()) return;
    Compose(Board, X, WholeTile(E.Origin), Size, Y);
  }
}

void TLcfChipSetGraphic::DrawWater(TAuroraBoard& Board, int X, int Counter, int32_t TileId, int Size, int Y) {
  // Example 1234: kind 1, edges 234 / 50 = 4, shape 34. Bit 2 is set, so the bottom-left quarter
  // becomes shore cell (0, 11). Only bits 0 to 3 of the edges are used, in top-left, top-right,
  // bottom-left, bottom-right order.
  const int Kind = TileId / 1000;
  const int Edges = TileId % 1000 / 50;
  Shape Q = WaterShapes[size_t(Kind)][size_t(TileId % 50)];
  for (int B = 0; B < 4; ++B)
    if (Edges & 1 << B) Q[size_t(B)] = ShoreCells[size_t(Kind)][size_t(B)];
  // A nonzero speed steps the phase every 12 counts; otherwise it steps every 24.
  const int Phase = FChipSet->AnimationSpeed != 0 ? Counter / 12 : Counter / 24;
  int Offset;
  if (FChipSet->AnimationSequence != 0) {
    // Three frames, two cells apart, at offsets 0, 2 and 4.
    Offset = Mod(Phase, 3) * 2;
  } else {
    Offset = Mod(Phase, 4) * 2;
    if (Offset == 6) Offset = 2;  // four phases: there and back, 0 1 2 1
  }
  // The offset moves every quarter, shore cells included. With speed 0 and sequence 0, Counter 72
  // gives phase 3 and offset 6, which is drawn as 2.
  for (uint16_t& C : Q) C = Cell(CellX(C) + Offset, CellY(C));
  Compose(Board, X, Q, Size, Y);
}

namespace {

// Eight pixels of one row: index 0 keeps the board pixel, any other takes its colour. Lanes of
// 16 bytes, which every x86-64 processor has; wider ones would be split up badly without them.
using Lanes16 = uint16_t __attribute__((vector_size(16)));
using Lanes8 = uint8_t __attribute__((vector_size(8)));

inline void PutTransparent8(uint16_t* Dst, const uint8_t* Indices, const uint16_t* Colours) {
  Lanes8 I;
  Lanes16 C, D;
  std::memcpy(&I, Indices, 8);
  std::memcpy(&C, Colours, 16);
  std::memcpy(&D, Dst, 16);
  // Widening the indices to 16 bits lets the == 0 test yield all-ones lanes. Each pixel then keeps
  // the board value where its index is 0 and takes the colour elsewhere. Exactly eight pixels at
  // Dst are read and written.
  const Lanes16 Keep = Lanes16(__builtin_convertvector(I, Lanes16) == 0);
  const Lanes16 Out = (D & Keep) | (C & ~Keep);
  std::memcpy(Dst, &Out, 16);
}

// Eight rows of Cells x 8 pixels (1 or 2 cells side by side).
template <int Cells>
[[gnu::always_inline]] inline void PutCellRows(uint16_t* Dst, int Pitch, const uint8_t* Indices,
                                               const uint16_t* Colours, bool Skip) {
  constexpr int Across = TLcfChipSetGraphic::SheetWidth;
  if (!Skip) {
    // Both the colour cache (one uint16_t per pixel) and the indices step by SheetWidth per row,
    // so the sheet's scan lines are taken to be SheetWidth bytes apart. Without skipping, whole
    // rows are copied, index 0 pixels included.
    for (int J = 0; J < 8; ++J) std::memcpy(Dst + J * Pitch, Colours + J * Across, 16 * Cells);
    return;
  }
  for (int J = 0; J < 8; ++J)
    for (int K = 0; K < Cells; ++K)
      PutTransparent8(Dst + J * Pitch + 8 * K, Indices + J * Across + 8 * K, Colours + J * Across + 8 * K);
}

#if defined(__x86_64__) && defined(__GNUC__)
#define KAVREN_HAVE_MASKED_CELLS 1
// With masked stores the board is neither read nor blended: the lanes of index 0 are simply
// not written.
#define KAVREN_MASKED __attribute__((target("avx512f,avx512bw,avx512vl")))

KAVREN_MASKED void PutCellRowsMasked(uint16_t* Dst, int Pitch, const uint8_t* Indices,
                                     const uint16_t* Colours, int Cells) {
  constexpr int Across = TLcfChipSetGraphic::SheetWidth;
  if (Cells == 2) {
    for (int J = 0; J < 8; ++J) {
      const __m128i I = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Indices + J * Across));
      const __m256i C = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Colours + J * Across));
      // The mask has one bit per nonzero index byte, so only those 16-bit lanes are stored. The
      // one-cell case loads 8 index bytes and keeps the low 8 mask bits.
      _mm256_mask_storeu_epi16(Dst + J * Pitch, _mm_test_epi8_mask(I, I), C);
    }
    return;
  }
  for (int J = 0; J < 8; ++J) {
    const __m128i I = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(Indices + J * Across));
    const __m128i C = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Colours + J * Across));
    _mm_mask_storeu_epi16(Dst + J * Pitch, __mmask8(_mm_test_epi8_mask(I, I)), C);
  }
}

bool HaveMaskedStores() {
  // Checked once; the static holds the answer for later calls.
  static const bool Have = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                           __builtin_cpu_supports("avx512vl");
  return Have;
}
#endif

}  // namespace

template <int Cells>
[[gnu::always_inline]] inline void TLcfChipSetGraphic::PutKeptCells(uint16_t* Dst, int Pitch, uint16_t First,
                                                                    bool Transparent) {
  const int CX = CellX(First), CY = CellY(First);
  // A state word holds the generation in its upper 31 bits, and in bit 0 whether none of the
  // cell's 64 indices is 0. A stale word is refreshed through KeepCell, which also refills that
  // cell's colours.
  const size_t Cell = At(CY * CellsAcross + CX);
  bool Solid = true;
  for (int N = 0; N < Cells; ++N) {
    uint32_t State = FCellState[Cell + size_t(N)];
    if (State >> 1 != FGeneration) State = KeepCell(CX + N, CY);
    Solid &= (State & 1) != 0;
  }
  const uint16_t* Colours = &FColours[At(CY * 8 * SheetWidth + CX * 8)];
  const uint8_t* Indices = FSheet.ScanLine(CY * 8) + CX * 8;
  // A transparent sheet needs per-pixel work only if some cell has an index 0 pixel; solid cells
  // are copied straight.
  const bool Skip = Transparent && !Solid;
#ifdef KAVREN_HAVE_MASKED_CELLS
  // The masked path runs only if the processor reports all three instruction sets at run time.
  if (Skip && HaveMaskedStores()) return PutCellRowsMasked(Dst, Pitch, Indices, Colours, Cells);
#endif
  PutCellRows<Cells>(Dst, Pitch, Indices, Colours, Skip);
}

[[gnu::always_inline]] inline bool TLcfChipSetGraphic::PutKept(TAuroraBoard& Board, int X, int Y,
                                                               const Shape& Q) {
  // Anything blended or clipped goes the general way. The cells always lie inside the sheet:
  // the tables and the animation offsets stay within its 60 x 32 cells.
  if (FSheet.Opacity() < 255 || FSheet.Width() != SheetWidth || FSheet.Height() != SheetHeight) return false;
  // The whole 16 x 16 tile must fit on the board, since this path does no clipping.
  if (X < 0 || Y < 0 || X > Board.Width() - 16 || Y > Board.Height() - 16) return false;
  // The cached colours must match the board's brightness and the sheet's colour table before any
  // cell is copied.
  if (!ColoursCurrent(Board)) SyncColours(Board);

  const bool Transparent = FSheet.Transparent();
  const int Pitch = Board.Width();
  // The board's scan lines hold 16-bit pixels, Pitch pixels apart.
  uint16_t* Dst = Board.ScanLine(Y) + X;
  // Two cells side by side in the sheet go as one 16-pixel row: every whole tile, and many
  // halves of the others.
  for (int Half = 0; Half < 2; ++Half) {
    // Q[0] and Q[1] form the top half, Q[2] and Q[3] the bottom. Right == Left + 1 means the two
    // cells sit next to each other in one sheet row.
    const uint16_t Left = Q[2 * size_t(Half)], Right = Q[2 * size_t(Half) + 1];
    uint16_t* Row = Dst + Half * 8 * Pitch;
    if (Right == Left + 1) {
      PutKeptCells<2>(Row, Pitch, Left, Transparent);
      continue;
    }
    PutKeptCells<1>(Row, Pitch, Left, Transparent);
    PutKeptCells<1>(Row + 8, Pitch, Right, Transparent);
  }
  return true;
}

[[gnu::always_inline]] inline void TLcfChipSetGraphic::Compose(TAuroraBoard& Board, int X, const Shape& Q,
                                                               int Size, int Y) {
  // A whole tile is drawn once at 2H square, and any other shape as four H-square quarters, so an
  // odd Size loses a pixel: 15 draws 14.
  const int H = Size / 2;
  const int L = CellX(Q[0]), T = CellY(Q[0]);
  // Compared quarter by quarter: comparing the arrays whole calls the library's memcmp.
  const bool Whole = Q[1] == Q[0] + 1 && Q[2] == Q[0] + 0x100 && Q[3] == Q[0] + 0x101;
  if (Size == 16 && PutKept(Board, X, Y, Q)) {
    // The count matches what Blit would have added: one for a whole tile, four for quarters.
    FBlitCount += Whole ? 1 : 4;
    return;
  }
  if (Whole) {
    Blit(Board, X, Y, 2 * H, L * 8, T * 8, 16, 16);
    return;
  }
  Blit(Board, X, Y, H, CellX(Q[0]) * 8, CellY(Q[0]) * 8, 8, 8);
  Blit(Board, X + H, Y, H, CellX(Q[1]) * 8, CellY(Q[1]) * 8, 8, 8);
  Blit(Board, X, Y + H, H, CellX(Q[2]) * 8, CellY(Q[2]) * 8, 8, 8);
  Blit(Board, X + H, Y + H, H, CellX(Q[3]) * 8, CellY(Q[3]) * 8, 8, 8);
}

void TLcfChipSetGraphic::Blit(TAuroraBoard& Board, int X, int Y, int Size, int Left, int Top, int W, int H) {
  ++FBlitCount;
  // Equal sizes need no scaling, so the plain draw is used.
  if (Size == W && Size == H) {
    Board.DrawSheet(X, Y, Area(Left, Top, W, H), FSheet);
    return;
  }
  Board.DrawSheetScaled(Area(X, Y, Size, Size), FSheet, Area(Left, Top, W, H));
}

void TLcfChipSetGraphic::NewColourGeneration() {
  FKeptVersionValid = false;
  // The generation stays below 2^31 so that generation << 1 fits in a 32-bit state word.
  if (++FGeneration < 1u << 31) return;
  // After a wrap no cell may look current by accident.
  std::fill(FCellState.begin(), FCellState.end(), 0);
  // Counting restarts at 1, so a zeroed state, which stands for generation 0, never matches.
  FGeneration = 1;
}

void TLcfChipSetGraphic::SyncColours(const TAuroraBoard& Board) {
  // Board brightness is copied into the sheet, and its table rebuilt, before the version check, so
  // that check sees the new table.
  if (FSheet.Brightness() != Board.Brightness()) {
    FSheet.SetBrightness(Board.Brightness());
    FSheet.RebuildColorTable();
  }
  // An unchanged version skips the full table comparison.
  if (FKeptVersionValid && FSheet.ColorTableVersion() == FKeptVersion) return;
  FKeptVersion = FSheet.ColorTableVersion();
  FKeptVersionValid = true;
  // A new version whose contents are unchanged keeps the cached colours.
  if (std::memcmp(FKeptTable.data(), FSheet.ColorTable().data(), sizeof FKeptTable) == 0) return;
  FKeptTable = FSheet.ColorTable();
  NewColourGeneration();
  // NewColourGeneration clears the version flag, so it is set again here.
  FKeptVersionValid = true;
}

uint32_t TLcfChipSetGraphic::KeepCell(int CX, int CY) {
  bool Solid = true;
  for (int J = 0; J < 8; ++J) {
    const uint8_t* In = FSheet.ScanLine(CY * 8 + J) + CX * 8;
    uint16_t* Out = &FColours[At((CY * 8 + J) * SheetWidth + CX * 8)];
    for (int I = 0; I < 8; ++I) {
      // Indices are looked up in the kept table rather than the sheet's, so the colours match the
      // generation they are stamped with.
      Out[I] = FKeptTable[In[I]];
      Solid &= In[I] != 0;
    }
  }
  // Generation 5 with no index 0 pixel in the cell stores 11.
  return FCellState[At(CY * CellsAcross + CX)] = FGeneration << 1 | (Solid ? 1 : 0);
}

void AttachChipSetGraphic(TLcfMap& Map, TLcfChipSetGraphic& Graphic) {
  // The item's address is kept, so the item must stay alive while tiles are drawn. If loading
  // throws, the map's matching blocks are left unchanged.
  Map.Hooks.SetChipSet = [&Graphic](TLcfMap& M, const TLcfChipSetItem& Item) {
    Graphic.SetChipSet(&Item);
    // Copied after SetChipSet so the map gets the blocks that Analyse has just found.
    M.LowerLayer.MatchingBlocks = Graphic.MatchingBlocks();
  };
}
