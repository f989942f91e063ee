#include "game/LGD_ScripterWorld.h"

#include "data/Edition.h"
#include "data/LD_EventScript.h"
#include "data/LD_Table.h"

// The map world is not part of the game state yet: no event runs, no character exists.
namespace scripterworld {

void ReleaseEvent(int32_t /*EventId*/) {}
bool MoveRoutesRunning() { return false; }
void RefreshPages() {}
void CancelHeroRoute() {}
bool TakeRequestedEvent(int32_t& /*EventId*/, const TLcfEventScriptList*& /*List*/, uint8_t& /*ByDecisionKey*/) {
  return false;
}
bool HeroBusy() { return false; }
bool EventActive(int32_t /*EventId*/) { return false; }
void EraseEvent(int32_t /*EventId*/) {}
const TLcfEventScriptList& EventPageList(int32_t /*EventId*/, int32_t /*PageId*/) {
  throw ELcfTableError(EditionInfo().Tables.Event);
}
TLcfgCharacter* Character(int32_t /*Id*/) { return nullptr; }

}  // namespace scripterworld
