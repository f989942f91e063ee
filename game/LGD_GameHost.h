// The host answers that the game's own objects give: the hero, the map, the teleport list and the
// screen. The save data installs one while no other host is installed, and the scenes' host builds
// on it, so that these answers reach the objects whichever host answers the rest.
#pragma once
#include <cstdint>

#include "game/LGD_Host.h"

class TLcfgGameHost : public TLcfgHost {
 public:
  bool Airborne() override;
  void RefreshHero() override;
  void HeroLeavesVehicle() override;
  void PlaceHeroAt(int32_t MapId, int32_t X, int32_t Y) override;
  bool CanPlaceHeroAt(int32_t MapId, int32_t X, int32_t Y) override;
  void TurnHero(TDirection Direction) override;
  void RefreshEvents() override;
  int32_t TeleportCount() override;
  int32_t EscapeMap() override;
  void Flash(int32_t Red, int32_t Green, int32_t Blue, int32_t Strength, int32_t Frames) override;
};
