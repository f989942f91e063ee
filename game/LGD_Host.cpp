#include "game/LGD_Host.h"

#include "data/Direction.h"
#include "data/Random.h"
#include "game/LGD_Map.h"
#include "game/LGD_Party.h"
#include "game/LGD_Screen.h"
#include "game/LGD_Teleport.h"
#include "media/MultiInput.h"

namespace {
TLcfgHost IdleHost;
TLcfgHost* Installed = nullptr;
}  // namespace

int TLcfgHost::Rand(int N) { return Random(N); }

uint32_t TLcfgHost::PressedButtons() { return MultiInput ? MultiInput->NewlyPressed() : 0; }
uint32_t TLcfgHost::HeldButtons() { return MultiInput ? MultiInput->State() : 0; }
int TLcfgHost::HeldDirection() { return MultiInput ? MultiInput->Direction() : int(TKeypad::None); }

void TLcfgHost::UpdateInput() {
  if (MultiInput) MultiInput->Update();
}

void TLcfgHost::UpdateInputTwice() {
  if (MultiInput) MultiInput->UpdateTwice();
}

bool TLcfgHost::Airborne() { return LcfgParty->InTheAir; }

void TLcfgHost::RefreshHero() { LcfgParty->RefreshGraphic(); }

void TLcfgHost::HeroLeavesVehicle() { LcfgParty->ForceLeaveVehicle(); }

void TLcfgHost::PlaceHeroAt(int32_t MapId, int32_t X, int32_t Y) { LcfgParty->SetPosition(MapId, X, Y); }

void TLcfgHost::TurnHero(int32_t Direction) {
  LcfgParty->Facing = LcfgParty->SpriteDirection = TDirection(Direction);
}

void TLcfgHost::RefreshEvents() { LcfgMap->RefreshPages(); }

int32_t TLcfgHost::TeleportCount() { return LcfgTeleport->Count(); }

int32_t TLcfgHost::EscapeMap() {
  const TLcfgTeleportItem* Escape = LcfgTeleport->EscapeTarget();
  return Escape ? Escape->MapId : 0;
}

void TLcfgHost::Flash(int32_t Red, int32_t Green, int32_t Blue, int32_t Strength, int32_t Frames) {
  LcfgScreen->StartFlash(Red, Green, Blue, Strength, Frames, TLcfgScreen::FlashOnce);
}

TLcfgHost& LcfgHost() { return Installed ? *Installed : IdleHost; }

TLcfgHost* SetLcfgHost(TLcfgHost* Host) {
  TLcfgHost* Previous = Installed;
  Installed = Host;
  return Previous;
}
