/*
 * Wraps one GL program object: Create makes the GL name and enters the object in program_list, and
 * each attach relinks and validates the program. Only a successful link records the shader on both
 * sides and refreshes the variables map and the uniform table. SetFloat calls send a name to an
 * attribute when variables marks it as one, else to a uniform location. The Uniform calls check
 * location and values against the table of the last successful link before calling GL. FreeProgram
 * ends the object, so no call may follow it.
 */
#include "engine/effects/program_object.h"

#include <GL/glew.h>

#include <algorithm>

#include "engine/core/render/gl_state.h"
#include "engine/effects/active_variables.h"
#include "engine/effects/info_log.h"
#include "engine/effects/shader_object.h"

ProgramObject::List ProgramObject::program_list;

namespace {

// Removes every occurrence of object, so an entry listed twice leaves entirely.
void Erase(std::vector<ShaderObject*>& list, const ShaderObject* object) {
  list.erase(std::remove(list.begin(), list.end(), object), list.end());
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
  // Each attach relinks with every object attached so far; link_count rises even when the link
  // fails, so locations cached by callers are looked up again either way.
  glLinkProgram(id);
  ++link_count;
  glValidateProgram(id);
  GLint status = 0;
  glGetProgramiv(id, GL_LINK_STATUS, &status);
  linked = status != 0 ? 1 : 0;
  link_log = linked ? "" : InfoLog(id, glGetProgramiv, glGetProgramInfoLog);
  if (!linked) return 0;
  list.push_back(object);
  object->programs.push_back(this);
  RefreshVariables();
  return 1;
}

void ProgramObject::RefreshVariables() {
  // Cleared first so that names of an earlier link do not linger after a relink drops them.
  variables.clear();
  uniforms_.Read(id);
  // as(kind) makes a callback that records each active name under that kind; uniforms are visited
  // first, so a name reported by both calls would end as kAttribute.
  const auto as = [&](int kind) {
    return [&, kind](const std::string& variable, GLint, GLenum) { variables[variable] = kind; };
  };
  ForEachActive(id, GL_ACTIVE_UNIFORMS, GL_ACTIVE_UNIFORM_MAX_LENGTH, glGetActiveUniform,
                as(kUniform));
  ForEachActive(id, GL_ACTIVE_ATTRIBUTES, GL_ACTIVE_ATTRIBUTE_MAX_LENGTH, glGetActiveAttrib,
                as(kAttribute));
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
  gl_state::ForgetProgram(id);
  glDeleteProgram(id);
  program_list.erase(list_pos_);
  // The pointer is dangling once this returns.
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
  // A name missing from variables, such as "a[1]" or "s.f", takes the uniform path; an unknown
  // name yields location -1, which UniformFloats refuses through the table.
  if (found == variables.end() || found->second != kAttribute) {
    UniformFloats(UniformLocation(var), count, v);
    return;
  }
  const GLint at = AttributeLocation(var);
  // GL reports -1 for a name with no active attribute; nothing is set then.
  if (at < 0) return;
  const GLuint index = static_cast<GLuint>(at);
  switch (count) {
    case 1: glVertexAttrib1f(index, v[0]); break;
    case 2: glVertexAttrib2f(index, v[0], v[1]); break;
    case 3: glVertexAttrib3f(index, v[0], v[1], v[2]); break;
    // Only SetFloat..SetFloat4 call this, with counts 1 to 4, so the default case is count 4.
    default: glVertexAttrib4f(index, v[0], v[1], v[2], v[3]); break;
  }
}

void ProgramObject::UniformFloats(int at, int count, const float* v) const {
  // Without a linked executable a glUniform call has no program to set, so the call is refused
  // here.
  if (!linked || !uniforms_.TakesFloats(at, count)) return;
  switch (count) {
    case 1: glUniform1f(at, v[0]); break;
    case 2: glUniform2f(at, v[0], v[1]); break;
    case 3: glUniform3f(at, v[0], v[1], v[2]); break;
    default: glUniform4f(at, v[0], v[1], v[2], v[3]); break;
  }
}

void ProgramObject::UniformInts(int at, int count, const int* v) const {
  if (!linked || !uniforms_.TakesInts(at, count, v)) return;
  switch (count) {
    case 1: glUniform1i(at, v[0]); break;
    case 2: glUniform2i(at, v[0], v[1]); break;
    case 3: glUniform3i(at, v[0], v[1], v[2]); break;
    default: glUniform4i(at, v[0], v[1], v[2], v[3]); break;
  }
}

void ProgramObject::UniformMatrix4(int at, const float* m) const {
  if (linked && uniforms_.TakesMatrix4(at)) glUniformMatrix4fv(at, 1, GL_FALSE, m);
}
