// The graphic of one battle animation: its image in a normal and a mirrored sheet, the flash
// and shake of every frame worked out from the animation's timings, the drawing of a frame's
// cells with their zoom, tone and opacity, and the sounds timed for a frame.
//
// The animation's cells are 96 x 96 (128 x 128 for animations of large cells, whose images
// are in "Battle2" instead of "Battle"), five to a row of the image. The older edition knows
// only 96 x 96 cells from "Battle", never mirrors and has no shake.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "media/AuroraBoard.h"
#include "media/AuroraSheet.h"

// One timed effect of an animation.
struct TLcfAnimationTimingView {
  int32_t Frame = 0;           // from 1
  std::string_view SoundName;  // folder "Sound"; "(OFF)" plays nothing
  int32_t SoundVolume = 100;
  int32_t SoundTempo = 100;
  int32_t SoundBalance = 50;
  int32_t FlashScope = 0;  // 1 the target, 2 the screen, other values no flash
  int32_t FlashRed = 31, FlashGreen = 31, FlashBlue = 31, FlashStrength = 31;
  int32_t Shake = 0;  // 0 none, 1 the target, 2 the screen
};

// One sprite of a frame.
struct TLcfAnimationCellView {
  bool Visible = true;
  int32_t Pattern = 0;  // cell of the image: column Pattern mod 5, row Pattern / 5
  int32_t X = 0, Y = 0;
  int32_t Zoom = 100;  // percent
  int32_t ToneRed = 100, ToneGreen = 100, ToneBlue = 100, Saturation = 100;
  int32_t Transparency = 0;  // percent
};

// What the graphic reads of a battle animation record; the database's animation class is read
// through this, so the graphic does not depend on how the record is stored. Frames count from
// 0 here; indices outside the lists are never asked for.
class TLcfAnimationSource {
 public:
  virtual ~TLcfAnimationSource() = default;
  virtual const std::string& SheetFile() const = 0;
  virtual bool LargeCells() const = 0;
  virtual int32_t FrameCount() const = 0;
  virtual int32_t TimingCount() const = 0;
  virtual void GetTiming(int32_t Index, TLcfAnimationTimingView& Timing) const = 0;
  virtual int32_t CellCount(int32_t Frame) const = 0;
  virtual void GetCell(int32_t Frame, int32_t Index, TLcfAnimationCellView& Cell) const = 0;
};

struct TAnimationFlash {
  int32_t Red = 0, Green = 0, Blue = 0, Strength = 0;
  bool operator==(const TAnimationFlash&) const = default;
};

class TLcfAnimationGraphic {
 public:
  // The audio procedure that plays a sound effect once (file, volume, tempo, balance).
  using TPlaySound = int32_t (*)(const char* FileName, int32_t Volume, int32_t Speed, int32_t Balance);

  TLcfAnimationGraphic();
  TLcfAnimationGraphic(const TLcfAnimationGraphic&) = delete;
  TLcfAnimationGraphic& operator=(const TLcfAnimationGraphic&) = delete;

  // Forgets the image name and the mirroring and clears both sheets.
  void Clear();
  // The animation is not owned and must outlive its use here; null stands for an animation
  // without image, frames or timings. Loads the image when its name is new (errors passed on;
  // the graphic is then left as for no image) and works out the tables, which NoTimings leaves
  // all zero.
  void SetAnimation(const TLcfAnimationSource* Animation, bool Mirrored, bool NoTimings);

  // The screen flash of Frame onto the sheet's second colour control; outside the table the
  // control is reset.
  void ApplyFrameFlash(TAuroraSheet& Sheet, int Frame);
  // Cell CellIndex of Frame centred at (X, Y) plus its offset; with Flash the frame's flash,
  // else none. A frame or cell outside the animation draws nothing.
  void DrawCell(TAuroraBoard& Board, int X, bool LargeCells, bool Flash, int CellIndex, int Frame, int Y);
  // Every visible cell of Frame, each with the frame's flash.
  void DrawFrame(TAuroraBoard& Board, int X, bool LargeCells, int Frame, int Y);
  // As DrawCell and DrawFrame, with the colour and strength (rounded, halves to even) as the
  // flash of the sheet's first colour control; it stays there for later draws.
  void DrawCellToned(TAuroraBoard& Board, int X, bool LargeCells, bool Flash, int CellIndex, double Strength,
                     int Blue, int Green, int Red, int Frame, int Y);
  void DrawFrameToned(TAuroraBoard& Board, int X, bool LargeCells, double Strength, int Blue, int Green,
                      int Red, int Frame, int Y);
  // Plays every sound timed for Frame (timings count frames from 1, Frame from 0), looked up
  // in "Sound", through the audio procedure set.
  void PlayFrameSounds(int Frame);

  // Outside the tables: no flash, no shake.
  TAnimationFlash GetTargetFlash(int Frame) const;
  TAnimationFlash GetScreenFlash(int Frame) const;
  int GetShake(int Frame) const;
  // 0 without timings, else the last timing's frame, at most 20.
  int GetLastTimingFrame() const;

  const TLcfAnimationSource* Animation() const { return FAnimation; }
  const std::string& ImageName() const { return FImageName; }
  bool Mirrored() const { return FMirrored; }
  TAuroraSheet& Sheet() { return FSheet; }
  TAuroraSheet& MirroredSheet() { return FMirroredSheet; }
  // The bound audio procedure set's PlaySoundEx unless replaced.
  void SetSoundPlayer(TPlaySound Play) { FPlaySound = Play; }

 private:
  void LoadImage();
  void BuildTables(bool NoTimings);
  TAuroraSheet& DrawnSheet() { return FMirrored ? FMirroredSheet : FSheet; }

  const TLcfAnimationSource* FAnimation = nullptr;
  std::string FImageName;
  TAuroraSheet FSheet;
  TAuroraSheet FMirroredSheet;
  std::vector<TAnimationFlash> FTargetFlash;
  std::vector<TAnimationFlash> FScreenFlash;
  std::vector<int16_t> FShake;
  bool FMirrored = false;
  TPlaySound FPlaySound = nullptr;
};

class TLcfAnimationItem;

// The database's battle animation record as the graphic reads it.
class TLcfAnimationRecordSource final : public TLcfAnimationSource {
 public:
  // The record is not owned and must outlive this.
  explicit TLcfAnimationRecordSource(const TLcfAnimationItem& Record) : FRecord(Record) {}
  const std::string& SheetFile() const override;
  bool LargeCells() const override;
  int32_t FrameCount() const override;
  int32_t TimingCount() const override;
  void GetTiming(int32_t Index, TLcfAnimationTimingView& Timing) const override;
  int32_t CellCount(int32_t Frame) const override;
  void GetCell(int32_t Frame, int32_t Index, TLcfAnimationCellView& Cell) const override;

 private:
  const TLcfAnimationItem& FRecord;
};
