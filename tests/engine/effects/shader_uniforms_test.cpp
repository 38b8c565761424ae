// Uniform values set as asked: every name GL resolves (array elements, structure members) is
// set, and a value of another type or width than the uniform's is refused without a GL error.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/texture.h"
#include "engine/effects/program_object.h"
#include "engine/effects/shader.h"
#include "shader_fixture.h"

namespace {

using shadertest::kPassVertex;
using shadertest::ShaderGlTest;

// Every uniform is kept active by the colour.
constexpr const char* kUniforms =
    "struct S { float f; vec3 v; };\n"
    "uniform float fa[3]; uniform int ia[3]; uniform vec2 va[2]; uniform S s; uniform S sa[2];\n"
    "uniform float f1; uniform vec2 f2; uniform vec3 f3; uniform int i1; uniform ivec3 i3;\n"
    "uniform bool b1; uniform mat4 m4; uniform sampler2D tex;\n"
    "void main(){\n"
    "  float sum = fa[0] + fa[1] + fa[2] + float(ia[0] + ia[1] + ia[2]) + va[0].x + va[1].y\n"
    "    + s.f + s.v.x + sa[0].v.y + sa[1].f + f1 + f2.x + f3.x + float(i1 + i3.x)\n"
    "    + (b1 ? 1.0 : 0.0) + m4[0][0];\n"
    "  gl_FragColor = vec4(sum) + texture2D(tex, vec2(0.5));\n"
    "}\n";

// Adds a maker for the many-uniform shader and readers that query values straight from GL rather
// than from the Shader's own state.
class UniformGlTest : public ShaderGlTest {
 protected:
  Shader* MakeUniforms() {
    Shader* s = Make(kPassVertex, kUniforms);
    // Each uniform feeds the colour so the linker keeps it. Without a link, every later location
    // lookup and read-back would be meaningless.
    EXPECT_EQ(s->program->linked, 1);
    return s;
  }

  static std::array<float, 16> Floats(const Shader& s, const std::string& name) {
    std::array<float, 16> v{};
    // Up to 16 values are read, enough for a mat4, and unread entries stay 0. The location comes
    // from the program's UniformLocation for the same name the test set.
    glGetUniformfv(s.program->id, s.program->UniformLocation(name), v.data());
    return v;
  }
  static std::array<int, 16> Ints(const Shader& s, const std::string& name) {
    std::array<int, 16> v{};
    glGetUniformiv(s.program->id, s.program->UniformLocation(name), v.data());
    return v;
  }
};

// A name and the width of its values: floats or ints.
struct NamedUniform {
  std::string name;
  // The number of values, from 1 to 4. The switches below treat any width other than 1, 2 or 3 as
  // 4.
  int width;
  bool ints;
};

// The Set and the Use operation of one width, given the values to take.
void SetValues(Shader& s, const NamedUniform& u, const float* f, const int* i) {
  const std::string& n = u.name;
  if (u.ints) {
    switch (u.width) {
      case 1: s.SetInteger(n, i[0]); break;
      case 2: s.SetInteger2(n, i[0], i[1]); break;
      case 3: s.SetInteger3(n, i[0], i[1], i[2]); break;
      default: s.SetInteger4(n, i[0], i[1], i[2], i[3]); break;
    }
    return;
  }
  switch (u.width) {
    case 1: s.SetFloat(n, f[0]); break;
    case 2: s.SetFloat2(n, f[0], f[1]); break;
    case 3: s.SetFloat3(n, f[0], f[1], f[2]); break;
    default: s.SetFloat4(n, f[0], f[1], f[2], f[3]); break;
  }
}

// Same dispatch as SetValues, but it binds pointers into the caller's arrays, so those arrays must
// live until the last TurnOn that reads them.
void UseValues(Shader& s, const NamedUniform& u, const float* f, const int* i) {
  const std::string& n = u.name;
  if (u.ints) {
    switch (u.width) {
      case 1: s.UseInteger(n, &i[0]); break;
      case 2: s.UseInteger2(n, &i[0], &i[1]); break;
      case 3: s.UseInteger3(n, &i[0], &i[1], &i[2]); break;
      default: s.UseInteger4(n, &i[0], &i[1], &i[2], &i[3]); break;
    }
    return;
  }
  switch (u.width) {
    case 1: s.UseFloat(n, &f[0]); break;
    case 2: s.UseFloat2(n, &f[0], &f[1]); break;
    case 3: s.UseFloat3(n, &f[0], &f[1], &f[2]); break;
    default: s.UseFloat4(n, &f[0], &f[1], &f[2], &f[3]); break;
  }
}

TEST_F(UniformGlTest, ElementsOfArraysAndMembersOfStructuresAreSetByTheirNames) {
  // The bare names fa and ia are included too. In GL an array's own name addresses its element 0,
  // so reading them back gives what was just set.
  const NamedUniform names[] = {
      {"fa[0]", 1, false},   {"fa[1]", 1, false}, {"fa[2]", 1, false}, {"fa", 1, false},
      {"va[1]", 2, false},   {"s.f", 1, false},   {"s.v", 3, false},   {"sa[1].f", 1, false},
      {"sa[0].v", 3, false}, {"ia[1]", 1, true},  {"ia[2]", 1, true},  {"ia", 1, true},
  };
  constexpr size_t kNames = std::size(names);
  Surface* quad = QuadSurface();
  // A fresh shader is made for each pass, so values from the Set pass cannot linger into the Use
  // pass.
  for (const bool use : {false, true}) {
    Shader* shader = MakeUniforms();
    // Each name's own values, which its Use binding reads at every later draw.
    std::array<std::array<float, 4>, kNames> f{};
    std::array<std::array<int, 4>, kNames> i{};
    for (size_t row = 0; row < kNames; ++row) {
      const NamedUniform& u = names[row];
      SCOPED_TRACE(std::string(use ? "Use " : "Set ") + u.name);
      // Row r takes values from 1 + 10r upward. For example, row 4 (va[1]) takes 41 and 42, so no
      // two names share values and a set landing on the wrong uniform would show.
      const float base = 1 + 10 * static_cast<float>(row);
      f[row] = {base, base + 1, base + 2, base + 3};
      // Int uniforms here are all of width 1, so only the first value is filled in.
      i[row] = {static_cast<int>(base), 0, 0, 0};
      if (use) {
        UseValues(*shader, u, f[row].data(), i[row].data());
        shader->TurnOn(Matrix(), quad);  // applies the bindings
        shader->TurnOff();
      } else {
        SetValues(*shader, u, f[row].data(), i[row].data());
      }
      if (u.ints) {
        EXPECT_EQ(Ints(*shader, u.name)[0], i[row][0]);
      } else {
        const std::array<float, 16> got = Floats(*shader, u.name);
        // Only the first width components are compared, since the rest of the array is unused.
        for (size_t k = 0; k < static_cast<size_t>(u.width); ++k) EXPECT_EQ(got[k], f[row][k]) << k;
      }
    }
    EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
  }
}

// What a setter is given and where it lands: refused ones leave the uniform at its start, 0.
struct SetterCase {
  const char* what;
  std::function<void(Shader&, Texture&)> set;
  std::string uniform;
  bool ints;       // read back as ints
  float want = 0;  // its first value afterwards
};

TEST_F(UniformGlTest, ASetterOfAnotherTypeOrWidthIsRefusedWithoutAGlError) {
  static const float k = 7;
  // Static so the capture-less lambdas can name them and the Use bindings' pointers stay valid.
  // 999 and -1 are sampler units the test expects refused, while 3 is one it expects accepted.
  static const int n = 7, far = 999, below = -1, unit = 3;
  const SetterCase cases[] = {
      {"SetInteger on a float", [](Shader& s, Texture&) { s.SetInteger("f1", 7); }, "f1", false},
      {"SetFloat on an int", [](Shader& s, Texture&) { s.SetFloat("i1", 7); }, "i1", true},
      {"SetFloat3 on a vec2", [](Shader& s, Texture&) { s.SetFloat3("f2", 7, 7, 7); }, "f2", false},
      {"SetFloat2 on a vec3", [](Shader& s, Texture&) { s.SetFloat2("f3", 7, 7); }, "f3", false},
      {"SetInteger2 on an ivec3", [](Shader& s, Texture&) { s.SetInteger2("i3", 7, 7); }, "i3",
       true},
      {"SetFloat4 on a mat4", [](Shader& s, Texture&) { s.SetFloat4("m4", 7, 7, 7, 7); }, "m4",
       false},
      {"SetInteger of 999 on a sampler", [](Shader& s, Texture&) { s.SetInteger("tex", 999); },
       "tex", true},
      {"SetInteger of -1 on a sampler", [](Shader& s, Texture&) { s.SetInteger("tex", -1); }, "tex",
       true},
      {"SetInteger2 on a sampler", [](Shader& s, Texture&) { s.SetInteger2("tex", 1, 1); }, "tex",
       true},
      {"SetFloat on a sampler", [](Shader& s, Texture&) { s.SetFloat("tex", 1); }, "tex", true},
      {"UseFloat on an int", [](Shader& s, Texture&) { s.UseFloat("i1", &k); }, "i1", true},
      {"UseFloat2 on a float", [](Shader& s, Texture&) { s.UseFloat2("f1", &k, &k); }, "f1", false},
      {"UseInteger on a float", [](Shader& s, Texture&) { s.UseInteger("f1", &n); }, "f1", false},
      {"UseInteger of 999 on a sampler", [](Shader& s, Texture&) { s.UseInteger("tex", &far); },
       "tex", true},
      {"UseInteger of -1 on a sampler", [](Shader& s, Texture&) { s.UseInteger("tex", &below); },
       "tex", true},
      {"UseMatrix on a float", [](Shader& s, Texture&) { s.UseMatrix("f1", 0); }, "f1", false},
      {"UseMatrix on a vec3", [](Shader& s, Texture&) { s.UseMatrix("f3", 0); }, "f3", false},
      {"ShaderTexture on a float", [](Shader& s, Texture& t) { s.ShaderTexture(&t, "f1", 3); },
       "f1", false},
      // Those that suit are set.
      {"SetInteger of 3 on a sampler", [](Shader& s, Texture&) { s.SetInteger("tex", 3); }, "tex",
       true, 3},
      {"UseInteger of 3 on a sampler", [](Shader& s, Texture&) { s.UseInteger("tex", &unit); },
       "tex", true, 3},
      {"ShaderTexture in slot 3", [](Shader& s, Texture& t) { s.ShaderTexture(&t, "tex", 3); },
       "tex", true, 3},
      {"SetFloat on a bool", [](Shader& s, Texture&) { s.SetFloat("b1", 1); }, "b1", true, 1},
      {"SetInteger on a bool", [](Shader& s, Texture&) { s.SetInteger("b1", 1); }, "b1", true, 1},
      {"UseMatrix on a mat4", [](Shader& s, Texture&) { s.UseMatrix("m4", 0); }, "m4", false, 1},
  };
  // One small texture is shared by the ShaderTexture cases and freed after the loop.
  Texture* texture = Texture::CreateTexture(1, 1, 0);
  Surface* quad = QuadSurface();
  for (const SetterCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh shader for every case, so each starts with all uniforms at 0 and a refused call
    // shows as 0.
    Shader* shader = MakeUniforms();
    c.set(*shader, *texture);
    EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR)) << "at the call";
    // Bindings are applied at each TurnOn: no draw is needed to see what they leave.
    for (int frame = 0; frame < 2; ++frame) {
      shader->TurnOn(Matrix(), quad);
      shader->TurnOff();
      EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR)) << "frame " << frame;
    }
    // Samplers and bools are read back as ints. After UseMatrix on the mat4, its first element is
    // expected to read 1.
    const float got =
        c.ints ? static_cast<float>(Ints(*shader, c.uniform)[0]) : Floats(*shader, c.uniform)[0];
    EXPECT_EQ(got, c.want);
  }
  texture->FreeTexture();
}

}  // namespace
