#include "data/Random.h"

#include <random>
#include <stdexcept>
#include <string>

namespace {
// mt19937's output sequence is fixed by the C++ standard; the distributions are not, so the
// ranges are cut by hand.
std::mt19937& Generator() {
  static std::mt19937 G(0x4B415652u);
  return G;
}

TScriptedRandom* Script = nullptr;
}  // namespace

void Randomize(uint32_t Seed) { Generator().seed(Seed); }

int Random(int N) {
  if (N <= 0) return 0;
  if (Script) return Script->Next(N);
  return int((uint64_t(Generator()()) * uint64_t(N)) >> 32);
}

double RandomReal() { return double(Generator()()) / 4294967296.0; }

TScriptedRandom::TScriptedRandom(std::vector<int> Draws) : FDraws(std::move(Draws)), FPrevious(Script) {
  Script = this;
}

TScriptedRandom::~TScriptedRandom() { Script = FPrevious; }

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
