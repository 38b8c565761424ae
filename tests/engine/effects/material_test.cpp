/*
 * Checks that Material::LoadMaterial cuts a PNG strip of equal frames into the slices of one 3D
 * texture, read left to right and top to bottom. Each test writes its strip into its own fresh
 * directory, loads it, and reads the texture back with Slices to compare texels against
 * BlockColour. Frames that do not fit the image, non-positive frame sizes and strips beyond
 * GL_MAX_3D_TEXTURE_SIZE leave a material with no frames, and a missing file gives an empty one.
 * The last two tests bind the material to a shader and check the texture coordinate array it sets
 * up and the slice a program samples.
 */
#include "engine/effects/material.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/effects/shader.h"
#include "shader_fixture.h"

namespace {

namespace fs = std::filesystem;
using Colour = std::array<uint8_t, 4>;
using shadertest::kPassVertex;
using shadertest::ShaderGlTest;

// Gives each frame a distinct colour so a slice shows which frame it came from: k = 5 gives (120,
// 125, 9, 255), since 5 * 53 = 265 wraps to 9.
Colour BlockColour(int k) {
  return Colour{static_cast<uint8_t>(20 * (k + 1)), static_cast<uint8_t>(250 - 25 * k),
                static_cast<uint8_t>((k * 53) % 256), 255};
}

class MaterialGlTest : public ShaderGlTest {
 protected:
  // The directory is removed before it is made, so no file from an earlier run of the same test is
  // found.
  void SetUp() override {
    ShaderGlTest::SetUp();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::path(SCENE3D_TEST_OUTPUT_DIR) / "material" / info->name();
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }

  // blocks_x x blocks_y frames of 64 x 64; frame k (left to right, top to bottom) has
  // BlockColour(k).
  std::string WriteStrip(int blocks_x, int blocks_y) const {
    const int w = blocks_x * 64, h = blocks_y * 64;
    // Image row y is stored at row h - 1 - y, so the top row of frames 0 to 3 lands in the
    // buffer's last rows.
    std::vector<uint8_t> bottom_up(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const Colour c = BlockColour(x / 64 + (y / 64) * blocks_x);
        std::copy(c.begin(), c.end(), &bottom_up[(static_cast<size_t>(h - 1 - y) * w + x) * 4]);
      }
    }
    const std::string path = (dir_ / "strip.png").string();
    EXPECT_TRUE(testsupport::WritePng(path, bottom_up, w, h));
    return path;
  }

  // Reads level 0 of the material's 3D texture whole, reporting its depth through the out
  // parameter.
  static std::vector<uint8_t> Slices(const Material& m, int* depth) {
    glBindTexture(GL_TEXTURE_3D, static_cast<GLuint>(m.texture));
    GLint d = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_3D, 0, GL_TEXTURE_DEPTH, &d);
    *depth = d;
    // A negative depth is clamped to zero, so the buffer then stays empty.
    std::vector<uint8_t> texels(static_cast<size_t>(m.width) * m.height * 4 * std::max(d, 0));
    // A pack alignment of 1 keeps the rows tightly packed, so each slice is exactly width * height
    // * 4 bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // With no frames there is nothing to read, so the read is skipped and an empty vector comes
    // back.
    if (!texels.empty()) glGetTexImage(GL_TEXTURE_3D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    return texels;
  }

  fs::path dir_;
};

// 256 pixels of 64-pixel frames hold 4 per row: frame 5 is the second of the second row.
TEST_F(MaterialGlTest, StripIsCutIntoSlicesFrameAfterFrame) {
  // The flag 4 registered here for "strip" shows up in the material's flags next to the 16 passed
  // in, and the filter is cleared at the end so later tests do not see it.
  Texture::AddTextureFilter("strip", 4);
  // The arguments are the path, flags 16, 64 x 64 frames, first frame 3 and six frames.
  Material* m = Material::LoadMaterial(WriteStrip(4, 2), 16, 64, 64, 3, 6);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->width, 64);
  EXPECT_EQ(m->height, 64);
  EXPECT_EQ(m->no_frames, 6);
  EXPECT_EQ(m->flags, 16 | 4);
  EXPECT_EQ(m->blend, 2);
  EXPECT_EQ(m->cube_mode, 1);
  // Loading a material adds nothing to the texture list.
  EXPECT_TRUE(Texture::tex_list.empty());
  int depth = 0;
  const std::vector<uint8_t> texels = Slices(*m, &depth);
  ASSERT_EQ(depth, 6);
  const size_t slice = 64 * 64 * 4;
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE("slice " + std::to_string(i));
    const Colour want = BlockColour(i);  // first_frame has no effect
    // Each slice is probed at its first texel, its last texel and the texel at column 17 of row
    // 32.
    for (const size_t at : {size_t{0}, slice - 4, (32 * 64 + 17) * size_t{4}}) {
      EXPECT_EQ(Colour({texels[slice * i + at], texels[slice * i + at + 1],
                        texels[slice * i + at + 2], texels[slice * i + at + 3]}),
                want);
    }
  }
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
  Texture::ClearTextureFilters();
}

struct ShortStripCase {
  const char* what;
  int frame_width, frame_height, frames;
  int made;
};

TEST_F(MaterialGlTest, FramesThatDoNotFitAreNotMade) {
  // The 256 x 128 strip holds 4 x 2 = 8 frames of 64 x 64.
  const std::string strip = WriteStrip(4, 2);  // 256 x 128
  // Twelve frames asked of an eight-frame strip make eight, while a frame bigger than the image or
  // a non-positive size or count makes none.
  const ShortStripCase cases[] = {
      {"frames wider than the image", 300, 64, 4, 0},
      {"too few rows", 64, 64, 12, 8},
      {"frames taller than the image", 64, 200, 2, 0},
      {"zero width", 0, 64, 2, 0},
      {"negative height", 64, -64, 2, 0},
      {"no frames asked", 64, 64, 0, 0},
  };
  for (const ShortStripCase& c : cases) {
    SCOPED_TRACE(c.what);
    Material* m = Material::LoadMaterial(strip, 0, c.frame_width, c.frame_height, 0, c.frames);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->no_frames, c.made);
    int depth = 0;
    Slices(*m, &depth);
    EXPECT_EQ(depth, c.made);
    EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
    // Each case frees its texture, so the next load does not find it still bound.
    m->FreeTexture();
  }
}

// The context's 3D texture size bounds a frame's width and height and the number of frames;
// a strip past it is an undecodable file, not a GL error.
TEST_F(MaterialGlTest, StripsPastTheContexts3dTextureSizeGiveNoFrames) {
  GLint limit = 0;
  glGetIntegerv(GL_MAX_3D_TEXTURE_SIZE, &limit);
  ASSERT_GT(limit, 0);
  struct Case {
    const char* what;
    int image_width, image_height, frame_width, frame_height, frames;
    int made;
  };
  // A column one texel wide holds limit frames of 1 x 1 when it is limit tall; one row more asks
  // for limit + 1 slices, and a frame one texel past the limit in either direction also makes
  // nothing.
  const Case cases[] = {
      {"frames at the limit", 1, limit, 1, 1, limit, limit},
      {"one frame too many", 1, limit + 1, 1, 1, limit + 1, 0},
      {"a frame too wide", limit + 1, 1, limit + 1, 1, 1, 0},
      {"a frame too tall", 1, limit + 1, 1, limit + 1, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = (dir_ / "strip.png").string();
    // Every channel of every pixel is 200; only the image's size matters here.
    const std::vector<uint8_t> pixels(static_cast<size_t>(c.image_width) * c.image_height * 4, 200);
    ASSERT_TRUE(testsupport::WritePng(path, pixels, c.image_width, c.image_height));
    Material* m = Material::LoadMaterial(path, 0, c.frame_width, c.frame_height, 0, c.frames);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->no_frames, c.made);
    // A material without frames reports zero width and height, not the frame size asked for.
    EXPECT_EQ(m->width, c.made ? c.frame_width : 0);
    EXPECT_EQ(m->height, c.made ? c.frame_height : 0);
    int depth = 0;
    Slices(*m, &depth);
    EXPECT_EQ(depth, c.made);
    EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
    m->FreeTexture();
  }
}

TEST_F(MaterialGlTest, MissingImageGivesAnEmptyMaterial) {
  // The file is never written, and SetUp emptied the directory, so the load cannot find it.
  const std::string path = (dir_ / "absent.png").string();
  ::testing::internal::CaptureStdout();
  Material* m = Material::LoadMaterial(path, 0, 64, 64, 0, 4);
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Error: Can't Find Document File '" + path + "'"), std::string::npos);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->no_frames, 0);
  EXPECT_EQ(m->file, "");
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Set 1 holds three floats per vertex once UpdateTexCoords has run; the buffer object holds
// only two, so the coordinates come from client memory with the array's own stride.
TEST_F(MaterialGlTest, MaterialCoordinatesUseTheStrideTheArrayHas) {
  Shader* shader = Make(kPassVertex,
                        "uniform sampler3D m;\n"
                        "void main(){ gl_FragColor = texture3D(m, gl_TexCoord[0].xyz); }\n");
  Material* m = Material::LoadMaterial(WriteStrip(4, 2), 0, 64, 64, 0, 6);
  shader->ShaderMaterial(m, "m", 0);
  Surface* quad = QuadSurface();
  // The first pass uses the two-component set in the buffer object; the second runs
  // UpdateTexCoords first, so set 1 has three components per vertex.
  for (const bool three : {false, true}) {
    SCOPED_TRACE(three ? "u, v, w" : "u, v");
    if (three) quad->UpdateTexCoords();
    quad->UpdateVBO();
    glEnableClientState(GL_VERTEX_ARRAY);
    // The vertex positions come from client memory, so the vertex array is enabled by hand before
    // TurnOn.
    glVertexPointer(3, GL_FLOAT, 0, quad->vert_coords.data());
    shader->TurnOn(Matrix(), quad);
    GLint size = 0, stride = 0, buffer = -1;
    glGetIntegerv(GL_TEXTURE_COORD_ARRAY_SIZE, &size);
    glGetIntegerv(GL_TEXTURE_COORD_ARRAY_STRIDE, &stride);
    glGetIntegerv(GL_TEXTURE_COORD_ARRAY_BUFFER_BINDING, &buffer);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_3D));
    EXPECT_EQ(size, three ? 3 : 2);
    // 12 bytes is three floats per vertex and 8 bytes is two.
    EXPECT_EQ(stride, three ? 12 : 8);
    // A binding of 0 means the coordinates are read from client memory rather than from the quad's
    // third buffer object.
    EXPECT_EQ(buffer, three ? 0 : quad->vbo_id[2]);
    shader->TurnOff();
    EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
  }
}

// An r of 5.5 / 6 is the centre of slice 5 of 6, so the quad's centre pixel must show
// BlockColour(5), within 3 per channel.
TEST_F(MaterialGlTest, ProgramSamplesTheSliceItAsksFor) {
  Shader* shader = Make(kPassVertex,
                        "uniform sampler3D m;\n"
                        "void main(){ gl_FragColor = texture3D(m, vec3(0.5, 0.5, 5.5 / 6.0)); }\n");
  Material* m = Material::LoadMaterial(WriteStrip(4, 2), 0, 64, 64, 0, 6);
  shader->ShaderMaterial(m, "m", 0);
  DrawSurface(*shader, *QuadSurface());
  const Colour c = BlockColour(5);
  EXPECT_TRUE(testsupport::ColourNear(testsupport::PixelAt(64, 64), {c[0], c[1], c[2], 255}, 3));
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
