/*
 * Checks how Shader binds textures to sampler slots. ShaderTexture records a texture, a uniform
 * name and a slot. TurnOn binds each filled slot on its texture unit and sets the sampler uniform
 * to the slot number; for units fixed-function GL can serve, it also turns on texturing state that
 * TurnOff undoes. The fixture helpers call GL directly, so each one that moves a binding or the
 * active unit returns to unit 0 and calls gl_state::Forget. Cases cover gaps between slots, slots
 * beyond the fixed-function units, shaders that gain a program late, bad slots and textures freed
 * while still named.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/texture.h"
#include "engine/effects/shader.h"
#include "shader_fixture.h"

namespace {

using shadertest::kPassVertex;
using shadertest::ShaderGlTest;

class SamplerGlTest : public ShaderGlTest {
 protected:
  // A 1 x 1 texture of one colour, nearest filtering (no mipmaps needed).
  static Texture* Solid(uint8_t r, uint8_t g, uint8_t b) {
    Texture* t = Texture::CreateTexture(1, 1, 0);
    const uint8_t pixel[4] = {r, g, b, 255};
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(t->texture));
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    glBindTexture(GL_TEXTURE_2D, 0);
    gl_state::Forget();
    return t;
  }

  // Reads which texture name is bound to GL_TEXTURE_2D on the given unit, then switches back to
  // unit 0 so later calls see the default active unit.
  static GLint BoundOnUnit(int unit) {
    glActiveTexture(GL_TEXTURE0 + unit);
    GLint name = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    glActiveTexture(GL_TEXTURE0);
    gl_state::Forget();
    return name;
  }

  // Fixed-function texturing needs both a unit and a coordinate set, so the smaller of the two
  // limits is the number of units that can take enables, environments and coordinate arrays.
  static int FixedUnits() {
    GLint units = 0, coords = 0;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
    glGetIntegerv(GL_MAX_TEXTURE_COORDS, &coords);
    return std::min(units, coords);
  }

  // A sampler uniform holds the number of the texture unit it reads, so this returns the slot the
  // shader assigned to that name.
  static GLint SamplerValue(const Shader& s, const std::string& name) {
    GLint v = -1;
    glGetUniformiv(s.program->id, glGetUniformLocation(s.program->id, name.c_str()), &v);
    return v;
  }
};

constexpr const char* kTwoSamplers =
    "uniform sampler2D first; uniform sampler2D third;\n"
    "void main(){ gl_FragColor = texture2D(first, vec2(0.5)) + texture2D(third, vec2(0.5)); }\n";

// Samplers s0 .. s4, one per slot, their colours added.
constexpr const char* kFiveSamplers =
    "uniform sampler2D s0, s1, s2, s3, s4;\n"
    "void main(){ gl_FragColor = vec4((texture2D(s0, vec2(0.5)) + texture2D(s1, vec2(0.5))\n"
    "  + texture2D(s2, vec2(0.5)) + texture2D(s3, vec2(0.5)) + texture2D(s4, vec2(0.5))).rgb, "
    "1.0); }\n";

TEST_F(SamplerGlTest, EveryFilledSlotIsBoundWhateverLiesEmptyBelowIt) {
  struct Filled {
    int slot;
    uint8_t r, g, b;
  };
  // Only the third layout starts at slot 0; the others leave empty slots below their first filled
  // one. For example, {1 green, 3 blue} expects (0, 255, 255) at the centre pixel.
  const std::vector<std::vector<Filled>> layouts = {
      {{2, 255, 0, 0}},
      {{1, 0, 255, 0}, {3, 0, 0, 255}},
      {{0, 255, 0, 0}, {2, 0, 0, 255}},
      {{4, 0, 255, 0}},
  };
  Surface* quad = QuadSurface();
  for (const std::vector<Filled>& layout : layouts) {
    SCOPED_TRACE("first filled slot " + std::to_string(layout.front().slot));
    Shader* shader = Make(kPassVertex, kFiveSamplers);
    // Empty units sample an incomplete texture, which reads as black, and the shader keeps only
    // .rgb, so the expected colour is the sum of the filled slots' colours with alpha 255.
    testsupport::Rgba want{0, 0, 0, 255};
    std::vector<Texture*> textures;
    for (const Filled& f : layout) {
      textures.push_back(Solid(f.r, f.g, f.b));
      shader->ShaderTexture(textures.back(), "s" + std::to_string(f.slot), f.slot);
      // No layout fills the same channel twice, so these sums stay within 0 to 255.
      want.r = static_cast<uint8_t>(want.r + f.r);
      want.g = static_cast<uint8_t>(want.g + f.g);
      want.b = static_cast<uint8_t>(want.b + f.b);
    }
    // Bindings and sampler values are checked between TurnOn and TurnOff; the pixel check below
    // comes from a separate DrawSurface pass.
    shader->TurnOn(Matrix(), quad);
    for (size_t k = 0; k < layout.size(); ++k) {
      EXPECT_EQ(BoundOnUnit(layout[k].slot), textures[k]->texture) << "slot " << layout[k].slot;
      EXPECT_EQ(SamplerValue(*shader, "s" + std::to_string(layout[k].slot)), layout[k].slot);
    }
    shader->TurnOff();
    DrawSurface(*shader, *quad);
    EXPECT_TRUE(testsupport::ColourNear(testsupport::PixelAt(64, 64), want, 2));
    EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
    // TurnOff left no unit it set up switched on.
    for (const Filled& f : layout) {
      glActiveTexture(GL_TEXTURE0 + f.slot);
      EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D)) << "slot " << f.slot;
    }
    // Back to unit 0 before the next layout builds its shader.
    glActiveTexture(GL_TEXTURE0);
    gl_state::Forget();
  }
}

TEST_F(SamplerGlTest, TurnOffUndoesTheFixedFunctionTexturing) {
  Shader* shader = Make(kPassVertex, kTwoSamplers);
  Texture* t = Solid(255, 0, 0);
  t->flags |= 64;  // sphere map
  // The offset of 0.5 shows up as -0.5 in m[12], the x translation of unit 0's texture matrix.
  t->PositionTexture(0.5f, 0);
  shader->ShaderTexture(t, "first", 0);
  Surface* quad = QuadSurface();
  // The client vertex array is set up as it would be for a draw.
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(3, GL_FLOAT, 0, quad->vert_coords.data());
  shader->TurnOn(Matrix(), quad);
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_GEN_S));
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
  GLint mode = 0;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  // TurnOn leaves the matrix mode on GL_TEXTURE after loading the texture matrix.
  EXPECT_EQ(mode, GL_TEXTURE);
  GLfloat m[16];
  glGetFloatv(GL_TEXTURE_MATRIX, m);
  EXPECT_FLOAT_EQ(m[12], -0.5f);
  shader->TurnOff();
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
  glMatrixMode(GL_TEXTURE);
  glGetFloatv(GL_TEXTURE_MATRIX, m);
  // After TurnOff the translation is gone from the texture matrix.
  EXPECT_FLOAT_EQ(m[12], 0);
  glMatrixMode(GL_MODELVIEW);
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Units past the fixed-function ones get no enables, environment or coordinate arrays (GL
// would refuse them), yet the program still samples their textures.
TEST_F(SamplerGlTest, SlotsBeyondTheFixedFunctionUnitsStillWorkThroughTheProgram) {
  // For example, with 4 fixed-function units the far texture goes on unit 5, and units 0 to 4 are
  // filled first so the binding loop must walk past every fixed-function slot.
  const int fixed = FixedUnits();
  const int last = fixed + 1;
  GLint sampled = 0;
  glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &sampled);
  // Unit last only exists for sampling when the combined limit exceeds it.
  if (last >= sampled) GTEST_SKIP() << "the context samples no unit past the fixed ones";
  Shader* shader = Make(kPassVertex,
                        "uniform sampler2D far;\n"
                        "void main(){ gl_FragColor = texture2D(far, vec2(0.5)); }\n");
  // The program has no s0 to s4 uniforms, so these names match nothing and the slots only occupy
  // the units below the far one.
  for (int k = 0; k < last; ++k) shader->ShaderTexture(Solid(0, 0, 0), "s" + std::to_string(k), k);
  Texture* blue = Solid(0, 0, 255);
  shader->ShaderTexture(blue, "far", last);
  Surface* quad = QuadSurface();
  DrawSurface(*shader, *quad);
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_EQ(SamplerValue(*shader, "far"), last);
  EXPECT_EQ(BoundOnUnit(last), blue->texture);
  EXPECT_TRUE(testsupport::ColourNear(testsupport::PixelAt(64, 64), {0, 0, 255, 255}, 2));
}

TEST_F(SamplerGlTest, SamplersWaitForAProgramAndBadSlotsAreIgnored) {
  // Empty sources give a shader with no program, so samplers can be recorded but not yet applied.
  Shader* shader = Make("", "");
  Texture* t = Solid(255, 0, 0);
  shader->ShaderTexture(t, "first", 0);
  // Slots -1 and kSamplerSlots fall outside 0 to kSamplerSlots - 1 and are dropped, and the null
  // texture leaves slot 1 empty.
  shader->ShaderTexture(t, "x", -1);
  shader->ShaderTexture(t, "x", Shader::kSamplerSlots);
  shader->ShaderTexture(nullptr, "x", 1);
  EXPECT_FALSE(shader->samplers[1]);
  Surface* quad = QuadSurface();
  DrawSurface(*shader, *quad);
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_EQ(shader->samplers_changed, 1);  // set once the shader has a program
  shader->AddShaderStrings(kPassVertex, kTwoSamplers);
  DrawSurface(*shader, *quad);
  // Once linked, the draw applies the recorded slot 0 texture to first and clears the flag; third
  // has no texture and samples black, so the pixel is pure red.
  EXPECT_EQ(shader->samplers_changed, 0);
  EXPECT_TRUE(testsupport::ColourNear(testsupport::PixelAt(64, 64), {255, 0, 0, 255}, 2));
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A texture freed by the application stays valid for the slot that names it.
TEST_F(SamplerGlTest, SlotKeepsAFreedTextureAlive) {
  Shader* shader = Make(kPassVertex, kTwoSamplers);
  Texture* red = Solid(255, 0, 0);
  shader->ShaderTexture(red, "first", 0);
  // After FreeTexture the slot still holds the texture, and the draw still samples red.
  red->FreeTexture();
  DrawSurface(*shader, *QuadSurface());
  EXPECT_TRUE(testsupport::ColourNear(testsupport::PixelAt(64, 64), {255, 0, 0, 255}, 2));
}

}  // namespace
