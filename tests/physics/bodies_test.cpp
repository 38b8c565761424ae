/*
 * Tests of single rigid bodies on the KitTest fixture, which supplies the world plus AddGround,
 * AddBox and Run. Each test builds bodies through the Newton calls, steps the world, then reads
 * matrices, velocities, bounding boxes or mass back. The cases cover a box resting on the ground,
 * static bodies of mass zero, a tree collision built face by face, mass and inertia derived from
 * the shape, body axes and offsets in the matrix, world-space force against per-axis damping, and
 * a pile that wakes when its base is destroyed.
 */
#include <array>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "physics/kit_objects.h"
#include "physics/newton.h"
#include "tests/physics/kit_fixture.h"

namespace {

using kittest::KitTest;
using kittest::Matrix;
using kittest::Translation;

using kittest::kGroundTop;

class BodiesTest : public KitTest {};

class RestingBoxTest : public KitTest, public ::testing::WithParamInterface<bool> {};

// The parameter says whether the collision handle is destroyed before the mass is set; either way
// the body must end up the same.
TEST_P(RestingBoxTest, TwoUnitBoxDroppedOnTheGroundRestsWithItsCentreOneUnitAboveIt) {
  const bool destroyHandleFirst = GetParam();
  AddGround();
  NewtonCollision* box = NewtonCreateBox(world, 2, 2, 2, 0, nullptr);
  NewtonBody* body = NewtonCreateDynamicBody(world, box, Translation(0, 0, 0).data());
  if (destroyHandleFirst) {
    NewtonDestroyCollision(box);  // the body keeps its own copy
    box = nullptr;
  }
  NewtonBodySetMassProperties(body, 1, box);  // no handle: the body's own collision
  NewtonBodySetForceAndTorqueCallback(body, kittest::DemoGravity);
  // Only a handle still held is destroyed here, so the first case never destroys it twice.
  if (box != nullptr) {
    NewtonDestroyCollision(box);
  }

  Run(600);

  const Matrix m = kittest::MatrixOf(body);
  // Index 13 is the y of the position row; a box of edge 2 has half-height 1, so its centre rests
  // at kGroundTop + 1. Dropped straight down, it must keep x and z at 0 and end with no vertical
  // speed.
  EXPECT_NEAR(m[13], kGroundTop + 1, 0.03f);
  EXPECT_NEAR(m[12], 0, 0.01f);
  EXPECT_NEAR(m[14], 0, 0.01f);
  EXPECT_NEAR(kittest::Velocity(body)[1], 0, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(HandleKeptOrDestroyed, RestingBoxTest, ::testing::Bool());

// Counts every force callback made on the ground; a static body must get none.
int g_ground_force_calls = 0;
void CountGroundForce(NewtonBody*, float, int) { ++g_ground_force_calls; }

TEST_F(BodiesTest, MassZeroBodyIsStaticAndNeverAskedForForces) {
  NewtonBody* ground = AddGround();
  NewtonBodySetForceAndTorqueCallback(ground, CountGroundForce);
  const float push[4] = {0, 50, 0, 0};
  // Even with a velocity of 50 upward, the static ground must keep the exact matrix it was placed
  // with.
  NewtonBodySetVelocity(ground, push);
  NewtonBody* box = AddBox(1, 1, 1, 5, Translation(0, -8, 0));
  NewtonBodySetForceAndTorqueCallback(box, kittest::DemoGravity);

  Run(120);

  EXPECT_EQ(g_ground_force_calls, 0);
  EXPECT_EQ(kittest::MatrixOf(ground), Translation(0, -10, 0));
  // A unit box has half-edge 0.5, so it rests with its centre at kGroundTop + 0.5.
  EXPECT_NEAR(kittest::MatrixOf(box)[13], kGroundTop + 0.5f, 0.03f);
}

// The quad lies at y = -2, so the sphere of radius 0.5 dropped at (3, 2, 1) rests at -2 + 0.5 =
// -1.5. The mass of 10 given to the tree body must still read back as 0, and its matrix must not
// move.
TEST_F(BodiesTest, TreeCollisionBuiltFaceByFaceHoldsABodyAndStaysStatic) {
  // One quad face with a stride of four floats per vertex, the fourth ignored.
  const float quad[16] = {-20, -2, -20, 99, -20, -2, 20, 99, 20, -2, 20, 99, 20, -2, -20, 99};
  NewtonCollision* tree = NewtonCreateTreeCollision(world, 0);
  NewtonTreeCollisionBeginBuild(tree);
  NewtonTreeCollisionAddFace(tree, 4, quad, 4 * sizeof(float), 1);
  NewtonTreeCollisionAddFace(tree, 2, quad, 4 * sizeof(float), 1);  // too few vertices: ignored
  // A stride of 4 bytes is a single float, less than the three floats of one vertex.
  NewtonTreeCollisionAddFace(tree, 3, quad, 4, 1);                  // stride too short: ignored
  NewtonTreeCollisionEndBuild(tree, 1);
  NewtonBody* floor = NewtonCreateDynamicBody(world, tree, Translation(0, 0, 0).data());
  NewtonBodySetMassProperties(floor, 10, tree);
  NewtonDestroyCollision(tree);
  NewtonCollision* ball = NewtonCreateSphere(world, 0.5f, 0, nullptr);
  NewtonBody* body = NewtonCreateDynamicBody(world, ball, Translation(3, 2, 1).data());
  NewtonBodySetMassProperties(body, 1, ball);
  NewtonBodySetForceAndTorqueCallback(body, kittest::DemoGravity);
  NewtonDestroyCollision(ball);

  Run(300);

  EXPECT_NEAR(kittest::MatrixOf(body)[13], -1.5f, 0.03f);
  float mass = -1, ixx, iyy, izz;
  NewtonBodyGetMassMatrix(floor, &mass, &ixx, &iyy, &izz);
  EXPECT_EQ(mass, 0.0f);
  EXPECT_EQ(kittest::MatrixOf(floor), Translation(0, 0, 0));
}

// The shape is picked by its name; inertia holds the expected diagonal about x, y and z.
struct MassCase {
  const char* shape;
  float mass;
  std::array<float, 3> inertia;
};

class MassTest : public KitTest, public ::testing::WithParamInterface<MassCase> {};

TEST_P(MassTest, MassPropertiesComeFromTheShape) {
  const MassCase& c = GetParam();
  NewtonCollision* collision = nullptr;
  if (std::string(c.shape) == "box 1x2x3") {
    collision = NewtonCreateBox(world, 1, 2, 3, 0, nullptr);
  } else if (std::string(c.shape) == "sphere r2") {
    collision = NewtonCreateSphere(world, 2, 0, nullptr);
  } else {
    collision = NewtonCreateCylinder(world, 1, 2, 0, nullptr);  // along x
  }
  NewtonBody* body = NewtonCreateDynamicBody(world, collision, Translation(0, 0, 0).data());
  NewtonBodySetMassProperties(body, c.mass, collision);

  float mass, ixx, iyy, izz;
  NewtonBodyGetMassMatrix(body, &mass, &ixx, &iyy, &izz);
  EXPECT_FLOAT_EQ(mass, c.mass);
  EXPECT_FLOAT_EQ(ixx, c.inertia[0]);
  EXPECT_FLOAT_EQ(iyy, c.inertia[1]);
  EXPECT_FLOAT_EQ(izz, c.inertia[2]);
  NewtonBodyGetInvMass(body, &mass, &ixx, &iyy, &izz);
  EXPECT_FLOAT_EQ(mass, 1 / c.mass);
  EXPECT_FLOAT_EQ(ixx, 1 / c.inertia[0]);
  EXPECT_FLOAT_EQ(izz, 1 / c.inertia[2]);
  // Only the diagonal is checked: entries 0, 5 and 10 hold the inertia, and 15 holds 1.
  Matrix tensor{};
  NewtonBodyGetInertiaMatrix(body, tensor.data());
  EXPECT_FLOAT_EQ(tensor[0], c.inertia[0]);
  EXPECT_FLOAT_EQ(tensor[5], c.inertia[1]);
  EXPECT_FLOAT_EQ(tensor[10], c.inertia[2]);
  EXPECT_FLOAT_EQ(tensor[15], 1.0f);

  // Setting mass zero afterwards must zero the inverse mass, the mark of a static body.
  NewtonBodySetMassProperties(body, 0, collision);
  NewtonBodyGetInvMass(body, &mass, &ixx, &iyy, &izz);
  EXPECT_EQ(mass, 0.0f);
  EXPECT_EQ(ixx, 0.0f);
}

// Box 1x2x3, mass 12: Ixx = 12(4 + 9) / 12 = 13, Iyy = 10, Izz = 5. Sphere r2, mass 5: 2/5 · 5 · 4
// = 8. Cylinder r1 h2 along x, mass 6: Ixx = 6 · 1 / 2 = 3, and Iyy = Izz = 6(3 + 4) / 12 = 3.5.
INSTANTIATE_TEST_SUITE_P(Shapes, MassTest,
                         ::testing::Values(MassCase{"box 1x2x3", 12, {13, 10, 5}},
                                           MassCase{"sphere r2", 5, {8, 8, 8}},
                                           MassCase{"cylinder r1 h2", 6, {3, 3.5f, 3.5f}}));

// The body's front axis turned onto world y: rows front, up, right, position.
const Matrix kFrontUp = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 10, 0, 0, 1};

// Checks the body's world bounding box, min and max on each axis, to within 1e-3.
void ExpectBox(const NewtonBody* body, std::array<float, 3> low, std::array<float, 3> high) {
  float p0[4], p1[4];
  NewtonBodyGetAABB(body, p0, p1);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(p0[i], low[std::size_t(i)], 1e-3f) << "min " << i;
    EXPECT_NEAR(p1[i], high[std::size_t(i)], 1e-3f) << "max " << i;
  }
}

TEST_F(BodiesTest, MatrixRowsAreTheBodyAxesAndPositionThenOffsetsAndCylindersFollowThem) {
  const Matrix offset = Translation(3, 0, 0);
  NewtonCollision* ball = NewtonCreateSphere(world, 1, 0, offset.data());
  NewtonBody* offsetBall = NewtonCreateDynamicBody(world, ball, kFrontUp.data());
  EXPECT_EQ(kittest::MatrixOf(offsetBall), kFrontUp);
  // The offset of 3 along body x lands on world y, which puts the ball's centre at (10, 3, 0), and
  // radius 1 gives (9, 2, -1)..(11, 4, 1).
  ExpectBox(offsetBall, {9, 2, -1}, {11, 4, 1});  // 3 along the front axis, now world y

  NewtonCollision* rod = NewtonCreateCylinder(world, 0.5f, 4, 0, nullptr);
  NewtonBody* plain = NewtonCreateDynamicBody(world, rod, Translation(0, 0, 0).data());
  ExpectBox(plain, {-2, -0.5f, -0.5f}, {2, 0.5f, 0.5f});
  NewtonBodySetMatrix(plain, kFrontUp.data());
  // The rod of length 4 along body x now spans world y from -2 to 2, centred at x = 10.
  ExpectBox(plain, {9.5f, -2, -0.5f}, {10.5f, 2, 0.5f});

  float q[4];
  NewtonBodyGetRotation(plain, q);  // a quarter turn about z: w, x, y, z
  // A quarter turn about z gives w = cos 45° and z = sin 45°, both √0.5.
  EXPECT_NEAR(q[0], std::sqrt(0.5f), 1e-5f);
  EXPECT_NEAR(q[1], 0, 1e-5f);
  EXPECT_NEAR(q[2], 0, 1e-5f);
  EXPECT_NEAR(q[3], std::sqrt(0.5f), 1e-5f);
}

// With damping off, one step of 1/30 s gives exact numbers. A force of 4 on mass 2 gives 2/30
// along world x, which is the body's negative up axis here. A torque of 1 against an inertia of 2
// · 2 / 12 = 1/3 gives 3/30.
TEST_F(BodiesTest, ForceAndTorqueActInWorldSpaceOnATurnedBody) {
  NewtonBody* body = AddBox(1, 1, 1, 2, kFrontUp);
  NewtonBodySetLinearDamping(body, 0);
  const float noDamping[4] = {0, 0, 0, 0};
  NewtonBodySetAngularDamping(body, noDamping);
  const float force[4] = {4, 0, 0, 0};
  const float torque[4] = {0, 0, 1, 0};
  NewtonBodySetForce(body, force);
  NewtonBodySetTorque(body, torque);

  NewtonUpdate(world, 1.0f / 30);

  EXPECT_NEAR(kittest::Velocity(body)[0], 2.0f / 30, 1e-5f);
  float omega[4];
  NewtonBodyGetOmega(body, omega);
  EXPECT_NEAR(omega[2], 3.0f / 30, 1e-4f);  // inertia of a unit cube of mass 2 is 1/3
  EXPECT_NEAR(omega[0], 0, 1e-6f);
  EXPECT_GT(kittest::MatrixOf(body)[12], 10.0f);
}

// Body x is damped and body z is not. After one step the spin about world y, which is body x, is
// nearly gone, while the spin about world z, which is body z, stays near 1.
TEST_F(BodiesTest, AngularDampingActsPerBodyAxis) {
  NewtonBody* body = AddBox(1, 1, 1, 1, kFrontUp);  // body x is world y
  const float damping[4] = {1, 0, 0, 0};
  NewtonBodySetAngularDamping(body, damping);
  float kept[4];
  NewtonBodyGetAngularDamping(body, kept);
  EXPECT_EQ(kept[0], 1.0f);
  const float spin[4] = {0, 1, 1, 0};  // about body x and about body z
  NewtonBodySetOmega(body, spin);

  NewtonUpdate(world, 1.0f / 30);

  float omega[4];
  NewtonBodyGetOmega(body, omega);
  EXPECT_NEAR(omega[2], 1, 0.02f);
  EXPECT_LT(std::fabs(omega[1]), 0.01f);
}

// The upper box sits at 2 + 0.5 above the ground, on the 2-unit box. After the lower box is
// destroyed, the sleeping upper box must be woken and drop to kGroundTop + 0.5.
TEST_F(BodiesTest, BodyRestingOnADestroyedBodyFallsOnceItGoes) {
  AddGround();
  NewtonBody* lower = AddBox(2, 2, 2, 1, Translation(0, kGroundTop + 1, 0));
  NewtonBody* upper = AddBox(1, 1, 1, 1, Translation(0, kGroundTop + 2.5f, 0));
  NewtonBodySetForceAndTorqueCallback(lower, kittest::DemoGravity);
  NewtonBodySetForceAndTorqueCallback(upper, kittest::DemoGravity);
  Run(300);
  ASSERT_FALSE(upper->rigid->isActive()) << "the pile should be asleep before the lower box goes";
  EXPECT_NEAR(kittest::MatrixOf(upper)[13], kGroundTop + 2.5f, 0.03f);

  NewtonDestroyBody(lower);
  Run(150);

  EXPECT_NEAR(kittest::MatrixOf(upper)[13], kGroundTop + 0.5f, 0.03f);
}

}  // namespace
