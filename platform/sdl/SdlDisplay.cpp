#include "platform/sdl/SdlDisplay.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <initializer_list>

namespace platform::sdl {

bool DisplayRendersInHardware(SDL_Window* Window) {
  SDL_SysWMinfo Info;
  SDL_VERSION(&Info.version);
  if (!SDL_GetWindowWMInfo(Window, &Info) || Info.subsystem != SDL_SYSWM_X11) return true;
  // SDL has loaded the X library to open the window; it is asked, not loaded again.
  void* X11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (!X11) return true;
  using QueryExtension = int (*)(Display*, const char*, int*, int*, int*);
  auto* Query = reinterpret_cast<QueryExtension>(dlsym(X11, "XQueryExtension"));
  bool Direct = Query == nullptr;
  // Mesa's drivers render directly through DRI2 or DRI3, NVIDIA's own driver through NV-GLX.
  for (const char* Name : {"DRI3", "DRI2", "NV-GLX"}) {
    int Opcode = 0, Event = 0, Error = 0;
    if (!Direct && Query(Info.info.x11.display, Name, &Opcode, &Event, &Error)) Direct = true;
  }
  dlclose(X11);
  return Direct;
}

}  // namespace platform::sdl
