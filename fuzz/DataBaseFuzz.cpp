// Arbitrary bytes as a database file of either edition, as they come and behind that edition's
// valid header: the read error is the only way out, and whatever loads writes and loads again.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "data/Edition.h"
#include "data/LD_DataBase.h"
#include "fuzz/FuzzEntry.h"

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
  const std::span<const uint8_t> Bytes(Data, Size);
  // Each edition reads its own header, and its own tables.
  for (const TEdition E : {TEdition::Nova, TEdition::Prime}) {
    SetEdition(E);
    Parse(Db, Bytes);

    TByteWriter File;
    WriteVarString(File, EditionInfo().DatabaseHeader);
    File.WriteBytes(Bytes);
    Db.Reset();
    if (!Parse(Db, File.Bytes())) continue;
    TByteWriter W;
    Db.SaveToStream(W);
    Db.Reset();
    if (!Parse(Db, W.Bytes())) __builtin_trap();
  }
  return 0;
}
