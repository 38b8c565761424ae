#include "engine/core/place_index.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct Pair {
  const char* what;
  float a[3], b[3];
  bool same;
};

// Neighbours within the tolerance meet also across the grid's cell borders, at zero and at
// either sign; far coordinates and non-finite ones meet only their equals.
TEST(PlaceIndexTest, PositionsWithinTheToleranceShareAPlace) {
  const float inf = std::numeric_limits<float>::infinity();
  const float far = 1e13f;
  const Pair pairs[] = {
      {"apart by 1e-7", {0, 0, 0}, {1e-7f, 0, 0}, true},
      {"apart by 1e-5", {0, 0, 0}, {0, 1e-5f, 0}, false},
      {"across a cell border", {1e-4f - 4e-7f, 2, 3}, {1e-4f + 4e-7f, 2, 3}, true},
      {"across zero", {5, -4e-7f, 1}, {5, 4e-7f, 1}, true},
      {"negative, across a border", {-1e-4f - 4e-7f, 0, 0}, {-1e-4f + 4e-7f, 0, 0}, true},
      {"minus and plus zero", {-0.0f, 0, 0}, {0.0f, 0, 0}, true},
      {"far and equal", {far, -far, 0}, {far, -far, 0}, true},
      {"far and next", {far, 0, 0}, {std::nextafter(far, 0.0f), 0, 0}, false},
      {"infinite", {inf, 0, 0}, {inf, 0, 0}, true},
      {"infinite and finite", {inf, 0, 0}, {3e38f, 0, 0}, false},
  };
  for (const Pair& p : pairs) {
    SCOPED_TRACE(p.what);
    PlaceIndex index(2);
    const int a = index.PlaceOf(p.a[0], p.a[1], p.a[2]);
    const int b = index.PlaceOf(p.b[0], p.b[1], p.b[2]);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, p.same ? 0 : 1);
  }
}

// A place is that of its first position: a third position near the second but not the first
// starts a place of its own. Numbers stay as they were given while the index grows.
TEST(PlaceIndexTest, PlacesAreNumberedInOrderAndKeepTheirFirstPosition) {
  PlaceIndex index(1);
  EXPECT_EQ(index.PlaceOf(0, 0, 0), 0);
  EXPECT_EQ(index.PlaceOf(8e-7f, 0, 0), 0);
  EXPECT_EQ(index.PlaceOf(1.6e-6f, 0, 0), 1);
  for (int i = 0; i < 10000; ++i) {
    ASSERT_EQ(index.PlaceOf(static_cast<float>(i), 1, static_cast<float>(i % 7)), i + 2);
  }
  EXPECT_EQ(index.PlaceOf(5000, 1, 5000 % 7), 5002);
  EXPECT_EQ(index.Count(), 10002);
  EXPECT_GE(index.PlaceOf(std::nanf(""), 0, 0), 0);  // taken, never matched wrongly
}

}  // namespace
