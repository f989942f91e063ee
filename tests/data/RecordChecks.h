// Checks shared by the record tests: a record's integer and boolean chunks against a table of
// ids and defaults written out from the record layouts.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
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

// The writer walks only the ids a record lists in FieldIds(): no id outside them may describe a
// field, in this record or in any record or list nested in it, or a saved file would lose it.
inline void CheckListedIds(TCatalog& List, const std::string& Where);
inline void CheckListedIds(TCatalogBaseItem& Record, const std::string& Where) {
  const std::span<const int32_t> Listed = Record.FieldIds();
  EXPECT_TRUE(std::is_sorted(Listed.begin(), Listed.end())) << Where;
  for (int32_t Id = 1; Id <= TCatalogBaseItem::MaxFieldId; ++Id) {
    TCatalogVarData D;
    Record.DefineField(Id, D, false);
    const std::string Here = Where + "/" + typeid(Record).name() + ":" + std::to_string(Id);
    if (!std::binary_search(Listed.begin(), Listed.end(), Id)) {
      EXPECT_EQ(D.Kind, TFieldKind::None) << Here << " describes a field but is not listed";
      continue;
    }
    if (D.Kind == TFieldKind::List) CheckListedIds(*D.ListData, Here);
    if (D.Kind == TFieldKind::Record) CheckListedIds(*D.RecordData, Here);
  }
}
inline void CheckListedIds(TCatalog& List, const std::string& Where) {
  for (int32_t I = 0; I < List.Count(); ++I)
    CheckListedIds(*List.Items(I), Where + "[" + std::to_string(I) + "]");
}

}  // namespace hand
