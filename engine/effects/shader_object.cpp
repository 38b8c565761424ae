#include "engine/effects/shader_object.h"

#include <GL/glew.h>

#include <algorithm>

#include "engine/core/io/data_file.h"
#include "engine/effects/program_object.h"

ShaderObject::List ShaderObject::shader_object_list;

namespace {

GLenum GlShaderType(int kind) {
  return kind == ShaderObject::kVertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER;
}

}  // namespace

ShaderObject* ShaderObject::LoadVertex(const std::string& file) { return LoadFile(file, kVertex); }

ShaderObject* ShaderObject::LoadFragment(const std::string& file) {
  return LoadFile(file, kFragment);
}

ShaderObject* ShaderObject::CompileVertex(const std::string& source) {
  return CompileText(source, kVertex);
}

ShaderObject* ShaderObject::CompileFragment(const std::string& source) {
  return CompileText(source, kFragment);
}

// The file is taken whole into memory at open, so the source is exactly the bytes the file
// held then, whatever happens to the file afterwards.
ShaderObject* ShaderObject::LoadFile(const std::string& file, int kind) {
  const DataFilePtr in(DataFile::OpenDocument(file, kMaxFileBytes));
  if (!in) return nullptr;
  if (in->FileSize() < kMinFileBytes) return nullptr;
  const std::vector<uint8_t>& bytes = in->Bytes();
  const std::string source(bytes.begin(), bytes.end());
  return Build(source, kind, file);
}

ShaderObject* ShaderObject::CompileText(const std::string& source, int kind) {
  if (static_cast<int>(source.size()) < kMinTextChars) return nullptr;
  return Build(source, kind, "");
}

ShaderObject* ShaderObject::Build(const std::string& source, int kind, const std::string& name) {
  const GLuint id = glCreateShader(GlShaderType(kind));
  if (id == 0) return nullptr;
  // Passed as one C string: the source ends at its first zero byte.
  const GLchar* text = source.c_str();
  glShaderSource(id, 1, &text, nullptr);
  glCompileShader(id);
  GLint status = 0;
  glGetShaderiv(id, GL_COMPILE_STATUS, &status);
  if (status == 0) {
    glDeleteShader(id);
    return nullptr;
  }
  ShaderObject* object = new ShaderObject();
  object->id = id;
  object->kind = kind;
  object->name = name;
  shader_object_list.push_back(object, &object->list_pos_);
  return object;
}

void ShaderObject::DeleteVertex(ShaderObject* object) { Delete(object); }

void ShaderObject::DeleteFragment(ShaderObject* object) { Delete(object); }

void ShaderObject::Delete(ShaderObject* object) {
  if (!object) return;
  shader_object_list.erase(object->list_pos_);
  for (ProgramObject* program : ProgramObject::program_list) {
    const std::vector<ShaderObject*>& held =
        object->kind == kVertex ? program->vertex_shaders : program->fragment_shaders;
    if (std::find(held.begin(), held.end(), object) != held.end()) {
      ProgramObject::DetachShader(program, object);
    }
  }
  glDeleteShader(object->id);
  delete object;
}
