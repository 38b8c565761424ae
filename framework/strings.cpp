/*
 * Byte-wise text helpers. Positions the caller sees count from 1, with 0 meaning absent, and
 * counts of zero or below give empty text. Number formatting is kept free of a locale's decimal
 * comma.
 */
#include "framework/strings.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace framework {

std::string IntToText(int64_t value) { return std::to_string(value); }

std::string FloatToText(double value) {
  char buffer[64];
  // The "#" flag keeps the point and trailing zeros: 1.0 gives "1.00000000".
  std::snprintf(buffer, sizeof buffer, "%#.9g", value);
  // A locale with a decimal comma must not leak into text formats.
  for (char& c : buffer) {
    if (c == ',') c = '.';
  }
  return buffer;
}

std::unique_ptr<char[]> ToCString(std::string_view text) {
  auto copy = std::make_unique<char[]>(text.size() + 1);
  std::memcpy(copy.get(), text.data(), text.size());
  copy[text.size()] = '\0';
  return copy;
}

std::string FromCString(const char* text) { return text ? std::string(text) : std::string(); }

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

int Compare(std::string_view a, std::string_view b) {
  int r = a.compare(b);
  // compare may return any negative or positive value; it is folded to -1, 0 or 1.
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

std::string Left(std::string_view text, int count) {
  if (count <= 0) return {};
  // substr stops at the end, so Left("abc", 5) gives "abc".
  return std::string(text.substr(0, static_cast<size_t>(count)));
}

std::string Right(std::string_view text, int count) {
  if (count <= 0) return {};
  // n is held to the length so the subtraction cannot wrap: Right("abc", 5) gives n = 3 and the
  // whole text.
  size_t n = std::min(text.size(), static_cast<size_t>(count));
  return std::string(text.substr(text.size() - n));
}

std::string Replace(std::string_view text, std::string_view find, std::string_view with) {
  if (find.empty()) return std::string(text);
  std::string out;
  size_t pos = 0;
  for (size_t hit; (hit = text.find(find, pos)) != std::string_view::npos;
       pos = hit + find.size()) {
    out.append(text.substr(pos, hit - pos));
    out.append(with);
  }
  out.append(text.substr(pos));
  return out;
}

int64_t Find(std::string_view text, std::string_view sub, int64_t start) {
  // A start of 1 or less searches from byte 0; Find("abcabc", "c", 4) searches from index 3, hits
  // 5 and returns 6.
  const uint64_t from = start > 1 ? static_cast<uint64_t>(start - 1) : 0;
  if (sub.empty() || from >= text.size()) return 0;
  const size_t hit = text.find(sub, static_cast<size_t>(from));
  return hit == std::string_view::npos ? 0 : static_cast<int64_t>(hit) + 1;
}

std::string ExtractExt(std::string_view path) {
  size_t slash = path.find_last_of("/\\");
  std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
  // Only the last path part is searched, so "a.d/file" gives "" and "x.tar.gz" gives "gz".
  size_t dot = last.rfind('.');
  return dot == std::string_view::npos ? std::string() : std::string(last.substr(dot + 1));
}

std::string CurrentDir() {
  std::error_code error;
  std::filesystem::path dir = std::filesystem::current_path(error);
  return error ? std::string() : dir.string();
}

}  // namespace framework
