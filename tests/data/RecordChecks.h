// Checks shared by the record tests: a record's integer and boolean chunks against a table of
// ids and defaults written out from the record layouts.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "data/Catalog.h"
#include "tests/data/HandBytes.h"

namespace hand {

struct TDefaults {
  std::vector<std::pair<uint32_t, int32_t>> Ints;
  std::vector<std::pair<uint32_t, bool>> Bools;
};

inline bool Contains(const Bytes& Haystack, const Bytes& Needle) {
  return std::search(Haystack.begin(), Haystack.end(), Needle.begin(), Needle.end()) != Haystack.end();
}

// Each listed chunk, written by hand with its default, loads to a record that saves as a cleared
// one does; written with another value, it loads and comes back out unchanged.
template <class T>
void CheckDefaults(const TDefaults& D, int32_t Id = 1) {
  const Bytes Cleared = ClearedBytes<T>(Id);
  for (const auto& [Chunk, Default] : D.Ints) {
    SCOPED_TRACE("integer chunk " + std::to_string(Chunk));
    auto R = Loaded<T>(Int(Chunk, Default) + End, Id);
    EXPECT_EQ(Save(*R), Cleared);
    const Bytes Other = Int(Chunk, Default + 7);
    R = Loaded<T>(Other + End, Id);
    EXPECT_TRUE(Contains(Save(*R), Other));
  }
  for (const auto& [Chunk, Default] : D.Bools) {
    SCOPED_TRACE("boolean chunk " + std::to_string(Chunk));
    auto R = Loaded<T>(Bool(Chunk, Default) + End, Id);
    EXPECT_EQ(Save(*R), Cleared);
    const Bytes Other = Bool(Chunk, !Default);
    R = Loaded<T>(Other + End, Id);
    EXPECT_TRUE(Contains(Save(*R), Other));
  }
}

// A listed id's step in the record's plan, which the reader and writer take instead of
// DefineField (an id without one goes through DefineField): a field reached in place is the very
// field, kind and default that DefineField describes, read or written; a passed-over id is one
// the record lacks.
inline void CheckPlanStep(TCatalogBaseItem& Record, int32_t Id, const std::string& Here) {
  const TFieldPlan* Plan = Record.FieldPlan();
  const TFieldStep* Step = Plan ? Plan->Find(Id) : nullptr;
  if (!Step) return;
  EXPECT_EQ(Step->Route == TFieldRoute::Lacked, Record.Lacks(Id)) << Here;
  EXPECT_EQ(Step->ReadRoute == TFieldRoute::Lacked, Record.Lacks(Id)) << Here;
  const char* Start = reinterpret_cast<const char*>(&Record);
  for (const bool Reading : {false, true}) {
    // A field the reader alone takes in place needs no default.
    const TFieldRoute Route = Reading ? Step->ReadRoute : Step->Route;
    if (Route != TFieldRoute::Direct) continue;
    TCatalogVarData D;
    Record.DefineField(Id, D, Reading);
    const std::string As = Here + (Reading ? " read" : " written");
    ASSERT_EQ(D.Kind, Step->Kind) << As;
    const void* Field = D.Kind == TFieldKind::SizedBlock ? D.Block.Vector : D.Data;
    EXPECT_EQ(Field, Start + Step->Offset) << As;
    const bool Defaults = Step->Route == TFieldRoute::Direct;
    switch (D.Kind) {
      case TFieldKind::Integer:
        if (Defaults) {
          EXPECT_EQ(D.IntegerDefault, Step->IntegerDefault) << As;
          EXPECT_EQ(D.WrittenAlways, Step->WrittenAlways) << As;
        }
        break;
      case TFieldKind::Boolean:
        if (Defaults) {
          EXPECT_EQ(D.BooleanDefault, Step->BooleanDefault) << As;
        }
        break;
      case TFieldKind::Real:
        if (Defaults) {
          EXPECT_EQ(D.RealDefault, Step->RealDefault) << As;
        }
        break;
      case TFieldKind::String:
        if (Defaults) {
          EXPECT_EQ(D.SkipWhenEmpty, Step->SkipWhenEmpty) << As;
        }
        break;
      case TFieldKind::FixedBlock:
        EXPECT_EQ(D.Size, Step->Size) << As;
        break;
      case TFieldKind::SizedBlock:
        EXPECT_EQ(D.Block.Width, Step->Block.Width) << As;
        break;
      default:
        ADD_FAILURE() << As << " is reached in place but is not a plain field";
    }
  }
}

// The writer walks only the ids a record lists in FieldIds(): no id outside them may describe a
// field, in this record or in any record or list nested in it, or a saved file would lose it.
// The listed ids' plan steps agree with DefineField (see CheckPlanStep).
inline void CheckListedIds(TCatalog& List, const std::string& Where);
inline void CheckListedIds(TCatalogBaseItem& Record, const std::string& Where) {
  const std::span<const int32_t> Listed = Record.FieldIds();
  EXPECT_TRUE(std::is_sorted(Listed.begin(), Listed.end())) << Where;
  const TFieldPlan* Plan = Record.FieldPlan();
  for (int32_t Id = 1; Id <= TCatalogBaseItem::MaxFieldId; ++Id) {
    TCatalogVarData D;
    Record.DefineField(Id, D, false);
    const std::string Here = Where + "/" + typeid(Record).name() + ":" + std::to_string(Id);
    if (!std::binary_search(Listed.begin(), Listed.end(), Id)) {
      EXPECT_EQ(D.Kind, TFieldKind::None) << Here << " describes a field but is not listed";
      if (Plan) {
        EXPECT_EQ(Plan->Find(Id), nullptr) << Here << " has a plan step but is not listed";
      }
      continue;
    }
    CheckPlanStep(Record, Id, Here);
    if (D.Kind == TFieldKind::List) CheckListedIds(*D.ListData, Here);
    if (D.Kind == TFieldKind::Record) CheckListedIds(*D.RecordData, Here);
  }
}
inline void CheckListedIds(TCatalog& List, const std::string& Where) {
  for (int32_t I = 0; I < List.Count(); ++I)
    CheckListedIds(*List.Items(I), Where + "[" + std::to_string(I) + "]");
}

// Which chunks FillFields sets to a value other than their default; the others get their
// default, which a writer leaves out.
enum class TFill { Every, OddIds, EvenIds };

inline bool FillsOther(TFill Fill, int32_t Id) {
  return Fill == TFill::Every || (Id % 2 != 0) == (Fill == TFill::OddIds);
}

// Sets every chunk a record reads, and those of the records and of two items of each list
// nested in it, to a value other than its default where Fill says so, to its default elsewhere,
// so that a writer has every field to write or to leave out. Fixed and sized blocks get bytes of
// 0 and 1, which any field may hold, or all 0 and none at their defaults.
inline void FillFields(TCatalog& List, int Depth, TFill Fill = TFill::Every);
inline void FillFields(TCatalogBaseItem& Record, int Depth = 0, TFill Fill = TFill::Every) {
  for (const int32_t Id : Record.FieldIds()) {
    if (Record.Lacks(Id)) continue;
    TCatalogVarData D;
    Record.DefineField(Id, D, true);
    const bool Other = FillsOther(Fill, Id);
    switch (D.Kind) {
      case TFieldKind::Integer: {
        // The default plus one bit, by the id from the lowest to the sign: varints of one to five
        // groups, negative ones, and values whose other bytes agree with the default's.
        const auto From = static_cast<uint32_t>(D.IntegerDefault);
        *static_cast<int32_t*>(D.Data) = static_cast<int32_t>(Other ? From + (1u << (Id % 32)) : From);
        break;
      }
      case TFieldKind::Boolean:
        *static_cast<bool*>(D.Data) = Other != D.BooleanDefault;
        break;
      case TFieldKind::Real:
        *static_cast<double*>(D.Data) = Other ? D.RealDefault + 0.5 + Id : D.RealDefault;
        break;
      case TFieldKind::String:
        *static_cast<std::string*>(D.Data) = Other ? "text " + std::to_string(Id) : std::string();
        break;
      case TFieldKind::FixedBlock:
        for (int32_t K = 0; K < D.Size; ++K)
          static_cast<uint8_t*>(D.Data)[K] = Other && (K + Id) % 2 != 0 ? 1 : 0;
        break;
      case TFieldKind::SizedBlock: {
        D.Block.Resize(D.Block.Vector, Other ? 3 : 0);
        const std::span<uint8_t> B = D.Block.Bytes(D.Block.Vector);
        for (size_t K = 0; K < B.size(); ++K) B[K] = (K + static_cast<size_t>(Id)) % 2 != 0 ? 1 : 0;
        break;
      }
      case TFieldKind::List:
        if (Depth < 4) FillFields(*D.ListData, Depth + 1, Fill);
        break;
      case TFieldKind::Record:
        if (Depth < 4) FillFields(*D.RecordData, Depth + 1, Fill);
        break;
      default:
        break;
    }
  }
}
inline void FillFields(TCatalog& List, int Depth, TFill Fill) {
  for (int32_t Id = 1; Id <= 2; ++Id) List.FindOrCreate(Id);
  for (int32_t I = 0; I < std::min(List.Count(), 2); ++I) FillFields(*List.Items(I), Depth, Fill);
}

// What Object writes by the writer's route that reaches plain fields in place, and by the
// general one through DefineField.
template <class T>
std::pair<Bytes, Bytes> WrittenBothWays(T& Object) {
  std::pair<Bytes, Bytes> Out;
  for (const bool ByDefine : {false, true}) {
    TByteWriter W;
    W.SetWritesByDefine(ByDefine);
    Object.SaveToStream(W);
    (ByDefine ? Out.second : Out.first) = W.Take();
  }
  return Out;
}

// Sets the field a descriptor places to V, or (Check) expects it to hold V.
using TSetOrCheck = std::function<void(TCatalogVarData&, bool Check)>;
template <class T>
TSetOrCheck SetOrCheck(T V) {
  return [V](TCatalogVarData& F, bool Check) {
    T& Field = *static_cast<T*>(F.Data);
    if (Check) {
      EXPECT_EQ(Field, V);
    } else {
      Field = V;
    }
  };
}

// A record of class T numbered Id (when numbered) at its defaults, as a load starts from it.
template <class T, int32_t Id = 1>
std::unique_ptr<TCatalogBaseItem> Fresh() {
  return Loaded<T>(End, Id);
}

// Every integer, boolean and string chunk of the records Make gives (each fresh, as a load
// starts), set on its own to the value the writer leaves out, to the value an absent chunk reads
// as, or to an edge of its range, reads back as written, and the record then writes the same
// bytes again: the writer leaves a chunk out only at the value the reader puts in its place, by
// either route. Ids in Apart (worked out from other chunks, or kept within a range when read)
// have tests of their own.
inline void CheckEveryPlainValueReadsBack(const std::string& Name,
                                          const std::function<std::unique_ptr<TCatalogBaseItem>()>& Make,
                                          const std::vector<int32_t>& Apart = {}) {
  const std::unique_ptr<TCatalogBaseItem> Fresh = Make();
  for (const int32_t Id : Fresh->FieldIds()) {
    if (Fresh->Lacks(Id) || std::find(Apart.begin(), Apart.end(), Id) != Apart.end()) continue;
    TCatalogVarData D;
    Fresh->DefineField(Id, D, false);
    // Each value as a setter of the field and a check of the field read back.
    std::vector<std::pair<std::string, TSetOrCheck>> Values;
    if (D.Kind == TFieldKind::Integer) {
      std::vector<int32_t> Ints = {*static_cast<int32_t*>(D.Data), 0, 1, -1, INT32_MIN, INT32_MAX};
      if (!D.WrittenAlways) Ints.push_back(D.IntegerDefault);
      for (const int32_t V : Ints) Values.push_back({std::to_string(V), SetOrCheck(V)});
    } else if (D.Kind == TFieldKind::Boolean) {
      for (const bool V : {false, true}) Values.push_back({V ? "true" : "false", SetOrCheck(V)});
    } else if (D.Kind == TFieldKind::String) {
      for (const std::string& V : {std::string(), *static_cast<std::string*>(D.Data), std::string("x")})
        Values.push_back({"\"" + V + "\"", SetOrCheck(V)});
    }
    for (const auto& [Value, SetOrCheckIt] : Values) {
      SCOPED_TRACE(Name + " chunk " + std::to_string(Id) + " = " + Value);
      const std::unique_ptr<TCatalogBaseItem> Record = Make();
      TCatalogVarData F;
      Record->DefineField(Id, F, false);
      SetOrCheckIt(F, false);
      // The writer that reaches fields in place and the one that asks DefineField agree.
      const auto [Once, Asked] = WrittenBothWays(*Record);
      EXPECT_EQ(Once, Asked);
      const std::unique_ptr<TCatalogBaseItem> Again = Make();
      TByteReader R(Once);
      ASSERT_NO_THROW(Again->LoadFromStream(R));
      TCatalogVarData A;
      Again->DefineField(Id, A, false);
      SetOrCheckIt(A, true);
      TByteWriter Twice;
      Again->SaveToStream(Twice);
      EXPECT_EQ(Once, Twice.Bytes());
    }
  }
}

}  // namespace hand
