// Battle animations: frames of cells on an animation sheet, with timed sounds and flashes.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "data/LD_Music.h"
#include "data/LD_Table.h"
#include "data/ObjectView.h"

class TLcfAnimationTimingItem : public TCatalogRecord<TLcfAnimationTimingItem> {
 public:
  using TClearedWhole = TLcfAnimationTimingItem;
  using TCatalogRecord::TCatalogRecord;
  int32_t Frame;
  TLcfSound Sound;
  uint8_t FlashScope;            // target or screen
  std::array<int32_t, 4> Flash;  // red, green, blue, strength
  int32_t Shake;
  static const TFieldTable<TLcfAnimationTimingItem>& Fields();
};

using TLcfAnimationTiming = TLcfPlainList<TLcfAnimationTimingItem>;

class TLcfAnimationCellItem : public TCatalogRecord<TLcfAnimationCellItem> {
 public:
  using TClearedWhole = TLcfAnimationCellItem;
  using TCatalogRecord::TCatalogRecord;
  bool Visible;
  int32_t Cell;                 // column Cell mod 5, row Cell div 5 of the sheet
  int32_t X, Y;                 // offset from the animation's position; X is subtracted when mirrored
  int32_t Zoom;                 // percent
  std::array<int32_t, 4> Tone;  // red, green, blue, saturation
  int32_t Transparency;         // percent
  static const TFieldTable<TLcfAnimationCellItem>& Fields();
};

using TLcfAnimationCell = TLcfPlainList<TLcfAnimationCellItem>;

class TLcfAnimationPatternItem : public TCatalogRecord<TLcfAnimationPatternItem> {
 public:
  using TClearedWhole = TLcfAnimationPatternItem;
  using TCatalogRecord::TCatalogRecord;
  TLcfAnimationCell Cells;
  static const TFieldTable<TLcfAnimationPatternItem>& Fields();
};

using TLcfAnimationPattern = TLcfPlainList<TLcfAnimationPatternItem>;

// Where an animation played on battlers stands on each of them: at its top, its middle or its
// bottom.
enum class TAnimationPosition : int32_t { Top, Middle, Bottom };

class TLcfAnimationItem : public TCatalogRecord<TLcfAnimationItem> {
 public:
  using TClearedWhole = TLcfAnimationItem;
  using TCatalogRecord::TCatalogRecord;
  std::string Name;
  std::string SheetName;  // folder "Battle"
  bool LargeCells;        // 128 x 128 cells from the folder "Battle2" instead of 96 x 96
  TLcfAnimationTiming Timings;
  uint8_t Scope;
  uint8_t Position;  // a TAnimationPosition
  TLcfAnimationPattern Patterns;

  int32_t FrameCount() const { return Patterns.Count(); }
  static const TFieldTable<TLcfAnimationItem>& Fields();
  // Chunks the older edition does not know.
  static std::span<const TChunkIdRun> PrimeLacks();
};

// Loading keeps the items that the stream loads again instead of making them afresh.
class TLcfAnimation : public TLcfTable<TLcfAnimationItem, &TTableMessages::Animation> {
 public:
  // Items beyond the stream's count go first, from the end; the others load in place; items
  // whose ids the stream does not hold go too. On any error the list is left empty.
  void LoadFromStream(TByteReader& Stream) override;
};

extern TObjectView<TLcfAnimation> LcfAnimation;
