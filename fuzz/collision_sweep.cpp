// Builds a collision tree from arbitrary triangles and sweeps ellipsoids through it with
// every response; stops on a result that is not finite or a sweep that cuts deep into a
// triangle it started clear of.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/collision_sweep_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string wrong = sweepfuzz::Check(sweepfuzz::Decode(data, size));
  if (!wrong.empty()) {
    std::fprintf(stderr, "%s\n", wrong.c_str());
    std::abort();
  }
  return 0;
}
