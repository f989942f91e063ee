// What the scene benchmarks share: the demo game written afresh into a temporary folder of the
// benchmark's own, played on the headless backends with a settings store beside it.
#pragma once
#include <filesystem>
#include <string>

#include "data/LD_Folder.h"
#include "media/AuroraDraw.h"
#include "platform/Registry.h"
#include "platform/headless/Headless.h"
#include "scenes/GameScenes.h"
#include "tools/DemoGame.h"

namespace bench {

// The demo game in the temporary folder Name, set as the game folder.
inline std::filesystem::path PrepareDemoGame(const std::string& Name) {
  platform::headless::InstallHeadless();
  const auto Folder = std::filesystem::temp_directory_path() / Name;
  std::filesystem::remove_all(Folder);
  platform::Registry::SetStoreFolder((Folder / "store").string());
  demo::MakeDemoGame(Folder / "Game");
  SetGameFolder((Folder / "Game").string() + "/");
  return Folder;
}

// Undoes PrepareDemoGame: no game folder, store or backend, and the folder gone.
inline void FinishDemoGame(const std::filesystem::path& Folder) {
  SetGameFolder("");
  platform::Registry::SetStoreFolder("");
  platform::Install(nullptr);
  std::filesystem::remove_all(Folder);
}

// Display at 60 frames a second, published as the one display component.
inline void StartDisplay(TAuroraDraw& Display) {
  Display.SetFrameRate(60);
  Display.Initialize();
  AuroraDraw = &Display;
}

}  // namespace bench
