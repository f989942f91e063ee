// The audio procedure set as the game calls it: one table of entry points, bound either to the
// procedures built into the program (media/Chorale.h) or to those of an outside library loaded
// at start-up. Game code calls Chorale().PlayMusic(...) and never knows which.
#pragma once
#include <cstdint>

struct TChoraleProcs {
  int32_t (*Create)();
  int32_t (*Release)();
  int32_t (*InitMidi)();
  int32_t (*InitWave)();
  int32_t (*TermWave)();
  int32_t (*FadeInMusic)(int32_t Ms);
  int32_t (*FadeOutMusic)(int32_t Ms);
  int32_t (*SetMusicVolume)(int32_t Volume);
  int32_t (*SetMusicSpeed)(int32_t Speed);
  int32_t (*SetMusicPanpot)(int32_t Balance);
  int32_t (*PlayMusic)(const char* FileName);
  int32_t (*StopMusic)();
  int32_t (*GetMusicPlaying)();
  int32_t (*GetMusicLooping)();
  int32_t (*PlaySoundEx)(const char* FileName, int32_t Volume, int32_t Speed, int32_t Balance);
  int32_t (*StopSound)();
  int32_t (*ReserveSound)(const char* FileName);
  int32_t (*CancelSound)(const char* FileName);
  int32_t (*GetMidiTick)();
};

// The procedures built into the program.
const TChoraleProcs& BuiltInChorale();
// The bound set: the built-in one unless another was bound.
const TChoraleProcs& Chorale();
// Binds Procs, which must outlive the binding and have every entry set; nullptr binds the
// built-in set again.
void BindChorale(const TChoraleProcs* Procs);
