/*
 * Checks that NewtonGetEulerAngle turns a rotation back into angles. Each case builds a matrix
 * from pitch, yaw and roll, passes it in the kit's 4x4 float layout, and requires both returned
 * triples to rebuild that rotation. Where a case marks the given angles as the first solution, the
 * first triple must also equal them.
 */
#include <array>
#include <cmath>

#include <gtest/gtest.h>

#include "physics/newton.h"

namespace {

using Rotation = std::array<std::array<double, 3>, 3>;

Rotation Multiply(const Rotation& a, const Rotation& b) {
  // The braces zero every element, which the += below relies on.
  Rotation out{};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      for (int k = 0; k < 3; ++k) {
        out[i][j] += a[i][k] * b[k][j];
      }
    }
  }
  return out;
}

// Row-vector rotations: rows are the images of the axes.
Rotation FromAngles(double pitch, double yaw, double roll) {
  const Rotation rx = {
      {{1, 0, 0}, {0, std::cos(pitch), std::sin(pitch)}, {0, -std::sin(pitch), std::cos(pitch)}}};
  const Rotation ry = {
      {{std::cos(yaw), 0, -std::sin(yaw)}, {0, 1, 0}, {std::sin(yaw), 0, std::cos(yaw)}}};
  const Rotation rz = {
      {{std::cos(roll), std::sin(roll), 0}, {-std::sin(roll), std::cos(roll), 0}, {0, 0, 1}}};
  // With row vectors this order applies pitch about x first, then yaw about y, then roll about z;
  // the returned angles are rebuilt through the same order.
  return Multiply(Multiply(rx, ry), rz);
}

std::array<float, 16> KitMatrix(const Rotation& r) {
  std::array<float, 16> m{};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      // Row i, column j of the rotation lands at 4*i + j of the row-major 4x4, so r[1][2] goes to
      // m[6]; the fourth column stays 0.
      m[std::size_t(4 * i + j)] = float(r[i][j]);
    }
  }
  m[12] = 5;  // the position plays no part
  m[15] = 1;
  return m;
}

void ExpectSameRotation(const Rotation& a, const Rotation& b) {
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      EXPECT_NEAR(a[i][j], b[i][j], 1e-4) << "element " << i << "," << j;
    }
  }
}

struct AnglesCase {
  double pitch, yaw, roll;
  bool first_is_given;  // false where the given angles are not the principal solution
};

class EulerAngleTest : public ::testing::TestWithParam<AnglesCase> {};

TEST_P(EulerAngleTest, BothSolutionsRebuildTheMatrix) {
  const AnglesCase& c = GetParam();
  const Rotation given = FromAngles(c.pitch, c.yaw, c.roll);
  const std::array<float, 16> m = KitMatrix(given);
  float first[3], second[3];

  // Each output holds pitch, yaw and roll in that order, as FromAngles reads them back below.
  NewtonGetEulerAngle(m.data(), first, second);

  ExpectSameRotation(FromAngles(first[0], first[1], first[2]), given);
  ExpectSameRotation(FromAngles(second[0], second[1], second[2]), given);
  if (c.first_is_given) {
    EXPECT_NEAR(first[0], c.pitch, 1e-4);
    EXPECT_NEAR(first[1], c.yaw, 1e-4);
    EXPECT_NEAR(first[2], c.roll, 1e-4);
  }
}

// The yaw 2.2 case and the yaw −π/2 case with nonzero roll are checked only by rebuilding the
// matrix.
INSTANTIATE_TEST_SUITE_P(Angles, EulerAngleTest,
                         ::testing::Values(AnglesCase{0, 0, 0, true},
                                           AnglesCase{0.3, 0.5, -0.7, true},
                                           AnglesCase{-2.5, -1.2, 3.0, true},
                                           AnglesCase{1.0, 2.2, 0.4, false},
                                           AnglesCase{0.2, M_PI / 2, 0.0, true},
                                           AnglesCase{0.6, -M_PI / 2, 0.3, false}));

TEST(EulerAngleSolutionsTest, SolutionsAwayFromTheStraightUpYawDiffer) {
  const std::array<float, 16> m = KitMatrix(FromAngles(0.3, 0.5, -0.7));
  float first[3], second[3];
  NewtonGetEulerAngle(m.data(), first, second);
  // For yaw 0.5 the second solution's yaw is π − 0.5, about 2.6416.
  EXPECT_NEAR(second[1], M_PI - 0.5, 1e-4);
}

}  // namespace
