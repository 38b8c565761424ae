// Mesh intersection and mesh CSG on two overlapping spheres of about 1,000 and 10,000
// triangles: ten times the triangles should cost about ten times the time (times a log),
// not a hundred, because only pieces whose boxes meet are tested against each other.
// A small model of large triangles crossing each other, unioned with a cube, should cost
// less than the pair of 70-segment spheres (19,320 triangles each).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/mesh.h"

namespace {

int Triangles(const Mesh* m) {
  int n = 0;
  for (const Surface* s : m->surf_list) n += s->no_tris;
  return n;
}

// Two unit spheres a radius apart, so that a large part of each surface lies in the other.
struct Spheres {
  explicit Spheres(int segments, float offset = 1)
      : a(Mesh::CreateSphere(segments)), b(Mesh::CreateSphere(segments)) {
    b->PositionEntity(offset, 0.1f, 0.05f);
  }
  ~Spheres() {
    a->FreeEntity();
    b->FreeEntity();
  }
  Spheres(const Spheres&) = delete;
  Spheres& operator=(const Spheres&) = delete;
  Mesh* a;
  Mesh* b;
};

void Counters(benchmark::State& state, const Spheres& s) {
  state.counters["triangles"] = Triangles(s.a);
}

// Overlapping spheres meet at once; a sphere nested in the other is tested all the way.
void BM_MeshesIntersectNested(benchmark::State& state) {
  Spheres s(static_cast<int>(state.range(0)), 0);
  s.b->ScaleEntity(0.5f, 0.5f, 0.5f);
  int result = 0;
  for (auto _ : state) benchmark::DoNotOptimize(result = s.a->MeshesIntersect(s.b));
  Counters(state, s);
  state.counters["meets"] = result;
}

void BM_MeshesIntersectOverlapping(benchmark::State& state) {
  Spheres s(static_cast<int>(state.range(0)));
  int result = 0;
  for (auto _ : state) benchmark::DoNotOptimize(result = s.a->MeshesIntersect(s.b));
  Counters(state, s);
  state.counters["meets"] = result;
}

void RunCSG(benchmark::State& state, int type) {
  Spheres s(static_cast<int>(state.range(0)));
  int out = 0;
  for (auto _ : state) {
    Mesh* r = Mesh::MeshCSG(s.a, s.b, type);
    out = Triangles(r);
    r->FreeEntity();
  }
  Counters(state, s);
  state.counters["result_triangles"] = out;
}

void BM_CSGUnionModelAndCube(benchmark::State& state, const char* file) {
  // A static load gives the model's meshes merged into one.
  Entity* loaded = Mesh::LoadMesh(std::string(SCENE3D_MODELS_DIR) + "/" + file);
  auto* model = dynamic_cast<Mesh*>(loaded);
  if (!model) {
    if (loaded) loaded->FreeEntity();
    state.SkipWithError("the model does not load");
    return;
  }
  Mesh* cube = Mesh::CreateCube();
  int out = 0;
  for (auto _ : state) {
    Mesh* r = Mesh::MeshCSG(model, cube, 1);
    out = Triangles(r);
    r->FreeEntity();
  }
  state.counters["triangles"] = Triangles(model);
  state.counters["result_triangles"] = out;
  model->FreeEntity();
  cube->FreeEntity();
}

void BM_CSGSubtract(benchmark::State& state) { RunCSG(state, 0); }
void BM_CSGUnion(benchmark::State& state) { RunCSG(state, 1); }
void BM_CSGIntersect(benchmark::State& state) { RunCSG(state, 2); }

// Sphere segments 16 and 50: 960 and 9,800 triangles.
BENCHMARK(BM_MeshesIntersectNested)->Arg(16)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeshesIntersectOverlapping)->Arg(16)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CSGSubtract)->Arg(16)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CSGUnion)->Arg(16)->Arg(50)->Arg(70)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CSGIntersect)->Arg(16)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CSGUnionModelAndCube, csg_slow_model, "3ds/csg_slow_model.3ds")
    ->Unit(benchmark::kMillisecond);

}  // namespace
