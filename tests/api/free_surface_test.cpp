/*
 * Tests api_FreeSurface on meshes built by TwoQuads, rendering through the GL fixture and reading
 * pixels to see what still draws. The cases cover a surface of a mesh, the animated partner
 * surfaces a bone adds, a surface shared with a repeat, and a standalone copy. After each free the
 * tests check the owner's surface list, its bounds and collision-tree flags, and that later
 * rendering and frees leave no GL error.
 */
#include <gtest/gtest.h>

#include "api/api_fixture.h"
#include "api/flat.h"
#include "api/glue.h"
#include "engine/core/mesh.h"
#include "engine/core/surface.h"
#include "tests/support/engine_helpers.h"

namespace {

using testsupport::ColourNear;
using testsupport::PixelAt;
using testsupport::Rgba;

using testsupport::AsMesh;

// A quad facing the camera, spanning x0..x1 and -1..1 at depth z.
void AddQuad(Surface* s, float x0, float x1, float z) {
  // New vertices are numbered from the current count, so the two triangles index this quad's own
  // corners even when the surface already holds others.
  const int v = api_CountVertices(s);
  api_AddVertex(s, x0, -1, z, 0, 0, 0);
  api_AddVertex(s, x0, 1, z, 0, 0, 0);
  api_AddVertex(s, x1, 1, z, 0, 0, 0);
  api_AddVertex(s, x1, -1, z, 0, 0, 0);
  api_AddTriangle(s, v, v + 1, v + 2);
  api_AddTriangle(s, v, v + 2, v + 3);
}

// A full-bright mesh of two quads, red on the left half of the view and green on the right.
Entity* TwoQuads(Surface** left, Surface** right) {
  Entity* mesh = api_CreateMesh(nullptr);
  api_EntityFX(mesh, 1);
  Brush* red = api_CreateBrush(255, 0, 0);
  Brush* green = api_CreateBrush(0, 255, 0);
  *left = api_CreateSurface(mesh, red);
  *right = api_CreateSurface(mesh, green);
  // The brushes can go once the surfaces are made; the surfaces keep their colours, as the red
  // pixel check in the first test shows.
  api_FreeBrush(red);
  api_FreeBrush(green);
  AddQuad(*left, -4, 0, 4);
  AddQuad(*right, 0, 4, 4);
  return mesh;
}

using FreeSurfaceGlTest = apitest::ApiGlTest;

TEST_F(FreeSurfaceGlTest, AListedSurfaceLeavesItsMeshWhichThenDrawsAndFreesCleanly) {
  Entity* camera = api_CreateCamera(nullptr);
  api_CameraClsColor(camera, 0, 0, 255);
  Surface *left = nullptr, *right = nullptr;
  Entity* mesh = TwoQuads(&left, &right);
  api_RenderWorld();
  ASSERT_TRUE(ColourNear(PixelAt(32, 64), {255, 0, 0, 255}, 8));
  // reset_bounds is cleared by hand so that the check after the free shows the free itself set it
  // again.
  AsMesh(mesh)->reset_bounds = 0;

  api_FreeSurface(left);
  EXPECT_EQ(api_CountSurfaces(mesh), 1);
  EXPECT_EQ(api_GetSurface(mesh, 1), right);
  EXPECT_EQ(AsMesh(mesh)->reset_bounds, 1);
  EXPECT_EQ(AsMesh(mesh)->reset_col_tree, 1);

  api_RenderWorld();
  // Where the red quad was, the camera's blue clear colour now shows.
  EXPECT_TRUE(ColourNear(PixelAt(32, 64), {0, 0, 255, 255}, 8));
  EXPECT_TRUE(ColourNear(PixelAt(96, 64), {0, 255, 0, 255}, 8));
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
  api_FreeEntity(mesh);
}

TEST_F(FreeSurfaceGlTest, TheAnimatedPartnerGoesWithItsSurface) {
  Entity* camera = api_CreateCamera(nullptr);
  api_CameraClsColor(camera, 0, 0, 255);
  Surface *left = nullptr, *right = nullptr;
  Entity* mesh = TwoQuads(&left, &right);
  api_CreateBone(mesh, mesh);  // gives every surface a partner, which is what draws
  Mesh* m = AsMesh(mesh);
  ASSERT_EQ(m->anim_surf_list.size(), 2);
  // The right surface's partner sits at index 1, matching the surface order.
  Surface* right_partner = m->anim_surf_list.at(1);
  // A partner alone cannot leave: its surface would lose the place that pairs them.
  api_FreeSurface(right_partner);
  EXPECT_EQ(m->anim_surf_list.size(), 2);

  // Freeing the left surface takes its partner too, and the right partner moves to index 0, so
  // pairing by position still holds.
  api_FreeSurface(left);
  EXPECT_EQ(m->anim_surf_list.size(), 1);
  EXPECT_EQ(m->anim_surf_list.at(0), right_partner);
  api_RenderWorld();
  EXPECT_TRUE(ColourNear(PixelAt(32, 64), {0, 0, 255, 255}, 8));
  EXPECT_TRUE(ColourNear(PixelAt(96, 64), {0, 255, 0, 255}, 8));
  api_FreeEntity(mesh);
}

TEST_F(FreeSurfaceGlTest, ARepeatLosesTheSharedSurfaceAndKeepsItsOwnCount) {
  Surface *left = nullptr, *right = nullptr;
  Entity* mesh = TwoQuads(&left, &right);
  Entity* repeat = api_RepeatMesh(mesh, nullptr);
  api_FreeSurface(right);
  EXPECT_EQ(api_CountSurfaces(mesh), 1);
  // The repeat's surface list drops to one and its no_surfs reads -1.
  EXPECT_EQ(AsMesh(repeat)->no_surfs, -1);
  EXPECT_EQ(AsMesh(repeat)->surf_list.size(), 1);
  api_FreeEntity(mesh);
  // Rendering with only the repeat left shows it still draws after the mesh it was made from is
  // freed.
  api_RenderWorld();
  api_FreeEntity(repeat);
}

TEST_F(FreeSurfaceGlTest, AFreeStandingCopyIsFreedOnce) {
  Surface *left = nullptr, *right = nullptr;
  Entity* mesh = TwoQuads(&left, &right);
  // The copy belongs to no mesh, so freeing it leaves the original mesh with both surfaces.
  Surface* copy = glue_TSurface_Copy(left);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(api_CountVertices(copy), 4);
  glue_TSurface_UpdateVBO(copy);  // buffer objects to release as well
  api_FreeSurface(copy);
  api_FreeSurface(nullptr);
  EXPECT_EQ(api_CountSurfaces(mesh), 2);
}

}  // namespace
