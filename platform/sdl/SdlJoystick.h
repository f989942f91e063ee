// The first joysticks over SDL's joystick layer.
#pragma once
#include <memory>

#include "platform/Joystick.h"

namespace platform::sdl {

// Starts SDL's joystick layer (SDL itself must be started); when it cannot, says so once on
// stderr and gives a joystick that is never there.
std::unique_ptr<Joystick> MakeSdlJoystick();

}  // namespace platform::sdl
