/*
 * Tests the Shader layer built on program and shader objects, using the shared fixture. It covers
 * names and id numbering, bindings read at every draw versus values set once, and failures to
 * compile or link with the fixed-function fallback. It also covers how the ambient shader decides
 * which GL program stays current between draws. Shaders come from strings or files through Make or
 * CreateShader, are drawn with DrawWith over the full-window quad, and are judged by the centre
 * pixel. Shader::current_program and next_shader_id are static and shared by every shader, so
 * tests that free a shader themselves first erase it from the fixture's list to avoid a second
 * free.
 */
#include "engine/effects/shader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "engine/effects/shader_object.h"
#include "shader_fixture.h"

namespace {

using shadertest::kPassVertex;
using shadertest::ShaderGlTest;

// The fragment's red channel is k, so a draw turns k into the centre pixel's red. For example,
// 0.25 × 255 ≈ 64, 0.5 gives about 128 and 0.75 about 191.
constexpr const char* kRedFromK =
    "uniform float k;\n"
    "void main(){ gl_FragColor = vec4(k, 0.0, 0.0, 1.0); }\n";

TEST_F(ShaderGlTest, UnnamedShadersAreNoNameAndProgramsCountOn) {
  Shader* first = Make("", "", "");
  Shader* second = Make("", "", "");
  Shader* named = Make("", "", "glow");
  EXPECT_EQ(first->name, "NoName");
  ASSERT_NE(first->program, nullptr);
  // An empty name becomes NoName for the shader, while each program name is the shader's name with
  // its id appended. Ids count 0, 1, 2 across all three shaders whether named or not, so the named
  // one's program is glow2 and next_shader_id ends at 3.
  EXPECT_EQ(first->program->name, "NoName0");
  EXPECT_EQ(second->program->name, "NoName1");
  EXPECT_EQ(named->name, "glow");
  EXPECT_EQ(named->program->name, "glow2");
  EXPECT_EQ(named->shader_id, 2);
  EXPECT_EQ(Shader::next_shader_id, 3);
}

// Ids name the ambient shader's owner: they may start again only when no shader is left.
TEST_F(ShaderGlTest, ShaderIdsStartAgainOnlyWhenNoShaderLives) {
  Shader* first = Shader::CreateShader("a");
  // With the first shader still alive the reset must not take effect, so numbering simply
  // continues.
  Shader::ResetShaderIds();
  Shader* second = Shader::CreateShader("b");
  EXPECT_EQ(second->shader_id, first->shader_id + 1);
  first->FreeShader();
  second->FreeShader();
  // Once both shaders are freed the reset does apply, so the next shader gets id 0 and its program
  // is named c0.
  Shader::ResetShaderIds();
  EXPECT_EQ(Shader::next_shader_id, 0);
  Shader* third = Shader::CreateShader("c");
  EXPECT_EQ(third->shader_id, 0);
  ASSERT_NE(third->program, nullptr);
  EXPECT_EQ(third->program->name, "c0");
  third->FreeShader();
}

TEST_F(ShaderGlTest, UseFloatIsReadAgainAtEveryDraw) {
  Shader* shader = Make(kPassVertex, kRedFromK);
  float k = 0.25f;
  // UseFloat keeps the pointer rather than the value. Changing k between draws therefore changes
  // the colour without binding again, and k must outlive every draw that reads it.
  shader->UseFloat("k", &k);
  DrawWith(*shader);
  EXPECT_NEAR(Red(), 64, 2);
  k = 0.75f;
  DrawWith(*shader);
  EXPECT_NEAR(Red(), 191, 2);
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A name bound again (once a frame, say) replaces its binding, whatever the kinds: the list
// does not grow, and the last binding is the one applied.
TEST_F(ShaderGlTest, ABindingOfANameAlreadyBoundReplacesIt) {
  Shader* shader = Make(kPassVertex, kRedFromK);
  // These are static so the capture-less lambdas below can name them, and so the pointers the Use
  // bindings keep stay valid after each lambda returns.
  static const float f = 0.25f;
  static const int i = 1;
  const struct {
    const char* what;
    int kind;
    std::function<void(Shader&)> bind;
  } kinds[] = {
      {"UseFloat", ShaderParam::kFloat1, [](Shader& s) { s.UseFloat("k", &f); }},
      {"UseFloat2", ShaderParam::kFloat2, [](Shader& s) { s.UseFloat2("k", &f, &f); }},
      {"UseFloat3", ShaderParam::kFloat3, [](Shader& s) { s.UseFloat3("k", &f, &f, &f); }},
      {"UseFloat4", ShaderParam::kFloat4, [](Shader& s) { s.UseFloat4("k", &f, &f, &f, &f); }},
      {"UseInteger", ShaderParam::kInt1, [](Shader& s) { s.UseInteger("k", &i); }},
      {"UseInteger2", ShaderParam::kInt2, [](Shader& s) { s.UseInteger2("k", &i, &i); }},
      {"UseInteger3", ShaderParam::kInt3, [](Shader& s) { s.UseInteger3("k", &i, &i, &i); }},
      {"UseInteger4", ShaderParam::kInt4, [](Shader& s) { s.UseInteger4("k", &i, &i, &i, &i); }},
      {"UseSurface", ShaderParam::kSurface, [](Shader& s) { s.UseSurface("k", nullptr, 1); }},
      {"UseMatrix", ShaderParam::kModelViewMatrix, [](Shader& s) { s.UseMatrix("k", 3); }},
  };
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.what);
    // A thousand rebinds of k still leave one entry, and its kind is the latest one. The list
    // carries over from one kind to the next, so each kind also replaces the previous kind's
    // binding.
    for (int call = 0; call < 1000; ++call) k.bind(*shader);
    ASSERT_EQ(shader->params.size(), 1u);
    EXPECT_EQ(shader->params[0].kind, k.kind);
  }
  const float first = 0.25f, later = 0.5f;
  shader->UseFloat("k", &first);
  shader->UseFloat("other", &first);
  // The second binding of k replaces the first in place, leaving only k and other. The draw then
  // reads 0.5, giving red 128.
  shader->UseFloat("k", &later);
  EXPECT_EQ(shader->params.size(), 2u);
  DrawWith(*shader);
  EXPECT_NEAR(Red(), 128, 2);
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ShaderGlTest, SetWritesOnceAndLeavesTheCurrentProgramAsItWas) {
  Shader* shader = Make(kPassVertex, kRedFromK);
  shader->SetFloat("k", 0.5f);
  // The uniform is written at once, outside any draw, yet GL_CURRENT_PROGRAM is still 0
  // afterwards.
  EXPECT_EQ(CurrentProgram(), 0);
  // Setting a name the linker dropped, or one that never existed, is ignored and raises no GL
  // error.
  shader->SetInteger("removed_by_the_linker", 3);
  shader->SetFloat2("not_in_the_map", 1, 2);
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
  DrawWith(*shader);
  // The value set once before drawing is still in the program at draw time: 0.5 gives 128.
  EXPECT_NEAR(Red(), 128, 2);
  EXPECT_EQ(CurrentProgram(), 0);
}

TEST_F(ShaderGlTest, ShaderWithoutExecutableIgnoresSetsAndDrawsFixedFunction) {
  // Empty sources leave a program with no executable. Sets and bindings are then ignored, and the
  // quad is drawn fixed-function in the current colour, green.
  Shader* empty = Make("", "");
  empty->SetFloat("k", 1);
  empty->SetInteger("k", 1);
  float k = 1;
  empty->UseFloat("k", &k);
  glColor3f(0, 1, 0);
  DrawWith(*empty);
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_TRUE(testsupport::ColourNear(testsupport::PixelAt(64, 64), {0, 255, 0, 255}, 2));
}

// The fragment shader compiles but cannot link: the program keeps no executable, so it is
// not used, as the ambient shader neither.
TEST_F(ShaderGlTest, ProgramWhoseRelinkFailedFallsBackToFixedFunction) {
  Shader* shader = Make(kPassVertex, kRedFromK);
  Shader::AmbientShader(shader);
  float k = 1;
  shader->UseFloat("k", &k);
  DrawWith(*shader);
  // After drawing the ambient shader, its program is the one recorded as current.
  ASSERT_EQ(Shader::current_program, shader->program->id);
  const int objects = ShaderObject::shader_object_list.size();
  // The new fragment declares f without defining it, so it compiles but the relink fails. The test
  // expects the refused object to be deleted and the recorded current program to drop to 0.
  shader->AddShaderStrings("", "vec4 f();\nvoid main(){ gl_FragColor = f(); }\n");
  EXPECT_EQ(ShaderObject::shader_object_list.size(), objects);  // the refused one is gone
  EXPECT_EQ(Shader::current_program, 0u);
  glColor3f(0, 1, 0);
  DrawWith(*shader);
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_EQ(CurrentProgram(), 0);
  EXPECT_TRUE(testsupport::ColourNear(testsupport::PixelAt(64, 64), {0, 255, 0, 255}, 2));
}

TEST_F(ShaderGlTest, FragmentThatFailsToCompileLeavesTheVertexShaderLinked) {
  // The broken fragment is never attached, yet the vertex shader alone still links, so linked is
  // 1.
  Shader* shader = Make(kPassVertex, "void main(){ not glsl at all; }");
  ASSERT_NE(shader->program, nullptr);
  EXPECT_EQ(shader->program->vertex_shaders.size(), 1u);
  EXPECT_TRUE(shader->program->fragment_shaders.empty());
  EXPECT_EQ(shader->program->linked, 1);
}

// A source that does not compile, or a link that fails, is said with the shader's name and
// the driver's log, and kept in errors; the shader is still made and draws with what linked.
TEST_F(ShaderGlTest, FailuresToCompileOrLinkAreSaidAndTheShaderDrawsWhatLinked) {
  constexpr const char* kBlueVertex =
      "void main(){ gl_Position = gl_Vertex; gl_FrontColor = vec4(0.0, 0.0, 1.0, 1.0); }\n";
  constexpr const char* kRed = "void main(){ gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0); }\n";
  constexpr const char* kBrokenVertex = "void main(){ gl_Position = gl_Vertex }\n";
  constexpr const char* kBrokenFragment = "void main(){ gl_FragColor = vec4(1.0) }\n";
  constexpr const char* kUnlinked = "vec4 f();\nvoid main(){ gl_FragColor = f(); }\n";
  const testsupport::Rgba red{255, 0, 0, 255}, blue{0, 0, 255, 255}, green{0, 255, 0, 255};
  const struct {
    const char* name;
    const char* vertex;
    const char* fragment;
    const char* failed;  // the stage said to have failed, or null
    testsupport::Rgba drawn;
  } cases[] = {
      {"good", kBlueVertex, kRed, nullptr, red},
      // The other stage links alone and the failed one is done by fixed function.
      {"broken vertex", kBrokenVertex, kRed, "vertex", red},
      {"broken fragment", kBlueVertex, kBrokenFragment, "fragment", blue},
      {"short fragment", kBlueVertex, "void f(){}", "fragment", blue},
      // No executable: fixed function, in the current colour.
      {"unlinked", kBlueVertex, kUnlinked, "link", green},
  };
  // Each case runs once from strings and once from files. The expected first line names the file
  // only in the file run.
  for (const bool from_files : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (from_files ? " from files" : " from texts"));
      const std::string dir = std::string(SCENE3D_TEST_OUTPUT_DIR) + "/";
      const std::string vertex_file = dir + "said.vert", fragment_file = dir + "said.frag";
      std::ofstream(vertex_file, std::ios::binary) << c.vertex;
      std::ofstream(fragment_file, std::ios::binary) << c.fragment;
      testing::internal::CaptureStdout();
      Shader* shader = Shader::CreateShader(c.name);
      // CreateShader is used rather than Make so the source can come from files. The shader is
      // pushed by hand so TearDown still frees it.
      shaders_.push_back(shader);
      if (from_files) {
        shader->AddShaderFiles(vertex_file, fragment_file);
      } else {
        shader->AddShaderStrings(c.vertex, c.fragment);
      }
      const std::string said = testing::internal::GetCapturedStdout();
      // Everything printed is also kept in errors, and the two must match in full.
      EXPECT_EQ(shader->errors, said);
      if (!c.failed) {
        EXPECT_EQ(said, "");
      } else {
        const std::string stage = c.failed;
        const std::string file = stage == "vertex" ? vertex_file : fragment_file;
        // A link failure names the shader and the stage whose joining set off the link. A compile
        // failure names the stage and the shader, plus the path when loaded from a file.
        const std::string first =
            stage == "link" ? "Error in linking shader 'unlinked' (when its fragment shader joined)"
                            : "Error in " + stage + " shader of '" + c.name + "'" +
                                  (from_files ? " (" + file + ")" : "");
        EXPECT_EQ(said.substr(0, said.find('\n')), first);
        // The driver's log (or what was refused) follows, a line each.
        const size_t log = said.find("\n - ");
        EXPECT_NE(log, std::string::npos) << said;
        EXPECT_GT(said.size(), log + 5) << said;
      }
      // With green as the current colour, the pixel shows which stages ran. Red comes from the
      // fragment shader, and blue from the vertex shader's front colour passed through
      // fixed-function fragments. Green means no program was used at all.
      glColor3f(0, 1, 0);
      DrawWith(*shader);
      EXPECT_TRUE(testsupport::ColourNear(testsupport::PixelAt(64, 64), c.drawn, 2));
      EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
    }
  }
}

TEST_F(ShaderGlTest, CurrentProgramFollowsOnlyTheAmbientShader) {
  Shader* ambient = Make(kPassVertex, kRedFromK);
  Shader* other = Make(kPassVertex, kRedFromK);
  const GLint a = static_cast<GLint>(ambient->program->id);
  const GLint b = static_cast<GLint>(other->program->id);
  Shader::AmbientShader(ambient);
  DrawWith(*ambient);
  EXPECT_EQ(CurrentProgram(), a);  // the ambient program stays on after its draw
  EXPECT_EQ(Shader::current_program, static_cast<unsigned>(a));

  // A shader that is not the ambient one holds GL only between TurnOn and TurnOff. TurnOff then
  // restores the ambient program rather than 0.
  other->TurnOn(Matrix());
  EXPECT_EQ(CurrentProgram(), b);
  other->TurnOff();
  EXPECT_EQ(CurrentProgram(), a);
  // Setting a uniform on other must not leave other's program current either.
  other->SetFloat("k", 0.5f);
  EXPECT_EQ(CurrentProgram(), a);
  EXPECT_EQ(Shader::current_program, static_cast<unsigned>(a));
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A new ambient shader takes over when it is first made current; until then the former one's
// program stays current.
TEST_F(ShaderGlTest, CurrentProgramChangesWhenTheAmbientShaderIsMadeCurrent) {
  Shader* former = Make(kPassVertex, kRedFromK);
  Shader* other = Make(kPassVertex, kRedFromK);
  Shader* next = Make(kPassVertex, kRedFromK);
  const GLint f = static_cast<GLint>(former->program->id);
  const GLint n = static_cast<GLint>(next->program->id);
  // The ambient shader is changed once through the setter and once by writing
  // Global::ambient_shader directly, and both routes must behave the same.
  for (const bool plain_write : {false, true}) {
    SCOPED_TRACE(plain_write);
    Shader::AmbientShader(former);
    DrawWith(*former);
    if (plain_write) {
      Global::ambient_shader = ShaderRef(next);
    } else {
      Shader::AmbientShader(next);
    }
    // Naming a new ambient shader, or drawing an unrelated one, leaves the former program current.
    // Only drawing next switches GL to next's program.
    EXPECT_EQ(Shader::current_program, static_cast<unsigned>(f));
    DrawWith(*other);
    EXPECT_EQ(Shader::current_program, static_cast<unsigned>(f));
    EXPECT_EQ(CurrentProgram(), f);
    DrawWith(*next);
    EXPECT_EQ(Shader::current_program, static_cast<unsigned>(n));
    EXPECT_EQ(CurrentProgram(), n);
  }
  // The former ambient shader freed while its program is still the current one.
  Shader::AmbientShader(former);
  DrawWith(*former);
  Shader::AmbientShader(next);
  // Erased from the fixture's list so TearDown does not free it a second time.
  std::erase(shaders_, former);
  former->FreeShader();
  // Freeing a shader whose program is still current clears it, even though the shader is no longer
  // ambient. Later draws of other leave GL at 0.
  EXPECT_EQ(Shader::current_program, 0u);
  EXPECT_EQ(CurrentProgram(), 0);
  DrawWith(*other);
  EXPECT_EQ(CurrentProgram(), 0);
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ShaderGlTest, CurrentProgramReturnsToZeroWhenTheAmbientShaderGoes) {
  Shader* ambient = Make(kPassVertex, kRedFromK);
  Shader* replacement = Make(kPassVertex, kRedFromK);

  // No ambient shader any more: nothing else would ever end its program.
  Shader::AmbientShader(ambient);
  DrawWith(*ambient);
  Shader::AmbientShader(nullptr);
  EXPECT_EQ(Shader::current_program, 0u);
  EXPECT_EQ(CurrentProgram(), 0);

  // Freed while ambient.
  Shader::AmbientShader(replacement);
  DrawWith(*replacement);
  ASSERT_NE(CurrentProgram(), 0);
  std::erase(shaders_, replacement);
  // A ShaderRef taken before the free must read null afterwards, as must Global::ambient_shader.
  const ShaderRef freed(replacement);
  replacement->FreeShader();
  EXPECT_EQ(Global::ambient_shader.get(), nullptr);
  EXPECT_EQ(freed.get(), nullptr);
  EXPECT_EQ(Shader::current_program, 0u);
  EXPECT_EQ(CurrentProgram(), 0);
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ShaderGlTest, FreeShaderLeavesAShaderWithoutProgramAsItIs) {
  Shader* shader = Make("", "", "bare");
  shader->program->FreeProgram();
  shader->program = nullptr;  // as when GL gives no program
  // FreeShader on a shader with no program must do nothing: a ref still resolves to it and its
  // name is kept.
  shader->FreeShader();
  EXPECT_EQ(ShaderRef(shader).get(), shader);
  EXPECT_EQ(shader->name, "bare");
  shader->program = ProgramObject::Create("again");  // so that the fixture can free it
}

TEST_F(ShaderGlTest, FreeShaderEndsItsProgramAndObjects) {
  Shader* shader = Shader::CreateShader("gone");
  shader->AddShaderStrings(kPassVertex, kRedFromK);
  const GLuint id = shader->program->id;
  // Freeing removes one program and both its objects, vertex and fragment, from the static lists.
  // Afterwards GL no longer knows the program id.
  const int programs = ProgramObject::program_list.size();
  const int objects = ShaderObject::shader_object_list.size();
  shader->FreeShader();
  EXPECT_EQ(ProgramObject::program_list.size(), programs - 1);
  EXPECT_EQ(ShaderObject::shader_object_list.size(), objects - 2);
  EXPECT_EQ(glIsProgram(id), GL_FALSE);
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
