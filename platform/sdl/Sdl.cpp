#include "platform/sdl/Sdl.h"
