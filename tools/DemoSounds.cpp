/*
 * Builds the demo's audio files in memory: SynthesizeEffect renders an effect as 16-bit mono
 * samples from a tone, seeded noise and a decaying envelope, WriteWave wraps samples in a RIFF
 * WAVE header, and WriteMidi turns a tune into a standard MIDI file. For MIDI, each voice becomes
 * timed events (program, volume, note-ons and early note-offs), TrackChunk sorts them by tick and
 * Order and writes the gaps as variable-length delta times, and every track ends at the longest
 * voice's length. WAVE fields are written little-endian and MIDI fields big-endian, through the
 * Put helpers.
 */
#include "tools/DemoSounds.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace demo {

namespace {

void Put16LE(std::vector<uint8_t>& B, uint32_t V) {
  B.push_back(uint8_t(V));
  B.push_back(uint8_t(V >> 8));
}
void Put32LE(std::vector<uint8_t>& B, uint32_t V) {
  Put16LE(B, V & 0xFFFF);
  Put16LE(B, V >> 16);
}
void Put16BE(std::vector<uint8_t>& B, uint32_t V) {
  B.push_back(uint8_t(V >> 8));
  B.push_back(uint8_t(V));
}
void Put32BE(std::vector<uint8_t>& B, uint32_t V) {
  Put16BE(B, V >> 16);
  Put16BE(B, V & 0xFFFF);
}
void PutTag(std::vector<uint8_t>& B, const char* Tag) {
  for (int I = 0; I < 4; ++I) B.push_back(uint8_t(Tag[I]));
}

// A MIDI variable-length quantity: 7 bits a byte, most significant first, bit 7 on all but the last.
void PutVarLen(std::vector<uint8_t>& B, uint32_t V) {
  // Five groups of 7 bits cover all 32 bits; example: 200 = 1 x 128 + 72 gives the groups 0x48 and
  // 0x01, written as 0x81 0x48.
  uint8_t Groups[5];
  int N = 0;
  // A do-while, so that a value of 0 still writes the single byte 0x00.
  do {
    Groups[N++] = uint8_t(V & 0x7F);
    V >>= 7;
  } while (V);
  while (N-- > 0) B.push_back(uint8_t(Groups[N] | (N ? 0x80 : 0)));
}

struct TTimed {
  uint32_t Tick;
  int Order;  // at the same tick: tempo and set-up first, note-offs before note-ons
  std::vector<uint8_t> Bytes;
};

// With 96 ticks a quarter this is 48 ticks an eighth.
constexpr uint32_t TicksPerEighth = TuneDivision / 2;

void AddVoice(std::vector<TTimed>& Events, const TVoice& V) {
  const uint8_t Ch = V.Channel & 0x0F;
  // Program change and channel volume (controller 7) at tick 0 with Order 1, so they come after
  // the tempo event of Order 0 but before any note.
  Events.push_back({0, 1, {uint8_t(0xC0 | Ch), V.Program}});
  Events.push_back({0, 1, {uint8_t(0xB0 | Ch), 7, 100}});
  uint32_t Tick = 0;
  for (const TNote& N : V.Notes) {
    const uint32_t Length = N.Eighths * TicksPerEighth;
    if (N.Key) {
      // Example: a note of 2 eighths at tick 0 is on at 0 and off at 92, and the next note starts
      // at 96; a rest (Key 0) only moves Tick on.
      Events.push_back({Tick, 3, {uint8_t(0x90 | Ch), N.Key, V.Velocity}});
      // Release a little early so repeated notes are heard apart.
      Events.push_back({Tick + Length - 4, 2, {uint8_t(0x80 | Ch), N.Key, 0}});
    }
    Tick += Length;
  }
}

uint32_t VoiceLength(const TVoice& V) {
  uint32_t Eighths = 0;
  for (const TNote& N : V.Notes) Eighths += N.Eighths;
  return Eighths * TicksPerEighth;
}

std::vector<uint8_t> TrackChunk(std::vector<TTimed> Events, uint32_t EndTick) {
  // The sort is stable, so events of equal tick and Order keep the order they were added in, e.g.
  // voice by voice.
  std::stable_sort(Events.begin(), Events.end(), [](const TTimed& A, const TTimed& B) {
    return A.Tick != B.Tick ? A.Tick < B.Tick : A.Order < B.Order;
  });
  std::vector<uint8_t> Body;
  uint32_t Now = 0;
  for (const TTimed& E : Events) {
    PutVarLen(Body, E.Tick - Now);
    Body.insert(Body.end(), E.Bytes.begin(), E.Bytes.end());
    Now = E.Tick;
  }
  // The end-of-track event lands at EndTick, so every track lasts as long as the longest voice
  // even if its own notes end sooner.
  PutVarLen(Body, EndTick - Now);
  Body.insert(Body.end(), {0xFF, 0x2F, 0x00});
  std::vector<uint8_t> Chunk;
  PutTag(Chunk, "MTrk");
  Put32BE(Chunk, uint32_t(Body.size()));
  Chunk.insert(Chunk.end(), Body.begin(), Body.end());
  return Chunk;
}

}  // namespace

std::vector<int16_t> SynthesizeEffect(const TEffect& E) {
  // Example: 200 ms gives 22050 x 200 / 1000 = 4410 samples, and the attack is 110 samples.
  const size_t Count = size_t(E.Milliseconds) * EffectRate / 1000;
  const size_t Attack = EffectRate / 200;  // 5 ms
  std::vector<int16_t> Samples(Count);
  uint32_t NoiseState = 0x2545F491u;
  double Phase = 0;
  for (size_t I = 0; I < Count; ++I) {
    const double T = double(I) / double(Count);
    // Slide, or step through E.Steps pitches (an arpeggio).
    const double Along = E.Steps > 1 ? std::floor(T * E.Steps) / (E.Steps - 1) : T;
    const double Hz = E.StartHz + (E.EndHz - E.StartHz) * std::min(Along, 1.0);
    // The phase is accumulated rather than computed from T, so changing the pitch never makes the
    // wave jump.
    Phase += Hz / EffectRate;
    Phase -= std::floor(Phase);
    // A square wave with its edges softened by the sine, so it is bright but not harsh.
    const double Sine = std::sin(2 * std::numbers::pi * Phase);
    const double Tone = E.StartHz > 0 ? std::clamp(Sine * 3, -1.0, 1.0) : 0.0;
    // A xorshift generator from a fixed seed, so each effect's noise comes out the same on every
    // run; read as a signed value over 2^31 it lies in [-1, 1).
    NoiseState ^= NoiseState << 13, NoiseState ^= NoiseState >> 17, NoiseState ^= NoiseState << 5;
    const double Noise = double(int32_t(NoiseState)) / 2147483648.0;
    // A linear rise over the attack, then a (1 - T)^2 fall that reaches zero at the last sample;
    // 0.45 leaves headroom when tone and noise add up.
    const double Envelope = (I < Attack ? double(I) / Attack : 1.0) * (1.0 - T) * (1.0 - T);
    const double Value = ((1.0 - E.Noise) * Tone + E.Noise * Noise) * Envelope * 0.45;
    Samples[I] = int16_t(std::lround(std::clamp(Value, -1.0, 1.0) * 32767));
  }
  return Samples;
}

std::vector<uint8_t> WriteWave(const std::vector<int16_t>& Samples, uint16_t Channels, uint32_t Rate) {
  const uint32_t DataBytes = uint32_t(Samples.size() * 2);
  std::vector<uint8_t> B;
  PutTag(B, "RIFF");
  // The RIFF size counts everything after these 8 bytes: "WAVE" (4), the fmt chunk (24) and the
  // data header (8) make 36, plus the samples.
  Put32LE(B, 36 + DataBytes);
  PutTag(B, "WAVE");
  PutTag(B, "fmt ");
  Put32LE(B, 16);
  Put16LE(B, 1);  // PCM
  Put16LE(B, Channels);
  Put32LE(B, Rate);
  // Byte rate and block align assume 16-bit samples; with several channels the samples are taken
  // as already interleaved.
  Put32LE(B, Rate * Channels * 2);
  Put16LE(B, uint16_t(Channels * 2));
  Put16LE(B, 16);
  PutTag(B, "data");
  Put32LE(B, DataBytes);
  for (int16_t S : Samples) Put16LE(B, uint16_t(S));
  return B;
}

std::vector<uint8_t> WriteMidi(const TTune& Tune) {
  uint32_t EndTick = 0;
  for (const TVoice& V : Tune.Voices) EndTick = std::max(EndTick, VoiceLength(V));
  // Microseconds per quarter note; 120 bpm gives 500000.
  const uint32_t Tempo = uint32_t(60000000 / Tune.Bpm);
  const TTimed TempoEvent{
      0, 0, {0xFF, 0x51, 0x03, uint8_t(Tempo >> 16), uint8_t(Tempo >> 8), uint8_t(Tempo)}};
  std::vector<TTimed> LoopEvent;
  // The loop point is controller 111 on the first voice's channel; without voices there is none.
  if (Tune.LoopEighths >= 0 && !Tune.Voices.empty())
    LoopEvent.push_back({uint32_t(Tune.LoopEighths) * TicksPerEighth,
                         1,
                         {uint8_t(0xB0 | (Tune.Voices[0].Channel & 0x0F)), 111, 0}});

  std::vector<std::vector<uint8_t>> Tracks;
  // Format 0 puts tempo, loop point and all voices in one track; otherwise a tempo-only track
  // comes first, then a track per voice, the loop point going with the first voice.
  if (Tune.Format == 0) {
    std::vector<TTimed> Events = {TempoEvent};
    Events.insert(Events.end(), LoopEvent.begin(), LoopEvent.end());
    for (const TVoice& V : Tune.Voices) AddVoice(Events, V);
    Tracks.push_back(TrackChunk(std::move(Events), EndTick));
  } else {
    Tracks.push_back(TrackChunk({TempoEvent}, EndTick));
    for (size_t I = 0; I < Tune.Voices.size(); ++I) {
      std::vector<TTimed> Events;
      if (I == 0) Events = LoopEvent;
      AddVoice(Events, Tune.Voices[I]);
      Tracks.push_back(TrackChunk(std::move(Events), EndTick));
    }
  }

  std::vector<uint8_t> File;
  PutTag(File, "MThd");
  Put32BE(File, 6);
  // The header chunk is 6 bytes: format, track count and ticks per quarter note.
  Put16BE(File, Tune.Format);
  Put16BE(File, uint16_t(Tracks.size()));
  Put16BE(File, TuneDivision);
  for (const auto& T : Tracks) File.insert(File.end(), T.begin(), T.end());
  return File;
}

}  // namespace demo
