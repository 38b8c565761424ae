#include "engine/spatial/grey_image.h"

#include <stb/stb_image.h>

GreyImage::GreyImage(const std::string& path, int max_side, int64_t max_pixels) {
  if (path.empty()) return;
  int w = 0, h = 0, channels = 0;
  if (!stbi_info(path.c_str(), &w, &h, &channels)) return;
  if (w <= 0 || h <= 0 || w > max_side || h > max_side) return;
  if (static_cast<int64_t>(w) * h > max_pixels) return;
  pixels = stbi_load(path.c_str(), &width, &height, &channels, 1);
  // The file may have changed between the two reads: its decoded size must still fit.
  if (pixels && (width != w || height != h)) {
    stbi_image_free(pixels);
    pixels = nullptr;
  }
  if (!pixels) width = height = 0;
}

GreyImage::~GreyImage() { stbi_image_free(pixels); }
