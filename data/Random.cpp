#include "data/Random.h"

#include <algorithm>
#if defined(__x86_64__)
#include <immintrin.h>
#endif
#include <stdexcept>
#include <string>
#include <utility>

namespace {

constexpr size_t Shift = 397;
constexpr uint32_t UpperMask = 0x80000000u, LowerMask = 0x7fffffffu, Twist = 0x9908b0dfu;

// One word of the next state from word I, its successor and the word Shift places on.
inline uint32_t Twisted(uint32_t Word, uint32_t NextWord, uint32_t Far) {
  const uint32_t Y = (Word & UpperMask) | (NextWord & LowerMask);
  return Far ^ (Y >> 1) ^ (-(Y & 1u) & Twist);
}

inline uint32_t Tempered(uint32_t Y) {
  Y ^= Y >> 11;
  Y ^= (Y << 7) & 0x9d2c5680u;
  Y ^= (Y << 15) & 0xefc60000u;
  return Y ^ (Y >> 18);
}

}  // namespace

// Built twice, for processors with 256-bit vectors and for any other; the loader picks one.
#define KAVREN_WIDE_VECTORS __attribute__((target_clones("avx2", "default")))

namespace {

#if defined(__x86_64__)
// Taken once; a draw made before it is set (from another unit's static initialiser) takes the
// narrow path, which gives the same words.
const bool WideVectors = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") != 0;
}();
#else
const bool WideVectors = false;
#endif

// The loops are the one recurrence with the wrap-around taken out of the index, so each is a
// straight run the compiler can vectorise: the first reads words not renewed yet, the second words
// renewed by the first. The first is cut at a multiple of 8 words, a run whose length fits every
// vector width, and its last few words are renewed one by one.
KAVREN_WIDE_VECTORS void Renew(uint32_t* __restrict S, uint32_t* __restrict Output) {
  constexpr size_t StateSize = TMersenneTwister::StateSize;
  constexpr size_t Split = StateSize - Shift;
  constexpr size_t Whole = Split - Split % 8;
  for (size_t I = 0; I < Whole; ++I) S[I] = Twisted(S[I], S[I + 1], S[I + Shift]);
  for (size_t I = Whole; I < Split; ++I) S[I] = Twisted(S[I], S[I + 1], S[I + Shift]);
  for (size_t I = Split; I < StateSize - 1; ++I) S[I] = Twisted(S[I], S[I + 1], S[I - Split]);
  S[StateSize - 1] = Twisted(S[StateSize - 1], S[0], S[Shift - 1]);
  for (size_t I = 0; I < StateSize; ++I) Output[I] = Tempered(S[I]);
}

}  // namespace

void TMersenneTwister::Regenerate() {
  Renew(FState.data(), FOutput.data());
  FNext = 0;
}

namespace random_internal {

constinit TMersenneTwister Generator(0x4B415652u);
TScriptedRandom* Script = nullptr;

int ScriptedDraw(int N) { return Script->Next(N); }

}  // namespace random_internal

void Randomize(uint32_t Seed) { random_internal::Generator.Reseed(Seed); }

namespace {

#if defined(__x86_64__)
inline constexpr bool WideCutBuilt = true;

// Words cut by the ranges A, B, C in turn, 24 words (eight rounds) at a time, eight in a vector:
// the 32 x 32-bit products of the even lanes, then of the odd ones, each lane keeping the upper
// half of its own. Returns the words done, a multiple of 24.
__attribute__((target("avx2"))) size_t CutRoundsOfThreeWide(const uint32_t* Words, size_t Count,
                                                            const int* Ranges, int* Out) {
  alignas(32) uint32_t Pattern[24];
  for (size_t I = 0; I < 24; ++I) Pattern[I] = uint32_t(Ranges[I % 3]);
  const __m256i P[3] = {_mm256_load_si256(reinterpret_cast<const __m256i*>(Pattern)),
                        _mm256_load_si256(reinterpret_cast<const __m256i*>(Pattern + 8)),
                        _mm256_load_si256(reinterpret_cast<const __m256i*>(Pattern + 16))};
  const __m256i POdd[3] = {_mm256_srli_epi64(P[0], 32), _mm256_srli_epi64(P[1], 32),
                           _mm256_srli_epi64(P[2], 32)};
  size_t Done = 0;
  for (; Done + 24 <= Count; Done += 24)
    for (size_t K = 0; K < 3; ++K) {
      const __m256i W = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Words + Done + 8 * K));
      const __m256i Even = _mm256_srli_epi64(_mm256_mul_epu32(W, P[K]), 32);
      const __m256i Odd = _mm256_mul_epu32(_mm256_srli_epi64(W, 32), POdd[K]);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(Out + Done + 8 * K),
                          _mm256_blend_epi32(Even, Odd, 0xAA));
    }
  return Done;
}
#else
inline constexpr bool WideCutBuilt = false;
size_t CutRoundsOfThreeWide(const uint32_t*, size_t, const int*, int*) { return 0; }
#endif

// Out[...] := each of Run words cut by its range, R being the place in the round of the first;
// Out and R are left past them. Whole rounds of the ranges are cut with the range known by its
// place in the round, so that the loop carries no range index from word to word; only a round
// split by the end of a block steps one word at a time.
void CutRun(const uint32_t* Words, size_t Run, std::span<const int> Ranges, size_t& R, int*& Out) {
  const auto Cut = [](uint32_t Word, int N) { return int((uint64_t(Word) * uint64_t(N)) >> 32); };
  const size_t Round = Ranges.size();
  const uint32_t* const End = Words + Run;
  int* Next = Out;
  for (; Words != End && R != 0; ++Words) {
    *Next++ = Cut(*Words, Ranges[R]);
    R = R + 1 == Round ? 0 : R + 1;
  }
  if (Round == 3) {
    if (WideCutBuilt && WideVectors) {
      const size_t Done = CutRoundsOfThreeWide(Words, size_t(End - Words), Ranges.data(), Next);
      Words += Done;
      Next += Done;
    }
    const int A = Ranges[0], B = Ranges[1], C = Ranges[2];
    for (; End - Words >= 3; Words += 3, Next += 3) {
      Next[0] = Cut(Words[0], A);
      Next[1] = Cut(Words[1], B);
      Next[2] = Cut(Words[2], C);
    }
  } else {
    for (; size_t(End - Words) >= Round; Words += Round, Next += Round)
      for (size_t I = 0; I < Round; ++I) Next[I] = Cut(Words[I], Ranges[I]);
  }
  for (; Words != End; ++Words) {
    *Next++ = Cut(*Words, Ranges[R]);
    R = R + 1 == Round ? 0 : R + 1;
  }
  Out = Next;
}

}  // namespace

void RandomDraws(std::span<const int> Ranges, std::span<int> Out) {
  if (Ranges.empty()) return;
  const bool EachTakesAWord = std::all_of(Ranges.begin(), Ranges.end(), [](int N) { return N > 0; });
  if (random_internal::Script || !EachTakesAWord) {
    size_t R = 0;
    for (int& V : Out) {
      V = Random(Ranges[R]);
      R = R + 1 == Ranges.size() ? 0 : R + 1;
    }
    return;
  }
  size_t R = 0;
  int* Next = Out.data();
  random_internal::Generator.TakeRuns(
      Out.size(), [&](const uint32_t* Words, size_t Run) { CutRun(Words, Run, Ranges, R, Next); });
}

double RandomReal() { return double(random_internal::Generator()) / 4294967296.0; }

TScriptedRandom::TScriptedRandom(std::vector<int> Draws)
    : FDraws(std::move(Draws)), FPrevious(random_internal::Script) {
  random_internal::Script = this;
}

TScriptedRandom::~TScriptedRandom() { random_internal::Script = FPrevious; }

int TScriptedRandom::Next(int N) {
  FRanges.push_back(N);
  if (FNext >= FDraws.size())
    throw std::logic_error("scripted random: no draw left for Random(" + std::to_string(N) + ")");
  const int V = FDraws[FNext++];
  if (V < 0 || V >= N)
    throw std::logic_error("scripted random: draw " + std::to_string(V) + " is outside Random(" +
                           std::to_string(N) + ")");
  return V;
}
