// MP3 music: the file loops as one stream voice of our mixer, decoded as it plays. Volume,
// balance, speed and fades as for wave music; a 50 ms main-thread timer steps the fades and
// notices when playback has wrapped around. Main thread only.
#pragma once
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/PcmOut.h"

namespace platform {
class Clock;
class Timers;
}  // namespace platform

class EMP3Error : public std::runtime_error {
 public:
  explicit EMP3Error(const std::string& Name) : std::runtime_error("Error DirectShow (VFW_E_" + Name + ")") {}
};

class TMP3Player {
 public:
  // Mixes through the installed audio; the backend installed now must outlive the player.
  TMP3Player();
  ~TMP3Player();
  TMP3Player(const TMP3Player&) = delete;
  TMP3Player& operator=(const TMP3Player&) = delete;

  // Raises EMP3Error when the file cannot be opened or decoded.
  void Play(const std::string& FileName);
  void Stop();
  void FadeIn(int32_t Ms);
  void FadeOut(int32_t Ms);
  void SetVolume(int32_t Value);
  void SetBalance(int32_t Value);
  void SetSpeed(int32_t Value);
  bool Playing() const { return FPlaying; }
  bool Looped();
  double Position() const;  // seconds

  int Voice() const { return FVoice; }  // mixer voice id, 0 when nothing plays
  int32_t FadeLevel() const { return FFadeLevel; }

 private:
  void ApplyVolume();
  void CheckLooped();

  platform::PcmOut* FMixer;
  platform::Clock* FClock;
  platform::Timers* FTimers;
  uint32_t FRate = 0;  // of the playing file
  int FVoice = 0;
  bool FPlaying = false, FLooped = false;
  int32_t FBalance = 50, FVolume = 100, FSpeed = 100;
  bool FFadingIn = false, FFadingOut = false;
  int32_t FFadeDuration = 0, FFadeLevel = 100;
  uint32_t FFadeStart = 0;
  int FTimerId = 0;
};
