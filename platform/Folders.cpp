/*
 * Finds the program file, the temporary folder and the user's folders on Linux. SetProgramPath
 * stores argv[0] under a mutex for ProgramPath, which falls back to /proc/self/exe when that names
 * no folder. UserFolder first looks up the key in the XDG user-dirs file, then builds a name under
 * the home folder. Returned paths lose trailing slashes.
 */
#include "platform/Folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <sstream>
#include <vector>

#include "platform/FileSystem.h"

namespace platform {

namespace {

std::mutex Lock;
std::string Program;

// HOME counts only when absolute; otherwise the password database is used, and an empty result
// means no home.
std::string Home() {
  const char* H = std::getenv("HOME");
  if (H != nullptr && H[0] == '/') return H;
  const passwd* P = getpwuid(getuid());
  return P != nullptr && P->pw_dir != nullptr ? P->pw_dir : "";
}

// The root survives: "/tmp//" becomes "/tmp" and "/" stays "/".
std::string StripTrailingSlash(std::string S) {
  while (S.size() > 1 && S.back() == '/') S.pop_back();
  return S;
}

// The value of XDG_<Key>_DIR in user-dirs.dirs: a quoted path that may start with $HOME.
std::string FromUserDirs(const std::string& Key, const std::string& HomeFolder) {
  const char* Config = std::getenv("XDG_CONFIG_HOME");
  const std::string File =
      (Config != nullptr && Config[0] == '/' ? std::string(Config) : HomeFolder + "/.config") +
      "/user-dirs.dirs";
  std::vector<uint8_t> Bytes;
  FileSystem::Failure Why;
  // A missing file, or one over 1 MiB, gives no value, and the caller falls back to the home-based
  // name.
  if (!FileSystem::ReadWholeFile(File, size_t(1) << 20, Bytes, Why)) return "";
  std::istringstream In(std::string(Bytes.begin(), Bytes.end()));
  const std::string Prefix = "XDG_" + Key + "_DIR=";
  std::string Line;
  while (std::getline(In, Line)) {
    if (Line.compare(0, Prefix.size(), Prefix) != 0) continue;
    std::string V = Line.substr(Prefix.size());
    if (V.size() >= 2 && V.front() == '"' && V.back() == '"') V = V.substr(1, V.size() - 2);
    // Example: "$HOME/Docs" with home /home/u becomes /home/u/Docs.
    if (V.compare(0, 5, "$HOME") == 0) V = HomeFolder + V.substr(5);
    // A relative value is skipped and scanning continues, so the first absolute value for the key
    // wins.
    if (!V.empty() && V[0] == '/') return StripTrailingSlash(V);
  }
  return "";
}

}  // namespace

void SetProgramPath(const std::string& Argv0) {
  std::lock_guard<std::mutex> G(Lock);
  Program = Argv0;
}

std::string ProgramPath() {
  {
    std::lock_guard<std::mutex> G(Lock);
    // A bare name was found on the PATH: its folder is not the current one.
    if (Program.find('/') != std::string::npos) return Program;
  }
  char Buffer[4096];
  // readlink does not add a terminator, so N alone sets the length, and a failure (-1) gives an
  // empty path.
  const ssize_t N = readlink("/proc/self/exe", Buffer, sizeof Buffer - 1);
  return N > 0 ? std::string(Buffer, static_cast<size_t>(N)) : "";
}

std::string TempFolder() {
  const char* T = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset.
  return T != nullptr && T[0] != '\0' ? StripTrailingSlash(T) : "/tmp";
}

std::string UserFolder(const std::string& Key) {
  const std::string H = Home();
  if (H.empty()) return "";
  const std::string Configured = FromUserDirs(Key, H);
  if (!Configured.empty()) return Configured;
  // "DOCUMENTS" -> "Documents"
  std::string Name = Key;
  // The first letter is kept and the rest lowered, so "DOCUMENTS" gives "Documents".
  for (size_t I = 1; I < Name.size(); ++I)
    if (Name[I] >= 'A' && Name[I] <= 'Z') Name[I] = static_cast<char>(Name[I] - 'A' + 'a');
  return H + "/" + Name;
}

}  // namespace platform
