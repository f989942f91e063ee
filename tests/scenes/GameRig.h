// The whole program on the headless backend, in a game folder of its own, stopped after a given
// number of frames.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "media/AuroraDraw.h"
#include "platform/Registry.h"
#include "platform/headless/Headless.h"
#include "prime/PrimeProgram.h"
#include "tests/testgame/TestGame.h"
#include "tests/testkit/TestKit.h"

namespace gametest {

using platform::headless::HeadlessBackend;

// Runs the running edition's program on the headless backend in a game folder with FullPackageFlag set, for
// at most MaxFrames frames; Frame counts frames as the replay runner does (1 is the first).
struct GameRig {
  testkit::TempDir Dir;
  HeadlessBackend& B = platform::headless::InstallHeadless();
  TProgramHooks Hooks;
  uint32_t Frame = 1;
  uint32_t MaxFrames = 200;
  std::function<void()> OnFrame;  // at the start of every frame after the first
  std::function<void(TFormLcfGameMain&)> OnShown;
  // With RecordFrames, the picture on screen at every frame wait, the first frame's first.
  bool RecordFrames = false;
  std::vector<std::vector<uint16_t>> Frames;

  // The game folder: Dir itself, or a folder of that name in it.
  std::filesystem::path Game;
  explicit GameRig(bool FullPackage = true, const std::string& Folder = "")
      : Game(Folder.empty() ? Dir.Path() : Dir.Path() / Folder) {
    platform::Registry::SetStoreFolder((Dir.Path() / "registry").string());
    if (FullPackage) testkit::WriteMinimalGame(Game);
    Hooks.Seed = 1;
    Hooks.OnDrawCreated = [this](TAuroraDraw& Draw) {
      Draw.OnFrameWaited = [this] {
        if (RecordFrames) Frames.push_back(B.Video().Picture);
        if (++Frame > MaxFrames) {
          B.GetApp().Terminate();
          throw EAuroraDrawAbort();
        }
        if (OnFrame) OnFrame();
      };
    };
    Hooks.OnShown = [this](TFormLcfGameMain& F) {
      if (OnShown) OnShown(F);
    };
  }
  ~GameRig() { platform::Install(nullptr); }
  int Run(std::vector<std::string> Args = {}) {
    return RunEditionProgram((Game / "KAVREN").string(), Args, &Hooks);
  }
};

}  // namespace gametest
