// Feeds arbitrary bytes to the 3DS reader, then measures and frees what it made.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/mesh.h"
#include "engine/core/texture.h"
#include "engine/loading/model_3ds.h"

namespace {

// In a directory of its own: texture names in the input are looked up next to the model.
std::string InputPath() {
  static const std::string path = [] {
    const std::string dir = "/tmp/fuzz_model_3ds_" + std::to_string(getpid());
    std::filesystem::create_directories(dir);
    return dir + "/input.3ds";
  }();
  return path;
}

bool WriteInput(const uint8_t* data, size_t size) {
  FILE* f = std::fopen(InputPath().c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

void FreeTextures() {
  std::vector<Texture*> loaded;
  for (const auto& t : Texture::tex_list) loaded.push_back(t.get());
  for (Texture* t : loaded) t->FreeTexture();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!WriteInput(data, size)) return 0;
  if (Mesh* mesh = Load3DS(InputPath(), nullptr)) {
    mesh->GetBounds();
    mesh->TreeCheck();
    mesh->FreeEntity();
  }
  FreeTextures();
  return 0;
}
