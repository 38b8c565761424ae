/*
 * Implements the header's text helpers, each guarding its count or start so that substr and find
 * never see a position past the end.
 */
#include "engine/core/string_helpers.h"

std::string Left(const std::string& s, int n) {
  if (n < 1) return std::string();
  // substr clips a count past the end, so any n beyond the length gives the whole string.
  return s.substr(0, static_cast<size_t>(n));
}

std::string Right(const std::string& s, int n) {
  // A negative count reads as a huge unsigned one, which is longer than any text.
  const size_t count = static_cast<size_t>(static_cast<unsigned>(n));
  if (n < 0 || count > s.size()) return std::string();
  return s.substr(s.size() - count);
}

int Instr(const std::string& s, const std::string& sub, int start) {
  // Worked: Instr("abcabc", "c", 3) finds index 5 and answers 6.
  if (start < 0 || static_cast<size_t>(start) > s.size()) return 0;
  const size_t found = s.find(sub, static_cast<size_t>(start));
  if (found == std::string::npos) return 0;
  return static_cast<int>(found) + 1;
}

std::string Trim(std::string& s) {
  const char* blanks = " \t";
  const size_t first = s.find_first_not_of(blanks);
  if (first == std::string::npos) {
    s.clear();
    return s;
  }
  const size_t last = s.find_last_not_of(blanks);
  // When first is found, last is found too, so the length last - first + 1 is at least 1.
  s = s.substr(first, last - first + 1);
  return s;
}

int Len(const std::string& s) { return static_cast<int>(s.size()); }
