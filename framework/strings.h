// Text helpers. Text is 8-bit: a std::string holds one byte per character.
// Concatenation is std::string's own operator+.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace framework {

// Decimal text without leading zeros, with "-" when negative.
std::string IntToText(int64_t value);
// A float as the format "%#.9g" gives it in the "C" locale.
std::string FloatToText(double value);

// A NUL-terminated copy that the caller owns.
std::unique_ptr<char[]> ToCString(std::string_view text);
// Null or empty gives the empty string.
std::string FromCString(const char* text);

std::string Lower(std::string_view text);
// 0 when equal, negative when a sorts first, positive otherwise (bytewise).
int Compare(std::string_view a, std::string_view b);
// The first (last) count characters; all of them when count exceeds the length, none when <= 0.
std::string Left(std::string_view text, int count);
std::string Right(std::string_view text, int count);
// Every occurrence of find replaced by with; an empty find changes nothing.
std::string Replace(std::string_view text, std::string_view find, std::string_view with);
// 1-based position of the first occurrence at or after start (1-based), 0 when absent.
// Positions are 64-bit: a text may be longer than an int can count.
int64_t Find(std::string_view text, std::string_view sub, int64_t start = 1);
// The text after the last dot of the last path part ('/' or '\\'), empty when there is none.
std::string ExtractExt(std::string_view path);
std::string CurrentDir();

}  // namespace framework
