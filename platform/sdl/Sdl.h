// The real backend over SDL2. Nothing of SDL leaves platform/sdl/.
#pragma once
#include <memory>

#include "platform/Backend.h"

namespace platform::sdl {

// Initialises SDL's video and events and installs the real backend; throws std::runtime_error
// with SDL's message when SDL cannot start.
void InstallSdl();

}  // namespace platform::sdl
