// Map characters: the character table's bounds, the screen position during steps and jumps,
// turning and wrapping on looping maps, steps and diagonal steps, and the move-route runner with
// its codes, flags and forced routes.
#include "game/LGD_Character.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <vector>

#include "data/CatalogStream.h"
#include "media/AuroraBitmap.h"
#include "media/AuroraBoard.h"
#include "media/AuroraPng.h"
#include "tests/game/WorldKit.h"

namespace {

using worldkit::TWorld;
using C = TLcfgCharacter;

// A character that only runs its forced route, as a vehicle does.
class TWalker : public TLcfgCharacter {
 public:
  TWalker() : TLcfgCharacter(7) {}
  // Every move decision goes to RunMoveRoute over ForcedRoute at ForcedRoutePosition, so a TWalker
  // takes steps only from a route set through SetForcedRoute.
  void DecideMove() override { RunMoveRoute(ForcedRoute, ForcedRoutePosition, true); }
  void Frame() {
    // UpdatedThisFrame is cleared before each Update, so calling Frame many times in a row counts
    // each call as a frame of its own; the loops of 15, 100 and 200 frames below rely on this.
    UpdatedThisFrame = false;
    Update();
  }
};

// Builds a route from command codes alone, and every other field of each item keeps its default.
// In these tests code 1 steps right and code 2 steps down, as the X and Y checks show, and an
// empty list makes an empty route.
TLcfMoveRoute Route(std::initializer_list<int32_t> Codes) {
  TLcfMoveRoute R;
  for (int32_t Code : Codes) {
    TLcfMoveRouteItem Item;
    Item.Code = Code;
    R.AddItem(Item);
  }
  return R;
}

// Out-of-range speeds and frequencies read the nearest end of each table: 0 and -40 read as 1 (256
// stop frames), 200 reads as 8 (0 frames), and speed 99 walks the 128 units of speed 6.
TEST(CharacterTable, SpeedAndFrequencyOutsideTheirRangesReadTheNearestRow) {
  EXPECT_EQ(chartable::StopFrames(1), 256);
  EXPECT_EQ(chartable::StopFrames(8), 0);
  EXPECT_EQ(chartable::StopFrames(0), 256);
  EXPECT_EQ(chartable::StopFrames(-40), 256);
  EXPECT_EQ(chartable::StopFrames(200), 0);
  EXPECT_EQ(chartable::WalkUnits(6), 128);
  EXPECT_EQ(chartable::WalkUnits(99), 128);
  EXPECT_EQ(chartable::JumpUnits(0), 8);
  EXPECT_EQ(chartable::MoveInterval(7), 4);
  EXPECT_EQ(chartable::StandInterval(-1), 16);
  EXPECT_EQ(chartable::SpinInterval(3), 12);
}

TEST(CharacterTable, ASaveWithWildSpeedAndFrequencyStillWalks) {
  TWorld W;
  W.Enter(5, 5);
  TWalker Walker;
  Walker.SetPosition(1, 5, 5);
  // Both values lie far outside 1..8. The save keeps 1000 as it is, and only the table reads clamp
  // it.
  Walker.Speed = 1000;
  Walker.Frequency = -3;
  TByteWriter Out;
  Walker.SaveToStream(Out);
  TWalker Loaded;
  TByteReader In(Out.Bytes());
  Loaded.LoadFromStream(In);
  ASSERT_EQ(Loaded.Speed, 1000);
  Loaded.SetForcedRoute(Route({1}), false, false, -3);
  Loaded.Frame();
  // One frame at speed 1000, read as 6, moves X from 5 to 6 and uses 128 of the step's 256 units.
  EXPECT_EQ(Loaded.X, 6);
  EXPECT_EQ(Loaded.MoveLeft, 256 - 128);
  Loaded.Frame();
  // The second frame takes the last 128 units. That ends the one-step route and gives back the
  // frequency held when the route was set.
  EXPECT_FALSE(Loaded.ForcedRouteActive);
  EXPECT_EQ(Loaded.Frequency, -3) << "the frequency in force at load returns";
  // A frequency of -3 reads the frequency-1 row, which is 256 stop frames.
  EXPECT_EQ(Loaded.StopFrames, 256);
}

TEST(CharacterSave, FieldsWhoseDefaultDiffersFromTheirClearValueAreWrittenAndReadBack) {
  TWalker Walker;
  ASSERT_EQ(Walker.MapId, 0);
  ASSERT_EQ(Walker.Speed, 3);
  TByteWriter Out;
  Walker.SaveToStream(Out);
  // Other starts with MapId 9 and Speed 6, so the checks below pass only if the load sets them
  // back to the saved 0 and 3.
  TWalker Other;
  Other.MapId = 9;
  Other.Speed = 6;
  TByteReader In(Out.Bytes());
  Other.LoadFromStream(In);
  EXPECT_EQ(Other.MapId, 0);
  EXPECT_EQ(Other.X, 0);
  EXPECT_EQ(Other.Speed, 3);
  EXPECT_EQ(int(Other.Facing), 2);
  EXPECT_EQ(Other.Layer, 1);
  // An empty record: every field takes its clear value.
  const std::vector<uint8_t> Empty = {0};
  TByteReader Bare(Empty);
  Other.LoadFromStream(Bare);
  EXPECT_EQ(Other.MapId, 0);
  EXPECT_EQ(Other.Speed, 3);
  // Even with no fields in the record, MapId 0, Speed 3 and Active true hold after the load.
  EXPECT_TRUE(Other.Active);
}

// The expected screen position (SX, SY) for a character on tile (5, 5) facing Facing, with
// MoveLeft units of its step still to go.
struct TScreenCase {
  TDirection Facing;
  int32_t MoveLeft;
  int32_t SX, SY;
};

TEST(CharacterScreen, AStepShiftsBackTowardTheOldTileRoundingUpOnTheRightAndDownSides) {
  TWorld W(40, 30);
  W.Enter(5, 5);
  W.Map->SetScrollX(0);
  W.Map->SetScrollY(0);
  TWalker Walker;
  Walker.SetPosition(1, 5, 5);
  // Standing: the tile's bottom centre, (88, 96).
  const TScreenCase Cases[] = {
      {C::Right, 0, 88, 96},     {C::Right, 256, 72, 96}, {C::Right, 8, 87, 96},    {C::Left, 8, 88, 96},
      {C::Left, 255, 103, 96},   {C::Left, 256, 104, 96}, {C::Up, 8, 88, 96},       {C::Up, 24, 88, 97},
      {C::Down, 8, 88, 95},      {C::Down, 24, 88, 94},   {C::UpRight, 17, 86, 97}, {C::DownLeft, 17, 89, 94},
      {C::DownRight, 1, 87, 95}, {C::UpLeft, 1, 88, 96},
  };
  // A step's 256 units cover 16 pixels, so the shift back is MoveLeft x 16 / 256. It rounds up
  // when moving right or down and down when moving left or up. Right 8 gives 0.5, up to 1, so x is
  // 87; left 8 rounds to 0, so x is 88; down 24 gives 1.5, up to 2, so y is 94; UpRight 17 gives
  // 1.0625, so x rounds up to 2 (86) and y down to 1 (97).
  for (const TScreenCase& Case : Cases) {
    Walker.Facing = Case.Facing;
    Walker.MoveLeft = Case.MoveLeft;
    EXPECT_EQ(Walker.ScreenX(), Case.SX) << "facing " << int(Case.Facing) << " left " << Case.MoveLeft;
    EXPECT_EQ(Walker.ScreenY(), Case.SY) << "facing " << int(Case.Facing) << " left " << Case.MoveLeft;
  }
  // A jump from (3, 5) halfway: between the two tiles, at full height.
  Walker.Jumping = true;
  // Tile 3's centre is x 56 and tile 5's is 88. With 128 of 256 units left the sprite is midway at
  // 72, at the jump's top of 16 pixels. With all 256 left it is back at 56, on the ground.
  Walker.JumpStartX = 3;
  Walker.JumpStartY = 5;
  Walker.MoveLeft = 128;
  EXPECT_EQ(Walker.ScreenX(), 72);
  EXPECT_EQ(Walker.JumpHeight(), 16);
  Walker.MoveLeft = 256;
  EXPECT_EQ(Walker.ScreenX(), 56);
  EXPECT_EQ(Walker.JumpHeight(), 0);
}

TEST(CharacterScreen, OnALoopingMapTheSpriteComesBackIntoView) {
  TWorld W(20, 15, 3);
  W.Enter(19, 14);
  W.Map->SetScrollX(19 * 256);
  W.Map->SetScrollY(14 * 256);
  TWalker Walker;
  Walker.SetPosition(1, 0, 0);
  // Column 0 sits 19 tiles (304 pixels) left of the view, giving 8 - 304 = -296, which comes round
  // by the map's 320 pixels to 24. Row 0 gives 16 - 224 = -208, plus 240, which is 32.
  EXPECT_EQ(Walker.ScreenX(), 24);
  EXPECT_EQ(Walker.ScreenY(), 32);
  // Stepping right from column 19 onto column 0: still left of the view's edge, kept within -8.
  Walker.Facing = C::Right;
  Walker.MoveLeft = 200;
  W.Map->SetScrollX(0);
  // The step back is 200 x 16 / 256 = 12.5, rounded up to 13 on the right side.
  EXPECT_EQ(Walker.ScreenX(), 8 - 13);
}

// A character at column X with the given scroll, facing and units left, and its expected screen x.
struct TSeamCase {
  int32_t X, ScrollX;
  TDirection Facing;
  int32_t MoveLeft;
  int32_t SX;
};

TEST(CharacterScreen, OnALoopingMapTheColumnRangeReachesEightPixelsPastTheMapsRightEdge) {
  TWorld W(30, 15, 2);
  W.Enter(10, 7);
  TWalker Walker;
  // The map is 480 pixels wide; screen x is brought into -8 .. 487.
  const TSeamCase Cases[] = {
      {29, 0, C::Down, 0, 472},       // the last column stays right of the view
      {29, 0, C::Left, 240, 487},     // the last pixel of the range
      {29, 0, C::Left, 256, 8},       // one past it comes round to the left
      {0, 0, C::Right, 256, -8},      // the first pixel of the range
      {0, 0, C::Right, 240, -7},      //
      {0, 29 * 256, C::Down, 0, 24},  // far left comes round once
      {29, 256, C::Down, 0, 456},     //
  };
  // Worked: column 29 is x 472. Facing left with 240 units left adds 15, giving 487, the last
  // pixel in range, while 256 units adds 16, giving 488, which is out of range and comes round by
  // 480 to 8. Scroll 29 x 256 puts column 0 at 8 - 464 = -456, brought up by 480 to 24.
  for (const TSeamCase& Case : Cases) {
    // The scroll field is written directly, so each case's scroll is used exactly as listed.
    W.Map->ScrollXValue = Case.ScrollX;
    Walker.SetPosition(1, Case.X, 7);
    Walker.Facing = Case.Facing;
    Walker.MoveLeft = Case.MoveLeft;
    EXPECT_EQ(Walker.ScreenX(), Case.SX)
        << "x " << Case.X << " scroll " << Case.ScrollX << " left " << Case.MoveLeft;
  }
}

TEST(CharacterScreen, OnASmallLoopingMapTheSpriteIsDrawnAgainAcrossTheSeams) {
  TWorld W(20, 15, 3);
  TAuroraBitmap Sheet;
  Sheet.Reset(8, 480, 256);
  // Every sheet pixel gets palette index 1, a non-zero colour, so any pixel the tile covers shows
  // on the board as non-zero.
  Sheet.Palette()[1] = {255, 0, 0, 0};
  for (int Y = 0; Y < 256; ++Y)
    for (int X = 0; X < 480; ++X) Sheet.ScanLine(Y)[X] = 1;
  W.Dir.Write("ChipSet/Tiles.png", WritePng(Sheet));
  W.ChipSet().ChipSetFile = "Tiles";
  W.AddEvent(0, 0).CharSetIndex = 1;  // shows upper tile 10001
  W.Enter(10, 7);
  // Scrolled 8 pixels each way, the tile at (0, 0) spans -8..8 on both axes. The map is 320 by 240
  // pixels, the size of the board, so its copies land at 312..328 across and 232..248 down, which
  // the lit corners check.
  W.Map->SetScrollX(128);  // half a tile: the event's tile straddles the left edge
  W.Map->SetScrollY(128);
  TAuroraBoard Board;
  Board.SetSize(320, 240);
  W.Map->Events.Items(0)->Draw(Board);
  const auto Lit = [&](int X, int Y) { return Board.Bits()[Y * 320 + X] != 0; };
  EXPECT_TRUE(Lit(2, 2));
  EXPECT_TRUE(Lit(316, 2)) << "the copy one map width to the right";
  EXPECT_TRUE(Lit(2, 236)) << "the copy one map height lower";
  EXPECT_TRUE(Lit(316, 236)) << "the copy at both offsets";
  EXPECT_FALSE(Lit(160, 120));
}

TEST(CharacterScreen, ASheetCharacterIsDrawnInTheScreensToneWithItsOwnFlash) {
  TWorld W;
  TAuroraBitmap Sheet;
  Sheet.Reset(8, 288, 256);
  Sheet.Palette()[1] = {200, 100, 50, 0};
  for (int Y = 0; Y < 256; ++Y)
    for (int X = 0; X < 288; ++X) Sheet.ScanLine(Y)[X] = 1;
  W.Dir.Write("CharSet/Walker.png", WritePng(Sheet));
  W.AddEvent(5, 5).CharSetName = "Walker";
  W.Enter(10, 7);
  W.Screen->StartTint(50, 60, 70, 80, 0);
  W.Screen->Update();
  TLcfgEventItem& Event = *W.Map->Events.Items(0);
  Event.StartFlash(31, 0, 0, 20, 10);
  TAuroraBoard Board;
  Board.SetSize(320, 240);
  Event.Draw(Board);
  TLcfCharSetGraphic& Sheets = W.Map->CharSetGraphic();
  // The tone read back here comes from the screen's tint and the flash from the event's own
  // StartFlash; both are found on the sheet's second colour control after Draw.
  const TAuroraColorControl& Colours = Sheets.GetSheet(Sheets.IndexOf("Walker")).ColorControl2();
  EXPECT_EQ(Colours.ToneRed(), 50);
  EXPECT_EQ(Colours.ToneBlue(), 70);
  EXPECT_EQ(Colours.Saturation(), 80);
  EXPECT_EQ(Colours.FlashRed(), 31);
  EXPECT_EQ(Colours.FlashStrength(), 20);
  EXPECT_NE(Board.Bits()[(96 - 16) * 320 + 88], 0) << "drawn at the tile's bottom centre";
}

TEST(CharacterMove, WrapsTurnsAndStepsAcrossTheEdgeOfALoopingMap) {
  TWorld W(20, 15, 2);
  W.Enter(10, 7);
  TWalker Walker;
  Walker.SetPosition(1, 19, 3);
  // On a map looping across, a step right from column 19 lands on column 0 with the full 256 units
  // still to go.
  Walker.StepInDirection(C::Right);
  EXPECT_EQ(Walker.X, 0);
  EXPECT_EQ(Walker.MoveLeft, 256);
  Walker.MoveLeft = 0;
  // From (0, 3), tile 19 is one column away across the seam, so the walker turns left rather than
  // right across the whole map.
  Walker.TurnToward(19, 3);
  EXPECT_EQ(Walker.Facing, C::Left);
  // WrapX brings any column, however far outside, into 0..19. The expected value adds 20 after the
  // modulo because C++ % keeps the sign of a negative operand.
  for (int32_t Far : {-1, -20, -21, -4000000, 4000019})
    EXPECT_EQ(W.Map->WrapX(Far), ((Far % 20) + 20) % 20) << Far;
  EXPECT_EQ(W.Map->WrapY(-3), -3) << "the rows do not loop";
  // Tie and own tile give a vertical facing; the own tile faces down.
  Walker.TurnToward(1, 4);
  EXPECT_EQ(Walker.Facing, C::Down);
  Walker.TurnToward(0, 3);
  EXPECT_EQ(Walker.Facing, C::Down);
}

TEST(CharacterMove, ADiagonalStepTakesWhicheverOrthogonalPathIsOpen) {
  {
    TWorld W;
    W.Lower(5, 4, worldkit::Wall);  // the up leg from (5, 5) is walled
    W.Enter(10, 10);
    TWalker Walker;
    Walker.SetPosition(1, 5, 5);
    // With (5, 4) walled, the way over (6, 5) is taken, landing on (6, 4) with a full step to go.
    Walker.StepInDirection(C::UpRight);
    EXPECT_EQ(Walker.X, 6);
    EXPECT_EQ(Walker.Y, 4);
    EXPECT_EQ(Walker.MoveLeft, 256);
  }
  {  // both paths closed: only the facing changes
    TWorld W;
    W.Lower(5, 4, worldkit::Wall);
    W.Lower(6, 5, worldkit::Wall);
    W.Enter(10, 10);
    TWalker Stuck;
    Stuck.SetPosition(1, 5, 5);
    // Neither (5, 4) nor (6, 5) is open, so X and MoveLeft stay as they were and only Facing is
    // set.
    Stuck.StepInDirection(C::UpRight);
    EXPECT_EQ(Stuck.X, 5);
    EXPECT_EQ(Stuck.MoveLeft, 0);
    EXPECT_EQ(Stuck.Facing, C::UpRight);
  }
}

// ---- move routes

struct TRouteWorld : TWorld {
  // The wall at (7, 5) is two steps right of the walker's (5, 5), so two right steps from (5, 5),
  // or one from (6, 5), meet it.
  TWalker Walker;
  TRouteWorld() {
    Lower(7, 5, worldkit::Wall);
    Enter(10, 10);
    Walker.SetPosition(1, 5, 5);
  }
  void Run(std::initializer_list<int32_t> Codes, bool Skip = false, bool Repeat = false,
           int32_t Frequency = 3) {
    // Sets the route with the given skip, repeat and frequency and runs one frame, so each test's
    // checks see the state after that first frame.
    Walker.SetForcedRoute(Route(Codes), Skip, Repeat, Frequency);
    Walker.Frame();
  }
};

TEST(MoveRoute, EachCodeDoesWhatItSays) {
  {
    TRouteWorld R;
    R.Run({2});
    EXPECT_EQ(R.Walker.Y, 6);
    // At speed 3 a frame moves 16 of the step's 256 units, and frequency 3 leaves 64 stop frames.
    EXPECT_EQ(R.Walker.MoveLeft, 256 - 16);
    EXPECT_EQ(R.Walker.StopFrames, 64);
  }
  {  // forward keeps the sprite direction
    TRouteWorld R;
    R.Walker.Facing = C::Right;
    R.Walker.SpriteDirection = C::Down;
    R.Walker.FacingLocked = true;
    // Code 11 moves along Facing (right), while the locked facing keeps SpriteDirection at Down.
    R.Run({11});
    EXPECT_EQ(R.Walker.X, 6);
    EXPECT_EQ(R.Walker.SpriteDirection, C::Down);
  }
  {  // turning starts from the sprite direction
    TRouteWorld R;
    R.Walker.Facing = C::Up;
    R.Walker.SpriteDirection = C::Left;
    // Code 16 turns from SpriteDirection Left, not from Facing Up, and ends at Up. The turn leaves
    // 32 stop frames and moves the route on to its second item.
    R.Run({16});
    EXPECT_EQ(R.Walker.Facing, C::Up);
    EXPECT_EQ(R.Walker.SpriteDirection, C::Up);
    EXPECT_EQ(R.Walker.StopFrames, 32);
    EXPECT_EQ(R.Walker.ForcedRoutePosition, 1);
  }
  {
    TRouteWorld R;
    R.Run({23});
    // Code 23 leaves half of frequency 3's 64 stop frames plus 20.
    EXPECT_EQ(R.Walker.StopFrames, 64 / 2 + 20);
  }
  {
    TRouteWorld R;
    R.Walker.AnimationType = uint8_t(TAnimationType::StepFixedFacing);
    // Frequency 8 lets all eleven commands run in this one frame. Four 28s from speed 3 end at 6,
    // not 7, and the two 40s leave Transparency at 2.
    R.Run({26, 27, 28, 28, 28, 28, 30, 36, 38, 40, 40}, false, false, 8);
    EXPECT_TRUE(R.Walker.FacingLocked) << "stepping with the facing fixed stays locked";
    EXPECT_EQ(R.Walker.Speed, 6);
    EXPECT_TRUE(R.Walker.WalkThrough);
    EXPECT_TRUE(R.Walker.RouteWalkThrough);
    EXPECT_TRUE(R.Walker.AnimationStopped);
    EXPECT_EQ(R.Walker.Transparency, 2);
  }
  {
    TRouteWorld R;
    R.Walker.Speed = 1;
    R.Walker.Transparency = 0;
    // On this repeating route at frequency 2, speed 1 and transparency 0 hold through the codes,
    // frequency ends at 1, and the closing 27 unlocks the facing.
    R.Run({29, 31, 31, 31, 41, 37, 39, 27}, false, true, 2);
    EXPECT_EQ(R.Walker.Speed, 1);
    EXPECT_EQ(R.Walker.Frequency, 1);
    EXPECT_EQ(R.Walker.Transparency, 0);
    EXPECT_FALSE(R.Walker.FacingLocked);
  }
}

TEST(MoveRoute, UnlockFacingLeavesTheFixedFacingAnimationTypesLocked) {
  // Walk, step in place, walk and step with fixed facing, fixed pattern, spin.
  const bool StaysLocked[] = {false, false, true, true, true, false};
  for (uint8_t Type = 0; Type < 6; ++Type) {
    SCOPED_TRACE(int(Type));
    TRouteWorld R;
    R.Walker.AnimationType = Type;
    // Code 26 locks the facing and 27 unlocks it, except for the types marked true, which stay
    // locked.
    R.Run({26, 27}, false, false, 8);
    EXPECT_EQ(R.Walker.FacingLocked, StaysLocked[Type]);
  }
}

TEST(MoveRoute, ABlockedMoveIsSkippedWithoutTurningOrRetriedFacingTheWall) {
  {
    TRouteWorld Skip;
    Skip.Walker.SetPosition(1, 6, 5);
    Skip.Walker.Facing = Skip.Walker.SpriteDirection = C::Up;
    // From (6, 5) the right step meets the wall at (7, 5). With skipping on, it is passed over and
    // the down step is taken.
    Skip.Run({1, 2}, true);
    EXPECT_EQ(Skip.Walker.X, 6);
    EXPECT_EQ(Skip.Walker.Y, 6) << "the blocked step was passed over, the next one taken";
  }
  {
    TRouteWorld Wait;
    Wait.Walker.SetPosition(1, 6, 5);
    Wait.Walker.Facing = Wait.Walker.SpriteDirection = C::Up;
    // Without skipping, the blocked right step turns the walker toward the wall and keeps the
    // route at item 0, to be tried again every frame.
    Wait.Run({1, 2}, false);
    EXPECT_EQ(Wait.Walker.X, 6);
    EXPECT_EQ(Wait.Walker.Y, 5);
    EXPECT_EQ(Wait.Walker.Facing, C::Right);
    EXPECT_EQ(Wait.Walker.ForcedRoutePosition, 0);
    for (int I = 0; I < 100; ++I) Wait.Walker.Frame();
    EXPECT_EQ(Wait.Walker.Y, 5) << "still trying the same step";
  }
}

TEST(MoveRoute, ARepeatingRouteOfTurnsRunsOncePerVisitAndNeverLoopsWithinAFrame) {
  TRouteWorld R;
  // Frequency 8 runs both turn commands, 12 then 13, in this one frame, ending facing Right. The
  // repeat wraps the position to 0 and sets ForcedRouteDone, and the route stays active.
  R.Run({12, 13}, false, true, 8);
  EXPECT_EQ(R.Walker.Facing, C::Right);
  EXPECT_EQ(R.Walker.ForcedRoutePosition, 0);
  EXPECT_TRUE(R.Walker.ForcedRouteDone);
  EXPECT_TRUE(R.Walker.ForcedRouteActive);
}

TEST(MoveRoute, FrequencyEightRunsTheNextCommandTheFrameAfterAStepEnds) {
  TRouteWorld R;
  R.Walker.Speed = 6;  // 128 units a frame: a step takes two frames
  // At speed 6 the first frame starts the step to Y 6 and uses 128 units, and the second frame
  // uses the rest. The third frame, with frequency 8's zero wait, starts the next step to Y 7.
  R.Run({2, 2}, false, false, 8);
  EXPECT_EQ(R.Walker.Y, 6);
  R.Walker.Frame();
  EXPECT_EQ(R.Walker.MoveLeft, 0);
  R.Walker.Frame();
  EXPECT_EQ(R.Walker.Y, 7);
}

TEST(MoveRoute, AForcedRouteEndsAfterItsLastStepAndGivesTheFrequencyBack) {
  TRouteWorld R;
  R.Walker.Frequency = 5;
  // The route runs at frequency 2 while it is active; the walker's own frequency of 5 is held back
  // until the route ends.
  R.Run({1}, false, false, 2);
  EXPECT_TRUE(R.Walker.ForcedRouteActive);
  EXPECT_EQ(R.Walker.Frequency, 2);
  // Run's frame plus these 15 make 16, the number of frames a 256-unit step takes at speed 3's 16
  // units each.
  for (int I = 0; I < 15; ++I) R.Walker.Frame();
  EXPECT_FALSE(R.Walker.ForcedRouteActive);
  EXPECT_EQ(R.Walker.Frequency, 5);
  EXPECT_EQ(R.Walker.StopFrames, 16);
  EXPECT_EQ(R.Walker.X, 6);
  // An empty route ends at once.
  R.Run({});
  EXPECT_FALSE(R.Walker.ForcedRouteActive);
}

TEST(MoveRoute, JumpsGatherTheirTargetAndLandWhereTheyMayOnly) {
  {
    TRouteWorld R;
    R.Walker.SetPosition(1, 3, 5);
    // Code 24 begins a jump, the two right steps in between only add to its target, and 25 ends
    // it. The walker is at X 5 at once, and JumpStartX 3 is kept for the arc.
    R.Run({24, 1, 1, 25});
    EXPECT_TRUE(R.Walker.Jumping);
    EXPECT_EQ(R.Walker.X, 5);
    EXPECT_EQ(R.Walker.JumpStartX, 3);
  }
  {  // in place
    TRouteWorld R;
    R.Run({24, 25});
    EXPECT_TRUE(R.Walker.Jumping);
    EXPECT_EQ(R.Walker.X, 5);
  }
  {  // begin jump at the end: nothing
    TRouteWorld R;
    R.Run({24});
    EXPECT_FALSE(R.Walker.Jumping);
    EXPECT_FALSE(R.Walker.ForcedRouteActive);
  }
  {  // onto the wall at (7, 5): not skippable, back to the begin-jump command
    TRouteWorld R;
    // From (5, 5), two rights target the wall at (7, 5). No jump begins, and the route returns to
    // item 0, the begin-jump command.
    R.Run({24, 1, 1, 25});
    EXPECT_FALSE(R.Walker.Jumping);
    EXPECT_EQ(R.Walker.X, 5);
    EXPECT_EQ(R.Walker.ForcedRoutePosition, 0);
  }
}

TEST(CharacterAnimation, AStandingWalkerRestsOnAnOddPattern) {
  TRouteWorld R;
  R.Walker.Pattern = 0;
  // After 200 frames standing, the pattern rests on an odd value and holds it over 100 more
  // frames.
  for (int I = 0; I < 200; ++I) R.Walker.Frame();
  EXPECT_EQ(R.Walker.Pattern % 2, 1);
  const int32_t Rest = R.Walker.Pattern;
  for (int I = 0; I < 100; ++I) R.Walker.Frame();
  EXPECT_EQ(R.Walker.Pattern, Rest);
  // A spinning character turns clockwise every spin interval.
  R.Walker.AnimationType = uint8_t(TAnimationType::Spin);
  R.Walker.SpriteDirection = C::Left;
  R.Walker.AnimationCounter = 0;
  // One spin interval at frequency 3 turns the sprite a quarter clockwise, from Left to Up.
  for (int I = 0; I < chartable::SpinInterval(3); ++I) R.Walker.Frame();
  EXPECT_EQ(R.Walker.SpriteDirection, C::Up);
}

TEST(MoveRoute, ASwitchCommandChoosesTheEventPagesAfresh) {
  TWorld W;
  TLcfEventPageItem& First = W.AddEvent(3, 3);
  First.CharSetName = "";
  First.CharSetIndex = 1;
  // A second page for the same event, whose condition names switch 4 through SwitchAId.
  TLcfEventPageItem& Second = *W.Source.Events.Items(0)->Pages.FindOrCreate(2);
  Second.Condition.Flags = 1;
  Second.Condition.SwitchAId = 4;
  Second.CharSetIndex = 2;
  W.Enter(6, 6);
  TLcfgEventItem& Event = *W.Map->Events.Items(0);
  EXPECT_EQ(Event.PageId(), 1);
  TLcfMoveRoute On;
  TLcfMoveRouteItem Switch;
  // Code 32 with SwitchId 4 turns switch 4 on from the hero's forced route.
  Switch.Code = 32;
  Switch.SwitchId = 4;
  On.AddItem(Switch);
  W.Hero->SetForcedRoute(On, false, false, 3);
  // One world frame runs the hero's one-item route and turns switch 4 on. The event then chooses
  // its page again, so page 2 and its sprite index 2 are in force and the hero's route has ended.
  W.Frame();
  EXPECT_EQ(W.System->GetSwitch(4), 1);
  EXPECT_EQ(Event.PageId(), 2);
  EXPECT_EQ(Event.SpriteIndex, 2);
  EXPECT_FALSE(W.Hero->ForcedRouteActive);
}

TEST(MapEvents, ARandomWalkerTurnsAndStepsByTheDraws) {
  TWorld W;
  TLcfEventPageItem& Page = W.AddEvent(5, 5);
  Page.MoveType = 1;
  Page.MoveFrequency = 8;  // no wait between moves
  Page.Direction = C::Down;
  W.Draws = {0};  // the move interval: (0 + 3) x 0 / 5
  W.Enter(10, 10);
  TLcfgEventItem& Event = *W.Map->Events.Items(0);
  W.Draws = {2, 0};  // turn right from down: left, then step; the next interval
  W.Frame();
  EXPECT_EQ(Event.Facing, C::Left);
  // Facing Left, the step goes from (5, 5) to (4, 5) in the same frame.
  EXPECT_EQ(std::pair(Event.X, Event.Y), std::pair(4, 5));
  W.WalkOut();
  while (Event.MoveLeft > 0) W.Frame();
  W.Draws = {9, 0};  // no step this time; the stop counter drawn anew
  W.Frame();
  EXPECT_EQ(std::pair(Event.X, Event.Y), std::pair(4, 5));
}

// A save holds an event's own values, which its moves, routes and commands may have set apart
// from its page. A value equal to its default is left out of the file; it must still load as
// that value, not as the page's.
TEST(MapEvents, ALoadGivesBackTheSavedEventNotItsPagesValues) {
  struct TCase {
    const char* What;
    std::function<void(TLcfgEventItem&)> Set;
    std::function<bool(const TLcfgEventItem&)> Holds;
  };
  const TCase Cases[] = {
      {"facing unlocked", [](TLcfgEventItem& E) { E.FacingLocked = false; },
       [](const TLcfgEventItem& E) { return !E.FacingLocked; }},
      {"no sprite file", [](TLcfgEventItem& E) { E.SpriteFile.clear(); },
       [](const TLcfgEventItem& E) { return E.SpriteFile.empty(); }},
      {"sprite index 0", [](TLcfgEventItem& E) { E.SpriteIndex = 0; },
       [](const TLcfgEventItem& E) { return E.SpriteIndex == 0; }},
      {"opaque", [](TLcfgEventItem& E) { E.Transparency = 0; },
       [](const TLcfgEventItem& E) { return E.Transparency == 0; }},
      {"frequency 2", [](TLcfgEventItem& E) { E.Frequency = 2; },
       [](const TLcfgEventItem& E) { return E.Frequency == 2; }},
      {"pattern 1", [](TLcfgEventItem& E) { E.Pattern = 1; },
       [](const TLcfgEventItem& E) { return E.Pattern == 1; }},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    TWorld W;
    TAuroraBitmap Sheet;
    Sheet.Reset(8, 288, 256);
    W.Dir.Write("CharSet/Objects.png", WritePng(Sheet));
    TLcfEventPageItem& Page = W.AddEvent(4, 4);
    Page.CharSetName = "Objects";
    Page.CharSetIndex = 3;
    Page.Transparent = 1;
    Page.MoveFrequency = 5;
    Page.AnimationType = uint8_t(TAnimationType::FixedPattern);  // which also fixes the facing
    Page.Pattern = 0;
    W.Enter(10, 10);
    TLcfgEventItem& Event = *W.Map->Events.Items(0);
    ASSERT_EQ(Event.PageId(), 1);
    // Each case first checks that the page gives a different value, so a load that fell back to
    // the page would fail.
    ASSERT_FALSE(C.Holds(Event)) << "the page sets it otherwise";
    C.Set(Event);
    TByteWriter Out;
    Event.SaveToStream(Out);

    // A fresh event with the same id and no map setup, so its values can come only from the stream
    // and its defaults.
    TLcfgEventItem Loaded(Event.Id());
    TByteReader In(Out.Bytes());
    Loaded.LoadFromStream(In);
    EXPECT_TRUE(C.Holds(Loaded));
    EXPECT_EQ(Loaded.PageId(), 1);
    // Saving the loaded event again must give the same bytes, so a value equal to its default
    // stays left out on the second save too.
    TByteWriter Again;
    Loaded.SaveToStream(Again);
    EXPECT_EQ(Again.Bytes(), Out.Bytes());
  }
}

// The wait between an event's moves is not saved: a load draws it from the page, as the page's
// arrival does, whatever frequency a route left the event with.
TEST(MapEvents, ALoadedEventWaitsBetweenMovesAsItsPageSays) {
  TWorld W;
  TLcfEventPageItem& Page = W.AddEvent(5, 5);
  Page.MoveType = uint8_t(TEventMoveType::UpAndDown);
  Page.MoveFrequency = 8;  // no wait between moves
  Page.Direction = C::Down;
  W.Enter(10, 10);
  TLcfgEventItem& Event = *W.Map->Events.Items(0);
  Event.Frequency = 1;  // slowed down by a route since
  TByteWriter Out;
  Event.SaveToStream(Out);
  TByteReader In(Out.Bytes());
  Event.LoadFromStream(In);
  ASSERT_EQ(Event.Frequency, 1);
  // The page's frequency 8 gives no wait, so the first frame steps down from (5, 5) to (5, 6) even
  // though Frequency still reads 1.
  W.Frame();
  EXPECT_EQ(std::pair(Event.X, Event.Y), std::pair(5, 6));
}

}  // namespace
