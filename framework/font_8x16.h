// The built-in 8 x 16 bitmap font.
#pragma once

#include <cstdint>

namespace framework {

constexpr int kGlyphWidth = 8;
constexpr int kGlyphHeight = 16;
constexpr int kFirstGlyph = 32;
constexpr int kLastGlyph = 126;

struct FontTable {
  uint8_t rows[kLastGlyph - kFirstGlyph + 1][kGlyphHeight];  // top row first, bit 7 leftmost
};

// The 16 rows of a character's glyph, or null outside ASCII 32..126.
const uint8_t* GlyphRows(int c);

}  // namespace framework
