#include "data/LD_Folder.h"

#include <filesystem>
#include <stdexcept>
#include <vector>

#include "data/Edition.h"
#include "platform/DynamicLibrary.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "platform/IniFile.h"
#include "platform/Registry.h"

std::string GameFolder;
std::string GameFolderName;
bool ProgramFileReadOnly = false;

namespace {

const char* const RuntimePackageValue = "RuntimePackagePath";

// Kept loaded for the whole run when present; never called.
struct TArchiveLibrary {
  platform::DynamicLibrary Library;
  void* Unlha = nullptr;
};

TArchiveLibrary& ArchiveLibrary() {
  static TArchiveLibrary L;
  return L;
}

bool IsLeadByte(unsigned char B) { return (B >= 0x81 && B <= 0x9F) || (B >= 0xE0 && B <= 0xFC); }
bool IsTrailByte(unsigned char B) { return (B >= 0x40 && B <= 0x7E) || (B >= 0x80 && B <= 0xFC); }

std::string WithSlash(std::string Native) {
  if (Native.empty() || Native.back() != '/') Native.push_back('/');
  return Native;
}

// The folder "RTP" is looked for beside the game's data; the game folder is the program's
// folder unless a runner names another.
std::string ProgramFolder() { return GameFolder.empty() ? GetExeFolder() : GameFolder; }

}  // namespace

namespace {

// The name of the documents folder's save folder of a game that lies in the root, which has no
// name of its own.
const char* const NamelessGameFolder = "KAVREN";

bool NamesAFolderOfItsOwn(const std::vector<std::string>& Parts) {
  return !Parts.empty() && !Parts.back().empty() && Parts.back() != "." && Parts.back() != "..";
}

// The folder's own name, whatever its letters: its last component. The game folder is a path of
// this system, where "\\" is a letter like any other: its name is what follows its last "/" once
// the delimiter SetGameFolder ends it with is left off. A folder written with "\\" alone (no "/"
// in it) is taken apart as a game path. A folder written as "." or ".." is named by where it lies
// (its path made absolute), so that a save folder named after it never climbs out of the
// documents folder nor is the documents folder itself.
std::string OwnNameOf(const std::string& Folder) {
  if (Folder.empty()) return "";
  const std::string Path = Folder.substr(0, Folder.size() - 1);
  std::string Written;
  if (const size_t Slash = Path.rfind('/'); Slash != std::string::npos) {
    if (std::string Name = Path.substr(Slash + 1); NamesAFolderOfItsOwn({Name})) return Name;
    Written = Path;
  } else {
    const auto Parts = platform::FileSystem::SplitPath(Folder);
    if (NamesAFolderOfItsOwn(Parts)) return Parts.back();
    Written = platform::FileSystem::PathAsWritten(Folder);
  }
  std::error_code Ec;
  std::string Where =
      std::filesystem::absolute(Written.empty() ? "." : Written, Ec).lexically_normal().string();
  while (Where.size() > 1 && Where.back() == '/') Where.pop_back();
  const std::string Name = Where.substr(Where.rfind('/') + 1);
  return !Ec && NamesAFolderOfItsOwn({Name}) ? Name : NamelessGameFolder;
}

}  // namespace

void SetGameFolder(const std::string& Folder) {
  // Empty stays empty: a lone "\" would name the root of the file system.
  GameFolder = Folder.empty() ? "" : IncludeTrailingBackslash(Folder);
  GameFolderName = OwnNameOf(GameFolder);
}

std::string GetExeFolder() {
  const std::string Program = platform::ProgramPath();
  if (Program.empty()) return "./";
  std::error_code Ec;
  // Absolute without resolving links: a link to the program in a game folder plays that game.
  const auto Absolute = std::filesystem::absolute(std::filesystem::path(Program), Ec);
  return WithSlash(
      (Ec ? std::filesystem::path(Program) : Absolute).lexically_normal().parent_path().string());
}

std::string IncludeTrailingBackslash(const std::string& Path) {
  bool Delimiter = false;
  for (size_t I = 0; I < Path.size(); ++I) {
    const auto B = static_cast<unsigned char>(Path[I]);
    if (IsLeadByte(B) && I + 1 < Path.size() && IsTrailByte(static_cast<unsigned char>(Path[I + 1]))) {
      ++I;
      Delimiter = false;
    } else {
      Delimiter = B == '\\' || B == '/';
    }
  }
  return Delimiter ? Path : Path + "\\";
}

std::string GetTempFolder() { return WithSlash(platform::TempFolder()); }

std::string GetSpecialFolder(int FolderId) {
  const char* Key = FolderId == CSIDL_PERSONAL  ? "DOCUMENTS"
                    : FolderId == CSIDL_DESKTOP ? "DESKTOP"
                                                : nullptr;
  if (Key == nullptr) throw std::runtime_error("unknown special folder " + std::to_string(FolderId));
  const std::string Folder = platform::UserFolder(Key);
  if (Folder.empty()) throw std::runtime_error("no home folder");
  return WithSlash(Folder);
}

std::string GetDesktopFolder() { return GetSpecialFolder(CSIDL_DESKTOP); }

std::string GetDocumentsFolder() {
  try {
    return GetSpecialFolder(CSIDL_PERSONAL);
  } catch (const std::runtime_error&) {
  }
  try {
    return GetDesktopFolder();
  } catch (const std::runtime_error&) {
    return GetTempFolder();
  }
}

int32_t ClampInt(int32_t Value, int32_t Low, int32_t High) {
  if (Value < Low) return Low;
  if (Value > High) return High;
  return Value;
}

bool IsLatinLetter(unsigned char B) { return (B >= 'A' && B <= 'Z') || (B >= 'a' && B <= 'z'); }

std::string GetRuntimePackageFolder() {
  std::string Folder = platform::Registry::ReadString(EditionInfo().RegistryKey, RuntimePackageValue);
  // The older edition knows only its installer's value: no folder "RTP" to fall back on.
  if (Folder.empty() && !PrimeRules()) {
    const std::string Rtp = platform::FileSystem::Resolve(ProgramFolder() + "RTP");
    if (!Rtp.empty() && platform::FileSystem::DirectoryExists(Rtp)) {
      Folder = Rtp;
      SetRuntimePackageFolder(Folder);
    }
  }
  return Folder.empty() ? "" : IncludeTrailingBackslash(Folder);
}

void SetRuntimePackageFolder(const std::string& Path) {
  // The older edition's key belongs to its own installer.
  if (!EditionInfo().RegistryWritable) return;
  platform::Registry::WriteString(EditionInfo().RegistryKey, RuntimePackageValue, Path);
}

bool ReadFullPackageFlag() {
  const std::string Ini = platform::FileSystem::ResolveFile(GameFolder + "KAVREN.ini");
  if (Ini.empty()) return false;
  return platform::IniFile(Ini).ReadBool("KAVREN", "FullPackageFlag", false);
}

void LoadArchiveLibrary() {
  TArchiveLibrary& L = ArchiveLibrary();
  if (!L.Library.Loaded() && L.Library.Load("UNLHA32.DLL")) L.Unlha = L.Library.Symbol("Unlha");
}

void FreeArchiveLibrary() {
  TArchiveLibrary& L = ArchiveLibrary();
  L.Library.Free();
  L.Unlha = nullptr;
}

void* ArchiveEntryPoint() { return ArchiveLibrary().Unlha; }
