/*
 * Reads the stencil depth of the current frame buffer and derives the count base from it. When
 * there is no stencil buffer, it reports that once per pass for each graphics set-up.
 */
#include "engine/effects/stencil_base.h"

#include <GL/glew.h>

#include <cstdio>

#include "engine/core/render/gl_state.h"

namespace stencil_base {

int DrawnIntoBits() {
  GLint bits = 0;
  glGetIntegerv(GL_STENCIL_BITS, &bits);
  return bits;
}

int BaseValue(int bits) { return (bits - 1) ^ 2; }

bool CanCount(Pass pass, int bits) {
  if (bits > 0) return true;
  // Once per graphics set-up: another window may have a stencil buffer.
  static unsigned said_in[2] = {0, 0};
  unsigned& said = said_in[pass == Pass::kShadows ? 0 : 1];
  // Storing the set-up count plus one keeps the starting 0 from matching the first set-up.
  if (said != gl_state::SetUpCount() + 1) {
    said = gl_state::SetUpCount() + 1;
    std::printf("No stencil buffer to draw into: %s are not drawn\n",
                pass == Pass::kShadows ? "shadows" : "stencils");
    std::fflush(stdout);
  }
  return false;
}

}  // namespace stencil_base
