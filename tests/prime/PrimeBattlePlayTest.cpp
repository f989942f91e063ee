// The older edition's demo game in the whole program: battles in rounds started by walking into
// the village's sprite and giant (the giant only after a "Ja" to his question), and the battle
// test. A battle won takes its victory branch and hands out experience, gold and the drop, with
// the level-up lines; a battle lost with defeat allowed goes back to the map and its music, one
// without ends in game over; a skill's line names its user and its use text.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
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
  // Steps one key each, 16 frames apart, from frame At on; the frame after the last.
  uint32_t Walk(uint32_t At, std::initializer_list<std::pair<int, int>> Steps) {
    for (const auto& [Key, Count] : Steps)
      for (int K = 0; K < Count; ++K, At += 16) Press(Key, At);
    return At;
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
  // Up the path and east into the sprite.
  P.Walk(560, {{vk::Up, 2}, {vk::Right, 2}});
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
  // A step up, east through the garden and up into the giant; each time he asks, "Ja".
  P.Walk(560, {{vk::Up, 1}, {vk::Right, 7}, {vk::Up, 2}});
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

TEST(PrimeBattlePlay, TheGiantAsksFirstAndANoLeavesThePartyOnTheMap) {
  TPlay P;
  P.R.MaxFrames = 1200;
  P.Press(vk::Return, 400);
  // Into the giant, the question read, "Nein" chosen; then into him once more and cancelled.
  const uint32_t At = P.Walk(560, {{vk::Up, 1}, {vk::Right, 7}, {vk::Up, 2}});
  P.Press(vk::Down, At + 80);
  P.Press(vk::Return, At + 100);
  P.Press(vk::Up, At + 160);
  P.Press(vk::Escape, At + 260);
  bool Asked = false;
  P.R.OnFrame = [&] {
    P.Frame();
    if (P.R.Frame == At + 240) Asked = LcfMessageWindow && LcfMessageWindow->IsVisible();
  };
  ASSERT_EQ(P.R.Run({"", "", "Window"}), 0);
  EXPECT_TRUE(P.Shown("Gegen den Riesen")) << "the question";
  EXPECT_TRUE(P.Shown("Diesen Kampf verlierst du.")) << "what follows";
  EXPECT_TRUE(Asked) << "asked again";
  EXPECT_EQ(P.Scenes, (std::vector<int>{int(TSceneId::Title), int(TSceneId::Map)}));
  EXPECT_EQ(P.Now.Variable, 0);
  EXPECT_EQ(P.Now.Defeats, 0);
}

// Mira heals in a battle: the line of her skill reads her name and the skill's use text.
TEST(PrimeBattlePlay, ASkillsLineCarriesItsUseText) {
  TPlay P;
  P.R.MaxFrames = 1400;
  P.Press(vk::Return, 400);
  TFormLcfGameMain* Form = nullptr;
  P.R.OnShown = [&](TFormLcfGameMain& F) { Form = &F; };
  std::vector<std::string> BattleLines;
  uint32_t Ready = 0;  // no key before this frame
  P.R.OnFrame = [&] {
    P.Frame();
    if (P.R.Frame == 560) LcfgParty->EncounterPending = true;
    auto* Battle = Form ? dynamic_cast<prime::TLcfBattleScene*>(Form->Scene(TSceneId::Battle)) : nullptr;
    if (!Battle || !Battle->MessageWindow) return;
    const std::string& Line = Battle->MessageWindow->Line(0);
    if (!Line.empty() && (BattleLines.empty() || BattleLines.back() != Line)) BattleLines.push_back(Line);
    if (P.R.Frame < Ready) return;
    const auto Key = [&](int K) { P.Press(K, P.R.Frame + 1), Ready = P.R.Frame + 12; };
    const auto Open = [](const TLcfWindow& W) { return W.IsOpenIdle() && W.Active; };
    if (Battle->Phase == prime::TTurnPhase::PartyCommand && Open(*Battle->PartyCommandWindow)) {
      Key(vk::Return);  // fight
    } else if (Open(*Battle->SkillWindow) || Open(*Battle->AllyTargetWindow) ||
               (Battle->EnemyTargetWindow->IsOpenIdle())) {
      Key(vk::Return);  // the first skill, the first ally, the first enemy
    } else if (Battle->Phase == prime::TTurnPhase::ActorCommand && Open(*Battle->ActorCommandWindow)) {
      // Mira: the skill command; the others attack.
      const bool Mira = Battle->CurrentActor && Battle->CurrentActor->GetName() == "Mira";
      Key(Mira && Battle->ActorCommandWindow->CursorIndex == 0 ? vk::Down : vk::Return);
    }
  };
  ASSERT_EQ(P.R.Run({"", "", "Window"}), 0);
  EXPECT_NE(std::find(BattleLines.begin(), BattleLines.end(), "Mira wirkt Heilung!"), BattleLines.end())
      << ::testing::PrintToString(BattleLines);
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
