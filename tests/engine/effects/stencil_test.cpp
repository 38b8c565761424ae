// Stencil passes: meshes counted by mode, the clear of the passing area, the comparisons,
// and a world rendered through the mask.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/core/matrix.h"
#include "engine/core/pivot.h"
#include "engine/core/render/gl_state.h"
#include "engine/core/render_fixture.h"
#include "engine/effects/program_object.h"
#include "engine/effects/shader.h"
#include "engine/effects/shadow_fixture.h"
#include "engine/effects/stencil.h"

namespace rendertest {
namespace {

// A camera looking along +z; quads and cubes at z = 10 mask parts of its view.
class StencilGlTest : public RenderGlTest {
 protected:
  void SetUp() override {
    RenderGlTest::SetUp();
    if (HasFatalFailure()) return;
    stencil_ = Stencil::CreateStencil();
    stencil_->StencilClsColor(255, 0, 0);
  }
  void TearDown() override {
    if (stencil_) stencil_->FreeStencil();
    for (Mesh* m : masks_) m->FreeEntity();
    RenderGlTest::TearDown();
  }

  // A quad over the left half of the view.
  Mesh* LeftHalf() {
    Mesh* quad = Mesh::CreateQuad();
    quad->ScaleEntity(5, 10, 1);
    quad->PositionEntity(-5, 0, 10);
    masks_.push_back(quad);
    return quad;
  }

  // The view cleared to the camera's colour and loaded, as after a camera pass.
  void View() { camera_->Update(); }

  static bool Red(int x, int y) { return ColourNear(PixelAt(x, y), {255, 0, 0, 255}, 0); }
  static bool Black(int x, int y) { return ColourNear(PixelAt(x, y), {0, 0, 0, 255}, 0); }

  Stencil* stencil_ = nullptr;
  std::vector<Mesh*> masks_;
};

TEST_F(StencilGlTest, SettersStoreWhatTheyAreGiven) {
  Stencil* s = Stencil::CreateStencil();
  EXPECT_EQ(Stencil::stencil_clear, 5) << "8 stencil bits";
  EXPECT_EQ(s->cls_color, 1);
  EXPECT_EQ(s->cls_zbuffer, 1);
  EXPECT_EQ(s->stencil_ref, 1);
  EXPECT_EQ(s->stencil_func, 1);
  EXPECT_FLOAT_EQ(s->alpha, 1);
  s->StencilClsColor(255, 51, 0);
  EXPECT_FLOAT_EQ(s->cls_red, 1);
  EXPECT_FLOAT_EQ(s->cls_green, 0.2f);
  s->StencilClsMode(0, 7);
  EXPECT_EQ(s->cls_color, 0);
  EXPECT_EQ(s->cls_zbuffer, 1);
  s->StencilMode(3, 2);
  EXPECT_EQ(s->stencil_ref, 3);
  EXPECT_EQ(s->stencil_func, 2);
  s->StencilAlpha(0.25f);
  EXPECT_FLOAT_EQ(s->alpha, 0.25f);
  s->FreeStencil();
}

TEST_F(StencilGlTest, StencilMeshLeavesTheTreeWhereverItHung) {
  Stencil* s = Stencil::CreateStencil();
  Pivot* holder = Pivot::CreatePivot();
  holder->PositionEntity(3, 0, 0);
  Mesh* child = Mesh::CreateCube(holder);
  child->PositionEntity(1, 2, 0);
  Mesh* loose = Mesh::CreateCube();
  s->StencilMesh(child, 2);
  s->StencilMesh(loose, -1);
  s->StencilMesh(nullptr, 1);
  EXPECT_EQ(holder->CountChildren(), 0);
  EXPECT_FALSE(Global::root_ent->child_list.contains(loose));
  ASSERT_EQ(s->mesh_list.size(), 2u);
  EXPECT_EQ(s->mode_list, (std::vector<int>{2, -1}));
  // The child keeps its place in the world and no longer depends on its holder.
  EXPECT_FLOAT_EQ(child->EntityX(1), 4);
  holder->FreeEntity();
  child->TurnEntity(0, 10, 0);
  EXPECT_FLOAT_EQ(child->EntityX(1), 4);
  child->FreeEntity();
  loose->FreeEntity();
  s->FreeStencil();
}

TEST_F(StencilGlTest, QuadOverTheLeftHalfReddensExactlyTheLeftHalf) {
  stencil_->StencilMesh(LeftHalf(), 1);
  View();
  stencil_->UseStencil();
  for (int y : {1, 64, 126}) {
    EXPECT_TRUE(Red(0, y) && Red(63, y)) << y;
    EXPECT_TRUE(Black(64, y) && Black(127, y)) << y;
  }
  GLboolean on = GL_FALSE;
  glGetBooleanv(GL_STENCIL_TEST, &on);
  EXPECT_EQ(on, GL_TRUE) << "the test stays on for what is drawn next";
  shadowtest::ExpectCacheTrue();
  EXPECT_EQ(TakeGlError(), GL_NO_ERROR);
}

// The pass counts in the stencil buffer of what it draws into, read when it runs: a window
// without one gets nothing drawn (and one line saying so, however many passes), not a window
// cleared to the stencil's colour; a frame buffer of 8 bits bound after the stencil was made
// in such a window masks as it should.
class StencilDepthGlTest : public StencilGlTest, public testing::WithParamInterface<int> {
 protected:
  StencilDepthGlTest() { window_stencil_bits_ = GetParam(); }
};

TEST_P(StencilDepthGlTest, StencilsCountInTheBufferDrawnInto) {
  const bool window_has_stencil = GetParam() > 0;
  ASSERT_EQ(testsupport::GlInteger(GL_STENCIL_BITS) > 0, window_has_stencil);
  stencil_->StencilMesh(LeftHalf(), 1);
  testing::internal::CaptureStdout();
  for (int pass = 0; pass < 2; ++pass) {
    View();
    stencil_->UseStencil();
  }
  const std::string said = testing::internal::GetCapturedStdout();
  EXPECT_EQ(said,
            window_has_stencil ? "" : "No stencil buffer to draw into: stencils are not drawn\n");
  EXPECT_EQ(Red(30, 64), window_has_stencil);
  EXPECT_TRUE(Black(100, 64));
  glDisable(GL_STENCIL_TEST);
  gl_state::Forget();

  // A frame buffer with a stencil buffer of its own, as render targets have.
  GLuint fbo = 0, colour = 0, depth_stencil = 0;
  glGenFramebuffers(1, &fbo);
  glGenRenderbuffers(1, &colour);
  glGenRenderbuffers(1, &depth_stencil);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glBindRenderbuffer(GL_RENDERBUFFER, colour);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWidth, kHeight);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_stencil);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, kWidth, kHeight);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                            depth_stencil);
  ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
  View();
  stencil_->UseStencil();
  EXPECT_TRUE(Red(30, 64)) << "through the mask";
  EXPECT_TRUE(Black(100, 64)) << "masked off";
  glDisable(GL_STENCIL_TEST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &fbo);
  GLuint buffers[2] = {colour, depth_stencil};
  glDeleteRenderbuffers(2, buffers);
  EXPECT_EQ(TakeGlError(), GL_NO_ERROR);
}

INSTANTIATE_TEST_SUITE_P(WindowStencilBits, StencilDepthGlTest, testing::Values(0, 8));

// The pass clears by fixed function, whatever program is in use (the ambient shader's, left by
// the renderers), and leaves that program in use.
TEST_F(StencilGlTest, APassUnderAProgramClearsInItsOwnColour) {
  Shader* green = Shader::CreateShader("green");
  green->AddShaderStrings("void main(){ gl_Position = ftransform(); }\n",
                          "void main(){ gl_FragColor = vec4(0.0, 1.0, 0.0, 1.0); }\n");
  Shader::AmbientShader(green);
  green->TurnOn(Matrix());  // as a draw with the ambient shader leaves it
  green->TurnOff();
  const GLint program = static_cast<GLint>(green->program->id);
  ASSERT_EQ(testsupport::GlInteger(GL_CURRENT_PROGRAM), program);
  stencil_->StencilMesh(LeftHalf(), 1);
  View();
  stencil_->UseStencil();
  EXPECT_TRUE(Red(0, 64) && Red(63, 64));
  EXPECT_TRUE(Black(64, 64) && Black(127, 64));
  EXPECT_EQ(testsupport::GlInteger(GL_CURRENT_PROGRAM), program);
  EXPECT_EQ(TakeGlError(), GL_NO_ERROR);
  Shader::AmbientShader(nullptr);
  green->FreeShader();
}

TEST_F(StencilGlTest, WorldRendersOnlyThroughTheMask) {
  stencil_->StencilMesh(LeftHalf(), 1);
  Mesh* wall = FlatCube(0, 0, 12, 255, 255, 255);
  wall->ScaleEntity(20, 20, 0.5f);
  View();
  stencil_->UseStencil();
  camera_->CameraClsColor(0, 0, 90);
  Frame();
  EXPECT_TRUE(ColourNear(PixelAt(30, 64), {255, 255, 255, 255}, 0)) << "through the mask";
  EXPECT_TRUE(ColourNear(PixelAt(100, 64), {0, 0, 90, 255}, 0)) << "masked off, only cleared";
  EXPECT_EQ(Global::root_ent->child_list.contains(masks_[0]), false);
}

TEST_F(StencilGlTest, ComparisonsTakeTheReferenceAgainstTheCount) {
  // Inside the quad the count is one above the clear value, outside it is the clear value.
  const struct {
    int ref, func;
    bool inside, outside;
  } cases[] = {
      {1, STENCIL_EQUAL, true, false},
      {1, STENCIL_NOT_EQUAL, false, true},
      {1, STENCIL_LESS_EQUAL, true, false},
      {0, STENCIL_GREATER_EQUAL, false, true},
      {1, STENCIL_GREATER_EQUAL, true, true},
      {1, 9, true, true},  // no comparison of its own: the counting test passes everywhere
  };
  stencil_->StencilMesh(LeftHalf(), 1);
  for (const auto& c : cases) {
    stencil_->StencilMode(c.ref, c.func);
    View();
    stencil_->UseStencil();
    EXPECT_EQ(Red(32, 64), c.inside) << c.ref << " " << c.func;
    EXPECT_EQ(Red(96, 64), c.outside) << c.ref << " " << c.func;
  }
}

TEST_F(StencilGlTest, MeshModesCountFacesAsTheyAreDrawn) {
  const struct {
    const char* what;
    int mode;
    int ref;
    bool masked;
  } cases[] = {
      {"a closed cube adding front and taking back faces masks nothing", STENCIL_FRONT_ADDS, 1,
       false},
      {"the other way round neither", STENCIL_BACK_ADDS, 1, false},
      {"adding its front faces it masks its outline", STENCIL_ADD, 1, true},
      {"taking them away it lowers the count", STENCIL_SUBTRACT, -1, true},
  };
  for (const auto& c : cases) {
    Stencil* s = Stencil::CreateStencil();
    s->StencilClsColor(255, 0, 0);
    Mesh* cube = Mesh::CreateCube();
    cube->PositionEntity(0, 0, 6);
    masks_.push_back(cube);
    s->StencilMesh(cube, c.mode);
    s->StencilMode(c.ref, STENCIL_EQUAL);
    View();
    s->UseStencil();
    EXPECT_EQ(Red(64, 64), c.masked) << c.what;
    EXPECT_TRUE(Black(4, 4)) << c.what;
    s->FreeStencil();
  }
}

TEST_F(StencilGlTest, ClearsDepthInThePassingAreaOnly) {
  Mesh* wall = FlatCube(0, 0, 12, 255, 255, 255);
  wall->ScaleEntity(20, 20, 0.5f);
  Frame();
  stencil_->StencilMesh(LeftHalf(), 1);
  stencil_->UseStencil();
  const auto depth = [](int x, int y) {
    GLfloat d = 0;
    glReadPixels(x, kHeight - 1 - y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &d);
    return d;
  };
  EXPECT_FLOAT_EQ(depth(20, 64), 1.0f);
  EXPECT_LT(depth(100, 64), 1.0f);
  // Depth writes, the depth range and its function are back for the next meshes.
  GLfloat range[2] = {0, 0};
  glGetFloatv(GL_DEPTH_RANGE, range);
  EXPECT_FLOAT_EQ(range[0], 0);
  EXPECT_FLOAT_EQ(range[1], 1);
  GLint func = 0;
  glGetIntegerv(GL_DEPTH_FUNC, &func);
  EXPECT_EQ(func, GL_LEQUAL);
}

TEST_F(StencilGlTest, ClsModeNoneClearsNothingAndAlphaBlends) {
  stencil_->StencilMesh(LeftHalf(), 1);
  camera_->CameraClsColor(0, 0, 200);
  stencil_->StencilClsMode(0, 0);
  View();
  stencil_->UseStencil();
  EXPECT_TRUE(ColourNear(PixelAt(32, 64), {0, 0, 200, 255}, 0)) << "colour kept";
  stencil_->StencilClsMode(1, 1);
  stencil_->StencilAlpha(0.5f);
  View();
  stencil_->UseStencil();
  const Rgba half = PixelAt(32, 64);
  EXPECT_NEAR(half.r, 128, 1);
  EXPECT_NEAR(half.b, 100, 1);
  stencil_->StencilAlpha(1);
  View();
  stencil_->UseStencil();
  EXPECT_TRUE(Red(32, 64)) << "opaque again, whatever the last pass left on";
  shadowtest::ExpectCacheTrue();
}

// Below alpha 1 the pass blends and leaves blending on with the alpha factors; at alpha 1 it
// leaves blending as it found it, yet draws its clear colour opaque whatever blend function
// was left on.
TEST_F(StencilGlTest, AnOpaquePassLeavesBlendingAsItFoundIt) {
  const struct {
    bool on_before;
    float alpha;
    bool on_after;
    GLint dst_after;
  } cases[] = {
      {true, 1, true, GL_ONE},
      {false, 1, false, GL_ONE},
      {false, 0.5f, true, GL_ONE_MINUS_SRC_ALPHA},
      {true, 0.5f, true, GL_ONE_MINUS_SRC_ALPHA},
  };
  stencil_->StencilMesh(LeftHalf(), 1);
  camera_->CameraClsColor(0, 0, 200);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.on_before << " " << c.alpha);
    View();
    gl_state::BlendFunc(GL_SRC_ALPHA, GL_ONE);  // as additive drawing leaves it
    gl_state::Blending(c.on_before);
    stencil_->StencilAlpha(c.alpha);
    stencil_->UseStencil();
    EXPECT_EQ(glIsEnabled(GL_BLEND) == GL_TRUE, c.on_after);
    GLint dst = 0;
    glGetIntegerv(GL_BLEND_DST, &dst);
    EXPECT_EQ(dst, c.dst_after);
    shadowtest::ExpectCacheTrue();
    if (c.alpha == 1) {
      EXPECT_TRUE(Red(32, 64)) << "not added to the camera's clear colour";
    }
  }
  EXPECT_EQ(TakeGlError(), GL_NO_ERROR);
}

TEST_F(StencilGlTest, FreedMeshIsSkipped) {
  Mesh* quad = LeftHalf();
  stencil_->StencilMesh(quad, 1);
  masks_.clear();
  quad->FreeEntity();
  View();
  stencil_->UseStencil();
  EXPECT_TRUE(Black(32, 64));
  EXPECT_EQ(TakeGlError(), GL_NO_ERROR);
}

}  // namespace
}  // namespace rendertest
