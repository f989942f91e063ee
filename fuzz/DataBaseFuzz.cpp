// Arbitrary bytes as a database file, as they come and behind a valid header: the read error is
// the only way out, and whatever loads writes and loads again.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "data/LD_DataBase.h"

namespace {

bool Parse(TLcfDataBase& Db, std::span<const uint8_t> Bytes) {
  TByteReader R(Bytes);
  try {
    Db.ParseStream(R);
    return true;
  } catch (const EReadError&) {
    return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static TLcfDataBase Db;
  Parse(Db, std::span<const uint8_t>(Data, Size));

  std::vector<uint8_t> File = {11, 'X', 'O', 'F', 'E', 'K', 'J', 'J', 'R', 'V', 'L', 'L'};
  File.insert(File.end(), Data, Data + Size);
  Db.Reset();
  if (!Parse(Db, File)) return 0;
  TByteWriter W;
  Db.SaveToStream(W);
  Db.Reset();
  if (!Parse(Db, W.Bytes())) __builtin_trap();
  return 0;
}
