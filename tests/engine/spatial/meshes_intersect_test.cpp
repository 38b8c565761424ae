/*
 * Checks Mesh::MeshesIntersect, which gives 1 when the surfaces of two meshes meet in world space
 * and 0 otherwise. The cases cover cubes placed, turned and scaled along x, a cube whose parent
 * moves it, empty or null meshes, and triangles that name vertices that do not exist. The
 * placement table asks the question both ways round, so the answer must not depend on which mesh
 * is asked.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/mesh.h"
#include "engine/core/pivot.h"

namespace {

// One case: b's x position, yaw in degrees and uniform scale, with the result expected both ways
// round.
struct Placement {
  std::string name;
  float x, yaw, scale;
  int expected;
};

// A unit cube (-1..1) at the origin against a second cube placed along x.
TEST(MeshesIntersect, CubesPlacedAlongX) {
  // Both cubes span -1..1 before b is placed. At x 2.3 the gap is 0.3, but turned 45 degrees b's
  // edge reaches 2.3 - 1.414 = 0.89, inside a. Scaled by 2 at x 2.9, b reaches down to 0.9. Nested
  // at 0.25, b spans -0.25..0.25 and no face meets a's, so the result is 0.
  const Placement cases[] = {
      {"separated", 3, 0, 1, 0},
      {"touching faces", 2, 0, 1, 1},
      {"overlapping", 1, 0, 1, 1},
      {"nested", 0, 0, 0.25f, 0},
      {"out of reach unturned", 2.3f, 0, 1, 0},
      {"corner turned into reach", 2.3f, 45, 1, 1},
      {"scaled into reach", 2.9f, 0, 2, 1},
  };
  for (const Placement& c : cases) {
    SCOPED_TRACE(c.name);
    Mesh* a = Mesh::CreateCube();
    Mesh* b = Mesh::CreateCube();
    b->PositionEntity(c.x, 0, 0);
    b->RotateEntity(0, c.yaw, 0);
    b->ScaleEntity(c.scale, c.scale, c.scale);
    EXPECT_EQ(a->MeshesIntersect(b), c.expected);
    EXPECT_EQ(b->MeshesIntersect(a), c.expected);
    a->FreeEntity();
    b->FreeEntity();
  }
}

// b's world place adds its parent's: at z 10 it spans 9..11, far from a, and with the holder at -9
// it spans 0..2, across a's face at z 1.
TEST(MeshesIntersect, FollowsTheParentsTransform) {
  Pivot* holder = Pivot::CreatePivot();
  Mesh* a = Mesh::CreateCube();
  Mesh* b = Mesh::CreateCube(holder);
  b->PositionEntity(0, 0, 10);
  EXPECT_EQ(a->MeshesIntersect(b), 0);
  holder->PositionEntity(0, 0, -9);
  EXPECT_EQ(a->MeshesIntersect(b), 1);
}

TEST(MeshesIntersect, EmptyOrMissingMeshesMeetNothing) {
  Mesh* a = Mesh::CreateCube();
  Mesh* empty = Mesh::CreateMesh();
  empty->CreateSurface();
  EXPECT_EQ(a->MeshesIntersect(empty), 0);
  EXPECT_EQ(empty->MeshesIntersect(a), 0);
  EXPECT_EQ(a->MeshesIntersect(nullptr), 0);
  EXPECT_EQ(a->MeshesIntersect(a), 1);
}

TEST(MeshesIntersect, TrianglesNamingMissingVerticesAreSkipped) {
  Mesh* a = Mesh::CreateCube();
  Mesh* b = Mesh::CreateMesh();
  Surface* s = b->CreateSurface();
  s->AddVertex(0, 0, 0);
  s->AddTriangle(0, 7, 9);  // corners past the vertices
  EXPECT_EQ(a->MeshesIntersect(b), 0);
}

}  // namespace
