// TTexture's loading paths (the engine's loader, and the framework's pixmaps for alpha masks)
// and the texture file helpers it offers applications.
#include <cstdint>
#include <memory>
#include <string>

#include "api/flat.h"
#include "api/t_texture.h"
#include "framework/pixmap.h"
#include "framework/runtime.h"
#include "framework/stream.h"
#include "framework/strings.h"

namespace api {

namespace {

constexpr int kMaxPow2 = 1 << 30;

// The alpha that mask makes of one 0xAARRGGBB pixel: the highest non-zero byte d of the
// masked pixel, as d * d / 255.
uint32_t MaskedAlpha(uint32_t pixel, uint32_t mask) {
  uint32_t d = pixel & mask;
  if (d & 0xFF000000u) {
    d >>= 24;
  } else if (d & 0x00FF0000u) {
    d >>= 16;
  } else if (d & 0x0000FF00u) {
    d >>= 8;
  }
  return static_cast<uint32_t>(static_cast<double>(d) * d * 0.003921569);
}

void ApplyMask(framework::Pixmap& pixmap, uint32_t mask) {
  for (int y = 0; y < pixmap.Height(); ++y) {
    for (int x = 0; x < pixmap.Width(); ++x) {
      const uint32_t pixel = pixmap.ReadPixel(x, y);
      pixmap.WritePixel(x, y, (pixel & 0x00FFFFFFu) | (MaskedAlpha(pixel, mask) << 24));
    }
  }
}

bool Opens(const std::string& file) { return framework::ReadStream(file) != nullptr; }

// The part of name after the last of the separator, or all of it.
std::string After(const std::string& name, char separator) {
  const size_t at = name.rfind(separator);
  return at == std::string::npos ? name : name.substr(at + 1);
}

}  // namespace

// Every format, JPEG too, goes through the engine's loader, as the flat call does: one path
// search, one shared texture per file, the filters by its name, cube strips and every colour
// model the decoder reads.
std::shared_ptr<TTexture> TTexture::LoadTexture(const std::string& file, int flags) {
  return CreateObject(api_LoadTexture(file.c_str(), flags));
}

std::shared_ptr<TTexture> TTexture::LoadTextureAlpha(const std::string& file, int flags,
                                                     uint32_t mask) {
  const std::shared_ptr<framework::Pixmap> loaded = framework::LoadPixmap(file);
  if (!loaded) return nullptr;
  const std::shared_ptr<framework::Pixmap> pixmap =
      loaded->Convert(framework::PixelFormat::kRgba8888);
  if (mask != 0) ApplyMask(*pixmap, mask);
  std::shared_ptr<TTexture> made =
      CreateObject(api_CreateTexture(pixmap->Width(), pixmap->Height(), flags));
  // Rows go up top first, as the engine's own loader uploads them.
  if (made) made->BufferToTex(pixmap->PixelPtr(), 0);
  return made;
}

int TTexture::FileFind(std::string& file) {
  if (Opens(file)) return 1;
  file = After(After(file, '\\'), '/');
  // The failure would go to the debug log, which this build does not keep.
  return Opens(file) ? 1 : 0;
}

std::string TTexture::FileAbs(const std::string& file) {
  const bool absolute = file.find(':') != std::string::npos || file.starts_with('/');
  return framework::Replace(absolute ? file : framework::CurrentDir() + "/" + file, "\\", "/");
}

int TTexture::Pow2Size(int n) {
  int size = 1;
  while (size < n && size < kMaxPow2) size <<= 1;
  return size;
}

std::shared_ptr<framework::Pixmap> TTexture::AdjustPixmap(
    const std::shared_ptr<framework::Pixmap>& pixmap) {
  const framework::Pixmap& p = framework::Checked(pixmap);
  const int width = Pow2Size(p.Width());
  const int height = Pow2Size(p.Height());
  if (width == p.Width() && height == p.Height()) return pixmap;
  // Rounding both sides up can ask for more pixels than a pixmap may hold.
  if (int64_t{width} * height > framework::Pixmap::kMaxPixels) {
    throw framework::RuntimeError("Pixmap of " + std::to_string(width) + " x " +
                                  std::to_string(height) + " is past the limit of " +
                                  std::to_string(framework::Pixmap::kMaxPixels) + " pixels");
  }
  return p.Resize(width, height);
}

std::shared_ptr<framework::Pixmap> TTexture::ApplyAlpha(
    const std::shared_ptr<framework::Pixmap>& pixmap) {
  const std::shared_ptr<framework::Pixmap> rgba =
      framework::Checked(pixmap).Convert(framework::PixelFormat::kRgba8888);
  std::shared_ptr<framework::Pixmap> out = framework::Pixmap::Create(rgba->Width(), rgba->Height());
  for (int y = 0; y < rgba->Height(); ++y) {
    for (int x = 0; x < rgba->Width(); ++x) {
      const uint32_t pixel = rgba->ReadPixel(x, y);
      const uint32_t sum = ((pixel >> 16) & 0xFFu) + ((pixel >> 8) & 0xFFu) + (pixel & 0xFFu);
      const auto alpha = static_cast<uint32_t>(sum * 0.33333334);
      out->WritePixel(x, y, (pixel & 0x00FFFFFFu) | (alpha << 24));
    }
  }
  return out;
}

}  // namespace api
