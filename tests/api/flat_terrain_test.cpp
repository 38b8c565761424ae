/*
 * Tests the flat and glue entries for terrains, geospheres and octrees. The first tests check that
 * each entry acts only on its own kind of entity and that a geosphere's height scale reaches the
 * vertices its drawing builds. Another sends non-finite and huge floats through every entry that
 * reaches a grid or key frame and checks that heights, normals and animation keys stay unchanged.
 * The GL test runs glue_TTerrain_UpdateTerrain on each kind and reads the static vertex arrays,
 * triangle counter and render list, shared by all instances, to see which drawing ran, so those
 * statics are reset before each case.
 */
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "api/api_fixture.h"
#include "api/flat.h"
#include "api/glue.h"
#include "engine/core/anim/bone.h"
#include "engine/core/camera.h"
#include "engine/core/global.h"
#include "engine/core/mesh.h"
#include "engine/core/pivot.h"
#include "engine/spatial/geosphere.h"
#include "engine/spatial/octree.h"
#include "engine/spatial/terrain.h"
#include "engine/spatial/terrain_support.h"

namespace {

using terraintest::AllSeeingCamera;

// Null when the entity is not a Terrain; the tests pass only terrains and geospheres.
Terrain* AsTerrain(Entity* e) { return dynamic_cast<Terrain*>(e); }

// Vertices are laid out eight floats apart with y at offset 1, so this visits every y; the top
// starts at 0, so an array of only negative heights reads 0.
float HighestVertex(const std::vector<float>& vertices) {
  float top = 0;
  for (size_t i = 1; i < vertices.size(); i += 8) top = std::max(top, vertices[i]);
  return top;
}

TEST(FlatTerrainTest, GeosphereHeightIsTheScaleTheDrawingSplitUses) {
  Entity* g = api_CreateGeosphere(256, nullptr);
  ASSERT_NE(g, nullptr);
  api_ModifyGeosphere(g, 0, 0, 1);  // the north pole's sample
  api_GeosphereHeight(g, 0.5f);
  EXPECT_EQ(AsTerrain(g)->vsize, 0.5f);
  // The far camera gives the drawing an eyepoint before PrepareBaseTriangles builds the vertices.
  AsTerrain(g)->eyepoint = EntityRef(AllSeeingCamera(0, 0, -1e6f));
  dynamic_cast<Geosphere*>(g)->PrepareBaseTriangles();
  // With the pole sample at 1 and vsize 0.5, the pole lies at (1 * 0.5 + 1) * 128 = 192.
  EXPECT_FLOAT_EQ(HighestVertex(Geosphere::geo_vertices), (1 * 0.5f + 1) * 128);

  // Only a geosphere's scale is set.
  Entity* t = api_CreateTerrain(16, nullptr);
  api_GeosphereHeight(t, 2);
  // A plain terrain keeps its vsize of 30, and a null entity is passed over.
  EXPECT_EQ(AsTerrain(t)->vsize, 30);
  api_GeosphereHeight(nullptr, 2);
}

// Each entry takes its own kind of the family and leaves other entities alone.
TEST(FlatTerrainTest, EntriesTakeOnlyTheirOwnKind) {
  Entity* t = api_CreateTerrain(16, nullptr);
  Entity* g = api_CreateGeosphere(16, nullptr);
  Entity* o = api_CreateOcTree(100, 100, 100, nullptr);
  Entity* cube = api_CreateCube(nullptr);
  Entity* pivot = api_CreatePivot(nullptr);
  ASSERT_NE(t, nullptr);
  ASSERT_NE(o, nullptr);

  api_ModifyTerrain(t, 3, 4, 0.5f);
  EXPECT_EQ(api_TerrainHeight(t, 3, 4), 0.5f);
  api_ModifyTerrain(g, 3, 4, 0.25f);  // a geosphere is a terrain too
  EXPECT_EQ(api_TerrainHeight(g, 3, 4), 0.25f);
  api_ModifyTerrain(cube, 3, 4, 1);
  // A cube is no terrain: the write is dropped and the read gives 0.
  EXPECT_EQ(api_TerrainHeight(cube, 3, 4), 0);
  EXPECT_EQ(api_TerrainY(pivot, 0, 0, 0), 0);
  EXPECT_EQ(api_TerrainX(nullptr, 1, 0, 0), 0);
  // The heights are copied so that ModifyGeosphere on a plain terrain can be shown to leave them
  // untouched.
  const std::vector<float> heights = AsTerrain(t)->height;
  for (int x = 0; x < 8; ++x) api_ModifyGeosphere(t, x, x, 1);  // not a geosphere
  EXPECT_EQ(AsTerrain(t)->height, heights);

  // The pivot's parent is recorded to show that a refused OctreeMesh does not reparent it.
  Entity* const pivot_parent = api_GetParent(pivot);
  api_OctreeMesh(t, cube, 0, 0, 0, 0, 0, 10);      // not an octree
  api_OctreeMesh(o, pivot, 0, 0, 0, 0, 0, 10);     // not a mesh
  api_OctreeBlock(o, nullptr, 0, 0, 0, 0, 0, 10);  // no mesh
  EXPECT_EQ(api_GetParent(cube), nullptr);
  EXPECT_EQ(api_GetParent(pivot), pivot_parent);
  EXPECT_EQ(pivot->hide, 0);
  EXPECT_EQ(dynamic_cast<OcTree*>(o)->root.GetMesh(), nullptr);
  // A valid call parents the mesh to the octree and hides it from the ordinary scene pass.
  api_OctreeMesh(o, cube, 0, 0, 0, 0, 0, 10);
  EXPECT_EQ(api_GetParent(cube), o);
  EXPECT_EQ(cube->hide, 1);

  // A block leaves the scene tree and stays the caller's to free.
  Entity* block = api_CreateCube(nullptr);
  // The block lands in root child 7 and leaves the scene tree, so the root keeps four children: t,
  // g, o and pivot, with cube now under o and block under nothing.
  api_OctreeBlock(o, block, 1, 10, 10, 10, 0, 100);
  EXPECT_EQ(dynamic_cast<OcTree*>(o)->root.children[7].GetMesh(), block);
  EXPECT_EQ(api_CountChildren(Global::root_ent), 4);
  api_FreeEntity(o);
  api_FreeEntity(block);
}

// Calls whose floats no grid or key frame can take, made the ways a program reaches them: the
// flat entries, the method glue and a terrain's size set through its field. Each is refused
// and leaves what it would have touched as it was.
TEST(FlatTerrainTest, FloatsNoGridOrFrameCanTakeAreRefused) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  Entity* terrain = api_CreateTerrain(16, nullptr);
  Entity* geosphere = api_CreateGeosphere(64, nullptr);
  Entity* mesh = api_CreateMesh(nullptr);
  Entity* bone = api_CreateBone(mesh, mesh);
  api_AddAnimSeq(mesh, 4);
  // Pick mode 2 lets LinePick hit the grids, so a refused size shows up as a miss.
  api_EntityPickMode(terrain, 2, 1);
  api_EntityPickMode(geosphere, 2, 1);
  api_PositionEntity(geosphere, 100, 0, 100, 0);  // clear of the terrain
  // A camera high above the grid centre gives drawsub an eyepoint.
  AsTerrain(terrain)->eyepoint = EntityRef(AllSeeingCamera(8, 1e5f, -8));
  // Code 4 of a terrain's float fields is its size; the size cases set it to each bad value and
  // put back 16 and 32 afterwards.
  float* size = fields_Terrain_Float(terrain, 4);
  float* geo_size = fields_Terrain_Float(geosphere, 4);
  // on_grid and far are valid corners for drawsub and col_tree_sub; each call swaps one corner for
  // a bad one.
  const float on_grid[3] = {8, 0, 8};
  const float far[3] = {16, 0, 0};
  const auto corner = [](float x, float y, float z) { return std::vector<float>{x, y, z}; };

  struct Call {
    std::string name;
    std::function<void()> make;
  };
  std::vector<Call> calls;
  // 3e9f is finite but beyond the int range, and 1e30f far beyond it, so those two are tried as
  // coordinates and sizes.
  for (const float v : {nan, inf, -inf, 1e30f, 3e9f}) {
    const std::string at = " " + std::to_string(v);
    calls.push_back({"SetAnimKey at" + at, [=] { api_SetAnimKey(mesh, v, 1, 1, 1); }});
    std::vector<std::vector<float>> corners = {corner(v, 0, 0), corner(0, 0, v)};
    if (!std::isfinite(v)) corners.push_back(corner(0, v, 0));  // any finite height will do
    for (const std::vector<float>& p : corners) {
      calls.push_back(
          {"drawsub at" + at, [=] { glue_TTerrain_drawsub(terrain, 0, p.data(), far, on_grid); }});
      calls.push_back({"col_tree_sub at" + at,
                       [=] { glue_TTerrain_col_tree_sub(terrain, 0, on_grid, p.data(), far); }});
    }
    // The lambda checks that reads and picks fail while the bad size is set, then restores the
    // size so the next call starts from a working terrain.
    calls.push_back({"terrain of size" + at, [=] {
                       *size = v;
                       api_ModifyTerrain(terrain, 3, 4, 1);
                       glue_TTerrain_UpdateNormals(terrain);
                       glue_TTerrain_RecreateROAM(terrain);
                       EXPECT_EQ(api_TerrainY(terrain, 3, 0, -4), 0);
                       EXPECT_EQ(api_LinePick(3, 10, -4, 0, -20, 0, 0), nullptr);
                       *size = 16;
                     }});
    calls.push_back({"geosphere of size" + at, [=] {
                       *geo_size = v;
                       api_ModifyGeosphere(geosphere, 0, 0, 1);
                       EXPECT_EQ(api_LinePick(100, 100, 100, 0, -200, 0, 0), nullptr);
                       *geo_size = 32;
                     }});
    if (!std::isfinite(v)) {
      calls.push_back({"ModifyTerrain of" + at, [=] { api_ModifyTerrain(terrain, 3, 4, v); }});
      calls.push_back(
          {"ModifyGeosphere of" + at, [=] { api_ModifyGeosphere(geosphere, 0, 0, v); }});
    }
  }

  // What the calls could touch.
  const auto state = [&] {
    // The bone's key positions, rotations and flags join the terrain and geosphere arrays; the
    // flags are widened to floats so one vector of vectors holds them all.
    const AnimationKeys& k = *dynamic_cast<Bone*>(bone)->keys;
    return std::vector<std::vector<float>>{AsTerrain(terrain)->height,
                                           AsTerrain(terrain)->normals,
                                           AsTerrain(geosphere)->height,
                                           k.px,
                                           k.qw,
                                           std::vector<float>(k.flags.begin(), k.flags.end())};
  };
  for (const Call& c : calls) {
    SCOPED_TRACE(c.name);
    // Rebuilding the ROAM tree before each call starts every case from the same tree.
    glue_TTerrain_RecreateROAM(terrain);
    const auto before = state();
    // triangleindex is a shared counter of emitted triangles; drawsub and col_tree_sub must emit
    // none for a bad corner.
    const int triangles = Terrain::triangleindex;
    c.make();
    EXPECT_EQ(state(), before);
    // rfind with position 0 tests whether the name starts with the prefix.
    if (c.name.rfind("drawsub", 0) == 0 || c.name.rfind("col_tree_sub", 0) == 0) {
      EXPECT_EQ(Terrain::triangleindex, triangles);
    }
  }
  // The same calls with values a grid takes do their work.
  api_ModifyTerrain(terrain, 3, 4, 1);
  EXPECT_EQ(api_TerrainHeight(terrain, 3, 4), 1);
  // The pick drops from y = 40 through 80 units; it hits at y = 30, height 1 times the default
  // vsize of 30.
  EXPECT_EQ(api_LinePick(3, 40, -4, 0, -80, 0, 0), terrain);
  EXPECT_FLOAT_EQ(api_PickedY(), 30);
  EXPECT_EQ(api_LinePick(100, 100, 100, 0, -200, 0, 0), geosphere);
}

using FlatTerrainGlTest = apitest::ApiGlTest;

// The glue reaches each kind's own drawing: the height field fills the terrain's vertex array,
// the geosphere its own, and the octree puts its placed mesh in the render list.
TEST_F(FlatTerrainGlTest, UpdateTerrainGlueDrawsEachKindItsOwnWay) {
  Entity* terrain = api_CreateTerrain(16, nullptr);
  Entity* geosphere = api_CreateGeosphere(256, nullptr);
  Entity* octree = api_CreateOcTree(100, 100, 100, nullptr);
  Entity* placed = api_CreateCube(nullptr);
  api_OctreeMesh(octree, placed, 0, 0, 0, 0, 0, 10);
  Camera* camera = AllSeeingCamera(0, 0, -1e6f);
  // A one-element array marks a vertex array that this run did not write.
  const std::vector<float> untouched = {-1};
  struct {
    Entity* e;
    int triangles;  // -1: the vertex arrays are not the octree's
    bool roam, geo, listed;
  } const cases[] = {
      {terrain, 2, true, false, false},
      {geosphere, 8, false, true, false},
      {octree, -1, false, false, true},
  };
  for (const auto& c : cases) {
    AsTerrain(c.e)->eyepoint = EntityRef(camera);
    // The arrays, counter and render list are statics shared by every terrain, so each case resets
    // them before drawing.
    Terrain::roam_vertices = untouched;
    Geosphere::geo_vertices = untouched;
    Terrain::triangleindex = -1;
    Camera::render_list.Clear();
    glue_TTerrain_UpdateTerrain(c.e);
    const char* cls = c.e->class_name.c_str();
    EXPECT_EQ(Terrain::triangleindex, c.triangles) << cls;
    // Each triangle fills three vertices of eight floats, so the terrain's 2 triangles take 48
    // floats and the geosphere's 8 take 192; an array left untouched keeps its single marker.
    const size_t drawn = c.triangles > 0 ? static_cast<size_t>(c.triangles) * 3 * 8 : 1;
    EXPECT_EQ(Terrain::roam_vertices.size(), c.roam ? drawn : 1) << cls;
    EXPECT_EQ(Geosphere::geo_vertices.size(), c.geo ? drawn : 1) << cls;
    const std::vector<Mesh*>& listed = Camera::render_list.Meshes();
    EXPECT_EQ(std::count(listed.begin(), listed.end(), placed), c.listed ? 1 : 0) << cls;
  }
  Camera::render_list.Clear();
  // Neither a cube nor null reaches any drawing, so the render list stays empty.
  glue_TTerrain_UpdateTerrain(placed);  // not a terrain
  glue_TTerrain_UpdateTerrain(nullptr);
  EXPECT_TRUE(Camera::render_list.Meshes().empty());
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
