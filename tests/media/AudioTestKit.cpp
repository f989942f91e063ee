/*
 * Computes the root mean square over every sample, with interleaved channels counted alike.
 */
#include "AudioTestKit.h"

#include <cmath>

namespace audiotest {

double Rms(const std::vector<int16_t>& S) {
  // Empty input gives 0 instead of dividing by zero.
  if (S.empty()) return 0;
  double Sum = 0;
  for (int16_t X : S) Sum += double(X) * double(X);
  return std::sqrt(Sum / double(S.size()));
}

}  // namespace audiotest
