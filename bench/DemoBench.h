// What the scene benchmarks share: the demo game written afresh into a temporary folder of the
// benchmark's own, played on the headless backends with a settings store beside it.
#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

#include "data/LD_Folder.h"
#include "media/AuroraDraw.h"
#include "media/MultiInput.h"
#include "platform/KeyState.h"
#include "platform/Registry.h"
#include "platform/headless/Headless.h"
#include "scenes/GameScenes.h"
#include "tests/media/InputFakes.h"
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

// The keyboard, focus, timers and joystick the scene reads, faked and published as the one input
// object while this lives.
struct TBenchInput {
  platform::KeyState Keys;
  inputfakes::FakeApp App;
  inputfakes::FakeTimers Timers;
  inputfakes::FakeJoystick Joystick;
  TMultiInput Input{Keys, App, Timers, Joystick};

  TBenchInput() { MultiInput = &Input; }
  ~TBenchInput() { MultiInput = nullptr; }
  TBenchInput(const TBenchInput&) = delete;
  TBenchInput& operator=(const TBenchInput&) = delete;
};

// Time spent on frames, to print as a share of one 60 Hz frame.
struct TFrameTime {
  int64_t Frames = 0;
  double Seconds = 0;

  // Runs Work, timed, as one frame.
  template <class F>
  void Frame(F&& Work) {
    const auto Start = std::chrono::steady_clock::now();
    Work();
    Seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
    ++Frames;
  }
  double Percent() const { return Seconds / double(Frames) / (1.0 / 60.0) * 100.0; }
};

}  // namespace bench
