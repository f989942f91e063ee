// The game folder and the runtime package folder.
#pragma once
#include <string>

extern std::string GameFolder;      // the program file's folder, with a trailing delimiter
extern std::string GameFolderName;  // its last component

void SetGameFolder(const std::string& Folder);
// "FullPackageFlag" of section "KAVREN" in the game folder's "KAVREN.ini"; false when absent.
bool ReadFullPackageFlag();
// The runtime package folder with a trailing delimiter, or empty when there is none.
std::string GetRuntimePackageFolder();
