// Mesh building, welding, merging and copying: the cost per vertex must stay flat as the
// meshes grow.
#include <benchmark/benchmark.h>

#include "engine/core/mesh.h"

namespace {

// Times mesh building, normal welding, merging and copying, each benchmark making its meshes
// through Mesh's factory calls, timing only the loop and freeing every mesh with FreeEntity.
// VertexCount adds up no_verts over every surface of a mesh, and that total scales the
// ns_per_vertex counters. Each counter is vertices times iterations, reported as a rate and then
// inverted, so 1,000 vertices over 100 iterations in 0.1 s gives 1e6 per second and so 1e-6 s per
// vertex.
int VertexCount(const Mesh* m) {
  int n = 0;
  for (Surface* s : m->surf_list) n += s->no_verts;
  return n;
}

// CreateSphere builds the sphere and welds its normals (UpdateNormals) in one go.
void BM_CreateSphere(benchmark::State& state) {
  const int segments = static_cast<int>(state.range(0));
  int verts = 0;
  for (auto _ : state) {
    Mesh* sphere = Mesh::CreateSphere(segments);
    // Each pass builds the same sphere, so the last count stands for all of them.
    verts = VertexCount(sphere);
    sphere->FreeEntity();
  }
  state.counters["vertices"] = verts;
  state.counters["ns_per_vertex"] =
      benchmark::Counter(static_cast<double>(verts) * state.iterations(),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CreateSphere)->Arg(10)->Arg(30)->Arg(90)->Unit(benchmark::kMillisecond);

// UpdateNormals alone, on a sphere already built.
void BM_UpdateNormals(benchmark::State& state) {
  Mesh* sphere = Mesh::CreateSphere(static_cast<int>(state.range(0)));
  const int verts = VertexCount(sphere);
  // The same sphere is rewelded each pass, so no build cost enters.
  for (auto _ : state) sphere->UpdateNormals();
  sphere->FreeEntity();
  state.counters["vertices"] = verts;
  state.counters["ns_per_vertex"] =
      benchmark::Counter(static_cast<double>(verts) * state.iterations(),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UpdateNormals)->Arg(10)->Arg(30)->Arg(90)->Unit(benchmark::kMillisecond);

// AddMesh of n cubes into one mesh.
void BM_AddMeshCubes(benchmark::State& state) {
  const int cubes = static_cast<int>(state.range(0));
  Mesh* cube = Mesh::CreateCube();
  for (auto _ : state) {
    Mesh* dest = Mesh::CreateMesh();
    for (int i = 0; i < cubes; ++i) cube->AddMesh(dest);
    benchmark::DoNotOptimize(dest->GetSurface(1));
    dest->FreeEntity();
  }
  cube->FreeEntity();
  // Each merged cube counts as 24 vertices; dest is not counted.
  state.counters["ns_per_vertex"] = benchmark::Counter(
      24.0 * cubes * state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AddMeshCubes)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// CopyEntity of a mesh of about n vertices (merged spheres).
void BM_CopyEntity(benchmark::State& state) {
  const int target = static_cast<int>(state.range(0));
  Mesh* src = Mesh::CreateMesh();
  Mesh* sphere = Mesh::CreateSphere(30);
  while (VertexCount(src) < target) sphere->AddMesh(src);
  sphere->FreeEntity();
  // The real count, not target, scales the counters.
  const int verts = VertexCount(src);
  for (auto _ : state) {
    Mesh* copy = src->CopyEntity();
    benchmark::DoNotOptimize(copy->GetSurface(1));
    copy->FreeEntity();
  }
  src->FreeEntity();
  state.counters["vertices"] = verts;
  state.counters["ns_per_vertex"] =
      benchmark::Counter(static_cast<double>(verts) * state.iterations(),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CopyEntity)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(300000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
