// Ranks and flags by 1-based id: a count chunk followed by a block of one byte per entry.
#pragma once
#include <cstdint>
#include <limits>
#include <vector>

#include "data/Catalog.h"

class TLcfByteArray {
 public:
  // No limit on the entries written.
  static constexpr int32_t Unlimited = std::numeric_limits<int32_t>::max();

  // Default: the value of an id outside the stored entries and of entries added by growing.
  // Trim: writing leaves out trailing entries equal to Default.
  explicit TLcfByteArray(uint8_t Default, bool Trim) : FDefault(Default), FTrim(Trim) {}

  std::vector<uint8_t> Values;

  uint8_t Default() const { return FDefault; }
  int32_t Count() const { return static_cast<int32_t>(Values.size()); }
  uint8_t At(int32_t Id) const {
    return Id >= 1 && Id <= Count() ? Values[static_cast<size_t>(Id - 1)] : FDefault;
  }
  void SetCount(int32_t N) { Values.resize(static_cast<size_t>(N < 0 ? 0 : N), FDefault); }
  void Clear() { Values.clear(); }

  // The two chunks. The stored count is not trusted: the block alone says how many entries
  // there are, and the count written is the block's. Limit caps the entries written (the size
  // of the table whose ids index the array); the record itself is never changed by writing.
  void DefineCount(TCatalogVarData& D, bool Reading, int32_t Limit);
  void DefineBlock(TCatalogVarData& D, bool Reading, int32_t Limit);

 private:
  int32_t WrittenCount(int32_t Limit) const;

  uint8_t FDefault;
  bool FTrim;
  int32_t FCount = 0;
  std::vector<uint8_t> FWritten;
};

// The four rank chunks of actors, classes and enemies from First on: condition-rank count and
// block, then attribute-rank count and block. False for any other id.
bool DefineRankChunks(int32_t Id, int32_t First, TCatalogVarData& D, bool Reading,
                      TLcfByteArray& ConditionRanks, TLcfByteArray& AttributeRanks);
