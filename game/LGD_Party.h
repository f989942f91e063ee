// The hero: the party's walking figure on the map. It turns input into steps, starts events by
// touch and by the decision key, asks for the menu, counts steps and rolls encounters, boards and
// leaves the vehicles, moves the view with it and pans it on command, and takes the map tree's
// settings when it arrives on another map.
#pragma once
#include <cstdint>
#include <optional>

#include "data/ObjectView.h"
#include "game/LGD_Character.h"

class TLcfgShip;
class TLcfMapTreeItem;

class TLcfgParty : public TCatalogRecord<TLcfgParty, TLcfgCharacter> {
 public:
  static constexpr int32_t DefaultPanX = 2304;
  static constexpr int32_t DefaultPanY = 1792;

  bool BoardingPending;
  bool InVehicle;
  int32_t VehicleKind;  // TLcfgShip::NoVehicle, or the kind of the vehicle ridden
  bool LeavingPending;
  int32_t WalkingSpeed;
  bool MenuRequest;
  bool ViewFollows;
  int32_t PanXValue, PanYValue, PanTargetX, PanTargetY, PanSpeed;
  int32_t EncounterCounter;
  bool EncounterPending;
  int32_t MapSaveCounter;
  int32_t DataBaseSaveCounter;

  TLcfgParty();
  static const TFieldTable<TLcfgParty>& Fields();
  void Clear() override;
  // The fields, then the map of the hero's position set up.
  void LoadFromStream(TByteReader& Stream) override;
  // The map unit's and the database's save counters first.
  void SaveToStream(TByteWriter& Stream) override;

  void RefreshGraphic();
  void ResetStepPose();
  bool TryBoardOrLeaveVehicle();
  void ForceLeaveVehicle();
  bool UpdateAirshipAltitude();
  bool CanLandAirship() const;
  bool CheckEventsHere(uint8_t Trigger, bool ByDecision);
  bool CheckEventsAhead(uint8_t Trigger, bool ByDecision);
  void UpdateEncounter();
  void StartEncounter();
  // No direction (a stray command value) moves nothing but sets the speed.
  void StartPan(std::optional<TDirection> Direction, int32_t Tiles, int32_t SpeedIndex);
  void ResetPan(int32_t SpeedIndex);
  int32_t PanFramesLeft() const;
  void SetPanX(int32_t V) { PanXValue = PanTargetX = V; }
  void SetPanY(int32_t V) { PanYValue = PanTargetY = V; }
  TLcfgShip* Vehicle() const;

  bool CollidesWith(const TLcfgCharacter& Other, bool Blocking) const override;
  bool CanMoveTo(bool HasSource, int32_t FromX, int32_t FromY, int32_t ToX, int32_t ToY) override;
  void StepInDirection(TDirection D) override;
  void AdvanceMove(int32_t Units) override;
  void DecideMove() override;
  void SetSprite(const std::string& File, int32_t Index) override;
  void SetPosition(int32_t Map, int32_t NewX, int32_t NewY) override;
  void Update() override;
  void Draw(TAuroraBoard& Board) override;

  // The encounter multiplier for a counter at rate R: 1/16 up to 16, never 1.
  static double EncounterMultiplier(int32_t Counter, int32_t Rate);
  // The older edition's chance factor: 1/R/2 below 20R, /1.5 below 50R, /1.2 below 100R, x 1.2
  // below 200R, x 1.5 from there.
  static double PrimeEncounterChance(int32_t Counter, int32_t Rate);

  // The battle background the map tree gives the hero's map, set as arriving there sets it; left
  // as it is when no entry up the tree decides it.
  void ApplyMapTreeBackdrop();

 private:
  void ApplyMapTreeSettings();
  void MovePan();
  void ScrollToHero();
  void TerrainStep();
  // The older edition's scroll in each frame of a jump.
  void ScrollWithJump(int32_t Units);
  // Without a sprite direction the hero keeps its own.
  void LeaveVehicle(std::optional<TDirection> NewSprite);
  bool StartEventsAt(int32_t TX, int32_t TY, uint8_t Trigger, bool ByDecision, bool HeroLayer);
};

// The hero, owned by the save data; a hero on no map before it is made.
extern TObjectView<TLcfgParty> LcfgParty;
