// An image file decoded to RGBA bytes, released on every path.
#pragma once

#include <cstdint>
#include <string>

struct RgbaImage {
  // Images beyond these are refused from their header, before any pixel is decoded: the
  // framework's pixmaps have the same limits.
  static constexpr int kMaxSide = 16384;
  static constexpr int64_t kMaxPixels = int64_t{1} << 26;

  int width = 0;
  int height = 0;
  unsigned char* pixels = nullptr;  // null, with zero size, when the file did not decode

  // An empty path decodes nothing.
  explicit RgbaImage(const std::string& path);
  ~RgbaImage();
  RgbaImage(const RgbaImage&) = delete;
  RgbaImage& operator=(const RgbaImage&) = delete;

  static bool SizeAccepted(int64_t width, int64_t height);
};
