#include "platform/Modules.h"

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

#include "platform/DynamicLibrary.h"
#include "platform/PcmOut.h"

namespace platform {

namespace {

// The modules call the mixer's functions in the program that loads them. Named here, they are
// linked into every program that can load a module, whether or not it uses them itself.
[[gnu::used]] void (PcmOut::*const AddSourceForModules)(PcmSource*) = &PcmOut::AddSource;
[[gnu::used]] void (PcmOut::*const RemoveSourceForModules)(PcmSource*) = &PcmOut::RemoveSource;

// The program file itself (links resolved): the modules are installed beside it, wherever the
// game folder that links to it lies.
std::string BesideProgram(const char* Library) {
  std::error_code Ec;
  const std::filesystem::path Program = std::filesystem::read_symlink("/proc/self/exe", Ec);
  if (Ec) return {};
  const std::filesystem::path Candidate = Program.parent_path() / Library;
  return std::filesystem::is_regular_file(Candidate, Ec) ? Candidate.string() : std::string();
}

struct TLoaded {
  std::mutex Lock;
  // Never unloaded: objects made by a module may live until the program's last moments.
  std::map<std::string, std::unique_ptr<DynamicLibrary>> Modules;
};

TLoaded& Loaded() {
  static auto* L = new TLoaded;  // outlives every static that may still use a module
  return *L;
}

}  // namespace

void* ModuleEntry(const char* Library, const char* Entry, std::string& Error) {
  TLoaded& L = Loaded();
  std::lock_guard<std::mutex> G(L.Lock);
  std::unique_ptr<DynamicLibrary>& Module = L.Modules[Library];
  if (!Module) {
    auto Opened = std::make_unique<DynamicLibrary>();
    const std::string Beside = BesideProgram(Library);
    if (!Opened->Load(Beside.empty() ? std::string(Library) : Beside)) {
      Error = Opened->Error();
      return nullptr;
    }
    Module = std::move(Opened);
  }
  void* Address = Module->Symbol(Entry);
  if (!Address) Error = std::string(Library) + ": no entry point \"" + Entry + "\"";
  return Address;
}

}  // namespace platform
