// TGLShader: the application's own GLSL loader. It reads a vertex and a fragment shader from
// two text files, compiles and links them into one program through the ARB shader-object
// entry points, turns the program on and off and sets uniforms by name. Progress and errors
// are printed as lines; the last error stays in the fields. The engine never sees one.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "api/wrapper.h"

class UniformTable;

namespace api {

class TGLShader : public TObject {
 public:
  static constexpr int SHERROR_NONE = -1;
  static constexpr int SHERROR_VERTEX = 0;
  static constexpr int SHERROR_FRAGMENT = 1;
  static constexpr int SHERROR_LINK = 2;
  static constexpr int SHERROR_VARIABLE = 3;

  // The GL program; 0 when new, -1 after Load until a program is made.
  int ProgramObject = 0;
  // 1 after a failure, 0 after a success.
  int Error = 0;
  // Where the last error arose (SHERROR_*).
  int ErrorShader = 0;
  // The line number in the driver's log, and the log's text after it (or the uniform problem).
  int ErrorLine = 0;
  std::string ErrorMessage;

  TGLShader();
  // Deletes the program when there is one and a context is current; at the program's end the
  // driver takes it with the context.
  ~TGLShader() override;

  // Reads both files and compiles them into a new program (a program made before is deleted):
  // this object whatever the compilation gave, the null object when a file cannot be read.
  std::shared_ptr<TGLShader> Load(const std::string& vertex_file, const std::string& fragment_file);
  // Compiles both texts and attaches them to the program (made first when there is none): this
  // object, or the null object with the error in the fields.
  std::shared_ptr<TGLShader> Compile(const std::string& vertex_text,
                                     const std::string& fragment_text);
  std::shared_ptr<TGLShader> link();
  // Load and link: 1 when both went well, else 0 (reporting the error when there is one).
  int InitShaders(const std::string& vertex_file, const std::string& fragment_file);
  // Prints where the last error arose and its message. 0.
  int ErrorReport();

  // The program on or off. 0. Enable does nothing while the program has no executable (its
  // last link failed, or it never linked).
  int Enable();
  int Disable();

  // The uniform's location in the program, -1 when it has none (or no executable). The
  // setters set the uniform in this program, whichever is in use (and leave that one in
  // use): 1, or 0 when the name has no location or the values do not suit the uniform (its
  // type, its width, a sampler's unit range), with the problem in the fields.
  int GetUniformLocation(const std::string& name);
  int setUniformFloatArray1(const std::string& name, int count, const float* values);
  int setUniformMatrix4(const std::string& name, int count, int transpose, const float* values);
  int setUniformFloat1(const std::string& name, float v0);
  int setUniformFloat2(const std::string& name, float v0, float v1);
  int setUniformFloat3(const std::string& name, float v0, float v1, float v2);
  int setUniformFloat4(const std::string& name, float v0, float v1, float v2, float v3);
  int setUniformInt1(const std::string& name, int v0);
  int setUniformInt2(const std::string& name, int v0, int v1);
  int setUniformInt3(const std::string& name, int v0, int v1, int v2);
  int setUniformInt4(const std::string& name, int v0, int v1, int v2, int v3);

  // 1 when the current context has the shader extensions (or is of version 2.0 or later).
  static int CheckCompability();
  // The same decision on the extension and version texts given.
  static int CheckCompabilityOf(std::string_view extensions, std::string_view version);

  // Hands the text to the shader object as one 8-bit string with its length. 0.
  int LoadShader(const std::string& text, unsigned shader);
  // Nonzero (-1) when the object failed to compile (is_shader non-zero) or to link; the log's
  // line goes to ErrorLine and its text to message. 0 when it went well.
  int CheckForErrors(unsigned object, std::string& message, int is_shader);
  int CheckForLinkErrors(unsigned object, std::string& message, int is_shader);

  // The line number and message of a driver's log: Mesa's "0:12(5): error: text" gives 12 and
  // "text"; otherwise the first 9 characters are a prefix, then the line number, ':' and one
  // more character before the text. A log that holds neither gives line 0 and the whole log.
  static void ParseLog(std::string_view log, int& line, std::string& message);

 private:
  int CheckStatus(unsigned object, std::string& message, int is_shader, bool program_log);
  void CreateProgram(const char* line);
  void DeleteProgram();
  // True while ProgramObject holds the executable of its last, successful, link.
  bool Usable() const;
  template <class Suits, class Apply>
  int SetUniform(const std::string& name, const char* problem, Suits suits, Apply apply);

  unsigned linked_ = 0;                     // the program whose last link succeeded; 0 for none
  std::unique_ptr<UniformTable> uniforms_;  // of that link
};

}  // namespace api
