/*
 * Checks the row-vector Matrix conventions and the free helpers built on them. These cover degree
 * trigonometry, product order, the single-axis rotations and their Euler read-back, inverses,
 * Slerp, vector transforms with z flipped, from-to rotations, projection and rotation scaling.
 * Quaternions are tested in the (x, y, z, w) order that Matrix uses and the (w, x, y, z) order
 * that Quaternion uses. Points multiply on the left, p * m, with the translation in row 3. Apply
 * reproduces this, so each result can be checked against numbers traced by hand.
 */
#include "engine/core/matrix.h"
#include "tests/support/engine_helpers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Tolerance for float results built from a few products of unit-sized entries. The scaled inverse
// and the quaternion checks use looser ones.
constexpr float kMatrixTol = 1e-5f;

struct Vec3 {
  float x, y, z;
};

// p * m for a row-vector point (w = 1).
Vec3 Apply(const Matrix& m, Vec3 p) {
  Vec3 r;
  r.x = p.x * m.grid[0][0] + p.y * m.grid[1][0] + p.z * m.grid[2][0] + m.grid[3][0];
  r.y = p.x * m.grid[0][1] + p.y * m.grid[1][1] + p.z * m.grid[2][1] + m.grid[3][1];
  r.z = p.x * m.grid[0][2] + p.y * m.grid[1][2] + p.z * m.grid[2][2] + m.grid[3][2];
  return r;
}

void ExpectVecNear(Vec3 a, Vec3 b, float tol = kMatrixTol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

using testsupport::ExpectMatrixNear;

Matrix Translation(float x, float y, float z) {
  Matrix m;
  m.SetTranslate(x, y, z);
  return m;
}

Matrix Yaw(float a) {
  Matrix m;
  m.RotateYaw(a);
  return m;
}

// DegATan2 takes y before x: (1, 0) gives 90, (0, -1) gives 180 and (-1, 1) gives -45.
TEST(DegreeTrig, TakesAndGivesDegreesWithYFirstInATan2) {
  struct Case {
    double got, want;
  } cases[] = {
      {DegCos(60), 0.5},      {DegSin(30), 0.5},      {DegCos(180), -1},
      {DegACos(0), 90},       {DegACos(-1), 180},     {DegATan2(1, 0), 90},
      {DegATan2(0, -1), 180}, {DegATan2(-1, 1), -45}, {DegSin(-90), -1},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.got, c.want, 1e-12);
}

TEST(MatrixProduct, MultiplyPutsTheArgumentFirstAndMultiply2Second) {
  // Point (1, 0, 0): yaw 90 takes it to (0, 0, -1); the translation adds (1, 0, 0).
  Matrix rotate_then_move = Yaw(90);
  // Multiply2 puts its argument after: this * T. The yaw acts first and the translation is added
  // after it.
  rotate_then_move.Multiply2(Translation(1, 0, 0));
  ExpectVecNear(Apply(rotate_then_move, {1, 0, 0}), {1, 0, -1});

  Matrix move_then_rotate = Yaw(90);
  // Multiply puts its argument before: T * this. So (1, 0, 0) is moved to (2, 0, 0) and then
  // turned to (0, 0, -2).
  move_then_rotate.Multiply(Translation(1, 0, 0));
  ExpectVecNear(Apply(move_then_rotate, {1, 0, 0}), {0, 0, -2});
}

TEST(MatrixOps, TranslateMovesAlongOwnAxesAndScaleScalesRows) {
  Matrix m = Yaw(90);
  m.Translate(0, 0, 1);  // own z axis is world +x after the yaw
  EXPECT_NEAR(m.grid[3][0], 1, kMatrixTol);
  EXPECT_NEAR(m.grid[3][2], 0, kMatrixTol);
  // Scale multiplies rows 0 to 2 only. Row 1 becomes (0, 3, 0), and with the translation (1, 0, 0)
  // the point (0, 1, 0) lands at (1, 3, 0). Row 3 keeps w = 1.
  m.Scale(2, 3, 4);
  ExpectVecNear(Apply(m, {0, 1, 0}), {1, 3, 0});
  EXPECT_EQ(m.grid[3][3], 1.0f);
}

TEST(MatrixOps, ElementaryRotationsTurnTheAxesTheDocumentedWay) {
  struct Case {
    const char* name;
    void (Matrix::*rotate)(float);
    Vec3 in, out;
  } cases[] = {
      {"pitch", &Matrix::RotatePitch, {0, 1, 0}, {0, 0, 1}},
      {"yaw", &Matrix::RotateYaw, {1, 0, 0}, {0, 0, -1}},
      {"roll", &Matrix::RotateRoll, {1, 0, 0}, {0, 1, 0}},
  };
  // At 90 degrees, pitch takes +y to +z, yaw takes +x to -z and roll takes +x to +y. These cases
  // fix the sign each rotation uses.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Matrix m;
    (m.*c.rotate)(90);
    ExpectVecNear(Apply(m, c.in), c.out);
  }
}

TEST(MatrixOps, RotateIsYawThenPitchThenRollAndAnglesReadBack) {
  const float angles[][3] = {{0, 0, 0}, {30, 45, 0}, {-60, 170, 0}, {89, -120, 0}, {10, 20, 30}};
  for (const auto& a : angles) {
    Matrix m;
    // Rotate(pitch, yaw, roll) must equal yaw, then pitch, then roll, applied by the single-axis
    // calls to an identity. Angles are read back only when roll is 0. The cases include yaws past
    // 90 (170 and -120) and a pitch just short of 90.
    m.Rotate(a[0], a[1], a[2]);
    Matrix steps;
    steps.RotateYaw(a[1]);
    steps.RotatePitch(a[0]);
    steps.RotateRoll(a[2]);
    ExpectMatrixNear(m, steps);
    if (a[2] == 0) {
      EXPECT_NEAR(m.GetPitch(), a[0], 1e-3);
      EXPECT_NEAR(m.GetYaw(), a[1], 1e-3);
    }
  }
}

TEST(MatrixOps, RigidAndBlockInversesUndoTheMatrix) {
  Matrix rigid;
  rigid.Rotate(20, 40, 60);
  rigid.SetTranslate(1, -2, 3);
  Matrix inv;
  // GetInverse is checked on a rotation with translation only. GetInverse2 also undoes unequal
  // scales, within a looser 1e-4.
  rigid.GetInverse(inv);
  Matrix product = rigid;
  product.Multiply2(inv);
  ExpectMatrixNear(product, Matrix());

  Matrix scaled;
  scaled.Rotate(10, 70, -30);
  scaled.Scale(2, 0.5f, 3);
  Matrix inv2;
  scaled.GetInverse2(inv2);
  Matrix block = scaled;
  block.Multiply2(inv2);
  ExpectMatrixNear(block, Matrix(), 1e-4f);
}

TEST(MatrixOps, TransposeAndCopyAndOverwrite) {
  Matrix m;
  m.Rotate(10, 20, 30);
  m.SetTranslate(4, 5, 6);
  Matrix t = m;
  t.Transpose();
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) EXPECT_EQ(t.grid[i][j], m.grid[j][i]);
  }
  // Copy returns a pointer-like owner. Its target, like the result of Overwrite, must match m
  // exactly (tolerance 0).
  auto copy = m.Copy();
  ExpectMatrixNear(*copy, m, 0);
  Matrix o;
  o.Overwrite(m);
  ExpectMatrixNear(o, m, 0);
}

// Quaternions as (x, y, z, w).
struct Quat {
  float x, y, z, w;
};

// q and -q are the same rotation, so b's sign is flipped to match a whenever their dot product is
// negative.
void ExpectSameRotation(Quat a, Quat b) {
  const float s = (a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z) < 0 ? -1.0f : 1.0f;
  EXPECT_NEAR(a.x, s * b.x, 1e-4);
  EXPECT_NEAR(a.y, s * b.y, 1e-4);
  EXPECT_NEAR(a.z, s * b.z, 1e-4);
  EXPECT_NEAR(a.w, s * b.w, 1e-4);
}

TEST(Quaternions, FromQuaternionThenToQuatRoundTripsThroughEveryBranch) {
  const float h = std::sqrt(0.5f);
  const Quat cases[] = {
      {0, 0, 0, 1},        // trace branch
      {h, 0, 0, h},        // trace branch, 90 about x
      {1, 0, 0, 0},        // 180 about x
      {0, 1, 0, 0},        // 180 about y
      {0, 0, 1, 0},        // 180 about z
      {0.6f, 0.8f, 0, 0},  // 180 about a tilted axis
      {0.5f, 0.5f, 0.5f, 0.5f},
  };
  // Each case goes into a matrix and back, and must return the same turn with unit length. The
  // identity and the 90-degree turn have a positive trace. The 180-degree turns have trace -1, so
  // they take the other branches: one case per axis, plus a tilted axis mixing x and y.
  for (const Quat& q : cases) {
    Matrix m;
    m.FromQuaternion(q.x, q.y, q.z, q.w);
    Quat back{};
    m.ToQuat(back.x, back.y, back.z, back.w);
    ExpectSameRotation(back, q);
    EXPECT_NEAR(back.x * back.x + back.y * back.y + back.z * back.z + back.w * back.w, 1, 1e-4);
  }
}

TEST(Quaternions, XyzwOrderRotatesLikeTheMatchingYawAndAxisAngleBuildsIt) {
  Quat q{};
  // AxisAngleToQuaternion takes degrees and a unit axis. A turn of 90 about y gives y = w =
  // sqrt(0.5), and its matrix equals Yaw(90).
  AxisAngleToQuaternion(90, 0, 1, 0, q.x, q.y, q.z, q.w);
  EXPECT_NEAR(q.y, std::sqrt(0.5), 1e-6);
  EXPECT_NEAR(q.w, std::sqrt(0.5), 1e-6);
  Matrix m;
  m.FromQuaternion(q.x, q.y, q.z, q.w);
  ExpectMatrixNear(m, Yaw(90));
}

TEST(Quaternions, QuatToMatIsTheTransposeInWxyzOrderAndSnapsTinyEntries) {
  Matrix id;
  id.SetTranslate(7, 8, 9);
  // QuatToMat takes w first. The identity quaternion writes an identity 3x3 block and leaves the
  // translation row as it was.
  Quaternion::QuatToMat(1, 0, 0, 0, id);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) EXPECT_EQ(id.grid[i][j], i == j ? 1.0f : 0.0f);
  }
  EXPECT_EQ(id.grid[3][0], 7.0f);  // the translation row is not written

  const Quat q{0.1f, 0.7f, -0.3f, 0.64f};
  Matrix from;
  from.FromQuaternion(q.x, q.y, q.z, q.w);
  Matrix to;
  // For the same turn, this 3x3 block is the transpose of the one FromQuaternion builds.
  Quaternion::QuatToMat(q.w, q.x, q.y, q.z, to);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(to.grid[i][j], from.grid[j][i], 1e-6);
  }

  // A turn so small that its off-diagonal entries fall below 0.0001 snaps to exact zeros.
  Matrix tiny;
  // With w = 1 and x = 0.00002, the off-diagonal terms are about 2wx = 0.00004, which is under the
  // 0.0001 cut.
  Quaternion::QuatToMat(1, 0.00002f, 0, 0, tiny);
  EXPECT_EQ(tiny.grid[1][2], 0.0f);
  EXPECT_EQ(tiny.grid[2][1], 0.0f);
}

TEST(Quaternions, QuatToEulerGivesPitchWithoutTheMatrixMinusAndYawSign) {
  struct Case {
    float angle;
    Vec3 axis;
    float pitch, yaw, roll;
  } cases[] = {
      {90, {0, 1, 0}, 0, -90, 0},  // wxyz block is the transpose: the yaw sign flips
      {30, {1, 0, 0}, 30, 0, 0},
      {-45, {0, 0, 1}, 0, 0, 45},
  };
  // A turn of 90 about y reads as yaw -90, 30 about x as pitch 30, and -45 about z as roll 45. Yaw
  // and roll come back with the opposite sign of the axis angle, while pitch keeps it.
  for (const Case& c : cases) {
    Quat q{};
    AxisAngleToQuaternion(c.angle, c.axis.x, c.axis.y, c.axis.z, q.x, q.y, q.z, q.w);
    float p, y, r;
    Quaternion::QuatToEuler(q.w, q.x, q.y, q.z, p, y, r);
    EXPECT_NEAR(p, c.pitch, 1e-3) << c.angle;
    EXPECT_NEAR(y, c.yaw, 1e-3) << c.angle;
    EXPECT_NEAR(r, c.roll, 1e-3) << c.angle;
  }
}

TEST(Quaternions, MultiplyIsTheHamiltonProductQ1Q2) {
  const Quat id{0, 0, 0, 1};
  const Quat q{0.1f, 0.7f, -0.3f, 0.64f};
  Quat r{};
  // The identity on either side returns q unchanged.
  MultiplyQuaternions(id.x, id.y, id.z, id.w, q.x, q.y, q.z, q.w, r.x, r.y, r.z, r.w);
  ExpectSameRotation(r, q);
  EXPECT_NEAR(r.w, q.w, 1e-6);
  MultiplyQuaternions(q.x, q.y, q.z, q.w, id.x, id.y, id.z, id.w, r.x, r.y, r.z, r.w);
  EXPECT_NEAR(r.x, q.x, 1e-6);
  EXPECT_NEAR(r.w, q.w, 1e-6);

  Quat turn{};
  AxisAngleToQuaternion(90, 0, 0, 1, turn.x, turn.y, turn.z, turn.w);
  // A 90-degree turn about z times itself is 180 about z, (0, 0, 1, 0), up to sign.
  MultiplyQuaternions(turn.x, turn.y, turn.z, turn.w, turn.x, turn.y, turn.z, turn.w, r.x, r.y, r.z,
                      r.w);
  ExpectSameRotation(r, {0, 0, 1, 0});

  // q1 q2 turns by q2 first, then q1: as grids (row vectors) G(q2) * G(q1).
  Quat a{}, b{};
  AxisAngleToQuaternion(90, 1, 0, 0, a.x, a.y, a.z, a.w);
  AxisAngleToQuaternion(90, 0, 1, 0, b.x, b.y, b.z, b.w);
  MultiplyQuaternions(a.x, a.y, a.z, a.w, b.x, b.y, b.z, b.w, r.x, r.y, r.z, r.w);
  Matrix ga, gb, gr;
  ga.FromQuaternion(a.x, a.y, a.z, a.w);
  gb.FromQuaternion(b.x, b.y, b.z, b.w);
  gr.FromQuaternion(r.x, r.y, r.z, r.w);
  // Multiply2 gives gb * ga, the row-vector product that applies b first.
  gb.Multiply2(ga);
  ExpectMatrixNear(gr, gb);
}

// Quaternions as (w, x, y, z) for Slerp.
struct QuatW {
  float w, x, y, z;
};

// Wraps Quaternion::Slerp, which takes both inputs and returns the result in (w, x, y, z) order,
// with t last.
QuatW Slerp(QuatW a, QuatW b, float t) {
  QuatW r{};
  Quaternion::Slerp(a.w, a.x, a.y, a.z, b.w, b.x, b.y, b.z, r.w, r.x, r.y, r.z, t);
  return r;
}

void ExpectQuatNear(QuatW a, QuatW b, float tol = 1e-5f) {
  EXPECT_NEAR(a.w, b.w, tol);
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

TEST(Quaternions, SlerpBranches) {
  const float h = std::sqrt(0.5f);
  const QuatW id{1, 0, 0, 0};
  const QuatW yaw90{h, 0, h, 0};
  // At t = 0 and t = 1 the ends come back unchanged.
  ExpectQuatNear(Slerp(id, yaw90, 0), id);
  ExpectQuatNear(Slerp(id, yaw90, 1), yaw90);
  // Halfway along the arc: 45 degrees.
  ExpectQuatNear(Slerp(id, yaw90, 0.5f),
                 {static_cast<float>(DegCos(22.5)), 0, static_cast<float>(DegSin(22.5)), 0});
  // The negated end stands for the same turn: the short arc is taken.
  ExpectQuatNear(Slerp(id, {-h, 0, -h, 0}, 0.5f),
                 {static_cast<float>(DegCos(22.5)), 0, static_cast<float>(DegSin(22.5)), 0});
  // Within 0.001 per component: q1 unchanged, even at t = 1.
  ExpectQuatNear(Slerp(id, {0.9999f, 0.0005f, 0, 0}, 1), id, 0);
  // Close but not equal: linear blend.
  const QuatW near{0.99999f, 0.004f, 0, 0};
  // near differs from the identity by 0.004 in x, more than the 0.001 cut. It is still close
  // enough that the result is the plain average, ((1 + 0.99999) / 2, 0.002, 0, 0).
  ExpectQuatNear(Slerp(id, near, 0.5f), {(1 + near.w) / 2, near.x / 2, 0, 0});
}

TEST(MatrixOps, TransformVecNegatesZAndAppliesTranslationOnlyToPoints) {
  const Matrix m = Translation(2, 3, 4);
  float x = 0, y = 0, z = 1;
  // Mode 1 is a point, and z is negated on the way in and on the way out. So API z 1 becomes -1,
  // gains the translation 4 to give 3, and returns as -3.
  m.TransformVec(x, y, z, 1);
  EXPECT_NEAR(x, 2, kMatrixTol);
  EXPECT_NEAR(y, 3, kMatrixTol);
  EXPECT_NEAR(z, 1 - 4, kMatrixTol);
  x = 0, y = 0, z = 1;
  m.TransformVec(x, y, z, 2);  // bit 0 clear: a direction
  EXPECT_NEAR(x, 0, kMatrixTol);
  EXPECT_NEAR(z, 1, kMatrixTol);
  x = 1, y = 0, z = 0;
  // Yaw 90 turns +x to matrix -z, which reads back as API z = +1.
  Yaw(90).TransformVec(x, y, z, 0);
  EXPECT_NEAR(z, 1, kMatrixTol);  // matrix -z is API +z
}

TEST(MatrixOps, FromToRotationTakesAOntoB) {
  const float h = std::sqrt(0.5f);
  const Vec3 cases[][2] = {
      {{1, 0, 0}, {1, 0, 0}}, {{0, 0, 1}, {0, 0, -1}}, {{0, 1, 0}, {0, -1, 0}},
      {{1, 0, 0}, {0, 1, 0}}, {{h, h, 0}, {0, 0, 1}},  {{0, 0.6f, 0.8f}, {0.8f, 0, -0.6f}},
  };
  for (const auto& c : cases) {
    Matrix m;
    m.SetTranslate(5, 5, 5);
    // The cases include opposite pairs (z to -z, y to -y), where the cross product of a and b is
    // zero and gives no axis. The call clears the translation that was set to 5, leaving a pure
    // rotation.
    m.FromToRotation(c[0].x, c[0].y, c[0].z, c[1].x, c[1].y, c[1].z);
    ExpectVecNear(Apply(m, c[0]), c[1]);
    EXPECT_EQ(m.grid[3][0], 0.0f);
    EXPECT_EQ(m.grid[3][3], 1.0f);
    // A rotation: rows stay unit length.
    for (int i = 0; i < 3; ++i) {
      const float* r = m.grid[i];
      EXPECT_NEAR(r[0] * r[0] + r[1] * r[1] + r[2] * r[2], 1, 1e-4);
    }
  }
  // Equal vectors give the identity.
  Matrix same;
  same.FromToRotation(0, 1, 0, 0, 1, 0);
  ExpectMatrixNear(same, Matrix());
}

TEST(Projection, ProjectAndUnprojectRoundTripAndRefuseDegenerateCases) {
  // A simple perspective: x, y pass, w = -z (camera looks down -z), depth mapped linearly.
  Matrix proj;
  proj.grid[2][2] = -1;
  proj.grid[2][3] = -1;
  proj.grid[3][2] = -2;
  proj.grid[3][3] = 0;
  const Matrix view = Translation(0, 0, -5);
  const int32_t vp[4] = {10, 20, 200, 100};
  float wx = -1, wy = -1, wz = -1;
  // Tracing (1, 0.5, 0): the view gives (1, 0.5, -5) and the projection gives clip (1, 0.5, 3, 5).
  // Dividing by w gives (0.2, 0.1, 0.6), and the viewport (10, 20, 200, 100) maps x to 130 and y
  // to 75.
  ASSERT_EQ(ProjectPoint(1, 0.5f, 0, view, proj, vp, wx, wy, wz), 1);
  EXPECT_NEAR(wx, 10 + 200 * (0.2f + 1) / 2, 1e-3);
  EXPECT_NEAR(wy, 20 + 100 * (0.1f + 1) / 2, 1e-3);
  float x = 0, y = 0, z = 0;
  ASSERT_EQ(UnprojectPoint(wx, wy, wz, view, proj, vp, x, y, z), 1);
  ExpectVecNear({x, y, z}, {1, 0.5f, 0}, 1e-3f);

  // A point in the eye plane has w = 0.
  wx = wy = wz = 42;
  // The point (0, 0, 5) lands at view z 0, so w = 0. The call returns 0 and leaves the outputs at
  // 42.
  EXPECT_EQ(ProjectPoint(0, 0, 5, view, proj, vp, wx, wy, wz), 0);
  EXPECT_EQ(wx, 42.0f);
  Matrix zero;
  for (auto& row : zero.grid) {
    for (float& v : row) v = 0;
  }
  x = y = z = 42;
  // A zero projection has no inverse, and a zero-sized viewport cannot be mapped back, so both
  // calls return 0. The first call leaves x at 42.
  EXPECT_EQ(UnprojectPoint(1, 1, 0.5f, view, zero, vp, x, y, z), 0);
  EXPECT_EQ(x, 42.0f);
  const int32_t empty_vp[4] = {0, 0, 0, 0};
  EXPECT_EQ(UnprojectPoint(1, 1, 0.5f, view, proj, empty_vp, x, y, z), 0);
}

TEST(MatrixOps, ScaleRotationScalesTheAngleAndDropsTranslation) {
  Matrix m = Yaw(90);
  m.SetTranslate(3, 4, 5);
  struct Case {
    float factor;
    float yaw;
  } cases[] = {{1, 90}, {0, 0}, {0.5f, 45}, {2, 180}};
  for (const Case& c : cases) {
    Matrix out;
    // ScaleRotation scales the angle of m's turn: 0.5 of yaw 90 is yaw 45, 2 gives 180 and 0 gives
    // the identity. The translation (3, 4, 5) is not carried into out.
    ScaleRotation(out, m, c.factor);
    Matrix want = Yaw(c.yaw);
    ExpectMatrixNear(out, want, 1e-4f);
  }
}

}  // namespace
