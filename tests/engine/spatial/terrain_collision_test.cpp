#include <gtest/gtest.h>

#include "collision_support.h"
#include "engine/core/codes.h"
#include "engine/core/global.h"
#include "engine/core/pivot.h"
#include "engine/spatial/collision_tree.h"
#include "engine/spatial/pick.h"
#include "engine/spatial/sweep_state.h"
#include "engine/spatial/terrain.h"

namespace {

using collisiontest::ExpectNear;
using collisiontest::MarkDrawn;

constexpr int kMover = 1, kGround = 2;

using collisiontest::PositionOf;

// A mover with radii (rx, ry), drawn last at from and now at to.
Pivot* MoveBetween(const Vector& from, const Vector& to, float rx = 1, float ry = 1) {
  Pivot* p = Pivot::CreatePivot();
  p->EntityRadius(rx, ry);
  p->EntityType(kMover);
  p->PositionEntity(from.x, from.y, from.z);
  MarkDrawn(p);
  p->PositionEntity(to.x, to.y, to.z);
  return p;
}

// A flat terrain of the given size whose every sample is h, as a collision target.
Terrain* Ground(int size, float h = 0) {
  Terrain* t = Terrain::CreateTerrain(size);
  std::fill(t->height.begin(), t->height.end(), h);
  t->EntityType(kGround);
  MarkDrawn(t);
  return t;
}

// The collision window of one leg from a to b with a sphere of radius r.
int WindowTriangles(Terrain* t, const Vector& a, const Vector& b, float r = 1) {
  const SweepState state(b, a, {r, r, r});
  t->TreeCheck(state);
  return t->col_tree ? t->col_tree->TriangleCount() : -1;
}

class TerrainCollisionTest : public ::testing::Test {
 protected:
  void TearDown() override { Global::ClearCollisions(); }
};

TEST_F(TerrainCollisionTest, ASphereLandsOnTheGroundAndRecordsTheTerrain) {
  for (const float h : {0.0f, 0.5f}) {
    SCOPED_TRACE(h);
    Terrain* ground = Ground(128, h);
    const float top = h * 30;
    Pivot* mover = MoveBetween({64.3f, top + 10, -64.6f}, {64.3f, top - 10, -64.6f});
    Global::Collisions(kMover, kGround, COLLIDE_POLYGON, RESPONSE_STOP);
    Global::UpdateWorld();
    ExpectNear(PositionOf(mover), {64.3f, top + 1.001f, -64.6f}, 1e-3f);
    ASSERT_EQ(mover->CountCollisions(), 1);
    EXPECT_EQ(mover->CollisionEntity(1), ground);
    EXPECT_EQ(mover->CollisionSurface(1), nullptr);
    ExpectNear({mover->CollisionNX(1), mover->CollisionNY(1), mover->CollisionNZ(1)}, {0, 1, 0},
               1e-5f);
    ExpectNear({mover->CollisionX(1), mover->CollisionY(1), mover->CollisionZ(1)},
               {64.3f, top, -64.6f}, 1e-3f);
    Global::ClearWorld(1, 0, 0);
    Global::ClearCollisions();
  }
}

TEST_F(TerrainCollisionTest, AMovedAndScaledTerrainIsMetWhereItIsDrawn) {
  Terrain* ground = Ground(64, 0.5f);
  ground->PositionEntity(-100, 3, 50);
  ground->ScaleEntity(2, 0.5f, 2);
  MarkDrawn(ground);
  // The ground lies at 3 + 15 * 0.5 over x -100..28, z -78..50.
  Pivot* mover = MoveBetween({0, 30, 0}, {0, 0, 0});
  Global::Collisions(kMover, kGround, COLLIDE_POLYGON, RESPONSE_STOP);
  Global::UpdateWorld();
  ExpectNear(PositionOf(mover), {0, 10.5f + 1.001f, 0}, 1e-3f);
}

// The leg of an ellipsoid is kept in its sweep's scaled space; the terrain is searched in
// world units.
TEST_F(TerrainCollisionTest, AnEllipsoidComingDownAtAnAngleStopsOnTheGround) {
  Ground(128, 0.5f);  // the ground at 15
  Pivot* mover = MoveBetween({20, 40, -64}, {60, 0, -64}, 1, 2);
  Global::Collisions(kMover, kGround, COLLIDE_POLYGON, RESPONSE_STOP);
  Global::UpdateWorld();
  // Its lowest point rests 0.001 x 2 above the ground.
  ExpectNear(PositionOf(mover), {42.998f, 17.002f, -64}, 2e-3f);
}

// A sphere's side meets the ground long before its centre's line does.
TEST_F(TerrainCollisionTest, ALargeSphereGlidingDownStopsWhereItsSideTouches) {
  Ground(128);
  Pivot* mover = MoveBetween({40, 8, -64}, {80, 4, -64}, 5, 5);
  Global::Collisions(kMover, kGround, COLLIDE_POLYGON, RESPONSE_STOP);
  Global::UpdateWorld();
  ExpectNear(PositionOf(mover), {70, 5.001f, -64}, 0.02f);
}

TEST_F(TerrainCollisionTest, ASlideAlongTheGroundKeepsTheMoverOnIt) {
  Ground(128, 0.25f);  // at 7.5
  Pivot* mover = MoveBetween({30, 9, -30}, {60, 7, -30});
  Global::Collisions(kMover, kGround, COLLIDE_POLYGON, RESPONSE_SLIDE);
  Global::UpdateWorld();
  const Vector p = PositionOf(mover);
  EXPECT_NEAR(p.y, 8.501f, 1e-3f);
  EXPECT_GT(p.x, 55);
}

TEST_F(TerrainCollisionTest, TheWindowHoldsOnlyTrianglesNearTheLine) {
  Terrain* t = Ground(2049);
  // A drop onto the middle: a handful of the grid's millions of triangles.
  const int drop = WindowTriangles(t, {1024.5f, 5, -1024.5f}, {1024.5f, -5, -1024.5f});
  EXPECT_GT(drop, 0);
  EXPECT_LT(drop, 200);
  // A line that misses every bounding sphere, and a sweep of zero length.
  EXPECT_EQ(WindowTriangles(t, {-500, 3000, 0}, {-400, 3000, 0}), 0);
  EXPECT_EQ(WindowTriangles(t, {1000, 1, -1000}, {1000, 1, -1000}), 0);
  ASSERT_NE(t->col_tree, nullptr);
}

TEST_F(TerrainCollisionTest, ALinePickFindsTheTerrainPoint) {
  Terrain* t = Ground(128, 0.5f);
  t->EntityPickMode(COLLIDE_POLYGON);
  EXPECT_EQ(Pick::LinePick(10.25f, 100, -20.5f, 0, -200, 0), t);
  ExpectNear({Pick::PickedX(), Pick::PickedY(), Pick::PickedZ()}, {10.25f, 15, -20.5f}, 1e-3f);
  ExpectNear({Pick::PickedNX(), Pick::PickedNY(), Pick::PickedNZ()}, {0, 1, 0}, 1e-5f);
  EXPECT_EQ(Pick::PickedSurface(), nullptr);
  // From below the ground faces away.
  EXPECT_EQ(Pick::LinePick(10.25f, -100, -20.5f, 0, 200, 0), nullptr);
  EXPECT_EQ(Pick::LinePick(-10, 100, 10, 0, -200, 0), nullptr) << "off the grid";
}

}  // namespace
