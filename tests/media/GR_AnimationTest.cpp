/*
 * Exercises TLcfAnimationGraphic through TestAnimation, a source whose timings and cells are plain
 * vectors the tests change freely, and through TLcfAnimationRecordSource, which reads the same
 * views out of a database record. SetAnimation builds flash and shake tables from the timings and
 * loads the sheet image from the game folder. The tests then read those tables per frame, apply
 * them to sheets, send each frame's sounds to a recording player hook, and draw cells and frames
 * onto a 320 × 240 board, checking pixels. Sound calls land in the global PlayedSounds, so the
 * fixture clears it before each test.
 */
#include "media/GR_Animation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/LD_Animation.h"
#include "tests/data/EditionGuard.h"
#include "tests/media/GraphicTestKit.h"

using namespace graphictest;

namespace {

// An animation record held in plain lists.
struct TestAnimation : TLcfAnimationSource {
  std::string File;
  bool Large = false;
  struct Timing {
    int32_t Frame;
    std::string Sound;
    int32_t Scope = 0, Red = 31, Green = 31, Blue = 31, Strength = 31, Shake = 0;
  };
  std::vector<Timing> Timings;
  // Twenty empty frames by default, which fixes FrameCount at 20 unless a test resizes it.
  std::vector<std::vector<TLcfAnimationCellView>> Frames =
      std::vector<std::vector<TLcfAnimationCellView>>(20);

  const std::string& SheetFile() const override { return File; }
  bool LargeCells() const override { return Large; }
  int32_t FrameCount() const override { return int32_t(Frames.size()); }
  int32_t TimingCount() const override { return int32_t(Timings.size()); }
  // SoundVolume is 80 plus the timing's index, so a recorded volume tells which timing played,
  // e.g. 82 for the third.
  void GetTiming(int32_t Index, TLcfAnimationTimingView& T) const override {
    const Timing& S = Timings.at(size_t(Index));
    T = {};
    T.Frame = S.Frame;
    T.SoundName = S.Sound;
    T.SoundVolume = 80 + Index;
    T.SoundTempo = 120;
    T.SoundBalance = 40;
    T.FlashScope = S.Scope;
    T.FlashRed = S.Red, T.FlashGreen = S.Green, T.FlashBlue = S.Blue, T.FlashStrength = S.Strength;
    T.Shake = S.Shake;
  }
  int32_t CellCount(int32_t Frame) const override { return int32_t(Frames.at(size_t(Frame)).size()); }
  void GetCell(int32_t Frame, int32_t Index, TLcfAnimationCellView& C) const override {
    C = Frames.at(size_t(Frame)).at(size_t(Index));
  }
};

struct Played {
  std::string File;
  int32_t Volume, Speed, Balance;
};
std::vector<Played> PlayedSounds;
// Has ChoralePlaySoundEx's parameter list, records every call in PlayedSounds and returns -1.
int32_t RecordSound(const char* File, int32_t Volume, int32_t Speed, int32_t Balance) {
  PlayedSounds.push_back({File, Volume, Speed, Balance});
  return -1;
}

// A pattern that tells pixels apart within a cell and from cell to cell; index 0 here and there.
uint8_t Pattern(int X, int Y) {
  // Pattern(0, 0) is 0 and Pattern(1, 0) is 1 × 7 % 251 + 1 = 8; values off the zero diagonal stay
  // in 1 to 251, so flipped or shifted pixels show up.
  return (X + 2 * Y) % 13 == 0 ? uint8_t(0) : uint8_t((X * 7 + Y * 3) % 251 + 1);
}

class AnimationGraphicTest : public GameFolderTest {
 protected:
  void SetUp() override {
    GameFolderTest::SetUp();
    // PlayedSounds is global, so it is emptied before the graphic's hook starts recording.
    PlayedSounds.clear();
    Graphic.SetSoundPlayer(RecordSound);
    Board.SetSize(320, 240);
  }
  TestAnimation Anim;
  TLcfAnimationGraphic Graphic;
  TAuroraBoard Board;
};

}  // namespace

// One target-scope timing at frame 1 with strength 12 fills table entries 0 to 5 with 12 × 7/6 =
// 14 down to 12 × 2/6 = 4, then 0, and sets shake 1 over the same six entries.
TEST_F(AnimationGraphicTest, FlashTablesFadeOverSixFrames) {
  Anim.Timings = {{1, "(OFF)", 1, 10, 20, 30, 12, 1}};
  Graphic.SetAnimation(&Anim, false, false);
  const int Strengths[] = {14, 12, 10, 8, 6, 4, 0};
  for (int F = 0; F < 7; ++F) {
    const TAnimationFlash Expected = F < 6 ? TAnimationFlash{10, 20, 30, Strengths[F]} : TAnimationFlash{};
    EXPECT_EQ(Graphic.GetTargetFlash(F), Expected) << F;
    EXPECT_EQ(Graphic.GetScreenFlash(F), TAnimationFlash{}) << F;
    EXPECT_EQ(Graphic.GetShake(F), F < 6 ? 1 : 0) << F;
  }

  // Later timings overwrite earlier ones, shake included; the screen table is apart; strength
  // is capped at 31 and the table ends 10 frames after the last frame.
  Anim.Frames.resize(3);
  // Timings apply in list order, not frame order: the frame-0 screen timing, listed after the
  // frame-3 one, overwrites entries 2 to 4 with 8, 6 and 4, leaving 4, 3 and 2 of the frame-3
  // timing at entries 5 to 7, and its shake 0 clears entries 0 to 4. With three frames the table
  // has 13 entries, so the frame-13 timing lands in the last one and the one at 2147483647 in
  // none.
  Anim.Timings = {{1, "", 1, 1, 1, 1, 30, 2}, {3, "", 2, 5, 6, 7, 6, 0},
                  {4, "", 1, 2, 2, 2, 60, 1}, {0, "", 2, 9, 9, 9, 12, 0},
                  {13, "", 1, 3, 3, 3, 6, 2}, {2147483647, "", 1, 3, 3, 3, 2147483647, 2}};
  Graphic.SetAnimation(&Anim, false, false);
  const TAnimationFlash Target[] = {{1, 1, 1, 31},
                                    {1, 1, 1, 30},
                                    {1, 1, 1, 25},
                                    {2, 2, 2, 31},
                                    {2, 2, 2, 31},
                                    {2, 2, 2, 31},
                                    {2, 2, 2, 31},
                                    {2, 2, 2, 30},
                                    {2, 2, 2, 20},
                                    {},
                                    {},
                                    {},
                                    {3, 3, 3, 7}};
  const TAnimationFlash Screen[] = {{9, 9, 9, 12}, {9, 9, 9, 10}, {9, 9, 9, 8},
                                    {9, 9, 9, 6},  {9, 9, 9, 4},  {5, 6, 7, 4},
                                    {5, 6, 7, 3},  {5, 6, 7, 2},  {}};
  const int Shake[] = {0, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 2};
  for (int F = 0; F < 13; ++F) {
    SCOPED_TRACE(F);
    EXPECT_EQ(Graphic.GetTargetFlash(F), Target[F]);
    EXPECT_EQ(Graphic.GetScreenFlash(F), F < 9 ? Screen[F] : TAnimationFlash{});
    EXPECT_EQ(Graphic.GetShake(F), Shake[F]);
  }
  // Negative frames, the end of the table, a far frame and the lowest int all read as empty.
  for (int F : {-1, 13, 1000, -2147483647 - 1}) {
    EXPECT_EQ(Graphic.GetTargetFlash(F), TAnimationFlash{}) << F;
    EXPECT_EQ(Graphic.GetScreenFlash(F), TAnimationFlash{}) << F;
    EXPECT_EQ(Graphic.GetShake(F), 0) << F;
  }

  // Without timings the tables are there, all zero.
  Graphic.SetAnimation(&Anim, false, true);
  EXPECT_EQ(Graphic.GetTargetFlash(0), TAnimationFlash{});
  EXPECT_EQ(Graphic.GetShake(3), 0);
}

// The timing at frame 2 is entry 1 with strength 12 × 7/6 = 14 on the sheet's second color
// control; the table has 20 + 10 = 30 entries, so 29 is the last and 30 is outside, which resets
// the control, putting tone red back to 100.
TEST_F(AnimationGraphicTest, FrameFlashGoesOnTheSecondControl) {
  Anim.Timings = {{2, "", 2, 4, 5, 6, 12, 0}};
  Graphic.SetAnimation(&Anim, false, false);
  TAuroraSheet Sheet;
  Graphic.ApplyFrameFlash(Sheet, 1);
  EXPECT_EQ(Sheet.ColorControl2().FlashRed(), 4);
  EXPECT_EQ(Sheet.ColorControl2().FlashBlue(), 6);
  EXPECT_EQ(Sheet.ColorControl2().FlashStrength(), 14);
  Graphic.ApplyFrameFlash(Sheet, 29);  // the last entry: 20 frames + 10
  EXPECT_EQ(Sheet.ColorControl2().FlashStrength(), 0);
  EXPECT_EQ(Sheet.ColorControl2().FlashRed(), 0);
  Graphic.ApplyFrameFlash(Sheet, 1);
  Sheet.ColorControl2().SetTone(50, 50, 50, 50, true);
  Graphic.ApplyFrameFlash(Sheet, 30);  // outside: reset altogether
  EXPECT_EQ(Sheet.ColorControl2().FlashStrength(), 0);
  EXPECT_EQ(Sheet.ColorControl2().ToneRed(), 100);
}

// Each frame index plays the timings of frame index + 1: entry 0 finds Boom at timing 0 and skips
// (OFF), entry 1 finds Boom at timing 2 with volume 82, and entry 2 passes the unfound name as it
// stands, while a found name is resolved to its .wav under Game/Sound.
TEST_F(AnimationGraphicTest, SoundsOfTheFrame) {
  // An empty file is enough for the name to be found, since the hook never opens it.
  Dir.Write("Game/Sound/Boom.wav", "");
  Anim.Timings = {{1, "Boom"}, {2, "(OFF)"}, {2, "Boom"}, {1, "(OFF)"}, {3, "Missing"}};
  Graphic.SetAnimation(&Anim, false, false);
  Graphic.PlayFrameSounds(0);
  ASSERT_EQ(PlayedSounds.size(), 1u);
  EXPECT_EQ(PlayedSounds[0].File, (Dir.Path() / "Game" / "Sound" / "Boom.wav").string());
  EXPECT_EQ(PlayedSounds[0].Volume, 80);
  EXPECT_EQ(PlayedSounds[0].Speed, 120);
  EXPECT_EQ(PlayedSounds[0].Balance, 40);
  PlayedSounds.clear();
  Graphic.PlayFrameSounds(1);
  ASSERT_EQ(PlayedSounds.size(), 1u);
  EXPECT_EQ(PlayedSounds[0].Volume, 82);
  PlayedSounds.clear();
  Graphic.PlayFrameSounds(2);  // not found: the bare name, for the player to fail on
  ASSERT_EQ(PlayedSounds.size(), 1u);
  EXPECT_EQ(PlayedSounds[0].File, "Missing");
  PlayedSounds.clear();
  // Frames without timings, negative ones and the largest int play nothing.
  Graphic.PlayFrameSounds(5);
  Graphic.PlayFrameSounds(-1);
  Graphic.PlayFrameSounds(2147483647);
  EXPECT_TRUE(PlayedSounds.empty());
}

// A sound a battle or map animation names that no folder holds is said once, as a system sound's
// or a music's is, however often the animation plays it.
TEST_F(AnimationGraphicTest, AMissingSoundOfTheFrameIsSaidOnceWithWhereItWasLookedFor) {
  // Three rounds call the hook six times, but stderr gets a single line naming the path looked at.
  Anim.Timings = {{1, "NoSuchBoom"}, {2, "NoSuchBoom"}};
  Graphic.SetAnimation(&Anim, false, false);
  ::testing::internal::CaptureStderr();
  for (int Play = 0; Play < 3; ++Play) {
    Graphic.PlayFrameSounds(0);
    Graphic.PlayFrameSounds(1);
  }
  const std::string Err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(PlayedSounds.size(), 6u);
  EXPECT_EQ(Err, "Sound \"NoSuchBoom\" not found: " +
                     (Dir.Path() / "Game" / "Sound" / "NoSuchBoom.wav").string() + ": no such file\n");
}

// The result is read from the source on each call: with timings at 40 and 7 it gives 7, the last
// timing's frame rather than the largest, and with 3 and 35 it gives 20, the frame count, capping
// a frame past the end.
TEST_F(AnimationGraphicTest, LastTimingFrame) {
  EXPECT_EQ(Graphic.GetLastTimingFrame(), 0);
  Graphic.SetAnimation(&Anim, false, false);
  EXPECT_EQ(Graphic.GetLastTimingFrame(), 0);
  Anim.Timings = {{40, ""}, {7, ""}};
  EXPECT_EQ(Graphic.GetLastTimingFrame(), 7);
  Anim.Timings = {{3, ""}, {35, ""}};
  EXPECT_EQ(Graphic.GetLastTimingFrame(), 20);
}

// Sheets are five cells wide and two high, 96 pixels a cell from Battle or 128 from Battle2; each
// mirrored pixel comes from the same cell flipped, e.g. with 96, X = 97 reads 96 + 95 − 1 = 190.
TEST_F(AnimationGraphicTest, MirroredSheetMirrorsEachCellInPlace) {
  for (bool Large : {false, true}) {
    SCOPED_TRACE(Large);
    const int Size = Large ? 128 : 96;
    WriteImage(Large ? "Battle2" : "Battle", "fire", 5 * Size, 2 * Size, Pattern);
    Anim.File = "fire";
    Anim.Large = Large;
    Graphic.Clear();
    Graphic.SetAnimation(&Anim, true, false);
    TAuroraSheet& Normal = Graphic.Sheet();
    TAuroraSheet& Mirrored = Graphic.MirroredSheet();
    ASSERT_EQ(Normal.Width(), 5 * Size);
    ASSERT_EQ(Mirrored.Width(), 5 * Size);
    ASSERT_EQ(Mirrored.Height(), 2 * Size);
    EXPECT_TRUE(Normal.Transparent());
    EXPECT_TRUE(Mirrored.Transparent());
    for (int Y = 0; Y < 2 * Size; ++Y)
      for (int X = 0; X < 5 * Size; ++X) {
        ASSERT_EQ(Normal.ScanLine(Y)[X], Pattern(X, Y));
        ASSERT_EQ(Mirrored.ScanLine(Y)[X], Pattern(X / Size * Size + Size - 1 - X % Size, Y))
            << X << "," << Y;
      }
  }
}

// Setting the same name again keeps the altered pixel, so nothing reloads; Clear forgets the name
// and mirroring but leaves the pixels, so the next SetAnimation reloads and pixel 1 is Pattern(1,
// 0) again.
TEST_F(AnimationGraphicTest, ImageLoadsOnANewNameOnly) {
  WriteImage("Battle", "fire", 480, 96, Pattern);
  Anim.File = "fire";
  Graphic.SetAnimation(&Anim, false, false);
  Graphic.Sheet().ScanLine(0)[1] = 0;
  Graphic.SetAnimation(&Anim, true, false);
  EXPECT_EQ(Graphic.Sheet().ScanLine(0)[1], 0);
  EXPECT_TRUE(Graphic.Mirrored());

  Graphic.Clear();
  EXPECT_EQ(Graphic.ImageName(), "");
  EXPECT_FALSE(Graphic.Mirrored());
  EXPECT_EQ(Graphic.Sheet().ScanLine(0)[1], 0);
  Graphic.SetAnimation(&Anim, false, false);
  EXPECT_EQ(Graphic.Sheet().ScanLine(0)[1], Pattern(1, 0));

  // Large cells look in "Battle2": a missing image passes its error on.
  Anim.Large = true;
  Anim.File = "ice";
  EXPECT_ANY_THROW(Graphic.SetAnimation(&Anim, false, false));
  // The failed load leaves no name behind.
  EXPECT_EQ(Graphic.ImageName(), "");
  Anim.File = "fire";
  // fire exists only under Battle, so asking for it with large cells throws as well.
  EXPECT_ANY_THROW(Graphic.SetAnimation(&Anim, false, false));

  // With no animation the shake reads 0 and DrawFrame is still callable.
  Graphic.SetAnimation(nullptr, false, false);
  EXPECT_EQ(Graphic.GetShake(9), 0);
  Graphic.DrawFrame(Board, 100, false, 0, 100);
}

// Under the Prime edition the cell stays 96 and the image comes from Battle whatever LargeCells
// says, mirroring is refused and shake reads 0, while the flash of strength 31 is kept.
TEST_F(AnimationGraphicTest, OlderCellsAre96FromBattleNeverMirroredAndNeverShake) {
  EditionGuard Prime(TEdition::Prime);
  // Only "Battle" holds the image: an animation of large cells still finds it there.
  WriteImage("Battle", "red", 480, 192, [](int, int) { return uint8_t(31); });
  Anim.File = "red";
  Anim.Large = true;
  Anim.Timings = {{2, "(OFF)", 1, 31, 31, 31, 31, 2}};
  TLcfAnimationCellView Cell;
  Cell.Pattern = 6;
  Cell.X = 30;
  Cell.Y = -10;
  Anim.Frames[0] = {Cell};
  Graphic.SetAnimation(&Anim, true, false);
  EXPECT_FALSE(Graphic.Mirrored());
  EXPECT_EQ(Graphic.GetShake(1), 0);
  EXPECT_EQ(Graphic.GetTargetFlash(1).Strength, 31);
  // 96 x 96 centred at (160 + 30, 120 - 10) though large cells and mirroring were asked for.
  Graphic.DrawCell(Board, 160, true, false, 0, 0, 120);
  auto Painted = [&](int X, int Y) { return Board.ScanLine(Y)[X] != 0; };
  // The box runs from 190 − 48 = 142 to 237 across and from 110 − 48 = 62 to 157 down.
  EXPECT_TRUE(Painted(142, 62));
  EXPECT_TRUE(Painted(237, 157));
  EXPECT_FALSE(Painted(141, 62));
  EXPECT_FALSE(Painted(238, 157));
}

TEST_F(AnimationGraphicTest, CellsDrawnWithOffsetZoomToneAndOpacity) {
  // Every cell of the image one colour: pure red, index 31.
  WriteImage("Battle", "red", 480, 192, [](int, int) { return uint8_t(31); });
  Anim.File = "red";
  TLcfAnimationCellView Cell;
  Cell.Pattern = 6;
  Cell.X = 30;
  Cell.Y = -10;
  Anim.Frames[0] = {Cell};
  Graphic.SetAnimation(&Anim, false, false);
  auto Painted = [&](int X, int Y) { return Board.ScanLine(Y)[X] != 0; };

  // 96 x 96 centred at (160 + 30, 120 - 10).
  Graphic.DrawCell(Board, 160, false, false, 0, 0, 120);
  // The box runs from 190 − 48 = 142 to 237 and from 110 − 48 = 62 to 157, with one pixel past
  // each edge left unpainted.
  EXPECT_TRUE(Painted(142, 62));
  EXPECT_TRUE(Painted(237, 157));
  EXPECT_FALSE(Painted(141, 62));
  EXPECT_FALSE(Painted(238, 157));
  EXPECT_FALSE(Painted(142, 61));
  // Index 31 reaches the 16-bit board as red 31 in its top five bits.
  EXPECT_EQ(Board.ScanLine(100)[200], 31 << 11);

  // Mirrored: the offset is subtracted.
  Board.Clear();
  Graphic.SetAnimation(&Anim, true, false);
  Graphic.DrawCell(Board, 160, false, false, 0, 0, 120);
  // Centred on 160 − 30 = 130, the cell covers 82 to 177.
  EXPECT_TRUE(Painted(82, 62));
  EXPECT_FALSE(Painted(81, 62));
  EXPECT_TRUE(Painted(177, 62));
  EXPECT_FALSE(Painted(178, 62));

  // Zoom 50 halves it; tone halves the red; transparency 60 gives opacity 102.
  Anim.Frames[0][0].Zoom = 50;
  Anim.Frames[0][0].ToneRed = 50;
  Anim.Frames[0][0].Transparency = 60;
  Board.Clear();
  Graphic.SetAnimation(&Anim, false, false);
  Graphic.DrawCell(Board, 160, false, false, 0, 0, 120);
  // Zoom 50 gives a 48-pixel cell centred on 190, covering 166 to 213.
  EXPECT_TRUE(Painted(166, 86));
  EXPECT_FALSE(Painted(165, 86));
  EXPECT_FALSE(Painted(214, 86));
  EXPECT_EQ(Graphic.Sheet().Opacity(), 102);
  EXPECT_EQ(Board.ScanLine(100)[190], (15 * 103 / 256) << 11);  // red 15 at a = 103 over black

  // Large cells: 128 x 128 from the large grid.
  Anim.Frames[0][0] = Cell;
  Board.Clear();
  Graphic.DrawCell(Board, 160, true, false, 0, 0, 120);
  // The large grid gives 128 pixels, so the top-left corner is at 190 − 64 = 126 and 110 − 64 =
  // 46.
  EXPECT_TRUE(Painted(126, 46));
  EXPECT_FALSE(Painted(125, 46));
}

// Frame index 2 holds a cell 100 left, a hidden one in the middle and one 100 right, and the
// timing at frame 3 is a screen flash on that same entry.
TEST_F(AnimationGraphicTest, FramesFlashesAndOutOfRangeCells) {
  WriteImage("Battle", "red", 480, 192, [](int, int) { return uint8_t(31); });
  Anim.File = "red";
  TLcfAnimationCellView Left, Hidden, Right;
  Left.X = -100;
  Hidden.Visible = false;
  Right.X = 100;
  Anim.Frames[2] = {Left, Hidden, Right};
  Anim.Timings = {{3, "", 2, 0, 0, 31, 32, 0}};
  Graphic.SetAnimation(&Anim, false, false);

  // The frame's screen flash: strength min(31, 32 x 7 / 6) = 31 of pure blue over red.
  Graphic.DrawFrame(Board, 160, false, 2, 120);
  // Strength 31 of 32 leaves red 31 × 1/32 = 0 and gives blue 31 × 31/32 = 30.
  const uint16_t Flashed = uint16_t((31 * 1 / 32) << 11 | 31 * 31 / 32);
  EXPECT_EQ(Board.ScanLine(120)[60], Flashed);
  EXPECT_EQ(Board.ScanLine(120)[260], Flashed);
  EXPECT_EQ(Board.ScanLine(120)[160], 0);  // the hidden cell

  // A single cell draws whatever its visible flag, with or without the flash.
  Board.Clear();
  // Draws cell 1, the hidden one, of frame 2; the fourth argument turns the frame's flash on.
  Graphic.DrawCell(Board, 160, false, false, 1, 2, 120);
  EXPECT_EQ(Board.ScanLine(120)[160], 31 << 11);
  Graphic.DrawCell(Board, 160, false, true, 1, 2, 120);
  EXPECT_EQ(Board.ScanLine(120)[160], Flashed);

  // Toned: the first control's flash, rounded halves to even; it stays for later draws.
  Board.Clear();
  Graphic.DrawCellToned(Board, 160, false, false, 1, 16.5, 0, 31, 0, 2, 120);
  EXPECT_EQ(Graphic.Sheet().ColorControl1().FlashStrength(), 16);
  // The expected pixel is red 31 × 16/32 = 15 with 62 × 16/32 = 31 in the green field.
  EXPECT_EQ(Board.ScanLine(120)[160], uint16_t((31 * 16 / 32) << 11 | (62 * 16 / 32) << 5));
  Graphic.DrawFrameToned(Board, 160, false, 17.5, 0, 0, 0, 5, 120);
  // 17.5 rounds to the even 18, as 16.5 went to 16.
  EXPECT_EQ(Graphic.Sheet().ColorControl1().FlashStrength(), 18);

  // Frames and cells outside the animation draw nothing.
  Board.Clear();
  for (int Frame : {-1, 20, 1000}) {
    Graphic.DrawFrame(Board, 160, false, Frame, 120);
    Graphic.DrawCell(Board, 160, false, true, 0, Frame, 120);
  }
  // Cell indices before the three cells of frame 2, just past them and far past them.
  for (int CellIndex : {-1, 3, 1 << 30}) Graphic.DrawCell(Board, 160, false, true, CellIndex, 2, 120);
  for (int Y = 0; Y < 240; ++Y)
    for (int X = 0; X < 320; ++X) ASSERT_EQ(Board.ScanLine(Y)[X], 0);
}

// The database's record reaches the graphic field by field.
TEST(AnimationRecordSource, ReadsTheDatabaseRecord) {
  // TLcfAnimationRecordSource maps the record: the sheet name, the pattern count as frames, each
  // flash as red, green, blue and strength, and each cell's tone as red, green, blue and
  // saturation, with its cell number as Pattern.
  auto Record = MakeRecord<TLcfAnimationItem>(1);
  Record->SheetName = "Burst";
  Record->LargeCells = true;
  Record->Timings.SetCount(1);
  TLcfAnimationTimingItem& T = *Record->Timings.ItemAt(0);
  T.Frame = 7;
  T.Sound.FileName = "Boom";
  T.Sound.Volume = 80;
  T.Sound.Tempo = 120;
  T.Sound.Balance = 30;
  T.FlashScope = 2;
  T.Flash = {1, 2, 3, 4};
  T.Shake = 1;
  Record->Patterns.SetCount(2);
  Record->Patterns.ItemAt(1)->Cells.SetCount(1);
  TLcfAnimationCellItem& C = *Record->Patterns.ItemAt(1)->Cells.ItemAt(0);
  C.Visible = false;
  C.Cell = 6;
  C.X = -5;
  C.Y = 9;
  C.Zoom = 150;
  C.Tone = {10, 20, 30, 40};
  C.Transparency = 25;

  const TLcfAnimationRecordSource Source(*Record);
  EXPECT_EQ(Source.SheetFile(), "Burst");
  EXPECT_TRUE(Source.LargeCells());
  EXPECT_EQ(Source.FrameCount(), 2);
  ASSERT_EQ(Source.TimingCount(), 1);
  TLcfAnimationTimingView Tv;
  Source.GetTiming(0, Tv);
  EXPECT_EQ(Tv.Frame, 7);
  EXPECT_EQ(Tv.SoundName, "Boom");
  EXPECT_EQ(std::vector<int32_t>({Tv.SoundVolume, Tv.SoundTempo, Tv.SoundBalance, Tv.FlashScope, Tv.FlashRed,
                                  Tv.FlashGreen, Tv.FlashBlue, Tv.FlashStrength, Tv.Shake}),
            std::vector<int32_t>({80, 120, 30, 2, 1, 2, 3, 4, 1}));
  // Frame 0 was left as the record made it, so its count is compared with the record rather than a
  // fixed number.
  EXPECT_EQ(Source.CellCount(0), Record->Patterns.ItemAt(0)->Cells.Count());
  ASSERT_EQ(Source.CellCount(1), 1);
  TLcfAnimationCellView Cv;
  Source.GetCell(1, 0, Cv);
  EXPECT_FALSE(Cv.Visible);
  EXPECT_EQ(std::vector<int32_t>({Cv.Pattern, Cv.X, Cv.Y, Cv.Zoom, Cv.ToneRed, Cv.ToneGreen, Cv.ToneBlue,
                                  Cv.Saturation, Cv.Transparency}),
            std::vector<int32_t>({6, -5, 9, 150, 10, 20, 30, 40, 25}));
}
