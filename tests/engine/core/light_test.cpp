/*
 * Tests the Light entity in two parts. The first part covers the cap of eight lights, kept in
 * Light::no_lights and Light::light_list, and the values that CreateLight, the setting calls and
 * CopyEntity store. The second part runs under a GL context and covers which fixed-function unit
 * Camera::Render gives each visible light, and what that unit then holds. Freeing a light moves
 * later lights down a unit, so the GL tests check that a reused unit carries none of the earlier
 * light's values.
 */
#include "engine/core/light.h"

#include <gtest/gtest.h>

#include "engine/core/camera.h"
#include "engine/core/global.h"
#include "engine/core/pivot.h"
#include "support/gl_context.h"

namespace {

// Eight is the cap. The ninth CreateLight returns null and adds nothing to Entity::entity_list,
// and freeing any one light frees a slot in both no_lights and light_list.
TEST(LightTest, NinthLightIsRefusedUntilOneIsFreed) {
  Light* lights[8];
  for (Light*& light : lights) {
    light = Light::CreateLight(2);
    ASSERT_NE(light, nullptr);
  }
  const int entities = Entity::entity_list.size();
  EXPECT_EQ(Light::CreateLight(1), nullptr);
  EXPECT_EQ(Light::no_lights, 8);
  EXPECT_EQ(Entity::entity_list.size(), entities);
  lights[3]->FreeEntity();
  EXPECT_EQ(Light::no_lights, 7);
  EXPECT_EQ(Light::light_list.size(), 7u);
  EXPECT_NE(Light::CreateLight(1), nullptr);
}

TEST(LightTest, CreationAndSettings) {
  // A type of -2 is stored as 2, a point light. Point lights start without shadows and spot lights
  // (type 3) start with them.
  Light* point = Light::CreateLight(-2);
  EXPECT_EQ(point->light_type, 2);
  EXPECT_EQ(point->cast_shadow, 0);
  EXPECT_EQ(point->class_name, "Light");
  EXPECT_EQ(point->parent, nullptr);
  Light* spot = Light::CreateLight(3);
  EXPECT_EQ(spot->cast_shadow, 1);
  EXPECT_FLOAT_EQ(spot->Range, 0.001f);
  // Range holds the inverse of the range given: 1/50 = 0.02. The default 0.001 is the inverse of
  // 1000.
  spot->LightRange(50);
  EXPECT_FLOAT_EQ(spot->Range, 0.02f);
  // Cone angles are stored halved, so 30 and 60 give 15 and 30. Colours are scaled from 0..255 to
  // 0..1, so 128 gives 128/255.
  spot->LightConeAngles(30, 60);
  EXPECT_EQ(spot->inner_ang, 15);
  EXPECT_EQ(spot->outer_ang, 30);
  spot->LightColor(255, 128, 0);
  EXPECT_FLOAT_EQ(spot->green, 0.50196081f);
}

TEST(LightTest, CopyOfASpotLight) {
  Pivot* holder = Pivot::CreatePivot();
  holder->PositionEntity(1, 2, 3);
  Light* spot = Light::CreateLight(3);
  spot->LightColor(10, 20, 30);
  spot->LightRange(10);
  spot->LightConeAngles(20, 40);
  // The copy goes under holder at (1, 2, 3), so its global z is 3. It is appended to light_list,
  // and its outer angle is the stored half, 40/2 = 20.
  Light* copy = spot->CopyEntity(holder);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(Light::no_lights, 2);
  EXPECT_EQ(Light::light_list.back(), copy);
  EXPECT_EQ(copy->light_type, 3);
  EXPECT_EQ(copy->red, spot->red);
  EXPECT_EQ(copy->Range, spot->Range);
  EXPECT_EQ(copy->outer_ang, 20);
  EXPECT_EQ(copy->EntityZ(1), 3);
}

TEST(LightTest, CopyWithChildLightsNeverPassesEight) {
  Light* parent = Light::CreateLight(1);
  Light::CreateLight(2, parent);
  for (int i = 0; i < 5; ++i) Light::CreateLight(1);
  ASSERT_EQ(Light::no_lights, 7);
  // Seven lights exist, so the copy takes the eighth slot and its child light gets none, leaving
  // the copy with no children. Freeing the parent frees its child too, so the count goes from 8 to
  // 6.
  Light* copy = parent->CopyEntity();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->CountChildren(), 0);  // no unit was left for the child
  EXPECT_EQ(Light::no_lights, 8);
  EXPECT_EQ(Light::light_list.size(), 8u);
  parent->FreeEntity();  // with its child
  EXPECT_EQ(Light::no_lights, 6);
  EXPECT_EQ(Light::light_list.size(), 6u);
}

class LightGlTest : public testsupport::GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    Global::Graphics3D();
    cam_ = Camera::CreateCamera();
    cam_->CameraViewport(0, 0, kWidth, kHeight);
  }

  // Returns the first value of a GL light parameter for GL_LIGHT0 + unit.
  static float LightValue(int unit, GLenum pname) {
    GLfloat v[4] = {};
    glGetLightfv(static_cast<GLenum>(GL_LIGHT0 + unit), pname, v);
    return v[0];
  }

  Camera* cam_ = nullptr;
};

TEST_F(LightGlTest, UnitsKeepNoSettingsOfAnotherLight) {
  Light* spot = Light::CreateLight(3);
  spot->LightConeAngles(20, 60);
  Light* point = Light::CreateLight(2);
  point->LightRange(25);
  // The spot light gets unit 0 with its outer half angle, 60/2 = 30, as the cutoff. The point
  // light gets unit 1 with cutoff 180, no constant term and linear attenuation 1/25 = 0.04.
  cam_->Render();
  EXPECT_EQ(LightValue(0, GL_SPOT_CUTOFF), 30);
  EXPECT_EQ(LightValue(0, GL_SPOT_EXPONENT), 10);
  EXPECT_EQ(LightValue(1, GL_SPOT_CUTOFF), 180);
  EXPECT_FLOAT_EQ(LightValue(1, GL_LINEAR_ATTENUATION), 0.04f);
  EXPECT_EQ(LightValue(1, GL_CONSTANT_ATTENUATION), 0);

  spot->FreeEntity();
  // The second pass finds the units already set and must still leave these values in place.
  for (int pass = 0; pass < 2; ++pass) {
    cam_->Render();
    // The point light has moved to unit 0, which the spot light used before.
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    EXPECT_FALSE(glIsEnabled(GL_LIGHT1));
    EXPECT_EQ(LightValue(0, GL_SPOT_CUTOFF), 180);
    EXPECT_EQ(LightValue(0, GL_SPOT_EXPONENT), 0);
    EXPECT_FLOAT_EQ(LightValue(0, GL_LINEAR_ATTENUATION), 0.04f);
    EXPECT_EQ(LightValue(0, GL_CONSTANT_ATTENUATION), 0);
    EXPECT_EQ(LightValue(0, GL_SPECULAR), 1);
  }

  Light* sun = Light::CreateLight(1);
  sun->LightColor(0, 255, 0);
  // A directional light (type 1) takes constant attenuation 1 and its colour as diffuse.
  for (int pass = 0; pass < 2; ++pass) cam_->Render();
  EXPECT_EQ(LightValue(1, GL_SPOT_CUTOFF), 180);
  EXPECT_EQ(LightValue(1, GL_CONSTANT_ATTENUATION), 1);
  GLfloat diffuse[4];
  glGetLightfv(GL_LIGHT1, GL_DIFFUSE, diffuse);
  EXPECT_EQ(diffuse[1], 1.0f);
  EXPECT_EQ(diffuse[0], 0.0f);
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(LightGlTest, PositionFollowsTheLightInViewSpace) {
  Light* point = Light::CreateLight(2);
  point->PositionEntity(1, 2, 3);
  Light* sun = Light::CreateLight(1);
  sun->RotateEntity(0, 90, 0);
  // A point light's GL position is in eye space with z negated and w = 1. A directional light
  // gives w = 0 and its turned local +z.
  cam_->Render();
  GLfloat pos[4];
  glGetLightfv(GL_LIGHT0, GL_POSITION, pos);  // eye space; the camera sits at the origin
  EXPECT_NEAR(pos[0], 1, 1e-5f);
  EXPECT_NEAR(pos[1], 2, 1e-5f);
  EXPECT_NEAR(pos[2], -3, 1e-5f);
  EXPECT_EQ(pos[3], 1);
  glGetLightfv(GL_LIGHT1, GL_POSITION, pos);
  EXPECT_NEAR(pos[0], 1, 1e-5f);  // local +z turned by a yaw of 90 points along matrix +x
  EXPECT_NEAR(pos[2], 0, 1e-5f);
  EXPECT_EQ(pos[3], 0);
}

TEST_F(LightGlTest, HiddenLightIsDisabledButAHiddenParentDoesNotMatter) {
  Light* hidden = Light::CreateLight(1);
  hidden->HideEntity();
  Pivot* hidden_parent = Pivot::CreatePivot();
  hidden_parent->HideEntity();
  Light::CreateLight(1, hidden_parent);
  // Only a light's own hidden flag disables its unit. The light under the hidden pivot still takes
  // unit 1.
  cam_->Render();
  EXPECT_FALSE(glIsEnabled(GL_LIGHT0));
  EXPECT_TRUE(glIsEnabled(GL_LIGHT1));
}

}  // namespace
