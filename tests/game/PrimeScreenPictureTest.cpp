// The older edition's screen and pictures: a flash that fades once and a shake that ends, 100
// weather particles and no fog or sandstorm, pictures of one sheet, fixed pictures whose start
// stays put, and effects that change at once only between rotation and wave.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/Edition.h"
#include "data/Random.h"
#include "game/LGD_Picture.h"
#include "game/LGD_Screen.h"
#include "tests/data/EditionGuard.h"
#include "tests/game/ScreenTestKit.h"

namespace {

class PrimeScreenTest : protected PrimeEditionFirst, public ScreenTest {};

TEST_F(PrimeScreenTest, AFlashFadesOnceAndAShakeEndsAtRestWhateverModeIsAsked) {
  Screen->StartFlash(31, 0, 0, 31, 10, TLcfgScreen::FlashRepeating);
  EXPECT_EQ(Screen->FlashMode, TLcfgScreen::FlashOnce);
  Run(10);
  EXPECT_EQ(Screen->FlashLevel(), 0);
  Run(10);
  EXPECT_EQ(Screen->FlashLevel(), 0) << "never restarts";

  Screen->StartShake(9, 9, 20, TLcfgScreen::ShakeEndless);
  Run(5);
  EXPECT_NE(Screen->ShakeX, 0);
  Run(15);
  EXPECT_EQ(Screen->ShakeFrames, 0);
  EXPECT_EQ(Screen->ShakeX, 0);
  Run(100);
  EXPECT_EQ(Screen->ShakeX, 0) << "no endless round";
}

TEST_F(PrimeScreenTest, ClearDrawsLifeAndPlaceForOneHundredParticlesOnly) {
  // Three draws a particle, which the game's later draws depend on: life, x and y.
  TScriptedRandom Draws(std::vector<int>(3 * TLcfgScreen::PrimeParticleCount + 1, 1));
  Screen->Clear();
  EXPECT_EQ(Draws.Remaining(), 1u);
  std::vector<int> Ranges;
  for (int I = 0; I < TLcfgScreen::PrimeParticleCount; ++I) Ranges.insert(Ranges.end(), {40, 320, 160});
  EXPECT_EQ(Draws.Ranges(), Ranges);
  EXPECT_EQ(Screen->Particle(100).Life, 1);
  for (int I = TLcfgScreen::PrimeParticleCount + 1; I <= TLcfgScreen::ParticleCount; ++I)
    EXPECT_EQ(Screen->Particle(I).Life, 0) << I;
}

TEST_F(PrimeScreenTest, MakingTheScreenTakesNoDrawForAFogSheet) {
  // The newer edition's fog sheet takes 256 draws; the older has none, so its games see the
  // generator's sequence from the start.
  TScriptedRandom Draws({});
  const auto Another = std::make_unique<TLcfgScreen>();
  EXPECT_TRUE(Draws.Ranges().empty());
}

TEST_F(PrimeScreenTest, RainAndSnowDrawTheirStrengthsShareAndFogAndSandNothing) {
  struct TCase {
    int Type, Strength, Drawn;
  };
  const TCase Cases[] = {
      {TLcfgScreen::WeatherRain, 0, 20},  {TLcfgScreen::WeatherRain, 1, 60},
      {TLcfgScreen::WeatherSnow, 2, 100}, {TLcfgScreen::WeatherRain, 7, 100},
      {TLcfgScreen::WeatherFog, 2, 0},    {TLcfgScreen::WeatherSand, 2, 0},
  };
  TAuroraBoard Board;
  for (const TCase& C : Cases) {
    SCOPED_TRACE(testing::Message() << "type " << C.Type << " strength " << C.Strength);
    Screen->SetWeather(C.Type, C.Strength);
    for (int I = 1; I <= TLcfgScreen::ParticleCount; ++I) {
      TLcfgScreen::TParticle& P = Screen->Particle(I);
      P.Life = 12;
      P.X = ((I - 1) % 40) * 8;
      P.Y = ((I - 1) / 40) * 26;
    }
    Screen->DrawWeather(BlackScreen(Board));
    int Drawn = 0;
    for (int I = 1; I <= TLcfgScreen::ParticleCount; ++I) {
      const auto& P = Screen->Particle(I);
      Drawn += Lit(Board, C.Type == TLcfgScreen::WeatherRain ? P.X + 5 : P.X, P.Y);
    }
    if (C.Drawn == 0)
      EXPECT_EQ(LitCount(Board), 0);
    else
      EXPECT_EQ(Drawn, C.Drawn);
  }
}

class PrimePictureTest : public GameFolderTest {
 protected:
  void SetUp() override {
    GameFolderTest::SetUp();
    // Row y holds index y: row 0 is palette index 0.
    WriteImage("Picture", "Rows", 8, 5, [](int, int Y) { return uint8_t(Y); });
    Screen = MakeRecord<TLcfgScreen>();
  }
  static void ShowPlain(TLcfgPictureItem& P, double X, double Y, bool Fixed, int Effect = 0, int Power = 0) {
    P.Show("Rows", X, Y, Fixed, 100, 0, 0, false, 100, 100, 100, 100, Effect, Power);
  }
  static void MoveTo(TLcfgPictureItem& P, double X, double Y, int Effect, int Power, int Frames) {
    P.Move(X, Y, 100, 0, 0, 100, 100, 100, 100, Effect, Power, Frames);
  }

  EditionGuard Prime{TEdition::Prime};
  TLcfgPicture Pictures;
  std::unique_ptr<TLcfgScreen> Screen;
};

TEST_F(PrimePictureTest, OneSheetWhoseColourZeroIsTransparentDrawnWithTheTopTransparency) {
  TLcfgPictureItem& P = Pictures.GetItem(1);
  P.Show("Rows", 160, 120, false, 100, 0, 70, true, 100, 100, 100, 100, 0, 0);
  EXPECT_EQ(P.UpperSheet().Height(), 5) << "the whole picture, not a half";
  EXPECT_EQ(P.UpperSheet().ScanLine(4)[0], 4);
  EXPECT_TRUE(P.UpperSheet().Transparent());
  EXPECT_EQ(P.LowerSheet().Width(), 0);
  TAuroraBoard Board;
  P.Draw(BlackScreen(Board), *Screen);
  // Rows 0-4 at y 118-122: row 0 (index 0) is see-through, the bottom rows are drawn opaque
  // whatever the bottom transparency asks.
  EXPECT_FALSE(Lit(Board, 160, 118));
  for (int Y = 119; Y <= 122; ++Y) EXPECT_TRUE(Lit(Board, 160, Y)) << Y;
  EXPECT_EQ(Pictures.FindItem(0), nullptr);
  EXPECT_EQ(Pictures.FindItem(51), nullptr);
  EXPECT_EQ(Pictures.FindItem(50), &Pictures.GetItem(50));
}

TEST_F(PrimePictureTest, AFixedMoveMeasuresFromTheStartWhichScrollingLeavesAlone) {
  TLcfgPictureItem& P = Pictures.GetItem(1);
  ShowPlain(P, 100, 80, true);
  MoveTo(P, 150, 80, 0, 0, 0);
  P.Update();
  EXPECT_EQ(P.X, 150);
  // Kept as games were tuned: the second move adds the first one's distance from the start.
  MoveTo(P, 200, 80, 0, 0, 0);
  P.Update();
  EXPECT_EQ(P.X, 250);

  TLcfgPictureItem& Q = Pictures.GetItem(2);
  ShowPlain(Q, 100, 80, true);
  Pictures.ScrollLeft(16 * 16);  // the map's contents move 16 pixels right
  EXPECT_EQ(Q.X, 116);
  EXPECT_EQ(Q.TargetX, 116);
  EXPECT_EQ(Q.StartX, 100) << "the start stays where it was shown";
  MoveTo(Q, 150, 80, 0, 0, 0);
  Q.Update();
  EXPECT_EQ(Q.X, 166);
}

TEST_F(PrimePictureTest, EffectsChangeAtOnceOnlyBetweenRotationAndWave) {
  enum { None = 0, Rotation = 1, Wave = 2 };
  struct TCase {
    const char* Name;
    int From, FromPower, To, ToPower;
    int Effect;
    double Power, Target;
  };
  // clang-format off
  const TCase Cases[] = {
      {"none stays none under a rotating move", None, 0, Rotation, 8, None, 0, 0},
      {"none stays none under a waving move", None, 0, Wave, 8, None, 0, 0},
      {"rotation becomes wave at once", Rotation, 4, Wave, 8, Wave, 8, 8},
      {"wave becomes rotation at once", Wave, 4, Rotation, 8, Rotation, 8, 8},
      {"the same effect aims at the new power", Rotation, 4, Rotation, 8, Rotation, 4, 8},
      {"a wave dies down", Wave, 4, None, 0, Wave, 4, 0},
      {"a rotation winds down", Rotation, 4, None, 0, None, 4, 4},
  };
  // clang-format on
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TLcfgPictureItem& P = Pictures.GetItem(3);
    ShowPlain(P, 160, 120, false, C.From, C.FromPower);
    MoveTo(P, 160, 120, C.To, C.ToPower, 10);
    EXPECT_EQ(P.Effect, C.Effect);
    EXPECT_EQ(P.EffectPower, C.Power);
    EXPECT_EQ(P.TargetEffectPower, C.Target);
  }
}

}  // namespace
