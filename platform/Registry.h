// A per-user store of string values under key paths ("Software\Maker\Product"), standing in
// for the registry: one ini file per user under $XDG_CONFIG_HOME/kavren/ (or ~/.config/kavren/).
#pragma once
#include <string>

namespace platform {

class Registry {
 public:
  // The store's folder; tests point it at a temporary folder.
  static void SetStoreFolder(const std::string& Folder);
  static std::string StoreFolder();

  // Empty default when the key or value is absent.
  static std::string ReadString(const std::string& KeyPath, const std::string& Name);
  // Returns false when the store cannot be written.
  static bool WriteString(const std::string& KeyPath, const std::string& Name, const std::string& Value);
};

}  // namespace platform
