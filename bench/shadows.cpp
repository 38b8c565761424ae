// Frames of the demo's scene at rest with stencil shadows against the same frames without
// them: n cubes of edge 0.2..2 lying on the 100 x 100 ground slab (x and z in -25..25), each
// casting a shadow from the directional light of range 2000 at (-1000, 1000, -500) aimed at
// the ground, seen from the demo's camera 25 units back, at 64 x 64 and at 800 x 600. Each
// iteration draws one frame of each kind, so that both see the same machine load;
// BM_ShadowFrame reports both frame times and their ratio. With moving 1 every cube turns
// a little before each frame, so that every volume is built again.
#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "bench/bench_support.h"
#include "engine/core/camera.h"
#include "engine/core/global.h"
#include "engine/core/light.h"
#include "engine/core/mesh.h"
#include "engine/effects/shadow_object.h"

namespace {

constexpr int kWindowWidth = 800, kWindowHeight = 600;

bool OpenContext() {
  return benchsupport::OpenContext(kWindowWidth, kWindowHeight, kWindowWidth, kWindowHeight);
}

using benchsupport::Next;
using benchsupport::Range;

class ShadowScene {
 public:
  ShadowScene(int cubes, int width, int height) {
    Global::vbo_min_tris = 0;
    Global::AmbientLight(255, 255, 255);
    Camera* camera = Camera::CreateCamera();
    camera->CameraViewport(0, 0, width, height);
    camera->CameraClsColor(32, 64, 128);
    camera->PositionEntity(0, 0, -25);
    Mesh* ground = Mesh::CreateCube();
    ground->ScaleEntity(50, 0.5f, 50);
    ground->PositionEntity(0, -10, 0);
    ground->EntityColor(0, 64, 0);
    Light* light = Light::CreateLight(1);
    light->LightRange(2000);
    light->PositionEntity(-1000, 1000, -500);
    light->PointEntity(ground);
    uint32_t seed = 2024;
    for (int i = 0; i < cubes; ++i) {
      Mesh* cube = Mesh::CreateCube();
      const float size = Range(seed, 0.1f, 1);
      cube->ScaleEntity(size, size, size);
      // Resting on the slab, whose top is at y = -9.5.
      cube->PositionEntity(Range(seed, -25, 25), -9.5f + size, Range(seed, -25, 25));
      cube->RotateEntity(0, Range(seed, 0, 360), 0);
      cube->EntityColor(Range(seed, 0, 255), Range(seed, 0, 255), Range(seed, 0, 255));
      ShadowObject::CreateShadow(cube);
      cubes_.push_back(cube);
    }
    Shadowed();  // buffers uploaded, state cache filled
  }
  ~ShadowScene() {
    while (!ShadowObject::shadow_list.empty()) ShadowObject::shadow_list.front()->FreeShadow();
    Global::ClearWorld(1, 1, 1);
  }
  ShadowScene(const ShadowScene&) = delete;
  ShadowScene& operator=(const ShadowScene&) = delete;

  static void Shadowed() { Frame(1); }
  static void Plain() { Frame(0); }
  void Turn() const {
    for (Mesh* cube : cubes_) cube->TurnEntity(0, 0.5f, 0);
  }

 private:
  static void Frame(int shadows) {
    Global::Shadows_enabled = shadows;
    Global::RenderWorld();
    glFinish();
    Global::Shadows_enabled = 1;
  }

  std::vector<Mesh*> cubes_;
};

void BM_ShadowFrame(benchmark::State& state) {
  if (!OpenContext()) return state.SkipWithError("no GL context (is DISPLAY set?)");
  const int cubes = static_cast<int>(state.range(0));
  const int width = static_cast<int>(state.range(1)), height = static_cast<int>(state.range(2));
  const bool moving = state.range(3) != 0;
  ShadowScene scene(cubes, width, height);
  using Clock = std::chrono::steady_clock;
  Clock::duration shadowed{}, plain{};
  for (auto _ : state) {
    if (moving) scene.Turn();
    const auto t0 = Clock::now();
    ShadowScene::Shadowed();
    const auto t1 = Clock::now();
    if (moving) scene.Turn();
    const auto t2 = Clock::now();
    ShadowScene::Plain();
    const auto t3 = Clock::now();
    shadowed += t1 - t0;
    plain += t3 - t2;
  }
  const double frames = static_cast<double>(state.iterations());
  const double s = std::chrono::duration<double, std::milli>(shadowed).count() / frames;
  const double p = std::chrono::duration<double, std::milli>(plain).count() / frames;
  state.counters["cubes"] = cubes;
  state.counters["shadowed_ms"] = s;
  state.counters["plain_ms"] = p;
  state.counters["ratio"] = p > 0 ? s / p : 0;
}

BENCHMARK(BM_ShadowFrame)
    ->ArgNames({"cubes", "w", "h", "moving"})
    ->Args({100, 64, 64, 0})
    ->Args({1000, 64, 64, 0})
    ->Args({5000, 64, 64, 0})
    ->Args({100, 800, 600, 0})
    ->Args({1000, 800, 600, 0})
    ->Args({5000, 800, 600, 0})
    ->Args({1000, 64, 64, 1})
    ->Args({1000, 800, 600, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
