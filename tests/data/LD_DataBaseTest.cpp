// The database object: the file's header and chunks, resets, the table getters' messages.
#include "data/LD_DataBase.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/Edition.h"
#include "data/LD_Animation.h"
#include "data/LD_Attrib.h"
#include "data/LD_Battle.h"
#include "data/LD_BattleMyCharacter.h"
#include "data/LD_CBAData.h"
#include "data/LD_ChipSet.h"
#include "data/LD_CmnEvent.h"
#include "data/LD_Event.h"
#include "data/LD_Ground.h"
#include "data/LD_Item.h"
#include "data/LD_Job.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "data/LD_MonGroup.h"
#include "data/LD_Monster.h"
#include "data/LD_Music.h"
#include "data/LD_Player.h"
#include "data/LD_Skill.h"
#include "data/LD_Status.h"
#include "data/LD_Switch.h"
#include "data/LD_System.h"
#include "data/LD_Variable.h"
#include "data/LD_Vocabulary.h"
#include "tests/data/EditionGuard.h"
#include "tests/data/HandBytes.h"
#include "tests/data/RecordChecks.h"
#include "tests/testkit/TestKit.h"

using namespace hand;

namespace {

// A header is its length as a V, then the signature bytes of the running edition.
const Bytes Header = V(11) + Bytes{'X', 'O', 'F', 'E', 'K', 'J', 'J', 'R', 'V', 'L', 'L'};

// Parses the bytes as a file into the given database through an in-memory reader.
void Parse(TLcfDataBase& Db, const Bytes& B) {
  TByteReader R(B);
  Db.ParseStream(R);
}

// Fourteen tables that a reset leaves holding a single item of id 1.
std::vector<TCatalog*> ListTables() {
  return {LcfPlayer.Get(),   LcfJob.Get(),      LcfSkill.Get(),       LcfItem.Get(),      LcfMonster.Get(),
          LcfMonGroup.Get(), LcfGround.Get(),   LcfAttrib.Get(),      LcfStatus.Get(),    LcfAnimation.Get(),
          LcfSwitch.Get(),   LcfVariable.Get(), LcfCommonEvent.Get(), LcfAnimation2.Get()};
}

}  // namespace

// A header with no chunks after it leaves every table as a reset builds it: one party member of id
// 1, position 1 reading 0, music 0 named "(OFF)", and an actor whose final level is 99.
TEST(LcfDataBase, HeaderOnlyGivesTheResetTables) {
  TLcfDataBase Db;
  Parse(Db, Header);
  for (TCatalog* T : ListTables()) {
    ASSERT_EQ(T->Count(), 1);
    EXPECT_EQ(T->Items(0)->Id(), 1);
  }
  EXPECT_EQ(LcfSystem->PartyCount(), 1);
  EXPECT_EQ(LcfSystem->PartyMember(0), 1);
  EXPECT_EQ(LcfSystem->PartyMember(1), 0);
  EXPECT_EQ(LcfSystem->Music[0].FileName, "(OFF)");
  EXPECT_EQ(LcfVocabulary->Term(95), "");
  EXPECT_EQ(LcfBattle->Commands.Count(), 1);
  EXPECT_EQ(LcfPlayer->ItemById(1)->FinalLevel, 99);
}

// The cases are an empty file, a signature with its last byte changed, the other edition's
// signature, and a length of 200 with one byte behind it; each raises the same message.
TEST(LcfDataBase, WrongHeaderIsTheReadError) {
  TLcfDataBase Db;
  for (const Bytes& B :
       {Bytes{}, V(11) + Bytes{'X', 'O', 'F', 'E', 'K', 'J', 'J', 'R', 'V', 'L', 'X'},
        V(11) + Bytes{'L', 'c', 'f', 'D', 'a', 't', 'a', 'B', 'a', 's', 'e'}, V(200) + Bytes{'X'}}) {
    try {
      Parse(Db, B);
      ADD_FAILURE() << "no error";
    } catch (const EReadError& E) {
      EXPECT_STREQ(E.what(), "Daten ungültig.");
    }
  }
}

// Chunks 26 and 99 have no table and are passed over by their lengths; chunk 23 still loads after
// them, though its id is lower.
TEST(LcfDataBase, UnknownChunksAreSkippedAndTablesLoad) {
  TLcfDataBase Db;
  const Bytes Events = List({{1, Str(1, "Alpha") + End}, {2, Str(1, "Beta") + End}});
  const Bytes Battle = Int(16, 4) + End;
  Parse(Db, Header + Blk(25, Events) + Blk(26, Bytes{1, 2, 3}) + Blk(29, Battle) + Blk(99, Bytes{}) +
                Blk(23, List({{1, Str(1, "S1") + End}, {2, End}, {3, End}})));
  ASSERT_EQ(LcfCommonEvent->Count(), 2);
  EXPECT_EQ(LcfCommonEvent->ItemById(2)->Name, "Beta");
  EXPECT_EQ(LcfBattle->DefeatValue, 4);
  EXPECT_EQ(LcfSwitch->Count(), 3);
  EXPECT_EQ(LcfSwitch->ItemById(1)->Name, "S1");
}

// In "inside" the chunk's length fits the file, but the list inside claims more items than it
// holds.
TEST(LcfDataBase, TruncatedTableIsTheReadErrorAndLeavesTheTableEmpty) {
  // Count 3, two items: the table's own reader runs out.
  const Bytes Short = List({{1, End}, {2, End}});
  // Header, then chunk id 11 and a one-byte length, so the list's count sits two bytes past the
  // header; setting it to 3 makes the list claim a third item it lacks.
  Bytes Inside = Header + Blk(11, Bytes(Short.begin(), Short.end()));
  Inside[Header.size() + 2] = 3;
  // The chunk's length runs past the end of the file.
  const Bytes Past = Header + V(12) + V(50) + List({{1, End}});
  struct TCase {
    const char* Name;
    Bytes File;
    std::function<TCatalog*()> Table;
  } Cases[] = {{"inside", Inside, [] { return LcfPlayer.Get(); }},
               {"past", Past, [] { return LcfSkill.Get(); }}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TLcfDataBase Db;
    // The failing load leaves the table it was reading with no items at all, not the single one a
    // reset gives.
    EXPECT_THROW(Parse(Db, C.File), EReadError);
    EXPECT_EQ(C.Table()->Count(), 0);
  }
}

// Each lookup misses the single item a reset leaves, by id 0, -1 or 2 or by position 1, and each
// table raises its own message.
TEST(LcfDataBase, GettersRaiseTheirTablesMessages) {
  TLcfDataBase Db;
  struct TCase {
    const char* Message;
    std::function<void()> Get;
  };
  // An event built with id 1 holds one page, so page id 2 misses.
  const TLcfEventItem Event(1);
  const TCase Cases[] = {
      {"Held ungültig.", [] { LcfPlayer->ItemById(2); }},
      {"Süez. Technik ungültig.", [] { LcfSkill->ItemById(0); }},
      {"Item ungültig.", [] { LcfItem->ItemById(-1); }},
      {"Gegner ungültig.", [] { LcfMonster->ItemById(2); }},
      {"Gegnerteam ungültig.", [] { LcfMonGroup->ItemById(2); }},
      {"Topographie ungültig.", [] { LcfGround->ItemById(2); }},
      {"Attribut ungültig.", [] { LcfAttrib->ItemById(2); }},
      {"Status ungültig.", [] { LcfStatus->ItemById(2); }},
      {"Animation ungültig.", [] { LcfAnimation->ItemById(2); }},
      {"Switch ungültig.", [] { LcfSwitch->ItemById(2); }},
      {"Variable ungültig.", [] { LcfVariable->ItemById(2); }},
      {"Common Event ungültig.", [] { LcfCommonEvent->ItemAt(1); }},
      {"Klassifikation ungültig.", [] { LcfJob->ItemById(2); }},
      {"Kampfkommando ungültig.", [] { LcfBattle->Commands.ItemAt(1); }},
      {"Kampfdaten ungültig.", [] { LcfSkill->ItemById(1)->BattleData.ItemById(2); }},
      {"Waffe ungültig", [] { LcfAnimation2->ItemById(1)->Weapons.ItemAt(32); }},
      {"Kampfanimation ungültig.", [] { LcfAnimation2->ItemById(1)->Poses.ItemAt(-1); }},
      {"Grafik ungültig.", [] { LcfAnimation2->ItemAt(1); }},
      {"Event Seite ungültig", [&] { Event.Pages.ItemById(2); }},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Message);
    try {
      C.Get();
      ADD_FAILURE() << "no error";
    } catch (const ELcfTableError& E) {
      EXPECT_STREQ(E.what(), C.Message);
    }
  }
  // An event list with no items raises on id 1 and on position 0.
  TLcfEvent Events;
  EXPECT_THROW(Events.ItemById(1), ELcfTableError);
  try {
    Events.ItemAt(0);
  } catch (const ELcfTableError& E) {
    EXPECT_STREQ(E.what(), "Event ungültig.");
  }
}

// Saving raises the save count in memory from 4 to 5, and the file holds the raised value.
TEST(LcfDataBase, FileRoundTripRaisesTheSaveCountAndReloadsAfresh) {
  testkit::TempDir Dir;
  const std::string Path = (Dir.Path() / "KAVREN.ldb").string();
  {
    TLcfDataBase Db;
    LcfItem->SetCount(3);
    LcfItem->ItemById(3)->Name = "Potion";
    LcfSystem->SaveCount = 4;
    Db.SaveToFile(Path);
    EXPECT_EQ(LcfSystem->SaveCount, 5);
  }
  TLcfDataBase Db;
  Db.LoadFromFile(Path);
  EXPECT_EQ(LcfItem->ItemById(3)->Name, "Potion");
  EXPECT_EQ(LcfSystem->SaveCount, 5);
  EXPECT_GT(Db.FileSize(), 0u);

  // The same file again, with a table changed in memory: loading replaces it.
  LcfItem->ItemById(3)->Name = "Changed";
  LcfSwitch->SetCount(7);
  Db.LoadFromFile(Path);
  EXPECT_EQ(LcfItem->ItemById(3)->Name, "Potion");
  EXPECT_EQ(LcfSwitch->Count(), 1);

  // A file that does not exist raises EFOpenError, not a read error.
  EXPECT_THROW(Db.LoadFromFile((Dir.Path() / "missing.ldb").string()), EFOpenError);
}

// Under the older edition the older signature is accepted; chunks 29 and 30 change no table, so
// the defeat value stays 1 and the class table keeps one item, while chunk 13 loads two items.
TEST(LcfDataBase, OlderEditionReadsItsHeaderWithoutTheNewerTables) {
  EditionGuard Guard(TEdition::Prime);
  TLcfDataBase Db;
  const Bytes PrimeHeader = V(11) + Bytes{'L', 'c', 'f', 'D', 'a', 't', 'a', 'B', 'a', 's', 'e'};
  Parse(Db, PrimeHeader + Blk(29, Int(16, 4) + End) + Blk(30, List({{1, End}, {2, End}})) +
                Blk(13, List({{1, End}, {2, End}})));
  EXPECT_EQ(LcfBattle->DefeatValue, 1);
  EXPECT_EQ(LcfJob->Count(), 1);
  EXPECT_EQ(LcfItem->Count(), 2);
  // The current edition's header read under the older edition raises a message unlike the one for
  // a wrong header.
  try {
    Parse(Db, Header);
    ADD_FAILURE() << "no error";
  } catch (const EReadError& E) {
    EXPECT_STREQ(E.what(), "Stream read error");
  }
}

// Every cut of a saved file, from zero bytes up to one byte short, must load or raise EReadError;
// afterwards the whole file still loads as saved.
TEST(LcfDataBase, EveryPrefixOfAFileLoadsOrIsTheReadError) {
  TLcfDataBase Db;
  LcfItem->SetCount(2);
  LcfItem->ItemById(2)->Name = "Potion";
  // Terrain flags and a ten-argument script line give the file nested blocks, so some cuts fall
  // inside them.
  LcfMonGroup->ItemById(1)->TerrainFlags.SetCount(3);
  TLcfEventScriptLine& Line = LcfCommonEvent->ItemById(1)->Script.Add();
  Line.Code = 10110;
  Line.Text = "Hello";
  Line.SetArgCount(10);
  Line.SetArgs(9, -1);
  TByteWriter W;
  Db.SaveToStream(W);
  const Bytes File = W.Take();
  for (size_t N = 0; N < File.size(); ++N) {
    const Bytes Prefix(File.begin(), File.begin() + static_cast<ptrdiff_t>(N));
    // Each cut is read into a reset database so no earlier cut's tables carry over.
    Db.Reset();
    try {
      Parse(Db, Prefix);
    } catch (const EReadError&) {
    }
  }
  Db.Reset();
  Parse(Db, File);
  EXPECT_EQ(LcfItem->ItemById(2)->Name, "Potion");
  EXPECT_EQ(LcfCommonEvent->ItemById(1)->Script.Lines(1).Args(9), -1);
}

// Every record class of the database, a map unit and the map tree, with a nested entry where a
// list starts empty, describes only the chunk ids it lists for the writer, in both editions.
TEST(LcfDataBase, EveryRecordDescribesOnlyTheIdsItListsForTheWriter) {
  for (const TEdition E : {TEdition::Nova, TEdition::Prime}) {
    EditionGuard Guard(E);
    TLcfDataBase Db;
    // Lists that start empty get one entry, so the record classes of those entries are reached as
    // well.
    LcfMonGroup->Items(0)->Pages.FindOrCreate(1);
    LcfMonGroup->Items(0)->Members.FindOrCreate(1);
    LcfAnimation->Items(0)->Patterns.FindOrCreate(1)->Cells.FindOrCreate(1);
    LcfAnimation->Items(0)->Timings.FindOrCreate(1);
    LcfSystem->TestPlayers.FindOrCreate(1);
    const std::pair<const char*, TCatalog&> Lists[] = {
        {"actors", *LcfPlayer},        {"classes", *LcfJob},        {"skills", *LcfSkill},
        {"items", *LcfItem},           {"enemies", *LcfMonster},    {"troops", *LcfMonGroup},
        {"terrains", *LcfGround},      {"attributes", *LcfAttrib},  {"conditions", *LcfStatus},
        {"animations", *LcfAnimation}, {"tile sets", *LcfChipSet},  {"switches", *LcfSwitch},
        {"variables", *LcfVariable},   {"events", *LcfCommonEvent}, {"battler sets", *LcfAnimation2},
    };
    for (const auto& [Name, List] : Lists) CheckListedIds(List, Name);
    CheckListedIds(*LcfVocabulary, "vocabulary");
    CheckListedIds(*LcfSystem, "system");
    CheckListedIds(*LcfBattle, "battle");
    // A map is not held by the database; it is cleared and given one event so its nested records
    // are checked too.
    TLcfMap Map;
    Map.Clear();
    Map.Events.FindOrCreate(1);
    CheckListedIds(Map, "map");
    TLcfMapTree Tree;
    Tree.FindOrCreate(1);
    CheckListedIds(Tree, "map tree");
    CheckListedIds(Tree.StartPositions, "start positions");
  }
}

// Every plain chunk of every record the database holds reads back as written (see
// CheckEveryPlainValueReadsBack), with the tables in place that records written beside them
// look at. Condition 1 is cleared otherwise than the other conditions, so both are checked.
TEST(DataBaseRecords, EveryPlainValueReadsBackAsWritten) {
  // Make builds a fresh record of one kind; Apart names chunk ids left out of the read-back check.
  struct TKind {
    const char* Name;
    std::unique_ptr<TCatalogBaseItem> (*Make)();
    // The counts of blocks and scripts, which the writer takes from them, with tests of their own.
    std::vector<int32_t> Apart = {};
  };
  const TKind Kinds[] = {
      {"actor", Fresh<TLcfPlayerItem>, {71, 73}},
      {"actor's skill", Fresh<TLcfPlayerLearningItem>},
      {"class", Fresh<TLcfJobItem>, {71, 73}},
      {"class's skill", Fresh<TLcfJobLearningItem>},
      {"skill", Fresh<TLcfSkillItem>, {41, 43}},
      {"item", Fresh<TLcfItemItem>, {61, 63, 65, 72}},
      {"battle data", Fresh<TLcfCBADataItem>},
      {"enemy", Fresh<TLcfMonsterItem>, {31, 33}},
      {"enemy action", Fresh<TLcfMonsterActItem>},
      {"troop", Fresh<TLcfMonGroupItem>, {4}},
      {"troop member", Fresh<TLcfMonGroupMonsterItem>},
      {"troop page", Fresh<TLcfBattleEventPageItem>, {11}},
      {"troop page trigger", Fresh<TLcfBattleEventTrigger>},
      {"terrain", Fresh<TLcfGroundItem>},
      {"attribute", Fresh<TLcfAttribItem>},
      {"condition 1", Fresh<TLcfStatusItem, 1>},
      {"condition 2", Fresh<TLcfStatusItem, 2>},
      {"animation", Fresh<TLcfAnimationItem>},
      {"animation timing", Fresh<TLcfAnimationTimingItem>},
      {"animation pattern", Fresh<TLcfAnimationPatternItem>},
      {"animation cell", Fresh<TLcfAnimationCellItem>},
      {"tile set", Fresh<TLcfChipSetItem>},
      {"switch", Fresh<TLcfSwitchItem>},
      {"variable", Fresh<TLcfVariableItem>},
      {"common event", Fresh<TLcfCommonEventItem>, {21}},
      {"battler set", Fresh<TLcfAnimation2Item>},
      {"battler set weapon", Fresh<TLcfCBAWeaponItem>},
      {"battler set pose", Fresh<TLcfBattleMyCharacterItem>},
      {"battle command", Fresh<TLcfBattleCMDItem>},
      {"battle", Fresh<TLcfBattle>},
      {"system", Fresh<TLcfSystem>, {21, 26}},
      {"test player", Fresh<TLcfTestPlayerItem>},
      {"sound", Fresh<TLcfSound>},
      {"music", Fresh<TLcfMusic>},
      {"vocabulary", Fresh<TLcfVocabulary>},
  };
  // A database is built for each edition so records that look at other tables find them in place.
  for (const TEdition E : {TEdition::Nova, TEdition::Prime}) {
    const EditionGuard Running(E);
    TLcfDataBase Db;
    for (const TKind& K : Kinds)
      CheckEveryPlainValueReadsBack(std::string(K.Name) + (E == TEdition::Prime ? ", older edition" : ""),
                                    K.Make, K.Apart);
  }
}
