// WAV music and sound effects on our mixer: one music buffer and a list of sound slots, each
// holding one file in four voices used in turn so an effect can overlap itself. Volume,
// balance, speed and fades are kept per voice; a 50 ms main-thread timer steps the fades.
// Main thread only.
#pragma once
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/PcmOut.h"

namespace platform {
class Clock;
class Timers;
}  // namespace platform

class EInvalidWaveFile : public std::runtime_error {
 public:
  EInvalidWaveFile() : std::runtime_error("Invalid WAVE File") {}
};

class EAcmError : public std::runtime_error {
 public:
  explicit EAcmError(const std::string& Name) : std::runtime_error("ACM Error (" + Name + ")") {}
};

class EDirectSoundError : public std::runtime_error {
 public:
  explicit EDirectSoundError(const std::string& Name)
      : std::runtime_error("DirectSound Error (" + Name + ")") {}
};

// The PCM format of a buffer.
struct TWaveFormat {
  uint16_t FormatTag = 1;
  uint16_t Channels = 0;
  uint32_t SamplesPerSec = 0;
  uint32_t AvgBytesPerSec = 0;
  uint16_t BlockAlign = 0;
  uint16_t BitsPerSample = 0;
};

// A whole RIFF WAVE file to 16-bit samples and the PCM format the buffers play it in. Raises
// EInvalidWaveFile for a broken file or a format other than PCM and ADPCM (Microsoft or IMA),
// EAcmError when compressed data does not decode.
void DecodeWaveFile(const std::vector<uint8_t>& Bytes, platform::PcmData& Out, TWaveFormat& Format);

class TWavePlayer;

class TWaveBuffer {
 public:
  static constexpr int BufferCount = 4;
  explicit TWaveBuffer(TWavePlayer& Owner);
  ~TWaveBuffer();
  TWaveBuffer(const TWaveBuffer&) = delete;
  TWaveBuffer& operator=(const TWaveBuffer&) = delete;

  void LoadFromFile(const std::string& FileName);
  void Unload();
  void Play(int32_t Volume, int32_t Speed, bool Looping, int32_t Balance);
  void Stop();
  void FadeIn(int32_t Ms);
  void FadeOut(int32_t Ms);
  // Buffer 0..3, or a negative index for all four.
  void SetBalance(int Buffer, int32_t Value);
  void SetVolume(int Buffer, int32_t Value);
  void SetSpeed(int Buffer, int32_t Value);
  bool IsPlaying() const;
  void ApplyFades();
  // Seconds played by the first buffer that plays; 0 when none does.
  double Position() const;

  const std::string& FileName() const { return FFileName; }
  int NextBuffer() const { return FNextBuffer; }
  int Voice(int Buffer) const { return FBuffers[Buffer]; }  // mixer voice id, 0 when not loaded
  const TWaveFormat& Format() const { return FFormat; }
  int32_t FadeLevel(int Buffer) const { return FFadeLevel[Buffer]; }

 private:
  void ForEach(int Buffer, void (TWaveBuffer::*Apply)(int, int32_t), int32_t Value);
  void SetBalanceOf(int Buffer, int32_t Value);
  void SetVolumeOf(int Buffer, int32_t Value);
  void SetSpeedOf(int Buffer, int32_t Value);

  TWavePlayer& FOwner;
  int FBuffers[BufferCount] = {};
  std::string FFileName;
  int FNextBuffer = 0;
  TWaveFormat FFormat;
  uint32_t FBaseRate = 0, FBytesPerSecond = 0;
  int32_t FBalance[BufferCount] = {50, 50, 50, 50};
  int32_t FVolume[BufferCount] = {100, 100, 100, 100};
  int32_t FSpeed[BufferCount] = {100, 100, 100, 100};
  bool FFadingIn[BufferCount] = {};
  bool FFadingOut[BufferCount] = {};
  int32_t FFadeDuration[BufferCount] = {};
  int32_t FFadeLevel[BufferCount] = {100, 100, 100, 100};
  uint32_t FFadeStart[BufferCount] = {};
};

class TWavePlayer {
 public:
  // Mixes through the installed audio; the backend installed now must outlive the player.
  TWavePlayer();
  ~TWavePlayer();
  TWavePlayer(const TWavePlayer&) = delete;
  TWavePlayer& operator=(const TWavePlayer&) = delete;

  TWaveBuffer& Music() { return *FMusic; }
  TWaveBuffer* GetSlot(int Index);
  int SlotCount() const { return int(FSlots.size()); }
  void SetSlotCount(int Count);

  platform::PcmOut& Mixer() { return *FMixer; }
  platform::Clock& Clock() { return *FClock; }

 private:
  platform::PcmOut* FMixer;
  platform::Clock* FClock;
  platform::Timers* FTimers;
  std::unique_ptr<TWaveBuffer> FMusic;
  std::vector<std::unique_ptr<TWaveBuffer>> FSlots;
  int FTimerId = 0;
};
