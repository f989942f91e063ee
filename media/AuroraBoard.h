// A 16-bit RGB 5-6-5 picture in memory onto which sheets are drawn. The game screen is one
// 320 x 240 board owned by the display component.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/VideoOut.h"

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

  // 24-bit colour (red low byte) to 5-6-5, as the bitmap's brush converts it.
  static uint16_t To565(uint32_t Colour);

 private:
  void Allocate();
  std::vector<uint16_t> FPixels;
  int FWidth = 0;
  int FHeight = 0;
  int FPitch = 0;
  int FBrightness = 100;
};
