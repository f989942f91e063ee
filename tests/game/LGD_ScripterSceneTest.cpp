// The shop and name-entry commands: what they hand to the scenes, the scene they request, and
// the shop's outcome choosing the traded or nothing-traded case.
#include <gtest/gtest.h>

#include <vector>

#include "tests/game/ScripterKit.h"

using namespace scriptkit;

namespace {

// Each override turns one scene request into a flat int vector, so a test can check it against a
// single vector literal. A later request replaces the earlier record.
struct TSceneHost : TFakeHost {
  std::vector<int32_t> Shop;  // mode, message set, goods
  TLcfgBranchResult ShopResult;
  std::vector<int32_t> Name;  // actor, page, show name
  void OpenShop(TShopMode Mode, int32_t MessageSet, std::vector<int32_t> Goods,
                const TLcfgBranchResult& Result) override {
    // The mode and the message set come first and the goods follow in their order. With no goods
    // only these two remain, which is the {1, 0} expected in the last test.
    Shop = {int32_t(Mode), MessageSet};
    Shop.insert(Shop.end(), Goods.begin(), Goods.end());
    // Kept so that the test can write the player's outcome into the waiting list later.
    ShopResult = Result;
  }
  void OpenNameInput(int32_t ActorId, int32_t Page, bool ShowCurrentName) override {
    Name = {ActorId, Page, ShowCurrentName ? 1 : 0};
  }
};

class ScripterSceneTest : public ScripterTest {
 protected:
  void SetUp() override {
    ScripterTest::SetUp();
    // Registered after the base set-up, so the shop and name commands in these tests reach Scenes
    // rather than the base host.
    SetLcfgHost(&Scenes);
  }
  TSceneHost Scenes;
};

TEST_F(ScripterSceneTest, TheShopsOutcomeChoosesItsCase) {
  for (uint8_t Outcome : {0, 1}) {
    SCOPED_TRACE(int(Outcome));
    // Reset for each outcome, so that the value left by the first round cannot pass for the
    // second.
    System->SetVariable(1, 0);
    System->SetScene(TSceneId::Map);
    // Of the arguments {2, 1, 1, 0, 5, 6}, only 2, 1, 5 and 6 reach the host, as the next check
    // shows.
    Run(Script({{CmdShop, 0, {2, 1, 1, 0, 5, 6}},
                {CmdShopTraded, 0},
                SetVar(1, 10, 1),
                {CmdShopNothingTraded, 0},
                SetVar(1, 20, 1),
                {CmdShopEnd, 0},
                SetVar(2, 7)}));
    Frame();
    EXPECT_EQ(System->Scene(), TSceneId::Shop);
    EXPECT_EQ(Scenes.Shop, (std::vector<int32_t>{2, 1, 5, 6}));
    EXPECT_TRUE(System->MessageFromEvent) << "a face set before shows in the shop";
    ASSERT_TRUE(Scenes.ShopResult.IsSet());
    // Outcome 0 must lead into the traded case (variable 1 becomes 10) and outcome 1 into the
    // nothing-traded case (20). Variable 2 is set after the shop's end either way.
    EXPECT_TRUE(Scenes.ShopResult.Write(Outcome));
    // The list stays halted while the shop scene is up; going back to the map lets it resume.
    System->SetScene(TSceneId::Map);
    EXPECT_GT(FramesUntilIdle(), 0);
    EXPECT_EQ(Var(1), Outcome == 0 ? 10 : 20);
    EXPECT_EQ(Var(2), 7);
  }
}

TEST_F(ScripterSceneTest, AShopModeOutsideTheThreeOffersBuyingAndSelling) {
  for (const int32_t Code : {3, -1, 1000}) {
    SCOPED_TRACE(Code);
    System->SetScene(TSceneId::Map);
    Run(Script({{CmdShop, 0, {Code, 2, 0, 0, 4}}}));
    Frame();
    // Each of 3, -1 and 1000 is handed over as BuyAndSell, with the message set and goods kept as
    // given.
    EXPECT_EQ(Scenes.Shop, (std::vector<int32_t>{int32_t(TShopMode::BuyAndSell), 2, 4}));
    System->SetScene(TSceneId::Map);
    FramesUntilIdle();
  }
}

TEST_F(ScripterSceneTest, ShopWithoutGoodsAndNameInputHandOver) {
  Run(Script({{CmdShop, 0, {1, 0, 0, 0}}}));
  Frame();
  EXPECT_EQ(Scenes.Shop, (std::vector<int32_t>{1, 0}));
  System->SetScene(TSceneId::Map);
  FramesUntilIdle();
  Run(Script({{CmdNameInput, 0, {3, 1, 1}}, SetVar(1, 4)}));
  Frame();
  EXPECT_EQ(System->Scene(), TSceneId::Name);
  EXPECT_EQ(Scenes.Name, (std::vector<int32_t>{3, 1, 1}));
  // Zero proves that the line after the name command has not run while the name scene is
  // requested.
  EXPECT_EQ(Var(1), 0) << "the list waits for the scene";
  System->SetScene(TSceneId::Map);
  FramesUntilIdle();
  EXPECT_EQ(Var(1), 4);
}

}  // namespace
