/*
 * Checks the whole-mesh editing operations of Mesh: merging one mesh into another with AddMesh,
 * flipping, fitting, positioning, scaling, rotating, transforming and painting. Each test builds
 * meshes from the primitive constructors or meshtest::BoxMesh, applies one operation, then reads
 * vertex, triangle, brush and dirty-flag fields back through the Surface accessors. Several tests
 * set a surface's reset_vbo to 0 beforehand, so that the value found afterwards can only have been
 * written by the operation under test. Each test releases the meshes it made with FreeEntity.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/matrix.h"
#include "engine/core/mesh.h"
#include "engine/core/pivot.h"
#include "mesh_test_support.h"

namespace {

using meshtest::BoxMesh;

// Concatenates vert_coords of every surface in surf_list order, so two meshes built the same way
// compare entry by entry even when they have several surfaces.
std::vector<float> Positions(Mesh* m) {
  std::vector<float> out;
  for (Surface* s : m->surf_list)
    out.insert(out.end(), s->vert_coords.begin(), s->vert_coords.end());
  return out;
}

// Same concatenation as Positions, over vert_norm.
std::vector<float> Normals(Mesh* m) {
  std::vector<float> out;
  for (Surface* s : m->surf_list) out.insert(out.end(), s->vert_norm.begin(), s->vert_norm.end());
  return out;
}

// The size assertion comes first so that a length mismatch stops the check before indexing past
// the shorter vector; each entry is then reported by its index.
void ExpectNear(const std::vector<float>& a, const std::vector<float>& b, float tol) {
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], tol) << "entry " << i;
}

// The cube is one surface of 24 vertices and 12 triangles; because its brush compares equal to the
// surface already in dest, the second merge must append to that surface instead of opening
// another.
TEST(MeshEditing, AddMeshMergesIntoTheFirstSurfaceWithAnEqualBrush) {
  Mesh* cube = Mesh::CreateCube();
  Mesh* dest = Mesh::CreateMesh();
  cube->AddMesh(dest);
  ASSERT_EQ(dest->CountSurfaces(), 1);
  Surface* s = dest->GetSurface(1);
  EXPECT_EQ(s->no_verts, 24);
  EXPECT_EQ(s->no_tris, 12);
  // Cleared here so that the -1 checked below comes only from the second AddMesh.
  s->reset_vbo = 0;
  cube->AddMesh(dest);
  EXPECT_EQ(dest->CountSurfaces(), 1);
  EXPECT_EQ(s->no_verts, 48);
  EXPECT_EQ(s->no_tris, 24);
  EXPECT_EQ(s->reset_vbo, -1);
  EXPECT_EQ(s->TriangleVertex(12, 0), 24);  // offset by the 24 vertices already there
  EXPECT_EQ(s->TriangleVertex(12, 2), 26);
  // Cube vertex 9 has normal (0, 1, 0), so its copy at 24 + 9 keeps it; vertex 13's UV set 1 is
  // carried over as well.
  EXPECT_FLOAT_EQ(s->VertexNY(24 + 9), 1);
  EXPECT_FLOAT_EQ(s->VertexV(24 + 13, 1), 1);
  // Merging marks the destination's bounds and collision tree for rebuilding.
  EXPECT_EQ(dest->reset_bounds, 1);
  EXPECT_EQ(dest->reset_col_tree, 1);
  cube->FreeEntity();
  dest->FreeEntity();
}

// a and c keep the default brush and b differs only in shine, so a and c share one destination
// surface and b gets its own; the vertexless fourth surface adds nothing.
TEST(MeshEditing, AddMeshKeepsSurfacesWhoseBrushesDifferApart) {
  Mesh* src = Mesh::CreateMesh();
  Surface* a = src->CreateSurface();
  Surface* b = src->CreateSurface();
  Surface* c = src->CreateSurface();
  src->CreateSurface();  // empty: skipped
  for (Surface* s : {a, b, c}) {
    s->AddVertex(0, 0, 0);
    s->AddTriangle(0, 0, 0);
  }
  b->brush.shine = 0.5f;
  Mesh* dest = Mesh::CreateMesh();
  src->AddMesh(dest);
  ASSERT_EQ(dest->CountSurfaces(), 2);
  EXPECT_EQ(dest->GetSurface(1)->no_verts, 2);  // a and c merged
  EXPECT_EQ(dest->GetSurface(2)->no_verts, 1);
  // Triangle 1 of the merged surface is c's (0, 0, 0) shifted by the one vertex a already put
  // there, giving index 1.
  EXPECT_EQ(dest->GetSurface(1)->TriangleVertex(1, 0), 1);
  src->FreeEntity();
  dest->FreeEntity();
}

// Merging a mesh into itself must copy only what existed before the call: the cube surface goes
// from 24 to 48 vertices once, the green surface from one vertex to two, and the red empty one
// stays empty.
TEST(MeshEditing, AddMeshIntoItselfCopiesWhatWasThereAndEnds) {
  Mesh* m = Mesh::CreateCube();
  m->CreateSurface()->brush.red = 0.5f;  // an empty surface stays empty
  Surface* other = m->CreateSurface();
  other->brush.green = 0.5f;
  other->AddVertex(1, 1, 1);
  other->AddTriangle(0, 0, 0);
  m->AddMesh(m);
  ASSERT_EQ(m->CountSurfaces(), 3);
  Surface* s = m->GetSurface(1);
  EXPECT_EQ(s->no_verts, 48);
  EXPECT_EQ(s->no_tris, 24);
  EXPECT_EQ(m->GetSurface(3)->no_verts, 2);
  EXPECT_EQ(m->GetSurface(3)->no_tris, 2);
  // The second half is a copy of the first in the same vertex order.
  for (int v = 0; v < 24; ++v) {
    EXPECT_FLOAT_EQ(s->VertexX(v + 24), s->VertexX(v));
    EXPECT_FLOAT_EQ(s->VertexZ(v + 24), s->VertexZ(v));
  }
  m->FreeEntity();
}

// The first surface takes 45 cubes, 64440 + 45 × 24 = 65520 vertices, because a 46th would make
// 65544; the other 15 cubes, 360 vertices, continue in a second surface.
TEST(MeshEditing, AddMeshPastSixteenBitIndicesContinuesInAFurtherSurface) {
  Mesh* sphere = Mesh::CreateSphere(90);  // 64440 vertices in one surface
  Mesh* cube = Mesh::CreateCube();
  Mesh* dest = Mesh::CreateMesh();
  sphere->AddMesh(dest);
  for (int i = 0; i < 60; ++i) cube->AddMesh(dest);  // 1440 more: past 65536
  ASSERT_EQ(dest->CountSurfaces(), 2);
  int verts = 0;
  for (Surface* s : dest->surf_list) {
    EXPECT_LE(s->no_verts, Surface::kMaxVertices);
    // The indices are uint16_t, so each one must fall inside the surface it belongs to; the split
    // keeps that true.
    for (uint16_t index : s->tris) ASSERT_LT(index, s->no_verts);
    verts += s->no_verts;
  }
  EXPECT_EQ(verts, 64440 + 60 * 24);
  EXPECT_EQ(dest->GetSurface(1)->no_verts, 64440 + 45 * 24);  // filled up to the limit first
  sphere->FreeEntity();
  cube->FreeEntity();
  dest->FreeEntity();
}

// FlipMesh keeps the first corner of triangle 0 and negates normals; since negation is exact, two
// flips must restore triangles and normals by exact equality.
TEST(MeshEditing, FlipTwiceRestores) {
  Mesh* m = Mesh::CreateSphere(6);
  const auto tris = m->GetSurface(1)->tris;
  const auto normals = Normals(m);
  m->GetSurface(1)->reset_vbo = 0;
  m->FlipMesh();
  EXPECT_EQ(m->GetSurface(1)->reset_vbo, 0x14);
  EXPECT_EQ(m->reset_col_tree, 1);
  EXPECT_EQ(m->GetSurface(1)->TriangleVertex(0, 0), tris[0]);
  EXPECT_FLOAT_EQ(m->GetSurface(1)->vert_norm[1], -normals[1]);
  m->FlipMesh();
  EXPECT_EQ(m->GetSurface(1)->tris, tris);
  EXPECT_EQ(Normals(m), normals);
  m->FreeEntity();
}

// The 4 by 2 by 1 box fitted uniformly into a 2-unit cube scales by 2 / 4 = 0.5 on every axis,
// giving 2 × 1 × 0.5, centred: y 0.5..1.5, z 0.75..1.25.
TEST(MeshEditing, FitMeshUniformKeepsProportionsAndCentres) {
  Mesh* m = BoxMesh(0, 0, 0, 4, 2, 1);
  m->FitMesh(0, 0, 0, 2, 2, 2, 1);
  // Refreshes min_/max_ after the fit so that they can be read directly.
  m->GetBounds();
  EXPECT_FLOAT_EQ(m->min_x, 0);
  EXPECT_FLOAT_EQ(m->max_x, 2);
  EXPECT_FLOAT_EQ(m->min_y, 0.5f);
  EXPECT_FLOAT_EQ(m->max_y, 1.5f);
  EXPECT_FLOAT_EQ(m->min_z, 0.75f);
  EXPECT_FLOAT_EQ(m->max_z, 1.25f);

  Mesh* n = BoxMesh(-1, -1, -1, 1, 1, 1);
  // Non-uniform: each axis is stretched to its own size, here 4 × 6 × 8 from the corner (10, 20,
  // 30).
  n->FitMesh(10, 20, 30, 4, 6, 8, 0);
  EXPECT_FLOAT_EQ(n->MeshWidth(), 4);
  EXPECT_FLOAT_EQ(n->MeshHeight(), 6);
  EXPECT_FLOAT_EQ(n->min_z, 30);
  EXPECT_FLOAT_EQ(n->max_z, 38);
  m->FreeEntity();
  n->FreeEntity();
}

// The quad has no depth and faces -z; fitting it to a depth of 10 places the flat axis at z 3 and
// leaves its normals finite and unchanged.
TEST(MeshEditing, FitMeshOfAFlatMeshKeepsFiniteNormals) {
  Mesh* quad = Mesh::CreateQuad();
  quad->FitMesh(-5, -5, 3, 10, 10, 10, 0);
  Surface* s = quad->GetSurface(1);
  for (int v = 0; v < 4; ++v) {
    EXPECT_FLOAT_EQ(s->VertexZ(v), 3);  // the flat axis sits at the new origin
    EXPECT_TRUE(std::isfinite(s->VertexNX(v)) && std::isfinite(s->VertexNZ(v)));
    EXPECT_FLOAT_EQ(s->VertexNZ(v), -1);
  }
  EXPECT_FLOAT_EQ(quad->MeshWidth(), 10);

  // A requested size of 0, uniform or not: no division by zero anywhere.
  for (int uniform : {0, 1}) {
    Mesh* cube = Mesh::CreateCube();
    cube->FitMesh(0, 0, 0, 2, 0, 2, uniform);
    for (Surface* c : cube->surf_list) {
      for (float f : c->vert_coords) ASSERT_TRUE(std::isfinite(f)) << uniform;
      for (float f : c->vert_norm) ASSERT_TRUE(std::isfinite(f)) << uniform;
    }
    EXPECT_FLOAT_EQ(cube->MeshHeight(), 0) << uniform;
    cube->FreeEntity();
  }
  quad->FreeEntity();
}

// Cube vertex 4 starts at z 1: moving it by 1 gives 2, scaling z by 4 gives 8, and the cube's
// height of 2 scaled by 3 gives 6.
TEST(MeshEditing, ScaleAndPositionMoveVerticesInApiTerms) {
  Mesh* m = Mesh::CreateCube();
  Surface* s = m->GetSurface(1);
  s->reset_vbo = 0;
  m->GetBounds();
  m->PositionMesh(0, 0, 1);
  EXPECT_FLOAT_EQ(s->VertexZ(4), 2);
  EXPECT_EQ(s->reset_vbo, 1);
  EXPECT_EQ(m->reset_bounds, 1);
  m->ScaleMesh(2, 3, 4);
  EXPECT_FLOAT_EQ(s->VertexZ(4), 8);
  EXPECT_FLOAT_EQ(s->VertexNZ(4), 1);  // normals untouched
  EXPECT_FLOAT_EQ(m->MeshHeight(), 6);
  m->FreeEntity();
}

// Single-axis angles and one mixed triple must give the same positions and normals, within 1e-5,
// as TransformMesh with a matrix built by Matrix::Rotate.
TEST(MeshEditing, RotateMeshEqualsTransformMeshByMatrixRotate) {
  const float angles[][3] = {{30, 0, 0}, {0, 45, 0}, {0, 0, 60}, {20, -70, 110}};
  for (const auto& a : angles) {
    Mesh* rotated = Mesh::CreateCone(7);
    Mesh* transformed = Mesh::CreateCone(7);
    rotated->GetSurface(1)->reset_vbo = 0;
    rotated->RotateMesh(a[0], a[1], a[2]);
    EXPECT_EQ(rotated->GetSurface(1)->reset_vbo, 5);
    Matrix m;
    m.Rotate(a[0], a[1], a[2]);
    transformed->TransformMesh(m);
    ExpectNear(Positions(rotated), Positions(transformed), 1e-5f);
    ExpectNear(Normals(rotated), Normals(transformed), 1e-5f);
    rotated->FreeEntity();
    transformed->FreeEntity();
  }
}

// A +90 then a -90 turn about y must return every position and normal to within 1e-5.
TEST(MeshEditing, RotateAndBackRestores) {
  Mesh* m = Mesh::CreateSphere(5);
  const auto p = Positions(m), n = Normals(m);
  m->RotateMesh(0, 90, 0);
  m->RotateMesh(0, -90, 0);
  ExpectNear(Positions(m), p, 1e-5f);
  ExpectNear(Normals(m), n, 1e-5f);
  m->FreeEntity();
}

// Width 2 scaled by 3 gives 6; SetTranslate puts the centre at x 5 without the translation being
// scaled, so min_x is 5 - 3 = 2.
TEST(MeshEditing, TransformMeshMovesAndUpdatesTheBounds) {
  Mesh* m = Mesh::CreateCube();
  m->GetBounds();
  Matrix t;
  t.Scale(3, 1, 1);
  t.SetTranslate(5, 0, 0);
  m->TransformMesh(t);
  EXPECT_FLOAT_EQ(m->MeshWidth(), 6);
  EXPECT_FLOAT_EQ(m->min_x, 2);
  m->FreeEntity();
}

// PaintMesh copies the brush onto every surface, and a blend_dst of 0 is read back as
// kGlOneMinusSrcAlpha. MeshColor sets all four vertex channels, after which MeshGreen changes only
// green.
TEST(MeshEditing, PaintAndColourEverySurface) {
  Mesh* m = Mesh::CreateCylinder(5, 1);
  Brush b;
  b.red = 0.2f;
  b.fx = 4;
  b.blend_dst = 0;
  m->PaintMesh(b);
  m->MeshColor(255, 0, 0, 0.5f);
  m->MeshGreen(255);
  for (Surface* s : m->surf_list) {
    EXPECT_FLOAT_EQ(s->brush.red, 0.2f);
    EXPECT_EQ(s->brush.fx, 4);
    EXPECT_EQ(s->brush.blend_dst, Brush::kGlOneMinusSrcAlpha);
    EXPECT_FLOAT_EQ(s->VertexRed(0), 255);
    EXPECT_FLOAT_EQ(s->VertexGreen(3), 255);
    EXPECT_FLOAT_EQ(s->VertexBlue(3), 0);
    EXPECT_FLOAT_EQ(s->VertexAlpha(3), 0.5f);
  }
  m->FreeEntity();
}

}  // namespace
