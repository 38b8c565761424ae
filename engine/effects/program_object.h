// One linked GLSL program with the map of its active uniforms and attributes, and the
// engine's list of programs.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/engine_list.h"
#include "engine/effects/uniform_table.h"

class ShaderObject;

class ProgramObject {
 public:
  using List = EngineList<ProgramObject*>;
  static constexpr int kUniform = 1;
  static constexpr int kAttribute = 2;

  static List program_list;  // every program object

  unsigned id = 0;                              // GL program name, never 0 for a live object
  std::vector<ShaderObject*> vertex_shaders;    // in attach order
  std::vector<ShaderObject*> fragment_shaders;  // in attach order
  std::string name;
  std::map<std::string, int> variables;  // active name -> kUniform or kAttribute
  // 1 while the last link succeeded: only then does the program have an executable to use.
  int linked = 0;
  // Counts the links, so that locations looked up for an earlier one are looked up again.
  int link_count = 0;
  // The driver's log of the last link when it failed; empty after a successful one.
  std::string link_log;

  // Null when GL gives no program.
  static ProgramObject* Create(const std::string& name);
  // Attach, link and validate; 1 when the program links (the object is then recorded and the
  // variables refreshed), else 0 (the object stays attached in GL but is not recorded).
  int AttachVertex(ShaderObject* object);
  int AttachFragment(ShaderObject* object);
  void RefreshVariables();
  // Detaches in GL and forgets the pairing on both sides.
  static void DetachShader(ProgramObject* program, ShaderObject* object);
  // Deletes the attached shader objects and the GL program, leaves program_list and ends.
  void FreeProgram();

  // An attribute by the name's kind in variables, else the uniform GL gives the name (an
  // active name, an element of an array, a member of a structure); other names are ignored.
  // The program must be current.
  void SetFloat(const std::string& var, float x);
  void SetFloat2(const std::string& var, float x, float y);
  void SetFloat3(const std::string& var, float x, float y, float z);
  void SetFloat4(const std::string& var, float x, float y, float z, float w);

  // Uniform or attribute location by name, looked up now.
  int UniformLocation(const std::string& var) const;
  int AttributeLocation(const std::string& var) const;

  // The uniform calls at a location of this program, which must be current: count (1..4)
  // floats or ints, or one 4 x 4 matrix. A location the program lacks, values that do not suit
  // the uniform there (see UniformTable), or a program whose last link failed, are refused.
  void UniformFloats(int at, int count, const float* v) const;
  void UniformInts(int at, int count, const int* v) const;
  void UniformMatrix4(int at, const float* m) const;

  ProgramObject(const ProgramObject&) = delete;
  ProgramObject& operator=(const ProgramObject&) = delete;

 private:
  ProgramObject() = default;
  ~ProgramObject() = default;

  int Attach(ShaderObject* object, std::vector<ShaderObject*>& list);
  void SetFloats(const std::string& var, int count, const float* v);

  List::Pos list_pos_ = nullptr;
  UniformTable uniforms_;  // of the last successful link
};
