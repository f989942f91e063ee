// The tile set graphic: the 480 x 256 tile sheet of the current tile set, analysed once per
// load, and the drawing of any map tile id: animated water with shores, animated tiles,
// autotiles built from 8 x 8 quarters, and plain lower and upper tiles.
//
// Positions in the sheet are counted in 8-pixel cells and packed as x in the low byte and y in
// the high byte; a tile is 2 x 2 cells.
#pragma once
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/FailedFile.h"
#include "data/LD_Map.h"
#include "media/AuroraBoard.h"
#include "media/AuroraSheet.h"

class TLcfChipSetItem;

// Raised for ids and indices the tables cannot hold and for drawing without a tile set: our own
// callers' mistakes or a corrupt map, never silently read past a table. The map whose tile it was
// adds itself as the error passes.
class EChipSetAssertion : public std::logic_error, public TFailedFile {
 public:
  EChipSetAssertion() : std::logic_error("Assertion failure (GR_ChipSet)") {}
};

class TLcfChipSetGraphic {
 public:
  static constexpr int SheetWidth = 480;
  static constexpr int SheetHeight = 256;
  static constexpr int LowerEntries = 162;  // 3 water, 3 animated, 12 autotile, 144 plain
  static constexpr int UpperEntries = 144;

  // One entry of the lower-layer analysis.
  struct TLowerChip {
    uint16_t Origin = 0;         // packed cell
    int32_t MatchingBlock = -1;  // autotile entries only; -1 none
    bool Clear = false;          // every pixel index 0
    bool Solid = false;          // no pixel index 0
  };
  struct TUpperChip {
    uint16_t Origin = 0;
    bool Clear = false;
  };

  TLcfChipSetGraphic();
  TLcfChipSetGraphic(const TLcfChipSetGraphic&) = delete;
  TLcfChipSetGraphic& operator=(const TLcfChipSetGraphic&) = delete;

  // The record is not owned and must outlive its use here; null stands for none (an empty
  // image name).
  void SetChipSet(const TLcfChipSetItem* ChipSet);
  const TLcfChipSetItem* ChipSet() const { return FChipSet; }
  // Nothing when Name is the image loaded last; otherwise the sheet is cleared, the image looked
  // up in "ChipSet" and loaded (its errors reach the caller, and the graphic is then left as
  // for an empty name) and analysed.
  void LoadChipSetImage(const std::string& Name);
  const std::string& ImageName() const { return FImageName; }

  void SetTransparent(bool Transparent) { FSheet.SetTransparent(Transparent); }
  // Opacity 255 - 30 N.
  void SetTransparencyLevel(int N) { FSheet.SetOpacity(255 - 30 * N); }

  // Solid flag of a lower-layer id's entry; false for negative ids and ids above 99999.
  // EChipSetAssertion when the id's entry lies outside the table. The older edition asks
  // GetTileInfo instead.
  bool IsTileOpaque(int32_t TileId) const;
  // The older edition's lookup: 1 when the id's entry is solid, else 0; ids below 3000 give
  // entry id / 1000 (toward zero), ids above 99999 give 0 unlooked, and so does an id whose
  // entry lies outside the table.
  int32_t GetTileInfo(int32_t TileId) const;
  // Matching block of entries 0..17; -1 outside.
  int32_t GetMatchingBlock(int32_t Index) const;
  // All eighteen, as autotile fitting takes them.
  TMatchingBlocks MatchingBlocks() const;

  // Draws TileId at (X, Y) as a Size x Size square (16 natural); Counter is the frame counter
  // that animates water and animated tiles. Ids the tables do not cover draw nothing, except
  // negative ones and lower tiles past the table, which raise EChipSetAssertion.
  void DrawTile(TAuroraBoard& Board, int X, int Counter, int32_t TileId, int Size, int Y);

  // Its colour controls, transparency and opacity are free to change at any time. Whoever takes
  // the sheet may also change its pixels or palette, so the colours kept for drawing start
  // afresh; such changes must be made through a reference taken after the last DrawTile.
  TAuroraSheet& Sheet() {
    NewColourGeneration();
    return FSheet;
  }
  const TAuroraSheet& Sheet() const { return FSheet; }
  // The sheet's first colour control. A tone or flash changes only the colour table, which the
  // kept colours follow by themselves: setting it every frame keeps them.
  TAuroraColorControl& ColorControl1() { return FSheet.ColorControl1(); }
  const TLowerChip& LowerChip(int Index) const { return FLower.at(size_t(Index)); }
  const TUpperChip& UpperChip(int Index) const { return FUpper.at(size_t(Index)); }
  // Blits made by DrawTile so far, counted as the sheet drawing calls they stand for: a whole
  // tile is one, a tile of four unrelated quarters four.
  uint64_t BlitCount() const { return FBlitCount; }

 private:
  void Analyse();
  void DrawWater(TAuroraBoard& Board, int X, int Counter, int32_t TileId, int Size, int Y);
  // Four quarters: one blit when they form one tile in order, four otherwise.
  void Compose(TAuroraBoard& Board, int X, const std::array<uint16_t, 4>& Quarters, int Size, int Y);
  // The W x H pixel area at pixel (Left, Top) of the sheet, drawn as a Size x Size square.
  void Blit(TAuroraBoard& Board, int X, int Y, int Size, int Left, int Top, int W, int H);
  // The common case of a map view, four quarters at natural size, wholly on the board, with
  // the sheet not blended, drawn from the kept colours; false when it is not that case.
  bool PutKept(TAuroraBoard& Board, int X, int Y, const std::array<uint16_t, 4>& Quarters);
  // One row of cells from the kept colours onto 8 board rows, Cells wide (1 or 2, side by side
  // in the sheet).
  template <int Cells>
  void PutKeptCells(uint16_t* Dst, int Pitch, uint16_t First, bool Transparent);
  // Whether the kept colours still come from the colour table the board's brightness gives.
  bool ColoursCurrent(const TAuroraBoard& Board) const {
    return FKeptVersionValid && FSheet.Brightness() == Board.Brightness() &&
           FSheet.ColorTableVersion() == FKeptVersion;
  }
  // The board's brightness onto the sheet, as every sheet drawing does first, and a new
  // generation of kept colours when the colour table is no longer the one they came from.
  void SyncColours(const TAuroraBoard& Board);
  void NewColourGeneration();
  // Converts one 8 x 8 cell into the kept colours; its new state.
  uint32_t KeepCell(int CX, int CY);

  const TLcfChipSetItem* FChipSet = nullptr;
  std::string FImageName;
  TAuroraSheet FSheet;
  std::array<TLowerChip, LowerEntries> FLower;
  std::array<TUpperChip, UpperEntries> FUpper;
  uint64_t FBlitCount = 0;

  // The sheet's pixels as board colours, converted an 8 x 8 cell at a time when first drawn
  // after the colour table or the pixels changed, so that tiles are row copies instead of one
  // table lookup per pixel.
  std::vector<uint16_t> FColours;
  static constexpr int CellsAcross = SheetWidth / 8;
  // Per cell, the generation its colours belong to (above bit 0) and whether it holds no index 0
  // (bit 0): one load tells both.
  std::vector<uint32_t> FCellState;
  std::array<uint16_t, 256> FKeptTable{};
  // The sheet's colour table version that FKeptTable was last compared with; while it stays the
  // same so does the table (the palette changes only with the generation), which spares
  // comparing the whole table for every tile.
  uint32_t FKeptVersion = 0;
  bool FKeptVersionValid = false;
  uint32_t FGeneration = 1;
};

// Fills the map unit's tile set hook: loading a map hands the tile set the database holds for it
// to Graphic and gives the lower layer the matching blocks for autotile fitting. Graphic must
// outlive the map's loads.
void AttachChipSetGraphic(TLcfMap& Map, TLcfChipSetGraphic& Graphic);
