// A settings file in the classic ini layout, read with Windows' rules: section and key names
// match case-insensitively; a missing file or key gives the default.
#pragma once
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
};

}  // namespace platform
