/*
 * Tests the flat pick, visibility and CSG entries. Each pick leaves its results (entity, point,
 * normal, time, surface and triangle) in state that the api_Picked* getters read afterwards, so
 * the tests call a pick, then the getters, and check which calls overwrite or keep those results.
 * Ball makes a pick target from a pivot with a radius, and CountAllTriangles sums over a mesh's
 * surfaces for the CSG checks.
 */
#include <gtest/gtest.h>

#include "api/flat.h"
#include "api/glue.h"
#include "engine/core/mesh.h"

namespace {

constexpr float kSpatialTol = 1e-5f;

// A pivot picked as a sphere of radius 1 at (x, y, z).
Entity* Ball(float x, float y, float z) {
  Entity* ball = api_CreatePivot(nullptr);
  api_PositionEntity(ball, x, y, z, 0);
  // Pick mode 1 picks by this radius, so the line meets the ball 1 unit before its centre.
  api_EntityRadius(ball, 1, 0);
  api_EntityPickMode(ball, 1, 0);
  return ball;
}

int CountAllTriangles(Entity* mesh) {
  int n = 0;
  for (int i = 1; i <= api_CountSurfaces(mesh); ++i)
    n += api_CountTriangles(api_GetSurface(mesh, i));
  return n;
}

TEST(FlatPickTest, APickLeavesItsResultsForTheGetters) {
  Entity* ball = Ball(5, 0, 0);
  // The line runs from the origin along a 20-unit vector, so the hit at x = 4 comes at time 4 / 20
  // = 0.2, with the normal pointing back along -x.
  EXPECT_EQ(api_LinePick(0, 0, 0, 20, 0, 0, 0), ball);
  EXPECT_EQ(api_PickedEntity(), ball);
  EXPECT_NEAR(api_PickedX(), 4, kSpatialTol);
  EXPECT_NEAR(api_PickedY(), 0, kSpatialTol);
  EXPECT_NEAR(api_PickedNX(), -1, kSpatialTol);
  EXPECT_NEAR(api_PickedTime(), 0.2f, kSpatialTol);
  // A radius pick hits no surface, so the surface result is null.
  EXPECT_EQ(api_PickedSurface(), nullptr);

  Entity* cube = api_CreateCube(nullptr);
  api_PositionEntity(cube, 0, 5, 0, 0);
  // Mode 2 picks by the cube's triangles, which also yields a surface and a triangle index.
  api_EntityPickMode(cube, 2, 0);
  Entity* eye = api_CreatePivot(nullptr);
  api_PositionEntity(eye, 0, 5, -10, 0);
  EXPECT_EQ(api_EntityPick(eye, 1), nullptr);  // along its z axis, short of the cube
  EXPECT_EQ(api_PickedEntity(), nullptr);
  // A miss sets the time to 1, the end of the line.
  EXPECT_EQ(api_PickedTime(), 1.0f);
  EXPECT_NEAR(api_PickedX(), 4, kSpatialTol);  // a miss keeps the point
  // With range 20 the pick along the eye's +z reaches the cube's near face at z = -1, whose normal
  // faces -z.
  EXPECT_EQ(api_EntityPick(eye, 20), cube);
  EXPECT_EQ(api_PickedSurface(), api_GetSurface(cube, 1));
  EXPECT_NEAR(api_PickedZ(), -1, kSpatialTol);
  EXPECT_NEAR(api_PickedNZ(), -1, kSpatialTol);
  const int triangle = api_PickedTriangle();
  EXPECT_GE(triangle, 0);
  EXPECT_LT(triangle, api_CountTriangles(api_GetSurface(cube, 1)));
  // The results name nothing freed.
  api_FreeEntity(cube);
  EXPECT_EQ(api_PickedEntity(), nullptr);
  EXPECT_EQ(api_PickedSurface(), nullptr);
}

// The method glue's pick runs to a second point; the command's LinePick adds a vector.
TEST(FlatPickTest, TheGluePickTakesAnEndPoint) {
  Entity* ball = Ball(0, 0, 5);
  // From z = -10 to z = 10 the line is 20 long and meets the ball's surface at z = 4, 14 units in,
  // so the time is 14 / 20.
  EXPECT_EQ(glue_TPick_Pick(0, 0, -10, 0, 0, 10, 0), ball);
  EXPECT_NEAR(api_PickedTime(), 14.0f / 20, kSpatialTol);
  EXPECT_EQ(api_LinePick(0, 0, -10, 0, 0, 10, 0), nullptr);  // ends at the origin
  // Here the last triple is a vector, so -10 + 20 reaches z = 10 and the line passes through the
  // ball.
  EXPECT_EQ(api_LinePick(0, 0, -10, 0, 0, 20, 0), ball);
  EXPECT_EQ(glue_TPick_Pick(0, 2.5f, -10, 0, 2.5f, 10, 2), ball);  // a thick line
}

TEST(FlatPickTest, PicksWithoutTheirEntityOrCameraMiss) {
  Entity* ball = Ball(5, 0, 0);
  Entity* pivot = api_CreatePivot(nullptr);
  using PickCall = Entity* (*)(Entity*);
  const PickCall picks[] = {
      [](Entity*) { return api_EntityPick(nullptr, 10); },
      [](Entity*) { return api_CameraPick(nullptr, 0, 0); },
      [](Entity* not_camera) { return api_CameraPick(not_camera, 0, 0); },
  };
  // Each round first makes a real hit, so a refused pick has to clear those results rather than
  // leave stale ones.
  for (const PickCall pick : picks) {
    ASSERT_EQ(api_LinePick(0, 0, 0, 20, 0, 0, 0), ball);
    EXPECT_EQ(pick(pivot), nullptr);
    EXPECT_EQ(api_PickedEntity(), nullptr);
    EXPECT_EQ(api_PickedTime(), 1.0f);
  }
  EXPECT_EQ(api_EntityVisible(nullptr, ball), 0);
  EXPECT_EQ(api_EntityVisible(pivot, nullptr), 0);
}

TEST(FlatPickTest, EntityVisibleKeepsTheResultsOfTheLastPick) {
  Entity* ball = Ball(5, 0, 0);
  Entity* eye = api_CreatePivot(nullptr);
  Entity* behind = api_CreatePivot(nullptr);
  api_PositionEntity(behind, 10, 0, 0, 0);
  ASSERT_EQ(api_LinePick(0, 0, 0, 20, 0, 0, 0), ball);
  // The ball lies between the eye and behind, so the view is blocked; neither visibility check
  // replaces the pick results, which still name the ball at time 0.2.
  EXPECT_EQ(api_EntityVisible(eye, behind), 0);
  EXPECT_EQ(api_EntityVisible(eye, ball), 1);
  EXPECT_EQ(api_PickedEntity(), ball);
  EXPECT_NEAR(api_PickedTime(), 0.2f, kSpatialTol);
}

TEST(FlatCsgTest, MeshesIntersectTakesMeshesOnly) {
  Entity* a = api_CreateCube(nullptr);
  Entity* b = api_CreateCube(nullptr);
  Entity* pivot = api_CreatePivot(nullptr);
  // Offset by 1 on x and y the unit cubes overlap; moved to 5 on x they do not.
  api_PositionEntity(b, 1, 1, 0, 0);
  EXPECT_EQ(api_MeshesIntersect(a, b), 1);
  api_PositionEntity(b, 5, 0, 0, 0);
  EXPECT_EQ(api_MeshesIntersect(a, b), 0);
  api_PositionEntity(pivot, 0, 0, 0, 0);
  // A pivot is not a mesh, so it never intersects, in either argument order.
  EXPECT_EQ(api_MeshesIntersect(a, pivot), 0);
  EXPECT_EQ(api_MeshesIntersect(pivot, a), 0);
  EXPECT_EQ(api_MeshesIntersect(a, nullptr), 0);
  EXPECT_EQ(api_MeshesIntersect(nullptr, a), 0);
}

TEST(FlatCsgTest, MeshCsgMakesANewMeshByMethod) {
  Entity* a = api_CreateCube(nullptr);
  Entity* b = api_CreateCube(nullptr);
  api_PositionEntity(b, 5, 0, 0, 0);
  struct {
    int method, triangles;
  } const cases[] = {{0, 12}, {1, 24}, {2, 0}};
  for (const auto& c : cases) {
    // Each result is a new mesh that is freed in the loop, leaving the two inputs as they were.
    Entity* result = api_MeshCSG(a, b, c.method);
    ASSERT_NE(result, nullptr) << c.method;
    EXPECT_EQ(CountAllTriangles(result), c.triangles) << c.method;
    EXPECT_STREQ(api_EntityClass(result), "Mesh");
    api_FreeEntity(result);
  }
  EXPECT_EQ(CountAllTriangles(a), 12);  // the inputs stay
  // Method 3 is outside the accepted methods and gives null, as does any argument that is not a
  // mesh.
  EXPECT_EQ(api_MeshCSG(a, b, 3), nullptr);
  Entity* pivot = api_CreatePivot(nullptr);
  EXPECT_EQ(api_MeshCSG(a, pivot, 1), nullptr);
  EXPECT_EQ(api_MeshCSG(nullptr, b, 1), nullptr);
}

}  // namespace
