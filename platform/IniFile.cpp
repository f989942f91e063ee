#include "platform/IniFile.h"

#include <ini.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/FileSystem.h"

namespace platform {

namespace {

// Settings files hold a few lines; a larger one is no settings file.
constexpr size_t MaxIniFileBytes = size_t(1) << 20;

std::string Lower(std::string S) {
  for (char& C : S)
    if (C >= 'A' && C <= 'Z') C = static_cast<char>(C - 'A' + 'a');
  return S;
}

// A value in matching quotes loses them, as Windows' profile reader does.
std::string Unquote(const char* Value) {
  std::string V(Value);
  if (V.size() >= 2 && (V.front() == '"' || V.front() == '\'') && V.back() == V.front())
    return V.substr(1, V.size() - 2);
  return V;
}

int Store(void* User, const char* Section, const char* Name, const char* Value) {
  auto& Values = *static_cast<std::map<std::string, std::map<std::string, std::string>>*>(User);
  if (Name == nullptr || Value == nullptr) return 1;
  Values[Lower(Section)].emplace(Lower(Name), Unquote(Value));
  return 1;
}

}  // namespace

IniFile::IniFile(const std::string& Path) : FPath(Path) {
  // Windows' reader knows neither comments after a value nor continued lines.
  ini_allow_inline_comments = false;
  ini_allow_multiline = false;
  // Read as every file is read, so that a FIFO or a folder by the name is no settings file.
  std::vector<uint8_t> Bytes;
  FileSystem::Failure Why;
  if (!FileSystem::ReadWholeFile(Path, MaxIniFileBytes, Bytes, Why)) return;  // no file: no values
  const std::string Text(Bytes.begin(), Bytes.end());
  ini_parse_string(Text.c_str(), &Store, &FValues);
}

std::string IniFile::ReadString(const std::string& Section, const std::string& Key,
                                const std::string& Default) const {
  const auto S = FValues.find(Lower(Section));
  if (S == FValues.end()) return Default;
  const auto K = S->second.find(Lower(Key));
  return K == S->second.end() ? Default : K->second;
}

int IniFile::ReadInteger(const std::string& Section, const std::string& Key, int Default) const {
  const std::string V = ReadString(Section, Key, "");
  if (V.empty()) return Default;
  char* End = nullptr;
  errno = 0;
  const long N = std::strtol(V.c_str(), &End, 10);
  if (End == V.c_str() || *End != '\0' || errno == ERANGE || N < INT32_MIN || N > INT32_MAX) return Default;
  return static_cast<int>(N);
}

bool IniFile::ReadBool(const std::string& Section, const std::string& Key, bool Default) const {
  const std::string V = Lower(ReadString(Section, Key, ""));
  if (V == "1" || V == "true" || V == "yes" || V == "on") return true;
  if (V == "0" || V == "false" || V == "no" || V == "off") return false;
  return ReadInteger(Section, Key, Default ? 1 : 0) != 0;
}

}  // namespace platform
