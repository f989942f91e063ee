// A stand-in audio library for the tests: every entry point records its call with its
// arguments; the queries answer "playing" and "looped". Built several times, with a tag that
// tells the copies apart and with some entry points left out.
#include <cstdint>
#include <string>
#include <vector>

#define EXPORT extern "C" __attribute__((visibility("default")))

// The entry points are found by name, and several take other arguments than the real set's, so
// no header declares them.
#pragma GCC diagnostic ignored "-Wmissing-declarations"
#ifdef __clang__
#pragma clang diagnostic ignored "-Wmissing-prototypes"
#endif

namespace {

std::vector<std::string> Calls;

int32_t Record(std::string Call) {
  Calls.push_back(std::move(Call));
  return -1;
}

std::string Text(const char* S) { return S ? S : "(null)"; }

}  // namespace

EXPORT const char* ChoraleTestTag() { return CHORALE_TAG; }
EXPORT std::vector<std::string>* ChoraleTestCalls() { return &Calls; }

EXPORT int32_t ChoraleGetVersion() { return Record("GetVersion"); }
EXPORT int32_t ChoraleCreate() { return Record("Create"); }
EXPORT int32_t ChoraleRelease() { return Record("Release"); }
EXPORT int32_t ChoraleInitMidi() { return Record("InitMidi"); }
EXPORT int32_t ChoraleInitWave() { return Record("InitWave"); }
EXPORT int32_t ChoraleTermMidi() { return Record("TermMidi"); }
EXPORT int32_t ChoraleTermWave() { return Record("TermWave"); }
EXPORT int32_t ChoraleCheckValidMidi() { return Record("CheckValidMidi"); }
EXPORT int32_t ChoraleCheckValidWave() { return Record("CheckValidWave"); }
EXPORT int32_t ChoraleFadeInMusic(int32_t Ms) { return Record("FadeInMusic " + std::to_string(Ms)); }
EXPORT int32_t ChoraleFadeOutMusic(int32_t Ms) { return Record("FadeOutMusic " + std::to_string(Ms)); }
EXPORT int32_t ChoraleSetMusicVolume(int32_t V) { return Record("SetMusicVolume " + std::to_string(V)); }
EXPORT int32_t ChoraleSetMusicSpeed(int32_t S) { return Record("SetMusicSpeed " + std::to_string(S)); }
EXPORT int32_t ChoraleSetMusicPanpot(int32_t B) { return Record("SetMusicPanpot " + std::to_string(B)); }
EXPORT int32_t ChoralePlayMusic(const char* F) { return Record("PlayMusic " + Text(F)); }
EXPORT int32_t ChoraleStopMusic() { return Record("StopMusic"); }
EXPORT int32_t ChoraleGetMusicPlaying() { return Record("GetMusicPlaying"); }
EXPORT int32_t ChoraleGetMusicLooping() { return Record("GetMusicLooping"); }
EXPORT int32_t ChoralePlaySound() { return Record("PlaySound"); }
EXPORT int32_t ChoralePlaySoundEx(const char* F, int32_t V, int32_t S, int32_t B) {
  return Record("PlaySoundEx " + Text(F) + " " + std::to_string(V) + " " + std::to_string(S) + " " +
                std::to_string(B));
}
#ifndef CHORALE_WITHOUT_STOP_SOUND
EXPORT int32_t ChoraleStopSound() { return Record("StopSound"); }
#endif
EXPORT int32_t ChoraleCacheSound() { return Record("CacheSound"); }
EXPORT int32_t ChoraleReserveSound(const char* F) { return Record("ReserveSound " + Text(F)); }
EXPORT int32_t ChoraleCancelSound(const char* F) { return Record("CancelSound " + Text(F)); }
EXPORT int32_t ChoraleGetMidiTick() { return Record("GetMidiTick"); }
