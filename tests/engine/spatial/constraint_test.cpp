/*
 * Tests a constraint solver that pulls pairs of pivots toward a set length by editing only their
 * world matrices, and rigid bodies that rebuild an entity's matrix from four pivot points.
 * Global::UpdateWorld runs the constraints first, so bodies are built from the already-moved
 * pivots. A fixture empties both global lists after each test. Matrix values are read in OpenGL
 * form, where z is the negative of the API z.
 */
#include "engine/spatial/constraint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/global.h"
#include "engine/core/pivot.h"
#include "engine/spatial/rigid_body.h"

namespace {

// Every test ends with no entity, constraint or rigid body left.
struct SolverTest : ::testing::Test {
  void TearDown() override {
    // FreeConstraint removes its argument from the list, so freeing the front each pass drains it;
    // the same holds for rigid bodies below.
    while (!Constraint::constraint_list.empty()) {
      Constraint::FreeConstraint(Constraint::constraint_list.front());
    }
    while (!RigidBody::rigid_body_list.empty()) {
      RigidBody::FreeRigidBody(RigidBody::rigid_body_list.front());
    }
  }
};

using ConstraintTest = SolverTest;
using RigidBodyTest = SolverTest;

Pivot* PivotAt(float x, float y, float z, Entity* parent = nullptr) {
  Pivot* p = Pivot::CreatePivot(parent);
  p->PositionEntity(x, y, z);
  return p;
}

// The translation row of the world matrix, as OpenGL holds it.
std::vector<float> Row3(const Entity* e) {
  return {e->mat.grid[3][0], e->mat.grid[3][1], e->mat.grid[3][2]};
}

// Worked case: a gap of 2 and a length of 1 give 1 - 1/4 = 0.75; a quarter of that is 0.1875 of
// the 2-unit gap, so each end moves 0.375 toward the other.
TEST_F(ConstraintTest, EachEndMovesAQuarterOfTheSquaredStretchRatioAndItConverges) {
  Pivot* a = PivotAt(0, 0, 0);
  Pivot* b = PivotAt(2, 0, 0);
  Constraint::CreateConstraint(a, b, 1);
  Constraint::UpdateConstraints();
  EXPECT_NEAR(a->mat.grid[3][0], 0.375f, 1e-6);
  EXPECT_NEAR(b->mat.grid[3][0], 1.625f, 1e-6);
  EXPECT_EQ(a->px, 0);  // only the matrices move
  for (int i = 0; i < 50; ++i) Constraint::UpdateConstraints();
  EXPECT_NEAR(a->EntityDistance(b), 1, 1e-4);
}

TEST_F(ConstraintTest, EndsAtRestOrCoincidentDoNotMove) {
  struct Case {
    float bx, length;
  };
  // Cases: already at the length, coincident ends with a nonzero length, and coincident ends with
  // length 0.
  for (const Case& c : {Case{3, 3}, Case{0, 1}, Case{0, 0}}) {
    SCOPED_TRACE(c.bx);
    Pivot* a = PivotAt(0, 1, 0);
    Pivot* b = PivotAt(c.bx, 1, 0);
    Constraint::CreateConstraint(a, b, c.length);
    Constraint::UpdateConstraints();
    EXPECT_EQ(Row3(a), (std::vector<float>{0, 1, 0}));
    EXPECT_EQ(Row3(b), (std::vector<float>{c.bx, 1, 0}));
    // Each case gets fresh pivots, so the constraint and both entities are freed before the next
    // case.
    TearDown();
    a->FreeEntity();
    b->FreeEntity();
  }
}

TEST_F(ConstraintTest, ChildrenOfTheEndsAreNotUpdated) {
  Pivot* a = PivotAt(0, 0, 0);
  Pivot* child = PivotAt(0, 1, 0, a);
  Pivot* b = PivotAt(0, 0, -2);
  Constraint::CreateConstraint(a, b, 1);
  Constraint::UpdateConstraints();
  EXPECT_NEAR(a->mat.grid[3][2], 0.375f, 1e-6);  // toward b, whose matrix z is +2
  // The child keeps its own matrix even though its parent's matrix moved.
  EXPECT_EQ(Row3(child), (std::vector<float>{0, 1, 0}));
}

TEST_F(ConstraintTest, FreeRemovesOnlyThatConstraint) {
  Pivot* a = PivotAt(0, 0, 0);
  Pivot* b = PivotAt(2, 0, 0);
  Constraint* first = Constraint::CreateConstraint(a, b, 1);
  Constraint* second = Constraint::CreateConstraint(b, a, 1);
  Constraint* third = Constraint::CreateConstraint(a, b, 2);
  Constraint::FreeConstraint(second);
  // A null argument is accepted and frees nothing.
  Constraint::FreeConstraint(nullptr);
  std::vector<Constraint*> left;
  for (Constraint* c : Constraint::constraint_list) left.push_back(c);
  EXPECT_EQ(left, (std::vector<Constraint*>{first, third}));
  // length_sq holds the square of the given length, 2 * 2.
  EXPECT_EQ(third->length_sq, 4);
}

// x, y and negative z axis ends, in API coordinates.
struct Frame {
  Pivot *origin, *x, *y, *z;
};

Frame MakeFrame(float ox, float scale) {
  return {PivotAt(ox, 0, 0), PivotAt(ox + scale, 0, 0), PivotAt(ox, scale, 0),
          PivotAt(ox, 0, scale)};
}

RigidBody* Carry(Entity* body, const Frame& f) {
  return RigidBody::CreateRigidBody(body, f.origin, f.x, f.y, f.z);
}

TEST_F(RigidBodyTest, PointsOfAUnitFrameGiveTheIdentityRowsAndScaledOnesAScaledMatrix) {
  for (float scale : {1.0f, 2.5f}) {
    SCOPED_TRACE(scale);
    Pivot* body = PivotAt(9, 9, 9);
    body->TurnEntity(30, 40, 50);
    // Only the first three columns are rewritten by the update.
    body->mat.grid[0][3] = 0.5f;  // the fourth column keeps what it holds
    Carry(body, MakeFrame(3, scale));
    RigidBody::UpdateRigidBodies();
    // Rows: x end minus origin, y end minus origin, origin minus z end (the z end's matrix z is
    // -scale), then the origin at x = 3.
    const float want[4][4] = {
        {scale, 0, 0, 0.5f}, {0, scale, 0, 0}, {0, 0, scale, 0}, {3, 0, 0, 1}};
    for (int r = 0; r < 4; ++r) {
      for (int c = 0; c < 4; ++c) EXPECT_NEAR(body->mat.grid[r][c], want[r][c], 1e-6) << r << c;
    }
    TearDown();
  }
}

TEST_F(RigidBodyTest, AChildOfTheBodyFollowsItsNewMatrix) {
  Pivot* body = Pivot::CreatePivot();
  Pivot* child = PivotAt(0, 0, 1, body);
  Frame f = MakeFrame(0, 1);
  f.origin->PositionEntity(5, 0, 0);
  // Rows become (0, 0, 1) for x and (-1, 0, 0) for z, so the child's local API z of 1 (matrix z
  // -1) lands at 5 + 1 = 6 on world x.
  f.x->PositionEntity(5, 0, -1);  // the body's x axis along world -z, y stays up
  f.y->PositionEntity(5, 1, 0);
  f.z->PositionEntity(6, 0, 0);
  Carry(body, f);
  RigidBody::UpdateRigidBodies();
  EXPECT_NEAR(child->EntityX(1), 6, 1e-5);
  EXPECT_NEAR(child->EntityY(1), 0, 1e-5);
  EXPECT_NEAR(child->EntityZ(1), 0, 1e-5);
}

TEST_F(RigidBodyTest, UpdateWorldRelaxesConstraintsBeforeRebuildingBodies) {
  Pivot* body = Pivot::CreatePivot();
  Frame f = MakeFrame(0, 1);
  Pivot* anchor = PivotAt(-2, 0, 0);
  Constraint::CreateConstraint(anchor, f.origin, 1);  // pulls the origin toward x = -0.375
  Carry(body, f);
  Global::UpdateWorld(1);
  EXPECT_NEAR(body->mat.grid[3][0], f.origin->mat.grid[3][0], 1e-6);
  // Same 2-to-1 pull as the first constraint test: the origin moves 0.375 from 0.
  EXPECT_NEAR(body->mat.grid[3][0], -0.375f, 1e-6);
  EXPECT_NEAR(body->mat.grid[0][0], 1.375f, 1e-6);  // x end minus the moved origin
}

TEST_F(SolverTest, ConstraintsAndBodiesNamingAFreedEntityAreSkipped) {
  Pivot* a = PivotAt(0, 0, 0);
  Pivot* gone = PivotAt(2, 0, 0);
  Pivot* body = PivotAt(7, 7, 7);
  Frame f = MakeFrame(0, 1);
  Constraint::CreateConstraint(a, gone, 1);
  Constraint::CreateConstraint(gone, a, 1);
  RigidBody::CreateRigidBody(body, f.origin, f.x, gone, f.z);
  RigidBody::CreateRigidBody(gone, f.origin, f.x, f.y, f.z);
  gone->FreeEntity();
  Global::UpdateWorld(1);
  EXPECT_EQ(Row3(a), (std::vector<float>{0, 0, 0}));
  // Neither rebuilt nor moved: the matrix still holds the body's starting position, with z
  // negated.
  EXPECT_EQ(Row3(body), (std::vector<float>{7, 7, -7}));
  EXPECT_EQ(Constraint::constraint_list.size(), 2);  // kept until their owner frees them
  EXPECT_EQ(RigidBody::rigid_body_list.size(), 2);
}

}  // namespace
