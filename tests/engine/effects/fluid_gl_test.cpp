// Pixel tests of fluids: a blob draws where it is, lit like a mesh, and the GL state the draw
// leaves behind agrees with the renderers' cache.
#include <GL/glew.h>
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace rendertest
