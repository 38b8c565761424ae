/*
 * Writes test images with libpng and libjpeg. The grey PNG is written as one row reused for every
 * line, so its memory stays at one row whatever the height. The JPEG holds every sample in memory
 * and is coded in the style that JpegKind picks: one grey channel, RGB, progressive scans,
 * arithmetic coding, or four CMYK channels.
 */
#include "support/image_files.h"

#include <jpeglib.h>
#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace testsupport {

bool WriteGreyPng(const std::string& path, int width, int height, int value) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  // One row of width bytes, all equal to value; it is built before setjmp, so a longjmp leaves it
  // intact.
  std::vector<png_byte> row(static_cast<size_t>(width), static_cast<png_byte>(value));
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_init_io(png, file.get());
  png_set_compression_level(png, 1);  // a run of equal bytes packs well even so, and fast
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) png_write_row(png, row.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool WriteJpeg(const std::string& path, int width, int height, const uint8_t (&rgb)[3],
               JpegKind kind) {
  // Empty images are refused before any file is created.
  if (width < 1 || height < 1) return false;
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
  if (!file) return false;
  const int components = kind == JpegKind::kGrey ? 1 : kind == JpegKind::kCmyk ? 4 : 3;
  // The fourth channel is used only for CMYK, where 255 stands for no black ink; grey takes rgb[0]
  // alone.
  const uint8_t pixel[4] = {rgb[0], rgb[1], rgb[2], 255};
  std::vector<uint8_t> samples;
  // The whole image is held in memory: width * height * components bytes.
  for (int i = 0; i < width * height; ++i) samples.insert(samples.end(), pixel, pixel + components);
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr error{};
  // With libjpeg's standard error manager, an error ends the process rather than returning false.
  cinfo.err = jpeg_std_error(&error);
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, file.get());
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = components;
  // The colour space is set before jpeg_set_defaults because that call reads it to choose the
  // defaults.
  cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 4 ? JCS_CMYK : JCS_RGB;
  jpeg_set_defaults(&cinfo);
  // Quality 100 with baseline forced keeps quantisation entries within 8 bits.
  jpeg_set_quality(&cinfo, 100, TRUE);
  if (kind == JpegKind::kProgressive) jpeg_simple_progression(&cinfo);
  if (kind == JpegKind::kArithmetic) cinfo.arith_code = TRUE;
  jpeg_start_compress(&cinfo, TRUE);
  const size_t pitch = static_cast<size_t>(width) * components;
  while (cinfo.next_scanline < cinfo.image_height) {
    // Rows lie packed in samples; with width 4 in RGB the pitch is 12, so scanline 2 starts at
    // byte 24.
    JSAMPROW row = samples.data() + cinfo.next_scanline * pitch;
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return true;
}

}  // namespace testsupport
