// PNG through libpng's simplified reader, which catches its own errors inside libpng: no jump
// ever crosses our frames.
#include <png.h>

#include <cstring>

#include "framework/pixmap_codecs.h"

namespace framework::codecs {

namespace {

// Frees libpng's state on every path out.
class PngImage {
 public:
  PngImage() {
    std::memset(&image_, 0, sizeof image_);
    image_.version = PNG_IMAGE_VERSION;
  }
  ~PngImage() { png_image_free(&image_); }
  PngImage(const PngImage&) = delete;
  PngImage& operator=(const PngImage&) = delete;
  png_image* get() { return &image_; }

 private:
  png_image image_;
};

}  // namespace

std::shared_ptr<Pixmap> DecodePng(const uint8_t* data, size_t size) {
  if (size < 8 || png_sig_cmp(data, 0, 8) != 0) return nullptr;
  PngImage holder;
  png_image* image = holder.get();
  if (!png_image_begin_read_from_memory(image, data, size)) return nullptr;
  if (!SizeAccepted(image->width, image->height)) return nullptr;
  image->format = PNG_FORMAT_RGBA;
  std::shared_ptr<Pixmap> pixmap = Pixmap::Create(
      static_cast<int>(image->width), static_cast<int>(image->height), PixelFormat::kRgba8888);
  if (!pixmap) return nullptr;
  if (!png_image_finish_read(image, nullptr, pixmap->PixelPtr(0, 0), 0, nullptr)) return nullptr;
  return pixmap;
}

}  // namespace framework::codecs
