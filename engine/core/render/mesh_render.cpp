// Drawing a mesh through the fixed-function pipeline: per surface the combined brush,
// blending and the other states through the world's GL state cache, up to eight texture
// units (or the surface's shader), and the arrays from buffer objects or client memory.
#include <GL/glew.h>

#include <algorithm>

#include "engine/core/global.h"
#include "engine/core/mesh.h"
#include "engine/core/render/texture_unit.h"
#include "engine/core/subsystems.h"
#include "engine/core/texture.h"

namespace {

constexpr GLenum kDot3Rgb = 0x8740;  // GL_DOT3_RGB_EXT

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
  if (s.alpha_enable == 1) {
    if (Global::alpha_enable != 1) {
      glEnable(GL_BLEND);
      Global::alpha_enable = 1;
    }
    glDepthMask(GL_FALSE);
    depth_writes_off = true;
  } else if (Global::alpha_enable != 0) {
    glDisable(GL_BLEND);
    Global::alpha_enable = 0;
  }
  // Code 6 carries its own factors, which may differ from the last surface's.
  if (code == Global::blend_mode && code != BLEND_FACTORS) return;
  Global::blend_mode = code;
  int src = 0, dst = 0;
  if (s.brush.BlendFunction(code, src, dst)) {
    glBlendFunc(static_cast<GLenum>(src), static_cast<GLenum>(dst));
  }
}

void SetFullBright(bool on, GLfloat ambient[4]) {
  if (on) {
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
}

void SetVertexColours(bool on) {
  if (on) {
    if (Global::fx2 != 1) {
      glEnableClientState(GL_COLOR_ARRAY);
      glEnable(GL_COLOR_MATERIAL);
      Global::fx2 = 1;
    }
  } else if (Global::fx2 != 0) {
    glDisableClientState(GL_COLOR_ARRAY);
    glDisable(GL_COLOR_MATERIAL);
    Global::fx2 = 0;
  }
}

// Returns true when fog was switched off for this surface.
bool SetShadingFogCulling(int fx) {
  glShadeModel((fx & FX_FLAT_SHADING) ? GL_FLAT : GL_SMOOTH);
  bool fog_off = false;
  if ((fx & FX_NO_FOG) && Global::fog_enabled == 1) {
    glDisable(GL_FOG);
    fog_off = true;
  }
  if (fx & FX_NO_CULLING) {
    glDisable(GL_CULL_FACE);
  } else {
    glEnable(GL_CULL_FACE);
  }
  return fog_off;
}

const void* BufferOffset(size_t bytes) { return reinterpret_cast<const void*>(bytes); }

void SetArrays(const SurfaceDraw& d) {
  const bool normals = !(d.b.fx & FX_FULL_BRIGHT);
  const bool colours = (d.b.fx & FX_VERTEX_COLOURS) != 0;
  if (d.vbo) {
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(d.coords.vbo_id[Surface::VBO_COORDS]));
    glVertexPointer(3, GL_FLOAT, 0, BufferOffset(0));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLuint>(d.surf.vbo_id[Surface::VBO_TRIS]));
    if (normals) {
      glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(d.surf.vbo_id[Surface::VBO_NORMALS]));
      glNormalPointer(GL_FLOAT, 0, BufferOffset(0));
    }
    if (colours) {
      glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(d.surf.vbo_id[Surface::VBO_COLOURS]));
      glColorPointer(4, GL_FLOAT, 0, BufferOffset(0));
    }
    return;
  }
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  glVertexPointer(3, GL_FLOAT, 0, d.coords.vert_coords.data());
  if (normals) glNormalPointer(GL_FLOAT, 0, d.surf.vert_norm.data());
  if (colours) glColorPointer(4, GL_FLOAT, 0, d.surf.vert_col.data());
}

void SetMaterial(const CombinedBrush& b, const GLfloat ambient[4]) {
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
  const GLfloat specular[4] = {b.shine, b.shine, b.shine, b.shine};
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, b.colour);
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
  glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 100.0f);
}

// ---- Texture units ----

struct BoundUnits {
  int unit[Brush::kSlots];
  int count = 0;
  bool generated = false;  // some slot used coordinate generation
};

void SetTexGen(GLenum mode, bool r) {
  glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, static_cast<GLint>(mode));
  glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, static_cast<GLint>(mode));
  if (r) glTexGeni(GL_R, GL_TEXTURE_GEN_MODE, static_cast<GLint>(mode));
}

void SetFilterAndWrap(const Texture& t) {
  const bool mipmapped = (t.flags & TEX_MIPMAPPED) != 0;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mipmapped ? GL_LINEAR : GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                  mipmapped ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S,
                  (t.flags & TEX_CLAMP_U) ? GL_CLAMP_TO_EDGE : GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T,
                  (t.flags & TEX_CLAMP_V) ? GL_CLAMP_TO_EDGE : GL_REPEAT);
}

void SetCubeMap(const Texture& t, GLuint name) {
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
  if (t.cube_mode == CUBE_REFLECTION) SetTexGen(GL_REFLECTION_MAP, true);
  if (t.cube_mode == CUBE_NORMAL) SetTexGen(GL_NORMAL_MAP, true);
}

void SetCoordinateGeneration(const Texture& t, GLuint name, bool& generated) {
  const bool sphere = (t.flags & TEX_SPHERE_MAP) != 0;
  const bool cube = (t.flags & TEX_CUBE_MAP) != 0;
  if (sphere) {
    SetTexGen(GL_SPHERE_MAP, false);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    if (!cube) {
      glDisable(GL_TEXTURE_CUBE_MAP);
      glDisable(GL_TEXTURE_GEN_R);
    }
  }
  if (cube) {
    SetCubeMap(t, name);
  } else if (!sphere && generated) {
    DisableCubeMapAndGeneration();
  }
  if (sphere || cube) generated = true;
}

// A zero target only marks where the list restarted.
void ApplyEnvironmentList(const Texture& t) {
  for (int k = 0; k < std::min(t.env_count, Texture::kMaxEnv); ++k) {
    if (t.env_target[k] == 0) continue;
    glTexEnvi(static_cast<GLenum>(t.env_target[k]), static_cast<GLenum>(t.env_pname[k]),
              t.env_param[k]);
  }
}

void SetEnvironment(const Texture& t) {
  if (t.blend == TEXBLEND_OWN_LIST) {
    ApplyEnvironmentList(t);
    return;
  }
  SetTextureEnvironment(t.blend, kDot3Rgb);
  // A modulate x 2 before may have left a scale of 2.
  if (t.blend == TEXBLEND_DOT3) glTexEnvi(GL_TEXTURE_ENV, GL_RGB_SCALE, 1);
}

void SetCoordArray(const SurfaceDraw& d, const Texture& t) {
  const Surface& s = d.surf;
  const bool set1 = t.coords != 0;
  const std::vector<float>& uv = set1 ? s.vert_tex_coords1 : s.vert_tex_coords0;
  const size_t verts = static_cast<size_t>(std::max(s.no_verts, 0));
  // Set 1 holds u, v, w per vertex once its coordinates were generated from the box.
  const bool three = set1 && verts > 0 && uv.size() == verts * 3;
  if (uv.size() < verts * 2) return;  // the unit keeps its current coordinate
  const GLsizei stride = three ? 3 * sizeof(float) : 0;
  if (d.vbo) {
    glBindBuffer(
        GL_ARRAY_BUFFER,
        static_cast<GLuint>(s.vbo_id[set1 ? Surface::VBO_TEX_COORDS1 : Surface::VBO_TEX_COORDS0]));
    glTexCoordPointer(2, GL_FLOAT, stride, BufferOffset(0));
  } else {
    glTexCoordPointer(2, GL_FLOAT, stride, uv.data());
  }
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
}

void BindTexture(const SurfaceDraw& d, int slot, const Texture& t, GLuint name, BoundUnits& bound) {
  const GLenum unit = GL_TEXTURE0 + static_cast<GLenum>(slot);
  glActiveTexture(unit);
  glClientActiveTexture(unit);
  const bool cube = (t.flags & TEX_CUBE_MAP) != 0;
  // A cube map's name cannot be bound to the 2D target.
  if (!cube) {
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, name);
  }
  if (t.flags & TEX_MASKED) {
    glEnable(GL_ALPHA_TEST);
  } else {
    glDisable(GL_ALPHA_TEST);
  }
  if (!cube) SetFilterAndWrap(t);
  SetCoordinateGeneration(t, name, bound.generated);
  SetEnvironment(t);
  SetCoordArray(d, t);
  LoadTextureMatrix(t);
  glMatrixMode(GL_MODELVIEW);
  bound.unit[bound.count++] = slot;
}

BoundUnits BindTextures(const SurfaceDraw& d) {
  BoundUnits bound;
  const Brush& e = d.mesh.brush;
  const Brush& s = d.surf.brush;
  const int slots = std::min(std::max(e.no_texs, s.no_texs), Brush::kSlots);
  for (int i = 0; i < slots; ++i) {
    const Brush* owner = e.tex[i] ? &e : (s.tex[i] ? &s : nullptr);
    if (!owner) continue;
    BindTexture(d, i, *owner->tex[i], static_cast<GLuint>(owner->cache_frame[i]), bound);
  }
  return bound;
}

void UnbindTextures(const BoundUnits& bound) {
  for (int k = 0; k < bound.count; ++k) {
    const GLenum unit = GL_TEXTURE0 + static_cast<GLenum>(bound.unit[k]);
    glActiveTexture(unit);
    glClientActiveTexture(unit);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glDisable(GL_TEXTURE_2D);
    if (bound.generated) DisableCubeMapAndGeneration();
    // Every unit used, not only the last: a stale coordinate array on another unit would
    // be read by the next draw.
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  }
  if (bound.count > 0) glMatrixMode(GL_MODELVIEW);
}

void Draw(const SurfaceDraw& d) {
  glMatrixMode(GL_MODELVIEW);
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
  SetFullBright((b.fx & FX_FULL_BRIGHT) != 0, ambient);
  SetVertexColours((b.fx & FX_VERTEX_COLOURS) != 0);
  const bool fog_off = SetShadingFogCulling(b.fx);
  SetArrays(d);
  SetMaterial(b, ambient);

  const SurfaceShaderCalls& calls = Subsystems::Table().shaders;
  Shader* shader = calls.is_live && calls.is_live(surf.ShaderMat) ? surf.ShaderMat : nullptr;
  BoundUnits bound;
  if (shader) {
    calls.turn_on(shader, mesh.mat, &surf);
  } else {
    bound = BindTextures(d);
  }
  Draw(d);
  UnbindTextures(bound);

  if (depth_writes_off && !ordered) glDepthMask(GL_TRUE);
  if (fog_off) glEnable(GL_FOG);
  if (shader) calls.turn_off(shader);
}

}  // namespace

void Mesh::Render() {
  glDisable(GL_ALPHA_TEST);
  const bool ordered = order != 0;
  if (ordered) {
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
  } else {
    glEnable(GL_DEPTH_TEST);
  }
  int index = 0;
  for (Surface* s : surf_list) {
    // Partners pair up by position, and only animated meshes have them.
    Surface* partner = anim != 0 ? anim_surf_list.at(index++) : nullptr;
    RenderSurface(*this, *s, partner);
  }
  if (ordered) glDepthMask(GL_TRUE);
}
