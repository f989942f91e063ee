// Where this machine keeps the program, temporary files and the user's folders. Native paths,
// without a trailing delimiter.
#pragma once
#include <string>

namespace platform {

// The program file as invoked (argv[0]), without resolving a symbolic link, so that a link to
// the program placed in a game folder plays that game. main calls SetProgramPath first; until
// then (or when argv[0] names no folder) the running executable's own path is used.
void SetProgramPath(const std::string& Argv0);
std::string ProgramPath();

// $TMPDIR, else /tmp.
std::string TempFolder();

// A user folder from the XDG user-dirs settings by its key ("DOCUMENTS", "DESKTOP"), else the
// usual folder under $HOME ("Documents", "Desktop"); empty when there is no home folder.
std::string UserFolder(const std::string& Key);

}  // namespace platform
