// Shader::TurnOn and TurnOff: applying the bindings around a draw.
#include <GL/glew.h>

#include <algorithm>
#include <string>

#include "engine/core/camera.h"
#include "engine/core/global.h"
#include "engine/core/matrix.h"
#include "engine/core/render/texture_unit.h"
#include "engine/core/surface.h"
#include "engine/core/texture.h"
#include "engine/effects/program_object.h"
#include "engine/effects/shader.h"

namespace {

constexpr GLsizei kVertexArrayStride = 32;

// Texture units the fixed-function calls (enables, environment, coordinate generation,
// texture matrix, coordinate arrays) may address, and the units a program may sample.
struct TextureUnits {
  int fixed = 0;
  int sampled = 0;
};

TextureUnits QueryTextureUnits() {
  GLint units = 0, coords = 0, combined = 0;
  glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
  glGetIntegerv(GL_MAX_TEXTURE_COORDS, &coords);
  glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &combined);
  TextureUnits u;
  u.fixed = std::min(units, coords);
  u.sampled = std::max(combined, u.fixed);
  return u;
}

void SetIntUniform(GLint at, int count, const int* const* v) {
  switch (count) {
    case 1: glUniform1i(at, *v[0]); break;
    case 2: glUniform2i(at, *v[0], *v[1]); break;
    case 3: glUniform3i(at, *v[0], *v[1], *v[2]); break;
    default: glUniform4i(at, *v[0], *v[1], *v[2], *v[3]); break;
  }
}

void SetFloatParam(ProgramObject& prog, const std::string& var, int count, const float* const* v) {
  switch (count) {
    case 1: prog.SetFloat(var, *v[0]); break;
    case 2: prog.SetFloat2(var, *v[0], *v[1]); break;
    case 3: prog.SetFloat3(var, *v[0], *v[1], *v[2]); break;
    default: prog.SetFloat4(var, *v[0], *v[1], *v[2], *v[3]); break;
  }
}

// Points an attribute at one stream of an interleaved terrain vertex array.
bool PointAtVertexArray(GLuint at, int stream, const float* va) {
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  switch (stream) {
    case Shader::kCoords:
      glVertexAttribPointer(at, 3, GL_FLOAT, GL_FALSE, kVertexArrayStride, va);
      return true;
    case Shader::kTexCoords0:
    case Shader::kTexCoords1:
      glVertexAttribPointer(at, 2, GL_FLOAT, GL_FALSE, kVertexArrayStride, va + 6);
      return true;
    case Shader::kNormals:
      glVertexAttribPointer(at, 3, GL_FLOAT, GL_FALSE, kVertexArrayStride, va + 3);
      return true;
    default: return false;
  }
}

// The renderer's rule: buffer objects only for surfaces that allow them and have enough
// triangles (the renderer has uploaded them before turning the shader on).
bool DrawsFromBuffers(const Surface& s) {
  return s.vbo_enabled == 1 && s.no_tris >= Global::vbo_min_tris;
}

// Set 1 holds u, v per vertex, or u, v, w once UpdateTexCoords has run.
int TexCoords1Width(const Surface& s) {
  return s.no_verts > 0 && s.vert_tex_coords1.size() >= static_cast<size_t>(s.no_verts) * 3 ? 3 : 2;
}

// Where one per-vertex stream of a surface lives: a buffer object or client memory.
struct StreamSource {
  GLuint buffer = 0;
  const float* data = nullptr;  // client memory, used when buffer is 0
  GLint size = 0;               // floats read per vertex
  GLsizei stride = 0;           // bytes between vertices
};

// A stream with its floats per vertex as stored (width) and as read (size); the client
// array must hold a whole entry for every vertex or no source is given.
bool StreamFrom(const Surface& s, const std::vector<float>& array, int buffer_index, int width,
                int size, StreamSource& out) {
  if (s.no_verts <= 0) return false;
  if (DrawsFromBuffers(s) && buffer_index >= 0 && s.vbo_id[buffer_index] != 0) {
    out = StreamSource{static_cast<GLuint>(s.vbo_id[buffer_index]), nullptr, size,
                       static_cast<GLsizei>(width * sizeof(float))};
    return true;
  }
  if (array.size() < static_cast<size_t>(s.no_verts) * width) return false;
  out = StreamSource{0, array.data(), size, static_cast<GLsizei>(width * sizeof(float))};
  return true;
}

// Set-1 coordinates read as `size` floats. The buffer holds two floats per vertex, so the
// three-float layout is always read from client memory.
bool TexCoords1From(const Surface& s, int size, StreamSource& out) {
  const int width = TexCoords1Width(s);
  return StreamFrom(s, s.vert_tex_coords1, width == 2 ? 2 : -1, width, std::min(size, width), out);
}

bool SurfaceStream(const Surface& s, int stream, StreamSource& out) {
  switch (stream) {
    case Shader::kCoords: return StreamFrom(s, s.vert_coords, 0, 3, 3, out);
    case Shader::kTexCoords0: return StreamFrom(s, s.vert_tex_coords0, 1, 2, 2, out);
    case Shader::kTexCoords1: return TexCoords1From(s, 2, out);
    case Shader::kNormals: return StreamFrom(s, s.vert_norm, 3, 3, 3, out);
    case Shader::kColoursRgb: return StreamFrom(s, s.vert_col, 4, 4, 3, out);
    case Shader::kColoursRgba: return StreamFrom(s, s.vert_col, 4, 4, 4, out);
    default: return false;
  }
}

bool PointAtSurface(GLuint at, int stream, const Surface& s) {
  StreamSource src;
  if (!SurfaceStream(s, stream, src)) return false;
  glBindBuffer(GL_ARRAY_BUFFER, src.buffer);
  glVertexAttribPointer(at, src.size, GL_FLOAT, GL_FALSE, src.stride, src.data);
  return true;
}

void PointTexCoords(const StreamSource& src) {
  glBindBuffer(GL_ARRAY_BUFFER, src.buffer);
  glTexCoordPointer(src.size, GL_FLOAT, src.stride, src.data);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
}

// The rigid inverse of the camera's world matrix; false without a camera.
bool ViewMatrix(Matrix& view) {
  const Camera* camera = Global::camera_in_use;
  if (!camera) return false;
  camera->mat.GetInverse(view);
  return true;
}

}  // namespace

void Shader::TurnOn(const Matrix& mat, Surface* surface, const float* vertex_array) {
  MakeCurrent();
  ProgramObject* prog = UsableProgram();
  if (prog) {
    for (const ShaderParam& param : params) ApplyParam(*prog, param, mat, surface, vertex_array);
    if (samplers_changed) {
      SetSamplerUniforms(*prog);
      samplers_changed = 0;
    }
  }
  if (!surface) return;
  BindSamplers(*surface);
}

void Shader::ApplyParam(ProgramObject& prog, const ShaderParam& param, const Matrix& mat,
                        Surface* surface, const float* vertex_array) const {
  const int kind = param.kind;
  if (kind >= ShaderParam::kFloat1 && kind <= ShaderParam::kFloat4) {
    SetFloatParam(prog, param.name, kind - ShaderParam::kFloat1 + 1, param.floats.data());
  } else if (kind >= ShaderParam::kInt1 && kind <= ShaderParam::kInt4) {
    SetIntUniform(prog.UniformLocation(param.name), kind - ShaderParam::kInt1 + 1,
                  param.ints.data());
  } else if (kind == ShaderParam::kSurface) {
    const GLint at = prog.AttributeLocation(param.name);
    if (at < 0) return;
    Surface* source = param.surface ? param.surface : surface;
    bool pointed = false;
    if (source) {
      pointed = PointAtSurface(static_cast<GLuint>(at), param.stream, *source);
    } else if (vertex_array) {
      pointed = PointAtVertexArray(static_cast<GLuint>(at), param.stream, vertex_array);
    }
    // Without a pointer the array would read from address 0: leave it off.
    if (pointed) glEnableVertexAttribArray(static_cast<GLuint>(at));
  } else if (kind >= ShaderParam::kObjectMatrix && kind <= ShaderParam::kModelViewMatrix) {
    ApplyMatrix(prog, param, mat);
  }
}

// A unit the context cannot sample is not given to a sampler (GL would refuse the value).
void Shader::SetSamplerUniforms(ProgramObject& prog) const {
  const int count = std::min(CountSlots(), QueryTextureUnits().sampled);
  for (int k = 0; k < count; ++k) {
    const SamplerSlot& slot = *samplers[static_cast<size_t>(k)];
    glUniform1i(prog.UniformLocation(slot.name), slot.unit);
  }
}

int Shader::CountSlots() const {
  int count = 0;
  while (count < kSamplerSlots && samplers[static_cast<size_t>(count)]) ++count;
  return count;
}

void Shader::TurnOff() {
  ForgetStaleAmbient();
  RestoreCurrent();
  UnbindSamplers();
  ProgramObject* prog = UsableProgram();
  if (!prog) return;
  for (const ShaderParam& param : params) {
    if (param.kind != ShaderParam::kSurface) continue;
    const GLint at = prog->AttributeLocation(param.name);
    if (at >= 0) glDisableVertexAttribArray(static_cast<GLuint>(at));
  }
}

void Shader::ApplyMatrix(ProgramObject& prog, const ShaderParam& param, const Matrix& mat) {
  const GLint at = prog.UniformLocation(param.name);
  Matrix view;
  switch (param.kind) {
    case ShaderParam::kObjectMatrix: glUniformMatrix4fv(at, 1, GL_FALSE, &mat.grid[0][0]); break;
    case ShaderParam::kViewMatrix:
      if (ViewMatrix(view)) glUniformMatrix4fv(at, 1, GL_FALSE, &view.grid[0][0]);
      break;
    case ShaderParam::kProjMatrix:
      if (Global::camera_in_use)
        glUniformMatrix4fv(at, 1, GL_FALSE, Global::camera_in_use->proj_mat);
      break;
    default:
      if (ViewMatrix(view)) {
        view.Multiply(mat);  // the object's matrix applies to the vertex first
        glUniformMatrix4fv(at, 1, GL_FALSE, &view.grid[0][0]);
      }
      break;
  }
}

// Unit k takes slot k. Units past the fixed-function ones get only their texture bound, for
// the program to sample.
void Shader::BindSamplers(Surface& surface) const {
  const TextureUnits units = QueryTextureUnits();
  const int count = std::min(CountSlots(), units.sampled);
  bool generated = false;
  for (int k = 0; k < count; ++k) {
    const SamplerSlot& slot = *samplers[static_cast<size_t>(k)];
    const Texture& t = *slot.texture;
    const bool fixed = k < units.fixed;
    glActiveTexture(GL_TEXTURE0 + k);
    if (fixed) glClientActiveTexture(GL_TEXTURE0 + k);
    const bool cube = !slot.is_material && (t.flags & TEX_CUBE_MAP) != 0;
    const bool sphere = (t.flags & TEX_SPHERE_MAP) != 0;
    const GLenum target = slot.is_material ? GL_TEXTURE_3D
                          : cube           ? GL_TEXTURE_CUBE_MAP
                                           : GL_TEXTURE_2D;
    if (fixed && !cube) glEnable(target);
    glBindTexture(target, static_cast<GLuint>(t.texture));
    if (slot.is_material) {
      glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(target, GL_TEXTURE_MIN_FILTER,
                      (t.flags & TEX_MIPMAPPED) ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    } else if (!cube) {
      const bool mip = (t.flags & TEX_MIPMAPPED) != 0;
      glTexParameteri(target, GL_TEXTURE_MAG_FILTER, mip ? GL_LINEAR : GL_NEAREST);
      glTexParameteri(target, GL_TEXTURE_MIN_FILTER, mip ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
    }
    if (t.flags & TEX_MASKED) {
      glEnable(GL_ALPHA_TEST);
    } else {
      glDisable(GL_ALPHA_TEST);
    }
    if (!cube) {
      glTexParameteri(target, GL_TEXTURE_WRAP_S,
                      (t.flags & TEX_CLAMP_U) ? GL_CLAMP_TO_EDGE : GL_REPEAT);
      glTexParameteri(target, GL_TEXTURE_WRAP_T,
                      (t.flags & TEX_CLAMP_V) ? GL_CLAMP_TO_EDGE : GL_REPEAT);
    }
    if (!fixed) continue;
    if (sphere) {
      glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
      glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
      glEnable(GL_TEXTURE_GEN_S);
      glEnable(GL_TEXTURE_GEN_T);
    }
    if (cube) {
      glEnable(GL_TEXTURE_CUBE_MAP);
      glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
      glEnable(GL_TEXTURE_GEN_S);
      glEnable(GL_TEXTURE_GEN_T);
      glEnable(GL_TEXTURE_GEN_R);
      const GLint mode = t.cube_mode == 1   ? GL_REFLECTION_MAP
                         : t.cube_mode == 2 ? GL_NORMAL_MAP
                                            : 0;
      if (mode != 0) {
        glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, mode);
        glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, mode);
        glTexGeni(GL_R, GL_TEXTURE_GEN_MODE, mode);
      }
    } else if (sphere) {
      glDisable(GL_TEXTURE_CUBE_MAP);
      glDisable(GL_TEXTURE_GEN_R);
    } else if (generated) {
      DisableCubeMapAndGeneration();
    }
    generated = generated || cube || sphere;
    SetTextureEnvironment(t.blend, GL_DOT3_RGB);
    StreamSource coords;
    const bool have = slot.is_material ? TexCoords1From(surface, 3, coords)
                      : t.coords != 0
                          ? TexCoords1From(surface, 2, coords)
                          : StreamFrom(surface, surface.vert_tex_coords0, 1, 2, 2, coords);
    if (have) PointTexCoords(coords);
    LoadTextureMatrix(t);
  }
}

void Shader::UnbindSamplers() const {
  const TextureUnits units = QueryTextureUnits();
  const int count = std::min(CountSlots(), units.fixed);
  if (count == 0) return;
  for (int k = 0; k < count; ++k) {
    const SamplerSlot& slot = *samplers[static_cast<size_t>(k)];
    glActiveTexture(GL_TEXTURE0 + k);
    glClientActiveTexture(GL_TEXTURE0 + k);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisable(slot.is_material ? GL_TEXTURE_3D : GL_TEXTURE_2D);
    DisableCubeMapAndGeneration();
  }
  // Leave the state as fixed-function drawing expects it.
  glActiveTexture(GL_TEXTURE0);
  glClientActiveTexture(GL_TEXTURE0);
  glMatrixMode(GL_MODELVIEW);
}
