/*
 * Wraps one OpenGL program built from a vertex and a fragment shader, using the ARB shader-object
 * calls. Load reads both files, and Compile builds and attaches the shader objects. Link links the
 * program and fills the uniform table, and only then does Usable hold, letting Enable and the
 * uniform setters act. Failures do not throw: Error, ErrorShader, ErrorLine and ErrorMessage
 * record the stage and the log's parsed line and text, and ErrorReport prints them. A process-wide
 * flag set at exit stops the destructor from deleting a program once the program has begun to end.
 */
#include "api/t_glshader.h"

#include <GL/glew.h>
#include <GL/glx.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "engine/core/render/gl_state.h"
#include "engine/effects/uniform_table.h"
#include "framework/runtime.h"
#include "framework/stream.h"
#include "framework/strings.h"

namespace api {

namespace {

// Set once the program has begun to end: a shader still alive then (held in a static) leaves
// its program to the driver, whose context may be going.
bool& Ending() {
  // Function-local static, so the flag exists before any shader needs it, whatever the order of
  // static construction.
  static bool ending = false;
  return ending;
}

void WatchForTheEnd() {
  // The static's initializer runs once, so the exit hook is registered once however many shaders
  // are made; if atexit fails, the flag is never set.
  static const bool registered = std::atexit([] { Ending() = true; }) == 0;
  (void)registered;
}

void InitLoader() {
  // Setting glewExperimental before glewInit makes the loader fetch entry points even when the
  // extension string does not list them.
  glewExperimental = GL_TRUE;
  glewInit();
  glGetError();  // the loader may leave an error of its own behind
}

// Without the entry points every call would go through a null pointer.
void RequireEntryPoints() {
  // Only three entry points are tested; CreateProgram calls this right before it uses the first of
  // them.
  if (!glCreateProgramObjectARB || !glCreateShaderObjectARB || !glLinkProgramARB)
    throw framework::RuntimeError("TGLShader: the OpenGL shader entry points are not loaded");
}

// The number at the start of text (after blanks), 0 when there is none.
int LeadingInt(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  // Only spaces and tabs are skipped, and from_chars reads no leading '+': " 42abc" gives 42,
  // while "+3", "abc" or a number too large for int give 0.
  int value = 0;
  if (std::from_chars(text.data(), text.data() + text.size(), value).ec != std::errc()) return 0;
  return value;
}

bool AllDigits(std::string_view text) {
  // An empty part fails, so "0:(5): error: x" is not taken as a Mesa line.
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// One line of Mesa's log, "<source>:<line>(<column>): error: <text>": the line and the text.
bool MesaErrorLine(std::string_view row, int& line, std::string& message) {
  // Each separator is found at its first occurrence, and they must fall in the order ':' then '('
  // then ')'.
  const size_t first = row.find(':');
  const size_t open = row.find('(');
  const size_t close = row.find(')');
  if (first == std::string_view::npos || open == std::string_view::npos ||
      close == std::string_view::npos || !(first < open && open < close)) {
    return false;
  }
  // For "0:12(5): error: bad" this gives first 1, open 4, close 7; source "0", line "12" and
  // column "5" are all digits, and the text after ")" starts with ": error: ", so line becomes 12
  // and message "bad".
  const std::string_view number = row.substr(first + 1, open - first - 1);
  if (!AllDigits(row.substr(0, first)) || !AllDigits(number) ||
      !AllDigits(row.substr(open + 1, close - open - 1))) {
    return false;
  }
  constexpr std::string_view kError = ": error: ";
  if (row.substr(close + 1, kError.size()) != kError) return false;
  line = LeadingInt(number);
  message = row.substr(close + 1 + kError.size());
  return true;
}

bool MesaError(std::string_view log, int& line, std::string& message) {
  while (!log.empty()) {
    // A last row without '\n' still counts: find gives npos, and min clamps it to the log's size.
    const size_t end = std::min(log.find('\n'), log.size());
    // The first row in Mesa's form wins; later errors in the log are not read.
    if (MesaErrorLine(log.substr(0, end), line, message)) return true;
    log.remove_prefix(std::min(end + 1, log.size()));
  }
  return false;
}

std::string GlText(GLenum name) {
  // glGetString gives null without a current context; the empty string then makes
  // CheckCompabilityOf find no extension and read version 0.
  const auto* text = reinterpret_cast<const char*>(glGetString(name));
  return text ? text : "";
}

}  // namespace

// Each shader makes its own uniform table and makes sure the exit hook is registered.
TGLShader::TGLShader() : uniforms_(std::make_unique<UniformTable>()) { WatchForTheEnd(); }

TGLShader::~TGLShader() { DeleteProgram(); }

void TGLShader::DeleteProgram() {
  // Forgetting the link first makes Usable false even when the GL deletion below is skipped.
  linked_ = 0;
  uniforms_->Clear();
  // Deletion is skipped when there is no program, the process is ending, no context is current, or
  // the entry point is not loaded; ProgramObject keeps its value here, and Load sets it to -1
  // after.
  if (ProgramObject <= 0 || Ending() || !glXGetCurrentContext() || !glDeleteObjectARB) return;
  // The state module drops the handle first, so a cached "in use" never names a deleted program.
  gl_state::ForgetProgram(static_cast<GLuint>(ProgramObject));
  glDeleteObjectARB(static_cast<GLhandleARB>(ProgramObject));
}

bool TGLShader::Usable() const {
  return ProgramObject > 0 && static_cast<unsigned>(ProgramObject) == linked_;
}

void TGLShader::CreateProgram(const char* line) {
  framework::Print(line);
  InitLoader();
  RequireEntryPoints();
  // The ARB handle is stored as an int; later checks treat values below 1 as no program.
  ProgramObject = static_cast<int>(glCreateProgramObjectARB());
}

std::shared_ptr<TGLShader> TGLShader::Load(const std::string& vertex_file,
                                           const std::string& fragment_file) {
  // Old program and error state are cleared before reading, so a failed read leaves ProgramObject
  // -1, Error 0 and ErrorLine -1.
  DeleteProgram();
  ProgramObject = -1;
  Error = 0;
  ErrorShader = SHERROR_NONE;
  ErrorLine = -1;
  ErrorMessage.clear();
  std::string vertex, fragment;
  try {
    framework::Print("Loading vertex file " + vertex_file);
    vertex = framework::LoadText(vertex_file);
    framework::Print("Loading fragment file " + fragment_file);
    fragment = framework::LoadText(fragment_file);
  } catch (const framework::RuntimeError&) {
    // A file that cannot be read returns null with Error still 0; InitShaders tells this apart by
    // the null.
    return nullptr;
  }
  // Compile's result is dropped; a compile failure shows only in Error, so callers must test Error
  // after a non-null Load.
  Compile(vertex, fragment);
  return Self<TGLShader>();
}

std::shared_ptr<TGLShader> TGLShader::Compile(const std::string& vertex_text,
                                              const std::string& fragment_text) {
  // After Load, ProgramObject is -1, so a new program is created for each load.
  if (ProgramObject < 1) CreateProgram(" compile Create ProgramObject");
  const GLhandleARB program = static_cast<GLhandleARB>(ProgramObject);
  const GLhandleARB vertex = glCreateShaderObjectARB(GL_VERTEX_SHADER_ARB);
  const GLhandleARB fragment = glCreateShaderObjectARB(GL_FRAGMENT_SHADER_ARB);
  // On failure both shader objects are deleted, even the one not yet compiled, and nothing is
  // attached to the program.
  const auto fail = [&](int where) -> std::shared_ptr<TGLShader> {
    glDeleteObjectARB(vertex);
    glDeleteObjectARB(fragment);
    Error = 1;
    ErrorShader = where;
    return nullptr;
  };
  const struct {
    const char* loading;
    const char* compiling;
    const std::string& text;
    GLhandleARB object;
    int where;
  } stages[] = {
      {"loading vertex...", "compiling vertex...", vertex_text, vertex, SHERROR_VERTEX},
      {"loading fragment...", "compiling fragment...", fragment_text, fragment, SHERROR_FRAGMENT},
  };
  for (const auto& stage : stages) {
    framework::Print(stage.loading);
    LoadShader(stage.text, stage.object);
    framework::Print(stage.compiling);
    glCompileShaderARB(stage.object);
    // CheckForErrors returns -1 on failure and 0 on success, so a failed vertex stage stops before
    // the fragment is loaded.
    if (CheckForErrors(stage.object, ErrorMessage, 1)) return fail(stage.where);
  }
  glAttachObjectARB(program, vertex);
  glAttachObjectARB(program, fragment);
  // Attached objects live on with the program.
  glDeleteObjectARB(vertex);
  glDeleteObjectARB(fragment);
  Error = 0;
  framework::Print("compile ok");
  return Self<TGLShader>();
}

std::shared_ptr<TGLShader> TGLShader::link() {
  // A link without a prior Compile creates an empty program and links that.
  if (ProgramObject < 1) CreateProgram(" link Create ProgramObject");
  framework::Print("  Linking\u2026 Program=" + framework::IntToText(ProgramObject));
  glLinkProgramARB(static_cast<GLhandleARB>(ProgramObject));
  framework::Print("link 2");
  // The program's own info log is read, because the last argument 0 selects the link status.
  if (CheckForLinkErrors(static_cast<GLuint>(ProgramObject), ErrorMessage, 0)) {
    framework::Print("link 3");
    Error = 1;
    ErrorShader = SHERROR_LINK;
    // A failed link drops the uniform table and clears linked_, so Usable is false and the setters
    // refuse.
    linked_ = 0;
    uniforms_->Clear();
    return nullptr;
  }
  // Recording this handle is what Usable compares against, and the uniform table is read from the
  // linked program.
  linked_ = static_cast<unsigned>(ProgramObject);
  uniforms_->Read(linked_);
  Error = 0;
  framework::Print(" Shader linked OK");
  return Self<TGLShader>();
}

int TGLShader::InitShaders(const std::string& vertex_file, const std::string& fragment_file) {
  // A file that cannot be read, or a shader that does not compile, leaves nothing to link.
  if (!Load(vertex_file, fragment_file)) return 0;
  if (Error) {
    ErrorReport();
    return 0;
  }
  if (!link()) {
    ErrorReport();
    return 0;
  }
  return 1;
}

int TGLShader::ErrorReport() {
  // ErrorLine is -1 when no log was parsed, as after a failed read.
  const std::string line = framework::IntToText(ErrorLine);
  switch (ErrorShader) {
    case SHERROR_VERTEX: framework::Print("Error in vertex shader. Line " + line); break;
    case SHERROR_FRAGMENT: framework::Print("Error in fragment shader. Line " + line); break;
    case SHERROR_LINK:
      framework::Print("Error in linking vertex and fragment shaders. Line " + line);
      break;
    // Uniform errors, and runs with no error, print no heading, only the message line.
    default: break;
  }
  framework::Print(" - " + ErrorMessage);
  return 0;
}

int TGLShader::LoadShader(const std::string& text, unsigned shader) {
  const GLcharARB* source = text.data();
  // An explicit length is passed, so the text needs no terminating nul and may hold any bytes.
  const GLint length = static_cast<GLint>(text.size());
  glShaderSourceARB(static_cast<GLhandleARB>(shader), 1, &source, &length);
  return 0;
}

int TGLShader::CheckForErrors(unsigned object, std::string& message, int is_shader) {
  return CheckStatus(object, message, is_shader, false);
}

int TGLShader::CheckForLinkErrors(unsigned object, std::string& message, int is_shader) {
  return CheckStatus(object, message, is_shader, true);
}

int TGLShader::CheckStatus(unsigned object, std::string& message, int is_shader, bool program_log) {
  GLint status = 0;
  if (is_shader) {
    glGetShaderiv(object, GL_COMPILE_STATUS, &status);
  } else {
    glGetProgramiv(object, GL_LINK_STATUS, &status);
  }
  if (status) return 0;
  GLint length = 0;
  glGetObjectParameterivARB(object, GL_OBJECT_INFO_LOG_LENGTH_ARB, &length);
  // The buffer is sized from the driver's reported length, which counts the terminating nul.
  std::string log(static_cast<size_t>(std::max(length, 0)), '\0');
  GLsizei written = 0;
  if (length > 0) {
    if (program_log) {
      glGetProgramInfoLog(object, length, &written, log.data());
    } else {
      glGetInfoLogARB(object, length, &written, log.data());
    }
  }
  // The buffer is cut to the characters written, clamped to 0..length, so the trailing nul and any
  // unused space go.
  log.resize(static_cast<size_t>(std::clamp<GLsizei>(written, 0, std::max(length, 0))));
  // ParseLog writes the member ErrorLine directly; only the message goes through the parameter.
  ParseLog(log, ErrorLine, message);
  return -1;
}

void TGLShader::ParseLog(std::string_view log, int& line, std::string& message) {
  if (MesaError(log, line, message)) return;
  constexpr size_t kPrefix = 9;
  // Logs shorter than kPrefix, or with no ':' at or after that index, fall to the whole-log case
  // below.
  const size_t colon = log.size() < kPrefix ? std::string_view::npos : log.find(':', kPrefix);
  if (colon == std::string_view::npos) {
    line = 0;
    message = log;
    return;
  }
  // The line is read from kPrefix up to that colon; the message starts two characters after it,
  // clamped to an empty message at the log's end.
  line = LeadingInt(log.substr(kPrefix, colon - kPrefix));
  message = log.substr(std::min(colon + 2, log.size()));
}

int TGLShader::Enable() {
  // A program without an executable (or -1 or 0, which name none): GL would only raise an
  // error.
  if (Usable()) gl_state::UseProgram(static_cast<GLuint>(ProgramObject));
  return 0;
}

int TGLShader::Disable() {
  // Unbinding goes through the state module whatever this shader's state, so any program in use is
  // dropped.
  gl_state::UseProgram(0);
  return 0;
}

int TGLShader::GetUniformLocation(const std::string& name) {
  // -1 serves both for "not usable" and for "no such active uniform", and SetUniform treats both
  // as failure.
  if (!Usable() || !glGetUniformLocationARB) return -1;
  return glGetUniformLocationARB(static_cast<GLhandleARB>(ProgramObject), name.c_str());
}

// A uniform call reaches the program in use, so this one is put in use for it.
template <class Suits, class Apply>
int TGLShader::SetUniform(const std::string& name, const char* problem, Suits suits, Apply apply) {
  const GLint location = GetUniformLocation(name);
  if (location < 0 || !suits(location)) {
    Error = 1;
    ErrorShader = SHERROR_VARIABLE;
    // For the name "color" and kFloatProblem this gives "Problem Setting Uniform Var 'color'".
    ErrorMessage = problem + name + "'";
    return 0;
  }
  // The program in use beforehand is restored afterwards, so setting a uniform never changes which
  // program draws next.
  const GLuint in_use = gl_state::ProgramInUse();
  gl_state::UseProgram(static_cast<GLuint>(ProgramObject));
  apply(location);
  gl_state::RestoreProgram(in_use);
  return 1;
}

namespace {
constexpr const char* kFloatProblem = "Problem Setting Uniform Var '";
constexpr const char* kIntProblem = "Problem Setting Uniform (int) Var '";
constexpr const char* kArrayProblem = "Problem Setting Uniform Float Array Var '";
}  // namespace

int TGLShader::setUniformFloatArray1(const std::string& name, int count, const float* values) {
  // This return sets no error fields; a null pointer with count 0 or less goes on to the location
  // and type checks.
  if (!values && count > 0) return 0;  // nothing to read the values from
  return SetUniform(
      name, kArrayProblem, [&](GLint at) { return uniforms_->TakesFloats(at, 1, count); },
      [&](GLint at) { glUniform1fv(at, count, values); });
}

int TGLShader::setUniformMatrix4(const std::string& name, int count, int transpose,
                                 const float* values) {
  if (!values && count > 0) return 0;
  // Only the low byte counts: transpose 256 gives GL_FALSE.
  const auto flag = static_cast<GLboolean>(transpose & 0xFF);
  return SetUniform(
      name, kArrayProblem, [&](GLint at) { return uniforms_->TakesMatrix4(at, count); },
      [&](GLint at) { glUniformMatrix4fv(at, count, flag, values); });
}

int TGLShader::setUniformFloat1(const std::string& name, float v0) {
  return SetUniform(
      name, kFloatProblem, [&](GLint at) { return uniforms_->TakesFloats(at, 1); },
      [&](GLint at) { glUniform1fARB(at, v0); });
}

int TGLShader::setUniformFloat2(const std::string& name, float v0, float v1) {
  return SetUniform(
      name, kFloatProblem, [&](GLint at) { return uniforms_->TakesFloats(at, 2); },
      [&](GLint at) { glUniform2fARB(at, v0, v1); });
}

int TGLShader::setUniformFloat3(const std::string& name, float v0, float v1, float v2) {
  return SetUniform(
      name, kFloatProblem, [&](GLint at) { return uniforms_->TakesFloats(at, 3); },
      [&](GLint at) { glUniform3fARB(at, v0, v1, v2); });
}

int TGLShader::setUniformFloat4(const std::string& name, float v0, float v1, float v2, float v3) {
  return SetUniform(
      name, kFloatProblem, [&](GLint at) { return uniforms_->TakesFloats(at, 4); },
      [&](GLint at) { glUniform4fARB(at, v0, v1, v2, v3); });
}

int TGLShader::setUniformInt1(const std::string& name, int v0) {
  // The int setters pass their values to the table's check as well as the count, where the float
  // setters pass only the count.
  const int v[1] = {v0};
  return SetUniform(
      name, kIntProblem, [&](GLint at) { return uniforms_->TakesInts(at, 1, v); },
      [&](GLint at) { glUniform1iARB(at, v0); });
}

int TGLShader::setUniformInt2(const std::string& name, int v0, int v1) {
  const int v[2] = {v0, v1};
  return SetUniform(
      name, kIntProblem, [&](GLint at) { return uniforms_->TakesInts(at, 2, v); },
      [&](GLint at) { glUniform2iARB(at, v0, v1); });
}

int TGLShader::setUniformInt3(const std::string& name, int v0, int v1, int v2) {
  const int v[3] = {v0, v1, v2};
  return SetUniform(
      name, kIntProblem, [&](GLint at) { return uniforms_->TakesInts(at, 3, v); },
      [&](GLint at) { glUniform3iARB(at, v0, v1, v2); });
}

int TGLShader::setUniformInt4(const std::string& name, int v0, int v1, int v2, int v3) {
  const int v[4] = {v0, v1, v2, v3};
  return SetUniform(
      name, kIntProblem, [&](GLint at) { return uniforms_->TakesInts(at, 4, v); },
      [&](GLint at) { glUniform4iARB(at, v0, v1, v2, v3); });
}

int TGLShader::CheckCompability() {
  return CheckCompabilityOf(GlText(GL_EXTENSIONS), GlText(GL_VERSION));
}

int TGLShader::CheckCompabilityOf(std::string_view extensions, std::string_view version) {
  const auto has = [&](std::string_view name) {
    return extensions.find(name) != std::string_view::npos;
  };
  if (has("GL_ARB_shader_objects") && has("GL_ARB_vertex_shader") &&
      has("GL_ARB_fragment_shader")) {
    return 1;
  }
  // The first three characters lose their dots and are read as a number: "2.1 Mesa" gives 21,
  // above 19, so 1; "1.5" gives 15, so 0. The extension test above is tried first.
  std::string number(version.substr(0, 3));
  number.erase(std::remove(number.begin(), number.end(), '.'), number.end());
  return LeadingInt(number) > 19 ? 1 : 0;
}

}  // namespace api
