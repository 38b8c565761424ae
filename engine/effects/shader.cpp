#include "engine/effects/shader.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstdio>

#include "engine/core/global.h"
#include "engine/core/render/gl_state.h"
#include "engine/core/render/texture_unit.h"
#include "engine/core/texture.h"
#include "engine/core/weak_ref_table.h"
#include "engine/effects/material.h"
#include "engine/effects/program_object.h"
#include "engine/effects/shader_object.h"

template class WeakRef<Shader>;

int Shader::next_shader_id = 0;
unsigned Shader::current_program = 0;

namespace {

int live_shaders = 0;

// The ambient shader whose program current_program is; none while current_program is 0.
ShaderRef current_owner;

// A program that can no longer draw stops being the ambient one and stops being in use.
void StopProgram(unsigned id) {
  if (id == 0) return;
  if (Shader::current_program == id) {
    Shader::current_program = 0;
    current_owner.reset();
  }
  if (gl_state::ProgramInUse() == id) gl_state::UseProgram(0);
}

ShaderParam NewParam(const std::string& var, int kind) {
  ShaderParam p;
  p.name = var;
  p.kind = kind;
  return p;
}

}  // namespace

Shader::Shader() : Shader(ShaderRef::Register(this)) {}

Shader::Shader(ShaderRef::Registration r)
    : serial(r.serial),
      bound_units_(std::make_unique<texture_unit::UsedUnits>()),
      ref_slot_(r.slot) {
  ++live_shaders;
}

Shader::~Shader() {
  ShaderRef::Unregister(ref_slot_);
  --live_shaders;
}

Shader* Shader::CreateShader(const std::string& name) {
  Shader* shader = new Shader();
  shader->name = name.empty() ? "NoName" : name;
  shader->shader_id = next_shader_id++;
  shader->program = ProgramObject::Create(shader->name + std::to_string(shader->shader_id));
  return shader;
}

void Shader::ResetShaderIds() {
  if (live_shaders == 0) next_shader_id = 0;
}

void Shader::AddShaderFiles(const std::string& vertex_file, const std::string& fragment_file) {
  if (!program) return;
  if (!vertex_file.empty()) AddStage(ShaderObject::kVertex, vertex_file, true);
  if (!fragment_file.empty()) AddStage(ShaderObject::kFragment, fragment_file, true);
}

void Shader::AddShaderStrings(const std::string& vertex_text, const std::string& fragment_text) {
  if (!program) return;
  if (!vertex_text.empty()) AddStage(ShaderObject::kVertex, vertex_text, false);
  if (!fragment_text.empty()) AddStage(ShaderObject::kFragment, fragment_text, false);
}

// An object whose link failed is not recorded by the program, so nothing would ever delete
// it: delete it here. A program that lost its executable can no longer be current.
void Shader::AddStage(int kind, const std::string& source, bool is_file) {
  const bool vertex = kind == ShaderObject::kVertex;
  std::string log;
  ShaderObject* object = nullptr;
  if (is_file) {
    object =
        vertex ? ShaderObject::LoadVertex(source, &log) : ShaderObject::LoadFragment(source, &log);
  } else {
    object = vertex ? ShaderObject::CompileVertex(source, &log)
                    : ShaderObject::CompileFragment(source, &log);
  }
  const std::string stage = vertex ? "vertex" : "fragment";
  if (!object) {
    Report("Error in " + stage + " shader of '" + name + "'" + (is_file ? " (" + source + ")" : ""),
           log);
    return;
  }
  if (vertex ? program->AttachVertex(object) : program->AttachFragment(object)) return;
  Report("Error in linking shader '" + name + "' (when its " + stage + " shader joined)",
         program->link_log);
  if (vertex) {
    ShaderObject::DeleteVertex(object);
  } else {
    ShaderObject::DeleteFragment(object);
  }
  StopProgram(program->id);
}

// Written whole and flushed, one line for what failed and one for each line of the log.
void Shader::Report(const std::string& what, const std::string& log) {
  std::string text = what + "\n";
  size_t lines = 0;
  for (size_t at = 0; at < log.size();) {
    const size_t end = std::min(log.find('\n', at), log.size());
    if (end > at) {
      text += " - " + log.substr(at, end - at) + "\n";
      ++lines;
    }
    at = end + 1;
  }
  if (lines == 0) text += " - the driver gave no log\n";
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
  errors += text;
}

ProgramObject* Shader::UsableProgram() const {
  return program && program->linked ? program : nullptr;
}

// current_program changes when an ambient shader is made current; a new ambient shader takes
// over at its first use. Fixed function returns at once when the program's shader is freed
// (its program is gone) or no ambient shader is set any more (nothing would end the program
// otherwise).
void Shader::ForgetStaleAmbient() {
  if (current_program == 0) return;
  if (current_owner.get() && Global::ambient_shader.get()) return;
  StopProgram(current_program);
}

void Shader::AmbientShader(Shader* shader) {
  Global::ambient_shader = ShaderRef(shader);
  ForgetStaleAmbient();
}

// Whether the program is in use is asked of the GL state module, whoever changed it last (a
// TGLShader, the 2D overlay): current_program only names the ambient shader's program.
void Shader::MakeCurrent() {
  ForgetStaleAmbient();
  if (!program) return;
  const bool ambient = this == Global::ambient_shader.get();
  if (!program->linked) {
    // No executable: draw with fixed function rather than raise a GL error.
    if (ambient) StopProgram(current_program);
    gl_state::UseProgram(0);
    return;
  }
  if (ambient) {
    current_program = program->id;
    current_owner = ShaderRef(this);
  }
  gl_state::UseProgram(program->id);
}

bool Shader::StaysInUse() const {
  return program && program->linked && this == Global::ambient_shader.get();
}

void Shader::SetFloat(const std::string& var, float x) {
  WriteOnce([&](ProgramObject& prog) { prog.SetFloat(var, x); });
}

void Shader::SetFloat2(const std::string& var, float x, float y) {
  WriteOnce([&](ProgramObject& prog) { prog.SetFloat2(var, x, y); });
}

void Shader::SetFloat3(const std::string& var, float x, float y, float z) {
  WriteOnce([&](ProgramObject& prog) { prog.SetFloat3(var, x, y, z); });
}

void Shader::SetFloat4(const std::string& var, float x, float y, float z, float w) {
  WriteOnce([&](ProgramObject& prog) { prog.SetFloat4(var, x, y, z, w); });
}

void Shader::SetInteger(const std::string& var, int x) {
  const int v[1] = {x};
  SetIntegers(var, 1, v);
}

void Shader::SetInteger2(const std::string& var, int x, int y) {
  const int v[2] = {x, y};
  SetIntegers(var, 2, v);
}

void Shader::SetInteger3(const std::string& var, int x, int y, int z) {
  const int v[3] = {x, y, z};
  SetIntegers(var, 3, v);
}

void Shader::SetInteger4(const std::string& var, int x, int y, int z, int w) {
  const int v[4] = {x, y, z, w};
  SetIntegers(var, 4, v);
}

void Shader::SetIntegers(const std::string& var, int count, const int* v) {
  WriteOnce([&](ProgramObject& prog) { prog.UniformInts(prog.UniformLocation(var), count, v); });
}

// A Set writes into this shader's program and leaves in use the program it found there.
template <class Write>
void Shader::WriteOnce(Write write) {
  const GLuint in_use = gl_state::ProgramInUse();
  MakeCurrent();
  if (ProgramObject* prog = UsableProgram()) write(*prog);
  gl_state::RestoreProgram(in_use);
}

// One binding per name: called again for the name (once a frame, say), a Use replaces the
// earlier binding instead of piling up beside it; the later one won anyway.
void Shader::AddParam(ShaderParam param) {
  const auto [at, added] = param_at_.try_emplace(param.name, params.size());
  if (added) {
    params.push_back(std::move(param));
  } else {
    params[at->second] = std::move(param);
  }
}

void Shader::UseFloat(const std::string& var, const float* x) {
  if (!x) return;
  ShaderParam p = NewParam(var, ShaderParam::kFloat1);
  p.floats = {x, nullptr, nullptr, nullptr};
  AddParam(std::move(p));
}

void Shader::UseFloat2(const std::string& var, const float* x, const float* y) {
  if (!x || !y) return;
  ShaderParam p = NewParam(var, ShaderParam::kFloat2);
  p.floats = {x, y, nullptr, nullptr};
  AddParam(std::move(p));
}

void Shader::UseFloat3(const std::string& var, const float* x, const float* y, const float* z) {
  if (!x || !y || !z) return;
  ShaderParam p = NewParam(var, ShaderParam::kFloat3);
  p.floats = {x, y, z, nullptr};
  AddParam(std::move(p));
}

void Shader::UseFloat4(const std::string& var, const float* x, const float* y, const float* z,
                       const float* w) {
  if (!x || !y || !z || !w) return;
  ShaderParam p = NewParam(var, ShaderParam::kFloat4);
  p.floats = {x, y, z, w};
  AddParam(std::move(p));
}

void Shader::UseInteger(const std::string& var, const int* x) {
  if (!x) return;
  ShaderParam p = NewParam(var, ShaderParam::kInt1);
  p.ints = {x, nullptr, nullptr, nullptr};
  AddParam(std::move(p));
}

void Shader::UseInteger2(const std::string& var, const int* x, const int* y) {
  if (!x || !y) return;
  ShaderParam p = NewParam(var, ShaderParam::kInt2);
  p.ints = {x, y, nullptr, nullptr};
  AddParam(std::move(p));
}

void Shader::UseInteger3(const std::string& var, const int* x, const int* y, const int* z) {
  if (!x || !y || !z) return;
  ShaderParam p = NewParam(var, ShaderParam::kInt3);
  p.ints = {x, y, z, nullptr};
  AddParam(std::move(p));
}

void Shader::UseInteger4(const std::string& var, const int* x, const int* y, const int* z,
                         const int* w) {
  if (!x || !y || !z || !w) return;
  ShaderParam p = NewParam(var, ShaderParam::kInt4);
  p.ints = {x, y, z, w};
  AddParam(std::move(p));
}

void Shader::UseSurface(const std::string& var, Surface* surface, int stream) {
  ShaderParam p = NewParam(var, ShaderParam::kSurface);
  p.surface = SurfaceRef(surface);
  p.stream = stream;
  AddParam(std::move(p));
}

void Shader::UseMatrix(const std::string& var, int type) {
  if (type < 0 || type > 3) return;
  AddParam(NewParam(var, ShaderParam::kObjectMatrix + type));
}

Texture* Shader::ShaderTexture(Texture* texture, const std::string& var, int index) {
  AssignSlot(texture, var, index, 0);
  return texture;
}

void Shader::ShaderMaterial(Material* material, const std::string& var, int index) {
  AssignSlot(material, var, index, 1);
}

void Shader::AssignSlot(Texture* texture, const std::string& var, int index, int is_material) {
  if (!texture || index < 0 || index >= kSamplerSlots) return;
  auto slot = std::make_unique<SamplerSlot>();
  slot->name = var;
  slot->texture = texture->shared_from_this();
  slot->unit = index;
  slot->is_material = is_material;
  samplers[static_cast<size_t>(index)] = std::move(slot);
  filled_end_ = std::max(filled_end_, index + 1);
  samplers_changed = 1;
}

// A shader that GL gave no program is left as it is.
void Shader::FreeShader() {
  if (!program) return;
  if (Global::ambient_shader.get() == this) Global::ambient_shader.reset();
  if (current_owner.get() == this) current_owner.reset();
  ForgetStaleAmbient();
  program->FreeProgram();
  program = nullptr;
  delete this;
}
