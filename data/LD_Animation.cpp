/*
 * Defines the chunk tables of animations, their timings, cells and patterns, each mapping a chunk
 * id to a field and its default, and the loading of the animation table.
 * TLcfAnimation::LoadFromStream reads a count, then id-tagged items that load over existing ones
 * through FindOrCreate, and afterwards drops items the stream never named. PrimeLacks marks chunk
 * 3, LargeCells, as unknown to the older edition.
 */
#include "data/LD_Animation.h"

#include <algorithm>
#include <vector>

using namespace lcffield;

TObjectView<TLcfAnimation> LcfAnimation;

const TFieldTable<TLcfAnimationTimingItem>& TLcfAnimationTimingItem::Fields() {
  using R = TLcfAnimationTimingItem;
  // Chunks 4 to 7 fill Flash[0] to Flash[3], each defaulting to 31, while FlashScope defaults to
  // 0.
  static const TFieldTable<R> Table = {
      IntField(1, &R::Frame, 0),  RecordField(2, &R::Sound),  FixedField(3, &R::FlashScope, uint8_t{0}),
      IntAt(4, &R::Flash, 0, 31), IntAt(5, &R::Flash, 1, 31), IntAt(6, &R::Flash, 2, 31),
      IntAt(7, &R::Flash, 3, 31), IntField(8, &R::Shake, 0),
  };
  return Table;
}

const TFieldTable<TLcfAnimationCellItem>& TLcfAnimationCellItem::Fields() {
  using R = TLcfAnimationCellItem;
  static const TFieldTable<R> Table = {
      BoolField(1, &R::Visible, true), IntField(2, &R::Cell, 0),
      IntField(3, &R::X, 0),           IntField(4, &R::Y, 0),
      IntField(5, &R::Zoom, 100),      IntAt(6, &R::Tone, 0, 100),
      IntAt(7, &R::Tone, 1, 100),      IntAt(8, &R::Tone, 2, 100),
      IntAt(9, &R::Tone, 3, 100),      IntField(10, &R::Transparency, 0),
  };
  return Table;
}

const TFieldTable<TLcfAnimationPatternItem>& TLcfAnimationPatternItem::Fields() {
  static const TFieldTable<TLcfAnimationPatternItem> Table = {ListField(1, &TLcfAnimationPatternItem::Cells)};
  return Table;
}

const TFieldTable<TLcfAnimationItem>& TLcfAnimationItem::Fields() {
  using R = TLcfAnimationItem;
  // Position defaults to TAnimationPosition::Bottom, stored as its byte value.
  static const TFieldTable<R> Table = {
      StrField(1, &R::Name, TEmpty::Skip),  StrField(2, &R::SheetName, TEmpty::Skip),
      BoolField(3, &R::LargeCells, false),  ListField(6, &R::Timings),
      FixedField(9, &R::Scope, uint8_t{0}), FixedField(10, &R::Position, uint8_t(TAnimationPosition::Bottom)),
      ListOf(12, &R::Patterns, 20),
  };
  return Table;
}

void TLcfAnimation::LoadFromStream(TByteReader& Stream) {
  try {
    // Trimming from the end first means the loop below meets fewer stale items.
    const uint32_t N = ReadVarInt(Stream);
    // The last item goes, so that a list with gaps shrinks too.
    while (Count() > 0 && static_cast<uint32_t>(Count()) > N) Delete(Items(Count() - 1)->Id());
    std::vector<int32_t> Loaded;
    for (uint32_t K = 0; K < N; ++K) {
      const int32_t Id = static_cast<int32_t>(ReadVarInt(Stream));
      FindOrCreate(Id)->LoadFromStream(Stream);
      Loaded.push_back(Id);
    }
    // Items the stream did not hold would be stale: they go, and the ids after each are put
    // back where Delete's renumbering moved them.
    std::sort(Loaded.begin(), Loaded.end());
    // Walking from the end keeps the indexes of items not yet checked valid. For example, with ids
    // 1, 2, 3 and Loaded {1, 3}: id 3 is kept, id 2 is deleted, and the item that Delete
    // renumbered to 2 is set back to 3.
    for (int32_t I = Count() - 1; I >= 0; --I) {
      const int32_t Id = Items(I)->Id();
      if (std::binary_search(Loaded.begin(), Loaded.end(), Id)) continue;
      Delete(Id);
      for (int32_t J = I; J < Count(); ++J) Items(J)->SetId(Items(J)->Id() + 1);
    }
  } catch (...) {
    // Rethrowing after Clear hands the error on without leaving loaded and stale items mixed.
    Clear();
    throw;
  }
}

std::span<const TChunkIdRun> TLcfAnimationItem::PrimeLacks() {
  static constexpr TChunkIdRun Runs[] = {{3, 3}};
  return Runs;
}
