/*
 * Tests for Surface that check, through its own getters and arrays, how API values are stored: z
 * is negated, triangle corners are reversed, and colours are scaled by 1/255. Each editing call is
 * checked for the bits it sets in reset_vbo. Out-of-range indices are shown to read 0 and write
 * nothing. Normals are welded across vertices that share a position, planar texture coordinates
 * are built, copies and brushes are independent, and edits mark the owning mesh's bounds and
 * collision tree for rebuilding. Most tests start from AddTriangleFixture, whose triangle runs
 * counter-clockwise seen from +z.
 */
#include "engine/core/surface.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>

#include "engine/core/global.h"
#include "engine/core/mesh.h"

namespace {

// A surface with one triangle over three vertices.
void AddTriangleFixture(Surface& s) {
  // Vertex 0 at the origin, 1 on +x and 2 on +y, so triangle (0, 1, 2) turns counter-clockwise
  // seen from +z.
  s.AddVertex(0, 0, 0);
  s.AddVertex(1, 0, 0);
  s.AddVertex(0, 1, 0);
  s.AddTriangle(0, 1, 2);
}

TEST(Surface, NewSurfaceHasTheDefaultsAndTakesTheWorldSettings) {
  // The flag is set to 0 only around the constructor. The 0 checked below proves the surface
  // copies the setting when built. Restoring 1 keeps later tests on the default.
  Global::vbo_enabled = 0;
  Surface s;
  Global::vbo_enabled = 1;
  EXPECT_EQ(s.vbo_enabled, 0);
  EXPECT_EQ(s.reset_vbo, -1);
  EXPECT_EQ(s.vmin, 1000000);
  EXPECT_EQ(s.vmax, 0);
  EXPECT_EQ(s.vert_array_size, 1);
  EXPECT_EQ(s.ShaderMat.get(), nullptr);
  EXPECT_EQ(s.brush.red, 1);
  EXPECT_EQ(s.brush.alpha, 1);
  for (int id : s.vbo_id) EXPECT_EQ(id, 0);
}

TEST(Surface, AddVertexStoresZNegatedAndDefaultsTheOtherArrays) {
  Surface s;
  // AddVertex returns the new vertex's index: 0, then 1.
  EXPECT_EQ(s.AddVertex(1, 2, 3, 0.5f, 0.25f, 9), 0);
  EXPECT_EQ(s.AddVertex(4, 5, 6), 1);
  // The array holds -3 for the API's z of 3, and VertexZ negates it back.
  EXPECT_FLOAT_EQ(s.vert_coords[2], -3);
  EXPECT_FLOAT_EQ(s.VertexZ(0), 3);
  EXPECT_FLOAT_EQ(s.VertexU(0, 0), 0.5f);
  EXPECT_FLOAT_EQ(s.VertexV(0, 0), 0.25f);
  // Texture set 1 was not given and reads as 0.
  EXPECT_FLOAT_EQ(s.VertexU(0, 1), 0);
  EXPECT_FLOAT_EQ(s.VertexV(0, 1), 0);
  EXPECT_FLOAT_EQ(s.VertexW(0, 0), 0);
  // Colour getters report 0..255 and the default is opaque white, while alpha stays in 0..1.
  EXPECT_FLOAT_EQ(s.VertexRed(0), 255);
  EXPECT_FLOAT_EQ(s.VertexGreen(0), 255);
  EXPECT_FLOAT_EQ(s.VertexBlue(0), 255);
  EXPECT_FLOAT_EQ(s.VertexAlpha(0), 1);
  EXPECT_FLOAT_EQ(s.VertexNX(0), 0);
  EXPECT_EQ(s.CountVertices(), 2);
  // Normals take three floats per vertex (2 x 3 = 6) and colours take four (2 x 4 = 8).
  EXPECT_EQ(s.vert_norm.size(), 6u);
  EXPECT_EQ(s.vert_col.size(), 8u);
}

TEST(Surface, AddTriangleStoresCornersReversed) {
  Surface s;
  AddTriangleFixture(s);
  // Corners are stored reversed; TriangleVertex reverses them back, so corner 0 reads 0.
  EXPECT_EQ(s.tris, (std::vector<uint16_t>{2, 1, 0}));
  EXPECT_EQ(s.TriangleVertex(0, 0), 0);
  EXPECT_EQ(s.TriangleVertex(0, 2), 2);
  // Unlike AddVertex, AddTriangle returns the count after adding, here 2, not the new index 1.
  EXPECT_EQ(s.AddTriangle(2, 1, 0), 2);
  EXPECT_EQ(s.CountTriangles(), 2);
}

TEST(Surface, TriangleNormalFollowsTheRightHandRuleInApiCoordinates) {
  Surface s;
  // (1,0,0) x (0,1,0) = (0,0,1): the normal is read back in API terms despite the negated z and
  // reversed corners.
  AddTriangleFixture(s);  // counter-clockwise seen from +z: normal +z
  EXPECT_FLOAT_EQ(s.TriangleNX(0), 0);
  EXPECT_FLOAT_EQ(s.TriangleNY(0), 0);
  EXPECT_FLOAT_EQ(s.TriangleNZ(0), 1);
}

TEST(Surface, SettersAndGettersRoundTripInApiTerms) {
  Surface s;
  s.AddVertex(0, 0, 0);
  s.VertexCoords(0, 1, 2, 3);
  s.VertexNormal(0, 0, 0, 1);
  s.VertexColor(0, 255, 51, 0, 0.5f);
  s.VertexTexCoords(0, 0.1f, 0.2f, 0, 1);
  EXPECT_FLOAT_EQ(s.VertexZ(0), 3);
  // The stored normal z is -1 for the API's 1.
  EXPECT_FLOAT_EQ(s.vert_norm[2], -1);
  EXPECT_FLOAT_EQ(s.VertexNZ(0), 1);
  EXPECT_NEAR(s.VertexGreen(0), 51, 1e-4);
  // 51 is stored as 51 / 255 = 0.2 in float, and the getter scales back to about 51, hence
  // EXPECT_NEAR.
  EXPECT_FLOAT_EQ(s.vert_col[1], static_cast<float>(51 * 0.00392156862745098));
  EXPECT_FLOAT_EQ(s.VertexAlpha(0), 0.5f);
  EXPECT_FLOAT_EQ(s.VertexU(0, 1), 0.1f);
  EXPECT_FLOAT_EQ(s.VertexV(0, 1), 0.2f);
}

TEST(Surface, NumbersOutsideTheArraysReachNothing) {
  Surface s;
  AddTriangleFixture(s);
  // Starting at 0, any bit set by an ignored write below would show in the check after the loop.
  const int reset = s.reset_vbo = 0;
  // The values are one below, one past the last vertex, and one so large that times three or four
  // floats per vertex it does not fit in an int.
  for (int v : {-1, 3, 1 << 30}) {
    s.VertexCoords(v, 9, 9, 9);
    s.VertexNormal(v, 9, 9, 9);
    s.VertexColor(v, 9, 9, 9, 9);
    s.VertexTexCoords(v, 9, 9, 9, 0);
    EXPECT_EQ(s.VertexX(v), 0) << v;
    EXPECT_EQ(s.VertexNZ(v), 0) << v;
    EXPECT_EQ(s.VertexAlpha(v), 0) << v;
    EXPECT_EQ(s.VertexU(v, 1), 0) << v;
    EXPECT_EQ(s.TriangleVertex(v, 0), 0) << v;
  }
  EXPECT_EQ(s.reset_vbo, reset);
  // Corner numbers outside 0..2 also read 0.
  EXPECT_EQ(s.TriangleVertex(0, 3), 0);
  EXPECT_EQ(s.TriangleVertex(0, -1), 0);
  // Set 2 has three values per vertex only after UpdateTexCoords: before, vertex 2 has none.
  s.VertexTexCoords(2, 7, 8, 9, 2);
  EXPECT_EQ(s.VertexW(2, 2), 0);
  s.UpdateTexCoords();
  s.VertexTexCoords(2, 7, 8, 9, 2);
  // After UpdateTexCoords, set 2 has a third value per vertex, so the same write now lands.
  EXPECT_EQ(s.VertexW(2, 2), 9);
  // The in-range data is untouched by all the rejected writes.
  EXPECT_EQ(s.VertexX(1), 1);
  EXPECT_EQ(s.TriangleVertex(0, 2), 2);
}

TEST(Surface, ResetBitsPerOperation) {
  struct Case {
    const char* name;
    std::function<void(Surface&)> op;
    int bits;  // reset_vbo after the operation, starting from 0
  };
  // The cases show the bits: 1 coordinates, 2 texture coordinates, 4 normals, 8 colours, 0x10
  // triangles. AddVertex alone marks nothing, while AddTriangle marks 0x13. -1 is the value a new
  // surface starts with.
  const Case cases[] = {
      {"AddVertex", [](Surface& s) { s.AddVertex(0, 0, 0); }, 0},
      {"AddTriangle", [](Surface& s) { s.AddTriangle(0, 1, 2); }, 0x13},
      {"VertexCoords", [](Surface& s) { s.VertexCoords(0, 1, 1, 1); }, 1},
      {"VertexNormal", [](Surface& s) { s.VertexNormal(0, 1, 0, 0); }, 4},
      {"VertexColor", [](Surface& s) { s.VertexColor(0, 1, 2, 3); }, 8},
      {"VertexTexCoords", [](Surface& s) { s.VertexTexCoords(0, 1, 1, 0, 1); }, 2},
      {"SurfaceColor", [](Surface& s) { s.SurfaceColor(1, 2, 3); }, 8},
      {"SurfaceAlpha", [](Surface& s) { s.SurfaceAlpha(0.5f); }, 8},
      {"UpdateNormals", [](Surface& s) { s.UpdateNormals(); }, 4},
      {"UpdateTexCoords", [](Surface& s) { s.UpdateTexCoords(); }, 0},
      {"ClearSurface(2, 2)", [](Surface& s) { s.ClearSurface(2, 2); }, -1},
      {"RemoveTri", [](Surface& s) { s.RemoveTri(0); }, -1},
      {"PaintSurface", [](Surface& s) { s.PaintSurface(Brush()); }, 0},
  };
  for (const Case& c : cases) {
    Surface s;
    AddTriangleFixture(s);
    // A fresh fixture with reset_vbo at 0 for each case isolates the bits of one operation.
    s.reset_vbo = 0;
    c.op(s);
    EXPECT_EQ(s.reset_vbo, c.bits) << c.name;
  }
}

TEST(Surface, ClearSurfaceClearsOnlyWhatItIsAskedToExactly) {
  Surface s;
  AddTriangleFixture(s);
  s.vert_bone1_no = {1, 2, 3};
  // Vertex arrays, texture coordinates included, are emptied; triangles and bone numbers stay.
  s.ClearSurface(1, 0);
  EXPECT_EQ(s.no_verts, 0);
  EXPECT_TRUE(s.vert_coords.empty());
  EXPECT_TRUE(s.vert_tex_coords1.empty());
  EXPECT_EQ(s.no_tris, 1);
  EXPECT_EQ(s.vert_bone1_no.size(), 3u);

  Surface t;
  AddTriangleFixture(t);
  // Only an argument of exactly 1 clears, so 2 clears neither part; reset_vbo still becomes -1.
  t.ClearSurface(2, 2);
  EXPECT_EQ(t.no_verts, 3);
  EXPECT_EQ(t.no_tris, 1);
}

TEST(Surface, RemoveTriKeepsTheOthersInOrder) {
  Surface s;
  for (int i = 0; i < 5; ++i) s.AddVertex(i, 0, 0);
  s.AddTriangle(0, 1, 2);
  s.AddTriangle(1, 2, 3);
  s.AddTriangle(2, 3, 4);
  s.RemoveTri(1);
  ASSERT_EQ(s.no_tris, 2);
  EXPECT_EQ(s.TriangleVertex(0, 0), 0);
  // Triangle (2, 3, 4) has moved down to index 1.
  EXPECT_EQ(s.TriangleVertex(1, 0), 2);
  EXPECT_EQ(s.TriangleVertex(1, 2), 4);
  s.RemoveTri(7);  // out of range: nothing removed
  EXPECT_EQ(s.no_tris, 2);

  Surface empty;
  // Removing from an empty surface is a no-op.
  empty.RemoveTri(0);
  EXPECT_EQ(empty.no_tris, 0);
  EXPECT_TRUE(empty.tris.empty());
}

TEST(Surface, UpdateNormalsWeldsTheCornersOfASplitCube) {
  Mesh* cube = Mesh::CreateCube();
  Surface* s = cube->GetSurface(1);
  // Each corner of the cube has one vertex per face meeting there, each with its own face normal
  // before the update.
  s->UpdateNormals();
  // The three vertices at each corner (one per face) share one outward normal.
  for (int v = 0; v < s->no_verts; ++v) {
    for (int w = 0; w < s->no_verts; ++w) {
      // Positions are compared exactly, so only vertices at the very same corner are paired.
      if (s->VertexX(v) != s->VertexX(w) || s->VertexY(v) != s->VertexY(w) ||
          s->VertexZ(v) != s->VertexZ(w)) {
        continue;
      }
      EXPECT_FLOAT_EQ(s->VertexNX(v), s->VertexNX(w)) << v << " " << w;
      EXPECT_FLOAT_EQ(s->VertexNY(v), s->VertexNY(w)) << v << " " << w;
      EXPECT_FLOAT_EQ(s->VertexNZ(v), s->VertexNZ(w)) << v << " " << w;
    }
    const float n[3] = {s->VertexNX(v), s->VertexNY(v), s->VertexNZ(v)};
    const float p[3] = {s->VertexX(v), s->VertexY(v), s->VertexZ(v)};
    // The welded normal is renormalised to unit length.
    EXPECT_NEAR(std::hypot(n[0], n[1], n[2]), 1, 1e-5);
    for (int a = 0; a < 3; ++a) EXPECT_GT(n[a] * p[a], 0.3f) << v;  // outwards on every axis
  }
  cube->FreeEntity();
}

TEST(Surface, WeldToleranceIsOneMillionth) {
  // Two triangles facing apart, meeting at vertex 0 and 3, which differ by dx in x.
  auto normal_of_first = [](float dx) {
    Surface s;
    s.AddVertex(0, 0, 0);
    s.AddVertex(1, 0, 0);
    s.AddVertex(0, 1, 0);
    s.AddVertex(dx, 0, 0);
    s.AddVertex(0, 0, 1);
    s.AddVertex(0, 1, 0);
    s.AddTriangle(0, 1, 2);  // faces +z
    s.AddTriangle(3, 5, 4);  // faces +x
    s.UpdateNormals();
    return std::array<float, 3>{s.VertexNX(0), s.VertexNY(0), s.VertexNZ(0)};
  };
  const auto welded = normal_of_first(1e-7f);
  // Welded, vertex 0 gets (0,0,1) + (1,0,0) normalised: sqrt(0.5) on x and z.
  EXPECT_NEAR(welded[0], std::sqrt(0.5f), 1e-5);
  EXPECT_NEAR(welded[2], std::sqrt(0.5f), 1e-5);
  // 1e-5 is past the tolerance, so vertex 0 keeps only its own triangle's +z.
  const auto apart = normal_of_first(1e-5f);
  EXPECT_NEAR(apart[0], 0, 1e-6);
  EXPECT_NEAR(apart[2], 1, 1e-6);
}

TEST(Surface, ZeroAreaTrianglesAddNoDirection) {
  Surface s;
  AddTriangleFixture(s);
  s.AddVertex(5, 5, 5);
  // A triangle with three equal corners has a zero cross product and adds nothing.
  s.AddTriangle(3, 3, 3);
  s.UpdateNormals();
  // The fixture triangle's normal is unchanged by the degenerate one.
  EXPECT_FLOAT_EQ(s.VertexNZ(0), 1);
  // A vertex with no direction keeps zero normals rather than getting a normalised zero vector.
  EXPECT_FLOAT_EQ(s.VertexNX(3), 0);  // no triangle gives it a direction
  EXPECT_FLOAT_EQ(s.VertexNY(3), 0);
  EXPECT_FLOAT_EQ(s.VertexNZ(3), 0);
}

TEST(Surface, UpdateTexCoordsNormalisesPositionsToTheBox) {
  Surface s;
  // Box from (-1,0,2) to (3,4,6): vertex 0 is the minimum corner, vertex 1 the maximum.
  s.AddVertex(-1, 0, 2);
  s.AddVertex(3, 4, 6);
  s.UpdateTexCoords();
  // Set 2 lives in vert_tex_coords1 with three values per vertex: 2 x 3 = 6.
  ASSERT_EQ(s.vert_tex_coords1.size(), 6u);
  EXPECT_FLOAT_EQ(s.VertexU(1, 2), 1);
  EXPECT_FLOAT_EQ(s.VertexV(1, 2), 1);
  EXPECT_FLOAT_EQ(s.VertexW(1, 2), 1);
  EXPECT_FLOAT_EQ(s.VertexW(0, 2), 0);
  s.VertexTexCoords(0, 0.1f, 0.2f, 0.3f, 2);
  EXPECT_FLOAT_EQ(s.VertexW(0, 2), 0.3f);

  Surface empty;
  // With no vertices the stale values are dropped, not kept.
  empty.vert_tex_coords1 = {1, 2};
  empty.UpdateTexCoords();
  EXPECT_TRUE(empty.vert_tex_coords1.empty());
}

TEST(Surface, CopyIsIndependentAndStartsWithoutBuffers) {
  Surface s;
  AddTriangleFixture(s);
  s.vert_bone1_no = {1, 1, 1};
  s.vmin = 7;
  s.brush.red = 0.5f;
  s.brush.blend_src = 0;
  s.vbo_id[0] = 99;  // pretend it was uploaded
  s.reset_vbo = 0;
  // Copy takes the geometry, bone numbers, vmin and brush colour, but not the buffer names. Its
  // reset_vbo is -1, so its first upload makes its own buffers.
  auto c = s.Copy();
  // Zeroing the source's name afterwards still leaves the copy's separate from it.
  s.vbo_id[0] = 0;
  EXPECT_EQ(c->no_verts, 3);
  EXPECT_EQ(c->tris, s.tris);
  EXPECT_EQ(c->vert_bone1_no, s.vert_bone1_no);
  EXPECT_EQ(c->vmin, 7);
  EXPECT_EQ(c->brush.red, 0.5f);
  EXPECT_EQ(c->brush.blend_src, Brush::kGlSrcAlpha);  // the factor pair is not copied
  EXPECT_EQ(c->vbo_id[0], 0);
  EXPECT_EQ(c->reset_vbo, -1);
  // The copy's arrays are its own: editing it leaves the source's vertex at 0.
  c->VertexCoords(0, 9, 9, 9);
  EXPECT_FLOAT_EQ(s.VertexX(0), 0);
}

TEST(Surface, GetSurfaceBrushIsACopyTheCallerOwns) {
  Surface s;
  s.brush.green = 0.25f;
  // The brush returned is a new object the caller must release with Brush::FreeBrush, as below.
  Brush* b = s.GetSurfaceBrush();
  EXPECT_EQ(b->green, 0.25f);
  b->green = 1;
  EXPECT_EQ(s.brush.green, 0.25f);
  Brush::FreeBrush(b);
}

TEST(Surface, EditsThroughTheSurfaceMarkItsMeshStale) {
  Mesh* mesh = Mesh::CreateCube();
  Surface* s = mesh->GetSurface(1);
  const std::function<void()> edits[] = {
      [&] { s->AddVertex(5, 0, 0); },   [&] { s->VertexCoords(0, -7, 0, 0); },
      [&] { s->AddTriangle(0, 1, 2); }, [&] { s->RemoveTri(0); },
      [&] { s->ClearSurface(0, 1); },
  };
  for (const auto& edit : edits) {
    // GetBounds and TreeCheck rebuild and clear both flags, so each edit starts from 0, as
    // asserted.
    mesh->GetBounds();
    mesh->TreeCheck();
    ASSERT_EQ(mesh->reset_bounds, 0);
    ASSERT_EQ(mesh->reset_col_tree, 0);
    edit();
    EXPECT_EQ(mesh->reset_bounds, 1);
    EXPECT_EQ(mesh->reset_col_tree, 1);
  }
  EXPECT_FLOAT_EQ(mesh->MeshWidth(), 12);  // -7 .. 5: the bounds follow the edits
  mesh->FreeEntity();
}

}  // namespace
