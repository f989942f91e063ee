#include "platform/IniFile.h"

#include <strings.h>
#include <fstream>
#include <sstream>

namespace platform {

IniFile::IniFile(const std::string& Path) : FPath(Path) {}

std::string IniFile::ReadString(const std::string& Section, const std::string& Key,
                                const std::string& Default) const {
  std::ifstream F(FPath);
  std::string Line, Current;
  while (std::getline(F, Line)) {
    if (!Line.empty() && Line.back() == '\r') Line.pop_back();
    if (Line.size() >= 2 && Line.front() == '[' && Line.back() == ']') {
      Current = Line.substr(1, Line.size() - 2);
      continue;
    }
    const auto Eq = Line.find('=');
    if (Eq == std::string::npos || strcasecmp(Current.c_str(), Section.c_str()) != 0) continue;
    if (strcasecmp(Line.substr(0, Eq).c_str(), Key.c_str()) == 0) return Line.substr(Eq + 1);
  }
  return Default;
}

bool IniFile::ReadBool(const std::string& Section, const std::string& Key, bool Default) const {
  const std::string V = ReadString(Section, Key, "");
  if (V.empty()) return Default;
  return V != "0" && strcasecmp(V.c_str(), "false") != 0;
}

int IniFile::ReadInteger(const std::string& Section, const std::string& Key, int Default) const {
  try {
    return std::stoi(ReadString(Section, Key, std::to_string(Default)));
  } catch (...) {
    return Default;
  }
}

}  // namespace platform
