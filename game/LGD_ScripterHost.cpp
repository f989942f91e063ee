/*
 * Gives the scripter's input calls a host that reads through MultiInput when one is set, and
 * returns no buttons and TKeypad::None when none is set. ScripterHost returns the installed host,
 * or a static idle host while none is installed or after SetScripterHost(nullptr).
 */
#include "game/LGD_ScripterHost.h"

#include "data/Direction.h"
#include "media/MultiInput.h"

namespace {
TLcfgScripterHost IdleHost;
TLcfgScripterHost* Installed = nullptr;
}  // namespace

uint32_t TLcfgScripterHost::PressedButtons() { return MultiInput ? MultiInput->NewlyPressed() : 0; }
uint32_t TLcfgScripterHost::HeldButtons() { return MultiInput ? MultiInput->State() : 0; }
int TLcfgScripterHost::HeldDirection() { return MultiInput ? MultiInput->Direction() : int(TKeypad::None); }

void TLcfgScripterHost::UpdateInput() {
  if (MultiInput) MultiInput->Update();
}

void TLcfgScripterHost::UpdateInputTwice() {
  if (MultiInput) MultiInput->UpdateTwice();
}

TLcfgScripterHost& ScripterHost() { return Installed ? *Installed : IdleHost; }
void SetScripterHost(TLcfgScripterHost* Host) { Installed = Host; }
