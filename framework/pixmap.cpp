/*
 * Creates size-checked pixmaps, addresses their pixels with bounds checks, converts between the
 * two formats, and scales them bilinearly. Decoding offers a buffer to each codec in turn. Every
 * pixel access goes through PixelPtr, which yields null outside the image; ReadPixel and
 * WritePixel then fall back to 0 or to nothing. SizeAccepted is shared with the codecs, so decoded
 * images are held to the same limits as Create.
 */
#include "framework/pixmap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "framework/pixmap_codecs.h"
#include "framework/regular_file.h"

namespace framework {

namespace {

std::shared_ptr<Pixmap> Null() { return nullptr; }

// Bilinear sample of one channel at a source position given in pixel centres.
uint8_t Sample(const Pixmap& src, double sx, double sy, int channel) {
  // Clamping makes positions past the edge use the edge pixels. Example: sx = -0.25 floors to -1,
  // x0 becomes 0 and fx clamps to 0. At the right edge x1 equals x0.
  const int x0 = std::clamp(static_cast<int>(std::floor(sx)), 0, src.Width() - 1);
  const int y0 = std::clamp(static_cast<int>(std::floor(sy)), 0, src.Height() - 1);
  const int x1 = std::min(x0 + 1, src.Width() - 1);
  const int y1 = std::min(y0 + 1, src.Height() - 1);
  const double fx = std::clamp(sx - x0, 0.0, 1.0);
  const double fy = std::clamp(sy - y0, 0.0, 1.0);
  auto at = [&](int x, int y) { return static_cast<double>(src.PixelPtr(x, y)[channel]); };
  const double top = at(x0, y0) + (at(x1, y0) - at(x0, y0)) * fx;
  const double bottom = at(x0, y1) + (at(x1, y1) - at(x0, y1)) * fx;
  // The blend of byte values stays within 0..255, and lround rounds halves away from zero.
  return static_cast<uint8_t>(std::lround(top + (bottom - top) * fy));
}

}  // namespace

// Any format other than kRgb888 counts as 4 bytes.
int BytesPerPixel(PixelFormat format) { return format == PixelFormat::kRgb888 ? 3 : 4; }

namespace codecs {

bool SizeAccepted(int64_t width, int64_t height) {
  // The product is 64-bit, so it cannot overflow. 16384 x 16384 = 2^28 exceeds kMaxPixels (2^26),
  // so a square image is capped at 8192 x 8192.
  return width >= 1 && height >= 1 && width <= Pixmap::kMaxSide && height <= Pixmap::kMaxSide &&
         width * height <= Pixmap::kMaxPixels;
}

}  // namespace codecs

Pixmap::Pixmap(int width, int height, PixelFormat format)
    : width_(width),
      height_(height),
      format_(format),
      pixels_(static_cast<size_t>(width) * static_cast<size_t>(height) * BytesPerPixel(format), 0) {
}

std::shared_ptr<Pixmap> Pixmap::Create(int width, int height, PixelFormat format) {
  if (!codecs::SizeAccepted(width, height)) return Null();
  // The enum can hold any int, so values other than the two formats are refused here.
  if (format != PixelFormat::kRgb888 && format != PixelFormat::kRgba8888) return Null();
  return std::shared_ptr<Pixmap>(new Pixmap(width, height, format));
}

uint8_t* Pixmap::PixelPtr(int x, int y) {
  if (!Inside(x, y)) return nullptr;
  return pixels_.data() + static_cast<size_t>(y) * Pitch() +
         static_cast<size_t>(x) * BytesPerPixel(format_);
}

const uint8_t* Pixmap::PixelPtr(int x, int y) const {
  // The const overload reuses the mutable one, which only computes an address.
  return const_cast<Pixmap*>(this)->PixelPtr(x, y);
}

uint32_t Pixmap::ReadPixel(int x, int y) const {
  const uint8_t* p = PixelPtr(x, y);
  if (!p) return 0;
  // Bytes are stored R, G, B (then A) and packed as 0xAARRGGBB.
  const uint32_t alpha = format_ == PixelFormat::kRgba8888 ? p[3] : 255u;
  return alpha << 24 | uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
}

void Pixmap::WritePixel(int x, int y, uint32_t argb) {
  uint8_t* p = PixelPtr(x, y);
  if (!p) return;
  p[0] = static_cast<uint8_t>(argb >> 16);
  p[1] = static_cast<uint8_t>(argb >> 8);
  p[2] = static_cast<uint8_t>(argb);
  if (format_ == PixelFormat::kRgba8888) p[3] = static_cast<uint8_t>(argb >> 24);
}

std::shared_ptr<Pixmap> Pixmap::Convert(PixelFormat format) {
  // The result shares this object rather than copying it, so writes through either reference are
  // seen by both.
  if (format == format_) return shared_from_this();
  std::shared_ptr<Pixmap> out = Create(width_, height_, format);
  if (!out) return Null();
  for (int y = 0; y < height_; ++y) {
    // RGBA to RGB drops alpha, and RGB to RGBA gets alpha 255.
    for (int x = 0; x < width_; ++x) out->WritePixel(x, y, ReadPixel(x, y));
  }
  return out;
}

std::shared_ptr<Pixmap> Pixmap::Resize(int width, int height) const {
  std::shared_ptr<Pixmap> out = Create(width, height, format_);
  if (!out) return Null();
  // Create has already refused sides below 1, so neither division is by zero.
  const double scale_x = static_cast<double>(width_) / width;
  const double scale_y = static_cast<double>(height_) / height;
  const int channels = BytesPerPixel(format_);
  for (int y = 0; y < height; ++y) {
    // Pixel centres are aligned. Example: going from 4 to 2 wide gives scale 2, so x = 0 gives sx
    // = 0.5, an even blend of source pixels 0 and 1.
    const double sy = (y + 0.5) * scale_y - 0.5;
    for (int x = 0; x < width; ++x) {
      const double sx = (x + 0.5) * scale_x - 0.5;
      uint8_t* p = out->PixelPtr(x, y);
      // Every channel, alpha included, is interpolated on its own.
      for (int c = 0; c < channels; ++c) p[c] = Sample(*this, sx, sy, c);
    }
  }
  return out;
}

std::shared_ptr<Pixmap> DecodePixmap(const uint8_t* data, size_t size) {
  if (!data || size == 0) return Null();
  using Decoder = std::shared_ptr<Pixmap> (*)(const uint8_t*, size_t);
  // Tried in this order; the first decoder that returns a pixmap wins.
  for (Decoder decode : {codecs::DecodeJpeg, codecs::DecodePng, codecs::DecodeBmp}) {
    if (std::shared_ptr<Pixmap> pixmap = decode(data, size)) return pixmap;
  }
  return Null();
}

std::shared_ptr<Pixmap> LoadPixmap(const std::string& path) {
  std::string bytes;
  if (!ReadRegularFile(path, bytes)) return Null();
  return DecodePixmap(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace framework
