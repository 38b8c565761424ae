/*
 * Checks the math helpers of the api namespace, most of them without any engine state. The vector
 * operations return new vectors, except Normalize and SetLength, which change the receiver.
 * Compare orders two vectors one component at a time, with a tolerance. Pitch and yaw are given in
 * degrees. The quaternion functions convert to a matrix or to Euler angles and interpolate between
 * two rotations. Only the QuatToMat tests use the wrapper fixture, because they write into a
 * pivot's matrix.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "api/wrapper_fixture.h"
#include "framework/runtime.h"

namespace {

using namespace api;

// Absolute tolerance for results such as 0.6f or sqrt(14) that a float can't hold exactly.
constexpr float kVectorTol = 1e-4f;

// ASSERT_NE inside a void helper returns from the helper only, so a null vector fails here and
// skips the component checks while the calling test goes on.
void ExpectVector(const std::shared_ptr<TVector>& v, float x, float y, float z) {
  ASSERT_NE(v, nullptr);
  EXPECT_NEAR(v->x, x, kVectorTol);
  EXPECT_NEAR(v->y, y, kVectorTol);
  EXPECT_NEAR(v->z, z, kVectorTol);
}

TEST(VectorTest, ArithmeticMakesNewVectorsAndLeavesTheOperands) {
  const auto a = TVector::Create(1, 2, 3);
  const auto b = TVector::Create(4, -5, 6);
  ExpectVector(a->Add(b), 5, -3, 9);
  ExpectVector(a->Subtract(b), -3, 7, -3);
  ExpectVector(a->Multiply(2), 2, 4, 6);
  ExpectVector(a->Divide(4), 0.25f, 0.5f, 0.75f);
  // Cross product of (1,2,3) and (4,-5,6): (2*6-3*(-5), 3*4-1*6, 1*(-5)-2*4) = (27, 6, -13).
  ExpectVector(a->Cross(b), 27, 6, -13);
  EXPECT_FLOAT_EQ(a->Dot(b), 4 - 10 + 18);
  EXPECT_FLOAT_EQ(a->SquaredLength(), 14);
  // The length is the square root of 1+4+9 = 14, which is about 3.7416574.
  EXPECT_NEAR(a->Length(), 3.7416574f, kVectorTol);
  const auto copy = a->Copy();
  // Comparing the shared_ptrs compares addresses, so Copy must give a separate object, not the
  // same one again.
  EXPECT_NE(copy, a);
  ExpectVector(copy, 1, 2, 3);
  ExpectVector(a, 1, 2, 3);
  ExpectVector(b, 4, -5, 6);
}

TEST(VectorTest, NormalizeAndSetLengthWorkInPlace) {
  const auto v = TVector::Create(3, 0, 4);
  // The length is 5, so the vector becomes (3/5, 0, 4/5) in place, and the call returns 0.
  EXPECT_EQ(v->Normalize(), 0);
  ExpectVector(v, 0.6f, 0, 0.8f);
  // This scales the unit vector left by Normalize, so the result is (6, 0, 8).
  EXPECT_EQ(v->SetLength(10), 0);
  ExpectVector(v, 6, 0, 8);
}

TEST(VectorTest, CompareGoesComponentByComponentWithinTheTolerance) {
  const struct {
    std::array<float, 3> mine, theirs;
    int want;
  } cases[] = {
      {{1, 2, 3}, {1.00005f, 5, 0}, -1},  // x within tolerance, y smaller
      {{1, 2, 3}, {0.5f, 5, 0}, 1},       // x decides first
      {{1, 2, 3}, {1, 2, 2.5f}, 1},      {{1, 2, 3}, {1.00005f, 1.99995f, 3.00005f}, 0},
      {{0, 0, 0}, {0, 0, 0.0002f}, -1},
  };
  // The first component outside the tolerance decides: -1 when mine is smaller, 1 when it is
  // larger. A difference of 0.00005 counts as equal and 0.0002 does not, so the tolerance lies
  // between these two.
  for (const auto& c : cases) {
    const auto mine = TVector::Create(c.mine[0], c.mine[1], c.mine[2]);
    const auto theirs = TVector::Create(c.theirs[0], c.theirs[1], c.theirs[2]);
    EXPECT_EQ(mine->Compare(theirs), c.want) << c.theirs[0] << " " << c.theirs[1];
  }
}

TEST(VectorTest, CompareWithAnythingButAVectorRaisesTheNullObjectError) {
  const auto v = TVector::Create(1, 2, 3);
  // A quaternion passed as the other operand fails in the same way as nullptr does.
  EXPECT_THROW(v->Compare(std::make_shared<TQuaternion>()), framework::NullObjectError);
  EXPECT_THROW(v->Compare(nullptr), framework::NullObjectError);
  EXPECT_THROW(v->Add(nullptr), framework::NullObjectError);
}

TEST(VectorTest, PitchAndYawOfADirectionInDegrees) {
  const struct {
    float x, y, z, pitch, yaw;
  } cases[] = {
      {0, 0, 1, 0, 0},   {0, 1, 0, -90, 0}, {0, -1, 0, 90, 0},
      {1, 0, 0, 0, -90}, {-1, 0, 0, 0, 90}, {0, 1, 1, -45, 0},
  };
  // Looking up (+y) gives a negative pitch and looking right (+x) gives a negative yaw, so (0,1,1)
  // comes out as a pitch of -45.
  for (const auto& c : cases) {
    EXPECT_NEAR(TVector::VectorPitch(c.x, c.y, c.z), c.pitch, kVectorTol) << c.x << c.y << c.z;
    EXPECT_NEAR(TVector::VectorYaw(c.x, c.y, c.z), c.yaw, kVectorTol) << c.x << c.y << c.z;
  }
  // The snap makes the pitch of a horizontal direction exactly 0.
  EXPECT_EQ(TVector::VectorPitch(0, 0, 1), 0.0f);
}

TEST(UtilityTest, UpdateValueMovesTheRateOfTheWay) {
  // The value moves the given fraction of the gap: 10 + (20-10)*0.25 = 12.5. A rate of 1 reaches
  // the target and a rate of 0 stays put.
  EXPECT_FLOAT_EQ(TUtility::UpdateValue(10, 20, 0.25f), 12.5f);
  EXPECT_FLOAT_EQ(TUtility::UpdateValue(10, 20, 1), 20);
  EXPECT_FLOAT_EQ(TUtility::UpdateValue(10, 20, 0), 10);
}

// These tests need the fixture because they take a real pivot's matrix.
class QuaternionTest : public apitest::WrapperTest {};

TEST_F(QuaternionTest, QuatToMatWritesTheRotationAndKeepsTheTranslation) {
  const auto pivot = TPivot::CreatePivot();
  pivot->PositionEntity(7, 8, 9);
  // The test works on a copy, so the pivot's own matrix is left unchanged. m is read after
  // QuatToMat, so grid() must be a view of the copy's storage.
  const auto matrix = pivot->mat->Copy();
  auto m = matrix->grid();
  m[0] = m[5] = 3;  // rotation elements to be overwritten
  m[3] = 0.5f;
  // Because m is a view, the values must be saved before the call to compare against afterwards.
  std::array<float, 16> before{};
  std::copy(m.begin(), m.end(), before.begin());
  EXPECT_EQ(TQuaternion::QuatToMat(1, 0, 0, 0, matrix), 0);
  const std::array<float, 16> identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  // Indices 0–2, 4–6 and 8–10 form the 3x3 rotation, and 15 is the corner. These must match the
  // identity that the quaternion (1,0,0,0) gives.
  for (int i : {0, 1, 2, 4, 5, 6, 8, 9, 10, 15}) EXPECT_EQ(m[i], identity[i]) << i;
  // Element 12 holds the x of 7 set by PositionEntity, so the translation sits in 12–14 and must
  // survive along with 3, 7 and 11.
  for (int i : {3, 7, 11, 12, 13, 14}) EXPECT_EQ(m[i], before[i]) << i;
  EXPECT_EQ(m[12], 7);
  EXPECT_EQ(m[3], 0.5f);
}

TEST_F(QuaternionTest, QuatToMatSnapsNearZeroElements) {
  const auto matrix = TPivot::CreatePivot()->mat->Copy();
  auto m = matrix->grid();
  m[12] = 0.00005f;  // a translation element: kept, but snapped too
  // A quarter turn about y: elements 0 and 10 come out as rounding noise.
  TQuaternion::QuatToMat(0.7071068f, 0, 0.7071068f, 0, matrix);
  // cos(90°) comes out near zero, and the snap makes it exactly 0.0f.
  EXPECT_EQ(m[0], 0.0f);
  EXPECT_EQ(m[10], 0.0f);
  EXPECT_EQ(m[12], 0.0f);
  // A quarter turn about y maps these elements to +1 and -1.
  EXPECT_NEAR(m[2], 1, kVectorTol);
  EXPECT_NEAR(m[8], -1, kVectorTol);
  // A null matrix raises an exception instead of being skipped.
  EXPECT_THROW(TQuaternion::QuatToMat(1, 0, 0, 0, nullptr), framework::NullObjectError);
}

TEST(QuaternionEulerTest, QuatToEulerGivesDegrees) {
  const struct {
    std::array<float, 4> wxyz;
    float pitch, yaw, roll;
  } cases[] = {
      {{1, 0, 0, 0}, 0, 0, 0},
      {{0.7071068f, 0, 0.7071068f, 0}, 0, -90, 0},
      {{0.7071068f, 0.7071068f, 0, 0}, 90, 0, 0},
      {{0.7071068f, 0, 0, 0.7071068f}, 0, 0, -90},
  };
  for (const auto& c : cases) {
    // The outputs start at -1, so a call that never writes them fails the cases that expect 0.
    float pitch = -1, yaw = -1, roll = -1;
    EXPECT_EQ(
        TQuaternion::QuatToEuler(c.wxyz[0], c.wxyz[1], c.wxyz[2], c.wxyz[3], pitch, yaw, roll), 0);
    EXPECT_NEAR(pitch, c.pitch, 1e-3f) << c.wxyz[1] << c.wxyz[2] << c.wxyz[3];
    EXPECT_NEAR(yaw, c.yaw, 1e-3f) << c.wxyz[1] << c.wxyz[2] << c.wxyz[3];
    EXPECT_NEAR(roll, c.roll, 1e-3f) << c.wxyz[1] << c.wxyz[2] << c.wxyz[3];
  }
}

// result is the return code: 1 in the cases where the output is just the first quaternion again,
// and 0 where it was interpolated.
struct SlerpCase {
  const char* what;
  std::array<float, 4> first, second;
  float t;
  std::array<float, 4> want;
  int result;
};

TEST(QuaternionSlerpTest, InterpolatesAlongTheShortArc) {
  const SlerpCase cases[] = {
      {"with itself",
       {0.5f, 0.5f, 0.5f, 0.5f},
       {0.5f, 0.5f, 0.5f, 0.5f},
       0.7f,
       {0.5f, 0.5f, 0.5f, 0.5f},
       1},
      {"nearly itself", {1, 0, 0, 0}, {0.9995f, 0.0005f, 0, 0}, 1, {1, 0, 0, 0}, 1},
      // A dot product of 0 counts as negative: the second is negated.
      {"perpendicular", {1, 0, 0, 0}, {0, 0, 1, 0}, 0.5f, {0.7071068f, 0, -0.7071068f, 0}, 0},
      {"t 0, negative dot", {1, 0, 0, 0}, {-0.6f, 0.8f, 0, 0}, 0, {1, 0, 0, 0}, 0},
      {"t 1, negative dot", {1, 0, 0, 0}, {-0.6f, 0.8f, 0, 0}, 1, {0.6f, -0.8f, 0, 0}, 0},
      {"half way",
       {1, 0, 0, 0},
       {0.7071068f, 0, 0.7071068f, 0},
       0.5f,
       {0.9238795f, 0, 0.3826834f, 0},
       0},
      // Close enough for the linear weights.
      {"linear", {1, 0, 0, 0}, {0.99995f, 0, 0.01f, 0}, 0.5f, {0.999975f, 0, 0.005f, 0}, 0},
  };
  // Half way from the identity to a quarter turn about y is a turn of 45°, that is (cos 22.5°, 0,
  // sin 22.5°) = (0.9238795, 0, 0.3826834). With a negative dot product the second input is
  // negated, so at t 1 the output is (0.6, -0.8, 0, 0).
  for (const SlerpCase& c : cases) {
    // The output starts at zero, so any component that Slerp leaves unwritten shows up as a
    // mismatch.
    std::array<float, 4> out{};
    const int result =
        TQuaternion::Slerp(c.first[0], c.first[1], c.first[2], c.first[3], c.second[0], c.second[1],
                           c.second[2], c.second[3], out[0], out[1], out[2], out[3], c.t);
    EXPECT_EQ(result, c.result) << c.what;
    // The linear case expects the plain average of its two inputs: (1+0.99995)/2 = 0.999975 and
    // 0.01/2 = 0.005.
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(out[i], c.want[i], kVectorTol) << c.what << " " << i;
  }
}

}  // namespace
