// The battle side of actors: what their equipment makes of them in battle (the trait queries
// and the variants for the hand that attacks), the automatic action, the party's battle set-up
// and the action display frame by frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "data/LD_Animation.h"
#include "data/LD_BattleMyCharacter.h"
#include "data/LD_Folder.h"
#include "data/LD_MonGroup.h"
#include "data/LD_Monster.h"
#include "data/Random.h"
#include "game/LGD_BattleContext.h"
#include "game/LGD_Monster.h"
#include "game/LGD_Player.h"
#include "media/AuroraBitmap.h"
#include "media/AuroraBoard.h"
#include "media/AuroraPng.h"
#include "tests/game/GameStateFixture.h"
#include "tests/game/RingAnimationKit.h"
#include "tests/testkit/TestKit.h"

using gamestate::GameStateTest;

namespace {

class TraitTest : public GameStateTest {
 protected:
  void SetUp() override {
    GameStateTest::SetUp();
    Attribute(1).Rates = {0, 0, 200, 0, 0};  // actors default to rank 2
    Attribute(2).Rates = {0, 0, 50, 0, 0};
    Condition(2);
    TLcfItemItem& Sword = Equipment(1, 1);
    Sword.Bonuses = {5, 0, 0, 2};
    Sword.HitRate = 80;
    Sword.CriticalBonus = 3;  // critical bonus
    Sword.AttackSpCost = 4;
    Sword.Animation = 11;
    Sword.Traits[0] = Sword.Traits[1] = true;  // first strike, hits twice
    Sword.ConditionFlags.Values = {0, 1};
    Sword.ConditionChance = 30;
    Sword.AttributeFlags.Values = {1, 0};
    TLcfItemItem& Bow = Equipment(2, 1);
    Bow.Bonuses = {3, 0, 0, 1};
    Bow.HitRate = -1;
    Bow.Animation = 12;
    Bow.Traits[2] = Bow.Traits[3] = true;  // all enemies, ignores evasion
    Bow.ConditionFlags.Values = {0, 1};
    Bow.ConditionChance = 50;
    Bow.AttributeFlags.Values = {0, 1};
    TLcfItemItem& Axe = Equipment(3, 1);
    Axe.WeaponSetting = 1;
    Axe.Bonuses = {8, 0, 0, 0};
    Axe.HitRate = 70;
    Axe.Animation = 13;
    // One armour piece per flag; the shield resists condition 2, the armour keeps it on (which
    // is no resistance).
    TLcfItemItem& Shield = Equipment(4, 2);
    Shield.Traits[4] = true;
    Shield.Bonuses = {0, 0, 0, 3};
    Shield.ConditionFlags.Values = {0, 1};
    Shield.ConditionChance = 40;
    TLcfItemItem& Mail = Equipment(5, 3);
    Mail.Traits[5] = true;
    Mail.ConditionFlags.Values = {0, 1};
    Mail.ConditionChance = 90;
    Mail.ConditionMode = 1;
    Equipment(6, 4).Traits[6] = true;
    Equipment(7, 5).Traits[7] = true;
    Actor(1).CriticalHits = true;
    Actor(1).CriticalChance = 25;
    Actor(1).UnarmedAnimation = 9;
    Actor(2).Traits[0] = true;  // two weapons
    Actor(2).CriticalHits = true;
    Actor(2).CriticalChance = 0;  // 1 in 0: never
    Actor(2).UnarmedAnimation = 9;
    MakeState();
  }
  TLcfgPlayerItem& Wearing(int32_t Id, std::array<int32_t, 5> Slots, int32_t Hand) {
    TLcfgPlayerItem& R = A(Id);
    for (int32_t Slot = 0; Slot < 5; ++Slot) R.Equipment[size_t(Slot)] = uint16_t(Slots[size_t(Slot)]);
    R.SetHand(Hand);
    return R;
  }
};

TEST_F(TraitTest, EveryTraitOfEveryEquipmentSet) {
  struct Expected {
    int32_t Agility;
    bool Attribute1, Attribute2;
    int32_t WeaponChance, Resistance;
    double Critical;
    int32_t HitRate;
    bool FirstStrike, Twice, AllEnemies, NoEvasion, NoCriticals, Evasion, HalfSp, NoTerrain;
    int32_t SpCost, Animation, SecondAnimation, HandChance;
  };
  // clang-format off
  const struct { const char* Name; int32_t Actor; std::array<int32_t, 5> Slots; int32_t Hand; Expected E; } Cases[] = {
    {"nothing",             1, {0, 0, 0, 0, 0}, 0, {10, false, false,  0,  0, 4, 90, false, false, false, false, false, false, false, false, 0,  9,  0,  0}},
    {"one weapon",          1, {1, 0, 0, 0, 0}, 0, {12, true,  false, 30,  0, 7, 80, true,  true,  false, false, false, false, false, false, 4, 11,  0, 30}},
    {"two weapons, hand 0", 2, {1, 2, 0, 0, 0}, 0, {12, true,  true,  50,  0, 3, 80, true,  true,  true,  false, false, false, false, false, 4, 11, 12, 30}},
    {"two weapons, hand 1", 2, {1, 2, 0, 0, 0}, 1, {11, true,  true,  50,  0, 0, 90, true,  false, true,  true,  false, false, false, false, 0, 11, 12, 50}},
    {"second hand only",    2, {0, 2, 0, 0, 0}, 0, {10, false, true,  50,  0, 0, 90, false, false, true,  false, false, false, false, false, 0, 12,  0,  0}},
    {"two-handed",          1, {3, 0, 0, 0, 0}, 0, {10, false, false,  0,  0, 4, 70, false, false, false, false, false, false, false, false, 0, 13,  0,  0}},
    {"armour of each flag", 1, {0, 4, 5, 6, 7}, 0, {13, false, false,  0, 40, 4, 90, false, false, false, false, true,  true,  true,  true,  0,  9,  0,  0}},
  };
  // clang-format on
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    const TLcfgPlayerItem& R = Wearing(C.Actor, C.Slots, C.Hand);
    const Expected& E = C.E;
    EXPECT_EQ(R.GetHandAgility(), E.Agility);
    EXPECT_EQ(R.HasAttackAttribute(1), E.Attribute1);
    EXPECT_EQ(R.HasAttackAttribute(2), E.Attribute2);
    EXPECT_EQ(R.WeaponStateChance(2), E.WeaponChance);
    EXPECT_EQ(R.ArmourStateResistance(2), E.Resistance);
    EXPECT_DOUBLE_EQ(R.GetCriticalRate(), E.Critical);
    EXPECT_EQ(R.GetHitRate(), E.HitRate);
    EXPECT_EQ(R.HasFirstStrike(), E.FirstStrike);
    EXPECT_EQ(R.HitsTwice(), E.Twice);
    EXPECT_EQ(R.AttacksAllEnemies(), E.AllEnemies);
    EXPECT_EQ(R.IgnoresEvasion(), E.NoEvasion);
    EXPECT_EQ(R.PreventsCriticals(), E.NoCriticals);
    EXPECT_EQ(R.RaisesEvasion(), E.Evasion);
    EXPECT_EQ(R.HalvesSpCost(), E.HalfSp);
    EXPECT_EQ(R.NoTerrainDamage(), E.NoTerrain);
    EXPECT_EQ(R.WeaponSpCost(), E.SpCost);
    EXPECT_EQ(R.GetWeaponAnimation(), E.Animation);
    EXPECT_EQ(R.GetSecondWeaponAnimation(), E.SecondAnimation);
    EXPECT_EQ(R.HandWeaponStateChance(2), E.HandChance);
  }
}

TEST_F(TraitTest, EachHandAttacksWithItsOwnWeaponOnly) {
  TLcfgPlayerItem& R = Wearing(2, {1, 2, 0, 0, 0}, 0);
  const TLcfgPlayerItem& Target = A(1);  // defence 10, front row
  // Both weapons: attack 18 -> 9 - 2 = 7, front row x 1.25 = 8, the better attribute 200 %.
  EXPECT_EQ(R.AttackDamage(Target), 16);
  // The sword's hand: attack 15 -> 5, x 1.25 = 6, its attribute 200 %.
  EXPECT_EQ(R.HandAttackDamage(Target), 12);
  R.SetHand(1);
  // The bow's hand: attack 13 -> 4, x 1.25 = 5, its attribute 50 %.
  EXPECT_EQ(R.HandAttackDamage(Target), 2);
  // A battle modifier raises the whole attack, not the hand's.
  R.ChangeBuff(2, 40);
  EXPECT_GT(R.AttackDamage(Target), 16);
  EXPECT_EQ(R.HandAttackDamage(Target), 2);
}

// ---- automatic action

class BattleTest : public GameStateTest {
 protected:
  void SetUp() override {
    GameStateTest::SetUp();
    SetScene(TSceneId::Battle);
    LcfgBattleContext = &Context;
    LcfgMonster = &Troop;
    Actor(3);
  }
  void TearDown() override {
    LcfgMonster = nullptr;
    LcfgBattleContext = nullptr;
    GameStateTest::TearDown();
  }
  // A troop of enemies with the given HP and defence, every one present; the party of actors
  // 1 .. N.
  void Battle(const std::vector<std::pair<int32_t, int32_t>>& Enemies, int32_t PartySize) {
    LcfMonster->Clear();
    TLcfMonGroupItem& G = *LcfMonGroup->FindOrCreate(1);
    G.Members.Clear();
    for (const auto& [Hp, Defence] : Enemies) {
      TLcfMonsterItem& E = *LcfMonster->Add();
      E.Params = {Hp, 0, 10, Defence, 10, 10};
      G.Members.Add()->MonsterId = E.Id();
    }
    MakeState();
    for (int32_t K = 1; K <= PartySize; ++K) Party->AddMember(K);
    Randomize(3);
    Troop.SetupTroop(1);
  }
  // Skill Id: power P on scope S, changing HP.
  TLcfSkillItem& Power(int32_t Id, uint8_t Scope, int32_t P) {
    TLcfSkillItem& K = Skill(Id);
    K.Scope = Scope;
    K.Power = P;
    K.EffectFlags[0] = true;
    K.Variance = 0;  // no variance
    return K;
  }

  TLcfgBattleContext Context;
  TLcfgMonster Troop;
};

TEST_F(BattleTest, AnEqualAttackBeatsASkillAndEqualSkillsTakeTheFirstLearned) {
  Power(1, 2, 50);  // heals the user by 50
  Power(2, 2, 50);
  // An attack that does no damage still rates 0.5 x 1.5 on the first living enemy.
  Battle({{1000, 1000}}, 1);
  TLcfgPlayerItem& R = A(1);
  R.LearnSkill(2);
  R.LearnSkill(1);
  R.Hp = 50;  // of 100: each heal rates 0.5
  // Draws: skill 1, skill 2, the attack; a skill ahead of the attack also draws nothing more.
  const struct {
    int SkillDraw1, SkillDraw2, AttackDraw;
    TActionKind Kind;
    int32_t Skill;
  } Cases[] = {
      {25, 25, 0, TActionKind::Basic, 0},  // 0.75 each way: the attack
      {26, 26, 0, TActionKind::Skill, 1},  // equal skills: the first learned
      {26, 27, 0, TActionKind::Skill, 2},
      {26, 26, 2, TActionKind::Basic, 0},
  };
  for (const auto& C : Cases) {
    const int32_t AttackTargetDraws = C.Kind == TActionKind::Basic ? 1 : 0;
    std::vector<int> Draws = {C.SkillDraw1, C.SkillDraw2, C.AttackDraw};
    Draws.resize(Draws.size() + size_t(AttackTargetDraws), 0);
    TScriptedRandom Scripted(Draws);
    R.ChooseAutoAction();
    EXPECT_EQ(R.Action.Kind, C.Kind) << C.SkillDraw1 << " " << C.AttackDraw;
    EXPECT_EQ(R.Action.SkillId, C.Skill);
    EXPECT_EQ(Scripted.Remaining(), 0u);
    if (C.Kind == TActionKind::Skill) {
      EXPECT_EQ(R.Action.TargetKind, 1);
      EXPECT_EQ(R.Action.TargetIndex, 0);
    }
  }
}

TEST_F(BattleTest, WithoutAUsableSkillTheBestRatedEnemyIsAttacked) {
  Power(1, 0, 50).Cost = 999;
  Battle({{100, 0}, {100, 0}, {100, 0}}, 1);
  TLcfgPlayerItem& R = A(1);
  R.LearnSkill(1);
  // The rating pass, then the choice of the target, each drawing once per enemy: the third
  // enemy's luck beats the first enemy's bonus.
  TScriptedRandom Scripted({0, 0, 0, 0, 0, 99});
  R.ChooseAutoAction();
  EXPECT_EQ(R.Action.Kind, TActionKind::Basic);
  EXPECT_EQ(R.Action.TargetKind, 3);
  EXPECT_EQ(R.Action.TargetIndex, 2);
  EXPECT_EQ(Scripted.Remaining(), 0u);
}

TEST_F(BattleTest, SkillTargetsByScope) {
  Battle({{100, 0}, {100, 0}}, 3);
  // Each skill beats the (harmless) attack; the second enemy and the third actor are the best.
  Troop.GetMember(0)->Hp = 100;
  Troop.GetMember(1)->Hp = 40;
  A(2).Hp = 10;
  A(3).Hp = 5;
  // clang-format off
  const struct { uint8_t Scope; int32_t Power; uint8_t TargetKind; int32_t Index; } Cases[] = {
    {0, 40, 3, 1}, {1, 40, 4, 0}, {2, 95, 1, 1}, {3, 95, 1, 2}, {4, 95, 2, 0},
  };
  // clang-format on
  for (const auto& C : Cases) {
    SCOPED_TRACE(int(C.Scope));
    LcfSkill->Clear();
    Power(1, C.Scope, C.Power);
    TLcfgPlayerItem& R = A(2);
    R.Skills = {1};
    R.Buffs[0] = -999;  // no attack damage
    TScriptedRandom Scripted(std::vector<int>(20, 0));
    R.ChooseAutoAction();
    EXPECT_EQ(R.Action.Kind, TActionKind::Skill);
    EXPECT_EQ(R.Action.TargetKind, C.TargetKind);
    EXPECT_EQ(R.Action.TargetIndex, C.Index);
  }
}

// ---- battle set-up

TEST_F(BattleTest, SetupBattleGaugesRowsAndManualPlaces) {
  Actor(1).BattleX = 220;
  Actor(1).BattleY = 100;
  Actor(2).BattleX = 310;  // too close to the edge in a back attack
  Actor(2).BattleY = 140;
  Actor(3).BattleX = 250;
  Equipment(1, 1).Traits[0] = true;  // first strike
  Battle({{100, 0}}, 3);
  A(3).SetEquipmentRaw(0, 1);
  A(2).Row = 1;
  // clang-format off
  const struct { int32_t Condition; bool FirstStrike; std::vector<int32_t> Gauges, Mirrors; } Cases[] = {
    {0, false, {150000, 150000, 300000}, {0, 0, 0}},
    {0, true,  {300000, 300000, 300000}, {0, 0, 0}},
    {1, false, {300000, 300000, 300000}, {0, 0, 0}},
    {2, true,  {0, 0, 300000},           {0, 0, 0}},
    {3, false, {300000, 300000, 300000}, {0, 1, 0}},
    {4, false, {0, 0, 300000},           {0, 0, 0}},
  };
  // clang-format on
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Condition);
    Context.Condition = TBattleCondition(C.Condition);
    Context.FirstStrike = C.FirstStrike;
    Actors->SetupBattle();
    EXPECT_EQ((std::vector<int32_t>{A(1).Gauge, A(2).Gauge, A(3).Gauge}), C.Gauges);
    EXPECT_EQ((std::vector<int32_t>{A(1).Mirrored, A(2).Mirrored, A(3).Mirrored}), C.Mirrors);
  }
  Context.Condition = TBattleCondition::BackAttack;
  Actors->SetupBattle();
  EXPECT_EQ(std::pair(A(1).HomeX, A(1).ScreenY), std::pair(76, 100)) << "320 - 24 - 220";
  EXPECT_EQ(A(2).HomeX, 24) << "320 - 0 - 310, raised to 24";
  Context.Condition = TBattleCondition::Normal;
  Actors->SetupBattle();
  EXPECT_EQ(A(1).ScreenX, 196);
  EXPECT_EQ(A(2).ScreenX, 310);
  // After a change of the party the row offset no longer counts.
  Actors->RefreshPositions();
  EXPECT_EQ(A(1).ScreenX, 220);

  // A helpless member starts at 0, whatever its last battle left.
  A(1).Gauge = 123;
  A(1).SetStateCount(1, 1);
  Actors->SetupBattle();
  EXPECT_EQ(A(1).Gauge, 0);
}

// A row change in battle moves the actor where the set-up would have put it: nearer the enemies
// for the front row, but in a back attack (front row at 320 - 24 - x) the other way.
TEST_F(BattleTest, ARowChangeInBattleMovesAsTheSetUpPlaces) {
  Actor(1).BattleX = 220;
  Actor(1).BattleY = 100;
  Battle({{100, 0}}, 2);  // actor 2 holds the front row, so actor 1 may stand behind
  // clang-format off
  const struct { TBattleCondition Condition; int32_t Mirrored, ToFront; } Cases[] = {
    {TBattleCondition::Normal,     0, -24},
    {TBattleCondition::Normal,     1, +24},
    {TBattleCondition::BackAttack, 1, -24},
    {TBattleCondition::Surround,   1, +24},
    {TBattleCondition::Pincer,     1, -24},
    {TBattleCondition::Pincer,     0, +24},
  };
  // clang-format on
  for (const auto& C : Cases) {
    SCOPED_TRACE(int(C.Condition) * 10 + C.Mirrored);
    Context.Condition = C.Condition;
    A(1).Row = 1;
    Actors->SetupBattle();
    A(1).Mirrored = C.Mirrored;
    const int32_t Back = A(1).ScreenX;
    A(1).Row = 0;
    Actors->UpdateBattle();
    EXPECT_EQ(A(1).ScreenX - Back, C.ToFront);
    EXPECT_EQ(A(1).HomeX - Back, C.ToFront);
    A(1).Row = 1;
    Actors->UpdateBattle();
    EXPECT_EQ(A(1).ScreenX, Back) << "and back again";
  }
  // The back attack's placement agrees: front row 76, back row 100.
  Context.Condition = TBattleCondition::BackAttack;
  Actors->SetupBattle();
  EXPECT_EQ(A(1).HomeX, 100);
  A(1).Row = 0;
  Actors->SetupBattle();
  EXPECT_EQ(A(1).HomeX, 76);
}

TEST_F(BattleTest, EveryoneTakesTheFrontRowWhenItsOnlyMembersAreHelpless) {
  Battle({{100, 0}}, 3);
  A(1).Row = 0;
  A(2).Row = A(3).Row = 1;
  A(1).SetStateCount(1, 1);
  Actors->SetupBattle();
  EXPECT_EQ((std::vector<int32_t>{A(1).Row, A(2).Row, A(3).Row}), (std::vector<int32_t>{0, 0, 0}));
  A(2).Row = 1;
  A(1).SetStateCount(1, 0);
  Actors->SetupBattle();
  EXPECT_EQ(A(2).Row, 1) << "a standing front row keeps the rows";
}

// ---- the action display

class Moments : public TLcfgBattleListener {
 public:
  void HitMoment(TLcfgPlayerItem&, int32_t Hit) override { Hits.push_back(Hit); }
  void ActionDisplayEnded(TLcfgPlayerItem&) override { ++Ended; }
  std::vector<int32_t> Hits;
  int Ended = 0;
};

TEST_F(BattleTest, StepJumpAndReturnFrameByFrame) {
  Actor(1).UnarmedAnimation = 0;
  Battle({{100, 0}}, 1);
  Moments Heard;
  Context.Listener = &Heard;
  TLcfgPlayerItem& R = A(1);
  Actors->SetupBattle();
  R.HomeX = R.ScreenX = 250;
  R.HomeY = R.ScreenY = 100;
  for (const int32_t Kind : {TLcfgPlayerItem::MoveStep, TLcfgPlayerItem::MoveJump}) {
    SCOPED_TRACE(Kind);
    Heard = Moments();
    R.Action.Kind = TActionKind::Basic;
    R.BeginActionDisplay(Kind, false, 150, 100);
    std::vector<int32_t> Xs, Ys;
    for (int F = 0; F < 13; ++F) {
      Actors->UpdateBattle();
      Xs.push_back(R.ScreenX);
      Ys.push_back(R.ScreenY);
    }
    // t = 2, 4 .. 24 on the way, at the target from t = 26.
    EXPECT_EQ(Xs[0], 250 - 2 * 100 / 25);
    EXPECT_EQ(Xs[11], 250 - 24 * 100 / 25);
    EXPECT_EQ(Xs[12], 150);
    EXPECT_EQ(R.BattlePose, 1) << "the attack with the first hand";
    EXPECT_EQ(Heard.Hits, std::vector<int32_t>{0});
    if (Kind == TLcfgPlayerItem::MoveJump) {
      EXPECT_LT(Ys[5], 100 - 10) << "high in the middle";
      EXPECT_EQ(Ys[12], 100) << "down at the end";
      EXPECT_GE(*std::max_element(Ys.begin(), Ys.end()), 100) << "never below the line";
      EXPECT_LE(*std::max_element(Ys.begin(), Ys.end()), 100);
    } else {
      EXPECT_EQ(Ys, std::vector<int32_t>(13, 100));
    }
    // The hit shows for 60 units (30 frames), then the way back from t = 25.
    for (int F = 0; F < 30 && Heard.Ended == 0; ++F) Actors->UpdateBattle();
    EXPECT_EQ(Heard.Ended, 1);
    EXPECT_EQ(R.BattlePose, 13);
    EXPECT_EQ(R.PoseTimer, 25);
    Xs.clear();
    Ys.clear();
    for (int F = 0; F < 13; ++F) {
      Actors->UpdateBattle();
      Xs.push_back(R.ScreenX);
      Ys.push_back(R.ScreenY);
    }
    EXPECT_EQ(Xs[0], 250 - (50 - 27) * 100 / 25);
    EXPECT_EQ(Xs[11], 250 - 1 * 100 / 25) << "t = 49";
    EXPECT_EQ(Xs[12], 250) << "home after t = 50";
    EXPECT_EQ(Ys[12], 100);
    if (Kind == TLcfgPlayerItem::MoveJump) {
      EXPECT_LT(Ys[6], 90) << "the way back arcs too";
    }
    Actors->UpdateBattle();
    EXPECT_EQ(R.BattlePose, 0) << "idle again";
  }
}

TEST_F(BattleTest, ASkillWithoutMovementEndsInPlace) {
  Battle({{100, 0}}, 1);
  Moments Heard;
  Context.Listener = &Heard;
  TLcfgPlayerItem& R = A(1);
  Actors->SetupBattle();
  const int32_t Home = R.ScreenX;
  R.Action.Kind = TActionKind::Skill;
  R.BeginActionDisplay(TLcfgPlayerItem::MoveNone, false, 10, 10);
  Actors->UpdateBattle();
  EXPECT_EQ(R.BattlePose, 5);
  EXPECT_EQ(R.ScreenX, Home);
  int Frames = 1;
  for (; Heard.Ended == 0 && Frames < 100; ++Frames) Actors->UpdateBattle();
  EXPECT_EQ(Frames, 31);
  EXPECT_TRUE(Heard.Hits.empty());
  EXPECT_EQ(R.BattlePose, 15);
}

TEST_F(BattleTest, ActorAnimationZeroPlaysNothing) {
  Battle({{100, 0}}, 2);
  EXPECT_NO_THROW(Actors->PlayAnimation(0, false, 0));
  EXPECT_FALSE(Actors->AnimationRunning);
  TLcfAnimationItem& Anim = *LcfAnimation->FindOrCreate(1);
  Anim.Patterns.Clear();
  Anim.Patterns.SetCount(3);
  TLcfAnimationTimingItem& T = *Anim.Timings.Add();
  T.Frame = 1;
  T.FlashScope = 1;
  T.Flash = {0, 31, 0, 31};
  Actors->PlayAnimation(1, false, -1);
  int Frames = 0;
  for (; Actors->AnimationRunning; ++Frames) {
    Actors->UpdateBattle();
    if (Frames == 0) {
      EXPECT_EQ(A(2).FlashGreen, 31) << "every member";
    }
  }
  EXPECT_EQ(Frames, 6);
}

TEST_F(BattleTest, ActorsDrawTheirPoseCellEveryFrameWithAfterimagesBehind) {
  testkit::TempDir Dir;
  SetGameFolder((Dir.Path() / "Game").string() + "/");
  // Row 0 of the sheet is empty, row 1 holds the pose: cell c in colour 10 + c.
  TAuroraBitmap B;
  B.Reset(8, 144, 96);
  for (int I = 0; I < 256; ++I) B.Palette()[size_t(I)] = {uint8_t(I), uint8_t(I), uint8_t(I), 0};
  for (int Y = 48; Y < 96; ++Y)
    for (int X = 0; X < 144; ++X) B.ScanLine(Y)[X] = uint8_t(10 + X / 48);
  Dir.Write("Game/BattleCharSet/Hero.png", WritePng(B));
  TLcfAnimation2Item& Set = *LcfAnimation2->FindOrCreate(1);
  for (const int32_t Pose : {0, 8}) {  // idle, stepping
    Set.Poses.Items(Pose)->SheetName = "Hero";
    Set.Poses.Items(Pose)->Index = 1;
  }
  Actor(1).BattlerAnimation = 1;
  Battle({{100, 0}}, 1);
  TLcfgPlayerItem& R = A(1);
  Actors->SetupBattle();
  R.ScreenX = R.HomeX = 100;
  R.ScreenY = R.HomeY = 100;
  TAuroraBoard Board;
  Board.SetSize(320, 240);
  const auto Lit = [&](int X, int Y) { return Board.ScanLine(Y)[X] != 0; };
  // Hit or not, an actor is drawn on every frame: 48 x 48 centred on its place.
  R.PopupCounter = 0;
  for (int F = 0; F < 12; ++F) {
    Board.Clear();
    R.DrawBattler(Board);
    EXPECT_TRUE(Lit(100, 100) && Lit(76, 76) && Lit(123, 123)) << F;
    EXPECT_FALSE(Lit(75, 100) || Lit(124, 100) || Lit(100, 75) || Lit(100, 124)) << F;
    R.UpdateBattler();
  }
  // A step out with afterimages: the earlier places are drawn behind the actor.
  R.Action.Kind = TActionKind::Skill;
  R.BeginActionDisplay(TLcfgPlayerItem::MoveStep, true, 0, 100);
  for (int F = 0; F < 4; ++F) R.UpdateBattler();
  EXPECT_EQ(R.ScreenX, 100 - 8 * 100 / 25);
  Board.Clear();
  R.DrawBattler(Board);
  EXPECT_TRUE(Lit(R.ScreenX + 35, 100)) << "the afterimage of three frames ago reaches past the actor";
  EXPECT_FALSE(Lit(R.ScreenX + 60, 100));
  SetGameFolder("");
}

// A pose's body is the 48 x 48 cell at its column and the set's row on the sheet, nothing of a
// neighbouring cell: each cell's edges carry colours of their own, and every pixel drawn in and
// around the cell is that cell's (turned for a mirrored actor).
TEST_F(BattleTest, ABodyCellIsItsRowAndColumnOfTheSheetAndNoPixelBeyond) {
  testkit::TempDir Dir;
  SetGameFolder((Dir.Path() / "Game").string() + "/");
  constexpr int Cell = TLcfgPlayerItem::CellSize;
  // Three rows of three cells; a cell's top row, bottom row, left and right columns and its
  // inside each have a value of their own, 8 palette steps apart so the board keeps them apart.
  const auto Value = [](int X, int Y) {
    const int Edge = Y % Cell == 0          ? 1
                     : Y % Cell == Cell - 1 ? 2
                     : X % Cell == 0        ? 3
                     : X % Cell == Cell - 1 ? 4
                                            : 0;
    return uint8_t(8 * (1 + 3 * (Y / Cell) + X / Cell) + Edge);
  };
  TAuroraBitmap B;
  B.Reset(8, 3 * Cell, 3 * Cell);
  for (int I = 0; I < 256; ++I) B.Palette()[size_t(I)] = {uint8_t(I / 8 * 8), uint8_t(I % 8 * 32), 0, 0};
  for (int Y = 0; Y < 3 * Cell; ++Y)
    for (int X = 0; X < 3 * Cell; ++X) B.ScanLine(Y)[X] = Value(X, Y);
  Dir.Write("Game/BattleCharSet/Rows.png", WritePng(B));
  TLcfAnimation2Item& Set = *LcfAnimation2->FindOrCreate(1);
  Set.Poses.Items(0)->SheetName = "Rows";
  Actor(1).BattlerAnimation = 1;
  Battle({{100, 0}}, 1);
  Actors->SetupBattle();
  TLcfgPlayerItem& R = A(1);
  R.ScreenX = R.HomeX = 100;
  R.ScreenY = R.HomeY = 100;
  TAuroraBoard Board;
  Board.SetSize(320, 240);
  const auto Colour = [&](uint8_t V) {
    const TPaletteEntry& P = B.Palette()[V];
    return uint16_t((P.Red >> 3) << 11 | (P.Green >> 2) << 5 | P.Blue >> 3);
  };
  struct TCase {
    int32_t Row, Column;
    bool Mirrored;
  };
  // The top, middle and bottom rows of the sheet; each column; both facings.
  const TCase Cases[] = {{0, 0, false}, {1, 0, false}, {1, 1, false}, {2, 2, false},
                         {0, 2, true},  {1, 1, true},  {2, 0, true}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE("row " + std::to_string(C.Row) + " column " + std::to_string(C.Column) +
                 (C.Mirrored ? " mirrored" : ""));
    Set.Poses.Items(0)->Index = C.Row;
    R.LoadBattleGraphics();
    R.Mirrored = C.Mirrored ? 1 : 0;
    R.Display.Cell = C.Column;
    Board.Clear();
    R.DrawBattler(Board);
    for (int Y = -2; Y < Cell + 2; ++Y)
      for (int X = -2; X < Cell + 2; ++X) {
        const bool Inside = X >= 0 && X < Cell && Y >= 0 && Y < Cell;
        const int FromX = C.Column * Cell + (C.Mirrored ? Cell - 1 - X : X);
        const uint16_t Expected = Inside ? Colour(Value(FromX, C.Row * Cell + Y)) : 0;
        ASSERT_EQ(Board.ScanLine(100 - Cell / 2 + Y)[100 - Cell / 2 + X], Expected) << "at " << X << "," << Y;
      }
  }
  SetGameFolder("");
}

TEST_F(BattleTest, EachHitWaitsForTheWeaponAnimationAndTheSecondHandFollows) {
  TLcfAnimationItem& Anim = *LcfAnimation->FindOrCreate(1);
  Anim.Patterns.Clear();
  Anim.Patterns.SetCount(25);  // 50 frames: longer than the 30 a hit shows at least
  TLcfItemItem& Sword = Equipment(1, 1);
  Sword.Animation = 1;
  Sword.Traits[1] = true;  // hits twice
  Equipment(2, 1).Animation = 1;
  Actor(2).Traits[0] = true;  // two weapons
  Battle({{100, 0}}, 2);
  Moments Heard;
  Context.Listener = &Heard;
  Actors->SetupBattle();
  const struct {
    int32_t Actor;
    std::array<uint16_t, 5> Slots;
    std::vector<int32_t> Hits;
    std::vector<int32_t> Poses;
  } Cases[] = {
      {1, {1, 0, 0, 0, 0}, {0, 1}, {1}},        // two blows of the sword
      {2, {2, 1, 0, 0, 0}, {0, 0, 1}, {1, 2}},  // the first hand's one blow, then the sword's two
      {2, {0, 1, 0, 0, 0}, {0, 1}, {2}},        // the sword alone in the second hand shows its animation
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Actor);
    TLcfgPlayerItem& R = A(C.Actor);
    R.Equipment = C.Slots;
    R.Action.Kind = TActionKind::Basic;
    R.Action.TargetKind = TTargetKind::Enemy;
    R.Action.TargetIndex = 0;
    Heard = Moments();
    R.BeginActionDisplay(TLcfgPlayerItem::MoveNone, false, 0, 0);
    std::vector<int32_t> Poses;
    int Frames = 0;
    for (; Heard.Ended == 0 && Frames < 1000; ++Frames) {
      Troop.UpdateBattle();
      Actors->UpdateBattle();
      if (Poses.empty() || Poses.back() != R.BattlePose) Poses.push_back(R.BattlePose);
      if (Heard.Ended == 0) {
        EXPECT_TRUE(R.BattlePose == 1 || R.BattlePose == 2);
      }
    }
    EXPECT_EQ(Heard.Hits, C.Hits);
    Poses.pop_back();  // the pose after the end
    EXPECT_EQ(Poses, C.Poses);
    // Every hit lasted as long as its 50-frame animation.
    EXPECT_GE(Frames, 50 * int(C.Hits.size()));
    EXPECT_LT(Frames, 52 * int(C.Hits.size()));
  }
}

}  // namespace

// ---- weapon cells, missiles and poses drawn as battle animations

// An actor at (250, 100) facing left against enemies of its set: its body, a blade and an arrow
// are drawn from sheets in palette colours of a grey ramp that tell them apart on the board.
class WeaponDisplayTest : public BattleTest {
 protected:
  static constexpr uint8_t BodyColour = 10, ArrowColour = 90;
  static constexpr uint8_t BladeColours[3] = {40, 80, 120};  // by cell

  void SetUp() override {
    BattleTest::SetUp();
    SetGameFolder((Dir.Path() / "Game").string() + "/");
    Sheet("BattleCharSet/Hero.png", 144, 48, [](int, int) { return BodyColour; });
    Sheet("BattleWeapon/Blade.png", 192, 64, [](int X, int) { return BladeColours[X / 64]; });
    // An 8 x 8 arrow head in the middle of each cell.
    Sheet("BattleWeapon/Arrow.png", 192, 64, [](int X, int Y) {
      return X % 64 >= 28 && X % 64 < 36 && Y >= 28 && Y < 36 ? ArrowColour : uint8_t(0);
    });
    TLcfAnimation2Item& S = *LcfAnimation2->FindOrCreate(1);
    S.Weapons.Items(1)->SheetName = "Blade";
    S.Weapons.Items(2)->SheetName = "Arrow";
    Actor(1).BattlerAnimation = 1;
    Actor(1).UnarmedAnimation = 0;
    Bow = &Equipment(1, 1);
    Bow->Animation = 0;
  }
  void TearDown() override {
    SetGameFolder("");
    BattleTest::TearDown();
  }
  void Sheet(const std::string& Name, int W, int H, const std::function<uint8_t(int, int)>& Colour) {
    TAuroraBitmap B;
    B.Reset(8, W, H);
    for (int I = 0; I < 256; ++I) B.Palette()[size_t(I)] = {uint8_t(I), uint8_t(I), uint8_t(I), 0};
    for (int Y = 0; Y < H; ++Y)
      for (int X = 0; X < W; ++X) B.ScanLine(Y)[X] = Colour(X, Y);
    Dir.Write("Game/" + Name, WritePng(B));
  }
  TLcfAnimation2Item& Set() { return *LcfAnimation2->FindOrCreate(1); }
  // The poses of the body, drawn as cells of the hero sheet.
  void Body(std::initializer_list<int32_t> Poses) {
    for (const int32_t Pose : Poses) Set().Poses.Items(Pose)->SheetName = "Hero";
  }
  static uint16_t Rgb565(uint8_t I) { return uint16_t((I >> 3) << 11 | (I >> 2) << 5 | I >> 3); }
  // A party of actor 1 with the bow in its first hand, against enemies at these places.
  TLcfgPlayerItem& Fight(const std::vector<std::pair<int32_t, int32_t>>& Places) {
    Battle(std::vector<std::pair<int32_t, int32_t>>(Places.size(), {100, 0}), 1);
    for (size_t K = 0; K < Places.size(); ++K) {
      Troop.GetMember(int32_t(K))->ScreenX = Places[K].first;
      Troop.GetMember(int32_t(K))->ScreenY = Places[K].second;
    }
    TLcfgPlayerItem& R = A(1);
    R.Equipment = {1, 0, 0, 0, 0};
    Actors->SetupBattle();
    R.ScreenX = R.HomeX = 250;
    R.ScreenY = R.HomeY = 100;
    R.Mirrored = 0;
    Board.SetSize(320, 240);
    return R;
  }
  void Attack(TLcfgPlayerItem& R, uint8_t TargetKind) {
    R.Action.Kind = TActionKind::Basic;
    R.Action.TargetKind = TTargetKindByte(TargetKind);
    R.Action.TargetIndex = 0;
    R.BeginActionDisplay(TLcfgPlayerItem::MoveNone, false, 0, 0);
  }
  // One frame of the battle, then the actor drawn alone.
  void Frame(TLcfgPlayerItem& R) {
    Troop.UpdateBattle();
    Actors->UpdateBattle();
    Board.Clear();
    R.DrawBattler(Board);
  }
  int Count(uint8_t Colour) const {
    int N = 0;
    for (int Y = 0; Y < 240; ++Y)
      for (int X = 0; X < 320; ++X) N += Board.ScanLine(Y)[X] == Rgb565(Colour) ? 1 : 0;
    return N;
  }
  // The centres of the arrow heads on the board, left to right, then top to bottom.
  std::vector<std::pair<int, int>> Arrows() const {
    std::vector<std::pair<int, int>> Out;
    for (int Y = 0; Y < 240; ++Y)
      for (int X = 0; X < 320; ++X) {
        const bool Corner = Board.ScanLine(Y)[X] == Rgb565(ArrowColour) &&
                            (X == 0 || Board.ScanLine(Y)[X - 1] != Rgb565(ArrowColour)) &&
                            (Y == 0 || Board.ScanLine(Y - 1)[X] != Rgb565(ArrowColour));
        if (Corner) Out.push_back({X + 4, Y + 4});
      }
    std::sort(Out.begin(), Out.end());
    return Out;
  }

  testkit::TempDir Dir;
  TAuroraBoard Board;
  TLcfItemItem* Bow = nullptr;
};

// The blade is drawn over the body while the attack pose lasts, its cell following the body's;
// the bow's default entry (the first, without a sheet) draws nothing, as before there were cells.
TEST_F(WeaponDisplayTest, TheWeaponCellShowsOverTheBodyOnlyWhileTheAttackPoseLasts) {
  Body({0, 1});
  for (const int32_t Entry : {2, 1}) {
    SCOPED_TRACE(Entry);
    Bow->BattleData.FindOrCreate(1)->WeaponEntry = Entry;
    Moments Heard;
    Context.Listener = &Heard;
    TLcfgPlayerItem& R = Fight({{100, 100}});
    Frame(R);
    EXPECT_EQ(R.BattlePose, 0);
    EXPECT_EQ(Board.ScanLine(100)[250], Rgb565(BodyColour));
    Attack(R, 3);
    std::vector<uint16_t> Shown;  // the pixel at the actor's middle while the attack pose lasts
    while (Heard.Ended == 0 && Shown.size() < 200) {
      Frame(R);
      if (Heard.Ended != 0) break;
      Shown.push_back(Board.ScanLine(100)[250]);
      // The blade's 64 x 64 reaches beyond the body's 48 x 48.
      EXPECT_EQ(Board.ScanLine(100)[220] != 0, Entry == 2);
    }
    ASSERT_EQ(Shown.size(), 30u);
    if (Entry == 2) {
      // Cells by the set's frame time (20 pose-timer units, 10 frames each).
      EXPECT_EQ(Shown[0], Rgb565(BladeColours[0]));
      EXPECT_EQ(Shown[10], Rgb565(BladeColours[1]));
      EXPECT_EQ(Shown[29], Rgb565(BladeColours[2]));
    } else {
      EXPECT_EQ(std::count(Shown.begin(), Shown.end(), Rgb565(BodyColour)), 30);
    }
    Frame(R);
    EXPECT_EQ(Board.ScanLine(100)[220], 0) << "back to the body alone";
  }
}

struct TMissileCase {
  const char* Name;
  int32_t Speed;
  bool Arcs;
  uint8_t TargetKind;
  int32_t Mode;
  std::vector<std::pair<int, int>> Halfway;  // the arrow heads half way through the first flight
  int HitFrame;                              // the frame of the first hit, from the first of the attack
  std::vector<int32_t> HitEnemies;           // the one enemy each hit goes to; -1 the action's targets
};

// The arrow leaves the actor at the start of the attack pose and the hit (with the weapon's battle
// animation) waits for it to land: after 40, 80 or 120 pose-timer units by its speed.
TEST_F(WeaponDisplayTest, AMissileFliesItsPathAndItsHitWaitsForItToLand) {
  TLcfAnimationItem& Impact = *LcfAnimation->FindOrCreate(1);
  Impact.Patterns.Clear();
  Impact.Patterns.SetCount(5);
  Bow->Animation = 1;
  // Enemies at (100, 100) and (100, 160): their middle is (100, 130).
  // clang-format off
  const TMissileCase Cases[] = {
      {"straight at one enemy", 0, false, 3, 0, {{175, 100}}, 21, {-1}},
      {"slower", 1, false, 3, 0, {{175, 100}}, 41, {-1}},
      {"slowest", 2, false, 3, 0, {{175, 100}}, 61, {-1}},
      // Half an ellipse as high as half the distance, 150: its top 75 above the line.
      {"arcing at one enemy", 0, true, 3, 0, {{175, 25}}, 21, {-1}},
      {"at the middle of all enemies", 0, false, 4, 0, {{175, 115}}, 21, {-1}},
      {"at every enemy at once", 0, false, 4, 1, {{175, 100}, {175, 130}}, 21, {-1}},
      {"arcing at every enemy", 0, true, 4, 1, {{175, 25}, {175, 50}}, 21, {-1}},
      {"at each enemy in turn", 0, false, 4, 2, {{175, 100}}, 21, {0, 1}},
  };
  // clang-format on
  for (const TMissileCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TLcfCBADataItem& Data = *Bow->BattleData.FindOrCreate(1);
    Data.WeaponEntry = 3;  // the arrow
    Data.IsMissile = true;
    Data.MissileSpeed = C.Speed;
    Data.MissileArcs = C.Arcs ? 1 : 0;
    Data.MissileTarget = C.Mode;
    Moments Heard;
    Context.Listener = &Heard;
    TLcfgPlayerItem& R = Fight({{100, 100}, {100, 160}});
    Attack(R, C.TargetKind);
    std::vector<int32_t> HitEnemies;
    int FirstHit = 0;
    for (int F = 1; Heard.Ended == 0 && F < 600; ++F) {
      const size_t Before = Heard.Hits.size();
      Frame(R);
      if (F == 1) {
        EXPECT_EQ(Arrows(), (std::vector<std::pair<int, int>>{{250, 100}})) << "at the actor";
        EXPECT_EQ(Board.ScanLine(100)[220], 0) << "no blade: the entry is the arrow";
      }
      if (F == 1 + (C.HitFrame - 1) / 2) {
        EXPECT_EQ(Arrows(), C.Halfway);
      }
      if (Heard.Hits.size() > Before) {
        HitEnemies.push_back(R.HitEnemy());
        if (FirstHit == 0) FirstHit = F;
        EXPECT_TRUE(Troop.AnimationRunning) << "the weapon's animation starts as the arrow lands";
        EXPECT_TRUE(Arrows().empty()) << "landed";
      } else if (FirstHit == 0) {
        EXPECT_FALSE(Troop.AnimationRunning);
      }
    }
    EXPECT_EQ(FirstHit, C.HitFrame);
    EXPECT_EQ(HitEnemies, C.HitEnemies);
  }
}

// A pose the set marks as a battle animation shows that animation's frames (one each two frames,
// round again) where the body's cell would be; an attack or skill pose so shown lasts until its
// animation has ended, longer than the 30 frames a pose shows at least.
TEST_F(WeaponDisplayTest, APoseMarkedAsABattleAnimationShowsItAndTheActionWaitsForItsEnd) {
  TLcfAnimationItem& Ring = gametest::MakeRingAnimation(Dir, 5);
  Ring.Patterns.Clear();
  for (int32_t K = 0; K < 3; ++K) Ring.Patterns.Add()->Cells.Add()->X = 10 * K;
  TLcfAnimationItem& Long = *LcfAnimation->FindOrCreate(6);
  Long.SheetName = "Ring";
  Long.Patterns.Clear();
  Long.Patterns.SetCount(50);
  Body({0, 1, 3});
  for (const auto& [Pose, Animation] : {std::pair{0, 5}, std::pair{1, 6}, std::pair{3, 6}}) {
    Set().Poses.Items(Pose)->ShowsAnimation = 1;
    Set().Poses.Items(Pose)->BattleAnimationId = Animation;
  }
  Moments Heard;
  Context.Listener = &Heard;
  TLcfgPlayerItem& R = Fight({{100, 100}});
  std::vector<int> Lefts;
  for (int F = 0; F < 8; ++F) {
    Frame(R);
    Lefts.push_back(gametest::LitBox(Board)[0]);
    EXPECT_EQ(Count(BodyColour), 0) << "no body cell under the animation";
  }
  EXPECT_EQ(Lefts, (std::vector<int>{202, 202, 212, 212, 222, 222, 202, 202}));

  for (const TActionKind Kind : {TActionKind::Basic, TActionKind::Skill}) {
    SCOPED_TRACE(int(Kind));
    Heard = Moments();
    R.Action.Kind = Kind;
    R.Display.SkillPose = 3;
    R.Action.TargetKind = TTargetKind::Enemy;
    R.BeginActionDisplay(TLcfgPlayerItem::MoveNone, false, 0, 0);
    int Frames = 0;
    for (; Heard.Ended == 0 && Frames < 300; ++Frames) Frame(R);
    // 100 counts of the 50 frames from the frame the pose begins, then the frame it ends in.
    EXPECT_EQ(Frames, 101);
  }
}

// An attack or skill pose shown as a battle animation ends on the animation's last frame, never
// its first again: an animation longer than the pose's 30 frames ends the pose with it, a shorter
// one keeps its last frame until then. The frame after, the actor stands in its idle pose.
TEST_F(WeaponDisplayTest, AnAttackPoseAnimationEndsOnItsLastFrameAndTheIdlePoseFollows) {
  TLcfAnimationItem& Ring = gametest::MakeRingAnimation(Dir, 5);
  Body({0});
  // The attack's set pose 1 and the skill's set pose 3 both show the ring.
  for (const int32_t Pose : {1, 3}) {
    Set().Poses.Items(Pose)->ShowsAnimation = 1;
    Set().Poses.Items(Pose)->BattleAnimationId = 5;
  }
  const struct {
    TActionKind Kind;
    int32_t Frames;
    size_t Shown;  // frames of the attack or skill pose
  } Cases[] = {{TActionKind::Basic, 4, 30},
               {TActionKind::Basic, 20, 40},
               {TActionKind::Skill, 4, 30},
               {TActionKind::Skill, 20, 40}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::to_string(int(C.Kind)) + " " + std::to_string(C.Frames));
    // Frame K of the ring stands 2K to the right of the first.
    Ring.Patterns.Clear();
    for (int32_t K = 0; K < C.Frames; ++K) Ring.Patterns.Add()->Cells.Add()->X = 2 * K;
    Moments Heard;
    Context.Listener = &Heard;
    TLcfgPlayerItem& R = Fight({{100, 100}});
    if (C.Kind == TActionKind::Skill) {
      R.Action.Kind = TActionKind::Skill;
      R.Display.SkillPose = 3;
      R.Action.TargetKind = TTargetKind::Enemy;
      R.Action.TargetIndex = 0;
      R.BeginActionDisplay(TLcfgPlayerItem::MoveNone, false, 0, 0);
    } else {
      Attack(R, 3);
    }
    std::vector<int> Lefts;
    while (Heard.Ended == 0 && Lefts.size() < 200) {
      Frame(R);
      if (Heard.Ended != 0) break;
      Lefts.push_back(gametest::LitBox(Board)[0]);
    }
    std::vector<int> Expected;
    for (size_t F = 0; F < C.Shown; ++F) Expected.push_back(202 + 2 * std::min(int32_t(F / 2), C.Frames - 1));
    EXPECT_EQ(Lefts, Expected);
    EXPECT_EQ(R.BattlePose, 15) << "back to idle";
    EXPECT_EQ(Count(200), 0) << "no ring";
    EXPECT_EQ(Board.ScanLine(100)[250], Rgb565(BodyColour)) << "the idle body cell";
  }
}

// A mirrored actor draws its weapon from the mirrored sheet, whose cells run from right to left:
// the cell the body shows, turned. Only each blade cell's left half is painted, so the side it
// shows on tells a turned cell from one that is not.
TEST_F(WeaponDisplayTest, AMirroredActorsWeaponShowsTheSameCellTurned) {
  Sheet("BattleWeapon/Edge.png", 192, 64,
        [](int X, int) { return X % 64 < 32 ? BladeColours[X / 64] : uint8_t(0); });
  Set().Weapons.Items(3)->SheetName = "Edge";
  Bow->BattleData.FindOrCreate(1)->WeaponEntry = 4;
  Body({0, 1, 2});
  const struct {
    int32_t Mirrored;
    int Painted, Bare;  // columns left and right of the body, on the blade's painted and bare side
  } Cases[] = {{0, 220, 280}, {1, 280, 220}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Mirrored);
    Moments Heard;
    Context.Listener = &Heard;
    TLcfgPlayerItem& R = Fight({{100, 100}});
    R.Mirrored = C.Mirrored;
    Attack(R, 3);
    std::vector<uint16_t> Shown;
    while (Heard.Ended == 0 && Shown.size() < 200) {
      Frame(R);
      if (Heard.Ended != 0) break;
      Shown.push_back(Board.ScanLine(100)[C.Painted]);
      EXPECT_EQ(Board.ScanLine(100)[C.Bare], 0);
    }
    ASSERT_EQ(Shown.size(), 30u);
    // Cells 0, 1, 2 by the set's frame time, as for an actor that is not mirrored.
    EXPECT_EQ(Shown[0], Rgb565(BladeColours[0]));
    EXPECT_EQ(Shown[10], Rgb565(BladeColours[1]));
    EXPECT_EQ(Shown[29], Rgb565(BladeColours[2]));
  }
}
