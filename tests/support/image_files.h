// Image files made for tests: large ones are written a row at a time, so that making an
// image that decodes to gigabytes takes no more memory than one row.
#pragma once

#include <cstdint>
#include <string>

namespace testsupport {

// An 8-bit grey PNG of width x height pixels, every pixel of the given value. False when the
// file cannot be written.
bool WriteGreyPng(const std::string& path, int width, int height, int value = 0);

// How WriteJpeg codes its file.
enum class JpegKind { kGrey, kRgb, kProgressive, kArithmetic, kCmyk };

// A JPEG of width x height pixels all of the colour red, green, blue, at best quality: grey
// keeps the red, CMYK is written as Adobe writes it (inverted, with its marker), so that each
// channel holds 255 minus the ink, that is the RGB value with black at none.
bool WriteJpeg(const std::string& path, int width, int height, const uint8_t (&rgb)[3],
               JpegKind kind);

// The colour of one JPEG file of each coding, and the RGB that each decodes to.
inline constexpr uint8_t kJpegColour[3] = {200, 120, 40};
struct JpegCoding {
  const char* name;
  JpegKind kind;
  uint8_t rgb[3];
};
inline constexpr JpegCoding kJpegCodings[] = {
    {"grey", JpegKind::kGrey, {200, 200, 200}},
    {"rgb", JpegKind::kRgb, {200, 120, 40}},
    {"progressive", JpegKind::kProgressive, {200, 120, 40}},
    {"arithmetic", JpegKind::kArithmetic, {200, 120, 40}},
    {"cmyk", JpegKind::kCmyk, {200, 120, 40}},
};

}  // namespace testsupport
