/*
 * Checks that the wrappers of shadows, terrains and stencils follow the engine objects they stand
 * for. A wrapper is recorded in class-wide maps and lists, and it must leave them when its object
 * goes, whether it is freed directly, through its caster, or by ClearWorld. The tests without a
 * context check only this bookkeeping. The GL tests also free things while rendering and finish by
 * checking that no GL error was raised.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <span>
#include <vector>

#include "api/wrapper_fixture.h"
#include "engine/core/entity.h"
#include "engine/effects/shadow_object.h"
#include "engine/spatial/terrain.h"
#include "framework/runtime.h"

namespace {

using namespace api;

class WrapperEffectsTest : public apitest::WrapperTest {};
class WrapperEffectsGlTest : public apitest::WrapperGlTest {};

TEST_F(WrapperEffectsTest, AHundredShadowsMadeAndFreedLeaveNoWrapperBehind) {
  auto caster = TMesh::CreateCube();
  std::vector<std::shared_ptr<TShadowObject>> shadows;
  std::vector<std::shared_ptr<TMesh>> volumes;
  // Each earlier wrapper is kept alive in shadows, so each new shadow must get a new wrapper
  // rather than an old one handed back.
  for (int round = 0; round < 100; ++round) {
    auto shadow = TShadowObject::CreateShadow(caster);
    ASSERT_NE(shadow, nullptr);
    ASSERT_EQ(shadow->exists(), 1);
    EXPECT_EQ(shadow->Parent, caster);
    ASSERT_NE(shadow->ShadowMesh, nullptr);
    EXPECT_EQ(shadow->ShadowVolume, nullptr);
    // The count is 1 in every round, because the previous shadow was freed before this one was
    // made.
    EXPECT_EQ(TShadowObject::shadow_list().Count(), 1u);
    for (const auto& old : shadows) EXPECT_NE(old, shadow);
    shadows.push_back(shadow);
    volumes.push_back(shadow->ShadowMesh);
    shadow->FreeShadow();
    // The second call must do nothing: the counts checked after the loop would be off if it freed
    // anything.
    shadow->FreeShadow();  // once
  }
  for (const auto& s : shadows) EXPECT_EQ(s->exists(), 0);
  for (const auto& v : volumes) EXPECT_EQ(v->exists(), 0);
  EXPECT_EQ(Classes().shad_map.size(), 0u);
  EXPECT_EQ(TShadowObject::shadow_list().Count(), 0u);
  // The caster's entity is all that is left. Every volume mesh went with its shadow.
  EXPECT_EQ(TEntity::entity_list().Count(), 1u);  // the caster's
  EXPECT_EQ(ShadowObject::shadow_list.size(), 0);
}

TEST_F(WrapperEffectsTest, FreeingTheCasterKeepsTheShadowButEndsItsVolumesWrapper) {
  auto caster = TMesh::CreateCube();
  auto shadow = TShadowObject::CreateShadow(caster);
  auto volume = shadow->ShadowMesh;
  // Freeing the caster ends the volume mesh's wrapper and clears ShadowMesh, but the shadow's own
  // wrapper stays registered.
  caster->FreeEntity();
  EXPECT_EQ(shadow->exists(), 1);
  EXPECT_EQ(TShadowObject::GetObject(shadow->instance), shadow);
  EXPECT_EQ(TShadowObject::shadow_list().Count(), 1u);
  EXPECT_EQ(volume->exists(), 0);
  EXPECT_EQ(shadow->ShadowMesh, nullptr);
  shadow->ResetShadow();
  // After ResetShadow the shadow reports no created volume.
  EXPECT_EQ(shadow->VCreated(), 0);
  shadow->FreeShadow();
  // The caster is already gone, so freeing the shadow leaves the engine without any entity.
  EXPECT_EQ(Entity::entity_list.size(), 0);
}

TEST_F(WrapperEffectsTest, TerrainsAreMirroredAndCopiedAsTheirKind) {
  auto terrain = TTerrain::CreateTerrain(16);
  auto geosphere = TGeosphere::CreateGeosphere(16);
  auto octree = TOcTree::CreateOcTree(1, 1, 1);
  ASSERT_NE(terrain, nullptr);
  ASSERT_NE(geosphere, nullptr);
  ASSERT_NE(octree, nullptr);
  // A terrain, a geosphere and an octree all count in the one terrain list.
  EXPECT_EQ(TTerrain::terrain_list().Count(), 3u);
  EXPECT_EQ(terrain->size(), 16);
  // A terrain of size 16 keeps (16+1) × (16+1) = 289 height samples.
  EXPECT_EQ(terrain->height().size(), 17u * 17u);
  terrain->ModifyTerrain(1, 1, 0.5f);
  const std::span<float> samples = terrain->height();
  // ModifyTerrain changes exactly one sample, and TerrainHeight reads that same sample back.
  EXPECT_EQ(std::count(samples.begin(), samples.end(), 0.5f), 1);
  EXPECT_EQ(terrain->TerrainHeight(1, 1), 0.5f);
  geosphere->GeosphereHeight(2);
  EXPECT_EQ(geosphere->vsize(), 2);
  // The copy's wrapper has the geosphere type, not just the entity type, and it joins the terrain
  // list as its fourth entry.
  EXPECT_NE(std::dynamic_pointer_cast<TGeosphere>(geosphere->CopyEntity()), nullptr);
  EXPECT_EQ(TTerrain::terrain_list().Count(), 4u);
  terrain->FreeEntity();
  EXPECT_EQ(TTerrain::terrain_list().Count(), 3u);
  EXPECT_EQ(TTerrain::terrain_list_id(), 3);
  // ClearWorld with its first flag set empties both the wrapper list and the engine's list.
  TGlobal::ClearWorld(1, 0, 0);
  EXPECT_EQ(TTerrain::terrain_list().Count(), 0u);
  EXPECT_EQ(TTerrain::terrain_list_id(), 0);
  EXPECT_EQ(Terrain::terrain_list.size(), 0);
}

TEST_F(WrapperEffectsGlTest, AStencilIsFreedOnce) {
  auto stencil = TStencil::CreateStencil();
  ASSERT_NE(stencil, nullptr);
  Stencil* s = TStencil::GetInstance(stencil);
  stencil->FreeStencil();
  // The second call does nothing, and looking up the old address afterwards finds no wrapper.
  stencil->FreeStencil();
  EXPECT_FALSE(stencil->Lives());
  EXPECT_EQ(TStencil::GetObject(s), nullptr);
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(WrapperEffectsGlTest, AShadowedFrameOfWrappersRaisesNoGlError) {
  auto camera = TCamera::CreateCamera();
  auto light = TLight::CreateLight();
  light->RotateEntity(90, 0, 0);
  auto ground = TMesh::CreateCube();
  ground->ScaleMesh(10, 1, 10);
  ground->PositionEntity(0, -3, 10);
  auto cube = TMesh::CreateCube();
  cube->PositionEntity(0, 0, 10);
  auto shadow = TShadowObject::CreateShadow(cube);
  // The first frame renders with the shadow and its volume in place.
  TGlobal::RenderWorld();
  // The caster goes: the next pass drops the shadow and frees its volume mesh, whose wrapper
  // has ended already.
  auto volume = shadow->ShadowMesh;
  cube->FreeEntity();
  EXPECT_EQ(volume->exists(), 0);
  // The next frame notices the missing caster and drops the shadow from the engine's list.
  // FreeShadow afterwards must not touch GL again.
  TGlobal::RenderWorld();
  EXPECT_EQ(ShadowObject::shadow_list.size(), 0);
  shadow->FreeShadow();
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
