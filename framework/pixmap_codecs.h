// The image readers behind LoadPixmap. Each returns the null object when the bytes are not a
// complete image of its kind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "framework/pixmap.h"

namespace framework::codecs {

std::shared_ptr<Pixmap> DecodeJpeg(const uint8_t* data, size_t size);
std::shared_ptr<Pixmap> DecodePng(const uint8_t* data, size_t size);
std::shared_ptr<Pixmap> DecodeBmp(const uint8_t* data, size_t size);

// Whether Pixmap::Create would accept the size.
bool SizeAccepted(int64_t width, int64_t height);

}  // namespace framework::codecs
