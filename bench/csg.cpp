// Mesh intersection and mesh CSG on two overlapping spheres of about 1,000 and 10,000
// triangles: ten times the triangles should cost about ten times the time (times a log),
// not a hundred, because only pieces whose boxes meet are tested against each other.
// A small model of large triangles crossing each other, unioned with a cube, should cost
// less than the pair of 70-segment spheres (19,320 triangles each). A cube drilled again and
// again, each result the next input, should pay about as much for its 50th hole as for its
// 5th; and a neighbour stretched long should cost what its triangle count says, not more.
// Cubes whose faces are fine grids, lying in one plane with the other's (moved, or turned
// about an axis), should cost about what their cells say: twice the cells per side, four
// times the time. Two plain cubes should take a small fixed cost per operation.
#include <benchmark/benchmark.h>

#include <cmath>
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

// Times one operation of a and b; the result's triangles are counted.
void TimeCSG(benchmark::State& state, Mesh* a, Mesh* b, int type) {
  int out = 0;
  for (auto _ : state) {
    Mesh* r = Mesh::MeshCSG(a, b, type);
    out = Triangles(r);
    r->FreeEntity();
  }
  state.counters["result_triangles"] = out;
}

// Times one operation of a and b, counts their triangles, and frees both.
void TimePair(benchmark::State& state, Mesh* a, Mesh* b, int type) {
  TimeCSG(state, a, b, type);
  state.counters["triangles"] = Triangles(a) + Triangles(b);
  a->FreeEntity();
  b->FreeEntity();
}

void RunCSG(benchmark::State& state, int type) {
  Spheres s(static_cast<int>(state.range(0)));
  TimeCSG(state, s.a, s.b, type);
  Counters(state, s);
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
  TimeCSG(state, model, cube, 1);
  state.counters["triangles"] = Triangles(model);
  model->FreeEntity();
  cube->FreeEntity();
}

// The n-th hole (from 1) of a chain: a 12-segment cylinder of radius 0.05. Layout 0
// puts the holes apart, 1 each into the last, 2 alternately down through the top and across
// through the sides.
Mesh* Drill(int layout, int n) {
  Mesh* d = Mesh::CreateCylinder(12);
  d->ScaleEntity(0.05f, 1.5f, 0.05f);
  if (layout == 0) {
    d->PositionEntity(-0.81f + 0.18f * ((n - 1) % 10), 0, -0.72f + 0.36f * ((n - 1) / 10));
  } else if (layout == 1) {
    const float turn = 0.07f / 0.6f * n;
    d->PositionEntity(0.6f * std::cos(turn), 0, 0.6f * std::sin(turn));
  } else {
    const int k = (n - 1) / 2;
    const float u = -0.72f + 0.36f * (k % 5), z = 0.175f * (k / 5);
    if (n % 2 == 1) {
      d->PositionEntity(u, 0, -0.85f + z);
    } else {
      d->RotateEntity(0, 0, 90);
      d->PositionEntity(0, u, 0.15f + z);
    }
  }
  return d;
}

// A unit cube with the first holes of a chain, each drilled into the last result.
Mesh* Drilled(int layout, int holes) {
  Mesh* block = Mesh::CreateCube();
  for (int n = 1; n <= holes; ++n) {
    Mesh* d = Drill(layout, n);
    Mesh* next = Mesh::MeshCSG(block, d, 0);
    block->FreeEntity();
    d->FreeEntity();
    block = next;
  }
  return block;
}

constexpr int kChainHoles = 50;

void BM_CSGHoleChain(benchmark::State& state) {
  const int layout = static_cast<int>(state.range(0));
  int out = 0;
  for (auto _ : state) {
    Mesh* r = Drilled(layout, kChainHoles);
    out = Triangles(r);
    r->FreeEntity();
  }
  state.counters["result_triangles"] = out;
}

// One hole of a chain alone: the n-th into the cube with the first n - 1.
void BM_CSGHoleStep(benchmark::State& state) {
  const int layout = static_cast<int>(state.range(0));
  const int n = static_cast<int>(state.range(1));
  Mesh* block = Drilled(layout, n - 1);
  Mesh* d = Drill(layout, n);
  int out = 0;
  for (auto _ : state) {
    Mesh* r = Mesh::MeshCSG(block, d, 0);
    out = Triangles(r);
    r->FreeEntity();
  }
  state.counters["triangles"] = Triangles(block);
  state.counters["added_triangles"] = out - Triangles(block);
  block->FreeEntity();
  d->FreeEntity();
}

// A sphere and a cylinder through it, the cylinder stretched along its axis by range(0): the
// triangle counts and the curves where the two meet stay the same, only the cylinder's edges
// grow longer.
void BM_CSGUnionLongNeighbour(benchmark::State& state) {
  Mesh* a = Mesh::CreateSphere(40);
  Mesh* b = Mesh::CreateCylinder(40);
  b->ScaleEntity(0.5f, 1.5f * static_cast<float>(state.range(0)), 0.5f);
  b->PositionEntity(0.1f, 0, 0.05f);
  TimePair(state, a, b, 1);
}

// A sphere of radius 0.1 sitting on a sphere of radius range(0), both of 40 segments: the
// larger the big one, the longer its edges beside the small one's.
void BM_CSGUnionSmallOnBig(benchmark::State& state) {
  const auto r = static_cast<float>(state.range(0));
  Mesh* big = Mesh::CreateSphere(40);
  big->ScaleEntity(r, r, r);
  Mesh* small = Mesh::CreateSphere(40);
  small->ScaleEntity(0.1f, 0.1f, 0.1f);
  small->PositionEntity(0.6f * r, 0.48f * r, 0.64f * r);
  TimePair(state, big, small, 1);
}

// The cube [-1, 1]^3 in one surface, each face a grid of cells x cells squares (two triangles
// each) that share their corners, mapped once across the face.
Mesh* GridCube(int cells) {
  Mesh* mesh = Mesh::CreateMesh();
  Surface* s = mesh->CreateSurface();
  // Per face: the outward normal's axis and sign; u x v is the normal.
  struct Face {
    int n, sign, u, v;
  };
  static constexpr Face kFaces[6] = {{0, 1, 1, 2},  {0, -1, 2, 1}, {1, 1, 2, 0},
                                     {1, -1, 0, 2}, {2, 1, 0, 1},  {2, -1, 1, 0}};
  for (const Face& f : kFaces) {
    const int first = s->CountVertices();
    for (int j = 0; j <= cells; ++j) {
      for (int i = 0; i <= cells; ++i) {
        float p[3];
        p[f.n] = static_cast<float>(f.sign);
        p[f.u] = -1 + 2.0f * static_cast<float>(i) / static_cast<float>(cells);
        p[f.v] = -1 + 2.0f * static_cast<float>(j) / static_cast<float>(cells);
        s->AddVertex(p[0], p[1], p[2], static_cast<float>(i) / static_cast<float>(cells),
                     static_cast<float>(j) / static_cast<float>(cells));
      }
    }
    const auto at = [&](int i, int j) { return first + j * (cells + 1) + i; };
    for (int j = 0; j < cells; ++j) {
      for (int i = 0; i < cells; ++i) {
        s->AddTriangle(at(i, j), at(i + 1, j), at(i + 1, j + 1));
        s->AddTriangle(at(i, j), at(i + 1, j + 1), at(i, j + 1));
      }
    }
  }
  return mesh;
}

// Union of two grid cubes of range(0) cells per side, b moved half a cube and half a cell
// along x: four faces of each lie in the other's planes, their grids half a cell apart.
void BM_CSGUnionCoplanarGrid(benchmark::State& state) {
  const int cells = static_cast<int>(state.range(0));
  Mesh* a = GridCube(cells);
  Mesh* b = GridCube(cells);
  b->PositionEntity(1 + 1.0f / static_cast<float>(cells), 0, 0);
  TimePair(state, a, b, 1);
}

// Union of a grid cube and its copy turned range(1) tenths of a degree about y: top and
// bottom lie in one plane, their grids crossing at that angle.
void BM_CSGUnionTurnedGrid(benchmark::State& state) {
  const int cells = static_cast<int>(state.range(0));
  Mesh* a = GridCube(cells);
  Mesh* b = GridCube(cells);
  b->RotateEntity(0, static_cast<float>(state.range(1)) / 10, 0);
  TimePair(state, a, b, 1);
}

// Two 12-triangle cubes, operation range(0): layout 0 b moved off every plane of a, 1 b
// turned 45 degrees about z (top and bottom shared), 2 b moved half along x (four faces
// shared).
void BM_CSGCubePair(benchmark::State& state) {
  Mesh* a = Mesh::CreateCube();
  Mesh* b = Mesh::CreateCube();
  const int layout = static_cast<int>(state.range(1));
  if (layout == 0) b->PositionEntity(0.5f, 0.25f, 0.125f);
  if (layout == 1) b->RotateEntity(0, 0, 45);
  if (layout == 2) b->PositionEntity(1, 0, 0);
  TimePair(state, a, b, static_cast<int>(state.range(0)));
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
BENCHMARK(BM_CSGHoleChain)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CSGHoleStep)
    ->ArgsProduct({{0, 1, 2}, {5, kChainHoles}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CSGUnionLongNeighbour)->Arg(1)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CSGUnionSmallOnBig)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CSGUnionCoplanarGrid)
    ->Arg(16)
    ->Arg(32)
    ->Arg(48)
    ->Arg(64)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CSGUnionTurnedGrid)->Args({20, 10})->Args({40, 10})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CSGCubePair)->ArgsProduct({{0, 1, 2}, {0, 1, 2}})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CSGUnionModelAndCube, csg_slow_model, "3ds/csg_slow_model.3ds")
    ->Unit(benchmark::kMillisecond);

}  // namespace
