#include "platform/sdl/SdlJoystick.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "platform/ErrorLine.h"

namespace platform::sdl {

namespace {

// SDL's axes run from -32768 to 32767; the game works on the unsigned 0..65535 range of the
// joystick services it was written for, so the centre and dead zone come out the same.
constexpr uint32_t AxisMax = 65535;

uint32_t AxisValue(SDL_Joystick* J, int Axis) {
  if (Axis >= SDL_JoystickNumAxes(J)) return AxisMax / 2;
  return uint32_t(int32_t(SDL_JoystickGetAxis(J, Axis)) + 32768);
}

class SdlJoystick final : public Joystick {
 public:
  SdlJoystick() = default;
  ~SdlJoystick() override {
    std::lock_guard Lock(FMutex);
    // After SDL_Quit the joystick layer has closed every device itself.
    if (!SDL_WasInit(SDL_INIT_JOYSTICK)) return;
    if (FDevice) SDL_JoystickClose(FDevice);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  }

  int DeviceCount() override { return std::max(0, SDL_NumJoysticks()); }

  // Opens the device on the main thread; the poll then only reads it.
  bool GetRange(int Number, Range& R) override {
    std::lock_guard Lock(FMutex);
    if (!FDevice || FNumber != Number) {
      if (FDevice) SDL_JoystickClose(FDevice);
      FDevice = SDL_JoystickOpen(Number);
      FNumber = Number;
    }
    if (!FDevice) return false;
    R = Range{0, AxisMax, 0, AxisMax};
    return true;
  }

  bool ReadPosition(int Number, Position& P) override {
    std::lock_guard Lock(FMutex);
    if (!FDevice || FNumber != Number || !SDL_JoystickGetAttached(FDevice)) return false;
    P.X = AxisValue(FDevice, 0);
    P.Y = AxisValue(FDevice, 1);
    P.Buttons = 0;
    const int Count = std::min(32, SDL_JoystickNumButtons(FDevice));
    for (int B = 0; B < Count; ++B)
      if (SDL_JoystickGetButton(FDevice, B)) P.Buttons |= 1u << B;
    return true;
  }

 private:
  std::mutex FMutex;
  SDL_Joystick* FDevice = nullptr;
  int FNumber = -1;
};

}  // namespace

std::unique_ptr<Joystick> MakeSdlJoystick() {
  if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
    PrintErrorLine(std::string("no joystick: ") + SDL_GetError());
    return MakeNoJoystick();
  }
  return std::make_unique<SdlJoystick>();
}

}  // namespace platform::sdl
