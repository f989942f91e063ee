// Commands on the map and its characters: teleports, vehicles and event positions, tile and event
// look-ups, move routes, flashes, the chipset, panorama, encounters, tile substitution, the
// teleport and escape targets, and the permissions.
#include <algorithm>
#include <cstdint>
#include <string>

#include "data/Direction.h"
#include "data/Edition.h"
#include "data/LD_ChipSet.h"
#include "data/LD_MoveRoute.h"
#include "game/LGD_Character.h"
#include "game/LGD_Host.h"
#include "game/LGD_Map.h"
#include "game/LGD_Party.h"
#include "game/LGD_Scripter.h"
#include "game/LGD_ScripterWorld.h"
#include "game/LGD_Ship.h"
#include "game/LGD_System.h"
#include "game/LGD_Teleport.h"

namespace {

int32_t Variable(int32_t Id) { return LcfgSystem->GetVariable(Id); }
void SetVariable(int32_t Id, int32_t Value) { LcfgSystem->SetVariable(Id, Value); }

// The vehicle of command slot 0 to 2 (boat, ship, airship); null for any other.
TLcfgShip* VehicleOf(int32_t Slot) {
  switch (Slot) {
    case 0:
      return LcfgBoat.Get();
    case 1:
      return LcfgShip.Get();
    case 2:
      return LcfgAirship.Get();
    default:
      return nullptr;
  }
}

bool HeroRidesKind(int32_t Kind) { return LcfgParty->InVehicle && LcfgParty->VehicleKind == Kind; }
bool HeroRides(int32_t Slot) { return HeroRidesKind(VehicleKindOfSlot(Slot)); }

// Inside the map's rectangle, on looping maps too: a look-up reads no tile outside it.
bool InsideMap(int32_t X, int32_t Y) {
  return X >= 0 && Y >= 0 && X < LcfgMap->Width() && Y < LcfgMap->Height();
}

// The map a character placed by an event command stands on: map events 0, as they always do; the
// hero and the vehicles keep theirs, where map 0 would load a map that does not exist.
int32_t PlacementMap(const TLcfgCharacter& C) {
  const bool Event =
      &C != LcfgParty.Get() && &C != LcfgBoat.Get() && &C != LcfgShip.Get() && &C != LcfgAirship.Get();
  return Event ? 0 : C.MapId;
}

// Keep and any value beyond left keep the facing.
void Face(TLcfgCharacter& C, TTeleportFacing Facing) {
  if (const auto D = DirectionOfTeleportFacing(Facing)) C.Facing = *D;
  C.UpdateSpriteDirection();
}

// The route commands of a move route command from its arguments, from First on: a code, then
// for 32 and 33 a switch id, for 34 a graphic (length, characters) and its index, for 35 a sound
// (length, characters), volume, tempo and balance. A list cut short ends the route there.
TLcfMoveRoute RouteFromArgs(const TLcfEventScriptLine& Line, int32_t First) {
  TLcfMoveRoute Route;
  int32_t I = First;
  const int32_t N = Line.ArgCount();
  const auto Text = [&Line, &I, N]() {
    std::string S;
    const int32_t Length = I < N ? Line.Args(I++) : 0;
    for (int32_t K = 0; K < Length && I < N; ++K) S.push_back(char(Line.Args(I++)));
    return S;
  };
  const auto Next = [&Line, &I, N]() { return I < N ? Line.Args(I++) : 0; };
  while (I < N) {
    TLcfMoveRouteItem C;
    C.Code = Next();
    switch (C.Code) {
      case 32:
      case 33:
        C.SwitchId = Next();
        break;
      case 34:
        C.GraphicName = Text();
        C.GraphicIndex = Next();
        break;
      case 35:
        C.SoundName = Text();
        C.Volume = Next();
        C.Tempo = Next();
        C.Balance = Next();
        break;
      default:
        break;
    }
    Route.AddItem(C);
  }
  return Route;
}

}  // namespace

void TLcfgBaseScripter::Teleport(int32_t MapId, int32_t X, int32_t Y, TTeleportFacing Facing) {
  TLcfgHost& Host = LcfgHost();
  Host.RequestTeleport(MapId, X, Y, Facing);
  if (DefersTeleport()) {
    StopRun = true;
    return;
  }
  const int32_t MapBefore = LcfgParty->MapId;
  Host.ExecuteTeleport();
  // The old map's events are gone, or will be once the teleport the map holds back takes place:
  // no frame may name one of them any longer.
  if (MapId != MapBefore)
    for (int32_t I = 0; I < Frames.Count(); ++I) Frames.Items(I)->EventId = 0;
}

void TLcfgBaseScripter::OnTeleport(TLcfgScriptData& /*Frame*/, const TLcfEventScriptLine& Line) {
  // The older edition's teleports take no facing.
  const bool Faces = Line.ArgCount() >= 4 && !PrimeRules();
  Teleport(Line.Args(0), Line.Args(1), Line.Args(2),
           Faces ? TTeleportFacing(Line.Args(3)) : TTeleportFacing::Keep);
}

void TLcfgBaseScripter::OnTeleportByVariables(TLcfgScriptData& /*Frame*/, const TLcfEventScriptLine& Line) {
  const TTeleportFacing Facing = PrimeRules() ? TTeleportFacing::Keep : TTeleportFacing(Line.Args(3));
  Teleport(Variable(Line.Args(0)), Variable(Line.Args(1)), Variable(Line.Args(2)), Facing);
}

void TLcfgBaseScripter::OnMemorizePosition(TLcfgScriptData& /*Frame*/, const TLcfEventScriptLine& Line) {
  SetVariable(Line.Args(0), LcfgParty->MapId);
  SetVariable(Line.Args(1), LcfgParty->X);
  SetVariable(Line.Args(2), LcfgParty->Y);
}

void TLcfgBaseScripter::OnRideVehicle(TLcfgScriptData& /*Frame*/, const TLcfEventScriptLine& /*Line*/) {
  LcfgParty->TryBoardOrLeaveVehicle();
}

void TLcfgBaseScripter::OnVehiclePosition(TLcfgScriptData& /*Frame*/, const TLcfEventScriptLine& Line) {
  TLcfgCharacter* C = VehicleOf(Line.Args(0));
  if (!C) return;
  if (HeroRides(Line.Args(0))) C = LcfgParty.Get();
  // Any selector but 0 reads the three values from variables.
  const auto Value = [&Line](int32_t I) { return Line.Args(1) != 0 ? Variable(Line.Args(I)) : Line.Args(I); };
  if (PrimeRules()) {
    // Placed from constants or variables alike; no facing and no sprite update.
    C->SetPosition(Value(2), Value(3), Value(4));
    return;
  }
  if (Line.Args(1) != 0) {
    C->SetPosition(Variable(Line.Args(2)), Variable(Line.Args(3)), Variable(Line.Args(4)));
    return;
  }
  C->SetPosition(Line.Args(2), Line.Args(3), Line.Args(4));
  Face(*C, Line.ArgCount() >= 6 ? TTeleportFacing(Line.Args(5)) : TTeleportFacing::Keep);
}

void TLcfgBaseScripter::OnEventPosition(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line) {
  TLcfgCharacter* C = ResolveCharacter(Line.Args(0), Frame);
  if (!C) return;
  // Only a position given as constants brings a facing with it.
  const bool ByConstants = Line.Args(1) == 0;
  C->SetPosition(PlacementMap(*C), ValueOf(Line.Args(1), Line.Args(2)), ValueOf(Line.Args(1), Line.Args(3)));
  if (ByConstants && Line.ArgCount() >= 5 && !PrimeRules()) Face(*C, TTeleportFacing(Line.Args(4)));
}

void TLcfgBaseScripter::OnSwapEvents(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line) {
  TLcfgCharacter* A = ResolveCharacter(Line.Args(0), Frame);
  TLcfgCharacter* B = ResolveCharacter(Line.Args(1), Frame);
  if (!A || !B) return;
  const int32_t AX = A->X, AY = A->Y;
  A->SetPosition(PlacementMap(*A), B->X, B->Y);
  B->SetPosition(PlacementMap(*B), AX, AY);
}

void TLcfgBaseScripter::OnTerrainIdToVariable(TLcfgScriptData& /*Frame*/, const TLcfEventScriptLine& Line) {
  const bool ByVariables = Line.Args(0) != 0;
  const int32_t X = ByVariables ? Variable(Line.Args(1)) : Line.Args(1);
  const int32_t Y = ByVariables ? Variable(Line.Args(2)) : Line.Args(2);
  int32_t Terrain = 0;
  // Coordinates off the map name no tile: they read as 0 rather than past the layer.
  if (InsideMap(X, Y) && LcfgMap->ChipSetRecord())
    Terrain = LcfgMap->ChipSetRecord()->TerrainOf(LcfgMap->LowerTileAt(X, Y));
  SetVariable(Line.Args(3), Terrain);
}

void TLcfgBaseScripter::OnEventIdToVariable(TLcfgScriptData& /*Frame*/, const TLcfEventScriptLine& Line) {
  const bool ByVariables = Line.Args(0) != 0;
  const int32_t X = ByVariables ? Variable(Line.Args(1)) : Line.Args(1);
  const int32_t Y = ByVariables ? Variable(Line.Args(2)) : Line.Args(2);
  SetVariable(Line.Args(3), InsideMap(X, Y) ? LcfgMap->EventIdAt(X, Y) : 0);
}

void TLcfgBaseScripter::OnHeroTransparency(TLcfgScriptData& /*Frame*/, const TLcfEventScriptLine& Line) {
  LcfgParty->SetHidden(Line.Args(0) == 0);
}

void TLcfgBaseScripter::OnFlashCharacter(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line) {
  TLcfgCharacter* C = ResolveCharacter(Line.Args(0), Frame);
  const int32_t Frames = int32_t(std::clamp<int64_t>(int64_t(Line.Args(5)) * 6, INT32_MIN, INT32_MAX));
  if (C) C->StartFlash(Line.Args(1), Line.Args(2), Line.Args(3), Line.Args(4), Frames);
  if (Line.Args(6) != 0) WaitFor(Frames);
}

void TLcfgBaseScripter::OnSetMoveRoute(TLcfgScriptData& Frame, const TLcfEventScriptLine& Line) {
  const int32_t Reference = Line.Args(0);
  // A route for the vehicle the hero rides moves the hero.
  const int32_t Kind = VehicleKindOfReference(Reference);
  TLcfgCharacter* C = Kind != 0 && HeroRidesKind(Kind) ? LcfgParty.Get() : ResolveCharacter(Reference, Frame);
  if (!C) return;
  TLcfMoveRoute Route = RouteFromArgs(Line, 4);
  Route.Repeat = Line.Args(2) != 0;
  Route.Skip = Line.Args(3) != 0;
  C->SetForcedRoute(Route, Route.Skip, Route.Repeat, Line.Args(1));
}

void TLcfgBaseScripter::OnWaitForMoveRoutes(TLcfgScriptData& /*Frame*/, const TLcfEventScriptLine& /*Line*/) {
  WaitingForMoveRoutes = 1;
}

void TLcfgBaseScripter::OnCancelMoveRoutes(TLcfgScriptData& /*Frame*/, const TLcfEventScriptLine& /*Line*/) {
  const int32_t N = LcfgMap->CharacterCount();
  for (int32_t I = 0; I < N; ++I)
    if (TLcfgCharacter* C = LcfgMap->CharacterAt(I); C && C->ForcedRouteActive) C->EndForcedRoute();
}

void TLcfgBaseScripter::OnChangeChipSet(TLcfgScriptData& /*Frame*/, const TLcfEventScriptLine& Line) {
  LcfgMap->SetChipSet(Line.Args(0));
}

void TLcfgBaseScripter::OnChangePanorama(TLcfgScriptData& /*Frame*/, const TLcfEventScriptLine& Line) {
  LcfgMap->SetPanoramaLoopsHorizontally(Line.Args(0) != 0);
  LcfgMap->SetPanoramaLoopsVertically(Line.Args(1) != 0);
  LcfgMap->SetPanoramaAutoScrollsHorizontally(Line.Args(2) != 0);
  LcfgMap->SetPanoramaHorizontalSpeed(Line.Args(3));
  LcfgMap->SetPanoramaAutoScrollsVertically(Line.Args(4) != 0);
  LcfgMap->SetPanoramaVerticalSpeed(Line.Args(5));
  LcfgMap->SetPanorama(Line.Text);
}

void TLcfgBaseScripter::OnEncounterRate(TLcfgScriptData& /*Frame*/, const TLcfEventScriptLine& Line) {
  LcfgMap->SetEncounterRate(Line.Args(0));
}

void TLcfgBaseScripter::OnTileSubstitution(TLcfgScriptData& /*Frame*/, const TLcfEventScriptLine& Line) {
  LcfgMap->SubstituteTiles(Line.Args(0), Line.Args(1), Line.Args(2));
}

void TLcfgBaseScripter::OnTeleportTargets(TLcfgScriptData& /*Frame*/, const TLcfEventScriptLine& Line) {
  if (Line.Args(0) == 0)
    LcfgTeleport->SetTarget(Line.Args(1), Line.Args(2), Line.Args(3), Line.Args(4) != 0, Line.Args(5));
  else if (Line.Args(1) != TLcfgTeleport::EscapeId)
    // The escape target shares the list under id 0 and must always be there: removing "map 0"
    // would lose it.
    LcfgTeleport->Remove(Line.Args(1));
}

void TLcfgBaseScripter::OnEscapeTarget(TLcfgScriptData& /*Frame*/, const TLcfEventScriptLine& Line) {
  TLcfgTeleportItem* E = LcfgTeleport->EscapeTarget();
  if (!E) return;
  E->MapId = Line.Args(0);
  E->X = Line.Args(1);
  E->Y = Line.Args(2);
  E->SwitchOnArrival = Line.Args(3) != 0;
  E->SwitchId = Line.Args(4);
}

void TLcfgBaseScripter::OnTeleportAllowed(TLcfgScriptData& /*Frame*/, const TLcfEventScriptLine& Line) {
  LcfgSystem->TeleportAllowed = Line.Args(0) != 0;
}

void TLcfgBaseScripter::OnEscapeAllowed(TLcfgScriptData& /*Frame*/, const TLcfEventScriptLine& Line) {
  LcfgSystem->EscapeAllowed = Line.Args(0) != 0;
}

void TLcfgBaseScripter::OnSavingAllowed(TLcfgScriptData& /*Frame*/, const TLcfEventScriptLine& Line) {
  LcfgSystem->SavingAllowed = Line.Args(0) != 0;
}

void TLcfgBaseScripter::OnMenuAllowed(TLcfgScriptData& /*Frame*/, const TLcfEventScriptLine& Line) {
  LcfgSystem->MenuAllowed = Line.Args(0) != 0;
}

void TLcfgBaseScripter::OnVehicleGraphic(TLcfgScriptData& /*Frame*/, const TLcfEventScriptLine& Line) {
  TLcfgShip* V = VehicleOf(Line.Args(0));
  if (!V) return;
  V->SetVehicleGraphic(Line.Text, Line.Args(1));
  V->RefreshSprite();
}
