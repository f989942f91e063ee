// A 16-bit RGB 5-6-5 picture in memory onto which sheets are drawn. The game screen is one
// 320 x 240 board owned by the display component.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/VideoOut.h"

class TAuroraSheet;

class TAuroraBoard {
 public:
  TAuroraBoard() = default;
  TAuroraBoard(const TAuroraBoard&) = delete;
  TAuroraBoard& operator=(const TAuroraBoard&) = delete;

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  void SetWidth(int W);
  void SetHeight(int H);
  // Same size: only Clear. Otherwise the bitmap goes to 0 x 0, then to the new size, cleared.
  void SetSize(int W, int H);
  void Clear();
  // Colour is 24-bit, red in the low byte, then green, then blue; the board's brightness applies.
  void FillRect(const platform::Rect& R, uint32_t Colour);

  int Brightness() const { return FBrightness; }
  void SetBrightness(int B) { FBrightness = B; }

  // Rows are stored top row first; pitch is the address step from row 0 to row 1 in bytes
  // (0 below two rows, as the bitmap had it).
  int Pitch() const { return FPitch; }
  uint16_t* Bits() { return FPixels.empty() ? nullptr : FPixels.data(); }
  const uint16_t* Bits() const { return FPixels.empty() ? nullptr : FPixels.data(); }
  uint16_t* ScanLine(int Y) { return FPixels.data() + size_t(Y) * size_t(FWidth); }
  const uint16_t* ScanLine(int Y) const { return FPixels.data() + size_t(Y) * size_t(FWidth); }

  // Hands the whole board to the screen, stretched into Dest (the display's canvas).
  void StretchToCanvas(platform::VideoOut& Canvas, const platform::Rect& Dest) const;

  // Plain copy of 16-bit pixels, clipped against both boards.
  void DrawBoard(int X, int Y, const platform::Rect& SourceRect, const TAuroraBoard& Source);

  // Sheet drawing. Each first gives the sheet the board's brightness (rebuilding its colour
  // table when that changes it), then draws every pixel by the sheet's colour table with index 0
  // skipped on transparent sheets and the sheet's opacity blended in (255 copies). Everything is
  // clipped against the source rectangle, the sheet and the board. Angles and phases are steps
  // of 1/256 turn; half width and half height are the source rectangle's and put its centre at
  // (X, Y).
  void DrawSheet(int X, int Y, const platform::Rect& SourceRect, TAuroraSheet& Sheet);
  void DrawSheetScaled(const platform::Rect& DestRect, TAuroraSheet& Sheet, const platform::Rect& SourceRect);
  void DrawSheetZoomed(double X, double Y, double Zoom, double HalfHeight, double HalfWidth,
                       const platform::Rect& SourceRect, TAuroraSheet& Sheet);
  void DrawSheetRotated(double X, double Y, double Zoom, int Angle, double HalfHeight, double HalfWidth,
                        const platform::Rect& SourceRect, TAuroraSheet& Sheet);
  void DrawSheetWaved(int X, int Y, double Zoom, int Phase, int Period, int Amplitude, double HalfHeight,
                      double HalfWidth, const platform::Rect& SourceRect, TAuroraSheet& Sheet);

  // 24-bit colour (red low byte) to 5-6-5, as the bitmap's brush converts it.
  static uint16_t To565(uint32_t Colour);

 private:
  void Allocate();
  std::vector<uint16_t> FPixels;
  int FWidth = 0;
  int FHeight = 0;
  int FPitch = 0;
  int FBrightness = 100;
  // Column and row maps of scaled and waved drawing, kept so that drawing does not allocate
  // once they have grown to the largest size used.
  std::vector<int> FColumnMap;
  std::vector<int> FRowMap;
  // How waved rows take their columns from a column map made once for all rows: straight from
  // the sheet's row when the map is a run of consecutive columns; from the row's indices
  // gathered once into FWaveRow and reused while the source row repeats; or each row mapping
  // its own columns.
  enum class TWaveColumns { PerRow, Consecutive, GatherOnce };
  TWaveColumns WaveColumns(int64_t Count, bool RowsRepeat);
  std::vector<uint8_t> FWaveRow;
};
