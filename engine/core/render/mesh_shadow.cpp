// Bare-triangle drawing of a mesh for the shadow and stencil passes.
#include <GL/glew.h>

#include <algorithm>

#include "engine/core/mesh.h"
#include "engine/core/render/gl_state.h"

const Matrix& Mesh::DrawMatrix() const { return AsSprite() ? mat_sp : mat; }

void Mesh::UpdateShadow() {
  const bool paired = anim != 0;
  int index = 0;
  for (Surface* s : surf_list) {
    Surface* partner = paired ? anim_surf_list.at(index) : nullptr;
    ++index;
    const Surface* coords = (anim_render != 0 && partner) ? partner : s;
    const size_t verts = static_cast<size_t>(s->no_verts);
    const size_t tris = std::min(static_cast<size_t>(s->no_tris), s->tris.size() / 3);
    // A surface whose arrays do not cover its vertices is not drawn: GL would read past them.
    if (tris == 0 || coords->vert_coords.size() < verts * 3 || s->vert_norm.size() < verts * 3 ||
        s->vert_col.size() < verts * 4) {
      continue;
    }
    gl_state::BindBuffer(GL_ARRAY_BUFFER, 0);
    gl_state::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glVertexPointer(3, GL_FLOAT, 0, coords->vert_coords.data());
    glNormalPointer(GL_FLOAT, 0, s->vert_norm.data());
    glColorPointer(4, GL_FLOAT, 0, s->vert_col.data());
    gl_state::MatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glMultMatrixf(&DrawMatrix().grid[0][0]);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(tris * 3), GL_UNSIGNED_SHORT, s->tris.data());
    glPopMatrix();
  }
}
