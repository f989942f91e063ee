/*
 * Keeps the panorama picture in a sheet that has 16 extra pixels on the right and bottom, filled
 * with copies of the image's own left and top edges, so any 16x16 cell starting inside the image
 * can be copied in one piece. Configure, or ReadMapSettings under the older edition's rules, fills
 * the settings. LoadImage or LoadFrame then builds the sheet and places it through ResetOffset.
 * Offsets stay wrapped to the image size in 1/32 pixel. The scroll methods move looping axes by
 * the given amount and place every other axis from the map's scroll, while DrawCell turns both
 * offsets into a source cell.
 */
#include "game/LGD_Panorama.h"

#include <algorithm>
#include <cstring>

#include "data/Edition.h"
#include "data/LD_Resource.h"
#include "game/LGD_Map.h"
#include "media/AuroraBitmap.h"
#include "media/AuroraBoard.h"
#include "media/AuroraImage.h"

TObjectView<TLcfgPanorama> LcfgPanorama;

const TFieldTable<TLcfgPanorama>& TLcfgPanorama::Fields() {
  static const TFieldTable<TLcfgPanorama> Table{std::initializer_list<TFieldDef<TLcfgPanorama>>{}};
  return Table;
}

// Only the offsets and the image size go back to zero; the file name, flags, speeds and map size
// keep their values.
void TLcfgPanorama::Clear() {
  TCatalogRecord::Clear();
  OffsetX = OffsetY = 0;
  ImageWidth = ImageHeight = 0;
}

void TLcfgPanorama::Configure(const std::string& Name, bool IsEnabled, int32_t NewMapHeight,
                              int32_t NewMapWidth, int32_t VerticalSpeed, int32_t HorizontalSpeed,
                              bool IsFollowing, bool Transparent, bool MapLoopsVertically,
                              bool MapLoopsHorizontally, bool ScrollsVertically, bool ScrollsHorizontally,
                              bool LoopsVertically, bool LoopsHorizontally) {
  FileName = Name;
  Enabled = IsEnabled;
  MapHeight = NewMapHeight;
  MapWidth = NewMapWidth;
  SpeedV = VerticalSpeed;
  SpeedH = HorizontalSpeed;
  Follows = IsFollowing;
  SheetTransparent = Transparent;
  MapLoopsV = MapLoopsVertically;
  MapLoopsH = MapLoopsHorizontally;
  AutoScrollsV = ScrollsVertically;
  AutoScrollsH = ScrollsHorizontally;
  LoopsV = LoopsVertically;
  LoopsH = LoopsHorizontally;
}

void TLcfgPanorama::ReadMapSettings() {
  if (PrimeRules()) LcfgMap->ConfigurePanorama(LcfgMap->GetPanoramaName());
}

void TLcfgPanorama::LoadImage() {
  // Settings are read first, so under the older edition's rules FileName and Enabled already hold
  // the map's values when the sheet is built.
  ReadMapSettings();
  LoadFrom("Panorama", FileName, Enabled);
}

void TLcfgPanorama::LoadFrame(const std::string& Name) {
  FileName = Name;
  // A frame is loaded from its own folder and always counts as enabled, whatever Enabled says.
  LoadFrom("Frame", Name, true);
}

void TLcfgPanorama::LoadFrom(const std::string& Folder, const std::string& Name, bool IsEnabled) {
  FSheet.SetTransparent(SheetTransparent);
  if (!IsEnabled) {
    ImageWidth = ImageHeight = 0;
    FSheet.FreePixels();
  } else if (Name.empty()) {
    // An empty name still yields a 16x16 image on a cleared 32x32 sheet, so the 16-pixel border
    // that DrawCell reads past is present.
    ImageWidth = ImageHeight = 16;
    FSheet.SetSize(32, 32);
    FSheet.Clear();
  } else {
    std::string Path;
    FindResourceFile(Name, Folder, ImageExtensions, Path);
    TAuroraBitmap Bitmap;
    LoadMediaImage(Bitmap, Path);
    ImageWidth = Bitmap.Width();
    ImageHeight = Bitmap.Height();
    FSheet.SetAutoSize(false);
    // The 16 spare pixels on the right and below hold the wrapped edge copies, so DrawCell's 16x16
    // source rectangle never leaves the sheet.
    FSheet.SetSize(ImageWidth + 16, ImageHeight + 16);
    FSheet.Clear();
    FSheet.CopyFromBitmap(Bitmap);
    // Cells that cross the right or bottom edge read on from the left and top edges.
    const int32_t Columns = std::min(16, ImageWidth);
    for (int32_t Y = 0; Y < ImageHeight; ++Y)
      std::memcpy(FSheet.ScanLine(Y) + ImageWidth, FSheet.ScanLine(Y), size_t(Columns));
    for (int32_t Y = 0; Y < std::min(16, ImageHeight); ++Y)
      std::memcpy(FSheet.ScanLine(ImageHeight + Y), FSheet.ScanLine(Y), size_t(ImageWidth) + 16);
  }
  // Every branch ends here, so a freshly loaded or emptied sheet always starts from an offset that
  // matches the map's current scroll.
  ResetOffset();
}

void TLcfgPanorama::SetOffsetX(int32_t V) {
  const int32_t Span = ImageWidth * 32;
  // Wraps V into [0, Span). For example, ImageWidth 320 gives Span 10240, and V = -100 becomes
  // (-100 + 10240) % 10240 = 10140. A zero-sized image pins the offset to 0 and avoids a modulo by
  // zero.
  OffsetX = Span == 0 ? 0 : ((V % Span) + Span) % Span;
}

void TLcfgPanorama::SetOffsetY(int32_t V) {
  const int32_t Span = ImageHeight * 32;
  OffsetY = Span == 0 ? 0 : ((V % Span) + Span) % Span;
}

void TLcfgPanorama::ScrollLeft(int32_t N) {
  ReadMapSettings();
  // On a non-looping axis N is ignored and the offset is placed from the map's scroll instead.
  LoopsH ? SetOffsetX(OffsetX - N) : ResetOffset();
}
void TLcfgPanorama::ScrollRight(int32_t N) {
  ReadMapSettings();
  LoopsH ? SetOffsetX(OffsetX + N) : ResetOffset();
}
void TLcfgPanorama::ScrollUp(int32_t N) {
  ReadMapSettings();
  LoopsV ? SetOffsetY(OffsetY - N) : ResetOffset();
}
void TLcfgPanorama::ScrollDown(int32_t N) {
  ReadMapSettings();
  LoopsV ? SetOffsetY(OffsetY + N) : ResetOffset();
}

void TLcfgPanorama::ResetOffset() {
  ReadMapSettings();
  const int32_t ScrollX = LcfgMap->ScrollX();
  const int32_t ScrollY = LcfgMap->ScrollY();
  if (!LoopsH && !MapLoopsH) {
    // A is how far the map can scroll beyond a 20-tile screen, and C is how far the image reaches
    // past 320 pixels, capped at A. Take MapWidth 40, ImageWidth 480 and ScrollX 5120: A = 320, C
    // = 160, and the offset is 160*5120*2/320 = 5120, which is 160 pixels in 1/32-pixel units.
    const int32_t A = (MapWidth - 20) * 16;
    const int32_t C = std::min(A, std::max(0, ImageWidth - 320));
    // The product is formed in 64 bits so it cannot overflow before the division. With Follows
    // off, or with A zero, the image stays at its left edge.
    SetOffsetX(A != 0 && Follows ? int32_t(int64_t(C) * ScrollX * 2 / A) : 0);
  }
  if (!LoopsV && !MapLoopsV) {
    const int32_t A = (MapHeight - 15) * 16;
    const int32_t C = std::min(A, std::max(0, ImageHeight - 240));
    SetOffsetY(A != 0 && Follows ? int32_t(int64_t(C) * ScrollY * 2 / A) : 0);
  }
}

void TLcfgPanorama::FollowScroll() {
  SetOffsetX(LcfgMap->ScrollX());
  SetOffsetY(LcfgMap->ScrollY());
  ResetOffset();
}

void TLcfgPanorama::UpdateAutoScroll() {
  ReadMapSettings();
  // Moves by the square of the speed against its sign. For example, SpeedH = -3 adds 9 each call
  // and SpeedH = 2 subtracts 4.
  if (LoopsH && AutoScrollsH) SetOffsetX(SpeedH < 0 ? OffsetX + SpeedH * SpeedH : OffsetX - SpeedH * SpeedH);
  if (LoopsV && AutoScrollsV) SetOffsetY(SpeedV < 0 ? OffsetY + SpeedV * SpeedV : OffsetY - SpeedV * SpeedV);
}

void TLcfgPanorama::DrawCell(TAuroraBoard& Board, int32_t X, int32_t Y, int32_t ShakeX, int32_t ShakeY) {
  if (!Enabled || ImageWidth < 1 || ImageHeight < 1) return;
  // OffsetX / 32 gives whole pixels. Adding ImageWidth before % keeps small negative shifts in
  // range: offset 0, X 0 and ShakeX 3 on a 320-wide image give 317.
  const int32_t CX = (OffsetX / 32 + ImageWidth + X - ShakeX) % ImageWidth;
  const int32_t CY = (OffsetY / 32 + ImageHeight + Y - ShakeY) % ImageHeight;
  Board.DrawSheet(X, Y, {CX, CY, CX + 16, CY + 16}, FSheet);
}
