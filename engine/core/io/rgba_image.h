// An image file decoded to RGBA bytes, released on every path.
#pragma once

#include <string>

struct RgbaImage {
  int width = 0;
  int height = 0;
  unsigned char* pixels = nullptr;  // null, with zero size, when the file did not decode

  // An empty path decodes nothing.
  explicit RgbaImage(const std::string& path);
  ~RgbaImage();
  RgbaImage(const RgbaImage&) = delete;
  RgbaImage& operator=(const RgbaImage&) = delete;
};
