// Drawing a fluid: its surface is rebuilt for the camera in use, then drawn in world space
// from client arrays, lit by the brush and textured by coordinate generation (or drawn by the
// surface's shader).
#include <GL/glew.h>

#include <algorithm>

#include "engine/core/camera.h"
#include "engine/core/global.h"
#include "engine/core/render/texture_unit.h"
#include "engine/core/texture.h"
#include "engine/effects/fluid.h"
#include "engine/effects/shader.h"

namespace {

constexpr GLenum kDot3Rgb = 0x8740;  // GL_DOT3_RGB_EXT

// The blend function of the codes a fluid knows; the cache follows it, so that the next
// renderer that compares against it is not misled. Blending itself is not switched.
void SetBlendFunction(int code) {
  if (code < 0 || code > BLEND_ADD) return;
  static constexpr GLenum kFactors[4][2] = {{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
                                            {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
                                            {GL_DST_COLOR, GL_ZERO},
                                            {GL_SRC_ALPHA, GL_ONE}};
  glBlendFunc(kFactors[code][0], kFactors[code][1]);
  Global::blend_mode = code;
}

void SetArrays(bool full_bright, GLfloat ambient[4]) {
  if (full_bright) {
    if (Global::fx1 != 1) {
      glDisableClientState(GL_NORMAL_ARRAY);
      Global::fx1 = 1;
    }
    ambient[0] = ambient[1] = ambient[2] = 1.0f;
  } else {
    if (Global::fx1 != 0) {
      glEnableClientState(GL_NORMAL_ARRAY);
      Global::fx1 = 0;
    }
    ambient[0] = Global::ambient_red;
    ambient[1] = Global::ambient_green;
    ambient[2] = Global::ambient_blue;
  }
  ambient[3] = 1.0f;
  if (Global::fx2 != 0) {
    glDisableClientState(GL_COLOR_ARRAY);
    glDisable(GL_COLOR_MATERIAL);
    Global::fx2 = 0;
  }
}

void SetMaterial(const Brush& b, const GLfloat ambient[4]) {
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
  const GLfloat colour[4] = {b.red, b.green, b.blue, b.alpha};
  const GLfloat specular[4] = {b.shine, b.shine, b.shine, b.shine};
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, colour);
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
  glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 100.0f);
}

// The state of one fluid draw; returns whether fog was switched off for it.
bool SetDrawState(const Brush& b, bool ordered) {
  glDisable(GL_ALPHA_TEST);
  if (ordered) {
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
  } else {
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
  }
  SetBlendFunction(b.blend);
  GLfloat ambient[4];
  SetArrays((b.fx & FX_FULL_BRIGHT) != 0, ambient);
  bool fog_off = false;
  if ((b.fx & FX_NO_FOG) && Global::fog_enabled == 1) {
    glDisable(GL_FOG);
    fog_off = true;
  }
  if (b.fx & FX_NO_CULLING) {
    glDisable(GL_CULL_FACE);
  } else {
    glEnable(GL_CULL_FACE);
  }
  SetMaterial(b, ambient);
  return fog_off;
}

// Depth writes come back on after an ordered fluid, as every other renderer expects them.
void RestoreDrawState(bool ordered, bool fog_off) {
  if (ordered) glDepthMask(GL_TRUE);
  if (fog_off) glEnable(GL_FOG);
}

void SetGeneration(GLenum mode) {
  glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, static_cast<GLint>(mode));
  glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, static_cast<GLint>(mode));
  glEnable(GL_TEXTURE_GEN_S);
  glEnable(GL_TEXTURE_GEN_T);
}

void BindTexture(int unit, const Texture& t, GLuint name) {
  glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
  const bool cube = (t.flags & TEX_CUBE_MAP) != 0;
  if (cube) {
    SetCubeMapUnit(t, name);
  } else {
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    (t.flags & TEX_MIPMAPPED) ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S,
                    (t.flags & TEX_CLAMP_U) ? GL_CLAMP_TO_EDGE : GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T,
                    (t.flags & TEX_CLAMP_V) ? GL_CLAMP_TO_EDGE : GL_REPEAT);
  }
  if (t.flags & TEX_MASKED) {
    glEnable(GL_ALPHA_TEST);
  } else {
    glDisable(GL_ALPHA_TEST);
  }
  // The surface has no texture coordinates of its own: they are generated.
  if (t.flags <= 63) {
    SetGeneration(GL_OBJECT_LINEAR);
  } else if ((t.flags & TEX_SPHERE_MAP) && !cube) {
    SetGeneration(GL_SPHERE_MAP);
  }
  SetTextureEnvironment(t.blend, kDot3Rgb);
  LoadTextureMatrix(t);
  glMatrixMode(GL_MODELVIEW);
}

// The units used, in order.
struct Units {
  int unit[Brush::kSlots];
  int count = 0;
};

Units BindTextures(const Brush& b) {
  Units used;
  for (int i = 0; i < std::min(b.no_texs, Brush::kSlots); ++i) {
    if (!b.tex[i]) continue;
    BindTexture(i, *b.tex[i], static_cast<GLuint>(b.cache_frame[i]));
    used.unit[used.count++] = i;
  }
  return used;
}

// Every unit used leaves its texture, matrix and coordinate generation behind, so that the
// next renderer on that unit starts clean.
void UnbindTextures(const Units& used) {
  for (int k = 0; k < used.count; ++k) {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(used.unit[k]));
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glDisable(GL_TEXTURE_2D);
    DisableCubeMapAndGeneration();
  }
  glMatrixMode(GL_MODELVIEW);
  if (used.count > 0) glActiveTexture(GL_TEXTURE0);
}

// The triangles lie in world space: only the view is applied.
void DrawArrays(const Surface& s, bool normals) {
  glMatrixMode(GL_MODELVIEW);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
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
  Polygonise(*camera);
  const bool ordered = order != 0;
  const bool fog_off = SetDrawState(brush, ordered);
  const bool normals = (brush.fx & FX_FULL_BRIGHT) == 0;
  Shader* shader = Shader::IsLive(s->ShaderMat) ? s->ShaderMat : nullptr;
  if (shader) {
    shader->TurnOn(mat, s);
    DrawArrays(*s, normals);
    RestoreDrawState(ordered, fog_off);
    shader->TurnOff();
    return;
  }
  const Units used = BindTextures(brush);
  DrawArrays(*s, normals);
  UnbindTextures(used);
  RestoreDrawState(ordered, fog_off);
}
