// The menu scene: the command rows, the effects of items and skills, their costs and users, the
// row and the exits with their frame counts.
#include <gtest/gtest.h>

#include <vector>

#include "game/LGD_Teleport.h"
#include "scenes/GameMenuScene.h"
#include "scenes/GameSaveFile.h"
#include "tests/scenes/MenuRig.h"
#include "tests/testkit/TestHost.h"

using namespace menutest;
using windowtest::TRecording;
namespace vk = platform::vk;

namespace {

using TScene = TMenuScene;

// Colour 3 marks a disabled row and 0 an enabled one. Save follows SavingAllowed, Order needs two
// members, and every row but Save and the wait row needs a member.
TEST_F(MenuSceneTest, CommandRowsFollowPartySavingAndWaitMode) {
  // clang-format off
  const struct { int Members; bool Saving, Wait; std::array<int, 8> Colours; const char* WaitText; } Cases[] = {
      {0, true,  false, {3, 3, 3, 0, 3, 3, 3, 0}, "Active"},
      {1, false, true,  {0, 0, 0, 3, 0, 0, 3, 0}, "Wait"},
      {2, true,  false, {0, 0, 0, 0, 0, 0, 0, 0}, "Active"},
  };
  // clang-format on
  const char* Texts[] = {"Item", "Skill", "Equip", "Save", "Status", "Row", "Order"};
  // Each case starts from fresh save data with an empty party.
  for (const auto& C : Cases) {
    Remake();
    // Adds actors 1 to Members, one call each.
    for (int I = 0; I < C.Members; ++I) Party({I + 1});
    System->SavingAllowed = C.Saving;
    System->BattleWaitMode = C.Wait;
    TScene S;
    // The first Step includes the whole fade-in.
    EXPECT_EQ(Step(S), 5) << "the menu fades in over 5 frames";
    const TAuroraSheet& Rows = S.CommandWindow().Contents();
    for (int Row = 0; Row < 8; ++Row)
      EXPECT_TRUE(HasText(Rows, 8, 16 * Row + 8, C.Colours[size_t(Row)], Row < 7 ? Texts[Row] : C.WaitText))
          << C.Members << " members, row " << Row;
    EXPECT_TRUE(HasText(Rows, 8, 16 * 8 + 8, 0, "Quit"));
    EXPECT_EQ(S.CommandWindow().Height(), 16 * 8 + 32);
  }
  // A disabled row buzzes; the wait row changes its text at once.
  Remake();
  // After Remake the party is empty, so the Item row is disabled.
  TScene S;
  Step(S);
  // Deciding the disabled Item row gives only the buzzer (3).
  Command(S, 0);
  EXPECT_EQ(S.Sounds, (std::vector<int>{3}));
  // The wait row switches the mode and redraws its text while the scene stays in Commands.
  Command(S, 7);
  EXPECT_TRUE(System->BattleWaitMode);
  EXPECT_TRUE(HasText(S.CommandWindow().Contents(), 8, 16 * 7 + 8, 0, "Wait"));
  EXPECT_EQ(S.SubState(), TLcfMenuScene::Commands);
}

TEST_F(MenuSceneTest, ItemsAndSkillsOnOneMember) {
  Party({1, 2});
  // Member 2 wears the plate, so condition 3 stays through every case for that member.
  A(2).Equipment[2] = Plate;  // keeps condition 3 on its wearer
  // Only actor 1 may use the seed, which gives the "not for this actor" case.
  Item(Seed).ActorFlags.Values = {1, 0};
  enum TUse { UseItem, UseSkill };
  // clang-format off
  const struct {
    const char* What; TUse Use; int32_t Id, Member, Hp, Sp; std::vector<int32_t> States;
    bool Success; int32_t HpAfter, SpAfter; std::vector<int32_t> StatesAfter;
  } Cases[] = {
      {"potion heals",              UseItem,  Potion, 1, 50, 40, {},     true,  80, 40, {}},
      {"potion on full HP",         UseItem,  Potion, 1, 100, 40, {},    false, 100, 40, {}},
      {"potion leaves the dead",    UseItem,  Potion, 1, 0, 40, {1},     false, 0, 40, {1}},
      {"elixir: SP alone",          UseItem,  Elixir, 1, 100, 10, {},    true,  100, 15, {}},
      {"elixir revives",            UseItem,  Elixir, 1, 0, 40, {1, 2},  true,  30, 40, {}},
      {"elixir cures",              UseItem,  Elixir, 1, 100, 40, {2},   true,  100, 40, {}},
      {"armour keeps the condition", UseItem, Elixir, 2, 100, 40, {3},   false, 100, 40, {3}},
      {"book teaches",              UseItem,  Book,   1, 100, 40, {},    true,  100, 40, {}},
      {"book on the dead",          UseItem,  Book,   1, 0, 40, {1},     false, 0, 40, {1}},
      {"seed raises",               UseItem,  Seed,   1, 100, 40, {},    true,  100, 40, {}},
      {"seed not for this actor",   UseItem,  Seed,   2, 100, 40, {},    false, 100, 40, {3}},
      {"heal skill",                UseSkill, Heal,   2, 50, 40, {3},    true,  80, 40, {3}},
      {"heal on full HP",           UseSkill, Heal,   2, 100, 40, {3},   false, 100, 40, {3}},
      {"raise: death alone",        UseSkill, Revive, 1, 0, 40, {1},     true,  40, 40, {}},
      {"raise heals once",          UseSkill, Revive, 1, 0, 40, {1, 2},  true,  40, 40, {}},
      {"raise against armour",      UseSkill, Revive, 2, 100, 40, {3},   false, 100, 40, {3}},
      {"blind added",               UseSkill, Blind,  1, 100, 40, {},    true,  100, 40, {2}},
      {"blind held already",        UseSkill, Blind,  1, 100, 40, {2},   false, 100, 40, {2}},
  };
  // clang-format on
  for (const auto& C : Cases) {
    TLcfgPlayerItem& M = A(C.Member);
    for (int32_t S = 1; S <= 3; ++S) M.SetStateCount(S, 0);
    if (C.Member == 2) M.SetStateCount(3, 1);
    for (int32_t S : C.States) M.SetStateCount(S, 1);
    // Max HP is reset to 100 each case, because a successful seed raised it to 105.
    M.Hp = C.Hp, M.Sp = C.Sp, M.Modifiers[0] = 100 - (M.GetMaxHp() - M.Modifiers[0]);
    // Guard is forgotten each time, so the book cases can see whether it was learned.
    M.ForgetSkill(Guard);
    const bool Success = C.Use == UseItem ? TLcfMenuScene::ItemOnMember(Item(C.Id), M)
                                          : TLcfMenuScene::SkillOnTarget(C.Id, A(3 - C.Member), M);
    EXPECT_EQ(Success, C.Success) << C.What;
    EXPECT_EQ(M.Hp, C.HpAfter) << C.What;
    EXPECT_EQ(M.Sp, C.SpAfter) << C.What;
    std::vector<int32_t> States;
    for (int32_t S = 1; S <= 3; ++S)
      if (M.HasState(S)) States.push_back(S);
    EXPECT_EQ(States, C.StatesAfter) << C.What;
    if (C.Id == Seed) {
      // A successful seed adds its HP gain of 5 to the max.
      EXPECT_EQ(M.GetMaxHp(), C.Success ? 105 : 100) << C.What;
    }
    if (C.Id == Book) {
      EXPECT_EQ(M.HasSkill(Guard), C.Success) << C.What;
    }
  }
}

TEST_F(MenuSceneTest, APotionFromTheMenuHealsTheMemberUnderTheCursor) {
  Party({1, 2});
  A(2).Hp = 40;
  // Three potions, so the count header starts at " 3".
  LcfgPartyInfo->AddItem(Potion, 3);
  TScene S;
  Step(S);
  Command(S, 0);
  ASSERT_EQ(S.SubState(), TLcfMenuScene::ItemList);
  Step(S, vk::Return);
  ASSERT_EQ(S.SubState(), TLcfMenuScene::ItemTarget);
  // The count held, labelled by vocabulary term 92 (set by its number in the rig).
  EXPECT_TRUE(HasText(S.TargetWindow().CountHeader().Contents(), 8, 8, 1, "Own"));
  EXPECT_TRUE(HasText(S.TargetWindow().CountHeader().Contents(), 116, 8, 0, " 3"));
  Step(S, vk::Down);
  Step(S, vk::Return);
  // 40 + 30 = 70, and one potion is spent.
  EXPECT_EQ(A(2).Hp, 70);
  EXPECT_EQ(LcfgPartyInfo->ItemCount(Potion), 2);
  EXPECT_TRUE(HasText(S.TargetWindow().CountHeader().Contents(), 116, 8, 0, " 2")) << "the count shown anew";
  Step(S, vk::Up);
  // Member 1 is at full HP, so the use fails with the buzzer and nothing is spent.
  Step(S, vk::Return);  // Alex is unhurt
  EXPECT_EQ(S.Sounds, (std::vector<int>{1, 1, 11, 3}));
  EXPECT_EQ(LcfgPartyInfo->ItemCount(Potion), 2);
  Step(S, vk::Escape);
  EXPECT_EQ(S.SubState(), TLcfMenuScene::ItemList);
  // Cancelling the target returns to the list with its cursor still on the potion.
  EXPECT_EQ(S.ItemWindow().CurrentItemId(), Potion);
}

TEST_F(MenuSceneTest, TheSpCostHeaderRoundsAHalvedFlatCostDownThoughItIsPaidRoundedUp) {
  const int32_t Charm = 15;
  // Type 5 fits the last equipment slot, which is where the cases put it.
  Item(Charm).ItemType = 5;
  Item(Charm).Traits[6] = true;  // halves SP costs
  Party({1});
  // clang-format off
  const struct { int32_t Cost, Percent; bool Halves; const char* Text; int X; int32_t Paid; } Cases[] = {
      {5, 0, false, "  5", 110, 5}, {5, 0, true, "  2", 110, 3}, {4, 0, true, "  2", 110, 2},
      {0, 50, false, "20", 110, 20}, {0, 50, true, "10", 110, 10}, {0, 150, false, " 60", 104, 60},
      {0, 150, true, " 30", 104, 30},
  };
  // clang-format on
  for (const auto& C : Cases) {
    TLcfSkillItem& K = Skill(Heal);
    K.Cost = C.Cost, K.CostByPercent = C.Percent != 0, K.CostPercent = C.Percent;
    // The charm is worn or removed per case, so the cost halving turns on or off.
    A(1).Equipment[4] = C.Halves ? Charm : 0;
    int X = 0;
    // Flat 5 halved is shown as 5/2 = 2 but paid as 3. Percent costs are taken of max SP 40: 50%
    // gives 20 and 150% gives 60, halved to 10 and 30. The three-character percent texts are
    // placed at x 104.
    EXPECT_EQ(TLcfMenuScene::CostText(Heal, A(1), X), C.Text)
        << C.Cost << " " << C.Percent << " " << C.Halves;
    EXPECT_EQ(X, C.X);
    EXPECT_EQ(A(1).SkillCost(K), C.Paid);
  }
  // Paid through the menu: the skill list, the target, the heal.
  Skill(Heal).Cost = 5, Skill(Heal).CostByPercent = 0;
  A(1).Equipment[4] = Charm;
  A(1).LearnSkill(Heal);
  A(1).Hp = 10;
  TScene S;
  Step(S);
  // Member 0 is both the skill user and, since the scope is kept, its target.
  Command(S, 1, 0);
  ASSERT_EQ(S.SubState(), TLcfMenuScene::SkillList);
  Step(S, vk::Return);
  ASSERT_EQ(S.SubState(), TLcfMenuScene::SkillTarget);
  EXPECT_TRUE(HasText(S.TargetWindow().CountHeader().Contents(), 110, 8, 0, "  2"));
  Step(S, vk::Return);
  // 10 + 30 HP, while SP drops by the rounded-up 3 (40 to 37) although the header showed "  2".
  EXPECT_EQ(A(1).Hp, 40);
  EXPECT_EQ(A(1).Sp, 37);
}

TEST_F(MenuSceneTest, ASkillItemIsUsedByTheHighestLevelMemberWhoMayUseIt) {
  Party({1, 2, 3});
  A(1).Level = 3, A(2).Level = 5, A(3).Level = 5;
  // The result is a party index. Levels 3, 5, 5 pick index 1, the first of the two highest.
  EXPECT_EQ(TLcfMenuScene::ItemSkillUser(Item(HealScroll)), 1) << "the first of the highest";
  Item(HealScroll).ActorFlags.Values = {1, 0, 1};
  // The flags bar actor 2, so the other level-5 member, index 2, is picked.
  EXPECT_EQ(TLcfMenuScene::ItemSkillUser(Item(HealScroll)), 2);
  LcfStatus->FindOrCreate(2)->Restriction = 1;  // cannot act
  A(3).SetStateCount(2, 1);
  // A condition that forbids acting removes index 2, leaving member 1 at level 3.
  EXPECT_EQ(TLcfMenuScene::ItemSkillUser(Item(HealScroll)), 0);
  A(1).SetStateCount(2, 1);
  // With every allowed member unable to act, the result is -1.
  EXPECT_EQ(TLcfMenuScene::ItemSkillUser(Item(HealScroll)), -1);
  A(1).SetStateCount(2, 0), A(3).SetStateCount(2, 0);

  // A self-only skill from an item: the cursor stands on its user, who heals himself, wherever
  // the party window's cursor was left (the row command leaves it on the second member; a
  // sub-screen sets it back on the first).
  Skill(Heal).Scope = 2;
  A(3).Hp = 10;
  A(1).Hp = 10;
  A(2).Hp = 10;
  LcfgPartyInfo->AddItem(HealScroll, 1);
  TScene S;
  Step(S);
  // Opening a member's status view and leaving it puts the party cursor back on index 0.
  Command(S, 4, 2);
  ASSERT_EQ(S.SubState(), TLcfMenuScene::StatusView);
  Step(S, vk::Escape);
  ASSERT_EQ(S.SubState(), TLcfMenuScene::Commands);
  EXPECT_EQ(S.StatusWindow().CursorIndex, 0);
  // The row command leaves the party cursor on index 1 before the item list opens.
  Command(S, 5, 1);
  Command(S, 0);
  Step(S, vk::Return);
  ASSERT_EQ(S.SubState(), TLcfMenuScene::ItemTarget);
  // The self-only target cursor sits on the user, index 2: 58 * 2 + 8 = 124.
  EXPECT_EQ(S.TargetWindow().ItemRect(0).Top, 58 * 2 + 8);
  Step(S, vk::Return);
  // Only the scroll's user is healed, and the single scroll is used up.
  EXPECT_EQ(A(3).Hp, 40);
  EXPECT_EQ(A(1).Hp, 10);
  EXPECT_EQ(A(2).Hp, 10);
  EXPECT_EQ(LcfgPartyInfo->ItemCount(HealScroll), 0);

  // Nobody who may use it: the buzzer.
  LcfgPartyInfo->AddItem(HealScroll, 1);
  // No actor may use the scroll now, so deciding it gives the buzzer.
  Item(HealScroll).ActorFlags.Values = {0, 0, 0};
  S.Sounds.clear();
  Step(S, vk::Return);
  EXPECT_EQ(S.Sounds, (std::vector<int>{3}));
}

// Decision and cancel in one frame decide on the item and skill lists; going back to a list
// redraws its help line but does not move its cursor by a key held in that frame.
TEST_F(MenuSceneTest, ListsDecideBeforeCancelAndComeBackWhereTheyWere) {
  Party({1});
  A(1).Hp = 50;
  A(1).LearnSkill(Heal);
  A(1).LearnSkill(HealAll);
  LcfgPartyInfo->AddItem(Potion, 2);
  LcfgPartyInfo->AddItem(Elixir, 1);
  // The second key is held only during the frame the first is pressed, and is released before the
  // next frame.
  const auto Together = [this](TScene& S, int First, int Second) {
    Keys.Set(Second, true);
    Step(S, First);
    Keys.Set(Second, false);
    Timers.Tick();
  };
  // clang-format off
  const struct {
    // Help: the line as the help window keeps it, its spaces narrowed.
    const char* What; int Row, Member; TLcfMenuScene::TSubState List, Target; const char* Help;
  } Cases[] = {
      {"items",  0, -1, TLcfMenuScene::ItemList,  TLcfMenuScene::ItemTarget,  "Elixir\001help"},
      {"skills", 1,  0, TLcfMenuScene::SkillList, TLcfMenuScene::SkillTarget, "Mend\001help"},
  };
  // clang-format on
  for (const auto& C : Cases) {
    // Each case reopens the menu, because the previous scene may have changed the request.
    System->SceneRequest = 1;
    TScene S;
    Step(S);
    Command(S, C.Row, C.Member);
    ASSERT_EQ(S.SubState(), C.List) << C.What;
    // Right moves to the list's second entry: the elixir among the items, Mend among the skills.
    Step(S, vk::Right);
    // Decision and cancel arrive together; the decision wins and the target window opens.
    Together(S, vk::Return, vk::Escape);
    ASSERT_EQ(S.SubState(), C.Target) << C.What;
    S.Sounds.clear();
    // Cancel wins over the held Left. The list comes back with only the cancel sound, and its
    // cursor is not moved.
    Together(S, vk::Escape, vk::Left);
    ASSERT_EQ(S.SubState(), C.List) << C.What;
    EXPECT_EQ(S.Sounds, (std::vector<int>{2})) << C.What << ": no cursor sound";
    const bool Items = C.List == TLcfMenuScene::ItemList;
    EXPECT_EQ(Items ? S.ItemWindow().CursorIndex : S.SkillWindow().CursorIndex, 1) << C.What;
    EXPECT_EQ(Items ? S.ItemWindow().Help().Text() : S.SkillWindow().Help().Text(), C.Help) << C.What;
  }
}

TEST_F(MenuSceneTest, TheRowCommandKeepsTheOnlyFrontRowMemberThere) {
  Party({1, 2});
  // Member 2 is in the back row, so member 1 is the only one in front.
  A(2).Row = 1;
  TScene S;
  Step(S);
  Command(S, 5, 0);
  EXPECT_EQ(A(1).Row, 0) << "the only one in front stays";
  // Member 2 returns to the front, so there are two front-row members.
  Command(S, 5, 1);
  EXPECT_EQ(A(2).Row, 0) << "back to the front";
  // With two in front, member 1's row can flip to the back.
  Command(S, 5, 0);
  EXPECT_EQ(A(1).Row, 1) << "with two in front it flips";
  EXPECT_EQ(A(1).ShownRow, 1);
  EXPECT_TRUE(S.CommandWindow().Active);
}

TEST_F(MenuSceneTest, ExitsAndTheirFrames) {
  Party({1});
  // Cancel: 5 frames to the map.
  {
    TScene S;
    EXPECT_EQ(Step(S), 5);
    EXPECT_EQ(Step(S, vk::Escape), 5);
    // A request of 0 hands control back to the map, and the scene resets its started state.
    EXPECT_EQ(System->SceneRequest, 0);
    EXPECT_FALSE(S.Started());
  }
  // Save: to the save scene, back on row 0.
  {
    System->SceneRequest = 1;
    TLcfSaveFileScene SaveScene;
    // The save scene is published while in scope, so the menu's request reaches this instance.
    const scenetest::TPublishedScene Published(LcfSaveFileScene, SaveScene);
    TScene S;
    Step(S);
    Command(S, 3);
    EXPECT_EQ(System->SceneRequest, 5);
    EXPECT_TRUE(SaveScene.SaveMode);
    EXPECT_TRUE(SaveScene.BackToMenu);
    // Back from saving: with the request at 1 again, the next frame puts the cursor on row 0 and
    // clears BackToMenu.
    System->SceneRequest = 1;
    Step(S);
    EXPECT_EQ(S.CommandWindow().CursorIndex, 0);
    EXPECT_FALSE(SaveScene.BackToMenu);
  }
  // Escape: paid, 25 frames out, the hero at the escape point, the map in over 50.
  {
    const int32_t Escape = 6;
    // Skill type 2 is used as the escape skill; its cost of 4 leaves 36 of 40 SP.
    Skill(Escape).Name = "Exit", Skill(Escape).SkillType = 2, Skill(Escape).Cost = 4;
    A(1).LearnSkill(Escape);
    TLcfgTeleportItem& Point = *LcfgTeleport->EscapeTarget();
    Point.MapId = 7, Point.X = 3, Point.Y = 4;
    System->EscapeAllowed = true;
    System->SceneRequest = 1;
    // The installed host lets the test record where the hero is placed.
    testkit::TInstalledHost Host;
    int32_t Placed[3] = {};
    Host.PlaceHero = [&Placed](int32_t Map, int32_t X, int32_t Y) {
      Placed[0] = Map, Placed[1] = X, Placed[2] = Y;
    };
    TFieldStub Field;
    TScene S;
    // With a field scene set, the exit fades the map in over 50 frames after the 25 out, all in
    // one update.
    S.FieldScene = &Field;
    Step(S);
    Command(S, 1, 0);
    ASSERT_EQ(S.SubState(), TLcfMenuScene::SkillList);
    EXPECT_EQ(Step(S, vk::Return), 25 + 50);
    EXPECT_EQ(System->SceneRequest, 0);
    EXPECT_EQ(A(1).Sp, 36);
    EXPECT_EQ(Placed[0], 7);
    EXPECT_EQ(Placed[1], 3);
    EXPECT_EQ(Placed[2], 4);
    EXPECT_GT(Field.Draws, 0);
  }
  // End game: 25 frames out, then the drawing reset.
  {
    System->SceneRequest = 1;
    TScene S;
    Step(S);
    Command(S, 8);
    ASSERT_EQ(S.SubState(), TLcfMenuScene::EndGame);
    // Input and Update are called directly, because the update throws before Step could return its
    // count.
    Input(vk::Return);
    const int Before = Waits;
    EXPECT_THROW(S.Update(), EAuroraDrawReset);
    EXPECT_EQ(Waits - Before, 25);
  }
}

TEST_F(MenuSceneTest, SwitchItemsAndSkillsTurnTheirSwitchOnAndLeave) {
  const int32_t Lever = 17, Signal = 8;
  TLcfItemItem& L = Item(Lever);
  // Type 10 with switch 3 and one use: each use spends a lever.
  L.Name = "Lever", L.ItemType = 10, L.UsableOnMap = true, L.SwitchId = 3, L.Uses = 1;
  Skill(Signal).Name = "Signal", Skill(Signal).SkillType = 3, Skill(Signal).UsableOnMap = true;
  // Skill type 3 turns switch 4 on for 6 SP.
  Skill(Signal).SwitchId = 4, Skill(Signal).Cost = 6;
  Party({1});
  A(1).LearnSkill(Signal);
  LcfgPartyInfo->AddItem(Lever, 2);
  {
    TScene S;
    Step(S);
    Command(S, 0);
    // The switch item leaves the menu at once with a 5-frame fade.
    EXPECT_EQ(Step(S, vk::Return), 5) << "straight back to the map";
    EXPECT_EQ(System->GetSwitch(3), 1);
    EXPECT_EQ(LcfgPartyInfo->ItemCount(Lever), 1);
    EXPECT_EQ(System->SceneRequest, 0);
  }
  {
    System->SceneRequest = 1;
    TScene S;
    Step(S);
    Command(S, 1, 0);
    // The switch skill leaves the same way and costs 6 SP: 40 - 6 = 34.
    EXPECT_EQ(Step(S, vk::Return), 5);
    EXPECT_EQ(System->GetSwitch(4), 1);
    EXPECT_EQ(A(1).Sp, 40 - 6);
  }
}

TEST_F(MenuSceneTest, SubScreensOpenAndPageWithTheirFades) {
  Party({1, 2});
  TScene S;
  Step(S);
  Command(S, 2);
  // Each sub-screen change waits 5 frames fading out and 5 fading in within one update.
  EXPECT_EQ(Step(S, vk::Return), 5 + 5) << "the equipment screen: out and in over 5 frames each";
  ASSERT_EQ(S.SubState(), TLcfMenuScene::Equipment);
  EXPECT_EQ(Step(S, vk::Right), 5 + 5) << "the next member, faded out and in";
  EXPECT_EQ(S.EquipWindow().ActorId(), 2);
  EXPECT_EQ(Step(S, vk::Escape), 5 + 5) << "back to the commands";
  EXPECT_EQ(S.SubState(), TLcfMenuScene::Commands);
  Command(S, 4);
  EXPECT_EQ(Step(S, vk::Return), 5 + 5);
  ASSERT_EQ(S.SubState(), TLcfMenuScene::StatusView);
  // The gold window is 124 wide in the status view and returns to 88 on leaving.
  EXPECT_EQ(S.GoldWindow().Width(), 124);
  EXPECT_EQ(Step(S, vk::Left), 5 + 5);
  EXPECT_EQ(S.StatusViewWindow().ActorId(), 2);
  Step(S, vk::Escape);
  EXPECT_EQ(S.GoldWindow().Width(), 88);
}

// An escape or teleport target the game no longer has (a map taken out, a place off its map; a
// save's, or an event's) is refused where it is chosen: the buzzer, nothing paid, the hero left
// where he stands, the menu open.
TEST_F(MenuSceneTest, AnEscapeOrTeleportTargetTheGameLacksIsRefusedWithTheBuzzer) {
  const int32_t Escape = 6, Gate = 7;
  Skill(Escape).Name = "Exit", Skill(Escape).SkillType = 2, Skill(Escape).Cost = 4;
  Skill(Gate).Name = "Gate", Skill(Gate).SkillType = 1, Skill(Gate).Cost = 4;
  Party({1});
  A(1).LearnSkill(Escape);
  A(1).LearnSkill(Gate);
  TLcfgTeleportItem& Point = *LcfgTeleport->EscapeTarget();
  Point.MapId = 7, Point.X = 3, Point.Y = 4;
  // The only teleport target is map 9 at (5, 6).
  LcfgTeleport->SetTarget(9, 5, 6, false, 0);
  System->EscapeAllowed = System->TeleportAllowed = true;
  testkit::TInstalledHost Host;
  std::vector<int32_t> Asked;
  // Every placement is refused, and the map asked about is recorded.
  Host.CanPlaceHero = [&Asked](int32_t Map, int32_t, int32_t) {
    Asked.push_back(Map);
    return false;
  };
  bool Placed = false;
  Host.PlaceHero = [&Placed](int32_t, int32_t, int32_t) { Placed = true; };
  // Row 0 uses the escape skill. Row 1 moves right to Gate and picks from the teleport list.
  for (const int32_t Row : {0, 1}) {
    SCOPED_TRACE(Row == 0 ? "escape" : "teleport");
    System->SceneRequest = 1;
    TScene S;
    Step(S);
    Command(S, 1, 0);
    ASSERT_EQ(S.SubState(), TLcfMenuScene::SkillList);
    S.Sounds.clear();
    if (Row == 1) {
      Step(S, vk::Right);
      Step(S, vk::Return);
      ASSERT_EQ(S.SubState(), TLcfMenuScene::TeleportList);
      S.Sounds.clear();
    }
    Step(S, vk::Return);
    EXPECT_EQ(S.Sounds.back(), 3) << "the buzzer";
    EXPECT_EQ(A(1).Sp, 40) << "nothing paid";
    EXPECT_FALSE(Placed);
    EXPECT_EQ(System->SceneRequest, 1) << "the menu stays";
    // The check asks about the escape point's map 7 or the target's map 9.
    EXPECT_EQ(Asked.back(), Row == 0 ? 7 : 9);
  }
}

TEST_F(MenuSceneTest, ATeleportByAMultiUseItemSpendsOneUse) {
  const int32_t Gate = 7, Wing = 16;
  Skill(Gate).Name = "Gate", Skill(Gate).SkillType = 1;
  TLcfItemItem& W = Item(Wing);
  // Type 9 makes the wing cast Gate, and it has two uses.
  W.Name = "Wing", W.ItemType = 9, W.SkillId = Gate, W.Uses = 2;
  LcfgTeleport->SetTarget(9, 5, 6, false, 0);
  System->TeleportAllowed = true;
  Party({1});
  LcfgPartyInfo->AddItem(Wing, 1);
  testkit::TInstalledHost Host;
  int32_t Placed[3] = {};
  Host.PlaceHero = [&Placed](int32_t Map, int32_t X, int32_t Y) {
    Placed[0] = Map, Placed[1] = X, Placed[2] = Y;
  };
  TScene S;
  Step(S);
  Command(S, 0);
  Step(S, vk::Return);
  ASSERT_EQ(S.SubState(), TLcfMenuScene::TeleportList);
  // Only the teleport target from SetTarget is listed.
  EXPECT_EQ(S.TeleportWindow().ItemCount, 1) << "the escape point is not listed";
  // No field scene is set, so only the 25-frame fade out is waited.
  EXPECT_EQ(Step(S, vk::Return), 25) << "the slow exit, no map scene to fade in";
  EXPECT_EQ(Placed[0], 9);
  EXPECT_EQ(Placed[1], 5);
  EXPECT_EQ(Placed[2], 6);
  EXPECT_EQ(LcfgPartyInfo->ItemCount(Wing), 1) << "one of two uses spent";
  // The wing is still held, and the use counter of held item 0 reads 1.
  EXPECT_EQ(LcfgPartyInfo->GetItemUses(0), 1);
}

}  // namespace
