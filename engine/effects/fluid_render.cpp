// Drawing a fluid: its surface is rebuilt for the camera in use, then drawn in world space
// from client arrays, lit by the brush and textured by coordinate generation (or drawn by the
// surface's shader). Every state change goes through the GL state module.
#include <GL/glew.h>

#include <algorithm>

#include "engine/core/camera.h"
#include "engine/core/global.h"
#include "engine/core/render/brush_state.h"
#include "engine/core/render/gl_state.h"
#include "engine/core/render/texture_unit.h"
#include "engine/core/texture.h"
#include "engine/effects/fluid.h"
#include "engine/effects/shader.h"

namespace {

// The state of one fluid draw; returns whether fog was switched off for it. Blending is not
// switched; the blend function of codes 0 to 3 is set, and the cache follows it.
bool SetDrawState(const Brush& b, bool ordered) {
  gl_state::Disable(GL_ALPHA_TEST);
  brush_state::SetDepth(ordered);
  if (b.blend >= 0 && b.blend <= BLEND_ADD) gl_state::BlendCode(b.blend, b);
  return brush_state::SetLighting(b);
}

// The surface has no texture coordinates: plain textures take them from the object's
// coordinates, and are filtered linearly.
void AdjustUnit(const Texture& t, GLuint name) {
  if (t.flags & TEX_CUBE_MAP) return;
  const bool mipmapped = (t.flags & TEX_MIPMAPPED) != 0;
  gl_state::TexParams(GL_TEXTURE_2D, name, mipmapped ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR,
                      GL_LINEAR, (t.flags & TEX_CLAMP_U) ? GL_CLAMP_TO_EDGE : GL_REPEAT,
                      (t.flags & TEX_CLAMP_V) ? GL_CLAMP_TO_EDGE : GL_REPEAT, 0);
  if (t.flags > 63) return;
  glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
  glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
  gl_state::SetUnitSwitch(GL_TEXTURE_GEN_S, true);
  gl_state::SetUnitSwitch(GL_TEXTURE_GEN_T, true);
}

texture_unit::UsedUnits BindTextures(const Brush& b) {
  texture_unit::UsedUnits used;
  const int slots = std::min({b.no_texs, Brush::kSlots, gl_state::Caps().fixed_units});
  for (int i = 0; i < slots; ++i) {
    if (!b.tex[i]) continue;
    const Texture& t = *b.tex[i];
    const GLuint name = static_cast<GLuint>(b.cache_frame[i]);
    texture_unit::SetUp(i, {&t, name, false}, {}, true, used);
    AdjustUnit(t, name);
    // Reset switches generation off on every unit it names.
    used.generated = true;
  }
  gl_state::MatrixMode(GL_MODELVIEW);
  return used;
}

// The triangles lie in world space: only the view is applied.
void DrawArrays(const Surface& s, bool normals) {
  gl_state::MatrixMode(GL_MODELVIEW);
  gl_state::BindBuffer(GL_ARRAY_BUFFER, 0);
  glVertexPointer(3, GL_FLOAT, 0, s.vert_coords.data());
  if (normals) glNormalPointer(GL_FLOAT, 0, s.vert_norm.data());
  glColorPointer(4, GL_FLOAT, 0, s.vert_col.data());
  glDrawArrays(GL_TRIANGLES, 0, s.no_verts);
}

}  // namespace

void Fluid::Render() {
  const Camera* camera = Global::camera_in_use;
  Surface* s = GetSurface(1);
  if (!camera || !s) return;
  // Nothing of this fluid is touched after a build that ended it.
  if (!Polygonise(*camera)) return;
  const bool ordered = order != 0;
  const bool fog_off = SetDrawState(brush, ordered);
  const bool normals = (brush.fx & FX_FULL_BRIGHT) == 0;
  Shader* shader = s->ShaderMat.get();
  if (shader) {
    shader->TurnOn(mat, s);
    DrawArrays(*s, normals);
    brush_state::Restore(ordered, fog_off);
    shader->TurnOff();
    return;
  }
  const texture_unit::UsedUnits used = BindTextures(brush);
  DrawArrays(*s, normals);
  texture_unit::Reset(used);
  brush_state::Restore(ordered, fog_off);
}
