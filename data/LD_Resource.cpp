#include "data/LD_Resource.h"

#include <filesystem>
#include <fstream>

// A first, case-sensitive lookup under the current folder only; the game-folder lookup replaces it.
const std::vector<std::string> ImageExtensions = {"bmp", "png", "xyz"};
const std::vector<std::string> MusicExtensions = {"mid", "wav", "mp3"};
const std::vector<std::string> SoundExtensions = {"wav"};
const std::vector<std::string> MovieExtensions = {"avi", "mpg"};

void FindResourceFile(const std::string& Name, const std::string& Folder,
                      const std::vector<std::string>& Extensions, std::string& Path) {
  Path.clear();
  if (Name.empty()) return;
  for (const auto& Ext : Extensions) {
    const std::string Candidate = Folder + "/" + Name + "." + Ext;
    if (std::filesystem::is_regular_file(Candidate)) {
      Path = Candidate;
      return;
    }
  }
  Path = Name;
}

bool IsRiffFile(const std::string& Path) {
  std::ifstream F(Path, std::ios::binary);
  char Magic[4] = {};
  return F.read(Magic, 4) && std::string(Magic, 4) == "RIFF";
}
