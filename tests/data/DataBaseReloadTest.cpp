// Loading a database over another one gives the same tables as loading it into a fresh
// database: no field, array, nested list or command line of the earlier file survives, in either
// edition.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "data/Edition.h"
#include "data/LD_Animation.h"
#include "data/LD_Attrib.h"
#include "data/LD_Battle.h"
#include "data/LD_BattleMyCharacter.h"
#include "data/LD_ChipSet.h"
#include "data/LD_CmnEvent.h"
#include "data/LD_DataBase.h"
#include "data/LD_Ground.h"
#include "data/LD_Item.h"
#include "data/LD_Job.h"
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

namespace {

std::vector<TCatalog*> ListTables() {
  return {LcfPlayer.Get(),   LcfJob.Get(),    LcfSkill.Get(),    LcfItem.Get(),        LcfMonster.Get(),
          LcfMonGroup.Get(), LcfGround.Get(), LcfAttrib.Get(),   LcfStatus.Get(),      LcfAnimation.Get(),
          LcfChipSet.Get(),  LcfSwitch.Get(), LcfVariable.Get(), LcfCommonEvent.Get(), LcfAnimation2.Get()};
}

void ScrambleRecord(TCatalogBaseItem& Record, int32_t Seed);

// Every item of the list scrambled, after growing it to at least three items.
void ScrambleList(TCatalog& List, int32_t Seed) {
  if (List.Count() < 3) List.SetCount(3);
  for (int32_t I = 0; I < List.Count(); ++I) ScrambleRecord(*List.Items(I), Seed + I);
}

// Every chunk the record reads set away from its default, so that a value left behind by a load
// shows in what the next load saves.
void ScrambleRecord(TCatalogBaseItem& Record, int32_t Seed) {
  for (const int32_t Id : Record.FieldIds()) {
    if (Record.Lacks(Id)) continue;
    TCatalogVarData D;
    Record.DefineField(Id, D, true);
    const int32_t Value = Seed * 31 + Id;
    switch (D.Kind) {
      case TFieldKind::Integer:
        *static_cast<int32_t*>(D.Data) = D.IntegerDefault == 3 ? 2 : 3;
        break;
      case TFieldKind::FixedBlock:
        std::memset(D.Data, 3, static_cast<size_t>(D.Size));
        break;
      case TFieldKind::SizedBlock:
        D.Block.Resize(D.Block.Vector, 3);
        for (uint8_t& B : D.Block.Bytes(D.Block.Vector)) B = 3;
        break;
      case TFieldKind::String:
        *static_cast<std::string*>(D.Data) = "text " + std::to_string(Value);
        break;
      case TFieldKind::List:
        ScrambleList(*D.ListData, Value);
        break;
      case TFieldKind::Record:
        ScrambleRecord(*D.RecordData, Value);
        break;
      case TFieldKind::Boolean:
        *static_cast<bool*>(D.Data) = !D.BooleanDefault;
        break;
      case TFieldKind::Real:
        *static_cast<double*>(D.Data) = D.RealDefault + 1.5;
        break;
      case TFieldKind::None:
        break;
    }
  }
  // The command block is written from the lines.
  if (auto* Page = dynamic_cast<TLcfBaseEventPageItem*>(&Record)) {
    Page->Script.Clear();
    for (int32_t K = 0; K < 12; ++K) {
      TLcfEventScriptLine& Line = Page->Script.Add();
      Line.Code = 10110 + K;
      Line.Indent = K % 3;
      Line.Text = "line " + std::to_string(K);
      Line.SetArgCount(K);
      for (int32_t A = 0; A < K; ++A) Line.SetArgs(A, A - Seed);
    }
  }
}

std::vector<uint8_t> Saved(TLcfDataBase& Db) {
  TByteWriter W;
  Db.SaveToStream(W);
  return W.Bytes();
}

// A database whose every table is full of values away from the defaults.
std::string WriteScrambled(const testkit::TempDir& Dir) {
  const std::string Path = (Dir.Path() / "scrambled.ldb").string();
  TLcfDataBase Db;
  for (TCatalog* T : ListTables()) {
    ScrambleList(*T, 1);
    ScrambleRecord(*T->FindOrCreate(7), 9);  // a gap before it
  }
  ScrambleRecord(*LcfSystem, 2);
  ScrambleRecord(*LcfVocabulary, 3);
  ScrambleRecord(*LcfBattle, 4);
  Db.SaveToFile(Path);
  return Path;
}

// The bytes of a database written by our writer after Fill ran on a fresh one.
std::vector<uint8_t> Written(const std::function<void()>& Fill) {
  TLcfDataBase Db;
  Fill();
  return Saved(Db);
}

// The running edition's header string alone.
hand::Bytes HeaderOnly() {
  using namespace hand;
  const std::string H = EditionInfo().DatabaseHeader;
  return V(static_cast<uint32_t>(H.size())) + Bytes(H.begin(), H.end());
}

struct TLaterFile {
  const char* Name;
  std::function<std::vector<uint8_t>()> Bytes;
};

const TLaterFile LaterFiles[] = {
    {"every table at its reset", [] { return Written([] {}); }},
    {"fewer and more items at their defaults",
     [] {
       return Written([] {
         for (TCatalog* T : ListTables()) T->SetCount(2);
         LcfItem->SetCount(5);
         LcfCommonEvent->SetCount(6);
       });
     }},
    {"items with gaps",
     [] {
       return Written([] {
         for (TCatalog* T : ListTables()) {
           T->Clear();
           T->FindOrCreate(2);
           T->FindOrCreate(5);
           T->FindOrCreate(7);
         }
       });
     }},
    {"empty tables",
     [] {
       return Written([] {
         for (TCatalog* T : ListTables()) T->Clear();
       });
     }},
    // As another writer may leave out chunks at their defaults: every field takes its default
    // from the reset alone.
    {"records without chunks",
     [] {
       using namespace hand;
       Bytes B = HeaderOnly();
       for (const uint32_t Id : {11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 23, 24, 25, 30, 32})
         B = B + Blk(Id, List({{1, End}, {3, End}}));
       for (const uint32_t Id : {21, 22, 29}) B = B + Blk(Id, End);
       return B;
     }},
    {"header only", HeaderOnly}};

}  // namespace

class DataBaseReload : public testing::TestWithParam<TEdition> {};

TEST_P(DataBaseReload, LoadingOverAnotherDatabaseEqualsAFreshLoad) {
  EditionGuard Guard(GetParam());
  testkit::TempDir Dir;
  const std::string Scrambled = WriteScrambled(Dir);
  for (const TLaterFile& Later : LaterFiles) {
    SCOPED_TRACE(Later.Name);
    const std::string Path = Dir.Write("later.ldb", Later.Bytes()).string();
    std::vector<uint8_t> Fresh;
    std::vector<int32_t> FreshCounts;
    {
      TLcfDataBase Db;
      Db.LoadFromFile(Path);
      for (TCatalog* T : ListTables()) FreshCounts.push_back(T->Count());
      Fresh = Saved(Db);
    }
    TLcfDataBase Db;
    Db.LoadFromFile(Scrambled);
    Db.LoadFromFile(Path);
    std::vector<int32_t> Counts;
    for (TCatalog* T : ListTables()) Counts.push_back(T->Count());
    EXPECT_EQ(Counts, FreshCounts);
    EXPECT_EQ(Saved(Db), Fresh);
  }
}

INSTANTIATE_TEST_SUITE_P(BothEditions, DataBaseReload, testing::Values(TEdition::Nova, TEdition::Prime),
                         [](const auto& Info) { return Info.param == TEdition::Nova ? "Nova" : "Prime"; });
