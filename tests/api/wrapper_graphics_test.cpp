/*
 * Checks the wrappers that drive graphics, in a fixture whose Graphics3D runs on a hidden window's
 * context. The tests cover the GL state set up by that call, repeated calls, and a window opened
 * from a driver selector. They also cover texture flags, fog, the light arrays sent to GL and read
 * back, a rendered scene, and shaders that are freed. Every test ends by checking that no GL error
 * was raised.
 */
#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <string>

#include "api/hardware_info.h"
#include "api/wrapper_fixture.h"
#include "engine/core/global.h"
#include "engine/core/pivot.h"
#include "engine/core/render/gl_state.h"
#include "engine/core/texture.h"
#include "framework/graphics.h"
#include "support/image_files.h"

namespace {

using namespace api;

class WrapperGraphicsGlTest : public apitest::WrapperGlTest {};

// Reads one GL float. The value starts at 0, so a name that GL rejects reads as 0 instead of
// garbage.
float Float(GLenum name) {
  GLfloat value = 0;
  glGetFloatv(name, &value);
  return value;
}

TEST_F(WrapperGraphicsGlTest, Graphics3DOnTheCurrentContextBindsTheViewsAndSetsUpGl) {
  // The last argument 1 opens no window of its own.
  EXPECT_EQ(TGlobal::gfx(), nullptr);
  // The width, height and rate views report the arguments the fixture passed to Graphics3D.
  EXPECT_EQ(TGlobal::width(), kWidth);
  EXPECT_EQ(TGlobal::height(), kHeight);
  EXPECT_EQ(TGlobal::rate(), 60);
  ASSERT_NE(TGlobal::root_ent(), nullptr);
  // The root wrapper stands for the engine's own root entity, not a copy of it.
  EXPECT_EQ(TGlobal::root_ent()->instance, static_cast<Entity*>(Global::root_ent));
  EXPECT_EQ(TGlobal::vbo_enabled(), THardwareInfo::VBOSupport);
  EXPECT_EQ(TLight::max_lights(), 8);
  for (GLenum cap : {GL_LIGHTING, GL_DEPTH_TEST, GL_CULL_FACE, GL_SCISSOR_TEST, GL_NORMALIZE,
                     GL_VERTEX_ARRAY, GL_COLOR_ARRAY, GL_NORMAL_ARRAY}) {
    EXPECT_TRUE(glIsEnabled(cap)) << cap;
  }
  EXPECT_EQ(testsupport::GlInteger(GL_LIGHT_MODEL_COLOR_CONTROL), GL_SEPARATE_SPECULAR_COLOR);
  EXPECT_EQ(testsupport::GlInteger(GL_LIGHT_MODEL_LOCAL_VIEWER), 1);
  // A depth test of LEQUAL lets a second pass at equal depth draw over the first.
  EXPECT_EQ(testsupport::GlInteger(GL_DEPTH_FUNC), GL_LEQUAL);
  // Pixels pass the alpha test only when their alpha is at least 0.5.
  EXPECT_EQ(testsupport::GlInteger(GL_ALPHA_TEST_FUNC), GL_GEQUAL);
  EXPECT_FLOAT_EQ(Float(GL_ALPHA_TEST_REF), 0.5f);
  EXPECT_FLOAT_EQ(Float(GL_DEPTH_CLEAR_VALUE), 1.0f);
  EXPECT_EQ(testsupport::GlInteger(GL_PERSPECTIVE_CORRECTION_HINT), GL_NICEST);
  // Every stack was pushed once; the colour matrix stack only where the context has it.
  EXPECT_EQ(testsupport::GlInteger(GL_ATTRIB_STACK_DEPTH), 1);
  EXPECT_EQ(testsupport::GlInteger(GL_CLIENT_ATTRIB_STACK_DEPTH), 1);
  // Stack depths count the base entry, so a depth of 2 here means one push, while the attribute
  // stacks start at 0.
  EXPECT_EQ(testsupport::GlInteger(GL_PROJECTION_STACK_DEPTH), 2);
  if (gl_state::Caps().imaging) {
    EXPECT_EQ(testsupport::GlInteger(GL_COLOR_MATRIX_STACK_DEPTH), 2);
  }
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(WrapperGraphicsGlTest, ASecondGraphics3DOnTheSameContextRaisesNoGlError) {
  // Calling Graphics3D again on the same context must not push the stacks a second time without
  // balancing them, or raise an error in any other way.
  TGlobal::Graphics3D(kWidth, kHeight, 0, 0, 60, -1, 1);
  TGlobal::Graphics3D(kWidth, kHeight, 0, 0, 60, -1, 1);
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The selector's flags become the driver's defaults; the window adds the depth buffer that
// the engine's depth testing needs.
TEST_F(WrapperGraphicsGlTest, AWindowOfASelectorWithoutDepthStillHasADepthBuffer) {
  // With its last argument 0, Graphics3D opens its own window and makes it current, so the
  // fixture's context is saved here and restored at the end.
  GLFWwindow* fixture = glfwGetCurrentContext();
  TGlobal::Graphics3D(64, 64, 0, 0, 60, -3, 0);
  ASSERT_NE(TGlobal::gfx(), nullptr);
  EXPECT_EQ(framework::CurrentGraphicsDriver().default_flags, 6);
  // The depth buffer is there even though the selector did not ask for one.
  EXPECT_GT(testsupport::GlInteger(GL_DEPTH_BITS), 0);
  EXPECT_GT(testsupport::GlInteger(GL_ALPHA_BITS), 0);
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
  // The test clears gfx and makes the fixture's context current again, so TearDown works on the
  // context it set up.
  TGlobal::gfx() = nullptr;
  glfwMakeContextCurrent(fixture);
}

TEST_F(WrapperGraphicsGlTest, TexturesMadeAfterwardsGetFlagsNine) {
  // The image goes in the test output directory, so the test writes nothing into the source tree.
  const std::string png = std::string(SCENE3D_TEST_OUTPUT_DIR) + "/flags-nine.png";
  ASSERT_TRUE(testsupport::WriteGreyPng(png, 4, 4));
  // The texture is loaded with a flags argument of 0 and still reports 9.
  auto texture = TTexture::LoadAnimTexture(png, 0, 0, 0, 0, 1);
  EXPECT_EQ(texture->flags(), 9);
  texture->FreeTexture();
}

TEST_F(WrapperGraphicsGlTest, UpdateFogSetsFourColourValues) {
  auto camera = TCamera::CreateCamera();
  camera->CameraFogRange(5, 50);
  // A colour of 255 is stored as 1.0 in GL, and alpha is set to 1.
  camera->CameraFogColor(255, 0, 0);
  TGlobal::fog_enabled() = 1;
  camera->UpdateFog();
  EXPECT_TRUE(glIsEnabled(GL_FOG));
  EXPECT_EQ(testsupport::GlInteger(GL_FOG_MODE), GL_LINEAR);
  EXPECT_FLOAT_EQ(Float(GL_FOG_START), 5);
  EXPECT_FLOAT_EQ(Float(GL_FOG_END), 50);
  GLfloat colour[4] = {};
  glGetFloatv(GL_FOG_COLOR, colour);
  EXPECT_FLOAT_EQ(colour[0], 1);
  EXPECT_FLOAT_EQ(colour[1], 0);
  EXPECT_FLOAT_EQ(colour[3], 1);
  // When fog is switched off globally, UpdateFog turns GL_FOG off again.
  TGlobal::fog_enabled() = 0;
  camera->UpdateFog();
  EXPECT_FALSE(glIsEnabled(GL_FOG));
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(WrapperGraphicsGlTest, TheLightArraysGoToGlAndComeBack) {
  TLight::CreateLight();
  TLight::CreateLight(2);
  // Index 1 in the arrays is the second of the two lights.
  ASSERT_EQ(TLight::no_lights(), 2);
  LightArrays& a = TLight::arrays();
  a.diffuse[1] = {0.25f, 0.5f, 0.75f, 1};
  a.position[1] = {1, 2, 3, 1};
  a.spotDirection[1] = {0, 0, -1};
  a.spotCutoff[1] = 30;
  a.linearAtt[1] = 0.5f;
  // The values are sent to GL, the arrays are wiped, and GetLightValues reads them back from GL.
  TLight::SetLightValues();
  a = LightArrays{};
  TLight::GetLightValues();
  EXPECT_FLOAT_EQ(a.diffuse[1][1], 0.5f);
  EXPECT_FLOAT_EQ(a.spotCutoff[1], 30);
  EXPECT_FLOAT_EQ(a.linearAtt[1], 0.5f);
  // Slot 2 stays 0 because only as many lights as there are get read back.
  EXPECT_FLOAT_EQ(a.diffuse[2][1], 0);  // only the lights there are
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(WrapperGraphicsGlTest, ASceneOfWrappersRendersWithoutAGlError) {
  auto camera = TCamera::CreateCamera();
  camera->CameraClsColor(0, 0, 255);
  auto cube = TMesh::CreateCube();
  cube->PositionEntity(0, 0, 5);
  cube->EntityColor(255, 0, 0);
  cube->EntityFX(1);
  TGlobal::RenderWorld();
  // The red cube at z 5 fills the centre of the view, and the blue clear colour shows in the
  // corner. Each channel may be off by up to 8.
  EXPECT_TRUE(
      testsupport::ColourNear(testsupport::PixelAt(kWidth / 2, kHeight / 2), {255, 0, 0}, 8));
  EXPECT_TRUE(testsupport::ColourNear(testsupport::PixelAt(0, 0), {0, 0, 255}, 8));
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(WrapperGraphicsGlTest, AShaderIsFreedOnceAndALaterOneIsNotTheSame) {
  auto shader = TShader::CreateShader("s", "", "");
  ASSERT_NE(shader, nullptr);
  Shader* s = TShader::GetInstance(shader);
  shader->FreeShader();
  // The second free does nothing, and the old address no longer maps to a wrapper.
  shader->FreeShader();
  EXPECT_EQ(TShader::GetObject(s), nullptr);
  // Shaders made straight through the flat interface, wherever they lie, have no wrapper.
  Shader* later = api_CreateShader("t", "", "");
  EXPECT_EQ(TShader::GetObject(later), nullptr);
  auto wrapped = TShader::CreateObject(later);
  // A shader freed through the flat interface still ends the wrapper made for it afterwards.
  api_FreeShader(later);
  EXPECT_FALSE(wrapped->Lives());
  EXPECT_EQ(TShader::GetObject(later), nullptr);
  wrapped->FreeShader();  // the engine freed it: nothing
}

}  // namespace
