/*
 * Builds and draws battle animations from a TLcfAnimationSource. SetAnimation must come first: it
 * loads the image into FSheet and a mirrored copy into FMirroredSheet, then fills the per-frame
 * flash and shake tables from the timings. The draw procedures read cells from the source and draw
 * from whichever sheet the mirroring picks, and the getters read the tables.
 * TLcfAnimationRecordSource copies a database record's fields into the view structs.
 */
#include "media/GR_Animation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "data/Edition.h"
#include "data/LD_Animation.h"
#include "data/LD_Resource.h"
#include "media/ChoraleProcs.h"

namespace {

constexpr int CellsAcross = 5;
constexpr int SmallCell = 96, LargeCell = 128;
constexpr const char* NoSound = "(OFF)";

// Timings and cells come from game data: their products are worked out wide and brought back
// into 32 bits, so no value the data holds can overflow.
int32_t To32(int64_t V) {
  return int32_t(
      std::clamp<int64_t>(V, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Round to nearest, halves to even; out-of-range and NaN values pinned first.
int RoundEven(double V) {
  if (!(V == V)) return 0;
  // Under the default rounding mode nearbyint takes halves to even: 2.5 gives 2, and 3.5 gives 4.
  return int(std::nearbyint(std::clamp(V, -2147483648.0, 2147483647.0)));
}

}  // namespace

TLcfAnimationGraphic::TLcfAnimationGraphic() {
  // Both sheets start transparent; LoadImage turns FSheet's transparency off only while it copies.
  for (TAuroraSheet* S : {&FSheet, &FMirroredSheet}) {
    S->SetAutoSize(true);
    S->SetTransparent(true);
  }
}

void TLcfAnimationGraphic::Clear() {
  FImageName.clear();
  FMirrored = false;
  FSheet.Clear();
  FMirroredSheet.Clear();
}

void TLcfAnimationGraphic::SetAnimation(const TLcfAnimationSource* Animation, bool Mirrored, bool NoTimings) {
  FAnimation = Animation;
  // The older edition never mirrors an animation.
  FMirrored = Mirrored && !PrimeRules();
  LoadImage();
  BuildTables(NoTimings);
}

void TLcfAnimationGraphic::LoadImage() {
  static const std::string NoName;
  const std::string& Name = FAnimation ? FAnimation->SheetFile() : NoName;
  // When the name matches the one already loaded, both sheets are kept and nothing is read.
  if (Name == FImageName) return;
  // The older edition always uses small cells from "Battle".
  const bool Large = FAnimation && FAnimation->LargeCells() && !PrimeRules();
  const int Size = Large ? LargeCell : SmallCell;
  std::string Path;
  FindResourceFile(Name, Large ? "Battle2" : "Battle", ImageExtensions, Path);
  try {
    FSheet.Clear();
    FMirroredSheet.Clear();
    FSheet.LoadFromFile(Path, true);
    // Both sheets load the same file; the mirrored sheet's pixels are then replaced below.
    FMirroredSheet.LoadFromFile(Path, true);
  } catch (...) {
    // Both sheets are cleared now, so the old name must not make a later load of it a no-op.
    FImageName.clear();
    FSheet.Clear();
    FMirroredSheet.Clear();
    throw;
  }
  FImageName = Name;
  // Each cell mirrored where it stands: columns swapped end for end, then the whole sheet
  // flipped. Index 0 is copied like any other.
  FSheet.SetTransparent(false);
  for (int I = 0; I < CellsAcross; ++I)
    FMirroredSheet.DrawSheet(I * Size, 0, {(4 - I) * Size, 0, (5 - I) * Size, CellsAcross * Size}, FSheet);
  FSheet.SetTransparent(true);
  FMirroredSheet.FlipHorizontal();
}

void TLcfAnimationGraphic::BuildTables(bool NoTimings) {
  // The tables get ten spare entries past the last frame; a negative frame count counts as 0, so 8
  // frames give 18 entries.
  const size_t Size = size_t(FAnimation ? std::max(0, FAnimation->FrameCount()) : 0) + 10;
  // Each call starts the tables from zero, so no timing of a former animation remains.
  FTargetFlash.assign(Size, {});
  FScreenFlash.assign(Size, {});
  FShake.assign(Size, 0);
  if (NoTimings || !FAnimation) return;
  TLcfAnimationTimingView T;
  for (int32_t I = 0; I < FAnimation->TimingCount(); ++I) {
    FAnimation->GetTiming(I, T);
    // Timing frames count from 1, so frame F is index F - 1. The effect covers indices F - 1 to F
    // + 4, cut at the table end: F = 3 covers 2 to 7.
    const int64_t F = T.Frame, First = std::max<int64_t>(F - 1, 0),
                  Last = std::min<int64_t>(F + 4, int64_t(Size) - 1);
    // The flash is at 7/6 of its strength on its own frame and fades by a sixth a frame.
    for (int64_t K = First; K <= Last; ++K) {
      // With strength 24 and F = 3, index 2 gets 24 * 7 / 6 = 28, index 3 gets 24 and index 7 gets
      // 8, capped at 31. A later timing overwrites an earlier one on the same index.
      const TAnimationFlash Flash{T.FlashRed, T.FlashGreen, T.FlashBlue,
                                  To32(std::min<int64_t>(31, int64_t(T.FlashStrength) * (F - K + 6) / 6))};
      if (T.FlashScope == 1) FTargetFlash[size_t(K)] = Flash;
      if (T.FlashScope == 2) FScreenFlash[size_t(K)] = Flash;
      if (!PrimeRules()) FShake[size_t(K)] = int16_t(T.Shake);
    }
  }
}

void TLcfAnimationGraphic::ApplyFrameFlash(TAuroraSheet& Sheet, int Frame) {
  if (Frame < 0 || size_t(Frame) >= FScreenFlash.size()) {
    Sheet.ColorControl2().Reset(true);
    return;
  }
  const TAnimationFlash& F = FScreenFlash[size_t(Frame)];
  Sheet.ColorControl2().SetFlash(F.Red, F.Green, F.Blue, F.Strength, true);
}

void TLcfAnimationGraphic::DrawCell(TAuroraBoard& Board, int X, bool LargeCells, bool Flash, int CellIndex,
                                    int Frame, int Y) {
  if (!FAnimation || Frame < 0 || Frame >= FAnimation->FrameCount()) return;
  if (CellIndex < 0 || CellIndex >= FAnimation->CellCount(Frame)) return;
  TLcfAnimationCellView C;
  FAnimation->GetCell(Frame, CellIndex, C);
  // Mirroring negates the cell's horizontal offset; the sums are taken in 64 bits.
  const int64_t CX = FMirrored ? int64_t(X) - C.X : int64_t(X) + C.X, CY = int64_t(Y) + C.Y;
  TAuroraSheet& Sheet = DrawnSheet();
  if (Flash)
    ApplyFrameFlash(Sheet, Frame);
  else
    Sheet.ColorControl2().Reset(true);
  Sheet.ColorControl1().SetTone(C.ToneRed, C.ToneGreen, C.ToneBlue, C.Saturation, true);
  // Transparency 0 gives opacity 255; 40 gives 60 * 255 / 100 = 153.
  Sheet.SetOpacity(To32((100 - int64_t(C.Transparency)) * 255 / 100));
  const int Size = LargeCells && !PrimeRules() ? LargeCell : SmallCell;
  // Pattern 7 with 96-pixel cells lands in column 2, row 1, so the source rect runs from (192, 96)
  // to (288, 192).
  const int64_t Left = int64_t(C.Pattern % CellsAcross) * Size, Top = int64_t(C.Pattern / CellsAcross) * Size;
  const platform::Rect Source{To32(Left), To32(Top), To32(Left + Size), To32(Top + Size)};
  Board.DrawSheetZoomed(double(CX), double(CY), C.Zoom / 100.0, Size / 2.0, Size / 2.0, Source, Sheet);
}

void TLcfAnimationGraphic::DrawFrame(TAuroraBoard& Board, int X, bool LargeCells, int Frame, int Y) {
  if (!FAnimation || Frame < 0 || Frame >= FAnimation->FrameCount()) return;
  TLcfAnimationCellView C;
  for (int32_t I = 0; I < FAnimation->CellCount(Frame); ++I) {
    FAnimation->GetCell(Frame, I, C);
    if (C.Visible) DrawCell(Board, X, LargeCells, true, I, Frame, Y);
  }
}

void TLcfAnimationGraphic::DrawCellToned(TAuroraBoard& Board, int X, bool LargeCells, bool Flash,
                                         int CellIndex, double Strength, int Blue, int Green, int Red,
                                         int Frame, int Y) {
  // Set before DrawCell, which only touches the second colour control's flash and the first one's
  // tone.
  DrawnSheet().ColorControl1().SetFlash(Red, Green, Blue, RoundEven(Strength), true);
  DrawCell(Board, X, LargeCells, Flash, CellIndex, Frame, Y);
}

void TLcfAnimationGraphic::DrawFrameToned(TAuroraBoard& Board, int X, bool LargeCells, double Strength,
                                          int Blue, int Green, int Red, int Frame, int Y) {
  DrawnSheet().ColorControl1().SetFlash(Red, Green, Blue, RoundEven(Strength), true);
  DrawFrame(Board, X, LargeCells, Frame, Y);
}

void TLcfAnimationGraphic::PlayFrameSounds(int Frame) {
  if (!FAnimation) return;
  TLcfAnimationTimingView T;
  std::string Path;
  for (int32_t I = 0; I < FAnimation->TimingCount(); ++I) {
    FAnimation->GetTiming(I, T);
    // Display frame 0 plays the timings of frame 1; the sum is taken in 64 bits so that Frame at
    // its maximum cannot overflow.
    if (int64_t(T.Frame) != int64_t(Frame) + 1 || T.SoundName == NoSound) continue;
    // The sound goes to the player set by SetSoundPlayer or, without one, to the PlaySoundEx of
    // the set bound at this moment, so a later BindChorale takes effect here.
    FindAudioFile(std::string(T.SoundName), "Sound", SoundExtensions, Path);
    (FPlaySound ? FPlaySound : Chorale().PlaySoundEx)(Path.c_str(), T.SoundVolume, T.SoundTempo,
                                                      T.SoundBalance);
  }
}

TAnimationFlash TLcfAnimationGraphic::GetTargetFlash(int Frame) const {
  return Frame >= 0 && size_t(Frame) < FTargetFlash.size() ? FTargetFlash[size_t(Frame)] : TAnimationFlash{};
}

TAnimationFlash TLcfAnimationGraphic::GetScreenFlash(int Frame) const {
  return Frame >= 0 && size_t(Frame) < FScreenFlash.size() ? FScreenFlash[size_t(Frame)] : TAnimationFlash{};
}

int TLcfAnimationGraphic::GetShake(int Frame) const {
  return Frame >= 0 && size_t(Frame) < FShake.size() ? FShake[size_t(Frame)] : 0;
}

int TLcfAnimationGraphic::GetLastTimingFrame() const {
  if (!FAnimation || FAnimation->TimingCount() == 0) return 0;
  TLcfAnimationTimingView T;
  FAnimation->GetTiming(FAnimation->TimingCount() - 1, T);
  // Uses the timing that is last in list order, not the largest frame among all timings.
  return std::min(20, T.Frame);
}

const std::string& TLcfAnimationRecordSource::SheetFile() const { return FRecord.SheetName; }
bool TLcfAnimationRecordSource::LargeCells() const { return FRecord.LargeCells; }
int32_t TLcfAnimationRecordSource::FrameCount() const { return FRecord.Patterns.Count(); }
int32_t TLcfAnimationRecordSource::TimingCount() const { return FRecord.Timings.Count(); }

void TLcfAnimationRecordSource::GetTiming(int32_t Index, TLcfAnimationTimingView& Timing) const {
  // There is no bounds check here: the graphic asks only for indices below TimingCount().
  const TLcfAnimationTimingItem& T = *FRecord.Timings.ItemAt(Index);
  Timing.Frame = T.Frame;
  Timing.SoundName = T.Sound.FileName;
  Timing.SoundVolume = T.Sound.Volume;
  Timing.SoundTempo = T.Sound.Tempo;
  Timing.SoundBalance = T.Sound.Balance;
  Timing.FlashScope = T.FlashScope;
  // Flash holds red, green, blue and strength in that order.
  Timing.FlashRed = T.Flash[0];
  Timing.FlashGreen = T.Flash[1];
  Timing.FlashBlue = T.Flash[2];
  Timing.FlashStrength = T.Flash[3];
  Timing.Shake = T.Shake;
}

int32_t TLcfAnimationRecordSource::CellCount(int32_t Frame) const {
  return FRecord.Patterns.ItemAt(Frame)->Cells.Count();
}

void TLcfAnimationRecordSource::GetCell(int32_t Frame, int32_t Index, TLcfAnimationCellView& Cell) const {
  const TLcfAnimationCellItem& C = *FRecord.Patterns.ItemAt(Frame)->Cells.ItemAt(Index);
  Cell.Visible = C.Visible;
  Cell.Pattern = C.Cell;
  Cell.X = C.X;
  Cell.Y = C.Y;
  Cell.Zoom = C.Zoom;
  Cell.ToneRed = C.Tone[0];
  Cell.ToneGreen = C.Tone[1];
  Cell.ToneBlue = C.Tone[2];
  Cell.Saturation = C.Tone[3];
  Cell.Transparency = C.Transparency;
}
