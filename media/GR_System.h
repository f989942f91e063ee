// The game's interface graphics and everything drawn from them: window backgrounds, frames and
// cursors, scroll arrows, text with colours, shadows and extra glyphs, timer digits, gauges,
// battle cursors, numbers and the full-screen frame overlay. Window contents go onto a window's
// sheet; indicators, gauges and overlays straight onto the screen board.
#pragma once
#include <string>

#include "media/AuroraBoard.h"
#include "media/AuroraSheet.h"
#include "platform/Font.h"

class TLcfSystemGraphic {
 public:
  // Loads the extra glyphs from the program's resource (errors passed on) and opens the text
  // font (platform::EFontMissing when its files are not installed). Screen is the board the
  // screen operations draw on (the display component's); without one they draw nothing.
  explicit TLcfSystemGraphic(TAuroraBoard* Screen = nullptr);
  TLcfSystemGraphic(const TLcfSystemGraphic&) = delete;
  TLcfSystemGraphic& operator=(const TLcfSystemGraphic&) = delete;

  void SetScreen(TAuroraBoard* Screen) { FScreen = Screen; }

  // Each image is looked up in its media folder ("System", "System2", "Frame") and loaded with
  // errors passed on; an empty name leaves its sheet cleared. The older edition loads the
  // System image only.
  void LoadGraphics(const std::string& SystemName, const std::string& System2Name,
                    const std::string& FrameName);
  // 0 the default game face, any other value the second one; in the older edition the gothic
  // face and "Arial".
  void SelectFont(int FontStyle);
  // 24-bit colour (red in the low byte) of the System image's pixel (0, 32).
  uint32_t GetBackgroundColor() const;

  // Screen-board operations, at screen position (X, Y).
  void DrawUpArrow(int X, int Y);
  void DrawDownArrow(int X, int Y);
  // Opacity 0..1020 (a quarter of it becomes the sheet's opacity).
  void DrawIndicator(int X, int Y, int Opacity);
  void DrawSmallIcon(int X, int Y, int Column, int Row);
  void DrawTime(int X, int Y, int Frames);
  // Kind 0..2, fill 0..25.
  void DrawGauge(int X, int Y, int Kind, int Fill);
  void DrawTimeGaugeOverlay(int X, int Y, int Fill);
  void DrawBattleCursor(int X, int Y, int Counter);
  void DrawBattleCursor2(int X, int Y, int Counter);
  void DrawNumber(int X, int Y, int Value);
  void DrawFrameOverlay();

  // Sheet operations onto a window's sheet.
  void DrawWindowBackground(TAuroraSheet& Sheet, int X, int Height, int Width, int Y);
  void DrawBackgroundOnly(TAuroraSheet& Sheet, int X, int Height, int Width, int Y);
  void DrawWindowFrame(TAuroraSheet& Sheet, int X, int Height, int Width, int Y);
  // Phase 0 or 1 picks the cursor's block.
  void DrawCursorRect(TAuroraSheet& Sheet, const platform::Rect& R, int Phase);
  // Text is Shift-JIS bytes; Colour 0..19 picks the colour pattern.
  void DrawText(TAuroraSheet& Sheet, int X, int Colour, const std::string& Text, int Y);

  int WallpaperStyle() const { return FWallpaperStyle; }
  void SetWallpaperStyle(int Style) { FWallpaperStyle = Style; }
  int FontStyle() const { return FFontStyle; }
  const std::string& FontName() const { return FFontName; }

  TAuroraSheet& SystemSheet() { return FSystem; }
  TAuroraSheet& ExFontSheet() { return FExFont; }
  TAuroraSheet& System2Sheet() { return FSystem2; }
  TAuroraSheet& GaugeStripSheet() { return FGaugeStrip; }
  TAuroraSheet& FrameSheet() { return FFrame; }

 private:
  // Clears the text board and puts on it the font's character of Length bytes at Text, or with
  // ExtraGlyph the extra glyph of the letter after the "$" at Text.
  void PutGlyph(const char* Text, int Length, bool ExtraGlyph);
  void DrawSystemPart(int X, int Y, int Left, int Top, int Width, int Height);
  void DrawGaugeFrom(TAuroraSheet& Sheet, int X, int Y, int Top, int Fill);
  void DrawBattleCursorRow(int X, int Y, int Counter, int Row);
  void CopyPiece(TAuroraSheet& Sheet, int X, int Y, int Left, int Top);

  TAuroraSheet FSystem;
  TAuroraSheet FExFont;
  TAuroraBoard FTextBoard;
  int FWallpaperStyle = 0;
  int FFontStyle = 0;
  TAuroraSheet FSystem2;
  TAuroraSheet FGaugeStrip;
  TAuroraSheet FFrame;

  std::string FFontName;
  platform::FontFace FFace = platform::FontFace::Gothic;
  platform::Font& FFont;
  TAuroraBoard* FScreen = nullptr;
};
