// What the interpreter does to the map world: the map events its frames belong to, the
// characters its commands name and the hero's state that holds it back. Kept in one place so
// the interpreter's core reads the same with or without a map.
#pragma once
#include <cstdint>

class TLcfEventScriptList;
class TLcfgCharacter;

namespace scripterworld {

// The map event's last frame ended: its sprite turns back to its facing and it may start again.
void ReleaseEvent(int32_t EventId);
// A character on the map still walks a forced move route.
bool MoveRoutesRunning();
// Every map event chooses its page again.
void RefreshPages();
// The hero's forced move route is dropped.
void CancelHeroRoute();
// The first map event that asked to start: its request is cleared; true with its list when it
// is active.
bool TakeRequestedEvent(int32_t& EventId, const TLcfEventScriptList*& List, uint8_t& ByDecisionKey);
// The hero is boarding or leaving a vehicle, or the airship rising or landing.
bool HeroBusy();
// The map event exists and has not been erased.
bool EventActive(int32_t EventId);
// The map event is erased: not drawn, moved or started until the map is set up again.
void EraseEvent(int32_t EventId);
// A page's list of a map event; "Event ungültig." or the page table's message when missing.
const TLcfEventScriptList& EventPageList(int32_t EventId, int32_t PageId);

}  // namespace scripterworld
