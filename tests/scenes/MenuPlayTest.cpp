// The menu in the whole program on the demo game: opened from the map, a potion on the hurt
// member, the sword moved from one member to the other, a save in slot 2 from the menu, back to
// the map, and the end of the game back at the title. Keys go in when the screen is ready.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "data/LD_DataFile.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "game/LGD_System.h"
#include "game/SaveData.h"
#include "scenes/GameField.h"
#include "scenes/GameMain.h"
#include "scenes/GameMenuScene.h"
#include "scenes/GameSaveFile.h"
#include "scenes/GameTitle.h"
#include "tests/scenes/GameRig.h"
#include "tests/scenes/SaveChunks.h"
#include "tools/DemoData.h"
#include "tools/DemoGame.h"

namespace vk = platform::vk;

namespace {

using gametest::ChunksOf;
using gametest::TChunks;

// One step of the play: when Ready holds (and the last keys are done), Act runs.
struct TStep {
  const char* Name;
  std::function<bool()> Ready;
  std::function<void()> Act;
};

TEST(MenuPlay, PotionEquipmentSaveLeaveAndEndGame) {
  gametest::GameRig R{false};
  demo::MakeDemoGame(R.Dir.Path());
  TFormLcfGameMain* Form = nullptr;
  R.OnShown = [&](TFormLcfGameMain& F) { Form = &F; };
  R.MaxFrames = 4000;
  std::map<uint32_t, std::vector<std::pair<int, bool>>> Keys;
  auto Press = [&](int Key) {
    Keys[R.Frame + 1].push_back({Key, true});
    Keys[R.Frame + 3].push_back({Key, false});
  };
  auto Menu = [&]() -> TLcfMenuScene& { return *static_cast<TLcfMenuScene*>(Form->Scene(TSceneId::Menu)); };
  auto Bright = [] { return AuroraDraw->Board()->Brightness() == 100; };
  auto InMenu = [&](uint8_t SubState) {
    return LcfgSystem->InScene(TSceneId::Menu) && Menu().Started() && Menu().SubState() == SubState &&
           Bright();
  };
  auto Commands = [&](int Row) {
    return InMenu(TLcfMenuScene::Commands) && Menu().CommandWindow().Active &&
           Menu().CommandWindow().CursorIndex == Row;
  };
  auto TitleReady = [&] {
    return LcfgSystem->InScene(TSceneId::Title) && Bright() &&
           static_cast<TLcfTitleScene*>(Form->Scene(TSceneId::Title))->CommandWindow().IsOpenIdle();
  };
  auto MapReady = [&] { return LcfgSystem->InScene(TSceneId::Map) && LcfFieldScene->Started && Bright(); };
  auto Member = [](int I) { return LcfgPartyInfo->GetMember(I); };
  const int32_t Potion = demo::PotionItem, Sword = demo::SwordItem;

  uint32_t MenuPressed = 0, MenuBright = 0, LeavePressed = 0, MapBright = 0;
  int32_t HpBefore = 0, HpAfter = 0, MaxHp = 0;
  bool SaveCursorOnRow0 = false;
  std::vector<uint8_t> GameAtSave;
  const std::vector<TStep> Steps = {
      {"title", [&] { return TitleReady(); }, [&] { Press(vk::Return); }},
      {"map", MapReady,
       [&] {
         // The hurt member and a potion, as a fight would leave them.
         Member(1)->Hp = 1;
         HpBefore = Member(1)->Hp;
         MaxHp = Member(1)->GetMaxHp();
         LcfgPartyInfo->AddItem(Potion, 2);
         Press(vk::Escape);
         MenuPressed = R.Frame + 1;
       }},
      {"menu", [&] { return Commands(0); },
       [&] {
         MenuBright = R.Frame;
         Press(vk::Return);
       }},
      {"items", [&] { return InMenu(TLcfMenuScene::ItemList); }, [&] { Press(vk::Return); }},
      {"target", [&] { return InMenu(TLcfMenuScene::ItemTarget); }, [&] { Press(vk::Down); }},
      {"target 1", [&] { return Menu().TargetWindow().CursorIndex == 1; }, [&] { Press(vk::Return); }},
      {"healed", [&] { return LcfgPartyInfo->ItemCount(Potion) == 1; },
       [&] {
         HpAfter = Member(1)->Hp;
         Press(vk::Escape);
       }},
      {"item list again", [&] { return InMenu(TLcfMenuScene::ItemList); }, [&] { Press(vk::Escape); }},
      // Equipment of the first member: the sword off (the empty row).
      {"commands", [&] { return Commands(0); }, [&] { Press(vk::Down); }},
      {"skill row", [&] { return Commands(1); }, [&] { Press(vk::Down); }},
      {"equip row", [&] { return Commands(2); }, [&] { Press(vk::Return); }},
      {"member 0", [&] { return Menu().StatusWindow().Active; }, [&] { Press(vk::Return); }},
      {"slots", [&] { return InMenu(TLcfMenuScene::Equipment); }, [&] { Press(vk::Return); }},
      {"candidates", [&] { return Menu().EquipWindow().Active; }, [&] { Press(vk::Return); }},
      {"sword off", [&] { return Member(0)->GetEquipment(0) == 0; }, [&] { Press(vk::Escape); }},
      {"equip row again", [&] { return Commands(2); }, [&] { Press(vk::Return); }},
      {"member 0 again", [&] { return Menu().StatusWindow().Active; }, [&] { Press(vk::Down); }},
      {"member 1", [&] { return Menu().StatusWindow().CursorIndex == 1; }, [&] { Press(vk::Return); }},
      {"slots 1", [&] { return InMenu(TLcfMenuScene::Equipment); }, [&] { Press(vk::Return); }},
      {"candidates 1", [&] { return Menu().EquipWindow().Active; }, [&] { Press(vk::Return); }},
      {"sword on", [&] { return Member(1)->GetEquipment(0) == Sword; }, [&] { Press(vk::Escape); }},
      // Save in slot 2.
      {"to status", [&] { return Commands(2); }, [&] { Press(vk::Down); }},
      {"to save", [&] { return Commands(3); }, [&] { Press(vk::Down); }},
      {"save row", [&] { return Commands(4); }, [&] { Press(vk::Return); }},
      {"save screen",
       [&] {
         return LcfgSystem->InScene(TSceneId::SaveFile) && LcfSaveFileScene->Started && Bright() &&
                LcfSaveFileScene->ScrollOffset == 0;
       },
       [&] { Press(vk::Down); }},
      {"slot 2", [&] { return LcfSaveFileScene->CursorSlot == 2; },
       [&] {
         Press(vk::Return);
         TByteWriter W;
         LcfgSaveData->WriteStream(W);
         GameAtSave = W.Bytes();
       }},
      {"back in the menu", [&] { return InMenu(TLcfMenuScene::Commands) && Menu().CommandWindow().Active; },
       [&] {
         SaveCursorOnRow0 = Menu().CommandWindow().CursorIndex == 0;
         Press(vk::Escape);
         LeavePressed = R.Frame + 1;
       }},
      {"map again", MapReady,
       [&] {
         MapBright = R.Frame;
         Press(vk::Escape);
       }},
      // End the game.
      {"menu again", [&] { return Commands(0); }, [&] { Press(vk::Up); }},
      {"end row", [&] { return Commands(5); }, [&] { Press(vk::Return); }},
      {"question", [&] { return InMenu(TLcfMenuScene::EndGame); }, [&] { Press(vk::Return); }},
  };
  size_t Next = 0;
  uint32_t LastAct = 0;
  bool AtTitleAgain = false;
  R.OnFrame = [&] {
    if (const auto It = Keys.find(R.Frame); It != Keys.end()) {
      for (const auto& [Key, Down] : It->second) R.B.App().KeyEvent(Key, Down);
      Keys.erase(It);
    }
    if (!Form || !LcfgSystem.IsPublished() || !Keys.empty() || R.Frame < LastAct + 4) return;
    if (Next == Steps.size()) {
      if (!AtTitleAgain && LcfgSystem->InScene(TSceneId::Title)) {
        AtTitleAgain = true;
        R.MaxFrames = R.Frame + 1;
      }
      return;
    }
    if (!Steps[Next].Ready()) return;
    Steps[Next++].Act();
    LastAct = R.Frame;
  };
  ASSERT_EQ(R.Run({"", "", "Window"}), 0);
  ASSERT_EQ(Next, Steps.size()) << "stuck before " << (Next < Steps.size() ? Steps[Next].Name : "the end");
  EXPECT_TRUE(AtTitleAgain) << "the end of the game reaches the title";

  // A key reaches the program with the frame after it goes down. Then the map's pass in which
  // the hero asks for the menu, the map's fade-out (10) and the menu's fade-in (5); on the way
  // back the menu's fade-out (5), the map's fade-in (10) and its first frame as started.
  EXPECT_EQ(MenuBright - MenuPressed, 1u + 1 + 10 + 5);
  EXPECT_EQ(MapBright - LeavePressed, 1u + 5 + 10 + 1);
  EXPECT_TRUE(SaveCursorOnRow0);
  EXPECT_GT(HpAfter, HpBefore);
  EXPECT_EQ(HpAfter, std::min(HpBefore + 50, MaxHp)) << "the potion heals the member under the cursor";

  // The save carries the potion's heal and the moved sword.
  char Name[16];
  std::snprintf(Name, sizeof Name, "Save%.2d.lsd", 2);
  const TChunks Saved = ChunksOf(ReadWholeFile((R.Dir.Path() / Name).string()));
  const TChunks Now = ChunksOf(GameAtSave);
  for (uint32_t Id : {108u, 109u}) {
    SCOPED_TRACE(Id);
    ASSERT_TRUE(Saved.count(Id));
    EXPECT_TRUE(Saved.at(Id) == Now.at(Id));
  }
}

}  // namespace
