#include "data/Random.h"

#include <random>

namespace {
// mt19937's output sequence is fixed by the C++ standard; the distributions are not, so the
// ranges are cut by hand.
std::mt19937& Generator() {
  static std::mt19937 G(0x4B415652u);
  return G;
}
}  // namespace

void Randomize(uint32_t Seed) { Generator().seed(Seed); }

int Random(int N) {
  if (N <= 0) return 0;
  return int((uint64_t(Generator()()) * uint64_t(N)) >> 32);
}

double RandomReal() { return double(Generator()()) / 4294967296.0; }
