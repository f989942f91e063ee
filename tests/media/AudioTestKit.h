// Shared set-up of the audio tests: a fresh headless backend and headless audio per test,
// and small writers for hand-made MIDI and WAV files.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "media/Chorale.h"
#include "platform/Audio.h"
#include "platform/headless/Headless.h"
#include "tests/testkit/AllocationCount.h"

namespace audiotest {

class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Backend = &platform::headless::InstallHeadless();
    Audio = &platform::headless::InstallHeadlessAudio();
  }
  void TearDown() override { ChoraleRelease(); }
  // Advances the virtual clock by Ms, running every timer on the way.
  void Run(uint32_t Ms) { Backend->Clock().Sleep(Ms); }
  // Renders Frames stereo frames of the mixer.
  std::vector<int16_t> Render(size_t Frames) {
    std::vector<int16_t> Out(Frames * 2);
    Audio->Mixer().Render(Out.data(), Frames);
    return Out;
  }
  platform::headless::HeadlessBackend* Backend = nullptr;
  platform::headless::HeadlessAudio* Audio = nullptr;
};

inline void Put16BE(std::vector<uint8_t>& B, uint32_t V) {
  B.push_back(uint8_t(V >> 8));
  B.push_back(uint8_t(V));
}
inline void Put32BE(std::vector<uint8_t>& B, uint32_t V) {
  Put16BE(B, V >> 16);
  Put16BE(B, V & 0xFFFF);
}
inline void Put16LE(std::vector<uint8_t>& B, uint32_t V) {
  B.push_back(uint8_t(V));
  B.push_back(uint8_t(V >> 8));
}
inline void Put32LE(std::vector<uint8_t>& B, uint32_t V) {
  Put16LE(B, V & 0xFFFF);
  Put16LE(B, V >> 16);
}

// A standard MIDI file from raw track bodies (delta times included, written by the caller).
inline std::vector<uint8_t> Smf(uint16_t Format, uint16_t Division,
                                const std::vector<std::vector<uint8_t>>& Tracks) {
  std::vector<uint8_t> B = {'M', 'T', 'h', 'd', 0, 0, 0, 6};
  Put16BE(B, Format);
  Put16BE(B, uint16_t(Tracks.size()));
  Put16BE(B, Division);
  for (const auto& T : Tracks) {
    B.insert(B.end(), {'M', 'T', 'r', 'k'});
    Put32BE(B, uint32_t(T.size()));
    B.insert(B.end(), T.begin(), T.end());
  }
  return B;
}

// A RIFF chunk, padded to an even length unless told not to.
inline void PutChunk(std::vector<uint8_t>& B, const char* Id, const std::vector<uint8_t>& Data,
                     bool Pad = true) {
  B.insert(B.end(), Id, Id + 4);
  Put32LE(B, uint32_t(Data.size()));
  B.insert(B.end(), Data.begin(), Data.end());
  if (Pad && (Data.size() & 1)) B.push_back(0);
}

inline std::vector<uint8_t> FmtChunk(uint16_t Tag, uint16_t Channels, uint32_t Rate, uint16_t Bits) {
  std::vector<uint8_t> F;
  Put16LE(F, Tag);
  Put16LE(F, Channels);
  Put32LE(F, Rate);
  Put32LE(F, Rate * Channels * Bits / 8);
  Put16LE(F, uint16_t(Channels * Bits / 8));
  Put16LE(F, Bits);
  return F;
}

// RIFF WAVE around the given chunks (already written with PutChunk).
inline std::vector<uint8_t> Riff(const std::vector<uint8_t>& Chunks) {
  std::vector<uint8_t> B = {'R', 'I', 'F', 'F'};
  Put32LE(B, uint32_t(Chunks.size() + 4));
  B.insert(B.end(), {'W', 'A', 'V', 'E'});
  B.insert(B.end(), Chunks.begin(), Chunks.end());
  return B;
}

// A PCM WAV of 16-bit samples (interleaved when stereo).
inline std::vector<uint8_t> PcmWave(uint16_t Channels, uint32_t Rate, const std::vector<int16_t>& Samples) {
  std::vector<uint8_t> Chunks, Data;
  for (int16_t S : Samples) Put16LE(Data, uint16_t(S));
  PutChunk(Chunks, "fmt ", FmtChunk(1, Channels, Rate, 16));
  PutChunk(Chunks, "data", Data);
  return Riff(Chunks);
}

using testkit::AllocationCount;

// Root mean square of interleaved samples.
double Rms(const std::vector<int16_t>& S);

}  // namespace audiotest
