// The one set of platform services the runtime runs on: the real one (SDL) or the
// deterministic headless one. Game code reaches the machine only through these.
#pragma once
#include <memory>

#include "platform/App.h"
#include "platform/Clock.h"
#include "platform/Joystick.h"
#include "platform/KeyState.h"
#include "platform/Timers.h"
#include "platform/VideoOut.h"

namespace platform {

class Backend {
 public:
  virtual ~Backend() = default;
  Clock& GetClock() { return *FClock; }
  Timers& GetTimers() { return *FTimers; }
  App& GetApp() { return *FApp; }
  VideoOut& GetVideo() { return *FVideo; }
  KeyState& Keys() { return FKeys; }
  Joystick& GetJoystick() { return *FJoystick; }
  virtual bool IsHeadless() const = 0;

 protected:
  std::unique_ptr<Clock> FClock;
  std::unique_ptr<Timers> FTimers;
  std::unique_ptr<App> FApp;
  std::unique_ptr<VideoOut> FVideo;
  KeyState FKeys;
  std::unique_ptr<Joystick> FJoystick = MakeNoJoystick();
};

// The installed backend; throws std::logic_error when none is installed.
Backend& Current();
bool HasBackend();
// Installs B (replacing and destroying any earlier one); nullptr uninstalls.
void Install(std::unique_ptr<Backend> B);
// The program's end: the window goes first, then the audio, then the backend. Shutting the sound
// device down waits on the sound system (the device's last buffers, its threads), which must not
// keep a closed window on the screen.
void UninstallAll();

}  // namespace platform
