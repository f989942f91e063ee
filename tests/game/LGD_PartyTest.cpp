// The hero: walking by the keys, starting events by touch and by the decision key (also across
// counters), encounters, vehicles, terrain damage, the map tree's settings and the view.
#include "game/LGD_Party.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "game/LGD_Teleport.h"
#include "platform/KeyState.h"
#include "tests/game/WorldKit.h"

namespace {

using worldkit::TWorld;
namespace wk = worldkit;
namespace vk = platform::vk;
using C = TLcfgCharacter;

// Holds Vk for one frame, then lets go.
void Tap(TWorld& W, int Vk) {
  W.Key(Vk, true);
  W.Frame();
  W.Key(Vk, false);
}

// With 256 units to a tile and 16 pixels to a tile, the view's left edge sits 2304 units (9 tiles)
// left of the hero, so after the step the scroll is 16 * 256 - 2304 = 1792 and the hero is drawn
// at 9 * 16 + 8 = 152 pixels.
TEST(HeroWalk, TheHeldDirectionStepsAndTheViewFollows) {
  TWorld W(40, 30);
  W.Enter(15, 12);
  EXPECT_EQ(W.Map->ScrollX(), 15 * 256 - 2304);
  W.Key(vk::Right, true);
  W.Frame();
  // The tile coordinate jumps to the destination on the first frame of the step, while MoveLeft
  // counts the sub-tile distance still to walk.
  EXPECT_EQ(W.Hero->X, 16);
  EXPECT_EQ(W.Hero->MoveLeft, 256 - 32);  // the hero walks at speed 4
  W.Key(vk::Right, false);
  W.WalkOut();
  // The view is checked only once MoveLeft is back at 0, when it has caught up with the new tile.
  EXPECT_EQ(W.Hero->MoveLeft, 0);
  EXPECT_EQ(W.Map->ScrollX(), 16 * 256 - 2304);
  EXPECT_EQ(W.Hero->ScreenX(), 9 * 16 + 8);
}

// The first event sits on the hero's layer and has an empty sprite name, yet it must still block
// the step and start by touch; the second lies below the hero's layer and starts only when the
// hero stands on it.
TEST(HeroEvents, TouchStartsAnEventAheadOnTheHerosLayerOrUnderfootBelowIt) {
  TWorld W;
  TLcfEventPageItem& Ahead = W.AddEvent(6, 5, TLcfgEventItem::ByHeroTouch, 1);
  Ahead.CharSetName = "";
  W.AddEvent(5, 7, TLcfgEventItem::ByHeroTouch, 0);
  W.Enter(5, 5);
  W.Key(vk::Right, true);
  W.Frame();
  W.Key(vk::Right, false);
  EXPECT_EQ(W.Hero->X, 5) << "the event on the hero's layer blocks";
  EXPECT_EQ(W.Map->Events.Items(0)->StartRequested, 1);
  EXPECT_EQ(W.Map->Events.Items(0)->StartedByDecision, 0);
  EXPECT_EQ(W.Map->Events.Items(1)->StartRequested, 0);
  W.Map->Events.Items(0)->StartRequested = 0;  // the interpreter picked it up
  // Two single steps down, each walked out, take the hero from y 5 to y 7, onto the second event.
  W.Key(vk::Down, true);
  W.Frame();
  W.Key(vk::Down, false);
  W.WalkOut();
  W.Key(vk::Down, true);
  W.Frame();
  W.Key(vk::Down, false);
  W.WalkOut();
  EXPECT_EQ(W.Hero->Y, 7);
  EXPECT_EQ(W.Map->Events.Items(1)->StartRequested, 1) << "stepped onto the event below the hero";
}

TEST(HeroEvents, TheDecisionKeyReachesAcrossCountersAtMostFourTiles) {
  {
    TWorld W;
    W.Upper(6, 5, wk::CounterUpper);
    W.Upper(7, 5, wk::CounterUpper);
    W.AddEvent(8, 5);
    W.Enter(5, 5);
    W.Hero->Facing = W.Hero->SpriteDirection = C::Right;
    Tap(W, vk::Return);
    EXPECT_EQ(W.Map->Events.Items(0)->StartRequested, 1);
    EXPECT_EQ(W.Map->Events.Items(0)->StartedByDecision, 1);
  }
  {
    // Four counters push the event to the fifth tile, one past the reach.
    TWorld W;
    for (int32_t X = 6; X <= 9; ++X) W.Upper(X, 5, wk::CounterUpper);
    W.AddEvent(10, 5);
    W.Enter(5, 5);
    W.Hero->Facing = W.Hero->SpriteDirection = C::Right;
    Tap(W, vk::Return);
    EXPECT_EQ(W.Map->Events.Items(0)->StartRequested, 0) << "beyond the fourth tile";
  }
  {  // without a counter only the tile ahead is looked at
    TWorld W;
    W.AddEvent(7, 5);
    // Event 0 is two tiles ahead with no counter between, so it is out of reach; event 1 lies
    // under the hero and starts by the decision key.
    W.AddEvent(5, 5, TLcfgEventItem::ByDecision, 0);
    W.Enter(5, 5);
    W.Hero->Facing = W.Hero->SpriteDirection = C::Right;
    Tap(W, vk::Return);
    EXPECT_EQ(W.Map->Events.Items(0)->StartRequested, 0);
    EXPECT_EQ(W.Map->Events.Items(1)->StartRequested, 1) << "the event under the hero, below its layer";
  }
}

// Each counter range maps to one multiplier; the table jumps from 1/2 straight to 2 (2499 gives
// 1/2, 2500 gives 2) and stays at 16 from 4500 up, even at 99999999.
TEST(HeroEncounters, TheMultiplierTableHasNoStepOfOne) {
  struct {
    int32_t Counter;
    double Multiplier;
  } const Cases[] = {{0, 1.0 / 16},   {499, 1.0 / 16}, {500, 1.0 / 8},  {999, 1.0 / 8}, {1000, 1.0 / 4},
                     {1499, 1.0 / 4}, {1500, 1.0 / 2}, {2499, 1.0 / 2}, {2500, 2},      {3499, 2},
                     {3500, 4},       {4000, 8},       {4499, 8},       {4500, 16},     {99999999, 16}};
  for (const auto& Case : Cases)
    EXPECT_EQ(TLcfgParty::EncounterMultiplier(Case.Counter, 25), Case.Multiplier) << Case.Counter;
}

TEST(HeroEncounters, AStepMeetsTroopsWhenTheDrawFallsBelowTheChance) {
  // Rate 25 on map 1 with troop 4 as its only encounter, so any encounter here must pick troop 4.
  TWorld W;
  W.Tree.Find(1)->EncounterRate = 25;
  W.Tree.Find(1)->Encounters.FindOrCreate(1)->TroopId = 4;
  W.Troops.FindOrCreate(4);
  std::vector<TLcfgEncounterBattle> Battles;
  W.Host.Encounter = [&](const TLcfgEncounterBattle& B) { Battles.push_back(B); };
  W.Enter(5, 5);
  // First step: 100 x (1/25 x 1/16) / 100 = 1/400 of 65536 is 163.84.
  W.Draws = {164};
  W.Key(vk::Right, true);
  W.Frame();
  EXPECT_FALSE(W.Hero->EncounterPending);
  EXPECT_EQ(W.Hero->EncounterCounter, 100);
  W.WalkOut();
  // The second step's draw of 163 falls below 163.84: the encounter is marked pending and the
  // counter starts again from 0.
  W.Draws = {163};
  W.Frame();
  W.Key(vk::Right, false);
  EXPECT_TRUE(W.Hero->EncounterPending);
  EXPECT_EQ(W.Hero->EncounterCounter, 0);
  W.WalkOut();
  W.Draws = {0, 5};  // the troop, then no first strike
  // The battle starts only on the frame after the step is walked out, and it clears the pending
  // mark.
  W.Frame();
  ASSERT_EQ(Battles.size(), 1u);
  EXPECT_EQ(Battles[0].TroopId, 4);
  EXPECT_EQ(Battles[0].TerrainId, 1);
  EXPECT_FALSE(Battles[0].FirstStrike);
  EXPECT_FALSE(W.Hero->EncounterPending);
}

// An encounter draws from the map's own troops and from those of every area of the map whose
// rectangle holds the hero's tile, its right and bottom edges outside, each kept only where the
// terrain under the hero lets it appear.
TEST(HeroEncounters, TheMapAndTheAreasHoldingTheHerosTileOfferTheirTroops) {
  TWorld W;
  W.Tree.Find(1)->Encounters.FindOrCreate(1)->TroopId = 4;
  // Creates tree entry Id with the given kind, parent and area rectangle, holding Troop as its one
  // encounter.
  const auto Entry = [&](int32_t Id, uint8_t Kind, int32_t Parent, std::array<int32_t, 4> Rect,
                         int32_t Troop) {
    TLcfMapTreeItem& E = *W.Tree.FindOrCreate(Id);
    E.Kind = Kind;
    E.ParentId = Parent;
    E.AreaRect = Rect;
    E.Encounters.FindOrCreate(1)->TroopId = Troop;
  };
  Entry(2, TLcfMapTreeItem::KindArea, 1, {3, 3, 6, 6}, 5);
  // Troop 6 belongs to an area of map 9 and troop 7 to a child entry that is no area, so neither
  // may ever be offered on map 1.
  Entry(3, TLcfMapTreeItem::KindArea, 9, {0, 0, 20, 15}, 6);  // an area of another map
  Entry(4, 1, 1, {0, 0, 20, 15}, 7);                          // a map below this one, no area
  Entry(5, TLcfMapTreeItem::KindArea, 1, {0, 0, 20, 15}, 8);
  for (int32_t Troop = 4; Troop <= 8; ++Troop) W.Troops.FindOrCreate(Troop);
  W.Troops.Find(8)->TerrainFlags.Values = {0};  // not on terrain 1
  W.Enter(5, 5);
  ASSERT_EQ(W.Hero->TerrainId(), 1);
  // Every troop offered at (X, Y), in order, by drawing each place of the list in turn.
  const auto Offered = [&](int32_t X, int32_t Y) {
    W.Hero->SetPosition(1, X, Y);
    std::vector<int32_t> Troops;
    int Count = 0, Pick = 0;
    // The first draw's N is kept as the list length; each run returns Pick % N, so run k takes
    // place k. If nothing is drawn, Count stays 0 and the loop runs once.
    W.Host.Random = [&](int N) {
      if (Count == 0) Count = N;
      return Pick % N;
    };
    W.Host.Encounter = [&](const TLcfgEncounterBattle& B) { Troops.push_back(B.TroopId); };
    do W.Hero->StartEncounter();
    while (++Pick < Count);
    return Troops;
  };
  const struct {
    int32_t X, Y;
    std::vector<int32_t> Troops;
  } Cases[] = {
      {3, 3, {4, 5}}, {5, 5, {4, 5}}, {6, 4, {4}}, {4, 6, {4}}, {2, 4, {4}}, {4, 2, {4}},
  };
  for (const auto& C : Cases) EXPECT_EQ(Offered(C.X, C.Y), C.Troops) << C.X << ", " << C.Y;
  // With the map's own troops removed, (6,6) is outside area 2 and troop 8 is kept off terrain 1,
  // so nothing is offered.
  W.Tree.Find(1)->Encounters.Clear();
  EXPECT_EQ(Offered(6, 6), std::vector<int32_t>{}) << "no troop: no battle";
}

TEST(HeroVehicles, ARefusedAirshipLandingClimbsAgain) {
  TWorld W;
  W.Lower(5, 5, wk::Water);  // no airship landing on this terrain
  W.Enter(5, 5);
  // The airship shares the hero's tile, so the decision key boards it there.
  W.Airship->SetPosition(1, 5, 5);
  Tap(W, vk::Return);
  ASSERT_TRUE(W.Hero->InVehicle);
  EXPECT_EQ(W.Hero->VehicleKind, 3);
  EXPECT_TRUE(W.Hero->InTheAir);
  EXPECT_EQ(W.Airship->RiseCounter, 256);
  // 32 frames bring the rise counter from 256 to 0, 8 a frame.
  for (int I = 0; I < 32; ++I) W.Frame();
  EXPECT_EQ(W.Airship->RiseCounter, 0);
  Tap(W, vk::Return);
  EXPECT_EQ(W.Airship->DescentCounter, 256);
  // The descent also takes 32 frames; as the water refuses the landing, the rise counter is set
  // back to 256 and the hero stays aboard.
  for (int I = 0; I < 32; ++I) W.Frame();
  EXPECT_EQ(W.Airship->DescentCounter, 0);
  EXPECT_EQ(W.Airship->RiseCounter, 256) << "climbing again";
  EXPECT_TRUE(W.Hero->InVehicle);
  // Flying over land, it lands.
  for (int I = 0; I < 32; ++I) W.Frame();
  W.Key(vk::Left, true);
  W.Frame();
  W.Key(vk::Left, false);
  W.WalkOut();
  EXPECT_EQ(W.Hero->X, 4);
  EXPECT_EQ(W.Airship->X, 4) << "the airship follows the hero";
  Tap(W, vk::Return);
  // After the landing the hero is off the airship on foot, drawn facing down and back at walking
  // speed 4.
  for (int I = 0; I < 32; ++I) W.Frame();
  EXPECT_FALSE(W.Hero->InVehicle);
  EXPECT_FALSE(W.Hero->InTheAir);
  EXPECT_EQ(W.Hero->SpriteDirection, C::Down);
  EXPECT_EQ(W.Hero->Speed, 4);
}

TEST(HeroVehicles, BoardingABoatRidingAndGoingAshore) {
  TWorld W;
  // Water runs from x 6 to x 11 on row 5; x 12 and the row below are land.
  for (int32_t X = 6; X < 12; ++X) W.Lower(X, 5, wk::Water);
  W.Enter(5, 5);
  W.Boat->SetPosition(1, 6, 5);
  W.Hero->Facing = W.Hero->SpriteDirection = C::Right;
  // Boarding is only marked pending by the key; the hero is aboard once the step onto the boat's
  // tile is walked out.
  Tap(W, vk::Return);
  EXPECT_TRUE(W.Hero->BoardingPending);
  W.WalkOut();
  EXPECT_TRUE(W.Hero->InVehicle);
  EXPECT_EQ(W.Hero->X, 6);
  W.Key(vk::Right, true);
  // 40 frames of holding Right would carry the boat past x 11, but the boat cannot leave the
  // water, so it stops there.
  for (int I = 0; I < 40; ++I) W.Frame();
  W.Key(vk::Right, false);
  W.WalkOut();
  EXPECT_EQ(W.Hero->X, 11) << "the boat stays on the water";
  EXPECT_EQ(W.Boat->X, 11);
  W.Hero->Facing = C::Down;
  // Facing down from (11,5), the hero goes ashore on (11,6) while the boat stays on the water,
  // facing left.
  Tap(W, vk::Return);
  W.WalkOut();
  EXPECT_FALSE(W.Hero->InVehicle);
  EXPECT_EQ(W.Hero->Y, 6);
  EXPECT_EQ(W.Boat->Y, 5);
  EXPECT_EQ(W.Boat->Facing, C::Left);
}

TEST(HeroVehicles, ADiagonalSpriteDirectionUnderADiagonalFacingBoardsAndLeavesNothing) {
  // While the facing is diagonal the sprite direction names the side to board or leave by; a
  // save may hold a diagonal there too, which names no side: no diagonal boarding or landing.
  TWorld W;
  for (int32_t X = 6; X < 12; ++X) {
    W.Lower(X, 5, wk::Water);
    W.Lower(X, 6, wk::Water);
  }
  W.Enter(5, 5);
  // The boat is diagonally ahead at (6,6); with a diagonal sprite direction no side is named, so
  // nothing is boarded.
  W.Boat->SetPosition(1, 6, 6);
  W.Hero->Facing = W.Hero->SpriteDirection = C::DownRight;
  EXPECT_FALSE(W.Hero->TryBoardOrLeaveVehicle());
  EXPECT_FALSE(W.Hero->BoardingPending);
  // The boat moves straight right of the hero; the facing is still diagonal, but the sprite
  // direction now names the right side.
  W.Boat->SetPosition(1, 6, 5);
  W.Hero->SpriteDirection = C::Right;
  EXPECT_TRUE(W.Hero->TryBoardOrLeaveVehicle()) << "the sprite direction stands in for the diagonal";
  W.WalkOut();
  ASSERT_TRUE(W.Hero->InVehicle);
  // Aboard, a diagonal facing with a diagonal sprite direction names no side to land on, so the
  // hero stays in the boat and no leaving is pending.
  W.Hero->Facing = W.Hero->SpriteDirection = C::UpLeft;
  EXPECT_FALSE(W.Hero->TryBoardOrLeaveVehicle());
  EXPECT_TRUE(W.Hero->InVehicle);
  EXPECT_FALSE(W.Hero->LeavingPending);
}

TEST(HeroTerrain, DamageNeverTakesAMemberBelowOneHitPointAndHealingStopsAtTheMaximum) {
  TWorld W;
  W.Lower(6, 5, wk::Damaging);  // 7 points a step
  W.Lower(7, 5, wk::Healing);   // 50 points a step
  W.Actors->GetById(1)->Hp = 5;
  W.Enter(5, 5);
  W.Key(vk::Right, true);
  W.Frame();
  // 5 hit points less 7 would be -2, so the member is held at 1; the step also starts the
  // red-green flash and counts as one step.
  EXPECT_EQ(W.Actors->GetById(1)->Hp, 1);
  EXPECT_EQ(W.Screen->FlashRed, 31);
  EXPECT_EQ(W.Screen->FlashGreen, 10);
  EXPECT_GT(W.Screen->FlashLevelNow, 0);
  EXPECT_EQ(W.Party->Steps, 1);
  W.WalkOut();
  W.Frame();
  W.Key(vk::Right, false);
  EXPECT_EQ(W.Hero->X, 7);
  // The healing tile adds 50 to the 1 left: 51.
  EXPECT_EQ(W.Actors->GetById(1)->Hp, 51);
  W.WalkOut();
  W.Actors->GetById(1)->Hp = 1;
  W.Key(vk::Left, true);
  W.Frame();
  W.Key(vk::Left, false);
  EXPECT_EQ(W.Actors->GetById(1)->Hp, 1) << "already at 1: not hurt further";
  W.WalkOut();
  // 90 plus 50 would be 140, but healing stops at the member's maximum, 100 here.
  W.Actors->GetById(1)->Hp = 90;
  W.Key(vk::Right, true);
  W.Frame();
  W.Key(vk::Right, false);
  EXPECT_EQ(W.Actors->GetById(1)->Hp, 100);
}

TEST(HeroArrival, TheMapTreeDecidesFromTheFirstEntryWithASettingAndACycleEndsTheWalk) {
  TWorld W;
  TLcfMapTreeItem& Map = *W.Tree.Find(1);
  // Entries 1 and 2 name each other as parent and neither holds a setting, so a walk up the tree
  // never reaches an entry that decides.
  Map.ParentId = 2;
  TLcfMapTreeItem& Parent = *W.Tree.FindOrCreate(2);
  Parent.ParentId = 1;  // a cycle of entries that all inherit
  W.Enter(3, 3);
  EXPECT_EQ(W.Hero->MapId, 1) << "arrived without hanging on the cycle";
  // Deciding entries further up: the first with a setting wins.
  Parent.ParentId = 3;
  TLcfMapTreeItem& Root = *W.Tree.FindOrCreate(3);
  Root.TeleportPermission = 1;
  Parent.TeleportPermission = 2;
  // Map 1 holds no permission, so the walk goes on to entry 2, whose value 2 wins over the root's
  // 1 further up.
  EXPECT_EQ(W.Tree.Deciding(1, [](const TLcfMapTreeItem& I) { return I.TeleportPermission; }), &Parent);
  // The chain is now 1, 2, 3 and back to 1; with entry 2 cleared the root is the first entry
  // holding a setting.
  Root.ParentId = 1;
  Parent.TeleportPermission = 0;
  EXPECT_EQ(W.Tree.Deciding(1, [](const TLcfMapTreeItem& I) { return I.TeleportPermission; }), &Root);
  Root.TeleportPermission = 0;
  // With every entry in the cycle at 0, the walk ends and finds nothing.
  EXPECT_EQ(W.Tree.Deciding(1, [](const TLcfMapTreeItem& I) { return I.TeleportPermission; }), nullptr);
}

TEST(HeroArrival, ATeleportTargetOnAnAreaLandsOnItsParentMapOffTheVehicleFacingDown) {
  TWorld W;
  // Entry 7 is an area of map 1, not a map, so a teleport naming it must land on map 1.
  TLcfMapTreeItem& Area = *W.Tree.FindOrCreate(7);
  Area.Kind = TLcfMapTreeItem::KindArea;
  Area.ParentId = 1;
  // The hero boards an airship above water, so the teleport has to take it off the vehicle even
  // where it could not land.
  W.Lower(5, 5, wk::Water);
  W.Enter(5, 5);
  W.Airship->SetPosition(1, 5, 5);
  Tap(W, vk::Return);
  ASSERT_TRUE(W.Hero->InVehicle);
  const auto Target = MakeRecord<TLcfgTeleportItem>(7);
  Target->MapId = 7;
  Target->X = 12;
  Target->Y = 3;
  Target->Perform();
  EXPECT_EQ(W.Hero->MapId, 1);
  EXPECT_EQ(W.Hero->X, 12);
  EXPECT_EQ(W.Hero->Y, 3);
  EXPECT_FALSE(W.Hero->InVehicle);
  EXPECT_FALSE(W.Hero->InTheAir);
  EXPECT_EQ(W.Hero->Facing, C::Down);
  EXPECT_EQ(W.Airship->X, 5) << "the airship stays where it was boarded";
  EXPECT_EQ(W.Map->ScrollX(), 0);
}

// A teleport skill's target and the escape point (each a stored target that performs itself)
// turn the hero down, and the hero is drawn facing down too, whichever way it faced and was
// drawn before.
TEST(HeroArrival, AStoredTeleportTargetLeavesTheHeroFacingAndDrawnDown) {
  // Down is left out of the starting directions, since the test could not tell a turn to down from
  // no turn.
  for (const auto Before : {C::Up, C::Left, C::Right}) {
    for (const int32_t Id : {TLcfgTeleport::EscapeId, 3}) {
      SCOPED_TRACE(std::to_string(int(Before)) + " " + std::to_string(Id));
      TWorld W;
      W.Enter(5, 5);
      W.Hero->Facing = W.Hero->SpriteDirection = Before;
      const auto Target = MakeRecord<TLcfgTeleportItem>(Id);
      Target->MapId = 1;
      Target->X = 8;
      Target->Y = 9;
      Target->Perform();
      EXPECT_EQ(W.Hero->X, 8);
      EXPECT_EQ(W.Hero->Facing, C::Down);
      EXPECT_EQ(W.Hero->SpriteDirection, C::Down);
    }
  }
}

TEST(HeroView, AJumpCarriesTheViewAndEndsOnAWholeTile) {
  TWorld W(40, 30);
  W.Enter(15, 12);
  const int32_t Start = W.Map->ScrollX();
  // A four-item route; as the last expectation shows, the jump carries the hero two tiles right,
  // from x 15 to x 17.
  TLcfMoveRoute Jump;
  for (int32_t Code : {24, 1, 1, 25}) {
    TLcfMoveRouteItem Item;
    Item.Code = Code;
    Jump.AddItem(Item);
  }
  W.Hero->SetForcedRoute(Jump, false, false, 3);
  W.Frame();
  EXPECT_TRUE(W.Hero->Jumping);
  EXPECT_EQ(W.Map->ScrollX(), Start + 24 * 2) << "jump units times the tiles jumped";
  // Ten frames in all give 10 * 48 = 480.
  for (int I = 0; I < 9; ++I) W.Frame();
  EXPECT_EQ(W.Map->ScrollX(), Start + 480);
  W.Frame();
  EXPECT_FALSE(W.Hero->Jumping);
  EXPECT_EQ(W.Map->ScrollX(), 17 * 256 - 2304) << "48 past it, rounded back to the tile";
}

TEST(HeroView, PanningStopsWhereTheMapCannotScroll) {
  TWorld W(40, 30);
  W.Enter(20, 15);
  const int32_t Start = W.Map->ScrollX();
  // The pan goes 2 tiles, 512 units, at 32 a frame: 16 frames.
  W.Hero->StartPan(C::Right, 2, 4);  // 32 a frame
  EXPECT_EQ(W.Hero->PanFramesLeft(), 16);
  for (int I = 0; I < 16; ++I) W.Frame();
  EXPECT_EQ(W.Map->ScrollX(), Start + 512);
  // The pan value starts at 2304 and has run down by the 512 scrolled.
  EXPECT_EQ(W.Hero->PanXValue, 2304 - 512);
  // Toward the left edge: the pan stops where the scroll does.
  W.Hero->SetPosition(1, 2, 15);
  W.Hero->SetPanX(2304);
  W.Hero->StartPan(C::Left, 3, 6);
  for (int I = 0; I < 10; ++I) W.Frame();
  EXPECT_EQ(W.Map->ScrollX(), 0);
  EXPECT_EQ(W.Hero->PanXValue, 2304);
}

TEST(HeroSave, TheSaveCarriesBothSaveCountersAndLoadingSetsTheMapUp) {
  TWorld W;
  W.AddEvent(2, 2);
  W.Enter(4, 6);
  // The map's save count is written into the hero's own counter during the save.
  LcfMap->SaveCount = 17;
  TByteWriter Out;
  W.Hero->SaveToStream(Out);
  EXPECT_EQ(W.Hero->MapSaveCounter, 17);
  // Events and scroll are wiped so that the load is what has to set them up again.
  W.Map->Events.Clear();
  W.Map->SetScrollX(0);
  TByteReader In(Out.Bytes());
  W.Hero->LoadFromStream(In);
  EXPECT_EQ(W.Hero->X, 4);
  EXPECT_EQ(W.Hero->Y, 6);
  EXPECT_EQ(W.Map->Events.Count(), 1) << "fresh events of the map set up";
}

TEST(HeroMenu, TheCancelKeyAsksForTheMenuWhichOpensWhenTheHeroStands) {
  TWorld W;
  W.Enter(5, 5);
  // The hero is mid-step when the cancel key is tapped, so the request is held and no scene is
  // asked for yet.
  W.Key(vk::Right, true);
  W.Frame();
  W.Key(vk::Right, false);
  Tap(W, vk::Escape);
  EXPECT_TRUE(W.Hero->MenuRequest) << "asked while walking";
  EXPECT_EQ(W.System->SceneRequest, 0);
  W.WalkOut();
  EXPECT_EQ(W.System->SceneRequest, 0);
  W.Frame();  // the first frame standing serves it
  EXPECT_EQ(W.System->SceneRequest, 1);
  EXPECT_FALSE(W.Hero->MenuRequest);
  // Serving the menu leaves the hero on its standing pattern, 1.
  EXPECT_EQ(W.Hero->Pattern, 1);
  // Menus forbidden: no request.
  W.System->SceneRequest = 0;
  W.System->MenuAllowed = false;
  // With menus forbidden the key neither asks for nor opens one, even after a standing frame.
  Tap(W, vk::Escape);
  W.Frame();
  EXPECT_EQ(W.System->SceneRequest, 0);
}

}  // namespace
