#include "engine/effects/marching_cubes.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <utility>

namespace {

using marching_cubes::Cases;
using marching_cubes::kEdgeVertices;

constexpr int kVertex[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                               {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};

TEST(MarchingCubes, EveryCaseCrossesExactlyTheEdgesBetweenBelowAndAbove) {
  for (int index = 0; index < 256; ++index) {
    const marching_cubes::Case& c = Cases()[index];
    int expected = 0;
    for (int e = 0; e < 12; ++e) {
      const bool a = (index >> kEdgeVertices[e][0]) & 1, b = (index >> kEdgeVertices[e][1]) & 1;
      if (a != b) expected |= 1 << e;
    }
    EXPECT_EQ(c.edges, expected) << index;
    int used = 0;
    for (int k = 0; k < c.triangles * 3; ++k) used |= 1 << c.corners[k];
    EXPECT_EQ(used, expected) << index;
  }
  EXPECT_EQ(Cases()[0].triangles, 0);
  EXPECT_EQ(Cases()[255].triangles, 0);
}

TEST(MarchingCubes, OneCornerBelowIsCutOffFacingIt) {
  const marching_cubes::Case& c = Cases()[1];  // vertex 0 alone below
  ASSERT_EQ(c.triangles, 1);
  // Edge midpoints of the triangle; its right-hand normal points at vertex 0.
  double p[3][3];
  for (int k = 0; k < 3; ++k) {
    const int* e = kEdgeVertices[c.corners[k]];
    for (int a = 0; a < 3; ++a) p[k][a] = (kVertex[e[0]][a] + kVertex[e[1]][a]) / 2.0;
  }
  const double u[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
  const double v[3] = {p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
  const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                       u[0] * v[1] - u[1] * v[0]};
  EXPECT_LT(n[0] + n[1] + n[2], 0);
}

// Marching a grid of random corner states whose border lies above: every edge between two
// surface points is met as often in one direction as in the other, so the surface is closed
// and consistently wound across neighbouring cubes, ambiguous faces included.
TEST(MarchingCubes, RandomGridsGiveClosedConsistentSurfaces) {
  constexpr int kN = 6;
  std::mt19937 random(7);
  for (int trial = 0; trial < 50; ++trial) {
    bool below[kN][kN][kN] = {};
    for (int i = 1; i + 1 < kN; ++i) {
      for (int j = 1; j + 1 < kN; ++j) {
        for (int k = 1; k + 1 < kN; ++k) below[i][j][k] = random() % 2;
      }
    }
    // A surface point is a grid edge: its lower grid point and axis.
    auto point = [](int x, int y, int z, int a) { return ((x * kN + y) * kN + z) * 3 + a; };
    std::map<std::pair<int, int>, int> directed;
    for (int x = 0; x + 1 < kN; ++x) {
      for (int y = 0; y + 1 < kN; ++y) {
        for (int z = 0; z + 1 < kN; ++z) {
          int index = 0;
          for (int v = 0; v < 8; ++v) {
            if (below[x + kVertex[v][0]][y + kVertex[v][1]][z + kVertex[v][2]]) index |= 1 << v;
          }
          const marching_cubes::Case& c = Cases()[index];
          int ids[12];
          for (int e = 0; e < 12; ++e) {
            const int* a = kVertex[kEdgeVertices[e][0]];
            const int* b = kVertex[kEdgeVertices[e][1]];
            int axis = 0;
            while (a[axis] == b[axis]) ++axis;
            ids[e] = point(x + std::min(a[0], b[0]), y + std::min(a[1], b[1]),
                           z + std::min(a[2], b[2]), axis);
          }
          for (int t = 0; t < c.triangles; ++t) {
            for (int k = 0; k < 3; ++k) {
              ++directed[{ids[c.corners[t * 3 + k]], ids[c.corners[t * 3 + (k + 1) % 3]]}];
            }
          }
        }
      }
    }
    for (const auto& [edge, count] : directed) {
      const auto back = directed.find({edge.second, edge.first});
      ASSERT_NE(back, directed.end()) << "trial " << trial;
      EXPECT_EQ(back->second, count) << "trial " << trial;
    }
  }
}

}  // namespace
