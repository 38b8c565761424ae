#include "engine/core/render/texture_unit.h"

#include <GL/glew.h>

#include "engine/core/texture.h"

void LoadTextureMatrix(const Texture& t) {
  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();
  if (t.u_pos != 0 || t.v_pos != 0) glTranslatef(t.u_pos, t.v_pos, 0);
  if (t.angle != 0) glRotatef(t.angle, 0, 0, 1);
  if (t.u_scale != 1 || t.v_scale != 1) glScalef(t.u_scale, t.v_scale, 1);
  if (t.flags & TEX_SPHERE_MAP) glScalef(1, -1, -1);
  if (t.flags & TEX_CUBE_MAP) {
    glScalef(1, -1, -1);
    // Reflections follow the world, not the camera: undo the view's rotation.
    GLfloat mv[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, mv);
    GLfloat r[16] = {};
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) r[i * 4 + j] = mv[j * 4 + i];
    }
    r[15] = 1;
    glMultMatrixf(r);
  }
}

namespace {

GLint EnvMode(int blend) {
  switch (blend) {
    case TEXBLEND_REPLACE: return GL_REPLACE;
    case TEXBLEND_DECAL: return GL_DECAL;
    case TEXBLEND_ADD: return GL_ADD;
    case TEXBLEND_DOT3:
    case TEXBLEND_MODULATE2: return GL_COMBINE;
    default: return GL_MODULATE;
  }
}

}  // namespace

void SetTextureEnvironment(int blend, unsigned int dot3_combine) {
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, EnvMode(blend));
  if (blend == TEXBLEND_DOT3) {
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, static_cast<GLint>(dot3_combine));
  } else if (blend == TEXBLEND_MODULATE2) {
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
    glTexEnvi(GL_TEXTURE_ENV, GL_RGB_SCALE, 2);
  }
}

void DisableCubeMapAndGeneration() {
  glDisable(GL_TEXTURE_CUBE_MAP);
  glDisable(GL_TEXTURE_GEN_S);
  glDisable(GL_TEXTURE_GEN_T);
  glDisable(GL_TEXTURE_GEN_R);
}

void SetCubeMapUnit(const Texture& t, unsigned int name) {
  glEnable(GL_TEXTURE_CUBE_MAP);
  glBindTexture(GL_TEXTURE_CUBE_MAP, name);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glEnable(GL_TEXTURE_GEN_S);
  glEnable(GL_TEXTURE_GEN_T);
  glEnable(GL_TEXTURE_GEN_R);
  GLint mode = 0;
  if (t.cube_mode == CUBE_REFLECTION) mode = GL_REFLECTION_MAP;
  if (t.cube_mode == CUBE_NORMAL) mode = GL_NORMAL_MAP;
  if (mode == 0) return;
  glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, mode);
  glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, mode);
  glTexGeni(GL_R, GL_TEXTURE_GEN_MODE, mode);
}
