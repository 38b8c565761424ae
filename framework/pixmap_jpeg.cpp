// JPEG through libjpeg. libjpeg reports fatal errors by calling its error exit, which must not
// return; ours jumps back with longjmp. The jump lands only in ReadHeader or ReadRows, which keep
// nothing with a destructor in their frames, so no C++ object is ever skipped.
#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

#include "framework/pixmap_codecs.h"

namespace framework::codecs {

namespace {

struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

void OnError(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}
void OnMessage(j_common_ptr, int) {}  // warnings stay quiet; truncation is an error below
void OnOutput(j_common_ptr) {}

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

// The whole file is in memory: running out means the data is truncated.
boolean FillInput(j_decompress_ptr cinfo) {
  ERREXIT(cinfo, JERR_INPUT_EOF);
  return FALSE;
}

void SkipInput(j_decompress_ptr cinfo, long count) {
  if (count <= 0) return;
  jpeg_source_mgr* src = cinfo->src;
  if (static_cast<unsigned long>(count) > src->bytes_in_buffer) ERREXIT(cinfo, JERR_INPUT_EOF);
  src->next_input_byte += count;
  src->bytes_in_buffer -= static_cast<size_t>(count);
}

// Plain data only: it is reached from inside the jump-protected functions.
struct Decoder {
  jpeg_decompress_struct cinfo;
  ErrorManager error;
  jpeg_source_mgr source;
  bool created;
  bool cmyk;  // decoded as CMYK, made RGB row by row
  JSAMPROW row;
};

// libjpeg makes no RGB of ink: a CMYK (or YCCK) file is decoded as CMYK.
bool InkColours(const jpeg_decompress_struct& cinfo) {
  return cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
}

// One row of CMYK samples as RGB. Files with Adobe's marker (as Adobe's programs write them)
// store every sample inverted, 255 for no ink.
void InkToRgb(const uint8_t* cmyk, uint8_t* rgb, size_t width, bool inverted) {
  for (size_t x = 0; x < width; ++x, cmyk += 4, rgb += 3) {
    const unsigned k = inverted ? cmyk[3] : 255u - cmyk[3];
    for (int c = 0; c < 3; ++c) {
      const unsigned left = inverted ? cmyk[c] : 255u - cmyk[c];
      rgb[c] = static_cast<uint8_t>((left * k + 127) / 255);
    }
  }
}

bool ReadHeader(Decoder* d, const uint8_t* data, size_t size) {
  d->cinfo.err = jpeg_std_error(&d->error.base);
  d->error.base.error_exit = OnError;
  d->error.base.emit_message = OnMessage;
  d->error.base.output_message = OnOutput;
  if (setjmp(d->error.jump)) return false;
  d->created = true;
  jpeg_create_decompress(&d->cinfo);
  d->source.next_input_byte = data;
  d->source.bytes_in_buffer = size;
  d->source.init_source = InitSource;
  d->source.fill_input_buffer = FillInput;
  d->source.skip_input_data = SkipInput;
  d->source.resync_to_restart = jpeg_resync_to_restart;
  d->source.term_source = TermSource;
  d->cinfo.src = &d->source;
  if (jpeg_read_header(&d->cinfo, TRUE) != JPEG_HEADER_OK) return false;
  if (!SizeAccepted(d->cinfo.image_width, d->cinfo.image_height)) return false;
  d->cmyk = InkColours(d->cinfo);
  d->cinfo.out_color_space = d->cmyk ? JCS_CMYK : JCS_RGB;
  jpeg_start_decompress(&d->cinfo);
  return d->cinfo.output_components == (d->cmyk ? 4 : 3);
}

// ink_row holds one row of CMYK samples when the file is decoded as CMYK.
bool ReadRows(Decoder* d, uint8_t* out, size_t pitch, uint8_t* ink_row) {
  if (setjmp(d->error.jump)) return false;
  while (d->cinfo.output_scanline < d->cinfo.output_height) {
    uint8_t* rgb = out + static_cast<size_t>(d->cinfo.output_scanline) * pitch;
    d->row = d->cmyk ? ink_row : rgb;
    if (jpeg_read_scanlines(&d->cinfo, &d->row, 1) != 1) return false;
    if (d->cmyk) InkToRgb(ink_row, rgb, d->cinfo.output_width, d->cinfo.saw_Adobe_marker);
  }
  jpeg_finish_decompress(&d->cinfo);
  return true;
}

// Owns the libjpeg state for one decode.
class DecoderHolder {
 public:
  DecoderHolder() : d_{} {}
  ~DecoderHolder() {
    if (d_.created) jpeg_destroy_decompress(&d_.cinfo);
  }
  DecoderHolder(const DecoderHolder&) = delete;
  DecoderHolder& operator=(const DecoderHolder&) = delete;
  Decoder* get() { return &d_; }

 private:
  Decoder d_;
};

bool LooksLikeJpeg(const uint8_t* data, size_t size) {
  return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

}  // namespace

std::shared_ptr<Pixmap> DecodeJpeg(const uint8_t* data, size_t size) {
  if (!LooksLikeJpeg(data, size)) return nullptr;
  DecoderHolder holder;
  Decoder* d = holder.get();
  if (!ReadHeader(d, data, size)) return nullptr;
  std::shared_ptr<Pixmap> pixmap =
      Pixmap::Create(static_cast<int>(d->cinfo.output_width),
                     static_cast<int>(d->cinfo.output_height), PixelFormat::kRgb888);
  if (!pixmap) return nullptr;
  std::vector<uint8_t> ink_row(d->cmyk ? static_cast<size_t>(d->cinfo.output_width) * 4 : 0);
  if (!ReadRows(d, pixmap->PixelPtr(0, 0), static_cast<size_t>(pixmap->Pitch()), ink_row.data()))
    return nullptr;
  return pixmap;
}

}  // namespace framework::codecs
