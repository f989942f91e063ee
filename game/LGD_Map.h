// The changeable state of the map the hero is on: the scroll, the event-made overrides of the
// encounter rate, tile set and panorama, the two tile substitution tables and the run-time map
// events. It sets a map unit up when the hero arrives, answers tile and passability questions,
// lists the characters on the map, and owns the map's tile set graphic and character sheets.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "data/Catalog.h"
#include "data/Direction.h"
#include "data/ObjectView.h"
#include "game/LGD_Event.h"
#include "media/GR_CharSet.h"
#include "media/GR_ChipSet.h"

class TLcfgCharacter;
class TLcfChipSetItem;
class TLcfMap;

class TLcfgMap : public TCatalogRecord<TLcfgMap, TCatalogBaseItem> {
 public:
  static constexpr int32_t SubstitutionSize = 144;
  static constexpr int32_t PanX = 2304;  // where the hero stands in the view, 1/16 pixel
  static constexpr int32_t PanY = 1792;

  int32_t ScrollXValue, ScrollYValue;
  int32_t EncounterRateOverride;  // -1: the map tree's
  int32_t ChipSetOverride;        // 0: the map unit's
  TLcfgEvent Events;
  std::array<uint8_t, SubstitutionSize> LowerSubstitution;
  std::array<uint8_t, SubstitutionSize> UpperSubstitution;
  std::string PanoramaOverride;
  bool OverrideLoopsH, OverrideLoopsV, OverrideScrollsH;
  int32_t OverrideSpeedH;
  bool OverrideScrollsV;
  int32_t OverrideSpeedV;

  TLcfgMap();
  TLcfgMap(const TLcfgMap&) = delete;
  TLcfgMap& operator=(const TLcfgMap&) = delete;
  static const TFieldTable<TLcfgMap>& Fields();
  void DefineField(int32_t Id, TCatalogVarData& D, bool Reading) override;
  // The ids DefineField adds to the table's: the events, read only from a save of the same map unit.
  static std::span<const int32_t> OwnFieldIds();
  void Clear() override;
  // The fields; the events only where the hero's stored map save counter matches the map
  // unit's, else the fresh events stay. Then the panorama follows the loaded settings.
  void LoadFromStream(TByteReader& Stream) override;

  // ---- scroll (1/16 pixel)
  int32_t ScrollX() const { return ScrollXValue; }
  int32_t ScrollY() const { return ScrollYValue; }
  void SetScrollX(int32_t V);
  void SetScrollY(int32_t V);
  bool ScrollDown(int32_t N);
  bool ScrollUp(int32_t N);
  bool ScrollLeft(int32_t N);
  bool ScrollRight(int32_t N);

  int32_t EncounterRate() const;
  void SetEncounterRate(int32_t V) { EncounterRateOverride = V; }
  int32_t ChipSetId() const;
  void SetChipSet(int32_t Id);
  const TLcfChipSetItem* ChipSetRecord() const { return FChipSet; }
  TLcfChipSetGraphic& ChipSetGraphic() { return FChipSetGraphic; }
  TLcfCharSetGraphic& CharSetGraphic() { return FCharSetGraphic; }

  // ---- the map unit
  int32_t Width() const;
  int32_t Height() const;
  bool LoopsHorizontally() const;
  bool LoopsVertically() const;
  int32_t LowerTileAt(int32_t TX, int32_t TY) const;
  int32_t UpperTileAt(int32_t TX, int32_t TY) const;
  // Layer 0 lower, 1 upper; ids the table does not hold are ignored, stored values bounded.
  void SubstituteTiles(int32_t Layer, int32_t From, int32_t To);

  // ---- panorama settings: the override's when an override name is set, else the map unit's
  bool PanoramaEnabled() const;
  std::string GetPanoramaName() const;
  bool PanoramaLoopsHorizontally() const;
  bool PanoramaLoopsVertically() const;
  bool PanoramaAutoScrollsHorizontally() const;
  int32_t PanoramaHorizontalSpeed() const;
  bool PanoramaAutoScrollsVertically() const;
  int32_t PanoramaVerticalSpeed() const;
  void SetPanoramaLoopsHorizontally(bool V) { OverrideLoopsH = V; }
  void SetPanoramaLoopsVertically(bool V) { OverrideLoopsV = V; }
  void SetPanoramaAutoScrollsHorizontally(bool V) { OverrideScrollsH = V; }
  void SetPanoramaHorizontalSpeed(int32_t V) { OverrideSpeedH = V; }
  void SetPanoramaAutoScrollsVertically(bool V) { OverrideScrollsV = V; }
  void SetPanoramaVerticalSpeed(int32_t V) { OverrideSpeedV = V; }
  void SetPanorama(const std::string& Name);
  // The panorama from the effective settings (the name given), the map's loops and size.
  void ConfigurePanorama(const std::string& Name);

  // ---- positions
  bool IsOnMap(int32_t TX, int32_t TY) const;
  // Into 0 .. size-1 on a looping axis, whatever the offset; unchanged otherwise.
  int32_t WrapX(int32_t TX) const;
  int32_t WrapY(int32_t TY) const;
  int32_t EventIdAt(int32_t TX, int32_t TY) const;
  int32_t TileEventAt(int32_t TX, int32_t TY, int32_t OwnId) const;

  int32_t CharacterCount() const;
  TLcfgCharacter* CharacterAt(int32_t I) const;

  // Whether a character (Id) may cross side S of the tile; none asks whether the tile is open at
  // all. Code is a side as its number, any value beyond the four sides none.
  bool IsPassable(int32_t TX, int32_t TY, int32_t Id, TSide S) const;
  bool IsPassable(int32_t TX, int32_t TY, int32_t Id, int32_t Code) const {
    return IsPassable(TX, TY, Id, SideOfCode(Code));
  }
  // Loads and prepares the hero's map; Reset first clears the state.
  void SetupMap(bool Reset);
  // The pages of every map event chosen afresh.
  void RefreshPages();
  // What the map scene does with the characters each frame, in the map's order (events, hero,
  // vehicles on this map): clear their updated marks, then update them.
  void ClearUpdatedFlags();
  void UpdateCharacters();

 private:
  void LookUpChipSet();
  // Clears a loaded panorama override whose image the game no longer holds.
  void DropMissingPanorama();
  // A load's tile set override the database no longer holds is dropped, with a note.
  void DropMissingChipSet();
  void GenerateDungeon();
  const TLcfChipSetItem* FChipSet = nullptr;
  TLcfChipSetGraphic FChipSetGraphic;
  TLcfCharSetGraphic FCharSetGraphic;
};

// Passability of a lower and an upper tile's flags when the upper tile decides nothing by
// itself: whether the lower tile's shape (its id mod 50) leaves the side open.
bool LowerShapeOpen(int32_t LowerTile);

// The one map state, owned by the save data; an empty map state before it is made.
extern TObjectView<TLcfgMap> LcfgMap;
