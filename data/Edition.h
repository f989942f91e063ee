// The two editions built from this tree. The program's main picks one at start; everything
// that differs by edition (file magics, registry key, message texts, limits) reads it here.
#pragma once
#include <cstdint>
#include <span>
#include <string>

enum class TEdition { Nova, Prime };

// Messages of the database table getters for a missing entry.
struct TTableMessages {
  const char* Player;
  const char* Skill;
  const char* Item;
  const char* Monster;
  const char* MonGroup;
  const char* Ground;
  const char* Attrib;
  const char* Status;
  const char* Animation;
  const char* Switch;
  const char* Variable;
  const char* CommonEvent;
  const char* Job;
  const char* BattleCMD;
  const char* CBAData;
  const char* CBAWeapon;
  const char* BattleMyCharacter;
  const char* Animation2;
  const char* Event;
  const char* EventPage;
  // An event call beyond the interpreter's frame limit.
  const char* EventCall;
};

struct TEditionInfo {
  const char* ProductName;     // caption of the start-up message boxes
  const char* TestPlayWord;    // argument 1 that starts a test play
  const char* DatabaseHeader;  // "KAVREN.ldb"
  const char* MapTreeHeader;   // "KAVREN.lmt"
  const char* MapUnitHeader;   // "Map%.4d.lmu"
  const char* RegistryKey;     // holds "RuntimePackagePath"
  bool RegistryWritable;       // the older edition only reads its key
  const char* ReadError;       // a data file whose header or contents are bad
  const char* RtpMissing;      // no runtime package folder and no FullPackageFlag
  const char* BadTroop;        // a battle-test argument that is not a number
  const char* BadChipSet;      // a tile set id that the database does not hold
  const char* BadMap;          // a map tree entry that does not exist
  TTableMessages Tables;
  const char* ProgramName;  // the program that plays this edition's games
};

// A closed run of chunk ids.
struct TChunkIdRun {
  int32_t First, Last;
};

// True when Id lies in one of Runs.
inline bool ChunkIdIn(std::span<const TChunkIdRun> Runs, int32_t Id) {
  for (const TChunkIdRun& R : Runs)
    if (Id >= R.First && Id <= R.Last) return true;
  return false;
}

namespace edition_internal {
extern TEdition Current;
}  // namespace edition_internal

void SetEdition(TEdition E);
// Asked for every chunk read or written, so read in place.
inline TEdition Edition() { return edition_internal::Current; }
// The older edition's rules hold: its limits, formulas, formats and conditions.
inline bool PrimeRules() { return Edition() == TEdition::Prime; }
const TEditionInfo& EditionInfo();
const TEditionInfo& EditionInfo(TEdition E);
