// Shared by the benchmarks that print their cost as a ratio to a plain copy.
#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

namespace benchkit {

// Nanoseconds for one memcpy of Pixels 16-bit pixels: the best of several timed batches, so a
// busy machine inflates it as little as possible.
inline double MemcpyNanoseconds(size_t Pixels) {
  std::vector<uint16_t> From(Pixels, 0x1234), To(Pixels);
  double Best = 1e18;
  for (int Round = 0; Round < 20; ++Round) {
    const auto Start = std::chrono::steady_clock::now();
    for (int I = 0; I < 200; ++I) {
      std::memcpy(To.data(), From.data(), From.size() * 2);
      benchmark::DoNotOptimize(To.data());
      benchmark::ClobberMemory();
    }
    const std::chrono::duration<double, std::nano> Took = std::chrono::steady_clock::now() - Start;
    Best = std::min(Best, Took.count() / 200);
  }
  return Best;
}

}  // namespace benchkit
