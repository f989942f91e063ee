// A host whose single answers a test sets: each function member, while set, answers in place of
// the base host's; left empty, the base answers (the game's objects and the idle program, or the scenes'
// own). A test that needs a whole message window subclasses it instead.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "game/LGD_GameHost.h"

namespace testkit {

template <class TBase>
class TTestHostOf : public TBase {
 public:
  using TBase::TBase;
  // ---- the message pool, the scenes, the program
  std::function<void(const std::string& Line)> PoolMessage;
  // The hero's encounter handing its battle over.
  std::function<void(const TLcfgEncounterBattle&)> Encounter;
  std::function<void(int32_t MapId, int32_t X, int32_t Y, TTeleportFacing Facing)> StartTeleport;
  std::function<TBattleCondition()> BattleCondition;
  std::function<bool()> TestPlay;
  std::function<int(int N)> Random;
  // ---- the game's own objects
  std::function<bool()> HeroAirborne;
  std::function<void()> RefreshHeroGraphic;
  std::function<void()> LeaveVehicle;
  std::function<void(int32_t MapId, int32_t X, int32_t Y)> PlaceHero;
  // Left empty while PlaceHero is set, every place is taken: the test stands in for the maps.
  std::function<bool(int32_t MapId, int32_t X, int32_t Y)> CanPlaceHero;
  std::function<void(TDirection Direction)> FaceHero;
  std::function<void()> RefreshMapEvents;
  std::function<int32_t()> TeleportTargetCount;
  std::function<int32_t()> EscapeTargetMap;
  std::function<void(int32_t Red, int32_t Green, int32_t Blue, int32_t Strength, int32_t Frames)> FlashScreen;

  void PoolLine(const std::string& Line) override { PoolMessage ? PoolMessage(Line) : TBase::PoolLine(Line); }
  void StartEncounter(const TLcfgEncounterBattle& B) override {
    Encounter ? Encounter(B) : TBase::StartEncounter(B);
  }
  void Teleport(int32_t MapId, int32_t X, int32_t Y, TTeleportFacing Facing) override {
    StartTeleport ? StartTeleport(MapId, X, Y, Facing) : TBase::Teleport(MapId, X, Y, Facing);
  }
  TBattleCondition CurrentBattleCondition() override {
    return BattleCondition ? BattleCondition() : TBase::CurrentBattleCondition();
  }
  bool IsTestPlay() override { return TestPlay ? TestPlay() : TBase::IsTestPlay(); }
  int Rand(int N) override { return Random ? Random(N) : TBase::Rand(N); }
  bool Airborne() override { return HeroAirborne ? HeroAirborne() : TBase::Airborne(); }
  void RefreshHero() override { RefreshHeroGraphic ? RefreshHeroGraphic() : TBase::RefreshHero(); }
  void HeroLeavesVehicle() override { LeaveVehicle ? LeaveVehicle() : TBase::HeroLeavesVehicle(); }
  void PlaceHeroAt(int32_t MapId, int32_t X, int32_t Y) override {
    PlaceHero ? PlaceHero(MapId, X, Y) : TBase::PlaceHeroAt(MapId, X, Y);
  }
  bool CanPlaceHeroAt(int32_t MapId, int32_t X, int32_t Y) override {
    if (CanPlaceHero) return CanPlaceHero(MapId, X, Y);
    return PlaceHero ? true : TBase::CanPlaceHeroAt(MapId, X, Y);
  }
  void TurnHero(TDirection Direction) override {
    FaceHero ? FaceHero(Direction) : TBase::TurnHero(Direction);
  }
  void RefreshEvents() override { RefreshMapEvents ? RefreshMapEvents() : TBase::RefreshEvents(); }
  int32_t TeleportCount() override {
    return TeleportTargetCount ? TeleportTargetCount() : TBase::TeleportCount();
  }
  int32_t EscapeMap() override { return EscapeTargetMap ? EscapeTargetMap() : TBase::EscapeMap(); }
  void Flash(int32_t Red, int32_t Green, int32_t Blue, int32_t Strength, int32_t Frames) override {
    if (FlashScreen)
      FlashScreen(Red, Green, Blue, Strength, Frames);
    else
      TBase::Flash(Red, Green, Blue, Strength, Frames);
  }
};

using TTestHost = TTestHostOf<TLcfgGameHost>;

// A test host installed for its lifetime; the host installed before comes back when it goes.
template <class TBase = TLcfgGameHost>
class TInstalledHostOf : public TTestHostOf<TBase> {
 public:
  TInstalledHostOf() : FPrevious(SetLcfgHost(this)) {}
  ~TInstalledHostOf() override { SetLcfgHost(FPrevious); }
  TInstalledHostOf(const TInstalledHostOf&) = delete;
  TInstalledHostOf& operator=(const TInstalledHostOf&) = delete;

 private:
  TLcfgHost* FPrevious;
};

using TInstalledHost = TInstalledHostOf<>;

}  // namespace testkit
