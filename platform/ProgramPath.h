// Where the program file is, as it was invoked: a link to the program inside a game folder
// makes that folder the game folder, so links are not resolved.
#pragma once
#include <string>

namespace platform {

// The absolute path of the program file from argv[0]: a path with a "/" is taken relative to
// the current folder; a bare name is looked up in PATH; failing both, /proc/self/exe.
std::string ProgramFilePath(const char* Argv0);

}  // namespace platform
