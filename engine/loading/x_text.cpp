#include "engine/loading/x_text.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace xtext {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// The blanks the C library skips before a number.
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The common form of a number, -123.456, read exactly as the C library reads it: when its
// digits fit in 53 bits and it has at most 22 decimals, digits / 10^decimals is one correctly
// rounded division. Anything else (exponents, commas between digits, long numbers, no
// digits) is left to the general conversion.
bool PlainDecimal(std::string_view s, float& out) {
  static constexpr double kPow10[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  size_t i = 0;
  while (i < s.size() && (s[i] == ',' || IsBlank(s[i]))) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  uint64_t digits = 0;
  int count = 0, decimals = 0;
  for (; i < s.size() && IsDigit(s[i]); ++i, ++count) {
    digits = digits * 10 + static_cast<uint64_t>(s[i] - '0');
  }
  if (i < s.size() && s[i] == '.') {
    for (++i; i < s.size() && IsDigit(s[i]); ++i, ++count, ++decimals) {
      digits = digits * 10 + static_cast<uint64_t>(s[i] - '0');
    }
  }
  if (count == 0 || count > 18 || decimals > 22 || digits > (uint64_t{1} << 53)) return false;
  if (i < s.size() && (s[i] == ',' || s[i] == 'e' || s[i] == 'E')) return false;
  const double v = static_cast<double>(digits) / kPow10[decimals];
  out = static_cast<float>(negative ? -v : v);
  return true;
}

size_t SkipBlanks(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && IsBlank(s[i])) ++i;
  return i;
}

}  // namespace

// From i, past every whole group of eight bytes below '@': digits, signs, separators and
// blanks, which make up most of a model's numbers. No letter lies in what is passed.
size_t SkipBelowLetters(std::string_view s, size_t i) {
  while (s.size() - i >= 8) {
    uint64_t word;
    std::memcpy(&word, s.data() + i, 8);
    if (word & 0x4040404040404040ull) break;
    i += 8;
  }
  return i;
}

std::string CleanSegment(std::string_view raw, bool brace_before, bool brace_after) {
  std::string out(raw.size(), '\0');
  char* const base = out.data();
  char* o = base;
  bool after_brace = brace_before;
  for (const char ch : raw) {
    if (ch == '{' || ch == '}') {
      while (o > base && o[-1] == ' ') --o;
      *o++ = ch;
      after_brace = true;
      continue;
    }
    // Written always, kept unless it is a control character or a space after a brace: no
    // branch on the frequent newlines and indents.
    const auto c = static_cast<unsigned char>(ch);
    const bool control = c < 32, space = c == ' ';
    *o = ch;
    o += !(control || (space && after_brace)) ? 1 : 0;
    after_brace = after_brace && (control || space);
  }
  if (brace_after) {
    while (o > base && o[-1] == ' ') --o;
  }
  out.resize(static_cast<size_t>(o - base));
  return out;
}

int ToInt(std::string_view s) {
  size_t i = SkipBlanks(s);
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  int64_t v = 0;
  for (; i < s.size() && IsDigit(s[i]); ++i) {
    v = v * 10 + (s[i] - '0');
    if (v > int64_t{INT_MAX} + 1) v = int64_t{INT_MAX} + 1;
  }
  if (negative) return static_cast<int>(-v);
  return v > INT_MAX ? INT_MAX : static_cast<int>(v);
}

float ToFloat(std::string_view s) {
  float fast;
  if (PlainDecimal(s, fast)) return fast;
  char buffer[64];
  if (s.find(',') != std::string_view::npos) {
    size_t n = 0;
    for (char c : s) {
      if (c != ',' && n < sizeof buffer) buffer[n++] = c;
    }
    s = std::string_view(buffer, n);
  }
  size_t i = SkipBlanks(s);
  if (i < s.size() && s[i] == '+') {
    if (++i < s.size() && s[i] == '-') return 0.0f;  // one sign only
  }
  const char* first = s.data() + i;
  const char* last = s.data() + s.size();
  double d = 0;
  const auto result = std::from_chars(first, last, d);
  if (result.ec == std::errc::result_out_of_range) {
    // Too small gives 0, too large the infinity of its sign, as the C library does.
    const std::string_view number(first, static_cast<size_t>(result.ptr - first));
    const size_t e = number.find_first_of("eE");
    const bool negative = number[0] == '-';
    if (e != std::string_view::npos && e + 1 < number.size() && number[e + 1] == '-') {
      return negative ? -0.0f : 0.0f;
    }
    return negative ? -HUGE_VALF : HUGE_VALF;
  }
  if (result.ec != std::errc()) return 0.0f;
  // Read as a double and then narrowed, as the conversion's result is.
  if (d > FLT_MAX) return HUGE_VALF;
  if (d < -FLT_MAX) return -HUGE_VALF;
  return static_cast<float>(d);
}

bool Pieces::Next(std::string_view& piece) {
  if (done_) return false;
  // Pieces are short: a plain scan beats a library search here.
  size_t at = 0;
  while (at < rest_.size() && rest_[at] != sep_) ++at;
  piece = rest_.substr(0, at);
  if (at == rest_.size()) {
    done_ = true;
  } else {
    rest_ = rest_.substr(at + 1);
  }
  return true;
}

bool RawPieces::Next(char sep, Piece& piece) {
  if (done_) return false;
  size_t at = 0, dropped = 0;
  for (; at < rest_.size() && rest_[at] != sep; ++at) dropped += Dropped(rest_[at]) ? 1 : 0;
  piece.raw = rest_.substr(0, at);
  piece.dirty = dropped > 0;
  piece.empty = dropped == at;
  piece.ended_by_sep = at < rest_.size();
  if (piece.ended_by_sep) {
    rest_ = rest_.substr(at + 1);
  } else {
    done_ = true;
  }
  return true;
}

std::string_view RawPieces::Cleaned(const Piece& piece) {
  if (!piece.dirty) return piece.raw;
  scratch_.clear();
  for (char c : piece.raw) {
    if (!Dropped(c)) scratch_.push_back(c);
  }
  return scratch_;
}

std::string_view RawPieces::WithoutLeadingCommas(const Piece& piece) {
  std::string_view s = piece.raw;
  size_t i = 0;
  while (i < s.size() && (s[i] == ',' || Dropped(s[i]))) ++i;
  s.remove_prefix(i);
  // Most pieces hold their dropped characters (a line break, an indent) before the number.
  if (!piece.dirty || std::none_of(s.begin(), s.end(), [this](char c) { return Dropped(c); })) {
    return s;
  }
  scratch_.clear();
  for (char c : s) {
    if (!Dropped(c)) scratch_.push_back(c);
  }
  return scratch_;
}

}  // namespace xtext
