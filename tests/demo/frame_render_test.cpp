#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <string>

#include "demo/cube_demo.h"
#include "demo_fixture.h"
#include "framework/font_8x16.h"
#include "support/gl_context.h"

namespace {

using demotest::DemoGlTest;
using demotest::Hit;
using testsupport::PixelAt;
using testsupport::Rgba;

bool White(const Rgba& c) { return c.r >= 224 && c.g >= 224 && c.b >= 224; }
bool Black(const Rgba& c) { return c.r <= 32 && c.g <= 32 && c.b <= 32; }

// Whether the text stands at (x, y) in white glyphs, each lit pixel with a black shadow one
// pixel down and right unless that pixel is lit itself.
::testing::AssertionResult ShadowTextAt(const std::string& text, int x, int y) {
  for (size_t i = 0; i < text.size(); ++i) {
    const uint8_t* rows = framework::GlyphRows(static_cast<unsigned char>(text[i]));
    const auto lit = [rows](int r, int c) {
      return r >= 0 && r < framework::kGlyphHeight && c >= 0 && c < framework::kGlyphWidth &&
             (rows[r] & (0x80 >> c));
    };
    for (int r = 0; r < framework::kGlyphHeight; ++r) {
      for (int c = 0; c < framework::kGlyphWidth; ++c) {
        const int px = x + int(i) * framework::kGlyphWidth + c, py = y + r;
        const Rgba got = PixelAt(px, py);
        const bool shadowed = lit(r - 1, c - 1);
        const bool ok = lit(r, c) ? White(got) : shadowed ? Black(got) : !White(got);
        if (!ok) {
          return ::testing::AssertionFailure()
                 << "\"" << text << "\": pixel " << px << ", " << py << " is " << got;
        }
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// The count line shows the list as this frame's keys left it.
TEST_F(DemoGlTest, TheCountLineShowsTheFramesCount) {
  const struct {
    int key;
    const char* line;
  } frames[] = {{GLFW_KEY_UNKNOWN, "Cubes: 100"},
                {GLFW_KEY_EQUAL, "Cubes: 200"},
                {GLFW_KEY_MINUS, "Cubes: 100"},
                {GLFW_KEY_KP_SUBTRACT, "Cubes: 0"}};
  for (const auto& frame : frames) {
    SCOPED_TRACE(frame.line);
    if (frame.key != GLFW_KEY_UNKNOWN) Hit(frame.key);
    cubedemo::RunFrame(*state);
    EXPECT_TRUE(ShadowTextAt(frame.line, 20, 100));
    EXPECT_FALSE(ShadowTextAt("Cubes: 300", 20, 100));
  }
  EXPECT_TRUE(ShadowTextAt("Cursors ", 20, 20));
  EXPECT_TRUE(ShadowTextAt("A/Z to m", 20, 40));
  EXPECT_TRUE(ShadowTextAt("+/- to a", 20, 60));
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Sky above, the ground slab below, and the text drawing leaves the 3D state as it found it:
// the next frame looks the same.
TEST_F(DemoGlTest, AFrameShowsSkyOverGround) {
  HaveCubes(0);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    cubedemo::RunFrame(*state);
    EXPECT_TRUE(testsupport::ColourNear(PixelAt(kWidth / 2, kHeight / 16), {32, 64, 128}, 2));
    const Rgba ground = PixelAt(kWidth / 2, kHeight * 15 / 16);
    EXPECT_LE(ground.r, 8) << ground;
    EXPECT_GE(ground.g, 48) << ground;
    EXPECT_LE(ground.b, 8) << ground;
  }
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
