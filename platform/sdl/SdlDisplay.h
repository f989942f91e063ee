// What the display behind a window can do, asked of the display server without starting any
// drawing library.
#pragma once

struct SDL_Window;

namespace platform::sdl {

// False when the window's display server renders without the graphics hardware: an X server
// that offers no direct rendering (a virtual frame buffer, a remote desktop, a machine without a
// graphics driver) leaves OpenGL to a software rasteriser, which costs more to start and to
// present a small picture than SDL's own software renderer. True for other video systems.
bool DisplayRendersInHardware(SDL_Window* Window);

}  // namespace platform::sdl
