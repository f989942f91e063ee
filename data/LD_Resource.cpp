#include "data/LD_Resource.h"

#include <fstream>
#include <utility>

#include "data/LD_Folder.h"
#include "platform/FileSystem.h"

const std::vector<std::string> ImageExtensions = {"bmp", "png", "xyz"};
const std::vector<std::string> MusicExtensions = {"mid", "wav", "mp3"};
const std::vector<std::string> SoundExtensions = {"wav"};
const std::vector<std::string> MovieExtensions = {"avi", "mpg"};

namespace {

bool FindIn(const std::string& Base, const std::string& Name, const std::string& Folder,
            const std::vector<std::string>& Extensions, std::string& Path) {
  for (const auto& Ext : Extensions) {
    const std::string Native = platform::FileSystem::ResolveFile(Base + Folder + "\\" + Name + "." + Ext);
    if (!Native.empty()) {
      Path = Native;
      return true;
    }
  }
  return false;
}

// The last name no folder held, and where it was looked for.
thread_local std::pair<std::string, std::string> LastMiss;

std::string Candidates(const std::string& Base, const std::string& Name, const std::string& Folder,
                       const std::vector<std::string>& Extensions) {
  std::string C = platform::FileSystem::ToNative(Base + Folder + "\\" + Name) + ".";
  for (size_t I = 0; I < Extensions.size(); ++I) C += (I ? "|" : "") + Extensions[I];
  return C;
}

}  // namespace

std::string LookupOf(const std::string& Name) {
  return LastMiss.first == Name ? LastMiss.second : std::string();
}

void FindResourceFile(const std::string& Name, const std::string& Folder,
                      const std::vector<std::string>& Extensions, std::string& Path) {
  Path.clear();
  if (Name.empty()) return;
  if (FindIn(GameFolder, Name, Folder, Extensions, Path)) return;
  // Without a runtime package there is nothing more to search: the folder names alone would
  // be taken relative to whatever the current folder is.
  const std::string Package = GetRuntimePackageFolder();
  if (!Package.empty() && FindIn(Package, Name, Folder, Extensions, Path)) return;
  Path = Name;
  std::string Where = Candidates(GameFolder, Name, Folder, Extensions);
  if (!Package.empty()) Where += ", " + Candidates(Package, Name, Folder, Extensions);
  LastMiss = {Name, Where};
}

bool IsRiffFile(const std::string& Path) {
  const std::string Native = platform::FileSystem::ResolveFile(Path);
  std::ifstream F(Native.empty() ? Path : Native, std::ios::binary);
  char Magic[4] = {};
  return F.read(Magic, 4) && std::string(Magic, 4) == "RIFF";
}
