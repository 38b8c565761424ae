// A metaball fluid of 10, 50 and 200 blobs in a typical view: blobs of charge 0.1 to 0.5
// (radii about 0.45 to 1) spread through the space 5 to 40 units in front of a camera with the
// default range (1 to 1000). BM_FluidFrame times
// a whole RenderWorld (rebuild and draw); BM_FluidPolygonise the rebuild alone.
#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/bench_support.h"
#include "engine/core/camera.h"
#include "engine/core/global.h"
#include "engine/core/light.h"
#include "engine/effects/blob.h"
#include "engine/effects/fluid.h"

namespace {

constexpr int kSize = 256;

bool OpenContext() { return benchsupport::OpenContext(kSize); }

using benchsupport::Next;
using benchsupport::Range;

class Scene {
 public:
  explicit Scene(int blobs) {
    camera_ = Camera::CreateCamera();
    camera_->CameraViewport(0, 0, kSize, kSize);
    Light::CreateLight(1);
    fluid_ = Fluid::CreateFluid();
    fluid_->EntityColor(80, 160, 255);
    uint32_t seed = 7;
    for (int i = 0; i < blobs; ++i) {
      const float z = Range(seed, 5, 40);
      Blob* b = Blob::CreateBlob(fluid_, Range(seed, 0.1f, 0.5f));
      b->PositionEntity(Range(seed, -0.4f, 0.4f) * z, Range(seed, -0.4f, 0.4f) * z, z);
    }
  }
  ~Scene() { Global::ClearWorld(1, 1, 1); }
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  void Frame() const {
    Global::RenderWorld();
    glFinish();
  }
  void Polygonise() const { fluid_->Polygonise(*camera_); }
  int Triangles() const { return fluid_->GetSurface(1)->no_verts / 3; }

 private:
  Camera* camera_ = nullptr;
  Fluid* fluid_ = nullptr;
};

void BM_FluidFrame(benchmark::State& state) {
  if (!OpenContext()) return state.SkipWithError("no GL context (is DISPLAY set?)");
  Scene scene(static_cast<int>(state.range(0)));
  for (auto _ : state) scene.Frame();
  state.counters["blobs"] = static_cast<double>(state.range(0));
  state.counters["triangles"] = scene.Triangles();
}

void BM_FluidPolygonise(benchmark::State& state) {
  if (!OpenContext()) return state.SkipWithError("no GL context (is DISPLAY set?)");
  Scene scene(static_cast<int>(state.range(0)));
  scene.Frame();  // the camera's view and frustum as a pass leaves them
  for (auto _ : state) scene.Polygonise();
  state.counters["blobs"] = static_cast<double>(state.range(0));
  state.counters["triangles"] = scene.Triangles();
}

BENCHMARK(BM_FluidFrame)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FluidPolygonise)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
