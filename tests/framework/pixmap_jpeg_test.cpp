// JPEG pixmaps of every coding a texture may come in, against the colours written.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "framework/pixmap.h"
#include "support/image_files.h"

namespace {

// Grey, RGB, progressive, arithmetic-coded and Adobe's inverted CMYK files of one colour each
// decode to it, as RGB.
TEST(PixmapJpeg, EveryCodingDecodesToItsColours) {
  constexpr int kWidth = 64, kHeight = 32;
  for (const testsupport::JpegCoding& c : testsupport::kJpegCodings) {
    SCOPED_TRACE(c.name);
    const std::string path = std::string(SCENE3D_TEST_OUTPUT_DIR) + "/pixmap_" + c.name + ".jpg";
    ASSERT_TRUE(testsupport::WriteJpeg(path, kWidth, kHeight, testsupport::kJpegColour, c.kind));
    const std::shared_ptr<framework::Pixmap> pixmap = framework::LoadPixmap(path);
    ASSERT_NE(pixmap, nullptr);
    EXPECT_EQ(pixmap->Width(), kWidth);
    EXPECT_EQ(pixmap->Height(), kHeight);
    EXPECT_EQ(pixmap->Format(), framework::PixelFormat::kRgb888);
    const uint32_t got = pixmap->ReadPixel(kWidth / 2, kHeight / 2);  // 0xAARRGGBB
    for (int k = 0; k < 3; ++k) EXPECT_NEAR((got >> (16 - 8 * k)) & 0xFFu, c.rgb[k], 3u) << k;
  }
}

}  // namespace
