// The interpreter's dispatch: for each code of the command table, how the message window holds
// it back and the handler that runs it.
#pragma once
#include <cstdint>

#include "data/LD_EventCommand.h"
#include "game/LGD_Scripter.h"

struct TCommandDispatch {
  int32_t Code;
  TLcfCommandWait Wait;
  // Null for the lines that are only passed over (markers, and the end of the list, which the
  // step handles itself).
  TLcfgBaseScripter::THandler Handler;
};

// The entry of a code of the command table; null for any other code.
const TCommandDispatch* FindDispatch(int32_t Code);
