#include "data/LD_EventCommand.h"

#include <algorithm>
#include <array>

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
static_assert(Ascending(), "the command table is searched by code: keep it ascending and free of repeats");

}  // namespace

std::span<const TLcfCommandInfo> LcfCommands() { return Commands; }

const TLcfCommandInfo* FindLcfCommand(int32_t Code) {
  const auto* It = std::lower_bound(std::begin(Commands), std::end(Commands), Code,
                                    [](const TLcfCommandInfo& C, int32_t V) { return C.Code < V; });
  return It != std::end(Commands) && It->Code == Code ? It : nullptr;
}
