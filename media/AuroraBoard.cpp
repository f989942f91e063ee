/*
 * Sizes, clears and fills the 5-6-5 board and hands its pixels to the screen. Every size change
 * goes through Allocate, which zeroes all pixels and recomputes the pitch.
 */
#include "media/AuroraBoard.h"

#include <algorithm>
#include <stdexcept>

namespace {
// Widths and heights are capped so that width x height x 2 never overflows.
constexpr int MaxSide = 1 << 14;
}  // namespace

void TAuroraBoard::Allocate() {
  FPixels.assign(size_t(FWidth) * size_t(FHeight), 0);
  // Example: a 320 x 240 board gets a pitch of 640 bytes; a board one row high gets 0.
  FPitch = FHeight < 2 ? 0 : FWidth * 2;
}

void TAuroraBoard::SetWidth(int W) {
  // Sides are clamped to 0..MaxSide.
  FWidth = std::clamp(W, 0, MaxSide);
  Allocate();
}

void TAuroraBoard::SetHeight(int H) {
  FHeight = std::clamp(H, 0, MaxSide);
  Allocate();
}

void TAuroraBoard::SetSize(int W, int H) {
  if (W == FWidth && H == FHeight) {
    Clear();
    return;
  }
  FWidth = FHeight = 0;
  FWidth = std::clamp(W, 0, MaxSide);
  FHeight = std::clamp(H, 0, MaxSide);
  Allocate();
}

void TAuroraBoard::Clear() { std::fill(FPixels.begin(), FPixels.end(), uint16_t(0)); }

uint16_t TAuroraBoard::To565(uint32_t Colour) {
  // Red takes the top five bits, e.g. 0x0000FF becomes 0xF800 and 0xFFFFFF becomes 0xFFFF.
  const uint32_t R = Colour & 0xFF, G = (Colour >> 8) & 0xFF, B = (Colour >> 16) & 0xFF;
  return uint16_t((R >> 3) << 11 | (G >> 2) << 5 | (B >> 3));
}

void TAuroraBoard::FillRect(const platform::Rect& R, uint32_t Colour) {
  int Channel[3] = {int(Colour & 0xFF), int((Colour >> 8) & 0xFF), int((Colour >> 16) & 0xFF)};
  const int B = FBrightness;
  for (int& C : Channel) {
    // Below 100 brightness scales toward black, above 100 toward white: brightness 150 turns a
    // channel of 100 into 100 + 50 x 155 / 100 = 177, and brightness 50 turns 200 into 100; a
    // negative brightness gives black.
    if (B < 100)
      C = C * std::max(B, 0) / 100;
    else if (B > 100)
      C = std::min(255, C + (B - 100) * (255 - C) / 100);
  }
  const uint16_t Pixel = To565(uint32_t(Channel[0] | Channel[1] << 8 | Channel[2] << 16));
  // Right and bottom are exclusive and clipped to the board, so a rectangle wholly outside draws
  // nothing.
  const int Left = std::max(R.Left, 0), Right = std::min(R.Right, FWidth);
  const int Top = std::max(R.Top, 0), Bottom = std::min(R.Bottom, FHeight);
  if (Left >= Right || Top >= Bottom) return;
  for (int Y = Top; Y < Bottom; ++Y) std::fill(ScanLine(Y) + Left, ScanLine(Y) + Right, Pixel);
}

void TAuroraBoard::StretchToCanvas(platform::VideoOut& Canvas, const platform::Rect& Dest) const {
  if (FPixels.empty()) throw std::logic_error("Assertion failure (AuroraSheet)");
  // The row step is always Width x 2 bytes here, whatever Pitch reports.
  Canvas.Present(FPixels.data(), FWidth, FHeight, FWidth * 2, Dest);
}
