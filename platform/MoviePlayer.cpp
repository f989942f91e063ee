#include "platform/MoviePlayer.h"

#include "platform/FileSystem.h"
#include "platform/Modules.h"

namespace platform {

std::unique_ptr<MoviePlayer> OpenMovie(const std::string& Path, PcmOut& Mixer, std::string& Error) {
  const std::string Native = FileSystem::ResolveFile(Path);
  if (Native.empty()) {
    Error = "no such file";
    return nullptr;
  }
  auto* Open = reinterpret_cast<TOpenMovieEntry>(ModuleEntry(MovieModuleName, OpenMovieEntryName, Error));
  if (!Open) return nullptr;
  return std::unique_ptr<MoviePlayer>(Open(Native.c_str(), &Mixer, &Error));
}

}  // namespace platform
