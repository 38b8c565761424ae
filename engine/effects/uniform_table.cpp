/*
 * Records each active uniform of a linked program by location, with its type, so that later calls
 * can check whether a write of a given width, element count or matrix kind suits that uniform
 * before it is made. Read fills the table and must come before the Takes checks; until then, or
 * after Clear, every check fails. Samplers also accept single ints, bounded by the texture unit
 * count read with the table.
 */
#include "engine/effects/uniform_table.h"

#include <GL/glew.h>

#include <algorithm>
#include <string>

#include "engine/effects/active_variables.h"

namespace {

// The width a type has for the float and the int calls; 0 when the call does not suit it.
// Booleans take either call.
int FloatWidth(GLenum type) {
  switch (type) {
    case GL_FLOAT:
    case GL_BOOL: return 1;
    case GL_FLOAT_VEC2:
    case GL_BOOL_VEC2: return 2;
    case GL_FLOAT_VEC3:
    case GL_BOOL_VEC3: return 3;
    case GL_FLOAT_VEC4:
    case GL_BOOL_VEC4: return 4;
    default: return 0;
  }
}

int IntWidth(GLenum type) {
  switch (type) {
    case GL_INT:
    case GL_BOOL: return 1;
    case GL_INT_VEC2:
    case GL_BOOL_VEC2: return 2;
    case GL_INT_VEC3:
    case GL_BOOL_VEC3: return 3;
    case GL_INT_VEC4:
    case GL_BOOL_VEC4: return 4;
    default: return 0;
  }
}

bool IsSampler(GLenum type) {
  static constexpr GLenum kSamplers[] = {
      GL_SAMPLER_1D,
      GL_SAMPLER_2D,
      GL_SAMPLER_3D,
      GL_SAMPLER_CUBE,
      GL_SAMPLER_1D_SHADOW,
      GL_SAMPLER_2D_SHADOW,
      GL_SAMPLER_2D_RECT,
      GL_SAMPLER_2D_RECT_SHADOW,
      GL_SAMPLER_1D_ARRAY,
      GL_SAMPLER_2D_ARRAY,
      GL_SAMPLER_BUFFER,
      GL_SAMPLER_1D_ARRAY_SHADOW,
      GL_SAMPLER_2D_ARRAY_SHADOW,
      GL_SAMPLER_CUBE_SHADOW,
      GL_SAMPLER_CUBE_MAP_ARRAY,
      GL_SAMPLER_CUBE_MAP_ARRAY_SHADOW,
      GL_SAMPLER_2D_MULTISAMPLE,
      GL_SAMPLER_2D_MULTISAMPLE_ARRAY,
      GL_INT_SAMPLER_1D,
      GL_INT_SAMPLER_2D,
      GL_INT_SAMPLER_3D,
      GL_INT_SAMPLER_CUBE,
      GL_INT_SAMPLER_2D_RECT,
      GL_INT_SAMPLER_1D_ARRAY,
      GL_INT_SAMPLER_2D_ARRAY,
      GL_INT_SAMPLER_BUFFER,
      GL_INT_SAMPLER_CUBE_MAP_ARRAY,
      GL_INT_SAMPLER_2D_MULTISAMPLE,
      GL_INT_SAMPLER_2D_MULTISAMPLE_ARRAY,
      GL_UNSIGNED_INT_SAMPLER_1D,
      GL_UNSIGNED_INT_SAMPLER_2D,
      GL_UNSIGNED_INT_SAMPLER_3D,
      GL_UNSIGNED_INT_SAMPLER_CUBE,
      GL_UNSIGNED_INT_SAMPLER_2D_RECT,
      GL_UNSIGNED_INT_SAMPLER_1D_ARRAY,
      GL_UNSIGNED_INT_SAMPLER_2D_ARRAY,
      GL_UNSIGNED_INT_SAMPLER_BUFFER,
      GL_UNSIGNED_INT_SAMPLER_CUBE_MAP_ARRAY,
      GL_UNSIGNED_INT_SAMPLER_2D_MULTISAMPLE,
      GL_UNSIGNED_INT_SAMPLER_2D_MULTISAMPLE_ARRAY,
  };
  return std::find(std::begin(kSamplers), std::end(kSamplers), type) != std::end(kSamplers);
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

void UniformTable::Clear() {
  at_.clear();
  sampler_units_ = 0;
}

void UniformTable::Read(unsigned program) {
  Clear();
  GLint units = 0;
  glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &units);
  // A negative report is held as 0, so no sampler value passes.
  sampler_units_ = std::max(units, 0);
  ForEachActive(program, GL_ACTIVE_UNIFORMS, GL_ACTIVE_UNIFORM_MAX_LENGTH, glGetActiveUniform,
                [&](const std::string& name, GLint size, GLenum type) {
                  // An array is reported by its first element; each element has a location of
                  // its own.
                  const bool array = EndsWith(name, "]");
                  // Plain uniforms and one-element arrays are registered under the reported name;
                  // such an array still counts as one, because of its closing bracket.
                  if (!EndsWith(name, "[0]") || size <= 1) {
                    const GLint at = glGetUniformLocation(program, name.c_str());
                    if (at >= 0) at_[at] = Uniform{type, array};
                    return;
                  }
                  // For "lights[0]" of size 3, base is "lights" and the loop registers lights[0],
                  // lights[1] and lights[2], each at its own location and each flagged as an
                  // array, so a write that starts mid-array is checked too.
                  const std::string base = name.substr(0, name.size() - 3);
                  for (GLint k = 0; k < size; ++k) {
                    const std::string element = base + "[" + std::to_string(k) + "]";
                    const GLint at = glGetUniformLocation(program, element.c_str());
                    if (at >= 0) at_[at] = Uniform{type, true};
                  }
                });
}

const UniformTable::Uniform* UniformTable::At(int location, int elements) const {
  if (location < 0 || elements < 0) return nullptr;
  const auto found = at_.find(location);
  if (found == at_.end()) return nullptr;
  // A write of several elements needs an array uniform; zero or one element suits any uniform.
  if (elements > 1 && !found->second.array) return nullptr;
  return &found->second;
}

bool UniformTable::TakesFloats(int location, int width, int elements) const {
  const Uniform* u = At(location, elements);
  return u && FloatWidth(u->type) == width;
}

bool UniformTable::TakesInts(int location, int width, const int* values, int elements) const {
  const Uniform* u = At(location, elements);
  if (!u) return false;
  if (IntWidth(u->type) == width) return true;
  // A single-int write may also set a sampler, but only to a unit below the count read in Read:
  // with 16 units, 15 passes and 16 fails. With zero elements, no value is checked and the write
  // is accepted.
  if (width != 1 || !IsSampler(u->type)) return false;
  for (int k = 0; k < elements; ++k) {
    if (values[k] < 0 || values[k] >= sampler_units_) return false;
  }
  return true;
}

bool UniformTable::TakesMatrix4(int location, int elements) const {
  const Uniform* u = At(location, elements);
  // Only an exact 4x4 float matrix matches; other matrix sizes are refused.
  return u && u->type == GL_FLOAT_MAT4;
}
