// 2D text read back from the framebuffer, cell by cell against the font's own bitmaps.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "framework/font_8x16.h"
#include "framework/text2d.h"
#include "support/gl_context.h"

namespace {

using testsupport::Rgba;

class TextGlTest : public testsupport::GlTest {
 protected:
  void Clear(float grey) {
    glClearColor(grey, grey, grey, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }

  // Compares every pixel of the cells of text drawn at (x, y) with the glyph bits.
  void ExpectText(const std::string& text, int x, int y, Rgba ink, Rgba paper) {
    for (size_t i = 0; i < text.size(); ++i) {
      const uint8_t* rows = framework::GlyphRows(static_cast<unsigned char>(text[i]));
      ASSERT_NE(rows, nullptr);
      for (int r = 0; r < framework::kGlyphHeight; ++r) {
        for (int c = 0; c < framework::kGlyphWidth; ++c) {
          const int px = x + static_cast<int>(i) * framework::kGlyphWidth + c;
          if (px < 0 || px >= kWidth) continue;
          const bool lit = rows[r] & (0x80 >> c);
          ASSERT_TRUE(
              testsupport::ColourNear(testsupport::PixelAt(px, y + r), lit ? ink : paper, 2))
              << "'" << text[i] << "' row " << r << " column " << c;
        }
      }
    }
  }
};

TEST_F(TextGlTest, BlackOnWhiteAndWhiteOnBlackMatchTheGlyphs) {
  struct Case {
    float paper_grey;
    int ink;
  };
  for (Case c : {Case{1.0f, 0}, Case{0.0f, 255}}) {
    Clear(c.paper_grey);
    framework::SetColor(c.ink, c.ink, c.ink);
    framework::DrawText("Cubes: 42", 3, 5);
    const int paper = static_cast<int>(c.paper_grey * 255);
    ExpectText("Cubes: 42", 3, 5, Rgba{c.ink, c.ink, c.ink, 255}, Rgba{paper, paper, paper, 255});
  }
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TextGlTest, ColourIsTheSetColourWhateverTheGlState) {
  Clear(0);
  glColor3f(0, 0, 1);  // the current GL colour does not leak into the text
  glEnable(GL_LIGHTING);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_DST_COLOR, GL_ZERO);  // a multiply would hide the text if it stayed on
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_FOG);
  framework::SetColor(255, 128, 0);
  framework::DrawText("#", 10, 10);
  ExpectText("#", 10, 10, Rgba{255, 128, 0, 255}, Rgba{0, 0, 0, 255});

  // The state is handed back as it was: the renderers' cache of it stays true.
  EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_TRUE(glIsEnabled(GL_FOG));
  GLint src = 0;
  glGetIntegerv(GL_BLEND_SRC, &src);
  EXPECT_EQ(src, GL_DST_COLOR);
  GLfloat colour[4];
  glGetFloatv(GL_CURRENT_COLOR, colour);
  EXPECT_FLOAT_EQ(colour[2], 1.0f);
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TextGlTest, TextCutByTheLeftAndTopEdgesKeepsItsVisiblePart) {
  Clear(0);
  framework::SetColor(255, 255, 255);
  framework::DrawText("HI", -5, -3);
  // Column 0 of the window shows column 5 of 'H'; row 0 shows glyph row 3.
  const uint8_t* h = framework::GlyphRows('H');
  for (int r = 3; r < framework::kGlyphHeight; ++r) {
    for (int c = 5; c < framework::kGlyphWidth; ++c) {
      const bool lit = h[r] & (0x80 >> c);
      EXPECT_EQ(testsupport::PixelAt(c - 5, r - 3).r > 128, lit) << "row " << r << " column " << c;
    }
  }
}

// Places at the ends of the int range: the row is reckoned without overflow (the sanitizer
// stops a test that overflows), the text lies off the window, and the GL takes it.
TEST_F(TextGlTest, TextAtTheEndsOfTheIntRangeDrawsNothingAndLeavesNoError) {
  struct Case {
    int x, y;
  };
  framework::SetColor(255, 255, 255);
  for (const Case c : {Case{0, -INT_MAX}, Case{0, INT_MIN}, Case{0, INT_MAX}, Case{INT_MIN, 0},
                       Case{INT_MAX, 5}, Case{INT_MIN, INT_MIN}, Case{INT_MAX, -INT_MAX}}) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    Clear(0);
    framework::DrawText(std::string(300, 'W'), c.x, c.y);
    const std::vector<uint8_t> pixels = testsupport::ReadFramebuffer(kWidth, kHeight);
    int lit = 0;
    for (size_t i = 0; i < pixels.size(); i += 4)
      lit += pixels[i] + pixels[i + 1] + pixels[i + 2] != 0;
    EXPECT_EQ(lit, 0);
    EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
  }
}

TEST_F(TextGlTest, ColourReadsBackClamped) {
  framework::SetColor(12, 300, -4);
  int r = 0, g = 0, b = 0;
  framework::GetColor(r, g, b);
  EXPECT_EQ(r, 12);
  EXPECT_EQ(g, 255);
  EXPECT_EQ(b, 0);
}

TEST(Font, EveryPrintableCharacterHasAGlyphAndOnlyThose) {
  for (int c = 32; c <= 126; ++c) ASSERT_NE(framework::GlyphRows(c), nullptr) << c;
  EXPECT_EQ(framework::GlyphRows(31), nullptr);
  EXPECT_EQ(framework::GlyphRows(127), nullptr);
  // Letters differ from each other: no two glyphs of A..Z, a..z, 0..9 are the same.
  const std::string distinct = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  for (size_t i = 0; i < distinct.size(); ++i) {
    for (size_t j = i + 1; j < distinct.size(); ++j) {
      EXPECT_NE(std::string(reinterpret_cast<const char*>(framework::GlyphRows(distinct[i])), 16),
                std::string(reinterpret_cast<const char*>(framework::GlyphRows(distinct[j])), 16))
          << distinct[i] << " and " << distinct[j];
    }
  }
}

}  // namespace
