// The commands on the map and its characters, on a small map: teleports from the main and from
// a parallel interpreter, vehicle and event positions, tile and event look-ups, move routes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/LD_System.h"
#include "game/LGD_Event.h"
#include "game/LGD_Scripter.h"
#include "game/LGD_Teleport.h"
#include "tests/game/ScripterKit.h"
#include "tests/game/WorldKit.h"

using namespace scriptkit;

namespace {

// The map scene's teleports as the interpreter asks for them.
class TTeleportHost : public TFakeHost {
 public:
  std::vector<std::string> Calls;
  int32_t MapId = 0, X = 0, Y = 0;
  TTeleportFacing Facing = TTeleportFacing::Keep;
  void RequestTeleport(int32_t M, int32_t TX, int32_t TY, TTeleportFacing F) override {
    Calls.push_back("request");
    MapId = M, X = TX, Y = TY, Facing = F;
  }
  // The hero is getting off a vehicle: the map scene keeps the teleport for its own frame.
  bool HoldsBack = false;
  void ExecuteTeleport() override {
    Calls.push_back("execute");
    if (HoldsBack) return;
    LcfgParty->MapId = MapId;
    LcfgParty->X = X;
    LcfgParty->Y = Y;
  }
};

using MapCommandTest = worldkit::TScripterWorldTest<TTeleportHost>;

TEST_F(MapCommandTest, TheMainInterpreterTeleportsAtOnceAndAParallelOneLeavesItToTheMap) {
  W.Enter(2, 2);
  W.System->SetVariable(1, 7);
  W.System->SetVariable(2, 4);
  W.System->SetVariable(3, 6);
  S.PushFrame(1, Script({{CmdTeleportByVariables, 0, {1, 2, 3, 2}}, SetVar(9, 1), Wait(1)}));
  S.UpdateMain();
  EXPECT_EQ(Host.Calls, (std::vector<std::string>{"request", "execute"}));
  EXPECT_EQ(W.Hero->MapId, 7);
  EXPECT_EQ(Host.Facing, TTeleportFacing::Right);
  EXPECT_EQ(Var(9), 1);
  // The hero left map 1: the running frame no longer names the old map's event.
  ASSERT_TRUE(S.IsRunning());
  EXPECT_EQ(S.TopFrame()->EventId, 0);

  Host.Calls.clear();
  TLcfgRegularScripter Parallel;
  Parallel.PushFrame(0, Script({{CmdTeleport, 0, {3, 1, 1}}, SetVar(10, 1)}));
  Parallel.Update();
  EXPECT_EQ(Host.Calls, (std::vector<std::string>{"request"}));
  EXPECT_EQ(Host.Facing, TTeleportFacing::Keep);
  EXPECT_EQ(Var(10), 0) << "the parallel run stops at the teleport";
  Parallel.Update();
  EXPECT_EQ(Var(10), 1);
}

TEST_F(MapCommandTest, AMainTeleportToAnotherMapUnbindsTheFramesAlsoWhenTheMapHoldsItBack) {
  struct TCase {
    const char* Name;
    int32_t TargetMap;
    bool HoldsBack;
    int32_t EventId;  // of the running frame afterwards
  };
  const TCase Cases[] = {
      {"same map", 1, false, 4},
      {"same map, held back", 1, true, 4},
      {"another map", 2, false, 0},
      {"another map, held back", 2, true, 0},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    W.Enter(2, 2);
    Host.HoldsBack = C.HoldsBack;
    S.Clear();
    S.PushFrame(4, Script({{CmdTeleport, 0, {C.TargetMap, 3, 3}}, Wait(1)}));
    S.UpdateMain();
    ASSERT_TRUE(S.IsRunning());
    EXPECT_EQ(S.TopFrame()->EventId, C.EventId);
  }
}

TEST_F(MapCommandTest, VehiclePositionsFromConstantsAndVariables) {
  W.Enter(2, 2);
  W.System->SetVariable(1, 1);
  W.System->SetVariable(2, 9);
  W.System->SetVariable(3, 8);
  struct TCase {
    const char* Name;
    std::vector<int32_t> Args;
    bool HeroOnShip;
    bool MovesHero;
    int32_t X, Y;
    TDirection Facing;  // the facing before is Down
  };
  using C = TLcfgCharacter;
  // clang-format off
  const TCase Cases[] = {
      {"constants with a facing", {1, 0, 1, 4, 5, 4}, false, false, 4, 5, C::Left},
      {"constants without a facing keep it", {1, 0, 1, 4, 5}, false, false, 4, 5, C::Down},
      {"a facing out of range keeps it", {1, 0, 1, 4, 5, 9}, false, false, 4, 5, C::Down},
      {"variables never turn it", {1, 1, 1, 2, 3, 1}, false, false, 9, 8, C::Down},
      {"the ship the hero rides moves the hero", {1, 0, 1, 6, 7, 1}, true, true, 6, 7, C::Up},
      {"another vehicle is not the hero", {0, 0, 1, 6, 7, 1}, true, false, 6, 7, C::Up},
  };
  // clang-format on
  for (const TCase& T : Cases) {
    SCOPED_TRACE(T.Name);
    W.Hero->SetPosition(1, 2, 2);
    W.Hero->InVehicle = T.HeroOnShip;
    W.Hero->VehicleKind = T.HeroOnShip ? TLcfgShip::Ship : 0;
    TLcfgCharacter& Moved =
        T.MovesHero ? static_cast<TLcfgCharacter&>(*W.Hero) : (T.Args[0] == 0 ? *W.Boat : *W.Ship);
    Moved.SetPosition(1, 0, 0);
    Moved.Facing = C::Down;
    Run(Script({{CmdVehiclePosition, 0, T.Args}}));
    EXPECT_EQ(Moved.MapId, 1);
    EXPECT_EQ(Moved.X, T.X);
    EXPECT_EQ(Moved.Y, T.Y);
    EXPECT_EQ(Moved.Facing, T.Facing);
    if (!T.MovesHero) {
      EXPECT_EQ(W.Hero->X, 2);
    }
  }
}

TEST_F(MapCommandTest, TileAndEventLookUpsOffTheMapGiveZero) {
  W.Lower(3, 4, worldkit::Water);
  W.AddEvent(6, 7);
  // Its only page waits for a switch that stays off: the event has no active page, yet stands.
  TLcfEventPageItem& Hidden = W.AddEvent(8, 2);
  Hidden.Condition.Flags = 1;
  Hidden.Condition.SwitchAId = 50;
  W.Enter(1, 1);
  W.Map->SetupMap(true);
  struct TCase {
    const char* Name;
    int32_t X, Y;
    int32_t Terrain, Event;
  };
  const TCase Cases[] = {
      {"water", 3, 4, 2, 0},
      {"the event's tile", 6, 7, 1, 1},
      {"left of the map", -1, 4, 0, 0},
      {"below the map", 3, 15, 0, 0},
      {"far off", 100000, -100000, 0, 0},
      {"an event without a page", 8, 2, 1, 2},
  };
  for (const TCase& T : Cases) {
    SCOPED_TRACE(T.Name);
    W.System->SetVariable(1, T.X);
    W.System->SetVariable(2, T.Y);
    W.System->SetVariable(5, -1);
    W.System->SetVariable(6, -1);
    Run(Script({{CmdTerrainIdToVariable, 0, {1, 1, 2, 5}}, {CmdEventIdToVariable, 0, {1, 1, 2, 6}}}));
    EXPECT_EQ(Var(5), T.Terrain);
    EXPECT_EQ(Var(6), T.Event);
  }
  Run(Script({{CmdTerrainIdToVariable, 0, {0, 3, 4, 7}}}));
  EXPECT_EQ(Var(7), 2);
}

TEST_F(MapCommandTest, AMoveRouteFromItsArgumentsAndTheEventPositions) {
  W.AddEvent(6, 7);
  W.Enter(1, 1);
  W.Map->SetupMap(true);
  // Right, a graphic "Abc" index 5, switch 12 on.
  Run(Script({{CmdSetMoveRoute, 0, {10001, 2, 0, 1, 1, 34, 3, 'A', 'b', 'c', 5, 32, 12}}}));
  const TLcfMoveRoute& R = W.Hero->ForcedRoute;
  ASSERT_TRUE(W.Hero->ForcedRouteActive);
  ASSERT_EQ(R.Count(), 3);
  EXPECT_EQ(R.Commands(1).GraphicName, "Abc");
  EXPECT_EQ(R.Commands(1).GraphicIndex, 5);
  EXPECT_EQ(R.Commands(2).SwitchId, 12);
  Run(Script({{CmdCancelMoveRoutes}}));
  EXPECT_FALSE(W.Hero->ForcedRouteActive);

  TLcfgCharacter& E = *W.Map->Events.ItemById(1);
  Run(Script({{CmdEventPosition, 0, {1, 0, 3, 3, 4}}}));
  EXPECT_EQ(E.X, 3);
  EXPECT_EQ(E.Facing, TLcfgCharacter::Left);
  // A selector that names neither constants nor variables places at 0, 0 and brings no facing.
  Run(Script({{CmdEventPosition, 0, {1, 2, 3, 3, 1}}}));
  EXPECT_EQ(E.X, 0);
  EXPECT_EQ(E.Facing, TLcfgCharacter::Left);
  Run(Script({{CmdEventPosition, 0, {1, 0, 3, 3, 4}}}));
  // The hero keeps its map where a map event takes none.
  Run(Script({{CmdSwapEvents, 0, {1, 10001}}}));
  EXPECT_EQ(W.Hero->MapId, 1);
  EXPECT_EQ(E.X, 1);
  EXPECT_EQ(W.Hero->X, 3);
}

// The vehicle shows its new graphic at once; the database's own graphic clears the override.
TEST_F(MapCommandTest, AVehicleGraphicShowsAtOnce) {
  W.Enter(1, 1);
  LcfSystem->ShipGraphic = "Vehicle";
  LcfSystem->ShipIndex = 1;
  struct TCase {
    const char* Name;
    std::vector<int32_t> Args;
    const char* Sheet;
    int32_t Index;
    const char* Override;
  };
  const TCase Cases[] = {
      {"another sheet", {1, 3}, "Galleon", 3, "Galleon"},
      {"the database's again", {1, 1}, "Vehicle", 1, ""},
      {"no such vehicle", {3, 5}, "Vehicle", 1, ""},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Run(Script({{CmdVehicleGraphic, 0, C.Args, C.Args[0] == 1 ? C.Sheet : "Raft"}}));
    EXPECT_EQ(W.Ship->SpriteFile, C.Sheet);
    EXPECT_EQ(W.Ship->SpriteIndex, C.Index);
    EXPECT_EQ(W.Ship->GraphicOverride, C.Override);
    EXPECT_EQ(W.Boat->GraphicOverride, "");
  }
}

// The teleport targets are added and removed by map; the escape target is entry 0, which a
// removal of "map 0" leaves in place.
TEST_F(MapCommandTest, TeleportTargetsAndTheEscapeTarget) {
  TLcfgTeleport List;
  LcfgTeleport = &List;
  Run(Script({{CmdTeleportTargets, 0, {0, 4, 5, 6, 1, 9}},
              {CmdTeleportTargets, 0, {0, 7, 1, 1, 0, 0}},
              {CmdEscapeTarget, 0, {3, 2, 8, 1, 12}},
              {CmdTeleportTargets, 0, {1, 7}},
              {CmdTeleportTargets, 0, {1, 0}}}));
  ASSERT_NE(List.Find(4), nullptr);
  EXPECT_EQ(List.Find(4)->X, 5);
  EXPECT_TRUE(List.Find(4)->SwitchOnArrival);
  EXPECT_EQ(List.Find(4)->SwitchId, 9);
  EXPECT_EQ(List.Find(7), nullptr);
  const TLcfgTeleportItem* Escape = List.EscapeTarget();
  ASSERT_NE(Escape, nullptr);
  EXPECT_EQ(Escape->MapId, 3);
  EXPECT_EQ(Escape->Y, 8);
  EXPECT_EQ(Escape->SwitchId, 12);
  LcfgTeleport = nullptr;
}

}  // namespace
