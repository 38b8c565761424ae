// The collision tree: build time, and the cost of one ellipsoid sweep and of one line pick
// against a 100 x 100 plane and a sphere of radius 50, each at about 2,000 and about 200,000
// triangles. The cost per query should grow about with the logarithm of the triangle count.
#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/codes.h"
#include "engine/core/mesh.h"
#include "engine/spatial/collision_tree.h"
#include "engine/spatial/mesh_tree.h"
#include "engine/spatial/pick.h"
#include "engine/spatial/sweep_hit.h"
#include "engine/spatial/sweep_state.h"

namespace {

constexpr float kPi = 3.14159265f;

// A (rows + 1) x (cols + 1) grid of points as a mesh, two triangles per cell facing along
// outward(p), split into surfaces of at most 65536 vertices.
Mesh* GridMesh(int rows, int cols, const std::function<Vector(int, int)>& point,
               const std::function<Vector(const Vector&)>& outward) {
  Mesh* mesh = Mesh::CreateMesh();
  const int rows_per_surface = Surface::kMaxVertices / (cols + 1) - 1;
  for (int r0 = 0; r0 < rows; r0 += rows_per_surface) {
    const int r1 = std::min(rows, r0 + rows_per_surface);
    Surface* s = mesh->CreateSurface();
    for (int i = r0; i <= r1; ++i) {
      for (int j = 0; j <= cols; ++j) {
        const Vector p = point(i, j);
        s->AddVertex(p.x, p.y, p.z);
      }
    }
    const auto at = [&](int i, int j) { return (i - r0) * (cols + 1) + j; };
    const auto add = [&](int a, int b, int c) {
      const Vector pa = point(r0 + a / (cols + 1), a % (cols + 1));
      const Vector pb = point(r0 + b / (cols + 1), b % (cols + 1));
      const Vector pc = point(r0 + c / (cols + 1), c % (cols + 1));
      if (Dot(Cross(pb - pa, pc - pa), outward(pa + pb + pc)) < 0) std::swap(b, c);
      s->AddTriangle(a, b, c);
    };
    for (int i = r0; i < r1; ++i) {
      for (int j = 0; j < cols; ++j) {
        add(at(i, j), at(i, j + 1), at(i + 1, j + 1));
        add(at(i, j), at(i + 1, j + 1), at(i + 1, j));
      }
    }
  }
  return mesh;
}

Mesh* Plane(int cells) {
  const float step = 100.0f / static_cast<float>(cells);
  return GridMesh(
      cells, cells,
      [=](int i, int j) {
        return Vector(-50 + step * static_cast<float>(j), 0, -50 + step * static_cast<float>(i));
      },
      [](const Vector&) { return Vector(0, 1, 0); });
}

Mesh* Ball(int rings) {
  const int segments = rings;
  return GridMesh(
      rings, segments,
      [=](int i, int j) {
        const float theta = kPi * static_cast<float>(i) / static_cast<float>(rings);
        const float phi = 2 * kPi * static_cast<float>(j) / static_cast<float>(segments);
        return Vector(50 * std::sin(theta) * std::cos(phi), 50 * std::cos(theta),
                      50 * std::sin(theta) * std::sin(phi));
      },
      [](const Vector& p) { return p; });
}

int TriangleCount(const Mesh* m) {
  int n = 0;
  for (Surface* s : m->surf_list) n += s->no_tris;
  return n;
}

// Arg 0: the plane, 1: the sphere; arg 1: grid cells along a side.
Mesh* Target(const benchmark::State& state) {
  return state.range(0) == 0 ? Plane(static_cast<int>(state.range(1)))
                             : Ball(static_cast<int>(state.range(1)));
}

struct Segment {
  Vector from, to;
};

// Random moves of which about half meet the target: over the plane, downwards from above
// it; around the sphere, from outside it, leaning inwards by lean.
std::vector<Segment> Moves(int target, float length, float lean) {
  std::mt19937 rng(12345);
  std::uniform_real_distribution<float> unit(-1, 1);
  std::vector<Segment> out;
  while (out.size() < 4096) {
    Vector from, to;
    if (target == 0) {
      from = {60 * unit(rng), 1.5f + 4 * (unit(rng) + 1), 60 * unit(rng)};
      Vector d(unit(rng), unit(rng) - 0.6f, unit(rng));
      if (!Normalise(d)) continue;
      to = from + d * length;
    } else {
      Vector dir(unit(rng), unit(rng), unit(rng));
      if (!Normalise(dir)) continue;
      from = dir * (52 + 6 * (unit(rng) + 1));
      Vector d(unit(rng), unit(rng), unit(rng));
      if (!Normalise(d)) continue;
      d = d - dir * lean;  // leaning inwards
      if (!Normalise(d)) continue;
      to = from + d * length;
    }
    out.push_back({from, to});
  }
  return out;
}

void BM_TreeBuild(benchmark::State& state) {
  Mesh* mesh = Target(state);
  for (auto _ : state) benchmark::DoNotOptimize(BuildMeshTree(*mesh));
  state.counters["triangles"] = TriangleCount(mesh);
  mesh->FreeEntity();
}

void BM_EllipsoidSweep(benchmark::State& state) {
  Mesh* mesh = Target(state);
  const auto tree = BuildMeshTree(*mesh);
  const std::vector<Segment> moves = Moves(static_cast<int>(state.range(0)), 10, 1.1f);
  const RigidTransform identity;
  size_t i = 0;
  int64_t hits = 0;
  for (auto _ : state) {
    const Segment& m = moves[i++ % moves.size()];
    SweepState sweep(m.to, m.from, {1, 1, 1});
    SweepHit hit;
    hits += sweep.Collide(hit, identity, tree.get(), COLLIDE_POLYGON);
  }
  state.counters["triangles"] = TriangleCount(mesh);
  state.counters["hit_fraction"] =
      static_cast<double>(hits) / static_cast<double>(state.iterations());
  mesh->FreeEntity();
}

void BM_LinePick(benchmark::State& state) {
  Mesh* mesh = Target(state);
  mesh->EntityPickMode(COLLIDE_POLYGON);
  mesh->TreeCheck();
  const std::vector<Segment> moves = Moves(static_cast<int>(state.range(0)), 150, 0.45f);
  size_t i = 0;
  int64_t hits = 0;
  for (auto _ : state) {
    const Segment& m = moves[i++ % moves.size()];
    hits += Pick::PickBetween(m.from.x, m.from.y, m.from.z, m.to.x, m.to.y, m.to.z) ? 1 : 0;
  }
  state.counters["triangles"] = TriangleCount(mesh);
  state.counters["hit_fraction"] =
      static_cast<double>(hits) / static_cast<double>(state.iterations());
  mesh->FreeEntity();
}

// Plane: 32 x 32 cells (2,048 triangles) and 316 x 316 (199,712); sphere: 32 rings of 32
// (2,048) and 316 of 316 (199,712).
void Sizes(benchmark::internal::Benchmark* b) {
  for (int target : {0, 1}) {
    for (int cells : {32, 316}) b->Args({target, cells});
  }
}

BENCHMARK(BM_TreeBuild)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EllipsoidSweep)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LinePick)->Apply(Sizes)->Unit(benchmark::kMicrosecond);

}  // namespace
