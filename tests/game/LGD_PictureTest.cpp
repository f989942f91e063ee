// Pictures: the halves of a picture with a transparent colour, moves over time, pictures fixed
// to the map, rotation winding down to upright, and the list's save record.
#include "game/LGD_Picture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>
#include <string>

#include "data/CatalogStream.h"
#include "game/LGD_Screen.h"
#include "tests/data/HandBytes.h"
#include "tests/game/ScreenTestKit.h"

namespace {

class PictureTest : public GameFolderTest {
 protected:
  void SetUp() override {
    GameFolderTest::SetUp();
    // Row y of "Rows" holds index y + 1 everywhere: a sheet tells which rows it kept.
    WriteImage("Picture", "Rows", 8, 5, [](int, int Y) { return uint8_t(Y + 1); });
    // A 40 by 20 image of one index, 9, used wherever only the lit area matters.
    WriteImage("Picture", "Plain", 40, 20, [](int, int) { return uint8_t(9); });
    Screen = MakeRecord<TLcfgScreen>();
  }
  // Shown at (X, Y) unzoomed, opaque, neutral tone.
  static void ShowPlain(TLcfgPictureItem& P, const std::string& File, double X, double Y, bool Fixed = false,
                        int Effect = 0, int Power = 0) {
    P.Show(File, X, Y, Fixed, 100, 0, 0, false, 100, 100, 100, 100, Effect, Power);
  }
  // Index of each row of Sheet at column 0.
  static std::vector<int> Rows(TAuroraSheet& Sheet) {
    std::vector<int> R;
    for (int Y = 0; Y < Sheet.Height(); ++Y) R.push_back(Sheet.ScanLine(Y)[0]);
    return R;
  }

  // Pictures shared by the tests, each test taking its own numbers out of it.
  TLcfgPicture Pictures;
  std::unique_ptr<TLcfgScreen> Screen;
};

// ---- halves

TEST_F(PictureTest, TransparentColourSplitsAnOddHeightImageWithTheExtraRowBelow) {
  TLcfgPictureItem& P = Pictures.GetItem(1);
  // With the transparent colour the 5-row image is split into a top sheet of rows 0-1 (5 / 2 = 2)
  // and a bottom sheet of rows 2-4. Each sheet keeps the full height, with zeros where the other
  // half's rows are.
  P.Show("Rows", 160, 120, false, 100, 0, 0, true, 100, 100, 100, 100, 0, 0);
  EXPECT_EQ(Rows(P.UpperSheet()), (std::vector<int>{1, 2, 0, 0, 0}));
  EXPECT_EQ(Rows(P.LowerSheet()), (std::vector<int>{0, 0, 3, 4, 5}));
  EXPECT_TRUE(P.UpperSheet().Transparent());

  // Shown again without the colour, the upper sheet holds all 5 rows and the lower sheet is not
  // transparent.
  ShowPlain(P, "Rows", 160, 120);
  EXPECT_EQ(Rows(P.UpperSheet()), (std::vector<int>{1, 2, 3, 4, 5})) << "whole without the colour";
  EXPECT_FALSE(P.LowerSheet().Transparent());
}

TEST_F(PictureTest, EachHalfFadesByItsOwnTransparency) {
  // Rows 0-1 of the 5-row picture are drawn at y 118-119, rows 2-4 at 120-122.
  struct TCase {
    const char* Name;
    int Top, Bottom;
    bool Transparent;
    bool TopShown, BottomShown;
  };
  // Transparency 100 hides a half. Without the colour the top value applies to the whole picture
  // and the bottom value is ignored.
  const TCase Cases[] = {
      {"top hidden", 100, 0, true, false, true},
      {"bottom hidden", 0, 100, true, true, false},
      {"without the colour the bottom value does nothing", 0, 100, false, true, true},
      {"without the colour the top value hides all", 100, 0, false, false, false},
  };
  TAuroraBoard Board;
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TLcfgPictureItem& P = Pictures.GetItem(4);
    P.Show("Rows", 160, 120, false, 100, C.Top, C.Bottom, C.Transparent, 100, 100, 100, 100, 0, 0);
    P.Draw(BlackScreen(Board), *Screen);
    EXPECT_EQ(Lit(Board, 160, 118), C.TopShown);
    EXPECT_EQ(Lit(Board, 160, 121), C.BottomShown);
  }
  // An erased picture draws nothing at all.
  Pictures.GetItem(4).Erase();
  Pictures.GetItem(4).Draw(BlackScreen(Board), *Screen);
  EXPECT_EQ(LitCount(Board), 0) << "an erased picture";
}

// ---- moves

TEST_F(PictureTest, MoveArrivesWhenItsFramesRunOut) {
  // A move of 0 or 1 frames arrives on the first update; one of 12 arrives on the 12th and not
  // before.
  for (int Frames : {0, 1, 12}) {
    SCOPED_TRACE(Frames);
    TLcfgPictureItem& P = Pictures.GetItem(2);
    ShowPlain(P, "Plain", 10, 20);
    // Arguments after the position run magnification, top and bottom transparency, red, green,
    // blue, saturation, effect, its power and frames; the expectations below read them in that
    // order.
    P.Move(110, -20, 200, 30, 60, 0, 50, 150, 200, 0, 0, Frames);
    for (int I = 1; I < std::max(Frames, 1); ++I) {
      P.Update();
      EXPECT_NE(P.X, 110) << "arrived early, after " << I;
    }
    P.Update();
    EXPECT_EQ(P.X, 110);
    EXPECT_EQ(P.Y, -20);
    EXPECT_EQ(P.Magnification, 200);
    EXPECT_EQ(P.TopTransparency, 30);
    EXPECT_EQ(P.BottomTransparency, 60);
    EXPECT_EQ(P.Green, 50);
    EXPECT_EQ(P.Saturation, 200);
  }
}

TEST_F(PictureTest, PicturesFixedToTheMapScrollWithIt) {
  TLcfgPictureItem& Fixed = Pictures.GetItem(1);
  TLcfgPictureItem& Loose = Pictures.GetItem(2);
  ShowPlain(Fixed, "Plain", 100, 100, true);
  ShowPlain(Loose, "Plain", 100, 100, false);
  // 256 units of scroll are 16 pixels and 128 are 8, so the fixed picture goes from 100 to 116
  // across and from 100 to 92 down; the loose one stays where it was.
  Pictures.ScrollLeft(256);  // the view moves 16 pixels left: the map's contents move right
  Pictures.ScrollDown(128);
  EXPECT_EQ(Fixed.X, 116);
  EXPECT_EQ(Fixed.Y, 92);
  EXPECT_EQ(Loose.X, 100);
  EXPECT_EQ(Loose.Y, 100);

  // A move fixed to the map aims at a point of the map: scrolling during the move carries the
  // target along, and a new move keeps what is left of the old one.
  Fixed.Move(200, 92, 100, 0, 0, 100, 100, 100, 100, 0, 0, 10);
  // Each ScrollRight(16) moves the fixed picture and its target 1 pixel left, so five of them
  // leave the target at 200 - 5 = 195.
  for (int I = 0; I < 5; ++I) {
    Fixed.Update();
    Pictures.ScrollRight(16);
  }
  EXPECT_EQ(Fixed.TargetX, 195);
  const double Now = Fixed.X;
  // The new move starts from where the picture is now, not from the old start.
  Fixed.Move(200, 92, 100, 0, 0, 100, 100, 100, 100, 0, 0, 5);
  EXPECT_EQ(Fixed.StartX, Now);
  for (int I = 0; I < 5; ++I) Fixed.Update();
  // With no scrolling during the new move, the picture ends at 200 plus the offset 195 - Now, the
  // part of the old move left when the new one began.
  EXPECT_DOUBLE_EQ(Fixed.X, 200 + (195 - Now));
}

TEST_F(PictureTest, WaveDiesDownOverAMoveWithoutEffect) {
  TLcfgPictureItem& P = Pictures.GetItem(3);
  // A wave of power 6, moved to effect 0 with power 0 over 4 frames.
  ShowPlain(P, "Plain", 160, 120, false, TLcfgPictureItem::EffectWave, 6);
  P.Move(160, 120, 100, 0, 0, 100, 100, 100, 100, 0, 0, 4);
  for (int I = 0; I < 4; ++I) P.Update();
  // The effect keeps its kind while its power runs down to 0, and the wave counter still advanced,
  // 32 in the four frames.
  EXPECT_EQ(P.Effect, TLcfgPictureItem::EffectWave);
  EXPECT_EQ(P.EffectPower, 0);
  EXPECT_EQ(P.WaveCounter, 32);
}

// ---- rotation

TEST_F(PictureTest, RotationTurnsOncePerTurnOfItsSpeed) {
  TLcfgPictureItem& P = Pictures.GetItem(5);
  // Speed 8 at double size: 32 frames turn 8 * 32 = 256, a full turn.
  P.Show("Plain", 160, 120, false, 200, 0, 0, false, 100, 100, 100, 100, TLcfgPictureItem::EffectRotation, 8);
  for (int I = 0; I < 32; ++I) P.Update();
  // The phase is not wrapped: it reads 256, not 0.
  EXPECT_EQ(std::fmod(P.EffectPhase, 256), 0);
  EXPECT_EQ(P.EffectPhase, 256);
}

TEST_F(PictureTest, SwitchedOffRotationFinishesItsTurnAndRestsUpright) {
  struct TCase {
    int Speed;
    int Turned;  // frames of turning before the switch
  };
  // Speeds of both signs, some at or past a full turn before the switch, and one speed of 100,
  // above half a turn a frame.
  const TCase Cases[] = {{8, 5}, {-8, 5}, {5, 3}, {-3, 11}, {8, 32}, {-7, 40}, {100, 1}};
  TAuroraBoard Board;
  for (const TCase& C : Cases) {
    SCOPED_TRACE(testing::Message() << "speed " << C.Speed << " after " << C.Turned);
    TLcfgPictureItem& P = Pictures.GetItem(6);
    ShowPlain(P, "Plain", 160, 120, false, TLcfgPictureItem::EffectRotation, C.Speed);
    for (int I = 0; I < C.Turned; ++I) P.Update();
    // A move of 0 frames with effect 0 switches the rotation off at once.
    P.Move(160, 120, 100, 0, 0, 100, 100, 100, 100, 0, 0, 0);
    ASSERT_EQ(P.Effect, TLcfgPictureItem::EffectNone);
    // It goes on the way it turned, never back, and comes to rest within one turn.
    const double Direction = C.Speed > 0 ? 1 : -1;
    double Turn = 0;
    int Frames = 0;
    // 300 frames is a cap, so a rotation that never stops fails the test rather than hanging.
    while (P.EffectPower != 0 && Frames < 300) {
      const double Before = P.EffectPhase;
      P.Update();
      // The phase change is turned into a step in the direction of turning, taken modulo 256, so a
      // step backward shows up as a value near 256 and fails the check below.
      const int Step = ((int(std::lround((P.EffectPhase - Before) * Direction)) % 256) + 256) % 256;
      EXPECT_LE(Step, std::abs(C.Speed)) << "turned back at frame " << Frames;
      Turn += std::abs(C.Speed);
      ++Frames;
    }
    // From where it was switched off it turns at most one full turn plus one step before it stops.
    EXPECT_LE(Turn, 256 + std::abs(C.Speed));
    EXPECT_EQ(P.EffectPhase, 0);
    for (int I = 0; I < 10; ++I) P.Update();
    EXPECT_EQ(P.EffectPhase, 0) << "it moved again";
  }
}

TEST_F(PictureTest, RotationSwitchedOffOverALongMoveKeepsTurningThenStopsUprightByItsEnd) {
  TLcfgPictureItem& P = Pictures.GetItem(7);
  ShowPlain(P, "Plain", 160, 120, false, TLcfgPictureItem::EffectRotation, 8);
  for (int I = 0; I < 3; ++I) P.Update();
  // Rotation is switched off over 100 frames, more than the 32 a full turn takes at speed 8.
  P.Move(160, 120, 100, 0, 0, 100, 100, 100, 100, 0, 0, 100);
  for (int I = 0; I < 60; ++I) P.Update();
  EXPECT_NE(P.EffectPower, 0) << "still turning with 40 frames to go";
  for (int I = 0; I < 40; ++I) P.Update();
  EXPECT_EQ(P.EffectPhase, 0);
  EXPECT_EQ(P.EffectPower, 0);
}

// While a switched-off rotation still has more than a turn's frames of its move left, each frame
// takes the phase to within half a turn of upright (whole turns rounded halves to even) before
// the step: that is the phase a save then holds.
TEST_F(PictureTest, RotationSwitchedOffOverALongMoveKeepsItsPhaseNearUpright) {
  struct TCase {
    int Speed;
    double Phase;
    double Next;
  };
  // Speed 8 at phase 200: 200 / 256 rounds to 1, the phase becomes -56, plus the step gives -48.
  // At 128 (exactly half) and 640 (2.5 turns) the halves round to even, 0 and 2, giving 136 both
  // times; at 384 (1.5) rounding to 2 gives -128, then -120.
  const TCase Cases[] = {{8, 100, 108}, {8, 200, -48},  {8, 128, 136},    {8, 384, -120},
                         {8, 640, 136}, {-8, -200, 48}, {-8, -128, -136}, {-8, 300, 36}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(testing::Message() << "speed " << C.Speed << " phase " << C.Phase);
    TLcfgPictureItem& P = Pictures.GetItem(8);
    ShowPlain(P, "Plain", 160, 120, false, TLcfgPictureItem::EffectRotation, C.Speed);
    P.Move(160, 120, 100, 0, 0, 100, 100, 100, 100, 0, 0, 100);
    P.EffectPhase = C.Phase;
    P.Update();
    EXPECT_EQ(P.EffectPhase, C.Next);
  }
}

// ---- the list and its save record

TEST_F(PictureTest, PicturesDrawInAscendingOrderSoTheHigherNumberCoversTheLower) {
  // Three pictures of their own colours overlapping at (160, 120); only 1 and 2 reach (145, 112).
  WriteImage("Picture", "Other", 40, 20, [](int, int) { return uint8_t(60); });
  WriteImage("Picture", "Third", 8, 8, [](int, int) { return uint8_t(120); });
  ShowPlain(Pictures.GetItem(1), "Plain", 160, 120);
  ShowPlain(Pictures.GetItem(2), "Other", 150, 120);
  ShowPlain(Pictures.GetItem(50), "Third", 160, 120);
  // What each picture draws alone on a black screen.
  TAuroraBoard Board;
  // Draws only the picture Number on a cleared board and reads the pixel at (X, Y).
  const auto Alone = [&](int Number, int X, int Y) {
    Pictures.GetItem(Number).Draw(BlackScreen(Board), *Screen);
    return Board.ScanLine(Y)[X];
  };
  // Each picture's own colour is read first, so the checks after DrawAll can tell which picture
  // covered which.
  const uint16_t Second = Alone(2, 145, 112), Top = Alone(50, 160, 120);
  ASSERT_NE(Second, Alone(1, 145, 112));
  ASSERT_NE(Top, Alone(2, 160, 120));
  Pictures.DrawAll(BlackScreen(Board), *Screen);
  EXPECT_EQ(Board.ScanLine(112)[145], Second) << "picture 2 over picture 1";
  EXPECT_EQ(Board.ScanLine(120)[160], Top) << "picture 50 over both";
}

TEST_F(PictureTest, ListHoldsExactlyPictures1To50) {
  EXPECT_EQ(Pictures.Count(), 50);
  // 0, 51 and -1 are outside the list, and each fails the same assertion in GetItem.
  for (int32_t Number : {0, 51, -1}) {
    SCOPED_TRACE(Number);
    EXPECT_EQ(testkit::MessageOf([&] { Pictures.GetItem(Number); }),
              "Assertion failure (LGD_Picture, line 526)");
  }
  ShowPlain(Pictures.GetItem(50), "Plain", 1, 1);
  // A reset keeps 50 pictures but empties the one that was shown.
  Pictures.Reset();
  EXPECT_EQ(Pictures.Count(), 50);
  EXPECT_TRUE(Pictures.GetItem(50).FileName.empty());
}

TEST_F(PictureTest, MovingRotatingPictureResumesAfterALoad) {
  TLcfgPictureItem& P = Pictures.GetItem(9);
  // A fixed, transparent-coloured rotating picture, moving over 60 frames, is stopped 25 frames in
  // so that the save holds a move and a turn both under way.
  P.Show("Rows", 40, 50, true, 100, 10, 80, true, 100, 100, 100, 100, TLcfgPictureItem::EffectRotation, 6);
  P.Move(200, 150, 150, 40, 0, 50, 100, 100, 100, TLcfgPictureItem::EffectRotation, 10, 60);
  for (int I = 0; I < 25; ++I) P.Update();

  TLcfgPicture Loaded;
  RoundTrip(Pictures, Loaded);
  TLcfgPictureItem& Q = Loaded.GetItem(9);
  // The lower sheet holds rows 2-4 again, so the loaded picture is split by its transparent colour
  // once more.
  EXPECT_EQ(Rows(Q.LowerSheet()), (std::vector<int>{0, 0, 3, 4, 5})) << "image loaded and split again";
  // 25 frames before the save and 40 after make 65, past the move's 60, so both copies must arrive
  // at the same values frame by frame.
  for (int I = 0; I < 40; ++I) {
    P.Update();
    Q.Update();
    ASSERT_DOUBLE_EQ(Q.X, P.X) << I;
    ASSERT_DOUBLE_EQ(Q.EffectPhase, P.EffectPhase) << I;
    ASSERT_DOUBLE_EQ(Q.EffectPower, P.EffectPower) << I;
    ASSERT_DOUBLE_EQ(Q.Magnification, P.Magnification) << I;
  }
  EXPECT_EQ(Q.X, 200);
  EXPECT_EQ(Q.EffectPower, 10);
  TAuroraBoard A, B;
  P.Draw(BlackScreen(A), *Screen);
  Q.Draw(BlackScreen(B), *Screen);
  // 320 * 240 is the board's pixel count; both boards have to match pixel for pixel.
  EXPECT_TRUE(std::equal(A.Bits(), A.Bits() + 320 * 240, B.Bits())) << "drawn alike";
  EXPECT_GT(LitCount(B), 0);
}

TEST_F(PictureTest, LoadOverShownPicturesLeavesOnlyTheStoredOnes) {
  using namespace hand;
  for (const int32_t Number : {4, 5, 6}) ShowPlain(Pictures.GetItem(Number), "Plain", 30, 40);
  Pictures.GetItem(6).Move(90, 90, 150, 40, 0, 50, 100, 100, 100, 0, 0, 60);
  // Only pictures 5 and 7 are stored: 5 with one field (target magnification 120, as the table
  // below expects) and 7 with just a file name.
  const Bytes Stored = hand::List({{5, Int(33, 120) + End}, {7, Str(1, "Plain") + End}});
  TByteReader Reader(Stored);
  Pictures.LoadFromStream(Reader);
  struct TCase {
    int32_t Number;
    const char* File;
    int32_t TargetMagnification;
    bool Sheets;
  };
  // Pictures 4 and 6 were shown but are not stored, so the load clears them, the move on 6
  // included; 5 has no file and so no sheets; 7 loads Plain and its sheets.
  for (const TCase& C : {TCase{4, "", 100, false}, TCase{5, "", 120, false}, TCase{6, "", 100, false},
                         TCase{7, "Plain", 100, true}}) {
    SCOPED_TRACE(C.Number);
    TLcfgPictureItem& P = Pictures.GetItem(C.Number);
    EXPECT_EQ(P.FileName, C.File);
    EXPECT_EQ(P.X, 0);
    EXPECT_EQ(P.FramesLeft, 0);
    EXPECT_EQ(P.TargetMagnification, C.TargetMagnification);
    EXPECT_EQ(P.UpperSheet().Width() > 0, C.Sheets);
    EXPECT_EQ(P.LowerSheet().Width() > 0, C.Sheets);
  }
}

TEST_F(PictureTest, LoadSkipsNumbersOutsideTheListAndEmptiesItOnError) {
  using namespace hand;
  const Bytes Named = Str(1, "Plain") + End;
  const Bytes Moved = Blk(4, Bytes{0, 0, 0, 0, 0, 0, 0x59, 0x40}) + End;  // x = 100.0
  {
    // Numbers 0, 51 and 4000 are outside the list and skipped without stopping the load, so 3 and
    // 50 still load after them.
    const Bytes Stored = hand::List({{0, Named}, {3, Moved}, {51, Named}, {4000, Named}, {50, Named}});
    TByteReader Reader(Stored);
    Pictures.LoadFromStream(Reader);
    EXPECT_EQ(Pictures.Count(), 50);
    EXPECT_EQ(Pictures.GetItem(3).X, 100) << "a picture after a stray one";
    EXPECT_EQ(Pictures.GetItem(50).FileName, "Plain");
    EXPECT_GT(Pictures.GetItem(50).LowerSheet().Width(), 0);
    for (int32_t N = 1; N < 50; ++N) EXPECT_TRUE(Pictures.GetItem(N).FileName.empty()) << N;
  }
  {
    // A wave counter at the end of its range goes on waving.
    const Bytes Waving = Str(1, "Plain") + Int(15, 2) + Int(53, INT32_MAX) + End;
    const Bytes Stored = hand::List({{8, Waving}});
    TByteReader Reader(Stored);
    Pictures.LoadFromStream(Reader);
    TLcfgPictureItem& P = Pictures.GetItem(8);
    P.Update();
    // Only the low 8 bits of the counter are compared, against INT32_MAX plus 8, and the picture
    // must still draw.
    EXPECT_EQ(P.WaveCounter & 255, (INT32_MAX + int64_t(8)) & 255);
    TAuroraBoard Board;
    P.Draw(BlackScreen(Board), *Screen);
    EXPECT_GT(LitCount(Board), 0);
  }
  {
    Bytes Cut = hand::List({{2, Named}});
    // Dropping the last byte cuts the record short: the load throws and leaves the list with no
    // pictures.
    Cut.pop_back();
    TByteReader Reader(Cut);
    EXPECT_THROW(Pictures.LoadFromStream(Reader), EReadError);
    EXPECT_EQ(Pictures.Count(), 0);
  }
  {
    // A picture the game folder holds but cannot read fails the load. (One it does not hold at
    // all is the slot left empty: a save from an older version of the game.)
    Dir.Write("Game/Picture/Broken.png", Bytes{0x89, 'P', 'N', 'G'});
    const Bytes Unreadable = hand::List({{2, Str(1, "Broken") + End}});
    TByteReader Reader(Unreadable);
    EXPECT_ANY_THROW(Pictures.LoadFromStream(Reader));
    EXPECT_EQ(Pictures.Count(), 0);
  }
}

}  // namespace

TEST_F(PictureTest, ClearSetsTheFieldsAsTheTableDoesAndLeavesTheSheets) {
  // Every stored field of a picture gathered into one tuple, so two pictures compare in one check.
  const auto Fields = [](const TLcfgPictureItem& P) {
    return std::make_tuple(P.FileName, P.StartX, P.StartY, P.X, P.Y, P.FixedToMap, P.Magnification,
                           P.TopTransparency, P.BottomTransparency, P.TransparentColor, P.Red, P.Green,
                           P.Blue, P.Saturation, P.Effect, P.EffectPower, P.TargetX, P.TargetY,
                           P.TargetMagnification, P.TargetTopTransparency, P.TargetBottomTransparency,
                           P.TargetRed, P.TargetGreen, P.TargetBlue, P.TargetSaturation, P.TargetEffectPower,
                           P.FramesLeft, P.EffectPhase, P.WaveCounter);
  };
  // Pictures as shown and moved in different ways, one of them with every number off its range.
  const auto Shown = [](TLcfgPictureItem& P, int Case) {
    // Cases differ in position, fixing (odd cases), effect (Case % 3), power and frames already
    // updated, so each case starts from another state.
    ShowPlain(P, "Plain", 10 + Case, -7.5 * Case, Case % 2 == 1, Case % 3, 40 + Case);
    P.Move(3, 4, 150, 20, 30, 0, 200, 50, 70, (Case + 1) % 3, 9, 20 + Case);
    for (int I = 0; I < Case; ++I) P.Update();
    // Only case 3 goes on to put every field out of range: an over-long name, NaN, huge values,
    // INT_MIN, INT_MAX and -1.
    if (Case != 3) return;
    P.FileName = std::string(40, 'x');
    P.StartX = P.StartY = P.X = P.Y = P.TargetX = P.TargetY = P.EffectPhase = P.EffectPower = NAN;
    P.Magnification = P.TopTransparency = P.BottomTransparency = -1e300;
    P.Red = P.Green = P.Blue = P.Saturation = 1e300;
    P.FixedToMap = P.TransparentColor = true;
    P.Effect = P.TargetMagnification = P.TargetTopTransparency = P.TargetBottomTransparency = INT_MIN;
    P.TargetRed = P.TargetGreen = P.TargetBlue = P.TargetSaturation = INT_MAX;
    P.TargetEffectPower = P.FramesLeft = P.WaveCounter = -1;
  };
  for (int Case = 0; Case < 4; ++Case) {
    SCOPED_TRACE(Case);
    TLcfgPictureItem Fast(1), Reference(1);
    Shown(Fast, Case);
    Shown(Reference, Case);
    Fast.Clear();
    // The qualified call runs TCatalogRecord's Clear rather than the picture's own, giving the
    // fields the reference the picture's Clear has to match.
    Reference.TCatalogRecord::Clear();
    EXPECT_EQ(Fields(Fast), Fields(Reference));
    TByteWriter FastBytes, ReferenceBytes;
    Fast.SaveToStream(FastBytes);
    Reference.SaveToStream(ReferenceBytes);
    // The cleared pictures must also save to identical bytes.
    EXPECT_EQ(FastBytes.Bytes(), ReferenceBytes.Bytes());
    // Clear leaves the sheets alone: both still have the 40 by 20 size of Plain.
    EXPECT_EQ(Fast.UpperSheet().Width(), 40);
    EXPECT_EQ(Fast.LowerSheet().Height(), 20);
  }
}
