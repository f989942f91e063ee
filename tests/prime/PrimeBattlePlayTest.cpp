// The older edition's demo game in the whole program: battles in rounds started by walking into
// the village's sprite and giant, and the battle test. A battle won takes its victory branch and
// hands out experience, gold and the drop, with the level-up lines; a battle lost with defeat
// allowed goes back to the map and its music, one without ends in game over.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "game/LGD_Party.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "game/LGD_System.h"
#include "platform/KeyState.h"
#include "prime/LS_Battle.h"
#include "scenes/GameMain.h"
#include "scenes/GameMessageWindow.h"
#include "tests/data/EditionGuard.h"
#include "tests/scenes/GameRig.h"
#include "tools/DemoData.h"
#include "tools/DemoGame.h"
#include "tools/DemoPrimeBattle.h"

namespace vk = platform::vk;

namespace {

// The program on the older demo game; keys go down for three frames when asked.
struct TPlay {
  EditionGuard Prime{TEdition::Prime};
  gametest::GameRig R{false};
  std::map<uint32_t, std::vector<std::pair<int, bool>>> Keys;
  std::vector<std::string> Lines;  // every message line shown, once each, in order
  std::vector<int> Scenes;         // the scene ids in the order they came

  TPlay() { demo::MakeDemoGame(R.Dir.Path(), TEdition::Prime); }
  void Press(int Key, uint32_t At) {
    Keys[At].push_back({Key, true});
    Keys[At + 3].push_back({Key, false});
  }
  // Applies the keys of this frame and notes what the player sees.
  void Frame() {
    if (const auto It = Keys.find(R.Frame); It != Keys.end()) {
      for (const auto& [Key, Down] : It->second) R.B.App().KeyEvent(Key, Down);
      Keys.erase(It);
    }
    if (!LcfgSystem.IsPublished() || Over) return;
    Note();
    // From the title on.
    const int Id = LcfgSystem->SceneRequest;
    if ((Scenes.empty() && Id == int(TSceneId::Title)) || (!Scenes.empty() && Scenes.back() != Id))
      Scenes.push_back(Id);
    Over = Id == int(TSceneId::GameOver);
    if (LcfMessageWindow && LcfMessageWindow->IsVisible())
      for (int I = 0; I < LcfMessageWindow->LineCount(); ++I)
        if (Lines.empty() || std::find(Lines.end() - std::min<long>(8, long(Lines.size())), Lines.end(),
                                       LcfMessageWindow->Line(I)) == Lines.end())
          Lines.push_back(LcfMessageWindow->Line(I));
  }
  // The state at the last frame, read while the program still runs.
  struct TState {
    int32_t Variable = 0, Gold = 0, Potions = 0, Level = 0, Victories = 0, Defeats = 0, Escapes = 0;
    std::string LeaderName;
  } Now;
  // Once the game is over, nothing after (the title, a new game) is noted.
  bool Over = false;
  void Note() {
    if (Over || !LcfgSystem.IsPublished() || !LcfgPartyInfo.IsPublished() ||
        LcfgPartyInfo->MemberCount() == 0)
      return;
    Now = {LcfgSystem->GetVariable(demo::PrimeBattleVariable),
           LcfgPartyInfo->Gold,
           LcfgPartyInfo->ItemCount(demo::PotionItem),
           LcfgPartyInfo->GetMember(0)->GetLevel(),
           LcfgPartyInfo->Victories,
           LcfgPartyInfo->Defeats,
           LcfgPartyInfo->Escapes,
           LcfgPartyInfo->GetMember(0)->GetName()};
  }
  bool Shown(const std::string& Start) const {
    return std::any_of(Lines.begin(), Lines.end(),
                       [&](const std::string& L) { return L.rfind(Start, 0) == 0; });
  }
};

TEST(PrimeBattlePlay, TheSpriteIsBeatenWithItsVictoryBranchExperienceGoldAndDrop) {
  TPlay P;
  P.R.MaxFrames = 2000;
  P.Press(vk::Return, 400);  // new game, after the three logos
  P.Press(vk::Down, 560);    // into the sprite
  // Fight, attack, the one target, for each member; then the report's pages.
  for (uint32_t F = 720; F < 1800; F += 20) P.Press(vk::Return, F);
  TPlay::TState Before;
  P.R.OnFrame = [&] {
    P.Frame();
    if (P.R.Frame == 500) Before = P.Now;
  };
  ASSERT_EQ(P.R.Run({"", "", "Window"}), 0);
  EXPECT_EQ(P.Scenes, (std::vector<int>{int(TSceneId::Title), int(TSceneId::Map), int(TSceneId::Battle),
                                        int(TSceneId::Map)}));
  EXPECT_EQ(P.Now.Variable, 1) << "the victory branch";
  EXPECT_EQ(P.Now.Gold, Before.Gold + demo::SpriteGold);
  EXPECT_EQ(P.Now.Potions, Before.Potions + 1);
  EXPECT_GT(P.Now.Level, Before.Level);
  EXPECT_EQ(P.Now.Victories, Before.Victories + 1);
  EXPECT_TRUE(P.Shown(std::to_string(demo::SpriteExp) + "\x01")) << "the experience line";
  EXPECT_TRUE(P.Shown(P.Now.LeaderName + "  ")) << "a level-up line";
}

TEST(PrimeBattlePlay, TheGiantWinsOnceWithDefeatAllowedThenTheGameIsOver) {
  TPlay P;
  P.R.MaxFrames = 4000;
  P.Press(vk::Return, 400);
  P.Press(vk::Up, 560);  // into the giant
  for (uint32_t F = 720; F < 3800; F += 20) P.Press(vk::Return, F);
  bool Again = false;
  std::string MusicAfterDefeat;
  P.R.OnFrame = [&] {
    P.Frame();
    if (!Again && LcfgSystem.IsPublished() && LcfgSystem->GetVariable(demo::PrimeBattleVariable) == 2 &&
        LcfgSystem->InScene(TSceneId::Map)) {
      Again = true;
      MusicAfterDefeat = LcfgSystem->CurrentMusic.FileName;
      P.Press(vk::Up, P.R.Frame + 60);
    }
  };
  P.R.Run({"", "", "Window"});
  EXPECT_TRUE(Again) << "back on the map after the first defeat";
  EXPECT_EQ(MusicAfterDefeat, demo::FieldMusicName);
  EXPECT_EQ(P.Now.Defeats, 1) << "the second defeat is not counted";
  EXPECT_EQ(P.Scenes, (std::vector<int>{int(TSceneId::Title), int(TSceneId::Map), int(TSceneId::Battle),
                                        int(TSceneId::Map), int(TSceneId::Battle), int(TSceneId::GameOver)}));
}

TEST(PrimeBattlePlay, AnEncounterIsEscapedWithoutAResult) {
  TPlay P;
  P.R.MaxFrames = 1400;
  P.Press(vk::Return, 400);
  TFormLcfGameMain* Form = nullptr;
  P.R.OnShown = [&](TFormLcfGameMain& F) { Form = &F; };
  bool Escaping = false;
  int32_t Escapes = -1;
  P.R.OnFrame = [&] {
    P.Frame();
    if (P.R.Frame == 560) {
      Escapes = LcfgPartyInfo->Escapes;
      LcfgParty->EncounterPending = true;  // as a step on a map with encounters does
    }
    auto* Battle = Form ? dynamic_cast<prime::TLcfBattleScene*>(Form->Scene(TSceneId::Battle)) : nullptr;
    if (!Escaping && Battle && Battle->Phase == prime::TTurnPhase::PartyCommand &&
        Battle->PartyCommandWindow->IsVisible() && Battle->PartyCommandWindow->IsOpenIdle()) {
      Escaping = true;
      EXPECT_TRUE(Battle->EscapeAllowed);
      EXPECT_FALSE(Battle->ResultTarget.IsSet());
      P.Press(vk::Down, P.R.Frame + 5);
      P.Press(vk::Down, P.R.Frame + 15);
      P.Press(vk::Return, P.R.Frame + 25);
    }
  };
  ASSERT_EQ(P.R.Run({"", "", "Window"}), 0);
  EXPECT_TRUE(Escaping);
  EXPECT_EQ(P.Scenes, (std::vector<int>{int(TSceneId::Title), int(TSceneId::Map), int(TSceneId::Battle),
                                        int(TSceneId::Map)}));
  EXPECT_EQ(P.Now.Escapes, Escapes + 1);
}

}  // namespace
