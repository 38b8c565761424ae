// Waits until a line of text in the framework's 8 x 16 font shows on the X screen: white glyph
// pixels, every other pixel of the cells anything but white (the text may have a shadow).
// usage: screen_text <seconds> <text> [<file for the last screen, as PPM, if it never shows>]
// Exit code 0 once the text shows, 1 when it has not within the time, 2 on a usage error.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "framework/font_8x16.h"

namespace {

struct Shot {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;  // top row first

  bool White(int x, int y) const {
    const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    return p[0] >= 224 && p[1] >= 224 && p[2] >= 224;
  }
};

int Shift(unsigned long mask) {
  int s = 0;
  while (mask && !(mask & 1)) mask >>= 1, ++s;
  return s;
}

bool Grab(Display* display, Shot& out) {
  const Window root = DefaultRootWindow(display);
  XWindowAttributes a;
  if (!XGetWindowAttributes(display, root, &a)) return false;
  const auto destroy = [](XImage* i) { XDestroyImage(i); };
  std::unique_ptr<XImage, decltype(destroy)> image(
      XGetImage(display, root, 0, 0, a.width, a.height, AllPlanes, ZPixmap), destroy);
  if (!image) return false;
  out.width = a.width;
  out.height = a.height;
  out.rgb.resize(static_cast<size_t>(a.width) * a.height * 3);
  const unsigned long masks[3] = {image->red_mask, image->green_mask, image->blue_mask};
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      const unsigned long pixel = XGetPixel(image.get(), x, y);
      for (int c = 0; c < 3; ++c) {
        const unsigned long top = masks[c] >> Shift(masks[c]);
        const unsigned long v = (pixel & masks[c]) >> Shift(masks[c]);
        out.rgb[(static_cast<size_t>(y) * a.width + x) * 3 + c] =
            static_cast<uint8_t>(top ? v * 255 / top : 0);
      }
    }
  }
  return true;
}

// The pixels of a text's cells, lit ones first: on most of the screen the first test fails.
struct Pattern {
  struct Pixel {
    int x, y;
    bool lit;
  };
  std::vector<Pixel> pixels;
  int width = 0;
};

Pattern PatternOf(const std::string& text) {
  Pattern p;
  p.width = static_cast<int>(text.size()) * framework::kGlyphWidth;
  std::vector<Pattern::Pixel> unlit;
  for (size_t i = 0; i < text.size(); ++i) {
    const uint8_t* rows = framework::GlyphRows(static_cast<unsigned char>(text[i]));
    for (int r = 0; r < framework::kGlyphHeight; ++r) {
      for (int c = 0; c < framework::kGlyphWidth; ++c) {
        const bool lit = rows && (rows[r] & (0x80 >> c));
        const Pattern::Pixel px{static_cast<int>(i) * framework::kGlyphWidth + c, r, lit};
        (lit ? p.pixels : unlit).push_back(px);
      }
    }
  }
  p.pixels.insert(p.pixels.end(), unlit.begin(), unlit.end());
  return p;
}

bool Shows(const Shot& s, const Pattern& p) {
  for (int y = 0; y + framework::kGlyphHeight <= s.height; ++y) {
    for (int x = 0; x + p.width <= s.width; ++x) {
      bool match = true;
      for (const Pattern::Pixel& px : p.pixels) {
        if (s.White(x + px.x, y + px.y) != px.lit) {
          match = false;
          break;
        }
      }
      if (match) return true;
    }
  }
  return false;
}

void WritePpm(const Shot& s, const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  std::fprintf(f, "P6\n%d %d\n255\n", s.width, s.height);
  std::fwrite(s.rgb.data(), 1, s.rgb.size(), f);
  std::fclose(f);
  std::printf("last screen written to %s\n", path.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: screen_text <seconds> <text> [<last screen.ppm>]\n");
    return 2;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(argv[1]));
  const std::string text = argv[2];
  const Pattern pattern = PatternOf(text);
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "screen_text: no X display\n");
    return 2;
  }
  Shot screen;
  bool shown = false;
  for (;;) {
    shown = Grab(display, screen) && Shows(screen, pattern);
    if (shown || std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
  }
  XCloseDisplay(display);
  if (shown) return 0;
  std::printf("\"%s\" did not show\n", text.c_str());
  if (argc > 3) WritePpm(screen, argv[3]);
  return 1;
}
