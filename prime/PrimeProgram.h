// The older edition's program block: its sound comes only from the outside audio library.
#pragma once
#include <string>
#include <vector>

#include "scenes/GameMain.h"

// Loads the audio library (the program's folder, then the system search), checks for the
// runtime package, tries the library again in the runtime package folder, and runs the main
// form with the audio procedure set bound to the library; without a library, the message
// "Chorale.dll not found" and status 1. The library is freed when the program ends.
int RunPrimeProgram(const std::string& ProgramPath, const std::vector<std::string>& Args,
                    const TProgramHooks* Hooks = nullptr);

// The program block of the running edition, with the archive library loaded around it.
int RunEditionProgram(const std::string& ProgramPath, const std::vector<std::string>& Args,
                      const TProgramHooks* Hooks = nullptr);
