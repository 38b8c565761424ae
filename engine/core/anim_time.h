// Frame-time arithmetic shared by the animation calls and the world's animation step.
#pragma once

#include <algorithm>
#include <cmath>

// t wrapped by whole lengths into a sequence first..last with last > first: a time past
// last lands in (first, last], a time before first in [first, last). Bounded work for any
// value; a time that is not finite gives first.
inline float WrapAnimTime(double t, int first, int last) {
  const double lo = first, hi = last, len = hi - lo;
  if (!std::isfinite(t)) return static_cast<float>(first);
  if (t > hi) t -= std::ceil((t - hi) / len) * len;
  if (t < lo) t += std::ceil((lo - t) / len) * len;
  return static_cast<float>(std::clamp(t, lo, hi));
}

// The frame a play of first..last starts from: its last for a negative speed, which plays
// backwards.
inline int StartFrame(float speed, int first, int last) { return speed < 0 ? last : first; }
