// The troop: enemies from the database, the rated choice of their actions, the set-up of a
// troop under each battle condition, transformation, drawing and the troop's animation.
#include "game/LGD_Monster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/LD_Animation.h"
#include "data/LD_Folder.h"
#include "data/LD_MonGroup.h"
#include "data/LD_Monster.h"
#include "data/Random.h"
#include "game/LGD_BattleContext.h"
#include "media/AuroraBitmap.h"
#include "media/AuroraBoard.h"
#include "media/AuroraPng.h"
#include "tests/game/GameStateFixture.h"
#include "tests/game/RingAnimationKit.h"
#include "tests/testkit/TestKit.h"

using gamestate::GameStateTest;

namespace {

// One troop row as Group writes it: the enemy's id, its position and whether it is hidden; the
// tests show a hidden member set up with Present 0 and never drawn for by random appearance.
struct Member {
  int32_t Enemy, X, Y;
  bool Hidden = false;
};

// Each test gets a game folder holding the Slime (40 x 30) and Giant (60 x 100) images, enemies 1
// and 2, actor 2 and the battle scene, and the globals LcfgBattleContext and LcfgMonster point at
// this fixture's Context and Troop.
class TroopTest : public GameStateTest {
 protected:
  void SetUp() override {
    GameStateTest::SetUp();
    // The trailing slash matters because the enemy graphics are found under this folder when
    // SetupTroop loads them.
    SetGameFolder((Dir.Path() / "Game").string() + "/");
    WriteImage("Slime", 40, 30);
    WriteImage("Giant", 60, 100);
    // Enemy 1 has 200 HP and 0 SP, and enemy 2 has 500 HP and 40 SP; the transform and action
    // tests depend on these maxima.
    Enemy(1, "Slime", 200, 0);
    Enemy(2, "Giant", 500, 40);
    Actor(2);
    SetScene(TSceneId::Battle);
    // TearDown sets both globals back to nullptr before the base teardown, so no later test
    // reaches this fixture's members.
    LcfgBattleContext = &Context;
    LcfgMonster = &Troop;
  }
  void TearDown() override {
    LcfgMonster = nullptr;
    LcfgBattleContext = nullptr;
    SetGameFolder("");
    GameStateTest::TearDown();
  }

  // Every pixel takes palette index 200 on a grey ramp, so any drawn pixel is non-zero; the Drawn
  // check in the blink test relies on this.
  void WriteImage(const std::string& Name, int W, int H) {
    TAuroraBitmap B;
    B.Reset(8, W, H);
    for (int I = 0; I < 256; ++I) B.Palette()[size_t(I)] = {uint8_t(I), uint8_t(I), uint8_t(I), 0};
    for (int Y = 0; Y < H; ++Y)
      for (int X = 0; X < W; ++X) B.ScanLine(Y)[X] = 200;
    Dir.Write("Game/Monster/" + Name + ".png", WritePng(B));
  }
  // Grows the enemy table until Id exists, then fills that record. The tests read Params as index
  // 0 HP, 1 SP, 2 attack, 3 defence and 5 agility, so the default agility is 12.
  TLcfMonsterItem& Enemy(int32_t Id, const std::string& Graphic, int32_t Hp, int32_t Sp) {
    while (LcfMonster->Count() < Id) LcfMonster->Add();
    TLcfMonsterItem& E = *LcfMonster->Find(Id);
    E.Name = Graphic;
    E.GraphicName = Graphic;
    E.Params = {Hp, Sp, 20, 10, 10, 12};
    return E;
  }
  // Appends one action to the enemy's list; kinds 0, 1 and 2 are basic, skill and transform.
  TLcfMonsterActItem& Act(int32_t EnemyId, int32_t Rating, uint8_t Kind = 0) {
    TLcfMonsterActItem& A = *LcfMonster->Find(EnemyId)->Actions.Add();
    A.Rating = Rating;
    A.Kind = Kind;
    return A;
  }
  // Clears the troop's members before adding the new ones, so calling it again with the same Id
  // replaces the whole troop. A non-zero Auto selects automatic placement.
  void Group(int32_t Id, const std::vector<Member>& Members, int32_t Auto = 0, bool Random = false) {
    while (LcfMonGroup->Count() < Id) LcfMonGroup->Add();
    TLcfMonGroupItem& G = *LcfMonGroup->Find(Id);
    G.Members.Clear();
    for (const Member& M : Members) {
      TLcfMonGroupMonsterItem& R = *G.Members.Add();
      R.MonsterId = M.Enemy;
      R.X = M.X;
      R.Y = M.Y;
      R.Hidden = M.Hidden;
    }
    G.AutoLayout = Auto;
    G.RandomAppearance = Random;
  }
  // The party of actors 1 .. N.
  void PartyOf(int32_t N) {
    // MakeState has to come first, since AddMember goes through the Party it builds.
    MakeState();
    for (int32_t K = 1; K <= N; ++K) Party->AddMember(K);
  }
  // Sets the troop up with every Random draw answered 0 (the bob phases).
  void Setup(int32_t Id, int32_t Condition) {
    // The condition is set before SetupTroop because set-up may rewrite it, for example a surround
    // of one actor becomes an initiative.
    Context.Condition = TBattleCondition(Condition);
    Randomize(1);
    Troop.SetupTroop(Id);
  }
  // GetMember throws ELcfTableError for an index outside the troop instead of returning null.
  TLcfgMonsterItem& E(int32_t Index) { return *Troop.GetMember(Index); }

  testkit::TempDir Dir;
  TLcfgBattleContext Context;
  TLcfgMonster Troop;
};

// ---- the enemy as a battler

TEST_F(TroopTest, EnemiesAnswerFromTheDatabaseUnclamped) {
  TLcfMonsterItem& Db = Enemy(3, "Slime", 20000, 1500);
  Db.Params = {20000, 1500, 1200, -5, 3, 2000};
  Db.CriticalHits = true;
  Db.CriticalChance = 0;
  Db.LowerHitRate = true;
  PartyOf(1);
  Group(1, {{3, 100, 100}});
  Setup(1, 0);
  TLcfgMonsterItem& R = E(0);
  EXPECT_EQ(R.Hp, 20000);
  EXPECT_EQ(R.Sp, 1500);
  EXPECT_EQ(R.GetBaseAttack(), 1200);
  EXPECT_EQ(R.GetBaseDefence(), -5);
  EXPECT_EQ(R.GetBaseAgility(), 2000);
  // The critical rate is 100 divided by CriticalChance, and a chance of 0 gives 0: with a chance
  // of 8 the rate is 100 / 8 = 12.5.
  EXPECT_DOUBLE_EQ(R.GetCriticalRate(), 0.0) << "1 in 0 never strikes";
  Db.CriticalChance = 8;
  EXPECT_DOUBLE_EQ(R.GetCriticalRate(), 12.5);
  EXPECT_EQ(R.GetHitRate(), 70);
  EXPECT_TRUE(R.IsSameSide(E(0)));
  EXPECT_FALSE(R.IsSameSide(A(1)));
  EXPECT_EQ(R.Sheet().Height(), 30);
  // The troop has one member, so index 1 is already out of range.
  EXPECT_THROW(Troop.GetMember(1), ELcfTableError);
}

TEST_F(TroopTest, TransformKeepsHpWithinTheNewMaximumAndRaisesSp) {
  Enemy(3, "Giant", 50, 40);
  PartyOf(1);
  Group(1, {{1, 100, 100}});
  Setup(1, 0);
  TLcfgMonsterItem& R = E(0);
  // HP is cut down to the new maximum and SP is raised to it. In the first case, HP 100 drops to
  // 50 and SP 10 rises to 40; in the second, HP 30 and SP 60 stay as they are.
  const struct { int32_t Hp, Sp, WantHp, WantSp; } Cases[] = {{100, 10, 50, 40}, {30, 60, 30, 60}};
  for (const auto& C : Cases) {
    R.Hp = C.Hp;
    R.Sp = C.Sp;
    R.Transform(3);
    EXPECT_EQ(R.Hp, C.WantHp);
    EXPECT_EQ(R.Sp, C.WantSp);
    EXPECT_EQ(R.EnemyId, 3);
    EXPECT_EQ(R.Sheet().Height(), 100) << "the new enemy's graphic";
    EXPECT_EQ(R.FlashFrames, 20);
    // Putting enemy 1 back makes each case transform from the same enemy.
    R.EnemyId = 1;
  }
}

TEST_F(TroopTest, AverageAgilityAndLivingCount) {
  PartyOf(1);
  // An empty troop reports an agility of 1, not a division by zero.
  EXPECT_EQ(Troop.AverageAgility(), 1) << "an empty troop";
  Group(1, {{1, 100, 100}, {2, 200, 100, true}});
  LcfMonster->Find(2)->Params[5] = 31;
  Setup(1, 0);
  // The hidden Giant still counts toward the average, (12 + 31) / 2 = 21, but not toward
  // LivingCount.
  EXPECT_EQ(Troop.AverageAgility(), (12 + 31) / 2) << "absent members count too";
  EXPECT_EQ(Troop.LivingCount(), 1);
}

// ---- action choice

TEST_F(TroopTest, ActionWeightsByRatingConditionAndSkill) {
  // Skill 1 usable on actors, 2 too dear, 3 on the user but changing nothing, 4 healing.
  Skill(1).Scope = 0;
  Skill(2).Cost = 99;
  Skill(3).Scope = 2;
  Skill(4).Scope = 2;
  Skill(4).EffectFlags[0] = true;
  Enemy(3, "Slime", 200, 0);
  PartyOf(2);
  Group(1, {{3, 100, 100}, {1, 200, 100}});
  // Switch 3 on and two turn increments give the switch and turn rules below their state: switch 3
  // on, turn 2.
  System->SetSwitch(3, 1);
  Party->IncTurnCount();
  Party->IncTurnCount();
  // Fields follow the order used in the case lists: rating, kind, skill id, condition code, low
  // and high bounds, and switch id. Condition codes 1 to 7 are switch, turn, living count, HP %,
  // SP %, party level and exhaustion.
  struct Spec {
    int32_t Rating;
    uint8_t Kind = 0;
    int32_t Skill = 0;
    uint8_t Condition = 0;
    int32_t A = 0, B = 0;
    int32_t Switch = 0;
  };
  // The enemy has 100 of 200 HP (50 %) and a maximum SP of 0; two enemies live; the party's
  // turn is 2, its average level 1 and it is unhurt (exhaustion 0).
  // clang-format off
  const struct { const char* Name; std::vector<Spec> List; std::vector<int32_t> Weights; } Cases[] = {
    {"5 and 20",               {{5}, {20}},                                   {0, 10}},
    {"12 and 20",              {{12}, {20}},                                  {2, 10}},
    {"equal best",             {{7}, {7}, {1}},                               {10, 10, 4}},
    {"switch on, off",         {{20, 0, 0, 1, 0, 0, 3}, {20, 0, 0, 1, 0, 0, 4}}, {10, 0}},
    {"turn rule",              {{20, 0, 0, 2, 0, 2}, {20, 0, 0, 2, 0, 3}},    {10, 0}},
    {"living 2..2, 3..8",      {{20, 0, 0, 3, 2, 2}, {20, 0, 0, 3, 3, 8}},    {10, 0}},
    {"HP 50..50, 51..100",     {{20, 0, 0, 4, 50, 50}, {20, 0, 0, 4, 51, 100}}, {10, 0}},
    {"HP 0..49",               {{20, 0, 0, 4, 0, 49}, {9}},                   {0, 10}},
    {"SP of max 0 is 0 %",     {{20, 0, 0, 5, 0, 0}, {20, 0, 0, 5, 1, 100}},  {10, 0}},
    {"level 1..1, 2..99",      {{20, 0, 0, 6, 1, 1}, {20, 0, 0, 6, 2, 99}},   {10, 0}},
    {"exhaustion 0..0, 1..100",{{20, 0, 0, 7, 0, 0}, {20, 0, 0, 7, 1, 100}},  {10, 0}},
    {"usable skill",           {{20, 1, 1}},                                  {10}},
    {"too dear, missing",      {{20, 1, 2}, {20, 1, 99}, {15}},               {0, 0, 10}},
    {"no target, a target",    {{20, 1, 3}, {20, 1, 4}},                      {0, 10}},
    {"nothing rated",          {{0}, {0}},                                    {0, 0}},
  };
  // clang-format on
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    LcfMonster->Find(3)->Actions.Clear();
    for (const Spec& S : C.List) {
      TLcfMonsterActItem& R = Act(3, S.Rating, S.Kind);
      R.SkillId = S.Skill;
      R.Condition = S.Condition;
      R.ConditionLow = S.A;
      R.ConditionHigh = S.B;
      R.SwitchId = S.Switch;
    }
    Setup(1, 0);
    // 100 of the 200 HP makes the HP rule read 50 %.
    E(0).Hp = 100;
    EXPECT_EQ(E(0).ActionWeights(), C.Weights);
  }
  // A maximum HP of 0 reads as 0 %.
  LcfMonster->Find(3)->Actions.Clear();
  Act(3, 20).Condition = 4;
  // With a maximum HP of 0 the percentage is taken as 0, so the default bounds 0..0 pass.
  LcfMonster->Find(3)->Params[0] = 0;
  Setup(1, 0);
  EXPECT_EQ(E(0).ActionWeights(), std::vector<int32_t>{10});
}

TEST_F(TroopTest, ChoiceDrawsInTheWeightIntervalsAndTargetsLivingActors) {
  Skill(1).Scope = 3;  // one ally
  Skill(1).EffectFlags[0] = true;
  TLcfMonsterItem& Db = Enemy(3, "Slime", 200, 0);
  Db.Actions.Clear();
  TLcfMonsterActItem& Attack = Act(3, 12);
  Attack.SwitchesOn = true;
  Attack.SwitchOnId = 7;
  TLcfMonsterActItem& Heal = Act(3, 20, 1);
  Heal.SkillId = 1;
  Heal.SwitchesOff = true;
  Heal.SwitchOffId = 8;
  Actor(3);
  PartyOf(3);
  Group(1, {{3, 100, 100}, {1, 200, 100}});
  Setup(1, 0);
  A(1).Hp = 0;
  TLcfgMonsterItem& R = E(0);
  // Weights 2 and 10: R 0 and 1 take the attack, 2 to 11 the skill.
  {
    // The pick is drawn over the total weight 12 and a draw of 1 lands in the attack's interval. A
    // party member is then drawn over 3; member 0 is dead, so a second draw is made and lands on
    // member 2.
    TScriptedRandom Draws({1, 0, 2});  // the pick, then party members 0 (dead) and 2
    R.ChooseAutoAction();
    EXPECT_EQ(R.Action.Kind, TActionKind::Basic);
    EXPECT_EQ(R.Action.TargetKind, 1);
    EXPECT_EQ(R.Action.TargetIndex, 2);
    EXPECT_EQ(R.Action.SwitchOnId, 7);
    EXPECT_EQ(Draws.Ranges(), (std::vector<int>{12, 3, 3}));
  }
  {
    // A draw of 2 falls in the skill's interval, 2 to 11, and the one-ally scope then draws a
    // troop member. SwitchOnId returns to 0 because the new choice replaces the whole previous
    // record.
    TScriptedRandom Draws({2, 1});  // the pick, then troop member 1
    R.ChooseAutoAction();
    EXPECT_EQ(R.Action.Kind, TActionKind::Skill);
    EXPECT_EQ(R.Action.SkillId, 1);
    EXPECT_EQ(R.Action.TargetKind, 3);
    EXPECT_EQ(R.Action.TargetIndex, 1);
    EXPECT_EQ(R.Action.SwitchOffId, 8);
    EXPECT_EQ(R.Action.SwitchOnId, 0);
  }
  // No living actor: an attack has no one to hit, and nothing is drawn for it.
  for (int32_t K = 1; K <= 3; ++K) A(K).Hp = 0;
  {
    TScriptedRandom Draws({0});
    R.ChooseAutoAction();
    EXPECT_EQ(R.Action.Kind, TActionKind::None);
    // The single value was used by the pick; the attack that was chosen then finds no living
    // actor, so no target is drawn.
    EXPECT_EQ(Draws.Remaining(), 0u);
  }
  // With Charged set to 1, the choice yields no action and draws nothing, which the empty script
  // confirms.
  R.Charged = 1;
  {
    TScriptedRandom Draws({});
    R.ChooseAutoAction();
    EXPECT_EQ(R.Action.Kind, TActionKind::None);
  }
}

// The list's kinds 0 to 2 are basic, skill and transform; each leaves its own fields in the record.
TEST_F(TroopTest, ChosenListActionKeepsItsKindAndItsOwnFields) {
  Enemy(3, "Slime", 200, 0);
  Enemy(4, "Bat", 100, 0);
  Actor(3);
  PartyOf(3);
  Group(1, {{3, 100, 100}});
  struct TCase {
    const char* Name;
    uint8_t Kind, Basic;
    TActionKind WantKind;
    TBasicAction WantBasic;
    uint8_t WantTarget;
    int32_t WantSecond;
    // One action of weight 10 is always picked by a draw of 0; only the double attack, which
    // targets one actor, draws a party member after that.
    std::vector<int> Draws;  // the pick, then a party member for one actor
  };
  const TCase Cases[] = {
      {"double attack", 0, 1, TActionKind::Basic, TBasicAction::DoubleAttack, 1, 0, {0, 1}},
      {"self-destruct", 0, 5, TActionKind::Basic, TBasicAction::SelfDestruct, 2, 0, {0}},
      {"charge", 0, 4, TActionKind::Basic, TBasicAction::Charge, 0, 0, {0}},
      {"transform", 2, 0, TActionKind::Transform, TBasicAction::Attack, 0, 4, {0}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    LcfMonster->Find(3)->Actions.Clear();
    TLcfMonsterActItem& L = Act(3, 20, C.Kind);
    L.Basic = C.Basic;
    L.TransformId = 4;
    Setup(1, 0);
    TScriptedRandom Draws(C.Draws);
    E(0).ChooseAutoAction();
    const TLcfgUnitActItem& R = E(0).Action;
    EXPECT_TRUE(R.Kind == C.WantKind);
    EXPECT_TRUE(R.SubKind == C.WantBasic);
    EXPECT_EQ(R.TargetKind, C.WantTarget);
    // For the transform, SecondId carries TransformId 4; the basic kinds leave it at 0.
    EXPECT_EQ(R.SecondId, C.WantSecond);
    EXPECT_EQ(Draws.Remaining(), 0u);
  }
}

// ---- set-up

TEST_F(TroopTest, ConditionsFixGaugesAndFacing) {
  // Surround (3) and pincer (4) are kept only with this setting; the second loop below shows them
  // falling back to 1 and 2 without it.
  LcfBattle->ExtraConditions = 1;  // automatic placement
  // clang-format off
  const struct { int32_t Condition, PartySize, Present; bool FirstStrike; int32_t Fixed; std::vector<int32_t> Gauges, Mirrors; } Cases[] = {
    {0, 2, 2, false, 0, {150000, 150000}, {0, 0}},
    {0, 2, 2, true,  0, {0, 0},           {0, 0}},
    {1, 2, 2, true,  1, {0, 0},           {1, 1}},
    {2, 2, 2, false, 2, {300000, 300000}, {1, 1}},
    {2, 2, 2, true,  2, {300000, 300000}, {1, 1}},
    {3, 2, 2, false, 3, {0, 0},           {1, 1}},
    {3, 1, 2, false, 1, {0, 0},           {1, 1}},  // surrounding one actor is an initiative
    {4, 2, 2, false, 4, {300000, 300000}, {1, 0}},
    {4, 2, 1, false, 2, {300000, 0},      {1, 1}},  // a pincer of one enemy is a back attack
  };
  // clang-format on
  for (const auto& C : Cases) {
    SCOPED_TRACE(testing::Message() << "condition " << C.Condition << ", first strike " << C.FirstStrike);
    PartyOf(C.PartySize);
    // The second member is hidden only in the case with a single present enemy.
    Group(1, {{1, 100, 100}, {1, 200, 120, C.Present < 2}});
    Context.FirstStrike = C.FirstStrike;
    Setup(1, C.Condition);
    EXPECT_EQ(Context.Condition, TBattleCondition(C.Fixed));
    EXPECT_EQ((std::vector<int32_t>{E(0).Gauge, E(1).Gauge}), C.Gauges);
    EXPECT_EQ((std::vector<int32_t>{E(0).Mirrored, E(1).Mirrored}), C.Mirrors);
  }
  // Without automatic placement neither surround nor pincer happens.
  LcfBattle->ExtraConditions = 0;
  PartyOf(2);
  Group(1, {{1, 100, 100}, {1, 200, 120}});
  for (const auto& [Asked, Fixed] : {std::pair{3, 1}, std::pair{4, 2}}) {
    Setup(1, Asked);
    EXPECT_EQ(Context.Condition, TBattleCondition(Fixed));
  }
}

TEST_F(TroopTest, PositionsManualMirroredClampedAndAutomatic) {
  PartyOf(1);
  // Slime 40 x 30, Giant 60 x 100: y stays within h div 2 .. 230 - h div 2.
  Group(1, {{1, 100, 5}, {1, 250, 225}, {2, 30, 120}});
  Setup(1, 0);
  EXPECT_EQ(std::pair(E(0).ScreenX, E(0).ScreenY), std::pair(100, 15));
  EXPECT_EQ(std::pair(E(1).ScreenX, E(1).ScreenY), std::pair(250, 215));
  EXPECT_EQ(std::pair(E(2).ScreenX, E(2).ScreenY), std::pair(30, 120));
  Setup(1, 2);
  // A back attack mirrors x as 320 - x: 320 - 100 = 220, and 320 - 30 = 290 for the Giant's home
  // x.
  EXPECT_EQ(E(0).ScreenX, 220) << "a back attack mirrors the troop's x";
  EXPECT_EQ(E(2).HomeX, 290);

  // Automatic: one enemy takes row 0 of the formation tables, eight take row 7.
  Group(2, {{1, 0, 0}}, 1);
  Setup(2, 0);
  EXPECT_EQ(E(0).ScreenX, LcfBattle->EnemyX(TBattleCondition::Normal, 0, 20, 0, 0, 0));
  // The automatic y is the table's y less half the Slime's height, 15.
  EXPECT_EQ(E(0).ScreenY, LcfBattle->EnemyY(TBattleCondition::Normal, 0, 0, 0, 0) - 15);
  std::vector<Member> Eight(8, Member{1, 0, 0});
  Eight[3].Hidden = true;  // an absent member is placed among all eight
  Group(3, Eight, 1);
  Setup(3, 0);
  EXPECT_EQ(E(7).ScreenX, LcfBattle->EnemyX(TBattleCondition::Normal, 0, 20, 6, 6, 0))
      << "the seventh present of seven";
  // The hidden member gets its own placement among all eight, while the last member is placed as
  // the seventh of seven present.
  EXPECT_EQ(E(3).ScreenX, LcfBattle->EnemyX(TBattleCondition::Normal, 0, 20, 3, 7, 0));
  EXPECT_NE(E(7).ScreenX, E(0).ScreenX);
  EXPECT_EQ(E(3).Present, 0);
  EXPECT_EQ(E(3).Gauge, 0);
}

TEST_F(TroopTest, RandomAppearanceDrawsForLaterPresentMembersOnly) {
  PartyOf(1);
  Group(1, {{1, 60, 100}, {1, 160, 100}, {1, 260, 100}}, 0, true);
  // Each member draws over 64 (its bob phase), and every member after the first also draws over 15
  // for whether it appears. Here the draw of 9 leaves member 1 absent and the draw of 8 keeps
  // member 2.
  TScriptedRandom Draws({0, 0, 9, 0, 8});
  Context.Condition = TBattleCondition::Normal;
  Troop.SetupTroop(1);
  EXPECT_EQ(Draws.Ranges(), (std::vector<int>{64, 64, 15, 64, 15}));
  EXPECT_EQ((std::vector<int>{E(0).Present, E(1).Present, E(2).Present}), (std::vector<int>{1, 0, 1}));
  // A member that appears only midway is never drawn for.
  Group(2, {{1, 60, 100, true}, {1, 160, 100}}, 0, true);
  TScriptedRandom Again({0, 0});
  Troop.SetupTroop(2);
  // The hidden first member is never drawn for, and the second, as the first present member, draws
  // only its bob phase.
  EXPECT_EQ(Again.Ranges(), (std::vector<int>{64, 64}));
  EXPECT_EQ(E(1).Present, 1);
}

TEST_F(TroopTest, FacingFollowsTheParty) {
  PartyOf(2);
  Group(1, {{1, 100, 100}, {1, 200, 100}});
  // The enemies stand at 100 and 200 and the actors at 150 and 260, so each condition's facing can
  // be told apart.
  A(1).ScreenX = 150;
  A(2).ScreenX = 260;
  const struct {
    int32_t Condition;
    std::vector<int32_t> Mirrors;
  } Cases[] = {{0, {0, 0}}, {1, {0, 0}}, {2, {0, 1}}, {3, {1, 0}}, {4, {1, 0}}};
  for (const auto& C : Cases) {
    Setup(1, 0);
    Context.Condition = TBattleCondition(C.Condition);
    Troop.RefreshFacing();
    EXPECT_EQ((std::vector<int32_t>{E(0).Mirrored, E(1).Mirrored}), C.Mirrors) << C.Condition;
  }
  // With the actor at 260 absent, the only present actor is at 150, which lies on the other side
  // of the enemy at 200.
  A(2).Present = 0;  // only the actor at 150 counts: the enemy at 200 faces away
  Context.Condition = TBattleCondition::Normal;
  Troop.RefreshFacing();
  EXPECT_EQ(E(1).Mirrored, 1);
}

// ---- display

TEST_F(TroopTest, CollapseEscapeAndBlinkFrameByFrame) {
  PartyOf(1);
  Group(1, {{1, 100, 100}});
  Setup(1, 0);
  TLcfgMonsterItem& R = E(0);
  R.Hp = 0;
  R.StartCollapse();
  int Frames = 0;
  for (; R.IsShown(); ++Frames) {
    // The collapse fades by 7 opacity per timer step, and the loop counts 36 frames until the
    // enemy is no longer shown.
    EXPECT_EQ(R.Opacity(), R.CollapseTimer * 7);
    Troop.UpdateBattle();
  }
  EXPECT_EQ(Frames, 36);
  R.Hp = 10;
  R.StartEscape();
  EXPECT_DOUBLE_EQ(R.Zoom(), 1.0);
  // The key is y 100 plus the Slime's half height 15, plus 1000 once the escape has started.
  EXPECT_EQ(R.DrawOrderKey(), 100 + 15 + 1000);
  for (int F = 0; F < 20; ++F) Troop.UpdateBattle();
  EXPECT_EQ(R.EscapeTimer, 0);
  R.StartEscape();
  for (int F = 0; F < 19; ++F) Troop.UpdateBattle();
  // After 19 frames the zoom has grown from 1.0 to 1.95.
  EXPECT_DOUBLE_EQ(R.Zoom(), 1.95);
  LcfMonster->Find(1)->Transparent = true;
  EXPECT_EQ(R.Opacity(), 12 * 160 / 255);

  // Blink: frames with timer mod 10 above 4 draw nothing.
  TAuroraBoard Board;
  Board.SetSize(320, 240);
  const auto Drawn = [&] {
    Board.Clear();
    R.Draw(Board);
    // Pixel (100, 100) is the enemy's position, so a drawn sprite shows index 200 there and an
    // empty board shows 0.
    return Board.ScanLine(100)[100] != 0;
  };
  R.EscapeTimer = 0;
  LcfMonster->Find(1)->Transparent = false;
  std::vector<bool> Seen;
  // Blinking for 20 frames hides the sprite whenever the timer mod 10 is above 4, which gives five
  // hidden frames in the first ten.
  R.StartHitBlink(20);
  for (int F = 0; F < 10; ++F) {
    Seen.push_back(Drawn());
    R.UpdateBattler();
  }
  // Timer 20, 19 .. 11: mod 10 gives 0, 9, 8, 7, 6, 5, 4, 3, 2, 1.
  EXPECT_EQ(Seen, (std::vector<bool>{true, false, false, false, false, false, true, true, true, true}));
  R.Hp = 0;
  // With HP 0 and the collapse already run, nothing is drawn at the enemy's point.
  EXPECT_FALSE(Drawn()) << "fallen and collapsed";
  EXPECT_FALSE(R.IsShown());
}

// Counters at which animation sounds played.
std::vector<int32_t> Heard;
const TLcfgMonster* Playing = nullptr;
// Stands in as the sound player and records the troop's AnimationFrame whenever a timing plays its
// sound.
int32_t RecordSound(const char*, int32_t, int32_t, int32_t) {
  Heard.push_back(Playing->AnimationFrame);
  return -1;
}

TEST_F(TroopTest, TroopAnimationsEndByTheirFramesOrTimings) {
  PartyOf(1);
  Group(1, {{1, 100, 100}, {1, 200, 100}});
  Setup(1, 0);
  TLcfAnimationItem& Anim = *LcfAnimation->FindOrCreate(1);
  Anim.Patterns.Clear();
  // Five pattern frames, with timings on frames 2 and 3 that play a sound, flash scope 1 red at 31
  // and shake.
  Anim.Patterns.SetCount(5);
  for (int32_t F = 2; F <= 3; ++F) {
    TLcfAnimationTimingItem& T = *Anim.Timings.Add();
    T.Frame = F;
    T.Sound.FileName = "Hit";
    T.FlashScope = 1;
    T.Flash = {31, 0, 0, 20};
    T.Shake = 1;
  }
  Playing = &Troop;
  Heard.clear();
  Troop.AnimationGraphic().SetSoundPlayer(RecordSound);
  const auto Run = [&](int32_t Animation, int32_t Target) {
    Troop.PlayAnimation(Animation, false, Target);
    int32_t Frames = 0;
    while (Troop.AnimationRunning) {
      Troop.UpdateBattle();
      ++Frames;
    }
    return Frames;
  };
  // Each pattern frame lasts two updates, so five frames run 10 updates.
  EXPECT_EQ(Run(1, 1), 10) << "twice the frame count";
  // Frames 1 and 2 (timings 2 and 3) sound on the odd counters 3 and 5.
  EXPECT_EQ(Heard, (std::vector<int32_t>{3, 5}));
  EXPECT_EQ(E(1).ShakeFrames > 0, true);
  EXPECT_EQ(E(0).ShakeFrames, 0) << "only the target shakes";
  // A screen animation ends at twice its last timing frame, 2 x 3 = 6.
  EXPECT_EQ(Run(1, AnimationTargetCode(TAnimationTarget::Screen)), 6) << "twice the last timing frame";
  // Animation 0 is the enemy's plain attack, which runs 20 updates.
  EXPECT_EQ(Run(0, 0), 20) << "an enemy's plain attack";
  EXPECT_EQ(Troop.AnimationFrame, 20);
  // Every member is the target of -1: both flash red on the timed frame.
  Troop.PlayAnimation(1, false, AnimationTargetCode(TAnimationTarget::All));
  for (int F = 0; F < 4; ++F) Troop.UpdateBattle();
  // After 4 updates the timed frame has passed, and its flash has reached both members, since All
  // targets every member.
  EXPECT_EQ(E(0).FlashRed, 31);
  EXPECT_EQ(E(1).FlashRed, 31);
  // Clear stops the animation as well as emptying the troop.
  Troop.Clear();
  EXPECT_FALSE(Troop.AnimationRunning);
  EXPECT_EQ(Troop.Count(), 0);
}

// An animation of one 96 x 96 cell, drawn where its scope and target put it.
TEST_F(TroopTest, TroopAnimationsAreDrawnOnTheirTargetOrOnceAtTheScreensCentre) {
  PartyOf(1);
  Group(1, {{1, 100, 110}, {2, 220, 110}});
  Setup(1, 0);
  // The ring animation is one 96 x 96 cell, and LitBox reports the box of lit pixels to compare
  // with each case's expected box.
  TLcfAnimationItem& Anim = gametest::MakeRingAnimation(Dir, 1);
  TAuroraBoard Board;
  Board.SetSize(320, 240);
  for (const gametest::TAnimationBoxCase& C : gametest::TroopAnimationBoxCases(
           AnimationTargetCode(TAnimationTarget::All), AnimationTargetCode(TAnimationTarget::Screen))) {
    SCOPED_TRACE(C.Name);
    Anim.Scope = C.Scope;
    Troop.PlayAnimation(1, false, C.Target);
    Board.Clear();
    Troop.DrawAnimation(Board);
    EXPECT_EQ(gametest::LitBox(Board), C.Box);
  }
}

}  // namespace
