#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "api/api_fixture.h"
#include "api/flat.h"
#include "api/glue.h"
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

Terrain* AsTerrain(Entity* e) { return dynamic_cast<Terrain*>(e); }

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
  AsTerrain(g)->eyepoint = EntityRef(AllSeeingCamera(0, 0, -1e6f));
  dynamic_cast<Geosphere*>(g)->PrepareBaseTriangles();
  EXPECT_FLOAT_EQ(HighestVertex(Geosphere::geo_vertices), (1 * 0.5f + 1) * 128);

  // Only a geosphere's scale is set.
  Entity* t = api_CreateTerrain(16, nullptr);
  api_GeosphereHeight(t, 2);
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
  EXPECT_EQ(api_TerrainHeight(cube, 3, 4), 0);
  EXPECT_EQ(api_TerrainY(pivot, 0, 0, 0), 0);
  EXPECT_EQ(api_TerrainX(nullptr, 1, 0, 0), 0);
  const std::vector<float> heights = AsTerrain(t)->height;
  for (int x = 0; x < 8; ++x) api_ModifyGeosphere(t, x, x, 1);  // not a geosphere
  EXPECT_EQ(AsTerrain(t)->height, heights);

  Entity* const pivot_parent = api_GetParent(pivot);
  api_OctreeMesh(t, cube, 0, 0, 0, 0, 0, 10);      // not an octree
  api_OctreeMesh(o, pivot, 0, 0, 0, 0, 0, 10);     // not a mesh
  api_OctreeBlock(o, nullptr, 0, 0, 0, 0, 0, 10);  // no mesh
  EXPECT_EQ(api_GetParent(cube), nullptr);
  EXPECT_EQ(api_GetParent(pivot), pivot_parent);
  EXPECT_EQ(pivot->hide, 0);
  EXPECT_EQ(dynamic_cast<OcTree*>(o)->root.GetMesh(), nullptr);
  api_OctreeMesh(o, cube, 0, 0, 0, 0, 0, 10);
  EXPECT_EQ(api_GetParent(cube), o);
  EXPECT_EQ(cube->hide, 1);

  // A block leaves the scene tree and stays the caller's to free.
  Entity* block = api_CreateCube(nullptr);
  api_OctreeBlock(o, block, 1, 10, 10, 10, 0, 100);
  EXPECT_EQ(dynamic_cast<OcTree*>(o)->root.children[7].GetMesh(), block);
  EXPECT_EQ(api_CountChildren(Global::root_ent), 4);
  api_FreeEntity(o);
  api_FreeEntity(block);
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
    Terrain::roam_vertices = untouched;
    Geosphere::geo_vertices = untouched;
    Terrain::triangleindex = -1;
    Camera::render_list.Clear();
    glue_TTerrain_UpdateTerrain(c.e);
    const char* cls = c.e->class_name.c_str();
    EXPECT_EQ(Terrain::triangleindex, c.triangles) << cls;
    const size_t drawn = c.triangles > 0 ? static_cast<size_t>(c.triangles) * 3 * 8 : 1;
    EXPECT_EQ(Terrain::roam_vertices.size(), c.roam ? drawn : 1) << cls;
    EXPECT_EQ(Geosphere::geo_vertices.size(), c.geo ? drawn : 1) << cls;
    const std::vector<Mesh*>& listed = Camera::render_list.Meshes();
    EXPECT_EQ(std::count(listed.begin(), listed.end(), placed), c.listed ? 1 : 0) << cls;
  }
  Camera::render_list.Clear();
  glue_TTerrain_UpdateTerrain(placed);  // not a terrain
  glue_TTerrain_UpdateTerrain(nullptr);
  EXPECT_TRUE(Camera::render_list.Meshes().empty());
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
