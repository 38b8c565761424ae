/*
 * Checks the primitive constructors of Mesh: how many surfaces, vertices and triangles each shape
 * gets, the order of its vertices and triangle corners, its texture coordinates and normals, and
 * which segment counts are refused. A table of ShapeCase rows drives the count test, while the
 * other tests pin chosen vertices and triangles of a single shape. Spheres too large for one
 * surface are checked to continue in further surfaces that share the first surface's brush, keep
 * their indices in range and have welded normals.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "engine/core/mesh.h"

namespace {

// One row per constructor call; verts and tris give the expected counts per surface in surface
// order, and the length of verts is also the expected surface count.
struct ShapeCase {
  const char* name;
  std::function<Mesh*()> make;
  std::vector<int> verts;  // per surface
  std::vector<int> tris;
};

TEST(MeshPrimitives, CountsPerSurface) {
  // Sphere rows follow 12S + 8S(S - 2) vertices and 4S(S - 1) triangles: for S = 3 that is 36 + 24
  // = 60 and 24, and for S = 90 it is 1080 + 63360 = 64440. Each cylinder(…, 1) and cone(…, 1) row
  // has a second surface of its own.
  const ShapeCase cases[] = {
      {"quad", [] { return Mesh::CreateQuad(); }, {4}, {2}},
      {"cube", [] { return Mesh::CreateCube(); }, {24}, {12}},
      {"sphere(3)", [] { return Mesh::CreateSphere(3); }, {60}, {24}},
      {"sphere(8)", [] { return Mesh::CreateSphere(8); }, {12 * 8 + 8 * 8 * 6}, {4 * 8 * 7}},
      {"sphere(90)", [] { return Mesh::CreateSphere(90); }, {64440}, {4 * 90 * 89}},
      {"cylinder(8, 0)", [] { return Mesh::CreateCylinder(8, 0); }, {18}, {16}},
      {"cylinder(8, 1)", [] { return Mesh::CreateCylinder(8, 1); }, {18, 16}, {16, 12}},
      {"cylinder(3, 1)", [] { return Mesh::CreateCylinder(3, 1); }, {8, 6}, {6, 2}},
      {"cone(8, 0)", [] { return Mesh::CreateCone(8, 0); }, {17}, {8}},
      {"cone(8, 1)", [] { return Mesh::CreateCone(8, 1); }, {17, 9}, {8, 7}},
  };
  for (const ShapeCase& c : cases) {
    Mesh* m = c.make();
    ASSERT_NE(m, nullptr) << c.name;
    ASSERT_EQ(m->CountSurfaces(), static_cast<int>(c.verts.size())) << c.name;
    for (size_t i = 0; i < c.verts.size(); ++i) {
      Surface* s = m->GetSurface(static_cast<int>(i) + 1);
      EXPECT_EQ(s->CountVertices(), c.verts[i]) << c.name << " surface " << i + 1;
      EXPECT_EQ(s->CountTriangles(), c.tris[i]) << c.name << " surface " << i + 1;
      // Every shape spans -1..1 and every normal is a unit vector or, for a vertex that
      // only a zero-area triangle touches, zero.
      for (int v = 0; v < s->no_verts; ++v) {
        // The 1.0001 bound leaves room for rounding in the trigonometric positions.
        EXPECT_LE(std::fabs(s->VertexX(v)), 1.0001f);
        EXPECT_LE(std::fabs(s->VertexY(v)), 1.0001f);
        EXPECT_LE(std::fabs(s->VertexZ(v)), 1.0001f);
        const float len = std::hypot(s->VertexNX(v), s->VertexNY(v), s->VertexNZ(v));
        EXPECT_NEAR(len, 1, 1e-4) << c.name << " vertex " << v;
      }
    }
    // Width is measured over all surfaces together, so caps held in a separate surface must stay
    // inside -1..1 as well.
    EXPECT_LE(m->MeshWidth(), 2.0001f) << c.name;
    m->FreeEntity();
  }
}

// Segment counts of 2, 101, 0 and -5 are refused by all three constructors with nullptr, and the
// unchanged entity_list size shows that no partly built entity is left behind.
TEST(MeshPrimitives, SegmentLimitsGiveNullAndMakeNothing) {
  const int before = Entity::entity_list.size();
  for (int segments : {2, 101, 0, -5}) {
    EXPECT_EQ(Mesh::CreateSphere(segments), nullptr) << segments;
    EXPECT_EQ(Mesh::CreateCylinder(segments, 1), nullptr) << segments;
    EXPECT_EQ(Mesh::CreateCone(segments, 0), nullptr) << segments;
  }
  EXPECT_EQ(Entity::entity_list.size(), before);
}

// Vertex 9 is the top-face corner (-1, 1, 1) with normal straight up, and triangle 4 uses corners
// 14, 13, 9 in that order.
TEST(MeshPrimitives, CubeVertexOrderAndTriangles) {
  Mesh* cube = Mesh::CreateCube();
  Surface* s = cube->GetSurface(1);
  EXPECT_FLOAT_EQ(s->VertexX(9), -1);
  EXPECT_FLOAT_EQ(s->VertexY(9), 1);
  EXPECT_FLOAT_EQ(s->VertexZ(9), 1);
  EXPECT_FLOAT_EQ(s->VertexNX(9), 0);
  EXPECT_FLOAT_EQ(s->VertexNY(9), 1);
  EXPECT_FLOAT_EQ(s->VertexNZ(9), 0);
  EXPECT_FLOAT_EQ(s->VertexU(20, 0), 1);
  EXPECT_FLOAT_EQ(s->VertexV(13, 1), 1);  // set 1 equals set 0
  EXPECT_EQ(s->TriangleVertex(4, 0), 14);
  EXPECT_EQ(s->TriangleVertex(4, 1), 13);
  EXPECT_EQ(s->TriangleVertex(4, 2), 9);
  // Each triangle faces the way its vertices' normals point.
  for (int t = 0; t < s->no_tris; ++t) {
    const int v = s->TriangleVertex(t, 0);
    const float dot = s->TriangleNX(t) * s->VertexNX(v) + s->TriangleNY(t) * s->VertexNY(v) +
                      s->TriangleNZ(t) * s->VertexNZ(v);
    EXPECT_GT(dot, 0) << "triangle " << t;
  }
  cube->FreeEntity();
}

// All four normals point along -z; vertex 0 has UV set 0 at (0, 1).
TEST(MeshPrimitives, QuadFacesMinusZ) {
  Mesh* quad = Mesh::CreateQuad();
  Surface* s = quad->GetSurface(1);
  for (int v = 0; v < 4; ++v) EXPECT_FLOAT_EQ(s->VertexNZ(v), -1);
  EXPECT_FLOAT_EQ(s->VertexU(0, 0), 0);
  EXPECT_FLOAT_EQ(s->VertexV(0, 0), 1);
  EXPECT_FLOAT_EQ(s->VertexU(0, 1), 0);
  EXPECT_FLOAT_EQ(s->VertexU(2, 1), 0);  // set 1 stays (0, 0)
  EXPECT_EQ(s->TriangleVertex(1, 1), 2);
  quad->FreeEntity();
}

// With 3 segments the cap vertices fill the first 12 × 3 = 36 slots in groups of six, so k × 6 is
// a top pole and band vertices begin at 36; the two cap triangles of each group come first, so
// triangle 12 is the first band triangle.
TEST(MeshPrimitives, SphereOrderAndWeldedNormals) {
  Mesh* sphere = Mesh::CreateSphere(3);
  Surface* s = sphere->GetSurface(1);
  // Caps first: top pole, bottom pole, then the first ring points of segment 0.
  EXPECT_FLOAT_EQ(s->VertexY(0), 1);
  EXPECT_FLOAT_EQ(s->VertexY(1), -1);
  EXPECT_NEAR(s->VertexU(0, 0), 1 - 1.0f / 12, 1e-6);
  EXPECT_FLOAT_EQ(s->VertexU(0, 1), 0);    // cap vertices keep set 1 at (0, 0)
  EXPECT_NEAR(s->VertexY(2), 0.5f, 1e-6);  // cos 60
  EXPECT_NEAR(s->VertexX(2), 0, 1e-6);     // phi 90
  EXPECT_NEAR(s->VertexZ(2), std::sin(M_PI / 3), 1e-6);
  EXPECT_NEAR(s->VertexY(3), -0.5f, 1e-6);
  EXPECT_EQ(s->TriangleVertex(0, 0), 0);
  EXPECT_EQ(s->TriangleVertex(0, 1), 2);
  EXPECT_EQ(s->TriangleVertex(0, 2), 4);
  EXPECT_EQ(s->TriangleVertex(1, 0), 5);
  EXPECT_EQ(s->TriangleVertex(1, 2), 1);
  // Bands: vertex 36 is O of k 0, r 1, set 1 equal to set 0.
  EXPECT_FLOAT_EQ(s->VertexU(36, 1), s->VertexU(36, 0));
  EXPECT_EQ(s->TriangleVertex(12, 0), 38);  // (Y, O, Q)
  EXPECT_EQ(s->TriangleVertex(12, 1), 36);
  EXPECT_EQ(s->TriangleVertex(12, 2), 37);
  // Welded: the top pole vertices of every segment share one normal, straight up.
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(s->VertexNY(k * 6), 1, 1e-5);
  sphere->FreeEntity();
}

// From 91 segments the vertex total, 65884 for S = 91, no longer fits one surface; the totals over
// all surfaces must still follow the single-surface formula.
TEST(MeshPrimitives, LargeSpheresContinueInFurtherSurfacesWithIndicesInRange) {
  for (int segments = 91; segments <= 100; ++segments) {
    Mesh* sphere = Mesh::CreateSphere(segments);
    ASSERT_NE(sphere, nullptr);
    int verts = 0, tris = 0;
    for (Surface* s : sphere->surf_list) {
      ASSERT_LE(s->no_verts, Surface::kMaxVertices);
      EXPECT_TRUE(Brush::CompareBrushes(&s->brush, &sphere->GetSurface(1)->brush));
      for (uint16_t index : s->tris) ASSERT_LT(index, s->no_verts) << segments;
      verts += s->no_verts;
      tris += s->no_tris;
    }
    EXPECT_GE(sphere->CountSurfaces(), 2) << segments;
    EXPECT_EQ(verts, 12 * segments + 8 * segments * (segments - 2));
    EXPECT_EQ(tris, 4 * segments * (segments - 1));
    // Normals are welded across the surfaces: each points outwards along its position.
    for (Surface* s : sphere->surf_list) {
      // Every 97th vertex is sampled; on the unit sphere a dot product of normal and position
      // above 0.99 means that the normal points outwards even where the surfaces meet.
      for (int v = 0; v < s->no_verts; v += 97) {
        EXPECT_GT(s->VertexNX(v) * s->VertexX(v) + s->VertexNY(v) * s->VertexY(v) +
                      s->VertexNZ(v) * s->VertexZ(v),
                  0.99f);
      }
    }
    sphere->FreeEntity();
  }
}

// Cylinder body: the top ring holds S + 1 vertices, so the seam vertex 8 repeats vertex 0's
// position with u 0, and the bottom ring starts at 9.
TEST(MeshPrimitives, CylinderAndConeOrder) {
  Mesh* cyl = Mesh::CreateCylinder(8, 1);
  Surface* body = cyl->GetSurface(1);
  Surface* caps = cyl->GetSurface(2);
  EXPECT_FLOAT_EQ(body->VertexY(0), 1);
  EXPECT_FLOAT_EQ(body->VertexY(9), -1);    // bottom ring starts at S + 1
  EXPECT_FLOAT_EQ(body->VertexU(8, 0), 0);  // the seam vertex
  EXPECT_NEAR(body->VertexX(8), body->VertexX(0), 1e-6);
  EXPECT_NEAR(body->VertexZ(0), 1, 1e-6);  // alpha 90: (0, y, 1)
  EXPECT_EQ(body->TriangleVertex(0, 0), 1);
  EXPECT_EQ(body->TriangleVertex(0, 2), 9);
  EXPECT_FLOAT_EQ(caps->VertexY(0), 1);
  EXPECT_FLOAT_EQ(caps->VertexY(1), -1);
  EXPECT_NEAR(caps->VertexV(0, 0), 1, 1e-6);  // ((x + 1) / 2, (z + 1) / 2)
  EXPECT_NEAR(caps->VertexNY(0), 1, 1e-5);
  EXPECT_NEAR(caps->VertexNY(1), -1, 1e-5);
  EXPECT_NEAR(body->VertexNY(0), 0, 1e-5);  // the caps are separate: no welding with them
  cyl->FreeEntity();

  // Cone: the base vertex at index 16 lies on the seam with u 0; the first body triangles are (2,
  // 0, 1) and (4, 3, 2).
  Mesh* cone = Mesh::CreateCone(8, 1);
  Surface* cb = cone->GetSurface(1);
  Surface* cap = cone->GetSurface(2);
  EXPECT_FLOAT_EQ(cb->VertexY(0), 1);
  EXPECT_NEAR(cb->VertexU(0, 0), 1 - 1.0f / 16, 1e-6);
  EXPECT_EQ(cb->TriangleVertex(0, 0), 2);
  EXPECT_EQ(cb->TriangleVertex(0, 1), 0);
  EXPECT_EQ(cb->TriangleVertex(0, 2), 1);
  EXPECT_EQ(cb->TriangleVertex(1, 0), 4);
  EXPECT_EQ(cb->TriangleVertex(1, 1), 3);
  EXPECT_EQ(cb->TriangleVertex(1, 2), 2);
  EXPECT_NEAR(cb->VertexU(16, 0), 0, 1e-6);  // base S at the seam
  // The last cap triangle has no area; its vertices still face down.
  const int last = cap->no_tris - 1;
  // The last cap triangle has a zero face normal, yet every cap vertex normal still points
  // straight down.
  EXPECT_NEAR(cap->TriangleNY(last), 0, 1e-5);
  for (int v = 0; v < cap->no_verts; ++v) EXPECT_NEAR(cap->VertexNY(v), -1, 1e-5);
  cone->FreeEntity();
}

}  // namespace
