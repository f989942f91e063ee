// The game's one random generator. Seeded from the clock at start, or with a fixed seed by the
// headless runner, so a scripted run repeats exactly.
#pragma once
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// The 32-bit Mersenne twister: word for word the sequence of std::mt19937, which the C++ standard
// fixes. The state is regenerated a block at a time and each block's output tempered as it is
// made, so that a draw is one load; the game draws hundreds of numbers whenever the screen clears.
class TMersenneTwister {
 public:
  static constexpr size_t StateSize = 624;
  static constexpr uint32_t DefaultSeed = 5489u;

  constexpr explicit TMersenneTwister(uint32_t Seed = DefaultSeed) { Reseed(Seed); }

  constexpr void Reseed(uint32_t Seed) {
    FState[0] = Seed;
    for (size_t I = 1; I < StateSize; ++I)
      FState[I] = 1812433253u * (FState[I - 1] ^ (FState[I - 1] >> 30)) + uint32_t(I);
    FNext = StateSize;
  }

  uint32_t operator()() {
    if (FNext == StateSize) Regenerate();
    return FOutput[FNext++];
  }

  // The next Count words as runs of consecutive words, each handed to Use(Words, Length) in
  // order; a run ends only where the block does.
  template <class F>
  void TakeRuns(size_t Count, F&& Use) {
    while (Count > 0) {
      if (FNext == StateSize) Regenerate();
      const size_t Run = std::min(Count, StateSize - FNext);
      const uint32_t* Words = FOutput.data() + FNext;
      FNext += Run;
      Count -= Run;
      Use(Words, Run);
    }
  }

 private:
  void Regenerate();

  std::array<uint32_t, StateSize> FState{};
  std::array<uint32_t, StateSize> FOutput{};
  size_t FNext = StateSize;
};

class TScriptedRandom;

namespace random_internal {
// Constant-initialised, so a random draw is sound even from another unit's static initialiser.
extern TMersenneTwister Generator;
extern TScriptedRandom* Script;
int ScriptedDraw(int N);
}  // namespace random_internal

void Randomize(uint32_t Seed);

// 0 to N - 1; 0 when N is 0 or less.
inline int Random(int N) {
  if (N <= 0) return 0;
  if (random_internal::Script) [[unlikely]]
    return random_internal::ScriptedDraw(N);
  // The range is cut by hand: the standard fixes the generator's sequence, not its distributions.
  return int((uint64_t(random_internal::Generator()) * uint64_t(N)) >> 32);
}

// Out[I] := Random(Ranges[I mod the number of ranges]) for each I in turn: the same draws, in the
// same order, as that many calls, for code that takes hundreds at once.
void RandomDraws(std::span<const int> Ranges, std::span<int> Out);

// 0 <= value < 1.
double RandomReal();

// For tests: while an object of this class lives, Random(N) returns the given draws in order
// instead of the generator's (N is checked: a draw outside 0 .. N - 1 is a bug of the test and
// throws std::logic_error, as does running out of draws). Destroying it puts back whatever was
// in force before, so a test's script never leaks into the next test. Main thread only.
class TScriptedRandom {
 public:
  explicit TScriptedRandom(std::vector<int> Draws);
  ~TScriptedRandom();
  TScriptedRandom(const TScriptedRandom&) = delete;
  TScriptedRandom& operator=(const TScriptedRandom&) = delete;

  // Draws not taken yet.
  size_t Remaining() const { return FDraws.size() - FNext; }
  // The N of every Random(N) call answered so far, in order.
  const std::vector<int>& Ranges() const { return FRanges; }

 private:
  friend int random_internal::ScriptedDraw(int N);
  int Next(int N);

  std::vector<int> FDraws;
  size_t FNext = 0;
  std::vector<int> FRanges;
  TScriptedRandom* FPrevious;
};
