// The run-time library's rand as the engine's first platform had it: the C standard's
// example linear congruential generator, values 0..32767 on every platform, so that what
// it spreads (emitted particles) spreads over the same range everywhere.
#pragma once

inline constexpr int kEngineRandMax = 32767;

// The next value, 0..kEngineRandMax.
int EngineRand();
// Restarts the sequence; a program that never seeds runs as if seeded with 1.
void EngineSeedRand(unsigned seed);
