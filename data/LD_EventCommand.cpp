/*
 * Builds the command lookup tables from the header's X lists. The newer edition's table is a
 * compile-time array that is checked to be strictly ascending. The older edition's table is
 * derived from it once, on first use, by dropping or reshaping the rows named in its layout list.
 * Every lookup binary-searches whichever table the edition selects.
 */
#include "data/LD_EventCommand.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

constexpr TLcfCommandInfo Commands[] = {
#define KAVREN_COMMAND_INFO(Name, Code, Wait, Args) {(Code), #Name, TLcfCommandWait::Wait, (Args)},
    KAVREN_EVENT_COMMANDS(KAVREN_COMMAND_INFO)
#undef KAVREN_COMMAND_INFO
};

constexpr bool Ascending() {
  for (size_t I = 1; I < std::size(Commands); ++I)
    if (Commands[I - 1].Code >= Commands[I].Code) return false;
  return true;
}
// If the table were not strictly ascending, the lower_bound in FindIn could miss a code, or return
// either of two rows that share a code.
static_assert(Ascending(), "the command table is searched by code: keep it ascending and free of repeats");

struct TPrimeLayout {
  int32_t Code;
  bool Known;
  const char* Args;
};

constexpr TPrimeLayout PrimeLayouts[] = {
#define KAVREN_PRIME_LAYOUT(Name, Known, Args) {Cmd##Name, (Known), (Args)},
    KAVREN_PRIME_COMMAND_LAYOUTS(KAVREN_PRIME_LAYOUT)
#undef KAVREN_PRIME_LAYOUT
};

// The newer table with the older edition's differences applied; stays ascending.
std::vector<TLcfCommandInfo> BuildPrimeCommands() {
  std::vector<TLcfCommandInfo> Out;
  for (const TLcfCommandInfo& C : Commands) {
    // This is a linear search, but it runs only once per command, while the static table is being
    // built.
    const auto* L = std::find_if(std::begin(PrimeLayouts), std::end(PrimeLayouts),
                                 [&C](const TPrimeLayout& P) { return P.Code == C.Code; });
    if (L == std::end(PrimeLayouts)) {
      Out.push_back(C);
    } else if (L->Known) {
      Out.push_back({C.Code, C.Name, C.Wait, L->Args});
    }
  }
  return Out;
}

const std::vector<TLcfCommandInfo>& PrimeCommands() {
  static const std::vector<TLcfCommandInfo> Table = BuildPrimeCommands();
  return Table;
}

const TLcfCommandInfo* FindIn(std::span<const TLcfCommandInfo> Table, int32_t Code) {
  const auto It = std::lower_bound(Table.begin(), Table.end(), Code,
                                   [](const TLcfCommandInfo& C, int32_t V) { return C.Code < V; });
  return It != Table.end() && It->Code == Code ? &*It : nullptr;
}

}  // namespace

std::span<const TLcfCommandInfo> LcfCommands() { return Commands; }

std::span<const TLcfCommandInfo> LcfCommands(TEdition E) {
  // Every edition other than Nova gets the reduced table.
  if (E == TEdition::Nova) return Commands;
  return PrimeCommands();
}

const TLcfCommandInfo* FindLcfCommand(int32_t Code, TEdition E) { return FindIn(LcfCommands(E), Code); }

const TLcfCommandInfo* FindLcfCommand(int32_t Code) { return FindIn(Commands, Code); }
