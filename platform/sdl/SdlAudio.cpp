#include "platform/sdl/SdlAudio.h"

#include <SDL.h>

#include <cstdio>
#include <exception>

#include "platform/DynamicLibrary.h"
#include "platform/ErrorLine.h"

namespace platform::sdl {

namespace {

void Quiet(const char*, int, const char*, int, const char*, ...) {}

// The sound library under SDL prints every step of a failed device search on stderr, which
// says no more than our own line does. Its messages go nowhere from now on; the library stays
// loaded so that SDL finds it as it is.
void SilenceSoundLibrary() {
  static DynamicLibrary Alsa;
  if (Alsa.Loaded() || !Alsa.Load("libasound.so.2")) return;
  using THandler = void (*)(const char*, int, const char*, int, const char*, ...);
  if (auto* SetHandler = reinterpret_cast<int (*)(THandler)>(Alsa.Symbol("snd_lib_error_set_handler")))
    SetHandler(&Quiet);
}

class SdlAudio final : public Audio {
 public:
  SdlAudio() {
    SilenceSoundLibrary();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      PrintErrorLine(std::string("kavren: no sound device, playing without sound (") + SDL_GetError() + ")");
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
      PrintErrorLine(std::string("kavren: no sound device, playing without sound (") + SDL_GetError() + ")");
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
      PrintErrorLine(std::string("kavren: no MIDI output (") + E.what() + ")");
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
