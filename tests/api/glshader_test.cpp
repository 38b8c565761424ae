#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "api/t_glshader.h"
#include "engine/core/render/gl_state.h"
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
  for (const auto& c : cases) {
    int line = -1;
    std::string message = "stale";
    TGLShader::ParseLog(c.log, line, message);
    EXPECT_EQ(line, c.line) << c.log;
    EXPECT_EQ(message, c.message) << c.log;
  }
}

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

constexpr const char* kVertex = "void main() {\n  gl_Position = gl_Vertex;\n}\n";
constexpr const char* kFragment =
    "uniform vec4 colour;\nvoid main() {\n  gl_FragColor = colour;\n}\n";

class GlShaderGlTest : public testsupport::GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    if (HasFatalFailure()) return;
    gl_state::ForgetAll();
  }
  void TearDown() override {
    gl_state::UseProgram(0);
    gl_state::ForgetAll();
    GlTest::TearDown();
  }

  // A shader file in the test output directory.
  static std::string File(const std::string& name, const std::string& text) {
    const std::string path = std::string(SCENE3D_TEST_OUTPUT_DIR) + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  static std::shared_ptr<TGLShader> Shader() { return std::make_shared<TGLShader>(); }

  // The shader's result and what it printed.
  template <class Call>
  static std::string Printed(Call call) {
    testing::internal::CaptureStdout();
    call();
    return testing::internal::GetCapturedStdout();
  }
};

TEST_F(GlShaderGlTest, AMissingVertexFileGivesTheNullObjectAndStopsThere) {
  const auto shader = Shader();
  const std::string fragment = File("missing-case.frag", kFragment);
  std::shared_ptr<TGLShader> loaded = shader;
  const std::string out =
      Printed([&] { loaded = shader->Load("/no/such/dir/none.vert", fragment); });
  EXPECT_EQ(loaded, nullptr);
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
  EXPECT_EQ(out, "Loading vertex file " + vertex + "\nLoading fragment file " + fragment +
                     "\n compile Create ProgramObject\nloading vertex...\ncompiling vertex...\n"
                     "loading fragment...\ncompiling fragment...\ncompile ok\n"
                     "  Linking\u2026 Program=" +
                     program + "\nlink 2\n Shader linked OK\n");

  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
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
  EXPECT_EQ(shader->GetUniformLocation("nothing"), -1);
  EXPECT_GE(shader->GetUniformLocation("colour"), 0);
  EXPECT_EQ(shader->setUniformFloat4("colour", 1, 1, 1, 1), 1);
  shader->Disable();
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GlShaderGlTest, AReloadDeletesTheProgramBefore) {
  const auto shader = Shader();
  const std::string vertex = File("reload.vert", kVertex);
  const std::string fragment = File("reload.frag", kFragment);
  ASSERT_EQ(shader->InitShaders(vertex, fragment), 1);
  const auto first = static_cast<GLuint>(shader->ProgramObject);
  ASSERT_TRUE(glIsProgram(first));
  ASSERT_EQ(shader->InitShaders(vertex, fragment), 1);
  EXPECT_FALSE(glIsProgram(first));
  EXPECT_TRUE(glIsProgram(static_cast<GLuint>(shader->ProgramObject)));
}

TEST_F(GlShaderGlTest, TheProgramEndsWithTheObjectOnlyWhileAContextIsCurrent) {
  auto shader = Shader();
  ASSERT_EQ(shader->InitShaders(File("end.vert", kVertex), File("end.frag", kFragment)), 1);
  const auto program = static_cast<GLuint>(shader->ProgramObject);
  shader.reset();
  EXPECT_FALSE(glIsProgram(program));

  shader = Shader();
  ASSERT_EQ(shader->InitShaders(File("end.vert", kVertex), File("end.frag", kFragment)), 1);
  const auto kept = static_cast<GLuint>(shader->ProgramObject);
  glfwMakeContextCurrent(nullptr);
  shader.reset();  // no GL call without a context
  glfwMakeContextCurrent(gl().window());
  EXPECT_TRUE(glIsProgram(kept));
  glDeleteProgram(kept);
}

TEST_F(GlShaderGlTest, MesasContextIsCompatible) { EXPECT_EQ(TGLShader::CheckCompability(), 1); }

}  // namespace
