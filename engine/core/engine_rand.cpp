/*
 * A linear congruential generator whose state starts at 1 and restarts when seeded.
 */
#include "engine/core/engine_rand.h"

#include <cstdint>

namespace {

uint32_t next_state = 1;

}  // namespace

int EngineRand() {
  next_state = next_state * 1103515245u + 12345u;
  return static_cast<int>((next_state / 65536u) % 32768u);
}

void EngineSeedRand(unsigned seed) { next_state = seed; }
