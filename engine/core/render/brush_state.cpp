/*
 * Applies a brush's depth, lighting, fog and culling through gl_state, which skips calls that
 * match its cached state. SetLighting's returned flag is what Restore needs to turn fog back on,
 * so a caller keeps it across the draw.
 */
#include "engine/core/render/brush_state.h"

#include <GL/glew.h>

#include "engine/core/brush.h"
#include "engine/core/codes.h"
#include "engine/core/global.h"
#include "engine/core/render/gl_state.h"

namespace brush_state {

void SetDepth(bool ordered) {
  // Both the depth test and depth writes follow the same flag: an ordered draw gets neither.
  gl_state::Set(GL_DEPTH_TEST, !ordered);
  gl_state::DepthMask(!ordered);
}

bool SetLighting(const Brush& b) {
  const bool full_bright = (b.fx & FX_FULL_BRIGHT) != 0;
  gl_state::FullBright(full_bright);
  gl_state::VertexColours(false);
  bool fog_off = false;
  // Fog is switched off only when the global flag says it is on, so Restore never turns on fog
  // that was already off.
  if ((b.fx & FX_NO_FOG) && Global::fog_enabled == 1) {
    gl_state::Disable(GL_FOG);
    fog_off = true;
  }
  gl_state::Set(GL_CULL_FACE, !(b.fx & FX_NO_CULLING));
  const GLfloat ambient[4] = {full_bright ? 1.0f : Global::ambient_red,
                              full_bright ? 1.0f : Global::ambient_green,
                              full_bright ? 1.0f : Global::ambient_blue, 1.0f};
  gl_state::LightModelAmbient(ambient);
  const GLfloat colour[4] = {b.red, b.green, b.blue, b.alpha};
  gl_state::Material(colour, b.shine, 100.0f);
  return fog_off;
}

void Restore(bool ordered, bool fog_off) {
  if (ordered) gl_state::DepthMask(true);
  if (fog_off) gl_state::Enable(GL_FOG);
}

}  // namespace brush_state
