#include "engine/core/texture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/camera.h"
#include "engine/core/global.h"
#include "engine/core/io/data_file.h"
#include "support/gl_context.h"

namespace {

namespace fs = std::filesystem;
using Colour = std::array<uint8_t, 4>;

// Each test gets a scratch directory of its own for the images it writes.
template <class Base>
class TextureFixture : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::path(SCENE3D_TEST_OUTPUT_DIR) / "texture" / info->name();
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    DataFile::resource_directory.clear();
  }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  // Writes an image made of blocks_x x blocks_y blocks of block_w x block_h pixels; block
  // (bx, by), counted from the top-left, has colour(bx + by * blocks_x).
  std::string WriteBlocks(const std::string& name, int blocks_x, int blocks_y, int block_w,
                          int block_h) const {
    const int w = blocks_x * block_w, h = blocks_y * block_h;
    std::vector<uint8_t> bottom_up(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const Colour c = BlockColour(x / block_w + (y / block_h) * blocks_x);
        std::copy(c.begin(), c.end(), &bottom_up[(static_cast<size_t>(h - 1 - y) * w + x) * 4]);
      }
    }
    const std::string path = Path(name);
    EXPECT_TRUE(testsupport::WritePng(path, bottom_up, w, h));
    return path;
  }

  static Colour BlockColour(int k) {
    return Colour{static_cast<uint8_t>(30 * (k + 1)), static_cast<uint8_t>(255 - 20 * k),
                  static_cast<uint8_t>((k * 67) % 256), 255};
  }

  // Level `level` of a bound texture target, top row first as it was uploaded.
  static std::vector<uint8_t> ReadLevel(GLenum bind, GLuint name, GLenum target, int level,
                                        int* w = nullptr, int* h = nullptr) {
    glBindTexture(bind, name);
    GLint width = 0, height = 0;
    glGetTexLevelParameteriv(target, level, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(target, level, GL_TEXTURE_HEIGHT, &height);
    if (w) *w = width;
    if (h) *h = height;
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    if (!pixels.empty()) glGetTexImage(target, level, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
  }

  static ::testing::AssertionResult AllPixels(const std::vector<uint8_t>& pixels, Colour want) {
    if (pixels.empty()) return ::testing::AssertionFailure() << "no pixels";
    for (size_t i = 0; i < pixels.size(); i += 4) {
      for (int c = 0; c < 4; ++c) {
        if (pixels[i + c] != want[c]) {
          return ::testing::AssertionFailure() << "pixel " << i / 4 << " channel " << c << " is "
                                               << int(pixels[i + c]) << ", want " << int(want[c]);
        }
      }
    }
    return ::testing::AssertionSuccess();
  }

  fs::path dir_;
};

// Textures that reach OpenGL need a context.
class TextureGlTest : public TextureFixture<testsupport::GlTest> {
 protected:
  static GLenum TakeGlError() { return testsupport::GlTest::TakeGlError(); }
};

// No context is current: textures are made without GL names.
class TextureWithoutContextTest : public TextureFixture<::testing::Test> {};

TEST_F(TextureGlTest, LoadingSharesByFileAndFlags) {
  const std::string a = WriteBlocks("a.png", 1, 1, 8, 8);
  const std::string upper = WriteBlocks("A.png", 1, 1, 4, 4);
  Texture* first = Texture::LoadTexture(a, 1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->file, a);
  EXPECT_NE(first->texture, 0);
  EXPECT_EQ(Texture::LoadTexture(a, 1), first);
  Texture* alpha = Texture::LoadTexture(a, 2);
  EXPECT_NE(alpha, first);
  EXPECT_NE(alpha->texture, first->texture);
  Texture* other_case = Texture::LoadTexture(upper, 1);
  EXPECT_NE(other_case, first);
  EXPECT_EQ(other_case->width, 4);
  EXPECT_EQ(Texture::tex_list.size(), 3u);
  EXPECT_EQ(first->TexInList(), first);
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TextureGlTest, LoadsRealImagesOfEveryFormat) {
  struct Case {
    const char* file;
    int width, height;
  };
  const Case cases[] = {
      {"3ds/IMAGE1.jpg", 400, 300}, {"3ds/test.png", 512, 512}, {"chunked/character.png", 64, 32},
      {"md2/sydney.bmp", 308, 193}, {"x/top.tga", 256, 256},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = std::string(SCENE3D_MODELS_DIR) + "/" + c.file;
    Texture* t = Texture::LoadTexture(path, 1);
    EXPECT_EQ(t->file, path);
    EXPECT_EQ(t->width, c.width);
    EXPECT_EQ(t->height, c.height);
    EXPECT_EQ(t->no_frames, 1);
    int w = 0;
    ReadLevel(GL_TEXTURE_2D, t->texture, GL_TEXTURE_2D, 0, &w);
    EXPECT_GT(w, 0) << "no image was defined";
  }
  // A 256 x 256 image keeps its size and pixels exactly.
  Texture* tga = Texture::LoadTexture(std::string(SCENE3D_MODELS_DIR) + "/x/top.tga", 1);
  std::vector<uint8_t> pixels(256 * 256 * 4);
  tga->TexToBuffer(pixels.data());
  EXPECT_EQ(pixels, ReadLevel(GL_TEXTURE_2D, tga->texture, GL_TEXTURE_2D, 0));
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TextureGlTest, AMissingFileStillGivesAnEmptyListedTexture) {
  ::testing::internal::CaptureStdout();
  Texture* t = Texture::LoadTexture(Path("none.png"), 1);
  const std::string printed = ::testing::internal::GetCapturedStdout();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->file, "");
  EXPECT_EQ(t->width, 0);
  EXPECT_EQ(t->height, 0);
  EXPECT_EQ(Texture::tex_list.size(), 1u);
  EXPECT_NE(printed.find("Error: Can't Find Document File '" + Path("none.png") + "'\n"),
            std::string::npos);
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TextureGlTest, FiltersAddFlagsByFileName) {
  Texture::AddTextureFilter("", 9);
  Texture* made = Texture::CreateTexture(64, 64, 0);
  EXPECT_EQ(made->flags, 9);
  EXPECT_EQ(made->width, 64);
  EXPECT_NE(made->texture, 0);
  EXPECT_TRUE(Texture::tex_list.empty());

  Texture::ClearTextureFilters();
  Texture::AddTextureFilter("lf", 4);
  Texture::AddTextureFilter("", 9);
  const std::string shelf = WriteBlocks("shelf.png", 1, 1, 4, 4);
  const std::string tree = WriteBlocks("tree.png", 1, 1, 4, 4);
  EXPECT_EQ(Texture::LoadTexture(shelf, 2)->flags, 2 | 4 | 9);
  EXPECT_EQ(Texture::LoadTexture(tree, 2)->flags, 2 | 9);
  // Sharing compares the filtered flags: asking again with the same flags finds it.
  EXPECT_EQ(Texture::LoadTexture(tree, 2), Texture::LoadTexture(tree, 2));

  Texture::ClearTextureFilters();
  EXPECT_EQ(Texture::CreateTexture(8, 8, 16)->flags, 16);
}

TEST_F(TextureGlTest, AnimatedStripMakesOneTextureForEachBlock) {
  const std::string strip = WriteBlocks("strip.png", 4, 2, 32, 32);  // 128 x 64
  Texture* t = Texture::LoadAnimTexture(strip, 1, 32, 32, 0, 8);
  ASSERT_EQ(t->no_frames, 8);
  ASSERT_TRUE(t->frames);
  EXPECT_EQ(t->texture, t->frames[0]);
  EXPECT_EQ(t->width, 32);
  EXPECT_EQ(t->height, 32);
  for (int k = 0; k < 8; ++k) {
    SCOPED_TRACE(k);
    int w = 0, h = 0;
    const auto pixels = ReadLevel(GL_TEXTURE_2D, t->frames[k], GL_TEXTURE_2D, 0, &w, &h);
    EXPECT_EQ(w, 32);
    EXPECT_EQ(h, 32);
    EXPECT_TRUE(AllPixels(pixels, BlockColour(k)));  // frame 4 is the block at (0, 32)
  }
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TextureGlTest, FewerThanThreeFramesLoadTheWholeImage) {
  const std::string strip = WriteBlocks("two.png", 4, 2, 32, 32);
  Texture* t = Texture::LoadAnimTexture(strip, 1, 32, 32, 0, 2);
  EXPECT_EQ(t->no_frames, 1);
  EXPECT_FALSE(t->frames);
  EXPECT_EQ(t->width, 128);
  EXPECT_EQ(t->height, 64);
  int w = 0;
  ReadLevel(GL_TEXTURE_2D, t->texture, GL_TEXTURE_2D, 0, &w);
  EXPECT_EQ(w, 128);
}

TEST_F(TextureGlTest, FramesThatDoNotFitTheImageAreNotMade) {
  struct Case {
    const char* name;
    int frame_w, frame_h, count;
    int want_frames;
  };
  const Case cases[] = {
      {"past_bottom.png", 32, 32, 11, 8},  // only two rows of four fit
      {"too_wide.png", 256, 32, 4, 0},    {"too_tall.png", 32, 128, 4, 0},
      {"zero_width.png", 0, 32, 4, 0},    {"negative.png", -32, -32, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string strip = WriteBlocks(c.name, 4, 2, 32, 32);
    Texture* t = Texture::LoadAnimTexture(strip, 1, c.frame_w, c.frame_h, 0, c.count);
    if (c.want_frames == 0) {
      EXPECT_EQ(t->no_frames, 1);
      EXPECT_FALSE(t->frames);
      EXPECT_EQ(t->width, 0);
      EXPECT_NE(t->texture, 0);
    } else {
      EXPECT_EQ(t->no_frames, c.want_frames);
      const auto last = ReadLevel(GL_TEXTURE_2D, t->frames[c.want_frames - 1], GL_TEXTURE_2D, 0);
      EXPECT_TRUE(AllPixels(last, BlockColour(c.want_frames - 1)));
    }
  }
  ::testing::internal::CaptureStdout();
  Texture* missing = Texture::LoadAnimTexture(Path("missing.png"), 1, 32, 32, 0, 8);
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(missing->no_frames, 1);
  EXPECT_EQ(missing->width, 0);
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TextureGlTest, CubeMapStripFillsTheFacesInStripOrder) {
  const int n = 16;
  const std::string strip = WriteBlocks("cube.png", 6, 1, n, n);
  Texture* t = Texture::LoadTexture(strip, 1 | 128);
  EXPECT_EQ(t->width, n);
  EXPECT_EQ(t->height, n);
  EXPECT_EQ(t->no_frames, 1);
  const GLenum strip_faces[6] = {
      GL_TEXTURE_CUBE_MAP_NEGATIVE_X, GL_TEXTURE_CUBE_MAP_POSITIVE_Z,
      GL_TEXTURE_CUBE_MAP_POSITIVE_X, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z,
      GL_TEXTURE_CUBE_MAP_POSITIVE_Y, GL_TEXTURE_CUBE_MAP_NEGATIVE_Y,
  };
  for (int position = 0; position < 6; ++position) {
    SCOPED_TRACE(position);
    const auto face = ReadLevel(GL_TEXTURE_CUBE_MAP, t->texture, strip_faces[position], 0);
    EXPECT_TRUE(AllPixels(face, BlockColour(position)));
  }

  // The transfers address face 4 as -Y.
  std::vector<uint8_t> white(n * n * 4, 255);
  t->cube_face = 4;
  t->BufferToTex(white.data());
  EXPECT_TRUE(
      AllPixels(ReadLevel(GL_TEXTURE_CUBE_MAP, t->texture, GL_TEXTURE_CUBE_MAP_NEGATIVE_Y, 0),
                Colour{255, 255, 255, 255}));
  EXPECT_TRUE(
      AllPixels(ReadLevel(GL_TEXTURE_CUBE_MAP, t->texture, GL_TEXTURE_CUBE_MAP_POSITIVE_Y, 0),
                BlockColour(4)));
  std::vector<uint8_t> back(n * n * 4, 0);
  t->TexToBuffer(back.data());
  EXPECT_EQ(back, white);

  // A face above 5 addresses nothing.
  std::vector<uint8_t> black(n * n * 4, 0);
  t->cube_face = 6;
  t->BufferToTex(black.data());
  for (GLenum face : strip_faces) {
    EXPECT_FALSE(AllPixels(ReadLevel(GL_TEXTURE_CUBE_MAP, t->texture, face, 0), Colour{}));
  }
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TextureGlTest, BufferRoundTripsThroughTheTexture) {
  Texture* t = Texture::CreateTexture(8, 4, 0);
  std::vector<uint8_t> in(8 * 4 * 4);
  for (size_t i = 0; i < in.size(); ++i) in[i] = static_cast<uint8_t>(i * 7);
  t->BufferToTex(in.data());
  std::vector<uint8_t> out(in.size(), 0);
  t->TexToBuffer(out.data());
  EXPECT_EQ(out, in);
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A size that is not a power of two is stored scaled up to one; reading it back fills the
// caller's width x height buffer and not a byte past it.
TEST_F(TextureGlTest, BufferOfASizeThatIsNotAPowerOfTwoReadsBackInItsOwnSize) {
  struct Case {
    int width, height;
  };
  for (const Case c : {Case{5, 3}, Case{1, 7}, Case{6, 10}}) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    Texture* t = Texture::CreateTexture(c.width, c.height, 0);
    const size_t size = static_cast<size_t>(c.width) * static_cast<size_t>(c.height) * 4;
    const std::vector<uint8_t> in(size, 200);
    t->BufferToTex(in.data());
    std::vector<uint8_t> out(size, 0);  // exactly the size: ASan reports a write past it
    t->TexToBuffer(out.data());
    EXPECT_EQ(out, in);
  }
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TextureGlTest, BackBufferAndDepthCopiesHaveMipmapsFromTheFirstCopy) {
  glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
  glClearDepth(0.5);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  Texture* colour = Texture::CreateTexture(64, 64, 9);
  colour->BackBufferToTex();
  int w = 0;
  const auto level1 = ReadLevel(GL_TEXTURE_2D, colour->texture, GL_TEXTURE_2D, 1, &w);
  EXPECT_EQ(w, 32);
  EXPECT_TRUE(AllPixels(level1, Colour{255, 0, 0, 255}));

  Texture* depth = Texture::CreateTexture(64, 64, 9);
  depth->DepthBufferToTex(nullptr);
  glBindTexture(GL_TEXTURE_2D, depth->texture);
  GLint depth_w = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &depth_w);
  EXPECT_EQ(depth_w, 32);
  std::vector<float> depths(32 * 32, 0.0f);
  glGetTexImage(GL_TEXTURE_2D, 1, GL_DEPTH_COMPONENT, GL_FLOAT, depths.data());
  EXPECT_NEAR(depths[0], 0.5f, 0.01f);
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Width and height are writable fields: written past the size the texture was made at, the
// buffer transfers do nothing rather than read or write past the caller's buffer (which holds
// exactly that size, so ASan reports any byte past it). Written smaller, a 2D texture takes
// the part.
TEST_F(TextureGlTest, BufferTransfersStayInsideTheBufferWhateverTheSizeFieldsSay) {
  constexpr int kSide = 64;
  struct Case {
    int width, height;
    bool moves;
  };
  const Case cases[] = {{kSide * 2, kSide, false},   {kSide, kSide + 1, false},
                        {4096, 4096, false},         {INT_MAX, INT_MAX, false},
                        {INT_MIN, INT_MIN, false},   {kSide / 2, kSide / 2, true},
                        {kSide * 2, kSide / 2, true}};
  for (const int flags : {0, 128}) {
    for (const Case& c : cases) {
      if ((flags & TEX_CUBE_MAP) && c.width != c.height) continue;
      SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " flags " << flags);
      Texture* t = Texture::CreateTexture(kSide, kSide, flags);
      std::vector<uint8_t> in(kSide * kSide * 4, 40);
      t->BufferToTex(in.data());  // defines the image, so that there is something to read
      t->width = c.width;
      t->height = c.height;
      std::fill(in.begin(), in.end(), 90);
      t->BufferToTex(in.data());
      std::vector<uint8_t> out(in.size(), 0);
      t->TexToBuffer(out.data());
      // A cube's faces keep its side, so no smaller one goes into a face; the face it has is
      // read back at the smaller size.
      const int want = !c.moves ? 0 : (flags & TEX_CUBE_MAP) ? 40 : 90;
      EXPECT_EQ(out[0], want);
      EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
      t->FreeTexture();
    }
  }
}

// A made cube map has no image on any face: the first transfer into one face works, leaves
// the other faces defined at the face's size and the copied face with its mipmaps, and a
// later render into the cube works too.
TEST_F(TextureGlTest, TheFirstTransferIntoAMadeCubeMapFaceWorks) {
  const int n = 16;
  glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  const std::vector<uint8_t> blue = [] {
    std::vector<uint8_t> p(n * n * 4, 0);
    for (size_t i = 2; i < p.size(); i += 4) p[i] = 255, p[i + 1] = 255;
    return p;
  }();
  const GLenum faces[6] = {
      GL_TEXTURE_CUBE_MAP_NEGATIVE_X, GL_TEXTURE_CUBE_MAP_POSITIVE_Z,
      GL_TEXTURE_CUBE_MAP_POSITIVE_X, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z,
      GL_TEXTURE_CUBE_MAP_NEGATIVE_Y, GL_TEXTURE_CUBE_MAP_POSITIVE_Y,
  };
  struct Case {
    const char* name;
    int first, second;  // the transfers, in turn: 0 back buffer, 1 memory buffer
    Colour first_colour, second_colour;
  };
  const Colour green{0, 255, 0, 255}, blue_colour{0, 0, 255, 255};
  for (const Case c : {Case{"back buffer, back buffer", 0, 0, green, green},
                       Case{"memory, back buffer", 1, 0, blue_colour, green},
                       Case{"back buffer, memory", 0, 1, green, blue_colour}}) {
    for (int face = 0; face < 6; ++face) {
      SCOPED_TRACE(testing::Message() << c.name << ", face " << face);
      Texture* cube = Texture::CreateTexture(n, n, 128);
      const int other = (face + 3) % 6;
      const auto transfer = [&](int how, int to) {
        cube->cube_face = to;
        if (how == 0) {
          cube->BackBufferToTex();
        } else {
          cube->BufferToTex(blue.data());
        }
      };
      transfer(c.first, face);
      transfer(c.second, other);
      for (int f = 0; f < 6; ++f) {
        int w = 0, h = 0;
        const auto level0 = ReadLevel(GL_TEXTURE_CUBE_MAP, cube->texture, faces[f], 0, &w, &h);
        EXPECT_EQ(w, n) << "face " << f;
        EXPECT_EQ(h, n) << "face " << f;
        if (f == face) {
          EXPECT_TRUE(AllPixels(level0, c.first_colour));
        } else if (f == other) {
          EXPECT_TRUE(AllPixels(level0, c.second_colour));
        }
      }
      int level1_w = 0;
      const auto level1 = ReadLevel(GL_TEXTURE_CUBE_MAP, cube->texture, faces[other], 1, &level1_w);
      EXPECT_EQ(level1_w, n / 2);
      EXPECT_TRUE(AllPixels(level1, c.second_colour));
      cube->cube_face = face;
      cube->CameraToTex(nullptr);
      EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
      cube->FreeTexture();
    }
  }
}

// A face filled from memory or the back buffer keeps the cube's side, a power of two or not,
// so the cube stays complete and takes a render; a loaded strip's faces keep theirs too. A
// transfer of another side into a cube whose faces have one does nothing.
TEST_F(TextureGlTest, EveryCubeFaceKeepsTheCubesSide) {
  const GLenum faces[6] = {
      GL_TEXTURE_CUBE_MAP_NEGATIVE_X, GL_TEXTURE_CUBE_MAP_POSITIVE_Z,
      GL_TEXTURE_CUBE_MAP_POSITIVE_X, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z,
      GL_TEXTURE_CUBE_MAP_NEGATIVE_Y, GL_TEXTURE_CUBE_MAP_POSITIVE_Y,
  };
  const auto expect_side = [&](const Texture* cube, int side) {
    for (GLenum f : faces) {
      int w = 0, h = 0;
      ReadLevel(GL_TEXTURE_CUBE_MAP, cube->texture, f, 0, &w, &h);
      EXPECT_EQ(w, side) << "face " << f;
      EXPECT_EQ(h, side) << "face " << f;
    }
  };
  for (const int side : {64, 65, 48, 100, 3}) {
    for (int how = 0; how < 2; ++how) {
      for (int face = 0; face < 6; ++face) {
        SCOPED_TRACE(testing::Message() << "side " << side << ", face " << face
                                        << (how ? ", back buffer" : ", memory"));
        Texture* cube = Texture::CreateTexture(side, side, 128);
        cube->cube_face = face;
        const std::vector<uint8_t> in(static_cast<size_t>(side) * side * 4, 77);
        if (how == 0) {
          cube->BufferToTex(in.data());
          std::vector<uint8_t> out(in.size(), 0);
          cube->TexToBuffer(out.data());
          EXPECT_EQ(out, in);
        } else {
          cube->BackBufferToTex();
        }
        cube->cube_face = (face + 1) % 6;
        cube->BufferToTex(in.data());
        expect_side(cube, side);
        cube->CameraToTex(nullptr);
        EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
        // Another side into one face would leave the cube incomplete.
        cube->width = cube->height = side / 2 + 1;
        cube->BufferToTex(in.data());
        cube->BackBufferToTex();
        cube->width = cube->height = side;
        expect_side(cube, side);
        EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
        cube->FreeTexture();
      }
    }
  }
  Texture* strip = Texture::LoadTexture(WriteBlocks("cube.png", 6, 1, 48, 48), 1 | TEX_CUBE_MAP);
  expect_side(strip, 48);
  strip->cube_face = 2;
  const std::vector<uint8_t> in(48 * 48 * 4, 5);
  strip->BufferToTex(in.data());
  expect_side(strip, 48);
  strip->FreeTexture();
}

// Sizes the GL cannot hold on the target (a cube's faces are square and not empty, no size is
// negative) and depth into a cube map: every transfer does nothing and leaves no GL error.
TEST_F(TextureGlTest, TransfersOfSizesTheTargetCannotHoldDoNothing) {
  struct Case {
    int width, height, flags;
  };
  const std::vector<uint8_t> pixels(16 * 16 * 4, 9);
  for (const Case c : {Case{16, 8, 128}, Case{8, 16, 128}, Case{0, 0, 128}, Case{-4, -4, 128},
                       Case{-4, 4, 0}, Case{4, -4, 0}, Case{16, 16, 128}}) {
    for (int how = 0; how < 5; ++how) {
      SCOPED_TRACE(testing::Message()
                   << c.width << " x " << c.height << " flags " << c.flags << ", transfer " << how);
      Texture* t = Texture::CreateTexture(c.width, c.height, c.flags);
      switch (how) {
        case 0: t->BackBufferToTex(); break;
        case 1: t->BufferToTex(pixels.data()); break;
        case 2: t->CameraToTex(nullptr); break;
        case 3: t->DepthBufferToTex(nullptr); break;
        default: t->DepthBufferToTex(nullptr), t->BackBufferToTex(); break;
      }
      EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
      t->FreeTexture();
    }
  }
}

// Sizes at the driver's limits are made; one past them, and far past (where the driver
// would fail inside), every path that makes storage refuses before any GL call.
TEST_F(TextureGlTest, SizesPastTheDriversLimitsAreRefusedByEveryTransfer) {
  Global::Graphics3D();
  Camera* eye = Camera::CreateCamera();
  const int most = testsupport::GlInteger(GL_MAX_TEXTURE_SIZE);
  const int most_cube = testsupport::GlInteger(GL_MAX_CUBE_MAP_TEXTURE_SIZE);
  const int most_rendered = std::min(most, testsupport::GlInteger(GL_MAX_RENDERBUFFER_SIZE));
  struct Case {
    int width, height, flags;
    bool made;
  };
  const Case cases[] = {
      {most_rendered, 1, 0, true},    {1, most_rendered, 0, true},
      {most + 1, 1, 0, false},        {1, most + 1, 0, false},
      {1 << 24, 1, 0, false},         {1 << 28, 1, 0, false},
      {1 << 30, 1 << 30, 0, false},   {most_cube + 1, most_cube + 1, 128, false},
      {1 << 24, 1 << 24, 128, false}, {1 << 30, 1 << 30, 128, false},
  };
  enum Transfer { kBackBuffer, kCamera, kDepthCopy, kDepthRender, kMemory, kTransfers };
  for (const Case& c : cases) {
    for (int how = 0; how < kTransfers; ++how) {
      SCOPED_TRACE(testing::Message()
                   << c.width << " x " << c.height << " flags " << c.flags << ", transfer " << how);
      Texture* t = Texture::CreateTexture(c.width, c.height, c.flags);
      switch (how) {
        case kBackBuffer: t->BackBufferToTex(); break;
        case kCamera: t->CameraToTex(eye); break;
        case kDepthCopy: t->DepthBufferToTex(nullptr); break;
        case kDepthRender: t->DepthBufferToTex(eye); break;
        default: {
          // Far past the limits a buffer of the size would not fit in memory.
          if (int64_t{c.width} * c.height > int64_t{1} << 20) break;
          const std::vector<uint8_t> pixels(static_cast<size_t>(c.width) * c.height * 4, 7);
          t->BufferToTex(pixels.data());
        }
      }
      EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
      const GLenum bind = (c.flags & TEX_CUBE_MAP) ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
      const GLenum face = (c.flags & TEX_CUBE_MAP) ? GL_TEXTURE_CUBE_MAP_NEGATIVE_X : GL_TEXTURE_2D;
      glBindTexture(bind, static_cast<GLuint>(t->texture));
      GLint stored_width = 0;
      glGetTexLevelParameteriv(face, 0, GL_TEXTURE_WIDTH, &stored_width);
      if (c.made) {
        EXPECT_EQ(stored_width, c.width);
      } else {
        EXPECT_EQ(stored_width, 0);
      }
      t->FreeTexture();
    }
  }
  Global::ClearWorld(1, 1, 1);
}

TEST_F(TextureGlTest, RenderToTextureMakesItsFramebufferOnce) {
  Texture* t = Texture::CreateTexture(64, 32, 9);
  t->CameraToTex(nullptr);
  ASSERT_TRUE(t->framebuffer);
  const int fbo = t->framebuffer[0], rbo = t->framebuffer[1];
  EXPECT_NE(fbo, 0);
  EXPECT_NE(rbo, 0);
  int w = 0, h = 0;
  ReadLevel(GL_TEXTURE_2D, t->texture, GL_TEXTURE_2D, 0, &w, &h);
  EXPECT_EQ(w, 64);
  EXPECT_EQ(h, 32);
  t->CameraToTex(nullptr);
  EXPECT_EQ(t->framebuffer[0], fbo);
  GLint bound = -1;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  EXPECT_EQ(bound, 0);

  Texture* cube = Texture::CreateTexture(16, 16, 128);
  cube->cube_face = 4;
  cube->CameraToTex(nullptr);
  int face_w = 0;
  ReadLevel(GL_TEXTURE_CUBE_MAP, cube->texture, GL_TEXTURE_CUBE_MAP_POSITIVE_X, 0, &face_w);
  EXPECT_EQ(face_w, 16);
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TextureGlTest, MatrixFieldsAndEnvironmentList) {
  Texture* t = Texture::CreateTexture(4, 4, 0);
  EXPECT_EQ(t->blend, 2);
  EXPECT_EQ(t->cube_mode, 1);
  t->ScaleTexture(2, 4);
  EXPECT_FLOAT_EQ(t->u_scale, 0.5f);
  EXPECT_FLOAT_EQ(t->v_scale, 0.25f);
  t->PositionTexture(1, 1);
  EXPECT_FLOAT_EQ(t->u_pos, -1.0f);
  EXPECT_FLOAT_EQ(t->v_pos, -1.0f);
  t->RotateTexture(30);
  EXPECT_FLOAT_EQ(t->angle, 30.0f);

  t->TextureEnvParam(7, 7, 7);
  t->TextureEnvParam(0, 100, 200);  // restarts at entry 0
  EXPECT_EQ(t->env_count, 1);
  EXPECT_EQ(t->env_pname[0], 100);
  for (int k = 1; k < 12; ++k) t->TextureEnvParam(k, k, k);
  EXPECT_EQ(t->env_count, 12);
  t->TextureEnvParam(99, 99, 99);
  EXPECT_EQ(t->env_count, 12);
  EXPECT_EQ(t->env_target[11], 11);
  EXPECT_EQ(t->blend, 6);

  Texture* copy = t->Copy();
  EXPECT_NE(copy, t);
  EXPECT_EQ(copy->env_count, 0);
  EXPECT_EQ(copy->texture, t->texture);
  EXPECT_FLOAT_EQ(copy->u_scale, 0.5f);
  EXPECT_EQ(copy->blend, 6);
  EXPECT_TRUE(Texture::tex_list.empty());
}

TEST_F(TextureGlTest, CopySharesFramesAndOutlivesItsOriginal) {
  const std::string strip = WriteBlocks("frames.png", 4, 1, 8, 8);
  Texture* t = Texture::LoadAnimTexture(strip, 1, 8, 8, 0, 4);
  Texture* copy = t->Copy();
  EXPECT_EQ(copy->frames.get(), t->frames.get());
  EXPECT_EQ(Texture::tex_list.size(), 1u);
  t->FreeTexture();
  EXPECT_TRUE(Texture::tex_list.empty());
  EXPECT_EQ(copy->frames[3], copy->frames[3]);
  EXPECT_EQ(copy->no_frames, 4);
  copy->FreeTexture();
}

TEST_F(TextureGlTest, FreeTextureRemovesEveryListNodeAndKeepsHeldRecords) {
  const std::string file = WriteBlocks("twice.png", 1, 1, 4, 4);
  Texture* t = Texture::LoadTexture(file, 1);
  Texture::tex_list.push_back(t->shared_from_this());
  Texture* other = Texture::LoadTexture(WriteBlocks("other.png", 1, 1, 4, 4), 1);
  ASSERT_EQ(Texture::tex_list.size(), 3u);
  std::shared_ptr<Texture> held = t->shared_from_this();  // as a brush holds it
  t->FreeTexture();
  ASSERT_EQ(Texture::tex_list.size(), 1u);
  EXPECT_EQ(Texture::tex_list.front().get(), other);
  EXPECT_EQ(held->file, file);  // still a valid record
  held->FreeTexture();          // a second free does nothing
  // Loading the file again makes a new texture.
  EXPECT_NE(Texture::LoadTexture(file, 1)->texture, held->texture);
}

// The engine list and a brush share a texture, and copies share its GL names: whichever
// lets go last deletes them, with render-to-texture's frame and render buffers.
TEST_F(TextureGlTest, TheLastTextureSharingTheGlNamesDeletesThem) {
  Texture* t = Texture::LoadTexture(WriteBlocks("held.png", 1, 1, 8, 8), 1);
  const GLuint name = static_cast<GLuint>(t->texture);
  std::shared_ptr<Texture> held_by_brush = t->shared_from_this();
  t->FreeTexture();
  EXPECT_TRUE(glIsTexture(name));
  held_by_brush.reset();
  EXPECT_FALSE(glIsTexture(name));

  Texture* strip = Texture::LoadAnimTexture(WriteBlocks("strip.png", 4, 1, 8, 8), 1, 8, 8, 0, 4);
  ASSERT_EQ(strip->no_frames, 4);
  const std::vector<GLuint> frames(strip->frames.get(), strip->frames.get() + 4);
  Texture* copy = strip->Copy();
  strip->FreeTexture();
  for (GLuint frame : frames) EXPECT_TRUE(glIsTexture(frame));
  copy->FreeTexture();
  for (GLuint frame : frames) EXPECT_FALSE(glIsTexture(frame));

  Texture* target = Texture::CreateTexture(16, 16, 0);
  target->CameraToTex(nullptr);
  ASSERT_TRUE(target->framebuffer);
  const GLuint colour = static_cast<GLuint>(target->texture);
  const GLuint fbo = static_cast<GLuint>(target->framebuffer[0]);
  const GLuint rbo = static_cast<GLuint>(target->framebuffer[1]);
  EXPECT_TRUE(glIsFramebuffer(fbo));
  EXPECT_TRUE(glIsRenderbuffer(rbo));
  target->FreeTexture();
  EXPECT_FALSE(glIsTexture(colour));
  EXPECT_FALSE(glIsFramebuffer(fbo));
  EXPECT_FALSE(glIsRenderbuffer(rbo));
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A strip that is not six square faces side by side is treated as an undecodable file: no
// face is built and GL reports nothing.
TEST_F(TextureGlTest, CubeStripThatIsNotSixSquareFacesGivesNoCubeMap) {
  struct Case {
    const char* name;
    int blocks, block_w, block_h;
  };
  const Case cases[] = {
      {"seven_faces.png", 7, 8, 8},
      {"tall_faces.png", 6, 8, 16},
      {"wide_faces.png", 6, 16, 8},
      {"five_pixels.png", 5, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Texture* t = Texture::LoadTexture(WriteBlocks(c.name, c.blocks, 1, c.block_w, c.block_h),
                                      1 | TEX_CUBE_MAP);
    EXPECT_EQ(t->width, 0);
    EXPECT_EQ(t->height, 0);
    int w = -1;
    ReadLevel(GL_TEXTURE_CUBE_MAP, t->texture, GL_TEXTURE_CUBE_MAP_NEGATIVE_X, 0, &w);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
  }
  Texture* smallest = Texture::LoadTexture(WriteBlocks("six_pixels.png", 6, 1, 1, 1), 1 | 128);
  EXPECT_EQ(smallest->width, 1);
  EXPECT_TRUE(AllPixels(
      ReadLevel(GL_TEXTURE_CUBE_MAP, smallest->texture, GL_TEXTURE_CUBE_MAP_NEGATIVE_Y, 0),
      BlockColour(5)));
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Before any context (a model loaded before Graphics3D), a texture decodes its image and
// keeps its pixels and size, but gets no GL name; the transfers that need GL do nothing.
// The images are not a power of two in size, which GL would have to scale.
TEST_F(TextureWithoutContextTest, TexturesKeepPixelsAndSizeButGetNoGlName) {
  std::vector<uint8_t> got(15 * 7 * 4);
  Texture* plain = Texture::LoadTexture(WriteBlocks("plain.png", 3, 1, 5, 7), 1);
  EXPECT_EQ(plain->texture, 0);
  EXPECT_EQ(plain->width, 15);
  EXPECT_EQ(plain->height, 7);
  plain->TexToBuffer(got.data());
  EXPECT_TRUE(
      AllPixels(std::vector<uint8_t>(got.begin() + 10 * 4, got.begin() + 15 * 4), BlockColour(2)));

  Texture* strip = Texture::LoadAnimTexture(WriteBlocks("frames.png", 3, 2, 5, 7), 1, 5, 7, 0, 6);
  EXPECT_EQ(strip->texture, 0);
  EXPECT_EQ(strip->no_frames, 6);
  ASSERT_TRUE(strip->frames);
  EXPECT_EQ(strip->frames[5], 0);
  EXPECT_EQ(strip->width, 5);
  std::vector<uint8_t> frame(5 * 7 * 4);
  strip->TexToBuffer(frame.data());
  EXPECT_TRUE(AllPixels(frame, BlockColour(0)));

  Texture* cube = Texture::LoadTexture(WriteBlocks("cube.png", 6, 1, 3, 3), 1 | TEX_CUBE_MAP);
  EXPECT_EQ(cube->texture, 0);
  EXPECT_EQ(cube->width, 3);
  std::vector<uint8_t> face(3 * 3 * 4);
  cube->cube_face = 4;  // -Y, strip position 5
  cube->TexToBuffer(face.data());
  EXPECT_TRUE(AllPixels(face, BlockColour(5)));

  Texture* made = Texture::CreateTexture(8, 8, 0);
  EXPECT_EQ(made->texture, 0);
  std::vector<uint8_t> pixels(8 * 8 * 4, 9);
  made->BufferToTex(pixels.data());
  made->BackBufferToTex();
  made->CameraToTex(nullptr);
  made->DepthBufferToTex(nullptr);
  EXPECT_FALSE(made->framebuffer);
  for (Texture* t : {plain, strip, cube, made}) t->FreeTexture();
}

// Every missing file resolves to no path. A missing file is shared only with loads of the same
// name, each load tells its miss once, and a texture made from no file is in no one's place.
TEST_F(TextureWithoutContextTest, MissingFilesAreSharedOnlyUnderTheirOwnName) {
  struct Load {
    const char* what;
    Texture* (*load)(const std::string&);
  };
  const Load loads[] = {
      {"plain", [](const std::string& f) { return Texture::LoadTexture(f, 1); }},
      {"frames", [](const std::string& f) { return Texture::LoadAnimTexture(f, 1, 4, 4, 0, 4); }},
      {"cube", [](const std::string& f) { return Texture::LoadTexture(f, 1 | TEX_CUBE_MAP); }},
  };
  for (const Load& l : loads) {
    SCOPED_TRACE(l.what);
    const std::string a = Path(std::string(l.what) + "_a.png");
    const std::string b = Path(std::string(l.what) + "_b.png");
    ::testing::internal::CaptureStdout();
    Texture* first = l.load(a);
    Texture* other = l.load(b);
    Texture* again = l.load(a);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Error: Can't Find Document File '" + a + "'\n" +
                  "Error: Can't Find Document File '" + b + "'\n" +
                  "Error: Can't Find Document File '" + a + "'\n");
    EXPECT_NE(first, other);
    EXPECT_EQ(again, first);
    EXPECT_EQ(first->file, "");
    EXPECT_EQ(other->file, "");
    EXPECT_EQ(first->width, 0);
  }
  Texture* made = Texture::CreateTexture(4, 4, 1);
  EXPECT_EQ(made->TexInList(), nullptr);
  Texture* copy = made->Copy();
  EXPECT_EQ(copy->TexInList(), nullptr);
  copy->FreeTexture();
  made->FreeTexture();

  // The file, once there, is loaded: not the missing one's empty texture.
  const std::string a = Path("a.png");
  ::testing::internal::CaptureStdout();
  Texture* missing = Texture::LoadTexture(a, 1);
  ::testing::internal::GetCapturedStdout();
  WriteBlocks("a.png", 1, 1, 4, 4);
  Texture* found = Texture::LoadTexture(a, 1);
  EXPECT_NE(found, missing);
  EXPECT_EQ(found->file, a);
  EXPECT_EQ(found->width, 4);
}

TEST(TextureCopyRect, CopiesARectangleOutOfAPackedImage) {
  // 4 x 3 image of one byte per pixel: value = 10 * y + x.
  std::vector<uint8_t> src;
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) src.push_back(static_cast<uint8_t>(10 * y + x));
  }
  std::vector<uint8_t> dst(4, 0);
  Texture::CopyRect(src.data(), 4, 1, 1, dst.data(), 2, 2, 1);
  EXPECT_EQ(dst, (std::vector<uint8_t>{11, 12, 21, 22}));
}

}  // namespace
