// Actors, classes, enemies and troops.
#include <gtest/gtest.h>

#include "data/LD_DataBase.h"
#include "data/LD_Job.h"
#include "data/LD_MonGroup.h"
#include "data/LD_Monster.h"
#include "data/LD_Player.h"
#include "data/LD_Status.h"
#include "tests/data/RecordChecks.h"

using namespace hand;

namespace {

// Six curves of 99 16-bit entries: 1 everywhere but max skill points, 0.
Bytes DefaultCurves() {
  // The six curves are laid end to end, 99 entries each and low byte first, so curve P at level L
  // sits at bytes 2*(P*99+L-1) and 2*(P*99+L-1)+1; the whole block is 6*99*2 = 1188 bytes.
  Bytes Out;
  // Curve 1 is the only one filled with 0; the other five hold 1 at every level.
  for (int P = 0; P < 6; ++P)
    for (int L = 0; L < 99; ++L) Out = Out + U16({static_cast<uint16_t>(P == 1 ? 0 : 1)});
  return Out;
}

// The bytes a cleared enemy action writes: byte chunks 1, 2 and 5 as 0, then the end mark.
const Bytes ClearedAct = Byte(1, 0) + Byte(2, 0) + Byte(5, 0) + End;
// A cleared troop page trigger writes only chunk 1 as two zero bytes.
const Bytes ClearedTrigger = Blk(1, {0, 0}) + End;
// A cleared troop page nests the cleared trigger in chunk 2 and writes chunk 12 as four zero
// bytes.
const Bytes ClearedBattlePage = Blk(2, ClearedTrigger) + Blk(12, {0, 0, 0, 0}) + End;

}  // namespace

// Chunk 51 is ten zero bytes, five 16-bit slots; chunk 80 holds seven -1 commands for an actor,
// while a class ends its seven with 0.
TEST(LcfPlayer, ClearedActorAndClassWriteTheirBlocks) {
  EXPECT_EQ(ClearedBytes<TLcfPlayerItem>(), Blk(31, DefaultCurves()) + Blk(51, Bytes(10, 0)) + Blk(63, V(0)) +
                                                Blk(72, {}) + Blk(74, {}) +
                                                Blk(80, S32({-1, -1, -1, -1, -1, -1, -1})) + End);
  // The first list pairs integer chunk ids with the values a cleared actor holds for them, the
  // second pairs flag chunk ids with their booleans.
  CheckDefaults<TLcfPlayerItem>(
      {{{4, 0},
        {7, 1},
        {8, 99},
        {10, 30},
        {16, 0},
        {41, 300},
        {42, 300},
        {43, 0},
        {56, 1},
        {57, 0},
        {58, 0},
        {59, 220},
        {60, 120},
        {62, 1},
        {64, 0}},
       {{5, false}, {9, true}, {21, false}, {22, false}, {23, false}, {24, false}, {66, false}}});
  // Unlike the actor, a cleared class writes byte chunks 21 to 24 as 0 ahead of the curves.
  EXPECT_EQ(ClearedBytes<TLcfJobItem>(), Byte(21, 0) + Byte(22, 0) + Byte(23, 0) + Byte(24, 0) +
                                             Blk(31, DefaultCurves()) + Blk(63, V(0)) + Blk(72, {}) +
                                             Blk(74, {}) + Blk(80, S32({-1, -1, -1, -1, -1, -1, 0})) + End);
  CheckDefaults<TLcfJobItem>({{{41, 300}, {42, 300}, {43, 0}, {62, 1}}, {}});
  // A cleared learning entry writes nothing but the end mark; level and skill id both default to
  // 1.
  EXPECT_EQ(ClearedBytes<TLcfPlayerLearningItem>(), End);
  CheckDefaults<TLcfPlayerLearningItem>({{{1, 1}, {2, 1}}, {}});
  CheckDefaults<TLcfJobLearningItem>({{{1, 1}, {2, 1}}, {}});
}

TEST(LcfPlayer, LoadsHandWrittenActor) {
  Bytes Curves = DefaultCurves();
  // Parameter 0 at level 10 is entry 9, bytes 18 and 19; 0x2C then 0x01 is 0x012C, which is 300.
  Curves[2 * (0 * 99 + 9)] = 0x2C;  // max hit points at level 10: 300
  Curves[2 * (0 * 99 + 9) + 1] = 0x01;
  // Parameter 5 at level 99 is entry 5*99+98 = 593; only its low byte is set, the high byte keeps
  // the 0 of the default 1.
  Curves[2 * (5 * 99 + 98)] = 77;  // agility at level 99
  // Chunk 71 says 9 while block 72 holds three bytes, and chunk 80 carries a -1 at index 3 among
  // real commands.
  const Bytes B = Str(1, "Alex") + Str(2, "Hero") + Str(3, "Actor1") + Int(4, 2) + Bool(5, true) + Int(7, 3) +
                  Int(8, 50) + Bool(9, false) + Int(10, 12) + Str(15, "Face1") + Int(16, 5) + Bool(22, true) +
                  Blk(31, Curves) + Int(41, 25) + Int(42, 40) + Int(43, -5) + Blk(51, U16({1, 2, 3, 4, 5})) +
                  Int(56, 9) + Int(57, 2) + Int(58, 3) + Int(59, 200) + Int(60, 100) + Int(62, 4) +
                  Blk(63, List({{1, Int(1, 5) + Int(2, 7) + End}, {2, Int(1, 10) + End}})) + Int(64, 6) +
                  Bool(66, true) + Str(67, "Text") + Int(71, 9) + Blk(72, {0, 4, 1}) + Int(73, 1) +
                  Blk(74, {3}) + Blk(80, S32({1, 2, 3, -1, 5, 6, 7})) + End;
  auto A = Loaded<TLcfPlayerItem>(B);
  EXPECT_EQ(A->Name, "Alex");
  EXPECT_EQ(A->Title, "Hero");
  EXPECT_EQ(A->CharSetName, "Actor1");
  EXPECT_EQ(A->CharSetIndex, 2);
  EXPECT_TRUE(A->CharSetTransparent);
  EXPECT_EQ(A->InitialLevel, 3);
  EXPECT_EQ(A->FinalLevel, 50);
  EXPECT_FALSE(A->CriticalHits);
  EXPECT_EQ(A->CriticalChance, 12);
  EXPECT_EQ(A->FaceName, "Face1");
  EXPECT_EQ(A->FaceIndex, 5);
  // The traits come from flag chunks 21 to 24: 21 is absent and reads false, 22 is written true.
  EXPECT_FALSE(A->Traits[0]);
  EXPECT_TRUE(A->Traits[1]);
  // These two lookups read back the entries patched above.
  EXPECT_EQ(A->ParamAtLevel(0, 10), 300);
  EXPECT_EQ(A->ParamAtLevel(5, 99), 77);
  EXPECT_EQ(A->ExpBase, 25);
  EXPECT_EQ(A->ExpInflation, 40);
  EXPECT_EQ(A->ExpCorrection, -5);
  // Chunk 51 fills slots 0 to 4; slot 5 lies beyond its five entries and reads 0.
  EXPECT_EQ(A->InitialEquipment(0), 1);
  EXPECT_EQ(A->InitialEquipment(4), 5);
  EXPECT_EQ(A->InitialEquipment(5), 0);
  EXPECT_EQ(A->UnarmedAnimation, 9);
  EXPECT_EQ(A->ClassId, 2);
  EXPECT_EQ(A->Setting58, 3);
  EXPECT_EQ(A->BattleX, 200);
  EXPECT_EQ(A->BattleY, 100);
  EXPECT_EQ(A->BattlerAnimation, 4);
  // The second learning entry writes no chunk 2, so its skill id is the default 1; ItemAt past the
  // count gives nullptr.
  ASSERT_EQ(A->Learning.Count(), 2);
  EXPECT_EQ(A->Learning.ItemAt(0)->Level, 5);
  EXPECT_EQ(A->Learning.ItemAt(0)->SkillId, 7);
  EXPECT_EQ(A->Learning.ItemAt(1)->SkillId, 1);
  EXPECT_EQ(A->Learning.ItemAt(2), nullptr);
  EXPECT_EQ(A->Setting64, 6);
  EXPECT_TRUE(A->HasSkillCommandName);
  EXPECT_EQ(A->SkillCommandName, "Text");
  // Count chunk 71 says 9; the block holds three.
  EXPECT_EQ(A->ConditionRanks.Count(), 3);
  // Ranks are indexed by id minus 1: block {0, 4, 1} gives id 2 the 4 and id 3 the 1, while id 4
  // lies beyond the block and reads the actor default 2.
  EXPECT_EQ(A->ConditionRank(2), 4);
  EXPECT_EQ(A->ConditionRank(3), 1);
  EXPECT_EQ(A->ConditionRank(4), 2);
  EXPECT_EQ(A->AttributeRank(1), 3);
  // Index 3 reads the -1 stored there, index 6 reads -1 although the block holds 7 there, and
  // index -1 reads -1.
  EXPECT_EQ(A->BattleCommand(0), 1);
  EXPECT_EQ(A->BattleCommand(3), -1);
  EXPECT_EQ(A->BattleCommand(5), 6);
  EXPECT_EQ(A->BattleCommand(6), -1);
  EXPECT_EQ(A->BattleCommand(-1), -1);
  // Equipment slots hold 16 bits: 70000 is 0x11170 and keeps 0x1170, which is 4464.
  A->SetInitialEquipment(2, 70000);
  EXPECT_EQ(A->InitialEquipment(2), 70000 & 0xFFFF);
}

// A class writes its traits as bytes, so Traits[0] and Traits[3] hold 1 and 2 from chunks 21 and
// 24.
TEST(LcfJob, LoadsHandWrittenClass) {
  const Bytes B = Str(1, "Knight") + Str(2, "Sword") + Byte(21, 1) + Byte(24, 2) + Int(41, 10) + Int(42, 20) +
                  Int(43, 30) + Int(62, 3) + Blk(63, List({{1, Int(1, 4) + Int(2, 8) + End}})) + Int(71, 2) +
                  Blk(72, {1, 0}) + Int(73, 1) + Blk(74, {4}) + Blk(80, S32({5, -1, -1, -1, -1, 9, 0})) + End;
  auto J = Loaded<TLcfJobItem>(B);
  EXPECT_EQ(J->Name, "Knight");
  EXPECT_EQ(J->Text, "Sword");
  EXPECT_EQ(J->Traits[0], 1);
  EXPECT_EQ(J->Traits[3], 2);
  EXPECT_EQ(J->ExpBase, 10);
  EXPECT_EQ(J->ExpInflation, 20);
  EXPECT_EQ(J->ExpCorrection, 30);
  EXPECT_EQ(J->BattlerAnimation, 3);
  EXPECT_EQ(J->Learning.ItemAt(0)->Level, 4);
  EXPECT_EQ(J->Learning.ItemAt(0)->SkillId, 8);
  // Block {1, 0} covers ids 1 and 2; id 3 is past it and reads 2, as for an actor.
  EXPECT_EQ(J->ConditionRank(1), 1);
  EXPECT_EQ(J->ConditionRank(2), 0);
  EXPECT_EQ(J->ConditionRank(3), 2);
  EXPECT_EQ(J->AttributeRank(1), 4);
  EXPECT_EQ(J->BattleCommand(0), 5);
  EXPECT_EQ(J->BattleCommand(5), 9);
  EXPECT_EQ(J->BattleCommand(6), -1);
  // With no curve chunk the default curves hold, and curve 1 is 0 at every level.
  EXPECT_EQ(J->ParamAtLevel(1, 50), 0);
}

TEST(LcfPlayer, ParameterCurvesAndRankDefaults) {
  auto A = Loaded<TLcfPlayerItem>(End);
  struct TCase {
    // Each case is a parameter, a level, and the value ParamAtLevel must give.
    int32_t Param, Level, Value;
  } Cases[] = {{1, 50, 0},  {0, 50, 1}, {2, 1, 1},  {5, 99, 1},
               {0, 100, 0}, {0, 0, 0},  {6, 10, 0}, {-1, 10, 0}};
  // Curve 1 reads 0 and the others 1 inside levels 1 to 99 and parameters 0 to 5; level 0 or 100
  // and parameter -1 or 6 read 0.
  for (const TCase& C : Cases)
    EXPECT_EQ(A->ParamAtLevel(C.Param, C.Level), C.Value) << C.Param << "," << C.Level;
  // With no rank blocks an actor reads 2 for every id, 0 and -1 included.
  for (int32_t Id : {-1, 0, 1, 50}) {
    EXPECT_EQ(A->ConditionRank(Id), 2);
    EXPECT_EQ(A->AttributeRank(Id), 2);
  }
  // An enemy's default condition rank is 1 and its attribute rank 2.
  auto E = Loaded<TLcfMonsterItem>(End);
  EXPECT_EQ(E->ConditionRank(1), 1);
  EXPECT_EQ(E->AttributeRank(1), 2);
  // Growing a rank list fills the new entries with the record's own default: 1 for an enemy's
  // conditions, 2 for an actor's attributes.
  E->SetConditionRankCount(3);
  EXPECT_EQ(E->ConditionRanks.Values, (std::vector<uint8_t>{1, 1, 1}));
  A->SetAttributeRankCount(2);
  EXPECT_EQ(A->AttributeRanks.Values, (std::vector<uint8_t>{2, 2}));
}

// Block {2, 0, 2, 2} ends in two default 2s, so the writer keeps {2, 0} and writes count 2 in
// chunk 71.
TEST(LcfPlayer, WritingTrimsRanksWithoutChangingTheRecord) {
  auto A = Loaded<TLcfPlayerItem>(Blk(72, {2, 0, 2, 2}) + End);
  // No database: only trailing defaults go.
  EXPECT_TRUE(Contains(Save(*A), Int(71, 2) + Blk(72, {2, 0})));
  // With a database present, the conditions table's count also bounds the written ranks: 4 leaves
  // {2, 0}, and 1 cuts the block to {2}.
  TLcfDataBase Db;
  LcfStatus->SetCount(4);
  EXPECT_TRUE(Contains(Save(*A), Int(71, 2) + Blk(72, {2, 0})));
  LcfStatus->SetCount(1);
  EXPECT_TRUE(Contains(Save(*A), Int(71, 1) + Blk(72, {2})));
  // The trimming touches only the bytes written; the record in memory still holds all four ranks.
  EXPECT_EQ(A->ConditionRanks.Count(), 4);
}

// A cleared enemy writes empty rank blocks 32 and 34 and an action list in chunk 42 holding one
// cleared action with id 1.
TEST(LcfMonster, ClearedEnemyAndAction) {
  EXPECT_EQ(ClearedBytes<TLcfMonsterActItem>(), ClearedAct);
  CheckDefaults<TLcfMonsterActItem>(
      {{{3, 1}, {4, 1}, {6, 0}, {7, 0}, {8, 1}, {10, 1}, {12, 1}, {13, 50}}, {{9, false}, {11, false}}});
  EXPECT_EQ(ClearedBytes<TLcfMonsterItem>(),
            Blk(32, {}) + Blk(34, {}) + Blk(42, List({{1, ClearedAct}})) + End);
  // Chunks 4 to 9 are the six parameters, each defaulting to 10.
  CheckDefaults<TLcfMonsterItem>({{{3, 0},
                                   {4, 10},
                                   {5, 10},
                                   {6, 10},
                                   {7, 10},
                                   {8, 10},
                                   {9, 10},
                                   {11, 0},
                                   {12, 0},
                                   {13, 0},
                                   {14, 100},
                                   {22, 30}},
                                  {{10, false}, {21, false}, {26, false}, {28, false}}});
}

// The action writes every chunk it has, so each of its fields is checked against a value of its
// own.
TEST(LcfMonster, LoadsHandWrittenEnemy) {
  const Bytes Act = Byte(1, 1) + Byte(2, 3) + Int(3, 12) + Int(4, 2) + Byte(5, 4) + Int(6, 10) + Int(7, 50) +
                    Int(8, 6) + Bool(9, true) + Int(10, 3) + Bool(11, true) + Int(12, 4) + Int(13, 80) + End;
  // Chunks 4 to 9 load into Params in order; chunk 31 gives 2 ranks, block 32 holds {0, 3}.
  const Bytes B = Str(1, "Slime") + Str(2, "Slime1") + Int(3, 1) + Int(4, 500) + Int(5, 40) + Int(6, 11) +
                  Int(7, 12) + Int(8, 13) + Int(9, 14) + Bool(10, true) + Int(11, 30) + Int(12, 25) +
                  Int(13, 4) + Int(14, 50) + Bool(21, true) + Int(22, 10) + Bool(26, true) + Bool(28, true) +
                  Int(31, 2) + Blk(32, {0, 3}) + Blk(34, {4}) + Blk(42, List({{1, ClearedAct}, {2, Act}})) +
                  End;
  auto E = Loaded<TLcfMonsterItem>(B);
  EXPECT_EQ(E->Name, "Slime");
  EXPECT_EQ(E->GraphicName, "Slime1");
  EXPECT_EQ(E->Hue, 1);
  // The six parameter chunks 4 to 9 gather into this array in chunk order.
  EXPECT_EQ(E->Params, (std::array<int32_t, 6>{500, 40, 11, 12, 13, 14}));
  EXPECT_TRUE(E->Transparent);
  EXPECT_EQ(E->Exp, 30);
  EXPECT_EQ(E->Gold, 25);
  EXPECT_EQ(E->DropItem, 4);
  EXPECT_EQ(E->DropChance, 50);
  EXPECT_TRUE(E->CriticalHits);
  EXPECT_EQ(E->CriticalChance, 10);
  EXPECT_TRUE(E->LowerHitRate);
  EXPECT_TRUE(E->Floats);
  // Id 3 lies past block {0, 3} and reads the enemy default 1.
  EXPECT_EQ(E->ConditionRank(1), 0);
  EXPECT_EQ(E->ConditionRank(2), 3);
  EXPECT_EQ(E->ConditionRank(3), 1);
  EXPECT_EQ(E->AttributeRank(1), 4);
  // ItemAt takes a position, so position 1 is the action with id 2; position 2 is past the count
  // and gives nullptr.
  ASSERT_EQ(E->Actions.Count(), 2);
  const TLcfMonsterActItem* A = E->Actions.ItemAt(1);
  EXPECT_EQ(A->Kind, 1);
  EXPECT_EQ(A->Basic, 3);
  EXPECT_EQ(A->SkillId, 12);
  EXPECT_EQ(A->TransformId, 2);
  EXPECT_EQ(A->Condition, 4);
  EXPECT_EQ(A->ConditionLow, 10);
  EXPECT_EQ(A->ConditionHigh, 50);
  EXPECT_EQ(A->SwitchId, 6);
  EXPECT_TRUE(A->SwitchesOn);
  EXPECT_EQ(A->SwitchOnId, 3);
  EXPECT_TRUE(A->SwitchesOff);
  EXPECT_EQ(A->SwitchOffId, 4);
  EXPECT_EQ(A->Rating, 80);
  EXPECT_EQ(E->Actions.ItemAt(2), nullptr);
}

// A cleared troop member writes only the end mark, and its flag chunk 4 defaults to false.
TEST(LcfMonGroup, ClearedTroopMembersAndTriggers) {
  EXPECT_EQ(ClearedBytes<TLcfMonGroupMonsterItem>(), End);
  CheckDefaults<TLcfMonGroupMonsterItem>({{{1, 1}, {2, 0}, {3, 0}}, {{4, false}}});
  EXPECT_EQ(ClearedBytes<TLcfBattleEventTrigger>(), ClearedTrigger);
  CheckDefaults<TLcfBattleEventTrigger>(
      {{{2, 1},  {3, 1},  {4, 1},    {5, 0},  {6, 0},  {7, 0},  {8, 0},  {9, 0},  {10, 0}, {11, 0}, {12, 100},
        {13, 1}, {14, 0}, {15, 100}, {16, 0}, {17, 0}, {18, 0}, {19, 1}, {20, 0}, {21, 0}, {22, 1}, {23, 1}},
       {}});
  EXPECT_EQ(ClearedBytes<TLcfBattleEventPageItem>(), ClearedBattlePage);
  // Chunk 2 is an empty member list written as a count of 0; chunk 5 holds no terrain flags; chunk
  // 11 carries one cleared page.
  EXPECT_EQ(ClearedBytes<TLcfMonGroupItem>(),
            Blk(2, V(0)) + Blk(5, {}) + Blk(11, List({{1, ClearedBattlePage}})) + End);
  CheckDefaults<TLcfMonGroupItem>({{{3, 0}}, {{6, false}}});
}

TEST(LcfMonGroup, LoadsHandWrittenTroop) {
  // Chunk 1 holds the flags as one 16-bit value, and chunks 2 to 23 each hold their own id, so a
  // field read from the wrong chunk shows up as a wrong number.
  const Bytes Trigger = Blk(1, U16({0x0209})) + Int(2, 2) + Int(3, 3) + Int(4, 4) + Int(5, 5) + Int(6, 6) +
                        Int(7, 7) + Int(8, 8) + Int(9, 9) + Int(10, 10) + Int(11, 11) + Int(12, 12) +
                        Int(13, 13) + Int(14, 14) + Int(15, 15) + Int(16, 16) + Int(17, 17) + Int(18, 18) +
                        Int(19, 19) + Int(20, 20) + Int(21, 21) + Int(22, 22) + Int(23, 23) + End;
  // Chunk 12 holds one command line with code 10; chunk 11 says 2.
  const Bytes Page = Blk(2, Trigger) + Int(11, 2) + Blk(12, {0x0A, 0x00, 0x00, 0x00}) + End;
  // Terrain block {0, 1} hides the troop on terrain 1 and shows it on terrain 2; page 2 is written
  // as the end mark alone.
  const Bytes B =
      Str(1, "Slimes") + Blk(2, List({{1, Int(1, 4) + Int(2, 100) + Int(3, 120) + Bool(4, true) + End}})) +
      Int(3, 1) + Int(4, 7) + Blk(5, {0, 1}) + Bool(6, true) + Blk(11, List({{1, Page}, {2, End}})) + End;
  auto T = Loaded<TLcfMonGroupItem>(B);
  EXPECT_EQ(T->Name, "Slimes");
  ASSERT_EQ(T->Members.Count(), 1);
  const TLcfMonGroupMonsterItem* M = T->Members.ItemAt(0);
  EXPECT_EQ(M->MonsterId, 4);
  EXPECT_EQ(M->X, 100);
  EXPECT_EQ(M->Y, 120);
  EXPECT_TRUE(M->Hidden);
  EXPECT_EQ(T->AutoLayout, 1);
  // Terrain 3 lies past the two flags and terrain 0 before them; both read true.
  EXPECT_FALSE(T->AppearsOnTerrain(1));
  EXPECT_TRUE(T->AppearsOnTerrain(2));
  EXPECT_TRUE(T->AppearsOnTerrain(3));
  EXPECT_TRUE(T->AppearsOnTerrain(0));
  EXPECT_TRUE(T->RandomAppearance);
  ASSERT_EQ(T->Pages.Count(), 2);
  // Find looks up by page id: id 1 exists, and id 3 gives nullptr.
  const TLcfBattleEventPageItem* P = T->Pages.Find(1);
  const TLcfBattleEventTrigger& G = P->Trigger;
  EXPECT_EQ(G.Flags, 0x0209);
  const int32_t Values[] = {G.SwitchAId,      G.SwitchBId,  G.VariableId,  G.VariableValue, G.TurnA,
                            G.TurnB,          G.PartyFrom,  G.PartyTo,     G.EnemyIndex,    G.EnemyHpMin,
                            G.EnemyHpMax,     G.ActorId,    G.ActorHpMin,  G.ActorHpMax,    G.EnemyTurnIndex,
                            G.EnemyTurnA,     G.EnemyTurnB, G.ActorTurnId, G.ActorTurnA,    G.ActorTurnB,
                            G.CommandActorId, G.CommandId};
  // Values[0] is SwitchAId from chunk 2, so each field must equal its index plus 2.
  for (int32_t I = 0; I < 22; ++I) EXPECT_EQ(Values[I], I + 2);
  ASSERT_EQ(P->Script.Count(), 1);
  EXPECT_EQ(P->Script.Lines(0).Code, 10);
  EXPECT_EQ(T->Pages.Find(3), nullptr);
  // No terrain flags: the troop appears everywhere.
  EXPECT_TRUE(Loaded<TLcfMonGroupItem>(End)->AppearsOnTerrain(5));
}
