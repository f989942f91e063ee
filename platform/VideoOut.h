// The window or full screen that shows the game picture.
#pragma once
#include <cstdint>
#include <string>

namespace platform {

struct Rect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
};

class VideoOut {
 public:
  virtual ~VideoOut() = default;
  // Window mode: a window whose client area is ClientWidth x ClientHeight, centred on the desktop.
  virtual void SetWindowed(int ClientWidth, int ClientHeight) = 0;
  // Full screen on the desktop, showing a display of DisplayWidth x DisplayHeight scaled to fit
  // and centred. False when that display size is refused.
  virtual bool SetFullScreen(int DisplayWidth, int DisplayHeight) = 0;
  // Shows a Width x Height RGB 5-6-5 picture stretched (nearest) into Dest, in client or display
  // pixels; everything outside Dest is black. PitchBytes may be negative (bottom-up rows).
  virtual void Present(const uint16_t* Rows, int Width, int Height, int PitchBytes, const Rect& Dest) = 0;
  // Bits per pixel of the desktop.
  virtual int ColorDepth() const = 0;
  // The window's title, UTF-8.
  virtual void SetTitle(const std::string& Title) = 0;
  virtual void ShowCursor(bool Show) = 0;
  // Mouse position in client (window) or display (full screen) pixels.
  virtual void GetMousePos(int& X, int& Y) const = 0;
  virtual void SetMousePos(int X, int Y) = 0;
  // Takes the window (or full screen) off the screen for good, as the program ends: nothing
  // presented after it shows.
  virtual void Close() {}
};

}  // namespace platform
