// Feeds arbitrary bytes to the MD2 reader, then plays and frees what it made.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/core/anim/animation.h"
#include "engine/core/mesh.h"
#include "engine/loading/model_md2.h"

namespace {

std::string InputPath() {
  static const std::string path = [] {
    const std::string dir = "/tmp/fuzz_model_md2_" + std::to_string(getpid());
    std::filesystem::create_directories(dir);
    return dir + "/input.md2";
  }();
  return path;
}

bool WriteInput(const uint8_t* data, size_t size) {
  FILE* f = std::fopen(InputPath().c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!WriteInput(data, size)) return 0;
  if (Mesh* mesh = LoadMD2(InputPath(), nullptr)) {
    const int last = mesh->anim_seqs_last[0];
    for (float t : {0.0f, 0.5f, static_cast<float>(last) * 0.5f, static_cast<float>(last) + 2}) {
      Animation::AnimateMesh(mesh, t, 0, last);
    }
    mesh->anim_trans = 2;
    Animation::AnimateMesh2(mesh, 0.5f, last, last);
    mesh->GetBounds();
    mesh->TreeCheck();
    mesh->FreeEntity();
  }
  return 0;
}
