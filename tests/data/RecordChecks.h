// Checks shared by the record tests: a record's integer and boolean chunks against a table of
// ids and defaults written out from the record layouts.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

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

}  // namespace hand
