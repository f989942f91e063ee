/* The entry points of the outside audio library that the runtime looks up but never calls,
   for programs that do. Built only into libchorale.so, beside the shared procedure set. */
#include <cstdint>
#include <cstring>
#include <vector>

#include "data/LD_DataFile.h"
#include "media/Chorale.h"

namespace {

constexpr int32_t ResultTrue = -1, ResultFalse = 0;

// True when the file's first bytes are Magic at Offset.
bool StartsWith(const char* FileName, long Offset, const char* Magic) {
  if (FileName == nullptr) return false;
  std::vector<uint8_t> Head;
  if (!ReadMediaStart(FileName, 12, Head)) return false;
  const size_t N = std::strlen(Magic);
  return Head.size() >= static_cast<size_t>(Offset) + N && std::memcmp(Head.data() + Offset, Magic, N) == 0;
}

}  // namespace

extern "C" {

CHORALE_API int32_t ChoraleGetVersion(void) { return 0x0100; }

// The MIDI output stays open for the audio object's life; ending MIDI stops the music.
CHORALE_API int32_t ChoraleTermMidi(void) { return ChoraleStopMusic(); }

CHORALE_API int32_t ChoraleCheckValidMidi(const char* FileName) {
  return StartsWith(FileName, 0, "MThd") ? ResultTrue : ResultFalse;
}

CHORALE_API int32_t ChoraleCheckValidWave(const char* FileName) {
  return StartsWith(FileName, 0, "RIFF") && StartsWith(FileName, 8, "WAVE") ? ResultTrue : ResultFalse;
}

CHORALE_API int32_t ChoralePlaySound(const char* FileName) {
  return ChoralePlaySoundEx(FileName, 100, 100, 50);
}

CHORALE_API int32_t ChoraleCacheSound(const char* FileName) { return ChoraleReserveSound(FileName); }

}  // extern "C"
