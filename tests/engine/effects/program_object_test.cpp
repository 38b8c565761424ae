/*
 * Exercises ProgramObject against a live GL context. Create registers a program in program_list,
 * and each AttachVertex or AttachFragment relinks and rebuilds the variables map from the linked
 * program. SetFloat through SetFloat4 look a name up in that map to write either a uniform or an
 * attribute. The expected maps pair each active name with 1 for a uniform or 2 for an attribute,
 * and names the linker dropped never appear. FreeProgram tears down the program, its shader
 * objects and its list entry, and the fixture relies on that after each case.
 */
#include "engine/effects/program_object.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/effects/shader_object.h"
#include "support/gl_context.h"

namespace {

using VariableMap = std::map<std::string, int>;

constexpr const char* kVertexSource =
    "uniform float u_scale;\n"
    "attribute vec4 a_pos;\n"
    "varying vec4 v_col;\n"
    "void main(){ v_col = a_pos; gl_Position = a_pos * u_scale; }\n";
// Two attributes, so that one of them sits at a location other than 0 (which aliases the
// vertex position and has no current value to read back).
constexpr const char* kTwoAttributes =
    "attribute vec4 a_pos;\n"
    "attribute vec4 a_other;\n"
    "void main(){ gl_Position = a_pos + a_other; }\n";
constexpr const char* kFragmentSource =
    "uniform vec4 u_tint;\n"
    "uniform float u_unused;\n"
    "varying vec4 v_col;\n"
    "void main(){ gl_FragColor = v_col * u_tint; }\n";

class ProgramObjectGlTest : public testsupport::GlTest {
 protected:
  // FreeProgram removes the program from program_list, so taking front() on each pass ends the
  // loop. Shaders that no program holds, such as a fragment whose link failed, are still in
  // shader_object_list and need the second loop.
  void TearDown() override {
    while (!ProgramObject::program_list.empty()) ProgramObject::program_list.front()->FreeProgram();
    while (!ShaderObject::shader_object_list.empty()) {
      ShaderObject::DeleteVertex(ShaderObject::shader_object_list.front());
    }
    GlTest::TearDown();
  }
};

TEST_F(ProgramObjectGlTest, EveryAttachRelinksAndRefreshesTheVariables) {
  ProgramObject* program = ProgramObject::Create("prog");
  ASSERT_NE(program, nullptr);
  EXPECT_EQ(program->name, "prog");
  EXPECT_TRUE(program->variables.empty());
  EXPECT_EQ(ProgramObject::program_list.size(), 1);

  ShaderObject* vertex = ShaderObject::CompileVertex(kVertexSource);
  ASSERT_EQ(program->AttachVertex(vertex), 1);
  // After the vertex stage alone the map already lists its uniform and attribute; v_col is a
  // varying and never shows up.
  EXPECT_EQ(program->variables, (VariableMap{{"a_pos", 2}, {"u_scale", 1}}));

  ShaderObject* fragment = ShaderObject::CompileFragment(kFragmentSource);
  ASSERT_EQ(program->AttachFragment(fragment), 1);
  // u_unused is absent because the fragment shader never reads it, so the linker drops it.
  EXPECT_EQ(program->variables, (VariableMap{{"a_pos", 2}, {"u_scale", 1}, {"u_tint", 1}}));
  EXPECT_EQ(program->vertex_shaders, std::vector<ShaderObject*>{vertex});
  EXPECT_EQ(program->fragment_shaders, std::vector<ShaderObject*>{fragment});
  EXPECT_EQ(fragment->programs, std::vector<ProgramObject*>{program});
  EXPECT_EQ(program->linked, 1);
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ProgramObjectGlTest, FailedLinkReturnsZeroAndKeepsTheMap) {
  ProgramObject* program = ProgramObject::Create("prog");
  ASSERT_EQ(program->AttachVertex(ShaderObject::CompileVertex(kVertexSource)), 1);
  const VariableMap before = program->variables;
  // Compiles, but calls a function nobody defines.
  ShaderObject* broken =
      ShaderObject::CompileFragment("vec4 f();\nvoid main(){ gl_FragColor = f(); }\n");
  ASSERT_NE(broken, nullptr);
  // On a failed link the attach returns 0 and records nothing: neither side's list gains the
  // shader and linked drops to 0, while the map keeps the values from the last good link.
  EXPECT_EQ(program->AttachFragment(broken), 0);
  EXPECT_EQ(program->variables, before);
  EXPECT_TRUE(program->fragment_shaders.empty());
  EXPECT_TRUE(broken->programs.empty());
  EXPECT_EQ(program->linked, 0);
  // A null shader is refused with 0 rather than relinking.
  EXPECT_EQ(program->AttachVertex(nullptr), 0);
}

TEST_F(ProgramObjectGlTest, ProgramWithoutActiveVariablesHasAnEmptyMap) {
  ProgramObject* program = ProgramObject::Create("empty");
  ASSERT_EQ(
      program->AttachVertex(ShaderObject::CompileVertex("void main(){ gl_Position = vec4(0.0); }")),
      1);
  EXPECT_TRUE(program->variables.empty());
}

// Uniforms and attributes are set through the map; a name the linker dropped is ignored.
TEST_F(ProgramObjectGlTest, SetFloatWritesUniformsAndAttributesByTheirKind) {
  ProgramObject* program = ProgramObject::Create("prog");
  program->AttachVertex(ShaderObject::CompileVertex(kVertexSource));
  program->AttachFragment(ShaderObject::CompileFragment(kFragmentSource));
  ProgramObject* attributes = ProgramObject::Create("attributes");
  ASSERT_EQ(attributes->AttachVertex(ShaderObject::CompileVertex(kTwoAttributes)), 1);
  // Uniform writes go to the program in use, so it is bound first.
  glUseProgram(program->id);
  program->SetFloat4("u_tint", 0.25f, 0.5f, 0.75f, 1.0f);
  program->SetFloat("u_scale", 3.0f);
  // u_unused and the unknown name below are both missing from the map, so these calls must do
  // nothing, which the following GL error check confirms.
  program->SetFloat("u_unused", 1.0f);
  program->SetFloat2("nothing_of_that_name", 1.0f, 2.0f);
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));

  GLfloat tint[4] = {};
  glGetUniformfv(program->id, program->UniformLocation("u_tint"), tint);
  EXPECT_FLOAT_EQ(tint[0], 0.25f);
  EXPECT_FLOAT_EQ(tint[2], 0.75f);
  GLfloat scale = 0;
  glGetUniformfv(program->id, program->UniformLocation("u_scale"), &scale);
  EXPECT_FLOAT_EQ(scale, 3.0f);

  glUseProgram(attributes->id);
  // Picks whichever of the two attributes the linker did not place at location 0.
  const std::string name = attributes->AttributeLocation("a_pos") != 0 ? "a_pos" : "a_other";
  attributes->SetFloat3(name, 7.0f, 8.0f, 9.0f);
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
  GLfloat attribute[4] = {};
  glGetVertexAttribfv(static_cast<GLuint>(attributes->AttributeLocation(name)),
                      GL_CURRENT_VERTEX_ATTRIB, attribute);
  EXPECT_FLOAT_EQ(attribute[0], 7.0f);
  EXPECT_FLOAT_EQ(attribute[2], 9.0f);
  // Three values were given, and GL fills the fourth component of a vec4 attribute with 1.
  EXPECT_FLOAT_EQ(attribute[3], 1.0f);
  glUseProgram(0);
}

TEST_F(ProgramObjectGlTest, FreeingDeletesItsShaderObjects) {
  ProgramObject* program = ProgramObject::Create("prog");
  program->AttachVertex(ShaderObject::CompileVertex(kVertexSource));
  program->AttachFragment(ShaderObject::CompileFragment(kFragmentSource));
  ASSERT_EQ(ShaderObject::shader_object_list.size(), 2);
  const GLuint id = program->id;
  // Besides the program itself, FreeProgram deletes both attached shader objects and the GL
  // program, so glIsProgram on the saved id reports false.
  program->FreeProgram();
  EXPECT_EQ(ShaderObject::shader_object_list.size(), 0);
  EXPECT_EQ(ProgramObject::program_list.size(), 0);
  EXPECT_EQ(glIsProgram(id), GL_FALSE);
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
