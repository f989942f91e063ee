#include "prime/ChoraleLibrary.h"

#include <array>
#include <cstdio>

#include "data/LD_Folder.h"
#include "platform/DynamicLibrary.h"
#include "platform/ErrorLine.h"
#include "platform/FileSystem.h"

const char* const ChoraleLibraryName = "libchorale.so";

namespace {

// Every entry point, in the order they are looked up; the six without a caller are looked up
// all the same.
constexpr std::array<const char*, 25> EntryNames = {
    "ChoraleGetVersion",      "ChoraleCreate",          "ChoraleRelease",      "ChoraleInitMidi",
    "ChoraleInitWave",        "ChoraleTermMidi",        "ChoraleTermWave",     "ChoraleCheckValidMidi",
    "ChoraleCheckValidWave",  "ChoraleFadeInMusic",     "ChoraleFadeOutMusic", "ChoraleSetMusicVolume",
    "ChoraleSetMusicSpeed",   "ChoraleSetMusicPanpot",  "ChoralePlayMusic",    "ChoraleStopMusic",
    "ChoraleGetMusicPlaying", "ChoraleGetMusicLooping", "ChoralePlaySound",    "ChoralePlaySoundEx",
    "ChoraleStopSound",       "ChoraleCacheSound",      "ChoraleReserveSound", "ChoraleCancelSound",
    "ChoraleGetMidiTick",
};

struct TLibrary {
  platform::DynamicLibrary Module;
  std::array<void*, EntryNames.size()> Entries{};
  TChoraleProcs Procs{};
};

TLibrary& Library() {
  static TLibrary L;
  return L;
}

void* Entry(const char* Name) {
  for (size_t I = 0; I < EntryNames.size(); ++I)
    if (std::string(EntryNames[I]) == Name) return Library().Entries[I];
  return nullptr;
}

// Fills the procedure set; false (naming the first missing one in Missing) when the library
// lacks an entry point the runtime calls.
bool BindProcs(TChoraleProcs& P, std::string& Missing) {
  bool Complete = true;
  const auto Set = [&](auto& Slot, const char* Name) {
    void* Address = Entry(Name);
    if (Address == nullptr && Complete) {
      Complete = false;
      Missing = Name;
    }
    Slot = reinterpret_cast<std::remove_reference_t<decltype(Slot)>>(Address);
  };
  Set(P.Create, "ChoraleCreate");
  Set(P.Release, "ChoraleRelease");
  Set(P.InitMidi, "ChoraleInitMidi");
  Set(P.InitWave, "ChoraleInitWave");
  Set(P.TermWave, "ChoraleTermWave");
  Set(P.FadeInMusic, "ChoraleFadeInMusic");
  Set(P.FadeOutMusic, "ChoraleFadeOutMusic");
  Set(P.SetMusicVolume, "ChoraleSetMusicVolume");
  Set(P.SetMusicSpeed, "ChoraleSetMusicSpeed");
  Set(P.SetMusicPanpot, "ChoraleSetMusicPanpot");
  Set(P.PlayMusic, "ChoralePlayMusic");
  Set(P.StopMusic, "ChoraleStopMusic");
  Set(P.GetMusicPlaying, "ChoraleGetMusicPlaying");
  Set(P.GetMusicLooping, "ChoraleGetMusicLooping");
  Set(P.PlaySoundEx, "ChoralePlaySoundEx");
  Set(P.StopSound, "ChoraleStopSound");
  Set(P.ReserveSound, "ChoraleReserveSound");
  Set(P.CancelSound, "ChoraleCancelSound");
  Set(P.GetMidiTick, "ChoraleGetMidiTick");
  return Complete;
}

bool EndsInDelimiter(const std::string& Folder) {
  return !Folder.empty() && (Folder.back() == '\\' || Folder.back() == '/');
}

// The file to open: a path inside the given folder (game paths use "\"), resolved on this
// machine when it exists.
std::string PathIn(const std::string& Folder) {
  const std::string Path = Folder + (EndsInDelimiter(Folder) ? "" : "\\") + ChoraleLibraryName;
  const std::string Native = platform::FileSystem::ResolveFile(Path);
  return Native.empty() ? platform::FileSystem::ToNative(Path) : Native;
}

bool Open(TLibrary& L, const std::string& Folder) {
  if (!Folder.empty()) return L.Module.Load(PathIn(Folder));
  // As the platform this runtime stands in for searched: the program's folder first.
  const std::string Beside = platform::FileSystem::ResolveFile(GetExeFolder() + ChoraleLibraryName);
  if (!Beside.empty() && L.Module.Load(Beside)) return true;
  return L.Module.Load(ChoraleLibraryName);
}

}  // namespace

bool LoadChoraleLibrary(const std::string& Folder) {
  TLibrary& L = Library();
  if (L.Module.Loaded()) return true;
  if (!Open(L, Folder)) {
    platform::PrintErrorLine(std::string(ChoraleLibraryName) + ": " + L.Module.Error());
    return false;
  }
  for (size_t I = 0; I < EntryNames.size(); ++I) L.Entries[I] = L.Module.Symbol(EntryNames[I]);
  std::string Missing;
  if (!BindProcs(L.Procs, Missing)) {
    // Calling through a missing entry point would crash; such a library is as good as none.
    platform::PrintErrorLine(std::string(ChoraleLibraryName) + ": the library has no entry point \"" +
                             Missing + "\"");
    FreeChoraleLibrary();
    return false;
  }
  return true;
}

bool ChoraleLibraryLoaded() { return Library().Module.Loaded(); }

const TChoraleProcs& ChoraleLibraryProcs() { return Library().Procs; }

void* ChoraleLibraryEntry(const std::string& Name) { return Entry(Name.c_str()); }

void FreeChoraleLibrary() {
  TLibrary& L = Library();
  if (&Chorale() == &L.Procs) BindChorale(nullptr);
  L.Module.Free();
  L.Entries.fill(nullptr);
  L.Procs = TChoraleProcs{};
}
