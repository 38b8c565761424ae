/*
 * Turns GLSL source into compiled vertex or fragment shaders and keeps every one that compiled in
 * shader_object_list. The four public entry points only fix the kind: file loaders go through
 * LoadFile, which reads the whole file and checks its size, and text goes through CompileText,
 * which checks its length. Both then meet in Build, which creates, compiles and either lists the
 * object or deletes the GL shader and leaves the driver's log. Delete undoes this: it unlists the
 * object, detaches it from each program that holds it, and only then deletes the GL shader and the
 * object.
 */
#include "engine/effects/shader_object.h"

#include <GL/glew.h>

#include <algorithm>

#include "engine/core/io/data_file.h"
#include "engine/effects/info_log.h"
#include "engine/effects/program_object.h"

ShaderObject::List ShaderObject::shader_object_list;

namespace {

// One message serves both length checks: the file path compares the file's byte size, and the text
// path compares the string's character count.
constexpr const char* kTooShort = "the source has fewer than 13 characters";

GLenum GlShaderType(int kind) {
  // Any kind other than kVertex, 0 included, yields a fragment shader.
  return kind == ShaderObject::kVertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER;
}

// Always returns null, so each refusal is a single return statement; the reason is written only
// when a log was given.
ShaderObject* Refused(std::string* log, const char* why) {
  if (log) *log = why;
  return nullptr;
}

}  // namespace

ShaderObject* ShaderObject::LoadVertex(const std::string& file, std::string* log) {
  return LoadFile(file, kVertex, log);
}

ShaderObject* ShaderObject::LoadFragment(const std::string& file, std::string* log) {
  return LoadFile(file, kFragment, log);
}

ShaderObject* ShaderObject::CompileVertex(const std::string& source, std::string* log) {
  return CompileText(source, kVertex, log);
}

ShaderObject* ShaderObject::CompileFragment(const std::string& source, std::string* log) {
  return CompileText(source, kFragment, log);
}

// The file is taken whole into memory at open, so the source is exactly the bytes the file
// held then, whatever happens to the file afterwards.
ShaderObject* ShaderObject::LoadFile(const std::string& file, int kind, std::string* log) {
  const DataFilePtr in(DataFile::OpenDocument(file, kMaxFileBytes));
  if (!in) return Refused(log, "the file cannot be read");
  // A 12-byte file is refused here before any GL call, with the same message as short text.
  if (in->FileSize() < kMinFileBytes) return Refused(log, kTooShort);
  const std::vector<uint8_t>& bytes = in->Bytes();
  const std::string source(bytes.begin(), bytes.end());
  return Build(source, kind, file, log);
}

ShaderObject* ShaderObject::CompileText(const std::string& source, int kind, std::string* log) {
  if (static_cast<int>(source.size()) < kMinTextChars) return Refused(log, kTooShort);
  // The empty name is what marks an object as compiled from text.
  return Build(source, kind, "", log);
}

ShaderObject* ShaderObject::Build(const std::string& source, int kind, const std::string& name,
                                  std::string* log) {
  const GLuint id = glCreateShader(GlShaderType(kind));
  if (id == 0) return Refused(log, "the driver made no shader object");
  // Passed as one C string: the source ends at its first zero byte.
  const GLchar* text = source.c_str();
  glShaderSource(id, 1, &text, nullptr);
  glCompileShader(id);
  GLint status = 0;
  glGetShaderiv(id, GL_COMPILE_STATUS, &status);
  if (status == 0) {
    // The info log is read while the shader id still exists, so this must come before
    // glDeleteShader.
    if (log) *log = InfoLog(id, glGetShaderiv, glGetShaderInfoLog);
    glDeleteShader(id);
    return nullptr;
  }
  ShaderObject* object = new ShaderObject();
  object->id = id;
  object->kind = kind;
  object->name = name;
  // The list hands back the entry's position in list_pos_, which lets Delete erase it directly.
  shader_object_list.push_back(object, &object->list_pos_);
  return object;
}

void ShaderObject::DeleteVertex(ShaderObject* object) { Delete(object); }

void ShaderObject::DeleteFragment(ShaderObject* object) { Delete(object); }

void ShaderObject::Delete(ShaderObject* object) {
  if (!object) return;
  shader_object_list.erase(object->list_pos_);
  // Only the array matching the object's kind is searched, so kind must not change after Build.
  for (ProgramObject* program : ProgramObject::program_list) {
    const std::vector<ShaderObject*>& held =
        object->kind == kVertex ? program->vertex_shaders : program->fragment_shaders;
    if (std::find(held.begin(), held.end(), object) != held.end()) {
      ProgramObject::DetachShader(program, object);
    }
  }
  // Detaching from every program comes first, so no program keeps a pointer to the freed object.
  glDeleteShader(object->id);
  delete object;
}
