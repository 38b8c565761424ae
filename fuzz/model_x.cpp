// Feeds arbitrary bytes to the .X text reader, then measures and frees what it made.

#include <cstdint>
#include <string>

#include "engine/core/mesh.h"
#include "engine/loading/x_model.h"
#include "fuzz/model_input.h"

namespace {

const std::string& InputPath() {
  static const std::string path = fuzzing::ModelInputPath("model_x", "x");
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!fuzzing::WriteModelInput(InputPath(), data, size)) return 0;
  if (Mesh* mesh = LoadX(InputPath(), nullptr)) {
    mesh->GetBounds();
    mesh->TreeCheck();
    mesh->FreeEntity();
  }
  fuzzing::FreeLoadedTextures();
  return 0;
}
