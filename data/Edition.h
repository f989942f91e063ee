// The two editions built from this tree. The program's main picks one at start; everything
// that differs by edition (file magics, registry key, message texts, limits) reads it here.
#pragma once
#include <string>

enum class TEdition { Nova, Prime };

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
};

void SetEdition(TEdition E);
TEdition Edition();
const TEditionInfo& EditionInfo();
const TEditionInfo& EditionInfo(TEdition E);
