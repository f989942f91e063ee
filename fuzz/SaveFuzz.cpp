// Arbitrary bytes as a save file, with and without the magic in front: the game state owner
// reads them whole and header-only. A load either succeeds or raises, and a failed one leaves the
// game as it was; a header-only read touches nothing but the header; what loads writes back to
// bytes that load to the same. The saves load into the game in the folder KAVREN_FUZZ_GAME
// names, so that a save of that game finds its database and the maps its hero stands on; without
// it, into an empty game folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <stdexcept>
#include <vector>

#include "data/CatalogStream.h"
#include "fuzz/FuzzEntry.h"
#include "fuzz/FuzzGame.h"
#include "game/LGD_Party.h"
#include "game/SaveData.h"

namespace {

std::vector<uint8_t> WithMagic(std::span<const uint8_t> Bytes) {
  TByteWriter W;
  WriteVarString(W, TLcfgSaveData::Magic);
  W.WriteBytes(Bytes);
  return W.Take();
}

std::vector<uint8_t> Written(TLcfgSaveData& Save) {
  TByteWriter W;
  Save.WriteStream(W);
  return W.Take();
}

// The game state, made once.
TLcfgSaveData& State() {
  static TLcfgSaveData* Save = [] {
    const char* Game = std::getenv("KAVREN_FUZZ_GAME");
    OpenFuzzGame(Game ? Game : "");
    return new TLcfgSaveData();
  }();
  return *Save;
}

// Reads Bytes as the file routine does; true when they loaded. A hero on no map is as bad a save
// as one that cannot be read, for the file routine as here.
bool Load(TLcfgSaveData& Save, std::span<const uint8_t> Bytes) {
  Save.ResetAll();
  try {
    TByteReader R(Bytes);
    Save.ReadStream(R);
    return LcfgParty->MapId != 0;
  } catch (const std::exception&) {
    return false;
  }
}

void Check(std::span<const uint8_t> Bytes) {
  TLcfgSaveData& Save = State();
  Save.ResetAll();
  const std::vector<uint8_t> Fresh = Written(Save);

  // Header only: every chunk but the header stays as it was, and nothing is read past the file.
  Save.ReadHeaderFrom(Bytes.size(), [&](uint64_t Offset, size_t Count, std::vector<uint8_t>& Out) {
    if (Offset > Bytes.size() || Count > Bytes.size() - Offset) __builtin_trap();
    Out.assign(Bytes.begin() + long(Offset), Bytes.begin() + long(Offset + Count));
    return true;
  });
  LcfgSaveHeader->Clear();
  if (Written(Save) != Fresh) __builtin_trap();

  if (!Load(Save, Bytes)) return;
  const std::vector<uint8_t> Once = Written(Save);
  if (!Load(Save, Once)) __builtin_trap();
  if (Written(Save) != Once) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::span<const uint8_t> Bytes(Data, Size);
  Check(Bytes);
  Check(WithMagic(Bytes));
  return 0;
}
