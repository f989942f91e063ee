// libFuzzer target: any bytes as an MP3 music file, through the MP3 player as a game plays it:
// opened from a file, then decoded by the mixer while it renders, looping as music does. Our
// own errors are expected; anything else (a crash, a sanitizer report, another exception) is a
// finding.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/FuzzEntry.h"
#include "media/MP3Player.h"
#include "platform/Audio.h"
#include "platform/headless/Headless.h"

namespace {

// The input lives in a file of memory only, opened by its name under /proc, so a run leaves
// nothing behind in the temporary folder however it ends.
int MemoryFile() {
  const int Fd = memfd_create("fuzz-mp3", MFD_CLOEXEC);
  if (Fd < 0) {
    std::perror("memfd_create");
    std::abort();
  }
  return Fd;
}

struct TRig {
  platform::headless::HeadlessBackend& Backend = platform::headless::InstallHeadless();
  platform::headless::HeadlessAudio& Audio = platform::headless::InstallHeadlessAudio();
  TMP3Player Player;
  int Fd = MemoryFile();
  std::string File = "/proc/self/fd/" + std::to_string(Fd);
  std::vector<int16_t> Out = std::vector<int16_t>(2 * 4096);

  void Hold(const uint8_t* Data, size_t Size) const {
    if (ftruncate(Fd, 0) != 0 || pwrite(Fd, Data, Size, 0) != ssize_t(Size)) {
      std::perror("fuzz input");
      std::abort();
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static TRig Rig;
  Rig.Hold(Data, Size);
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
