// Loading the real chunked models, and the cost of one animation update of a skinned mesh
// of 10,000 vertices (key lookup, bone posing and skinning), run for 1,000 updates.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "engine/core/anim/animation.h"
#include "engine/core/anim/bone.h"
#include "engine/core/mesh.h"
#include "engine/loading/chunk_model.h"

namespace {

constexpr int kVertices = 10000;
constexpr int kBones = 8;
constexpr int kFrames = 200;

std::string Model(const char* name) { return std::string(SCENE3D_MODELS_DIR) + "/chunked/" + name; }

void LoadModel(benchmark::State& state, const char* name) {
  const std::string path = Model(name);
  // Each iteration both loads and frees a model, so the free is timed as well. A path that yields
  // no mesh skips the benchmark with an error.
  for (auto _ : state) {
    Mesh* mesh = LoadChunkModel(path);
    if (!mesh) {
      state.SkipWithError("model not found");
      return;
    }
    benchmark::DoNotOptimize(mesh);
    mesh->FreeEntity();
  }
}

void BM_LoadCharacter(benchmark::State& state) { LoadModel(state, "character.cmf"); }
void BM_LoadWuson(benchmark::State& state) { LoadModel(state, "wuson.cmf"); }

// A chain of bones keyed every fifth frame; every vertex weighted to two neighbouring bones.
Mesh* SkinnedMesh() {
  Mesh* mesh = Mesh::CreateMesh();
  Surface* s = mesh->CreateSurface();
  for (int i = 0; i < kVertices; ++i) {
    s->AddVertex(static_cast<float>(i % 100) * 0.1f, static_cast<float>(i / 100) * 0.1f, 0);
  }
  mesh->anim_seqs_last[0] = kFrames;
  Entity* parent = mesh;
  // Each bone is created under the previous one, the first under the mesh, so the eight form a
  // single chain.
  for (int b = 0; b < kBones; ++b) {
    Bone* bone = mesh->CreateBone(parent);
    bone->keys->Resize(kFrames);
    AnimationKeys& k = *bone->keys;
    // Keys fall at frames 0, 5, ..., 200, which makes 41 keys per bone.
    for (int f = 0; f <= kFrames; f += 5) {
      const float a = static_cast<float>(f) * 0.01f + static_cast<float>(b);
      k.flags[f] = 5;
      k.px[f] = std::sin(a), k.py[f] = 1, k.pz[f] = 0;
      // qw = cos(a / 2) and qz = sin(a / 2) make a unit quaternion that turns by a radians about
      // z. The offset b in a keeps the bones out of step with each other.
      k.qw[f] = std::cos(a * 0.5f), k.qz[f] = std::sin(a * 0.5f);
    }
    k.Touch();
    parent = bone;
  }
  Surface* p = mesh->anim_surf_list.at(0);
  for (int i = 0; i < kVertices; ++i) {
    // The row i / 100 (0 to 99) is scaled to 0 to 7. Vertex 5000 is in row 50 and gets b = 400 /
    // 100 = 4, so bones 5 and 6. Row 99 gets b = 7, so bones 8 and 1, the second number wrapping
    // round.
    const int b = (i / 100) * kBones / 100;
    p->vert_bone1_no[i] = b + 1;
    p->vert_weight1[i] = 0.75f;
    p->vert_bone2_no[i] = (b + 1) % kBones + 1;
    p->vert_weight2[i] = 0.25f;
  }
  return mesh;
}

void BM_SkinnedUpdate(benchmark::State& state) {
  Mesh* mesh = SkinnedMesh();
  float t = 0;
  for (auto _ : state) {
    Animation::AnimateMesh(mesh, t, 0, kFrames);
    // t steps 0.37 frames per update and wraps below kFrames, so most updates fall between keys.
    t = std::fmod(t + 0.37f, static_cast<float>(kFrames));
  }
  benchmark::DoNotOptimize(mesh->anim_surf_list.at(0)->vert_coords.data());
  state.counters["vertices"] = kVertices;
  mesh->FreeEntity();
}

}  // namespace

BENCHMARK(BM_LoadCharacter)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadWuson)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SkinnedUpdate)->Iterations(1000)->Unit(benchmark::kMicrosecond);
