/*
 * Tests TGLShader, the API's wrapper around a GLSL program: how it parses driver logs, checks
 * compatibility, loads files and builds a program, stores errors, refuses uniform setters that do
 * not fit, and shares the current program with the engine's own shaders. The log and compatibility
 * tests are pure; the rest need a GL context and clear gl_state's cache around each test so no
 * recorded binding outlives it. File writes shader text to the test output directory, and Printed
 * captures what the shader prints, which several tests compare line for line. ProgramInUseGlTest
 * puts a TGLShader beside engine shaders in one rendered scene.
 */
#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "api/t_glshader.h"
#include "api/wrapper_fixture.h"
#include "engine/core/render/gl_state.h"
#include "engine/effects/program_object.h"
#include "engine/effects/shader.h"
#include "framework/stream.h"
#include "support/gl_context.h"

namespace {

using api::TGLShader;

TEST(GlShaderLogTest, TheLineAndMessageOfADriverLog) {
  const struct {
    const char* log;
    int line;
    const char* message;
  } cases[] = {
      // Nine characters of prefix, the line, ':' and a space before the text.
      {"ERROR: 0:12: 'x' : undeclared identifier", 12, "'x' : undeclared identifier"},
      {"ERROR: 0:abc: text", 0, "text"},
      // Mesa's form: source, line, column; warnings before the error are passed over.
      {"0:12(5): error: syntax error, unexpected NEW_IDENTIFIER\n", 12,
       "syntax error, unexpected NEW_IDENTIFIER"},
      {"0:2(1): warning: unused\n0:7(14): error: `oops' undeclared\n", 7, "`oops' undeclared"},
      {"x", 0, "x"},
      {"a log without a colon in it", 0, "a log without a colon in it"},
      {"ERROR: 0:", 0, "ERROR: 0:"},
      {"ERROR: 0:5:", 5, ""},
      {"", 0, ""},
  };
  // line and message start as -1 and "stale", so each case shows both are written every time, even
  // for logs with no line in them.
  for (const auto& c : cases) {
    int line = -1;
    std::string message = "stale";
    TGLShader::ParseLog(c.log, line, message);
    EXPECT_EQ(line, c.line) << c.log;
    EXPECT_EQ(message, c.message) << c.log;
  }
}

// Either all three ARB shader extensions or a version of 2.0 or more counts; two of the three
// extensions do not, and an empty version string counts as too old.
TEST(GlShaderLogTest, CompatibilityFromTheExtensionsOrTheVersion) {
  const std::string all = "GL_ARB_shader_objects GL_ARB_vertex_shader GL_ARB_fragment_shader ";
  const struct {
    std::string extensions;
    const char* version;
    int want;
  } cases[] = {
      {"", "1.5", 0},
      {"", "2.0", 1},
      {"", "4.5 (Compatibility Profile) Mesa 22.3.6", 1},
      {"GL_ARB_shader_objects GL_ARB_vertex_shader", "1.5", 0},
      {all, "1.5", 1},
      {all, "", 1},
      {"", "", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TGLShader::CheckCompabilityOf(c.extensions, c.version), c.want)
        << c.extensions << " / " << c.version;
  }
}

// The built-in gl_Vertex and gl_FragColor keep these shaders valid with no attribute or output
// setup.
constexpr const char* kVertex = "void main() {\n  gl_Position = gl_Vertex;\n}\n";
constexpr const char* kFragment =
    "uniform vec4 colour;\nvoid main() {\n  gl_FragColor = colour;\n}\n";

class GlShaderGlTest : public testsupport::GlTest {
 protected:
  // ForgetAll drops gl_state's cached bindings, so the test's first calls reach GL rather than
  // trusting a record from an earlier test.
  void SetUp() override {
    GlTest::SetUp();
    if (HasFatalFailure()) return;
    gl_state::ForgetAll();
  }
  void TearDown() override {
    // The program is unbound through gl_state, so the cache and GL agree before the cache is
    // dropped.
    gl_state::UseProgram(0);
    gl_state::ForgetAll();
    GlTest::TearDown();
  }

  // A shader file in the test output directory.
  static std::string File(const std::string& name, const std::string& text) {
    const std::string path = std::string(SCENE3D_TEST_OUTPUT_DIR) + "/" + name;
    // Binary mode writes the text byte for byte; the temporary stream closes at the end of the
    // statement, so the file is complete before its path is used.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  static std::shared_ptr<TGLShader> Shader() { return std::make_shared<TGLShader>(); }

  // The shader's result and what it printed.
  template <class Call>
  static std::string Printed(Call call) {
    // Only output printed between the two capture calls is returned.
    testing::internal::CaptureStdout();
    call();
    return testing::internal::GetCapturedStdout();
  }
};

TEST_F(GlShaderGlTest, AMissingVertexFileGivesTheNullObjectAndStopsThere) {
  const auto shader = Shader();
  const std::string fragment = File("missing-case.frag", kFragment);
  // loaded starts as the shader itself, so the null check shows that Load replaced it.
  std::shared_ptr<TGLShader> loaded = shader;
  const std::string out =
      Printed([&] { loaded = shader->Load("/no/such/dir/none.vert", fragment); });
  EXPECT_EQ(loaded, nullptr);
  // Loading stops after the vertex file: no fragment line is printed.
  EXPECT_EQ(out, "Loading vertex file /no/such/dir/none.vert\n");
  EXPECT_EQ(shader->ProgramObject, -1);
  EXPECT_EQ(shader->Error, 0);
  EXPECT_EQ(shader->ErrorShader, TGLShader::SHERROR_NONE);
  EXPECT_EQ(shader->ErrorLine, -1);
  EXPECT_EQ(shader->ErrorMessage, "");

  // Nothing to link: no empty program is made and reported as linked.
  int result = -1;
  const std::string init =
      Printed([&] { result = shader->InitShaders("/no/such/dir/none.vert", fragment); });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(init.find("Link"), std::string::npos) << init;
  EXPECT_EQ(shader->Error, 0);
  EXPECT_EQ(shader->ProgramObject, -1);
}

TEST_F(GlShaderGlTest, AMissingFragmentFileIsReadAfterTheVertexFile) {
  const auto shader = Shader();
  const std::string vertex = File("fragment-missing.vert", kVertex);
  std::shared_ptr<TGLShader> loaded = shader;
  // The vertex file is read first, so both progress lines print before the missing fragment fails
  // the load.
  const std::string out = Printed([&] { loaded = shader->Load(vertex, "/no/such.frag"); });
  EXPECT_EQ(loaded, nullptr);
  EXPECT_EQ(out, "Loading vertex file " + vertex + "\nLoading fragment file /no/such.frag\n");
}

TEST_F(GlShaderGlTest, AWorkingPairPrintsItsProgressAndDrawsTheUniformsColour) {
  const auto shader = Shader();
  const std::string vertex = File("working.vert", kVertex);
  const std::string fragment = File("working.frag", kFragment);
  int result = 0;
  const std::string out = Printed([&] { result = shader->InitShaders(vertex, fragment); });
  ASSERT_EQ(result, 1) << out;
  EXPECT_GT(shader->ProgramObject, 0);
  EXPECT_EQ(shader->Error, 0);
  const std::string program = std::to_string(shader->ProgramObject);
  // The progress text must match exactly, including the ellipsis after Linking and the program
  // number, so any change to the printed steps fails here.
  EXPECT_EQ(out, "Loading vertex file " + vertex + "\nLoading fragment file " + fragment +
                     "\n compile Create ProgramObject\nloading vertex...\ncompiling vertex...\n"
                     "loading fragment...\ncompiling fragment...\ncompile ok\n"
                     "  Linking\u2026 Program=" +
                     program + "\nlink 2\n Shader linked OK\n");

  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  // The vertex shader passes gl_Vertex straight through, so the quad below covers the view and the
  // centre pixel takes the uniform's green.
  EXPECT_EQ(shader->Enable(), 0);
  EXPECT_EQ(shader->setUniformFloat4("colour", 0.0f, 1.0f, 0.0f, 1.0f), 1);
  glBegin(GL_QUADS);
  glVertex2f(-1, -1);
  glVertex2f(1, -1);
  glVertex2f(1, 1);
  glVertex2f(-1, 1);
  glEnd();
  EXPECT_EQ(shader->Disable(), 0);
  EXPECT_TRUE(
      testsupport::ColourNear(testsupport::PixelAt(kWidth / 2, kHeight / 2), {0, 255, 0}, 2));
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GlShaderGlTest, CompileErrorsNameTheStageAndMesasLine) {
  const struct {
    const char* what;
    const char* vertex;
    const char* fragment;
    int stage;
    int line;
    const char* report;
  } cases[] = {
      {"vertex", "void main() {\n  gl_Position = gl_Vertex;\n  oops;\n}\n", kFragment,
       TGLShader::SHERROR_VERTEX, 3, "Error in vertex shader. Line 3\n"},
      {"fragment", kVertex, "void main() {\n  gl_FragColor = vec4(1.0) +;\n}\n",
       TGLShader::SHERROR_FRAGMENT, 2, "Error in fragment shader. Line 2\n"},
  };
  // Each case builds a fresh shader, so one case's error fields cannot carry into the next.
  for (const auto& c : cases) {
    const auto shader = Shader();
    const std::string vertex = File(std::string("broken-") + c.what + ".vert", c.vertex);
    const std::string fragment = File(std::string("broken-") + c.what + ".frag", c.fragment);
    int result = -1;
    const std::string out = Printed([&] { result = shader->InitShaders(vertex, fragment); });
    EXPECT_EQ(result, 0) << c.what;
    EXPECT_EQ(shader->Error, 1) << c.what;
    EXPECT_EQ(shader->ErrorShader, c.stage) << c.what;
    EXPECT_EQ(shader->ErrorLine, c.line) << c.what;
    EXPECT_FALSE(shader->ErrorMessage.empty()) << c.what;
    // The printed report is the stage line, then " - ", then the stored message, so print and
    // field must agree.
    EXPECT_NE(out.find(std::string(c.report) + " - " + shader->ErrorMessage + "\n"),
              std::string::npos)
        << out;
    // A failed compile is not linked, and the error fields stay.
    EXPECT_EQ(out.find("Linking"), std::string::npos) << out;
    EXPECT_EQ(out.find("compile ok"), std::string::npos) << out;
    // The program stays, with no shader object left attached or behind.
    ASSERT_GT(shader->ProgramObject, 0) << c.what;
    const auto program = static_cast<GLuint>(shader->ProgramObject);
    EXPECT_TRUE(glIsProgram(program)) << c.what;
    GLint attached = -1;
    glGetProgramiv(program, GL_ATTACHED_SHADERS, &attached);
    EXPECT_EQ(attached, 0) << c.what;
  }
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GlShaderGlTest, ALinkErrorIsReportedAsOne) {
  const auto shader = Shader();
  // helper is declared but never defined, so each stage compiles and the failure comes only at
  // link time.
  const std::string vertex = File("unlinked.vert",
                                  "void helper();\nvoid main() {\n  helper();\n  gl_Position = "
                                  "gl_Vertex;\n}\n");
  const std::string fragment = File("unlinked.frag", kFragment);
  int result = -1;
  const std::string out = Printed([&] { result = shader->InitShaders(vertex, fragment); });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(shader->Error, 1);
  EXPECT_EQ(shader->ErrorShader, TGLShader::SHERROR_LINK);
  EXPECT_NE(out.find("compile ok\n"), std::string::npos) << out;
  // A failed link prints link 3 after link 2 and then the error line in place of the success line.
  EXPECT_NE(out.find("link 2\nlink 3\nError in linking vertex and fragment shaders. Line "),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("linked OK"), std::string::npos) << out;
}

TEST_F(GlShaderGlTest, UniformNamesWithoutALocationAreKeptAsTheProblem) {
  const auto shader = Shader();
  ASSERT_EQ(shader->InitShaders(File("uniforms.vert", kVertex), File("uniforms.frag", kFragment)),
            1);
  shader->Enable();
  const float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const struct {
    const char* name;
    std::function<int()> set;
    const char* message;
  } cases[] = {
      {"setUniformInt2", [&] { return shader->setUniformInt2("nothing", 1, 2); },
       "Problem Setting Uniform (int) Var 'nothing'"},
      {"setUniformFloat3", [&] { return shader->setUniformFloat3("absent", 1, 2, 3); },
       "Problem Setting Uniform Var 'absent'"},
      {"setUniformMatrix4", [&] { return shader->setUniformMatrix4("gone", 1, 0, matrix); },
       "Problem Setting Uniform Float Array Var 'gone'"},
  };
  for (const auto& c : cases) {
    // The error fields are reset before each case so each stored problem is that case's own.
    shader->Error = 0;
    shader->ErrorShader = TGLShader::SHERROR_NONE;
    int result = -1;
    // A uniform problem is stored, not printed.
    EXPECT_EQ(Printed([&] { result = c.set(); }), "") << c.name;
    EXPECT_EQ(result, 0) << c.name;
    EXPECT_EQ(shader->Error, 1) << c.name;
    EXPECT_EQ(shader->ErrorShader, TGLShader::SHERROR_VARIABLE) << c.name;
    EXPECT_EQ(shader->ErrorMessage, c.message) << c.name;
  }
  // -1 is GL's location for a name the program lacks; the real colour uniform still sets after the
  // failures.
  EXPECT_EQ(shader->GetUniformLocation("nothing"), -1);
  EXPECT_GE(shader->GetUniformLocation("colour"), 0);
  EXPECT_EQ(shader->setUniformFloat4("colour", 1, 1, 1, 1), 1);
  shader->Disable();
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Every call that reaches the program, and what it gives when the program cannot take it.
struct ProgramCall {
  const char* name;
  std::function<int(TGLShader&)> call;
  int refused;  // the result when refused
};

std::vector<ProgramCall> ProgramCalls() {
  static const float values[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  // Each refused value is what the call gives when the program has no executable: -1 for a
  // location, 0 for the others.
  return {
      {"Enable", [](TGLShader& s) { return s.Enable(); }, 0},
      {"GetUniformLocation", [](TGLShader& s) { return s.GetUniformLocation("colour"); }, -1},
      {"setUniformFloat1", [](TGLShader& s) { return s.setUniformFloat1("colour", 1); }, 0},
      {"setUniformFloat4", [](TGLShader& s) { return s.setUniformFloat4("colour", 1, 1, 1, 1); },
       0},
      {"setUniformInt2", [](TGLShader& s) { return s.setUniformInt2("colour", 1, 1); }, 0},
      {"setUniformFloatArray1",
       [](TGLShader& s) { return s.setUniformFloatArray1("colour", 4, values); }, 0},
      {"setUniformMatrix4",
       [](TGLShader& s) { return s.setUniformMatrix4("colour", 1, 0, values); }, 0},
  };
}

// A program whose last link failed has no executable: nothing reaches it, and no call
// leaves a GL error behind.
TEST_F(GlShaderGlTest, AfterAFailedLinkEnableAndTheSettersDoNothing) {
  const std::string good_vertex = File("relink.vert", kVertex);
  const std::string fragment = File("relink.frag", kFragment);
  const std::string unlinked = File("relink-unlinked.vert",
                                    "void helper();\nvoid main() {\n  helper();\n  gl_Position = "
                                    "gl_Vertex;\n}\n");
  // Both paths end in SHERROR_LINK: a program that never linked, and one that linked and then
  // failed a relink, which leaves it without an executable as well.
  for (const bool linked_before : {false, true}) {
    SCOPED_TRACE(linked_before ? "relinked after a good link" : "never linked");
    const auto shader = Shader();
    // An ASSERT inside the lambda returns only from the lambda, so the ErrorShader check after it
    // catches a setup that never reached a failed link.
    Printed([&] {
      if (linked_before) {
        ASSERT_EQ(shader->InitShaders(good_vertex, fragment), 1);
        // Compile and link are called directly, so the failing link replaces a program that had
        // worked.
        ASSERT_TRUE(shader->Compile(framework::LoadText(unlinked), kFragment));
        ASSERT_FALSE(shader->link());
      } else {
        ASSERT_EQ(shader->InitShaders(unlinked, fragment), 0);
      }
    });
    ASSERT_EQ(shader->ErrorShader, TGLShader::SHERROR_LINK);
    for (const ProgramCall& c : ProgramCalls()) {
      SCOPED_TRACE(c.name);
      EXPECT_EQ(c.call(*shader), c.refused);
      EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
      GLint current = -1;
      // A refused Enable must not bind the broken program, so the current program stays 0.
      glGetIntegerv(GL_CURRENT_PROGRAM, &current);
      EXPECT_EQ(current, 0);
    }
  }
}

// Every uniform feeds gl_FragColor, so the compiler keeps each one active and gives it a location.
constexpr const char* kTypedFragment =
    "uniform vec4 colour; uniform float f; uniform int n; uniform sampler2D t; uniform mat4 m;\n"
    "uniform float fa[3];\n"
    "void main() { gl_FragColor = colour + vec4(f + float(n) + m[0][0] + fa[0] + fa[1] + fa[2])\n"
    "  + texture2D(t, vec2(0.5)); }\n";

// A uniform keeps its type: a setter of another type or width, or a sampler unit the context
// lacks, is refused as a name without a location is, and leaves no GL error.
TEST_F(GlShaderGlTest, ASetterThatDoesNotSuitTheUniformIsRefused) {
  const auto shader = Shader();
  ASSERT_EQ(shader->InitShaders(File("typed.vert", kVertex), File("typed.frag", kTypedFragment)),
            1);
  shader->Enable();
  static const float values[16] = {2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const struct {
    const char* name;
    std::function<int()> set;
    const char* message;  // null for one that suits
  } cases[] = {
      {"int on a float", [&] { return shader->setUniformInt1("f", 1); },
       "Problem Setting Uniform (int) Var 'f'"},
      {"two floats on a vec4", [&] { return shader->setUniformFloat2("colour", 1, 1); },
       "Problem Setting Uniform Var 'colour'"},
      {"float on an int", [&] { return shader->setUniformFloat1("n", 1); },
       "Problem Setting Uniform Var 'n'"},
      {"unit 999 on a sampler", [&] { return shader->setUniformInt1("t", 999); },
       "Problem Setting Uniform (int) Var 't'"},
      {"matrix on a float", [&] { return shader->setUniformMatrix4("f", 1, 0, values); },
       "Problem Setting Uniform Float Array Var 'f'"},
      {"three floats on one float", [&] { return shader->setUniformFloatArray1("f", 3, values); },
       "Problem Setting Uniform Float Array Var 'f'"},
      {"negative count", [&] { return shader->setUniformFloatArray1("fa", -1, values); },
       "Problem Setting Uniform Float Array Var 'fa'"},
      {"unit 3 on a sampler", [&] { return shader->setUniformInt1("t", 3); }, nullptr},
      {"matrix on a mat4", [&] { return shader->setUniformMatrix4("m", 1, 0, values); }, nullptr},
      {"three floats on an array", [&] { return shader->setUniformFloatArray1("fa", 3, values); },
       nullptr},
      {"an element of an array", [&] { return shader->setUniformFloat1("fa[2]", 5); }, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    shader->Error = 0;
    shader->ErrorShader = TGLShader::SHERROR_NONE;
    shader->ErrorMessage.clear();
    // A setter that suits gives 1 and stores nothing; a refused one gives 0 and stores the same
    // message a name without a location would.
    EXPECT_EQ(c.set(), c.message ? 0 : 1);
    EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(shader->Error, c.message ? 1 : 0);
    EXPECT_EQ(shader->ErrorMessage, c.message ? c.message : "");
  }
  // Reading back through GL shows that the accepted sampler unit and array element reached the
  // program.
  const auto program = static_cast<GLuint>(shader->ProgramObject);
  GLint unit = -1;
  glGetUniformiv(program, glGetUniformLocation(program, "t"), &unit);
  EXPECT_EQ(unit, 3);
  GLfloat element = 0;
  glGetUniformfv(program, glGetUniformLocation(program, "fa[2]"), &element);
  EXPECT_EQ(element, 5);
  shader->Disable();
}

// A setter sets its own program's uniform, whichever program is in use (or none), and leaves
// that one in use.
TEST_F(GlShaderGlTest, ASetterReachesItsOwnProgramWhateverIsInUse) {
  const auto mine = Shader();
  const auto other = Shader();
  ASSERT_EQ(mine->InitShaders(File("mine.vert", kVertex), File("mine.frag", kFragment)), 1);
  ASSERT_EQ(other->InitShaders(File("other.vert", kVertex), File("other.frag", kFragment)), 1);
  // Reads the uniform straight from GL, whichever program is in use.
  const auto colour_of = [](const TGLShader& s) {
    const auto program = static_cast<GLuint>(s.ProgramObject);
    std::array<GLfloat, 4> c{};
    glGetUniformfv(program, glGetUniformLocation(program, "colour"), c.data());
    return c;
  };
  for (const bool other_in_use : {false, true}) {
    SCOPED_TRACE(other_in_use ? "another program in use" : "no program in use");
    if (other_in_use) other->Enable();
    const float v = other_in_use ? 0.5f : 0.25f;
    // The setter must reach mine's program without leaving it current.
    EXPECT_EQ(mine->setUniformFloat4("colour", v, v, v, 1), 1);
    EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(colour_of(*mine), (std::array<GLfloat, 4>{v, v, v, 1}));
    // other's colour was never set, so it keeps GL's initial zero.
    EXPECT_EQ(colour_of(*other), (std::array<GLfloat, 4>{0, 0, 0, 0}));
    GLint current = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(current, other_in_use ? other->ProgramObject : 0);
  }
  other->Disable();
}

TEST_F(GlShaderGlTest, AReloadDeletesTheProgramBefore) {
  const auto shader = Shader();
  const std::string vertex = File("reload.vert", kVertex);
  const std::string fragment = File("reload.frag", kFragment);
  ASSERT_EQ(shader->InitShaders(vertex, fragment), 1);
  const auto first = static_cast<GLuint>(shader->ProgramObject);
  ASSERT_TRUE(glIsProgram(first));
  ASSERT_EQ(shader->InitShaders(vertex, fragment), 1);
  // The second InitShaders deletes the first program before it makes a new one, so the old name is
  // no longer a program.
  EXPECT_FALSE(glIsProgram(first));
  EXPECT_TRUE(glIsProgram(static_cast<GLuint>(shader->ProgramObject)));
}

TEST_F(GlShaderGlTest, TheProgramEndsWithTheObjectOnlyWhileAContextIsCurrent) {
  auto shader = Shader();
  ASSERT_EQ(shader->InitShaders(File("end.vert", kVertex), File("end.frag", kFragment)), 1);
  const auto program = static_cast<GLuint>(shader->ProgramObject);
  // Dropping the last reference deletes the program while the context is current.
  shader.reset();
  EXPECT_FALSE(glIsProgram(program));

  shader = Shader();
  ASSERT_EQ(shader->InitShaders(File("end.vert", kVertex), File("end.frag", kFragment)), 1);
  const auto kept = static_cast<GLuint>(shader->ProgramObject);
  // With no current context the object ends without touching GL, so its program is still there
  // once the context is back.
  glfwMakeContextCurrent(nullptr);
  shader.reset();  // no GL call without a context
  glfwMakeContextCurrent(gl().window());
  EXPECT_TRUE(glIsProgram(kept));
  // The kept program is deleted by hand so it does not outlive the test.
  glDeleteProgram(kept);
}

// The test context must pass the version rule of CheckCompabilityOf.
TEST_F(GlShaderGlTest, MesasContextIsCompatible) { EXPECT_EQ(TGLShader::CheckCompability(), 1); }

// A TGLShader and the engine's shaders change one program in use: neither may take the other's
// record of it for the truth.
class ProgramInUseGlTest : public apitest::WrapperGlTest {
 protected:
  // Both engine shaders share sources and the uniform k; the ambient one draws the cube. The
  // TGLShader is compiled and linked with its progress lines captured, and each program's k stays
  // at GL's initial 0 until set.
  void SetUp() override {
    WrapperGlTest::SetUp();
    if (HasFatalFailure()) return;
    ambient_ = api::TShader::CreateShader("ambient", kTransformed, kRedAndK);
    other_ = api::TShader::CreateShader("other", kTransformed, kRedAndK);
    api::TShader::AmbientShader(ambient_);
    api::TCamera::CreateCamera()->CameraClsColor(0, 0, 0);
    api::TMesh::CreateCube()->PositionEntity(0, 0, 5);  // drawn with the ambient shader
    testing::internal::CaptureStdout();                 // its progress lines
    mine_->Compile(kVertex,
                   "uniform float k;\nvoid main() { gl_FragColor = vec4(0.0, k, 1.0, 1.0); }\n");
    mine_->link();
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(mine_->Error, 0);
  }
  void TearDown() override {
    // The ambient shader is unset before the shaders are freed, and the TGLShader is released
    // while the base fixture's context is still current.
    api::TShader::AmbientShader(nullptr);
    if (ambient_) ambient_->FreeShader();
    if (other_) other_->FreeShader();
    mine_.reset();
    WrapperGlTest::TearDown();
  }

  static constexpr const char* kTransformed = "void main() { gl_Position = ftransform(); }\n";
  static constexpr const char* kRedAndK =
      "uniform float k;\nvoid main() { gl_FragColor = vec4(1.0, k, 0.0, 1.0); }\n";

  static GLint InUse() { return testsupport::GlInteger(GL_CURRENT_PROGRAM); }
  static GLuint ProgramOf(const std::shared_ptr<api::TShader>& s) {
    // The engine shader's GL program name, read through its instance.
    return s->instance->program->id;
  }
  static GLfloat KOf(GLuint program) {
    GLfloat k = -1;
    glGetUniformfv(program, glGetUniformLocation(program, "k"), &k);
    return k;
  }
  static testsupport::Rgba Centre() { return testsupport::PixelAt(kWidth / 2, kHeight / 2); }

  std::shared_ptr<api::TShader> ambient_, other_;
  std::shared_ptr<TGLShader> mine_ = std::make_shared<TGLShader>();
};

// Ended after the ambient shader drew, a TGLShader leaves the next frames to it again.
TEST_F(ProgramInUseGlTest, TheAmbientShaderDrawsAgainAfterATGLShaderEnds) {
  const struct {
    const char* what;
    bool enable_first;
  } endings[] = {{"Disable", false}, {"Enable then Disable", true}};
  for (const auto& ending : endings) {
    SCOPED_TRACE(ending.what);
    api::TGlobal::RenderWorld();
    ASSERT_TRUE(testsupport::ColourNear(Centre(), {255, 0, 0, 255}, 2));
    // Red is the ambient shader's colour with k still 0.
    if (ending.enable_first) mine_->Enable();
    mine_->Disable();
    // Two frames are drawn so the ambient program must be back in use on each frame after the
    // TGLShader ends, not only the first.
    for (int frame = 0; frame < 2; ++frame) {
      api::TGlobal::RenderWorld();
      EXPECT_TRUE(testsupport::ColourNear(Centre(), {255, 0, 0, 255}, 2)) << frame;
      EXPECT_EQ(InUse(), static_cast<GLint>(ProgramOf(ambient_)));
    }
  }
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
}

// An engine setter while a TGLShader is in use writes its own program and leaves the
// TGLShader's in use, whichever engine shader it is.
TEST_F(ProgramInUseGlTest, AnEngineSetterLeavesTheTGLShaderInUse) {
  api::TGlobal::RenderWorld();  // the ambient program is in use after it
  mine_->Enable();
  const GLuint mine = static_cast<GLuint>(mine_->ProgramObject);
  const struct {
    const char* what;
    std::shared_ptr<api::TShader> shader;
    float k;
  } setters[] = {{"the ambient shader", ambient_, 0.5f}, {"another shader", other_, 0.25f}};
  for (const auto& set : setters) {
    SCOPED_TRACE(set.what);
    // SetFloat writes k into the engine shader's own program; the TGLShader's program stays
    // current and its own k stays 0.
    set.shader->SetFloat("k", set.k);
    EXPECT_EQ(InUse(), static_cast<GLint>(mine));
    EXPECT_EQ(KOf(ProgramOf(set.shader)), set.k);
    EXPECT_EQ(KOf(mine), 0);
    EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
  }
  mine_->Disable();
  api::TGlobal::RenderWorld();
  // The ambient shader's k was set to 0.5, so the cube draws as (255, 128, 0): the setting reached
  // the program the engine draws with.
  EXPECT_TRUE(testsupport::ColourNear(Centre(), {255, 128, 0, 255}, 2));
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
