/*
 * Drops 200 randomly turned cubes from a fixed seed onto the ground and runs 60 s. It then checks
 * that each cube is nearly still and lies above the ground, and that no pair interpenetrates by
 * 0.04 or more. The overlap comes from a separating-axis test in double precision over boxes read
 * from the body matrices.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "physics/newton.h"
#include "tests/physics/kit_fixture.h"

namespace {

using kittest::Matrix;

using kittest::kGroundTop;

struct Cube {
  NewtonBody* body;
  float half;  // half the edge
};

using Vec = std::array<double, 3>;

double Dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec Cross(const Vec& a, const Vec& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// An oriented cube: unit axes from the matrix rows, and one half-edge shared by all three axes.
struct Box {
  Vec centre;
  std::array<Vec, 3> axes;
  double half;
};

// Rows 0 to 2 of the matrix are the body axes; row 3, at indices 12 to 14, is the centre.
Box BoxOf(const Cube& cube) {
  const Matrix m = kittest::MatrixOf(cube.body);
  Box box{{m[12], m[13], m[14]}, {}, cube.half};
  for (std::size_t i = 0; i < 3; ++i) {
    box.axes[i] = {m[4 * i], m[4 * i + 1], m[4 * i + 2]};
  }
  return box;
}

// Half the cube's extent along an axis. For an unturned cube of half 0.5 projected on y, this is
// 0.5.
double Radius(const Box& box, const Vec& axis) {
  double r = 0;
  for (const Vec& a : box.axes) {
    r += box.half * std::fabs(Dot(a, axis));
  }
  return r;
}

// How far two cubes overlap: the least overlap over the separating axes (0 when apart).
double Overlap(const Box& a, const Box& b) {
  std::vector<Vec> axes(a.axes.begin(), a.axes.end());
  axes.insert(axes.end(), b.axes.begin(), b.axes.end());
  for (const Vec& u : a.axes) {
    for (const Vec& v : b.axes) {
      axes.push_back(Cross(u, v));
    }
  }
  const Vec d = {b.centre[0] - a.centre[0], b.centre[1] - a.centre[1], b.centre[2] - a.centre[2]};
  double least = 1e30;
  for (Vec axis : axes) {
    const double length = std::sqrt(Dot(axis, axis));
    // Parallel edges give a cross product near zero; such an axis cannot separate the cubes, and
    // normalising it would divide by almost nothing.
    if (length < 1e-6) {
      continue;
    }
    for (double& c : axis) {
      c /= length;
    }
    // Overlap along an axis is the two radii minus the centre distance. Two unturned cubes of half
    // 0.5 with centres 0.9 apart on x overlap by 0.1. Any axis at or below zero separates them, so
    // the result is 0.
    least = std::min(least, Radius(a, axis) + Radius(b, axis) - std::fabs(Dot(d, axis)));
    if (least <= 0) {
      return 0;
    }
  }
  return least;
}

class CubePileTest : public kittest::KitTest {
 protected:
  // As the demo makes them: edge 0.2 to 2, mass half the edge, x and z in -25..25, y in 0..50,
  // turned at random.
  void DropCubes(int count) {
    // A fixed seed makes every run drop the same pile.
    std::mt19937 random(1234);
    auto uniform = [&random](double low, double high) {
      return float(std::uniform_real_distribution<double>(low, high)(random));
    };
    for (int i = 0; i < count; ++i) {
      // This value is the half-edge, 0.1 to 1, and it is passed as the mass.
      const float size = uniform(0.1, 1.0);
      float angles[3] = {uniform(-M_PI, M_PI), uniform(-M_PI, M_PI), uniform(-M_PI, M_PI)};
      Matrix m = Turned(angles);
      m[12] = uniform(-25, 25);
      m[13] = uniform(0, 50);
      m[14] = uniform(-25, 25);
      NewtonBody* body = AddBox(2 * size, 2 * size, 2 * size, size, m);
      NewtonBodySetForceAndTorqueCallback(body, kittest::DemoGravity);
      cubes.push_back({body, size});
    }
  }

  static Matrix Turned(const float* a) {
    const double cp = std::cos(a[0]), sp = std::sin(a[0]);
    const double cy = std::cos(a[1]), sy = std::sin(a[1]);
    const double cr = std::cos(a[2]), sr = std::sin(a[2]);
    // Rx(pitch) Ry(yaw) Rz(roll), row vectors.
    return {float(cy * cr),
            float(cy * sr),
            float(-sy),
            0,
            float(-cp * sr + sp * sy * cr),
            float(cp * cr + sp * sy * sr),
            float(sp * cy),
            0,
            float(sp * sr + cp * sy * cr),
            float(-sp * cr + cp * sy * sr),
            float(cp * cy),
            0,
            0,
            0,
            0,
            1};
  }

  std::vector<Cube> cubes;
};

TEST_F(CubePileTest, TwoHundredCubesSettleIntoAPileOnTheGround) {
  AddGround();
  DropCubes(200);

  Run(60 * 30);  // 60 s

  std::vector<Box> boxes;
  for (const Cube& cube : cubes) {
    const auto v = kittest::Velocity(cube.body);
    EXPECT_LT(std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]), 0.05f) << "still moving";
    const Box box = BoxOf(cube);
    EXPECT_GT(box.centre[1], kGroundTop) << "fell through the ground";
    // The lowest point is the centre minus the cube's radius along world y.
    const double lowest = box.centre[1] - Radius(box, {0, 1, 0});
    EXPECT_GT(lowest, kGroundTop - 0.04) << "sunk into the ground";
    boxes.push_back(box);
  }
  double deepest = 0;
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    for (std::size_t j = i + 1; j < boxes.size(); ++j) {
      deepest = std::max(deepest, Overlap(boxes[i], boxes[j]));
    }
  }
  EXPECT_LT(deepest, 0.04) << "cubes sunk into each other";
}

}  // namespace
