// Feeds arbitrary bytes to the 3DS reader, then measures and frees what it made.

#include <cstdint>
#include <string>

#include "engine/core/mesh.h"
#include "engine/loading/model_3ds.h"
#include "fuzz/model_input.h"

namespace {

const std::string& InputPath() {
  static const std::string path = fuzzing::ModelInputPath("model_3ds", "3ds");
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!fuzzing::WriteModelInput(InputPath(), data, size)) return 0;
  if (Mesh* mesh = Load3DS(InputPath(), nullptr)) {
    mesh->GetBounds();
    mesh->TreeCheck();
    mesh->FreeEntity();
  }
  fuzzing::FreeLoadedTextures();
  return 0;
}
