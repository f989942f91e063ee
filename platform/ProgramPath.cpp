/*
 * Finds the program file's absolute path from argv[0] without resolving links; the process's exe
 * link is only the last resort.
 */
#include "platform/ProgramPath.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace platform {

std::string ProgramFilePath(const char* Argv0) {
  namespace fs = std::filesystem;
  std::error_code Ec;
  const std::string Name = Argv0 ? Argv0 : "";
  if (Name.find('/') != std::string::npos) return fs::absolute(Name, Ec).lexically_normal().string();
  if (!Name.empty()) {
    std::stringstream Path(std::getenv("PATH") ? std::getenv("PATH") : "");
    std::string Dir;
    while (std::getline(Path, Dir, ':')) {
      // An empty PATH entry means the current folder: with PATH ":/usr/bin", ./Name is tried
      // first.
      const fs::path Candidate = fs::path(Dir.empty() ? "." : Dir) / Name;
      if (access(Candidate.c_str(), X_OK) == 0)
        return fs::absolute(Candidate, Ec).lexically_normal().string();
    }
  }
  // Reached for a null or empty Argv0, or when no PATH folder has an executable Name; a read
  // failure gives an empty string.
  return fs::read_symlink("/proc/self/exe", Ec).string();
}

}  // namespace platform
