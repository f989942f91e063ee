// An 8-bit indexed picture with its palette and a derived table of 256 ready-made 5-6-5
// colours. Colour effects (tone, saturation, flash, brightness) are folded into that table and
// never touch the pixels.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "media/AuroraBitmap.h"
#include "platform/VideoOut.h"

class TAuroraSheet;

// Sine and cosine of angle steps of 1/256 turn (index x pi / 128); the index is taken modulo
// 256, negative ones included. Quarter turns are exact (0 and +-1), so rotations by them land
// on whole pixels.
double LookupSin(int Index);
double LookupCos(int Index);

// Clips a span (position Pos, length Len) against 0..Limit, moving the paired position Other
// along with the start. Used for both sides of every copy.
void ClipSpan(int64_t& Pos, int64_t& Len, int64_t Limit, int64_t& Other);

class TAuroraColorControl {
 public:
  explicit TAuroraColorControl(TAuroraSheet& Owner) : FOwner(Owner) {}

  void Reset(bool Rebuild);
  void SetTone(int Red, int Green, int Blue, int Saturation, bool Rebuild);
  void SetFlash(int Red, int Green, int Blue, int Strength, bool Rebuild);
  void SetAll(int ToneRed, int ToneGreen, int ToneBlue, int Saturation, int FlashRed, int FlashGreen,
              int FlashBlue, int Strength, bool Rebuild);

  // Percentages, 100 neutral, meaningful 0..200.
  int ToneRed() const { return FToneRed; }
  int ToneGreen() const { return FToneGreen; }
  int ToneBlue() const { return FToneBlue; }
  int Saturation() const { return FSaturation; }
  // Flash colour on a 0..31 scale per channel; strength 0 (none) to 32 (full flash colour).
  int FlashRed() const { return FFlashRed; }
  int FlashGreen() const { return FFlashGreen; }
  int FlashBlue() const { return FFlashBlue; }
  int FlashStrength() const { return FFlashStrength; }

 private:
  void Store(const int (&Values)[8], bool Rebuild);
  TAuroraSheet& FOwner;
  int FToneRed = 100, FToneGreen = 100, FToneBlue = 100, FSaturation = 100;
  int FFlashRed = 0, FFlashGreen = 0, FFlashBlue = 0, FFlashStrength = 0;
};

class TAuroraSheet {
 public:
  TAuroraSheet();
  TAuroraSheet(const TAuroraSheet&) = delete;
  TAuroraSheet& operator=(const TAuroraSheet&) = delete;

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  // Same size: nothing happens and the pixels stay. Otherwise Width x Height zeroed pixels;
  // sides are capped so that the size always fits in memory (negative counts as 0).
  void SetSize(int Width, int Height);
  // Zeroes pixels, palette and colour table; the size stays.
  void Clear();
  void FreePixels();

  // Leaves the colour table stale until the next rebuild.
  void SetPaletteEntry(int Index, uint8_t Red, uint8_t Green, uint8_t Blue);
  void RebuildColorTable();
  // Rebuilds only when something changed the inputs of the table since the last rebuild.
  void RebuildColorTableIfStale();
  bool ColorTableStale() const { return FColorTableStale; }
  // Steps whenever the colour table may have changed (each rebuild and clear), so that whoever
  // keeps colours made from it can tell in one comparison that they still hold.
  uint32_t ColorTableVersion() const { return FColorTableVersion; }
  void MarkColorTableStale() { FColorTableStale = true; }
  // Rotates the hue of palette entries 1..255 by Degrees (any sign), then rebuilds the table.
  void RotateHue(int Degrees);

  platform::Rect GetBoundsRect() const { return {0, 0, FWidth, FHeight}; }
  uint8_t* ScanLine(int Y) { return FPixels.data() + size_t(Y) * size_t(FWidth); }
  const uint8_t* ScanLine(int Y) const { return FPixels.data() + size_t(Y) * size_t(FWidth); }
  std::array<TPaletteEntry, 256>& Palette() { return FPalette; }
  const std::array<TPaletteEntry, 256>& Palette() const { return FPalette; }
  const std::array<uint16_t, 256>& ColorTable() const { return FColorTable; }

  // An 8-bit bitmap from Origin on; anything else is EInvalidGraphic("画像フォーマットが不正です").
  void CopyFromBitmap(const TAuroraBitmap& Bitmap, int OriginX = 0, int OriginY = 0);
  // The loaders clear the sheet first; failures reach the caller only when RaiseErrors is set,
  // otherwise the sheet stays cleared. Files are game pictures, read as LoadMediaImage reads.
  void LoadFromFileAt(const std::string& FileName, int OriginX, int OriginY, bool RaiseErrors);
  void LoadFromFile(const std::string& FileName, bool RaiseErrors) {
    LoadFromFileAt(FileName, 0, 0, RaiseErrors);
  }
  void LoadFromBitmapResource(const std::string& ResourceName, bool RaiseErrors);
  void LoadFromXyzResource(const std::string& ResourceName, bool RaiseErrors);

  void FlipHorizontal();
  // The part of R inside the sheet gets Index.
  void FillRect(const platform::Rect& R, uint8_t Index);
  // Copies indices from Source's rectangle to (X, Y), clipped on both sides; a transparent
  // source leaves the pixels under its index 0 alone.
  void DrawSheet(int X, int Y, const platform::Rect& SourceRect, const TAuroraSheet& Source);
  // Meant for rectangles inside the sheet; parts outside are never read (unequal, or left out).
  bool RectsEqual(const platform::Rect& A, const platform::Rect& B) const;
  bool IsRectClear(const platform::Rect& R) const;
  bool IsRectSolid(const platform::Rect& R) const;

  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool T) { FTransparent = T; }
  // 0..255, 255 opaque; values outside are clamped when drawn.
  int Opacity() const { return FOpacity; }
  void SetOpacity(int O) { FOpacity = O; }
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool A) { FAutoSize = A; }
  // Percent, 100 neutral; boards copy their own brightness here before drawing.
  int Brightness() const { return FBrightness; }
  void SetBrightness(int B);
  TAuroraColorControl& ColorControl1() { return *FColorControl1; }
  TAuroraColorControl& ColorControl2() { return *FColorControl2; }

 private:
  template <typename Loader>
  void LoadWith(bool RaiseErrors, Loader&& Load);

  // Zeroed bytes after the last pixel, so that vector code may read four bytes at any pixel.
  static constexpr size_t ReadPadding = 3;
  std::vector<uint8_t> FPixels;
  std::array<TPaletteEntry, 256> FPalette{};
  std::array<uint16_t, 256> FColorTable{};
  int FWidth = 0;
  int FHeight = 0;
  bool FTransparent = false;
  int FOpacity = 255;
  bool FAutoSize = false;
  std::unique_ptr<TAuroraColorControl> FColorControl1;
  std::unique_ptr<TAuroraColorControl> FColorControl2;
  int FBrightness = 100;
  bool FColorTableStale = false;
  uint32_t FColorTableVersion = 0;
};
