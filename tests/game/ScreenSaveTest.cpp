// Screen effects and pictures through the save file: what a load restores, and what it sets up
// again after the chunks (the weather's colours, the map animation's graphic and target).
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "data/LD_Animation.h"
#include "game/LGD_CharacterReference.h"
#include "game/LGD_Party.h"
#include "game/LGD_Picture.h"
#include "game/LGD_Screen.h"
#include "game/SaveData.h"
#include "media/Chorale.h"
#include "platform/Audio.h"
#include "platform/Registry.h"
#include "tests/game/ScreenTestKit.h"

namespace {

// A fixed target at 60, 80 that counts flashes; the fixture's finder hands it out for reference
// 12.
struct TStill : TLcfgScreenTarget {
  int ScreenX() const override { return 60; }
  int ScreenY() const override { return 80; }
  void StartFlash(int, int, int, double, int) override { ++Flashes; }
  int Flashes = 0;
};

class ScreenSaveTest : public GameFolderTest {
 protected:
  void SetUp() override {
    GameFolderTest::SetUp();
    platform::headless::InstallHeadlessAudio();
    platform::Registry::SetStoreFolder((Dir.Path() / "store").string());
    // Setup stops here unless ChoraleCreate returns -1.
    ASSERT_EQ(ChoraleCreate(), -1);
    // Each row of the picture gets the value of its row plus one, so the rows differ.
    WriteImage("Picture", "Rows", 8, 5, [](int, int Y) { return uint8_t(Y + 1); });
    WriteImage("Battle", "Burst", 480, 96, [](int, int) { return 5; });
    TLcfAnimationItem& A = *Table.FindOrCreate(3);
    A.SheetName = "Burst";
    LcfAnimation = &Table;
    // The save data is made only after the animation table is installed.
    Save.emplace();
    LcfgScreen->SetTargetFinder(
        [this](int32_t Ref) -> TLcfgScreenTarget* { return Ref == 12 ? &Hero : nullptr; });
  }
  void TearDown() override {
    // Teardown undoes setup in reverse: the save data goes before the table it was made with.
    Save.reset();
    LcfAnimation = nullptr;
    ChoraleRelease();
    platform::Registry::SetStoreFolder("");
    GameFolderTest::TearDown();
  }
  // Both tests step the screen before the pictures, so saved and loaded runs see the same order.
  static void Frame() {
    LcfgScreen->Update();
    LcfgPicture->UpdateAll();
  }

  TLcfAnimation Table;
  TStill Hero;
  std::optional<TLcfgSaveData> Save;
};

TEST_F(ScreenSaveTest, LoadResumesPicturesWeatherAndTheMapAnimation) {
  TLcfgPictureItem& P = LcfgPicture->GetItem(9);
  P.Show("Rows", 40, 50, false, 100, 0, 0, true, 100, 100, 100, 100, TLcfgPictureItem::EffectRotation, 6);
  P.Move(200, 150, 150, 40, 0, 50, 100, 100, 100, TLcfgPictureItem::EffectRotation, 10, 60);
  LcfgScreen->SetWeather(TLcfgScreen::WeatherFog, 2);
  LcfgScreen->StartTint(0, 50, 100, 100, 30);
  LcfgScreen->ShowAnimation(3, false, 12, false);
  // The state written is the one after 25 frames of the picture move, tint and map animation.
  for (int I = 0; I < 25; ++I) Frame();
  TByteWriter Written;
  Save->WriteStream(Written);

  // The game goes on 10 frames: what the loaded game must repeat.
  std::vector<std::vector<double>> Expected;
  for (int I = 0; I < 10; ++I) {
    Frame();
    Expected.push_back({P.X, P.Y, P.EffectPhase, P.Magnification, double(LcfgScreen->ToneGreen()),
                        double(LcfgScreen->AnimationCounter)});
  }

  // Another weather in between leaves other colours in the fog sheet.
  LcfgScreen->SetWeather(TLcfgScreen::WeatherSand, 0);
  // Resetting first means every restored value below can come only from the stream.
  Save->ResetAll();
  TByteReader Reader(Written.Bytes());
  Save->ReadStream(Reader);
  EXPECT_EQ(LcfgScreen->FogOpacity1(), 96);
  EXPECT_EQ(LcfgScreen->FogOpacity2(), 160);
  EXPECT_EQ(LcfgScreen->FogSheet().Palette()[1].Blue, 255) << "the fog's colours, not the sandstorm's";
  EXPECT_EQ(LcfgScreen->AnimationTargetObject(), &Hero);
  EXPECT_GT(LcfgPicture->GetItem(9).LowerSheet().Width(), 0);

  TLcfgPictureItem& Q = LcfgPicture->GetItem(9);
  for (int I = 0; I < 10; ++I) {
    Frame();
    const std::vector<double> Got = {Q.X,
                                     Q.Y,
                                     Q.EffectPhase,
                                     Q.Magnification,
                                     double(LcfgScreen->ToneGreen()),
                                     double(LcfgScreen->AnimationCounter)};
    // Doubles are compared exactly, so the load must restore the same position, phase, tone and
    // counter, not near ones; the assert stops at the first frame that differs.
    ASSERT_EQ(Got, Expected[size_t(I)]) << "frame " << I;
  }
}

TEST_F(ScreenSaveTest, MapAnimationsFindTheHeroButNoMissingEvent) {
  // A fresh save data, with its own finder: the hero, the vehicles, the map's events.
  Save.reset();
  Save.emplace();
  LcfgScreen->ShowAnimation(3, false, ReferenceCode(TCharacterReference::Hero), false);
  // The hero's reference resolves to the party object itself.
  EXPECT_EQ(LcfgScreen->AnimationTargetObject(), static_cast<TLcfgScreenTarget*>(LcfgParty.Get()));
  LcfgScreen->ShowAnimation(3, false, 77, false);
  // No event has reference 77, so the animation has no target.
  EXPECT_EQ(LcfgScreen->AnimationTargetObject(), nullptr);
  TAuroraBoard Board;
  LcfgScreen->DrawAnimation(BlackScreen(Board));
  // With no target, drawing the animation lights nothing on the black board.
  EXPECT_EQ(LitCount(Board), 0);
}

}  // namespace
