// The audio access point: the mixer and the MIDI output of the backend in use. The real one
// plays the mixer on the sound device (platform/sdl/SdlAudio.h); the headless one only mixes
// when asked, and records MIDI instead of synthesising it unless told otherwise.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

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

// General MIDI synthesis with FluidSynth (the synthesiser module, platform/Modules.h), rendered
// into Mixer. Throws std::runtime_error with a one-line reason when the module cannot be loaded or
// no SoundFont can be.
std::unique_ptr<MidiOut> OpenSynthMidiOut(PcmOut& Mixer);

namespace headless {

// The mixer renders only when a test calls Render. OpenMidiOut gives a RecordingMidiOut (kept
// reachable through LastRecorder) or, with Synthesise set, FluidSynth rendering into the mixer.
class HeadlessAudio final : public Audio {
 public:
  ~HeadlessAudio() override;
  std::unique_ptr<MidiOut> OpenMidiOut() override;
  // From now on renders the mixer in step with the installed backend's clock (10 ms of sound
  // every 10 ms, on a main-thread timer), keeping the last KeepFrames stereo frames for Captured,
  // so voices finish and music wraps as time passes, as on a sound device.
  void FollowClock(size_t KeepFrames = PcmOut::OutputRate * 10);
  // The sound kept: interleaved left, right; oldest first.
  std::vector<int16_t> Captured() const;
  bool Synthesise = false;
  RecordingMidiOut* LastRecorder = nullptr;  // owned by the MIDI player that opened it
  // Given every block as it is rendered (Frames stereo frames, interleaved), for a whole run's
  // sound written out as it goes.
  std::function<void(const int16_t* Samples, size_t Frames)> OnRendered;

 private:
  void Pull();
  // The timer's link back to us; cut when we go, so a backend that outlives us runs a no-op.
  struct TLink {
    HeadlessAudio* Owner;
  };
  std::shared_ptr<TLink> FLink;
  size_t FKeepFrames = 0;
  std::vector<int16_t> FBlock;
  // The kept sound is FSound from FKept on; what lies before it is dropped only once it is as
  // long as the kept sound, so a block costs its own length however much is kept.
  std::vector<int16_t> FSound;
  size_t FKept = 0;
};

// Installs a fresh headless audio and returns it.
HeadlessAudio& InstallHeadlessAudio();

}  // namespace headless
}  // namespace platform
