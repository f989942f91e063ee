// The map state: passability, scroll, tile substitution, the panorama, its save chunk's event
// rule, the characters on the map, generated maps, and where each vehicle may go.
#include "game/LGD_Map.h"

#include <gtest/gtest.h>

#include <climits>
#include <utility>
#include <vector>

#include "data/CatalogStream.h"
#include "media/AuroraBitmap.h"
#include "media/AuroraBoard.h"
#include "media/AuroraDraw.h"
#include "media/AuroraPng.h"
#include "media/GR_System.h"
#include "tests/game/WorldKit.h"

namespace {

using worldkit::TWorld;
namespace wk = worldkit;

// One passability case: the flag bytes for the lower and upper tiles, the lower tile's id, the
// side asked about, and the expected answer with its reason.
struct TPassCase {
  uint8_t Lower, Upper;
  int32_t LowerTile;
  int32_t Side;
  bool Passable;
  const char* Why;
};

TEST(MapPassability, OneTableOfEdgeBitsAndTheAboveAndShapeRules) {
  TWorld W;
  W.Enter(10, 10);
  TLcfChipSetItem& C = W.ChipSet();
  // 5010 is a plain tile whose id mod 50 is 10 (no shape rule), 5020 one whose id mod 50 is 20.
  const TPassCase Cases[] = {
      {0x00, 0x0F, 5010, 0, true, "an upper tile not above characters decides alone"},
      {0x0F, 0x0E, 5010, 0, false, "the upper tile closes the side"},
      {0x0F, 0x1F, 5010, 2, true, "above characters: the lower tile's side bit"},
      {0x0B, 0x1F, 5010, 2, false, "above characters, the lower side closed"},
      {0x20, 0x1F, 5020, 1, true, "the lower tile's shape leaves the side open"},
      {0x20, 0x1F, 5010, 1, false, "a shape outside the list"},
      {0x00, 0x1F, 5020, 1, false, "the shape counts only with 0x20"},
      {0x0F, 0x10, 5010, 4, false, "no side at all: never"},
      {0x00, 0x01, 5010, 4, true, "some side, not above"},
      {0x00, 0x11, 5010, 4, false, "some side, above, the lower tile closed"},
      {0x02, 0x11, 5010, 4, true, "some side, above, a lower side open"},
      {0x20, 0x11, 5020, 4, true, "the shape rule for no side"},
  };
  // Each case rewrites, in place, the flag bytes of its lower tile's block and of wk::OpenUpper's
  // block, and puts the lower tile at (3, 3), so no case depends on the one before.
  for (const TPassCase& P : Cases) {
    C.LowerFlags[size_t(LowerChipBlock(P.LowerTile))] = P.Lower;
    C.UpperFlags[size_t(UpperChipBlock(wk::OpenUpper))] = P.Upper;
    LcfMap->LowerLayer.SetTile(3, 3, P.LowerTile);
    EXPECT_EQ(W.Map->IsPassable(3, 3, 0, P.Side), P.Passable) << P.Why;
  }
}

TEST(MapPassability, ATileGraphicEventStandsInForTheUpperTileUnlessItIsAboveCharacters) {
  TWorld W;
  TLcfEventPageItem& Closed = W.AddEvent(4, 4, 0, 0);
  Closed.CharSetIndex = wk::ClosedUpper - 10000;  // no sheet: the event shows an upper tile
  TLcfEventPageItem& Open = W.AddEvent(6, 6, 0, 0);
  Open.CharSetIndex = wk::OpenUpper - 10000;
  W.Enter(10, 10);
  EXPECT_FALSE(W.Map->IsPassable(4, 4, 0, 0));
  // The third argument 1 is the closed event's own id, so that event is left out of this check.
  EXPECT_TRUE(W.Map->IsPassable(4, 4, 1, 0)) << "an event does not stand in for its own tile";
  EXPECT_TRUE(W.Map->IsPassable(6, 6, 0, 0));
  EXPECT_EQ(W.Map->TileEventAt(4, 4, 0), wk::ClosedUpper);
  EXPECT_EQ(W.Map->EventIdAt(6, 6), 2);
  // The hero cannot step onto the closed tile from the side.
  W.Hero->SetPosition(1, 3, 4);
  // From (3, 4), the hero's step right onto the closed event's tile is refused and X stays 3.
  W.Hero->StepInDirection(TLcfgCharacter::Right);
  EXPECT_EQ(W.Hero->X, 3);
}

TEST(MapScroll, ClampsToTheMapOnPlainMapsAndWrapsOnLoopingOnes) {
  {
    TWorld W(20, 15);
    W.Enter(3, 3);
    // A 20 by 15 map is exactly the view's 5120 by 3840 units, so every scroll clamps to 0 and
    // neither horizontal scroll can move.
    for (int32_t V : {-100, 0, 77, 5000, INT_MAX / 2}) {
      W.Map->SetScrollX(V);
      EXPECT_EQ(W.Map->ScrollX(), 0) << V;
    }
    EXPECT_FALSE(W.Map->ScrollLeft(16));
    EXPECT_FALSE(W.Map->ScrollRight(16));
  }
  {
    TWorld W(40, 30);
    W.Enter(3, 3);
    W.Map->SetScrollX(-1);
    EXPECT_EQ(W.Map->ScrollX(), 0);
    W.Map->SetScrollX(99999);
    // A 40-wide map stops at 40 x 256 - 5120 = 5120, the scroll that puts its right edge at the
    // view's right edge; 30 rows stop at 3840 in the same way.
    EXPECT_EQ(W.Map->ScrollX(), 40 * 256 - 5120);
    W.Map->SetScrollY(99999);
    EXPECT_EQ(W.Map->ScrollY(), 30 * 256 - 3840);
    W.Map->SetScrollY(0);
    EXPECT_TRUE(W.Map->ScrollDown(16));
    EXPECT_EQ(W.Map->ScrollY(), 16);
  }
  {
    TWorld W(20, 15, 3);
    W.Enter(3, 3);
    const int32_t SpanX = 20 * 256;
    for (int32_t V : {-1, SpanX, -SpanX * 7 - 5, INT_MIN + 1, INT_MAX}) {
      W.Map->SetScrollX(V);
      EXPECT_GE(W.Map->ScrollX(), 0) << V;
      EXPECT_LT(W.Map->ScrollX(), SpanX) << V;
      // The expected value is computed in 64 bits so that INT_MIN + 1 and INT_MAX do not overflow
      // in the test itself; every value lands in 0 .. SpanX - 1.
      EXPECT_EQ(W.Map->ScrollX(), ((int64_t(V) % SpanX) + SpanX) % SpanX) << V;
    }
    W.Map->SetScrollY(0);
    // Scrolling up 16 from 0 on a map that loops both ways wraps to 15 x 256 - 16.
    EXPECT_TRUE(W.Map->ScrollUp(16));
    EXPECT_EQ(W.Map->ScrollY(), 15 * 256 - 16);
  }
}

TEST(MapTiles, SubstitutionMapsPlainTilesOnlyAndIgnoresValuesOutsideTheTable) {
  TWorld W;
  W.Lower(1, 1, 5007);
  W.Lower(2, 1, 4000);  // an autotile
  W.Lower(3, 1, 5143);
  W.Upper(1, 1, 10005);
  W.Enter(10, 10);
  // The first argument picks the layer, 0 lower and 1 upper, as the 10005 to 10006 check shows.
  // Mapping 7 to 9 turns 5007 into 5009, the autotile 4000 is left alone, and the calls with 143
  // and -1 change nothing.
  W.Map->SubstituteTiles(0, 7, 9);
  W.Map->SubstituteTiles(1, 5, 6);
  W.Map->SubstituteTiles(0, 143, 144);  // no such tile: ignored
  W.Map->SubstituteTiles(0, 0, -1);
  EXPECT_EQ(W.Map->LowerTileAt(1, 1), 5009);
  EXPECT_EQ(W.Map->LowerTileAt(2, 1), 4000);
  EXPECT_EQ(W.Map->LowerTileAt(3, 1), 5143);
  EXPECT_EQ(W.Map->UpperTileAt(1, 1), 10006);
  EXPECT_EQ(W.Map->LowerTileAt(0, 0), 5000);
  // A save whose table holds a value past the table leaves the tile as it is.
  W.Map->LowerSubstitution[7] = 200;
  EXPECT_EQ(W.Map->LowerTileAt(1, 1), 5007);
}

TEST(MapSave, TheSavedEventsAreReadOnlyWhileTheMapUnitIsTheOneSaved) {
  TWorld W;
  W.AddEvent(4, 4);
  W.Enter(10, 10);
  // A save made with the event moved to (9, 9) and the scroll at one tile.
  W.Map->Events.Items(0)->X = 9;
  W.Map->SetScrollX(0);
  // Setting MapSaveCounter equal to the map's SaveCount marks the save as made from the current
  // map unit, which the first load below needs in order to read the events.
  W.Hero->MapSaveCounter = LcfMap->SaveCount;
  TByteWriter Out;
  W.Map->SaveToStream(Out);
  W.Map->Events.Items(0)->X = 4;
  {
    TByteReader In(Out.Bytes());
    W.Map->LoadFromStream(In);
    ASSERT_EQ(W.Map->Events.Count(), 1);
    EXPECT_EQ(W.Map->Events.Items(0)->X, 9);
  }
  W.Map->Events.Items(0)->X = 4;
  W.Hero->MapSaveCounter = LcfMap->SaveCount + 1;  // the map unit was saved again since
  {
    TByteReader In(Out.Bytes());
    W.Map->LoadFromStream(In);
    ASSERT_EQ(W.Map->Events.Count(), 1) << "the fresh events stay";
    EXPECT_EQ(W.Map->Events.Items(0)->X, 4);
  }
}

TEST(MapCharacters, EventsThenTheHeroThenTheVehiclesOnThisMap) {
  TWorld W;
  W.AddEvent(1, 1);
  W.AddEvent(2, 2);
  W.Enter(5, 5);
  W.Boat->SetPosition(1, 3, 3);
  W.Ship->SetPosition(2, 3, 3);
  W.Airship->SetPosition(1, 4, 4);
  // The ship is on map 2 and is left out, so the five characters are the two events, the hero, the
  // boat and the airship. Index 5 is past the end and gives null.
  ASSERT_EQ(W.Map->CharacterCount(), 5);
  EXPECT_EQ(W.Map->CharacterAt(0), W.Map->Events.Items(0));
  EXPECT_EQ(W.Map->CharacterAt(2), W.Hero.get());
  EXPECT_EQ(W.Map->CharacterAt(3), W.Boat.get());
  EXPECT_EQ(W.Map->CharacterAt(4), W.Airship.get());
  EXPECT_EQ(W.Map->CharacterAt(5), nullptr);
}

TEST(MapSetup, AGeneratedMapGetsNewLayersAroundTheHero) {
  TWorld W(30, 20);
  W.Source.Generated = true;
  W.Source.GeneratorMode = int32_t(TGeneratorMode::Passages);
  W.Source.GeneratorTiles[0] = int16_t(wk::Wall);
  W.Source.GeneratorTiles[3] = int16_t(wk::Floor);
  // Entering runs the generator with the wall and floor tiles given in GeneratorTiles 0 and 3. At
  // least one wall must appear, and the hero's own tile must be floor.
  W.Enter(12, 9);
  int32_t Walls = 0;
  for (int32_t Y = 0; Y < 20; ++Y)
    for (int32_t X = 0; X < 30; ++X) Walls += LcfMap->LowerLayer.GetTile(X, Y) == wk::Wall;
  EXPECT_GT(Walls, 0);
  EXPECT_EQ(LcfMap->LowerLayer.GetTile(12, 9), wk::Floor) << "the hero stands on floor";
}

TEST(MapSetup, MapZeroIsRefusedWithTheMapsMessage) {
  TWorld W;
  W.Hero->MapId = 0;
  EXPECT_THROW(W.Map->SetupMap(true), std::runtime_error);
}

// ---- panorama

void WritePanorama(TWorld& W, int Width, int Height) {
  // Each pixel's palette index is its column divided by 16, so the columns read 0, 1, 2 and so on
  // in 16-pixel bands, showing which source column landed where.
  TAuroraBitmap Bitmap;
  Bitmap.Reset(8, Width, Height);
  for (int Y = 0; Y < Height; ++Y)
    for (int X = 0; X < Width; ++X) Bitmap.ScanLine(Y)[X] = uint8_t(X / 16);
  W.Dir.Write("Panorama/Sky.png", WritePng(Bitmap));
}

TEST(Panorama, AWidePanoramaReachesItsRightEdgeWithTheMapsRightEdge) {
  TWorld W(40, 15);
  WritePanorama(W, 640, 240);
  W.Source.PanoramaShown = true;
  W.Source.PanoramaFile = "Sky";
  W.Enter(3, 7);
  EXPECT_EQ(W.Panorama->ImageWidth, 640);
  EXPECT_EQ(W.Panorama->OffsetX, 0);
  W.Hero->SetPosition(1, 39, 7);
  // With the hero at column 39 the scroll is at its end, 20 tiles. The 640-pixel panorama is then
  // at 640 - 320 = 320 pixels, which OffsetX holds in 32nds of a pixel.
  EXPECT_EQ(W.Map->ScrollX(), 20 * 256);
  EXPECT_EQ(W.Panorama->OffsetX / 32, 320);
  // The sheet's extra columns repeat its left edge, so a cell crossing the right edge wraps.
  EXPECT_EQ(W.Panorama->Sheet().Width(), 656);
  EXPECT_EQ(W.Panorama->Sheet().ScanLine(0)[640], 0);
  EXPECT_EQ(W.Panorama->Sheet().ScanLine(240)[17], 1);
}

TEST(Panorama, AChangedPanoramaTakesItsOffsetsFromTheScrollUntilTheMapScrollsAgain) {
  TWorld W(40, 15);
  WritePanorama(W, 640, 240);
  W.Enter(39, 7);
  EXPECT_EQ(W.Map->ScrollX(), 20 * 256);
  W.Map->SetPanorama("Sky");
  // Right after SetPanorama the offset is the scroll, 5120, rather than the 320 x 32 the pan would
  // give. A scroll left by one tile switches back to the pan, 19/20 of 320 x 32 = 9728.
  EXPECT_EQ(W.Panorama->OffsetX, 20 * 256) << "the scroll as it is, not the edge-to-edge pan";
  EXPECT_EQ(W.Panorama->OffsetY, 0);
  EXPECT_TRUE(W.Map->ScrollLeft(256));
  EXPECT_EQ(W.Panorama->OffsetX, 19 * 320 * 32 / 20) << "a scroll pans it from edge to edge again";
}

TEST(Panorama, NoNameGivesABlankSheetAndALoopingPanoramaScrollsByItself) {
  TWorld W;
  W.Source.PanoramaShown = true;
  W.Enter(3, 3);
  // With no file named, the sheet is a blank 32 by 32 and the image width reads 16.
  EXPECT_EQ(W.Panorama->Sheet().Width(), 32);
  EXPECT_EQ(W.Panorama->Sheet().Height(), 32);
  EXPECT_EQ(W.Panorama->ImageWidth, 16);
  WritePanorama(W, 64, 64);
  W.Map->SetPanoramaLoopsHorizontally(true);
  W.Map->SetPanoramaAutoScrollsHorizontally(true);
  W.Map->SetPanoramaHorizontalSpeed(-3);
  W.Map->SetPanorama("Sky");
  EXPECT_TRUE(W.Map->PanoramaEnabled());
  W.Panorama->UpdateAutoScroll();
  EXPECT_EQ(W.Panorama->OffsetX, 9);
  W.Map->SetPanoramaHorizontalSpeed(4);
  W.Map->SetPanorama("Sky");
  // Starting from offset 0, one update at speed 4 goes 16 below zero and wraps within the 64-pixel
  // image, counted in 32nds: 64 x 32 - 16.
  W.Panorama->SetOffsetX(0);
  W.Panorama->UpdateAutoScroll();
  EXPECT_EQ(W.Panorama->OffsetX, 64 * 32 - 16);
}

// ---- vehicles

struct TVehicleCase {
  // A vehicle kind, the lower and upper tiles put at (5, 5), and whether a move from (4, 5) onto
  // that tile is allowed.
  int32_t Kind;
  int32_t LowerTile, UpperTile;
  bool CanGo;
};

TEST(Vehicles, EachKindGoesWhereItsTerrainAndTheUpperTileLetIt) {
  TWorld W;
  W.Enter(10, 10);
  const TVehicleCase Cases[] = {
      {1, wk::Water, wk::OpenUpper, true},   {2, wk::Water, wk::OpenUpper, true},
      {3, wk::Water, wk::OpenUpper, true},   {1, wk::Floor, wk::OpenUpper, false},
      {2, wk::Floor, wk::OpenUpper, false},  {3, wk::Floor, wk::OpenUpper, true},
      {1, wk::Water, wk::RoofUpper, false},  {2, wk::Water, wk::ClosedUpper, false},
      {3, wk::Water, wk::ClosedUpper, true},
  };
  for (const TVehicleCase& V : Cases) {
    LcfMap->LowerLayer.SetTile(5, 5, V.LowerTile);
    LcfMap->UpperLayer.SetTile(5, 5, V.UpperTile);
    // Kinds 1 and 2 go only onto water here, stopped by RoofUpper and ClosedUpper respectively,
    // while kind 3 goes over floor and closed upper tiles alike.
    TLcfgShip* Vehicle = VehicleOfKind(V.Kind);
    Vehicle->SetPosition(1, 4, 5);
    EXPECT_EQ(Vehicle->CanMoveTo(true, 4, 5, 5, 5), V.CanGo)
        << "kind " << V.Kind << " onto " << V.LowerTile << "/" << V.UpperTile;
    // Sending each vehicle to map 2 afterwards keeps it off this map, so it cannot stand in the
    // way of the next case.
    Vehicle->SetPosition(2, 0, 0);
  }
  // Row -1 is off the map, so the move is refused.
  EXPECT_FALSE(W.Boat->CanMoveTo(true, 0, 0, 0, -1)) << "off the map";
}

TEST(Vehicles, BoatsAreBlockedByEventsButNotByTheHeroAndTheAirshipFliesOver) {
  TWorld W;
  W.Lower(5, 5, wk::Water);
  W.Lower(6, 5, wk::Water);
  W.AddEvent(6, 5);
  W.Enter(5, 5);
  W.Boat->SetPosition(1, 4, 5);
  W.Lower(4, 5, wk::Water);
  LcfMap->LowerLayer.SetTile(4, 5, wk::Water);
  // The hero stands on (5, 5) after entering, yet the boat may move there.
  EXPECT_TRUE(W.Boat->CanMoveTo(true, 4, 5, 5, 5));
  W.Boat->SetPosition(1, 5, 4);
  LcfMap->LowerLayer.SetTile(5, 4, wk::Water);
  // The event at (6, 5) blocks both water vehicles, while the airship passes over it.
  EXPECT_FALSE(W.Ship->CanMoveTo(true, 5, 5, 6, 5));
  EXPECT_FALSE(W.Boat->CanMoveTo(true, 5, 5, 6, 5));
  EXPECT_TRUE(W.Airship->CanMoveTo(true, 5, 5, 6, 5));
}

TEST(Vehicles, AFlyingAirshipCastsTheSystemGraphicsShadowOnItsTileDarkerTheHigherItFlies) {
  TWorld W;
  W.Enter(3, 3);
  TAuroraDraw Display;
  TLcfgSystem System(&Display);
  // The global system is swapped for one that draws to Display, so the airship draws through this
  // system's graphic and onto Display's board.
  LcfgSystem = &System;
  TAuroraSheet& Parts = System.SystemGraphic().SystemSheet();
  Parts.SetPaletteEntry(1, 0, 0, 0);
  Parts.RebuildColorTable();
  // The 32 by 16 rectangle holds the shadow's two 16-pixel cells, both painted with palette index
  // 1, which is set to black above.
  Parts.FillRect({128, 32, 160, 48}, 1);  // the shadow's two cells, black
  TAuroraBoard& Board = *Display.Board();
  W.Airship->SetPosition(1, 10, 7);  // screen (168, 128): the shadow's cell is (160, 112)-(176, 128)
  // Reads the 6-bit green field of a 16-bit board pixel. The white fill reads 63, and the darker
  // the shadow, the lower the value.
  const auto Green = [&](int X, int Y) { return (Board.ScanLine(Y)[X] >> 5) & 63; };
  struct TAltitudeCase {
    bool InTheAir;
    int32_t Rise, Descent;
  };
  // Rising from the ground, at full height, and landing: altitude 0, 128, 256, then 64.
  const TAltitudeCase Cases[] = {{false, 0, 0}, {true, 256, 0}, {true, 128, 0}, {true, 0, 0}, {true, 0, 64}};
  int Shade[5] = {};
  for (int I = 0; I < 5; ++I) {
    const TAltitudeCase& C = Cases[I];
    SCOPED_TRACE(I);
    W.Airship->InTheAir = C.InTheAir;
    W.Airship->RiseCounter = C.Rise;
    W.Airship->DescentCounter = C.Descent;
    Board.FillRect({0, 0, 320, 240}, 0xFFFFFF);
    W.Airship->Draw(Board);
    Shade[I] = Green(167, 120);
    // These points lie one pixel outside each edge of the 16 by 16 cell from (160, 112) to (175,
    // 127), and they must stay white.
    const std::pair<int, int> Outside[] = {{159, 120}, {176, 120}, {167, 111}, {167, 128}};
    for (const auto& [X, Y] : Outside) EXPECT_EQ(Green(X, Y), 63) << "outside the cell at " << X << "," << Y;
  }
  EXPECT_EQ(Shade[0], 63) << "no shadow on the ground";
  EXPECT_LT(Shade[2], Shade[1]);
  EXPECT_LT(Shade[3], Shade[2]) << "darkest at full height";
  EXPECT_LT(Shade[4], Shade[1]);
  EXPECT_GT(Shade[4], Shade[2]) << "a landing airship's shadow follows its descent counter";
  // Puts back the world's system, since the local System ends with this test.
  LcfgSystem = W.System.get();
}

}  // namespace
