// Arbitrary bytes as a record with every field kind and as a list of such records: the read
// error is the only way out, and whatever loads writes back to bytes that load to the same.
#include <cstddef>
#include <cstdint>
#include <span>

#include "data/Catalog.h"
#include "fuzz/FuzzEntry.h"
#include "tests/data/CatalogTestRecords.h"

namespace {

template <class T>
std::vector<uint8_t> Save(T& Object) {
  TByteWriter W;
  Object.SaveToStream(W);
  return W.Take();
}

template <class T>
void LoadAndCheck(T& Object, std::span<const uint8_t> Bytes, bool EndClosesRecord) {
  TByteReader R(Bytes);
  R.SetEndClosesRecord(EndClosesRecord);
  try {
    Object.LoadFromStream(R);
  } catch (const EReadError&) {
    return;
  }
  const auto Once = Save(Object);
  TByteReader Again(Once);
  Object.LoadFromStream(Again);
  if (Save(Object) != Once) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::span<const uint8_t> Bytes(Data, Size);
  catalogtest::TAll Record(1);
  LoadAndCheck(Record, Bytes, false);
  LoadAndCheck(Record, Bytes, true);
  TCatalogOf<catalogtest::TAll> List;
  LoadAndCheck(List, Bytes, false);
  return 0;
}
