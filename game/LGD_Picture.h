// The 50 pictures that event commands show over the map: each moves, tints, fades, rotates or
// waves over time, may be fixed to the map so that it scrolls with it, and may be split into an
// upper and a lower half that fade apart. Saved as one list of the save file.
#pragma once
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

#include "data/Catalog.h"
#include "data/ObjectView.h"
#include "media/AuroraBoard.h"
#include "media/AuroraSheet.h"

class TLcfgScreen;

// A picture number outside 1..50 asked of the list: a bug of the caller.
class ELcfgPictureAssertion : public std::logic_error {
 public:
  explicit ELcfgPictureAssertion(int Line)
      : std::logic_error("Assertion failure (LGD_Picture, line " + std::to_string(Line) + ")") {}
};

class TLcfgPictureItem : public TCatalogRecord<TLcfgPictureItem> {
 public:
  enum TEffect : int32_t { EffectNone = 0, EffectRotation = 1, EffectWave = 2 };

  using TCatalogRecord::TCatalogRecord;
  TLcfgPictureItem(const TLcfgPictureItem&) = delete;
  TLcfgPictureItem& operator=(const TLcfgPictureItem&) = delete;

  std::string FileName;  // folder "Picture"; empty: not shown
  // The numbers from StartX to WaveCounter are all saved fields and stand together: Clear sets
  // them as one block.
  double StartX, StartY;  // screen pixels
  double X, Y;            // the centre, screen pixels
  bool FixedToMap;
  double Magnification;    // percent
  double TopTransparency;  // percent, 0 opaque
  double BottomTransparency;
  // Palette index 0 is transparent, and the picture is split into halves that fade apart.
  bool TransparentColor;
  double Red, Green, Blue, Saturation;  // percent
  int32_t Effect;
  double EffectPower;  // rotation speed in 1/256 turn a frame, or wave strength
  double TargetX, TargetY;
  int32_t TargetMagnification;
  int32_t TargetTopTransparency, TargetBottomTransparency;
  int32_t TargetRed, TargetGreen, TargetBlue, TargetSaturation;
  int32_t TargetEffectPower;
  int32_t FramesLeft;
  double EffectPhase;  // rotation angle, 1/256 turn
  int32_t WaveCounter;

  // The table's defaults, as the table's own clear sets them: the numbers copied whole from a
  // record it cleared.
  void Clear() override;

  void Show(const std::string& File, double PosX, double PosY, bool Fixed, int Zoom, int Top, int Bottom,
            bool Transparent, int ToneRed, int ToneGreen, int ToneBlue, int ToneSaturation, int NewEffect,
            int Power);
  void Move(double PosX, double PosY, int Zoom, int Top, int Bottom, int ToneRed, int ToneGreen, int ToneBlue,
            int ToneSaturation, int NewEffect, int Power, int Frames);
  // Loads the file into both sheets and splits it when the transparent colour is on. A file
  // that cannot be read raises.
  void LoadImage();
  void Erase();

  void Update();
  // Screen: the flash and shake that every picture takes.
  void Draw(TAuroraBoard& Board, const TLcfgScreen& Screen);
  // A picture fixed to the map moves with its scrolling; n in 1/16 pixel.
  void ScrollDown(int N);
  void ScrollUp(int N);
  void ScrollLeft(int N);
  void ScrollRight(int N);

  // The top half (the whole picture without the transparent colour) and the bottom half.
  TAuroraSheet& UpperSheet() { return FUpperSheet; }
  TAuroraSheet& LowerSheet() { return FLowerSheet; }

  static const TFieldTable<TLcfgPictureItem>& Fields();
  // Chunks the older edition does not know.
  static std::span<const TChunkIdRun> PrimeLacks();

 private:
  void ShiftIfFixed(double DeltaX, double DeltaY);
  void WindDown();

  TAuroraSheet FUpperSheet;
  TAuroraSheet FLowerSheet;
};

class TLcfgPicture : public TCatalogOf<TLcfgPictureItem> {
 public:
  static constexpr int32_t PictureCount = 50;

  TLcfgPicture();
  // Pictures 1..50, cleared.
  void Reset();
  // ELcfgPictureAssertion for a number outside 1..50.
  TLcfgPictureItem& GetItem(int32_t Number) const;
  // The older edition's look-up: null for a number outside 1..50.
  TLcfgPictureItem* FindItem(int32_t Number) const;

  void UpdateAll();
  // In ascending order, so picture 50 is on top.
  void DrawAll(TAuroraBoard& Board, const TLcfgScreen& Screen);
  void EraseAll();
  void ScrollDown(int N);
  void ScrollUp(int N);
  void ScrollLeft(int N);
  void ScrollRight(int N);

  // Pictures 1..50 afresh, then each stored picture into the entry of its number, its image
  // loaded. Stored numbers outside 1..50 are read past and dropped. On any error the list is
  // left empty and the error goes on.
  void LoadFromStream(TByteReader& Stream) override;

 private:
  // Pictures 1..50 in order, whatever they hold.
  bool HoldsEverySlot() const;
  static void ClearSlot(TLcfgPictureItem& Item);
};

// The one picture list; an empty list before it is made.
extern TObjectView<TLcfgPicture> LcfgPicture;
