// Random numbers and the millisecond timer.
#pragma once

namespace framework {

void SeedRandom(int seed);
// Uniform in [min(a, b), max(a, b)); a when both are equal.
double RandomBetween(double a, double b);

// Milliseconds of a monotonic system clock; wraps around like a 32-bit counter.
int Millisecs();

}  // namespace framework
