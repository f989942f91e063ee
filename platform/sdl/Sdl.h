// The real backend over SDL2. Nothing of SDL leaves platform/sdl/.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/Backend.h"

namespace platform::sdl {

// Initialises SDL's video and events and installs the real backend; throws std::runtime_error
// with SDL's message when SDL cannot start.
void InstallSdl();

// The colour (0xRRGGBB) of pixel (X, Y) of the picture last drawn into the window, read back
// from the renderer; for tests of the real window. False when nothing can be read.
bool ReadBackPixel(int X, int Y, uint32_t& Rgb);

}  // namespace platform::sdl
