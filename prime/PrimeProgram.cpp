#include "prime/PrimeProgram.h"

#include <cstdio>

#include "data/Edition.h"
#include "data/LD_Folder.h"
#include "platform/Backend.h"
#include "prime/ChoraleLibrary.h"
#include "prime/LS_Battle.h"

namespace {

// The message keeps the library's name on the platform it was written for.
const char* const LibraryMissing = "Chorale.dll not found";

}  // namespace

int RunPrimeProgram(const std::string& ProgramPath, const std::vector<std::string>& Args,
                    const TProgramHooks* Hooks) {
  // Loaded at start-up, before the program block, and freed however the program ends.
  struct TLibraryScope {
    TLibraryScope() { LoadChoraleLibrary(""); }
    ~TLibraryScope() { FreeChoraleLibrary(); }
    TLibraryScope(const TLibraryScope&) = delete;
    TLibraryScope& operator=(const TLibraryScope&) = delete;
  } Library;
  if (!CheckRuntimePackage(ProgramPath)) return 1;
  if (!LoadChoraleLibrary(GetRuntimePackageFolder())) {
    platform::Current().GetApp().ShowMessage(EditionInfo().ProductName, LibraryMissing, false);
    return 1;
  }
  BindChorale(&ChoraleLibraryProcs());
  // The turn-based battle stands in slot 2 for as long as this program block runs.
  struct TBattleScope {
    TBattleScope() { EditionBattleScene = prime::MakeBattleScene; }
    ~TBattleScope() { EditionBattleScene = nullptr; }
    TBattleScope(const TBattleScope&) = delete;
    TBattleScope& operator=(const TBattleScope&) = delete;
  } Battle;
  return RunMainForm(ProgramPath, Args, Hooks);
}

int RunEditionProgram(const std::string& ProgramPath, const std::vector<std::string>& Args,
                      const TProgramHooks* Hooks) {
  struct TArchiveScope {
    TArchiveScope() { LoadArchiveLibrary(); }
    ~TArchiveScope() { FreeArchiveLibrary(); }
    TArchiveScope(const TArchiveScope&) = delete;
    TArchiveScope& operator=(const TArchiveScope&) = delete;
  } Archive;
  return PrimeRules() ? RunPrimeProgram(ProgramPath, Args, Hooks) : RunProgram(ProgramPath, Args, Hooks);
}
