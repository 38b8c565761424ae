/*
 * Checks the framework's text helpers: integer and float formatting, copies to and from C strings,
 * case folding and comparison, clamped Left and Right, Replace, one-based Find with positions past
 * the int range, extension extraction and the current directory. The helpers are free functions
 * with no shared state, so the tests run in any order.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

#include <sys/mman.h>

#include "framework/strings.h"

namespace {

using namespace framework;

TEST(Strings, IntegersAsDecimalText) {
  const struct {
    int64_t value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {7, "7"},
      {-42, "-42"},
      {4096, "4096"},
      {std::numeric_limits<int32_t>::min(), "-2147483648"},
      {std::numeric_limits<int64_t>::max(), "9223372036854775807"},
      {std::numeric_limits<int64_t>::min(), "-9223372036854775808"},
  };
  for (const auto& c : cases) EXPECT_EQ(IntToText(c.value), c.text);
}

TEST(Strings, FloatsInTheNineDigitFormat) {
  EXPECT_EQ(FloatToText(0.0), "0.00000000");
  EXPECT_EQ(FloatToText(1.5), "1.50000000");
  // Every result shows nine significant digits, so -25 gets seven decimals while 0 and 1.5 get
  // eight, and 1e-5 switches to an exponent.
  EXPECT_EQ(FloatToText(-25.0f), "-25.0000000");
  EXPECT_EQ(FloatToText(1e-5), "1.00000000e-05");
}

TEST(Strings, CTextCopiesBothWays) {
  // The text holds a non-ASCII byte, 0xE9, which must come through both copies unchanged.
  std::unique_ptr<char[]> c = ToCString(std::string("ab\xE9", 3));
  EXPECT_EQ(std::strlen(c.get()), 3u);
  EXPECT_EQ(static_cast<unsigned char>(c[2]), 0xE9);
  EXPECT_EQ(FromCString(c.get()), "ab\xE9");
  EXPECT_EQ(FromCString(nullptr), "");
  EXPECT_EQ(FromCString(""), "");
}

TEST(Strings, CaseCompareAndParts) {
  EXPECT_EQ(Lower("Wall.JPG"), "wall.jpg");
  EXPECT_EQ(Compare("abc", "abc"), 0);
  EXPECT_LT(Compare("abc", "abd"), 0);
  EXPECT_GT(Compare("b", "abc"), 0);
  EXPECT_EQ(Left("hello", 2), "he");
  EXPECT_EQ(Left("hello", 9), "hello");
  // Counts past the length clamp to the whole text, and zero or negative counts give an empty one.
  EXPECT_EQ(Left("hello", -1), "");
  EXPECT_EQ(Right("hello", 3), "llo");
  EXPECT_EQ(Right("hello", 9), "hello");
  EXPECT_EQ(Right("hello", 0), "");
  EXPECT_EQ(std::string("Cubes: ") + IntToText(100), "Cubes: 100");
}

TEST(Strings, ReplaceEveryOccurrence) {
  EXPECT_EQ(Replace("C:\\tex\\a.png", "\\", "/"), "C:/tex/a.png");
  // After "aa" at positions 0 and 1 becomes "a", scanning resumes at position 2, so "aaaa" gives
  // "aa", not "a".
  EXPECT_EQ(Replace("aaaa", "aa", "a"), "aa") << "replacements are not re-scanned";
  EXPECT_EQ(Replace("abc", "x", "y"), "abc");
  // An empty pattern leaves the text unchanged instead of matching everywhere.
  EXPECT_EQ(Replace("abc", "", "y"), "abc");
  EXPECT_EQ(Replace("abab", "ab", ""), "");
}

TEST(Strings, FindIsOneBased) {
  EXPECT_EQ(Find("hello", "l"), 3);
  // The start is one-based and inclusive: from 4, the "l" at position 4 itself is found.
  EXPECT_EQ(Find("hello", "l", 4), 4);
  EXPECT_EQ(Find("hello", "l", 5), 0);
  EXPECT_EQ(Find("hello", "h"), 1);
  EXPECT_EQ(Find("hello", "x"), 0);
  // An empty needle is reported as not found, 0.
  EXPECT_EQ(Find("hello", ""), 0);
  EXPECT_EQ(Find("", "a"), 0);
}

// A text longer than an int can count, without 2 GiB of memory: untouched anonymous pages read
// as zeros and cost no memory; only the page with the word in it is written.
TEST(Strings, FindCountsPastTheIntRange) {
  // 2^31 = 2147483648, one past the largest 32-bit int.
  constexpr uint64_t kPast = uint64_t{1} << 31;
  constexpr uint64_t kSize = kPast + 8192;
  // A 32-bit address space (run through an emulator, where the scan is slow) is left out.
  if (std::numeric_limits<size_t>::max() <= UINT32_MAX) GTEST_SKIP() << "32-bit address space";
  void* mapped = ::mmap(nullptr, static_cast<size_t>(kSize), PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (mapped == MAP_FAILED) GTEST_SKIP() << "no room for a 2 GiB mapping";
  char* bytes = static_cast<char*>(mapped);
  // "word" sits at zero-based offset kPast + 100, so its one-based position is kPast + 101.
  std::memcpy(bytes + kPast + 100, "word", 4);
  const std::string_view text(bytes, static_cast<size_t>(kSize));
  const int64_t at = static_cast<int64_t>(kPast) + 101;
  EXPECT_EQ(Find(text, "word"), at);
  EXPECT_EQ(Find(text, "word", at), at);
  // Starting one past the only match finds nothing, even at 64-bit positions.
  EXPECT_EQ(Find(text, "word", at + 1), 0);
  EXPECT_EQ(Find(text, "absent"), 0);
  ::munmap(mapped, static_cast<size_t>(kSize));
}

TEST(Strings, ExtensionOfTheLastPathPart) {
  const struct {
    const char* path;
    const char* ext;
  } cases[] = {
      {"wall.JPG", "JPG"},
      {"dir/a.b/c", ""},
      {"dir\\a.b\\c.tga", "tga"},
      {"archive.tar.gz", "gz"},
      {"noext", ""},
      {"trailing.", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ExtractExt(c.path), c.ext) << c.path;
}

TEST(Strings, CurrentDirIsAbsolute) {
  std::string dir = CurrentDir();
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(dir[0], '/');
}

}  // namespace
