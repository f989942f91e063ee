// libFuzzer target: any bytes as an MP3 music file, through the MP3 player as a game plays it:
// opened from a file, then decoded by the mixer while it renders, looping as music does. Our
// own errors are expected; anything else (a crash, a sanitizer report, another exception) is a
// finding.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "media/MP3Player.h"
#include "platform/Audio.h"
#include "platform/Folders.h"
#include "platform/headless/Headless.h"

namespace {

struct TRig {
  platform::headless::HeadlessBackend& Backend = platform::headless::InstallHeadless();
  platform::headless::HeadlessAudio& Audio = platform::headless::InstallHeadlessAudio();
  TMP3Player Player;
  std::string File = platform::TempFolder() + "/fuzz-mp3-" + std::to_string(getpid()) + ".mp3";
  std::vector<int16_t> Out = std::vector<int16_t>(2 * 4096);
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static TRig Rig;
  {
    std::ofstream F(Rig.File, std::ios::binary | std::ios::trunc);
    F.write(reinterpret_cast<const char*>(Data), std::streamsize(Size));
  }
  try {
    Rig.Player.Play(Rig.File);
    Rig.Player.SetSpeed(150);
    // A quarter of a second of sound in three blocks: enough for a short input to wrap.
    for (int Block = 0; Block < 3; ++Block) Rig.Audio.Mixer().Render(Rig.Out.data(), Rig.Out.size() / 2);
    Rig.Backend.Clock().Sleep(100);
    (void)Rig.Player.Looped();
    (void)Rig.Player.Position();
    Rig.Player.Stop();
  } catch (const EMP3Error&) {
  }
  return 0;
}
