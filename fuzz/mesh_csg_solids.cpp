// Builds two closed solids from arbitrary bytes (see mesh_csg_check.h) and checks the three CSG
// operations on them: finite, closed results whose volumes share out. A finding aborts.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "engine/core/global.h"
#include "fuzz/mesh_csg_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string problems = csgfuzz::Check(csgfuzz::Decode(data, size));
  Global::ClearWorld(1, 1, 1);
  if (!problems.empty()) {
    std::fprintf(stderr, "%s\n", problems.c_str());
    std::abort();
  }
  return 0;
}
