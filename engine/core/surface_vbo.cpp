// Buffer objects that mirror a surface's arrays on the graphics card.
#include <GL/glew.h>

#include "engine/core/render/gl_state.h"
#include "engine/core/surface.h"

namespace {

template <class T>
size_t Bytes(const std::vector<T>& v) {
  return v.size() * sizeof(T);
}

}  // namespace

void Surface::UpdateVBO() {
  if (vbo_id[0] == 0) {
    GLuint names[VBO_COUNT] = {};
    glGenBuffers(VBO_COUNT, names);
    for (int i = 0; i < VBO_COUNT; ++i) vbo_id[i] = static_cast<int>(names[i]);
    for (size_t& b : vbo_bytes_) b = static_cast<size_t>(-1);  // nothing uploaded yet
  }
  const int marks = reset_vbo == RESET_ALL ? 31 : reset_vbo;
  // Each array goes up with its own size; an array whose size changed since its last upload
  // (vertices added after it) goes up whatever the marks say, so that a draw never reads
  // past a buffer. Partner surfaces of animated meshes hold only coordinates: their other
  // buffers are simply empty.
  auto upload = [&](int buffer, GLenum target, size_t bytes, const void* data, int bit) {
    if (!(marks & bit) && vbo_bytes_[buffer] == bytes) return;
    gl_state::BindBuffer(target, static_cast<GLuint>(vbo_id[buffer]));
    glBufferData(target, static_cast<GLsizeiptr>(bytes), bytes ? data : nullptr, GL_STATIC_DRAW);
    vbo_bytes_[buffer] = bytes;
  };
  upload(VBO_COORDS, GL_ARRAY_BUFFER, Bytes(vert_coords), vert_coords.data(), RESET_COORDS);
  upload(VBO_TEX_COORDS0, GL_ARRAY_BUFFER, Bytes(vert_tex_coords0), vert_tex_coords0.data(),
         RESET_TEX_COORDS);
  upload(VBO_TEX_COORDS1, GL_ARRAY_BUFFER, Bytes(vert_tex_coords1), vert_tex_coords1.data(),
         RESET_TEX_COORDS);
  upload(VBO_NORMALS, GL_ARRAY_BUFFER, Bytes(vert_norm), vert_norm.data(), RESET_NORMALS);
  upload(VBO_COLOURS, GL_ARRAY_BUFFER, Bytes(vert_col), vert_col.data(), RESET_COLOURS);
  upload(VBO_TRIS, GL_ELEMENT_ARRAY_BUFFER, Bytes(tris), tris.data(), RESET_TRIS);
  reset_vbo = 0;
}

void Surface::DeleteBuffers() {
  if (vbo_id[0] == 0) return;
  GLuint names[VBO_COUNT];
  for (int i = 0; i < VBO_COUNT; ++i) names[i] = static_cast<GLuint>(vbo_id[i]);
  glDeleteBuffers(VBO_COUNT, names);
  for (GLuint name : names) gl_state::ForgetBuffer(name);
}

void Surface::FreeVBO() {
  DeleteBuffers();
  for (int& id : vbo_id) id = 0;
  for (size_t& b : vbo_bytes_) b = 0;
  reset_vbo = RESET_ALL;
}
