// The GL harness itself: a hidden window under the X server, fixed-function drawing and read-back.
#include "support/gl_context.h"

namespace testsupport {
namespace {

using SmokeGlTest = GlTest;

TEST_F(SmokeGlTest, ClearsAndDrawsAFixedFunctionTriangle) {
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  ASSERT_NE(version, nullptr);

  glDisable(GL_DEPTH_TEST);
  glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);

  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, kWidth, 0, kHeight, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glColor3ub(255, 0, 0);
  glBegin(GL_TRIANGLES);  // covers the lower-left half of the window
  glVertex2f(0, 0);
  glVertex2f(kWidth, 0);
  glVertex2f(0, kHeight);
  glEnd();
  glFinish();

  // y counts from the top: the bottom-left corner is inside, the top-right outside.
  EXPECT_TRUE(ColourNear(PixelAt(10, kHeight - 10), Rgba{255, 0, 0, 255}, 1));
  EXPECT_TRUE(ColourNear(PixelAt(kWidth - 10, 10), Rgba{0, 0, 255, 255}, 1));
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(SmokeGlTest, ContextIsCompatibilityProfile) {
  // The engine draws through the fixed-function pipeline: a core profile would refuse it.
  GLint mask = 0;
  glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &mask);
  EXPECT_EQ(mask & GL_CONTEXT_CORE_PROFILE_BIT, 0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
  GLint depth = 0, stencil = 0;
  glGetIntegerv(GL_DEPTH_BITS, &depth);
  glGetIntegerv(GL_STENCIL_BITS, &stencil);
  EXPECT_GE(depth, 24);
  EXPECT_GE(stencil, 8);
}

TEST(PngWriter, WritesTheFramebufferTopRowFirst) {
  // Two rows bottom-up: red at the bottom, green at the top; the file must hold green first.
  std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 255};
  std::string path = std::string(SCENE3D_TEST_OUTPUT_DIR) + "/png_writer_check.png";
  ASSERT_TRUE(WritePng(path, rgba, 1, 2));
  std::vector<uint8_t> back;
  int w = 0, h = 0;
  ASSERT_TRUE(ReadPng(path, back, w, h));
  ASSERT_EQ(w, 1);
  ASSERT_EQ(h, 2);
  EXPECT_EQ(back, (std::vector<uint8_t>{0, 255, 0, 255, 255, 0, 0, 255}));
  EXPECT_FALSE(WritePng(path, rgba, 2, 2));  // too few pixels for the size
}

}  // namespace
}  // namespace testsupport
