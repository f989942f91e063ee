// Screen effects: tone over time, flashes once and repeating, shakes and their stop, the map
// animation's timing, sounds, flashes and target, weather particles and strengths, and the
// screen's save record.
#include "game/LGD_Screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "data/LD_Animation.h"
#include "data/Random.h"
#include "tests/data/HandBytes.h"
#include "tests/game/ScreenTestKit.h"

namespace {

// ---- tone and flash

TEST_F(ScreenTest, TintReachesItsTargetWhenItsFramesRunOut) {
  struct TCase {
    int Frames;
    int UpdatesToArrive;
  };
  // Each case gives the frames handed to StartTint and the updates it takes to arrive; a 0-frame
  // tint sets the tone at once, with no Update at all.
  for (const TCase C : {TCase{0, 0}, TCase{1, 1}, TCase{7, 7}}) {
    SCOPED_TRACE(C.Frames);
    Screen->Clear();
    Screen->StartTint(40, 150, 0, 200, C.Frames);
    for (int I = 0; I < C.UpdatesToArrive; ++I) {
      // This only holds if the tone after Clear has a red other than 40, so each case starts away
      // from its target.
      EXPECT_NE(Screen->ToneRed(), 40) << "arrived early, after " << I;
      Screen->Update();
    }
    EXPECT_EQ(Screen->ToneRed(), 40);
    EXPECT_EQ(Screen->ToneGreen(), 150);
    EXPECT_EQ(Screen->ToneBlue(), 0);
    EXPECT_EQ(Screen->ToneSaturation(), 200);
    // Three further updates after arrival check that the tone stays at its target instead of
    // carrying on past it.
    Run(3);
    EXPECT_EQ(Screen->ToneRed(), 40) << "overshot";
  }
}

TEST_F(ScreenTest, TintHalfwayRoundsHalvesToEven) {
  // 100 -> 101 over two frames passes 100.5, which shows as 100; 100 -> 103 passes 101.5 -> 102.
  Screen->StartTint(101, 103, 100, 100, 2);
  // One update of a two-frame tint is the halfway point that the rounding comment above describes.
  Screen->Update();
  EXPECT_EQ(Screen->ToneRed(), 100);
  EXPECT_EQ(Screen->ToneGreen(), 102);
}

TEST_F(ScreenTest, RepeatingFlashRestartsAtFullLevelEveryPeriod) {
  // Level 20 with a period of 20 frames: updates 1 to 19 of each round fade below 20, and the 20th
  // starts the next round back at 20.
  Screen->StartFlash(31, 10, 0, 20, 20, TLcfgScreen::FlashRepeating);
  for (int Round = 1; Round <= 3; ++Round) {
    for (int I = 1; I < 20; ++I) {
      Screen->Update();
      EXPECT_LT(Screen->FlashLevelNow, 20) << "round " << Round << " frame " << I;
    }
    Screen->Update();
    EXPECT_EQ(Screen->FlashLevelNow, 20) << "round " << Round;
  }
  // The colour stays the same across every restart.
  EXPECT_EQ(Screen->FlashRed, 31);
  EXPECT_EQ(Screen->FlashGreen, 10);
}

TEST_F(ScreenTest, OnceFlashFadesOutAndStopEndsARepeatingOne) {
  // A once flash of level 31 over 10 frames reaches 0 after exactly 10 updates and must then stay
  // at 0.
  Screen->StartFlash(31, 31, 31, 31, 10, TLcfgScreen::FlashOnce);
  Run(10);
  EXPECT_EQ(Screen->FlashLevelNow, 0);
  Run(30);
  EXPECT_EQ(Screen->FlashLevelNow, 0) << "a single flash came back";

  // Stop 0 ends the flash with StopFlash, and Stop 1 restarts it in FlashStopped mode; both must
  // leave level 0 and the mode FlashStopped.
  for (int Stop : {0, 1}) {
    SCOPED_TRACE(Stop ? "flash mode 2" : "StopFlash");
    Screen->StartFlash(31, 31, 31, 31, 10, TLcfgScreen::FlashRepeating);
    Run(4);
    if (Stop)
      Screen->StartFlash(31, 31, 31, 31, 10, TLcfgScreen::FlashStopped);
    else
      Screen->StopFlash();
    // The stop only shows in the level after the next Update.
    Screen->Update();
    EXPECT_EQ(Screen->FlashLevel(), 0);
    Run(40);
    EXPECT_EQ(Screen->FlashLevel(), 0);
    EXPECT_EQ(Screen->FlashMode, TLcfgScreen::FlashStopped);
  }
}

// ---- shake

TEST_F(ScreenTest, TimedShakeSwingsWithinItsStrengthThenReturnsToRest) {
  // Strength 3, speed 5, 30 frames: the swing may reach 3 * 2 + 1 = 7 pixels, and a frame may move
  // 3 * 5 / 4 + 1 = 4 pixels, plus 1 for rounding.
  Screen->StartShake(3, 5, 30, TLcfgScreen::ShakeTimed);
  int Previous = 0;
  bool Moved = false;
  for (int I = 0; I < 29; ++I) {
    Screen->Update();
    EXPECT_LE(std::abs(Screen->ShakeX), 3 * 2 + 1);
    EXPECT_LE(std::abs(Screen->ShakeX - Previous), 3 * 5 / 4 + 1 + 1) << "jumped at frame " << I;
    // Shakes are horizontal only, so Y stays 0 throughout.
    EXPECT_EQ(Screen->ShakeY, 0);
    Moved |= Screen->ShakeX != 0;
    Previous = Screen->ShakeX;
  }
  EXPECT_TRUE(Moved);
  // The 30th update uses up the frames and puts X back at rest.
  Screen->Update();
  EXPECT_EQ(Screen->ShakeX, 0);
}

TEST_F(ScreenTest, EndlessShakeNeverEndsByItselfAndStopsForGood) {
  for (const char* How : {"StopShake", "shake mode 2"}) {
    SCOPED_TRACE(How);
    // An endless shake started with 0 frames still gets a large count: after 5 updates more than
    // 60000 frames are left.
    Screen->StartShake(4, 6, 0, TLcfgScreen::ShakeEndless);
    Run(5);
    EXPECT_GT(Screen->ShakeFrames, 60000);
    // Its frames running out restarts it.
    Screen->ShakeFrames = 1;
    Screen->Update();
    EXPECT_EQ(Screen->ShakeFrames, TLcfgScreen::EndlessShakeFrames);
    Run(3);
    ASSERT_NE(Screen->ShakeX, 0);

    // The shake is stopped in two ways, StopShake or a restart in ShakeStop mode; either must end
    // it for good.
    if (std::string(How) == "StopShake")
      Screen->StopShake();
    else
      Screen->StartShake(4, 6, 0, TLcfgScreen::ShakeStop);
    Screen->Update();
    EXPECT_EQ(Screen->ShakeX, 0);
    Run(100);
    EXPECT_EQ(Screen->ShakeX, 0);
    EXPECT_EQ(Screen->ShakeFrames, 0);
    // Stopping also turns the mode back to ShakeTimed, so a later update cannot bring the endless
    // shake back.
    EXPECT_EQ(Screen->ShakeMode, TLcfgScreen::ShakeTimed);
  }
}

// The frame on which an endless shake's frames run out only starts its next round: the swing
// holds where it was and moves again from the frame after.
TEST_F(ScreenTest, EndlessShakeHoldsItsSwingOnTheFrameItsRoundRestarts) {
  struct TCase {
    const char* Name;
    int FramesLeft;
    int X;
  };
  // Frames 0 is a shake just started and 1 is a round running out; X values 3 and -5 show that the
  // swing is held whichever side it is on.
  const TCase Cases[] = {{"started with 0 frames", 0, 0}, {"round running out", 1, 3}, {"held left", 1, -5}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Screen->StartShake(4, 6, 0, TLcfgScreen::ShakeEndless);
    Screen->ShakeFrames = C.FramesLeft;
    Screen->ShakeX = C.X;
    Screen->Update();
    EXPECT_EQ(Screen->ShakeFrames, TLcfgScreen::EndlessShakeFrames);
    EXPECT_EQ(Screen->ShakeX, C.X);
    // From the next frame on it swings from 65534 frames left, at most 4 * 6 / 4 + 1 a frame.
    const int Angle = (65534 * (6 + 2) * 4) % 256;
    const int Target = LcfgRound(LookupCos(Angle) * (4 * 2 + 1));
    Screen->Update();
    // Strength 4 and speed 6 allow 4 * 6 / 4 + 1 = 7 pixels a frame, so X moves to the target but
    // no more than 7 pixels from where it was held.
    EXPECT_EQ(Screen->ShakeX, std::max(C.X - 7, std::min(C.X + 7, Target)));
  }
}

// ---- weather

// Puts every particle alive on a grid cell of its own, so that the top right pixel of particle
// i's streak (or the top left of its flake) tells whether it was drawn.
void SpreadParticles(TLcfgScreen& S, int Life) {
  // The grid is 40 columns 8 pixels apart (320 wide), with rows 26 pixels apart; for example,
  // particle 42 sits at X 8, Y 26.
  for (int I = 1; I <= TLcfgScreen::ParticleCount; ++I) {
    S.Particle(I).Life = Life;
    S.Particle(I).X = ((I - 1) % 40) * 8;
    S.Particle(I).Y = ((I - 1) / 40) * 26;
  }
}

// Every clear draws each particle's life, x and y in turn from the game's generator, the draws
// that every later random event follows.
TEST_F(ScreenTest, ClearDrawsLifeAndPlaceForEveryParticleInTurn) {
  // Cut maps a 32-bit word into 0..N-1 by a high multiply; word 2^31 with N 40 gives 20.
  const auto Cut = [](uint32_t Word, int N) { return int((uint64_t(Word) * uint64_t(N)) >> 32); };
  for (const uint32_t Seed : {5u, 77u}) {
    SCOPED_TRACE(Seed);
    Randomize(Seed);
    // A reference engine with the same seed must give the same values, so the game's generator
    // must match this engine together with Cut.
    std::mt19937 Reference(Seed);
    for (int Round = 0; Round < 3; ++Round) {
      Screen->Clear();
      for (int I = 1; I <= TLcfgScreen::ParticleCount; ++I) {
        const TLcfgScreen::TParticle& P = Screen->Particle(I);
        ASSERT_EQ(P.Life, Cut(Reference(), 40)) << "round " << Round << " particle " << I;
        ASSERT_EQ(P.X, Cut(Reference(), 320)) << "round " << Round << " particle " << I;
        ASSERT_EQ(P.Y, Cut(Reference(), 160)) << "round " << Round << " particle " << I;
        ASSERT_EQ(P.Opacity, 0);
        ASSERT_EQ(P.AccumulatedX, 0);
        ASSERT_EQ(P.StepY, 0);
      }
    }
    // After three clears the next draw still matches the reference, so each clear used exactly
    // three draws per particle.
    EXPECT_EQ(Random(1000), Cut(Reference(), 1000));
  }
  // Every scripted draw returns 2, three per particle; Remaining 0 and the recorded ranges show
  // the count and the 40, 320, 160 order.
  TScriptedRandom Draws(std::vector<int>(3 * TLcfgScreen::ParticleCount, 2));
  Screen->Clear();
  EXPECT_EQ(Draws.Remaining(), 0u);
  std::vector<int> Ranges;
  for (int I = 0; I < TLcfgScreen::ParticleCount; ++I) Ranges.insert(Ranges.end(), {40, 320, 160});
  EXPECT_EQ(Draws.Ranges(), Ranges);
  EXPECT_EQ(Screen->Particle(TLcfgScreen::ParticleCount).Y, 2);
}

TEST_F(ScreenTest, RainAndSnowDrawAsManyParticlesAsTheirStrengthAllows) {
  struct TCase {
    int Type, Strength, Drawn;
  };
  // The strengths 0, 1 and 2 draw 20, 60 and 100 particles; 9 and -3 are clamped to 2 and 0.
  const TCase Cases[] = {
      {TLcfgScreen::WeatherRain, 0, 20},  {TLcfgScreen::WeatherRain, 1, 60},
      {TLcfgScreen::WeatherRain, 2, 100}, {TLcfgScreen::WeatherSnow, 2, 100},
      {TLcfgScreen::WeatherRain, 9, 100},  // clamped to the strongest
      {TLcfgScreen::WeatherSnow, -3, 20},  // and to the weakest
  };
  TAuroraBoard Board;
  for (const TCase& C : Cases) {
    SCOPED_TRACE(testing::Message() << "type " << C.Type << " strength " << C.Strength);
    Screen->SetWeather(C.Type, C.Strength);
    EXPECT_EQ(Screen->WeatherStrength, std::clamp(C.Strength, 0, 2));
    // Life 12 keeps every particle alive, so only the strength limits how many are drawn.
    SpreadParticles(*Screen, 12);
    Screen->DrawWeather(BlackScreen(Board));
    int Drawn = 0;
    for (int I = 1; I <= TLcfgScreen::ParticleCount; ++I) {
      const auto& P = Screen->Particle(I);
      // Rain is probed at X + 5, the top right of its 6-wide streak, and snow at X, the top left
      // of its flake.
      Drawn += Lit(Board, C.Type == TLcfgScreen::WeatherRain ? P.X + 5 : P.X, P.Y);
    }
    EXPECT_EQ(Drawn, C.Drawn);
  }
}

// A falling particle fades with its life: each lit pixel is the sheet drawn at life x (strength
// + 5) for rain, life x (strength + 7) for snow.
TEST_F(ScreenTest, RainAndSnowFadeByTheirLifeAndStrength) {
  struct TCase {
    int Type, Strength, Life, Opacity;
  };
  // For example, rain strength 0 with life 12 gives 12 x 5 = 60, and snow strength 2 with life 20
  // gives 20 x 9 = 180.
  const TCase Cases[] = {
      {TLcfgScreen::WeatherRain, 0, 12, 60},  {TLcfgScreen::WeatherRain, 2, 5, 35},
      {TLcfgScreen::WeatherSnow, 0, 5, 35},   {TLcfgScreen::WeatherSnow, 1, 10, 80},
      {TLcfgScreen::WeatherSnow, 2, 20, 180},
  };
  TAuroraBoard Board, Expected;
  for (const TCase& C : Cases) {
    SCOPED_TRACE(testing::Message() << "type " << C.Type << " strength " << C.Strength << " life " << C.Life);
    Screen->SetWeather(C.Type, C.Strength);
    SpreadParticles(*Screen, 0);
    // Only particle 1 is alive, at (100, 50); all the others have life 0 and draw nothing.
    Screen->Particle(1) = {C.Life, 100, 50, 0, 0, 0, 0, 0};
    Screen->DrawWeather(BlackScreen(Board));
    const bool Rain = C.Type == TLcfgScreen::WeatherRain;
    TAuroraSheet& Sheet = Screen->ParticleSheet();
    // The expected board draws the same sheet at the computed opacity: the streak cell 6 x 24 at
    // the origin for rain, the 2 x 2 cell at y 24 for snow.
    Sheet.SetOpacity(C.Opacity);
    BlackScreen(Expected).DrawSheet(100, 50,
                                    Rain ? platform::Rect{0, 0, 6, 24} : platform::Rect{0, 24, 2, 26}, Sheet);
    const int X = Rain ? 105 : 100;
    ASSERT_TRUE(Lit(Expected, X, 50));
    EXPECT_EQ(Board.ScanLine(50)[X], Expected.ScanLine(50)[X]);
  }
}

TEST_F(ScreenTest, RainDrawsOnlyParticlesWithinTheirLife) {
  Screen->SetWeather(TLcfgScreen::WeatherRain, 2);
  TAuroraBoard Board;
  // Life 0 and -5 are dead and 13 is above the full life of 12, so none of them is drawn.
  for (int Life : {0, 13, -5}) {
    SCOPED_TRACE(Life);
    SpreadParticles(*Screen, Life);
    Screen->DrawWeather(BlackScreen(Board));
    EXPECT_EQ(LitCount(Board), 0);
  }
}

TEST_F(ScreenTest, FogOpacitiesFollowTheClampedStrength) {
  struct TCase {
    int Type, Strength, Layer1, Layer2;
  };
  // Strength 5 is clamped to 2, so fog takes the strongest pair, 96 and 160.
  for (const TCase& C :
       {TCase{TLcfgScreen::WeatherFog, 0, 32, 64}, TCase{TLcfgScreen::WeatherSand, 1, 64, 80},
        TCase{TLcfgScreen::WeatherFog, 5, 96, 160}}) {
    SCOPED_TRACE(C.Strength);
    Screen->SetWeather(C.Type, C.Strength);
    EXPECT_EQ(Screen->FogOpacity1(), C.Layer1);
    EXPECT_EQ(Screen->FogOpacity2(), C.Layer2);
  }
  // Sandstorm colours for grains, fog colours for fog.
  EXPECT_EQ(Screen->FogSheet().Palette()[1].Red, 255);
  Screen->SetWeather(TLcfgScreen::WeatherSand, 2);
  EXPECT_EQ(Screen->FogSheet().Palette()[7].Green, 32);
  TAuroraBoard Board;
  Screen->DrawWeather(BlackScreen(Board));
  // Fog and sand cover the whole board, so every one of its 320 x 240 pixels is lit.
  EXPECT_EQ(LitCount(Board), 320 * 240) << "fog covers the whole screen";
}

TEST_F(ScreenTest, RainParticlesFallAndRestart) {
  Screen->SetWeather(TLcfgScreen::WeatherRain, 0);
  Screen->Particle(1) = {5, 100, 50, 0, 0, 0, 0, 0};
  Screen->Particle(101) = {5, 100, 50, 0, 0, 0, 0, 0};
  // One rain update takes 1 from the life and moves the particle 1 pixel left and 4 pixels down:
  // (100, 50) goes to (99, 54).
  Screen->UpdateWeather();
  EXPECT_EQ(Screen->Particle(1).Life, 4);
  EXPECT_EQ(Screen->Particle(1).X, 99);
  EXPECT_EQ(Screen->Particle(1).Y, 54);
  EXPECT_EQ(Screen->Particle(101).Y, 50) << "rain moves particles 1-100 only";
  // A dead particle comes back, with a full life, about one frame in ten.
  Screen->Particle(1).Life = 0;
  // The cap of 1000 frames stops a respawn that never comes from hanging the test.
  int Frames = 0;
  while (Screen->Particle(1).Life == 0 && Frames < 1000) {
    Screen->UpdateWeather();
    ++Frames;
  }
  EXPECT_EQ(Screen->Particle(1).Life, 12);
}

TEST_F(ScreenTest, WeatherFieldWrapsWithTheMapScroll) {
  // The offset moves against the scroll and wraps on a 5120 by 2560 field: 0 - 16 wraps to 5104,
  // and 5104 + 32 wraps to 16.
  Screen->ScrollRight(16);
  EXPECT_EQ(Screen->WeatherOffsetX, 5104);
  Screen->ScrollLeft(32);
  EXPECT_EQ(Screen->WeatherOffsetX, 16);
  // Vertically 0 - 2570 wraps to 2550, and 2550 + 20 = 2570 wraps to 10.
  Screen->ScrollDown(2570);
  EXPECT_EQ(Screen->WeatherOffsetY, 2550);
  Screen->ScrollUp(20);
  EXPECT_EQ(Screen->WeatherOffsetY, 10);
}

// ---- map animation

struct TFakeTarget : TLcfgScreenTarget {
  // The fixed screen position (100, 150) serves as the target's feet when the animation is drawn.
  int ScreenX() const override { return 100; }
  int ScreenY() const override { return 150; }
  // Each flash the target is given is kept as red, green, blue, level cut to an integer, and
  // frames.
  void StartFlash(int Red, int Green, int Blue, double Level, int Frames) override {
    Flashes.push_back({Red, Green, Blue, int(Level), Frames});
  }
  std::vector<std::vector<int>> Flashes;
};

// Sounds heard, with the screen's animation counter at the time.
std::vector<std::pair<int, std::string>> Heard;
// Listener must point at the screen whose sounds are being recorded; the resume test points it at
// the loaded copy.
const TLcfgScreen* Listener = nullptr;
// Each sound played is logged with the counter of the listening screen at that moment.
int32_t RecordSound(const char* File, int32_t, int32_t, int32_t) {
  Heard.emplace_back(Listener->AnimationCounter, File);
  return -1;
}

class MapAnimationTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // The sheet is a 480 x 96 image filled with 5, and animation 3 has 10 frames of one cell each.
    WriteImage("Battle", "Burst", 480, 96, [](int, int) { return 5; });
    TLcfAnimationItem& A = *Table.FindOrCreate(3);
    A.SheetName = "Burst";
    A.Patterns.Clear();
    A.Patterns.SetCount(Frames);
    for (int F = 1; F <= Frames; ++F) A.Patterns.Find(F)->Cells.Add();
    // The timings on frames 1, 4 and 10 use flash scopes 2, 1 and 0.
    AddTiming(A, 1, "Boom", 2);
    AddTiming(A, 4, "Clang", 1);
    AddTiming(A, Frames, "Fizz", 0);
    // The global animation table points at this fixture's table; TearDown clears the pointer
    // before the table is destroyed.
    LcfAnimation = &Table;
    Heard.clear();
    Listener = Screen.get();
    Screen->AnimationGraphic().SetSoundPlayer(RecordSound);
    // Only event reference 12 resolves to the fake target; every other reference finds none.
    Screen->SetTargetFinder(
        [this](int32_t Ref) -> TLcfgScreenTarget* { return Ref == 12 ? &Target : nullptr; });
  }
  void TearDown() override {
    LcfAnimation = nullptr;
    ScreenTest::TearDown();
  }
  static void AddTiming(TLcfAnimationItem& A, int Frame, const std::string& Sound, uint8_t Scope) {
    TLcfAnimationTimingItem& T = *A.Timings.Add();
    T.Frame = Frame;
    T.Sound.FileName = Sound;
    T.FlashScope = Scope;
    T.Flash = {31, 20, 10, 12};
  }
  std::vector<int> CountersHeard() const {
    std::vector<int> C;
    for (const auto& [Counter, File] : Heard) C.push_back(Counter);
    return C;
  }

  static constexpr int Frames = 10;
  TLcfAnimation Table;
  TFakeTarget Target;
};

// Each animation frame lasts two updates, so 10 frames play for 20 updates; frame F sounds at
// counter 2F - 1, giving 1, 7 and 19.
TEST_F(MapAnimationTest, PlaysTwoGameFramesPerFrameWithSoundsOnOddCounters) {
  Screen->ShowAnimation(3, false, 12, false);
  EXPECT_EQ(Screen->AnimationTargetObject(), &Target);
  for (int I = 1; I < 2 * Frames; ++I) {
    Screen->Update();
    ASSERT_TRUE(Screen->AnimationPlaying) << "ended after " << I;
  }
  Screen->Update();
  EXPECT_FALSE(Screen->AnimationPlaying);
  // Timings at frames 1, 4 and 10 (counted from 1) sound at counters 1, 7 and 19.
  EXPECT_EQ(CountersHeard(), (std::vector<int>{1, 7, 19}));
  ASSERT_EQ(Heard.size(), 3U);
  EXPECT_NE(Heard[0].second.find("Boom"), std::string::npos);
  // The screen flash of frame 1 reached the screen; the target flash of frame 4 the target,
  // one frame with each of counters 6 and 7.
  EXPECT_EQ(Target.Flashes.size(), size_t(2 * Frames - 1));
  EXPECT_EQ(Target.Flashes[5], (std::vector<int>{31, 20, 10, 14, 0}));
  Run(5);
  EXPECT_EQ(Heard.size(), 3U) << "sounds after the end";
}

TEST_F(MapAnimationTest, StartsTheFramesScreenFlash) {
  Screen->ShowAnimation(3, false, 12, false);
  Screen->Update();
  EXPECT_EQ(Screen->FlashRed, 31);
  EXPECT_EQ(Screen->FlashLevel(), 14);  // 12 x 7 / 6 on its own frame
  // Frames 0 means the flash lasts only the frame it was started on.
  EXPECT_EQ(Screen->FlashFrames, 0);
}

TEST_F(MapAnimationTest, AMissingEventGivesNoTargetAndDrawsNothing) {
  TAuroraBoard Board;
  Screen->ShowAnimation(3, false, 12, false);
  Screen->DrawAnimation(BlackScreen(Board));
  // The pixel 10 above the target's (100, 150) is lit, so the drawing sits around the target's
  // feet.
  EXPECT_TRUE(Lit(Board, 100, 150 - 10)) << "drawn around the target's feet";

  // Reference 44 finds no target, so nothing is drawn, but the animation still plays to its end
  // with all three sounds.
  Screen->ShowAnimation(3, false, 44, false);
  EXPECT_EQ(Screen->AnimationTargetObject(), nullptr);
  Screen->DrawAnimation(BlackScreen(Board));
  EXPECT_EQ(LitCount(Board), 0);
  Run(2 * Frames);
  EXPECT_FALSE(Screen->AnimationPlaying) << "it still runs its course";
  EXPECT_EQ(Heard.size(), 3U);

  // An animation on the screen needs no target.
  Table.Find(3)->Scope = 1;
  Screen->ShowAnimation(3, false, 44, false);
  Screen->DrawAnimation(BlackScreen(Board));
  EXPECT_TRUE(Lit(Board, 160, 120));
}

TEST_F(MapAnimationTest, ResumesAfterALoadWhereItWas) {
  Screen->ShowAnimation(3, false, 12, false);
  // After 6 of the 20 updates the sound at counter 1 has played, and 14 updates remain.
  Run(6);
  auto Loaded = MakeRecord<TLcfgScreen>();
  Loaded->AnimationGraphic().SetSoundPlayer(RecordSound);
  Loaded->SetTargetFinder(
      [this](int32_t Ref) -> TLcfgScreenTarget* { return Ref == 12 ? &Target : nullptr; });
  // A load leaves the target unbound until RebindAnimation resolves the saved reference again.
  RoundTrip(*Screen, *Loaded);
  EXPECT_EQ(Loaded->AnimationTargetObject(), nullptr) << "bound only by the rebind";
  Loaded->RebindAnimation();
  EXPECT_EQ(Loaded->AnimationTargetObject(), &Target);
  Heard.clear();
  Listener = Loaded.get();
  int Left = 0;
  while (Loaded->AnimationPlaying && Left < 100) {
    Loaded->Update();
    ++Left;
  }
  EXPECT_EQ(Left, 2 * Frames - 6);
  // Only the sounds not yet played, at counters 7 and 19, are heard after the resume.
  EXPECT_EQ(CountersHeard(), (std::vector<int>{7, 19}));

  // A database that lost the animation stops it instead of failing the load.
  Screen->ShowAnimation(3, false, 12, false);
  RoundTrip(*Screen, *Loaded);
  // With the table emptied, the rebind cannot find animation 3 and ends the playback.
  Table.Clear();
  Loaded->RebindAnimation();
  EXPECT_FALSE(Loaded->AnimationPlaying);
}

// ---- save record

TEST_F(ScreenTest, SavedStateResumes) {
  Screen->StartTint(0, 0, 200, 50, 40);
  Screen->StartShake(2, 3, 100, TLcfgScreen::ShakeTimed);
  Screen->SetWeather(TLcfgScreen::WeatherSnow, 1);
  Screen->ScrollLeft(100);
  // Ten updates in, the copy and the source run side by side for 35 more, past the end of the
  // 40-frame tint, and must match each frame.
  Run(10);
  auto Loaded = MakeRecord<TLcfgScreen>();
  RoundTrip(*Screen, *Loaded);
  for (int I = 0; I < 35; ++I) {
    Screen->Update();
    Loaded->Update();
    ASSERT_EQ(Loaded->ToneBlue(), Screen->ToneBlue()) << I;
    ASSERT_EQ(Loaded->ShakeX, Screen->ShakeX) << I;
  }
  EXPECT_EQ(Loaded->Weather, TLcfgScreen::WeatherSnow);
  EXPECT_EQ(Loaded->WeatherStrength, 1);
  // ScrollLeft(100) from 0 leaves the offset at 100, and the save keeps it.
  EXPECT_EQ(Loaded->WeatherOffsetX, 100);
}

TEST_F(ScreenTest, LoadedValuesOutOfRangeAreSettled) {
  using namespace hand;
  struct TCase {
    const char* Name;
    Bytes Record;
    std::function<void(TLcfgScreen&)> Check;
  };
  // Chunk ids follow the table in EveryFieldSitsAtItsChunkId: 30 shake mode, 31 strength, 32
  // speed, 35 shake frames, 41 and 42 offsets, 43 animation, 45 counter, 46 playing, 48 weather,
  // 49 strength.
  const TCase Cases[] = {
      {"shake mode 2 is a stopped shake", Int(30, 2) + Int(31, 5) + Int(35, 0) + End,
       [](TLcfgScreen& S) {
         S.Update();
         EXPECT_EQ(S.ShakeFrames, 0);
         EXPECT_EQ(S.ShakeX, 0);
       }},
      {"an endless shake goes on", Int(30, 1) + Int(31, 5) + Int(32, 5) + Int(35, 1) + End,
       [](TLcfgScreen& S) {
         S.Update();
         EXPECT_EQ(S.ShakeFrames, TLcfgScreen::EndlessShakeFrames);
       }},
      {"weather strength above the table", Int(48, 1) + Int(49, 40) + End,
       [](TLcfgScreen& S) { EXPECT_EQ(S.WeatherStrength, 2); }},
      {"weather strength below it", Int(48, 4) + Int(49, -1) + End,
       [](TLcfgScreen& S) { EXPECT_EQ(S.WeatherStrength, 0); }},
      {"an animation counter at the end of its range", Int(43, 3) + Int(45, INT32_MAX) + Bool(46, true) + End,
       [](TLcfgScreen& S) {
         S.Update();
         EXPECT_FALSE(S.AnimationPlaying);
       }},
      {"weather offsets off the field", Int(41, -16) + Int(42, 2560) + End,
       [](TLcfgScreen& S) {
         // -16 wraps to 5120 - 16 = 5104, and 2560 wraps to 0.
         EXPECT_EQ(S.WeatherOffsetX, 5104);
         EXPECT_EQ(S.WeatherOffsetY, 0);
       }},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TByteReader Reader(C.Record);
    Screen->LoadFromStream(Reader);
    C.Check(*Screen);
  }
}

TEST_F(ScreenTest, EveryFieldSitsAtItsChunkId) {
  using namespace hand;
  // Real stores a double's 8 bytes in the machine's own order as a chunk of that id.
  const auto Real = [](uint32_t Id, double Value) {
    Bytes B(8);
    std::memcpy(B.data(), &Value, 8);
    return Blk(Id, B);
  };
  // Tone targets use ids 1-4, current tone 11-14, tone frames 15, flash 20-25, shake 30-35,
  // offsets 41-42, animation 43-47 and weather 48-49.
  const Bytes Record = Int(1, 11) + Int(2, 12) + Int(3, 13) + Int(4, 14) + Real(11, 21.5) + Real(12, 22) +
                       Real(13, 23) + Real(14, 24) + Int(15, 25) + Int(20, 1) + Int(21, 3) + Int(22, 4) +
                       Int(23, 5) + Real(24, 6.5) + Int(25, 7) + Int(30, 1) + Int(31, 8) + Int(32, 9) +
                       Int(33, -2) + Int(35, 10) + Int(41, 300) + Int(42, 200) + Int(43, 3) + Int(44, 10001) +
                       Int(45, 4) + Bool(46, true) + Bool(47, true) + Int(48, 2) + Int(49, 1) + End;
  TByteReader Reader(Record);
  Screen->LoadFromStream(Reader);
  const TLcfgScreen& S = *Screen;
  const std::vector<double> Got = {double(S.ToneTargetRed),    double(S.ToneTargetGreen),
                                   double(S.ToneTargetBlue),   double(S.ToneTargetSaturation),
                                   S.ToneCurrentRed,           S.ToneCurrentGreen,
                                   S.ToneCurrentBlue,          S.ToneCurrentSaturation,
                                   double(S.ToneFrames),       double(S.FlashMode),
                                   double(S.FlashRed),         double(S.FlashGreen),
                                   double(S.FlashBlue),        S.FlashLevelNow,
                                   double(S.FlashFrames),      double(S.ShakeMode),
                                   double(S.ShakeStrength),    double(S.ShakeSpeed),
                                   double(S.ShakeX),           double(S.ShakeY),
                                   double(S.ShakeFrames),      double(S.WeatherOffsetX),
                                   double(S.WeatherOffsetY),   double(S.AnimationId),
                                   double(S.AnimationTarget),  double(S.AnimationCounter),
                                   double(S.AnimationPlaying), double(S.AnimationWholeScreen),
                                   double(S.Weather),          double(S.WeatherStrength)};
  // ShakeY has no chunk of its own and reads 0; the 10 after it is the shake frames from chunk 35.
  const std::vector<double> Want = {11, 12, 13, 14, 21.5, 22, 23,  24,  25, 1,     3, 4, 5, 6.5, 7,
                                    1,  8,  9,  -2, 0,    10, 300, 200, 3,  10001, 4, 1, 1, 2,   1};
  EXPECT_EQ(Got, Want);
  TByteWriter W;
  Screen->SaveToStream(W);
  // Saving must give the same ids in the same order, ending with End, so the record loads and
  // saves back unchanged.
  EXPECT_EQ(W.Bytes(), Record) << "written back byte for byte";
}

}  // namespace
