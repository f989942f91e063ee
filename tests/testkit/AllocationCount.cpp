#include "tests/testkit/AllocationCount.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<uint64_t> Allocations{0};
thread_local const void* Last = nullptr;

void* Counted(std::size_t Size) noexcept {
  ++Allocations;
  void* P = std::malloc(Size ? Size : 1);
  Last = P;
  return P;
}
}  // namespace

uint64_t testkit::AllocationCount() { return Allocations.load(); }
const void* testkit::LastAllocation() { return Last; }

// <new> declares the sized forms only where the compiler turns sized deallocation on; they are
// replaced here either way.
void operator delete(void* P, std::size_t) noexcept;
void operator delete[](void* P, std::size_t) noexcept;

void* operator new(std::size_t Size) {
  if (void* P = Counted(Size)) return P;
  throw std::bad_alloc();
}
void operator delete(void* P) noexcept { std::free(P); }
void operator delete(void* P, std::size_t) noexcept { std::free(P); }
// Arrays come here too, also where a sanitizer's runtime would otherwise take them.
void* operator new[](std::size_t Size) {
  if (void* P = Counted(Size)) return P;
  throw std::bad_alloc();
}
void operator delete[](void* P) noexcept { std::free(P); }
void operator delete[](void* P, std::size_t) noexcept { std::free(P); }
// The library's temporary buffers (stable_sort, stable_partition) come from the nothrow form
// and go back through the plain delete above: both forms take the same allocator.
void* operator new(std::size_t Size, const std::nothrow_t&) noexcept { return Counted(Size); }
void operator delete(void* P, const std::nothrow_t&) noexcept { std::free(P); }
