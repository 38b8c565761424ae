// The walk over a linked program's active uniforms or attributes, as GL reports them.
#pragma once

#include <GL/glew.h>

#include <algorithm>
#include <string>
#include <vector>

// Calls visit(name, size, type) for each active variable: count_param and length_param are
// GL_ACTIVE_UNIFORMS and GL_ACTIVE_UNIFORM_MAX_LENGTH with glGetActiveUniform, or the
// attribute ones with glGetActiveAttrib.
template <class GetActive, class Visit>
void ForEachActive(GLuint program, GLenum count_param, GLenum length_param, GetActive get_active,
                   Visit visit) {
  GLint count = 0;
  GLint longest = 0;
  glGetProgramiv(program, count_param, &count);
  glGetProgramiv(program, length_param, &longest);
  std::vector<GLchar> buffer(static_cast<size_t>(std::max(longest, 0)) + 1);
  const auto room = static_cast<GLsizei>(buffer.size());
  for (GLint i = 0; i < count; ++i) {
    GLsizei length = 0;
    GLint size = 0;
    GLenum type = 0;
    buffer[0] = 0;
    get_active(program, static_cast<GLuint>(i), room, &length, &size, &type, buffer.data());
    visit(std::string(buffer.data(), static_cast<size_t>(std::clamp<GLsizei>(length, 0, room - 1))),
          size, type);
  }
}
