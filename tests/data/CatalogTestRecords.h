// Record classes with every field kind, shared by the catalog tests and the fuzz target.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/Catalog.h"

namespace catalogtest {

// Record with an integer chunk 1 that defaults to 0 and a string chunk 2 that is left out when
// empty; it is the item type of the list field of TAll.
class TInner : public TCatalogRecord<TInner> {
 public:
  using TCatalogRecord::TCatalogRecord;
  int32_t A;
  std::string S;
  // The function-local static table is built once, on the first call, and returned by reference;
  // each entry pairs a chunk id with a member pointer and, where given, a default or an
  // empty-string rule.
  static const TFieldTable<TInner>& Fields() {
    static const TFieldTable<TInner> Table = {
        IntField(1, &TInner::A, 0),
        StrField(2, &TInner::S, TEmpty::Skip),
    };
    return Table;
  }
};

// Unlike the other two records it names TCatalogBaseItem as its base and takes no inherited
// constructors; TAll holds one as its chunk 7 record field, with X defaulting to 7.
class TNested : public TCatalogRecord<TNested, TCatalogBaseItem> {
 public:
  int32_t X;
  static const TFieldTable<TNested>& Fields() {
    static const TFieldTable<TNested> Table = {IntField(1, &TNested::X, 7)};
    return Table;
  }
};

class TAll : public TCatalogRecord<TAll> {
 public:
  using TCatalogRecord::TCatalogRecord;
  int32_t Number;
  std::array<uint8_t, 4> Fixed;
  std::vector<int16_t> Sized;
  std::string Name;  // left out when empty
  std::string Note;  // written when empty
  TCatalogOf<TInner> Inner;
  TNested Nested;
  bool Flag;
  double Ratio;
  // Chunks 1 to 9 follow the member order with one field of each kind; the integer, boolean and
  // real fields default to 5, true and 1.5 rather than zero.
  static const TFieldTable<TAll>& Fields() {
    static const TFieldTable<TAll> Table = {
        IntField(1, &TAll::Number, 5),
        FixedField(2, &TAll::Fixed),
        BlockField(3, &TAll::Sized),
        StrField(4, &TAll::Name, TEmpty::Skip),
        StrField(5, &TAll::Note, TEmpty::Write),
        ListField(6, &TAll::Inner),
        RecordField(7, &TAll::Nested),
        BoolField(8, &TAll::Flag, true),
        RealField(9, &TAll::Ratio, 1.5),
    };
    return Table;
  }
};

}  // namespace catalogtest
