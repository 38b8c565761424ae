#include "engine/effects/program_object.h"

#include <GL/glew.h>

#include <algorithm>

#include "engine/effects/shader_object.h"

ProgramObject::List ProgramObject::program_list;

namespace {

void Erase(std::vector<ShaderObject*>& list, const ShaderObject* object) {
  list.erase(std::remove(list.begin(), list.end(), object), list.end());
}

// Reads every active uniform or attribute name into variables with the given kind.
template <class GetActive>
void ReadActiveNames(GLuint program, GLenum count_param, GLenum length_param, int kind,
                     GetActive get_active, std::map<std::string, int>& variables) {
  GLint count = 0;
  GLint longest = 0;
  glGetProgramiv(program, count_param, &count);
  glGetProgramiv(program, length_param, &longest);
  std::vector<GLchar> buffer(static_cast<size_t>(std::max(longest, 0)) + 1);
  for (GLint i = 0; i < count; ++i) {
    GLsizei length = 0;
    GLint size = 0;
    GLenum type = 0;
    buffer[0] = 0;
    get_active(program, static_cast<GLuint>(i), static_cast<GLsizei>(buffer.size()), &length, &size,
               &type, buffer.data());
    variables[std::string(buffer.data(), static_cast<size_t>(std::max(length, 0)))] = kind;
  }
}

}  // namespace

ProgramObject* ProgramObject::Create(const std::string& name) {
  const GLuint id = glCreateProgram();
  if (id == 0) return nullptr;
  ProgramObject* program = new ProgramObject();
  program->id = id;
  program->name = name;
  program_list.push_back(program, &program->list_pos_);
  return program;
}

int ProgramObject::AttachVertex(ShaderObject* object) { return Attach(object, vertex_shaders); }

int ProgramObject::AttachFragment(ShaderObject* object) { return Attach(object, fragment_shaders); }

int ProgramObject::Attach(ShaderObject* object, std::vector<ShaderObject*>& list) {
  if (!object) return 0;
  glAttachShader(id, object->id);
  glLinkProgram(id);
  ++link_count;
  glValidateProgram(id);
  GLint status = 0;
  glGetProgramiv(id, GL_LINK_STATUS, &status);
  linked = status != 0 ? 1 : 0;
  if (!linked) return 0;
  list.push_back(object);
  object->programs.push_back(this);
  RefreshVariables();
  return 1;
}

void ProgramObject::RefreshVariables() {
  variables.clear();
  ReadActiveNames(id, GL_ACTIVE_UNIFORMS, GL_ACTIVE_UNIFORM_MAX_LENGTH, kUniform,
                  glGetActiveUniform, variables);
  ReadActiveNames(id, GL_ACTIVE_ATTRIBUTES, GL_ACTIVE_ATTRIBUTE_MAX_LENGTH, kAttribute,
                  glGetActiveAttrib, variables);
}

void ProgramObject::DetachShader(ProgramObject* program, ShaderObject* object) {
  if (!program || !object) return;
  glDetachShader(program->id, object->id);
  object->programs.erase(std::remove(object->programs.begin(), object->programs.end(), program),
                         object->programs.end());
  // The program must not keep naming an object that may be deleted next.
  Erase(program->vertex_shaders, object);
  Erase(program->fragment_shaders, object);
}

void ProgramObject::FreeProgram() {
  // Deleting detaches, which edits the lists: walk copies.
  const std::vector<ShaderObject*> vertex = vertex_shaders;
  const std::vector<ShaderObject*> fragment = fragment_shaders;
  for (ShaderObject* object : vertex) ShaderObject::DeleteVertex(object);
  for (ShaderObject* object : fragment) ShaderObject::DeleteFragment(object);
  glDeleteProgram(id);
  program_list.erase(list_pos_);
  delete this;
}

int ProgramObject::UniformLocation(const std::string& var) const {
  return glGetUniformLocation(id, var.c_str());
}

int ProgramObject::AttributeLocation(const std::string& var) const {
  return glGetAttribLocation(id, var.c_str());
}

void ProgramObject::SetFloat(const std::string& var, float x) {
  const float v[1] = {x};
  SetFloats(var, 1, v);
}

void ProgramObject::SetFloat2(const std::string& var, float x, float y) {
  const float v[2] = {x, y};
  SetFloats(var, 2, v);
}

void ProgramObject::SetFloat3(const std::string& var, float x, float y, float z) {
  const float v[3] = {x, y, z};
  SetFloats(var, 3, v);
}

void ProgramObject::SetFloat4(const std::string& var, float x, float y, float z, float w) {
  const float v[4] = {x, y, z, w};
  SetFloats(var, 4, v);
}

void ProgramObject::SetFloats(const std::string& var, int count, const float* v) {
  const auto found = variables.find(var);
  if (found == variables.end()) return;
  if (found->second == kUniform) {
    const GLint at = UniformLocation(var);
    switch (count) {
      case 1: glUniform1f(at, v[0]); break;
      case 2: glUniform2f(at, v[0], v[1]); break;
      case 3: glUniform3f(at, v[0], v[1], v[2]); break;
      default: glUniform4f(at, v[0], v[1], v[2], v[3]); break;
    }
    return;
  }
  const GLint at = AttributeLocation(var);
  if (at < 0) return;
  const GLuint index = static_cast<GLuint>(at);
  switch (count) {
    case 1: glVertexAttrib1f(index, v[0]); break;
    case 2: glVertexAttrib2f(index, v[0], v[1]); break;
    case 3: glVertexAttrib3f(index, v[0], v[1], v[2]); break;
    default: glVertexAttrib4f(index, v[0], v[1], v[2], v[3]); break;
  }
}
