// Pixel tests of fluids: a blob draws where it is, lit like a mesh, and the GL state the draw
// leaves behind agrees with the renderers' cache.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>

#include "engine/core/light.h"
#include "engine/core/render_fixture.h"
#include "engine/effects/blob.h"
#include "engine/effects/fluid.h"
#include "gl_state_check.h"

namespace rendertest {
namespace {

class FluidGlTest : public RenderGlTest {
 protected:
  // A fluid with one blob of charge 1 at (0, 0, 5): a ball of radius sqrt(2).
  Fluid* Ball() {
    Fluid* f = Fluid::CreateFluid();
    Blob::CreateBlob(f, 1)->PositionEntity(0, 0, 5);
    return f;
  }
};

TEST_F(FluidGlTest, ABlobDrawsABallOfItsRadius) {
  Fluid* f = Ball();
  f->EntityColor(255, 0, 0);
  f->EntityFX(FX_FULL_BRIGHT);
  camera_->CameraClsColor(0, 0, 64);
  Frame();
  EXPECT_TRUE(ColourNear(PixelAt(64, 64), {255, 0, 0, 255}, 0));
  // The ball spans sqrt(2) / 5 of the half-width either side of the centre: about 18 pixels.
  EXPECT_TRUE(ColourNear(PixelAt(64 + 14, 64), {255, 0, 0, 255}, 0));
  EXPECT_TRUE(ColourNear(PixelAt(64, 64 - 14), {255, 0, 0, 255}, 0));
  EXPECT_TRUE(ColourNear(PixelAt(64 + 22, 64), {0, 0, 64, 255}, 1));
  EXPECT_TRUE(ColourNear(PixelAt(2, 2), {0, 0, 64, 255}, 1));
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
  glstate::ExpectCacheTrue();
}

TEST_F(FluidGlTest, LitLikeAMeshSphereFromTheSameLight) {
  Global::AmbientLight(0, 0, 0);
  Light* light = Light::CreateLight(1);
  light->TurnEntity(0, 90, 0);
  Entity::TFormVector(0, 0, 1, light, nullptr);
  const bool travels_right = Entity::TFormedX() > 0;
  Ball();
  Frame();
  // Near the rim, where the gradient's coarse step still leaves the normal well to the side.
  const int left = Brightness(PixelAt(49, 64)), right = Brightness(PixelAt(79, 64));
  if (travels_right) {
    EXPECT_GT(left, right + 150);
  } else {
    EXPECT_GT(right, left + 150);
  }
}

TEST_F(FluidGlTest, NoBlobsDrawNothing) {
  Fluid::CreateFluid()->EntityColor(255, 0, 0);
  Frame();
  EXPECT_TRUE(ColourNear(PixelAt(64, 64), {0, 0, 0, 255}, 0));
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(FluidGlTest, BlendCodesKeepTheCacheTrueForTheMeshesAfter) {
  Fluid* f = Ball();
  f->EntityBlend(BLEND_MULTIPLY);
  FlatCube(3, 0, 6, 0, 255, 0);
  Frame();
  glstate::ExpectCacheTrue();
  EXPECT_EQ(Global::blend_mode, BLEND_MULTIPLY);
}

TEST_F(FluidGlTest, AnOrderedFluidLeavesDepthWritesOn) {
  Ball()->EntityOrder(1);
  Frame();
  GLboolean writes = GL_FALSE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &writes);
  EXPECT_EQ(writes, GL_TRUE);
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(FluidGlTest, ATexturedFluidLeavesNoCoordinateGenerationBehind) {
  Fluid* f = Ball();
  f->EntityTexture(Checker(8, TEX_COLOUR));
  f->EntityFX(FX_FULL_BRIGHT);
  Frame();
  glActiveTexture(GL_TEXTURE0);
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_T));
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_GT(Brightness(PixelAt(64, 64)), 0);
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
}

// What the field function below does at its first call, once.
std::function<void()> g_on_first_sample;

// The field of a blob of charge 1 at (0, 0, 5), which on its first call runs what was set.
float DisturbingField(float x, float y, float z) {
  if (std::function<void()> act = std::exchange(g_on_first_sample, nullptr)) act();
  const float dz = z - 5;
  return 1 / std::max(x * x + y * y + dz * dz, 1e-20f);
}

// A field function may free the fluid it is sampled for, its camera or what else the pass is
// to draw, clear the world, replace the fluid's field array, or ask for a render of its own
// (which does nothing while the pass draws): the pass goes on with what still lives.
TEST_F(FluidGlTest, AFieldFunctionMayEndWhatThePassHolds) {
  struct Disturbance {
    const char* what;
    void (*act)(Fluid* fluid, Camera* camera, Mesh* after);
    bool fluid_drawn;         // the ball is seen in the frame
    bool from_array = false;  // the fluid samples an array before the function is set
  };
  const float array[8] = {};
  static const float* const kArray = array;
  const Disturbance cases[] = {
      {"free the fluid", [](Fluid* f, Camera*, Mesh*) { f->FreeEntity(); }, false},
      {"clear the world", [](Fluid*, Camera*, Mesh*) { Global::ClearWorld(); }, false},
      {"render again", [](Fluid*, Camera*, Mesh*) { Global::RenderWorld(); }, true},
      {"render the camera", [](Fluid*, Camera* c, Mesh*) { c->Render(); }, true},
      {"free the camera", [](Fluid*, Camera* c, Mesh*) { c->FreeEntity(); }, false},
      {"free a mesh drawn later", [](Fluid*, Camera*, Mesh* m) { m->FreeEntity(); }, true},
      {"replace the field array", [](Fluid* f, Camera*, Mesh*) { f->FluidArray(kArray, 2, 2, 2); },
       false, true},
  };
  for (const Disturbance& c : cases) {
    SCOPED_TRACE(c.what);
    Global::ClearWorld();
    camera_ = Camera::CreateCamera();
    camera_->CameraViewport(0, 0, kWidth, kHeight);
    camera_->CameraClsColor(0, 0, 64);
    Fluid* fluid = Fluid::CreateFluid();
    fluid->EntityColor(255, 0, 0);
    fluid->EntityFX(FX_FULL_BRIGHT);
    if (c.from_array) fluid->FluidArray(kArray, 2, 2, 2);
    fluid->FluidFunction(DisturbingField);
    Mesh* after = FlatCube(30, 0, 60, 0, 255, 0);
    after->EntityOrder(-1);  // drawn after the fluid
    g_on_first_sample = [&c, fluid, this, after] { c.act(fluid, camera_, after); };
    Frame();
    EXPECT_EQ(g_on_first_sample, nullptr);
    if (c.fluid_drawn) {
      EXPECT_TRUE(ColourNear(PixelAt(64, 64), {255, 0, 0, 255}, 0));
    }
    EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
    // The next frame draws as usual.
    Frame();
    glstate::ExpectCacheTrue();
  }
}

}  // namespace
}  // namespace rendertest
