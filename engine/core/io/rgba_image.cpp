#include "engine/core/io/rgba_image.h"

#include <stb/stb_image.h>

RgbaImage::RgbaImage(const std::string& path) {
  if (path.empty()) return;
  int channels = 0;
  pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
  if (!pixels) width = height = 0;
}

RgbaImage::~RgbaImage() { stbi_image_free(pixels); }
