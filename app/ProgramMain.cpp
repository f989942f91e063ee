/*
 * Starts either program: it records the edition and the executable's path, installs SDL video and
 * audio, runs the edition's program on the command-line arguments, then uninstalls the platform
 * and returns the program's status.
 */
#include "app/ProgramMain.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "platform/ErrorLine.h"
#include "platform/Folders.h"
#include "platform/ProgramPath.h"
#include "platform/sdl/Sdl.h"
#include "platform/sdl/SdlAudio.h"
#include "prime/PrimeProgram.h"

int ProgramMain(TEdition Edition, int Argc, char** Argv) {
  SetEdition(Edition);
  platform::SetProgramPath(platform::ProgramFilePath(Argc > 0 ? Argv[0] : nullptr));
  try {
    platform::sdl::InstallSdl();
    platform::InstallAudio(platform::sdl::CreateSdlAudio());
  } catch (const std::exception& E) {
    platform::PrintErrorLine(std::string(EditionInfo().ProductName) + ": " + E.what());
    return 1;
  }
  // Skips Argv[0], the program's own path. When Argc is 0 the range is empty.
  const std::vector<std::string> Args(Argv + (Argc > 0 ? 1 : 0), Argv + Argc);
  const int Status = RunEditionProgram(platform::ProgramPath(), Args);
  platform::UninstallAll();
  return Status;
}
