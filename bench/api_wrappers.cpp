// The wrapper objects against calling the engine directly, in one process: each operation is
// measured both ways (Direct/..., Wrapper/...). PositionEntity and TurnEntity should be within
// 1.2x of the engine call, EntityX at most 3 ns slower; a field view (px()) and a walk over a
// vertex array view within 1.5x of reading the engine members. Making and freeing n wrapped
// cubes should cost per cube at 10,000 within 1.5x of what it costs at 1,000.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "api/wrappers.h"
#include "bench/wrapped_state.h"
#include "engine/core/global.h"
#include "engine/core/mesh.h"
#include "engine/core/pivot.h"
#include "engine/core/surface.h"

namespace {

constexpr int kVertices = 1000;

using benchsupport::Wrapped;

template <bool kWrapper>
void BM_PositionEntity(benchmark::State& state) {
  Wrapped w;
  auto pivot = api::TPivot::CreatePivot();
  Entity* e = pivot->instance;
  float x = 0;
  for (auto _ : state) {
    if (kWrapper) {
      pivot->PositionEntity(x, 1, 2);
    } else {
      e->PositionEntity(x, 1, 2);
    }
    x += 1;
  }
  benchmark::DoNotOptimize(e->mat.grid[3][0]);
}

template <bool kWrapper>
void BM_TurnEntityWithTenChildren(benchmark::State& state) {
  Wrapped w;
  auto pivot = api::TPivot::CreatePivot();
  for (int i = 0; i < 10; ++i) api::TPivot::CreatePivot(pivot);
  Entity* e = pivot->instance;
  for (auto _ : state) {
    if (kWrapper) {
      pivot->TurnEntity(1, 2, 3);
    } else {
      e->TurnEntity(-1, 2, 3);
    }
  }
  benchmark::DoNotOptimize(e->mat.grid[0][0]);
}

template <bool kWrapper>
void BM_EntityX(benchmark::State& state) {
  Wrapped w;
  auto pivot = api::TPivot::CreatePivot();
  pivot->PositionEntity(3, 0, 0);
  Entity* e = pivot->instance;
  for (auto _ : state) {
    benchmark::DoNotOptimize(kWrapper ? pivot->EntityX(1) : e->EntityX(1));
  }
}

template <bool kWrapper>
void BM_PxView(benchmark::State& state) {
  Wrapped w;
  auto pivot = api::TPivot::CreatePivot();
  Entity* e = pivot->instance;
  for (auto _ : state) {
    if (kWrapper) {
      benchmark::DoNotOptimize(pivot->px());
    } else {
      benchmark::DoNotOptimize(e->px);
    }
  }
}

template <bool kWrapper>
void BM_VertexCoordsLoop(benchmark::State& state) {
  Wrapped w;
  auto mesh = api::TMesh::CreateMesh();
  auto surface = mesh->CreateSurface();
  for (int i = 0; i < kVertices; ++i) surface->AddVertex(static_cast<float>(i), 1, 2);
  Surface* s = api::TSurface::GetInstance(surface);
  for (auto _ : state) {
    float sum = 0;
    if (kWrapper) {
      for (float v : surface->vert_coords()) sum += v;
    } else {
      for (float v : s->vert_coords) sum += v;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kVertices * 3);
}

// n cubes made and freed through their wrappers, or through the engine alone (per cube: the
// inverse of items per second).
template <bool kWrapper>
void BM_MakeAndFreeCubes(benchmark::State& state) {
  Wrapped w;
  const auto n = static_cast<size_t>(state.range(0));
  std::vector<std::shared_ptr<api::TMesh>> wrapped;
  std::vector<Mesh*> plain;
  wrapped.reserve(n);
  plain.reserve(n);
  for (auto _ : state) {
    for (size_t i = 0; i < n; ++i) {
      if (kWrapper) {
        wrapped.push_back(api::TMesh::CreateCube());
      } else {
        plain.push_back(Mesh::CreateCube());
      }
    }
    for (size_t i = 0; i < n; ++i) {
      if (kWrapper) {
        wrapped[i]->FreeEntity();
      } else {
        plain[i]->FreeEntity();
      }
    }
    wrapped.clear();
    plain.clear();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n));
}

BENCHMARK(BM_PositionEntity<false>)->Name("Direct/PositionEntity");
BENCHMARK(BM_PositionEntity<true>)->Name("Wrapper/PositionEntity");
BENCHMARK(BM_TurnEntityWithTenChildren<false>)->Name("Direct/TurnEntityWithTenChildren");
BENCHMARK(BM_TurnEntityWithTenChildren<true>)->Name("Wrapper/TurnEntityWithTenChildren");
BENCHMARK(BM_EntityX<false>)->Name("Direct/EntityX");
BENCHMARK(BM_EntityX<true>)->Name("Wrapper/EntityX");
BENCHMARK(BM_PxView<false>)->Name("Direct/px");
BENCHMARK(BM_PxView<true>)->Name("Wrapper/px");
BENCHMARK(BM_VertexCoordsLoop<false>)->Name("Direct/VertexCoordsLoop");
BENCHMARK(BM_VertexCoordsLoop<true>)->Name("Wrapper/VertexCoordsLoop");
// With repetitions, the fastest run shows the cost least disturbed by other work.
double Fastest(const std::vector<double>& runs) {
  return *std::min_element(runs.begin(), runs.end());
}

BENCHMARK(BM_MakeAndFreeCubes<false>)
    ->Name("Direct/MakeAndFreeCubes")
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);
BENCHMARK(BM_MakeAndFreeCubes<true>)
    ->Name("Wrapper/MakeAndFreeCubes")
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);

}  // namespace
