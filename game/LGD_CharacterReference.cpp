/*
 * Turns a character reference into its object: the hero, then a vehicle by the kind the reference
 * yields, else the current map's event with that id.
 */
#include "game/LGD_CharacterReference.h"

#include "game/LGD_Event.h"
#include "game/LGD_Map.h"
#include "game/LGD_Party.h"
#include "game/LGD_Ship.h"

static_assert(VehicleKindOfReference(ReferenceCode(TCharacterReference::Boat)) == TLcfgShip::Boat &&
              VehicleKindOfReference(ReferenceCode(TCharacterReference::Airship)) == TLcfgShip::Airship);

TLcfgCharacter* ReferencedCharacter(int32_t Reference) {
  if (Reference == ReferenceCode(TCharacterReference::Hero)) return LcfgParty.Get();
  if (const int32_t Kind = VehicleKindOfReference(Reference); Kind != 0) return VehicleOfKind(Kind);
  return LcfgMap->Events.Find(Reference);
}
