// Values that are not finite numbers, and shapes of absurd size: they must not reach the
// solver, where one body's NaN spreads to every body it touches.
#include <array>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "physics/newton.h"
#include "tests/physics/kit_fixture.h"

namespace {

using kittest::Matrix;
using kittest::Translation;

bool AllFinite(const float* v, int n) {
  for (int i = 0; i < n; ++i) {
    if (!std::isfinite(v[i])) return false;
  }
  return true;
}

enum class Setter { kVelocity, kOmega, kForce, kTorque };

struct BadValue {
  Setter setter;
  float value;
};

// The bad vector, set again in every force-and-torque callback of the body it is fed to.
std::array<float, 4> g_bad{};
Setter g_setter = Setter::kVelocity;

void Feed(NewtonBody* body, Setter setter, const float* v) {
  switch (setter) {
    case Setter::kVelocity: NewtonBodySetVelocity(body, v); break;
    case Setter::kOmega: NewtonBodySetOmega(body, v); break;
    case Setter::kForce: NewtonBodySetForce(body, v); break;
    case Setter::kTorque: NewtonBodySetTorque(body, v); break;
  }
}

void GravityAndBadValue(NewtonBody* body, float timestep, int thread) {
  kittest::DemoGravity(body, timestep, thread);
  if (g_setter != Setter::kVelocity) Feed(body, g_setter, g_bad.data());
}

class BadSizeOrDampingTest : public kittest::KitTest {};

class BadValueTest : public kittest::KitTest, public ::testing::WithParamInterface<BadValue> {};

// Two boxes dropped one on the other; the lower one is fed the bad value. Both stay finite.
TEST_P(BadValueTest, IsIgnoredAndTheNeighbourStaysFinite) {
  const BadValue& c = GetParam();
  AddGround();
  NewtonBody* fed = AddBox(1, 1, 1, 1, Translation(0, -8.9f, 0));
  NewtonBody* other = AddBox(1, 1, 1, 1, Translation(0.2f, -7.8f, 0));
  NewtonBodySetForceAndTorqueCallback(other, kittest::DemoGravity);
  g_bad = {c.value, 1, c.value, 0};
  g_setter = c.setter;
  NewtonBodySetForceAndTorqueCallback(fed, GravityAndBadValue);
  Feed(fed, c.setter, g_bad.data());

  Run(120);

  const Matrix a = kittest::MatrixOf(fed), b = kittest::MatrixOf(other);
  EXPECT_TRUE(AllFinite(a.data(), 16));
  EXPECT_TRUE(AllFinite(b.data(), 16));
  EXPECT_TRUE(AllFinite(kittest::Velocity(fed).data(), 4));
  EXPECT_NEAR(b[13], -9.5f + 1.5f, 0.1f);  // resting on the fed box
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

INSTANTIATE_TEST_SUITE_P(
    EverySetter, BadValueTest,
    ::testing::Values(BadValue{Setter::kVelocity, kNaN}, BadValue{Setter::kVelocity, kInf},
                      BadValue{Setter::kOmega, kNaN}, BadValue{Setter::kOmega, -kInf},
                      BadValue{Setter::kForce, kNaN}, BadValue{Setter::kForce, kInf},
                      BadValue{Setter::kTorque, kNaN}, BadValue{Setter::kTorque, -kInf}));

TEST_F(BadSizeOrDampingTest, NonFiniteDampingIsIgnored) {
  NewtonBody* body = AddBox(1, 1, 1, 1, Translation(0, 0, 0));
  NewtonBodySetLinearDamping(body, 0.25f);
  NewtonBodySetLinearDamping(body, kNaN);
  EXPECT_FLOAT_EQ(NewtonBodyGetLinearDamping(body), 0.25f);
  const float spin[4] = {0.5f, 0.5f, 0.5f, 0};
  const float bad[4] = {0.1f, kInf, 0.1f, 0};
  NewtonBodySetAngularDamping(body, spin);
  NewtonBodySetAngularDamping(body, bad);
  float kept[4] = {};
  NewtonBodyGetAngularDamping(body, kept);
  EXPECT_FLOAT_EQ(kept[1], 0.5f);
}

// A box of finite but absurd size is clamped to the largest extent; a box dropped on it rests.
TEST_F(BadSizeOrDampingTest, HugeShapesAreClampedAndTheirNeighboursStayFinite) {
  // As a ground whose top, once clamped, lies at -9.5.
  NewtonBody* huge = AddBox(1e19f, 1e19f, 1e19f, 0, Translation(0, -50009.5f, 0));
  NewtonBody* box = AddBox(1, 1, 1, 1, Translation(0, -8.5f, 0));
  NewtonBodySetForceAndTorqueCallback(box, kittest::DemoGravity);
  float low[4], high[4];
  NewtonBodyGetAABB(huge, low, high);
  EXPECT_LE(high[0] - low[0], 100001.0f);

  Run(120);

  const Matrix m = kittest::MatrixOf(box);
  EXPECT_TRUE(AllFinite(m.data(), 16));
  EXPECT_NEAR(m[13], -9.0f, 0.1f);
}

}  // namespace
