// Counts every allocation through operator new in the test program that uses it, so tests can
// prove a path allocates nothing, and remembers the last one, so tests can find what a path
// allocated. Its source replaces operator new in the test program built with it, so only the
// programs that count allocations list it among their sources.
#pragma once
#include <cstdint>

namespace testkit {

// Allocations through operator new so far in this process.
uint64_t AllocationCount();
// The block the last allocation through operator new on this thread returned.
const void* LastAllocation();

}  // namespace testkit
