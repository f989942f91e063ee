// libFuzzer target: any bytes as a MIDI file (loaded, then played for a few sequencer ticks on
// the virtual clock) and as a wave file. Our own errors are expected; anything else (a crash, a
// sanitizer report, another exception) is a finding.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "fuzz/FuzzEntry.h"
#include "media/MidiPlay.h"
#include "media/WavePlayer.h"
#include "platform/Audio.h"
#include "platform/headless/Headless.h"

namespace {

struct TRig {
  platform::headless::HeadlessBackend& Backend = platform::headless::InstallHeadless();
  platform::headless::HeadlessAudio& Audio = platform::headless::InstallHeadlessAudio();
  std::unique_ptr<TMidiPlayer> Player = std::make_unique<TMidiPlayer>();
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static TRig Rig;
  const std::vector<uint8_t> Bytes(Data, Data + Size);
  try {
    Rig.Player->LoadFromMemory(Bytes, "fuzz.mid");
    Rig.Player->Play();
    Rig.Backend.Clock().Sleep(300);
    Rig.Player->Stop();
  } catch (const EInvalidMidiFile&) {
  }
  // The recording output keeps every message; one input's worth is all a run needs.
  if (Rig.Audio.LastRecorder) Rig.Audio.LastRecorder->Clear();
  try {
    platform::PcmData Out;
    TWaveFormat Format;
    DecodeWaveFile(Bytes, Out, Format);
  } catch (const EInvalidWaveFile&) {
  } catch (const EAcmError&) {
  }
  return 0;
}
