// A settings file in the classic ini layout, read with Windows' rules: section and key names
// match case-insensitively; a missing file or key gives the default.
#pragma once
#include <map>
#include <string>

namespace platform {

class IniFile {
 public:
  // Reads the whole file once; a missing or unreadable file behaves as an empty one.
  explicit IniFile(const std::string& Path);
  std::string ReadString(const std::string& Section, const std::string& Key,
                         const std::string& Default) const;
  // "1", "true", "yes", "on" (any case) are true; "0", "false", "no", "off" false;
  // any other integer is true when non-zero; anything else gives the default.
  bool ReadBool(const std::string& Section, const std::string& Key, bool Default) const;
  int ReadInteger(const std::string& Section, const std::string& Key, int Default) const;

 private:
  std::string FPath;
  // Section and key names in ASCII lower case; the first of repeated keys wins, as on Windows.
  std::map<std::string, std::map<std::string, std::string>> FValues;
};

}  // namespace platform
