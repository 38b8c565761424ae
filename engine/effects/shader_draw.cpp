// Shader::TurnOn and TurnOff: applying the bindings around a draw.
#include <GL/glew.h>

#include <algorithm>
#include <array>
#include <string>

#include "engine/core/camera.h"
#include "engine/core/global.h"
#include "engine/core/matrix.h"
#include "engine/core/render/gl_state.h"
#include "engine/core/render/texture_unit.h"
#include "engine/core/surface.h"
#include "engine/core/texture.h"
#include "engine/effects/program_object.h"
#include "engine/effects/shader.h"

namespace {

constexpr GLsizei kVertexArrayStride = 32;

// The values the references of a binding point at now.
template <class T>
std::array<T, 4> ReadValues(const std::array<const T*, 4>& refs, int count) {
  std::array<T, 4> v{};
  for (int k = 0; k < count; ++k) v[static_cast<size_t>(k)] = *refs[static_cast<size_t>(k)];
  return v;
}

void SetFloatAttribute(GLint at, int count, const std::array<float, 4>& v) {
  if (at < 0) return;
  const GLuint index = static_cast<GLuint>(at);
  switch (count) {
    case 1: glVertexAttrib1f(index, v[0]); break;
    case 2: glVertexAttrib2f(index, v[0], v[1]); break;
    case 3: glVertexAttrib3f(index, v[0], v[1], v[2]); break;
    default: glVertexAttrib4f(index, v[0], v[1], v[2], v[3]); break;
  }
}

// Where a parameter's variable sits in the program, looked up once per link of it: an
// attribute by the program's map, else whatever uniform GL gives the name (array elements and
// structure members included, which the map of active names does not hold).
const ShaderParam::Location& Locate(const ProgramObject& prog, const ShaderParam& param) {
  ShaderParam::Location& at = param.location;
  if (at.link == prog.link_count) return at;
  at.link = prog.link_count;
  const auto found = prog.variables.find(param.name);
  const bool attribute = param.kind == ShaderParam::kSurface ||
                         (param.kind <= ShaderParam::kFloat4 && found != prog.variables.end() &&
                          found->second == ProgramObject::kAttribute);
  at.index = attribute ? prog.AttributeLocation(param.name) : prog.UniformLocation(param.name);
  at.kind = at.index < 0 ? 0 : attribute ? ProgramObject::kAttribute : ProgramObject::kUniform;
  return at;
}

// Points an attribute at one stream of an interleaved terrain vertex array.
bool PointAtVertexArray(GLuint at, int stream, const float* va) {
  gl_state::BindBuffer(GL_ARRAY_BUFFER, 0);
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

// A stream read from its buffer marks the surface with the stream number; marks of edits not
// uploaded yet stay, so that a stored surface still sends them when it is drawn.
bool PointAtSurface(GLuint at, int stream, Surface& s) {
  StreamSource src;
  if (!SurfaceStream(s, stream, src)) return false;
  if (src.buffer != 0) s.reset_vbo |= stream;
  gl_state::BindBuffer(GL_ARRAY_BUFFER, src.buffer);
  glVertexAttribPointer(at, src.size, GL_FLOAT, GL_FALSE, src.stride, src.data);
  return true;
}

texture_unit::CoordSource AsCoords(const StreamSource& src) {
  texture_unit::CoordSource c;
  c.present = true;
  c.buffer = src.buffer;
  c.data = src.data;
  c.size = src.size;
  c.stride = src.stride;
  return c;
}

// A material reads set 1 as u, v, w; a texture set 1 or set 0 by its coords.
texture_unit::CoordSource SamplerCoords(const SamplerSlot& slot, const Surface& surface) {
  StreamSource src;
  const Texture& t = *slot.texture;
  const bool have = slot.is_material ? TexCoords1From(surface, 3, src)
                    : t.coords != 0  ? TexCoords1From(surface, 2, src)
                                     : StreamFrom(surface, surface.vert_tex_coords0, 1, 2, 2, src);
  return have ? AsCoords(src) : texture_unit::CoordSource{};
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
  found_in_use_ = gl_state::ProgramInUse();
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
  const ShaderParam::Location& where = Locate(prog, param);
  if (kind >= ShaderParam::kFloat1 && kind <= ShaderParam::kFloat4) {
    // Names the program does not have are ignored.
    const int count = kind - ShaderParam::kFloat1 + 1;
    const std::array<float, 4> v = ReadValues(param.floats, count);
    if (where.kind == ProgramObject::kUniform) prog.UniformFloats(where.index, count, v.data());
    if (where.kind == ProgramObject::kAttribute) SetFloatAttribute(where.index, count, v);
  } else if (kind >= ShaderParam::kInt1 && kind <= ShaderParam::kInt4) {
    const int count = kind - ShaderParam::kInt1 + 1;
    prog.UniformInts(where.index, count, ReadValues(param.ints, count).data());
  } else if (kind == ShaderParam::kSurface) {
    const GLint at = where.index;
    if (at < 0) return;
    // A stored surface that has ended streams nothing: the attribute array stays off.
    Surface* source = param.StoresSurface() ? param.surface.get() : surface;
    if (param.StoresSurface() && !source) return;
    bool pointed = false;
    if (source) {
      pointed = PointAtSurface(static_cast<GLuint>(at), param.stream, *source);
    } else if (vertex_array) {
      pointed = PointAtVertexArray(static_cast<GLuint>(at), param.stream, vertex_array);
    }
    // Without a pointer the array would read from address 0: leave it off.
    if (pointed) glEnableVertexAttribArray(static_cast<GLuint>(at));
  } else if (kind >= ShaderParam::kObjectMatrix && kind <= ShaderParam::kModelViewMatrix) {
    ApplyMatrix(prog, where.index, param.kind, mat);
  }
}

// Every filled slot, whatever lies below it empty. A unit the context cannot sample is not
// given to a sampler (GL would refuse the value).
void Shader::SetSamplerUniforms(ProgramObject& prog) const {
  for (int k = 0, end = SlotEnd(); k < end; ++k) {
    const SamplerSlot* slot = samplers[static_cast<size_t>(k)].get();
    if (slot) prog.UniformInts(prog.UniformLocation(slot->name), 1, &slot->unit);
  }
}

int Shader::SlotEnd() const { return std::min(filled_end_, gl_state::Caps().sampled_units); }

void Shader::TurnOff() {
  ForgetStaleAmbient();
  if (!StaysInUse()) gl_state::RestoreProgram(found_in_use_);
  UnbindSamplers();
  ProgramObject* prog = UsableProgram();
  if (!prog) return;
  for (const ShaderParam& param : params) {
    if (param.kind != ShaderParam::kSurface) continue;
    const GLint at = Locate(*prog, param).index;
    if (at >= 0) glDisableVertexAttribArray(static_cast<GLuint>(at));
  }
}

void Shader::ApplyMatrix(const ProgramObject& prog, int at, int kind, const Matrix& mat) {
  Matrix view;
  switch (kind) {
    case ShaderParam::kObjectMatrix: prog.UniformMatrix4(at, &mat.grid[0][0]); break;
    case ShaderParam::kViewMatrix:
      if (ViewMatrix(view)) prog.UniformMatrix4(at, &view.grid[0][0]);
      break;
    case ShaderParam::kProjMatrix:
      if (Global::camera_in_use) prog.UniformMatrix4(at, Global::camera_in_use->proj_mat);
      break;
    default:
      if (ViewMatrix(view)) {
        view.Multiply(mat);  // the object's matrix applies to the vertex first
        prog.UniformMatrix4(at, &view.grid[0][0]);
      }
      break;
  }
}

// Unit k takes slot k. Units past the fixed-function ones get only their texture bound, for
// the program to sample.
void Shader::BindSamplers(Surface& surface) {
  const gl_state::Capabilities& caps = gl_state::Caps();
  *bound_units_ = texture_unit::UsedUnits{};
  for (int k = 0, end = SlotEnd(); k < end; ++k) {
    const SamplerSlot* slot = samplers[static_cast<size_t>(k)].get();
    if (!slot) continue;
    const Texture& t = *slot->texture;
    const texture_unit::UnitTexture unit{&t, static_cast<GLuint>(t.texture),
                                         slot->is_material != 0};
    texture_unit::SetUp(k, unit, SamplerCoords(*slot, surface), k < caps.fixed_units,
                        *bound_units_);
  }
}

void Shader::UnbindSamplers() {
  if (bound_units_->count == 0) return;
  texture_unit::Reset(*bound_units_);
  *bound_units_ = texture_unit::UsedUnits{};
  // Leave the state as fixed-function drawing expects it.
  gl_state::Unit(0);
  gl_state::MatrixMode(GL_MODELVIEW);
}
