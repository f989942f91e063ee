/*
 * Keeps the installed host pointer and an idle default host. It also gives the default random and
 * input answers, which read the program's input object when one exists.
 */
#include "game/LGD_Host.h"

#include "data/Direction.h"
#include "data/Random.h"
#include "media/MultiInput.h"

namespace {
TLcfgHost IdleHost;
// This stays null until SetLcfgHost is called; LcfgHost then falls back to IdleHost.
TLcfgHost* Installed = nullptr;
}  // namespace

int TLcfgHost::Rand(int N) { return Random(N); }

// Each input answer checks MultiInput first, so without an input object no button or direction is
// held.
uint32_t TLcfgHost::PressedButtons() { return MultiInput ? MultiInput->NewlyPressed() : 0; }
uint32_t TLcfgHost::HeldButtons() { return MultiInput ? MultiInput->State() : 0; }
TKeypad TLcfgHost::HeldDirection() { return MultiInput ? TKeypad(MultiInput->Direction()) : TKeypad::None; }

void TLcfgHost::UpdateInput() {
  if (MultiInput) MultiInput->Update();
}

void TLcfgHost::UpdateInputTwice() {
  if (MultiInput) MultiInput->UpdateTwice();
}

TLcfgHost& LcfgHost() { return Installed ? *Installed : IdleHost; }

TLcfgHost* SetLcfgHost(TLcfgHost* Host) {
  // The previous pointer is returned so a caller can put it back after its own host is done.
  TLcfgHost* Previous = Installed;
  Installed = Host;
  return Previous;
}
