/*
 * Keeps two checks at the edge of the flat interface: a null text pointer becomes
 * framework::RuntimeError tagged with the calling entry's name, and a float reaches int32 only
 * through truncation and clamping.
 */
#include "api/flat_support.h"

#include <cmath>
#include <limits>

#include "framework/runtime.h"

std::string TextArg(const char* text, const char* entry) {
  if (!text) throw framework::RuntimeError(std::string(entry) + ": null text");
  return text;
}

int32_t TruncatedToInt(float value) {
  if (std::isnan(value)) return 0;
  // Both bounds are exact as doubles, so the comparison is too.
  const double v = std::trunc(static_cast<double>(value));
  if (v <= std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  // The largest int32 is not a float: 2147483647.0f rounds up to 2147483648, so any float at or
  // above it clamps here.
  if (v >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(v);
}
