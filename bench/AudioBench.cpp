// Audio costs as a fraction of real time: the mixer with every sound slot busy, and MIDI
// sequencing with FluidSynth synthesis. Each iteration makes one second of 44.1 kHz stereo.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "media/MidiPlay.h"
#include "platform/Audio.h"
#include "platform/headless/Headless.h"

namespace {

constexpr size_t DeviceBlock = 1024;  // what the sound device asks for at a time

void ReportFraction(benchmark::State& State, std::chrono::steady_clock::duration Spent) {
  const double Seconds = std::chrono::duration<double>(Spent).count();
  // In percent, so the counter prints plainly (targets: mixer under 1, MIDI under 10).
  State.counters["percent_of_real_time"] = 100.0 * Seconds / double(State.iterations());
}

std::shared_ptr<platform::PcmData> Tone(int Channels, uint32_t Rate, size_t Frames) {
  auto D = std::make_shared<platform::PcmData>();
  D->Channels = Channels;
  D->Rate = Rate;
  D->Samples.resize(Frames * size_t(Channels));
  for (size_t I = 0; I < D->Samples.size(); ++I) D->Samples[I] = int16_t((I * 7919) % 20000 - 10000);
  return D;
}

void BM_MixSixteenSoundsAndWaveMusic(benchmark::State& State) {
  platform::PcmOut Mixer;
  auto Music = Tone(2, 44100, 44100 * 3);
  const int M = Mixer.CreateVoice(Music);
  Mixer.SetVolume(M, -700);
  Mixer.Play(M, true);
  for (int I = 0; I < 16; ++I) {
    const int V = Mixer.CreateVoice(Tone(1, 22050, 11025));
    Mixer.SetVolume(V, -35 * I);
    Mixer.SetPan(V, I * 300 - 2400);
    Mixer.SetFrequency(V, 22050 + uint32_t(I) * 1000);
    Mixer.Play(V, true);
  }
  std::vector<int16_t> Out(DeviceBlock * 2);
  std::chrono::steady_clock::duration Spent{};
  for (auto _ : State) {
    const auto Start = std::chrono::steady_clock::now();
    for (size_t Done = 0; Done < platform::PcmOut::OutputRate; Done += DeviceBlock)
      Mixer.Render(Out.data(), DeviceBlock);
    Spent += std::chrono::steady_clock::now() - Start;
    benchmark::DoNotOptimize(Out.data());
  }
  ReportFraction(State, Spent);
}
BENCHMARK(BM_MixSixteenSoundsAndWaveMusic)->Unit(benchmark::kMillisecond);

// Eight channels of three-note chords on every sixteenth note at 120 beats a minute, with a
// controller and a pitch bend on each: about 400 messages a second.
std::vector<uint8_t> DenseFile() {
  std::vector<uint8_t> T;
  for (int Ch = 0; Ch < 8; ++Ch) T.insert(T.end(), {0x00, uint8_t(0xC0 | Ch), uint8_t(Ch * 8)});
  for (int Step = 0; Step < 64; ++Step) {
    for (int Ch = 0; Ch < 8; ++Ch) {
      const uint8_t Key = uint8_t(48 + (Step * 5 + Ch * 3) % 24);
      T.insert(T.end(), {0x00,
                         uint8_t(0x90 | Ch),
                         Key,
                         90,
                         0x00,
                         Key,
                         0,
                         0x00,
                         uint8_t(Key + 4),
                         80,
                         0x00,
                         uint8_t(Key + 7),
                         80,
                         0x00,
                         uint8_t(0xB0 | Ch),
                         1,
                         uint8_t(Step * 2),
                         0x00,
                         uint8_t(0xE0 | Ch),
                         0,
                         uint8_t(64 + Step % 8)});
    }
    T.push_back(24);  // delta to the next step
    for (int Ch = 0; Ch < 8; ++Ch) {
      const uint8_t Key = uint8_t(48 + (Step * 5 + Ch * 3) % 24);
      T.insert(T.end(), {uint8_t(0x80 | Ch), Key, 0, 0x00, uint8_t(Key + 4), 0, 0x00, uint8_t(Key + 7), 0});
      if (Ch < 7) T.push_back(0);
    }
  }
  T.insert(T.end(), {0x00, 0xFF, 0x2F, 0x00});
  std::vector<uint8_t> F = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96, 'M', 'T', 'r', 'k'};
  const uint32_t N = uint32_t(T.size());
  F.insert(F.end(), {uint8_t(N >> 24), uint8_t(N >> 16), uint8_t(N >> 8), uint8_t(N)});
  F.insert(F.end(), T.begin(), T.end());
  return F;
}

void BM_MidiSequencerWithSynthesis(benchmark::State& State) {
  auto& Backend = platform::headless::InstallHeadless();
  auto& Audio = platform::headless::InstallHeadlessAudio();
  Audio.Synthesise = true;
  {
    TMidiPlayer Player;
    Player.LoadFromMemory(DenseFile(), "dense.mid");
    Player.Play();
    std::vector<int16_t> Out(441 * 2);
    for (int I = 0; I < 20; ++I) {  // past the start-up stages
      Backend.Clock().Sleep(10);
      Audio.Mixer().Render(Out.data(), 441);
    }
    std::chrono::steady_clock::duration Spent{};
    for (auto _ : State) {
      const auto Start = std::chrono::steady_clock::now();
      for (int Step = 0; Step < 100; ++Step) {  // 10 ms of sequencing, then 10 ms of sound
        Backend.Clock().Sleep(10);
        Audio.Mixer().Render(Out.data(), 441);
      }
      Spent += std::chrono::steady_clock::now() - Start;
      benchmark::DoNotOptimize(Out.data());
    }
    ReportFraction(State, Spent);
  }
  platform::InstallAudio(nullptr);
}
BENCHMARK(BM_MidiSequencerWithSynthesis)->Unit(benchmark::kMillisecond);

}  // namespace
