/*
 * Keeps string values in registry.ini in StoreFolder. Every read parses the whole file. Every
 * write reads it, changes the value in memory and writes the whole file again through a temporary
 * file that is then renamed over it. Key paths and value names match regardless of ASCII letter
 * case.
 */
#include "platform/Registry.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <vector>

#include "platform/FileSystem.h"

namespace platform {

namespace {

// The store is one text file: "[key path]" lines, then "name=value" lines, nothing trimmed, so
// any value without a line break comes back byte for byte.
const char* const StoreFile = "registry.ini";
// A store holds a few values; a larger file is not read.
constexpr size_t MaxStoreBytes = size_t(1) << 20;

// Guards only OverrideFolder; reads and writes of the store do not take it.
std::mutex Lock;
std::string OverrideFolder;

struct TValue {
  std::string Name, Value;
};
struct TKey {
  std::string Path;
  std::vector<TValue> Values;
};

// Folds only a-z to upper case: "software" matches "SOFTWARE", and other bytes must match exactly.
bool SameName(const std::string& A, const std::string& B) {
  if (A.size() != B.size()) return false;
  for (size_t I = 0; I < A.size(); ++I) {
    auto Up = [](char C) { return C >= 'a' && C <= 'z' ? static_cast<char>(C - 'a' + 'A') : C; };
    if (Up(A[I]) != Up(B[I])) return false;
  }
  return true;
}

// A missing, unreadable or oversized file gives no keys, so reads return empty and a write starts
// a new store.
std::vector<TKey> ReadStore(const std::string& File) {
  std::vector<TKey> Keys;
  std::vector<uint8_t> Bytes;
  FileSystem::Failure Why;
  if (!FileSystem::ReadWholeFile(File, MaxStoreBytes, Bytes, Why)) return Keys;
  std::istringstream In(std::string(Bytes.begin(), Bytes.end()));
  std::string Line;
  while (std::getline(In, Line)) {
    // Drops the CR of CRLF line ends.
    if (!Line.empty() && Line.back() == '\r') Line.pop_back();
    if (Line.size() >= 2 && Line.front() == '[' && Line.back() == ']') {
      Keys.push_back({Line.substr(1, Line.size() - 2), {}});
      continue;
    }
    const size_t Eq = Line.find('=');
    // Lines without '=', and value lines before the first key line, are skipped.
    if (Eq == std::string::npos || Keys.empty()) continue;
    // The name ends at the first '=': "a=b=c" gives name "a" and value "b=c".
    Keys.back().Values.push_back({Line.substr(0, Eq), Line.substr(Eq + 1)});
  }
  return Keys;
}

std::string StorePath() { return (std::filesystem::path(Registry::StoreFolder()) / StoreFile).string(); }

}  // namespace

void Registry::SetStoreFolder(const std::string& Folder) {
  std::lock_guard<std::mutex> G(Lock);
  OverrideFolder = Folder;
}

std::string Registry::StoreFolder() {
  {
    std::lock_guard<std::mutex> G(Lock);
    if (!OverrideFolder.empty()) return OverrideFolder;
  }
  const char* Xdg = std::getenv("XDG_CONFIG_HOME");
  // XDG_CONFIG_HOME is used only when it is an absolute path.
  if (Xdg != nullptr && Xdg[0] == '/') return std::string(Xdg) + "/kavren";
  const char* Home = std::getenv("HOME");
  // With no HOME, the folder is relative to the current folder.
  return std::string(Home != nullptr ? Home : ".") + "/.config/kavren";
}

std::string Registry::ReadString(const std::string& KeyPath, const std::string& Name) {
  // Searches every section with a matching path, in file order, and returns the first matching
  // value.
  for (const TKey& K : ReadStore(StorePath())) {
    if (!SameName(K.Path, KeyPath)) continue;
    for (const TValue& V : K.Values)
      if (SameName(V.Name, Name)) return V.Value;
  }
  return "";
}

bool Registry::WriteString(const std::string& KeyPath, const std::string& Name, const std::string& Value) {
  auto Bad = [](const std::string& S) { return S.find_first_of("\r\n") != std::string::npos; };
  // Line breaks anywhere, '=' in the name and ']' in the key path are refused, and the store is
  // left as it was.
  if (Bad(KeyPath) || Bad(Name) || Bad(Value) || Name.find('=') != std::string::npos ||
      KeyPath.find(']') != std::string::npos)
    return false;

  const std::string File = StorePath();
  std::vector<TKey> Keys = ReadStore(File);
  TKey* Key = nullptr;
  for (TKey& K : Keys)
    if (SameName(K.Path, KeyPath)) Key = &K;
  if (Key == nullptr) Key = &Keys.emplace_back(TKey{KeyPath, {}});
  bool Found = false;
  // Every matching value in that section is set, not only the first.
  for (TValue& V : Key->Values)
    if (SameName(V.Name, Name)) {
      V.Value = Value;
      Found = true;
    }
  if (!Found) Key->Values.push_back({Name, Value});

  std::ostringstream Text;
  for (const TKey& K : Keys) {
    Text << '[' << K.Path << "]\n";
    for (const TValue& V : K.Values) Text << V.Name << '=' << V.Value << '\n';
  }

  // Written beside the store and renamed over it, so a crash leaves the old store or the new.
  std::error_code Ec;
  std::filesystem::create_directories(std::filesystem::path(File).parent_path(), Ec);
  // The process id in the name keeps two processes from writing the same temporary file.
  const std::string Temp = File + ".tmp" + std::to_string(getpid());
  {
    std::ofstream Out(Temp, std::ios::binary | std::ios::trunc);
    Out << Text.str();
    Out.flush();
    // A failed write or flush removes the temporary file and leaves the store untouched.
    if (!Out) {
      std::remove(Temp.c_str());
      return false;
    }
  }
  // A failed rename leaves the old store in place and removes the temporary file.
  if (std::rename(Temp.c_str(), File.c_str()) != 0) {
    std::remove(Temp.c_str());
    return false;
  }
  return true;
}

}  // namespace platform
