// Terrains of 513, 1025 and 2049 samples a side holding the same rolling ground where they
// overlap, drawn at 64 x 64 from one camera path that circles over the part they share (the
// views of the 1025 and 2049 terrains are then the same), and
// swept by a sphere sliding along the same path, and picked from it. The time per frame
// should follow the triangles drawn (the counters), not the size of the grid; a sweep or a
// pick should cost about the same whatever the grid's size, since its window holds only
// triangles near its line. A long drop and a grazing pick on a 4097 terrain show what a
// window along a whole long line costs.
#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>

#include "bench/bench_support.h"
#include "engine/core/camera.h"
#include "engine/core/codes.h"
#include "engine/core/global.h"
#include "engine/core/light.h"
#include "engine/spatial/collision_tree.h"
#include "engine/spatial/pick.h"
#include "engine/spatial/sweep_hit.h"
#include "engine/spatial/sweep_state.h"
#include "engine/spatial/terrain.h"

namespace {

constexpr int kSize = 64;
constexpr int kPathSteps = 64;
constexpr float kPi = 3.14159265f;

bool OpenContext() { return benchsupport::OpenContext(kSize); }

// Rolling hills in world units, the same for every grid size.
float Ground(int x, int z) {
  const float fx = static_cast<float>(x), fz = static_cast<float>(z);
  return 0.5f + 0.25f * std::sin(fx * 0.05f) * std::cos(fz * 0.043f) +
         0.1f * std::sin(fx * 0.31f + fz * 0.27f);
}

// One terrain per size, made once and kept; only the one being measured is shown.
Terrain* TerrainOfSize(int size) {
  static std::map<int, Terrain*> made;
  Terrain*& t = made[size];
  if (!t) {
    t = Terrain::CreateTerrain(size);
    for (int x = 0; x <= size; ++x) {
      for (int z = 0; z < size; ++z) t->ModifyTerrain(x, z, Ground(x, z));
    }
    t->UpdateNormals();
  }
  for (const auto& [s, other] : made) {
    if (other) other->hide = s == size ? 0 : 1;
  }
  return t;
}

// Point i of the path: a circle of radius 120 around (256, -256), 12 above the ground.
Vector PathPoint(const Terrain& t, int i) {
  const float a = 2 * kPi * static_cast<float>(i % kPathSteps) / kPathSteps;
  const float x = 256 + 120 * std::cos(a), z = -256 - 120 * std::sin(a);
  return {x, t.TerrainY(x, 0, z) + 12, z};
}

Camera* PathCamera() {
  static Camera* camera = [] {
    Camera* c = Camera::CreateCamera();
    c->CameraViewport(0, 0, kSize, kSize);
    // Every point of the path is more than 500 from the far edges of the 1025 and 2049
    // terrains, so those two fill the same view; the 513 one ends inside it.
    c->CameraRange(1, 500);
    Light::CreateLight(1)->RotateEntity(-45, 30, 0);
    return c;
  }();
  return camera;
}

void PlaceOnPath(Camera* camera, const Terrain& t, int i) {
  const Vector p = PathPoint(t, i);
  camera->PositionEntity(p.x, p.y, p.z);
  // Along the circle, looking a little down.
  const float a = 2 * kPi * static_cast<float>(i % kPathSteps) / kPathSteps;
  camera->RotateEntity(-15, -a * 180 / kPi, 0);
}

void BM_TerrainFrame(benchmark::State& state) {
  if (!OpenContext()) return state.SkipWithError("no GL context (is DISPLAY set?)");
  Terrain* t = TerrainOfSize(static_cast<int>(state.range(0)));
  Camera* camera = PathCamera();
  int64_t step = 0, triangles = 0;
  for (auto _ : state) {
    PlaceOnPath(camera, *t, static_cast<int>(step++));
    Global::RenderWorld();
    glFinish();
    triangles += Terrain::triangleindex;
  }
  state.counters["triangles"] = static_cast<double>(triangles) / static_cast<double>(step);
  state.counters["samples"] = static_cast<double>(t->height.size());
}

// The drawing split alone, without GL's share, from a camera no pass draws (its view
// follows its own matrix).
void BM_TerrainSplit(benchmark::State& state) {
  Terrain* t = TerrainOfSize(static_cast<int>(state.range(0)));
  static Camera* camera = [] {
    Camera* c = Camera::CreateCamera();
    c->CameraViewport(0, 0, kSize, kSize);
    c->CameraRange(1, 500);
    c->HideEntity();
    return c;
  }();
  t->eyepoint = EntityRef(camera);
  int64_t step = 0, triangles = 0;
  for (auto _ : state) {
    PlaceOnPath(camera, *t, static_cast<int>(step++));
    camera->SyncUnrenderedView();
    camera->ExtractFrustum();
    t->RecreateROAM();
    triangles += Terrain::triangleindex;
  }
  state.counters["triangles"] = static_cast<double>(triangles) / static_cast<double>(step);
}

// A sweep moved to its end as the collision pass moves it, every leg rebuilding the window:
// adds its legs and their windows' triangles.
void MoveToTheEnd(Terrain& t, SweepState& sweep, int response, int64_t& legs, int64_t& window) {
  const RigidTransform transform = RigidTransform::FromMatrix(t.mat);
  for (;;) {
    SweepHit hit;
    t.TreeCheck(sweep);
    ++legs;
    window += t.col_tree->TriangleCount();
    if (!sweep.Collide(hit, transform, t.col_tree.get(), 2)) break;
    if (!sweep.Respond(hit, response)) break;
  }
  benchmark::DoNotOptimize(sweep.Finish());
}

// One whole sliding move of a sphere of radius 1 from above the path down onto the ground
// and along it: every leg rebuilds the window and sweeps it.
void BM_TerrainSweep(benchmark::State& state) {
  Terrain* t = TerrainOfSize(static_cast<int>(state.range(0)));
  int64_t step = 0, legs = 0, window = 0;
  for (auto _ : state) {
    const Vector from = PathPoint(*t, static_cast<int>(step)) + Vector(0, -10, 0);
    const Vector to = PathPoint(*t, static_cast<int>(step) + 1) + Vector(0, -14, 0);
    ++step;
    SweepState sweep(to, from, {1, 1, 1});
    MoveToTheEnd(*t, sweep, 2, legs, window);
  }
  state.counters["legs"] = static_cast<double>(legs) / static_cast<double>(step);
  state.counters["window"] = static_cast<double>(window) / static_cast<double>(legs);
}

// Picks from the path as a program makes them: straight down from 100 above the ground, and
// from the camera to the ground 200 ahead, low over it. Its window (the counter) holds the
// triangles within reach of its line whose bounding spheres it meets.
void BM_TerrainPick(benchmark::State& state) {
  Terrain* t = TerrainOfSize(static_cast<int>(state.range(0)));
  const bool down = state.range(1) == 0;
  const RigidTransform transform = RigidTransform::FromMatrix(t->mat);
  int64_t step = 0, window = 0, hits = 0;
  for (auto _ : state) {
    const int i = static_cast<int>(step++);
    Vector from = PathPoint(*t, i), to = from;
    if (down) {
      from.y += 88;
      to.y -= 112;
    } else {
      const float a = 2 * kPi * static_cast<float>(i % kPathSteps) / kPathSteps;
      to = from + Vector(-200 * std::sin(a), 0, -200 * std::cos(a));
      to.y = t->TerrainY(to.x, 0, to.z) - 12;
    }
    SweepState pick(to, from, {0, 0, 0});
    SweepHit hit;
    t->TreeCheck(pick);
    window += t->col_tree->TriangleCount();
    hits += pick.Collide(hit, transform, t->col_tree.get(), 2);
  }
  state.counters["window"] = static_cast<double>(window) / static_cast<double>(step);
  state.counters["hit"] = static_cast<double>(hits) / static_cast<double>(step);
}

// The collision split of a sphere of radius 0.5 dropped 1,000 units in one update onto a 4097
// terrain, straight down and slanted (1,000 across): its window holds every triangle the
// sphere can touch along the whole drop, split as finely as the thresholds allow.
void BM_TerrainLongDrop(benchmark::State& state) {
  Terrain* t = TerrainOfSize(4096);
  const float across = state.range(0) == 0 ? 0.0f : 1000.0f;
  int64_t step = 0, legs = 0, window = 0;
  for (auto _ : state) {
    const float x = 1500 + static_cast<float>(step++ % kPathSteps) * 9.7f, z = -2000;
    const Vector to(x, t->TerrainY(x, 0, z) - 2, z);
    SweepState sweep(to, to + Vector(-across, 1002, across * 0.5f), {0.5f, 0.5f, 0.5f});
    MoveToTheEnd(*t, sweep, 1, legs, window);
  }
  state.counters["legs"] = static_cast<double>(legs) / static_cast<double>(step);
  state.counters["window"] = static_cast<double>(window) / static_cast<double>(legs);
}

// A pick grazing a 4097 terrain along its diagonal: from 40 above one corner to just under
// the ground at the other, low over the ground the whole way.
void BM_TerrainGrazingPick(benchmark::State& state) {
  Terrain* t = TerrainOfSize(4096);
  t->EntityPickMode(COLLIDE_POLYGON);
  int64_t step = 0, window = 0, hits = 0;
  for (auto _ : state) {
    const float shift = static_cast<float>(step++ % kPathSteps) * 3.1f;
    const Vector from(shift, t->TerrainY(shift, 0, -1) + 40, -1);
    const Vector end(4095, t->TerrainY(4095, 0, -4095 + shift) - 1, -4095 + shift);
    hits += Pick::LinePick(from.x, from.y, from.z, end.x - from.x, end.y - from.y,
                           end.z - from.z) != nullptr;
    window += t->col_tree->TriangleCount();
  }
  state.counters["window"] = static_cast<double>(window) / static_cast<double>(step);
  state.counters["hit"] = static_cast<double>(hits) / static_cast<double>(step);
}

BENCHMARK(BM_TerrainFrame)->Arg(513)->Arg(1025)->Arg(2049)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TerrainSplit)->Arg(513)->Arg(1025)->Arg(2049)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TerrainSweep)->Arg(513)->Arg(1025)->Arg(2049)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TerrainPick)
    ->ArgsProduct({{513, 1025, 2049}, {0, 1}})
    ->ArgNames({"size", "low"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TerrainLongDrop)->ArgName("slanted")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TerrainGrazingPick)->Unit(benchmark::kMicrosecond);

}  // namespace
