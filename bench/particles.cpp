// Particles and sprites at 64 x 64, where drawing costs little and the engine's own work
// shows.
// BM_ParticleUpdate and BM_ParticleFrame: n live particles (sprites of one texture drawn as
// the points of one batch) updated, and updated and drawn, per frame; per_particle is the
// cost of one particle, which must stay flat as n grows. BM_ParticleFrameOverDraw times a
// frame against one raw GL draw of the same points with the same state in the same process:
// beyond_draw_cpu_us is the CPU time the engine adds to the draw call on its thread.
// BM_SpriteBatchOverQuads: 1,000 sprites of one texture drawn as one batch against 1,000
// separate quad meshes of that texture.
#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <vector>

#include "bench/bench_support.h"
#include "engine/core/camera.h"
#include "engine/core/global.h"
#include "engine/core/mesh.h"
#include "engine/core/pivot.h"
#include "engine/core/render/gl_state.h"
#include "engine/core/texture.h"
#include "engine/effects/particle_batch.h"
#include "engine/effects/particle_emitter.h"
#include "engine/effects/sprite.h"

namespace {

constexpr int kSize = 64;
constexpr int kParticleLife = 100;  // particles per emitter, emitted one an update

bool OpenContext() { return benchsupport::OpenContext(kSize); }

using benchsupport::Next;
using benchsupport::Range;

Texture* SolidTexture(int size) {
  Texture* t = Texture::CreateTexture(size, size, 1);
  std::vector<uint8_t> pixels(static_cast<size_t>(size) * size * 4, 200);
  t->BufferToTex(pixels.data());
  return t;
}

using Clock = std::chrono::steady_clock;

double Microseconds(Clock::duration d) {
  return std::chrono::duration<double, std::micro>(d).count();
}

// n / 100 emitters in view, each keeping 100 live particles drifting slowly outward.
class ParticleScene {
 public:
  explicit ParticleScene(int n) {
    camera_ = Camera::CreateCamera();
    camera_->CameraViewport(0, 0, kSize, kSize);
    Sprite* particle = Sprite::CreateSprite();
    texture_ = SolidTexture(4);
    particle->EntityTexture(texture_);
    particle->SpriteRenderMode(SPRITE_PARTICLE);
    particle->HideEntity();
    uint32_t seed = 5;
    for (int i = 0; i < n / kParticleLife; ++i) {
      ParticleEmitter* e = ParticleEmitter::CreateParticleEmitter(particle);
      const float z = Range(seed, 15, 40);
      e->PositionEntity(Range(seed, -0.3f, 0.3f) * z, Range(seed, -0.3f, 0.3f) * z, z);
      e->RotateEntity(Range(seed, 0, 360), Range(seed, 0, 360), 0);
      e->EmitterRate(2);  // every update
      e->EmitterParticleLife(kParticleLife);
      e->EmitterParticleSpeed(0.02f);
      e->EmitterVariance(0.02f);
    }
    for (int u = 0; u <= kParticleLife; ++u) Global::UpdateWorld();
    Frame();
  }
  ~ParticleScene() { Global::ClearWorld(1, 1, 1); }
  ParticleScene(const ParticleScene&) = delete;
  ParticleScene& operator=(const ParticleScene&) = delete;

  static int Live() {
    int n = 0;
    for (const ParticleEmitter* e : ParticleEmitter::emitter_list) {
      n += static_cast<int>(e->particles.size());
    }
    return n;
  }

  static void Frame() {
    Global::UpdateWorld();
    Global::RenderWorld();
    glFinish();
  }

  // The draw call alone: the same points, state and point size, by hand.
  void PrepareRaw() {
    points_.clear();
    colours_.clear();
    for (const ParticleEmitter* e : ParticleEmitter::emitter_list) {
      for (const Particle& p : e->particles) {
        const Entity* ent = p.ent.get();
        points_.insert(points_.end(),
                       {ent->mat.grid[3][0], ent->mat.grid[3][1], ent->mat.grid[3][2]});
        colours_.insert(colours_.end(), {1, 1, 1, 1});
      }
    }
  }

  void Raw() const {
    camera_->Update();
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexPointer(3, GL_FLOAT, 0, points_.data());
    glColorPointer(4, GL_FLOAT, 0, colours_.data());
    glEnableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glEnable(GL_POINT_SPRITE);
    const GLfloat attenuation[3] = {0, 0, 1};
    glPointParameterfv(GL_POINT_DISTANCE_ATTENUATION, attenuation);
    glPointSize(4.0f * kSize * 0.5f);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture_->texture));
    glTexEnvi(GL_POINT_SPRITE, GL_COORD_REPLACE, GL_TRUE);
    glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(points_.size() / 3));
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_POINT_SPRITE);
    glFinish();
  }

  // The raw draw went behind the GL state module's back.
  static void ForgetRawState() {
    gl_state::Forget();
    Global::alpha_enable = Global::blend_mode = Global::fx1 = Global::fx2 = -1;
  }

 private:
  Camera* camera_ = nullptr;
  Texture* texture_ = nullptr;
  std::vector<float> points_, colours_;
};

void SetParticles(benchmark::State& state, int live) {
  state.counters["particles"] = live;
  state.counters["per_particle"] = benchmark::Counter(
      live, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ParticleUpdate(benchmark::State& state) {
  if (!OpenContext()) return state.SkipWithError("no GL context (is DISPLAY set?)");
  ParticleScene scene(static_cast<int>(state.range(0)));
  for (auto _ : state) Global::UpdateWorld();
  SetParticles(state, ParticleScene::Live());
}

void BM_ParticleFrame(benchmark::State& state) {
  if (!OpenContext()) return state.SkipWithError("no GL context (is DISPLAY set?)");
  ParticleScene scene(static_cast<int>(state.range(0)));
  for (auto _ : state) ParticleScene::Frame();
  SetParticles(state, ParticleScene::Live());
}

// CPU time of the calling thread: what the engine and the GL front end spend, without the
// rasteriser's own threads and without time lost to other programs.
double ThreadMicroseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) * 1e-3;
}

// Both in turn within each iteration, so that both see the same machine load.
void BM_ParticleFrameOverDraw(benchmark::State& state) {
  if (!OpenContext()) return state.SkipWithError("no GL context (is DISPLAY set?)");
  ParticleScene scene(static_cast<int>(state.range(0)));
  Clock::duration engine{}, raw{};
  double engine_cpu = 0, raw_cpu = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    const double c0 = ThreadMicroseconds();
    ParticleScene::Frame();
    const double c1 = ThreadMicroseconds();
    const auto t1 = Clock::now();
    scene.PrepareRaw();
    const auto t2 = Clock::now();
    const double c2 = ThreadMicroseconds();
    scene.Raw();
    const double c3 = ThreadMicroseconds();
    const auto t3 = Clock::now();
    ParticleScene::ForgetRawState();
    engine += t1 - t0;
    raw += t3 - t2;
    engine_cpu += c1 - c0;
    raw_cpu += c3 - c2;
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["particles"] = ParticleScene::Live();
  state.counters["frame_us"] = Microseconds(engine) / frames;
  state.counters["draw_us"] = Microseconds(raw) / frames;
  state.counters["frame_cpu_us"] = engine_cpu / frames;
  state.counters["draw_cpu_us"] = raw_cpu / frames;
  state.counters["beyond_draw_cpu_us"] = (engine_cpu - raw_cpu) / frames;
}

// 1,000 sprites of one texture under one pivot, 1,000 quad meshes of it under another; one
// group is hidden while the other draws.
class SpriteScene {
 public:
  SpriteScene() {
    Camera* camera = Camera::CreateCamera();
    camera->CameraViewport(0, 0, kSize, kSize);
    Texture* texture = SolidTexture(8);
    sprites_ = Pivot::CreatePivot();
    quads_ = Pivot::CreatePivot();
    uint32_t seed = 11;
    for (int i = 0; i < 1000; ++i) {
      const float z = Range(seed, 10, 60);
      const float x = Range(seed, -0.4f, 0.4f) * z, y = Range(seed, -0.4f, 0.4f) * z;
      Sprite* s = Sprite::CreateSprite(sprites_);
      s->SpriteRenderMode(SPRITE_BATCHED);
      s->EntityTexture(texture);
      s->PositionEntity(x, y, z);
      Mesh* q = Mesh::CreateQuad(quads_);
      q->EntityTexture(texture);
      q->EntityFX(FX_FULL_BRIGHT);
      q->PositionEntity(x, y, z);
    }
  }
  ~SpriteScene() { Global::ClearWorld(1, 1, 1); }
  SpriteScene(const SpriteScene&) = delete;
  SpriteScene& operator=(const SpriteScene&) = delete;

  void Draw(bool batched) const {
    (batched ? quads_ : sprites_)->HideEntity();
    (batched ? sprites_ : quads_)->ShowEntity();
    Global::RenderWorld();
    glFinish();
  }

 private:
  Pivot* sprites_ = nullptr;
  Pivot* quads_ = nullptr;
};

void BM_SpriteBatchOverQuads(benchmark::State& state) {
  if (!OpenContext()) return state.SkipWithError("no GL context (is DISPLAY set?)");
  Global::vbo_min_tris = 0;
  SpriteScene scene;
  scene.Draw(true);
  scene.Draw(false);
  Clock::duration batch{}, quads{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    scene.Draw(true);
    const auto t1 = Clock::now();
    scene.Draw(false);
    const auto t2 = Clock::now();
    batch += t1 - t0;
    quads += t2 - t1;
  }
  const double frames = static_cast<double>(state.iterations());
  const double b = Microseconds(batch), q = Microseconds(quads);
  state.counters["batch_us"] = b / frames;
  state.counters["quads_us"] = q / frames;
  state.counters["quads_over_batch"] = b > 0 ? q / b : 0;
}

BENCHMARK(BM_ParticleUpdate)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParticleFrame)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParticleFrameOverDraw)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpriteBatchOverQuads)->Unit(benchmark::kMillisecond);

}  // namespace
