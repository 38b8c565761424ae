// Drawing a voxel sprite: the stack that faces the viewer, at its level of detail, with each
// material on a texture unit of its own.
#include <GL/glew.h>

#include "engine/core/camera.h"
#include "engine/core/global.h"
#include "engine/effects/material.h"
#include "engine/effects/voxel_sprite.h"

namespace {

constexpr GLenum kDot3Rgb = 0x8740;  // GL_DOT3_RGB_EXT

const void* BufferOffset(size_t bytes) { return reinterpret_cast<const void*>(bytes); }

GLuint Buffer(const Surface& s, int slot) { return static_cast<GLuint>(s.vbo_id[slot]); }

// Lit by the brush, both sides, with the normal array on (and the cache told so).
void SetLighting(const Brush& b) {
  glMatrixMode(GL_MODELVIEW);
  glDisable(GL_CULL_FACE);
  glEnableClientState(GL_NORMAL_ARRAY);
  Global::fx1 = 0;
  const GLfloat ambient[4] = {Global::ambient_red, Global::ambient_green, Global::ambient_blue, 1};
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
  const GLfloat colour[4] = {b.red, b.green, b.blue, b.alpha};
  const GLfloat specular[4] = {b.shine, b.shine, b.shine, b.shine};
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, colour);
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
  glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 100.0f);
}

void SetEnvironment(int blend) {
  switch (blend) {
    case TEXBLEND_REPLACE: glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE); break;
    case TEXBLEND_DECAL: glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL); break;
    case TEXBLEND_ADD: glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_ADD); break;
    case TEXBLEND_DOT3:
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
      glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, static_cast<GLint>(kDot3Rgb));
      break;
    case TEXBLEND_MODULATE2:
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
      glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
      glTexEnvi(GL_TEXTURE_ENV, GL_RGB_SCALE, 2);
      break;
    default: glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE); break;
  }
}

void BindMaterial(int unit, const Material& m, const Surface& s, bool vbo) {
  const GLenum u = GL_TEXTURE0 + static_cast<GLenum>(unit);
  glActiveTexture(u);
  glClientActiveTexture(u);
  glEnable(GL_TEXTURE_3D);
  glBindTexture(GL_TEXTURE_3D, static_cast<GLuint>(m.texture));
  glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  if (m.flags & TEX_MASKED) {
    glEnable(GL_ALPHA_TEST);
  } else {
    glDisable(GL_ALPHA_TEST);
  }
  const bool mipmapped = (m.flags & TEX_MIPMAPPED) != 0;
  glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAG_FILTER, mipmapped ? GL_LINEAR : GL_NEAREST);
  glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MIN_FILTER,
                  mipmapped ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
  SetEnvironment(m.blend);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  if (vbo) {
    glBindBuffer(GL_ARRAY_BUFFER, Buffer(s, Surface::VBO_TEX_COORDS1));
    glTexCoordPointer(3, GL_FLOAT, 0, BufferOffset(0));
  } else {
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glTexCoordPointer(3, GL_FLOAT, 0, s.vert_tex_coords1.data());
  }
}

// Every unit used is left without its texture and its coordinate array.
void UnbindMaterials(int count) {
  for (int i = 0; i < count; ++i) {
    const GLenum u = GL_TEXTURE0 + static_cast<GLenum>(i);
    glActiveTexture(u);
    glClientActiveTexture(u);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glDisable(GL_TEXTURE_3D);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  }
  glMatrixMode(GL_MODELVIEW);
  if (count > 0) {
    glActiveTexture(GL_TEXTURE0);
    glClientActiveTexture(GL_TEXTURE0);
  }
}

void SetArrays(const Surface& s, bool vbo) {
  if (vbo) {
    glBindBuffer(GL_ARRAY_BUFFER, Buffer(s, Surface::VBO_COORDS));
    glVertexPointer(3, GL_FLOAT, 0, BufferOffset(0));
    glBindBuffer(GL_ARRAY_BUFFER, Buffer(s, Surface::VBO_NORMALS));
    glNormalPointer(GL_FLOAT, 0, BufferOffset(0));
    glBindBuffer(GL_ARRAY_BUFFER, Buffer(s, Surface::VBO_COLOURS));
    glColorPointer(4, GL_FLOAT, 0, BufferOffset(0));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, Buffer(s, Surface::VBO_TRIS));
    return;
  }
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  glVertexPointer(3, GL_FLOAT, 0, s.vert_coords.data());
  glNormalPointer(GL_FLOAT, 0, s.vert_norm.data());
  glColorPointer(4, GL_FLOAT, 0, s.vert_col.data());
}

void DrawQuads(const Surface& s, bool vbo, int first, int count) {
  const size_t offset = static_cast<size_t>(first) * sizeof(uint16_t);
  glDrawElements(GL_QUADS, count, GL_UNSIGNED_SHORT,
                 vbo ? BufferOffset(offset) : s.tris.data() + first);
}

}  // namespace

// Set 1 holds three coordinates per vertex, and the index list runs past the triangles the
// surface counts: both go up whole.
void VoxelSprite::UploadBuffers(Surface& s) const {
  s.reset_vbo = Surface::RESET_COORDS | Surface::RESET_NORMALS | Surface::RESET_COLOURS;
  s.UpdateVBO();
  glBindBuffer(GL_ARRAY_BUFFER, Buffer(s, Surface::VBO_TEX_COORDS1));
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.vert_tex_coords1.size() * sizeof(float)),
               s.vert_tex_coords1.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, Buffer(s, Surface::VBO_TRIS));
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.tris.size() * sizeof(uint16_t)),
               s.tris.data(), GL_STATIC_DRAW);
}

void VoxelSprite::Render() {
  SetLighting(brush);
  glPushMatrix();
  glMultMatrixf(&mat.grid[0][0]);
  GLfloat m[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, m);
  const Camera* camera = Global::camera_in_use;
  const int stack = ChooseStack(m);
  const int level = camera ? LevelOfDetail(m, camera->range_far) : 0;
  Surface* s = GetSurface(stack + 1);
  if (!s) {
    glPopMatrix();
    return;
  }
  // The buffers are filled at the first draw, once a context exists for them.
  const bool vbo = s->vbo_enabled == 1;
  if (vbo && (s->vbo_id[0] == 0 || s->reset_vbo != 0)) UploadBuffers(*s);
  for (int i = 0; i < no_materials; ++i) BindMaterial(i, *materials[i], *s, vbo);
  SetArrays(*s, vbo);
  DrawQuads(*s, vbo, lod_start[stack * kLevels + level], (s->no_tris * 4) >> level);
  glPopMatrix();
  UnbindMaterials(no_materials);
}
