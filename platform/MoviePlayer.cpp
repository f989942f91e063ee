#include "platform/MoviePlayer.h"

#include "platform/FileSystem.h"
#include "platform/Modules.h"

namespace platform {

std::unique_ptr<MoviePlayer> OpenMovie(const std::string& Path, PcmOut& Mixer, std::string& Error) {
  // The libraries open the file themselves and would wait for ever on a FIFO: only a regular
  // file is handed to them, by its real path.
  FileSystem::Failure Why;
  const std::string Native = FileSystem::CheckRegularFile(Path, Why);
  if (Native.empty()) {
    Error = Why.Native + ": " + Why.Reason;
    return nullptr;
  }
  auto* Open = reinterpret_cast<TOpenMovieEntry>(ModuleEntry(MovieModuleName, OpenMovieEntryName, Error));
  if (!Open) return nullptr;
  return std::unique_ptr<MoviePlayer>(Open(Native.c_str(), &Mixer, &Error));
}

}  // namespace platform
