#include "data/LD_Folder.h"

#include "platform/IniFile.h"

std::string GameFolder;
std::string GameFolderName;

void SetGameFolder(const std::string& Folder) {
  GameFolder = Folder;
  if (!GameFolder.empty() && GameFolder.back() != '/') GameFolder += '/';
}

bool ReadFullPackageFlag() {
  return platform::IniFile(GameFolder + "KAVREN.ini").ReadBool("KAVREN", "FullPackageFlag", false);
}

std::string GetRuntimePackageFolder() { return ""; }
