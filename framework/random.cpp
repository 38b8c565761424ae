#include "framework/random.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <random>

namespace framework {

namespace {

std::mt19937_64& Generator() {
  static std::mt19937_64 generator(0x5eed);
  return generator;
}

}  // namespace

void SeedRandom(int seed) { Generator().seed(static_cast<uint64_t>(static_cast<uint32_t>(seed))); }

double RandomBetween(double a, double b) {
  double low = std::min(a, b);
  double high = std::max(a, b);
  // 53 random bits give a fraction in [0, 1) without the rounding up that could reach 1.
  double unit = static_cast<double>(Generator()() >> 11) * 0x1.0p-53;
  // Bounds far apart (beyond half the double range each way) overflow high - low: the
  // distance is then taken in two halves, each of which is finite.
  double value;
  if (std::isfinite(high - low)) {
    value = low + (high - low) * unit;
  } else {
    const double half = (high / 2 - low / 2) * unit;
    value = low + half + half;
  }
  return value < high ? value : low;
}

int Millisecs() {
  auto now = std::chrono::steady_clock::now().time_since_epoch();
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
  return static_cast<int>(static_cast<uint32_t>(ms));
}

}  // namespace framework
