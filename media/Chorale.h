/* The audio procedure set: every sound of the game goes through these. Each returns -1 for
   success and 0 for failure (ChoraleGetMidiTick: the position, 0 when nothing plays or on
   error); none lets an error out. File names are null-terminated byte strings. Main thread
   only. Plain C so that a shared library of the same entry points can be built from them. */
#ifndef KAVREN_MEDIA_CHORALE_H
#define KAVREN_MEDIA_CHORALE_H
#include <stdint.h>

#if defined(__GNUC__)
#define CHORALE_API __attribute__((visibility("default")))
#else
#define CHORALE_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

CHORALE_API int32_t ChoraleCreate(void);
CHORALE_API int32_t ChoraleRelease(void);
CHORALE_API int32_t ChoraleInitMidi(void);
CHORALE_API int32_t ChoraleInitWave(void);
CHORALE_API int32_t ChoraleTermWave(void);
CHORALE_API int32_t ChoralePlayMusic(const char* FileName);
CHORALE_API int32_t ChoraleFadeInMusic(int32_t Ms);
CHORALE_API int32_t ChoraleFadeOutMusic(int32_t Ms);
CHORALE_API int32_t ChoraleSetMusicVolume(int32_t Volume);
CHORALE_API int32_t ChoraleSetMusicSpeed(int32_t Speed);
CHORALE_API int32_t ChoraleSetMusicPanpot(int32_t Balance);
CHORALE_API int32_t ChoraleStopMusic(void);
CHORALE_API int32_t ChoraleGetMusicPlaying(void);
CHORALE_API int32_t ChoraleGetMusicLooping(void);
CHORALE_API int32_t ChoralePlaySoundEx(const char* FileName, int32_t Volume, int32_t Speed, int32_t Balance);
CHORALE_API int32_t ChoraleStopSound(void);
CHORALE_API int32_t ChoraleReserveSound(const char* FileName);
CHORALE_API int32_t ChoraleCancelSound(const char* FileName);
CHORALE_API int32_t ChoraleGetMidiTick(void);

/* Entry points the runtime looks up but never calls, built only into libchorale.so for programs
   that do. */
CHORALE_API int32_t ChoraleGetVersion(void);
CHORALE_API int32_t ChoraleTermMidi(void);
CHORALE_API int32_t ChoraleCheckValidMidi(const char* FileName);
CHORALE_API int32_t ChoraleCheckValidWave(const char* FileName);
CHORALE_API int32_t ChoralePlaySound(const char* FileName);
CHORALE_API int32_t ChoraleCacheSound(const char* FileName);

#ifdef __cplusplus
}

class TAudioChorale;
// The audio object behind the procedures, or none; for tests.
TAudioChorale* ChoraleObject();
#endif

#endif
