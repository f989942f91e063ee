// The parallax picture drawn behind transparent lower tiles. Its offsets are in 1/32 pixel, so it
// follows the map scroll at half speed; a looping panorama may scroll by itself.
#pragma once
#include <cstdint>
#include <string>

#include "data/Catalog.h"
#include "data/ObjectView.h"
#include "media/AuroraSheet.h"

class TAuroraBoard;

class TLcfgPanorama : public TCatalogRecord<TLcfgPanorama, TCatalogBaseItem> {
 public:
  int32_t OffsetX = 0, OffsetY = 0;
  int32_t ImageWidth = 0, ImageHeight = 0;
  std::string FileName;
  bool Enabled = false;
  bool LoopsH = false, LoopsV = false;
  bool AutoScrollsH = false, AutoScrollsV = false;
  bool MapLoopsV = false, MapLoopsH = false;
  bool Follows = false;
  bool SheetTransparent = false;
  int32_t SpeedH = 0, SpeedV = 0;
  int32_t MapWidth = 0, MapHeight = 0;

  TLcfgPanorama() = default;
  TLcfgPanorama(const TLcfgPanorama&) = delete;
  TLcfgPanorama& operator=(const TLcfgPanorama&) = delete;
  static const TFieldTable<TLcfgPanorama>& Fields();
  void Clear() override;

  void Configure(const std::string& Name, bool IsEnabled, int32_t NewMapHeight, int32_t NewMapWidth,
                 int32_t VerticalSpeed, int32_t HorizontalSpeed, bool IsFollowing, bool Transparent,
                 bool MapLoopsVertically, bool MapLoopsHorizontally, bool ScrollsVertically,
                 bool ScrollsHorizontally, bool LoopsVertically, bool LoopsHorizontally);
  void LoadImage();
  void LoadFrame(const std::string& Name);
  void SetOffsetX(int32_t V);
  void SetOffsetY(int32_t V);
  void ScrollLeft(int32_t N);
  void ScrollRight(int32_t N);
  void ScrollUp(int32_t N);
  void ScrollDown(int32_t N);
  // From the map's scroll: a panorama that neither loops nor lies on a looping map pans from
  // edge to edge while the map scrolls from edge to edge.
  void ResetOffset();
  // Both offsets from the map's scroll (half its speed), then the non-looping axes reset.
  void FollowScroll();
  void UpdateAutoScroll();
  void DrawCell(TAuroraBoard& Board, int32_t X, int32_t Y, int32_t ShakeX, int32_t ShakeY);
  TAuroraSheet& Sheet() { return FSheet; }

 private:
  // The older edition keeps no settings of its own: before each use it takes the map's effective
  // ones (the panorama's loops, auto-scroll and speeds, the map's loops and size).
  void ReadMapSettings();
  void LoadFrom(const std::string& Folder, const std::string& Name, bool IsEnabled);
  TAuroraSheet FSheet;
};

// The map's panorama, owned by the save data; an empty panorama before it is made.
extern TObjectView<TLcfgPanorama> LcfgPanorama;
