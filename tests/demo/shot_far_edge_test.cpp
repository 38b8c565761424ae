// The end-to-end test's reading of the ground's far edge, on made pictures: sky over ground
// from a known row, with a cube drawn where a falling one would be.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "demo/e2e/shot.h"
#include "support/gl_context.h"

namespace {

constexpr int kShotWidth = 1024, kShotHeight = 768, kEdgeRow = 449;

struct DrawnCube {
  int left, top, right, bottom;  // inclusive; an empty block draws nothing
};

struct FarEdgeCase {
  const char* name;
  DrawnCube cube;
  int edge;
};

// Sky above the edge row, lit ground below it, and the cube in a colour of neither.
e2e::Shot PictureWith(const DrawnCube& cube, const std::string& name) {
  std::vector<unsigned char> rgb;
  for (int y = 0; y < kShotHeight; ++y) {
    for (int x = 0; x < kShotWidth; ++x) {
      const bool in_cube = x >= cube.left && x <= cube.right && y >= cube.top && y <= cube.bottom;
      const e2e::Rgb c = in_cube        ? e2e::Rgb{200, 80, 160}
                         : y < kEdgeRow ? e2e::Rgb{32, 64, 128}
                                        : e2e::Rgb{0, 107, 0};
      rgb.insert(rgb.end(), {static_cast<unsigned char>(c.r), static_cast<unsigned char>(c.g),
                             static_cast<unsigned char>(c.b)});
    }
  }
  const std::string path = testsupport::OutputPath("far_edge_" + name + ".ppm");
  std::FILE* f = std::fopen(path.c_str(), "wb");
  EXPECT_NE(f, nullptr) << path;
  e2e::Shot shot;
  if (!f) return shot;
  std::fprintf(f, "P6\n%d %d\n255\n", kShotWidth, kShotHeight);
  std::fwrite(rgb.data(), 1, rgb.size(), f);
  std::fclose(f);
  EXPECT_TRUE(e2e::Shot::Load(path, kShotWidth, kShotHeight, shot));
  std::remove(path.c_str());
  return shot;
}

TEST(ShotFarEdgeTest, CubesInFrontOfTheEdgeDoNotMoveIt) {
  const FarEdgeCase cases[] = {
      {"bare", {0, 0, -1, -1}, kEdgeRow},
      // Above the edge, or in front of the ground below it, a cube leaves the edge in view.
      {"above", {300, 300, 700, kEdgeRow - 10}, kEdgeRow},
      {"below", {300, kEdgeRow + 10, 700, 600}, kEdgeRow},
      // Over most of the middle columns the cube hides the edge there; the rest still show it.
      {"across_most", {420, 400, 700, 520}, kEdgeRow},
      // Over all of them nothing shows where the edge is.
      {"across_all", {300, 400, 700, 520}, -1},
  };
  for (const FarEdgeCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PictureWith(c.cube, c.name).FarEdge(), c.edge);
  }
}

}  // namespace
