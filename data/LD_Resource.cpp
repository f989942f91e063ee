#include "data/LD_Resource.h"

#include <cstring>
#include <filesystem>
#include <utility>

#include "data/LD_DataFile.h"
#include "data/LD_Folder.h"
#include "data/SaidOnce.h"
#include "platform/FileSystem.h"

const std::vector<std::string> ImageExtensions = {"bmp", "png", "xyz"};
const std::vector<std::string> MusicExtensions = {"mid", "wav", "mp3"};
const std::vector<std::string> SoundExtensions = {"wav"};
const std::vector<std::string> MovieExtensions = {"avi", "mpg"};

namespace {

// Why a candidate that exists was not taken: a folder or a FIFO by the name, or a file that
// lies outside the game's folders once its links are followed.
struct TRefused {
  std::string Native;
  std::string Reason;
};

bool FindIn(const std::string& Base, const std::string& Name, const std::string& Folder,
            const std::vector<std::string>& Extensions, const std::vector<std::string>& Within,
            std::string& Path, TRefused& Refused) {
  for (const auto& Ext : Extensions) {
    const std::string Candidate = Base + Folder + "\\" + Name + "." + Ext;
    bool Outside = false;
    const std::string Native = platform::FileSystem::ResolveWithin(Candidate, Within, Outside);
    if (Native.empty() && !Outside) continue;
    platform::FileSystem::Failure Why;
    const std::string Real =
        platform::FileSystem::CheckRegularFile(Outside ? Candidate : Native, Why, Within);
    if (Real.empty()) {
      if (Refused.Native.empty()) Refused = {Why.Native, Why.Reason};
      continue;
    }
    std::error_code Ec;
    const auto Absolute = std::filesystem::absolute(Native, Ec);
    Path = Ec ? Native : Absolute.string();
    return true;
  }
  return false;
}

// The last name no folder held, and where it was looked for with the reason.
thread_local std::pair<std::string, std::string> LastMiss;

// The files looked for, named without listing any folder outside the game's folders: a name
// that climbs out of them is taken as written from there on.
std::string Candidates(const std::string& Base, const std::string& Name, const std::string& Folder,
                       const std::vector<std::string>& Extensions, const std::vector<std::string>& Within) {
  std::string C = platform::FileSystem::ToNativeWithin(Base + Folder + "\\" + Name, Within) + ".";
  for (size_t I = 0; I < Extensions.size(); ++I) C += (I ? "|" : "") + Extensions[I];
  return C;
}

}  // namespace

std::vector<std::string> MediaFolders() {
  if (GameFolder.empty()) return {};
  std::vector<std::string> Folders{GameFolder};
  if (std::string Package = GetRuntimePackageFolder(); !Package.empty())
    Folders.push_back(std::move(Package));
  return Folders;
}

std::string LookupOf(const std::string& Name) {
  return LastMiss.first == Name ? LastMiss.second : std::string();
}

void FindResourceFile(const std::string& Name, const std::string& Folder,
                      const std::vector<std::string>& Extensions, std::string& Path) {
  Path.clear();
  if (Name.empty()) return;
  // Without a runtime package there is nothing more to search: the folder names alone would
  // be taken relative to whatever the current folder is.
  const std::string Package = GetRuntimePackageFolder();
  std::vector<std::string> Within;
  if (!GameFolder.empty()) {
    Within.push_back(GameFolder);
    if (!Package.empty()) Within.push_back(Package);
  }
  TRefused Refused;
  if (FindIn(GameFolder, Name, Folder, Extensions, Within, Path, Refused)) return;
  if (!Package.empty() && FindIn(Package, Name, Folder, Extensions, Within, Path, Refused)) return;
  Path = Name;
  if (!Refused.Native.empty()) {
    LastMiss = {Name, Refused.Native + ": " + Refused.Reason};
    return;
  }
  std::string Where = Candidates(GameFolder, Name, Folder, Extensions, Within);
  if (!Package.empty()) Where += ", " + Candidates(Package, Name, Folder, Extensions, Within);
  LastMiss = {Name, Where + ": no such file"};
}

namespace {

// FindResourceFile, with the first miss of each name said on stderr.
void FindSayingMisses(const std::string& Name, const std::string& Folder,
                      const std::vector<std::string>& Extensions, std::string& Path) {
  FindResourceFile(Name, Folder, Extensions, Path);
  // A found path is absolute and built from a folder, so it is never the bare name.
  if (Name.empty() || Path != Name) return;
  // Games play the same music and sounds and show the same faces over and over: one line a name,
  // not one a use. The places looked in are part of the line, so another game folder reports its
  // own misses. The name reads as the game wrote it (in UTF-8 when it is Shift-JIS): nothing is
  // looked up for it, so it lists no folder.
  const std::string Written = platform::FileSystem::SjisToUtf8(Name);
  SayOnce(Folder + " \"" + (Written.empty() ? Name : Written) + "\" not found: " + LookupOf(Name));
}

}  // namespace

void FindAudioFile(const std::string& Name, const std::string& Folder,
                   const std::vector<std::string>& Extensions, std::string& Path) {
  FindSayingMisses(Name, Folder, Extensions, Path);
}

void FindFaceFile(const std::string& Name, std::string& Path) {
  FindSayingMisses(Name, "FaceSet", ImageExtensions, Path);
}

bool IsRiffFile(const std::string& Path) {
  std::vector<uint8_t> Head;
  return ReadMediaStart(Path, 4, Head) && Head.size() == 4 && std::memcmp(Head.data(), "RIFF", 4) == 0;
}
