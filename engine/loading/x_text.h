// Text helpers of the DirectX .X text reader: the clean-up of the template text and the
// number conversions, which read as the C library does in the "C" locale.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace xtext {

// A piece of raw template text as the reader reads it: without characters 0 to 31 and
// without spaces next to a brace, counting the braces on either side of the piece.
std::string CleanSegment(std::string_view raw, bool brace_before, bool brace_after);

// From i, past the whole groups of eight bytes that hold no letter (it may stop early).
size_t SkipBelowLetters(std::string_view s, size_t i);

// The leading integer as atoi reads it (blanks, a sign, digits), held within the int range;
// 0 when there is none.
int ToInt(std::string_view s);

// The leading decimal as strtod reads it (blanks, then the longest number); 0 when none.
// Commas inside s are ignored, as the lists the reader splits have them removed.
float ToFloat(std::string_view s);

// The pieces of s between separators, in order: n separators give n + 1 pieces.
class Pieces {
 public:
  Pieces(std::string_view s, char sep) : rest_(s), sep_(sep) {}
  // The next piece; false when there is none left.
  bool Next(std::string_view& piece);

 private:
  std::string_view rest_;
  char sep_;
  bool done_ = false;
};

// The pieces of a list read straight from raw template text, as the clean-up would leave
// it: control characters are dropped, and spaces too when drop_spaces is set (how mesh
// bodies are read). Spaces next to a brace are not looked for: the text must hold no brace
// unless every space is dropped. Pieces come raw, with what their reader needs to know, and
// are cleaned only when a reader needs it.
class RawPieces {
 public:
  struct Piece {
    std::string_view raw;
    bool dirty = false;         // holds a character the clean-up drops
    bool empty = false;         // holds nothing else
    bool ended_by_sep = false;  // a separator ended it (not the end of the text)
  };

  RawPieces(std::string_view raw, bool drop_spaces) : rest_(raw), drop_spaces_(drop_spaces) {}
  // The next piece, up to sep or the end; false when nothing is left.
  bool Next(char sep, Piece& piece);
  // The piece as the clean-up leaves it.
  std::string_view Cleaned(const Piece& piece);
  // The piece as a number reader takes it: cleaned, without leading commas. Commas go for a
  // decimal anyway, and a face's corner list loses the ones that follow its ';'.
  std::string_view WithoutLeadingCommas(const Piece& piece);

 private:
  bool Dropped(char ch) const {
    const auto c = static_cast<unsigned char>(ch);
    return c < 32 || (drop_spaces_ && c == ' ');
  }

  std::string_view rest_;
  bool drop_spaces_;
  bool done_ = false;
  std::string scratch_;
};

}  // namespace xtext
