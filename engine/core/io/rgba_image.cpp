/*
 * Decodes an image file to RGBA bytes: the file layer supplies the bytes, stb_image reads the size
 * from the header, and only an accepted size is decoded, always to four channels.
 */
#include "engine/core/io/rgba_image.h"

#include <stb/stb_image.h>

#include <vector>

#include "engine/core/io/data_file.h"

// For example, 16384 by 4096 passes at exactly 2^26 pixels, while 16384 by 16384 fails the pixel
// limit.
bool RgbaImage::SizeAccepted(int64_t w, int64_t h) {
  return w >= 1 && h >= 1 && w <= kMaxSide && h <= kMaxSide && w * h <= kMaxPixels;
}

// The file is read through the file layer, so only a regular file is decoded.
RgbaImage::RgbaImage(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (path.empty() || !DataFile::ReadRegularFile(path, bytes)) return;
  const int size = static_cast<int>(bytes.size());
  int w = 0, h = 0, channels = 0;
  if (!stbi_info_from_memory(bytes.data(), size, &w, &h, &channels) || !SizeAccepted(w, h)) return;
  pixels = stbi_load_from_memory(bytes.data(), size, &width, &height, &channels, 4);
  if (!pixels) width = height = 0;
}

RgbaImage::~RgbaImage() { stbi_image_free(pixels); }
