// Drawing a voxel sprite: the stack that faces the viewer, at its level of detail, with each
// material on a texture unit of its own. Every state change goes through the GL state module.
#include <GL/glew.h>

#include <algorithm>

#include "engine/core/camera.h"
#include "engine/core/global.h"
#include "engine/core/render/gl_state.h"
#include "engine/core/render/texture_unit.h"
#include "engine/effects/material.h"
#include "engine/effects/voxel_sprite.h"

namespace {

const void* BufferOffset(size_t bytes) { return reinterpret_cast<const void*>(bytes); }

GLuint Buffer(const Surface& s, int slot) { return static_cast<GLuint>(s.vbo_id[slot]); }

// Lit by the brush on both sides, with the normal array on (the cache learns it).
void SetLighting(const Brush& b) {
  gl_state::MatrixMode(GL_MODELVIEW);
  gl_state::Disable(GL_CULL_FACE);
  gl_state::ClientArray(GL_NORMAL_ARRAY, true);
  const GLfloat ambient[4] = {Global::ambient_red, Global::ambient_green, Global::ambient_blue, 1};
  gl_state::LightModelAmbient(ambient);
  const GLfloat colour[4] = {b.red, b.green, b.blue, b.alpha};
  gl_state::Material(colour, b.shine, 100.0f);
}

// A material's volume: repeated, filtered linearly with mipmaps by flag 8 or else nearest,
// combined by its blend code (the texture's own list counts as modulate here).
void BindMaterial(int unit, const Material& m, const Surface& s, bool vbo,
                  texture_unit::UsedUnits& used) {
  texture_unit::CoordSource coords;
  coords.present = true;
  coords.size = 3;
  coords.buffer = vbo ? Buffer(s, Surface::VBO_TEX_COORDS1) : 0;
  coords.data = vbo ? nullptr : s.vert_tex_coords1.data();
  const GLuint name = static_cast<GLuint>(m.texture);
  texture_unit::SetUp(unit, {&m, name, true}, coords, true, used);
  const bool mipmapped = (m.flags & TEX_MIPMAPPED) != 0;
  gl_state::TexParams(GL_TEXTURE_3D, name, mipmapped ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST,
                      mipmapped ? GL_LINEAR : GL_NEAREST, GL_REPEAT, GL_REPEAT, 0);
  if (m.blend == TEXBLEND_OWN_LIST) gl_state::TexEnvMode(GL_MODULATE);
}

void SetArrays(const Surface& s, bool vbo) {
  if (vbo) {
    gl_state::BindBuffer(GL_ARRAY_BUFFER, Buffer(s, Surface::VBO_COORDS));
    glVertexPointer(3, GL_FLOAT, 0, BufferOffset(0));
    gl_state::BindBuffer(GL_ARRAY_BUFFER, Buffer(s, Surface::VBO_NORMALS));
    glNormalPointer(GL_FLOAT, 0, BufferOffset(0));
    gl_state::BindBuffer(GL_ARRAY_BUFFER, Buffer(s, Surface::VBO_COLOURS));
    glColorPointer(4, GL_FLOAT, 0, BufferOffset(0));
    gl_state::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, Buffer(s, Surface::VBO_TRIS));
    return;
  }
  gl_state::BindBuffer(GL_ARRAY_BUFFER, 0);
  gl_state::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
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
  gl_state::BindBuffer(GL_ARRAY_BUFFER, Buffer(s, Surface::VBO_TEX_COORDS1));
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.vert_tex_coords1.size() * sizeof(float)),
               s.vert_tex_coords1.data(), GL_STATIC_DRAW);
  gl_state::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, Buffer(s, Surface::VBO_TRIS));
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
  texture_unit::UsedUnits used;
  const int units = std::min(no_materials, gl_state::Caps().fixed_units);
  for (int i = 0; i < units; ++i) BindMaterial(i, *materials[i], *s, vbo, used);
  gl_state::MatrixMode(GL_MODELVIEW);
  SetArrays(*s, vbo);
  DrawQuads(*s, vbo, lod_start[stack * kLevels + level], (s->no_tris * 4) >> level);
  glPopMatrix();
  texture_unit::Reset(used);
}
