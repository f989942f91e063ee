// The entry point libFuzzer calls with each input; every fuzz target defines it once.
#pragma once
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size);
