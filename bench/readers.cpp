// Loading each real model file: the median milliseconds of 50 loads. A first load before the
// timed ones puts the file's textures in the texture cache, so the timed loads find them there.
// The chunked files are listed for reference.
#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "engine/core/global.h"
#include "engine/core/mesh.h"
#include "engine/loading/chunk_model.h"
#include "engine/loading/model_3ds.h"
#include "engine/loading/model_md2.h"
#include "engine/loading/x_model.h"

namespace {

using Loader = Mesh* (*)(const std::string&, Entity*);

// Every load needs a current GL context.
bool OpenContext() { return benchsupport::OpenContext(64); }

void BM_Load(benchmark::State& state, const char* file, Loader load) {
  if (!OpenContext()) {
    state.SkipWithError("no GL context");
    return;
  }
  // SCENE3D_MODELS_DIR comes from outside this file as a macro.
  const std::string path = std::string(SCENE3D_MODELS_DIR) + "/" + file;
  // If this untimed load fails, the run is skipped, so no timed load ever sees a null mesh.
  Mesh* first = load(path, nullptr);
  if (!first) {
    state.SkipWithError("the file does not load");
    return;
  }
  // Only the mesh is freed, so its textures stay cached for the timed loads.
  first->FreeEntity();
  for (auto _ : state) {
    // Only the load is inside start and end. The free afterwards is not timed, and with
    // UseManualTime this is the sole time recorded.
    const auto start = std::chrono::steady_clock::now();
    Mesh* mesh = load(path, nullptr);
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    mesh->FreeEntity();
  }
}

// Each repetition is one iteration, that is one load, and there are 50 of them. Only the
// aggregates are reported: the library's usual ones plus the extra "min" statistic.
#define READER_BENCH(name, file, load)                                                        \
  BENCHMARK_CAPTURE(BM_Load, name, file, load)                                                \
      ->UseManualTime()                                                                       \
      ->Iterations(1)                                                                         \
      ->Repetitions(50)                                                                       \
      ->ComputeStatistics(                                                                    \
          "min",                                                                              \
          [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }) \
      ->ReportAggregatesOnly(true)                                                            \
      ->Unit(benchmark::kMillisecond)

READER_BENCH(CameraRollAnimWithChildObject_3ds, "3ds/CameraRollAnimWithChildObject.3ds", Load3DS);
READER_BENCH(RotatingCube_3ds, "3ds/RotatingCube.3DS", Load3DS);
READER_BENCH(cube_with_diffuse_texture_3ds, "3ds/cube_with_diffuse_texture.3DS", Load3DS);
READER_BENCH(cubes_with_alpha_3ds, "3ds/cubes_with_alpha.3DS", Load3DS);
READER_BENCH(fels_3ds, "3ds/fels.3ds", Load3DS);
READER_BENCH(test1_3ds, "3ds/test1.3ds", Load3DS);
READER_BENCH(faerie_md2, "md2/faerie.md2", LoadMD2);
READER_BENCH(sydney_md2, "md2/sydney.md2", LoadMD2);
READER_BENCH(BCN_Epileptic_x, "x/BCN_Epileptic.X", LoadX);
READER_BENCH(Testwuson_x, "x/Testwuson.X", LoadX);
READER_BENCH(kwxport_test_cubewithvcolors_x, "x/kwxport_test_cubewithvcolors.x", LoadX);
READER_BENCH(test_x, "x/test.x", LoadX);
READER_BENCH(test_cube_text_x, "x/test_cube_text.x", LoadX);
// The chunked model files load through LoadChunkModel with the same timing as the others.
READER_BENCH(character_cmf, "chunked/character.cmf", LoadChunkModel);
READER_BENCH(wuson_cmf, "chunked/wuson.cmf", LoadChunkModel);

}  // namespace
