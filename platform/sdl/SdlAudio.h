// The real audio: our mixer played on the sound device through SDL, MIDI through FluidSynth.
#pragma once
#include <memory>

#include "platform/Audio.h"

namespace platform::sdl {

// Opens the default sound device (its own SDL audio subsystem). Without a device the mixer
// still runs but nothing is heard, and one line says so on stderr.
std::unique_ptr<Audio> CreateSdlAudio();

}  // namespace platform::sdl
