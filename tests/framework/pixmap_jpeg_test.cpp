// JPEG pixmaps of every coding a texture may come in, against the colours written.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/pixmap.h"
#include "support/image_files.h"

namespace {

// Grey, RGB, progressive, arithmetic-coded and Adobe's inverted CMYK files of one colour each
// decode to it, as RGB.
TEST(PixmapJpeg, EveryCodingDecodesToItsColours) {
  constexpr int kWidth = 64, kHeight = 32;
  const uint8_t colour[3] = {200, 120, 40};
  std::vector<uint8_t> rgb;
  for (int i = 0; i < kWidth * kHeight; ++i) rgb.insert(rgb.end(), colour, colour + 3);
  using testsupport::JpegKind;
  const struct {
    const char* name;
    JpegKind kind;
    uint32_t want;  // 0xAARRGGBB
  } cases[] = {
      {"pixmap_grey.jpg", JpegKind::kGrey, 0xFFC8C8C8u},
      {"pixmap_rgb.jpg", JpegKind::kRgb, 0xFFC87828u},
      {"pixmap_progressive.jpg", JpegKind::kProgressive, 0xFFC87828u},
      {"pixmap_arithmetic.jpg", JpegKind::kArithmetic, 0xFFC87828u},
      {"pixmap_cmyk.jpg", JpegKind::kCmyk, 0xFFC87828u},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = std::string(SCENE3D_TEST_OUTPUT_DIR) + "/" + c.name;
    ASSERT_TRUE(testsupport::WriteJpeg(path, rgb, kWidth, kHeight, c.kind));
    const std::shared_ptr<framework::Pixmap> pixmap = framework::LoadPixmap(path);
    ASSERT_NE(pixmap, nullptr);
    EXPECT_EQ(pixmap->Width(), kWidth);
    EXPECT_EQ(pixmap->Height(), kHeight);
    EXPECT_EQ(pixmap->Format(), framework::PixelFormat::kRgb888);
    const uint32_t got = pixmap->ReadPixel(kWidth / 2, kHeight / 2) | 0xFF000000u;
    for (int shift : {16, 8, 0}) {
      const int g = static_cast<int>((got >> shift) & 0xFFu);
      const int w = static_cast<int>((c.want >> shift) & 0xFFu);
      EXPECT_NEAR(g, w, 3) << "shift " << shift;
    }
  }
}

}  // namespace
