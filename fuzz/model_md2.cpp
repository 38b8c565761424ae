// Feeds arbitrary bytes to the MD2 reader, then plays and frees what it made.

#include <cstdint>
#include <string>

#include "engine/core/anim/animation.h"
#include "engine/core/mesh.h"
#include "engine/loading/model_md2.h"
#include "fuzz/model_input.h"

namespace {

// Writes each input to a file of its own per process, reads it as MD2, plays its first sequence at
// several frame times, blends it once more, then measures and frees the mesh.
const std::string& InputPath() {
  static const std::string path = fuzzing::ModelInputPath("model_md2", "md2");
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!fuzzing::WriteModelInput(InputPath(), data, size)) return 0;
  if (Mesh* mesh = LoadMD2(InputPath(), nullptr)) {
    const int last = mesh->anim_seqs_last[0];
    // With last 10 the times are 0, 0.5, 5 and 12; the last one lies past the sequence's end.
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
