// The demo game's sounds and music, made in code: 16-bit PCM WAV effects and standard MIDI
// tunes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace demo {

// How an effect is synthesised: a tone sliding from one pitch to another, a noise burst, or the
// mix of both; always with a short attack and a decay to silence.
struct TEffect {
  const char* Name;
  int Milliseconds;       // 100..300
  double StartHz, EndHz;  // 0: no tone
  double Noise;           // share of noise, 0..1
  int Steps = 1;          // the tone jumps through this many pitches instead of sliding
};

constexpr uint32_t EffectRate = 22050;

// 16-bit mono samples of the effect at EffectRate.
std::vector<int16_t> SynthesizeEffect(const TEffect& Effect);
// A RIFF WAVE file of 16-bit PCM samples.
std::vector<uint8_t> WriteWave(const std::vector<int16_t>& Samples, uint16_t Channels, uint32_t Rate);

// A note of a tune: MIDI key (0 a rest) and length in eighth notes.
struct TNote {
  uint8_t Key;
  uint8_t Eighths;
};
struct TVoice {
  uint8_t Channel;
  uint8_t Program;  // General MIDI instrument
  uint8_t Velocity;
  std::vector<TNote> Notes;
};
struct TTune {
  const char* Name;
  uint16_t Format;  // 0: every voice in one track; 1: a tempo track, then a track per voice
  int Bpm;
  // Eighth notes from the start to the loop point (MIDI controller 111); negative: none.
  int LoopEighths;
  std::vector<TVoice> Voices;
};

constexpr uint16_t TuneDivision = 96;  // ticks per quarter note

// A standard MIDI file of the tune.
std::vector<uint8_t> WriteMidi(const TTune& Tune);

}  // namespace demo
