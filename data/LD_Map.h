// Map units "Map%.4d.lmu": a map's two tile layers, its events and its generator settings.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "data/Catalog.h"
#include "data/LD_MapSeam.h"
#include "data/ObjectView.h"

class TLcfMap;
class TLcfChipSetItem;

// Largest width and height a map unit may give; larger values are bad data.
constexpr int32_t MaxMapSide = 500;

// For each of the tile set's blocks 0..17 the block whose edge joins it (-1 none), as the tile
// set graphic finds it when it analyses the sheet. Autotile fitting reads it.
using TMatchingBlocks = std::array<int32_t, 18>;
constexpr TMatchingBlocks NoMatchingBlocks = {-1, -1, -1, -1, -1, -1, -1, -1, -1,
                                              -1, -1, -1, -1, -1, -1, -1, -1, -1};

// One tile layer: Width x Height 16-bit tile ids in rows.
class TLcfMapLayer {
 public:
  TLcfMapLayer(int16_t FillValue, TLcfMap* Map) : FillValue(FillValue), Map(Map) { Clear(); }

  int32_t Width = 0;
  int32_t Height = 0;
  uint8_t HorizontalLoop = 0;
  uint8_t VerticalLoop = 0;
  std::vector<int16_t> Tiles;  // index x + y * Width
  int16_t FillValue;           // 0 lower, 10000 upper
  TLcfMap* Map;
  int16_t CurrentTile = 0;  // what PaintTile paints
  TMatchingBlocks MatchingBlocks = NoMatchingBlocks;

  // 20 x 15, every cell the fill value.
  void Clear();
  bool Contains(int32_t X, int32_t Y) const { return X >= 0 && Y >= 0 && X < Width && Y < Height; }
  // Looping axes wrap; -1 for a point still outside.
  int32_t GetTile(int32_t X, int32_t Y) const;
  // Ignored outside.
  void SetTile(int32_t X, int32_t Y, int32_t Id);
  // Keeps the cells that exist in both sizes; new ones get the fill value. Negative sizes are 0.
  void Resize(int32_t NewWidth, int32_t NewHeight);

  // Autotile fitting (LD_AutoTile.cpp).
  void FitTile(int32_t X, int32_t Y, bool Fit, uint8_t KeepMask, int32_t Id);
  void FitTileWrapped(int32_t X, int32_t Y, bool Fit, uint8_t KeepMask, int32_t Id);
  void PaintTile(int32_t X, int32_t Y);
  void Fill();
  // Writes into a working copy of the tile array (Width x Height); ignored outside.
  void SetTileChecked(std::vector<int16_t>& Copy, int32_t X, int32_t Y, int32_t Id) const;
  // The matching block of a block, -1 outside 0..17.
  int32_t GetMatchingBlock(int32_t Block) const {
    return Block >= 0 && Block < 18 ? MatchingBlocks[static_cast<size_t>(Block)] : -1;
  }
};

// Base of map units: a numbered record kept in a file of its own.
class TLcfBaseMapUnit : public TCatalogItem {
 public:
  explicit TLcfBaseMapUnit(int32_t Id = 0) : TCatalogItem(Id) {}
  // The unit's fields are its subclass's.
  std::span<const int32_t> FieldIds() const override { return {}; }
  bool Modified = false;

  // Clear, then the header string and the record.
  virtual void LoadFromFile(const std::string& Path);
  // The header string and the record; clears the modified flag.
  virtual void SaveToFile(const std::string& Path);
  // Game folder + "Map%.4d.lmu" of the id.
  void LoadById(int32_t Id);
  // Removes the unit's temporary copy, if any, and takes the id.
  void DeleteTempCopy(int32_t Id);

  void ReadUnit(TByteReader& Stream);
  void WriteUnit(TByteWriter& Stream);
};

// "Map%.4d.lmu" of an id.
std::string MapUnitFileName(int32_t Id);

// What loading a map hands to the graphics: the tile set to the map's tile set graphic, the
// events to the character sheet cache. Empty hooks are skipped.
struct TLcfMapHooks {
  std::function<void(TLcfMap&, const TLcfChipSetItem&)> SetChipSet;
  std::function<void(TLcfMap&)> PreloadCharSets;
};

// How the random dungeon generator lays the floor: passages between anchors, rooms joined by
// passages, a maze, or one open area.
enum class TGeneratorMode : int32_t { Passages, RoomsAndPassages, Maze, OpenArea };

class TLcfMap : public TCatalogRecord<TLcfMap, TLcfBaseMapUnit> {
 public:
  explicit TLcfMap(int32_t Id = 0);
  TLcfMap(const TLcfMap&) = delete;
  TLcfMap& operator=(const TLcfMap&) = delete;

  int32_t ChipSetId;
  int32_t Width;
  int32_t Height;
  uint8_t Looping;  // 0 none, 1 vertical, 2 horizontal, 3 both
  bool PanoramaShown;
  std::string PanoramaFile;  // folder "Panorama"
  bool PanoramaLoopH;
  bool PanoramaLoopV;
  bool PanoramaScrollH;
  int32_t PanoramaSpeedH;
  bool PanoramaScrollV;
  int32_t PanoramaSpeedV;
  bool Generated;         // made anew each time the map is entered
  int32_t GeneratorMode;  // a TGeneratorMode
  // Kept to be written back; the runtime does not use their meaning.
  bool Stored42;
  int32_t Stored43, Stored44, Stored45, Stored46, Stored47;
  int32_t Widening;  // greater than 0: passages two tiles wide
  int32_t RoomWidth;
  int32_t RoomHeight;
  bool WallBorder;
  bool TallWalls;
  bool FloorVariant1;
  bool FloorVariant2;
  bool Decoration2;
  bool Decoration3;
  // Kept to be written back; the runtime does not use their meaning.
  std::array<int16_t, 18> Stored60;
  std::array<int16_t, 18> Stored61;
  std::array<int16_t, 18> GeneratorTiles;
  TLcfMapLayer LowerLayer{0, this};
  TLcfMapLayer UpperLayer{10000, this};
  TLcfMapEventList Events;
  int32_t SaveCount;

  TLcfMapHooks Hooks;

  // Whether a map unit has been read into this map: the id it was loaded by, 0 before.
  bool Loaded() const { return Id() > 0; }

  static const TFieldTable<TLcfMap>& Fields();
  // Chunks the older edition does not know.
  static std::span<const TChunkIdRun> PrimeLacks();
  void DefineField(int32_t Id, TCatalogVarData& Field, bool Reading) override;
  // The ids DefineField adds to the table's: the two layers.
  static std::span<const int32_t> OwnFieldIds();
  void Clear() override;
  // After the chunks: width and height are checked (the read error when outside 1..MaxMapSide)
  // and both layers take the map's size and looping, whichever chunks were present.
  void LoadFromStream(TByteReader& Stream) override;

  // The base load, then the tile set and the character sheets through the hooks.
  void LoadFromFile(const std::string& Path) override;
  // Raises the save count first.
  void SaveToFile(const std::string& Path) override;

  bool HorizontalLoop() const { return Looping == 2 || Looping == 3; }
  bool VerticalLoop() const { return Looping == 1 || Looping == 3; }
  void SetLooping(uint8_t Value);
  // Entry 0..17 of the generator's tiles; 0 outside.
  int32_t GeneratorTile(int32_t Index) const {
    return Index >= 0 && Index < 18 ? GeneratorTiles[static_cast<size_t>(Index)] : 0;
  }
};

// The game's one current map unit, owned by the main form; an empty, unloaded map before it is made.
extern TObjectView<TLcfMap> LcfMap;
