// The game's one random generator. Seeded from the clock at start, or with a fixed seed by the
// headless runner, so a scripted run repeats exactly.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

void Randomize(uint32_t Seed);
// 0 to N - 1; 0 when N is 0 or less.
int Random(int N);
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
  friend int Random(int N);
  int Next(int N);

  std::vector<int> FDraws;
  size_t FNext = 0;
  std::vector<int> FRanges;
  TScriptedRandom* FPrevious;
};
