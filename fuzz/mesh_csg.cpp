// Builds two meshes of arbitrary triangles from the bytes (see mesh_csg_check.h) and runs the
// triangle test, the mesh intersection test and a CSG operation on them, then frees everything.
#include <cstdint>

#include "engine/core/global.h"
#include "fuzz/mesh_csg_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  csgfuzz::RunSoup(data, size);
  Global::ClearWorld(1, 1, 1);
  return 0;
}
