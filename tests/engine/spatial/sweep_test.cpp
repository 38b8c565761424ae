#include "engine/spatial/sweep_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

#include "collision_support.h"
#include "engine/core/codes.h"
#include "engine/core/mesh.h"
#include "engine/spatial/collision_tree.h"
#include "engine/spatial/mesh_tree.h"
#include "engine/spatial/sweep_hit.h"

namespace {

using collisiontest::AddSquare;
using collisiontest::ExpectNear;
using collisiontest::Move;
using collisiontest::MoveResult;

std::unique_ptr<CollisionTree> TreeOf(const MeshInfo& info) {
  return CollisionTree::NewCollisionTree(info);
}

// A floor square of half-size 50 in the plane y = 0, facing up.
std::unique_ptr<CollisionTree> FloorTree() {
  MeshInfo info;
  AddSquare(info, {0, 0, 0}, {50, 0, 0}, {0, 0, 50}, {0, 1, 0});
  return TreeOf(info);
}

TEST(SweepTest, ASphereOrEllipsoidFallingOntoAFloorRestsJustAboveIt) {
  const auto floor = FloorTree();
  struct Case {
    Vector radii;
    int response;
    float time;
    float final_y;
  };
  for (const Case& c :
       {Case{{1, 1, 1}, RESPONSE_STOP, 0.4f, 1.001f}, Case{{1, 1, 1}, RESPONSE_SLIDE, 0.4f, 1.001f},
        Case{{1, 2, 1}, RESPONSE_STOP, 0.3f, 2.002f},
        Case{{1, 2, 1}, RESPONSE_SLIDE, 0.3f, 2.002f}}) {
    const MoveResult m = Move({0, 5, 0}, {0, -5, 0}, c.radii, floor.get(), c.response);
    EXPECT_EQ(m.hits, 1);
    EXPECT_FLOAT_EQ(m.first_time, c.time);
    ExpectNear(m.first_normal, {0, 1, 0}, 1e-6f);
    ExpectNear(m.final_pos, {0, c.final_y, 0}, 1e-5f);
    // The contact point is the lowest point of the mover at contact: on the floor.
    EXPECT_NEAR(LastHitY(), 0, 1e-5);
  }
}

TEST(SweepTest, AMoveIntoAWallStopsOrSlidesAlongIt) {
  // The wall x = 0 faces +x; the move runs from x = 3 to x = -1 while z goes 0 to 4.
  MeshInfo info;
  AddSquare(info, {0, 0, 0}, {0, 50, 0}, {0, 0, 50}, {1, 0, 0});
  const auto wall = TreeOf(info);
  struct Case {
    int response;
    Vector final_pos;
  };
  for (const Case& c :
       {Case{RESPONSE_STOP, {1.001f, 0, 1.999f}}, Case{RESPONSE_SLIDE, {1.001f, 0, 4}},
        Case{RESPONSE_SLIDE_LIMITED, {1.001f, 0, 4}}, Case{7, {1.001f, 0, 4}}}) {
    const MoveResult m = Move({3, 0, 0}, {-1, 0, 4}, {1, 1, 1}, wall.get(), c.response);
    EXPECT_FLOAT_EQ(m.first_time, 0.5f);
    ExpectNear(m.final_pos, c.final_pos, 1e-5f);
  }
}

TEST(SweepTest, ALimitedSlideKeepsTheRemainingHorizontalLength) {
  // A slope of 45 degrees rising towards +x; a sphere dropped straight down onto it.
  MeshInfo info;
  const float s = std::sqrt(0.5f);
  AddSquare(info, {0, 0, 0}, {20 * s, 20 * s, 0}, {0, 0, 20}, {-s, s, 0});
  const auto slope = TreeOf(info);
  const MoveResult free_slide = Move({0, 5, 0}, {0, -5, 0}, {1, 1, 1}, slope.get(), RESPONSE_SLIDE);
  const MoveResult limited =
      Move({0, 5, 0}, {0, -5, 0}, {1, 1, 1}, slope.get(), RESPONSE_SLIDE_LIMITED);
  // Sliding freely it goes down the slope (towards -x); with no horizontal length to spend
  // it stays where it touched.
  EXPECT_LT(free_slide.final_pos.x, -1);
  EXPECT_LT(free_slide.final_pos.y, limited.final_pos.y);
  EXPECT_NEAR(limited.final_pos.x, 0, 1e-6);
  const float touch_y = std::sqrt(2.0f) + 0.001f * std::sqrt(2.0f);
  EXPECT_NEAR(limited.final_pos.y, touch_y, 1e-4);
  // Nothing ever goes below the slope.
  for (const MoveResult* m : {&free_slide, &limited}) {
    EXPECT_GE(m->final_pos.y - m->final_pos.x, std::sqrt(2.0f) - 1e-4f);
  }
}

TEST(SweepTest, ASphereCuttingIntoAFaceByMoreThanTheSkinIsNotStopped) {
  const auto floor = FloorTree();
  struct Case {
    float depth;  // how far the sphere starts below touching
    int hits;
  };
  for (const Case& c : {Case{0.0005f, 1}, Case{0.002f, 0}, Case{0.5f, 0}}) {
    const float y = 1 - c.depth;
    const MoveResult m = Move({0, y, 0}, {0.1f, y - 1, 0}, {1, 1, 1}, floor.get(), RESPONSE_STOP);
    EXPECT_EQ(m.hits, c.hits) << c.depth;
  }
}

TEST(SweepTest, ALineBesideABoxEdgeMissesAndAThickLineMeetsTheRoundedEdge) {
  // Crosses the box's edge at x = 1, y = 1 (along z) diagonally, 0.4 from it at the closest.
  const float s = std::sqrt(0.5f), off = 0.4f * s;
  const Vector closest(1 + off, 1 + off, 0), along(-s, s, 0);
  const Ray ray(closest - along * 5, along * 10);
  struct Case {
    float radius;
    int hits;
  };
  for (const Case& c : {Case{0, 0}, Case{0.5f, 1}}) {
    SweepState state({0, 0, 0}, {0, 0, 0}, {0, 0, 0});
    state.SetRadiusAndBox(1, -1, -1, -1, 1, 1, 1);
    SweepHit hit;
    EXPECT_EQ(Ray::HitTest(ray, c.radius, {}, nullptr, COLLIDE_BOX, hit, state), c.hits);
    if (!c.hits) continue;
    // First touched where the sphere is 0.5 from the edge, 0.3 before the closest point;
    // the normal runs from the edge to the centre.
    EXPECT_NEAR(hit.time, 0.47f, 1e-5);
    ExpectNear(hit.Normal(), Vector(off + 0.3f * s, off - 0.3f * s, 0) * 2, 1e-5f);
  }
}

TEST(SweepTest, ABoxTestReportsEveryHitItStores) {
  // Boxes given with their corners either way round, rays and spheres at random: whenever
  // the record changed, the test says so, so that the target is known.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> any(-3, 3);
  int stored = 0;
  for (int i = 0; i < 20000; ++i) {
    const Vector lo(any(rng), any(rng), any(rng)), hi(any(rng), any(rng), any(rng));
    const Ray ray({any(rng), any(rng), any(rng)}, Vector(any(rng), any(rng), any(rng)) * 2);
    SweepHit hit;
    const int result = hit.BoxTest(ray, (i % 2) ? 0.0f : std::fabs(any(rng)) / 3, lo, hi);
    EXPECT_EQ(result, hit.time != 1.0f ? 1 : 0) << i;
    stored += result;
  }
  EXPECT_GT(stored, 1000);
}

TEST(SweepTest, ASphereRunningSidewaysIntoAnEdgeOrCornerIsStopped) {
  // A triangle in the plane y = 0 facing up, with corners at the origin, (0, 0, 10) and
  // (10, 0, 0). The sphere's centre is in front of the plane by less than its radius but
  // beside the triangle, and it does not move against the face.
  MeshInfo info;
  for (const Vector& p : {Vector(0, 0, 0), Vector(0, 0, 10), Vector(10, 0, 0)}) {
    info.AddVertex(p.x, p.y, p.z);
  }
  info.AddTriangle(0, 0, 1, 2, 1);
  const auto tree = TreeOf(info);
  struct Case {
    const char* name;
    Vector from, to;
    int hits;
    Vector touched;  // the point of the triangle met
  };
  const Case cases[] = {
      {"rising into the edge along x = 0", {-3, 0.5f, 3}, {3, 0.6f, 3}, 1, {0, 0, 3}},
      {"along the line of the edge on z = 0 into its corner",
       {15, 0.5f, -0.5f},
       {5, 0.5f, -0.5f},
       1,
       {10, 0, 0}},
      // Cutting into the face from the start, it is leaving the face, not meeting the edge.
      {"rising out of the face towards that edge", {3, 0.5f, 3}, {-3, 0.6f, 3}, 0, {}},
  };
  for (const Case& c : cases) {
    const MoveResult m = Move(c.from, c.to, {1, 1, 1}, tree.get(), RESPONSE_STOP);
    EXPECT_EQ(m.hits, c.hits) << c.name;
    if (c.hits == 0) continue;
    // Stopped just clear of the point it touched.
    EXPECT_NEAR(Length(m.final_pos - c.touched), 1.001f, 2e-3) << c.name;
  }
}

TEST(SweepTest, ACornerLeadsAlongItsCreaseAndNearlyParallelWallsUndoTheMove) {
  // A corner of less than a right angle: the wall x = 0 (facing +x) and one rising from the
  // origin that faces +z and a little -x.
  MeshInfo corner;
  AddSquare(corner, {0, 0, 20}, {0, 20, 0}, {0, 0, 30}, {1, 0, 0});
  Vector leaning(-0.3f, 0, 1), in_plane(1, 0, 0.3f);
  Normalise(leaning);
  Normalise(in_plane);
  AddSquare(corner, in_plane * 20, in_plane * 25, {0, 20, 0}, leaning);
  const auto corner_tree = TreeOf(corner);
  const MoveResult into_corner =
      Move({3, 0, 3}, {-2, 3, -1}, {1, 1, 1}, corner_tree.get(), RESPONSE_SLIDE);
  EXPECT_EQ(into_corner.hits, 2);
  EXPECT_GE(into_corner.final_pos.x, 1.0009f);
  EXPECT_GE(Dot(into_corner.final_pos, leaning), 1.0009f);
  EXPECT_GT(into_corner.final_pos.y, 1.0f) << "follows the crease upwards";

  // A wedge: the wall x = 0 facing +x and a wall facing it that closes in by 0.001 per unit
  // of z, so that the two normals agree (with opposite signs) to better than 0.999999.
  MeshInfo wedge;
  AddSquare(wedge, {0, 0, 100}, {0, 20, 0}, {0, 0, 150}, {1, 0, 0});
  const float angle = 0.001f;
  const Vector along(-std::sin(angle), 0, std::cos(angle));
  const Vector facing(-std::cos(angle), 0, -std::sin(angle));
  AddSquare(wedge, Vector(2.1f, 0, 0) + along * 100, {0, 20, 0}, along * 150, facing);
  const auto wedge_tree = TreeOf(wedge);
  const MoveResult squeezed =
      Move({1.05f, 0, 0}, {0.5f, 0, 200}, {1, 1, 1}, wedge_tree.get(), RESPONSE_SLIDE);
  EXPECT_GE(squeezed.hits, 2);
  ExpectNear(squeezed.final_pos, {1.05f, 0, 0}, 0);
}

// A target that gives every test something degenerate to work on.
TEST(SweepTest, DegenerateGeometryIsNeverHit) {
  struct Case {
    const char* name;
    Vector p0, p1, p2;  // a triangle, in the tree
    RigidTransform transform;
    int method;
    Vector box_min, box_max;
    float largest_radius = 0.5f;  // of the movers tried
  };
  const Basis squashed({1, 0, 0}, {0, 0, 0}, {0, 0, 1});
  const Case cases[] = {
      {"collinear corners", {-1, 0, -1}, {0, 0, 0}, {1, 0, 1}, {}, COLLIDE_POLYGON, {}, {}},
      {"two equal corners", {-1, 0, -1}, {-1, 0, -1}, {1, 0, 1}, {}, COLLIDE_POLYGON, {}, {}},
      {"one point", {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {}, COLLIDE_POLYGON, {}, {}},
      {"flattened by the transform",
       {-1, 0, -1},
       {-1, 0, 1},
       {1, 0, 1},
       {squashed, {}},
       COLLIDE_POLYGON,
       {},
       {}},
      {"box of no size", {}, {}, {}, {}, COLLIDE_BOX, {0, 0, 0}, {0, 0, 0}},
      {"box flattened by the transform",
       {},
       {},
       {},
       {squashed, {}},
       COLLIDE_BOX,
       {-1, -1, -1},
       {1, 1, 1}},
      {"sphere of no size, met by a point", {}, {}, {}, {}, COLLIDE_SPHERE, {}, {}, 0},
  };
  for (const Case& c : cases) {
    MeshInfo info;
    for (const Vector& p : {c.p0, c.p1, c.p2}) info.AddVertex(p.x, p.y, p.z);
    info.AddTriangle(0, 0, 1, 2, 1);
    const auto tree = TreeOf(info);
    for (float radius : {0.0f, c.largest_radius}) {
      SweepState state({0, -5, 0}, {0, 5, 0}, {radius, radius, radius});
      state.SetRadiusAndBox(0, c.box_min.x, c.box_min.y, c.box_min.z, c.box_max.x, c.box_max.y,
                            c.box_max.z);
      // Straight down through the middle, and down past the edges and corners.
      for (const Vector& offset : {Vector(0, 0, 0), Vector(0.3f, 0, 0.1f), Vector(1, 0, 1)}) {
        state.ray = Ray(Vector(0, 5, 0) + offset, {0, -10, 0});
        SweepHit hit;
        EXPECT_EQ(state.Collide(hit, c.transform, tree.get(), c.method), 0) << c.name;
        EXPECT_EQ(hit.time, 1.0f) << c.name;
      }
    }
  }
}

TEST(SweepTest, AnEllipsoidWithARadiusOfZeroSweepsWithoutScaling) {
  const auto floor = FloorTree();
  struct Case {
    Vector radii;
    float final_y;  // resting height: the radius used, plus the skin
  };
  for (const Case& c :
       {Case{{0, 2, 0}, 0.001f}, Case{{2, 0, 2}, 2.001f}, Case{{0, 0, 0}, 0.001f}}) {
    SweepState state({0, -5, 0}, {0, 5, 0}, c.radii);
    EXPECT_EQ(state.y_scale, 1.0f);
    EXPECT_EQ(state.inv_y_scale, 1.0f);
    const MoveResult m = Move({0, 5, 0}, {0, -5, 0}, c.radii, floor.get(), RESPONSE_SLIDE);
    EXPECT_EQ(m.hits, 1);
    EXPECT_NEAR(m.final_pos.y, c.final_y, 1e-5);
  }
}

TEST(SweepTest, SweepsOverASolidConeBaseStayFinite) {
  for (int segments : {3, 8, 32}) {
    Mesh* cone = Mesh::CreateCone(segments, 1);
    const auto tree = BuildMeshTree(*cone);
    // Across, onto and along the base (y = -1), with the slide response.
    for (float y : {-3.0f, -2.0f, -1.5f, -1.0f, 0.0f}) {
      for (float x : {-1.0f, 0.0f, 0.5f}) {
        const MoveResult m =
            Move({x, y, -4}, {x * 0.5f, -4, 4}, {1, 0.5f, 1}, tree.get(), RESPONSE_SLIDE);
        EXPECT_TRUE(IsFinite(m.final_pos)) << segments << " " << x << " " << y;
        EXPECT_TRUE(std::isfinite(LastHitX()) && std::isfinite(LastHitNY()));
      }
    }
    cone->FreeEntity();
  }
}

}  // namespace
