/*
 * Checks the plain Brush record without any GL context: its default field values, the GL factor
 * pair each blend code yields through BlendFunction, and CopyWithoutBlendFactors, which copies
 * every field but the factor pair.
 */
#include "engine/core/brush.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

namespace {

TEST(BrushRecord, DefaultsAreOpaqueWhiteUntexturedWithAlphaBlendFactors) {
  Brush b;
  EXPECT_EQ(b.no_texs, 0);
  EXPECT_EQ(b.name, "");
  EXPECT_EQ(b.red, 1.0f);
  EXPECT_EQ(b.green, 1.0f);
  EXPECT_EQ(b.blue, 1.0f);
  EXPECT_EQ(b.alpha, 1.0f);
  EXPECT_EQ(b.shine, 0.0f);
  EXPECT_EQ(b.blend, 0);
  EXPECT_EQ(b.fx, 0);
  for (int i = 0; i < Brush::kSlots; ++i) {
    EXPECT_EQ(b.tex[i], nullptr);
    EXPECT_EQ(b.cache_frame[i], 0);
  }
  EXPECT_EQ(b.blend_src, GL_SRC_ALPHA);
  EXPECT_EQ(b.blend_dst, GL_ONE_MINUS_SRC_ALPHA);
}

TEST(BrushRecord, BlendCodesGiveTheirGlFactors) {
  Brush b;
  // Code 6 hands back this stored pair, so setting it to GL_ONE shows which codes read it; codes 0
  // and 1 still give the alpha pair.
  b.blend_src = GL_ONE;
  b.blend_dst = GL_ONE;
  struct Case {
    int code;
    bool sets;
    int src, dst;
  } cases[] = {
      {0, true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
      {1, true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
      {2, true, GL_DST_COLOR, GL_ZERO},
      {3, true, GL_SRC_ALPHA, GL_ONE},
      {6, true, GL_ONE, GL_ONE},
      {4, false, -1, -1},
      {5, false, -1, -1},
      {-1, false, -1, -1},
  };
  for (const Case& c : cases) {
    // The -1 starting values show that codes without a pair leave both outputs untouched and
    // return false.
    int src = -1, dst = -1;
    EXPECT_EQ(b.BlendFunction(c.code, src, dst), c.sets) << "code " << c.code;
    EXPECT_EQ(src, c.src) << "code " << c.code;
    EXPECT_EQ(dst, c.dst) << "code " << c.code;
    // Only codes 2 and 3 force blending on.
    EXPECT_EQ(Brush::BlendForcesBlending(c.code), c.code == 2 || c.code == 3);
  }
}

TEST(BrushRecord, CopyCarriesEverythingButTheFactorPair) {
  Brush src;
  src.no_texs = 3;
  src.name = "metal";
  src.red = 0.25f;
  src.alpha = 0.5f;
  src.shine = 0.75f;
  src.blend = 6;
  src.fx = FX_FULL_BRIGHT | FX_NO_FOG;
  src.cache_frame[2] = 42;
  src.blend_src = GL_ONE;
  src.blend_dst = GL_ZERO;

  Brush copy;
  copy.CopyWithoutBlendFactors(src);
  EXPECT_EQ(copy.no_texs, 3);
  EXPECT_EQ(copy.name, "metal");
  EXPECT_EQ(copy.red, 0.25f);
  EXPECT_EQ(copy.alpha, 0.5f);
  EXPECT_EQ(copy.shine, 0.75f);
  EXPECT_EQ(copy.blend, 6);
  EXPECT_EQ(copy.fx, FX_FULL_BRIGHT | FX_NO_FOG);
  EXPECT_EQ(copy.cache_frame[2], 42);
  int s = 0, d = 0;
  // Code 6 reads the copy's own pair, so getting the default alpha pair back proves the source's
  // GL_ONE and GL_ZERO were not carried over.
  ASSERT_TRUE(copy.BlendFunction(copy.blend, s, d));
  EXPECT_EQ(s, GL_SRC_ALPHA);
  EXPECT_EQ(d, GL_ONE_MINUS_SRC_ALPHA);
}

}  // namespace
