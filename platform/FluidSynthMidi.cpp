// The synthesiser module (libkavren-synth.so): General MIDI synthesis with FluidSynth, mixed as
// a source of our mixer.
#include <fluidsynth.h>

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "platform/MidiOut.h"
#include "platform/Modules.h"
#include "platform/PcmOut.h"

namespace platform {

namespace {

// Discards every message; the constructor installs it for all five log levels, so nothing from
// FluidSynth reaches stderr.
void QuietLog(int, const char*, void*) {}

// Serves as both the MIDI output and a mixer source. The constructor registers with the mixer only
// once the synth is fully built, and the destructor unregisters before freeing the synth.
class FluidSynthMidi final : public MidiOut, public PcmSource {
 public:
  FluidSynthMidi(PcmOut& Mixer, const std::string& Font) : FMixer(Mixer) {
    // FluidSynth reports warnings (missing presets, polyphony) on stderr from the audio thread.
    for (int Level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
      fluid_set_log_function(Level, QuietLog, nullptr);
    FSettings = new_fluid_settings();
    // Matching the mixer's output rate means the frames written in MixInto go into the mix at the
    // rate the mixer expects.
    fluid_settings_setnum(FSettings, "synth.sample-rate", double(PcmOut::OutputRate));
    // Messages arrive from the sequencer's thread while MixInto renders on the mixer's, so the
    // synth's API must lock.
    fluid_settings_setint(FSettings, "synth.threadsafe-api", 1);
    fluid_settings_setnum(FSettings, "synth.gain", 0.4);
    // General MIDI asks for at least 24 voices; 64 leaves room for release tails while keeping
    // dense passages from costing several times more than the music needs.
    fluid_settings_setint(FSettings, "synth.polyphony", 64);
    FSynth = new_fluid_synth(FSettings);
    // On failure, Free releases whatever was created and the exception leaves before AddSource.
    // The destructor does not run for a constructor that throws, so RemoveSource is never called
    // for an unregistered object.
    if (!FSynth || fluid_synth_sfload(FSynth, Font.c_str(), 1) == FLUID_FAILED) {
      Free();
      throw std::runtime_error("cannot load the SoundFont " + Font);
    }
    FMixer.AddSource(this);
  }
  ~FluidSynthMidi() override {
    FMixer.RemoveSource(this);
    Free();
  }

  void ShortMsg(uint32_t Msg) override {
    // Example: Msg 0x00643C90 gives status 0x90, channel 0, D1 60 and D2 100, which is a note-on
    // for key 60 at velocity 100. Data bytes are masked to 7 bits.
    const int Status = int(Msg & 0xFF), Channel = Status & 0x0F;
    const int D1 = int(Msg >> 8) & 0x7F, D2 = int(Msg >> 16) & 0x7F;
    switch (Status & 0xF0) {
      case 0x80:
        fluid_synth_noteoff(FSynth, Channel, D1);
        break;
      case 0x90:
        fluid_synth_noteon(FSynth, Channel, D1, D2);
        break;
      case 0xA0:
        fluid_synth_key_pressure(FSynth, Channel, D1, D2);
        break;
      case 0xB0:
        fluid_synth_cc(FSynth, Channel, D1, D2);
        break;
      case 0xC0:
        fluid_synth_program_change(FSynth, Channel, D1);
        break;
      case 0xD0:
        fluid_synth_channel_pressure(FSynth, Channel, D1);
        break;
      case 0xE0:
        // Joins the two 7-bit bytes into a 14-bit value, low byte first: D1 0, D2 0x40 gives 8192,
        // the centre.
        fluid_synth_pitch_bend(FSynth, Channel, D1 | (D2 << 7));
        break;
      // System messages (0xF0 and up) and data bytes without a status bit fall here and are
      // ignored.
      default:
        break;
    }
  }
  void LongMsg(const uint8_t* Data, size_t Length) override {
    // FluidSynth takes the message without its F0 and F7 framing.
    if (Length < 2 || Data[0] != 0xF0) return;
    // Example: F0 7E 7F 09 01 F7 (Length 6) passes the 4 bytes 7E 7F 09 01. Without the final F7
    // only the F0 is dropped, and "F0 F7" passes 0 bytes.
    const size_t Inner = Length - (Data[Length - 1] == 0xF7 ? 2 : 1);
    fluid_synth_sysex(FSynth, reinterpret_cast<const char*>(Data + 1), int(Inner), nullptr, nullptr, nullptr,
                      0);
  }
  void Reset() override { fluid_synth_system_reset(FSynth); }

  // Renders at most Block frames at a time into the member buffers. Example: 1200 frames take
  // passes of 512, 512 and 176. The result is added into interleaved left/right Out, so other
  // sources already mixed there are kept.
  void MixInto(float* Out, size_t Frames) noexcept override {
    while (Frames > 0) {
      const size_t N = std::min(Frames, Block);
      std::fill_n(FLeft, N, 0.0f);
      std::fill_n(FRight, N, 0.0f);
      fluid_synth_write_float(FSynth, int(N), FLeft, 0, 1, FRight, 0, 1);
      for (size_t I = 0; I < N; ++I) {
        Out[2 * I] += FLeft[I];
        Out[2 * I + 1] += FRight[I];
      }
      Out += 2 * N;
      Frames -= N;
    }
  }

 private:
  static constexpr size_t Block = 512;
  // Works after a partial construction. It frees the synth before the settings it was made from,
  // and nulling both makes a second call do nothing.
  void Free() {
    if (FSynth) delete_fluid_synth(FSynth);
    if (FSettings) delete_fluid_settings(FSettings);
    FSynth = nullptr;
    FSettings = nullptr;
  }
  PcmOut& FMixer;
  fluid_settings_t* FSettings = nullptr;
  fluid_synth_t* FSynth = nullptr;
  float FLeft[Block];
  float FRight[Block];
};

}  // namespace

}  // namespace platform

// Exported by name for ModuleEntry. Mixer and SoundFont must not be null. Constructor failures
// become Error and a null return, and the caller owns the object returned.
extern "C" __attribute__((visibility("default"))) platform::MidiOut* KavrenOpenSynth(platform::PcmOut* Mixer,
                                                                                     const char* SoundFont,
                                                                                     std::string* Error) {
  // Compilation fails if this signature drifts from the type the loader casts the address to.
  static_assert(std::is_same_v<decltype(&KavrenOpenSynth), platform::TOpenSynthEntry>);
  try {
    return new platform::FluidSynthMidi(*Mixer, SoundFont);
  } catch (const std::exception& E) {
    *Error = E.what();
    return nullptr;
  }
}
