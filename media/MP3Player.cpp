/*
 * Plays one MP3 file at a time as a looping stream voice of the installed mixer. A 50 ms
 * main-thread timer started in the constructor records when the mixer reports a wrap and steps
 * fades. Volume and fade level reach a newly played voice within one timer step, since ApplyVolume
 * runs there.
 */
#include "media/MP3Player.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "data/LD_DataFile.h"
#include "media/AudioMath.h"
#include "platform/Audio.h"
#include "platform/Backend.h"
#include "platform/Mp3Decoder.h"

using audio::BalanceToPan;
using audio::MulDiv;
using audio::VolumeToHundredths;

TMP3Player::TMP3Player()
    : FMixer(&platform::CurrentAudio().Mixer()),
      FClock(&platform::Current().GetClock()),
      FTimers(&platform::Current().GetTimers()) {
  FTimerId = FTimers->Start(50, platform::TimerThread::Main, [this] {
    CheckLooped();
    ApplyVolume();
  });
}

TMP3Player::~TMP3Player() {
  // The timer goes first, so its callback no longer runs on this object.
  if (FTimerId) FTimers->Stop(FTimerId);
  Stop();
}

void TMP3Player::Play(const std::string& FileName) {
  // The previous voice is destroyed before loading, so it is gone even when an error follows.
  Stop();
  std::vector<uint8_t> Bytes;
  try {
    Bytes = ReadMediaFile(FileName, platform::MaxMp3FileBytes);
  } catch (const EFileOpenError&) {
    throw EMP3Error("NOT_FOUND");
  }
  std::string Error;
  auto Stream = platform::OpenMp3Stream(std::move(Bytes), Error);
  if (!Stream) throw EMP3Error("UNSUPPORTED_STREAM");
  FRate = Stream->Rate();
  FVoice = FMixer->CreateStreamVoice(std::move(Stream));
  if (!FVoice) throw EMP3Error("NO_ACCEPTABLE_TYPES");
  FMixer->Play(FVoice, true);
  FPlaying = true;
}

void TMP3Player::Stop() {
  if (FVoice) FMixer->DestroyVoice(FVoice);
  FVoice = 0;
  FPlaying = false;
  FLooped = false;
}

void TMP3Player::CheckLooped() {
  // Once set, FLooped stays true until Stop, which Play also calls.
  if (FVoice && FMixer->LoopCount(FVoice) > 0) FLooped = true;
}

bool TMP3Player::Looped() {
  CheckLooped();
  return FLooped;
}

void TMP3Player::FadeIn(int32_t Ms) {
  // A fade of the same kind already running is not restarted. Ms <= 0 sets the level to full at
  // once.
  if (FFadingIn) return;
  FFadingIn = Ms > 0;
  FFadingOut = false;
  FFadeLevel = Ms > 0 ? 0 : 100;
  FFadeDuration = Ms;
  FFadeStart = FClock->Millis();
  ApplyVolume();
}

void TMP3Player::FadeOut(int32_t Ms) {
  if (FFadingOut) return;
  FFadingOut = Ms > 0;
  FFadingIn = false;
  FFadeLevel = Ms > 0 ? 100 : 0;
  FFadeDuration = Ms;
  FFadeStart = FClock->Millis();
  ApplyVolume();
}

void TMP3Player::ApplyVolume() {
  const int32_t Elapsed = int32_t(FClock->Millis() - FFadeStart);
  if (FFadingIn) {
    // With Ms 2000 and 500 ms elapsed the level is 25; the same moment of a fade-out gives 75.
    FFadeLevel = MulDiv(Elapsed, 100, FFadeDuration);
    if (FFadeLevel >= 100) FFadeLevel = 100, FFadingIn = false;
  } else if (FFadingOut) {
    FFadeLevel = 100 - MulDiv(Elapsed, 100, FFadeDuration);
    if (FFadeLevel <= 0) FFadeLevel = 0, FFadingOut = false;
  }
  if (FVoice) FMixer->SetVolume(FVoice, VolumeToHundredths(FVolume, FFadeLevel));
}

void TMP3Player::SetVolume(int32_t Value) {
  FVolume = std::clamp(Value, 0, 100);
  ApplyVolume();
}

void TMP3Player::SetBalance(int32_t Value) {
  FBalance = std::clamp(Value, 0, 100);
  if (FVoice) FMixer->SetPan(FVoice, BalanceToPan(FBalance));
}

void TMP3Player::SetSpeed(int32_t Value) {
  FSpeed = std::clamp(Value, 1, 10000);
  // A 44100 Hz file at speed 150 plays at 66150 Hz.
  if (FVoice) FMixer->SetFrequency(FVoice, uint32_t(uint64_t(FRate) * uint64_t(FSpeed) / 100));
}

double TMP3Player::Position() const {
  if (!FVoice || FRate == 0) return 0.0;
  return double(FMixer->PlayCursor(FVoice)) / double(FRate);
}
