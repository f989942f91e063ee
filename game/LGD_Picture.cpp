#include "game/LGD_Picture.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "data/Edition.h"
#include "data/LD_Resource.h"
#include "game/LGD_Screen.h"
#include "game/LoadNotes.h"

TObjectView<TLcfgPicture> LcfgPicture;

namespace {

constexpr int AssertLine = 526;

// Percent transparency to sheet opacity.
int OpacityOf(double Transparency) { return LcfgRound(255 - Transparency * 255 / 100); }

int Angle(double Phase) { return ((LcfgRound(Phase) % 256) + 256) % 256; }

}  // namespace

const TFieldTable<TLcfgPictureItem>& TLcfgPictureItem::Fields() {
  using R = TLcfgPictureItem;
  static const TFieldTable<R> Table = {
      StrField(1, &R::FileName, TEmpty::Skip),
      RealField(2, &R::StartX, 0.0),
      RealField(3, &R::StartY, 0.0),
      RealField(4, &R::X, 0.0),
      RealField(5, &R::Y, 0.0),
      BoolField(6, &R::FixedToMap, false),
      RealField(7, &R::Magnification, 100.0),
      RealField(8, &R::TopTransparency, 0.0),
      BoolField(9, &R::TransparentColor, false),
      RealField(11, &R::Red, 100.0),
      RealField(12, &R::Green, 100.0),
      RealField(13, &R::Blue, 100.0),
      RealField(14, &R::Saturation, 100.0),
      IntField(15, &R::Effect, 0),
      RealField(16, &R::EffectPower, 0.0),
      RealField(18, &R::BottomTransparency, 0.0),
      RealField(31, &R::TargetX, 0.0),
      RealField(32, &R::TargetY, 0.0),
      IntField(33, &R::TargetMagnification, 100),
      IntField(34, &R::TargetTopTransparency, 0),
      IntField(35, &R::TargetBottomTransparency, 0),
      IntField(41, &R::TargetRed, 100),
      IntField(42, &R::TargetGreen, 100),
      IntField(43, &R::TargetBlue, 100),
      IntField(44, &R::TargetSaturation, 100),
      IntField(46, &R::TargetEffectPower, 0),
      IntField(51, &R::FramesLeft, 0),
      RealField(52, &R::EffectPhase, 0.0),
      IntField(53, &R::WaveCounter, 0),
  };
  return Table;
}

// ---- clearing

namespace {

// The bytes from a picture's StartX to the end of its WaveCounter.
size_t NumbersSize(const TLcfgPictureItem& P) {
  return size_t(reinterpret_cast<const char*>(&P.WaveCounter + 1) - reinterpret_cast<const char*>(&P.StartX));
}

}  // namespace

void TLcfgPictureItem::Clear() {
  // The first picture cleared goes through the table, and its numbers are what every clear
  // after it copies: 50 pictures clear twice on each load of a save.
  static const std::vector<char> Numbers = [this] {
    TCatalogRecord::Clear();
    const char* From = reinterpret_cast<const char*>(&StartX);
    return std::vector<char>(From, From + NumbersSize(*this));
  }();
  // The base below the table's level: the copy stands for the table's clear.
  TCatalogItem::Clear();  // NOLINT(bugprone-parent-virtual-call)
  FileName.clear();
  std::memcpy(&StartX, Numbers.data(), Numbers.size());
}

// ---- event operations

void TLcfgPictureItem::Show(const std::string& File, double PosX, double PosY, bool Fixed, int Zoom, int Top,
                            int Bottom, bool Transparent, int ToneRed, int ToneGreen, int ToneBlue,
                            int ToneSaturation, int NewEffect, int Power) {
  FileName = File;
  StartX = X = TargetX = PosX;
  StartY = Y = TargetY = PosY;
  FixedToMap = Fixed;
  Magnification = TargetMagnification = Zoom;
  TopTransparency = TargetTopTransparency = Top;
  BottomTransparency = TargetBottomTransparency = Bottom;
  TransparentColor = Transparent;
  Red = TargetRed = ToneRed;
  Green = TargetGreen = ToneGreen;
  Blue = TargetBlue = ToneBlue;
  Saturation = TargetSaturation = ToneSaturation;
  Effect = NewEffect;
  EffectPower = TargetEffectPower = NewEffect == EffectNone ? 0 : Power;
  FramesLeft = 0;
  EffectPhase = 0;
  WaveCounter = 0;
  LoadImage();
}

void TLcfgPictureItem::Move(double PosX, double PosY, int Zoom, int Top, int Bottom, int ToneRed,
                            int ToneGreen, int ToneBlue, int ToneSaturation, int NewEffect, int Power,
                            int Frames) {
  const bool Older = PrimeRules();
  if (FixedToMap && Older) {
    // The older edition measures the target's offset from the start, which it leaves alone;
    // games made for it were tuned against that.
    TargetX = PosX + (TargetX - StartX);
    TargetY = PosY + (TargetY - StartY);
  } else if (FixedToMap) {
    // The target is given on the screen as it is now; a move still under way keeps the part
    // of it that the map has not scrolled away.
    StartX = X;
    StartY = Y;
    TargetX = PosX + (TargetX - X);
    TargetY = PosY + (TargetY - Y);
  } else {
    TargetX = PosX;
    TargetY = PosY;
  }
  TargetMagnification = Zoom;
  TargetTopTransparency = Top;
  TargetBottomTransparency = Bottom;
  TargetRed = ToneRed;
  TargetGreen = ToneGreen;
  TargetBlue = ToneBlue;
  TargetSaturation = ToneSaturation;
  if (NewEffect == Effect && NewEffect != EffectNone) {
    TargetEffectPower = Power;
  } else if (Effect == EffectWave && NewEffect == EffectNone) {
    TargetEffectPower = 0;  // the wave dies down over the move
  } else if (Effect == EffectRotation && NewEffect == EffectNone) {
    Effect = EffectNone;  // the rotation winds down to upright in Update
  } else if (Older) {
    // Only rotation and wave swap at once; a picture without an effect keeps none.
    if ((Effect == EffectRotation && NewEffect == EffectWave) ||
        (Effect == EffectWave && NewEffect == EffectRotation)) {
      Effect = NewEffect;
      EffectPower = TargetEffectPower = Power;
    }
  } else if (NewEffect != EffectNone) {
    Effect = NewEffect;
    EffectPower = TargetEffectPower = Power;
  }
  FramesLeft = std::max(Frames, 0);
}

void TLcfgPictureItem::LoadImage() {
  if (FileName.empty()) return;
  std::string Path;
  FindResourceFile(FileName, "Picture", ImageExtensions, Path);
  if (PrimeRules()) {
    // One sheet: the transparent colour only makes palette index 0 transparent.
    FUpperSheet.SetAutoSize(true);
    FUpperSheet.LoadFromFile(Path, true);
    FUpperSheet.SetTransparent(TransparentColor);
    FLowerSheet.SetSize(0, 0);
    return;
  }
  for (TAuroraSheet* Sheet : {&FUpperSheet, &FLowerSheet}) {
    Sheet->SetAutoSize(true);
    Sheet->LoadFromFile(Path, true);
    Sheet->SetTransparent(TransparentColor);
  }
  if (!TransparentColor) return;
  // An odd row count gives the lower half the extra row.
  const int W = FLowerSheet.Width();
  const int H = FLowerSheet.Height();
  FLowerSheet.FillRect({0, 0, W, H / 2}, 0);
  FUpperSheet.FillRect({0, H / 2, W, H}, 0);
}

void TLcfgPictureItem::Erase() {
  FileName.clear();
  FUpperSheet.SetSize(0, 0);
  FLowerSheet.SetSize(0, 0);
}

// ---- per frame

void TLcfgPictureItem::Update() {
  if (FramesLeft > 0) --FramesLeft;
  const double D = FramesLeft + 1.0;
  X += (TargetX - X) / D;
  Y += (TargetY - Y) / D;
  Magnification += (TargetMagnification - Magnification) / D;
  TopTransparency += (TargetTopTransparency - TopTransparency) / D;
  BottomTransparency += (TargetBottomTransparency - BottomTransparency) / D;
  Red += (TargetRed - Red) / D;
  Green += (TargetGreen - Green) / D;
  Blue += (TargetBlue - Blue) / D;
  Saturation += (TargetSaturation - Saturation) / D;
  if (Effect == EffectRotation) {
    EffectPower += (TargetEffectPower - EffectPower) / D;
    EffectPhase += EffectPower;
  } else if (Effect == EffectWave) {
    EffectPower += (TargetEffectPower - EffectPower) / D;
    // Only the counter's value mod 256 shows, so it may wrap; a save can hold any value.
    WaveCounter = int32_t(uint32_t(WaveCounter) + 8U);
  } else {
    WindDown();
  }
}

void TLcfgPictureItem::WindDown() {
  const int Speed = LcfgRound(EffectPower);
  if (Speed == 0) return;
  // The phase within the current turn, counted in the direction of turning: 0..256 for a
  // positive speed, -256..0 for a negative one.
  double Phase = std::fmod(EffectPhase, 256.0);
  if (Speed > 0 && Phase < 0) Phase += 256;
  if (Speed < 0 && Phase > 0) Phase -= 256;
  // With more than a turn's frames of the move left, the picture keeps turning freely.
  const int64_t FramesPerTurn = 256 / std::abs(int64_t(Speed));
  if (FramesPerTurn < FramesLeft) {
    // Kept within half a turn of upright, as the saved phase shows it.
    EffectPhase = EffectPhase - double(LcfgRound(EffectPhase / 256)) * 256 + EffectPower;
    return;
  }
  // Then it finishes the turn it is in and rests upright.
  const double Next = Phase + EffectPower;
  if (LcfgRound(Phase) == 0 || std::abs(Next) >= 256) {
    EffectPhase = 0;
    EffectPower = 0;
    return;
  }
  EffectPhase = Next;
}

void TLcfgPictureItem::Draw(TAuroraBoard& Board, const TLcfgScreen& Screen) {
  // The older edition draws its one sheet with the top transparency.
  const bool Older = PrimeRules();
  const TAuroraSheet& Measure = Older ? FUpperSheet : FLowerSheet;
  if (Measure.Width() == 0) return;
  for (TAuroraSheet* Sheet : {&FUpperSheet, &FLowerSheet})
    Sheet->ColorControl1().SetAll(LcfgRound(Red), LcfgRound(Green), LcfgRound(Blue), LcfgRound(Saturation),
                                  Screen.FlashRed, Screen.FlashGreen, Screen.FlashBlue, Screen.FlashLevel(),
                                  true);
  FUpperSheet.SetOpacity(OpacityOf(TopTransparency));
  FLowerSheet.SetOpacity(OpacityOf(BottomTransparency));
  const int PosX = LcfgRound(X) + Screen.ShakeX;
  const int PosY = LcfgRound(Y) + Screen.ShakeY;
  // Half sizes are whole pixels, as the halves are split at a whole row.
  const int HalfWidthPixels = Measure.Width() / 2;
  const int HalfHeightPixels = Measure.Height() / 2;
  const double HalfW = HalfWidthPixels;
  const double HalfH = HalfHeightPixels;
  const double Zoom = Magnification / 100;
  const platform::Rect Whole = Measure.GetBoundsRect();
  const auto DrawOne = [&](TAuroraSheet& Sheet) {
    if (Effect == EffectWave)
      Board.DrawSheetWaved(PosX, PosY, Zoom, WaveCounter, 32, LcfgRound(EffectPower * 4), HalfH, HalfW, Whole,
                           Sheet);
    else if (Effect == EffectRotation || Angle(EffectPhase) != 0)
      Board.DrawSheetRotated(PosX, PosY, Zoom, Angle(EffectPhase), HalfH, HalfW, Whole, Sheet);
    else
      Board.DrawSheetZoomed(PosX, PosY, Zoom, HalfH, HalfW, Whole, Sheet);
  };
  DrawOne(FUpperSheet);
  if (TransparentColor && !Older) DrawOne(FLowerSheet);
}

void TLcfgPictureItem::ShiftIfFixed(double DeltaX, double DeltaY) {
  if (!FixedToMap) return;
  X += DeltaX;
  Y += DeltaY;
  TargetX += DeltaX;
  TargetY += DeltaY;
  // The older edition's start stays where the picture was shown.
  if (PrimeRules()) return;
  StartX += DeltaX;
  StartY += DeltaY;
}

void TLcfgPictureItem::ScrollDown(int N) { ShiftIfFixed(0, -N / 16.0); }
void TLcfgPictureItem::ScrollUp(int N) { ShiftIfFixed(0, N / 16.0); }
void TLcfgPictureItem::ScrollLeft(int N) { ShiftIfFixed(N / 16.0, 0); }
void TLcfgPictureItem::ScrollRight(int N) { ShiftIfFixed(-N / 16.0, 0); }

// ---- the list

TLcfgPicture::TLcfgPicture() { Reset(); }

bool TLcfgPicture::HoldsEverySlot() const {
  if (Count() != PictureCount) return false;
  for (int32_t I = 0; I < PictureCount; ++I)
    if (Items(I)->Id() != I + 1) return false;
  return true;
}

void TLcfgPicture::ClearSlot(TLcfgPictureItem& Item) {
  Item.Clear();
  Item.Erase();
}

void TLcfgPicture::Reset() {
  if (!HoldsEverySlot()) {
    SetCount(PictureCount);
    return;
  }
  // The slots and their sheets stay: a cleared slot shows nothing until it loads an image,
  // which sets up both sheets again.
  for (int32_t I = 0; I < PictureCount; ++I) ClearSlot(*Items(I));
}

TLcfgPictureItem* TLcfgPicture::FindItem(int32_t Number) const {
  return Number >= 1 && Number <= PictureCount ? Find(Number) : nullptr;
}

TLcfgPictureItem& TLcfgPicture::GetItem(int32_t Number) const {
  TLcfgPictureItem* Item = Find(Number);
  if (!Item) throw ELcfgPictureAssertion(AssertLine);
  return *Item;
}

void TLcfgPicture::UpdateAll() {
  for (int32_t N = 1; N <= PictureCount; ++N) GetItem(N).Update();
}

void TLcfgPicture::DrawAll(TAuroraBoard& Board, const TLcfgScreen& Screen) {
  for (int32_t N = 1; N <= PictureCount; ++N) GetItem(N).Draw(Board, Screen);
}

void TLcfgPicture::EraseAll() {
  for (int32_t N = 1; N <= PictureCount; ++N) GetItem(N).Erase();
}

void TLcfgPicture::ScrollDown(int N) {
  for (int32_t I = 1; I <= PictureCount; ++I) GetItem(I).ScrollDown(N);
}
void TLcfgPicture::ScrollUp(int N) {
  for (int32_t I = 1; I <= PictureCount; ++I) GetItem(I).ScrollUp(N);
}
void TLcfgPicture::ScrollLeft(int N) {
  for (int32_t I = 1; I <= PictureCount; ++I) GetItem(I).ScrollLeft(N);
}
void TLcfgPicture::ScrollRight(int N) {
  for (int32_t I = 1; I <= PictureCount; ++I) GetItem(I).ScrollRight(N);
}

void TLcfgPicture::LoadFromStream(TByteReader& Stream) {
  if (!HoldsEverySlot()) SetCount(PictureCount);
  // A stored picture clears itself as it loads; only the slots the stream leaves out are reset
  // after it, so that no slot is cleared twice.
  std::bitset<PictureCount> Loaded;
  try {
    const uint32_t Count = ReadVarInt(Stream);
    for (uint32_t K = 0; K < Count; ++K) {
      const uint32_t Number = ReadVarInt(Stream);
      if (Number < 1 || Number > uint32_t(PictureCount)) {
        // No such picture slot: the record is read past so the ones after it still load.
        TLcfgPictureItem Stray(0);
        Stray.LoadFromStream(Stream);
        continue;
      }
      // The list holds pictures 1..50 in order: the number is the place.
      TLcfgPictureItem& Item = *Items(int32_t(Number) - 1);
      // The sheets of what the slot showed before the load: a stored picture without a file
      // loads none.
      if (!Loaded[Number - 1]) Item.Erase();
      Item.LoadFromStream(Stream);
      // A picture an older version of the game showed and no longer ships: the slot is empty.
      if (GameLacksImage(Item.FileName, "Picture")) {
        NoteLoadFallback("picture " + std::to_string(Number) + " \"" + NameForLine(Item.FileName) +
                         "\" is not in the game, it is not shown");
        ClearSlot(Item);
      }
      Item.LoadImage();
      Loaded.set(Number - 1);
    }
    for (int32_t I = 0; I < PictureCount; ++I)
      if (!Loaded[size_t(I)]) ClearSlot(*Items(I));
  } catch (...) {
    Clear();
    throw;
  }
}

std::span<const TChunkIdRun> TLcfgPictureItem::PrimeLacks() {
  static constexpr TChunkIdRun Runs[] = {{18, 18}, {35, 35}};
  return Runs;
}
