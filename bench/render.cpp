// RenderWorld of n cubes against a minimal raw-GL loop that draws the same cubes (one draw
// call each, the same buffers and state) in the same process, at 64 x 64 so that
// rasterisation does not dominate. BM_EngineOverRaw reports the ratio of the two.
// BM_FieldFrame times whole frames of a common comparison scene (1,000 lit, coloured cubes of
// edge 2 in a 50-unit field, one directional light) at 64 x 64 and 800 x 600, where the cost
// per pixel shows. BM_RenderChain times the walk of a deep tree.
#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/bench_support.h"
#include "engine/core/camera.h"
#include "engine/core/global.h"
#include "engine/core/light.h"
#include "engine/core/mesh.h"
#include "engine/core/pivot.h"

namespace {

constexpr int kSize = 64;
constexpr int kWindowWidth = 800, kWindowHeight = 600;

bool OpenContext() { return benchsupport::OpenContext(kWindowWidth, kWindowHeight, kSize, kSize); }

using benchsupport::Next;
using benchsupport::Range;

// n cubes inside the view of one camera, each in its own colour, lit by one light.
class Scene {
 public:
  explicit Scene(int n) {
    Global::vbo_min_tris = 0;
    camera_ = Camera::CreateCamera();
    camera_->CameraViewport(0, 0, kSize, kSize);
    light_ = Light::CreateLight(1);
    uint32_t seed = 99;
    for (int i = 0; i < n; ++i) {
      Mesh* cube = Mesh::CreateCube();
      const float z = Range(seed, 10, 60);
      cube->PositionEntity(Range(seed, -0.5f, 0.5f) * z, Range(seed, -0.5f, 0.5f) * z, z);
      cube->RotateEntity(Range(seed, 0, 360), Range(seed, 0, 360), 0);
      cube->EntityColor(Range(seed, 0, 255), Range(seed, 0, 255), Range(seed, 0, 255));
      cubes_.push_back(cube);
    }
    Global::RenderWorld();  // buffers uploaded, state cache filled
    glFinish();
  }
  ~Scene() { Global::ClearWorld(1, 1, 1); }
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  void Engine() const {
    Global::RenderWorld();
    glFinish();
  }

  // The same frame by hand: the view, the light, then per cube its buffers, colour and
  // matrix and one draw call.
  void Raw() const {
    camera_->Update();
    light_->Update();
    for (const Mesh* cube : cubes_) {
      const Surface* s = cube->GetSurface(1);
      const GLfloat colour[4] = {cube->brush.red, cube->brush.green, cube->brush.blue, 1};
      glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, colour);
      glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(s->vbo_id[0]));
      glVertexPointer(3, GL_FLOAT, 0, nullptr);
      glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(s->vbo_id[3]));
      glNormalPointer(GL_FLOAT, 0, nullptr);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLuint>(s->vbo_id[5]));
      glPushMatrix();
      glMultMatrixf(&cube->mat.grid[0][0]);
      glDrawElements(GL_TRIANGLES, s->no_tris * 3, GL_UNSIGNED_SHORT, nullptr);
      glPopMatrix();
    }
    glFinish();
  }

 private:
  Camera* camera_ = nullptr;
  Light* light_ = nullptr;
  std::vector<Mesh*> cubes_;
};

void SetCubes(benchmark::State& state) {
  state.counters["cubes"] = static_cast<double>(state.range(0));
}

void BM_RenderWorld(benchmark::State& state) {
  if (!OpenContext()) return state.SkipWithError("no GL context (is DISPLAY set?)");
  Scene scene(static_cast<int>(state.range(0)));
  for (auto _ : state) scene.Engine();
  SetCubes(state);
}

void BM_RawGl(benchmark::State& state) {
  if (!OpenContext()) return state.SkipWithError("no GL context (is DISPLAY set?)");
  Scene scene(static_cast<int>(state.range(0)));
  for (auto _ : state) scene.Raw();
  SetCubes(state);
}

// Both frames in turn within each iteration, so that both see the same machine load.
void BM_EngineOverRaw(benchmark::State& state) {
  if (!OpenContext()) return state.SkipWithError("no GL context (is DISPLAY set?)");
  Scene scene(static_cast<int>(state.range(0)));
  using Clock = std::chrono::steady_clock;
  Clock::duration engine{}, raw{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    scene.Engine();
    const auto t1 = Clock::now();
    scene.Raw();
    const auto t2 = Clock::now();
    engine += t1 - t0;
    raw += t2 - t1;
  }
  SetCubes(state);
  const double e = std::chrono::duration<double, std::micro>(engine).count();
  const double r = std::chrono::duration<double, std::micro>(raw).count();
  const double frames = static_cast<double>(state.iterations());
  state.counters["engine_us"] = e / frames;
  state.counters["raw_us"] = r / frames;
  state.counters["ratio"] = r > 0 ? e / r : 0;
}

// The comparison scene: cubes placed in a 50-unit cube of space in front of the camera.
class FieldScene {
 public:
  FieldScene(int width, int height) {
    Global::vbo_min_tris = 0;
    Camera* camera = Camera::CreateCamera();
    camera->CameraViewport(0, 0, width, height);
    camera->PositionEntity(0, 0, -45);
    Light* light = Light::CreateLight(1);
    light->RotateEntity(45, 30, 0);
    uint32_t seed = 7;
    for (int i = 0; i < 1000; ++i) {
      Mesh* cube = Mesh::CreateCube();
      cube->PositionEntity(Range(seed, -25, 25), Range(seed, -25, 25), Range(seed, -25, 25));
      cube->RotateEntity(Range(seed, 0, 360), Range(seed, 0, 360), 0);
      cube->EntityColor(Range(seed, 0, 255), Range(seed, 0, 255), Range(seed, 0, 255));
    }
    Frame();
  }
  ~FieldScene() { Global::ClearWorld(1, 1, 1); }
  FieldScene(const FieldScene&) = delete;
  FieldScene& operator=(const FieldScene&) = delete;

  static void Frame() {
    Global::RenderWorld();
    glFinish();
  }
};

void BM_FieldFrame(benchmark::State& state) {
  if (!OpenContext()) return state.SkipWithError("no GL context (is DISPLAY set?)");
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  FieldScene scene(width, height);
  for (auto _ : state) FieldScene::Frame();
  state.counters["pixels"] = static_cast<double>(width) * height;
}

// One pass over a chain of n pivots with a cube at its end, per entity: the walk down a
// deep tree must cost the same per entity at any depth (within 3x from 25,000 to 100,000).
void BM_RenderChain(benchmark::State& state) {
  if (!OpenContext()) return state.SkipWithError("no GL context");
  const int n = static_cast<int>(state.range(0));
  Camera::CreateCamera()->CameraViewport(0, 0, kSize, kSize);
  Entity* last = Pivot::CreatePivot();
  last->PositionEntity(0, 0, 10);
  for (int i = 1; i < n; ++i) last = Pivot::CreatePivot(last);
  Mesh::CreateCube(last);
  for (auto _ : state) {
    Global::RenderWorld();
    glFinish();
  }
  Global::ClearWorld(1, 1, 1);
  state.counters["per_entity"] = benchmark::Counter(
      n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_FieldFrame)->Args({64, 64})->Args({800, 600})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderWorld)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawGl)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineOverRaw)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderChain)->Arg(25000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
