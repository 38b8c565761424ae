// TTexture's loading paths (the engine's loader, pixmaps for alpha masks),
// its texture file helpers and its render-to-texture through the framebuffer extension.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "api/commands.h"
#include "api/wrapper_fixture.h"
#include "engine/core/texture.h"
#include "framework/pixmap.h"
#include "framework/strings.h"
#include "support/gl_context.h"
#include "support/image_files.h"

namespace {

using namespace api;
using testsupport::Rgba;

using testsupport::OutputPath;

std::string Model(const std::string& name) { return std::string(SCENE3D_MODELS_DIR) + "/" + name; }

// Writes RGBA pixels given top row first as a PNG.
void WriteImage(const std::string& path, const std::vector<Rgba>& top_first, int width,
                int height) {
  std::vector<uint8_t> rows;
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) {
      const Rgba& c = top_first[static_cast<size_t>(y * width + x)];
      rows.insert(rows.end(), {static_cast<uint8_t>(c.r), static_cast<uint8_t>(c.g),
                               static_cast<uint8_t>(c.b), static_cast<uint8_t>(c.a)});
    }
  }
  ASSERT_TRUE(testsupport::WritePng(path, rows, width, height)) << path;
}

void WriteTruncated(const std::string& from, const std::string& to, size_t count) {
  std::ifstream in(from, std::ios::binary);
  std::vector<char> bytes(count);
  in.read(bytes.data(), static_cast<std::streamsize>(count));
  std::ofstream(to, std::ios::binary | std::ios::trunc).write(bytes.data(), in.gcount());
}

// The texels of frame 0 (or the cube face of cube_face), as GL keeps them: bottom row first
// for what was uploaded top row first, i.e. row 0 is the image's top row.
std::vector<uint8_t> Texels(const std::shared_ptr<TTexture>& texture) {
  std::vector<uint8_t> texels(static_cast<size_t>(texture->width() * texture->height() * 4));
  texture->TexToBuffer(texels.data());
  return texels;
}

// Level 0's width on target of the bound texture; 0 when it has no image.
GLint StoredWidth(GLenum target) {
  GLint width = 0;
  glGetTexLevelParameteriv(target, 0, GL_TEXTURE_WIDTH, &width);
  return width;
}

Rgba TexelAt(const std::vector<uint8_t>& texels, int width, int x, int y) {
  const size_t at = static_cast<size_t>((y * width + x) * 4);
  return {texels[at], texels[at + 1], texels[at + 2], texels[at + 3]};
}

TEST(TextureFiles, Pow2SizeIsTheNextPowerOfTwoUpToTwoToThe30) {
  struct Case {
    int n, want;
  } cases[] = {{INT_MIN, 1},
               {0, 1},
               {1, 1},
               {5, 8},
               {8, 8},
               {9, 16},
               {1 << 30, 1 << 30},
               {(1 << 30) + 1, 1 << 30},
               {INT_MAX, 1 << 30}};
  for (const Case& c : cases) EXPECT_EQ(TTexture::Pow2Size(c.n), c.want) << c.n;
}

TEST(TextureFiles, FileAbsPrefixesOnlyRelativeNames) {
  EXPECT_EQ(TTexture::FileAbs("C:\\tex\\a.png"), "C:/tex/a.png");
  EXPECT_EQ(TTexture::FileAbs("/srv/tex/a.png"), "/srv/tex/a.png");
  EXPECT_EQ(TTexture::FileAbs("a.png"), framework::CurrentDir() + "/a.png");
  EXPECT_EQ(TTexture::FileAbs("sub\\a.png"), framework::CurrentDir() + "/sub/a.png");
}

TEST(TextureFiles, FileFindCutsTheNameToItsBareFileName) {
  const std::string bare = "file_find_texture.png";
  std::ofstream(bare) << "x";
  std::string present = std::filesystem::absolute(bare).string();
  EXPECT_EQ(TTexture::FileFind(present), 1);
  EXPECT_EQ(present, std::filesystem::absolute(bare).string());  // found as given: unchanged
  for (std::string name : {"C:\\maps\\" + bare, "models/maps/" + bare, "a/b\\" + bare}) {
    EXPECT_EQ(TTexture::FileFind(name), 1) << name;
    EXPECT_EQ(name, bare);
  }
  std::string missing = "models\\nowhere_to_be_found.png";
  EXPECT_EQ(TTexture::FileFind(missing), 0);
  EXPECT_EQ(missing, "nowhere_to_be_found.png");
  std::remove(bare.c_str());
}

// Rounding 8193 x 4097 up would make 16384 x 8192, twice the pixels a pixmap may hold: the
// error says so instead of a null object that fails later for another reason.
TEST(TextureFiles, AdjustPixmapPastThePixelLimitRaisesItsError) {
  auto large = framework::Pixmap::Create(8193, 4097);
  ASSERT_NE(large, nullptr);
  try {
    TTexture::AdjustPixmap(large);
    ADD_FAILURE() << "no error";
  } catch (const framework::RuntimeError& error) {
    EXPECT_STREQ(error.what(), "Pixmap of 16384 x 8192 is past the limit of 67108864 pixels");
  }
}

TEST(TextureFiles, AdjustPixmapAndApplyAlpha) {
  auto square = framework::Pixmap::Create(8, 4);
  EXPECT_EQ(TTexture::AdjustPixmap(square), square);
  auto odd = framework::Pixmap::Create(5, 3);
  auto adjusted = TTexture::AdjustPixmap(odd);
  EXPECT_EQ(adjusted->Width(), 8);
  EXPECT_EQ(adjusted->Height(), 4);
  auto rgb = framework::Pixmap::Create(2, 1, framework::PixelFormat::kRgb888);
  rgb->WritePixel(0, 0, 0x00FF0000u);
  rgb->WritePixel(1, 0, 0x00306090u);
  auto alpha = TTexture::ApplyAlpha(rgb);
  EXPECT_EQ(alpha->Format(), framework::PixelFormat::kRgba8888);
  EXPECT_EQ(alpha->ReadPixel(0, 0), 0x55FF0000u);  // 255 / 3
  EXPECT_EQ(alpha->ReadPixel(1, 0), 0x60306090u);  // (48 + 96 + 144) / 3
}

class TexturePathsGlTest : public apitest::WrapperGlTest {
 protected:
  void SetUp() override {
    WrapperGlTest::SetUp();
    TTexture::ForceExtensionPath(false);
  }
  void TearDown() override {
    TTexture::ForceExtensionPath(false);
    WrapperGlTest::TearDown();
  }
};

// The wrapper's loader and the flat one are one loader, JPEG files included: the same shared
// texture, found by the same path search (letter case, backslashes), named by its path,
// filtered by that name, read in every colour model and as a cube strip.
TEST_F(TexturePathsGlTest, TheWrapperAndTheFlatCallLoadEveryFileAlike) {
  namespace fs = std::filesystem;
  const fs::path dir = OutputPath("wrapper_loads");
  fs::remove_all(dir);
  fs::create_directories(dir);
  const auto in = [&dir](const std::string& name) { return (dir / name).string(); };
  fs::copy_file(Model("3ds/CWALL02.jpg"), in("wall.JPG"));
  using testsupport::JpegKind;
  const struct {
    const char* name;
    int width, height;
    uint8_t colour[3];
    JpegKind kind;
  } written[] = {
      {"cmyk.jpg", 64, 32, {200, 120, 40}, JpegKind::kCmyk},
      {"grey.jpeg", 16, 8, {90, 90, 90}, JpegKind::kGrey},
      {"strip.jpg", 96, 16, {0, 0, 255}, JpegKind::kRgb},
      {"arithmetic.jpg", 16, 8, {9, 9, 9}, JpegKind::kArithmetic},
  };
  for (const auto& w : written) {
    ASSERT_TRUE(testsupport::WriteJpeg(in(w.name), w.width, w.height, w.colour, w.kind));
  }
  WriteTruncated(Model("3ds/CWALL02.jpg"), in("truncated.jpg"), 200);
  WriteImage(in("wall.png"), std::vector<Rgba>(4, Rgba{10, 20, 30, 255}), 2, 2);
  std::string backslashed = in("wall.JPG");
  std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
  TextureFilter("wall", 4);

  const struct {
    std::string file;
    int flags;
    std::string name;  // as resolved
    int width, height, flags_after;
  } cases[] = {
      {in("wall.JPG"), 1, in("wall.JPG"), 800, 446, 1 | 4 | 9},
      {in("WALL.jpg"), 1, in("wall.JPG"), 800, 446, 1 | 4 | 9},
      {backslashed, 1, in("wall.JPG"), 800, 446, 1 | 4 | 9},
      {in("wall.JPG"), 2, in("wall.JPG"), 800, 446, 2 | 4 | 9},
      {in("cmyk.jpg"), 1, in("cmyk.jpg"), 64, 32, 9},
      {in("grey.jpeg"), 1, in("grey.jpeg"), 16, 8, 9},
      {in("strip.jpg"), 1 | 128, in("strip.jpg"), 16, 16, 1 | 128 | 9},
      {in("wall.png"), 1, in("wall.png"), 2, 2, 1 | 4 | 9},
      // What the engine's decoder does not read is an empty texture by either call.
      {in("arithmetic.jpg"), 1, in("arithmetic.jpg"), 0, 0, 9},
      {in("truncated.jpg"), 1, in("truncated.jpg"), 0, 0, 9},
      {in("missing.jpg"), 1, "", 0, 0, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file + " flags " + std::to_string(c.flags));
    ::testing::internal::CaptureStdout();
    const std::shared_ptr<TTexture> wrapped = TTexture::LoadTexture(c.file, c.flags);
    Texture* flat = api_LoadTexture(c.file.c_str(), c.flags);
    const std::shared_ptr<TTexture> again = TTexture::LoadTexture(c.file, c.flags);
    ::testing::internal::GetCapturedStdout();
    ASSERT_NE(wrapped, nullptr);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(wrapped->instance, flat);
    EXPECT_EQ(again->instance, flat);
    EXPECT_EQ(TextureName(wrapped), c.name);
    EXPECT_EQ(TextureWidth(wrapped), c.width);
    EXPECT_EQ(TextureHeight(wrapped), c.height);
    EXPECT_EQ(wrapped->flags(), c.flags_after);
  }
  // The CMYK file in its colours, and the strip's faces in theirs.
  const std::vector<uint8_t> cmyk = Texels(TTexture::LoadTexture(in("cmyk.jpg")));
  EXPECT_TRUE(testsupport::ColourNear(TexelAt(cmyk, 64, 32, 16), {200, 120, 40, 255}, 3));
  const std::shared_ptr<TTexture> cube = TTexture::LoadTexture(in("strip.jpg"), 1 | 128);
  for (int face = 0; face < 6; ++face) {
    SetCubeFace(cube, face);
    EXPECT_TRUE(testsupport::ColourNear(TexelAt(Texels(cube), 16, 8, 8), {0, 0, 255, 255}, 3))
        << "face " << face;
  }
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TexturePathsGlTest, LoadTextureAlphaOfMissingAndTruncatedFilesGivesTheNullObject) {
  WriteTruncated(Model("chunked/character.png"), OutputPath("truncated.png"), 60);
  const size_t textures = Texture::tex_list.size();
  EXPECT_EQ(LoadTextureAlpha(OutputPath("truncated.png"), 1, 0xFF), nullptr);
  EXPECT_EQ(LoadTextureAlpha(OutputPath("missing.png")), nullptr);
  EXPECT_EQ(Texture::tex_list.size(), textures);
  EXPECT_EQ(Classes().tex_map.size(), 0u);
}

TEST_F(TexturePathsGlTest, MaskBytesMakeAlphaUnsigned) {
  // 0xAARRGGBB: the top byte is alpha, the low byte blue.
  // 0xAARRGGBB: the top byte is alpha, the low byte blue. Four wide: GL keeps sides of powers
  // of two.
  WriteImage(OutputPath("mask.png"),
             {{200, 100, 50, 255}, {0, 0, 128, 255}, {0, 0, 0, 0}, {0, 0, 255, 128}}, 4, 1);
  struct Case {
    uint32_t mask;
    int alpha[4];
  } cases[] = {
      {0xFF000000u, {255, 255, 0, 64}},  // the whole top byte of an opaque pixel: 255, not 0
      {0x000000FFu, {9, 64, 0, 255}},    // blue 50: 50 * 50 / 255 = 9.8, truncated
      {0x00FF0000u, {156, 0, 0, 0}},     // red 200
      {0u, {255, 255, 0, 128}},          // no mask: the file's alpha
  };
  for (const Case& c : cases) {
    auto texture = LoadTextureAlpha(OutputPath("mask.png"), 1, c.mask);
    ASSERT_NE(texture, nullptr);
    const std::vector<uint8_t> texels = Texels(texture);
    for (int x = 0; x < 4; ++x) {
      EXPECT_EQ(TexelAt(texels, 4, x, 0).a, c.alpha[x]) << std::hex << c.mask << " pixel " << x;
    }
    // Colour is kept.
    EXPECT_EQ(TexelAt(texels, 4, 0, 0).r, 200);
    EXPECT_EQ(TexelAt(texels, 4, 1, 0).b, 128);
  }
}

TEST_F(TexturePathsGlTest, EveryPixelIsMaskedExactlyOnce) {
  // Twice would square the alpha once more.
  const std::string file = Model("chunked/character.png");
  auto pixmap = framework::LoadPixmap(file);
  ASSERT_NE(pixmap, nullptr);
  ASSERT_EQ(pixmap->Width(), 64);
  ASSERT_EQ(pixmap->Height(), 32);
  auto texture = LoadTextureAlpha(file, 1, 0xFF000000u);
  ASSERT_NE(texture, nullptr);
  const std::vector<uint8_t> texels = Texels(texture);
  int wrong = 0;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 64; ++x) {
      const uint32_t a = pixmap->ReadPixel(x, y) >> 24;
      const int want = static_cast<int>(static_cast<double>(a) * a * 0.003921569);
      if (TexelAt(texels, 64, x, y).a != want) ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0);
}

// A 16 x 16 image of four 8 x 8 quarters: red top left, green top right, blue bottom left,
// white bottom right.
void WriteQuarters(const std::string& path) {
  std::vector<Rgba> pixels;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      if (y < 8) {
        pixels.push_back(x < 8 ? Rgba{255, 0, 0, 255} : Rgba{0, 255, 0, 255});
      } else {
        pixels.push_back(x < 8 ? Rgba{0, 0, 255, 255} : Rgba{255, 255, 255, 255});
      }
    }
  }
  WriteImage(path, pixels, 16, 16);
}

TEST_F(TexturePathsGlTest, BothPathsPutTheSameTexelAtTheSameCorner) {
  WriteQuarters(OutputPath("quarters.png"));
  auto camera = CreateCamera();
  CameraClsColor(camera, 0, 0, 0);
  auto quad = CreateQuad();
  PositionEntity(quad, 0, 0, 2);  // half the view wide: from a quarter to three quarters
  EntityFX(quad, 1 + 16);
  const int near = kWidth * 3 / 8, far = kWidth * 5 / 8;
  const Rgba want[2][2] = {{{255, 0, 0}, {0, 255, 0}}, {{0, 0, 255}, {255, 255, 255}}};
  for (auto texture :
       {LoadTextureAlpha(OutputPath("quarters.png")), LoadTexture(OutputPath("quarters.png"))}) {
    ASSERT_NE(texture, nullptr);
    EntityTexture(quad, texture);
    RenderWorld();
    for (int row = 0; row < 2; ++row) {
      for (int column = 0; column < 2; ++column) {
        EXPECT_TRUE(testsupport::ColourNear(
            testsupport::PixelAt(column ? far : near, row ? far : near), want[row][column], 8))
            << TextureName(texture) << " row " << row << " column " << column;
      }
    }
  }
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The transfers take the frame the API gives them; the engine reads none, so every frame
// names the texture's one image.
TEST_F(TexturePathsGlTest, TransfersTakeAFrameThatNothingReads) {
  auto texture = CreateTexture(2, 2);
  const std::vector<uint8_t> in = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 9, 9, 9, 255};
  std::vector<uint8_t> out(in.size(), 0);
  BufferToTex(texture, in.data(), 0);
  texture->TexToBuffer(out.data(), 5);
  EXPECT_EQ(out, in);
  texture->BufferToTex(in.data(), 1);
  TexToBuffer(texture, out.data(), 0);
  EXPECT_EQ(out, in);
  BackBufferToTex(texture, 0);
  texture->BackBufferToTex(2);
  auto camera = CreateCamera();
  CameraToTex(texture, camera, 0);
  texture->CameraToTexEXT(camera, 3);
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A red full-bright cube ahead of a camera that clears to green.
class ExtensionPathGlTest : public TexturePathsGlTest {
 protected:
  void SetUp() override {
    TexturePathsGlTest::SetUp();
    if (HasFatalFailure()) return;
    TTexture::ForceExtensionPath(true);
    camera_ = CreateCamera();
    CameraClsColor(camera_, 0, 255, 0);
    auto cube = CreateCube();
    PositionEntity(cube, 0, 0, 5);
    EntityColor(cube, 255, 0, 0);
    EntityFX(cube, 1);
  }

  void ExpectTheCamerasPicture(const std::shared_ptr<TTexture>& texture) {
    const std::vector<uint8_t> texels = Texels(texture);
    EXPECT_TRUE(
        testsupport::ColourNear(TexelAt(texels, kWidth, kWidth / 2, kHeight / 2), {255, 0, 0}, 8));
    EXPECT_TRUE(testsupport::ColourNear(TexelAt(texels, kWidth, 1, 1), {0, 255, 0}, 8));
  }

  std::shared_ptr<TCamera> camera_;
};

TEST_F(ExtensionPathGlTest, RendersACameraIntoA2DTexture) {
  auto texture = CreateTexture(kWidth, kHeight);
  Texture* engine = texture->instance;
  CameraToTex(texture, camera_);
  ExpectTheCamerasPicture(texture);
  // The framebuffer names are the wrapper's, not the engine texture's.
  EXPECT_EQ(engine->framebuffer, nullptr);
  ASSERT_NE(texture->framebuffer.address(), nullptr);
  // Again, on the names made the first time, and the camera's depth render likewise.
  const int32_t framebuffer = texture->framebuffer();
  CameraToTex(texture, camera_);
  EXPECT_EQ(texture->framebuffer(), framebuffer);
  ExpectTheCamerasPicture(texture);
  auto depth = CreateTexture(kWidth, kHeight);
  DepthBufferToTex(depth, camera_);
  ExpectTheCamerasPicture(depth);
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Past the driver's limits the extension path makes no storage either.
TEST_F(ExtensionPathGlTest, SizesPastTheDriversLimitIsRefused) {
  const int past = testsupport::GlInteger(GL_MAX_TEXTURE_SIZE) + 1;
  for (const int flags : {0, 128}) {
    for (int how = 0; how < 3; ++how) {
      SCOPED_TRACE(testing::Message() << "flags " << flags << ", transfer " << how);
      auto texture = CreateTexture(past, flags ? past : 1, flags);
      if (how == 0) texture->CameraToTexEXT(camera_);
      if (how == 1) texture->DepthBufferToTexEXT(camera_);
      if (how == 2) texture->DepthBufferToTexEXT(nullptr);
      EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
      EXPECT_EQ(texture->framebuffer.address(), nullptr);
      glBindTexture(flags ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D,
                    static_cast<GLuint>(texture->texture()));
      EXPECT_EQ(StoredWidth(flags ? GL_TEXTURE_CUBE_MAP_NEGATIVE_X : GL_TEXTURE_2D), 0);
      FreeTexture(texture);
    }
  }
}

// Both paths give a 2D target the view's top row first, as a loaded image has its top row.
TEST_F(ExtensionPathGlTest, BothPathsGiveA2DTargetTheViewsTopRowFirst) {
  auto marker = CreateCube();
  PositionEntity(marker, 0, 3, 5);
  EntityColor(marker, 255, 255, 255);
  EntityFX(marker, 1);
  for (const bool extension : {true, false}) {
    SCOPED_TRACE(extension ? "extension path" : "engine path");
    TTexture::ForceExtensionPath(extension);
    auto texture = CreateTexture(kWidth, kHeight);
    CameraToTex(texture, camera_);
    const std::vector<uint8_t> texels = Texels(texture);
    EXPECT_TRUE(testsupport::ColourNear(TexelAt(texels, kWidth, kWidth / 2, kHeight / 8),
                                        {255, 255, 255}, 8))
        << "the marker, near the top";
    EXPECT_TRUE(testsupport::ColourNear(TexelAt(texels, kWidth, kWidth / 2, kHeight * 7 / 8),
                                        {0, 255, 0}, 8))
        << "below the cube";
    EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
    FreeTexture(texture);
  }
  TTexture::ForceExtensionPath(true);
}

TEST_F(ExtensionPathGlTest, WithoutACameraTheWindowsDepthBufferIsCopied) {
  RenderWorld();
  auto texture = CreateTexture(kWidth, kHeight);
  DepthBufferToTex(texture);
  std::vector<float> depth(static_cast<size_t>(kWidth * kHeight), -1);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
  const float centre = depth[static_cast<size_t>(kHeight / 2 * kWidth + kWidth / 2)];
  EXPECT_GT(centre, 0.0f);
  EXPECT_LT(centre, 0.99f);         // the cube
  EXPECT_FLOAT_EQ(depth[0], 1.0f);  // cleared
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ExtensionPathGlTest, RendersACameraIntoCubeFace4WhichIsMinusY) {
  auto texture = CreateTexture(kWidth, kHeight, 128);
  SetCubeFace(texture, 4);
  CameraToTex(texture, camera_);
  ExpectTheCamerasPicture(texture);
  std::vector<uint8_t> plus_y(static_cast<size_t>(kWidth * kHeight * 4), 1);
  glGetTexImage(GL_TEXTURE_CUBE_MAP_POSITIVE_Y, 0, GL_RGBA, GL_UNSIGNED_BYTE, plus_y.data());
  EXPECT_FALSE(
      testsupport::ColourNear(TexelAt(plus_y, kWidth, kWidth / 2, kHeight / 2), {255, 0, 0}, 8));
  std::vector<uint8_t> minus_y(plus_y.size(), 1);
  glGetTexImage(GL_TEXTURE_CUBE_MAP_NEGATIVE_Y, 0, GL_RGBA, GL_UNSIGNED_BYTE, minus_y.data());
  EXPECT_TRUE(
      testsupport::ColourNear(TexelAt(minus_y, kWidth, kWidth / 2, kHeight / 2), {255, 0, 0}, 8));
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
