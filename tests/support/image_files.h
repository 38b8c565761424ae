// Image files made for tests: large ones are written a row at a time, so that making an
// image that decodes to gigabytes takes no more memory than one row.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// An 8-bit grey PNG of width x height pixels, every pixel of the given value. False when the
// file cannot be written.
bool WriteGreyPng(const std::string& path, int width, int height, int value = 0);

// How WriteJpeg codes its file.
enum class JpegKind { kGrey, kRgb, kProgressive, kArithmetic, kCmyk };

// A JPEG of width x height pixels from RGB rows given top row first, at best quality: grey
// keeps the rows' red, CMYK is written as Adobe writes it (inverted, with its marker), so
// that each channel holds 255 minus the ink, that is the RGB value with black at none.
bool WriteJpeg(const std::string& path, const std::vector<uint8_t>& rgb, int width, int height,
               JpegKind kind);

}  // namespace testsupport
