#include "app/ProgramMain.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "platform/ProgramPath.h"
#include "platform/sdl/Sdl.h"
#include "scenes/GameMain.h"

int ProgramMain(TEdition Edition, int Argc, char** Argv) {
  SetEdition(Edition);
  try {
    platform::sdl::InstallSdl();
  } catch (const std::exception& E) {
    std::fprintf(stderr, "%s: %s\n", EditionInfo().ProductName, E.what());
    return 1;
  }
  const std::vector<std::string> Args(Argv + (Argc > 0 ? 1 : 0), Argv + Argc);
  const int Status = RunProgram(platform::ProgramFilePath(Argc > 0 ? Argv[0] : nullptr), Args);
  platform::Install(nullptr);
  return Status;
}
