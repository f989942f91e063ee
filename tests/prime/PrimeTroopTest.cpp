// The older edition's troop: set up where the troop puts its members, one unmirrored sheet per
// enemy, a flash and three timers a frame, drawn in the order of TMonsterOrder.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "data/Edition.h"
#include "data/LD_Animation.h"
#include "data/LD_DataBase.h"
#include "data/LD_Folder.h"
#include "data/LD_MonGroup.h"
#include "data/LD_Monster.h"
#include "data/Random.h"
#include "game/LGD_Monster.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "game/LGD_System.h"
#include "media/AuroraBitmap.h"
#include "media/AuroraBoard.h"
#include "media/AuroraPng.h"
#include "platform/headless/Headless.h"
#include "prime/MonsterOrder.h"
#include "tests/game/RingAnimationKit.h"
#include "tests/testkit/TestKit.h"

namespace {

// One troop entry for Group: the enemy id, its position, and Hidden, which SetupTroop turns into
// Present 0 (the third member of the first test).
struct TMember {
  int32_t Enemy, X, Y;
  bool Hidden = false;
};

// SetUp needs this order: the Prime edition and the headless platform first, then the database and
// system, the game folder, the two sheets written to it and enemies 1 and 2 on them; TearDown
// clears each global before its owner is reset and sets the edition back to Nova.
class PrimeTroopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetEdition(TEdition::Prime);
    platform::headless::InstallHeadless();
    Db = std::make_unique<TLcfDataBase>();
    System = std::make_unique<TLcfgSystem>();
    LcfgSystem = System.get();
    System->SetScene(TSceneId::Battle);
    // Image writes under Game/Monster in the temp dir, so the sheets are found through this
    // folder.
    SetGameFolder((Dir.Path() / "Game").string() + "/");
    Image("Light", 200);
    Image("Dark", 60);
    Enemy(1, "Light");
    Enemy(2, "Dark");
    // The troop under test is the global one, so DrawBattle and the scene code see it; TearDown
    // clears the pointer before Troop goes away.
    LcfgMonster = &Troop;
  }
  void TearDown() override {
    LcfgMonster = nullptr;
    LcfgPartyInfo = nullptr;
    LcfgPlayer = nullptr;
    SetGameFolder("");
    LcfgSystem = nullptr;
    Party.reset();
    Actors.reset();
    System.reset();
    Db.reset();
    SetEdition(TEdition::Nova);
  }
  // A 40 by 40 enemy graphic in one grey (its right half a shade lighter, to tell a mirror).
  void Image(const std::string& Name, uint8_t Grey) {
    TAuroraBitmap B;
    // Palette entry 1 fills the left half and 2 the right: with Grey 200 the halves are 200 and
    // 220, so a mirrored sheet would swap the shades at x 90 and x 110.
    B.Reset(8, 40, 40);
    B.Palette()[1] = {Grey, Grey, Grey, 0};
    B.Palette()[2] = {uint8_t(Grey + 20), uint8_t(Grey + 20), uint8_t(Grey + 20), 0};
    for (int Y = 0; Y < 40; ++Y)
      for (int X = 0; X < 40; ++X) B.ScanLine(Y)[X] = X < 20 ? 1 : 2;
    Dir.Write("Game/Monster/" + Name + ".png", WritePng(B));
  }
  TLcfMonsterItem& Enemy(int32_t Id, const std::string& Graphic) {
    // FindOrCreate reuses an existing entry; HP comes from the first of Params, so every member
    // starts at 100 HP.
    TLcfMonsterItem& E = *LcfMonster->FindOrCreate(Id);
    E.Name = E.GraphicName = Graphic;
    E.Params = {100, 10, 10, 10, 10, 10};
    return E;
  }
  void Group(const std::vector<TMember>& Members, bool RandomAppearance = false) {
    // Always troop 1, with its members cleared first, so a test can regroup and call SetupTroop
    // again.
    TLcfMonGroupItem& G = *LcfMonGroup->FindOrCreate(1);
    G.Members.Clear();
    for (const TMember& M : Members) {
      TLcfMonGroupMonsterItem& R = *G.Members.Add();
      R.MonsterId = M.Enemy;
      R.X = M.X;
      R.Y = M.Y;
      R.Hidden = M.Hidden;
    }
    G.RandomAppearance = RandomAppearance;
  }
  // The board's pixel after the troop is drawn on black.
  uint16_t DrawnAt(int X, int Y) {
    // A fresh black board each call, so changes made to members between calls show in the pixel.
    TAuroraBoard Board;
    Board.SetSize(320, 240);
    DrawBattle(Troop, Board);
    return Board.ScanLine(Y)[X];
  }
  std::vector<int32_t> Order() {
    std::vector<int32_t> Out;
    // Indices in the order MonsterDrawOrder gives them, the first drawn first.
    for (const TMonsterOrder& O : MonsterDrawOrder(Troop)) Out.push_back(O.Index);
    return Out;
  }

  testkit::TempDir Dir;
  std::unique_ptr<TLcfDataBase> Db;
  std::unique_ptr<TLcfgSystem> System;
  std::unique_ptr<TLcfgPlayer> Actors;
  std::unique_ptr<TLcfgPartyInfo> Party;
  TLcfgMonster Troop;
};

TEST_F(PrimeTroopTest, SetUpWhereTheTroopPutsItsMembers) {
  // Random appearance and a y outside the screen are the newer troop's concerns.
  Group({{1, 30, 400}, {2, 250, 5}, {1, 160, 100, true}}, true);
  // No scripted draws: setting up must draw nothing, even with random appearance on.
  TScriptedRandom NoDraw({});
  Troop.SetupTroop(1);
  ASSERT_EQ(Troop.Count(), 3);
  // clang-format off
  const struct { int32_t X, Y; uint8_t Present; } Cases[] = {{30, 400, 1}, {250, 5, 1}, {160, 100, 0}};
  // clang-format on
  for (int32_t I = 0; I < 3; ++I) {
    SCOPED_TRACE(I);
    const TLcfgMonsterItem& E = *Troop.GetMember(I);
    EXPECT_EQ(E.ScreenX, Cases[I].X);
    EXPECT_EQ(E.ScreenY, Cases[I].Y);
    EXPECT_EQ(E.Present, Cases[I].Present);
    EXPECT_EQ(E.Mirrored, 0);
    EXPECT_EQ(E.Gauge, 0);
    EXPECT_EQ(E.Hp, 100);
  }
  // A width of 0 means no mirrored copy was made.
  EXPECT_EQ(Troop.GetMember(0)->MirroredSheet().Width(), 0) << "one sheet only";
  EXPECT_EQ(Troop.GetMember(0)->Sheet().Width(), 40);

  Group({});
  Troop.SetupTroop(1);
  // An empty troop reports an agility of 1, not 0.
  EXPECT_EQ(Troop.AverageAgility(), 1) << "a troop without members";
}

TEST_F(PrimeTroopTest, EachFrameTheFlashAndThreeTimers) {
  Group({{1, 100, 100}});
  Troop.SetupTroop(1);
  TLcfgMonsterItem& E = *Troop.GetMember(0);
  // Strength 31 over 20 frames: one update leaves 19 frames and 31 - 1.55 = 29.45.
  E.SetFlash(31, 31, 31, 31, 20);
  E.SetShake(3, 4, 30);
  E.HitBlinkTimer = 2;
  E.StartCollapse();
  E.StartEscape();
  E.PopupCounter = 100;
  const int32_t Bob = E.BobPhase;
  Troop.UpdateBattle();
  EXPECT_EQ(E.FlashFrames, 19);
  EXPECT_DOUBLE_EQ(E.FlashStrength, 31 - 31.0 / 20);
  EXPECT_EQ(E.HitBlinkTimer, 1);
  EXPECT_EQ(E.CollapseTimer, 35);
  EXPECT_EQ(E.EscapeTimer, 19);
  EXPECT_EQ(E.ShakeFrames, 30) << "no shake";
  EXPECT_EQ(E.PopupCounter, 100) << "no popup";
  EXPECT_EQ(E.BobPhase, Bob) << "no bob";
}

TEST_F(PrimeTroopTest, DrawingOrder) {
  // Keys: y + half the sheet height (20), + 1000 while escaping.
  Group({{1, 100, 100}, {2, 100, 100}, {1, 60, 80}, {2, 200, 120}, {1, 20, 30}});
  Troop.SetupTroop(1);
  EXPECT_EQ(Order(), (std::vector<int32_t>{4, 2, 1, 0, 3})) << "equal keys: the higher index first";
  // Member 4 escaping gets 50 + 1000 = 1050 and goes last; member 2 at 0 HP and member 3 not
  // present drop out.
  Troop.GetMember(4)->StartEscape();
  Troop.GetMember(2)->Hp = 0;
  Troop.GetMember(3)->Present = 0;
  EXPECT_EQ(Order(), (std::vector<int32_t>{1, 0, 4})) << "an escaping enemy last; the unshown left out";
  // Collapsing brings the 0 HP member back with its key of 100, so it is drawn first.
  Troop.GetMember(2)->StartCollapse();
  EXPECT_EQ(Order(), (std::vector<int32_t>{2, 1, 0, 4}));
}

TEST_F(PrimeTroopTest, DrawnInOrderUnmirrored) {
  Group({{1, 100, 100}});
  Troop.SetupTroop(1);
  // Around x 100 with a 40-wide sheet, x 90 lies in the left half and x 110 in the right.
  const uint16_t Light = DrawnAt(90, 100), LightRight = DrawnAt(110, 100);
  Group({{2, 100, 100}});
  Troop.SetupTroop(1);
  const uint16_t Dark = DrawnAt(90, 100);
  ASSERT_NE(Light, Dark);
  ASSERT_NE(Light, LightRight);

  // Two enemies on one spot: the lower troop index is drawn last, on top.
  Group({{1, 100, 100}, {2, 100, 100}});
  Troop.SetupTroop(1);
  EXPECT_EQ(DrawnAt(90, 100), Light);
  Group({{2, 100, 100}, {1, 100, 100}});
  Troop.SetupTroop(1);
  EXPECT_EQ(DrawnAt(90, 100), Dark);

  // Member 0 hidden leaves member 1, enemy 1; its mirror flag is set, yet the halves keep their
  // shades.
  Troop.GetMember(0)->Present = 0;
  Troop.GetMember(1)->Mirrored = 1;
  EXPECT_EQ(DrawnAt(90, 100), Light) << "never mirrored";
  EXPECT_EQ(DrawnAt(110, 100), LightRight);
}

// An animation of one 96 x 96 cell over two enemies at x 100 and 220, y 110: on the target, on
// every shown enemy, or once at (160, 80) for a screen animation; never on the screen target.
TEST_F(PrimeTroopTest, TheRunningAnimationIsDrawnOverItsTargetsButNeverForTheScreenTarget) {
  Group({{2, 100, 110}, {2, 220, 110}});
  Troop.SetupTroop(1);
  TLcfAnimationItem& Anim = gametest::MakeRingAnimation(Dir, 1);
  const auto RingBox = [&](uint16_t Ring) {
    TAuroraBoard Board;
    Board.SetSize(320, 240);
    DrawBattle(Troop, Board);
    return gametest::BoxWhere(Board, [Ring](uint16_t P) { return P == Ring; });
  };
  // Scope 1 is a screen animation: one ring at (160, 80), whose colour is read there and then
  // searched for in each case.
  Anim.Scope = 1;
  Troop.PlayAnimation(1, 0);
  const uint16_t Ring = DrawnAt(160, 80);
  ASSERT_NE(Ring, DrawnAt(100, 110)) << "the ring stands apart from the enemies";
  for (const gametest::TAnimationBoxCase& C : gametest::TroopAnimationBoxCases(
           AnimationTargetCode(TAnimationTarget::All), AnimationTargetCode(TAnimationTarget::Screen))) {
    SCOPED_TRACE(C.Name);
    Anim.Scope = C.Scope;
    Troop.PlayAnimation(1, C.Target);
    EXPECT_EQ(RingBox(Ring), C.Box);
  }
}

}  // namespace
