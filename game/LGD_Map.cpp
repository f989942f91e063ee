/*
 * Holds the current map's run-time state over the loaded map unit: a scroll position clamped or
 * wrapped to the map, tile substitution tables for both layers, tile set and panorama overrides,
 * and the run-time events. Saved fields go through the field table, and the events list is taken
 * from a save only while the map unit's save count matches the party's counter. SetupMap loads the
 * party's map, sets the scroll and panorama, and builds one event per map-unit event. Scrolling
 * also moves the panorama, pictures and screen. Characters are indexed as the events, then the
 * hero, then each vehicle on this map.
 */
#include "game/LGD_Map.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

#include "data/Edition.h"
#include "data/LD_ChipSet.h"
#include "data/LD_DataBase.h"
#include "data/LD_Dungeon.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "game/LGD_Host.h"
#include "game/LGD_Panorama.h"
#include "game/LGD_Party.h"
#include "game/LGD_Picture.h"
#include "game/LGD_Screen.h"
#include "game/LGD_Scripter.h"
#include "game/LGD_Ship.h"
#include "game/LoadNotes.h"

// The global view of the one map state.
TObjectView<TLcfgMap> LcfgMap;

namespace {
using M = TLcfgMap;

// Builds the table in which each entry maps to itself, the default for both substitution tables:
// entry 5 keeps tile Base + 5 as Base + 5.
constexpr std::array<uint8_t, M::SubstitutionSize> Identity() {
  std::array<uint8_t, M::SubstitutionSize> A{};
  for (int32_t I = 0; I < M::SubstitutionSize; ++I) A[size_t(I)] = uint8_t(I);
  return A;
}
constexpr std::array<uint8_t, M::SubstitutionSize> IdentityTable = Identity();

// The tile a substitution table gives for the tile Base + Index; a stored value past the table
// (a damaged save) leaves the tile as it is.
int32_t Substitute(const std::array<uint8_t, M::SubstitutionSize>& Table, int32_t Base, int32_t Tile) {
  // Example with Base 5000: tile 5003 gives Index 3, and if Table[3] is 7 the result is 5007. A
  // tile outside Base .. Base + SubstitutionSize - 1 passes unchanged.
  const int32_t Index = Tile - Base;
  if (Index < 0 || Index >= M::SubstitutionSize) return Tile;
  const int32_t To = Table[size_t(Index)];
  return To < M::SubstitutionSize ? Base + To : Tile;
}

// Wraps negative values too, which C++ % leaves negative: V = -3 and Size = 20 give R = -3 and a
// result of 17. A Size of 0 or less returns V unchanged.
int32_t WrapInto(int32_t V, int32_t Size) {
  if (Size <= 0) return V;
  const int32_t R = V % Size;
  return R < 0 ? R + Size : R;
}
}  // namespace

bool LowerShapeOpen(int32_t LowerTile) {
  // Tile % 50 picks the tile's place within its block of 50. Only the places listed here count as
  // an open shape for IsPassable.
  switch (LowerTile % 50) {
    case 20:
    case 21:
    case 22:
    case 23:
    case 33:
    case 34:
    case 35:
    case 36:
    case 37:
    case 42:
    case 43:
    case 45:
    case 46:
      return true;
    default:
      return false;
  }
}

TLcfgMap::TLcfgMap() { Clear(); }

const TFieldTable<TLcfgMap>& TLcfgMap::Fields() {
  // The third argument is the default for a field the stream lacks. A save without 21 or 22
  // therefore gets the identity tables, and field 3 defaults to -1, which EncounterRate reads as
  // no override.
  static const TFieldTable<M> Table = {
      IntField(1, &M::ScrollXValue, 0),
      IntField(2, &M::ScrollYValue, 0),
      IntField(3, &M::EncounterRateOverride, -1),
      IntField(5, &M::ChipSetOverride, 0),
      ListField(11, &M::Events),
      FixedField(21, &M::LowerSubstitution, IdentityTable),
      FixedField(22, &M::UpperSubstitution, IdentityTable),
      StrField(32, &M::PanoramaOverride, TEmpty::Skip),
      BoolField(33, &M::OverrideLoopsH, false),
      BoolField(34, &M::OverrideLoopsV, false),
      BoolField(35, &M::OverrideScrollsH, false),
      IntField(36, &M::OverrideSpeedH, 0),
      BoolField(37, &M::OverrideScrollsV, false),
      IntField(38, &M::OverrideSpeedV, 0),
  };
  return Table;
}

namespace {
// A save's events belong to the map unit as it was saved: they are read only when the map unit
// has not been saved again in the editor since.
bool EventsFromSave() { return LcfgParty->MapSaveCounter == LcfMap->SaveCount; }
}  // namespace

std::span<const int32_t> TLcfgMap::OwnFieldIds() {
  // Names field 11, the events list, as the field that this record's DefineField treats itself.
  static constexpr int32_t Ids[] = {11};
  return Ids;
}

void TLcfgMap::DefineField(int32_t Id, TCatalogVarData& D, bool Reading) {
  // When a save is read whose map unit has been saved again since, field 11 is skipped so the
  // events built for the current map unit stay. Writing always passes through.
  if (Id == 11 && Reading && !EventsFromSave()) return;  // skipped: the fresh events stay
  TCatalogRecord::DefineField(Id, D, Reading);
}

void TLcfgMap::Clear() {
  // FChipSet points into the tile set table and is found again by LookUpChipSet; clearing it keeps
  // a stale pointer from outliving a reset.
  TCatalogRecord::Clear();
  FChipSet = nullptr;
}

void TLcfgMap::LoadFromStream(TByteReader& Stream) {
  // The current events are moved aside before the base read, which may replace the list. They are
  // put back when the save's events must not be used.
  TLcfgEvent Fresh = std::move(Events);
  const bool FromSave = EventsFromSave();
  TCatalogRecord::LoadFromStream(Stream);
  if (!FromSave) Events = std::move(Fresh);
  // Tile set work needs the map unit loaded; without it only the panorama steps run.
  if (LcfMap->Loaded()) {
    DropMissingChipSet();
    LookUpChipSet();
    // A stored override goes through SetChipSet so the graphic and the matching blocks follow it,
    // not only the id.
    if (ChipSetOverride != 0) SetChipSet(ChipSetOverride);
  }
  // DropMissingPanorama runs first, so a missing override is cleared before the map's own panorama
  // is configured.
  DropMissingPanorama();
  ConfigurePanorama(GetPanoramaName());
}

void TLcfgMap::DropMissingPanorama() {
  // A panorama an event set in an older version of the game that no longer ships it: the map
  // shows its own, as if the override had never been made.
  if (!GameLacksImage(PanoramaOverride, "Panorama")) return;
  NoteLoadFallback("panorama \"" + NameForLine(PanoramaOverride) +
                   "\" is not in the game, the map's is used");
  PanoramaOverride.clear();
  // The override's loop, scroll and speed settings go back to the field table's defaults along
  // with the name.
  OverrideLoopsH = OverrideLoopsV = OverrideScrollsH = OverrideScrollsV = false;
  OverrideSpeedH = OverrideSpeedV = 0;
}

// ---- scroll

void TLcfgMap::SetScrollX(int32_t V) {
  // Example: Width 30 gives Span 7680. On a map that does not loop, V is clamped to 0 .. 2560
  // (Span - 5120). A looping map wraps V into 0 .. 7679 instead, so -256 becomes 7424.
  const int32_t Span = Width() * 256;
  if (LoopsHorizontally())
    ScrollXValue = WrapInto(V, Span);
  else
    ScrollXValue = V < 0 ? 0 : V > Span - 5120 ? Span - 5120 : V;
}

void TLcfgMap::SetScrollY(int32_t V) {
  // Works like SetScrollX with Span - 3840 as the upper bound: Height 20 gives Span 5120 and a
  // range of 0 .. 1280.
  const int32_t Span = Height() * 256;
  if (LoopsVertically())
    ScrollYValue = WrapInto(V, Span);
  else
    ScrollYValue = V < 0 ? 0 : V > Span - 3840 ? Span - 3840 : V;
}

bool TLcfgMap::ScrollDown(int32_t N) {
  const int32_t Old = ScrollYValue;
  SetScrollY(Old + N);
  // Returns false and moves nothing else when the clamp left the scroll where it was. Otherwise
  // the panorama, pictures and screen shift by the full N. The three other scroll methods follow
  // the same pattern.
  if (ScrollYValue == Old) return false;
  LcfgPanorama->ScrollDown(N);
  LcfgPicture->ScrollDown(N);
  LcfgScreen->ScrollDown(N);
  return true;
}

bool TLcfgMap::ScrollUp(int32_t N) {
  const int32_t Old = ScrollYValue;
  SetScrollY(Old - N);
  if (ScrollYValue == Old) return false;
  LcfgPanorama->ScrollUp(N);
  LcfgPicture->ScrollUp(N);
  LcfgScreen->ScrollUp(N);
  return true;
}

bool TLcfgMap::ScrollLeft(int32_t N) {
  const int32_t Old = ScrollXValue;
  SetScrollX(Old - N);
  if (ScrollXValue == Old) return false;
  LcfgPanorama->ScrollLeft(N);
  LcfgPicture->ScrollLeft(N);
  LcfgScreen->ScrollLeft(N);
  return true;
}

bool TLcfgMap::ScrollRight(int32_t N) {
  const int32_t Old = ScrollXValue;
  SetScrollX(Old + N);
  if (ScrollXValue == Old) return false;
  LcfgPanorama->ScrollRight(N);
  LcfgPicture->ScrollRight(N);
  LcfgScreen->ScrollRight(N);
  return true;
}

// ---- map unit, tile set, tiles

int32_t TLcfgMap::EncounterRate() const {
  // -1 means no override, so an override of 0 gives no encounters. Without an override the party
  // map's tree entry gives the rate, or 0 when the map is not in the tree.
  if (EncounterRateOverride != -1) return EncounterRateOverride;
  const TLcfMapTreeItem* Entry = LcfMapTree->Find(LcfgParty->MapId);
  return Entry ? Entry->EncounterRate : 0;
}

int32_t TLcfgMap::ChipSetId() const {
  // 0 means no override; the map unit's own tile set is used.
  if (ChipSetOverride != 0) return ChipSetOverride;
  return LcfMap->ChipSetId;
}

// Without the database the pointer is null, which makes IsPassable refuse every tile.
void TLcfgMap::LookUpChipSet() { FChipSet = DataBasePresent() ? LcfChipSet->ItemById(ChipSetId()) : nullptr; }

void TLcfgMap::DropMissingChipSet() {
  // A tile set taken out of the database since the save: the map is drawn and walked with its own.
  if (ChipSetOverride == 0 || !LcfChipSet.IsPublished() || LcfChipSet->Find(ChipSetOverride)) return;
  NoteLoadFallback("tile set " + std::to_string(ChipSetOverride) +
                   " is not in the database, the map's is used");
  ChipSetOverride = 0;
}

void TLcfgMap::SetChipSet(int32_t Id) {
  ChipSetOverride = Id;
  LookUpChipSet();
  // An id missing from the table leaves the override set, but the graphic and the matching blocks
  // stay as they were.
  if (!FChipSet) return;
  FChipSetGraphic.SetChipSet(FChipSet);
  FChipSetGraphic.LoadChipSetImage(FChipSet->ChipSetFile);
  // The map unit's lower layer takes the new graphic's matching blocks, so the layer follows the
  // new tile set.
  LcfMap->LowerLayer.MatchingBlocks = FChipSetGraphic.MatchingBlocks();
}

int32_t TLcfgMap::Width() const { return LcfMap->Width; }
int32_t TLcfgMap::Height() const { return LcfMap->Height; }
bool TLcfgMap::LoopsHorizontally() const { return LcfMap->HorizontalLoop(); }
bool TLcfgMap::LoopsVertically() const { return LcfMap->VerticalLoop(); }

int32_t TLcfgMap::LowerTileAt(int32_t TX, int32_t TY) const {
  // Lower tiles are substituted relative to 5000 and upper ones relative to ChipUpperBase, each
  // over SubstitutionSize entries.
  return Substitute(LowerSubstitution, 5000, LcfMap->LowerLayer.GetTile(TX, TY));
}

int32_t TLcfgMap::UpperTileAt(int32_t TX, int32_t TY) const {
  return Substitute(UpperSubstitution, ChipUpperBase, LcfMap->UpperLayer.GetTile(TX, TY));
}

void TLcfgMap::SubstituteTiles(int32_t Layer, int32_t From, int32_t To) {
  // A target outside the table is ignored. Every entry now equal to From takes To, so
  // substitutions chain: after 3 to 7, a later 7 to 9 also moves the entry for tile 3.
  if (To < 0 || To >= SubstitutionSize) return;
  auto& Table = Layer == 0 ? LowerSubstitution : UpperSubstitution;
  for (uint8_t& Entry : Table)
    if (Entry == From) Entry = uint8_t(To);
}

// ---- panorama settings

bool TLcfgMap::PanoramaEnabled() const { return !PanoramaOverride.empty() || LcfMap->PanoramaShown; }
std::string TLcfgMap::GetPanoramaName() const {
  // Each panorama getter here takes the override's value while PanoramaOverride is non-empty, else
  // the map unit's.
  if (!PanoramaOverride.empty()) return PanoramaOverride;
  return LcfMap->PanoramaFile;
}
bool TLcfgMap::PanoramaLoopsHorizontally() const {
  return !PanoramaOverride.empty() ? OverrideLoopsH : LcfMap->PanoramaLoopH;
}
bool TLcfgMap::PanoramaLoopsVertically() const {
  return !PanoramaOverride.empty() ? OverrideLoopsV : LcfMap->PanoramaLoopV;
}
bool TLcfgMap::PanoramaAutoScrollsHorizontally() const {
  return !PanoramaOverride.empty() ? OverrideScrollsH : LcfMap->PanoramaScrollH;
}
int32_t TLcfgMap::PanoramaHorizontalSpeed() const {
  return !PanoramaOverride.empty() ? OverrideSpeedH : LcfMap->PanoramaSpeedH;
}
bool TLcfgMap::PanoramaAutoScrollsVertically() const {
  return !PanoramaOverride.empty() ? OverrideScrollsV : LcfMap->PanoramaScrollV;
}
int32_t TLcfgMap::PanoramaVerticalSpeed() const {
  return !PanoramaOverride.empty() ? OverrideSpeedV : LcfMap->PanoramaSpeedV;
}

void TLcfgMap::ConfigurePanorama(const std::string& Name) {
  // Passes the current getter values, so it reflects the override fields as they stand when it is
  // called.
  LcfgPanorama->Configure(Name, PanoramaEnabled(), Height(), Width(), PanoramaVerticalSpeed(),
                          PanoramaHorizontalSpeed(), true, false, LoopsVertically(), LoopsHorizontally(),
                          PanoramaAutoScrollsVertically(), PanoramaAutoScrollsHorizontally(),
                          PanoramaLoopsVertically(), PanoramaLoopsHorizontally());
}

void TLcfgMap::SetPanorama(const std::string& Name) {
  if (PrimeRules()) {
    // Only another picture is loaded again; the offsets are set anew from where they are.
    const bool Other = Name != GetPanoramaName();
    PanoramaOverride = Name;
    if (!Other) return;
    LcfgPanorama->LoadImage();
    LcfgPanorama->SetOffsetX(LcfgPanorama->OffsetX);
    LcfgPanorama->SetOffsetY(LcfgPanorama->OffsetY);
    return;
  }
  // Under the other rules the panorama is configured with the new name before its image loads.
  PanoramaOverride = Name;
  ConfigurePanorama(Name);
  LcfgPanorama->LoadImage();
  // Offsets straight from the scroll, without the edge-to-edge pan of a map setup: that comes
  // back with the next scroll.
  LcfgPanorama->SetOffsetX(ScrollX());
  LcfgPanorama->SetOffsetY(ScrollY());
}

// ---- positions and characters

bool TLcfgMap::IsOnMap(int32_t TX, int32_t TY) const {
  // A looping axis accepts any coordinate, which WrapX and WrapY fold into range.
  return (LoopsHorizontally() || (TX >= 0 && TX < Width())) &&
         (LoopsVertically() || (TY >= 0 && TY < Height()));
}

// Example on a looping map 20 wide: -1 becomes 19 and 21 becomes 1. On an axis that does not loop,
// the value passes unchanged.
int32_t TLcfgMap::WrapX(int32_t TX) const { return LoopsHorizontally() ? WrapInto(TX, Width()) : TX; }
int32_t TLcfgMap::WrapY(int32_t TY) const { return LoopsVertically() ? WrapInto(TY, Height()) : TY; }

int32_t TLcfgMap::EventIdAt(int32_t TX, int32_t TY) const {
  // The search runs from the last event down, so where two events share a tile the later one's id
  // is given; 0 means none.
  for (int32_t I = Events.Count() - 1; I >= 0; --I) {
    const TLcfgEventItem* E = Events.Items(I);
    // Every event stands where it is, also one that no page shows.
    if (E->X == TX && E->Y == TY) return E->Id();
  }
  return 0;
}

int32_t TLcfgMap::TileEventAt(int32_t TX, int32_t TY, int32_t OwnId) const {
  // Only a present, solid event on layer 0 without a sprite file counts. Its SpriteIndex offset by
  // ChipUpperBase serves as an upper tile id. OwnId skips the asking event, and 0 means there is
  // no such event.
  for (int32_t I = Events.Count() - 1; I >= 0; --I) {
    const TLcfgEventItem* E = Events.Items(I);
    if (E->Present && !E->WalkThrough && E->X == TX && E->Y == TY && E->Layer == 0 && E->SpriteFile.empty() &&
        E->Id() != OwnId)
      return E->SpriteIndex + ChipUpperBase;
  }
  return 0;
}

int32_t TLcfgMap::CharacterCount() const {
  // Adds 1 for the hero, plus one for each vehicle whose map is the party's.
  int32_t N = Events.Count() + 1;
  for (int32_t Kind = TLcfgShip::Boat; Kind <= TLcfgShip::Airship; ++Kind) {
    const TLcfgShip* V = VehicleOfKind(Kind);
    if (V && V->MapId == LcfgParty->MapId) ++N;
  }
  return N;
}

TLcfgCharacter* TLcfgMap::CharacterAt(int32_t I) const {
  // Indices run through the events, then the hero, then the vehicles on this map in kind order.
  // With 3 events and only the airship here, 3 is the hero and 4 is the airship.
  if (I < 0) return nullptr;
  if (I < Events.Count()) return Events.Items(I);
  I -= Events.Count();
  if (I == 0) return LcfgParty.Get();
  for (int32_t Kind = TLcfgShip::Boat; Kind <= TLcfgShip::Airship; ++Kind) {
    TLcfgShip* V = VehicleOfKind(Kind);
    if (V && V->MapId == LcfgParty->MapId && --I == 0) return V;
  }
  return nullptr;
}

bool TLcfgMap::IsPassable(int32_t TX, int32_t TY, int32_t Id, TSide S) const {
  // Without a tile set nothing passes.
  if (!FChipSet) return false;
  const int32_t Lower = LowerTileAt(TX, TY);
  const int32_t L = FChipSet->LowerPassability(Lower);
  int32_t U = FChipSet->UpperPassability(UpperTileAt(TX, TY));
  if (const int32_t Tile = TileEventAt(TX, TY, Id)) {
    const int32_t EU = FChipSet->UpperPassability(Tile);
    // A tile event's passability replaces the upper tile's when its own lacks PassageAbove.
    if ((EU & PassageAbove) == 0) U = EU;
  }
  const bool ShapeOpen = (L & PassageShape) != 0 && LowerShapeOpen(Lower);
  // The sides asked about: the one crossed, or for none any side at all.
  const int32_t Sides = S == TSide::None ? PassageSides : SideBit(S);
  // The upper tile is checked first. A blocked side refuses; an upper tile without PassageAbove
  // decides alone; otherwise the lower tile's sides or its open shape decide.
  if ((U & Sides) == 0) return false;
  if ((U & PassageAbove) == 0) return true;
  return (L & Sides) != 0 || ShapeOpen;
}

// ---- setting a map up

void TLcfgMap::GenerateDungeon() {
  // Site collects the map unit's event positions, the start positions and the hero's place. The
  // random numbers come from the host, and the lower layer is generated with the tile graphic's
  // matching blocks.
  TDungeonSite Site;
  for (int32_t I = 0; I < LcfMap->Events.Count(); ++I)
    Site.Events.push_back({LcfMap->Events.Items(I)->X, LcfMap->Events.Items(I)->Y});
  Site.StartPositions = &LcfMapTree->StartPositions;
  Site.MapId = LcfMap->Id();
  Site.Hero = {LcfgParty->X, LcfgParty->Y};
  TLcfDungeonGenerator Generator(*LcfMap, [](int32_t N) { return LcfgHost().Rand(N); });
  Generator.GenerateUpperLayer(Site);
  Generator.GenerateLowerLayer(Site, FChipSetGraphic.MatchingBlocks());
}

void TLcfgMap::SetupMap(bool Reset) {
  if (Reset) Clear();
  // A party without a map id cannot set up a map, so the edition's message is thrown.
  if (LcfgParty->MapId == 0) throw std::runtime_error(EditionInfo().BadMap);
  if (DataBasePresent()) AttachChipSetGraphic(*LcfMap, FChipSetGraphic);
  AttachCharSetGraphic(*LcfMap, FCharSetGraphic);
  LcfMap->LoadById(LcfgParty->MapId);
  // The older edition has no dungeon generator: the layers are used as loaded.
  if (LcfMap->Generated && !PrimeRules()) GenerateDungeon();
  FCharSetGraphic.SetTransparent(true);
  FChipSetGraphic.SetTransparent(true);
  LcfgParty->RefreshGraphic();
  LcfgParty->SetPanX(TLcfgParty::DefaultPanX);
  LcfgParty->SetPanY(TLcfgParty::DefaultPanY);
  // The scroll starts at the hero's position less the default pan, then is clamped or wrapped: a
  // hero at X 10 asks for 2560 - DefaultPanX.
  SetScrollX(LcfgParty->X * 256 - TLcfgParty::DefaultPanX);
  SetScrollY(LcfgParty->Y * 256 - TLcfgParty::DefaultPanY);
  // The older panorama reads the map's settings itself when it loads its image.
  if (!PrimeRules()) ConfigurePanorama(GetPanoramaName());
  LcfgPanorama->LoadImage();
  LcfgPanorama->FollowScroll();
  // The lookup comes after LoadById because ChipSetId reads the map unit's id when there is no
  // override.
  LookUpChipSet();
  // Frames of any interpreter that belonged to the old map's events belong to none now.
  DropEventLinksOfAllScripters();
  // The events are rebuilt, one per event id of the map unit; each new record's Clear takes its
  // data from the map unit's event.
  Events.Clear();
  for (int32_t I = 0; I < LcfMap->Events.Count(); ++I) Events.FindOrCreate(LcfMap->Events.Items(I)->Id());
}

void TLcfgMap::RefreshPages() {
  // Each event chooses its page again, in list order.
  for (int32_t I = 0; I < Events.Count(); ++I) Events.Items(I)->UpdatePage();
}

void TLcfgMap::ClearUpdatedFlags() {
  // Clears UpdatedThisFrame on every character (events, hero and vehicles) in the same index order
  // as UpdateCharacters.
  const int32_t N = CharacterCount();
  for (int32_t I = 0; I < N; ++I)
    if (TLcfgCharacter* C = CharacterAt(I)) C->UpdatedThisFrame = false;
}

void TLcfgMap::UpdateCharacters() {
  // N is read once, and updates run in index order: events first, then the hero, then the
  // vehicles.
  const int32_t N = CharacterCount();
  for (int32_t I = 0; I < N; ++I)
    if (TLcfgCharacter* C = CharacterAt(I)) C->Update();
}
