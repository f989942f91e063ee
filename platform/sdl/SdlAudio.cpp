#include "platform/sdl/SdlAudio.h"

#include <SDL.h>

#include <cstdio>
#include <exception>

namespace platform::sdl {

namespace {

class SdlAudio final : public Audio {
 public:
  SdlAudio() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      std::fprintf(stderr, "kavren: no sound output (%s)\n", SDL_GetError());
      return;
    }
    FSubsystem = true;
    SDL_AudioSpec Want{};
    Want.freq = int(PcmOut::OutputRate);
    Want.format = AUDIO_S16SYS;
    Want.channels = 2;
    Want.samples = 1024;  // about 23 ms: short enough for sound effects, long enough not to stutter
    Want.callback = &SdlAudio::Callback;
    Want.userdata = this;
    SDL_AudioSpec Have{};
    FDevice = SDL_OpenAudioDevice(nullptr, 0, &Want, &Have, 0);
    if (FDevice == 0) {
      std::fprintf(stderr, "kavren: no sound output (%s)\n", SDL_GetError());
      return;
    }
    SDL_PauseAudioDevice(FDevice, 0);
  }
  ~SdlAudio() override {
    if (FDevice) SDL_CloseAudioDevice(FDevice);
    if (FSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  std::unique_ptr<MidiOut> OpenMidiOut() override {
    try {
      return OpenSynthMidiOut(FMixer);
    } catch (const std::exception& E) {
      std::fprintf(stderr, "kavren: no MIDI output (%s)\n", E.what());
      throw;
    }
  }

 private:
  static void Callback(void* User, Uint8* Stream, int Bytes) {
    auto* Self = static_cast<SdlAudio*>(User);
    Self->FMixer.Render(reinterpret_cast<int16_t*>(Stream), size_t(Bytes) / 4);
  }
  bool FSubsystem = false;
  SDL_AudioDeviceID FDevice = 0;
};

}  // namespace

std::unique_ptr<Audio> CreateSdlAudio() { return std::make_unique<SdlAudio>(); }

}  // namespace platform::sdl
