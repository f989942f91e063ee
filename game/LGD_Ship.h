// The three vehicles: boat (kind 1), ship (kind 2) and airship (kind 3). A vehicle stays on its
// own map; the hero boards, rides and leaves it (LGD_Party), and while ridden it follows the hero.
#pragma once
#include <cstdint>
#include <string>

#include "data/ObjectView.h"
#include "game/LGD_Character.h"

class TLcfgParty;

class TLcfgShip : public TCatalogRecord<TLcfgShip, TLcfgCharacter> {
 public:
  // NoVehicle is the hero's kind on foot.
  enum : int32_t { NoVehicle = 0, Boat = 1, Ship = 2, Airship = 3 };

  int32_t Kind;
  int32_t RiseCounter;     // 256 down to 0 by 8 while the airship takes off
  int32_t DescentCounter;  // 256 down to 0 by 8 while it lands
  std::string GraphicOverride;
  int32_t GraphicOverrideIndex;

  explicit TLcfgShip(int32_t Kind = Boat);
  static const TFieldTable<TLcfgShip>& Fields();
  // The character's clear, then the start position of this kind, speed, facing and graphic.
  void Clear() override;
  void LoadFromStream(TByteReader& Stream) override;

  void RefreshSprite();
  void SetVehicleGraphic(const std::string& Name, int32_t Index);
  void FaceLeft();
  void FollowParty(const TLcfgParty& Hero);
  std::string EffectiveGraphic() const;
  int32_t EffectiveGraphicIndex() const;
  // 256 - rise counter while not descending, else the descent counter.
  int32_t Altitude() const { return DescentCounter == 0 ? 256 - RiseCounter : DescentCounter; }

  bool CollidesWith(const TLcfgCharacter& Other, bool Blocking) const override;
  bool CanMoveTo(bool HasSource, int32_t FromX, int32_t FromY, int32_t ToX, int32_t ToY) override;
  bool IsOnScreen() const override;
  void Animate() override;
  void DecideMove() override;
  void Draw(TAuroraBoard& Board) override;

 private:
  int32_t FKind;  // given at construction; Clear keeps it
};

// The three vehicles, owned by the save data; vehicles of a new game before they are made.
extern TObjectView<TLcfgShip> LcfgBoat;
extern TObjectView<TLcfgShip> LcfgShip;
extern TObjectView<TLcfgShip> LcfgAirship;
// Kind 1 boat, 2 ship, 3 airship; null for other kinds.
TLcfgShip* VehicleOfKind(int32_t Kind);
// The kind of the vehicle that an event command names by its slot, 0 boat, 1 ship, 2 airship.
constexpr int32_t VehicleKindOfSlot(int32_t Slot) { return Slot + TLcfgShip::Boat; }
