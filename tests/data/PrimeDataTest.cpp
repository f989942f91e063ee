// The older edition's data files: its headers, the tables and chunks it passes over, the
// actor's 50-level curves and rank arrays, its English table messages.
#include <gtest/gtest.h>

#include <functional>

#include "data/Edition.h"
#include "data/LD_Animation.h"
#include "data/LD_Attrib.h"
#include "data/LD_Battle.h"
#include "data/LD_ChipSet.h"
#include "data/LD_CmnEvent.h"
#include "data/LD_DataBase.h"
#include "data/LD_Event.h"
#include "data/LD_Ground.h"
#include "data/LD_Item.h"
#include "data/LD_Job.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "data/LD_MonGroup.h"
#include "data/LD_Monster.h"
#include "data/LD_Player.h"
#include "data/LD_Skill.h"
#include "data/LD_Status.h"
#include "data/LD_Switch.h"
#include "data/LD_System.h"
#include "data/LD_Variable.h"
#include "data/LD_Vocabulary.h"
#include "tests/data/EditionGuard.h"
#include "tests/data/HandBytes.h"
#include "tests/testkit/TestKit.h"

using namespace hand;

namespace {

// A file written by the newer edition, its header swapped for the older edition's.
Bytes AsPrimeDatabase(const Bytes& Nova) {
  // The file opens with a length-prefixed header string; reading it leaves R.Pos() at the first
  // byte of the tables, so everything from there on is copied unchanged behind the older edition's
  // header.
  TByteReader R(Nova);
  std::string Header;
  ReadVarString(R, Header);
  const std::string Prime = EditionInfo(TEdition::Prime).DatabaseHeader;
  // The length prefix is worked out again from the older header's own size, since the two headers
  // need not be the same length.
  return V(static_cast<uint32_t>(Prime.size())) + Bytes(Prime.begin(), Prime.end()) +
         Bytes(Nova.begin() + static_cast<ptrdiff_t>(R.Pos()), Nova.end());
}

}  // namespace

TEST(PrimeDataFiles, NewerDatabaseLoadsWithItsExtraTablesAndFieldsPassedOver) {
  Bytes File;
  {
    // The braces end the newer edition's guard before the older one is taken, so the file is
    // written in the newer layout and read in the older one.
    EditionGuard Nova(TEdition::Nova);
    TLcfDataBase Db;
    // Three jobs are written, but the older reader ends with a count of 1, and the defeat value of
    // 9 does not come back either.
    LcfJob->SetCount(3);
    LcfBattle->DefeatValue = 9;
    TLcfPlayerItem& Actor = *LcfPlayer->ItemById(1);
    Actor.Name = "Ayla";
    Actor.InitialLevel = 5;
    Actor.FinalLevel = 70;
    Actor.ClassId = 2;
    Actor.BattleX = 100;
    Actor.BattleCommands[0] = 4;
    Actor.SetParamAtLevel(2, 1, 77);
    LcfItem->ItemById(1)->Name = "Potion";
    LcfSkill->ItemById(1)->Name = "Fire";
    LcfSystem->SaveCount = 3;
    TByteWriter W;
    Db.SaveToStream(W);
    File = AsPrimeDatabase(W.Take());
  }
  EditionGuard Prime(TEdition::Prime);
  TLcfDataBase Db;
  TByteReader R(File);
  Db.ParseStream(R);
  EXPECT_EQ(LcfJob->Count(), 1);
  EXPECT_NE(LcfBattle->DefeatValue, 9);
  const TLcfPlayerItem& Actor = *LcfPlayer->ItemById(1);
  EXPECT_EQ(Actor.Name, "Ayla");
  EXPECT_EQ(Actor.InitialLevel, 5);
  EXPECT_EQ(Actor.FinalLevel, 70);
  // Chunks the older actor does not know keep their defaults.
  EXPECT_EQ(Actor.ClassId, 0);
  EXPECT_EQ(Actor.BattleX, 220);
  EXPECT_EQ(Actor.BattleCommands[0], -1);
  // The newer 99-level curves are a block of another size: the older defaults stand.
  EXPECT_EQ(Actor.ParamAtLevel(2, 1), 15);
  EXPECT_EQ(LcfItem->ItemById(1)->Name, "Potion");
  EXPECT_EQ(LcfSkill->ItemById(1)->Name, "Fire");
  EXPECT_EQ(LcfSystem->SaveCount, 4);
}

TEST(PrimeDataFiles, RecordsNeitherReadNorWriteTheChunksTheyLack) {
  EditionGuard Prime(TEdition::Prime);
  TLcfPlayerItem Actor(1);
  // Of these six chunks only 7 changes a field under the older edition, setting the initial level
  // to 6; the fields checked below keep their defaults.
  Load(Actor, Int(57, 3) + Int(59, 10) + Int(60, 20) + Int(62, 4) + Int(64, 1) + Int(7, 6) + End);
  EXPECT_EQ(Actor.ClassId, 0);
  EXPECT_EQ(Actor.BattleX, 220);
  EXPECT_EQ(Actor.BattleY, 120);
  EXPECT_EQ(Actor.BattlerAnimation, 1);
  EXPECT_EQ(Actor.InitialLevel, 6);
  // Values set in memory do not survive a save: the older writer leaves these chunks out, so the
  // newer reader below finds only their defaults.
  Actor.ClassId = 3;
  Actor.BattleX = 10;
  const Bytes Saved = Save(Actor);
  EditionGuard Nova(TEdition::Nova);
  TLcfPlayerItem Again(1);
  Load(Again, Saved);
  EXPECT_EQ(Again.ClassId, 0);
  EXPECT_EQ(Again.BattleX, 220);
  EXPECT_EQ(Again.InitialLevel, 6);

  // The load runs under the older edition in its own scope, and the counts are checked after that
  // guard has gone.
  TLcfSystem System;
  System.Clear();
  {
    EditionGuard Back(TEdition::Prime);
    Load(System, Int(10, 5) + Blk(22, U16({4, 5})) + Int(26, 3) + Blk(27, U16({1, 2, 3})) + Int(95, 7) + End);
  }
  // Chunk 22's two 16-bit values make a party of two, while chunk 27's three values still leave a
  // list count of 1.
  EXPECT_EQ(System.PartyCount(), 2);
  EXPECT_EQ(System.ListCount(), 1);
}

TEST(PrimeActor, CurvesHoldFiftyLevelsWithTheGrowthTablesAsDefaults) {
  EditionGuard Prime(TEdition::Prime);
  TLcfPlayerItem Actor(1);
  Actor.Clear();
  EXPECT_EQ(Actor.FinalLevel, 50);
  EXPECT_EQ(Actor.ExpBase, 30);
  EXPECT_EQ(Actor.ExpInflation, 30);
  // clang-format off
  struct TCase { int32_t Param, Level, Value; };
  // Each row gives parameter, level and default value; the last row shows that a level of 0 or 51,
  // or a parameter of -1 or 6, reads as 0.
  const TCase Defaults[] = {
      {0, 1, 40}, {1, 1, 40}, {0, 25, 215}, {1, 50, 600},
      {2, 1, 15}, {3, 2, 16}, {2, 49, 143}, {3, 50, 150},
      {4, 1, 20}, {5, 10, 46}, {4, 50, 300}, {5, 50, 300},
      {0, 0, 0}, {0, 51, 0}, {-1, 1, 0}, {6, 1, 0},
  };
  // clang-format on
  for (const TCase& C : Defaults) {
    SCOPED_TRACE(testing::Message() << "param " << C.Param << " level " << C.Level);
    EXPECT_EQ(Actor.ParamAtLevel(C.Param, C.Level), C.Value);
  }

  // A stored 600-byte block: six parameters by 50 levels. Above level 50 there is nothing,
  // whatever final level the file names.
  std::vector<uint16_t> Stored(300, 7);
  // The index is parameter times 50 plus level minus 1, so parameter 2 at level 50 is 2 * 50 + 49
  // = 149.
  Stored[2 * 50 + 49] = 999;
  Bytes Block;
  // Each of the 300 values adds two bytes, which makes the 600-byte block.
  for (uint16_t V16 : Stored) Block = Block + U16({V16});
  Load(Actor, Int(8, 99) + Blk(31, Block) + End);
  EXPECT_EQ(Actor.FinalLevel, 99);
  EXPECT_EQ(Actor.ParamAtLevel(2, 50), 999);
  // Chunk 8 names 99 as the final level, yet level 51 has no slot in the 50-level block and reads
  // 0.
  EXPECT_EQ(Actor.ParamAtLevel(2, 51), 0);
  EXPECT_EQ(Actor.ParamAtLevel(5, 1), 7);
  // The write past level 50 comes before the round trip, which still brings back the final level
  // 99, level 50's 999 and the new 123 at parameter 0, level 1.
  Actor.SetParamAtLevel(2, 51, 5);
  Actor.SetParamAtLevel(0, 1, 123);
  EXPECT_EQ(Actor.ParamAtLevel(0, 1), 123);
  TLcfPlayerItem Again(1);
  Load(Again, Save(Actor));
  EXPECT_EQ(Again.ParamAtLevel(0, 1), 123);
  EXPECT_EQ(Again.ParamAtLevel(2, 50), 999);
  EXPECT_EQ(Again.FinalLevel, 99);
}

TEST(PrimeActor, RankArraysTakeTheirCountCappedByTheTable) {
  EditionGuard Prime(TEdition::Prime);
  TLcfDataBase Db;
  // The table sizes cap the rank counts read below: four conditions and five attributes.
  LcfStatus->SetCount(4);
  LcfAttrib->SetCount(5);
  TLcfPlayerItem Actor(1);
  Load(Actor, Int(71, 6) + Blk(72, {0, 1, 3}) + Int(73, 2) + Blk(74, {4, 4, 4}) + End);
  EXPECT_EQ(Actor.ConditionRanks.Count(), 4);
  // clang-format off
  const int32_t Conditions[][2] = {{0, 2}, {1, 0}, {2, 1}, {3, 3}, {4, 2}, {5, 2}};
  const int32_t Attributes[][2] = {{1, 4}, {2, 4}, {3, 2}};
  // clang-format on
  for (const auto& [Id, Rank] : Conditions) EXPECT_EQ(Actor.ConditionRank(Id), Rank) << "condition " << Id;
  // The attribute count is min(2, 5) = 2, so only ids 1 and 2 take the block's 4 and id 3 reads 2.
  EXPECT_EQ(Actor.AttributeRanks.Count(), 2);
  for (const auto& [Id, Rank] : Attributes) EXPECT_EQ(Actor.AttributeRank(Id), Rank) << "attribute " << Id;

  Actor.SetInitialEquipment(4, 70000);
  // Equipment is kept in 16 bits, so 70000 is stored as 70000 & 0xFFFF = 4464; slots 5 and -1 read
  // 0.
  EXPECT_EQ(Actor.InitialEquipment(4), 70000 & 0xFFFF);
  EXPECT_EQ(Actor.InitialEquipment(5), 0);
  EXPECT_EQ(Actor.InitialEquipment(-1), 0);
}

TEST(PrimeDataFiles, TheOtherEditionsHeaderIsTheStreamReadError) {
  Bytes Database, Tree, Unit;
  {
    // Each of the three writers puts the newer edition's header first, and under the older edition
    // every reader meets that header and fails with the same message.
    EditionGuard Nova(TEdition::Nova);
    TLcfDataBase Db;
    TByteWriter W;
    Db.SaveToStream(W);
    Database = W.Take();
    TLcfMapTree MapTree;
    TByteWriter T;
    MapTree.WriteTree(T);
    Tree = T.Take();
    TLcfMap Map(1);
    Map.Clear();
    TByteWriter U;
    Map.WriteUnit(U);
    Unit = U.Take();
  }
  EditionGuard Prime(TEdition::Prime);
  TLcfDataBase Db;
  TLcfMapTree MapTree;
  TLcfMap Map(1);
  // clang-format off
  const std::pair<const char*, std::function<void()>> Cases[] = {
      {"database", [&] { TByteReader R(Database); Db.ParseStream(R); }},
      {"map tree", [&] { TByteReader R(Tree); MapTree.ReadTree(R); }},
      {"map unit", [&] { TByteReader R(Unit); Map.ReadUnit(R); }},
  };
  // clang-format on
  for (const auto& [Name, Read] : Cases) EXPECT_EQ(testkit::MessageOf(Read), "Stream read error") << Name;
}

TEST(PrimeDataFiles, TableMessagesAreTheOlderEditionsWording) {
  EditionGuard Prime(TEdition::Prime);
  TLcfDataBase Db;
  // Each lookup asks for an id or index with nothing behind it in the fresh tables, such as index
  // 0 of the empty event list, and must raise that table's message in the older edition's wording.
  const TLcfEventItem Event(1);
  TLcfEvent Events;
  // clang-format off
  const std::pair<const char*, std::function<void()>> Cases[] = {
      {"Invalid Hero", [] { LcfPlayer->ItemById(2); }},
      {"Invalid Skill", [] { LcfSkill->ItemById(0); }},
      {"Invalid Item", [] { LcfItem->ItemById(-1); }},
      {"Invalid Monster Chara", [] { LcfMonster->ItemById(2); }},
      {"Invalid Monsters Group", [] { LcfMonGroup->ItemById(2); }},
      {"Invalid Terrain", [] { LcfGround->ItemById(2); }},
      {"Invalid Condition", [] { LcfStatus->ItemById(2); }},
      {"Invalid Name Of Battle Animations", [] { LcfAnimation->ItemById(2); }},
      {"Invalid Switch", [] { LcfSwitch->ItemById(2); }},
      {"Invalid Variable", [] { LcfVariable->ItemById(2); }},
      {"Invalid Common Event", [] { LcfCommonEvent->ItemAt(1); }},
      {"Invalid Event Page", [&] { Event.Pages.ItemById(2); }},
      {"Invalid Event Name", [&] { Events.ItemAt(0); }},
      {"Invalid ChipSet Name", [] { LcfChipSet->ItemById(2); }},
  };
  // clang-format on
  for (const auto& [Message, Get] : Cases) EXPECT_EQ(testkit::MessageOf(Get), Message);
}

TEST(PrimeDataFiles, VocabularyAndBattleEventFlagsOfTheOlderLayout) {
  EditionGuard Prime(TEdition::Prime);
  TLcfVocabulary Words;
  Load(Words, Str(1, " appears") + Str(3, "Escaped!") + Str(37, "Gold") + Str(38, "x") + Str(118, "y") +
                  Str(123, "z") + End);
  EXPECT_EQ(Words.Term(1), " appears");
  EXPECT_EQ(Words.Term(3), "Escaped!");
  EXPECT_EQ(Words.Term(37), "Gold");
  // Chunks 38 and 118 are not part of the older vocabulary, so they read as empty while chunk 123
  // keeps its text.
  EXPECT_EQ(Words.Term(38), "");
  EXPECT_EQ(Words.Term(118), "");
  EXPECT_EQ(Words.Term(123), "z");

  // The flags are one byte; the newer two-byte chunk is of the wrong size and passed over.
  TLcfBattleEventTrigger Trigger;
  // Chunk 16 is passed over, so EnemyTurnIndex stays 0 and the save below holds only the one-byte
  // flags.
  Load(Trigger, Byte(1, 0x41) + Int(16, 3) + End);
  EXPECT_EQ(Trigger.Flags, 0x41);
  EXPECT_EQ(Trigger.EnemyTurnIndex, 0);
  EXPECT_EQ(Save(Trigger), Byte(1, 0x41) + End);
  Load(Trigger, Blk(1, {0x41, 0x00}) + End);
  // The earlier 0x41 does not carry over: this load starts from defaults and, passing over the
  // two-byte chunk, leaves Flags at 0.
  EXPECT_EQ(Trigger.Flags, 0);
}
