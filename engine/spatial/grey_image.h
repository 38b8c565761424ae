// A height-map image decoded to one 8-bit grey channel, released on every path. Images
// larger than the caller's limits are refused from their header, before decoding.
#pragma once

#include <cstdint>
#include <string>

struct GreyImage {
  int width = 0;
  int height = 0;
  unsigned char* pixels = nullptr;  // width * height bytes, row after row; null when refused

  // An empty path, a file that does not decode, a side above max_side or more than
  // max_pixels pixels gives no pixels.
  GreyImage(const std::string& path, int max_side, int64_t max_pixels);
  ~GreyImage();
  GreyImage(const GreyImage&) = delete;
  GreyImage& operator=(const GreyImage&) = delete;
};
