// The game's one random generator. Seeded from the clock at start, or with a fixed seed by the
// headless runner, so a scripted run repeats exactly.
#pragma once
#include <cstdint>

void Randomize(uint32_t Seed);
// 0 to N - 1; 0 when N is 0 or less.
int Random(int N);
// 0 <= value < 1.
double RandomReal();
