// Shared fixture for tests that draw scenes: the engine's GL set-up, one camera at the origin
// looking along +z over the whole 128 x 128 window, and meshes that record when they draw.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/camera.h"
#include "engine/core/global.h"
#include "engine/core/mesh.h"
#include "engine/core/sprite_fields.h"
#include "engine/core/texture.h"
#include "support/gl_context.h"

namespace rendertest {

using testsupport::ColourNear;
using testsupport::PixelAt;
using testsupport::Rgba;

// A mesh that notes every draw in a shared log, so that tests can check the drawing order.
class RecordingMesh : public Mesh {
 public:
  // A cube (-1..1) hanging under parent or the root.
  static RecordingMesh* Cube(std::vector<Mesh*>* log, Entity* parent = nullptr) {
    auto* m = new RecordingMesh(log);
    m->AddParent(parent);
    m->JoinEntityList();
    m->MQ_Update();
    Mesh* cube = Mesh::CreateCube();
    cube->AddMesh(m);
    cube->FreeEntity();
    return m;
  }
  void Render() override {
    if (log_) log_->push_back(this);
    if (on_render_) on_render_();
    Mesh::Render();
  }
  std::function<void()> on_render_;

 protected:
  explicit RecordingMesh(std::vector<Mesh*>* log) : log_(log) {}
  ~RecordingMesh() override = default;

 private:
  std::vector<Mesh*>* log_;
};

// Stands in for a sprite: a quad mesh with the sprite settings, drawn with mat_sp.
class TestSprite : public Mesh, public SpriteFields {
 public:
  static TestSprite* Create(Entity* parent = nullptr) {
    auto* s = new TestSprite();
    s->AddParent(parent);
    s->JoinEntityList();
    s->MQ_Update();
    Surface* quad = s->CreateSurface();
    const float corners[4][4] = {{-1, -1, 0, 1}, {-1, 1, 0, 0}, {1, 1, 1, 0}, {1, -1, 1, 1}};
    for (const auto& c : corners) quad->AddVertex(c[0], c[1], 0, c[2], c[3]);
    quad->AddTriangle(0, 1, 2);
    quad->AddTriangle(0, 2, 3);
    s->EntityFX(FX_FULL_BRIGHT);
    return s;
  }
  const SpriteFields* AsSprite() const override { return this; }

 protected:
  TestSprite() = default;
  ~TestSprite() override = default;
};

class RenderGlTest : public testsupport::GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    if (HasFatalFailure()) return;
    Global::Graphics3D();
    camera_ = Camera::CreateCamera();
    camera_->CameraViewport(0, 0, kWidth, kHeight);
  }

  void TearDown() override {
    Global::ClearWorld(1, 1, 1);
    for (Texture* t : textures_) t->FreeTexture();
    GlTest::TearDown();
  }

  // A full-bright cube of one colour at (x, y, z).
  static Mesh* FlatCube(float x, float y, float z, float r, float g, float b) {
    Mesh* cube = Mesh::CreateCube();
    cube->PositionEntity(x, y, z);
    cube->EntityColor(r, g, b);
    cube->EntityFX(FX_FULL_BRIGHT);
    return cube;
  }

  // A texture filled with a black and white checker of one-texel squares.
  Texture* Checker(int size, int flags) {
    Texture* t = Texture::CreateTexture(size, size, flags);
    std::vector<uint8_t> pixels(static_cast<size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const uint8_t v = ((x + y) % 2) ? 255 : 0;
        uint8_t* p = &pixels[(static_cast<size_t>(y) * size + x) * 4];
        p[0] = p[1] = p[2] = v;
        p[3] = 255;
      }
    }
    t->BufferToTex(pixels.data());
    textures_.push_back(t);
    return t;
  }

  static void Frame() { Global::RenderWorld(); }
  static int Brightness(const Rgba& c) { return c.r + c.g + c.b; }

  Camera* camera_ = nullptr;
  std::vector<Texture*> textures_;
};

}  // namespace rendertest
