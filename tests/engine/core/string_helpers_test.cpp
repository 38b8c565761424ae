/*
 * Table tests pin the edge cases of the string helpers. Left and Right clamp n to the length and
 * return empty for zero or negative n. Instr returns a one-based position, or 0 when there is no
 * match, and searches from a zero-based start. Trim strips only spaces and tabs, both in place and
 * in its result. Len counts bytes, including embedded zeros.
 */
#include "engine/core/string_helpers.h"

#include <gtest/gtest.h>

namespace {

struct CutCase {
  const char* text;
  int n;
  const char* left;
  const char* right;
};

TEST(StringHelpers, LeftAndRightCutAtTheEdges) {
  const CutCase cases[] = {
      {"model.3ds", 4, "mode", ".3ds"},
      {"m", 4, "m", ""},  // Right asks for more than there is
      {"abc", 10, "abc", ""},
      {"abc", 3, "abc", "abc"},
      {"abc", 0, "", ""},
      {"abc", -1, "", ""},
      {"abc", -5, "", ""},
      {"", 0, "", ""},
  };
  for (const CutCase& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " n=" + std::to_string(c.n));
    EXPECT_EQ(Left(c.text, c.n), c.left);
    EXPECT_EQ(Right(c.text, c.n), c.right);
  }
}

struct FindCase {
  const char* text;
  const char* sub;
  int start;
  int want;
};

// Start 5 is the zero-based index of the p, which is reported at one-based 6. Start 6 begins past
// it, so the result is 0.
TEST(StringHelpers, InstrCountsFromOneAndStartsFromZero) {
  const FindCase cases[] = {
      {"leaf.png", "", 0, 1},
      {"leaf.png", "png", 0, 6},
      {"leaf.png", "png", 5, 6},
      {"leaf.png", "png", 6, 0},
      {"leaf.png", "png", -1, 0},
      {"leaf.png", "", -1, 0},
      {"leaf.png", "", 8, 9},  // empty text at the very end
      {"leaf.png", "", 9, 0},  // past the end
      {"shelf.png", "lf", 0, 4},
      {"leaf.png", "lf", 0, 0},
      {"abab", "ab", 1, 3},
      {"", "", 0, 1},
      {"", "a", 0, 0},
  };
  for (const FindCase& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.sub + " @" + std::to_string(c.start));
    EXPECT_EQ(Instr(c.text, c.sub, c.start), c.want);
  }
}

// A carriage return counts as text, so it survives at either end.
TEST(StringHelpers, TrimStripsOnlySpacesAndTabsAndTrimsItsArgument) {
  const std::pair<const char*, const char*> cases[] = {
      {" \t a b \t", "a b"}, {"\t\t", ""},   {"", ""},
      {"line\r", "line\r"},  {" \r ", "\r"}, {"x", "x"},
  };
  for (const auto& [in, want] : cases) {
    SCOPED_TRACE(in);
    std::string text = in;
    EXPECT_EQ(Trim(text), want);
    EXPECT_EQ(text, want);
  }
}

TEST(StringHelpers, LenCountsBytes) {
  EXPECT_EQ(Len(""), 0);
  EXPECT_EQ(Len("model.3ds"), 9);
  EXPECT_EQ(Len(std::string("a\0b", 3)), 3);
  EXPECT_EQ(Len("\xc3\xa9"), 2);
}

}  // namespace
