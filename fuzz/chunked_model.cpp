// Feeds arbitrary bytes to the chunked model reader, then poses and frees what it made.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/anim/animation.h"
#include "engine/core/mesh.h"
#include "engine/core/texture.h"
#include "engine/loading/chunk_model.h"

namespace {

// In a directory of its own: texture names in the input are looked up next to the model.
std::string InputPath() {
  static const std::string path = [] {
    const std::string dir = "/tmp/fuzz_chunked_model_" + std::to_string(getpid());
    std::filesystem::create_directories(dir);
    return dir + "/input.cmf";
  }();
  return path;
}

bool WriteInput(const uint8_t* data, size_t size) {
  FILE* f = std::fopen(InputPath().c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

void Exercise(Mesh* mesh) {
  const int first = mesh->anim_seqs_first.empty() ? 0 : mesh->anim_seqs_first[0];
  const int last = mesh->anim_seqs_last.empty() ? 0 : mesh->anim_seqs_last[0];
  for (float t :
       {0.0f, 0.5f, 1.0f, static_cast<float>(last) * 0.5f, static_cast<float>(last) + 3}) {
    Animation::AnimateMesh(mesh, t, first, last);
  }
  Animation::AnimateMesh2(mesh, 0.5f, first, last);
  Animation::AnimateMesh3(mesh);
  mesh->GetBounds();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!WriteInput(data, size)) return 0;
  if (Mesh* mesh = LoadChunkModel(InputPath(), nullptr)) {
    Exercise(mesh);
    mesh->FreeEntity();
  }
  // Textures named by the input stay loaded otherwise; the reader's own objects are gone.
  std::vector<Texture*> loaded;
  for (const auto& t : Texture::tex_list) loaded.push_back(t.get());
  for (Texture* t : loaded) t->FreeTexture();
  return 0;
}
