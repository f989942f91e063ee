// Skills, items, terrains, attributes, conditions and the battle data of skills and items.
#include <gtest/gtest.h>

#include <deque>

#include "data/LD_Attrib.h"
#include "data/LD_CBAData.h"
#include "data/LD_DataBase.h"
#include "data/LD_Ground.h"
#include "data/LD_Item.h"
#include "data/LD_Skill.h"
#include "data/LD_Status.h"
#include "tests/data/RecordChecks.h"

using namespace hand;

namespace {
const Bytes OffRecord = Str(1, "(OFF)") + End;
}  // namespace

// Cleared, the attribute writes only chunk 2 as a zero byte; the five rate chunks 11 to 15 default
// to 300, 200, 100, 50 and 0, one for each rank.
TEST(LcfAttrib, DefaultsRatesAndHandWrittenRecord) {
  EXPECT_EQ(ClearedBytes<TLcfAttribItem>(), Byte(2, 0) + End);
  CheckDefaults<TLcfAttribItem>({{{11, 300}, {12, 200}, {13, 100}, {14, 50}, {15, 0}}, {}});
  auto A = Loaded<TLcfAttribItem>(Str(1, "Fire") + Byte(2, 1) + Int(11, 1) + Int(12, 2) + Int(13, 3) +
                                  Int(14, 4) + Int(15, 5) + End);
  EXPECT_EQ(A->Name, "Fire");
  EXPECT_EQ(A->Kind, 1);
  // RateByRank reads rank 0 from chunk 11 through rank 4 from chunk 15, so the loaded values 1 to
  // 5 come back as Rank + 1.
  for (int32_t Rank = 0; Rank < 5; ++Rank) EXPECT_EQ(A->RateByRank(Rank), Rank + 1);
  // Ranks outside 0 to 4 give 0 instead of any stored rate.
  EXPECT_EQ(A->RateByRank(5), 0);
  EXPECT_EQ(A->RateByRank(-1), 0);
  // With nothing loaded, rank 2 reads the default of chunk 13, which is 100.
  EXPECT_EQ(Loaded<TLcfAttribItem>(End)->RateByRank(2), 100);
}

// The condition id passed to ClearedBytes, CheckDefaults and Loaded decides the defaults, and
// condition 1 gets its own set.
TEST(LcfStatus, DefaultsDifferForConditionOne) {
  // Condition 2 writes only chunks 2 and 5 as zero bytes; its colour and priority equal the chunk
  // defaults 6 and 50 checked below and are not written.
  EXPECT_EQ(ClearedBytes<TLcfStatusItem>(2), Byte(2, 0) + Byte(5, 0) + End);
  // Condition 1 writes kind 1, colour 5, priority 100 and restriction 1 even when cleared.
  EXPECT_EQ(ClearedBytes<TLcfStatusItem>(1), Byte(2, 1) + Int(3, 5) + Int(4, 100) + Byte(5, 1) + End);
  CheckDefaults<TLcfStatusItem>(
      {{{3, 6},  {4, 50}, {11, 100}, {12, 80}, {13, 60}, {14, 30}, {15, 0}, {21, 0}, {22, 0},
        {23, 0}, {30, 0}, {35, 100}, {39, 6},  {42, 0},  {44, 0},  {45, 0}, {46, 0}, {61, 0},
        {62, 0}, {63, 0}, {64, 0},   {65, 0},  {66, 0},  {67, 0},  {68, 0}},
       {{31, false},
        {32, false},
        {33, false},
        {34, false},
        {36, false},
        {37, false},
        {38, false},
        {41, false},
        {43, false}}},
      2);
  // No colour, priority or restriction chunk is given, yet condition 1 loads with 5, 100 and 1, so
  // loading applies the same per-condition defaults.
  auto One = Loaded<TLcfStatusItem>(Str(1, "Dead") + End, 1);
  EXPECT_EQ(One->Kind, 1);
  EXPECT_EQ(One->Color, 5);
  EXPECT_EQ(One->Priority, 100);
  EXPECT_EQ(One->Restriction, 1);
  // Condition 2 with nothing loaded falls back on the plain chunk defaults.
  auto Two = Loaded<TLcfStatusItem>(End, 2);
  EXPECT_EQ(Two->Kind, 0);
  EXPECT_EQ(Two->Color, 6);
  EXPECT_EQ(Two->Priority, 50);
  EXPECT_EQ(Two->Restriction, 0);
}

TEST(LcfStatus, LoadsHandWrittenCondition) {
  // Chunks 12 to 14 are left out, so ranks 1 to 3 keep their default chances.
  Bytes B = Str(1, "Poison") + Byte(2, 2) + Int(3, 4) + Int(4, 70) + Byte(5, 3) + Int(11, 90) + Int(15, 10) +
            Int(21, 21) + Int(22, 22) + Int(23, 23) + Int(30, 30) + Bool(32, true) + Int(35, 50) +
            Bool(38, true) + Int(39, 39) + Bool(41, true) + Int(42, 42) + Bool(43, true) + Int(44, 44) +
            Int(45, 45) + Int(46, 46);
  // Message chunks 51 to 55 hold "M51" to "M55", so Messages[I] can be matched to chunk 51 + I.
  for (uint32_t Id = 51; Id <= 55; ++Id) B = B + Str(Id, "M" + std::to_string(Id));
  // Chunks 61 to 68 hold their own ids, so TurnAndStepChanges[I] must equal 61 + I.
  for (uint32_t Id = 61; Id <= 68; ++Id) B = B + Int(Id, static_cast<int32_t>(Id));
  B = B + End;
  // Loaded as condition 3, every message chunk is kept; condition 1 below drops two.
  auto S = Loaded<TLcfStatusItem>(B, 3);
  EXPECT_EQ(S->Name, "Poison");
  EXPECT_EQ(S->Kind, 2);
  EXPECT_EQ(S->Color, 4);
  EXPECT_EQ(S->Priority, 70);
  EXPECT_EQ(S->Restriction, 3);
  // Rank 0 reads chunk 11 (90), rank 1 the absent chunk 12's default 80, and rank 4 chunk 15 (10).
  EXPECT_EQ(S->ChanceByRank(0), 90);
  EXPECT_EQ(S->ChanceByRank(1), 80);
  EXPECT_EQ(S->ChanceByRank(4), 10);
  EXPECT_EQ(S->HoldTurns, 21);
  EXPECT_EQ(S->ReleaseChance, 22);
  EXPECT_EQ(S->DamageReleaseChance, 23);
  EXPECT_EQ(S->ParamEffect, 30);
  // Chunks 31 to 34 fill AffectedParams in order; only 32 is true, so only index 1 is set.
  EXPECT_EQ(S->AffectedParams, (std::array<bool, 4>{false, true, false, false}));
  EXPECT_EQ(S->HitRate, 50);
  // Chunks 36 to 38 fill SpecialEffects; only 38 is true.
  EXPECT_EQ(S->SpecialEffects, (std::array<bool, 3>{false, false, true}));
  EXPECT_EQ(S->BattlePose, 39);
  EXPECT_TRUE(S->SealsAttackSkills);
  EXPECT_EQ(S->AttackSealLevel, 42);
  EXPECT_TRUE(S->SealsSpiritSkills);
  EXPECT_EQ(S->SpiritSealLevel, 44);
  EXPECT_EQ(S->HpChangeKind, 45);
  EXPECT_EQ(S->SpChangeKind, 46);
  for (int I = 0; I < 5; ++I) EXPECT_EQ(S->Messages[I], "M" + std::to_string(51 + I));
  for (int I = 0; I < 8; ++I) EXPECT_EQ(S->TurnAndStepChanges[I], 61 + I);
  // Condition 1 keeps no messages 53 and 54.
  auto One = Loaded<TLcfStatusItem>(B, 1);
  EXPECT_EQ(One->Messages[1], "M52");
  // The dropped messages leave their slots empty instead of moving message 55 down.
  EXPECT_EQ(One->Messages[2], "");
  EXPECT_EQ(One->Messages[3], "");
  EXPECT_EQ(One->Messages[4], "M55");
}

TEST(LcfGround, DefaultsAndHandWrittenTerrain) {
  // Cleared, the terrain writes bush depth as a zero byte and its step sound as the cleared sound
  // block.
  EXPECT_EQ(ClearedBytes<TLcfGroundItem>(), Byte(11, 0) + Blk(15, OffRecord) + End);
  // Condition chances 41 to 44 default to 15, 10, 10 and 5; airship passage (7) and landing (9)
  // default to true while boat and ship passage do not.
  CheckDefaults<TLcfGroundItem>({{{2, 0},
                                  {3, 100},
                                  {17, 0},
                                  {24, 0},
                                  {25, 0},
                                  {34, 0},
                                  {35, 0},
                                  {40, 0},
                                  {41, 15},
                                  {42, 10},
                                  {43, 10},
                                  {44, 5},
                                  {45, 0},
                                  {46, 120},
                                  {47, 392},
                                  {48, 16000}},
                                 {{5, false},
                                  {6, false},
                                  {7, true},
                                  {9, true},
                                  {16, false},
                                  {22, false},
                                  {23, false},
                                  {30, false},
                                  {32, false},
                                  {33, false}}});
  // Every field gets a value unlike its default, such as false for chunks 7 and 9; chunk 15 nests
  // a sound with only a name and a volume.
  const Bytes B = Str(1, "Swamp") + Int(2, -3) + Int(3, 150) + Str(4, "Marsh") + Bool(5, true) +
                  Bool(6, true) + Bool(7, false) + Bool(9, false) + Byte(11, 2) +
                  Blk(15, Str(1, "Splash") + Int(3, 40) + End) + Bool(16, true) + Int(17, 1) +
                  Str(21, "T21") + Bool(22, true) + Bool(23, true) + Int(24, 24) + Int(25, 25) +
                  Bool(30, true) + Str(31, "T31") + Bool(32, true) + Bool(33, true) + Int(34, 34) +
                  Int(35, 35) + Int(40, 15) + Int(41, 1) + Int(42, 2) + Int(43, 3) + Int(44, 4) +
                  Int(45, 45) + Int(46, 130) + Int(47, 200) + Int(48, 20000) + End;
  auto G = Loaded<TLcfGroundItem>(B);
  EXPECT_EQ(G->Name, "Swamp");
  EXPECT_EQ(G->Damage, -3);
  EXPECT_EQ(G->EncounterRate, 150);
  EXPECT_EQ(G->Backdrop, "Marsh");
  EXPECT_TRUE(G->BoatPassage);
  EXPECT_TRUE(G->ShipPassage);
  EXPECT_FALSE(G->AirshipPassage);
  EXPECT_FALSE(G->AirshipLanding);
  EXPECT_EQ(G->BushDepth, 2);
  EXPECT_EQ(G->StepSound.FileName, "Splash");
  EXPECT_EQ(G->StepSound.Volume, 40);
  EXPECT_TRUE(G->SoundOnDamageOnly);
  EXPECT_EQ(G->BackgroundKind, 1);
  EXPECT_EQ(G->Background1, "T21");
  EXPECT_TRUE(G->Background1ScrollH && G->Background1ScrollV && G->Background2Shown &&
              G->Background2ScrollH && G->Background2ScrollV);
  EXPECT_EQ(G->Background1SpeedH, 24);
  EXPECT_EQ(G->Background1SpeedV, 25);
  EXPECT_EQ(G->Background2, "T31");
  EXPECT_EQ(G->Background2SpeedH, 34);
  EXPECT_EQ(G->Background2SpeedV, 35);
  // Chunk 40 is 15, so all four condition bits are set.
  EXPECT_EQ(G->ConditionBits, 15);
  EXPECT_EQ(G->ConditionChances, (std::array<int32_t, 4>{1, 2, 3, 4}));
  EXPECT_EQ(G->Setting45, 45);
  EXPECT_EQ(G->PlacementBase, 130);
  EXPECT_EQ(G->PlacementAngle, 200);
  EXPECT_EQ(G->PlacementDepth, 20000);
}

// RollBattleCondition goes through conditions 1 to 4 in order, skipping those whose bit (1, 2, 4,
// 8) is clear, draws once from 100 for each enabled one and returns the first whose draw is below
// its chance, or 0.
TEST(LcfGround, BattleConditionRollWithScriptedDraws) {
  auto G = Loaded<TLcfGroundItem>(End);
  // These equal the chunk defaults, so the expected results rest only on the values set here.
  G->ConditionChances = {15, 10, 10, 5};
  // Each case gives the condition bits, the scripted draws, the condition expected and how many
  // draws the roll should take.
  struct TCase {
    int32_t Bits;
    std::vector<int> Draws;
    int32_t Condition;
    size_t DrawsTaken;
  } Cases[] = {
      {0, {}, 0, 0},              // no condition possible, nothing drawn
      {1, {14}, 1, 1},            // below the chance
      {1, {15}, 0, 1},            // at the chance: not taken
      {15, {50, 9, 0, 0}, 2, 2},  // the first that succeeds in order
      {12, {10, 4}, 4, 2},        // only conditions 3 and 4 draw
      {8, {5}, 0, 1},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Bits);
    G->ConditionBits = C.Bits;
    // Each call to the roller takes the next scripted draw from the front.
    std::deque<int> Draws(C.Draws.begin(), C.Draws.end());
    size_t Taken = 0;
    const int32_t Got = G->RollBattleCondition([&](int N) {
      EXPECT_EQ(N, 100);
      ++Taken;
      const int D = Draws.front();
      Draws.pop_front();
      return D;
    });
    EXPECT_EQ(Got, C.Condition);
    // The draw count shows that the roll stops at the first success and never draws for a
    // condition whose bit is clear.
    EXPECT_EQ(Taken, C.DrawsTaken);
  }
}

TEST(LcfCBAData, DefaultsAndHandWrittenEntry) {
  // A cleared entry writes nothing before End, so every field sits at a default.
  EXPECT_EQ(ClearedBytes<TLcfCBADataItem>(), End);
  CheckDefaults<TLcfCBADataItem>(
      {{{2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {9, 0}, {12, 0}, {13, 1}, {14, 3}}, {{8, false}}});
  auto D = Loaded<TLcfCBADataItem>(Int(2, 2) + Int(3, 3) + Int(4, 4) + Int(5, 5) + Int(6, 6) + Int(7, 7) +
                                   Bool(8, true) + Int(9, 9) + Int(12, 12) + Int(13, 13) + Int(14, 14) + End);
  // Chunks 2 to 7, 9 and 12 to 14 map to these fields in this order, with chunk 8 as the IsMissile
  // flag.
  const int32_t Got[] = {D->Setting2,    D->Setting3,      D->Setting4,     D->Movement,    D->Afterimages,
                         D->MissileArcs, D->MissileTarget, D->MissileSpeed, D->WeaponEntry, D->SkillPose};
  const int32_t Want[] = {2, 3, 4, 5, 6, 7, 9, 12, 13, 14};
  for (int I = 0; I < 10; ++I) EXPECT_EQ(Got[I], Want[I]);
  EXPECT_TRUE(D->IsMissile);
}

// At its defaults an entry shows a plain attack: no movement or trail, the set's skill pose, the
// first weapon entry, nothing thrown. Each field then changes only its own meaning.
TEST(LcfCBAData, EachFieldDrivesOneMeaningOfTheBattleDisplay) {
  const auto D = Loaded<TLcfCBADataItem>(End);
  EXPECT_EQ(D->Movement, 0);
  EXPECT_FALSE(D->Afterimages != 0);
  EXPECT_EQ(D->SkillPose, 3);
  EXPECT_EQ(D->WeaponEntry, 1);
  EXPECT_FALSE(D->IsMissile);
  EXPECT_EQ(D->ClampedMissileSpeed(), 0);
  // Chunk 9 defaults to 0, so MissileAtCentre is the value 0.
  EXPECT_EQ(D->MissileTarget, TLcfCBADataItem::MissileAtCentre);
  EXPECT_FALSE(D->MissileArcs != 0);

  const auto M = Loaded<TLcfCBADataItem>(Int(5, 2) + Int(6, 1) + Int(7, 1) + Bool(8, true) + Int(9, 2) +
                                         Int(12, 1) + Int(13, 4) + Int(14, 9) + End);
  EXPECT_EQ(M->Movement, 2);
  EXPECT_TRUE(M->Afterimages != 0);
  EXPECT_TRUE(M->MissileArcs != 0);
  EXPECT_TRUE(M->IsMissile);
  // Chunk 9 is 2 here, which the test names MissileInTurn.
  EXPECT_EQ(M->MissileTarget, TLcfCBADataItem::MissileInTurn);
  EXPECT_EQ(M->ClampedMissileSpeed(), 1);
  EXPECT_EQ(M->WeaponEntry, 4);
  EXPECT_EQ(M->SkillPose, 9);
  // A speed out of range is the nearest one there is.
  EXPECT_EQ(Loaded<TLcfCBADataItem>(Int(12, 7) + End)->ClampedMissileSpeed(), 2);
  // Since 7 gives 2 and −3 gives 0, clamped speeds run from 0 to 2.
  EXPECT_EQ(Loaded<TLcfCBADataItem>(Int(12, -3) + End)->ClampedMissileSpeed(), 0);
}

TEST(LcfSkill, DefaultsAndHandWrittenSkill) {
  // Cleared, a skill writes its type and scope as zero bytes, a cleared sound, empty flag blocks
  // 42 and 44, and a battle list with one empty entry of id 1.
  EXPECT_EQ(ClearedBytes<TLcfSkillItem>(), Byte(8, 0) + Byte(12, 0) + Blk(16, OffRecord) + Blk(42, {}) +
                                               Blk(44, {}) + Blk(50, List({{1, End}})) + End);
  // Usable on the map (18) defaults to true and in battle (19) to false; success rate 25 defaults
  // to 100 and chunk 49 to −1.
  TDefaults D = {{{7, 0},
                  {9, 0},
                  {10, 0},
                  {11, 0},
                  {13, 1},
                  {14, 1},
                  {20, 0},
                  {21, 0},
                  {22, 3},
                  {23, 4},
                  {24, 0},
                  {25, 100},
                  {49, -1}},
                 {{18, true}, {19, false}, {45, false}}};
  // The nine effect flags, chunks 31 to 39, all default to false.
  for (uint32_t Id = 31; Id <= 39; ++Id) D.Bools.push_back({Id, false});
  CheckDefaults<TLcfSkillItem>(D);

  // Count chunk 41 says 40 while block 42 stores three condition flags; ConditionFlag below reads
  // only the stored bytes.
  const Bytes B = Str(1, "Heal") + Str(2, "Cures") + Str(3, "T3") + Str(4, "T4") + Int(7, 7) + Byte(8, 2) +
                  Int(9, 1) + Int(10, 25) + Int(11, 11) + Byte(12, 3) + Int(13, 13) + Int(14, 14) +
                  Blk(16, Str(1, "Chime") + End) + Bool(18, false) + Bool(19, true) + Int(20, 20) +
                  Int(21, 21) + Int(22, 22) + Int(23, 23) + Int(24, 24) + Int(25, 25) + Bool(31, true) +
                  Bool(39, true) + Int(41, 40) + Blk(42, {0, 1, 1}) + Int(43, 1) + Blk(44, {1}) +
                  Bool(45, true) + Int(49, 49) + Blk(50, List({{1, End}, {2, Int(13, 5) + End}})) + End;
  auto S = Loaded<TLcfSkillItem>(B);
  EXPECT_EQ(S->Name, "Heal");
  EXPECT_EQ(S->Description, "Cures");
  EXPECT_EQ(S->UseMessage1, "T3");
  EXPECT_EQ(S->UseMessage2, "T4");
  EXPECT_EQ(S->FailureKind, 7);
  EXPECT_EQ(S->SkillType, 2);
  // Skill type 2 counts as special.
  EXPECT_TRUE(S->IsSpecialType());
  EXPECT_EQ(S->CostByPercent, 1);
  EXPECT_EQ(S->CostPercent, 25);
  EXPECT_EQ(S->Cost, 11);
  EXPECT_EQ(S->Scope, 3);
  EXPECT_EQ(S->SwitchId, 13);
  EXPECT_EQ(S->Animation, 14);
  EXPECT_EQ(S->Sound.FileName, "Chime");
  EXPECT_FALSE(S->UsableOnMap);
  EXPECT_TRUE(S->UsableInBattle);
  // Chunks 20 to 25 were given 20 to 25, and these six fields take them in that order.
  const int32_t Settings[] = {S->InvertsConditions, S->AttackInfluence, S->SpiritInfluence,
                              S->Variance,          S->Power,           S->SuccessRate};
  for (int I = 0; I < 6; ++I) EXPECT_EQ(Settings[I], 20 + I);
  // Chunks 31 and 39 set the first and last of the nine effect flags.
  EXPECT_EQ(S->EffectFlags,
            (std::array<bool, 9>{true, false, false, false, false, false, false, false, true}));
  // ConditionFlag is 1-based over block 42 {0, 1, 1}: id 1 reads 0, id 3 reads 1, and ids 4 and 0
  // fall outside the block and give false.
  EXPECT_FALSE(S->ConditionFlag(1));
  EXPECT_TRUE(S->ConditionFlag(3));
  EXPECT_FALSE(S->ConditionFlag(4));
  EXPECT_FALSE(S->ConditionFlag(0));
  // AttributeFlag(1) reads the single byte of block 44.
  EXPECT_TRUE(S->AttributeFlag(1));
  EXPECT_FALSE(S->AttributeFlag(2));
  EXPECT_TRUE(S->ChangesAttributeRanks);
  EXPECT_EQ(S->Setting49, 49);
  ASSERT_EQ(S->BattleData.Count(), 2);
  // Entries of the battle list are found by id, and entry 2 brings its chunk 13 as WeaponEntry.
  EXPECT_EQ(S->BattleData.ItemById(2)->WeaponEntry, 5);
}

TEST(LcfSkill, SkillPointCosts) {
  // One skill serves every case; each case sets all three cost fields so none leaks into the next.
  auto S = Loaded<TLcfSkillItem>(End);
  struct TCase {
    int32_t ByPercent, Percent, Cost, MaxSp;
    bool Halved;
    int32_t Paid;
  } Cases[] = {
      {0, 50, 7, 100, false, 7}, {0, 50, 7, 100, true, 4}, {0, 0, 8, 100, true, 4}, {1, 25, 7, 99, false, 24},
      {1, 25, 7, 99, true, 12},  {1, 30, 0, 45, true, 6},  {1, 100, 0, 1, true, 0},
  };
  for (const TCase& C : Cases) {
    S->CostByPercent = C.ByPercent;
    S->CostPercent = C.Percent;
    S->Cost = C.Cost;
    EXPECT_EQ(S->SkillPointCost(C.MaxSp, C.Halved), C.Paid)
        << C.ByPercent << " " << C.MaxSp << " " << C.Halved;
  }
}

TEST(LcfItem, DefaultsAndHandWrittenItem) {
  // Cleared, an item writes four zero bytes, empty flag blocks 62, 64, 66 and 73, and a battle
  // list with one empty entry.
  EXPECT_EQ(ClearedBytes<TLcfItemItem>(), Byte(3, 0) + Byte(15, 0) + Byte(31, 0) + Byte(51, 0) + Blk(62, {}) +
                                              Blk(64, {}) + Blk(66, {}) + Blk(70, List({{1, End}})) +
                                              Blk(73, {}) + End);
  // Uses, animation and chunks 53 and 55 default to 1, hit rate to 90, chunk 69 to −1, and usable
  // on the map (57) to true.
  TDefaults D = {{{5, 0},  {6, 1},  {11, 0}, {12, 0}, {13, 0}, {14, 0}, {16, 0},  {17, 90}, {18, 0},
                  {20, 1}, {32, 0}, {33, 0}, {34, 0}, {35, 0}, {41, 0}, {42, 0},  {43, 0},  {44, 0},
                  {45, 0}, {46, 0}, {53, 1}, {55, 1}, {67, 0}, {68, 0}, {69, -1}, {75, 0},  {76, 0}},
                 {{37, false}, {38, false}, {57, true}, {58, false}, {71, false}}};
  // The nine traits, chunks 21 to 29, all default to false.
  for (uint32_t Id = 21; Id <= 29; ++Id) D.Bools.push_back({Id, false});
  CheckDefaults<TLcfItemItem>(D);

  Bytes B = Str(1, "Sword") + Str(2, "Sharp") + Byte(3, 1) + Int(5, 500) + Int(6, 3) + Int(11, 11) +
            Int(12, 12) + Int(13, 13) + Int(14, 14) + Byte(15, 1) + Int(16, 16) + Int(17, 80) + Int(18, 18) +
            Int(20, 20) + Bool(21, true) + Bool(29, true) + Byte(31, 31);
  // Recovery chunks 32 to 35 and parameter gains 41 to 46 take their own ids as values.
  for (uint32_t Id : {32, 33, 34, 35, 41, 42, 43, 44, 45, 46}) B = B + Int(Id, static_cast<int32_t>(Id));
  // Block 62 stores two actor flags {1, 0} under a count of 5; block 64 holds condition flags {0,
  // 1}, block 66 attribute flags {1} and block 73 class flags {0}.
  B = B + Bool(37, true) + Bool(38, true) + Byte(51, 51) + Int(53, 53) + Int(55, 55) + Bool(57, false) +
      Bool(58, true) + Int(61, 5) + Blk(62, {1, 0}) + Int(63, 1) + Blk(64, {0, 1}) + Int(65, 0) +
      Blk(66, {1}) + Int(67, 67) + Int(68, 68) + Int(69, 69) + Blk(70, List({{1, Int(2, 8) + End}})) +
      Bool(71, true) + Int(72, 2) + Blk(73, {0}) + Int(75, 75) + Int(76, 76) + End;
  auto I = Loaded<TLcfItemItem>(B);
  EXPECT_EQ(I->Name, "Sword");
  EXPECT_EQ(I->Description, "Sharp");
  EXPECT_EQ(I->ItemType, 1);
  EXPECT_EQ(I->Price, 500);
  EXPECT_EQ(I->Uses, 3);
  EXPECT_EQ(I->Bonuses, (std::array<int32_t, 4>{11, 12, 13, 14}));
  EXPECT_EQ(I->WeaponSetting, 1);
  // Weapon setting 1 counts as special on this type-1 item; an armour with the same setting does
  // not.
  EXPECT_TRUE(I->IsSpecialWeapon());
  EXPECT_EQ(I->AttackSpCost, 16);
  EXPECT_EQ(I->HitRate, 80);
  EXPECT_EQ(I->CriticalBonus, 18);
  EXPECT_EQ(I->Animation, 20);
  // Chunks 21 and 29 set Traits[0] and Traits[8].
  EXPECT_TRUE(I->Traits[0]);
  EXPECT_FALSE(I->Traits[1]);
  EXPECT_TRUE(I->Traits[8]);
  EXPECT_EQ(I->PartyWide, 31);
  EXPECT_EQ(I->Recovery, (std::array<int32_t, 4>{32, 33, 34, 35}));
  EXPECT_TRUE(I->MenuOnly && I->DeadOnly);
  EXPECT_EQ(I->ParamGains, (std::array<int32_t, 6>{41, 42, 43, 44, 45, 46}));
  EXPECT_EQ(I->UsesSkillMessages, 51);
  EXPECT_EQ(I->SkillId, 53);
  EXPECT_EQ(I->SwitchId, 55);
  EXPECT_FALSE(I->UsableOnMap);
  EXPECT_TRUE(I->UsableInBattle);
  // ActorMayUse is 1-based over block 62: actor 1 reads 1, actor 2 reads 0.
  EXPECT_TRUE(I->ActorMayUse(1));
  EXPECT_FALSE(I->ActorMayUse(2));
  EXPECT_TRUE(I->ActorMayUse(3));  // beyond the stored two, though chunk 61 says five
  // Id 0 is also allowed, whereas ConditionFlag gives false outside its block.
  EXPECT_TRUE(I->ActorMayUse(0));
  EXPECT_FALSE(I->ConditionFlag(1));
  EXPECT_TRUE(I->ConditionFlag(2));
  EXPECT_TRUE(I->AttributeFlag(1));
  EXPECT_EQ(I->ConditionChance, 67);
  EXPECT_EQ(I->ConditionMode, 68);
  EXPECT_EQ(I->Setting69, 69);
  EXPECT_EQ(I->BattleData.ItemById(1)->Setting2, 8);
  EXPECT_TRUE(I->InvokesSkill);
  // Class 1 reads the stored 0 and is barred; class 2 lies past the one stored byte and is
  // allowed.
  EXPECT_FALSE(I->ClassMayUse(1));
  EXPECT_TRUE(I->ClassMayUse(2));
  EXPECT_EQ(I->Setting75, 75);
  EXPECT_EQ(I->Setting76, 76);
}

TEST(LcfItem, TypeHelpers) {
  auto I = Loaded<TLcfItemItem>(End);
  struct TCase {
    uint8_t Type;
    int32_t Slot;
    bool Weapon, Armor;
  } Cases[] = {{0, -1, false, false}, {1, 0, true, false},   {2, 1, false, true},
               {5, 4, false, true},   {6, -1, false, false}, {9, -1, false, false}};
  for (const TCase& C : Cases) {
    I->ItemType = C.Type;
    EXPECT_EQ(I->EquipSlot(), C.Slot);
    EXPECT_EQ(I->IsWeapon(), C.Weapon);
    EXPECT_EQ(I->IsArmor(), C.Armor);
  }
  I->ItemType = 2;
  I->WeaponSetting = 1;
  // IsSpecialWeapon needs a weapon type, so an armour with setting 1 is not special.
  EXPECT_FALSE(I->IsSpecialWeapon());
}

TEST(LcfItem, WritingTrimsConditionAndAttributeFlagsToTheTables) {
  TLcfDataBase Db;
  // The counts of LcfStatus and LcfAttrib, 3 and 1 here, bound how many condition and attribute
  // flags are written.
  LcfStatus->SetCount(3);
  LcfAttrib->SetCount(1);
  auto I =
      Loaded<TLcfItemItem>(Blk(62, {1, 1, 1, 1}) + Blk(64, {1, 0, 1, 1, 0, 0}) + Blk(66, {0, 1, 0}) + End);
  const Bytes Out = Save(*I);
  // Each flag block is written after its count chunk, and the count follows the block written.
  EXPECT_TRUE(Contains(Out, Int(61, 4) + Blk(62, {1, 1, 1, 1})));  // actor flags are not trimmed
  // Six condition flags are written as the first three, with count 3.
  EXPECT_TRUE(Contains(Out, Int(63, 3) + Blk(64, {1, 0, 1})));
  // Three attribute flags shrink to the first one.
  EXPECT_TRUE(Contains(Out, Blk(66, {0})));
  // Trimming touches only the written bytes; the loaded item keeps all six flags.
  EXPECT_EQ(I->ConditionFlags.Count(), 6);
  auto S = Loaded<TLcfSkillItem>(Blk(42, {0, 0, 1, 0}) + Blk(44, {1, 0}) + End);
  const Bytes SkillOut = Save(*S);
  // Skills are trimmed the same way: four condition flags to three, two attribute flags to one.
  EXPECT_TRUE(Contains(SkillOut, Int(41, 3) + Blk(42, {0, 0, 1})));
  EXPECT_TRUE(Contains(SkillOut, Int(43, 1) + Blk(44, {1})));
}
