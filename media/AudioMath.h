// Integer helpers shared by the audio players.
#pragma once
#include <cstdint>

// In a namespace of their own: other parts of the runtime may well want a MulDiv of their own.
namespace audio {

// a x b / c rounded to nearest, halves away from zero, with a 64-bit product; -1 when c is 0
// or the result does not fit, as the system call the players were built on.
inline int32_t MulDiv(int32_t A, int32_t B, int32_t C) {
  if (C == 0) return -1;
  const int64_t P = int64_t(A) * int64_t(B);
  const bool Negative = (P < 0) != (C < 0);
  const uint64_t AbsP = uint64_t(P < 0 ? -P : P), AbsC = uint64_t(C < 0 ? -int64_t(C) : int64_t(C));
  const uint64_t R = (AbsP + AbsC / 2) / AbsC;
  if (R > uint64_t(INT32_MAX)) return -1;
  return Negative ? -int32_t(R) : int32_t(R);
}

// Output volume in hundredths of a decibel for a volume and a fade level, both 0..100: -10000
// (silent) when either is 0, else -3500..0 in steps of 35.
inline int32_t VolumeToHundredths(int32_t Volume, int32_t Level) {
  if (Volume * Level == 0) return -10000;
  return (Volume * Level / 100) * 35 - 3500;
}

// Balance 0..100 to -3000 (left) .. 3000 (right) hundredths of a decibel.
inline int32_t BalanceToPan(int32_t Balance) { return Balance * 60 - 3000; }

}  // namespace audio
