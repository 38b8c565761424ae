#include "engine/loading/x_text.h"

#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>

namespace xtext {

namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// The blanks the C library skips before a number.
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Whether the 'e' or 'E' at i is the exponent of a number: a digit or point before it, and
// digits (after an optional sign) after it.
bool IsExponent(std::string_view s, size_t i) {
  if (i == 0 || (s[i] != 'e' && s[i] != 'E')) return false;
  if (!IsDigit(s[i - 1]) && s[i - 1] != '.') return false;
  size_t j = i + 1;
  if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
  return j < s.size() && IsDigit(s[j]);
}

size_t SkipBlanks(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && IsBlank(s[i])) ++i;
  return i;
}

}  // namespace

std::string Clean(std::string_view raw, std::vector<BracePair>& pairs) {
  std::string out(raw.size(), '\0');
  char* const base = out.data();
  char* o = base;
  bool after_brace = false;
  std::vector<size_t> open;
  for (const char ch : raw) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 32) continue;
    if (c == ' ') {
      if (!after_brace) *o++ = ' ';
      continue;
    }
    if (c == '{' || c == '}') {
      while (o > base && o[-1] == ' ') --o;
      const size_t at = static_cast<size_t>(o - base);
      if (c == '{') {
        open.push_back(pairs.size());
        pairs.push_back({at, std::string::npos});
      } else if (!open.empty()) {
        pairs[open.back()].close = at;
        open.pop_back();
      }
      *o++ = ch;
      after_brace = true;
      continue;
    }
    after_brace = false;
    *o++ = ch;
  }
  out.resize(static_cast<size_t>(o - base));
  return out;
}

std::string_view Trim(std::string_view s) {
  const size_t first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const size_t last = s.find_last_not_of(" \t");
  return s.substr(first, last - first + 1);
}

size_t FindFirstLetter(std::string_view s) {
  for (size_t i = 0; i < s.size(); ++i) {
    if (IsLetter(s[i]) && !IsExponent(s, i)) return i;
  }
  return std::string_view::npos;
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
  char buffer[64];
  if (s.find(',') != std::string_view::npos) {
    size_t n = 0;
    for (char c : s) {
      if (c != ',' && n < sizeof buffer) buffer[n++] = c;
    }
    s = std::string_view(buffer, n);
  }
  size_t i = SkipBlanks(s);
  if (i < s.size() && s[i] == '+') ++i;
  const char* first = s.data() + i;
  const char* last = s.data() + s.size();
  double d = 0;
  const auto result = std::from_chars(first, last, d);
  if (result.ec == std::errc::result_out_of_range) {
    // Too small gives 0, too large the infinity of its sign, as the C library does.
    const std::string_view number(first, static_cast<size_t>(result.ptr - first));
    const size_t e = number.find_first_of("eE");
    if (e != std::string_view::npos && e + 1 < number.size() && number[e + 1] == '-') return 0.0f;
    return number[0] == '-' ? -HUGE_VALF : HUGE_VALF;
  }
  if (result.ec != std::errc()) return 0.0f;
  // Read as a double and then narrowed, as the conversion's result is.
  if (d > FLT_MAX) return HUGE_VALF;
  if (d < -FLT_MAX) return -HUGE_VALF;
  return static_cast<float>(d);
}

bool Pieces::Next(std::string_view& piece) {
  if (done_) return false;
  const size_t at = rest_.find(sep_);
  if (at == std::string_view::npos) {
    piece = rest_;
    done_ = true;
    return true;
  }
  piece = rest_.substr(0, at);
  rest_ = rest_.substr(at + 1);
  return true;
}

}  // namespace xtext
