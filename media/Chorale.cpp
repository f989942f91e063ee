/*
 * Implements the C audio procedures over one TAudioChorale held in a function-local static
 * pointer. ChoraleCreate makes the object and ChoraleRelease destroys it. Every other procedure
 * goes through Guard, which returns 0 when no object exists or the call throws, and otherwise
 * passes on the lambda's result. That result is -1 for procedures that only act, the player's
 * answer turned into -1 or 0 for those that ask, and the raw tick for ChoraleGetMidiTick.
 */
#include "media/Chorale.h"

#include <memory>

#include "media/AudioChorale.h"

namespace {

constexpr int32_t ResultTrue = -1, ResultFalse = 0;

// Created on the first call and kept until program end, so every procedure sees the same pointer.
std::unique_ptr<TAudioChorale>& Object() {
  static std::unique_ptr<TAudioChorale> A;
  return A;
}

// Runs Body on the audio object; 0 without one or when Body throws. No error of a player
// may reach the game.
template <class F>
int32_t Guard(F&& Body) {
  try {
    if (!Object()) return ResultFalse;
    return Body(*Object());
  } catch (...) {
    return ResultFalse;
  }
}

int32_t Result(bool B) { return B ? ResultTrue : ResultFalse; }

}  // namespace

TAudioChorale* ChoraleObject() { return Object().get(); }

extern "C" {

int32_t ChoraleCreate(void) {
  try {
    // A second create while an object exists fails and keeps the existing object.
    if (Object()) return ResultFalse;
    Object() = std::make_unique<TAudioChorale>();
    return ResultTrue;
  } catch (...) {
    return ResultFalse;
  }
}

int32_t ChoraleRelease(void) {
  // Release needs no Guard: with no object it reports 0; otherwise the object is destroyed and -1
  // returned.
  if (!Object()) return ResultFalse;
  Object().reset();
  return ResultTrue;
}

int32_t ChoraleInitMidi(void) {
  return Guard([](TAudioChorale& A) {
    A.InitMidi();
    return ResultTrue;
  });
}

int32_t ChoraleInitWave(void) {
  return Guard([](TAudioChorale& A) {
    A.InitWave();
    return ResultTrue;
  });
}

int32_t ChoraleTermWave(void) {
  return Guard([](TAudioChorale& A) {
    A.TermWave();
    return ResultTrue;
  });
}

int32_t ChoralePlayMusic(const char* FileName) {
  // A null FileName gives 0 without calling the player.
  return Guard([FileName](TAudioChorale& A) { return Result(FileName && A.PlayMusic(FileName)); });
}

int32_t ChoraleFadeInMusic(int32_t Ms) {
  return Guard([Ms](TAudioChorale& A) {
    A.FadeInMusic(Ms);
    return ResultTrue;
  });
}

int32_t ChoraleFadeOutMusic(int32_t Ms) {
  return Guard([Ms](TAudioChorale& A) {
    A.FadeOutMusic(Ms);
    return ResultTrue;
  });
}

int32_t ChoraleSetMusicVolume(int32_t Volume) {
  return Guard([Volume](TAudioChorale& A) {
    A.SetMusicVolume(Volume);
    return ResultTrue;
  });
}

int32_t ChoraleSetMusicSpeed(int32_t Speed) {
  return Guard([Speed](TAudioChorale& A) {
    A.SetMusicSpeed(Speed);
    return ResultTrue;
  });
}

int32_t ChoraleSetMusicPanpot(int32_t Balance) {
  return Guard([Balance](TAudioChorale& A) {
    A.SetMusicPanpot(Balance);
    return ResultTrue;
  });
}

int32_t ChoraleStopMusic(void) {
  return Guard([](TAudioChorale& A) {
    A.StopMusic();
    return ResultTrue;
  });
}

int32_t ChoraleGetMusicPlaying(void) {
  return Guard([](TAudioChorale& A) { return Result(A.GetMusicPlaying()); });
}

int32_t ChoraleGetMusicLooping(void) {
  return Guard([](TAudioChorale& A) { return Result(A.GetMusicLooping()); });
}

int32_t ChoralePlaySoundEx(const char* FileName, int32_t Volume, int32_t Speed, int32_t Balance) {
  return Guard(
      [=](TAudioChorale& A) { return Result(FileName && A.PlaySoundEx(FileName, Volume, Speed, Balance)); });
}

int32_t ChoraleStopSound(void) {
  return Guard([](TAudioChorale& A) {
    A.StopSound();
    return ResultTrue;
  });
}

int32_t ChoraleReserveSound(const char* FileName) {
  return Guard([FileName](TAudioChorale& A) { return Result(FileName && A.ReserveSound(FileName)); });
}

int32_t ChoraleCancelSound(const char* FileName) {
  return Guard([FileName](TAudioChorale& A) { return Result(FileName && A.CancelSound(FileName)); });
}

int32_t ChoraleGetMidiTick(void) {
  // The tick is passed on as it is, so a tick of 0 and a failure look the same to the caller.
  return Guard([](TAudioChorale& A) { return A.GetMidiTick(); });
}

}  // extern "C"
