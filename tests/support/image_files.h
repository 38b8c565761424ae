// Image files made for tests: large ones are written a row at a time, so that making an
// image that decodes to gigabytes takes no more memory than one row.
#pragma once

#include <string>

namespace testsupport {

// An 8-bit grey PNG of width x height pixels, every pixel of the given value. False when the
// file cannot be written.
bool WriteGreyPng(const std::string& path, int width, int height, int value = 0);

}  // namespace testsupport
