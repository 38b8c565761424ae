/*
 * Loads a binary PPM screenshot into a packed RGB buffer cropped to the window, then sorts each
 * pixel by colour into sky, lit ground, shadowed ground or anything else. Text is read by matching
 * each 8 x 16 cell against the font's glyph bitmaps: white where lit, black for the drop shadow
 * one pixel down and right. The scene measures (far edge, ground centre and span, cube and shadow
 * counts) all build on KindAt, so they share its colour thresholds. Load must succeed first; a
 * default shot has zero size, so every scan over it finds nothing.
 */
#include "shot.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "framework/font_8x16.h"

namespace e2e {

namespace {

// The text's corner: the four lines end well inside it.
constexpr int kTextRight = 320, kTextBottom = 124;

// Each channel must lie within the tolerance on both sides, so 32 with tolerance 3 accepts 29 to
// 35.
bool Near(const Rgb& c, int r, int g, int b, int tolerance) {
  return std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance &&
         std::abs(c.b - b) <= tolerance;
}
bool White(const Rgb& c) { return c.r >= 224 && c.g >= 224 && c.b >= 224; }
bool Black(const Rgb& c) { return c.r <= 32 && c.g <= 32 && c.b <= 32; }

// Shadow counts as ground, so shadows cast on the slab neither break its far edge nor shift its
// centre.
bool IsGround(Kind k) { return k == Kind::kGround || k == Kind::kShadow; }

// Skips blanks and '#' comment lines before a header number, as PPM allows; a non-digit there
// fails.
bool ReadNumber(std::FILE* f, int& value) {
  int c = std::fgetc(f);
  while (c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '#') {
    if (c == '#') {
      while (c != '\n' && c != EOF) c = std::fgetc(f);
    }
    c = std::fgetc(f);
  }
  if (c < '0' || c > '9') return false;
  value = 0;
  while (c >= '0' && c <= '9') {
    value = value * 10 + (c - '0');
    // Values above 100000 are refused, which keeps w * h * 3 within bounds for the buffer below.
    if (value > 100000) return false;
    c = std::fgetc(f);
  }
  return true;  // the one whitespace after the number is taken
}

}  // namespace

bool Shot::Load(const std::string& path, int width, int height, Shot& out) {
  const auto close = [](std::FILE* f) { std::fclose(f); };
  // The deleter closes the file on every early return.
  std::unique_ptr<std::FILE, decltype(close)> f(std::fopen(path.c_str(), "rb"), close);
  if (!f) return false;
  char magic[2] = {};
  int w = 0, h = 0, max = 0;
  if (std::fread(magic, 1, 2, f.get()) != 2 || magic[0] != 'P' || magic[1] != '6') return false;
  if (!ReadNumber(f.get(), w) || !ReadNumber(f.get(), h) || !ReadNumber(f.get(), max)) {
    return false;
  }
  // Only 8-bit samples are read, and the file must be at least as large as the part kept.
  if (max != 255 || w < width || h < height) return false;
  std::vector<uint8_t> all(static_cast<size_t>(w) * h * 3);
  // A short file fails here, and out is still untouched, since it is written only after this.
  if (std::fread(all.data(), 1, all.size(), f.get()) != all.size()) return false;
  out.width_ = width;
  out.height_ = height;
  out.rgb_.resize(static_cast<size_t>(width) * height * 3);
  // Copies the first width pixels of each of the first height rows: a 1280-wide file kept at 1024
  // takes 3072 of each row's 3840 bytes.
  for (int y = 0; y < height; ++y) {
    std::copy_n(&all[static_cast<size_t>(y) * w * 3], width * 3,
                &out.rgb_[static_cast<size_t>(y) * width * 3]);
  }
  return true;
}

Rgb Shot::At(int x, int y) const {
  // Outside the picture the pixel is black, which KindAt calls kOther and Black accepts.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
  const uint8_t* p = &rgb_[(static_cast<size_t>(y) * width_ + x) * 3];
  return {p[0], p[1], p[2]};
}

// The sky is the camera's clear colour; the ground is lit 0,64,0, its shadow half as bright.
Kind Shot::KindAt(int x, int y) const {
  const Rgb c = At(x, y);
  if (Near(c, 32, 64, 128, 3)) return Kind::kSky;
  // Ground and shadow are pure greens told apart by range: 98 to 116 lit, 46 to 60 shadowed.
  if (c.r <= 6 && c.b <= 6 && c.g >= 98 && c.g <= 116) return Kind::kGround;
  if (c.r <= 6 && c.b <= 6 && c.g >= 46 && c.g <= 60) return Kind::kShadow;
  return Kind::kOther;
}

namespace {

// Bit col counts from the byte's top bit; rows or columns outside the glyph count as unlit, so the
// shadow test on a cell's first row or column finds nothing.
bool Lit(const uint8_t* rows, int r, int col) {
  return r >= 0 && r < framework::kGlyphHeight && col >= 0 && col < framework::kGlyphWidth &&
         (rows[r] & (0x80 >> col));
}

}  // namespace

// Glyph pixels white and their shadow black; strict also wants no other pixel of the cell
// white, which a bright cube falling behind the text can break.
bool Shot::CellShows(int x, int y, int glyph, bool strict) const {
  const uint8_t* rows = framework::GlyphRows(glyph);
  for (int r = 0; r < framework::kGlyphHeight; ++r) {
    for (int col = 0; col < framework::kGlyphWidth; ++col) {
      const Rgb p = At(x + col, y + r);
      if (Lit(rows, r, col)) {
        if (!White(p)) return false;
      } else if (Lit(rows, r - 1, col - 1)) {
        if (!Black(p)) return false;
      } else if (strict && White(p)) {
        return false;
      }
    }
  }
  return true;
}

// The glyph a cell shows: the strict match, else of the glyphs whose pixels and shadow are
// there the one with the most pixels (a glyph inside another would match too).
char Shot::GlyphAt(int x, int y) const {
  // Every glyph is first tried strictly; the first strict match wins.
  for (int c = framework::kFirstGlyph; c <= framework::kLastGlyph; ++c) {
    if (CellShows(x, y, c, true)) return static_cast<char>(c);
  }
  char best = 0;
  int best_lit = -1;
  for (int c = framework::kFirstGlyph; c <= framework::kLastGlyph; ++c) {
    if (!CellShows(x, y, c, false)) continue;
    int lit = 0;
    const uint8_t* rows = framework::GlyphRows(c);
    for (int r = 0; r < framework::kGlyphHeight; ++r) lit += std::popcount(rows[r]);
    // Strictly greater, so among equally lit glyphs the lowest code stays.
    if (lit > best_lit) {
      best = static_cast<char>(c);
      best_lit = lit;
    }
  }
  return best;
}

std::string Shot::ReadLine(int x, int y) const {
  std::string text;
  // Cells step by the glyph width until one would cross the right edge.
  for (int cell = x; cell + framework::kGlyphWidth <= width_; cell += framework::kGlyphWidth) {
    const char found = GlyphAt(cell, y);
    // Zero means no glyph matched, which ends the line.
    if (!found) break;
    text += found;
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

int Shot::FarEdge() const {
  std::vector<int> rows;
  // Every fourth column of the middle quarter: for width 1024, x = 384, 388, ..., 636, 64 columns.
  for (int x = width_ * 3 / 8; x < width_ * 5 / 8; x += 4) {
    for (int y = kTextBottom; y + 3 < height_; ++y) {
      // Ground at y, y + 1 and y + 3 is needed, so a lone green pixel is not taken for the edge.
      if (IsGround(KindAt(x, y)) && IsGround(KindAt(x, y + 1)) && IsGround(KindAt(x, y + 3))) {
        // Only a column's first ground run is looked at, and it counts only with sky right above;
        // either way the column ends.
        if (KindAt(x, y - 1) == Kind::kSky) rows.push_back(y);
        break;
      }
    }
  }
  if (rows.empty()) return -1;
  // The median of the kept rows, so a few columns with a cube over the edge do not move it.
  std::nth_element(rows.begin(), rows.begin() + rows.size() / 2, rows.end());
  return rows[rows.size() / 2];
}

double Shot::GroundCentre() const {
  constexpr int kRows = 30, kLeastInRow = 20;
  int top = -1;
  // The top is the first row below the text with at least 20 ground pixels.
  for (int y = kTextBottom; y < height_ && top < 0; ++y) {
    int n = 0;
    for (int x = 0; x < width_; ++x) n += IsGround(KindAt(x, y));
    if (n >= kLeastInRow) top = y;
  }
  if (top < 0) return -1;
  double sum = 0;
  size_t n = 0;
  for (int y = top; y < std::min(top + kRows, height_); ++y) {
    for (int x = 0; x < width_; ++x) {
      if (IsGround(KindAt(x, y))) {
        sum += x;
        ++n;
      }
    }
  }
  // The top row alone gave at least 20 pixels, so n is never zero here.
  return sum / double(n);
}

bool Shot::GroundSpan(int row, int& left, int& right) const {
  left = right = -1;
  for (int x = 0; x < width_; ++x) {
    if (IsGround(KindAt(x, row))) {
      if (left < 0) left = x;
      right = x;
    }
  }
  return left >= 0;
}

int Shot::CubePixelsAbove(int row) const {
  int n = 0;
  // A row past the bottom is clamped, so CubePixelsAbove(height) counts every non-sky pixel
  // outside the text.
  for (int y = 0; y < std::min(row, height_); ++y) {
    for (int x = 0; x < width_; ++x) {
      if (x < kTextRight && y < kTextBottom) continue;
      if (KindAt(x, y) != Kind::kSky) ++n;
    }
  }
  return n;
}

int Shot::Count(Kind kind) const {
  int n = 0;
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) n += KindAt(x, y) == kind;
  }
  return n;
}

int Shot::ShadowPixelsNextToCubes() const {
  constexpr int kReach = 3;
  int n = 0;
  // Staying kReach pixels from each border keeps the 7 x 7 window around a shadow pixel inside the
  // picture.
  for (int y = kReach; y + kReach < height_; ++y) {
    for (int x = kReach; x + kReach < width_; ++x) {
      if (KindAt(x, y) != Kind::kShadow) continue;
      bool next = false;
      for (int dy = -kReach; dy <= kReach && !next; ++dy) {
        for (int dx = -kReach; dx <= kReach && !next; ++dx) {
          next = KindAt(x + dx, y + dy) == Kind::kOther;
        }
      }
      n += next;
    }
  }
  return n;
}

double Shot::Difference(const Shot& other) const {
  // Shots of different sizes count as wholly different.
  if (other.width_ != width_ || other.height_ != height_) return 1;
  size_t differ = 0;
  for (size_t i = 0; i < rgb_.size(); i += 3) {
    // A pixel differs when any channel moves by more than 8; the bytes are promoted to int, so the
    // subtraction is signed.
    const bool d = std::abs(rgb_[i] - other.rgb_[i]) > 8 ||
                   std::abs(rgb_[i + 1] - other.rgb_[i + 1]) > 8 ||
                   std::abs(rgb_[i + 2] - other.rgb_[i + 2]) > 8;
    differ += d;
  }
  return double(differ) / double(rgb_.size() / 3);
}

}  // namespace e2e
