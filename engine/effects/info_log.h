// The driver's log of a shader's compile or a program's link.
#pragma once

#include <GL/glew.h>

#include <algorithm>
#include <string>

// get_iv and get_log are glGetShaderiv and glGetShaderInfoLog, or the program ones.
template <class GetIv, class GetLog>
std::string InfoLog(GLuint object, GetIv get_iv, GetLog get_log) {
  GLint length = 0;
  get_iv(object, GL_INFO_LOG_LENGTH, &length);
  if (length <= 0) return "";
  std::string log(static_cast<size_t>(length), '\0');
  GLsizei written = 0;
  get_log(object, length, &written, log.data());
  log.resize(static_cast<size_t>(std::clamp<GLsizei>(written, 0, length)));
  return log;
}
