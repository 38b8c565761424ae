// One compiled GLSL vertex or fragment shader, and the engine's list of them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/engine_list.h"

class ProgramObject;

class ShaderObject {
 public:
  using List = EngineList<ShaderObject*>;
  static constexpr int kVertex = 1;
  static constexpr int kFragment = 2;
  // Shorter sources cannot hold a useful shader and are refused.
  static constexpr int kMinFileBytes = 13;
  static constexpr int kMinTextChars = 13;
  // Source files above this are refused before they are read, like a missing file.
  static constexpr uint64_t kMaxFileBytes = uint64_t{16} << 20;

  static List shader_object_list;  // every successfully compiled shader object

  unsigned id = 0;                       // GL shader name
  int kind = 0;                          // kVertex or kFragment
  std::vector<ProgramObject*> programs;  // programs it is attached to
  std::string name;                      // source file name; empty when compiled from text

  // Object or null; a missing or too large file prints the file layer's line. When log is
  // given, a null result leaves there why: the driver's compile log, or what was refused.
  static ShaderObject* LoadVertex(const std::string& file, std::string* log = nullptr);
  static ShaderObject* LoadFragment(const std::string& file, std::string* log = nullptr);
  static ShaderObject* CompileVertex(const std::string& source, std::string* log = nullptr);
  static ShaderObject* CompileFragment(const std::string& source, std::string* log = nullptr);
  // Detach from every program holding the object, delete the GL shader and the object.
  // Null is ignored.
  static void DeleteVertex(ShaderObject* object);
  static void DeleteFragment(ShaderObject* object);

  ShaderObject(const ShaderObject&) = delete;
  ShaderObject& operator=(const ShaderObject&) = delete;

 private:
  ShaderObject() = default;
  ~ShaderObject() = default;

  static ShaderObject* LoadFile(const std::string& file, int kind, std::string* log);
  static ShaderObject* CompileText(const std::string& source, int kind, std::string* log);
  static ShaderObject* Build(const std::string& source, int kind, const std::string& name,
                             std::string* log);
  static void Delete(ShaderObject* object);

  List::Pos list_pos_ = nullptr;
};
