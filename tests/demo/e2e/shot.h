// Screenshots of the demo's window and what they show: the sky, the ground slab, its shadows,
// the cubes, and the text lines read back cell by cell against the font's glyphs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace e2e {

struct Rgb {
  int r = 0, g = 0, b = 0;
};

enum class Kind { kSky, kGround, kShadow, kOther };

class Shot {
 public:
  // Reads a binary PPM and keeps its top-left width x height.
  static bool Load(const std::string& path, int width, int height, Shot& out);

  int width() const { return width_; }
  int height() const { return height_; }
  Rgb At(int x, int y) const;
  Kind KindAt(int x, int y) const;

  // The text of a line whose first cell has its top-left corner at (x, y): one glyph per
  // 8 x 16 cell, white where the glyph is lit, black one pixel down and right of a lit pixel
  // that is not lit itself; reading stops at the first cell that is no glyph, and trailing
  // blanks are dropped.
  std::string ReadLine(int x, int y) const;

  // The topmost ground row (ground or shadow, with ground below) in the middle columns, taken
  // only where sky lies right above it: a cube in front of the edge, falling or near the
  // camera, hides it in its columns, which then do not count. -1 when none is seen.
  int FarEdge() const;
  // The mean column of the ground's pixels (its shadows included) in the rows just below its
  // topmost one: the middle of its far part, which a turn of the camera moves sideways.
  double GroundCentre() const;
  // The left and right ends of the ground on a row.
  bool GroundSpan(int row, int& left, int& right) const;

  // Pixels that are no sky above a row, outside the text's corner.
  int CubePixelsAbove(int row) const;
  int Count(Kind kind) const;
  // Shadow pixels with a cube pixel within a few pixels.
  int ShadowPixelsNextToCubes() const;
  // The share of pixels that differ from another shot's by more than a little.
  double Difference(const Shot& other) const;

 private:
  bool CellShows(int x, int y, int glyph, bool strict) const;
  char GlyphAt(int x, int y) const;
  int width_ = 0, height_ = 0;
  std::vector<uint8_t> rgb_;
};

}  // namespace e2e
