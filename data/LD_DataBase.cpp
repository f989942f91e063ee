/*
 * Owns every database table in one heap block and points the global table views at them while the
 * object lives. TableOf maps each top-level chunk id to a list table or a single record, by
 * edition; parsing, loading and saving all walk chunk ids through it. A load puts the list tables'
 * items aside, resets, then parses, so the tables reuse their old items. LiveDataBases counts
 * living objects for DataBasePresent.
 */
#include "data/LD_DataBase.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <vector>

#include "data/Edition.h"
#include "data/LD_Animation.h"
#include "data/LD_Attrib.h"
#include "data/LD_Battle.h"
#include "data/LD_BattleMyCharacter.h"
#include "data/LD_ChipSet.h"
#include "data/LD_CmnEvent.h"
#include "data/LD_Folder.h"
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
#include "platform/FileSystem.h"

// Members in the order of creation; they are freed in the reverse order.
struct TLcfDataBase::TTables {
  TLcfPlayer Player;
  TLcfJob Job;
  TLcfSkill Skill;
  TLcfItem Item;
  TLcfMonster Monster;
  TLcfMonGroup MonGroup;
  TLcfGround Ground;
  TLcfAttrib Attrib;
  TLcfStatus Status;
  TLcfAnimation Animation;
  TLcfChipSet ChipSet;
  TLcfVocabulary Vocabulary;
  TLcfSystem System;
  TLcfSwitch Switch;
  TLcfVariable Variable;
  TLcfCommonEvent CommonEvent;
  TLcfAnimation2 Animation2;
  TLcfBattle Battle;
};

namespace {

// Above 0 exactly while some database object lives.
int LiveDataBases = 0;

// A load takes the list tables' items back over the reset (see LoadFromFile): only exact for
// items whose Clear puts back every member.
template <class... L>
constexpr bool AllClearedWhole = (ClearedWhole<typename L::TItem> && ...);
// Names the fifteen list tables whose items a load reuses; a compile error here means one item
// type does not clear every member.
static_assert(AllClearedWhole<TLcfPlayer, TLcfJob, TLcfSkill, TLcfItem, TLcfMonster, TLcfMonGroup, TLcfGround,
                              TLcfAttrib, TLcfStatus, TLcfAnimation, TLcfChipSet, TLcfSwitch, TLcfVariable,
                              TLcfCommonEvent, TLcfAnimation2>,
              "every list table's items are cleared whole");

// Top-level chunk ids run up to this.
constexpr uint32_t LastTableId = 32;

// Id and length go out as varints, then the bytes; e.g. id 11 with a 40-byte payload writes 11,
// 40, then those 40 bytes.
void WriteChunk(TByteWriter& Stream, uint32_t Id, TByteWriter& Payload) {
  WriteVarInt(Stream, Id);
  WriteVarInt(Stream, static_cast<uint32_t>(Payload.Size()));
  Stream.WriteBytes(Payload.Bytes().data(), Payload.Size());
}

}  // namespace

bool DataBasePresent() { return LiveDataBases > 0; }

// The tables must exist before the globals point at them and before Reset, which works on each of
// them.
TLcfDataBase::TLcfDataBase() : FTables(std::make_unique<TTables>()) {
  ++LiveDataBases;
  TTables& T = *FTables;
  LcfPlayer = &T.Player;
  LcfJob = &T.Job;
  LcfSkill = &T.Skill;
  LcfItem = &T.Item;
  LcfMonster = &T.Monster;
  LcfMonGroup = &T.MonGroup;
  LcfGround = &T.Ground;
  LcfAttrib = &T.Attrib;
  LcfStatus = &T.Status;
  LcfAnimation = &T.Animation;
  LcfChipSet = &T.ChipSet;
  LcfVocabulary = &T.Vocabulary;
  LcfSystem = &T.System;
  LcfSwitch = &T.Switch;
  LcfVariable = &T.Variable;
  LcfCommonEvent = &T.CommonEvent;
  LcfAnimation2 = &T.Animation2;
  LcfBattle = &T.Battle;
  Reset();
}

// The globals go to null here; the tables are freed after, when FTables is destroyed.
TLcfDataBase::~TLcfDataBase() {
  --LiveDataBases;
  LcfPlayer = nullptr;
  LcfJob = nullptr;
  LcfSkill = nullptr;
  LcfItem = nullptr;
  LcfMonster = nullptr;
  LcfMonGroup = nullptr;
  LcfGround = nullptr;
  LcfAttrib = nullptr;
  LcfStatus = nullptr;
  LcfAnimation = nullptr;
  LcfChipSet = nullptr;
  LcfVocabulary = nullptr;
  LcfSystem = nullptr;
  LcfSwitch = nullptr;
  LcfVariable = nullptr;
  LcfCommonEvent = nullptr;
  LcfAnimation2 = nullptr;
  LcfBattle = nullptr;
}

void TLcfDataBase::ResetTable(TCatalog& Table, int32_t Count) { Table.SetCount(Count); }

void TLcfDataBase::Reset() {
  TTables& T = *FTables;
  // Job and Animation2 are reset in both editions, though TableOf loads them only in the newer
  // one.
  for (TCatalog* L : std::initializer_list<TCatalog*>{
           &T.Player, &T.Job, &T.Skill, &T.Item, &T.Monster, &T.MonGroup, &T.Ground, &T.Attrib, &T.Status,
           &T.Animation, &T.ChipSet, &T.Switch, &T.Variable, &T.CommonEvent, &T.Animation2})
    ResetTable(*L, 1);
  T.Vocabulary.Clear();
  T.System.Clear();
  T.Battle.Clear();
  FFileSize = 0;
  FFileDate = 0;
}

void TLcfDataBase::TableOf(uint32_t Id, TCatalog*& List, TCatalogBaseItem*& Record) const {
  TTables& T = *FTables;
  List = nullptr;
  Record = nullptr;
  // Battle settings, classes and battler animation sets belong to the newer edition only.
  const bool Nova = !PrimeRules();
  // Ids 26 to 28, 31 and any id past 32 map to nothing, so their chunks are skipped.
  switch (Id) {
    case 11:
      List = &T.Player;
      break;
    case 12:
      List = &T.Skill;
      break;
    case 13:
      List = &T.Item;
      break;
    case 14:
      List = &T.Monster;
      break;
    case 15:
      List = &T.MonGroup;
      break;
    case 16:
      List = &T.Ground;
      break;
    case 17:
      List = &T.Attrib;
      break;
    case 18:
      List = &T.Status;
      break;
    case 19:
      List = &T.Animation;
      break;
    case 20:
      List = &T.ChipSet;
      break;
    case 21:
      Record = &T.Vocabulary;
      break;
    case 22:
      Record = &T.System;
      break;
    case 23:
      List = &T.Switch;
      break;
    case 24:
      List = &T.Variable;
      break;
    case 25:
      List = &T.CommonEvent;
      break;
    case 29:
      if (Nova) Record = &T.Battle;
      break;
    case 30:
      if (Nova) List = &T.Job;
      break;
    case 32:
      if (Nova) List = &T.Animation2;
      break;
    default:
      break;
  }
}

void TLcfDataBase::ParseStream(TByteReader& Stream) { ParseChunks(Stream, nullptr); }

void TLcfDataBase::ParseChunks(TByteReader& Stream, TCatalogSpares* Spares) {
  std::string Header;
  ReadVarString(Stream, Header);
  // A wrong header is rejected before any table is touched.
  if (Header != EditionInfo().DatabaseHeader) throw EReadError();
  while (!Stream.AtEnd()) {
    const uint32_t Id = ReadVarInt(Stream);
    const uint32_t Length = ReadVarInt(Stream);
    TCatalog* List;
    TCatalogBaseItem* Record;
    TableOf(Id, List, Record);
    // A chunk of no table whose length runs past the end ends the file as a seek past it would.
    if (!List && !Record && Length > Stream.Remaining()) return;
    // A known table whose chunk is cut short is cleared, losing even its default entry, before the
    // read error.
    if (Length > Stream.Remaining()) {
      if (List) List->Clear();
      if (Record) Record->Clear();
      throw EReadError();
    }
    // Taken for unknown ids too, so their bytes are passed over before the next id is read.
    TByteReader Payload = Stream.Sub(Length);
    // With spares the list reuses items LoadFromFile put aside; ParseStream passes none.
    if (List && Spares)
      List->LoadKeepingItems(Payload, &Spares[Id]);
    else if (List)
      List->LoadFromStream(Payload);
    if (Record) {
      // A single record's fields run to the chunk's end, which closes the record.
      Payload.SetEndClosesRecord(true);
      Record->LoadFromStream(Payload);
    }
  }
}

void TLcfDataBase::LoadFromFile(const std::string& Path) {
  // Read first: a file that cannot be read raises EFOpenError before any table is reset.
  const std::vector<uint8_t> Bytes = ReadWholeFile(Path);
  std::error_code Error;
  // A failure to get the date only lands in Error and never fails the load.
  const auto Time = std::filesystem::last_write_time(platform::FileSystem::ResolveFile(Path), Error);
  // Skipping the reset for a file of unchanged size and date could keep tables the new file no
  // longer holds, so every load starts from a reset. The list tables' items are put aside over
  // it and taken back, cleared, by the tables that load them again: freeing and remaking every
  // record cost more than reading it.
  std::array<TCatalogSpares, LastTableId + 1> Spares;
  // Ids with no list table leave their spares empty.
  for (uint32_t Id = 0; Id <= LastTableId; ++Id) {
    TCatalog* List;
    TCatalogBaseItem* Record;
    TableOf(Id, List, Record);
    if (List) Spares[Id] = List->TakeItems();
  }
  // Comes after the items are taken, so the reset does not free them.
  Reset();
  FFileSize = Bytes.size();
  // The clock's raw tick count, or 0 when the date could not be read.
  FFileDate = Error ? 0 : static_cast<int64_t>(Time.time_since_epoch().count());
  // ParseDataFile names the file and what was wrong on any error the parse raises.
  ParseDataFile(Path, Bytes, EditionInfo().DatabaseHeader, &TEditionInfo::DatabaseHeader, [&] {
    TByteReader Reader(Bytes);
    ParseChunks(Reader, Spares.data());
  });
}

void TLcfDataBase::Load() { LoadFromFile(GameFolder + "KAVREN.ldb"); }

void TLcfDataBase::SaveToStream(TByteWriter& Stream) {
  TTables& T = *FTables;
  // Counted before writing, so the saved system record carries the new count.
  ++T.System.SaveCount;
  WriteVarString(Stream, EditionInfo().DatabaseHeader);
  TByteWriter Payload;
  // Chunks go out in id order, only for tables this edition has; Payload is cleared and reused for
  // each.
  for (uint32_t Id = 11; Id <= 32; ++Id) {
    TCatalog* List;
    TCatalogBaseItem* Record;
    TableOf(Id, List, Record);
    if (!List && !Record) continue;
    Payload.Clear();
    if (List) List->SaveToStream(Payload);
    if (Record) Record->SaveToStream(Payload);
    WriteChunk(Stream, Id, Payload);
  }
}

void TLcfDataBase::SaveToFile(const std::string& Path) {
  TByteWriter W;
  // The whole file is built in memory before WriteDataFile gets it.
  SaveToStream(W);
  WriteDataFile(Path, W.Bytes());
}
