// The shop and the debug editor in the whole program on the demo game. In the village: the
// chest's gold, two potions bought and one sold at the trader, his thanks for the trade, and a
// save at the waymark that carries the gold and the potion. In a test play: F9 on the map, the
// chest's switch toggled and a variable set, and back on the map the chest's open page shows.
// The hero is put in front of each event, as a walk there would leave him; keys go in when the
// screen is ready for them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "data/LD_DataFile.h"
#include "game/LGD_Party.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "game/LGD_System.h"
#include "game/SaveData.h"
#include "scenes/GameDebugScene.h"
#include "scenes/GameField.h"
#include "scenes/GameMain.h"
#include "scenes/GameMessageWindow.h"
#include "scenes/GameNameScene.h"
#include "scenes/GameSaveFile.h"
#include "scenes/GameShopScene.h"
#include "scenes/GameTitle.h"
#include "tests/scenes/GameRig.h"
#include "tests/scenes/SaveChunks.h"
#include "tools/DemoData.h"
#include "tools/DemoGame.h"

namespace vk = platform::vk;

namespace {

using gametest::ChunksOf;
using gametest::ReadVarint;
using gametest::TChunks;

// The records inside one chunk of the save (no magic in front).
TChunks RecordsOf(const std::vector<uint8_t>& Bytes) {
  // Splits a chunk body into records keyed by id: each record is a varint id, a varint length and
  // that many bytes. Reading stops at the end, at a zero id, or at a length that would run past
  // the end. A repeated id keeps the last body.
  TChunks Records;
  size_t P = 0;
  while (P < Bytes.size()) {
    const uint32_t Id = ReadVarint(Bytes, P);
    if (Id == 0) break;
    const uint32_t Length = ReadVarint(Bytes, P);
    if (P + Length > Bytes.size()) break;
    Records[Id].assign(Bytes.begin() + long(P), Bytes.begin() + long(P + Length));
    P += Length;
  }
  return Records;
}

// One step of the play: when Ready holds (and the last keys are done), Act runs.
struct TStep {
  const char* Name;
  // OnFrame polls Ready once per frame, and only for the next step in order. Act runs once, on the
  // first frame Ready holds.
  std::function<bool()> Ready;
  std::function<void()> Act;
};

// The program on the demo game, stepping through Steps.
struct TPlay {
  // The rig runs the program. The constructor sets OnShown, MaxFrames and OnFrame on it before
  // Run.
  gametest::GameRig R{false};
  // Form stays null until the rig's OnShown hands over the main form, and OnFrame does nothing
  // before that.
  TFormLcfGameMain* Form = nullptr;
  // Key events keyed by the frame they fire on; each pair is a key and whether it goes down.
  std::map<uint32_t, std::vector<std::pair<int, bool>>> Keys;
  std::vector<TStep> Steps;
  // Index of the step whose Ready is awaited. It equals Steps.size() once every step has acted,
  // which Run checks.
  size_t Next = 0;

  TPlay() {
    // The demo game is written into the rig's directory, the same directory where Save01.lsd is
    // later read.
    demo::MakeDemoGame(R.Dir.Path());
    R.OnShown = [this](TFormLcfGameMain& F) { Form = &F; };
    // The run ends after at most 5000 frames. OnFrame lowers the limit to end one frame after the
    // last step.
    R.MaxFrames = 5000;
    R.OnFrame = [this] { OnFrame(); };
  }
  // The key goes down on the next frame and up two frames later. Pressed at frame 100, it is down
  // at 101 and up at 103.
  void Press(int Key) {
    Keys[R.Frame + 1].push_back({Key, true});
    Keys[R.Frame + 3].push_back({Key, false});
  }
  // Brightness 100 is the fully lit screen; readiness checks wait for it so keys land after a
  // fade-in.
  static bool Bright() { return AuroraDraw->Board()->Brightness() == 100; }
  // The title scene is current and lit, and its command window is open and idle, so a Return picks
  // the current command.
  bool TitleReady() const {
    return LcfgSystem->InScene(TSceneId::Title) && Bright() &&
           static_cast<TLcfTitleScene*>(Form->Scene(TSceneId::Title))->CommandWindow().IsOpenIdle();
  }
  // Requires no visible message window, so a Return checks the event ahead rather than closing a
  // message.
  static bool MapReady() {
    return LcfgSystem->InScene(TSceneId::Map) && LcfFieldScene->Started && Bright() &&
           !LcfMessageWindow->IsVisible();
  }
  // The hero on the village map at (X, Y), facing D (0 up, 1 right, 2 down, 3 left).
  static void Stand(int32_t X, int32_t Y, uint8_t D) {
    // Both facing and sprite direction are set, so the check reaches the tile in front as after a
    // real walk.
    LcfgParty->SetPosition(demo::StartMapId, X, Y);
    LcfgParty->Facing = LcfgParty->SpriteDirection = TDirection(D);
  }
  // A message window with all its text typed and First as its first line.
  static bool Saying(const std::string& First) {
    // The text must be fully typed, so a Return closes the message rather than finishing the
    // typing.
    return LcfMessageWindow->IsVisible() && LcfMessageWindow->LineCount() > 0 &&
           LcfMessageWindow->Line(0).find(First) != std::string::npos && LcfMessageWindow->AllTyped();
  }
  void OnFrame() {
    // Key events due this frame go out first and are erased, so Keys is empty once the last
    // release has gone.
    if (const auto It = Keys.find(R.Frame); It != Keys.end()) {
      for (const auto& [Key, Down] : It->second) R.B.App().KeyEvent(Key, Down);
      Keys.erase(It);
    }
    // No step runs before the form is shown and the system published, while any key is pending, or
    // within four frames of the last Act. With an Act at frame 100, the release comes at 103 and
    // the next step can run at 104 at the earliest.
    if (!Form || !LcfgSystem.IsPublished() || !Keys.empty() || R.Frame < LastAct + 4) return;
    if (Next == Steps.size()) {
      // All steps are done, so the run ends on the next frame; min keeps any lower limit already
      // set.
      R.MaxFrames = std::min(R.MaxFrames, R.Frame + 1);
      return;
    }
    // At most one step acts per frame, strictly in order.
    if (!Steps[Next].Ready()) return;
    Steps[Next++].Act();
    LastAct = R.Frame;
  }
  void Run(std::vector<std::string> Args) {
    // The program must exit with 0. Otherwise a Next short of the end names the step whose Ready
    // never held, and the frame reached.
    ASSERT_EQ(R.Run(std::move(Args)), 0);
    ASSERT_EQ(Next, Steps.size()) << "stuck before " << (Next < Steps.size() ? Steps[Next].Name : "the end")
                                  << " at frame " << R.Frame;
  }
  uint32_t LastAct = 0;
};

TEST(ShopPlay, ChestGoldBuysTwoPotionsSellsOneAndTheSaveCarriesThem) {
  TPlay P;
  const int32_t Potion = demo::PotionItem;
  // Fetches the shop scene from the form anew on each call.
  auto Shop = [&]() -> TLcfShopScene& { return *static_cast<TLcfShopScene*>(P.Form->Scene(TSceneId::Shop)); };
  // True when the shop is the current scene, started, lit and in state S.
  auto InShop = [&](TLcfShopScene::TState S) {
    return LcfgSystem->InScene(TSceneId::Shop) && Shop().Started() && Shop().State() == S && TPlay::Bright();
  };
  // Filled in by the steps during the run and checked after it, since the lambdas capture by
  // reference.
  int32_t GoldAtStart = 0, GoldFromChest = 0, GoldAfterBuying = 0, PotionsAfterBuying = 0;
  int32_t QuantityBought = 0, SaleTotal = 0;
  bool ThanksAfterTrade = false;
  std::vector<uint8_t> GameAtSave;
  P.Steps = {
      {"title", [&] { return P.TitleReady(); }, [&] { P.Press(vk::Return); }},
      {"map", [] { return TPlay::MapReady(); },
       [&] {
         GoldAtStart = LcfgPartyInfo->Gold;
         // At (16, 12) facing right, the hero stands before the chest, and Return opens it.
         TPlay::Stand(16, 12, 1);
         P.Press(vk::Return);
       }},
      {"chest message", [] { return TPlay::Saying("50 G"); },
       [&] {
         // The gold the chest gave, read while its message shows; the test expects 50.
         GoldFromChest = LcfgPartyInfo->Gold - GoldAtStart;
         P.Press(vk::Return);
       }},
      {"to the trader", [] { return TPlay::MapReady(); },
       [&] {
         // At (15, 6) facing up, the hero stands before the trader.
         TPlay::Stand(15, 6, 0);
         P.Press(vk::Return);
       }},
      {"commands", [&] { return InShop(TLcfShopScene::Commands); }, [&] { P.Press(vk::Return); }},
      {"goods", [&] { return InShop(TLcfShopScene::BuyList) && Shop().GoodsList().CurrentItem() == Potion; },
       [&] { P.Press(vk::Return); }},
      {"how many", [&] { return InShop(TLcfShopScene::BuyNumber); }, [&] { P.Press(vk::Up); }},
      {"two", [&] { return Shop().NumberWindow().Quantity == 2; },
       [&] {
         // The step waits until Up leaves the quantity at 2; that count is what the Return then
         // buys.
         QuantityBought = Shop().NumberWindow().Quantity;
         P.Press(vk::Return);
       }},
      {"bought, back at the goods", [&] { return InShop(TLcfShopScene::BuyList); },
       [&] {
         // Read at the goods list after the purchase: the test expects GoldAtStart + 50 − 2 × 20
         // and two potions.
         GoldAfterBuying = LcfgPartyInfo->Gold;
         PotionsAfterBuying = LcfgPartyInfo->ItemCount(Potion);
         // Escape returns from the goods to the commands, where the next step's Down moves to the
         // sell row. That step's Ready is always true: the release and four-frame wait are enough.
         P.Press(vk::Escape);
       }},
      {"commands again", [&] { return InShop(TLcfShopScene::Commands); }, [&] { P.Press(vk::Down); }},
      {"sell row", [] { return true; }, [&] { P.Press(vk::Return); }},
      {"inventory",
       [&] { return InShop(TLcfShopScene::SellList) && Shop().InventoryList().CurrentItem() == Potion; },
       [&] { P.Press(vk::Return); }},
      {"how many to sell", [&] { return InShop(TLcfShopScene::SellNumber); },
       [&] {
         // The sale window's total for one potion, read before the Return sells; half of 20 gives
         // 10.
         SaleTotal = int32_t(Shop().NumberWindow().Total());
         P.Press(vk::Return);
       }},
      {"sold, back at the inventory", [&] { return InShop(TLcfShopScene::SellList); },
       [&] { P.Press(vk::Escape); }},
      {"leave", [&] { return InShop(TLcfShopScene::Commands); }, [&] { P.Press(vk::Escape); }},
      {"thanks",
       [&] { return LcfgSystem->InScene(TSceneId::Map) && TPlay::Saying("Beehrt mich bald wieder!"); },
       [&] {
         // Reached only if the trader's thanks follow the shop on the map.
         ThanksAfterTrade = true;
         P.Press(vk::Return);
       }},
      {"to the waymark", [] { return TPlay::MapReady(); },
       [&] {
         // At (7, 12) facing down, the hero stands before the waymark, whose message leads to the
         // save screen.
         TPlay::Stand(7, 12, 2);
         P.Press(vk::Return);
       }},
      {"waymark message", [] { return TPlay::Saying("Reise"); }, [&] { P.Press(vk::Return); }},
      {"save screen",
       [] {
         // Waits for the list at its top before the Return; the file read after the run is
         // Save01.lsd.
         return LcfgSystem->InScene(TSceneId::SaveFile) && LcfSaveFileScene->Started && TPlay::Bright() &&
                LcfSaveFileScene->ScrollOffset == 0;
       },
       [&] {
         // The game's save data is serialised as it stands now, to compare with the party chunk of
         // the file the Return writes.
         TByteWriter W;
         LcfgSaveData->WriteStream(W);
         GameAtSave = W.Bytes();
         P.Press(vk::Return);
       }},
      {"back on the map", [] { return TPlay::MapReady(); }, [] {}},
  };
  P.Run({"", "", "Window"});
  // A failed ASSERT inside Run ends the test here.
  if (HasFatalFailure()) return;

  EXPECT_EQ(GoldFromChest, 50);
  EXPECT_EQ(QuantityBought, 2);
  EXPECT_EQ(GoldAfterBuying, GoldAtStart + 50 - 2 * 20) << "two potions at 20 each";
  EXPECT_EQ(PotionsAfterBuying, 2);
  EXPECT_EQ(SaleTotal, 10) << "a sale pays half the price";
  EXPECT_TRUE(ThanksAfterTrade) << "the traded branch's message follows the shop";

  // The save's party chunk: the gold (record 21) and one potion (ids in 12, counts in 13).
  const TChunks Saved = ChunksOf(ReadWholeFile((P.R.Dir.Path() / "Save01.lsd").string()));
  ASSERT_TRUE(Saved.count(109));
  // The file's party chunk must equal the one serialised at the save screen, byte for byte.
  EXPECT_TRUE(Saved.at(109) == ChunksOf(GameAtSave).at(109));
  const TChunks Party = RecordsOf(Saved.at(109));
  ASSERT_TRUE(Party.count(21));
  size_t At = 0;
  // Gold after the sale: start + 50 − 40 + 10 = start + 20.
  EXPECT_EQ(int32_t(ReadVarint(Party.at(21), At)), GoldAtStart + 20);
  ASSERT_TRUE(Party.count(12) && Party.count(13));
  const std::vector<uint8_t>& Ids = Party.at(12);
  const std::vector<uint8_t>& Counts = Party.at(13);
  // Each item id takes two bytes and each count one, so the id record is twice the length of the
  // count record.
  ASSERT_EQ(Ids.size(), 2 * Counts.size());
  bool PotionSaved = false;
  for (size_t I = 0; I < Counts.size(); ++I) {
    // Ids are low byte first: bytes 5 and 0 give id 5.
    if (Ids[2 * I] + 256 * Ids[2 * I + 1] != Potion) continue;
    PotionSaved = true;
    // Two potions bought and one sold leave one.
    EXPECT_EQ(Counts[I], 1);
  }
  EXPECT_TRUE(PotionSaved);
}

TEST(ShopPlay, TestPlayEditorTogglesTheChestSwitchAndSetsAVariable) {
  TPlay P;
  // Fetches the debug scene from the form anew on each call.
  auto Debug = [&]() -> TLcfDebugScene& {
    return *static_cast<TLcfDebugScene*>(P.Form->Scene(TSceneId::Debug));
  };
  auto InDebug = [&] { return LcfgSystem->InScene(TSceneId::Debug) && Debug().Started(); };
  bool SwitchOffBefore = false;
  int32_t SwitchAfter = 0, VariableAfter = 0;
  std::string ChestSays;
  P.Steps = {
      {"title or map", [&] { return P.TitleReady() || TPlay::MapReady(); },
       [&] {
         // The run's arguments may start the game on the map; Return is pressed only while the
         // title shows.
         if (!LcfgSystem->InScene(TSceneId::Map)) P.Press(vk::Return);
       }},
      {"map", [] { return TPlay::MapReady(); },
       [&] {
         // The chest switch is read before the editor opens and is expected off.
         SwitchOffBefore = !LcfgSystem->GetSwitch(demo::ChestSwitch);
         // F9 goes down directly, not through Press, and stays down until the next step sees the
         // editor's page window open and idle.
         P.R.B.App().KeyEvent(vk::F(9), true);
       }},
      {"editor",
       [&] { return InDebug() && Debug().PageWindow().Active && Debug().PageWindow().IsOpenIdle(); },
       [&] {
         // F9 is released only now. Return then enters the first page, whose list the next step
         // waits on at id 1.
         P.R.B.App().KeyEvent(vk::F(9), false);
         P.Press(vk::Return);
       }},
      {"switch list", [&] { return Debug().ListWindow().Active && Debug().ListWindow().CurrentId() == 1; },
       [&] { P.Press(vk::Return); }},
      {"switch on", [] { return LcfgSystem->GetSwitch(demo::ChestSwitch) != 0; },
       [&] { P.Press(vk::Escape); }},
      {"pages", [&] { return Debug().PageWindow().Active; }, [&] { P.Press(vk::Right); }},
      {"variables",
       [&] { return Debug().Place().Mode == TLcfDebugPlace::Variables && Debug().PageWindow().Active; },
       [&] { P.Press(vk::Return); }},
      {"variable list", [&] { return Debug().ListWindow().Active && Debug().ListWindow().CurrentId() == 1; },
       [&] { P.Press(vk::Return); }},
      {"editor open", [&] { return Debug().ValueWindow().IsVisible() && Debug().ValueWindow().Active; },
       [&] { P.Press(vk::Down); }},
      {"nine", [&] { return Debug().ValueWindow().Value() == 9; }, [&] { P.Press(vk::Return); }},
      {"set", [&] { return Debug().ListWindow().Active; }, [&] { P.Press(vk::Escape); }},
      {"pages again", [&] { return Debug().PageWindow().Active; }, [&] { P.Press(vk::Escape); }},
      {"map again", [] { return TPlay::MapReady(); },
       [&] {
         // Back on the map, the hero stands before the chest again and checks it.
         TPlay::Stand(16, 12, 1);
         P.Press(vk::Return);
       }},
      {"open chest's message", [] { return TPlay::Saying("Die Truhe"); },
       [&] {
         // Read while the chest's message shows: the switch, the variable, and the first line,
         // from the page that needs the switch.
         SwitchAfter = LcfgSystem->GetSwitch(demo::ChestSwitch);
         VariableAfter = LcfgSystem->GetVariable(demo::GoldFoundVariable);
         ChestSays = LcfMessageWindow->Line(0);
       }},
  };
  P.Run({"YCYXHQQW", "", "Window"});  // the test play word
  if (HasFatalFailure()) return;
  EXPECT_TRUE(SwitchOffBefore);
  EXPECT_NE(SwitchAfter, 0);
  // The Down on the value editor left 9, and the Return stored it.
  EXPECT_EQ(VariableAfter, 9);
  // The page that needs the chest's switch answers, not the closed chest's.
  EXPECT_EQ(ChestSays, "Die Truhe ist leer.");
}

TEST(ShopPlay, ScribeTakesANameWithACancelOnTheWayAndTheSaveKeepsIt) {
  TPlay P;
  // Fetches the name scene from the form anew on each call.
  auto Names = [&]() -> TLcfNameScene& {
    return *static_cast<TLcfNameScene*>(P.Form->Scene(TSceneId::Name));
  };
  auto InNames = [&] { return LcfgSystem->InScene(TSceneId::Name) && Names().Started() && TPlay::Bright(); };
  std::string Before, AfterCancel, Typed, Shown;
  std::vector<uint8_t> GameAtSave;
  P.Steps = {
      {"title", [&] { return P.TitleReady(); }, [&] { P.Press(vk::Return); }},
      {"map", [] { return TPlay::MapReady(); },
       [&] {
         TPlay::Stand(1, 1, 0);  // on the unseen event, below the hero
         P.Press(vk::Return);
       }},
      {"name scene", [&] { return InNames() && Names().Grid().Active; },
       [&] {
         // The name as the scene opens; the Escape that follows should drop its last character.
         Before = Names().View().Name();
         P.Press(vk::Escape);
       }},
      {"one character off", [&] { return Names().View().Name().size() < Before.size(); },
       [&] {
         // The name after the cancel; Right then moves the grid to column 1.
         AfterCancel = Names().View().Name();
         P.Press(vk::Right);
       }},
      {"on B", [&] { return Names().Grid().Column() == 1; }, [&] { P.Press(vk::Return); }},
      {"typed", [&] { return Names().View().Name() != AfterCancel; },
       [&] {
         // The name with the newly typed character; the next step waits for Up to reach LastRow.
         Typed = Names().View().Name();
         P.Press(vk::Up);
       }},
      {"last row", [&] { return Names().Grid().Row() == TLcfNameInputWindow::LastRow; },
       [&] { P.Press(vk::Left); }},
      {"first column", [&] { return Names().Grid().Column() == 0; }, [&] { P.Press(vk::Left); }},
      {"ok", [&] { return std::string(Names().Grid().CurrentCell()) == "< Ok >"; },
       [&] { P.Press(vk::Return); }},
      {"message", [] { return LcfgSystem->InScene(TSceneId::Map) && TPlay::Saying("so sei es"); },
       [&] {
         // The first member's name, read after the name scene has closed and the map's message
         // shows.
         Shown = LcfgPartyInfo->GetMember(0)->GetName();
         P.Press(vk::Return);
       }},
      {"to the waymark", [] { return TPlay::MapReady(); },
       [&] {
         // At (7, 12) facing down, the hero stands before the waymark again, to save.
         TPlay::Stand(7, 12, 2);
         P.Press(vk::Return);
       }},
      {"waymark message", [] { return TPlay::Saying("Reise"); }, [&] { P.Press(vk::Return); }},
      {"save screen",
       [] {
         return LcfgSystem->InScene(TSceneId::SaveFile) && LcfSaveFileScene->Started && TPlay::Bright() &&
                LcfSaveFileScene->ScrollOffset == 0;
       },
       [&] { P.Press(vk::Return); }},
      {"back on the map", [] { return TPlay::MapReady(); }, [] {}},
  };
  P.Run({"", "", "Window"});
  if (HasFatalFailure()) return;
  // The cancel check needs a name it can shorten.
  ASSERT_FALSE(Before.empty());
  EXPECT_EQ(AfterCancel, Before.substr(0, Before.size() - 1)) << "the cancel key takes the last character";
  EXPECT_EQ(Typed, AfterCancel + "B");
  EXPECT_EQ(Shown, Typed) << "the first member carries the name when the message comes";
  // The save's actor chunk holds the new name.
  const TChunks Saved = ChunksOf(ReadWholeFile((P.R.Dir.Path() / "Save01.lsd").string()));
  ASSERT_TRUE(Saved.count(108));
  const std::vector<uint8_t>& Actors = Saved.at(108);
  // The typed name's bytes must appear somewhere in the saved actor chunk.
  EXPECT_NE(std::search(Actors.begin(), Actors.end(), Typed.begin(), Typed.end()), Actors.end());
}

}  // namespace
