#include "engine/core/io/rgba_image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "support/image_files.h"

namespace {

namespace fs = std::filesystem;

std::string ImagePath(const std::string& name) {
  const fs::path dir = fs::path(SCENE3D_TEST_OUTPUT_DIR) / "rgba_image";
  fs::create_directories(dir);
  return (dir / name).string();
}

// A small file that declares a huge image is refused from its header, before a pixel is
// decoded (the first decodes to a gigabyte); sizes up to the limits decode.
TEST(RgbaImageTest, ImagesBeyondTheLimitsAreRefusedFromTheirHeader) {
  struct Case {
    int width, height;
    bool decodes;
  };
  const Case cases[] = {
      {16384, 16384, false},  // 2^28 pixels
      {8193, 8192, false},    // just past 2^26 pixels, each side within its limit
      {16385, 1, false},     {1, 16385, false}, {16384, 1, true}, {1, 16384, true},
  };
  for (const Case& c : cases) {
    const std::string name = std::to_string(c.width) + "x" + std::to_string(c.height) + ".png";
    SCOPED_TRACE(name);
    const std::string path = ImagePath(name);
    ASSERT_TRUE(testsupport::WriteGreyPng(path, c.width, c.height, 200));
    const RgbaImage image(path);
    if (c.decodes) {
      ASSERT_NE(image.pixels, nullptr);
      EXPECT_EQ(image.width, c.width);
      EXPECT_EQ(image.height, c.height);
      EXPECT_EQ(image.pixels[0], 200);
      EXPECT_EQ(image.pixels[3], 255);
    } else {
      EXPECT_EQ(image.pixels, nullptr);
      EXPECT_EQ(image.width, 0);
      EXPECT_EQ(image.height, 0);
    }
  }
}

// The JPEG codings a texture may come in, each decoded to its colours: grey, RGB, progressive
// and Adobe's inverted CMYK. Arithmetic coding, which the decoder does not read, gives no
// image, as any file it cannot decode.
TEST(RgbaImageTest, JpegsOfEveryColourModelDecodeToTheirColours) {
  constexpr int kWidth = 64, kHeight = 32;
  for (const testsupport::JpegCoding& c : testsupport::kJpegCodings) {
    SCOPED_TRACE(c.name);
    const std::string path = ImagePath(std::string(c.name) + ".jpg");
    ASSERT_TRUE(testsupport::WriteJpeg(path, kWidth, kHeight, testsupport::kJpegColour, c.kind));
    const RgbaImage image(path);
    if (c.kind == testsupport::JpegKind::kArithmetic) {
      EXPECT_EQ(image.pixels, nullptr);
      continue;
    }
    ASSERT_NE(image.pixels, nullptr);
    EXPECT_EQ(image.width, kWidth);
    EXPECT_EQ(image.height, kHeight);
    const uint8_t* middle = image.pixels + (kHeight / 2 * kWidth + kWidth / 2) * 4;
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(middle[k], c.rgb[k], 3) << k;
    EXPECT_EQ(middle[3], 255);
  }
}

}  // namespace
