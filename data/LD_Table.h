// What every database table shares: the getter that raises the table's own message for a
// missing entry, and the field builders the record tables use beyond the catalog's own.
#pragma once
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "data/Catalog.h"
#include "data/Edition.h"
#include "data/FailedFile.h"

// A missing database entry. Carries the table's message in the running edition's language; the
// data file that named the entry adds itself as the error passes (LD_DataFile.h, NameDataFile).
class ELcfTableError : public std::runtime_error, public TFailedFile {
 public:
  explicit ELcfTableError(const std::string& Message) : std::runtime_error(Message) {}
};

// A list table of T whose getters raise the message Message of the edition's table messages.
template <class T, const char* TTableMessages::*Message>
class TLcfTable : public TCatalogOf<T> {
 public:
  T* ItemById(int32_t Id) const {
    if (T* Item = this->Find(Id)) return Item;
    throw ELcfTableError(EditionInfo().Tables.*Message);
  }
  // Index is 0-based.
  T* ItemAt(int32_t Index) const {
    if (T* Item = this->Items(Index)) return Item;
    throw ELcfTableError(EditionInfo().Tables.*Message);
  }
};

// A list whose ItemAt answers null outside instead of raising.
template <class T>
class TLcfPlainList : public TCatalogOf<T> {
 public:
  T* ItemAt(int32_t Index) const { return this->Items(Index); }
};

// Leaves List holding items 1..N at their defaults. Items already numbered 1..N are cleared in
// place rather than made afresh, since records are cleared again before every load.
inline void ResetList(TCatalog& List, int32_t N) {
  bool Dense = List.Count() == N;
  for (int32_t I = 0; Dense && I < N; ++I) Dense = List.Items(I)->Id() == I + 1;
  if (!Dense) {
    List.SetCount(N);
    return;
  }
  for (int32_t I = 0; I < N; ++I) List.Items(I)->Clear();
}

namespace lcffield {

// A nested list whose default is N items at their defaults.
template <class R, class L>
TFieldDef<R> ListOf(int32_t Id, L R::*M, int32_t N) {
  return {Id, [M](R& Rec, TCatalogVarData& D) { D.SetList(&(Rec.*M)); },
          [M, N](R& Rec) { ResetList(Rec.*M, N); }};
}

// A string whose default is not empty.
template <class R>
TFieldDef<R> StrDefault(int32_t Id, std::string R::*M, TEmpty Empty, const char* Default) {
  const bool Skip = Empty == TEmpty::Skip;
  return {Id, [M, Skip](R& Rec, TCatalogVarData& D) { D.SetString(&(Rec.*M), Skip); },
          [M, Default](R& Rec) { Rec.*M = Default; }, TFieldClear::Text(Default)};
}

// An integer whose value after Clear differs from the value the writer leaves out.
template <class R>
TFieldDef<R> IntCleared(int32_t Id, int32_t R::*M, int32_t Omitted, int32_t Cleared) {
  return {Id, [M, Omitted](R& Rec, TCatalogVarData& D) { D.SetInteger(&(Rec.*M), Omitted); },
          [M, Cleared](R& Rec) { Rec.*M = Cleared; }, TFieldClear::Int(Cleared)};
}

// An integer cleared to Cleared and written whatever its value: for a chunk that reads as Cleared
// when absent, while files leave it out at another value, which would otherwise read back as
// Cleared.
template <class R>
TFieldDef<R> IntWrittenAlways(int32_t Id, int32_t R::*M, int32_t Cleared) {
  return {Id, [M](R& Rec, TCatalogVarData& D) { D.SetIntegerWrittenAlways(&(Rec.*M)); },
          [M, Cleared](R& Rec) { Rec.*M = Cleared; }, TFieldClear::Int(Cleared)};
}

// Element I of an array member as an integer, boolean, one-byte block or nested record chunk.
template <class R, size_t N>
TFieldDef<R> IntAt(int32_t Id, std::array<int32_t, N> R::*M, size_t I, int32_t Default) {
  return {Id, [M, I, Default](R& Rec, TCatalogVarData& D) { D.SetInteger(&(Rec.*M)[I], Default); },
          [M, I, Default](R& Rec) { (Rec.*M)[I] = Default; }, TFieldClear::Int(Default)};
}
// Element I of an array member as an integer cleared to Cleared and written whatever its value.
template <class R, size_t N>
TFieldDef<R> IntAtWrittenAlways(int32_t Id, std::array<int32_t, N> R::*M, size_t I, int32_t Cleared) {
  return {Id, [M, I](R& Rec, TCatalogVarData& D) { D.SetIntegerWrittenAlways(&(Rec.*M)[I]); },
          [M, I, Cleared](R& Rec) { (Rec.*M)[I] = Cleared; }, TFieldClear::Int(Cleared)};
}
template <class R, size_t N>
TFieldDef<R> BoolAt(int32_t Id, std::array<bool, N> R::*M, size_t I, bool Default) {
  return {Id, [M, I, Default](R& Rec, TCatalogVarData& D) { D.SetBoolean(&(Rec.*M)[I], Default); },
          [M, I, Default](R& Rec) { (Rec.*M)[I] = Default; }, TFieldClear::Bool(Default)};
}
template <class R, size_t N>
TFieldDef<R> ByteAt(int32_t Id, std::array<uint8_t, N> R::*M, size_t I, uint8_t Default) {
  return {Id, [M, I](R& Rec, TCatalogVarData& D) { D.SetFixedBlock(&(Rec.*M)[I]); },
          [M, I, Default](R& Rec) { (Rec.*M)[I] = Default; }, TFieldClear::Fixed(Default)};
}
template <class R, class C, size_t N>
TFieldDef<R> RecordAt(int32_t Id, std::array<C, N> R::*M, size_t I) {
  return {Id, [M, I](R& Rec, TCatalogVarData& D) { D.SetRecord(&(Rec.*M)[I]); },
          [M, I](R& Rec) { (Rec.*M)[I].Clear(); }};
}
template <class R, size_t N>
TFieldDef<R> StrAt(int32_t Id, std::array<std::string, N> R::*M, size_t I, TEmpty Empty) {
  const bool Skip = Empty == TEmpty::Skip;
  return {Id, [M, I, Skip](R& Rec, TCatalogVarData& D) { D.SetString(&(Rec.*M)[I], Skip); },
          [M, I](R& Rec) { (Rec.*M)[I].clear(); }, TFieldClear::Text({})};
}

}  // namespace lcffield
