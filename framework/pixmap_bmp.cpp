// Windows and OS/2 bitmaps: 1, 4, 8, 16, 24 and 32 bits per pixel, uncompressed or with bit
// fields. Every offset and length read from the file is checked against the bytes there.
#include <array>
#include <bit>
#include <optional>

#include "framework/pixmap_codecs.h"

namespace framework::codecs {

namespace {

// Compression codes from the info header: 0 for none, 3 for bit fields, 6 for bit fields with
// alpha.
constexpr uint32_t kRgb = 0;
constexpr uint32_t kBitFields = 3;
constexpr uint32_t kAlphaBitFields = 6;

class Bytes {
 public:
  Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  // Checks offset against size_ first, so size_ - offset cannot wrap. Callers must call Has before
  // U16, U32 or At.
  bool Has(size_t offset, size_t count) const { return offset <= size_ && count <= size_ - offset; }
  uint16_t U16(size_t at) const { return static_cast<uint16_t>(data_[at] | data_[at + 1] << 8); }
  uint32_t U32(size_t at) const {
    return uint32_t{data_[at]} | uint32_t{data_[at + 1]} << 8 | uint32_t{data_[at + 2]} << 16 |
           uint32_t{data_[at + 3]} << 24;
  }
  const uint8_t* At(size_t at) const { return data_ + at; }

 private:
  const uint8_t* data_;
  size_t size_;
};

struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  uint32_t max = 0;

  // shift is the count of trailing zeros and max is the largest value the shifted mask can hold.
  // Example: 0x03E0 gives shift 5 and max 31. A full 32-bit mask is handled apart because 1u << 32
  // is undefined.
  explicit Channel(uint32_t m = 0) : mask(m) {
    if (!m) return;
    shift = std::countr_zero(m);
    max = (m >> shift) == 0xFFFFFFFFu ? 0xFFFFFFFFu : (1u << std::popcount(m >> shift)) - 1;
  }
  uint8_t Of(uint32_t pixel, uint8_t none) const {
    if (!mask) return none;
    uint64_t v = (pixel & mask) >> shift;
    // Rescales to 0..255 with rounding; 64-bit so that v * 255 cannot overflow. Example with max
    // 31: 31 gives (7905 + 15) / 31 = 255, and 16 gives 4095 / 31 = 132.
    return static_cast<uint8_t>(max ? (v * 255 + max / 2) / max : 0);
  }
};

struct Layout {
  int64_t width = 0;
  int64_t height = 0;  // negative: rows stored top first
  int bits = 0;
  uint32_t compression = kRgb;
  size_t pixel_offset = 0;
  size_t palette_offset = 0;
  size_t palette_entry = 4;  // bytes per palette entry: 3 in the OS/2 header
  size_t palette_count = 0;
  std::array<Channel, 4> channels;  // red, green, blue, alpha
};

// Masks are read as red, green, blue, then alpha: 12 or 16 bytes.
bool ReadMasks(const Bytes& in, size_t at, bool with_alpha, Layout& layout) {
  if (!in.Has(at, with_alpha ? 16 : 12)) return false;
  for (int c = 0; c < (with_alpha ? 4 : 3); ++c) layout.channels[c] = Channel(in.U32(at + 4 * c));
  return true;
}

void DefaultMasks(Layout& layout) {
  // 16-bit defaults to 5-5-5. Neither default has an alpha mask, so Of returns 255 for alpha.
  if (layout.bits == 16) {
    layout.channels = {Channel(0x7C00), Channel(0x03E0), Channel(0x001F), Channel()};
  } else {
    layout.channels = {Channel(0xFF0000), Channel(0xFF00), Channel(0xFF), Channel()};
  }
}

std::optional<Layout> ReadLayout(const Bytes& in) {
  if (!in.Has(0, 18) || in.U16(0) != 0x4D42) return std::nullopt;  // "BM"
  Layout layout;
  // Not checked here; DecodeBmp checks it together with the pixel rows.
  layout.pixel_offset = in.U32(10);
  const uint32_t header = in.U32(14);
  // Has(14, header) ensures the whole header is present, so the fixed reads below stay inside it:
  // up to byte 26 for the 12-byte header and up to byte 50 for the 40-byte one.
  if (header < 12 || !in.Has(14, header)) return std::nullopt;
  if (header == 12) {
    // In the 12-byte header the sizes are unsigned 16-bit, so they are never negative and rows run
    // bottom first.
    layout.width = in.U16(18);
    layout.height = in.U16(20);
    layout.bits = in.U16(24);
    layout.palette_entry = 3;
  } else if (header >= 40) {
    // Read as signed so that a negative height survives; a negative width is later refused by
    // SizeAccepted.
    layout.width = static_cast<int32_t>(in.U32(18));
    layout.height = static_cast<int32_t>(in.U32(22));
    layout.bits = in.U16(28);
    layout.compression = in.U32(30);
    layout.palette_count = in.U32(46);
  } else {
    return std::nullopt;
  }
  // The palette starts right after the header.
  layout.palette_offset = 14 + header;
  DefaultMasks(layout);
  if (layout.compression == kBitFields || layout.compression == kAlphaBitFields) {
    if (layout.bits != 16 && layout.bits != 32) return std::nullopt;
    // Headers of 56 bytes or more carry an alpha mask.
    const bool alpha = layout.compression == kAlphaBitFields || header >= 56;
    // Masks sit inside the larger headers, right after the 40-byte one otherwise.
    if (!ReadMasks(in, 54, alpha, layout)) return std::nullopt;
    if (header == 40) layout.palette_offset += alpha ? 16 : 12;
  } else if (layout.compression != kRgb) {
    return std::nullopt;  // run-length and embedded JPEG/PNG bitmaps are not read
  }
  if (layout.bits <= 8) {
    const size_t full = size_t{1} << layout.bits;
    // A count of 0, or one above 2^bits, means the full palette, e.g. 256 entries for 8 bits.
    if (layout.palette_count == 0 || layout.palette_count > full) layout.palette_count = full;
  }
  return layout;
}

bool BitsSupported(int bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

uint32_t Sample(const uint8_t* row, int64_t x, int bits) {
  switch (bits) {
    // 1-bit samples take the most significant bit first: x = 10 reads byte 1, shifted by 5. In
    // 4-bit samples even x takes the high nibble.
    case 1: return (row[x / 8] >> (7 - x % 8)) & 1;
    case 4: return (row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF;
    case 8: return row[x];
    case 16: return static_cast<uint32_t>(row[2 * x] | row[2 * x + 1] << 8);
    case 24:
      return uint32_t{row[3 * x]} | uint32_t{row[3 * x + 1]} << 8 | uint32_t{row[3 * x + 2]} << 16;
    default:
      return uint32_t{row[4 * x]} | uint32_t{row[4 * x + 1]} << 8 | uint32_t{row[4 * x + 2]} << 16 |
             uint32_t{row[4 * x + 3]} << 24;
  }
}

// 0xAARRGGBB of one stored sample.
uint32_t Colour(const Bytes& in, const Layout& layout, uint32_t sample) {
  if (layout.bits <= 8) {
    if (sample >= layout.palette_count) return 0xFF000000u;  // an index past the palette: black
    // Entries are stored blue, green, red; DecodeBmp checked the whole palette against the file
    // size beforehand.
    const uint8_t* entry = in.At(layout.palette_offset + sample * layout.palette_entry);
    return 0xFF000000u | uint32_t{entry[2]} << 16 | uint32_t{entry[1]} << 8 | entry[0];
  }
  const auto& ch = layout.channels;
  // Missing masks give alpha 255 and colour 0.
  return uint32_t{ch[3].Of(sample, 255)} << 24 | uint32_t{ch[0].Of(sample, 0)} << 16 |
         uint32_t{ch[1].Of(sample, 0)} << 8 | ch[2].Of(sample, 0);
}

}  // namespace

std::shared_ptr<Pixmap> DecodeBmp(const uint8_t* data, size_t size) {
  const Bytes in(data, size);
  std::optional<Layout> layout = ReadLayout(in);
  if (!layout || !BitsSupported(layout->bits)) return nullptr;
  const int64_t width = layout->width;
  // The sign is kept in layout->height to pick the row order below.
  const int64_t height = layout->height < 0 ? -layout->height : layout->height;
  if (!SizeAccepted(width, height)) return nullptr;
  if (layout->bits <= 8 &&
      !in.Has(layout->palette_offset, layout->palette_count * layout->palette_entry)) {
    return nullptr;
  }
  // Rows are padded to 4 bytes, but the last row only needs its used bytes. Example: width 3 at 24
  // bits gives 72 bits, so stride 12 and last_row 9. With height 2 that requires 21 bytes from
  // pixel_offset.
  const size_t stride = static_cast<size_t>((width * layout->bits + 31) / 32 * 4);
  const size_t last_row = static_cast<size_t>((width * layout->bits + 7) / 8);
  if (!in.Has(layout->pixel_offset, stride * static_cast<size_t>(height - 1) + last_row))
    return nullptr;
  std::shared_ptr<Pixmap> pixmap =
      Pixmap::Create(static_cast<int>(width), static_cast<int>(height), PixelFormat::kRgba8888);
  if (!pixmap) return nullptr;
  const bool top_first = layout->height < 0;
  for (int64_t r = 0; r < height; ++r) {
    const uint8_t* row = in.At(layout->pixel_offset + static_cast<size_t>(r) * stride);
    // Bottom-first files store the image's last row first, so r = 0 goes to y = height - 1.
    const int y = static_cast<int>(top_first ? r : height - 1 - r);
    for (int64_t x = 0; x < width; ++x) {
      pixmap->WritePixel(static_cast<int>(x), y, Colour(in, *layout, Sample(row, x, layout->bits)));
    }
  }
  return pixmap;
}

}  // namespace framework::codecs
