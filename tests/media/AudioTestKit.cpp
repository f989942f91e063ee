#include "AudioTestKit.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

namespace audiotest {

double Rms(const std::vector<int16_t>& S) {
  if (S.empty()) return 0;
  double Sum = 0;
  for (int16_t X : S) Sum += double(X) * double(X);
  return std::sqrt(Sum / double(S.size()));
}

}  // namespace audiotest

// Counts every allocation through operator new, so tests can prove a path allocates nothing.
namespace {
std::atomic<uint64_t> Allocations{0};
}

uint64_t audiotest::AllocationCount() { return Allocations.load(); }

void* operator new(std::size_t Size) {
  ++Allocations;
  if (void* P = std::malloc(Size ? Size : 1)) return P;
  throw std::bad_alloc();
}
void operator delete(void* P) noexcept { std::free(P); }
void operator delete(void* P, std::size_t) noexcept { std::free(P); }
