// PNG through libpng's reader, with the samples as the file stores them: no gamma or colour
// space conversion (the simplified reader takes 16-bit samples as linear light and re-encodes
// them, which brightens them). libpng reports errors by a long jump: only the two small
// functions that call into it set the jump, and they hold nothing that needs destroying.
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

#include "framework/pixmap_codecs.h"

namespace framework::codecs {

namespace {

// The bytes libpng reads from; a read past the end is an error.
struct PngSource {
  const uint8_t* data;
  size_t size;
  size_t pos;
};

void ReadPngBytes(png_structp png, png_bytep out, size_t count) {
  auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
  if (count > source->size - source->pos) png_error(png, "truncated");
  std::memcpy(out, source->data + source->pos, count);
  source->pos += count;
}

[[noreturn]] void OnPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnPngWarning(png_structp, png_const_charp) {}

// Frees libpng's state on every path out.
class PngReader {
 public:
  PngReader()
      : png_(png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning)) {
    if (png_) info_ = png_create_info_struct(png_);
  }
  ~PngReader() { png_destroy_read_struct(&png_, info_ ? &info_ : nullptr, nullptr); }
  PngReader(const PngReader&) = delete;
  PngReader& operator=(const PngReader&) = delete;
  bool ok() const { return png_ && info_; }
  png_structp png() const { return png_; }
  png_infop info() const { return info_; }

 private:
  png_structp png_;
  png_infop info_ = nullptr;
};

// The image's size and the row layout after the transforms.
struct PngLayout {
  png_uint_32 width = 0, height = 0;
  int bit_depth = 0;
  size_t row_bytes = 0;
};

// A 16-bit sample scaled to 8 bits: value x 255 / 65535, truncated.
uint8_t ScaleDown16(const png_byte* sample) {
  const uint32_t v = uint32_t{sample[0]} << 8 | sample[1];
  return static_cast<uint8_t>(v * 255u / 65535u);
}

// Each row's 16-bit samples become 8-bit ones as libpng hands the row on, in place: the image
// is never held at 16 bits.
void ScaleRowTo8Bits(png_structp, png_row_infop row, png_bytep data) {
  if (row->bit_depth != 16) return;
  const size_t samples = static_cast<size_t>(row->width) * row->channels;
  for (size_t i = 0; i < samples; ++i) data[i] = ScaleDown16(&data[i * 2]);
  row->bit_depth = 8;
  row->pixel_depth = static_cast<png_byte>(8 * row->channels);
  row->rowbytes = samples;
}

// Reads the header and sets every sample to come out as 8-bit RGBA. False on an error.
bool ReadPngHeader(png_structp png, png_infop info, PngSource* source, PngLayout* layout) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, source, ReadPngBytes);
  png_read_info(png, info);
  const png_byte type = png_get_color_type(png, info);
  png_set_expand(png);  // palette to RGB, grey below 8 bits to 8, tRNS to alpha
  if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFFFF, PNG_FILLER_AFTER);  // only where there is no alpha
  if (png_get_bit_depth(png, info) == 16) {
    png_set_read_user_transform_fn(png, ScaleRowTo8Bits);
    png_set_user_transform_info(png, nullptr, 8, 4);
  }
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  layout->width = png_get_image_width(png, info);
  layout->height = png_get_image_height(png, info);
  layout->bit_depth = png_get_bit_depth(png, info);
  layout->row_bytes = png_get_rowbytes(png, info);
  return true;
}

bool ReadPngRows(png_structp png, png_infop info, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows);
  png_read_end(png, info);
  return true;
}

}  // namespace

std::shared_ptr<Pixmap> DecodePng(const uint8_t* data, size_t size) {
  if (size < 8 || png_sig_cmp(data, 0, 8) != 0) return nullptr;
  PngReader reader;
  if (!reader.ok()) return nullptr;
  PngSource source{data, size, 0};
  PngLayout layout;
  if (!ReadPngHeader(reader.png(), reader.info(), &source, &layout)) return nullptr;
  if (!SizeAccepted(layout.width, layout.height)) return nullptr;
  if (layout.bit_depth != 8 || layout.row_bytes != size_t{layout.width} * 4) return nullptr;
  std::shared_ptr<Pixmap> pixmap = Pixmap::Create(
      static_cast<int>(layout.width), static_cast<int>(layout.height), PixelFormat::kRgba8888);
  if (!pixmap) return nullptr;
  std::vector<png_bytep> rows(layout.height);
  for (png_uint_32 y = 0; y < layout.height; ++y)
    rows[y] = pixmap->PixelPtr(0, static_cast<int>(y));
  if (!ReadPngRows(reader.png(), reader.info(), rows.data())) return nullptr;
  return pixmap;
}

}  // namespace framework::codecs
