// The demo game's village with the whole map world: the save data starts a new game, and the
// test runs each frame as the map scene will (the input poll, then every character in the map's
// order) with keys scripted on the headless backend. The hero walks a route frame for frame and
// stops at a counter, a wall and a villager; the decision key talks across the counter. The elder
// stands long enough between his steps to be talked to.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/LD_DataBase.h"
#include "data/LD_Folder.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "data/Random.h"
#include "game/LGD_Map.h"
#include "game/LGD_Party.h"
#include "game/SaveData.h"
#include "media/Chorale.h"
#include "media/MultiInput.h"
#include "platform/Audio.h"
#include "platform/KeyState.h"
#include "platform/Registry.h"
#include "platform/headless/Headless.h"
#include "tests/testkit/TestHost.h"
#include "tests/testkit/TestKit.h"
#include "tools/DemoData.h"
#include "tools/DemoGame.h"

namespace fs = std::filesystem;
namespace vk = platform::vk;

namespace {

class DemoWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    demo::MakeDemoGame(Dir.Path() / "game");
    platform::Registry::SetStoreFolder((Dir.Path() / "registry").string());
    SetGameFolder((Dir.Path() / "game").string() + "/");
    B = &platform::headless::InstallHeadless();
    platform::headless::InstallHeadlessAudio();
    ASSERT_EQ(ChoraleCreate(), -1);
    Randomize(1);
    DataBase = std::make_unique<TLcfDataBase>();
    DataBase->LoadFromFile(GameFolder + "KAVREN.ldb");
    Tree.LoadFromFile(GameFolder + "KAVREN.lmt");
    LcfMapTree = &Tree;
    LcfMap = &Unit;
    Input = std::make_unique<TMultiInput>();
    MultiInput = Input.get();
    Save = std::make_unique<TLcfgSaveData>();
    Host.StartTeleport = [](int32_t Map, int32_t X, int32_t Y, TTeleportFacing) {
      LcfgParty->SetPosition(Map, X, Y);
    };
    Save->NewGame();
  }
  void TearDown() override {
    Save.reset();
    MultiInput = nullptr;
    Input.reset();
    LcfMap = nullptr;
    LcfMapTree = nullptr;
    DataBase.reset();
    ChoraleRelease();
    platform::Install(nullptr);
    SetGameFolder("");
    platform::Registry::SetStoreFolder("");
  }

  struct TPlace {
    int32_t X, Y, MoveLeft;
    bool operator==(const TPlace&) const = default;
  };

  // One map frame. Events the hero starts are taken up at once, as an interpreter with nothing
  // to wait for would; their names are kept.
  TPlace Frame() {
    B->Clock().Sleep(17);
    Input->Update();
    LcfgMap->ClearUpdatedFlags();
    LcfgMap->UpdateCharacters();
    for (int32_t I = 0; I < LcfgMap->Events.Count(); ++I) {
      TLcfgEventItem& E = *LcfgMap->Events.Items(I);
      if (!E.StartRequested) continue;
      Started.push_back(LcfMap->Events.Find(E.Id())->Name);
      E.StartRequested = 0;
      E.Started = false;
    }
    return {LcfgParty->X, LcfgParty->Y, LcfgParty->MoveLeft};
  }
  // Holds Key for Frames frames and gives the hero's place after each.
  std::vector<TPlace> Hold(int Key, int Frames) {
    B->Keys().Set(Key, true);
    std::vector<TPlace> Out;
    for (int I = 0; I < Frames; ++I) Out.push_back(Frame());
    B->Keys().Set(Key, false);
    return Out;
  }
  // What a walk of Tiles steps by (DX, DY) from (X, Y) at 32 units a frame looks like, frame by
  // frame: each step shows 224 down to 0, the tile already the new one.
  static std::vector<TPlace> Walk(int32_t X, int32_t Y, int32_t DX, int32_t DY, int Tiles) {
    std::vector<TPlace> Out;
    for (int T = 1; T <= Tiles; ++T)
      for (int F = 1; F <= 8; ++F) Out.push_back({X + DX * T, Y + DY * T, 256 - 32 * F});
    return Out;
  }

  testkit::TempDir Dir;
  platform::headless::HeadlessBackend* B = nullptr;
  std::unique_ptr<TLcfDataBase> DataBase;
  TLcfMapTree Tree;
  TLcfMap Unit;
  std::unique_ptr<TMultiInput> Input;
  std::unique_ptr<TLcfgSaveData> Save;
  // The map scene's pending teleport, performed at once.
  testkit::TInstalledHost Host;
  std::vector<std::string> Started;
};

TEST_F(DemoWorld, TheHeroWalksTheVillageFrameForFrameAndStopsAtCounterWallAndVillager) {
  ASSERT_EQ(LcfgParty->MapId, demo::StartMapId);
  ASSERT_EQ((TPlace{LcfgParty->X, LcfgParty->Y, 0}), (TPlace{10, 12, 0}));
  EXPECT_FALSE(LcfgParty->SpriteFile.empty()) << "the leader's walking graphic";
  EXPECT_EQ(LcfgMap->Events.Count(), LcfMap->Events.Count());

  // East along row 12, then north up column 16 to the road.
  EXPECT_EQ(Hold(vk::Right, 48), Walk(10, 12, 1, 0, 6));
  EXPECT_EQ(Hold(vk::Up, 40), Walk(16, 12, 0, -1, 5));
  EXPECT_EQ(Hold(vk::Left, 8), Walk(16, 7, -1, 0, 1));

  // The counter north of (15, 7) stops the hero; it turns to face it.
  EXPECT_EQ(Hold(vk::Up, 8), std::vector<TPlace>(8, TPlace{15, 7, 0}));
  EXPECT_EQ(LcfgParty->Facing, TLcfgCharacter::Up);
  EXPECT_TRUE(Started.empty());
  // The decision key reaches the trader behind it.
  Hold(vk::Return, 1);
  EXPECT_EQ(Started, std::vector<std::string>{"Haendler"});
  EXPECT_EQ(LcfgMap->Events.Items(2)->StartedByDecision, 1);
  Frame();

  // Round the counter's east end and north to the stone wall of the right house.
  EXPECT_EQ(Hold(vk::Right, 8), Walk(15, 7, 1, 0, 1));
  const std::vector<TPlace> North = Hold(vk::Up, 40);
  const std::vector<TPlace> ToWall = Walk(16, 7, 0, -1, 3);
  ASSERT_EQ(North.size(), 40u);
  EXPECT_EQ(std::vector<TPlace>(North.begin(), North.begin() + 24), ToWall);
  EXPECT_EQ(std::vector<TPlace>(North.begin() + 24, North.end()), std::vector<TPlace>(16, TPlace{16, 4, 0}))
      << "the wall at (16, 3)";

  // One step back south, then west: the trader stands in the way on the hero's layer.
  EXPECT_EQ(Hold(vk::Down, 8), Walk(16, 4, 0, 1, 1));
  EXPECT_EQ(Hold(vk::Left, 16), std::vector<TPlace>(16, TPlace{16, 5, 0}));
  EXPECT_EQ(Started.size(), 1u) << "walking into a villager does not talk to it";
  Hold(vk::Return, 1);
  EXPECT_EQ(Started.back(), "Haendler");
}

TEST_F(DemoWorld, TheElderStandsSecondsBetweenHisStepsYetWanders) {
  const TLcfgEventItem& Elder = *LcfgMap->Events.Items(0);
  ASSERT_EQ(LcfMap->Events.Find(Elder.Id())->Name, "Aeltester");
  // A minute with nobody at the keys: how long he stands before each step he starts.
  int Steps = 0, Standing = 0, ShortestStand = 1 << 30;
  bool Walking = false;
  for (int F = 0; F < 3600; ++F) {
    Frame();
    const bool Now = Elder.MoveLeft > 0;
    if (Now && !Walking) ++Steps, ShortestStand = std::min(ShortestStand, Standing);
    Standing = Now ? 0 : Standing + 1;
    Walking = Now;
  }
  EXPECT_GE(Steps, 3) << "he wanders";
  EXPECT_GE(ShortestStand, 120) << "two seconds at least, to walk up to him and talk";
}

TEST_F(DemoWorld, ALoadKeepsTheSavedEventsOnlyWhileTheMapUnitIsTheOneSaved) {
  Hold(vk::Right, 8);
  TLcfgEventItem& Chest = *LcfgMap->Events.Items(3);
  const int32_t ChestX = Chest.X;
  Chest.X = 1;  // moved by the game before saving
  Save->SaveSlot(1);

  ASSERT_TRUE(Save->LoadSlot(1));
  EXPECT_EQ(LcfgParty->X, 11);
  EXPECT_EQ(LcfgMap->Events.Items(3)->X, 1) << "the saved events";

  // The map unit is saved again in the editor: the fresh events stay, the rest of the save loads.
  LcfgMap->SubstituteTiles(0, 0, 1);
  Save->SaveSlot(2);
  LcfgMap->LowerSubstitution[0] = 0;
  TLcfMap Edited;
  Edited.LoadFromFile(GameFolder + MapUnitFileName(demo::StartMapId));
  Edited.SetId(demo::StartMapId);
  Edited.SaveToFile(GameFolder + MapUnitFileName(demo::StartMapId));
  ASSERT_TRUE(Save->LoadSlot(2));
  EXPECT_EQ(LcfgParty->X, 11);
  ASSERT_EQ(LcfgMap->Events.Count(), LcfMap->Events.Count());
  EXPECT_EQ(LcfgMap->Events.Items(3)->X, ChestX) << "fresh from the map unit";
  EXPECT_EQ(LcfgMap->LowerSubstitution[0], 1) << "the rest of the map state is the save's";
}

}  // namespace
