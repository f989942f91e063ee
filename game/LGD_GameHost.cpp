/*
 * Answers the host's questions about the game's own objects by passing each one to the party, the
 * map, the teleport list or the screen. Each method is a single forwarding call and keeps no state
 * of its own.
 */
#include "game/LGD_GameHost.h"

#include "data/Direction.h"
#include "game/LGD_Map.h"
#include "game/LGD_Party.h"
#include "game/LGD_Screen.h"
#include "game/LGD_Teleport.h"

bool TLcfgGameHost::Airborne() { return LcfgParty->InTheAir; }

void TLcfgGameHost::RefreshHero() { LcfgParty->RefreshGraphic(); }

void TLcfgGameHost::HeroLeavesVehicle() { LcfgParty->ForceLeaveVehicle(); }

void TLcfgGameHost::PlaceHeroAt(int32_t MapId, int32_t X, int32_t Y) { LcfgParty->SetPosition(MapId, X, Y); }

bool TLcfgGameHost::CanPlaceHeroAt(int32_t MapId, int32_t X, int32_t Y) {
  bool Read = false;
  // The place counts only when no fault text comes back and the call set Read to true. Read starts
  // false, so a call that never sets it refuses the place.
  return HeroPlaceFault(MapId, X, Y, Read).empty() && Read;
}

void TLcfgGameHost::TurnHero(TDirection Direction) {
  // The facing and the drawn sprite direction take the same value, so the hero's logic and its
  // picture agree at once.
  LcfgParty->Facing = LcfgParty->SpriteDirection = Direction;
}

void TLcfgGameHost::RefreshEvents() { LcfgMap->RefreshPages(); }

int32_t TLcfgGameHost::TeleportCount() { return LcfgTeleport->Count(); }

int32_t TLcfgGameHost::EscapeMap() {
  const TLcfgTeleportItem* Escape = LcfgTeleport->EscapeTarget();
  // Without an escape target the answer is 0, the same as the idle host gives.
  return Escape ? Escape->MapId : 0;
}

void TLcfgGameHost::Flash(int32_t Red, int32_t Green, int32_t Blue, int32_t Strength, int32_t Frames) {
  LcfgScreen->StartFlash(Red, Green, Blue, Strength, Frames, TLcfgScreen::FlashOnce);
}
