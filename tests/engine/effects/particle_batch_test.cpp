// Particle batches: their key and settings, the points a camera pass gives them, how the
// trail keeps and fades them, and how they draw.
#include "engine/effects/particle_batch.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/global.h"
#include "engine/core/pivot.h"
#include "engine/core/render/gl_state.h"
#include "engine/core/render_fixture.h"
#include "engine/core/texture.h"
#include "engine/effects/particle_emitter.h"
#include "engine/effects/sprite.h"

namespace {

// Batches are found by texture, blend and order: an equal key returns the same batch, and a
// difference in any one makes another.
TEST(ParticleBatchTest, OneBatchPerTextureBlendAndOrder) {
  Pivot* a = Pivot::CreatePivot();
  Pivot* same = Pivot::CreatePivot();
  Pivot* ordered = Pivot::CreatePivot();
  ordered->EntityOrder(1);
  Pivot* added = Pivot::CreatePivot();
  added->EntityBlend(BLEND_ADD);

  ParticleBatch* batch = ParticleBatch::ParticleBatchFor(*a);
  // A new batch has no parent, yet is the last of the root's children and of the entity list,
  // shown, with a trail of 1 and one empty surface that uses no VBO and the ambient shader.
  EXPECT_EQ(batch->GetParent(), nullptr);
  EXPECT_EQ(Global::root_ent->child_list.back(), batch);
  EXPECT_EQ(Entity::entity_list.back(), batch);
  EXPECT_EQ(batch->hide, 0);
  EXPECT_EQ(batch->trail, 1);
  ASSERT_EQ(batch->CountSurfaces(), 1);
  EXPECT_EQ(batch->GetSurface(1)->vbo_enabled, 0);
  EXPECT_EQ(batch->GetSurface(1)->no_verts, 0);
  EXPECT_EQ(batch->GetSurface(1)->ShaderMat.serial(), Global::ambient_shader.serial());
  EXPECT_FLOAT_EQ(batch->MeshWidth(), 2e9f);

  EXPECT_EQ(ParticleBatch::ParticleBatchFor(*same), batch);
  ParticleBatch* by_order = ParticleBatch::ParticleBatchFor(*ordered);
  ParticleBatch* by_blend = ParticleBatch::ParticleBatchFor(*added);
  EXPECT_NE(by_order, batch) << "differing only in order";
  EXPECT_NE(by_blend, batch);
  EXPECT_NE(by_blend, by_order);
  EXPECT_EQ(by_order->order, 1);
  EXPECT_EQ(by_blend->brush.blend, BLEND_ADD);
  EXPECT_EQ(ParticleBatch::particle_batch_list.size(), 3);

  // Freeing a batch takes it out of particle_batch_list, so the next request for its key makes a
  // new batch at the end of the list.
  by_order->FreeEntity();
  EXPECT_EQ(ParticleBatch::particle_batch_list.size(), 2);
  ParticleBatch* again = ParticleBatch::ParticleBatchFor(*ordered);
  EXPECT_EQ(ParticleBatch::particle_batch_list.back(), again) << "a new one for the key";
}

TEST(ParticleBatchTest, SettingsGoToTheTemplatesBatch) {
  Pivot* t = Pivot::CreatePivot();
  // The colour values are divided by 255 while alpha is not, which is why a blue of 127.5 and an
  // alpha of 0.5 end with the same value.
  ParticleBatch::ParticleColor(t, 255, 0, 127.5f, 0.5f);
  ParticleBatch::ParticleTrail(t, 4);
  ParticleBatch::ParticleVector(t, 1, 2, 3);
  ASSERT_EQ(ParticleBatch::particle_batch_list.size(), 1);
  const ParticleBatch* batch = ParticleBatch::particle_batch_list.front();
  EXPECT_FLOAT_EQ(batch->brush.red, 3);
  EXPECT_FLOAT_EQ(batch->brush.green, 2);
  EXPECT_FLOAT_EQ(batch->brush.blue, 2.5f);
  EXPECT_FLOAT_EQ(batch->brush.alpha, 2.5f) << "alpha is taken as given";
  EXPECT_EQ(batch->trail, 4);
  EXPECT_EQ(batch->px, 1);
  EXPECT_EQ(batch->py, 2);
  EXPECT_EQ(batch->pz, 3);
  // A null template changes nothing and makes no batch.
  ParticleBatch::ParticleColor(nullptr, 0, 0, 0, 0);
  ParticleBatch::ParticleTrail(nullptr, 2);
  ParticleBatch::ParticleVector(nullptr, 0, 0, 0);
  EXPECT_EQ(ParticleBatch::particle_batch_list.size(), 1);
}

using rendertest::ColourNear;
using rendertest::PixelAt;
using testsupport::Rgba;

class ParticleBatchGlTest : public rendertest::RenderGlTest {
 protected:
  // A particle sprite (render mode 3) at (x, y, z).
  static Sprite* Particle(float x, float y, float z, Texture* texture = nullptr) {
    Sprite* s = Sprite::CreateSprite();
    s->SpriteRenderMode(SPRITE_PARTICLE);
    s->PositionEntity(x, y, z);
    if (texture) s->EntityTexture(texture);
    return s;
  }

  // A one-texel texture of one colour.
  Texture* Solid(uint8_t r, uint8_t g, uint8_t b) {
    // A 1 x 1 texture filled with one opaque colour and kept in the fixture's textures_ list.
    Texture* t = Texture::CreateTexture(1, 1, 1);
    const uint8_t pixel[4] = {r, g, b, 255};
    t->BufferToTex(pixel);
    textures_.push_back(t);
    return t;
  }
};

TEST_F(ParticleBatchGlTest, TheTrailKeepsTheNewestPointsForItsLength) {
  struct Case {
    int trail;
    int sprites;
    std::vector<int> kept;  // points left after each of five frames
  };
  // Each case lists the point count after each of five frames; a trail of 1 or less keeps no
  // points at all.
  const Case cases[] = {
      {1, 3, {0, 0, 0, 0, 0}},  {0, 3, {0, 0, 0, 0, 0}}, {-2, 3, {0, 0, 0, 0, 0}},
      {2, 2, {1, 2, 2, 2, 2}},  {3, 1, {1, 2, 2, 2, 2}}, {3, 4, {3, 5, 6, 7, 8}},
      {10, 1, {1, 2, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trail);
    std::vector<Sprite*> sprites;
    for (int i = 0; i < c.sprites; ++i) sprites.push_back(Particle(static_cast<float>(i), 0, 10));
    ParticleBatch::ParticleTrail(sprites[0], c.trail);
    ParticleBatch* batch = ParticleBatch::ParticleBatchFor(*sprites[0]);
    std::vector<int> kept;
    for (int f = 0; f < 5; ++f) {
      Frame();
      kept.push_back(batch->GetSurface(1)->no_verts);
    }
    EXPECT_EQ(kept, c.kept);
    const Surface* points = batch->GetSurface(1);
    // The vertex arrays are kept sized to no_verts: three coordinates, four colour values and two
    // texture coordinates per point.
    const size_t n = static_cast<size_t>(points->no_verts);
    EXPECT_EQ(points->vert_coords.size(), n * 3);
    EXPECT_EQ(points->vert_col.size(), n * 4);
    EXPECT_EQ(points->vert_tex_coords0.size(), n * 2);
    // ClearWorld also removes the camera, so a new one is made with the full viewport before the
    // next case.
    Global::ClearWorld(1, 0, 0);
    camera_ = Camera::CreateCamera();
    camera_->CameraViewport(0, 0, kWidth, kHeight);
  }
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ParticleBatchGlTest, KeptPointsFadeAndDriftByTheBatchSettings) {
  // An entity colour of (51, 102, 153) is (0.2, 0.4, 0.6) as floats.
  Sprite* s = Particle(1, 2, 10);
  s->EntityColor(51, 102, 153);
  // Per frame over a trail of 2: red +1/2, alpha -1/2, one unit up.
  ParticleBatch::ParticleColor(s, 255, 0, 0, -1);
  ParticleBatch::ParticleTrail(s, 2);
  ParticleBatch::ParticleVector(s, 0, 1, 0);
  const Surface* points = ParticleBatch::ParticleBatchFor(*s)->GetSurface(1);
  for (int f = 0; f < 3; ++f) {
    SCOPED_TRACE(f);
    Frame();
    // Each frame's point, aged once; the older one went.
    ASSERT_EQ(points->no_verts, 1);
    EXPECT_NEAR(points->vert_col[0], 0.2f + 0.5f, 1e-5f);
    EXPECT_NEAR(points->vert_col[1], 0.4f, 1e-5f);
    EXPECT_NEAR(points->vert_col[2], 0.6f, 1e-5f);
    EXPECT_NEAR(points->vert_col[3], 0.5f, 1e-5f);
    EXPECT_NEAR(points->VertexX(0), 1, 1e-5f);
    EXPECT_NEAR(points->VertexY(0), 3, 1e-5f);
    EXPECT_NEAR(points->VertexZ(0), 10, 1e-5f);
  }
}

// The point size is 64 pixels divided by the distance: 16 pixels at 4 units, so pixel 70, six from
// the centre, is covered and pixel 76 is not.
TEST_F(ParticleBatchGlTest, PointsAreTexturedAndShrinkWithDistance) {
  // A texture one texel wide in a 128-pixel viewport: 64 pixels wide one unit away.
  Sprite* s = Particle(0, 0, 4, Solid(0, 0, 255));
  // Drawn after the batch: it must not be modulated by the batch's texture.
  Mesh* after = FlatCube(-3, 0, 8, 255, 0, 0);
  // A negative order draws the red cube after the batch, so it would show any texture the batch
  // left enabled.
  after->EntityOrder(-1);
  Frame();
  EXPECT_TRUE(ColourNear(PixelAt(64, 64), {0, 0, 255, 255}, 0));
  EXPECT_TRUE(ColourNear(PixelAt(70, 64), {0, 0, 255, 255}, 0)) << "16 pixels wide at 4 units";
  EXPECT_TRUE(ColourNear(PixelAt(76, 64), {0, 0, 0, 255}, 0));
  EXPECT_TRUE(ColourNear(PixelAt(30, 64), {255, 0, 0, 255}, 0)) << "the later mesh untextured";
  // The texturing state of unit 0 is queried straight from GL, to show that the batch turned 2D
  // texturing and point sprites off after drawing.
  glActiveTexture(GL_TEXTURE0);
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_FALSE(glIsEnabled(GL_POINT_SPRITE));
  // The direct glActiveTexture call went round gl_state, so its cache is forgotten before the next
  // frame.
  gl_state::Forget();

  s->PositionEntity(0, 0, 16);
  Frame();
  EXPECT_TRUE(ColourNear(PixelAt(64, 64), {0, 0, 255, 255}, 0));
  // At 16 units a point is 4 pixels wide, so pixel 70 is now outside it.
  EXPECT_TRUE(ColourNear(PixelAt(70, 64), {0, 0, 0, 255}, 0)) << "4 pixels wide at 16 units";
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Three emitters share one hidden template, so all their particles fall into a single batch.
TEST_F(ParticleBatchGlTest, EmittedParticlesDrawAsPointsOfOneBatch) {
  Sprite* t = Particle(0, 0, 0, Solid(255, 255, 0));
  t->HideEntity();
  for (float x : {-2.0f, 0.0f, 2.0f}) {
    ParticleEmitter* e = ParticleEmitter::CreateParticleEmitter(t);
    e->PositionEntity(x, 0, 8);
    e->EmitterParticleSpeed(0);
    e->EmitterParticleLife(10);
  }
  // Two world updates are needed because an emitter at its default rate first emits on the second
  // update.
  Global::UpdateWorld();
  Global::UpdateWorld();
  Frame();
  ASSERT_EQ(ParticleBatch::particle_batch_list.size(), 1);
  const ParticleBatch* batch = ParticleBatch::particle_batch_list.front();
  // Only the batch is on the render list; the particles themselves are not drawn as meshes.
  EXPECT_EQ(Camera::render_list.Meshes(), std::vector<Mesh*>{const_cast<ParticleBatch*>(batch)});
  EXPECT_EQ(batch->GetSurface(1)->no_verts, 0) << "a trail of 1 keeps nothing";
  // Two units aside at 8 units away: 16 pixels aside, each 8 pixels wide.
  for (int x : {48, 64, 80}) {
    EXPECT_TRUE(ColourNear(PixelAt(x, 64), {255, 255, 0, 255}, 0)) << x;
  }
  EXPECT_TRUE(ColourNear(PixelAt(56, 64), {0, 0, 0, 255}, 0));
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
