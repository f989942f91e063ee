// The map scene on the demo game, driven directly: a display component on the headless backend
// counts the frame waits of each hand-over, and the map state comes from the save data's new
// game.
#include "scenes/GameField.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/LD_ChipSet.h"
#include "data/LD_CmnEvent.h"
#include "data/LD_DataBase.h"
#include "data/LD_EventCommand.h"
#include "data/LD_Folder.h"
#include "data/LD_Ground.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "data/LD_Resource.h"
#include "data/Random.h"
#include "game/LGD_CommonEvent.h"
#include "game/LGD_Event.h"
#include "game/LGD_Map.h"
#include "game/LGD_Party.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Picture.h"
#include "game/LGD_Player.h"
#include "game/LGD_Scripter.h"
#include "game/LGD_System.h"
#include "game/SaveData.h"
#include "media/AuroraDraw.h"
#include "media/Chorale.h"
#include "media/MultiInput.h"
#include "platform/Audio.h"
#include "platform/FileSystem.h"
#include "platform/KeyState.h"
#include "platform/Registry.h"
#include "platform/headless/Headless.h"
#include "scenes/GameBattle.h"
#include "scenes/GameBattleHandOver.h"
#include "scenes/GameHost.h"
#include "scenes/GameMain.h"
#include "scenes/GameMessageWindow.h"
#include "scenes/GameNameScene.h"
#include "scenes/GameSaveFile.h"
#include "scenes/GameShopScene.h"
#include "scenes/GameTitle.h"
#include "tests/data/EditionGuard.h"
#include "tests/scenes/ProgramScenes.h"
#include "tests/scenes/SoundLog.h"
#include "tests/testkit/TestHost.h"
#include "tests/testkit/TestKit.h"
#include "tools/DemoData.h"
#include "tools/DemoGame.h"

namespace {

using TPicture = std::vector<uint16_t>;

class FieldScene : public ::testing::Test {
 protected:
  void SetUp() override {
    demo::MakeDemoGame(Dir.Path() / "game", Edition());
    platform::Registry::SetStoreFolder((Dir.Path() / "registry").string());
    SetGameFolder((Dir.Path() / "game").string() + "/");

    platform::headless::InstallHeadlessAudio();
    ASSERT_EQ(ChoraleCreate(), -1);
    Randomize(1);
    Draw.SetFrameRate(60);
    Draw.SetMaxLag(20);
    Draw.Initialize();
    AuroraDraw = &Draw;
    Draw.OnFrameWaited = [this] {
      ++Waits;
      if (OnFrame) OnFrame();
    };
    DataBase = std::make_unique<TLcfDataBase>();
    DataBase->LoadFromFile(GameFolder + "KAVREN.ldb");
    Tree.LoadFromFile(GameFolder + "KAVREN.lmt");
    LcfMapTree = &Tree;
    LcfMap = &Unit;
    Input = std::make_unique<TMultiInput>();
    MultiInput = Input.get();
    Save = std::make_unique<TLcfgSaveData>(&Draw);
    LcfMessagePool = &Pool;
    LcfMessageWindow = &Window;
    LcfFieldScene = &Field;
    Host.StartTeleport = [this](int32_t Map, int32_t X, int32_t Y, TTeleportFacing D) {
      Field.RequestTeleport(Map, X, Y, D);
      Field.ExecuteTeleport();
    };
    Save->NewGame();
    LcfgSystem->SetScene(TSceneId::Map);
    Draw.Board()->SetBrightness(100);
  }
  void TearDown() override {
    LcfFieldScene = nullptr;
    LcfMessageWindow = nullptr;
    LcfMessagePool = nullptr;
    Save.reset();
    MultiInput = nullptr;
    Input.reset();
    LcfMap = nullptr;
    LcfMapTree = nullptr;
    DataBase.reset();
    AuroraDraw = nullptr;
    Draw.Close();
    ChoraleRelease();
    platform::Install(nullptr);
    SetGameFolder("");
    platform::Registry::SetStoreFolder("");
    TestPlayMode = false;
  }

  // Frame waits that Fn takes.
  template <class F>
  int WaitsOf(F&& Fn) {
    const int Before = Waits;
    Fn();
    return Waits - Before;
  }
  TPicture Drawn() {
    Field.Draw();
    TPicture P;
    for (int Y = 0; Y < 240; ++Y)
      P.insert(P.end(), Draw.Board()->ScanLine(Y), Draw.Board()->ScanLine(Y) + 320);
    return P;
  }
  TLcfgEventItem& Event(int32_t Id) { return *LcfgMap->Events.Items(Id - 1); }
  void ShowPicture(int Id) {
    const auto Game = Dir.Path() / "game";
    std::filesystem::create_directories(Game / "Picture");
    std::filesystem::copy_file(Game / "Title" / (std::string(demo::TitleName) + ".png"),
                               Game / "Picture" / "Sign.png",
                               std::filesystem::copy_options::overwrite_existing);
    LcfgPicture->GetItem(Id).Show("Sign", 160, 120, false, 100, 0, 0, false, 100, 100, 100, 100, 0, 0);
  }

  testkit::TempDir Dir;
  platform::headless::HeadlessBackend* B = &platform::headless::InstallHeadless();
  TAuroraDraw Draw;
  int Waits = 0;
  std::function<void()> OnFrame;
  std::unique_ptr<TLcfDataBase> DataBase;
  TLcfMapTree Tree;
  TLcfMap Unit;
  std::unique_ptr<TMultiInput> Input;
  std::unique_ptr<TLcfgSaveData> Save;
  // The map scene's pending teleport, performed at once.
  testkit::TInstalledHost Host;
  // The other scenes the main form makes, published as it does; the pool, the window and the map
  // scene below are the test's own.
  scenetest::TProgramScenesRig Others;
  TLcfMessagePool Pool;
  TLcfMessageWindow Window;
  TLcfFieldScene Field;
};

TEST_F(FieldScene, ANewGameStandsTheHeroOnTheStartAndTheFirstUpdateFadesIn) {
  EXPECT_EQ(LcfgParty->MapId, demo::StartMapId);
  EXPECT_EQ(LcfgParty->X, 10);
  EXPECT_EQ(LcfgParty->Y, 12);
  Draw.Board()->SetBrightness(0);
  EXPECT_EQ(WaitsOf([&] { Field.Update(); }), 10);
  EXPECT_TRUE(Field.Started);
  EXPECT_EQ(WaitsOf([&] { Field.Update(); }), 0);
  // Leaving the map fades out in 10 and builds the scene again on the way back.
  LcfgSystem->SetScene(TSceneId::Menu);
  EXPECT_EQ(WaitsOf([&] { Field.Update(); }), 10);
  EXPECT_FALSE(Field.Started);
}

// Layer, then screen y, then the hero after any other character, then screen x.
TEST_F(FieldScene, CharactersAreDrawnByLayerScreenYHeroLastAndScreenX) {
  struct TCase {
    const char* Name;
    int32_t HeroX, HeroY;
    std::vector<std::array<int32_t, 3>> Events;  // x, y, layer of events 1, 2, ...
    std::vector<int32_t> Want;                   // ids in order; 0 the hero
  };
  const TCase Cases[] = {
      {"by screen y", 5, 5, {{5, 7, 1}, {5, 3, 1}}, {2, 0, 1}},
      {"the hero after an equal y", 5, 5, {{6, 5, 1}, {4, 5, 1}}, {2, 1, 0}},
      {"by screen x among equals", 9, 9, {{7, 5, 1}, {3, 5, 1}}, {2, 1, 0}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    std::vector<TLcfgCharacter*> List;
    std::vector<std::unique_ptr<TLcfgEventItem>> Events;
    for (size_t I = 0; I < C.Events.size(); ++I) {
      auto E = std::make_unique<TLcfgEventItem>(int32_t(I + 1));
      E->MapId = LcfgParty->MapId;
      E->X = C.Events[I][0], E->Y = C.Events[I][1];
      E->Layer = uint8_t(C.Events[I][2]);
      List.push_back(E.get());
      Events.push_back(std::move(E));
    }
    LcfgParty->X = C.HeroX, LcfgParty->Y = C.HeroY, LcfgParty->MoveLeft = 0;
    List.push_back(LcfgParty.Get());
    TLcfFieldScene::SortCharacters(List);
    std::vector<int32_t> Got;
    for (const TLcfgCharacter* Ch : List) Got.push_back(Ch == LcfgParty.Get() ? 0 : Ch->Id());
    EXPECT_EQ(Got, C.Want);
  }
}

// Events are sorted into the three lists by their layer; the village's people stand with the hero.
TEST_F(FieldScene, EventsOnScreenGoIntoTheListOfTheirLayer) {
  Event(1).Layer = 0;
  Event(2).Layer = 2;
  Drawn();
  const auto Has = [&](int L, const TLcfgCharacter* C) {
    const auto& List = Field.DrawList(L);
    return std::find(List.begin(), List.end(), C) != List.end();
  };
  EXPECT_TRUE(Has(0, &Event(1)));
  EXPECT_TRUE(Has(2, &Event(2)));
  EXPECT_TRUE(Has(1, LcfgParty.Get()));
  Event(1).Active = true;
  Event(1).X = 500;  // far off the screen
  Drawn();
  EXPECT_FALSE(Has(0, &Event(1)));
}

// A tile whose passability holds the "above" bit covers the hero standing on it.
TEST_F(FieldScene, TilesMarkedAboveCoverTheHero) {
  // A tree top at the village's west edge, the hero put on it.
  const int32_t TX = 0, TY = 6;
  TLcfChipSetItem& ChipSet = *const_cast<TLcfChipSetItem*>(LcfgMap->ChipSetRecord());
  const int32_t Upper = LcfgMap->UpperTileAt(TX, TY);
  LcfgParty->SetHidden(true);
  const TPicture TileAlone = Drawn();
  LcfgParty->SetHidden(false);
  LcfgParty->SetPosition(demo::StartMapId, TX, TY);
  const int32_t Block = Upper - 10000;
  ASSERT_GE(Block, 0);
  const uint8_t Flags = ChipSet.UpperFlags[size_t(Block)];
  ChipSet.UpperFlags[size_t(Block)] = uint8_t(Flags & ~0x10);
  const TPicture HeroOver = Drawn();
  ChipSet.UpperFlags[size_t(Block)] = uint8_t(Flags | 0x10);
  const TPicture TileOver = Drawn();
  ChipSet.UpperFlags[size_t(Block)] = Flags;
  // The tile's own pixels where the tile covers the hero.
  const int SX = LcfgParty->ScreenX() - 8, SY = LcfgParty->ScreenY() - 16;
  int AsTile = 0, AsHero = 0;
  for (int Y = std::max(SY, 0); Y < SY + 16; ++Y)
    for (int X = std::max(SX, 0); X < SX + 16; ++X) {
      const size_t I = size_t(Y) * 320 + size_t(X);
      AsTile += TileOver[I] == TileAlone[I];
      AsHero += HeroOver[I] == TileAlone[I];
    }
  EXPECT_NE(TileOver, HeroOver);
  EXPECT_GT(AsTile, AsHero);
}

// The hero arrives facing the teleport's direction, or its own, and is drawn facing that way
// whichever way it was drawn before.
TEST_F(FieldScene, TeleportsKeepOrEraseThePicturesAndSetTheFacing) {
  // Instant transitions: no frame waits, only the moves.
  LcfgSystem->SetTransition0(19);
  LcfgSystem->SetTransition1(19);
  struct TCase {
    const char* Name;
    int32_t Map;
    TTeleportFacing Facing;
    TDirection FacingBefore, DrawnBefore, Want;
    bool PictureKept;
  };
  using F = TTeleportFacing;
  const TCase Cases[] = {
      {"same map, direction kept", demo::StartMapId, F::Keep, TLcfgCharacter::Left, TLcfgCharacter::Down,
       TLcfgCharacter::Left, true},
      {"same map, facing up", demo::StartMapId, F::Up, TLcfgCharacter::Left, TLcfgCharacter::Left,
       TLcfgCharacter::Up, true},
      {"other map, facing left", demo::FieldMapId, F::Left, TLcfgCharacter::Up, TLcfgCharacter::Right,
       TLcfgCharacter::Left, false},
      {"other map, direction kept", demo::FieldMapId, F::Keep, TLcfgCharacter::Down, TLcfgCharacter::Up,
       TLcfgCharacter::Down, false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Field.RequestTeleport(demo::StartMapId, 10, 12, TTeleportFacing::Keep);
    Field.ExecuteTeleport();
    LcfgParty->Facing = C.FacingBefore;
    LcfgParty->SpriteDirection = C.DrawnBefore;
    ShowPicture(1);
    ASSERT_FALSE(LcfgPicture->GetItem(1).FileName.empty());
    Field.RequestTeleport(C.Map, 5, 6, C.Facing);
    EXPECT_EQ(WaitsOf([&] { Field.ExecuteTeleport(); }), 0);
    EXPECT_FALSE(Field.TeleportPending);
    EXPECT_EQ(LcfgParty->MapId, C.Map);
    EXPECT_EQ(LcfgParty->X, 5);
    EXPECT_EQ(LcfgParty->Y, 6);
    EXPECT_EQ(LcfgParty->Facing, C.Want);
    EXPECT_EQ(LcfgParty->SpriteDirection, C.Want);
    EXPECT_EQ(!LcfgPicture->GetItem(1).FileName.empty(), C.PictureKept);
  }
}

// The erase transition runs while the screen shows, the show transition afterwards; a black
// screen stays black and waits for nothing.
TEST_F(FieldScene, TeleportFramesFollowTheTransitions) {
  struct TCase {
    const char* Name;
    int Brightness;
    uint8_t Erase, Show;
    int Waits, BrightnessAfter;
  };
  const TCase Cases[] = {
      {"fade out and in", 100, 0, 0, 34 + 34, 100},
      {"blocks both ways", 100, 1, 1, 41 + 41, 100},
      {"no erase, shown instantly", 100, 20, 19, 0, 100},
      {"a stray erase byte erases as none does", 100, 25, 19, 41, 100},
      {"black screen", 0, 0, 0, 0, 0},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    LcfgSystem->SetTransition0(C.Erase);
    LcfgSystem->SetTransition1(C.Show);
    Draw.Board()->SetBrightness(C.Brightness);
    Field.RequestTeleport(demo::FieldMapId, 3, 3, TTeleportFacing::Keep);
    EXPECT_EQ(WaitsOf([&] { Field.ExecuteTeleport(); }), C.Waits);
    EXPECT_EQ(Draw.Board()->Brightness(), C.BrightnessAfter);
    EXPECT_EQ(LcfgParty->MapId, demo::FieldMapId);
    Field.RequestTeleport(demo::StartMapId, 10, 12, TTeleportFacing::Keep);
    Draw.Board()->SetBrightness(0);
    Field.ExecuteTeleport();
  }
}

// A common event that asks for a teleport on every pass of the teleport loop: the loop ends
// after a bounded number of passes and the frame goes on; the next frame takes the teleport up.
TEST_F(FieldScene, AnEventTeleportingOnEveryPassDoesNotHoldTheGame) {
  Draw.Board()->SetBrightness(0);
  int Passes = 0;
  Field.UpdateCommonEvents = [&] {
    ++Passes;
    Field.RequestTeleport(demo::StartMapId, 4 + Passes % 2, 12, TTeleportFacing::Keep);
  };
  Field.RequestTeleport(demo::StartMapId, 5, 12, TTeleportFacing::Keep);
  Field.ExecuteTeleport();
  EXPECT_EQ(Passes, TLcfFieldScene::MaxTeleportsPerPass);
  EXPECT_TRUE(Field.TeleportPending);
  Field.UpdateCommonEvents = nullptr;
  Field.ExecuteTeleport();
  EXPECT_FALSE(Field.TeleportPending);
}

// Music "(OFF)" plays nothing, so the inn waits one frame between its fades.
TEST_F(FieldScene, TheInnFadesOutRestsAndFadesBackIn) {
  TLcfMusic Off;
  Off.FileName = "(OFF)";
  LcfgSystem->SetMusic3(Off);
  LcfgPartyInfo->AddMember(1);
  TLcfgPlayerItem& Actor = *LcfgPartyInfo->GetMember(0);
  Actor.Hp = 1;
  const std::string Before = LcfgSystem->CurrentMusic.FileName;
  EXPECT_EQ(WaitsOf([&] { Field.InnRest(); }), 34 + 1 + 34);
  EXPECT_EQ(Actor.Hp, Actor.GetMaxHp());
  EXPECT_EQ(LcfgSystem->CurrentMusic.FileName, Before);
  EXPECT_EQ(Draw.Board()->Brightness(), 100);
}

// The battle hand-over: one frame, the flash, the erase; the map's closing fade then finds the
// screen black.
TEST_F(FieldScene, StartingABattleHandsOverOnABlackScreen) {
  TLcfBattleScene Battle;
  LcfBattleScene = &Battle;
  LcfgSystem->SetTransition2(19);
  Field.Update();
  const std::string Walking = LcfgSystem->CurrentMusic.FileName;
  EXPECT_EQ(WaitsOf([&] { Field.StartBattle(); }), 1 + 20);
  EXPECT_TRUE(LcfgSystem->InScene(TSceneId::Battle));
  EXPECT_EQ(LcfgSystem->MusicBeforeBattle.FileName, Walking);
  EXPECT_EQ(LcfgSystem->CurrentMusic.FileName, demo::BattleMusicName);
  EXPECT_EQ(Draw.Board()->Brightness(), 0);
  EXPECT_FALSE(Battle.ScreenKept);
  // The map's own update ends with the closing fade, which waits for nothing now.
  EXPECT_EQ(WaitsOf([&] { Field.Update(); }), 0);
  EXPECT_FALSE(Field.Started);
  LcfgSystem->SetScene(TSceneId::Map);
  // From a black screen there is no flash, and the battle knows it.
  Draw.Board()->SetBrightness(0);
  EXPECT_EQ(WaitsOf([&] { Field.StartBattle(); }), 1);
  EXPECT_TRUE(Battle.ScreenKept);
  // The next battle begun on a shown screen shows its map again afterwards.
  LcfgSystem->SetScene(TSceneId::Map);
  Draw.Board()->SetBrightness(100);
  EXPECT_EQ(WaitsOf([&] { Field.StartBattle(); }), 1 + 20);
  EXPECT_FALSE(Battle.ScreenKept);
  LcfBattleScene = nullptr;
}

// The game-over check waits for the message window to close, running the map meanwhile but not
// the interpreter that called it, then leaves for the game-over scene.
TEST_F(FieldScene, GameOverWaitsForTheMessageWithoutReenteringTheInterpreter) {
  LcfgPartyInfo->AddMember(1);
  LcfgPartyInfo->AddMember(2);
  Field.CheckGameOver();
  EXPECT_TRUE(LcfgSystem->InScene(TSceneId::Map)) << "a living party goes on";

  Pool.Add("Ouch.");
  Pool.Add("");
  ASSERT_TRUE(Window.TakePageFrom(Pool));
  for (int I = 0; I < 10; ++I) Window.Update();
  for (int32_t I = 0; I < LcfgPartyInfo->MemberCount(); ++I) LcfgPartyInfo->GetMember(I)->Hp = 0;
  int Steps = 0, Nested = 0;
  Field.StepInterpreter = [&] {
    ++Steps;
    // The interpreter's command that took the last hit points.
    if (Steps == 1) {
      Field.CheckGameOver();
    } else {
      ++Nested;
    }
  };
  Field.Update();
  EXPECT_EQ(Nested, 0);
  EXPECT_FALSE(Window.IsVisible());
  EXPECT_TRUE(LcfgSystem->InScene(TSceneId::GameOver));
  EXPECT_EQ(Draw.Board()->Brightness(), 0);
}

// F9 asks for the debug scene in test play only.
TEST_F(FieldScene, F9OpensTheDebugSceneInTestPlayOnly) {
  Field.Update();
  B->App().KeyEvent(platform::vk::F(9), true);
  for (const bool Test : {false, true}) {
    SCOPED_TRACE(Test);
    TestPlayMode = Test;
    LcfgSystem->SetScene(TSceneId::Map);
    Field.Started = true;
    Field.Update();
    EXPECT_EQ(LcfgSystem->Scene(), Test ? TSceneId::Debug : TSceneId::Map);
  }
  B->App().KeyEvent(platform::vk::F(9), false);
}

// The shop and the name entry as the interpreter hands over to them: the map fades out over 10
// frames, the scene fades in over 5; leaving takes 5, and the map fades in over 10.
TEST_F(FieldScene, ShopAndNameEntryHandOversTakeTheirFrames) {
  Field.Update();
  TLcfShopScene Shop;
  TLcfNameScene Name;
  LcfgPartyInfo->AddMember(1);
  auto Tap = [&](int Key) {
    if (Key) B->App().KeyEvent(Key, true);
    B->Clock().Sleep(17);
    Input->Update();
    if (Key) B->App().KeyEvent(Key, false);
  };
  Shop.Prepare({1}, 0, TShopMode::BuyOnly, TLcfgBranchResult());
  LcfgSystem->SetScene(TSceneId::Shop);
  EXPECT_EQ(WaitsOf([&] { Field.Update(); }), 10);
  EXPECT_EQ(WaitsOf([&] { Shop.Update(); }), 5);
  Tap(platform::vk::Escape);
  EXPECT_EQ(WaitsOf([&] { Shop.Update(); }), 5);
  EXPECT_EQ(LcfgSystem->Scene(), TSceneId::Map);
  Tap(0);  // the next frame's input: the key no longer new on the map
  EXPECT_EQ(WaitsOf([&] { Field.Update(); }), 10);

  Name.Prepare(1, 0, true);
  LcfgSystem->SetScene(TSceneId::Name);
  EXPECT_EQ(WaitsOf([&] { Field.Update(); }), 10);
  EXPECT_EQ(WaitsOf([&] { Name.Update(); }), 5);
  Name.Grid().MoveTo(8, 8);
  Tap(platform::vk::Return);
  EXPECT_EQ(WaitsOf([&] { Name.Update(); }), 5);
  EXPECT_EQ(LcfgSystem->Scene(), TSceneId::Map);
  Tap(0);
  EXPECT_EQ(WaitsOf([&] { Field.Update(); }), 10);
  EXPECT_EQ(LcfgSystem->Scene(), TSceneId::Map);
}

// ---- events on the demo game, run by the map scene's own frame with the scenes' message window

class DemoEvents : public FieldScene {
 protected:
  void SetUp() override {
    FieldScene::SetUp();
    Host.emplace(TProgramScenes{Draw, Window, Pool, Field, Others.SaveFile, Others.Name, Others.Shop});
    SetLcfgHost(&*Host);
  }
  void TearDown() override {
    SetLcfgHost(nullptr);
    FieldScene::TearDown();
  }
  // A map frame as the frame loop runs it: input, then the map scene.
  void MapFrame() {
    B->Clock().Sleep(17);
    Input->Update();
    Field.Update();
  }
  // The hero on (X, Y) of the village facing Facing, then a tap of the decision key.
  void TalkFrom(int32_t X, int32_t Y, TDirection Facing) {
    LcfgParty->SetPosition(demo::StartMapId, X, Y);
    LcfgParty->Facing = LcfgParty->SpriteDirection = Facing;
    MapFrame();
    B->App().KeyEvent(platform::vk::Return, true);
    MapFrame();
    B->App().KeyEvent(platform::vk::Return, false);
  }
  // Frames, tapping the decision key whenever a page waits for it, until the interpreter is
  // idle and the window closed; the lines of every page shown, in order.
  std::vector<std::string> ReadThrough(int Limit = 600) {
    std::vector<std::string> Lines;
    int Since = 0;
    for (int F = 0; F < Limit && (LcfgScripter->IsRunning() || Window.IsVisible()); ++F) {
      if (Window.IsOpenIdle() && Window.AllTyped() && ++Since > 3) {
        for (int L = 0; L < Window.LineCount(); ++L) Lines.push_back(Window.Line(L));
        B->App().KeyEvent(platform::vk::Return, true);
        MapFrame();
        B->App().KeyEvent(platform::vk::Return, false);
        Since = 0;
      }
      MapFrame();
    }
    return Lines;
  }
  int32_t Var(int32_t Id) const { return LcfgSystem->GetVariable(Id); }

  std::optional<TScenesHost> Host;
};

TEST_F(DemoEvents, TheChestSetsItsSwitchAndVariableGivesTheGoldAndSaysSo) {
  const int32_t Gold = LcfgPartyInfo->Gold;
  TalkFrom(17, 13, TLcfgCharacter::Up);
  const std::vector<std::string> Lines = ReadThrough();
  EXPECT_EQ(Lines, std::vector<std::string>{"In der Truhe liegen 50 G!"});
  EXPECT_TRUE(LcfgSystem->GetSwitch(demo::ChestSwitch));
  EXPECT_EQ(Var(demo::GoldFoundVariable), 50);
  EXPECT_EQ(LcfgPartyInfo->Gold, Gold + 50);
  // Open now: the second page, which only tells what was found.
  TLcfgEventItem& Chest = *LcfgMap->Events.ItemById(4);
  EXPECT_EQ(Chest.PageId(), 2);
  TalkFrom(17, 13, TLcfgCharacter::Up);
  EXPECT_EQ(ReadThrough(), (std::vector<std::string>{"Die Truhe ist leer.", "Bisher gefunden: 50 G"}));
  EXPECT_EQ(LcfgPartyInfo->Gold, Gold + 50);
}

TEST_F(DemoEvents, TheElderTalksBranchesOnTheChestAndCallsTheBlessing) {
  ASSERT_GT(LcfgPartyInfo->MemberCount(), 0);
  TLcfgPlayerItem& Leader = *LcfgPartyInfo->GetMember(0);
  Leader.Hp = 1;
  TLcfgEventItem& Elder = *LcfgMap->Events.ItemById(1);
  TalkFrom(Elder.X, Elder.Y + 1, TLcfgCharacter::Up);
  const std::vector<std::string> Lines = ReadThrough();
  ASSERT_EQ(Lines.size(), 7u);
  EXPECT_EQ(Lines[0], "Willkommen im Dorf, Reisende!");
  EXPECT_EQ(Lines[1], "Im Garten steht eine alte Truhe.") << "the chest is still closed";
  EXPECT_EQ(Lines[5], "Ein warmes Licht umgibt euch.");
  EXPECT_EQ(Leader.Hp, Leader.GetMaxHp()) << "the blessing healed the party";
  EXPECT_TRUE(LcfgSystem->FaceFile.empty());
}

TEST_F(DemoEvents, AParallelCommonEventCountsWhileTheHeroWalks) {
  // A clock added to the demo's database as loaded: one count every tenth of a second.
  TLcfCommonEventItem& Clock = *LcfCommonEvent->Add();
  Clock.Trigger = TLcfgCommonEventItem::Parallel;
  TLcfEventScriptList& L = Clock.Script;
  L.Clear();
  TLcfEventScriptLine& Add = L.Add();
  Add.Code = CmdChangeVariables;
  Add.SetArgCount(6);
  for (int32_t I : {1, 2}) Add.SetArgs(I, 3);
  Add.SetArgs(3, 1);
  Add.SetArgs(5, 1);
  TLcfEventScriptLine& Wait = L.Add();
  Wait.Code = CmdWait;
  Wait.SetArgCount(1);
  Wait.SetArgs(0, 1);
  L.Add();
  LcfgCommonEvent->EnsureAll();
  const int32_t StartX = LcfgParty->X;
  B->App().KeyEvent(platform::vk::Left, true);
  std::vector<int> CountedAt;
  for (int F = 0; F < 60; ++F) {
    MapFrame();
    if (Var(3) > int32_t(CountedAt.size())) CountedAt.push_back(F);
  }
  B->App().KeyEvent(platform::vk::Left, false);
  EXPECT_LT(LcfgParty->X, StartX) << "the hero walked";
  ASSERT_GE(CountedAt.size(), 8u);
  // Six frames of waiting, then the frame in which the list ends and starts again.
  for (size_t I = 1; I < CountedAt.size(); ++I) EXPECT_EQ(CountedAt[I] - CountedAt[I - 1], 7);
  EXPECT_FALSE(LcfgScripter->IsRunning()) << "a parallel event leaves the map interpreter alone";
}

}  // namespace

namespace {

// The title and the save screen on the same game, driven directly.
class TitleAndSaves : public FieldScene {
 protected:
  void TearDown() override {
    TitleShown = false;
    FieldScene::TearDown();
  }
  // The key changed, and the input sampled over a frame's time.
  void Press(int Key) { Set(Key, true); }
  void Release(int Key) { Set(Key, false); }
  void Set(int Key, bool Down) {
    B->Keys().Set(Key, Down);
    B->Clock().Sleep(17);
    Input->Update();
  }
  // Saves of the new game at the given times, by slot.
  void WriteSaves(const std::vector<std::pair<int, double>>& Saves) {
    for (const auto& [Slot, Time] : Saves) {
      Save->Now = [T = Time] { return T; };
      Save->SaveSlot(Slot);
    }
  }
  // The game back at its start with one save in slot 1, and the load screen opened on it.
  void OpenLoadScreenOnOneSave(TLcfSaveFileScene& Saves) {
    WriteSaves({{1, 100}});
    Save->ResetAll();
    Saves.Prepare(false, false);
    LcfgSystem->SetScene(TSceneId::SaveFile);
    Saves.Update();
  }
  // A leader's name may be of any length (the database or an event gives it): the one save the
  // game writes for such a leader lets the title continue, shows on the load screen and loads.
  void ALeaderWithALongNameSavesAndContinues() {
    const std::string Long = std::string(10000, 'N') + "!";
    LcfgPartyInfo->GetMember(0)->SetName(Long);
    WriteSaves({{1, 100}});
    TLcfTitleScene Title;
    LcfgSystem->SetScene(TSceneId::Title);
    Title.Update();
    EXPECT_TRUE(Title.ContinueAvailable());
    TLcfSaveFileScene Saves;
    OpenLoadScreenOnOneSave(Saves);
    ASSERT_NE(LcfgPartyInfo->GetMember(0)->GetName(), Long) << "the game went back to its start";
    EXPECT_TRUE(Saves.SlotWindow(1).HoldsSave());
    EXPECT_EQ(Saves.CursorSlot, 1);
    Press(platform::vk::Return);
    Saves.Update();
    Release(platform::vk::Return);
    EXPECT_TRUE(LcfgSystem->InScene(TSceneId::Map));
    EXPECT_EQ(LcfgPartyInfo->GetMember(0)->GetName(), Long);
  }
};

TEST_F(TitleAndSaves, ALeaderWithALongNameSavesAndContinues) { ALeaderWithALongNameSavesAndContinues(); }

// The same game made for the older edition.
class PrimeTitleAndSaves : public PrimeEditionFirst, public TitleAndSaves {};

TEST_F(PrimeTitleAndSaves, ALeaderWithALongNameSavesAndContinues) { ALeaderWithALongNameSavesAndContinues(); }

TEST_F(TitleAndSaves, ContinueIsGreyAndOnlyBuzzesWithoutSaves) {
  for (const bool Shown : {true, false}) {
    SCOPED_TRACE(Shown);
    TitleShown = Shown;
    TLcfTitleScene Title;
    LcfgSystem->SetScene(TSceneId::Title);
    Title.Update();
    EXPECT_FALSE(Title.ContinueAvailable());
    // "HideTitle" puts the window higher and opens it at once.
    EXPECT_EQ(Title.CommandWindow().Y(), Shown ? 148 : 88);
    for (int I = 0; I < 8; ++I) Title.Update();
    ASSERT_TRUE(Title.CommandWindow().IsOpenIdle());
    Title.CommandWindow().SetCursor(TLcfTitleScene::RowContinue);
    Press(platform::vk::Return);
    Title.Update();
    Release(platform::vk::Return);
    EXPECT_TRUE(LcfgSystem->InScene(TSceneId::Title));
  }
}

TEST_F(TitleAndSaves, ContinueOpensTheLoadScreenOnTheNewestSlot) {
  struct TCase {
    const char* Name;
    std::vector<std::pair<int, double>> Saves;
    int Cursor, Top;
  };
  const TCase Cases[] = {
      {"newest in the middle", {{1, 100}, {4, 300}, {9, 200}}, 4, 2},
      {"newest last: the top stays within the list", {{2, 100}, {15, 900}}, 15, 13},
      {"equal times: the lower slot", {{7, 500}, {3, 500}}, 3, 1},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    for (int N = 1; N <= 15; ++N) std::filesystem::remove(TLcfgSaveData::SlotPath(N));
    WriteSaves(C.Saves);
    TLcfTitleScene Title;
    TLcfSaveFileScene Saves;
    const scenetest::TPublishedScene Published(LcfSaveFileScene, Saves);
    LcfgSystem->SetScene(TSceneId::Title);
    Title.Update();
    EXPECT_TRUE(Title.ContinueAvailable());
    for (int I = 0; I < 8; ++I) Title.Update();
    Title.CommandWindow().SetCursor(TLcfTitleScene::RowContinue);
    Press(platform::vk::Return);
    Title.Update();
    Release(platform::vk::Return);
    ASSERT_TRUE(LcfgSystem->InScene(TSceneId::SaveFile));
    EXPECT_FALSE(Saves.SaveMode);
    Saves.Update();
    EXPECT_EQ(Saves.CursorSlot, C.Cursor);
    EXPECT_EQ(Saves.TopSlot, C.Top);
    // Cancelling goes back to the title, which starts on Continue.
    Press(platform::vk::Escape);
    Saves.Update();
    Release(platform::vk::Escape);
    EXPECT_TRUE(LcfgSystem->InScene(TSceneId::Title));
    Title.Update();
    EXPECT_EQ(Title.CommandWindow().CursorIndex, TLcfTitleScene::RowContinue);
  }
}

// The last-saved slot comes from a save file: any number there puts the cursor on a slot.
TEST_F(TitleAndSaves, SavingStartsOnTheLastSavedSlotKeptWithinTheList) {
  const std::pair<int32_t, int> Cases[] = {{1, 1}, {6, 6}, {15, 15}, {99, 15}, {0, 1}, {-5, 1}};
  for (const auto& [Last, Cursor] : Cases) {
    SCOPED_TRACE(Last);
    TLcfSaveFileScene Saves;
    Saves.Prepare(true, false);
    LcfgSystem->LastSaveSlot = Last;
    Saves.Update();
    EXPECT_EQ(Saves.CursorSlot, Cursor);
    EXPECT_EQ(Saves.TopSlot, std::max(1, Cursor - 2));
  }
}

// Saving writes the slot, counts the save and goes back where the save screen was called from.
TEST_F(TitleAndSaves, SavingReturnsToTheMapOrTheMenu) {
  for (const bool ToMenu : {false, true}) {
    SCOPED_TRACE(ToMenu);
    std::filesystem::remove(TLcfgSaveData::SlotPath(2));
    TLcfSaveFileScene Saves;
    Saves.Prepare(true, ToMenu);
    LcfgSystem->LastSaveSlot = 2;
    LcfgSystem->SetScene(TSceneId::SaveFile);
    const int32_t Count = LcfgSystem->SaveCount;
    Saves.Update();
    Press(platform::vk::Return);
    Saves.Update();
    Release(platform::vk::Return);
    EXPECT_TRUE(std::filesystem::exists(TLcfgSaveData::SlotPath(2)));
    EXPECT_EQ(LcfgSystem->SaveCount, Count + 1);
    EXPECT_EQ(LcfgSystem->Scene(), ToMenu ? TSceneId::Menu : TSceneId::Map);
    EXPECT_FALSE(Saves.Started);
  }
}

// A slot that holds a save shows the party's faces from its header, each cut from its cell of
// the face set, over the window beside the leader's lines.
TEST_F(TitleAndSaves, ASavedSlotShowsThePartysFaces) {
  ASSERT_GE(LcfgPartyInfo->MemberCount(), 2);
  // A cell in the second row of the sheet for the leader.
  LcfgPartyInfo->GetMember(0)->SetFace(demo::FaceSetName, 6);
  WriteSaves({{1, 100}});
  TLcfSaveFileWindow Slot;
  Slot.SetUp(1, false);
  ASSERT_TRUE(Slot.HoldsSave());
  Slot.MoveTo(40);
  TAuroraBoard& Board = *Draw.Board();
  const auto Pixels = [&Board] {
    TPicture P;
    for (int Y = 0; Y < 240; ++Y) P.insert(P.end(), Board.ScanLine(Y), Board.ScanLine(Y) + 320);
    return P;
  };
  Board.Clear();
  Slot.Draw();
  const TPicture Shown = Pixels();
  // Drawing each face again over what the window drew must change nothing.
  std::string Path;
  FindResourceFile(demo::FaceSetName, "FaceSet", ImageExtensions, Path);
  int Faces = 0;
  for (int I = 0; I < LcfgPartyInfo->MemberCount(); ++I) {
    const int32_t Index = I == 0 ? 6 : LcfgPartyInfo->GetMember(I)->GetFaceIndex();
    TAuroraSheet Face;
    Face.SetSize(48, 48);
    Face.SetTransparent(true);
    Face.LoadFromFileAt(Path, Index % 4 * 48, Index / 4 * 48, true);
    Board.DrawSheet(96 + 56 * I, 40 + 8, {0, 0, 48, 48}, Face);
    ++Faces;
  }
  ASSERT_GE(Faces, 2);
  EXPECT_TRUE(Pixels() == Shown) << "the faces stand in their cells at x 96 + 56 i, y 8";
  // An empty slot draws no face there.
  TLcfSaveFileWindow Empty;
  Empty.SetUp(2, false);
  Empty.MoveTo(40);
  Board.Clear();
  Empty.Draw();
  EXPECT_FALSE(Pixels() == Shown);
}

}  // namespace

namespace {

// Game over: the picture fades in over 100 frames; a key fades it out over 100 more and resets
// the game to the title.
TEST_F(TitleAndSaves, GameOverFadesInWaitsForAKeyAndResetsToTheTitle) {
  TLcfGameOverScene Over;
  Draw.Board()->SetBrightness(0);
  LcfgSystem->SetScene(TSceneId::GameOver);
  EXPECT_EQ(WaitsOf([&] { Over.Update(); }), 100);
  EXPECT_EQ(Draw.Board()->Brightness(), 100);
  EXPECT_EQ(WaitsOf([&] { Over.Update(); }), 0) << "no key: it stays";
  Press(platform::vk::Escape);
  const int Before = Waits;
  EXPECT_THROW(Over.Update(), EAuroraDrawReset);
  EXPECT_EQ(Waits - Before, 100);
  EXPECT_EQ(Draw.Board()->Brightness(), 0);
  Release(platform::vk::Escape);
}

}  // namespace

namespace {

// A slot that cannot be written (here a folder stands in its file's place) buzzes and keeps the
// save screen; the last-saved slot and the save count stay as they were.
TEST_F(TitleAndSaves, AFailedSaveKeepsTheScreenAndTheCounters) {
  std::filesystem::create_directories(TLcfgSaveData::SlotPath(3));
  TLcfSaveFileScene Saves;
  Saves.Prepare(true, false);
  LcfgSystem->LastSaveSlot = 3;
  LcfgSystem->SetScene(TSceneId::SaveFile);
  const int32_t Count = LcfgSystem->SaveCount;
  Saves.Update();
  Press(platform::vk::Return);
  Saves.Update();
  Release(platform::vk::Return);
  EXPECT_TRUE(LcfgSystem->InScene(TSceneId::SaveFile));
  EXPECT_TRUE(Saves.Started);
  EXPECT_EQ(LcfgSystem->SaveCount, Count);
  EXPECT_EQ(LcfgSystem->LastSaveSlot, 3);
  EXPECT_TRUE(std::filesystem::is_directory(TLcfgSaveData::SlotPath(3)));
}

}  // namespace

namespace {

// Choosing a save to load plays the decision sound and fades the load screen out as the game
// stands at the title: the save's own sounds and system graphic only come with the load itself.
TEST_F(TitleAndSaves, LoadingDecidesWithTheTitlesSoundsNotTheSaves) {
  scenetest::TSoundLog Sounds;
  TLcfSound Own;
  Own.FileName = "SaveOwnDecision";
  Own.Volume = 100 + 40;
  LcfgSystem->SoundOverrides[size_t(TSystemSound::Decision)] = Own;
  TLcfSaveFileScene Saves;
  OpenLoadScreenOnOneSave(Saves);
  ASSERT_EQ(Saves.CursorSlot, 1);
  scenetest::TSoundLog::Take();
  Press(platform::vk::Return);
  const int Before = Waits;
  Saves.Update();
  Release(platform::vk::Return);
  const std::vector<int> Played = scenetest::TSoundLog::Take();
  ASSERT_FALSE(Played.empty());
  EXPECT_EQ(Played.front(), int(TSystemSound::Decision)) << "the database's decision sound";
  EXPECT_EQ(Waits - Before, 5 + 48 + 16 + 34) << "fade-out, black frames, the map's fade-in";
  EXPECT_TRUE(LcfgSystem->InScene(TSceneId::Map));
  EXPECT_EQ(LcfgSystem->Sound(TSystemSound::Decision).FileName, "SaveOwnDecision") << "the save is loaded";
}

}  // namespace

namespace {

// A load ends with the saved music playing, though the game's state already names it: the music
// the load screen faded out and stopped starts again.
TEST_F(TitleAndSaves, ALoadPlaysTheSavedMusicAgain) {
  TLcfMusic Field;
  Field.FileName = demo::FieldMusicName;
  ASSERT_EQ(ChoraleInitMidi(), -1);
  LcfgSystem->PlayMusic(Field, true);
  ASSERT_TRUE(ChoraleGetMusicPlaying());
  TLcfSaveFileScene Saves;
  OpenLoadScreenOnOneSave(Saves);
  Press(platform::vk::Return);
  Saves.Update();
  Release(platform::vk::Return);
  ASSERT_TRUE(LcfgSystem->InScene(TSceneId::Map));
  EXPECT_EQ(LcfgSystem->CurrentMusic.FileName, demo::FieldMusicName);
  EXPECT_TRUE(ChoraleGetMusicPlaying());
}

// A save that went bad or went away after the load screen read its header loads nothing: the
// buzzer sounds and the screen stays with the game as it stood.
TEST_F(TitleAndSaves, ASaveGoneSinceTheScreenOpenedBuzzesAndLoadsNothing) {
  struct TCase {
    const char* Name;
    bool Remove;
  };
  for (const TCase& C : {TCase{"removed", true}, TCase{"overwritten with other bytes", false}}) {
    SCOPED_TRACE(C.Name);
    scenetest::TSoundLog Sounds;
    TLcfSaveFileScene Saves;
    OpenLoadScreenOnOneSave(Saves);
    ASSERT_TRUE(Saves.SlotWindow(1).HoldsSave());
    if (C.Remove) {
      std::filesystem::remove(TLcfgSaveData::SlotPath(1));
    } else {
      std::ofstream(TLcfgSaveData::SlotPath(1), std::ios::binary | std::ios::trunc) << "not a save";
    }
    scenetest::TSoundLog::Take();
    Press(platform::vk::Return);
    Saves.Update();
    Release(platform::vk::Return);
    EXPECT_EQ(scenetest::TSoundLog::Take(), std::vector<int>{int(TSystemSound::Buzzer)});
    EXPECT_TRUE(LcfgSystem->InScene(TSceneId::SaveFile));
    EXPECT_TRUE(Saves.Started);
  }
}

// The save chosen is read once: the bytes that proved good before the fade-out are the ones
// loaded after it, whatever becomes of the file meanwhile.
TEST_F(TitleAndSaves, TheSaveThatProvedGoodLoadsThoughItsFileGoesDuringTheFadeOut) {
  for (const bool Remove : {true, false}) {
    SCOPED_TRACE(Remove ? "removed" : "overwritten with other bytes");
    scenetest::TSoundLog Sounds;
    const int32_t SavedMap = LcfgParty->MapId;
    ASSERT_NE(SavedMap, 0);
    TLcfSaveFileScene Saves;
    OpenLoadScreenOnOneSave(Saves);
    ASSERT_EQ(LcfgParty->MapId, 0);
    const int Before = Waits;
    OnFrame = [&] {
      if (Waits != Before + 10) return;
      if (Remove)
        std::filesystem::remove(TLcfgSaveData::SlotPath(1));
      else
        std::ofstream(TLcfgSaveData::SlotPath(1), std::ios::binary | std::ios::trunc) << "not a save";
    };
    scenetest::TSoundLog::Take();
    Press(platform::vk::Return);
    Saves.Update();
    Release(platform::vk::Return);
    OnFrame = nullptr;
    ASSERT_GT(Waits, Before + 10);
    const std::vector<int> Played = scenetest::TSoundLog::Take();
    EXPECT_EQ(std::count(Played.begin(), Played.end(), int(TSystemSound::Buzzer)), 0);
    EXPECT_TRUE(LcfgSystem->InScene(TSceneId::Map));
    EXPECT_EQ(LcfgParty->MapId, SavedMap) << "the save is loaded";
    WriteSaves({{1, 100}});
  }
}

// A slot that the game folder links to a save elsewhere shows as empty on the load screen, though
// that save is the newest: the cursor starts on the game's own save, the slot only buzzes, and
// stderr says why it is empty.
TEST_F(TitleAndSaves, ASlotLinkedOutOfTheGameShowsEmptyOnTheLoadScreen) {
  scenetest::TSoundLog Sounds;
  WriteSaves({{1, 100}, {2, 900}});
  const std::string Slot2 = platform::FileSystem::ToNative(TLcfgSaveData::SlotPath(2));
  const std::filesystem::path Elsewhere = Dir.Path() / "elsewhere.lsd";
  std::filesystem::rename(Slot2, Elsewhere);
  std::filesystem::create_symlink(Elsewhere, Slot2);
  Save->ResetAll();
  TLcfSaveFileScene Saves;
  Saves.Prepare(false, false);
  LcfgSystem->SetScene(TSceneId::SaveFile);
  testing::internal::CaptureStderr();
  Saves.Update();
  const std::string Said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(Said, "Save slot 2 treated as empty: " + Slot2 + ": outside the game's folders\n");
  EXPECT_TRUE(Saves.SlotWindow(1).HoldsSave());
  EXPECT_FALSE(Saves.SlotWindow(2).HoldsSave());
  EXPECT_EQ(Saves.CursorSlot, 1);
  while (Saves.ScrollOffset != 0 || !Saves.Started) Saves.Update();
  Press(platform::vk::Down);
  Saves.Update();
  Release(platform::vk::Down);
  ASSERT_EQ(Saves.CursorSlot, 2);
  scenetest::TSoundLog::Take();
  testing::internal::CaptureStderr();
  Press(platform::vk::Return);
  Saves.Update();
  Release(platform::vk::Return);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(scenetest::TSoundLog::Take(), std::vector<int>{int(TSystemSound::Buzzer)});
  EXPECT_TRUE(LcfgSystem->InScene(TSceneId::SaveFile));
  // The screen opened again, as a player does all through a game: the slot shows empty, and the
  // line is not said again.
  TLcfSaveFileScene Again;
  Again.Prepare(false, false);
  testing::internal::CaptureStderr();
  Again.Update();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_FALSE(Again.SlotWindow(2).HoldsSave());
}

// The screen only buzzes at a save it cannot write or read; the line on stderr names the file and
// says why.
TEST_F(TitleAndSaves, ASaveThatFailsNamesItsFileOnStderr) {
  const std::string Slot1 = platform::FileSystem::ToNative(TLcfgSaveData::SlotPath(1));
  const std::string Slot3 = platform::FileSystem::ToNative(TLcfgSaveData::SlotPath(3));
  {
    std::filesystem::create_directories(Slot3);
    TLcfSaveFileScene Saves;
    Saves.Prepare(true, false);
    LcfgSystem->LastSaveSlot = 3;
    LcfgSystem->SetScene(TSceneId::SaveFile);
    Saves.Update();
    testing::internal::CaptureStderr();
    Press(platform::vk::Return);
    Saves.Update();
    Release(platform::vk::Return);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Save not written: " + Slot3 + ": a folder, not a file\n");
  }
  {
    TLcfSaveFileScene Saves;
    OpenLoadScreenOnOneSave(Saves);
    std::ofstream(Slot1, std::ios::binary | std::ios::trunc) << "\x0aLcfMapUnit";
    testing::internal::CaptureStderr();
    Press(platform::vk::Return);
    Saves.Update();
    Release(platform::vk::Return);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Save not loaded: " + Slot1 + ": its header is not \"LcfSaveData\"\n");
  }
}

// The map scene of the older edition, on the demo game made for it.
class PrimeFieldScene : public FieldScene {
 protected:
  EditionGuard Prime{TEdition::Prime};
};

// A message box that keeps its place and state but draws nothing, so that what the map drew
// under it can be seen.
struct TUnseenMessage : TLcfMessageWindow {
  void Draw() override {}
};

TEST_F(PrimeFieldScene, LowerRowsBehindAnOpenOpaqueMessageBoxAreLeftOut) {
  TUnseenMessage Box;
  LcfMessageWindow = &Box;
  const TPicture Plain = Drawn();
  const int Offset = (LcfgMap->ScrollY() % 256 + 256) % 256 / 16;
  struct TCase {
    int Position;
    bool (*Hidden)(int Top);
  };
  const TCase Cases[] = {
      {0, [](int Top) { return Top <= 64; }},
      {1, [](int Top) { return Top >= 80 && Top <= 144; }},
      {2, [](int Top) { return Top >= 160; }},
  };
  for (const TCase& C : Cases) {
    for (const int Background : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "position " << C.Position << (Background ? ", no background" : ""));
      LcfgSystem->MessagePosition = C.Position;
      LcfgSystem->MessageAvoidsHero = false;
      LcfgSystem->MessageBackground = Background;
      Box.Hide();
      Box.SetUp();
      EXPECT_EQ(Drawn(), Plain) << "while the box opens every row is drawn";
      for (int F = 0; F < 8; ++F) Box.Update();
      ASSERT_TRUE(Box.IsOpenIdle());
      const TPicture Shown = Drawn();
      for (int Row = 0; 16 * Row - Offset < 240; ++Row) {
        const int Top = 16 * Row - Offset;
        int Differ = 0;
        for (int Y = std::max(Top, 0); Y < Top + 16 && Y < 240; ++Y)
          for (int X = 0; X < 320; ++X)
            Differ += Shown[size_t(Y) * 320 + size_t(X)] != Plain[size_t(Y) * 320 + size_t(X)];
        EXPECT_EQ(Differ > 0, Background == 0 && C.Hidden(Top)) << "the row at y " << Top;
      }
    }
  }
  LcfMessageWindow = &Window;
}

TEST_F(PrimeFieldScene, OneTimerAtTheBottomWhileTheBoxIsAtTheTop) {
  LcfgPartyInfo->TimerShown = {true, false};
  LcfgPartyInfo->TimerFrames = {600, 1200};
  const TPicture First = Drawn();
  LcfgPartyInfo->TimerShown = {true, true};
  EXPECT_EQ(Drawn(), First) << "the second timer is never drawn";
  LcfgPartyInfo->TimerShown = {false, false};
  const TPicture None = Drawn();
  EXPECT_NE(First, None);
  auto Lit = [&](const TPicture& P, int Y) {
    for (int X = 4; X < 60; ++X)
      if (P[size_t(Y) * 320 + size_t(X)] != None[size_t(Y) * 320 + size_t(X)]) return true;
    return false;
  };
  EXPECT_TRUE(Lit(First, 8));
  TUnseenMessage Box;
  LcfMessageWindow = &Box;
  LcfgSystem->MessagePosition = 0;
  LcfgSystem->MessageAvoidsHero = false;
  Box.SetUp();
  LcfgPartyInfo->TimerShown = {true, false};
  const TPicture Low = Drawn();
  EXPECT_TRUE(Lit(Low, 224));
  EXPECT_FALSE(Lit(Low, 8));
  LcfMessageWindow = &Window;
}

TEST_F(PrimeFieldScene, TeleportsKeepTheHerosFacing) {
  LcfgSystem->SetTransition0(19);
  LcfgSystem->SetTransition1(19);
  for (const int32_t Map : {demo::StartMapId, demo::FieldMapId}) {
    SCOPED_TRACE(Map);
    LcfgParty->Facing = TLcfgCharacter::Left;
    Field.RequestTeleport(Map, 5, 6, TTeleportFacing::Up);
    Field.ExecuteTeleport();
    EXPECT_EQ(LcfgParty->MapId, Map);
    EXPECT_EQ(LcfgParty->X, 5);
    EXPECT_EQ(LcfgParty->Facing, TLcfgCharacter::Left);
  }
}

TEST_F(PrimeFieldScene, ABattleTakesNoConditionFromTheTerrainAndKnowsABlackScreen) {
  struct THandOver : TLcfBattleHandOver {
    bool Hidden = false;
    void PrepareBattle(const TLcfgEncounterBattle&) override {}
    void SetResultTarget(const TLcfgBranchResult&) override {}
    void MarkScreenHidden() override { Hidden = true; }
    void AbortBattle() override {}
    void ChangeBackdrop(const std::string&) override {}
  } HandOver;
  TLcfBattleScene Battle;
  LcfBattleScene = &Battle;
  TLcfGroundItem& Ground = *LcfGround->FindOrCreate(1);
  Ground.ConditionBits = 1;
  Ground.ConditionChances = {100, 100, 100, 100};
  Battle.TerrainId = 1;
  Battle.Condition = TBattleCondition::Normal;
  LcfgSystem->SetTransition2(19);
  Field.StartBattle();
  EXPECT_EQ(Battle.Condition, TBattleCondition::Normal);
  LcfBattleScene = nullptr;
  LcfBattleHandOver = &HandOver;
  LcfgSystem->SetScene(TSceneId::Map);
  Draw.Board()->SetBrightness(0);
  EXPECT_EQ(WaitsOf([&] { Field.StartBattle(); }), 1) << "no flash";
  EXPECT_TRUE(HandOver.Hidden);
  LcfBattleHandOver = nullptr;
}

}  // namespace
