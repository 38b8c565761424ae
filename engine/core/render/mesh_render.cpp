// Drawing a mesh through the fixed-function pipeline: per surface the combined brush,
// blending and the other states through the world's GL state cache, up to eight texture
// units (or the surface's shader), and the arrays from buffer objects or client memory.
#include <GL/glew.h>

#include <algorithm>

#include "engine/core/global.h"
#include "engine/core/mesh.h"
#include "engine/core/render/gl_state.h"
#include "engine/core/render/texture_unit.h"
#include "engine/core/subsystems.h"
#include "engine/core/texture.h"

namespace {

struct CombinedBrush {
  GLfloat colour[4];
  float shine;
  int blend;
  int fx;
};

CombinedBrush Combine(const Brush& e, const Brush& s) {
  CombinedBrush c{};
  c.colour[0] = e.red * s.red;
  c.colour[1] = e.green * s.green;
  c.colour[2] = e.blue * s.blue;
  c.colour[3] = e.alpha * s.alpha;
  if (e.shine != 0 && s.shine != 0) {
    c.shine = e.shine * s.shine;
  } else {
    c.shine = e.shine != 0 ? e.shine : s.shine;
  }
  c.blend = e.blend != 0 ? e.blend : s.blend;
  c.fx = e.fx | s.fx;
  return c;
}

// What one surface draw reads: the surface, the one whose coordinates it draws and how.
struct SurfaceDraw {
  const Mesh& mesh;
  Surface& surf;
  Surface& coords;  // the posed partner of an animated mesh, else the surface itself
  bool vbo;
  CombinedBrush b;
};

void RefreshBuffers(Surface& s) {
  if (s.reset_vbo == 0 && s.vbo_id[0] != 0) return;
  if (s.reset_vbo == 0) s.reset_vbo = Surface::RESET_ALL;
  s.UpdateVBO();
}

// True when the surface draws from buffer objects; buffers it no longer qualifies for go.
bool PrepareBuffers(Surface& s, Surface* partner) {
  if (s.vbo_enabled != 1 || s.no_tris < Global::vbo_min_tris) {
    if (s.vbo_id[0] != 0) s.FreeVBO();
    return false;
  }
  RefreshBuffers(s);
  if (partner) RefreshBuffers(*partner);
  return true;
}

// Arrays too short for the vertex count would make GL read past them.
bool Drawable(const Surface& s, const Surface& coords, int fx) {
  const size_t verts = static_cast<size_t>(std::max(s.no_verts, 0));
  if (s.no_tris <= 0 || s.tris.size() < static_cast<size_t>(s.no_tris) * 3) return false;
  if (coords.vert_coords.size() < verts * 3) return false;
  if (!(fx & FX_FULL_BRIGHT) && s.vert_norm.size() < verts * 3) return false;
  if ((fx & FX_VERTEX_COLOURS) && s.vert_col.size() < verts * 4) return false;
  return true;
}

void SetBlending(const Surface& s, int code, bool& depth_writes_off) {
  gl_state::Blending(s.alpha_enable == 1);
  if (s.alpha_enable == 1) {
    gl_state::DepthMask(false);
    depth_writes_off = true;
  }
  gl_state::BlendCode(code, s.brush);
}

void FullBrightAmbient(bool on, GLfloat ambient[4]) {
  gl_state::FullBright(on);
  if (on) {
    ambient[0] = ambient[1] = ambient[2] = 1.0f;
  } else {
    ambient[0] = Global::ambient_red;
    ambient[1] = Global::ambient_green;
    ambient[2] = Global::ambient_blue;
  }
  ambient[3] = 1.0f;
}

// Returns true when fog was switched off for this surface.
bool SetShadingFogCulling(int fx) {
  gl_state::ShadeModel((fx & FX_FLAT_SHADING) ? GL_FLAT : GL_SMOOTH);
  bool fog_off = false;
  if ((fx & FX_NO_FOG) && Global::fog_enabled == 1) {
    gl_state::Disable(GL_FOG);
    fog_off = true;
  }
  gl_state::Set(GL_CULL_FACE, !(fx & FX_NO_CULLING));
  return fog_off;
}

const void* BufferOffset(size_t bytes) { return reinterpret_cast<const void*>(bytes); }

GLuint Buffer(const Surface& s, int slot) { return static_cast<GLuint>(s.vbo_id[slot]); }

void SetArrays(const SurfaceDraw& d) {
  const bool normals = !(d.b.fx & FX_FULL_BRIGHT);
  const bool colours = (d.b.fx & FX_VERTEX_COLOURS) != 0;
  if (d.vbo) {
    gl_state::BindBuffer(GL_ARRAY_BUFFER, Buffer(d.coords, Surface::VBO_COORDS));
    glVertexPointer(3, GL_FLOAT, 0, BufferOffset(0));
    gl_state::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, Buffer(d.surf, Surface::VBO_TRIS));
    if (normals) {
      gl_state::BindBuffer(GL_ARRAY_BUFFER, Buffer(d.surf, Surface::VBO_NORMALS));
      glNormalPointer(GL_FLOAT, 0, BufferOffset(0));
    }
    if (colours) {
      gl_state::BindBuffer(GL_ARRAY_BUFFER, Buffer(d.surf, Surface::VBO_COLOURS));
      glColorPointer(4, GL_FLOAT, 0, BufferOffset(0));
    }
    return;
  }
  gl_state::BindBuffer(GL_ARRAY_BUFFER, 0);
  gl_state::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  glVertexPointer(3, GL_FLOAT, 0, d.coords.vert_coords.data());
  if (normals) glNormalPointer(GL_FLOAT, 0, d.surf.vert_norm.data());
  if (colours) glColorPointer(4, GL_FLOAT, 0, d.surf.vert_col.data());
}

void SetMaterial(const CombinedBrush& b, const GLfloat ambient[4]) {
  gl_state::LightModelAmbient(ambient);
  gl_state::Material(b.colour, b.shine, 100.0f);
}

// ---- Texture units ----

// Slot i reads coordinate set 1 when the texture's coords is non-zero, else set 0. Set 1
// holds u, v, w per vertex once its coordinates were generated from the box.
texture_unit::CoordSource CoordsFor(const SurfaceDraw& d, const Texture& t) {
  const Surface& s = d.surf;
  const bool set1 = t.coords != 0;
  const std::vector<float>& uv = set1 ? s.vert_tex_coords1 : s.vert_tex_coords0;
  const size_t verts = static_cast<size_t>(std::max(s.no_verts, 0));
  texture_unit::CoordSource src;
  if (uv.size() < verts * 2) return src;  // the unit keeps its current coordinate
  const bool three = set1 && verts > 0 && uv.size() == verts * 3;
  src.present = true;
  src.stride = three ? 3 * sizeof(float) : 0;
  if (d.vbo) {
    src.buffer = Buffer(s, set1 ? Surface::VBO_TEX_COORDS1 : Surface::VBO_TEX_COORDS0);
  } else {
    src.data = uv.data();
  }
  return src;
}

texture_unit::UsedUnits BindTextures(const SurfaceDraw& d) {
  texture_unit::UsedUnits used;
  const Brush& e = d.mesh.brush;
  const Brush& s = d.surf.brush;
  const int slots =
      std::min({std::max(e.no_texs, s.no_texs), Brush::kSlots, gl_state::Caps().fixed_units});
  for (int i = 0; i < slots; ++i) {
    const Brush* owner = e.tex[i] ? &e : (s.tex[i] ? &s : nullptr);
    if (!owner) continue;
    const Texture& t = *owner->tex[i];
    const texture_unit::UnitTexture unit{&t, static_cast<GLuint>(owner->cache_frame[i]), false};
    texture_unit::SetUp(i, unit, CoordsFor(d, t), true, used);
  }
  return used;
}

void Draw(const SurfaceDraw& d) {
  gl_state::MatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glMultMatrixf(&d.mesh.DrawMatrix().grid[0][0]);
  const GLsizei count = static_cast<GLsizei>(d.surf.no_tris) * 3;
  glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_SHORT,
                 d.vbo ? BufferOffset(0) : d.surf.tris.data());
  glPopMatrix();
}

void RenderSurface(const Mesh& mesh, Surface& surf, Surface* partner) {
  const CombinedBrush b = Combine(mesh.brush, surf.brush);
  Surface& coords = (mesh.anim_render != 0 && partner) ? *partner : surf;
  if (!Drawable(surf, coords, b.fx)) return;
  const bool vbo = PrepareBuffers(surf, partner);
  const SurfaceDraw d{mesh, surf, coords, vbo, b};
  const bool ordered = mesh.order != 0;

  bool depth_writes_off = false;
  SetBlending(surf, b.blend, depth_writes_off);
  GLfloat ambient[4];
  FullBrightAmbient((b.fx & FX_FULL_BRIGHT) != 0, ambient);
  gl_state::VertexColours((b.fx & FX_VERTEX_COLOURS) != 0);
  const bool fog_off = SetShadingFogCulling(b.fx);
  SetArrays(d);
  SetMaterial(b, ambient);

  const SurfaceShaderCalls& calls = Subsystems::Table().shaders;
  Shader* shader = calls.turn_on && calls.turn_off ? surf.ShaderMat.get() : nullptr;
  texture_unit::UsedUnits used;
  if (shader) {
    calls.turn_on(shader, mesh.mat, &surf);
  } else {
    used = BindTextures(d);
  }
  Draw(d);
  texture_unit::Reset(used);

  if (depth_writes_off && !ordered) gl_state::DepthMask(true);
  if (fog_off) gl_state::Enable(GL_FOG);
  if (shader) calls.turn_off(shader);
}

}  // namespace

void Mesh::Render() {
  gl_state::Disable(GL_ALPHA_TEST);
  const bool ordered = order != 0;
  if (ordered) {
    gl_state::Disable(GL_DEPTH_TEST);
    gl_state::DepthMask(false);
  } else {
    gl_state::Enable(GL_DEPTH_TEST);
  }
  int index = 0;
  for (Surface* s : surf_list) {
    // Partners pair up by position, and only animated meshes have them.
    Surface* partner = anim != 0 ? anim_surf_list.at(index++) : nullptr;
    RenderSurface(*this, *s, partner);
  }
  if (ordered) gl_state::DepthMask(true);
}
