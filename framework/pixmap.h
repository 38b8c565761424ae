// Pixmaps: images in memory, loaded from JPEG, PNG or BMP files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace framework {

// Pixel formats by the framework's format numbers. Bytes are in the order of the name.
enum class PixelFormat : int {
  kRgb888 = 3,
  kRgba8888 = 6,
};

int BytesPerPixel(PixelFormat format);

// Rows are stored top first, tightly packed (pitch = width x bytes per pixel).
class Pixmap : public std::enable_shared_from_this<Pixmap> {
 public:
  // Largest side and pixel count accepted; bigger sizes, or sides below 1, give the null object.
  static constexpr int kMaxSide = 16384;
  static constexpr int64_t kMaxPixels = int64_t{1} << 26;

  // A pixmap with every byte 0.
  static std::shared_ptr<Pixmap> Create(int width, int height,
                                        PixelFormat format = PixelFormat::kRgba8888);

  int Width() const { return width_; }
  int Height() const { return height_; }
  int Pitch() const { return width_ * BytesPerPixel(format_); }
  PixelFormat Format() const { return format_; }

  // One pixel as 0xAARRGGBB (alpha 255 for formats without alpha); 0 outside the pixmap.
  uint32_t ReadPixel(int x, int y) const;
  // Writes 0xAARRGGBB (alpha dropped for formats without it); nothing outside the pixmap.
  void WritePixel(int x, int y, uint32_t argb);
  // The address of a pixel's first byte; null outside the pixmap.
  uint8_t* PixelPtr(int x = 0, int y = 0);
  const uint8_t* PixelPtr(int x = 0, int y = 0) const;

  // This pixmap when it is in the format already, else a converted copy.
  std::shared_ptr<Pixmap> Convert(PixelFormat format);
  // A copy scaled to the new size (bilinear); the null object for a size Create refuses.
  std::shared_ptr<Pixmap> Resize(int width, int height) const;

 private:
  Pixmap(int width, int height, PixelFormat format);
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  int width_;
  int height_;
  PixelFormat format_;
  std::vector<uint8_t> pixels_;
};

// Loads an image file, trying the JPEG, PNG and BMP readers in turn. A missing, unknown or
// malformed file gives the null object.
std::shared_ptr<Pixmap> LoadPixmap(const std::string& path);
std::shared_ptr<Pixmap> DecodePixmap(const uint8_t* data, size_t size);

}  // namespace framework
