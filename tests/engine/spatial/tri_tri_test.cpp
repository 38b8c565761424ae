/*
 * Checks TriTriIntersect, which returns 1 when two triangles touch or cross and 0 when they do
 * not, against one fixed triangle in the plane z = 0. Each case in the table is run with the pair
 * in both argument orders. One crossing case is also run with the corners of both triangles
 * permuted, so a result that depends on argument or corner order shows up as a failure.
 */
#include "engine/spatial/tri_tri.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Three corners of three floats each, so each row decays to the float pointer TriTriIntersect
// takes for a corner.
struct Tri {
  float p[3][3];
};

struct Case {
  std::string name;
  Tri q;
  int expected;
};

// Every case is against this triangle in the plane z = 0.
const Tri kBase = {{{0, 0, 0}, {2, 0, 0}, {0, 2, 0}}};

// The cases probe the edges of the rule: a single shared corner counts as 1, while a coplanar
// triangle just past the long edge x + y = 2 (its nearest corner sums to 2.4) counts as 0.
const Case kCases[] = {
    {"crossing", {{{0.5f, 0.2f, -1}, {0.5f, 0.2f, 1}, {0.5f, 1, 0}}}, 1},
    {"parallel apart", {{{0, 0, 1}, {2, 0, 1}, {0, 2, 1}}}, 0},
    {"planes cross beside it", {{{5, 0, -1}, {5, 0, 1}, {5, 1, 0}}}, 0},
    {"crossing the plane outside", {{{1.5f, 1.5f, -1}, {1.5f, 1.5f, 1}, {3, 3, 0}}}, 0},
    {"corner touches the face", {{{0.5f, 0.5f, 0}, {1, 0.5f, 1}, {0.5f, 1, 1}}}, 1},
    {"edge along an edge", {{{0.5f, 0, 0}, {3, 0, 0}, {0.5f, 0, 2}}}, 1},
    {"corner touches a corner", {{{2, 0, 0}, {3, 0, 1}, {3, 1, 1}}}, 1},
    {"coplanar overlapping", {{{0.5f, 0.5f, 0}, {3, 0.5f, 0}, {0.5f, 3, 0}}}, 1},
    {"coplanar inside", {{{0.2f, 0.2f, 0}, {0.5f, 0.2f, 0}, {0.2f, 0.5f, 0}}}, 1},
    {"coplanar disjoint", {{{5, 5, 0}, {6, 5, 0}, {5, 6, 0}}}, 0},
    {"coplanar beside the long edge", {{{1.2f, 1.2f, 0}, {2, 1.2f, 0}, {1.2f, 2, 0}}}, 0},
    {"parallel 1e-7 apart overlapping",
     {{{0.5f, 0, 1e-7f}, {2.5f, 0, 1e-7f}, {0.5f, 2, 1e-7f}}},
     1},
    {"parallel 1e-7 apart disjoint", {{{5, 5, 1e-7f}, {6, 5, 1e-7f}, {5, 6, 1e-7f}}}, 0},
    {"near-parallel above", {{{0, 0, 0.01f}, {2, 0, 0.0101f}, {0, 2, 0.0102f}}}, 0},
    {"near-parallel crossing",
     {{{0.2f, 0.2f, -0.001f}, {1.5f, 0.2f, 0.001f}, {0.2f, 1.5f, 0.001f}}},
     1},
    {"near-parallel crossing outside", {{{3, 3, -0.001f}, {4, 3, 0.001f}, {3, 4, 0.001f}}}, 0},
};

TEST(TriTriIntersect, CasesAgainstOneTriangleBothWays) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Tri& p = kBase;
    EXPECT_EQ(TriTriIntersect(p.p[0], p.p[1], p.p[2], c.q.p[0], c.q.p[1], c.q.p[2]), c.expected);
    EXPECT_EQ(TriTriIntersect(c.q.p[0], c.q.p[1], c.q.p[2], p.p[0], p.p[1], p.p[2]), c.expected);
  }
}

TEST(TriTriIntersect, CornerOrderDoesNotMatter) {
  const Tri& q = kCases[0].q;
  // All six orders of the fixed triangle; the other triangle's corners are rotated by one against
  // them, so the two triangles are never given in matching order.
  const int orders[6][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}, {1, 0, 2}, {0, 2, 1}};
  for (const auto& o : orders) {
    EXPECT_EQ(TriTriIntersect(kBase.p[o[0]], kBase.p[o[1]], kBase.p[o[2]], q.p[o[2]], q.p[o[0]],
                              q.p[o[1]]),
              1);
  }
}

}  // namespace
