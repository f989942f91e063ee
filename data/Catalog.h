// Records and lists in the tagged-chunk format shared by the database, the map files and the
// save files.
//
// Declaring a record class: list its fields once, in a table of chunk id, kind, member and
// default. The table drives reading, writing, Clear and Assign, so a default is never written
// down twice.
//
//   class TLcfSkill : public TCatalogRecord<TLcfSkill> {   // TCatalogItem underneath
//    public:
//     using TCatalogRecord::TCatalogRecord;                 // TLcfSkill(int32_t Id)
//     std::string Name;
//     int32_t Cost;
//     bool Flag;
//     std::vector<int16_t> Targets;                         // sized block, 16-bit entries
//     TCatalogOf<TLcfSomething> Steps;                      // nested list
//     static const TFieldTable<TLcfSkill>& Fields();
//   };
//
//   const TFieldTable<TLcfSkill>& TLcfSkill::Fields() {
//     static const TFieldTable<TLcfSkill> Table = {
//         StrField(0x01, &TLcfSkill::Name, TEmpty::Skip),
//         IntField(0x0B, &TLcfSkill::Cost, 10),
//         BoolField(0x0C, &TLcfSkill::Flag, false),
//         BlockField(0x1A, &TLcfSkill::Targets),
//         ListField(0x1B, &TLcfSkill::Steps),
//     };
//     return Table;
//   }
//
//   class TLcfSkillList : public TCatalogOf<TLcfSkill> { ... typed getters ... };
//
// Field kinds: IntField, BoolField, RealField (each with its default); StrField (TEmpty::Skip
// leaves an empty string out, TEmpty::Write writes it); BlockField (a std::vector of plain
// elements); FixedField (any trivially copyable member, such as a std::array); ListField (a
// TCatalog member); RecordField (a record member).
//
// A record that is not numbered derives from TCatalogRecord<TLcfThing, TCatalogBaseItem>; one that
// extends another record class names it as the base. Items made by a list and records nested in
// a record are cleared to their defaults on creation, and loading clears first; a record made on
// its own holds its defaults only once cleared (MakeRecord<T>() does it). Fields
// that need code (a size taken from another field, a chunk read only in one edition) go into an
// override of DefineField that calls the base's DefineField for the rest, and the class lists
// every id its DefineField describes or alters in `static std::span<const int32_t>
// OwnFieldIds();` (a record class that overrides DefineField without it does not compile). Of
// those, the ids whose DefineField, while reading, places a plain field of the record itself, at
// the same place in every object of the class, may stand in `static std::span<const int32_t>
// ReadInPlaceIds();`: the reader then takes them in place, and only the writer asks. The
// writer walks only the ids of the table, of OwnFieldIds() and of the base classes; a class that
// is not a TCatalogRecord and describes chunks overrides FieldIds(). An override of Clear calls
// the base's Clear first.
//
// The reader, the writer and Clear reach the table's integers, booleans, reals, strings and
// blocks in place, from one plan per class worked out on its first record (see TFieldPlan): only
// nested lists and records and the ids of OwnFieldIds() go through DefineField. So a table's
// Define only places its field, and an id that DefineField answers otherwise than the table
// must stand in OwnFieldIds().
// A record whose older-edition form knows fewer chunks declares
// `static std::span<const TChunkIdRun> PrimeLacks();`: the ids that edition neither reads nor
// writes.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "data/CatalogStream.h"
#include "data/Edition.h"

class TCatalog;
class TCatalogBaseItem;

// How a chunk's payload is stored; the numbers never appear in a file.
enum class TFieldKind : uint8_t {
  Integer = 0,     // varint, signed 32-bit; left out when equal to its default
  FixedBlock = 1,  // Size raw bytes; read only when the chunk has exactly Size bytes
  SizedBlock = 2,  // the chunk's bytes, a vector of little-endian elements
  String = 3,      // the chunk's bytes
  List = 4,        // a whole TCatalog
  Record = 5,      // a whole record
  Boolean = 6,     // one byte; read only from a 1-byte chunk
  Real = 7,        // little-endian double; read only from an 8-byte chunk
  None = 8,        // unknown id: skipped, never written
};

// Storage of a sized block: a std::vector of any trivially copyable element.
struct TSizedBlockRef {
  void* Vector = nullptr;
  size_t Width = 1;
  std::span<uint8_t> (*Bytes)(void* Vector) = nullptr;
  void (*Resize)(void* Vector, size_t Count) = nullptr;
  // Resize to Count, then the elements' bytes from From.
  void (*Load)(void* Vector, const uint8_t* From, size_t Count) = nullptr;

  template <class T>
  static TSizedBlockRef Of(std::vector<T>* V) {
    static_assert(std::is_trivially_copyable_v<T> && !std::is_same_v<T, bool>,
                  "a sized block holds plain little-endian elements (use uint8_t for flags)");
    TSizedBlockRef R;
    R.Vector = V;
    R.Width = sizeof(T);
    R.Bytes = [](void* P) {
      auto& Vec = *static_cast<std::vector<T>*>(P);
      return std::span<uint8_t>(reinterpret_cast<uint8_t*>(Vec.data()), Vec.size() * sizeof(T));
    };
    R.Resize = [](void* P, size_t Count) { static_cast<std::vector<T>*>(P)->resize(Count); };
    R.Load = [](void* P, const uint8_t* From, size_t Count) {
      auto& Vec = *static_cast<std::vector<T>*>(P);
      Vec.resize(Count);
      if (Count > 0) std::memcpy(Vec.data(), From, Count * sizeof(T));
    };
    return R;
  }
};

// One field of a record, filled by DefineField for the chunk being read or written. The reader
// and writer reset the whole descriptor before each chunk.
class TCatalogVarData {
 public:
  TFieldKind Kind = TFieldKind::None;
  void* Data = nullptr;  // Integer: int32_t; FixedBlock: Size bytes; String: std::string;
                         // Boolean: bool; Real: double
  TSizedBlockRef Block;  // SizedBlock
  TCatalog* ListData = nullptr;
  TCatalogBaseItem* RecordData = nullptr;
  int32_t Size = 0;
  int32_t IntegerDefault = std::numeric_limits<int32_t>::max();
  bool BooleanDefault = false;
  double RealDefault = 0;
  bool SkipWhenEmpty = false;
  // Integer: written whatever its value, so the default is never left out.
  bool WrittenAlways = false;

  // Copied from one blank descriptor: a fresh temporary here is written byte by byte and read
  // back in wide words, a stall the writer would pay for every one of the 999 ids of a record.
  void Reset() {
    static const TCatalogVarData Blank;
    *this = Blank;
  }

  // Any kind. Data points at: int32_t (Integer), Size bytes (FixedBlock), std::vector<uint8_t>
  // (SizedBlock: the chunk is the vector's bytes, whatever Size says), std::string (String), TCatalog (List),
  // TCatalogBaseItem (Record), bool (Boolean), double (Real). The integer default becomes the largest 32-bit
  // value.
  void SetField(TFieldKind Kind, void* Data, int32_t Size);
  void SetInteger(int32_t* Data, int32_t Default);
  // An integer the writer never leaves out.
  void SetIntegerWrittenAlways(int32_t* Data);
  void SetBoolean(bool* Data, bool Default);
  void SetDouble(double* Data, double Default);
  void SetString(std::string* Data, bool SkipWhenEmpty);
  void SetList(TCatalog* Data);
  void SetRecord(TCatalogBaseItem* Data);
  template <class T>
  void SetSizedBlock(std::vector<T>* Data) {
    Kind = TFieldKind::SizedBlock;
    Block = TSizedBlockRef::Of(Data);
    Size = 0;
  }
  template <class T>
  void SetFixedBlock(T* Data) {
    static_assert(std::is_trivially_copyable_v<T>, "a fixed block is copied as raw bytes");
    Kind = TFieldKind::FixedBlock;
    this->Data = Data;
    Size = static_cast<int32_t>(sizeof(T));
  }
};

// How the reader and writer reach one chunk of a record class.
enum class TFieldRoute : uint8_t {
  Direct,  // in place, at the step's offset
  Lacked,  // the running edition lacks the chunk: passed over when read, never written
  Define,  // through DefineField: nested lists and records, ids of a class's own DefineField
};

// One chunk of a record class's plan: its kind, where its field lies from the start of the
// record's TCatalogBaseItem, and what DefineField would set for it.
struct TFieldStep {
  int32_t Id = 0;
  TFieldRoute Route = TFieldRoute::Define;
  // The reader's route: the writer's, except for an id of a class's own DefineField that the
  // class reads in place (see ReadInPlaceIds in TCatalogRecord).
  TFieldRoute ReadRoute = TFieldRoute::Define;
  // Kind and place (Offset, Size, Block) describe the field of a direct route, either way.
  TFieldKind Kind = TFieldKind::None;
  bool SkipWhenEmpty = false;
  bool WrittenAlways = false;  // Integer
  bool BooleanDefault = false;
  int32_t Size = 0;  // FixedBlock
  int32_t IntegerDefault = 0;
  double RealDefault = 0;
  size_t Offset = 0;
  TSizedBlockRef Block;  // SizedBlock: the element width and the vector's functions, no vector
  // An integer, boolean or real whose eight bytes from the offset, masked, equal QuickBits holds
  // its default: the writer leaves it out at once.
  bool Quick = false;
  uint64_t QuickMask = 0;
  uint64_t QuickBits = 0;
};

// What the reader does with a chunk, by id: one small entry per id, for its inner loop.
enum class TReadOp : uint8_t {
  Ask,   // Lacks, then DefineField: nested lists and records, ids without a direct step
  Skip,  // the record lacks the chunk
  Integer,
  Boolean,
  Real,
  String,
  FixedBlock,
  SizedBlock,
};

// 32 bytes, so that the reader finds a step by a shift of its id.
struct TReadStep {
  TReadOp Op = TReadOp::Ask;
  // SizedBlock: the element width as a shift, when it is a power of two; else NoShift.
  static constexpr uint8_t NoShift = 0xFF;
  uint8_t WidthShift = NoShift;
  int32_t Size = 0;    // FixedBlock: the bytes the chunk must have
  uint32_t Width = 1;  // SizedBlock: the element's bytes
  size_t Offset = 0;
  void (*LoadBlock)(void* Vector, const uint8_t* From, size_t Count) = nullptr;  // SizedBlock
};
static_assert(sizeof(TReadStep) == 32);

// Every chunk id a record class reads and writes, ascending, each with its step: worked out
// once per class and edition, so that the reader and writer walk it without a call per field.
class TFieldPlan {
 public:
  // Start and Size span the record, from its TCatalogBaseItem: a field elsewhere stays on the
  // DefineField route.
  TFieldPlan(const void* Start, size_t Size);
  // The step of the field that Field describes for Id, unless Id already has one: ids are
  // claimed from the most derived class down, as DefineField looks them up.
  void Claim(int32_t Id, const TCatalogVarData& Field);
  // Id through DefineField, unless it already has a step; whether it took one.
  bool ClaimDefine(int32_t Id);
  // The reader takes Id (a step of ClaimDefine) in place, as Field (DefineField's answer while
  // reading) describes it, when that is a plain field within the record.
  void ClaimRead(int32_t Id, const TCatalogVarData& Field);
  // Orders the steps by id and marks those the record lacks.
  template <class F>
  void Finish(F&& Lacks) {
    for (TFieldStep& S : FSteps)
      if (Lacks(S.Id)) S.Route = S.ReadRoute = TFieldRoute::Lacked;
    Index();
  }
  // Null for an id without a step.
  const TFieldStep* Find(int32_t Id) const {
    if (Id < 1 || Id >= static_cast<int32_t>(FIndex.size()) || FIndex[static_cast<size_t>(Id)] < 0)
      return nullptr;
    return &FSteps[static_cast<size_t>(FIndex[static_cast<size_t>(Id)])];
  }
  std::span<const TFieldStep> Steps() const { return FSteps; }
  // Notes the ids the writer walks for the class (which outlive the plan), so that a walk of
  // them takes each step by place.
  void SetWalk(std::span<const int32_t> Ids);
  // The steps' places for Ids (-1: none), when Ids are the walked ones; else null.
  const int16_t* WalkOf(std::span<const int32_t> Ids) const {
    return Ids.data() == FWalkIds.data() && Ids.size() == FWalkIds.size() ? FWalk.data() : nullptr;
  }
  const TFieldStep* StepAt(int16_t Place) const {
    return Place < 0 ? nullptr : &FSteps[static_cast<size_t>(Place)];
  }
  // The reader's step for Id; NoStep() for an id without a step.
  const TReadStep& ReadStep(uint32_t Id) const { return Id < FRead.size() ? FRead[Id] : NoStep(); }
  // Ask.
  static const TReadStep& NoStep() {
    static const TReadStep None;
    return None;
  }

 private:
  void Index();

  const char* FStart;
  size_t FSize;
  std::vector<TFieldStep> FSteps;
  std::vector<int16_t> FIndex;   // by id: the step's place, or -1
  std::vector<TReadStep> FRead;  // by id
  std::span<const int32_t> FWalkIds;
  std::vector<int16_t> FWalk;  // by place in FWalkIds: the step's place, or -1
};

// Base of every record that reads and writes itself as tagged chunks.
class TCatalogBaseItem {
 public:
  static constexpr int32_t MaxFieldId = 999;

  virtual ~TCatalogBaseItem() = default;
  // Fills Field for the chunk Id; leaves the kind None for ids the record does not know.
  // Reading is true while loading.
  virtual void DefineField(int32_t Id, TCatalogVarData& Field, bool Reading) = 0;
  // A chunk id the running edition's form of the record does not know: passed over by its
  // length when read and never written, so the field keeps its default.
  virtual bool Lacks(int32_t /*Id*/) const { return false; }
  // Every field to its default; nested lists and records are cleared in turn.
  virtual void Clear() {}
  // Copies exactly the fields that DefineField describes.
  virtual void Assign(const TCatalogBaseItem& Source);
  // Every chunk id DefineField may describe, ascending: the ids the writer walks. Here every id
  // from 1 to 999, for a class that lists none.
  virtual std::span<const int32_t> FieldIds() const { return EveryFieldId(); }
  // 1 to 999.
  static std::span<const int32_t> EveryFieldId();
  // Chunks up to an id of 0 (or the end of Stream, when Stream.EndClosesRecord()); fields not in
  // the stream keep their defaults. Throws EReadError when a chunk runs past the end of Stream.
  virtual void LoadFromStream(TByteReader& Stream);
  // Chunks in ascending id order, then 0. An override may adjust a field before calling this.
  virtual void SaveToStream(TByteWriter& Stream);
  // The steps the reader and writer take for this object's chunks in the running edition, or
  // null when every chunk goes through Lacks and DefineField.
  virtual const TFieldPlan* FieldPlan() { return nullptr; }

 protected:
  // The chunks of Ids (ascending) that DefineField describes, then 0.
  void SaveFields(TByteWriter& Stream, std::span<const int32_t> Ids);
  // LoadFromStream without its Clear, for an object known to be as its Clear leaves it.
  void LoadFields(TByteReader& Stream);
};

// A numbered record, an item of a TCatalog.
class TCatalogItem : public TCatalogBaseItem {
 public:
  explicit TCatalogItem(int32_t Id = 0) : FId(Id) {}
  int32_t Id() const { return FId; }
  virtual void SetId(int32_t Id) { FId = Id; }

 private:
  int32_t FId;
};

// Makes an item of class T with its id and its fields at their defaults.
template <class T>
std::unique_ptr<TCatalogItem> CreateCatalogItem(int32_t Id) {
  auto Item = std::make_unique<T>(Id);
  Item->Clear();
  return Item;
}

// A record on its own (not in a list), cleared to its defaults.
template <class T, class... A>
std::unique_ptr<T> MakeRecord(A&&... Args) {
  auto R = std::make_unique<T>(std::forward<A>(Args)...);
  R->Clear();
  return R;
}

// An item class whose Clear puts back every member it holds (its chunks, the state beside them,
// nested lists and records) says so with `using TClearedWhole = TheClass;`, naming itself, so
// that a class made from it must say so again. Its lists load in place: an item that a stream
// names again is cleared by its own load instead of being freed and made afresh.
template <class T>
concept ClearedWhole = requires {
  typename T::TClearedWhole;
}
&&std::is_same_v<typename T::TClearedWhole, T>;

// Items taken out of a list, by id, so that a load can take them back instead of making new ones.
class TCatalogSpares {
 public:
  TCatalogSpares() = default;
  // Items in ascending id order, as a list holds them.
  explicit TCatalogSpares(std::vector<std::unique_ptr<TCatalogItem>> Items);
  // The item with that id, or null when there is none or it was taken.
  std::unique_ptr<TCatalogItem> Take(int32_t Id) {
    // Lists are dense from 1 as a rule: then the item sits at Id - 1 and no ids need noting.
    const size_t Dense = static_cast<size_t>(Id) - 1;
    if (FLeft > 0 && Id >= 1 && Dense < FItems.size() && FItems[Dense] && FItems[Dense]->Id() == Id) {
      --FLeft;
      return std::move(FItems[Dense]);
    }
    return TakeAnywhere(Id);
  }
  // The items not taken, in ascending id order, in the room the spares held; the spares are left
  // empty.
  std::vector<std::unique_ptr<TCatalogItem>> Leftover();

 private:
  // Take, for an item off its dense place.
  std::unique_ptr<TCatalogItem> TakeAnywhere(int32_t Id);

  std::vector<std::unique_ptr<TCatalogItem>> FItems;
  std::vector<int32_t> FIds;  // the items' ids, noted at the first take off the dense place
  size_t FLeft = 0;           // items not taken
};

// Numbered records kept in ascending id order, usually dense from 1.
class TCatalog {
 public:
  using TItemClass = std::unique_ptr<TCatalogItem> (*)(int32_t Id);

  // KeepsCleared: the items are cleared whole (see ClearedWhole), so Clear puts them aside for
  // the next load to take back instead of freeing them.
  explicit TCatalog(TItemClass ItemClass, bool KeepsCleared = false)
      : FItemClass(ItemClass), FKeepsCleared(KeepsCleared) {}
  virtual ~TCatalog() = default;
  TCatalog(const TCatalog&) = delete;
  TCatalog& operator=(const TCatalog&) = delete;
  TCatalog(TCatalog&&) = default;
  TCatalog& operator=(TCatalog&&) = default;

  virtual void LoadItem(int32_t Index, TByteReader& Stream);
  virtual void SaveItem(int32_t Index, TByteWriter& Stream);
  virtual void Assign(const TCatalog& Source);
  // A varint count, then that many varint ids each followed by its record. On any error the
  // list is left empty and the error goes on.
  virtual void LoadFromStream(TByteReader& Stream);
  virtual void SaveToStream(TByteWriter& Stream);

  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  // Null when Index is outside 0 .. Count-1.
  TCatalogItem* Items(int32_t Index) const;
  TCatalogItem* Find(int32_t Id) const {
    // Lists are dense from 1 as a rule: then the item sits at Id - 1.
    if (Id >= 1 && Id <= Count()) {
      TCatalogItem* Item = FItems[static_cast<size_t>(Id - 1)].get();
      if (Item->Id() == Id) return Item;
    }
    return FindAnywhere(Id);
  }
  // Inserted in id order when missing; gaps stay gaps.
  TCatalogItem* FindOrCreate(int32_t Id);
  // Each of Source's ids in order: this list's item with that id, made when missing, goes to
  // Each. Ids in the same order in both lists are found by stepping along.
  template <class F>
  void FindOrCreateEach(const TCatalog& Source, F&& Each) {
    size_t At = 0;
    for (const std::unique_ptr<TCatalogItem>& From : Source.FItems) {
      const int32_t Id = From->Id();
      if (At >= FItems.size() || FItems[At]->Id() != Id) At = IndexOfOrCreate(Id);
      Each(*FItems[At++]);
    }
  }
  // A new item numbered one after the last (1 for an empty list).
  TCatalogItem* Add();
  // Frees the item and numbers every item after it one lower.
  void Delete(int32_t Id);
  // Frees the first item with that id; the others keep their ids.
  void Remove(int32_t Id);
  // Leaves the list empty. A list whose items are cleared whole keeps them aside, out of sight,
  // for the next load.
  void Clear();
  // Items 1 .. N, fresh (kept ones cleared, in a list whose items are cleared whole).
  void SetCount(int32_t N);
  // Every item, taken out of the list, which is left empty.
  TCatalogSpares TakeItems();

  // As LoadFromStream, but an item whose id the stream names is loaded in place (its load clears
  // it first) instead of being made afresh, so its memory is not given back and taken again: one
  // of the list's own (or, after Clear, of the ones it put aside), else one taken from Spare. The
  // list's own items the stream does not name go from the list (a list whose items are cleared
  // whole keeps them aside). For lists whose items' Clear is a full reset (see ClearedWhole).
  void LoadKeepingItems(TByteReader& Stream, TCatalogSpares* Spare = nullptr);

 private:
  // The items join the ones kept aside, in ascending id order; a kept item whose id the list
  // holds goes.
  void PutItemsAside();
  size_t LowerBound(int32_t Id) const;
  // Find on a list with gaps.
  TCatalogItem* FindAnywhere(int32_t Id) const;
  size_t IndexOfOrCreate(int32_t Id);
  // IndexOfOrCreate, taking a missing item from Own, else from Spare, when it is there.
  size_t IndexOfOrReuse(int32_t Id, TCatalogSpares& Own, TCatalogSpares* Spare);

  TItemClass FItemClass;
  bool FKeepsCleared;
  std::vector<std::unique_ptr<TCatalogItem>> FItems;
  // Items out of sight in ascending id order, for a load to take back: the ones Clear put aside
  // and the ones the last load did not take. Its room is the next load's, so that a list loading
  // again takes no memory.
  std::vector<std::unique_ptr<TCatalogItem>> FKept;
};

// A list whose items are of class T, with typed access.
template <class T>
class TCatalogOf : public TCatalog {
 public:
  using TItem = T;

  TCatalogOf() : TCatalog(&CreateCatalogItem<T>, ClearedWhole<T>) {}
  // Items cleared whole load in place.
  void LoadFromStream(TByteReader& Stream) override {
    if constexpr (ClearedWhole<T>)
      LoadKeepingItems(Stream);
    else
      TCatalog::LoadFromStream(Stream);
  }
  T* Items(int32_t Index) const { return static_cast<T*>(TCatalog::Items(Index)); }
  T* Find(int32_t Id) const { return static_cast<T*>(TCatalog::Find(Id)); }
  T* FindOrCreate(int32_t Id) { return static_cast<T*>(TCatalog::FindOrCreate(Id)); }
  template <class F>
  void FindOrCreateEach(const TCatalog& Source, F&& Each) {
    TCatalog::FindOrCreateEach(Source, [&Each](TCatalogItem& Item) { Each(static_cast<T&>(Item)); });
  }
  T* Add() { return static_cast<T*>(TCatalog::Add()); }
};

// Whether an empty string chunk is written.
enum class TEmpty { Write, Skip };

// The value Clear gives a table field in place, where the field's Define places it, without a
// call through SetDefault. Kind None: SetDefault is called (nested lists and records).
struct TFieldClear {
  TFieldKind Kind = TFieldKind::None;
  int32_t Integer = 0;  // Integer; Boolean as 0 or 1
  double Real = 0;
  std::string Bytes;  // String: the text; FixedBlock: the bytes; a SizedBlock is emptied

  static TFieldClear Int(int32_t V) { return {TFieldKind::Integer, V, 0, {}}; }
  static TFieldClear Bool(bool V) { return {TFieldKind::Boolean, V ? 1 : 0, 0, {}}; }
  static TFieldClear Double(double V) { return {TFieldKind::Real, 0, V, {}}; }
  static TFieldClear Text(std::string V) { return {TFieldKind::String, 0, 0, std::move(V)}; }
  static TFieldClear Empty() { return {TFieldKind::SizedBlock, 0, 0, {}}; }
  template <class T>
  static TFieldClear Fixed(const T& V) {
    static_assert(std::is_trivially_copyable_v<T>, "a fixed block is copied as raw bytes");
    return {TFieldKind::FixedBlock, 0, 0, std::string(reinterpret_cast<const char*>(&V), sizeof(T))};
  }
};

// One entry of a record's field table. Define places the field in a descriptor; SetDefault
// and Clear (when its kind is not None) both put the cleared value.
template <class R>
struct TFieldDef {
  int32_t Id;
  std::function<void(R&, TCatalogVarData&)> Define;
  std::function<void(R&)> SetDefault;
  TFieldClear Clear{};
};

// A record class's fields by chunk id. Ids must be 1 .. 999 and distinct: a table that breaks
// this is a bug of ours and throws std::logic_error the first time it is used.
template <class R>
class TFieldTable {
 public:
  TFieldTable(std::initializer_list<TFieldDef<R>> Fields) : FFields(Fields) {
    FIndex.assign(TCatalogBaseItem::MaxFieldId + 1, -1);
    for (size_t I = 0; I < FFields.size(); ++I) {
      const int32_t Id = FFields[I].Id;
      if (Id < 1 || Id > TCatalogBaseItem::MaxFieldId || FIndex[Id] >= 0)
        throw std::logic_error("bad or repeated chunk id " + std::to_string(Id) + " in a field table");
      FIndex[Id] = static_cast<int16_t>(I);
    }
    for (int32_t Id = 1; Id <= TCatalogBaseItem::MaxFieldId; ++Id)
      if (FIndex[Id] >= 0) FIds.push_back(Id);
  }
  const TFieldDef<R>* Find(int32_t Id) const {
    if (Id < 1 || Id > TCatalogBaseItem::MaxFieldId || FIndex[Id] < 0) return nullptr;
    return &FFields[FIndex[Id]];
  }
  const std::vector<TFieldDef<R>>& All() const { return FFields; }
  // The table's chunk ids, ascending.
  const std::vector<int32_t>& Ids() const { return FIds; }

 private:
  std::vector<TFieldDef<R>> FFields;
  std::vector<int16_t> FIndex;
  std::vector<int32_t> FIds;
};

// Chunk ids of several sources, ascending and each once.
std::vector<int32_t> MergeFieldIds(std::initializer_list<std::span<const int32_t>> Sources);

// How Clear sets one table field: in place, or (Kind None) through the entry's SetDefault.
struct TClearStep {
  TFieldKind Kind = TFieldKind::None;
  size_t Entry = 0;   // the entry's place in the table
  size_t Offset = 0;  // from the record's start
  size_t Length = 0;  // the bytes the field takes
  int32_t Integer = 0;
  double Real = 0;
  const std::string* Bytes = nullptr;                    // String, FixedBlock
  void (*Resize)(void* Vector, size_t Count) = nullptr;  // SizedBlock
};

// One move of a record class's Clear.
enum class TClearOp : uint8_t {
  Bytes,   // Length bytes of the plan's image: integers, booleans, reals, fixed blocks
  Store1,  // Bytes of length 1, 2, 4 or 8, held in Value
  Store2,
  Store4,
  Store8,
  EmptyString,  // a string emptied
  String,       // a string set to Text, of Length bytes
  EmptyBlock,   // a sized block emptied
  Default,      // the entry's SetDefault
};

struct TClearMove {
  TClearOp Op = TClearOp::Default;
  size_t Offset = 0;  // from the record's start
  size_t Length = 0;  // Bytes, String
  union {
    size_t Image = 0;  // Bytes: where they start in the image
    uint64_t Value;    // Store1 .. Store8: the bytes
    const std::string* Text;
    void (*Resize)(void* Vector, size_t Count);
    size_t Entry;  // Default
  };
};

// A record class's Clear, worked out once: the table's fields in table order, except that the
// fields set in place between two calls of SetDefault are grouped, so that each kind is set in
// one tight run and plain fields that lie side by side are set by one copy of their cleared
// bytes. Fields that share bytes keep the table's order.
class TClearPlan {
 public:
  // The entry's step, given where its Define placed the field (D) in the record at Start of
  // Size bytes; the entry is cleared through SetDefault when it has no in-place value or D does
  // not agree with it. Entries come in table order.
  void Add(const TFieldClear& Value, const TCatalogVarData& D, const void* Start, size_t Size);
  void Finish();

  // Clears the record at Start; SetDefault(Record, Entry) for the entries without an in-place
  // value.
  void Run(char* Start, void (*SetDefault)(void* Record, size_t Entry), void* Record) const;
  const std::vector<TClearStep>& Steps() const { return FSteps; }
  const std::vector<TClearMove>& Moves() const { return FMoves; }

 private:
  // The moves of the steps From .. To, set in place between two calls of SetDefault.
  void AddMoves(std::vector<TClearStep>::const_iterator From, std::vector<TClearStep>::const_iterator To);
  void AddBytes(const TClearStep& S);
  // Copies of one, two, four or eight bytes from the move at First on become stores of a value.
  void SettleStores(size_t First);

  std::vector<TClearStep> FSteps;
  std::vector<TClearMove> FMoves;
  std::vector<char> FImage;  // the cleared bytes of the plain fields
};

// A record class whose fields are described by its static Fields() table. Base is TCatalogItem
// for numbered records, TCatalogBaseItem for others, or another record class to extend.
template <class Derived, class Base = TCatalogItem>
class TCatalogRecord : public Base {
 public:
  using Base::Base;
  using Field = TFieldDef<Derived>;
  // The record class level an object of a class made from this one reaches first, and its class.
  using TRecordLevel = TCatalogRecord;
  using TRecordClass = Derived;

  void DefineField(int32_t Id, TCatalogVarData& D, bool Reading) override {
    const Field* F = Derived::Fields().Find(Id);
    if (!F) return Base::DefineField(Id, D, Reading);
    F->Define(static_cast<Derived&>(*this), D);
  }

  bool Lacks(int32_t Id) const override {
    if constexpr (requires { Derived::PrimeLacks(); })
      if (PrimeRules() && ChunkIdIn(Derived::PrimeLacks(), Id)) return true;
    return Base::Lacks(Id);
  }

  void Clear() override {
    Base::Clear();
    Derived& Self = static_cast<Derived&>(*this);
    ClearSteps().Run(
        reinterpret_cast<char*>(&Self),
        [](void* Record, size_t Entry) {
          Derived::Fields().All()[Entry].SetDefault(*static_cast<Derived*>(Record));
        },
        &Self);
  }

  // Objects of a class made from this one take the DefineField route, unless that class says it
  // describes its chunks as this one does (by returning RecordFieldPlan()).
  const TFieldPlan* FieldPlan() override {
    if (typeid(*this) != typeid(Derived)) return nullptr;
    return &RecordFieldPlan();
  }

  // The plan of this class for the running edition; the same for every object of the class.
  const TFieldPlan& RecordFieldPlan() {
    if (PrimeRules()) {
      static const TFieldPlan Prime = BuildPlan();
      return Prime;
    }
    static const TFieldPlan Newer = BuildPlan();
    return Newer;
  }

  // Claims the ids this level describes for Plan, then its bases' (see TFieldPlan::Claim): the
  // ids of the class's own DefineField go through it, the table's fields are reached in place.
  // The reader takes in place the ids that the class lists in ReadInPlaceIds().
  void ClaimFieldSteps(TFieldPlan& Plan) {
    if constexpr (OwnDefine())
      for (const int32_t Id : Derived::OwnFieldIds())
        if (Plan.ClaimDefine(Id) && ReadsInPlace(Id)) {
          TCatalogVarData D;
          static_cast<Derived&>(*this).Derived::DefineField(Id, D, true);
          Plan.ClaimRead(Id, D);
        }
    for (const Field& F : Derived::Fields().All()) {
      TCatalogVarData D;
      F.Define(static_cast<Derived&>(*this), D);
      Plan.Claim(F.Id, D);
    }
    if constexpr (BaseIsPlanned()) Base::ClaimFieldSteps(Plan);
  }

 private:
  // Whether the class lists Id in ReadInPlaceIds().
  static bool ReadsInPlace(int32_t Id) {
    if constexpr (requires { Derived::ReadInPlaceIds(); }) {
      const std::span<const int32_t> Ids = Derived::ReadInPlaceIds();
      return std::find(Ids.begin(), Ids.end(), Id) != Ids.end();
    } else {
      return false;
    }
  }

  // Whether the class overrides DefineField.
  static constexpr bool OwnDefine() {
    using TOwnDefine = void (TCatalogRecord::*)(int32_t, TCatalogVarData&, bool);
    return !std::is_same_v<decltype(&Derived::DefineField), TOwnDefine>;
  }

  // Whether the base is a record class whose DefineField is its record level's or its own
  // (which lists its ids): then its ids are claimed as it describes them. Otherwise they take
  // the DefineField route.
  static constexpr bool BaseIsPlanned() {
    if constexpr (requires { typename Base::TRecordLevel; }) {
      using TLevel = typename Base::TRecordLevel;
      using TLevelClass = typename TLevel::TRecordClass;
      using TDefine = decltype(&Base::DefineField);
      return std::is_same_v<TDefine, void (TLevel::*)(int32_t, TCatalogVarData&, bool)> ||
             std::is_same_v<TDefine, void (TLevelClass::*)(int32_t, TCatalogVarData&, bool)>;
    } else {
      return false;
    }
  }

  TFieldPlan BuildPlan() {
    const Derived* Self = static_cast<Derived*>(this);
    const TCatalogBaseItem* Item = Self;
    const auto ItemAt =
        static_cast<size_t>(reinterpret_cast<const char*>(Item) - reinterpret_cast<const char*>(Self));
    TFieldPlan Plan(Item, sizeof(Derived) - ItemAt);
    ClaimFieldSteps(Plan);
    Plan.Finish([this](int32_t Id) { return this->Lacks(Id); });
    Plan.SetWalk(RecordFieldIds());
    return Plan;
  }

  // Worked out on the first record of the class to be cleared.
  const TClearPlan& ClearSteps() {
    static const TClearPlan Plan = [this] {
      Derived& Self = static_cast<Derived&>(*this);
      TClearPlan Out;
      for (const Field& F : Derived::Fields().All()) {
        TCatalogVarData D;
        if (F.Clear.Kind != TFieldKind::None) F.Define(Self, D);
        Out.Add(F.Clear, D, &Self, sizeof(Derived));
      }
      Out.Finish();
      return Out;
    }();
    return Plan;
  }

  std::span<const int32_t> BaseFieldIds() const {
    if constexpr (std::is_same_v<Base, TCatalogItem> || std::is_same_v<Base, TCatalogBaseItem>)
      return {};
    else if constexpr (requires(const Base& B) { B.RecordFieldIds(); })
      return Base::RecordFieldIds();
    else
      return Base::FieldIds();
  }

 public:
  // A class made from this one that is not a TCatalogRecord may describe ids of its own, so it
  // walks every id unless it says that it adds none (by returning RecordFieldIds()).
  std::span<const int32_t> FieldIds() const override {
    if (typeid(*this) != typeid(Derived)) return TCatalogBaseItem::EveryFieldId();
    return RecordFieldIds();
  }

  // The ids of the table, of the class's own DefineField and of its bases, ascending; the same
  // for every object of the class.
  std::span<const int32_t> RecordFieldIds() const {
    constexpr bool Listed = requires { Derived::OwnFieldIds(); };
    static_assert(!OwnDefine() || Listed,
                  "a record class with its own DefineField lists its ids in OwnFieldIds()");
    static const std::vector<int32_t> Ids = [this] {
      std::span<const int32_t> Own;
      if constexpr (Listed) Own = Derived::OwnFieldIds();
      return MergeFieldIds({Derived::Fields().Ids(), Own, BaseFieldIds()});
    }();
    return Ids;
  }

  // Field declarations for the table.
  static Field IntField(int32_t Id, int32_t Derived::*M, int32_t Default) {
    return {Id, [M, Default](Derived& R, TCatalogVarData& D) { D.SetInteger(&(R.*M), Default); },
            [M, Default](Derived& R) { R.*M = Default; }, TFieldClear::Int(Default)};
  }
  static Field BoolField(int32_t Id, bool Derived::*M, bool Default) {
    return {Id, [M, Default](Derived& R, TCatalogVarData& D) { D.SetBoolean(&(R.*M), Default); },
            [M, Default](Derived& R) { R.*M = Default; }, TFieldClear::Bool(Default)};
  }
  static Field RealField(int32_t Id, double Derived::*M, double Default) {
    return {Id, [M, Default](Derived& R, TCatalogVarData& D) { D.SetDouble(&(R.*M), Default); },
            [M, Default](Derived& R) { R.*M = Default; }, TFieldClear::Double(Default)};
  }
  static Field StrField(int32_t Id, std::string Derived::*M, TEmpty Empty) {
    const bool Skip = Empty == TEmpty::Skip;
    return {Id, [M, Skip](Derived& R, TCatalogVarData& D) { D.SetString(&(R.*M), Skip); },
            [M](Derived& R) { (R.*M).clear(); }, TFieldClear::Text({})};
  }
  // A sized block; cleared to empty.
  template <class T>
  static Field BlockField(int32_t Id, std::vector<T> Derived::*M) {
    return {Id, [M](Derived& R, TCatalogVarData& D) { D.SetSizedBlock(&(R.*M)); },
            [M](Derived& R) { (R.*M).clear(); }, TFieldClear::Empty()};
  }
  // A fixed block: any trivially copyable member (std::array, a plain struct), sizeof bytes.
  template <class T>
  static Field FixedField(int32_t Id, T Derived::*M, T Default = T{}) {
    return {Id, [M](Derived& R, TCatalogVarData& D) { D.SetFixedBlock(&(R.*M)); },
            [M, Default](Derived& R) { R.*M = Default; }, TFieldClear::Fixed(Default)};
  }
  template <class L>
  static Field ListField(int32_t Id, L Derived::*M) {
    static_assert(std::is_base_of_v<TCatalog, L>, "a nested list is a TCatalog");
    return {Id, [M](Derived& R, TCatalogVarData& D) { D.SetList(&(R.*M)); },
            [M](Derived& R) { (R.*M).Clear(); }};
  }
  template <class C>
  static Field RecordField(int32_t Id, C Derived::*M) {
    static_assert(std::is_base_of_v<TCatalogBaseItem, C>, "a nested record is a TCatalogBaseItem");
    return {Id, [M](Derived& R, TCatalogVarData& D) { D.SetRecord(&(R.*M)); },
            [M](Derived& R) { (R.*M).Clear(); }};
  }
};
