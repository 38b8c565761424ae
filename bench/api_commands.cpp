// The procedural commands against calling the engine directly, in one process: each operation
// is measured both ways (Engine/..., Command/...). PositionEntity and TurnEntity should be
// within 1.3x of the engine call, EntityX at most 5 ns slower, CreateCube with its wrapper
// within 2x of Mesh::CreateCube, and a frame of 100 cubes turned and rendered by commands
// within 1.1x of the same frame by the engine.
#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "api/commands.h"
#include "bench/bench_support.h"
#include "bench/wrapped_state.h"
#include "engine/core/camera.h"
#include "engine/core/global.h"
#include "engine/core/light.h"
#include "engine/core/mesh.h"
#include "engine/core/pivot.h"

namespace {

constexpr int kSize = 256;
constexpr int kCubes = 100;
constexpr int kBatch = 1000;

using benchsupport::Wrapped;

template <bool kCommand>
void BM_PositionEntity(benchmark::State& state) {
  Wrapped w;
  auto pivot = api::CreatePivot();
  Entity* e = pivot->instance;
  float x = 0;
  for (auto _ : state) {
    if (kCommand) {
      api::PositionEntity(pivot, x, 1, 2);
    } else {
      e->PositionEntity(x, 1, 2);
    }
    x += 1;
  }
  benchmark::DoNotOptimize(e->mat.grid[3][0]);
}

template <bool kCommand>
void BM_TurnEntityWithTenChildren(benchmark::State& state) {
  Wrapped w;
  auto pivot = api::CreatePivot();
  for (int i = 0; i < 10; ++i) api::CreatePivot(pivot);
  Entity* e = pivot->instance;
  for (auto _ : state) {
    if (kCommand) {
      api::TurnEntity(pivot, 1, 2, 3);
    } else {
      e->TurnEntity(-1, 2, 3);
    }
  }
  benchmark::DoNotOptimize(e->mat.grid[0][0]);
}

template <bool kCommand>
void BM_EntityX(benchmark::State& state) {
  Wrapped w;
  auto pivot = api::CreatePivot();
  api::PositionEntity(pivot, 3, 0, 0);
  Entity* e = pivot->instance;
  for (auto _ : state) {
    benchmark::DoNotOptimize(kCommand ? api::EntityX(pivot, 1) : e->EntityX(1));
  }
}

// Cubes made in batches; only the making is timed (per cube: the inverse of items per second).
template <bool kCommand>
void BM_CreateCube(benchmark::State& state) {
  Wrapped w;
  std::vector<std::shared_ptr<api::TMesh>> wrapped;
  std::vector<Mesh*> plain;
  wrapped.reserve(kBatch);
  plain.reserve(kBatch);
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) {
      if (kCommand) {
        wrapped.push_back(api::CreateCube());
      } else {
        plain.push_back(Mesh::CreateCube());
      }
    }
    state.PauseTiming();
    for (const auto& cube : wrapped) api::FreeEntity(cube);
    for (Mesh* cube : plain) cube->FreeEntity();
    wrapped.clear();
    plain.clear();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}

// One context for every frame benchmark, set up once by the commands (which also run the
// engine's set-up).
bool OpenContext() {
  static const bool ok = [] {
    if (!benchsupport::OpenContext(kSize)) return false;
    api::Graphics3D(kSize, kSize, 0, 0, 60, 0, 1);
    return true;
  }();
  return ok;
}

// 100 cubes in front of a camera and a light, each turned every frame, then the frame drawn.
template <bool kCommand>
void BM_FrameOf100Cubes(benchmark::State& state) {
  if (!OpenContext()) return state.SkipWithError("no GL context");
  Wrapped w;
  uint32_t seed = 7;
  std::vector<std::shared_ptr<api::TMesh>> wrapped;
  std::vector<Mesh*> plain;
  if (kCommand) {
    api::CreateCamera();
    api::CreateLight();
  } else {
    Camera::CreateCamera();
    Light::CreateLight();
  }
  for (int i = 0; i < kCubes; ++i) {
    const float x = benchsupport::Range(seed, -8, 8), y = benchsupport::Range(seed, -8, 8);
    const float z = benchsupport::Range(seed, 15, 30);
    if (kCommand) {
      wrapped.push_back(api::CreateCube());
      api::PositionEntity(wrapped.back(), x, y, z);
    } else {
      plain.push_back(Mesh::CreateCube());
      plain.back()->PositionEntity(x, y, z);
    }
  }
  for (auto _ : state) {
    if (kCommand) {
      for (const auto& cube : wrapped) api::TurnEntity(cube, 1, 2, 3);
      api::RenderWorld();
    } else {
      for (Mesh* cube : plain) cube->TurnEntity(-1, 2, 3);
      Global::RenderWorld();
    }
    glFinish();
  }
}

BENCHMARK(BM_PositionEntity<false>)->Name("Engine/PositionEntity");
BENCHMARK(BM_PositionEntity<true>)->Name("Command/PositionEntity");
BENCHMARK(BM_TurnEntityWithTenChildren<false>)->Name("Engine/TurnEntityWithTenChildren");
BENCHMARK(BM_TurnEntityWithTenChildren<true>)->Name("Command/TurnEntityWithTenChildren");
BENCHMARK(BM_EntityX<false>)->Name("Engine/EntityX");
BENCHMARK(BM_EntityX<true>)->Name("Command/EntityX");
BENCHMARK(BM_FrameOf100Cubes<false>)->Name("Engine/FrameOf100Cubes")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameOf100Cubes<true>)->Name("Command/FrameOf100Cubes")->Unit(benchmark::kMillisecond);
// Last: the thousands of cubes made and freed leave the heap in pieces, which would slow
// whatever runs after them.
BENCHMARK(BM_CreateCube<false>)->Name("Engine/CreateCube");
BENCHMARK(BM_CreateCube<true>)->Name("Command/CreateCube");

}  // namespace
