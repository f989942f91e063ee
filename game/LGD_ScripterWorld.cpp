/*
 * Implements the interpreter's map-world hooks over the live map's events and characters, the
 * party and the airship. Events are looked up by id in the live map's list, and a missing event is
 * quietly ignored or reads as inactive. The one exception is EventPageList, which throws a table
 * error. Page lists are read from the map data rather than from the live event.
 */
#include "game/LGD_ScripterWorld.h"

#include "data/Edition.h"
#include "data/LD_Event.h"
#include "data/LD_EventScript.h"
#include "data/LD_Map.h"
#include "data/LD_Table.h"
#include "game/LGD_Event.h"
#include "game/LGD_Map.h"
#include "game/LGD_Party.h"
#include "game/LGD_Ship.h"

namespace scripterworld {

namespace {
TLcfgEventItem* FindEvent(int32_t EventId) { return LcfgMap->Events.Find(EventId); }
}  // namespace

// The sprite turns back to its facing before the started flag clears, so the event is drawn
// correctly from the moment it may be started again.
void ReleaseEvent(int32_t EventId) {
  TLcfgEventItem* E = FindEvent(EventId);
  if (!E) return;
  E->UpdateSpriteDirection();
  E->Started = false;
}

bool MoveRoutesRunning() {
  const int32_t N = LcfgMap->CharacterCount();
  for (int32_t I = 0; I < N; ++I)
    if (const TLcfgCharacter* C = LcfgMap->CharacterAt(I); C && C->ForcedRouteActive) return true;
  return false;
}

void RefreshPages() { LcfgMap->RefreshPages(); }

void CancelHeroRoute() { LcfgParty->EndForcedRoute(); }

// Events scanned before the first usable one lose their start request even when inactive or
// pageless, so a stale request is never taken on a later call.
bool TakeRequestedEvent(int32_t& EventId, const TLcfEventScriptList*& List, uint8_t& ByDecisionKey) {
  for (int32_t I = 0; I < LcfgMap->Events.Count(); ++I) {
    TLcfgEventItem& E = *LcfgMap->Events.Items(I);
    if (!E.StartRequested) continue;
    E.StartRequested = 0;
    if (!E.Active || !E.Page()) continue;
    EventId = E.Id();
    List = &E.Page()->Script;
    ByDecisionKey = E.StartedByDecision;
    return true;
  }
  return false;
}

bool HeroBusy() {
  if (LcfgParty->BoardingPending || LcfgParty->LeavingPending) return true;
  return LcfgAirship->RiseCounter > 0 || LcfgAirship->DescentCounter > 0;
}

bool EventActive(int32_t EventId) {
  const TLcfgEventItem* E = FindEvent(EventId);
  return E && E->Active;
}

void EraseEvent(int32_t EventId) {
  if (TLcfgEventItem* E = FindEvent(EventId)) E->Active = false;
}

const TLcfEventScriptList& EventPageList(int32_t EventId, int32_t PageId) {
  // Existence is checked on the live map's events, but the script is read from the map data's
  // event and page tables by id.
  if (!FindEvent(EventId)) throw ELcfTableError(EditionInfo().Tables.Event);
  return LcfMap->Events.ItemById(EventId)->Pages.ItemById(PageId)->Script;
}

}  // namespace scripterworld
