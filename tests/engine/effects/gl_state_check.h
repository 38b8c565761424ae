// Checks that the renderers' GL state cache agrees with what OpenGL holds.
#pragma once

#include <GL/glew.h>
#include <gtest/gtest.h>

#include "engine/core/brush.h"
#include "engine/core/global.h"

namespace glstate {

// A cached value below zero means the cache does not know that state, so its check is skipped.
inline void ExpectCacheTrue() {
  if (Global::fx1 >= 0) {
    // An fx1 of 1 is expected with GL_NORMAL_ARRAY disabled, while an fx2 of 1 and an alpha_enable
    // of 1 go with their states enabled.
    EXPECT_EQ(glIsEnabled(GL_NORMAL_ARRAY) == GL_FALSE, Global::fx1 == 1) << "fx1";
  }
  if (Global::fx2 >= 0) {
    EXPECT_EQ(glIsEnabled(GL_COLOR_ARRAY) == GL_TRUE, Global::fx2 == 1) << "fx2";
    EXPECT_EQ(glIsEnabled(GL_COLOR_MATERIAL) == GL_TRUE, Global::fx2 == 1) << "fx2";
  }
  if (Global::alpha_enable >= 0) {
    EXPECT_EQ(glIsEnabled(GL_BLEND) == GL_TRUE, Global::alpha_enable == 1) << "alpha_enable";
  }
  int src = 0, dst = 0;
  // The blend factors are compared only when Brush().BlendFunction maps the cached mode to a
  // source and destination pair.
  if (Global::blend_mode >= 0 && Brush().BlendFunction(Global::blend_mode, src, dst)) {
    GLint s = 0, d = 0;
    glGetIntegerv(GL_BLEND_SRC, &s);
    glGetIntegerv(GL_BLEND_DST, &d);
    EXPECT_EQ(s, src) << "blend_mode " << Global::blend_mode;
    EXPECT_EQ(d, dst) << "blend_mode " << Global::blend_mode;
  }
}

}  // namespace glstate
