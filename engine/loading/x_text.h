// Text helpers of the DirectX .X text reader: the clean-up of the template text and the
// number conversions, which read as the C library does in the "C" locale.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace xtext {

// A '{' and the '}' that closes it, as positions in a cleaned text.
struct BracePair {
  size_t open;
  size_t close;
};

// raw without characters 0 to 31 and without spaces next to a brace. The pairs of matching
// braces are collected on the way, in the order of their opening brace.
std::string Clean(std::string_view raw, std::vector<BracePair>& pairs);

// Without leading and trailing spaces and tabs.
std::string_view Trim(std::string_view s);

// Position of the first letter, or npos. The exponent letter of a number (1e-5) belongs to
// the number and is not taken for one.
size_t FindFirstLetter(std::string_view s);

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

}  // namespace xtext
