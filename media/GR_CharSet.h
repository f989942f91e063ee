// The cache of character sheets (walking graphics) keyed by file name, and the drawing of one
// 24 x 32 character frame with transparency, bush depth and grey.
//
// A character sheet holds 8 characters in 4 columns and 2 rows of 72 x 128 pixels; within one,
// 3 patterns of 24 pixels across and 4 directions of 32 pixels down (0 up, 1 right, 2 down,
// 3 left).
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "media/AuroraBoard.h"
#include "media/AuroraSheet.h"

class TLcfMap;

class TLcfCharSetGraphic {
 public:
  static constexpr int SheetWidth = 288;
  static constexpr int SheetHeight = 256;
  // Unused entries are dropped from the front while the cache holds this many or more.
  static constexpr int TrimLimit = 20;

  TLcfCharSetGraphic() = default;
  TLcfCharSetGraphic(const TLcfCharSetGraphic&) = delete;
  TLcfCharSetGraphic& operator=(const TLcfCharSetGraphic&) = delete;

  // Frees every sheet, empties the cache, clears transparent, level and grey.
  void ClearAll();
  void ClearUseMarks();
  // Walks the entries but the last from the front: used ones stay, unused ones go while 20 or
  // more are held; the first unused one met below 20 ends the walk.
  void TrimCache();
  // The entry of FileName (names match without regard to case), marked used; a new entry is
  // appended and its image looked up in "CharSet" and loaded, its errors passed on. The entry
  // stays even when loading fails.
  int Acquire(const std::string& FileName);
  // -1 when not cached.
  int IndexOf(const std::string& FileName) const;
  TAuroraSheet& GetSheet(int Index) { return *FSheets.at(size_t(Index)); }
  int Count() const { return int(FNames.size()); }
  const std::string& Name(int Index) const { return FNames.at(size_t(Index)); }
  bool InUse(int Index) const { return FInUse.at(size_t(Index)); }

  // Draws pattern (3 shows 1), direction and character of entry Index with its feet centred at
  // (X, Y), that is from (X - 12, Y - 32). Bush mode: 0 whole; 1 the lowest 11 rows at half
  // opacity; 2 the lowest 16; 3 all at half; any other mode, or an index not cached, nothing.
  void Draw(TAuroraBoard& Board, int X, int BushMode, int Pattern, int Direction, int Character, int Index,
            int Y);

  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool T) { FTransparent = T; }
  // Opacity 255 - 30 N.
  int TransparencyLevel() const { return FTransparencyLevel; }
  void SetTransparencyLevel(int N) { FTransparencyLevel = N; }
  bool Grey() const { return FGrey; }
  void SetGrey(bool G) { FGrey = G; }

 private:
  std::vector<std::string> FNames;
  std::vector<std::unique_ptr<TAuroraSheet>> FSheets;
  std::vector<bool> FInUse;
  bool FTransparent = false;
  int FTransparencyLevel = 0;
  bool FGrey = false;
};

// Marks every cached sheet unused, acquires each name, then drops what is still unused: what a
// newly loaded map does with the graphic files of its events' pages.
void PreloadCharSets(TLcfCharSetGraphic& Graphic, const std::vector<std::string>& Names);

// The graphic file of every page of every event of a map, in event and page order; empty names
// (tile graphics) may be left in.
using TPageGraphics = std::function<void(const TLcfMap& Map, std::vector<std::string>& Names)>;

// The map's own events and pages, in that order.
void ListMapPageGraphics(const TLcfMap& Map, std::vector<std::string>& Names);

// Fills the map unit's character sheet hook: each map load preloads the sheets that ListPages
// names. The graphic must outlive the map's loads.
void AttachCharSetGraphic(TLcfMap& Map, TLcfCharSetGraphic& Graphic,
                          TPageGraphics ListPages = ListMapPageGraphics);
