// The audio access point: the mixer and the MIDI output of the backend in use. The real one
// plays the mixer on the sound device (platform/sdl/SdlAudio.h); the headless one only mixes
// when asked, and records MIDI instead of synthesising it unless told otherwise.
#pragma once
#include <memory>

#include "platform/MidiOut.h"
#include "platform/PcmOut.h"

namespace platform {

class Audio {
 public:
  virtual ~Audio() = default;
  PcmOut& Mixer() { return FMixer; }
  // Opens the MIDI output; throws std::runtime_error with the reason when there is none.
  virtual std::unique_ptr<MidiOut> OpenMidiOut() = 0;

 protected:
  PcmOut FMixer;
};

// The installed audio; installs the headless one first when none is.
Audio& CurrentAudio();
// Installs A (replacing any earlier one, which must no longer be in use); nullptr uninstalls.
void InstallAudio(std::unique_ptr<Audio> A);

// General MIDI synthesis with FluidSynth, rendered into Mixer. Throws std::runtime_error when
// no SoundFont can be loaded.
std::unique_ptr<MidiOut> OpenSynthMidiOut(PcmOut& Mixer);

namespace headless {

// The mixer renders only when a test calls Render. OpenMidiOut gives a RecordingMidiOut (kept
// reachable through LastRecorder) or, with Synthesise set, FluidSynth rendering into the mixer.
class HeadlessAudio final : public Audio {
 public:
  std::unique_ptr<MidiOut> OpenMidiOut() override;
  bool Synthesise = false;
  RecordingMidiOut* LastRecorder = nullptr;  // owned by the MIDI player that opened it
};

// Installs a fresh headless audio and returns it.
HeadlessAudio& InstallHeadlessAudio();

}  // namespace headless
}  // namespace platform
