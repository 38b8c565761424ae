// Pixmaps from the real images beside the models, truncated copies of them and made-up bitmaps.
#include <gtest/gtest.h>
#include <sys/stat.h>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_JPEG
#include <stb/stb_image.h>

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "framework/pixmap.h"
#include "support/gl_context.h"

namespace {

using framework::LoadPixmap;
using framework::PixelFormat;
using framework::Pixmap;

// Joins the compile-time models directory with a relative name; Output does the same under the
// test output directory, where the tests write their scratch files.
std::string Model(const char* name) { return std::string(SCENE3D_MODELS_DIR) + "/" + name; }
std::string Output(const std::string& name) {
  return std::string(SCENE3D_TEST_OUTPUT_DIR) + "/" + name;
}

// Reads the whole file as bytes; a file that cannot be opened gives an empty vector, which the
// size check in the truncation test then rejects.
std::vector<uint8_t> Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes only the first count bytes and replaces any earlier file of that name, so a truncated
// copy can be made from a full byte vector.
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes, size_t count) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(count));
}

// One entry per model image: the size and format LoadPixmap is expected to report for it.
struct ImageFile {
  const char* name;
  int width, height;
  PixelFormat format;
};

// JPEGs are expected in the three-byte RGB format, while the PNGs and the bitmaps, the 8-bit
// paletted one included, come back as four-byte RGBA.
const ImageFile kImages[] = {
    {"3ds/IMAGE1.jpg", 400, 300, PixelFormat::kRgb888},
    {"3ds/CWALL02.jpg", 800, 446, PixelFormat::kRgb888},
    {"3ds/IMAGE2.jpg", 800, 608, PixelFormat::kRgb888},
    {"3ds/test.png", 512, 512, PixelFormat::kRgba8888},
    {"chunked/character.png", 64, 32, PixelFormat::kRgba8888},
    {"md2/faerie2.bmp", 220, 193, PixelFormat::kRgba8888},
    {"md2/sydney.bmp", 308, 193, PixelFormat::kRgba8888},
};

TEST(Pixmap, RealImagesLoadWithTheirSizes) {
  for (const ImageFile& image : kImages) {
    auto pixmap = LoadPixmap(Model(image.name));
    ASSERT_NE(pixmap, nullptr) << image.name;
    EXPECT_EQ(pixmap->Width(), image.width) << image.name;
    EXPECT_EQ(pixmap->Height(), image.height) << image.name;
    EXPECT_EQ(pixmap->Format(), image.format) << image.name;
    // After conversion the pitch must be exactly four bytes per pixel, for example 400 * 4 = 1600
    // for the first image, so rows carry no padding.
    auto rgba = pixmap->Convert(PixelFormat::kRgba8888);
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(rgba->Pitch(), image.width * 4);
  }
}

// A FIFO would block the load for ever and /dev/zero never end: both give the null object.
TEST(Pixmap, OnlyRegularFilesLoad) {
  const std::string pipe = Output("pipe.png");
  // Removing a FIFO left by an earlier run lets mkfifo succeed instead of failing on an existing
  // name.
  std::remove(pipe.c_str());
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_EQ(LoadPixmap(pipe), nullptr);
  EXPECT_EQ(LoadPixmap("/dev/zero"), nullptr);
  // The bytes before the zero byte name a real PNG; the null result shows the loader does not cut
  // the name there and open that file.
  EXPECT_EQ(LoadPixmap(Model("3ds/test.png") + std::string("\0.bmp", 5)), nullptr);
}

TEST(Pixmap, TruncatedCopiesGiveTheNullObject) {
  for (const ImageFile& image : kImages) {
    const std::vector<uint8_t> bytes = Bytes(Model(image.name));
    // More than 100 bytes keeps every cut below, size - 50 and 20 included, strictly shorter than
    // the file.
    ASSERT_GT(bytes.size(), 100u) << image.name;
    // Cuts at half the file, all but the last 50 bytes, 20 bytes and a single byte, so damage
    // falls in the pixel data, near the end and inside the header.
    for (size_t keep : {bytes.size() / 2, bytes.size() - 50, size_t{20}, size_t{1}}) {
      // The name joins the kept byte count with the part after the first slash, for example
      // truncated_1_IMAGE1.jpg, so each cut of each image gets its own file.
      std::string path =
          Output(std::string("truncated_") + std::to_string(keep) + "_" +
                 std::string(image.name).substr(std::string(image.name).find('/') + 1));
      WriteBytes(path, bytes, keep);
      EXPECT_EQ(LoadPixmap(path), nullptr) << image.name << " cut to " << keep << " bytes";
    }
  }
  EXPECT_EQ(LoadPixmap(Output("no_such_image.png")), nullptr);
}

TEST(Pixmap, JpegPixelsMatchAnotherDecoder) {
  const std::string path = Model("3ds/IMAGE1.jpg");
  int w = 0, h = 0, n = 0;
  // Asking for 3 components makes the reference decoder return packed RGB whatever the file holds;
  // n receives the channel count stored in the file.
  unsigned char* reference = stbi_load(path.c_str(), &w, &h, &n, 3);
  ASSERT_NE(reference, nullptr);
  auto pixmap = LoadPixmap(path);
  ASSERT_NE(pixmap, nullptr);
  ASSERT_EQ(pixmap->Width(), w);
  ASSERT_EQ(pixmap->Height(), h);
  double difference = 0;
  // Indexing from PixelPtr(0, 0) over w * h * 3 bytes treats the whole pixmap as one packed RGB
  // buffer, the same layout as the reference.
  for (int i = 0; i < w * h * 3; ++i)
    difference += std::abs(int{pixmap->PixelPtr(0, 0)[i]} - int{reference[i]});
  stbi_image_free(reference);
  // Two JPEG decoders may round differently, so the mean absolute difference per channel is
  // bounded instead of requiring equal bytes.
  EXPECT_LT(difference / (w * h * 3), 3.0) << "mean difference per channel";
}

// A PNG of one row written by libpng: samples as stored, of the colour type's channels
// (palette indices for a palette), packed at the bit depth.
struct PngFixture {
  // The image is always one row high; width counts pixels, so samples holds width times the
  // channel count of the colour type.
  int colour_type, bit_depth, width;
  std::vector<unsigned> samples;
  std::vector<png_color> palette = {};
  std::vector<png_byte> alphas = {};  // tRNS of a palette
  bool linear = false;                // a gAMA chunk of 1.0
  bool interlaced = false;
};

// libpng's write callback: appends each block of encoded bytes to the vector WriteFixture
// registered as the io pointer.
void AppendBytes(png_structp png, png_bytep data, size_t size) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + size);
}

// Samples go big-endian at 16 bits, one byte each at 8 bits, and several to a byte below 8, most
// significant bits first.
std::vector<png_byte> PackRow(const PngFixture& f) {
  std::vector<png_byte> row;
  if (f.bit_depth == 16) {
    for (const unsigned v : f.samples) row.insert(row.end(), {png_byte(v >> 8), png_byte(v)});
  } else if (f.bit_depth == 8) {
    for (const unsigned v : f.samples) row.push_back(png_byte(v));
  } else {
    // At depth 2, per_byte is 4 and three samples take (3 + 3) / 4 = 1 byte; the unused low bits
    // stay zero.
    const int per_byte = 8 / f.bit_depth;
    row.assign((f.samples.size() + per_byte - 1) / per_byte, 0);
    for (size_t i = 0; i < f.samples.size(); ++i) {
      // A byte's first sample gets its highest bits: at depth 4, sample 0 shifts by 8 - 4 * 1 = 4
      // and sample 1 by 8 - 4 * 2 = 0.
      const int shift = 8 - f.bit_depth * (1 + static_cast<int>(i) % per_byte);
      row[i / per_byte] |= png_byte(f.samples[i] << shift);
    }
  }
  return row;
}

std::vector<uint8_t> WriteFixture(const PngFixture& f) {
  std::vector<uint8_t> out;
  std::vector<png_byte> row = PackRow(f);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back here; the structures are freed and an empty vector
  // returned, which the test's ASSERT_FALSE turns into a failure.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  // Encoded output goes to AppendBytes with out as its target, so no file is written.
  png_set_write_fn(png, &out, AppendBytes, nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(f.width), 1, f.bit_depth, f.colour_type,
               f.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!f.palette.empty()) {
    png_set_PLTE(png, info, f.palette.data(), static_cast<int>(f.palette.size()));
  }
  if (!f.alphas.empty()) {
    png_set_tRNS(png, info, f.alphas.data(), static_cast<int>(f.alphas.size()), nullptr);
  }
  // PNG_FP_1 is 1.0 in libpng's fixed point; the "marked linear" cases use it to check that a
  // gamma chunk leaves samples unchanged.
  if (f.linear) png_set_gAMA_fixed(png, info, PNG_FP_1);
  png_write_info(png, info);
  // With Adam7 this returns the pass count and each pass is handed the full row, from which libpng
  // takes the pixels that pass needs; without interlacing it returns 1.
  const int passes = png_set_interlace_handling(png);
  for (int pass = 0; pass < passes; ++pass) png_write_row(png, row.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

// Every colour type at 8 and 16 bits (palettes and low grey depths at theirs) reads as the file
// stores it: 16-bit samples scaled to 8 bits (x 255 / 65535, truncated), no gamma applied.
TEST(Pixmap, PngSamplesReadAsStoredAtEveryDepth) {
  struct PngCase {
    const char* what;
    PngFixture file;
    std::vector<uint32_t> argb;
  };
  // Worked scaling: 16-bit 4096 gives 4096 * 255 / 65535 = 15.9, truncated to 0x0F, and 32768
  // gives 0x7F; 4-bit grey 3 scales by 255 / 15 to 51 = 0x33; a one-entry tRNS gives palette index
  // 0 alpha 0x80 and leaves index 1 opaque.
  const PngCase cases[] = {
      {"grey 8", {PNG_COLOR_TYPE_GRAY, 8, 2, {16, 200}}, {0xFF101010u, 0xFFC8C8C8u}},
      {"grey 16", {PNG_COLOR_TYPE_GRAY, 16, 2, {4096, 32768}}, {0xFF0F0F0Fu, 0xFF7F7F7Fu}},
      {"grey 4", {PNG_COLOR_TYPE_GRAY, 4, 3, {3, 15, 0}}, {0xFF333333u, 0xFFFFFFFFu, 0xFF000000u}},
      {"grey 8 marked linear",
       {PNG_COLOR_TYPE_GRAY, 8, 2, {16, 200}, {}, {}, true},
       {0xFF101010u, 0xFFC8C8C8u}},
      {"grey 16 marked linear",
       {PNG_COLOR_TYPE_GRAY, 16, 2, {4096, 32768}, {}, {}, true},
       {0xFF0F0F0Fu, 0xFF7F7F7Fu}},
      {"grey and alpha 8",
       {PNG_COLOR_TYPE_GRAY_ALPHA, 8, 2, {16, 128, 200, 255}},
       {0x80101010u, 0xFFC8C8C8u}},
      {"grey and alpha 16",
       {PNG_COLOR_TYPE_GRAY_ALPHA, 16, 2, {4096, 32768, 65535, 0}},
       {0x7F0F0F0Fu, 0x00FFFFFFu}},
      {"RGB 8", {PNG_COLOR_TYPE_RGB, 8, 2, {1, 2, 3, 250, 128, 0}}, {0xFF010203u, 0xFFFA8000u}},
      {"RGB 16",
       {PNG_COLOR_TYPE_RGB, 16, 2, {4096, 32768, 65535, 0, 257, 65280}},
       {0xFF0F7FFFu, 0xFF0001FEu}},
      {"RGBA 8",
       {PNG_COLOR_TYPE_RGB_ALPHA, 8, 2, {1, 2, 3, 4, 250, 128, 0, 255}},
       {0x04010203u, 0xFFFA8000u}},
      {"RGBA 16",
       {PNG_COLOR_TYPE_RGB_ALPHA, 16, 2, {4096, 32768, 65535, 32768, 0, 0, 0, 4096}},
       {0x7F0F7FFFu, 0x0F000000u}},
      {"RGBA 16 interlaced",
       {PNG_COLOR_TYPE_RGB_ALPHA,
        16,
        3,
        {4096, 32768, 65535, 32768, 0, 0, 0, 4096, 1, 2, 3, 4},
        {},
        {},
        false,
        true},
       {0x7F0F7FFFu, 0x0F000000u, 0x00000000u}},
      {"palette 8",
       {PNG_COLOR_TYPE_PALETTE, 8, 2, {0, 1}, {{10, 20, 30}, {200, 100, 50}}, {128}},
       {0x800A141Eu, 0xFFC86432u}},
      {"palette 2",
       {PNG_COLOR_TYPE_PALETTE, 2, 3, {1, 0, 1}, {{10, 20, 30}, {200, 100, 50}}},
       {0xFFC86432u, 0xFF0A141Eu, 0xFFC86432u}},
  };
  for (const PngCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<uint8_t> bytes = WriteFixture(c.file);
    ASSERT_FALSE(bytes.empty());
    auto pixmap = framework::DecodePixmap(bytes.data(), bytes.size());
    ASSERT_NE(pixmap, nullptr);
    ASSERT_EQ(pixmap->Width(), c.file.width);
    ASSERT_EQ(pixmap->Height(), 1);
    // Every colour type and depth, palettes included, is expected to come out as RGBA8888.
    EXPECT_EQ(pixmap->Format(), PixelFormat::kRgba8888);
    for (int x = 0; x < c.file.width; ++x) {
      EXPECT_EQ(pixmap->ReadPixel(x, 0), c.argb[static_cast<size_t>(x)]) << "pixel " << x;
    }
    // Cut short anywhere, the file gives the null object.
    for (size_t cut : {size_t{8}, size_t{33}, bytes.size() / 2, bytes.size() - 13}) {
      EXPECT_EQ(framework::DecodePixmap(bytes.data(), cut), nullptr) << "cut at " << cut;
    }
  }
}

TEST(Pixmap, PngPixelsMatchTheFile) {
  const std::string path = Model("chunked/character.png");
  std::vector<uint8_t> reference;
  int w = 0, h = 0;
  // The pixmap bytes must equal the reference exactly, which also requires rows of w * 4 bytes
  // with no padding.
  ASSERT_TRUE(testsupport::ReadPng(path, reference, w, h));
  auto pixmap = LoadPixmap(path);
  ASSERT_NE(pixmap, nullptr);
  ASSERT_EQ(std::vector<uint8_t>(pixmap->PixelPtr(0, 0), pixmap->PixelPtr(0, 0) + w * h * 4),
            reference);
}

// The 8-bit bitmap read by hand: rows bottom up, palette entries blue, green, red, unused.
TEST(Pixmap, PalettedBitmapPixelsMatchTheFile) {
  const std::vector<uint8_t> file = Bytes(Model("md2/faerie2.bmp"));
  auto pixmap = LoadPixmap(Model("md2/faerie2.bmp"));
  ASSERT_NE(pixmap, nullptr);
  // The little-endian pixel data offset sits at byte 10 of the file header; only its low two bytes
  // are read here.
  const size_t offset = file[10] | file[11] << 8;
  // 220 one-byte pixels is a multiple of 4, so rows need no padding and the stride equals the
  // width.
  const int h = 193, stride = 220;
  for (int y : {0, 1, 96, 192}) {
    for (int x : {0, 7, 110, 219}) {
      // Pixmap row y is file row h - 1 - y, because the file stores rows bottom up.
      const uint8_t index = file[offset + static_cast<size_t>(h - 1 - y) * stride + x];
      // The palette starts at byte 54, after the 14-byte file header and the 40-byte info header,
      // four bytes per entry.
      const uint8_t* entry = &file[54 + 4 * index];
      const uint32_t want =
          0xFF000000u | uint32_t{entry[2]} << 16 | uint32_t{entry[1]} << 8 | entry[0];
      EXPECT_EQ(pixmap->ReadPixel(x, y), want) << x << "," << y;
    }
  }
}

// A small bitmap: 14-byte file header, 40-byte info header, then rows.
std::vector<uint8_t> MakeBmp(int width, int height, int bits, uint32_t compression,
                             const std::vector<uint8_t>& extra,
                             const std::vector<uint8_t>& pixels) {
  // The header bytes start at zero, so fields not set below, such as the image size and palette
  // count, stay zero.
  std::vector<uint8_t> b(54);
  // Both helpers write little-endian; put32 puts the low half at at and the high half at at + 2.
  auto put16 = [&](size_t at, uint32_t v) { b[at] = v & 0xFF, b[at + 1] = (v >> 8) & 0xFF; };
  auto put32 = [&](size_t at, uint32_t v) { put16(at, v & 0xFFFF), put16(at + 2, v >> 16); };
  b[0] = 'B', b[1] = 'M';
  // Pixel data starts right after the headers and extra, which the tests use for bit-field masks
  // or a palette.
  put32(10, static_cast<uint32_t>(54 + extra.size()));
  put32(14, 40);
  put32(18, static_cast<uint32_t>(width));
  // A negative height is stored as its two's complement, which marks rows stored top down.
  put32(22, static_cast<uint32_t>(height));
  put16(26, 1);
  put16(28, static_cast<uint32_t>(bits));
  put32(30, compression);
  b.insert(b.end(), extra.begin(), extra.end());
  b.insert(b.end(), pixels.begin(), pixels.end());
  // The file size is written last so that it counts the extra bytes and the pixels.
  put32(2, static_cast<uint32_t>(b.size()));
  return b;
}

TEST(Pixmap, BitmapDepthsAndOrientation) {
  // 2 x 2, 24 bits, bottom row first: blue, green / red, white; rows padded to 8 bytes.
  const std::vector<uint8_t> rows24 = {255, 0, 0, 0, 255, 0, 0, 0, 0, 0, 255, 255, 255, 255, 0, 0};
  auto bottom_up = MakeBmp(2, 2, 24, 0, {}, rows24);
  auto p = framework::DecodePixmap(bottom_up.data(), bottom_up.size());
  ASSERT_NE(p, nullptr);
  // Stored bottom up, the second row in the file, red and white, becomes row 0.
  EXPECT_EQ(p->ReadPixel(0, 0), 0xFFFF0000u);
  EXPECT_EQ(p->ReadPixel(1, 0), 0xFFFFFFFFu);
  EXPECT_EQ(p->ReadPixel(0, 1), 0xFF0000FFu);
  EXPECT_EQ(p->ReadPixel(1, 1), 0xFF00FF00u);
  // With height -2 the same bytes are read top down, so the first stored pixel, blue, lands at (0,
  // 0).
  auto top_down = MakeBmp(2, -2, 24, 0, {}, rows24);
  p = framework::DecodePixmap(top_down.data(), top_down.size());
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->ReadPixel(0, 0), 0xFF0000FFu);

  // 16 bits with bit fields 5-6-5: pure red and pure green.
  const std::vector<uint8_t> masks = {0x00, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0};
  // Compression 3 selects the masks passed as extra; each pixel is two little-endian bytes.
  auto rgb565 = MakeBmp(2, 1, 16, 3, masks, {0x00, 0xF8, 0xE0, 0x07});
  p = framework::DecodePixmap(rgb565.data(), rgb565.size());
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->ReadPixel(0, 0), 0xFFFF0000u);
  EXPECT_EQ(p->ReadPixel(1, 0), 0xFF00FF00u);

  // 1 bit with a two-colour palette: black, white; pixels 1, 0, 1.
  const std::vector<uint8_t> palette = {0, 0, 0, 0, 255, 255, 255, 0};
  // 0xA0 holds the bits 1, 0, 1 most significant first; the one-byte row is padded to 4 bytes.
  auto mono = MakeBmp(3, 1, 1, 0, palette, {0xA0, 0, 0, 0});
  p = framework::DecodePixmap(mono.data(), mono.size());
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->ReadPixel(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(p->ReadPixel(1, 0), 0xFF000000u);
  EXPECT_EQ(p->ReadPixel(2, 0), 0xFFFFFFFFu);
}

TEST(Pixmap, MalformedBitmapsGiveTheNullObject) {
  const std::vector<uint8_t> row = {1, 2, 3, 0};
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  auto huge_offset = MakeBmp(1, 1, 24, 0, {}, row);
  // Sets the pixel data offset to 0x7FFFFFFF, far beyond the file.
  huge_offset[10] = 0xFF, huge_offset[11] = 0xFF, huge_offset[12] = 0xFF, huge_offset[13] = 0x7F;
  auto bad_header = MakeBmp(1, 1, 24, 0, {}, row);
  bad_header[14] = 0xFF, bad_header[15] = 0xFF;  // header longer than the file
  const Case cases[] = {
      {"zero width", MakeBmp(0, 1, 24, 0, {}, row)},
      {"zero height", MakeBmp(1, 0, 24, 0, {}, row)},
      {"negative width", MakeBmp(-1, 1, 24, 0, {}, row)},
      {"gigantic", MakeBmp(100000, 100000, 24, 0, {}, row)},
      {"pixels past the end", MakeBmp(4, 4, 24, 0, {}, row)},
      {"unknown depth", MakeBmp(1, 1, 7, 0, {}, row)},
      {"run-length", MakeBmp(1, 1, 8, 1, {}, row)},
      {"palette past the end", MakeBmp(1, 1, 8, 0, {}, {})},
      {"bit fields on 24 bits", MakeBmp(1, 1, 24, 3, {}, row)},
      {"pixel offset past the end", huge_offset},
      {"header past the end", bad_header},
  };
  for (const Case& c : cases)
    EXPECT_EQ(framework::DecodePixmap(c.bytes.data(), c.bytes.size()), nullptr) << c.what;
  // A null buffer of length zero is refused as well.
  EXPECT_EQ(framework::DecodePixmap(nullptr, 0), nullptr);
}

TEST(Pixmap, PixelsReadAndWriteAsArgb) {
  auto rgba = Pixmap::Create(4, 3);
  ASSERT_NE(rgba, nullptr);
  // A created pixmap starts with every byte zero, so any pixel reads as 0.
  EXPECT_EQ(rgba->ReadPixel(3, 2), 0u) << "created cleared";
  rgba->WritePixel(1, 2, 0x80112233u);
  EXPECT_EQ(rgba->ReadPixel(1, 2), 0x80112233u);
  const uint8_t* p = rgba->PixelPtr(1, 2);
  // A 4-pixel RGBA row is 16 bytes, so (1, 2) lies 2 * 16 + 4 = 36 bytes from the start.
  EXPECT_EQ(p - rgba->PixelPtr(0, 0), 2 * 16 + 4);
  // Memory holds red, green, blue, alpha in that order, while ReadPixel and WritePixel use
  // 0xAARRGGBB.
  EXPECT_EQ((std::vector<uint8_t>{p[0], p[1], p[2], p[3]}),
            (std::vector<uint8_t>{0x11, 0x22, 0x33, 0x80}));
  // Outside the pixmap: nothing is read, written or addressed.
  rgba->WritePixel(4, 0, 0xFFFFFFFFu);
  rgba->WritePixel(-1, 0, 0xFFFFFFFFu);
  EXPECT_EQ(rgba->ReadPixel(0, 3), 0u);
  EXPECT_EQ(rgba->PixelPtr(0, -1), nullptr);

  auto rgb = Pixmap::Create(2, 2, PixelFormat::kRgb888);
  rgb->WritePixel(0, 0, 0x12345678u);
  EXPECT_EQ(rgb->ReadPixel(0, 0), 0xFF345678u) << "no alpha stored: reads as opaque";
  auto converted = rgb->Convert(PixelFormat::kRgba8888);
  EXPECT_EQ(converted->Format(), PixelFormat::kRgba8888);
  EXPECT_EQ(converted->ReadPixel(0, 0), 0xFF345678u);
  EXPECT_EQ(converted->Convert(PixelFormat::kRgba8888), converted) << "already in the format";
}

TEST(Pixmap, CreateRefusesImpossibleSizes) {
  EXPECT_EQ(Pixmap::Create(0, 5), nullptr);
  EXPECT_EQ(Pixmap::Create(5, -1), nullptr);
  // One side past kMaxSide is refused; the next line shows two sides within the limit are still
  // refused when their product is too large.
  EXPECT_EQ(Pixmap::Create(Pixmap::kMaxSide + 1, 1), nullptr);
  EXPECT_EQ(Pixmap::Create(Pixmap::kMaxSide, Pixmap::kMaxSide), nullptr) << "too many pixels";
}

TEST(Pixmap, ResizeScalesTheImage) {
  auto source = Pixmap::Create(2, 1);
  source->WritePixel(0, 0, 0xFF000000u);
  source->WritePixel(1, 0, 0xFFFFFFFFu);
  // Scaling 2 x 1 up to 8 x 4 keeps the source colours exactly at the corners.
  auto wide = source->Resize(8, 4);
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(wide->Width(), 8);
  EXPECT_EQ(wide->Height(), 4);
  EXPECT_EQ(wide->ReadPixel(0, 0), 0xFF000000u);
  EXPECT_EQ(wide->ReadPixel(7, 3), 0xFFFFFFFFu);
  // The blue channel in the middle must lie strictly between 64 and 192, so the resize blends
  // black and white instead of copying the nearest pixel.
  const uint32_t middle = wide->ReadPixel(4, 1) & 0xFF;
  EXPECT_GT(middle, 64u);
  EXPECT_LT(middle, 192u);
  auto real = LoadPixmap(Model("md2/sydney.bmp"));
  ASSERT_NE(real, nullptr);
  // Scaling a real bitmap to power-of-two sides is expected to keep its top-left pixel.
  auto pow2 = real->Resize(512, 256);
  ASSERT_NE(pow2, nullptr);
  EXPECT_EQ(pow2->ReadPixel(0, 0), real->ReadPixel(0, 0));
  // A zero target side gives the null object, as Create does.
  EXPECT_EQ(source->Resize(0, 4), nullptr);
}

}  // namespace
