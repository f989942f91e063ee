// How an event command names a character on the map: a map event by its id, or the hero, a
// vehicle or the running event by a reference that lies above every event id.
#pragma once
#include <cstdint>

class TLcfgCharacter;

enum class TCharacterReference : int32_t {
  Hero = 10001,
  Boat = 10002,
  Ship = 10003,
  Airship = 10004,
  ThisEvent = 10005,  // the map event whose list runs the command
};

constexpr int32_t ReferenceCode(TCharacterReference R) { return static_cast<int32_t>(R); }

// The reference with ThisEvent replaced by EventId, the event whose list runs the command.
constexpr int32_t WithThisEvent(int32_t Reference, int32_t EventId) {
  return Reference == ReferenceCode(TCharacterReference::ThisEvent) ? EventId : Reference;
}

// The vehicle kind (TLcfgShip::Boat, Ship, Airship) a reference names; 0 when it names none.
constexpr int32_t VehicleKindOfReference(int32_t Reference) {
  const bool Vehicle = Reference >= ReferenceCode(TCharacterReference::Boat) &&
                       Reference <= ReferenceCode(TCharacterReference::Airship);
  return Vehicle ? Reference - ReferenceCode(TCharacterReference::Hero) : 0;
}

// The character a reference names: the hero, a vehicle, else the map event with that id (so
// ThisEvent is replaced first). Null when there is none.
TLcfgCharacter* ReferencedCharacter(int32_t Reference);
