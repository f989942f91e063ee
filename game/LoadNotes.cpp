#include "game/LoadNotes.h"

#include <utility>

#include "data/LD_Folder.h"
#include "data/LD_Resource.h"
#include "platform/FileSystem.h"

namespace {

std::vector<std::string>& Notes() {
  static std::vector<std::string> List;
  return List;
}

}  // namespace

void NoteLoadFallback(std::string What) { Notes().push_back(std::move(What)); }

const std::vector<std::string>& LoadNotes() { return Notes(); }

void ClearLoadNotes() { Notes().clear(); }

std::string NameForLine(const std::string& Name) {
  const std::string Written = platform::FileSystem::SjisToUtf8(Name);
  return Written.empty() ? Name : Written;
}

bool GameLacksImage(const std::string& Name, const std::string& Folder) {
  // A record read on its own, outside any game, has nothing to miss.
  if (Name.empty() || GameFolder.empty()) return false;
  std::string Path;
  FindResourceFile(Name, Folder, ImageExtensions, Path);
  // A found path is absolute and built from a folder, so it is never the bare name.
  return Path == Name;
}
