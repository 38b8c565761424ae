// Volume builds without GL: sizes, places, caps, static shadows, posed corners and volumes
// too big for one surface.
#include <gtest/gtest.h>

#include <vector>

#include "engine/effects/shadow_fixture.h"

namespace shadowtest {
namespace {

// One triangle in the y = 0 plane whose face points up (+y).
Mesh* FlatTriangle() { return TriangleMesh({{0, 0, 0, 0, 0, 1, 1, 0, 0}}); }

// These count only ShadowVolume, the volume mesh's first surface.
int Verts(const ShadowObject& s) { return s.ShadowVolume.get()->CountVertices(); }
int Tris(const ShadowObject& s) { return s.ShadowVolume.get()->CountTriangles(); }

// Lit from below, each of the three edges gets a quad of 4 vertices and 2 triangles, giving 12 and
// 6. Each cap adds 3 vertices and 1 triangle: 18 and 8 with both caps, 15 and 7 with one, 12 and 6
// with neither.
TEST_F(ShadowTest, VolumeOfOneTriangleByLightAndCaps) {
  const struct {
    const char* what;
    float light_y;
    uint8_t top_caps;
    int parallel;
    int verts, tris;
  } cases[] = {
      {"light above: the triangle is lit and casts nothing", 5, 1, 0, 0, 0},
      {"light below: three side quads, near and far cap", -5, 1, 0, 18, 8},
      {"without top caps", -5, 0, 0, 15, 7},
      {"parallel: no far cap", -5, 1, 1, 15, 7},
      {"neither cap", -5, 0, 1, 12, 6},
  };
  // One shadow serves every case. The static settings and the light change before each
  // UpdateCaster, and the fixture restores the defaults afterwards.
  Mesh* m = FlatTriangle();
  ShadowObject* s = ShadowObject::CreateShadow(m);
  for (const auto& c : cases) {
    ShadowObject::top_caps = c.top_caps;
    ShadowObject::parallel = c.parallel;
    LightAt(0.25f, c.light_y, 0.25f);
    s->UpdateCaster();
    EXPECT_EQ(Verts(*s), c.verts) << c.what;
    EXPECT_EQ(Tris(*s), c.tris) << c.what;
    EXPECT_EQ(s->triangles[0].lit, c.light_y > 0 ? 1 : 0) << c.what;
    EXPECT_EQ(s->VCreated, 1);
  }
}

// World corners are the local ones plus (1,2,3). With the light at (1,-3,3) and length 2, f0 =
// (1,2,3) + (0,5,0) x 2 = (1,12,3) and f1 = (1,2,4) + (0,5,1) x 2 = (1,12,6).
TEST_F(ShadowTest, VolumeCornersLieInTheWorldAndFarCornersAwayFromTheLight) {
  Mesh* m = FlatTriangle();
  m->PositionEntity(1, 2, 3);
  ShadowObject* s = ShadowObject::CreateShadow(m);
  LightAt(1, -3, 3);
  ShadowObject::VolumeLength = 2;
  s->UpdateCaster();
  const ShadowTriangle& r = s->triangles[0];
  const float want_world[3][3] = {{1, 2, 3}, {1, 2, 4}, {2, 2, 3}};
  for (int k = 0; k < 3; ++k) {
    for (int j = 0; j < 3; ++j) EXPECT_FLOAT_EQ(r.world_pos[k][j], want_world[k][j]) << k << j;
  }
  // Edge 0's quad: w0, w1, then f0 = w0 + (w0 - L) x 2 and f1.
  const Surface& v = *s->ShadowVolume.get();
  const float want[4][3] = {{1, 2, 3}, {1, 2, 4}, {1, 12, 3}, {1, 12, 6}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(v.VertexX(i), want[i][0]) << i;
    EXPECT_FLOAT_EQ(v.VertexY(i), want[i][1]) << i;
    EXPECT_FLOAT_EQ(v.VertexZ(i), want[i][2]) << i;
  }
  // (w0, f0, f1) and (w0, f1, w1), in the order given.
  EXPECT_EQ(v.TriangleVertex(0, 0), 0);
  EXPECT_EQ(v.TriangleVertex(0, 1), 2);
  EXPECT_EQ(v.TriangleVertex(0, 2), 3);
  EXPECT_EQ(v.TriangleVertex(1, 1), 3);
  EXPECT_EQ(v.TriangleVertex(1, 2), 1);
}

// Both triangles are unlit. The shared diagonal pairs them, so it gets no quad: 4 x 4 + 3 + 3 + 3
// + 3 = 28 vertices and 4 x 2 + 4 = 12 triangles.
TEST_F(ShadowTest, OpenQuadKeepsItsBorderAndDropsItsInnerEdge) {
  // Two triangles sharing a diagonal, facing up, lit from below.
  Mesh* m = TriangleMesh({{0, 0, 0, 0, 0, 1, 1, 0, 1}, {0, 0, 0, 1, 0, 1, 1, 0, 0}});
  ShadowObject* s = ShadowObject::CreateShadow(m);
  LightAt(0.5f, -5, 0.5f);
  s->UpdateCaster();
  // Four border quads, and a near and far cap per triangle.
  EXPECT_EQ(Verts(*s), 4 * 4 + 2 * 3 + 2 * 3);
  EXPECT_EQ(Tris(*s), 4 * 2 + 2 + 2);
}

// A mesh with no triangles gives cnt_tris -1. Its volume is still marked built, though it is
// empty.
TEST_F(ShadowTest, EmptyCasterBuildsAnEmptyVolume) {
  ShadowObject* s = ShadowObject::CreateShadow(Mesh::CreateMesh());
  EXPECT_EQ(s->cnt_tris, -1);
  LightAt(0, -5, 0);
  s->UpdateCaster();
  EXPECT_EQ(Verts(*s), 0);
  EXPECT_EQ(s->VCreated, 1);
  EXPECT_EQ(ShadowObject::CreateShadow(nullptr), nullptr);
}

// Both shadows share one caster. After the move, only the non-static one rebuilds, so its w0 x
// becomes 0 + 3. ResetShadow lets the static one catch up exactly.
TEST_F(ShadowTest, StaticShadowKeepsItsVolumeUntilReset) {
  Mesh* m = FlatTriangle();
  ShadowObject* still = ShadowObject::CreateShadow(m, 1);
  ShadowObject* moving = ShadowObject::CreateShadow(m, 0);
  LightAt(0.25f, -5, 0.25f);
  still->UpdateCaster();
  moving->UpdateCaster();
  const std::vector<float> before = still->ShadowVolume.get()->vert_coords;
  m->PositionEntity(3, 0, 0);
  still->UpdateCaster();
  moving->UpdateCaster();
  EXPECT_EQ(still->ShadowVolume.get()->vert_coords, before);
  EXPECT_FLOAT_EQ(moving->ShadowVolume.get()->VertexX(0), 3);
  still->ResetShadow();
  still->UpdateCaster();
  EXPECT_FLOAT_EQ(still->ShadowVolume.get()->VertexX(0), 3);
  EXPECT_EQ(still->ShadowVolume.get()->vert_coords, moving->ShadowVolume.get()->vert_coords);
}

TEST_F(ShadowTest, VolumeIsBuiltAgainWhenWhatItDependsOnChanges) {
  Mesh* m = FlatTriangle();
  ShadowObject* s = ShadowObject::CreateShadow(m);
  LightAt(0.25f, -5, 0.25f);
  ShadowObject::VolumeLength = 2;
  s->UpdateCaster();
  const std::vector<float> first = s->ShadowVolume.get()->vert_coords;
  s->UpdateCaster();
  EXPECT_EQ(s->ShadowVolume.get()->vert_coords, first) << "nothing changed";

  // A volume emptied from outside is rebuilt to the same vertices on the next update.
  s->ShadowVolume.get()->ClearSurface();
  s->UpdateCaster();
  EXPECT_EQ(s->ShadowVolume.get()->vert_coords, first) << "the volume was cleared behind its back";

  ShadowObject::VolumeLength = 3;
  s->UpdateCaster();
  // w0 = (0,0,0) and L = (0.25,-5,0.25), so f0 y = 0 + 5 x 3 = 15, where it was 10 at length 2.
  EXPECT_FLOAT_EQ(s->ShadowVolume.get()->VertexY(2), 15) << "longer: f0 = w0 + (w0 - L) x 3";

  LightAt(0.25f, -4, 0.25f);
  s->UpdateCaster();
  // At length 3 with the light at y -4, f0 y = 4 x 3 = 12.
  EXPECT_FLOAT_EQ(s->ShadowVolume.get()->VertexY(2), 12) << "the light moved";

  m->GetSurface(1)->VertexCoords(0, 0, 1, 0);  // the caster's geometry, taken by Init
  s->Init();
  s->UpdateCaster();
  EXPECT_FLOAT_EQ(s->ShadowVolume.get()->VertexY(0), 1);
}

// Triangles sit 2 apart on a 100 x 40 grid, so no edges pair and each casts a full 18-vertex,
// 8-triangle volume.
TEST_F(ShadowTest, VolumeTooBigForOneSurfaceGoesOnInAnother) {
  // 4000 separate triangles lit from below: 18 vertices each, 72000 in all.
  std::vector<std::vector<float>> tris;
  for (int i = 0; i < 4000; ++i) {
    const float x = static_cast<float>(i % 100) * 2, z = static_cast<float>(i / 100) * 2;
    tris.push_back({x, 0, z, x, 0, z + 1, x + 1, 0, z});
  }
  ShadowObject* s = ShadowObject::CreateShadow(TriangleMesh(tris));
  LightAt(100, -50, 40);
  s->UpdateCaster();
  const Mesh& volume = *static_cast<Mesh*>(s->ShadowMesh.get());
  ASSERT_EQ(volume.CountSurfaces(), 2);
  EXPECT_EQ(volume.GetSurface(1), s->ShadowVolume.get());
  int verts = 0, tri_count = 0;
  for (const Surface* surf : volume.surf_list) {
    // Indices are 16-bit. Each surface must stay within its vertex limit, and each of its indices
    // must name one of its own vertices.
    EXPECT_LE(surf->no_verts, Surface::kMaxVertices);
    for (uint16_t index : surf->tris) ASSERT_LT(index, surf->no_verts);
    verts += surf->no_verts;
    tri_count += surf->no_tris;
  }
  EXPECT_EQ(verts, 4000 * 18);
  EXPECT_EQ(tri_count, 4000 * 8);
  // A smaller volume later leaves the further surface empty.
  LightAt(100, 50, 40);
  s->UpdateCaster();
  EXPECT_EQ(volume.GetSurface(2)->no_verts, 0);
}

TEST_F(ShadowTest, RemovedShadowLeavesTheListAndFreedLastOneEndsShadows) {
  Mesh* a = FlatTriangle();
  Mesh* b = FlatTriangle();
  ShadowObject* sa = ShadowObject::CreateShadow(a);
  ShadowObject* sb = ShadowObject::CreateShadow(b);
  ASSERT_EQ(ShadowObject::shadow_list.size(), 2);
  // RemoveShadowfromMesh only unlists the shadow. sb goes in unlisted_ so that TearDown frees it.
  ShadowObject::RemoveShadowfromMesh(b);
  unlisted_.push_back(sb);
  ASSERT_EQ(ShadowObject::shadow_list.size(), 1);
  EXPECT_EQ(ShadowObject::shadow_list.front(), sa);
  EXPECT_EQ(Global::Shadows_enabled, 1);
  ShadowObject::RemoveShadowfromMesh(b);  // no longer listed: nothing happens
  EXPECT_EQ(ShadowObject::shadow_list.size(), 1);
  sa->FreeShadow();
  EXPECT_TRUE(ShadowObject::shadow_list.empty());
  EXPECT_EQ(Global::Shadows_enabled, 0);
}

// Making the shadow adds two entities: the caster triangle mesh and the volume mesh. Freeing the
// shadow takes only the volume, leaving before + 1.
TEST_F(ShadowTest, VolumeMeshIsListedButOutsideTheTreeAndGoesWithTheShadow) {
  const int before = Entity::entity_list.size();
  ShadowObject* s = ShadowObject::CreateShadow(FlatTriangle());
  auto* volume = static_cast<Mesh*>(s->ShadowMesh.get());
  ASSERT_NE(volume, nullptr);
  EXPECT_EQ(Entity::entity_list.size(), before + 2);
  EXPECT_FALSE(Global::root_ent->child_list.contains(volume));
  EXPECT_EQ(volume->brush.fx, FX_FULL_BRIGHT | FX_NO_CULLING);
  EXPECT_FLOAT_EQ(volume->brush.alpha, 0.2f);
  EXPECT_FLOAT_EQ(volume->brush.red, 1);
  EXPECT_FLOAT_EQ(volume->brush.green, 0);
  s->FreeShadow();
  EXPECT_EQ(Entity::entity_list.size(), before + 1);
}

// Channels are stored as value / 255, so 51 becomes 0.2.
TEST_F(ShadowTest, ShadowColourIsStoredAsUnits) {
  ShadowObject::SetShadowColor(255, 0, 51, 255);
  EXPECT_FLOAT_EQ(ShadowObject::ShadowRed, 1);
  EXPECT_FLOAT_EQ(ShadowObject::ShadowGreen, 0);
  EXPECT_FLOAT_EQ(ShadowObject::ShadowBlue, 0.2f);
  EXPECT_FLOAT_EQ(ShadowObject::ShadowAlpha, 1);
}

}  // namespace
}  // namespace shadowtest
