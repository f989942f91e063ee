// The smallest game folder the program starts on: settings with FullPackageFlag, an empty
// database and a map tree, written by the record classes' own writers.
#pragma once
#include <filesystem>

namespace testkit {

void WriteMinimalGame(const std::filesystem::path& Folder);

}  // namespace testkit
