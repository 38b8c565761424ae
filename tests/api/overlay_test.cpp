/*
 * Checks that the 2D overlay (BeginDral2D, Text, EndDral2D) leaves the 3D renderer's world as it
 * found it. This covers the matrix and attribute stack depths, the GL error flag, the blending and
 * vertex colours of later renders, and the TGlobal state cache. It also covers the camera's fog
 * and the GLSL program in use. Each test renders the world first, so the engine has set its state,
 * then runs one or more overlay frames and reads pixels or GL state back. Text must come out white
 * whatever the framework colour or the program in use.
 */
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "api/t_glshader.h"
#include "api/wrapper_fixture.h"
#include "engine/core/render/gl_state.h"
#include "framework/text2d.h"

namespace {

using namespace api;
using testsupport::ColourNear;

// The colour at (x, y), whatever alpha the framebuffer keeps.
testsupport::Rgba ColourAt(int x, int y) {
  testsupport::Rgba c = testsupport::PixelAt(x, y);
  // Alpha is forced to 255 so comparisons do not depend on whether the framebuffer stores alpha.
  c.a = 255;
  return c;
}

class OverlayGlTest : public apitest::WrapperGlTest {};

// "HHHH" drawn at (8, 8) over black: its pixels are white, and there are enough of them.
void ExpectWhiteText() {
  int lit = 0;
  for (int y = 8; y < 24; ++y) {
    for (int x = 8; x < 40; ++x) {
      const testsupport::Rgba c = ColourAt(x, y);
      // Black pixels are background and are skipped; each other pixel must be exactly white.
      if (c.r == 0 && c.g == 0 && c.b == 0) continue;
      ++lit;
      EXPECT_TRUE(ColourNear(c, {255, 255, 255}, 0)) << x << ", " << y;
    }
  }
  // More than 20 lit pixels shows that the text was actually drawn.
  EXPECT_GT(lit, 20);
}

std::map<GLenum, GLint> StackDepths() {
  std::vector<GLenum> stacks = {GL_ATTRIB_STACK_DEPTH, GL_CLIENT_ATTRIB_STACK_DEPTH,
                                GL_MODELVIEW_STACK_DEPTH, GL_PROJECTION_STACK_DEPTH,
                                GL_TEXTURE_STACK_DEPTH};
  // The colour matrix stack belongs to the imaging subset, so its depth is queried only when that
  // is available.
  if (gl_state::Caps().imaging) stacks.push_back(GL_COLOR_MATRIX_STACK_DEPTH);
  std::map<GLenum, GLint> depths;
  for (GLenum stack : stacks) depths[stack] = testsupport::GlInteger(stack);
  return depths;
}

TEST_F(OverlayGlTest, OverlayFramesLeaveTheStacksAsTheyWereAndRaiseNoGlError) {
  TCamera::CreateCamera();
  TMesh::CreateCube()->PositionEntity(0, 0, 5);
  TGlobal::RenderWorld();
  const std::map<GLenum, GLint> before = StackDepths();
  // Fifty frames mean that even one unbalanced push or pop would change a depth, or raise an
  // overflow or underflow error.
  for (int frame = 0; frame < 50; ++frame) {
    TZorvik2D::BeginDral2D();
    TZorvik2D::Text(0, 0, "Frame");
    TZorvik2D::EndDral2D();
  }
  EXPECT_EQ(StackDepths(), before);
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
  // A render after the overlay frames must also raise no error.
  TGlobal::RenderWorld();
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A blended red cube on the left and a vertex-coloured (green) cube on the right, over blue;
// both of blend code 1, so that neither sets the blend function when the cache claims it.
struct Scene {
  Scene() {
    TGlobal::AmbientLight(255, 255, 255);
    TCamera::CreateCamera()->CameraClsColor(0, 0, 255);
    blended = TMesh::CreateCube();
    blended->PositionEntity(-1.5f, 0, 6);
    blended->EntityColor(255, 0, 0);
    // Half-alpha red over the blue clear colour gives about 0.5*255 = 127.5 in both red and blue,
    // hence the expected {128, 0, 127}.
    blended->EntityAlpha(0.5f);
    blended->EntityFX(1);
    blended->EntityBlend(1);
    coloured = TMesh::CreateCube();
    coloured->PositionEntity(1.5f, 0, 6);
    coloured->EntityFX(1 | 2);
    coloured->EntityBlend(1);
    const std::shared_ptr<TSurface> surface = coloured->GetSurface(1);
    for (int v = 0; v < surface->CountVertices(); ++v) surface->VertexColor(v, 0, 255, 0);
  }
  std::shared_ptr<TMesh> blended, coloured;
};

TEST_F(OverlayGlTest, AfterAnOverlayFrameBlendingAndVertexColoursStillWork) {
  Scene scene;
  // The sample points lie a sixth of the width either side of the centre, one on each cube.
  const int left = kWidth / 2 - kWidth / 6, right = kWidth / 2 + kWidth / 6, mid = kHeight / 2;
  TGlobal::RenderWorld();
  // The first render sets the baseline, so a later mismatch can only come from the overlay frames.
  ASSERT_TRUE(ColourNear(ColourAt(left, mid), {128, 0, 127}, 6));
  ASSERT_TRUE(ColourNear(ColourAt(right, mid), {0, 255, 0}, 6));
  for (int frame = 0; frame < 2; ++frame) {
    TZorvik2D::BeginDral2D();
    TZorvik2D::Text(0, 0, "Overlay");
    TZorvik2D::EndDral2D();
    TGlobal::RenderWorld();
    EXPECT_TRUE(ColourNear(ColourAt(left, mid), {128, 0, 127}, 6)) << frame;
    EXPECT_TRUE(ColourNear(ColourAt(right, mid), {0, 255, 0}, 6)) << frame;
  }
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(OverlayGlTest, EndDral2DLeavesTheCacheTrueAndTheFogOfTheCameraInUse) {
  auto camera = TCamera::CreateCamera();
  camera->CameraFogMode(1);
  camera->CameraFogRange(5, 50);
  TGlobal::RenderWorld();
  TZorvik2D::BeginDral2D();
  TZorvik2D::EndDral2D();
  // Each cached value is compared with the GL state it stands for: blending off, and the
  // SRC_ALPHA, ONE_MINUS_SRC_ALPHA function of blend code 1.
  EXPECT_EQ(TGlobal::alpha_enable(), 0);
  EXPECT_EQ(TGlobal::blend_mode(), 1);
  EXPECT_EQ(TGlobal::fx1(), 0);
  EXPECT_EQ(TGlobal::fx2(), 1);
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  EXPECT_EQ(testsupport::GlInteger(GL_BLEND_SRC), GL_SRC_ALPHA);
  EXPECT_EQ(testsupport::GlInteger(GL_BLEND_DST), GL_ONE_MINUS_SRC_ALPHA);
  EXPECT_TRUE(glIsEnabled(GL_NORMAL_ARRAY));
  EXPECT_TRUE(glIsEnabled(GL_COLOR_ARRAY));
  EXPECT_TRUE(glIsEnabled(GL_COLOR_MATERIAL));
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  GLfloat fog_end = 0;
  glGetFloatv(GL_FOG_END, &fog_end);
  // The camera's fog range of 5 to 50 must be back in GL after EndDral2D.
  EXPECT_FLOAT_EQ(fog_end, 50);
}

TEST_F(OverlayGlTest, TextIsWhiteWhateverTheColourAndKeepsIt) {
  TCamera::CreateCamera()->CameraClsColor(0, 0, 0);
  TGlobal::RenderWorld();
  // Red is set before drawing, yet the text must still be white.
  framework::SetColor(255, 0, 0);
  TZorvik2D::BeginDral2D();
  TZorvik2D::Text(8, 8, "HHHH");
  EXPECT_EQ(TGlobal::alpha_enable(), 0);
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
  ExpectWhiteText();
  // Green and blue start at -1, so a GetColor that failed to write them would not pass as 0.
  int red = 0, green = -1, blue = -1;
  framework::GetColor(red, green, blue);
  EXPECT_EQ(red, 255);
  EXPECT_EQ(green, 0);
  EXPECT_EQ(blue, 0);
  TZorvik2D::EndDral2D();
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Text is drawn without a GLSL program, whichever one is in use: a TGLShader's, or the ambient
// shader's that the render leaves in use. That program is in use again after the text (and
// after EndDral2D when the text is drawn between BeginDral2D and EndDral2D).
TEST_F(OverlayGlTest, TextIsWhiteUnderAProgramAndLeavesItInUse) {
  constexpr const char* kOverlayVertex = "void main() { gl_Position = ftransform(); }\n";
  // Both programs paint everything red, so white text proves the text was drawn without them.
  constexpr const char* kOverlayRed = "void main() { gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0); }\n";
  TCamera::CreateCamera()->CameraClsColor(0, 0, 0);
  const std::shared_ptr<TShader> ambient =
      TShader::CreateShader("ambient", kOverlayVertex, kOverlayRed);
  const auto mine = std::make_shared<TGLShader>();
  // Compiling and linking print progress, which is captured to keep it out of the test output.
  testing::internal::CaptureStdout();  // its progress lines
  mine->Compile(kOverlayVertex, kOverlayRed);
  mine->link();
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(mine->Error, 0);
  const struct {
    const char* what;
    bool ambient;  // else the TGLShader
    bool in_2d_state;
  } cases[] = {
      {"TGLShader, Text alone", false, false},
      {"TGLShader, between BeginDral2D and EndDral2D", false, true},
      {"ambient shader, Text alone", true, false},
      {"ambient shader, between BeginDral2D and EndDral2D", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // nullptr clears the ambient shader for the TGLShader cases.
    TShader::AmbientShader(c.ambient ? ambient : nullptr);
    const std::shared_ptr<TMesh> cube = TMesh::CreateCube();  // with the ambient shader
    cube->PositionEntity(0, 0, 5);
    TGlobal::RenderWorld();
    // The render leaves the ambient shader's program in use even after the cube is freed, which is
    // the state the ambient cases test.
    cube->FreeEntity();
    if (!c.ambient) mine->Enable();
    // The program in use before the text is recorded, so it can be compared once the text and any
    // EndDral2D are done.
    const GLint program = testsupport::GlInteger(GL_CURRENT_PROGRAM);
    ASSERT_NE(program, 0);
    if (c.in_2d_state) {
      TZorvik2D::BeginDral2D();
      // Inside the 2D state no program is in use.
      EXPECT_EQ(testsupport::GlInteger(GL_CURRENT_PROGRAM), 0);
    }
    TZorvik2D::Text(8, 8, "HHHH");
    ExpectWhiteText();
    if (c.in_2d_state) TZorvik2D::EndDral2D();
    EXPECT_EQ(testsupport::GlInteger(GL_CURRENT_PROGRAM), program);
    // Disabling the TGLShader keeps its program out of the next case's render.
    mine->Disable();
    EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
  }
  // Clears the ambient shader so it is not left in use after this test.
  TShader::AmbientShader(nullptr);
  ambient->FreeShader();
}

}  // namespace
