// Arbitrary bytes as a save file, with and without the magic in front: the game state owner
// reads them whole and header-only. A load either succeeds or raises, and a failed one leaves the
// game as it was; a header-only read touches nothing but the header; what loads writes back to
// bytes that load to the same.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <vector>

#include "data/CatalogStream.h"
#include "data/LD_Folder.h"
#include "game/SaveData.h"
#include "media/Chorale.h"
#include "platform/Audio.h"
#include "platform/headless/Headless.h"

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

// The game state, made once: an empty game folder, headless output.
TLcfgSaveData& State() {
  static TLcfgSaveData* Save = [] {
    platform::headless::InstallHeadless();
    platform::headless::InstallHeadlessAudio();
    const auto Folder = std::filesystem::temp_directory_path() / "kavren-fuzz-save";
    std::filesystem::create_directories(Folder);
    SetGameFolder(Folder.string() + "/");
    ChoraleCreate();
    return new TLcfgSaveData();
  }();
  return *Save;
}

// Reads Bytes as the file routine does; true when they loaded.
bool Load(TLcfgSaveData& Save, std::span<const uint8_t> Bytes) {
  Save.HeaderOnly = false;
  Save.ResetAll();
  try {
    TByteReader R(Bytes);
    Save.ReadStream(R);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void Check(std::span<const uint8_t> Bytes) {
  TLcfgSaveData& Save = State();
  Save.ResetAll();
  const std::vector<uint8_t> Fresh = Written(Save);

  // Header only: every chunk but the header stays as it was.
  Save.HeaderOnly = true;
  try {
    TByteReader R(Bytes);
    Save.ReadStream(R);
  } catch (const std::exception&) {
  }
  Save.HeaderOnly = false;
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
