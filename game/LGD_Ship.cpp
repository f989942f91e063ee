/*
 * Holds the boat, ship and airship as characters, each made by a factory handed to an object view
 * and keyed by the kind it was built with. Clear places a vehicle at the map tree's start position
 * for its kind, and loading reads the field table and then drops a graphic override whose image
 * the game lacks; both end by refreshing the sprite. Each vehicle draws the database graphic for
 * its kind unless an override is set. Movement goes by the passage flags of the lower tile's
 * terrain, and the boat and ship also check the passability of the upper tile and tile event.
 */
#include "game/LGD_Ship.h"

#include "data/LD_ChipSet.h"
#include "data/LD_Ground.h"
#include "data/LD_MapTree.h"
#include "data/LD_System.h"
#include "game/LGD_Map.h"
#include "game/LGD_Party.h"
#include "game/LGD_System.h"
#include "game/LoadNotes.h"

TObjectView<TLcfgShip> LcfgBoat([] { return new TLcfgShip(TLcfgShip::Boat); });
TObjectView<TLcfgShip> LcfgShip([] { return new TLcfgShip(TLcfgShip::Ship); });
TObjectView<TLcfgShip> LcfgAirship([] { return new TLcfgShip(TLcfgShip::Airship); });

// Kinds other than the three vehicles give null.
TLcfgShip* VehicleOfKind(int32_t Kind) {
  switch (Kind) {
    case TLcfgShip::Boat:
      return LcfgBoat.Get();
    case TLcfgShip::Ship:
      return LcfgShip.Get();
    case TLcfgShip::Airship:
      return LcfgAirship.Get();
    default:
      return nullptr;
  }
}

// FKind is fixed at construction, and Clear and LoadFromStream restore Kind from it, so a saved
// kind field cannot turn one vehicle into another.
TLcfgShip::TLcfgShip(int32_t Kind) : TCatalogRecord(0), FKind(Kind) { Clear(); }

const TFieldTable<TLcfgShip>& TLcfgShip::Fields() {
  using S = TLcfgShip;
  static const TFieldTable<S> Table = {
      IntField(101, &S::Kind, 0),
      IntField(106, &S::RiseCounter, 0),
      IntField(107, &S::DescentCounter, 0),
      StrField(111, &S::GraphicOverride, TEmpty::Skip),
      IntField(112, &S::GraphicOverrideIndex, 0),
  };
  return Table;
}

void TLcfgShip::Clear() {
  TCatalogRecord::Clear();
  Kind = FKind;
  const TLcfMapStartPosition& Start = LcfMapTree->StartPositions;
  MapId = Start.MapOf(Kind);
  X = Start.XOf(Kind);
  Y = Start.YOf(Kind);
  // The airship moves at speed 5 and the boat and ship at 4.
  Speed = Kind == Airship ? 5 : 4;
  FaceLeft();
  RiseCounter = DescentCounter = 0;
  GraphicOverride.clear();
  GraphicOverrideIndex = 0;
  RefreshSprite();
}

void TLcfgShip::LoadFromStream(TByteReader& Stream) {
  TCatalogRecord::LoadFromStream(Stream);
  Kind = FKind;
  // A graphic an event gave the vehicle in an older version of the game that no longer ships it:
  // the vehicle looks as the database draws it.
  static const char* const Names[] = {"boat", "ship", "airship"};
  // The name is used only in load notes; a kind outside the three reads as "vehicle".
  const std::string Name = Kind >= Boat && Kind <= Airship ? Names[Kind - Boat] : "vehicle";
  if (GameLacksImage(GraphicOverride, "CharSet")) {
    NoteLoadFallback(Name + " graphic \"" + NameForLine(GraphicOverride) +
                     "\" is not in the game, the database's is used");
    GraphicOverride.clear();
    GraphicOverrideIndex = 0;
  }
  PassOverMissingRouteGraphics("the " + Name);
  RefreshSprite();
}

std::string TLcfgShip::EffectiveGraphic() const {
  if (!GraphicOverride.empty()) return GraphicOverride;
  return Kind == Boat   ? LcfSystem->BoatGraphic
         : Kind == Ship ? LcfSystem->ShipGraphic
                        : LcfSystem->AirshipGraphic;
}

int32_t TLcfgShip::EffectiveGraphicIndex() const {
  if (!GraphicOverride.empty()) return GraphicOverrideIndex;
  return Kind == Boat ? LcfSystem->BoatIndex : Kind == Ship ? LcfSystem->ShipIndex : LcfSystem->AirshipIndex;
}

void TLcfgShip::RefreshSprite() {
  // A sheet that cannot be read leaves the vehicle without one rather than stopping the game.
  try {
    TLcfgCharacter::SetSprite(EffectiveGraphic(), EffectiveGraphicIndex());
  } catch (const std::exception&) {
    // When setting the sprite fails, the file and index are still recorded, so the effective
    // graphic stays visible in the record.
    SpriteFile = EffectiveGraphic();
    SpriteIndex = EffectiveGraphicIndex();
  }
}

// An override equal to the database graphic and index is cleared, so EffectiveGraphic keeps
// reading the database entry.
void TLcfgShip::SetVehicleGraphic(const std::string& Name, int32_t Index) {
  GraphicOverride = Name;
  GraphicOverrideIndex = Index;
  const std::string& DbName = Kind == Boat   ? LcfSystem->BoatGraphic
                              : Kind == Ship ? LcfSystem->ShipGraphic
                                             : LcfSystem->AirshipGraphic;
  const int32_t DbIndex = Kind == Boat   ? LcfSystem->BoatIndex
                          : Kind == Ship ? LcfSystem->ShipIndex
                                         : LcfSystem->AirshipIndex;
  if (Name == DbName && Index == DbIndex) {
    GraphicOverride.clear();
    GraphicOverrideIndex = 0;
  }
}

void TLcfgShip::FaceLeft() { Facing = SpriteDirection = Left; }

// Copies the hero's map, tile and facing onto the vehicle and animates it, and any forced route it
// had ends.
void TLcfgShip::FollowParty(const TLcfgParty& Hero) {
  UpdatedThisFrame = true;
  MapId = Hero.MapId;
  X = Hero.X;
  Y = Hero.Y;
  Facing = Hero.Facing;
  SpriteDirection = Hero.SpriteDirection;
  MoveLeft = Hero.MoveLeft;
  Animate();
  EndForcedRoute();
}

bool TLcfgShip::CollidesWith(const TLcfgCharacter& Other, bool Blocking) const {
  // The vehicle never blocks the party itself.
  if (&Other == LcfgParty.Get()) return false;
  return TLcfgCharacter::CollidesWith(Other, Blocking);
}

// The target must lie on the map; walk-through passes at once. A missing chipset or terrain blocks
// the move. The airship skips the occupancy and upper-layer checks and needs only its terrain's
// passage flag.
bool TLcfgShip::CanMoveTo(bool /*HasSource*/, int32_t /*FromX*/, int32_t /*FromY*/, int32_t ToX,
                          int32_t ToY) {
  if (!LcfgMap->IsOnMap(ToX, ToY)) return false;
  if (WalkThrough) return true;
  const int32_t TX = LcfgMap->WrapX(ToX), TY = LcfgMap->WrapY(ToY);
  if (Kind != Airship && OccupiedBy(TX, TY, false)) return false;
  const TLcfChipSetItem* ChipSet = LcfgMap->ChipSetRecord();
  if (!ChipSet) return false;
  const TLcfGroundItem* Ground = LcfGround->Find(ChipSet->TerrainOf(LcfgMap->LowerTileAt(TX, TY)));
  if (!Ground) return false;
  const bool Allowed = Kind == Boat   ? Ground->BoatPassage
                       : Kind == Ship ? Ground->ShipPassage
                                      : Ground->AirshipPassage;
  if (!Allowed) return false;
  if (Kind == Airship) return true;
  if ((ChipSet->UpperPassability(LcfgMap->UpperTileAt(TX, TY)) & PassageAbove) == 0) return false;
  // A tile event at layer 0 must also allow passing above, just like the upper tile.
  if (const int32_t Tile = LcfgMap->TileEventAt(TX, TY, 0))
    if ((ChipSet->UpperPassability(Tile) & PassageAbove) == 0) return false;
  return true;
}

bool TLcfgShip::IsOnScreen() const { return MapId == LcfgParty->MapId && TLcfgCharacter::IsOnScreen(); }

// An airship on the ground and any jumping vehicle show pattern 1. Otherwise the pattern cycles 0
// to 3, advancing every 12 calls while StopCounter is 0 and every 16 calls once it is not.
void TLcfgShip::Animate() {
  if (Kind == Airship && !InTheAir) {
    Pattern = 1;
    AnimationCounter = 0;
    return;
  }
  if (Jumping) {
    Pattern = 1;
    return;
  }
  ++AnimationCounter;
  if (AnimationCounter > (StopCounter == 0 ? 11 : 15)) {
    Pattern = (Pattern + 1) % 4;
    AnimationCounter = 0;
  }
}

// Vehicles move only along a forced route; they have no routine movement of their own.
void TLcfgShip::DecideMove() { RunMoveRoute(ForcedRoute, ForcedRoutePosition, true); }

void TLcfgShip::Draw(TAuroraBoard& Board) {
  // An inactive vehicle is not drawn; one on the ground is drawn plainly at offset 0 with the
  // flash shown.
  if (!Active) return;
  if (!InTheAir) {
    DrawSprite(Board, 0, true);
    return;
  }
  // The shadow stays on the airship's tile and darkens as it climbs; the sprite rises with the
  // altitude and shows no flash.
  LcfgSystem->SystemGraphic().DrawIndicator(ScreenX() - 8, ScreenY() - JumpHeight() - 16, Altitude());
  DrawSprite(Board, Altitude() / 16, false);
}
