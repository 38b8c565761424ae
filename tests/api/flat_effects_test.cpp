/*
 * Tests the flat entries for effect entities (fluids, blobs, field arrays, particle emitters,
 * sprites and voxel sprites) by calling them on raw Entity pointers. The results are read back
 * through dynamic_cast on the engine types. Several tests check that an entry given null, or an
 * entity of another class, leaves everything unchanged. The particle callback writes into
 * file-level globals that the emitter test reads after each world update.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "api/flat.h"
#include "api/glue.h"
#include "engine/core/camera.h"
#include "engine/core/mesh.h"
#include "engine/effects/blob.h"
#include "engine/effects/field_array.h"
#include "engine/effects/fluid.h"
#include "engine/effects/material.h"
#include "engine/effects/particle_batch.h"
#include "engine/effects/particle_emitter.h"
#include "engine/effects/sprite.h"
#include "engine/effects/voxel_sprite.h"

namespace {

// Tolerance for texture coordinates and colours read back as floats.
constexpr float kEffectTol = 1e-5f;

// Null for anything that is not a fluid, so a misplaced call shows up as a null dereference in the
// test.
Fluid* AsFluid(Entity* e) { return dynamic_cast<Fluid*>(e); }

// The field of one charge at (0, 0, 5), as an application hands it over.
float Charge(float x, float y, float z) { return 1 / (x * x + y * y + (z - 5) * (z - 5)); }

// The least and most distance of the surface's vertices from (0, 0, 5).
std::pair<float, float> SpreadFromTheCharge(const Surface& s) {
  // Least starts huge and most at 0, so the first vertex sets both.
  float least = 1e30f, most = 0;
  for (int v = 0; v < s.no_verts; ++v) {
    const float d = std::hypot(s.VertexX(v), s.VertexY(v), s.VertexZ(v) - 5);
    least = std::min(least, d);
    most = std::max(most, d);
  }
  return {least, most};
}

TEST(FlatFluidTest, TheThresholdPlacesTheSurfaceOfTheApplicationsField) {
  auto* camera = dynamic_cast<Camera*>(api_CreateCamera(nullptr));
  Entity* fluid = api_CreateFluid();
  EXPECT_STREQ(api_EntityClass(fluid), "Fluid");
  api_FluidFunction(fluid, &Charge);
  // The threshold is stored exactly as given.
  api_FluidThreshold(fluid, 0.25f);  // 1 / d^2 = 0.25 at d = 2
  EXPECT_EQ(AsFluid(fluid)->threshold, 0.25f);
  // No function is no field: the fluid keeps the one it has.
  api_FluidFunction(fluid, nullptr);
  // Passing null keeps the earlier function, so the fluid can still be polygonised below.
  EXPECT_EQ(AsFluid(fluid)->field_function, &Charge);
  // Polygonise is called directly with the camera, since no world update or render happens here.
  AsFluid(fluid)->Polygonise(*camera);
  const Surface& s = *api_GetSurface(fluid, 1);
  // More than 100 vertices, so the spread below covers a real surface and not a few points.
  ASSERT_GT(s.no_verts, 100);
  const auto [least, most] = SpreadFromTheCharge(s);
  EXPECT_NEAR(least, 2, 0.1f);
  // Least and most both within 0.1 of 2: the marched surface is a sphere of radius 2 about the
  // charge.
  EXPECT_NEAR(most, 2, 0.1f);
}

TEST(FlatFluidTest, BlobsAndArraysJoinTheFluidTheyAreGiven) {
  Entity* fluid = api_CreateFluid();
  Entity* cube = api_CreateCube(nullptr);
  Entity* blob = api_CreateBlob(fluid, 2, nullptr);
  EXPECT_STREQ(api_EntityClass(blob), "Blob");
  EXPECT_EQ(AsFluid(fluid)->blob_list.back(), blob);
  // A blob given anything but a fluid adds to none.
  auto* stray = dynamic_cast<Blob*>(api_CreateBlob(cube, 2, fluid));
  ASSERT_NE(stray, nullptr);
  EXPECT_EQ(stray->GetFluid(), nullptr);
  EXPECT_EQ(api_GetParent(stray), fluid);
  // Still 1: the stray blob was not added to the fluid it is parented to.
  EXPECT_EQ(AsFluid(fluid)->blob_list.size(), 1);

  // The fluid keeps this pointer and does not copy the data, as the check on data below shows.
  const float data[8] = {};
  api_FluidArray(fluid, data, 2, 2, 2);
  ASSERT_NE(AsFluid(fluid)->field_array, nullptr);
  EXPECT_EQ(AsFluid(fluid)->field_array->data, data);
  EXPECT_EQ(AsFluid(fluid)->mode, Fluid::kArray);
}

// What the particle function saw.
int g_calls = 0;
// Only g_calls is reset by the test; g_life and g_particle are read only after a call has
// overwritten them.
int g_life = 0;
Entity* g_particle = nullptr;

void NoteParticle(Entity* particle, int32_t life) {
  ++g_calls;
  g_life = life;
  g_particle = particle;
}

TEST(FlatEmitterTest, TheParticleFunctionIsCalledByTheWorldUpdateUntilCleared) {
  g_calls = 0;
  Entity* particle = api_CreatePivot(nullptr);
  api_HideEntity(particle);
  Entity* emitter = api_CreateParticleEmitter(particle, nullptr);
  EXPECT_STREQ(api_EntityClass(emitter), "Emitter");
  api_EmitterParticleLife(emitter, 5);
  api_EmitterParticleFunction(emitter, &NoteParticle);
  api_UpdateWorld(1);
  // The first update emits and the second moves the particle, which is when the function runs, so
  // exactly one call.
  api_UpdateWorld(1);  // emits, then moves the new particle
  EXPECT_EQ(g_calls, 1);
  EXPECT_EQ(g_life, 5);
  ASSERT_NE(g_particle, nullptr);
  // The callback gets a fresh copy of the template, still a Pivot, and not the template itself.
  EXPECT_NE(g_particle, particle);
  EXPECT_STREQ(api_EntityClass(g_particle), "Pivot");
  api_EmitterParticleFunction(emitter, nullptr);
  api_UpdateWorld(1);
  // After clearing, a further update adds no calls.
  EXPECT_EQ(g_calls, 1);

  // Without a particle to copy the emitter stands, and emits nothing.
  Entity* idle = api_CreateParticleEmitter(nullptr, nullptr);
  ASSERT_NE(idle, nullptr);
  for (int i = 0; i < 3; ++i) api_UpdateWorld(1);
  // An emitter without a template still updates without error and never emits.
  EXPECT_TRUE(dynamic_cast<ParticleEmitter*>(idle)->particles.empty());
}

TEST(FlatSpriteTest, TheSpriteGlueReachesTheSharedQuad) {
  Entity* sprite = api_CreateSprite(nullptr);
  EXPECT_STREQ(api_EntityClass(sprite), "Sprite");
  // The copy shares its quad with the original, so the glue calls on the copy are read back
  // through the original's surface.
  Entity* copy = api_CopyEntity(sprite, nullptr);
  glue_TSprite_SpriteTexCoords(copy, 0, 0, 32, 32, 64, 64, 0);
  glue_TSprite_SpriteVertexColor(copy, 2, 255, 0, 0);
  Surface* quad = api_GetSurface(sprite, 1);
  // 32 / 64 = 0.5 on both axes of the 64-pixel frame.
  EXPECT_NEAR(api_VertexU(quad, 2, 0), 0.5f, kEffectTol);
  EXPECT_NEAR(api_VertexV(quad, 0, 0), 0.5f, kEffectTol);
  // Vertex 2 coloured (255, 0, 0) has green 0.
  EXPECT_NEAR(api_VertexGreen(quad, 2), 0, kEffectTol);
  api_ScaleSprite(sprite, 2, 3);
  // The second scale, 3, is read back from float field 3.
  EXPECT_EQ(*fields_Sprite_Float(sprite, 3), 3);
}

TEST(FlatVoxelSpriteTest, SlicesWithinTheirRangeAndMaterialsThatExist) {
  Entity* voxel = api_CreateVoxelSprite(4, nullptr);
  ASSERT_NE(voxel, nullptr);
  EXPECT_STREQ(api_EntityClass(voxel), "VoxelSprite");
  // Four slices give three surfaces.
  EXPECT_EQ(api_CountSurfaces(voxel), 3);
  // Zero slices make no voxel sprite.
  EXPECT_EQ(api_CreateVoxelSprite(0, nullptr), nullptr);
  ::testing::internal::CaptureStdout();
  // The file does not exist; the load still returns a material, and its console message is
  // captured to keep test output quiet.
  Material* material = api_LoadMaterial("absent.png", 0, 4, 4, 0, 2);
  ::testing::internal::GetCapturedStdout();
  ASSERT_NE(material, nullptr);
  api_VoxelSpriteMaterial(voxel, material);
  // Null is ignored: the count stays at 1 and the first slot keeps the material.
  api_VoxelSpriteMaterial(voxel, nullptr);
  auto* v = dynamic_cast<VoxelSprite*>(voxel);
  EXPECT_EQ(v->no_materials, 1);
  EXPECT_EQ(v->materials[0].get(), material);
  api_FreeEntity(voxel);
  api_FreeTexture(material);
}

// The entries of one class of entity take every other entity like null: nothing changes.
TEST(FlatEffectsTest, EntriesOfAClassLeaveOtherEntitiesAlone) {
  Entity* cube = api_CreateCube(nullptr);
  Entity* pivot = api_CreatePivot(nullptr);
  ::testing::internal::CaptureStdout();
  Material* material = api_LoadMaterial("absent.png", 0, 4, 4, 0, 2);
  ::testing::internal::GetCapturedStdout();
  const float data[8] = {};
  // Each entry is run on a cube, a pivot and null. None is the class it is meant for, so nothing
  // may change.
  const std::vector<std::pair<const char*, std::function<void(Entity*)>>> calls = {
      {"RotateSprite", [](Entity* e) { api_RotateSprite(e, 30); }},
      {"ScaleSprite", [](Entity* e) { api_ScaleSprite(e, 2, 2); }},
      {"HandleSprite", [](Entity* e) { api_HandleSprite(e, 1, 1); }},
      {"SpriteViewMode", [](Entity* e) { api_SpriteViewMode(e, 2); }},
      {"SpriteRenderMode", [](Entity* e) { api_SpriteRenderMode(e, 3); }},
      {"SpriteTexCoords", [](Entity* e) { glue_TSprite_SpriteTexCoords(e, 0, 0, 1, 1, 2, 2, 0); }},
      {"SpriteVertexColor", [](Entity* e) { glue_TSprite_SpriteVertexColor(e, 0, 0, 0, 0); }},
      {"EmitterVector", [](Entity* e) { api_EmitterVector(e, 1, 2, 3); }},
      {"EmitterRate", [](Entity* e) { api_EmitterRate(e, 0.5f); }},
      {"EmitterParticleLife", [](Entity* e) { api_EmitterParticleLife(e, 3); }},
      {"EmitterParticleFunction", [](Entity* e) { api_EmitterParticleFunction(e, NoteParticle); }},
      {"EmitterParticleSpeed", [](Entity* e) { api_EmitterParticleSpeed(e, 3); }},
      {"EmitterVariance", [](Entity* e) { api_EmitterVariance(e, 3); }},
      {"FluidArray", [&](Entity* e) { api_FluidArray(e, data, 2, 2, 2); }},
      {"FluidFunction", [](Entity* e) { api_FluidFunction(e, Charge); }},
      {"FluidThreshold", [](Entity* e) { api_FluidThreshold(e, 3); }},
      {"VoxelSpriteMaterial", [&](Entity* e) { api_VoxelSpriteMaterial(e, material); }},
  };
  Surface* s = api_GetSurface(cube, 1);
  const int vertices = api_CountVertices(s);
  const float u = api_VertexU(s, 0, 0), red = api_VertexRed(s, 0);
  for (const auto& [entry, call] : calls) {
    for (Entity* e : {cube, pivot, static_cast<Entity*>(nullptr)}) call(e);
    // The cube's first surface is checked after every entry: same vertex count, first texture
    // coordinate and first red.
    EXPECT_EQ(api_CountVertices(s), vertices) << entry;
    EXPECT_EQ(api_VertexU(s, 0, 0), u) << entry;
    EXPECT_EQ(api_VertexRed(s, 0), red) << entry;
    // Still two entities, so no entry made one.
    EXPECT_EQ(Entity::entity_list.size(), 2) << entry;
  }
  // Batch settings need an entity to find their batch by.
  api_ParticleColor(nullptr, 1, 2, 3, 4);
  api_ParticleTrail(nullptr, 2);
  api_ParticleVector(nullptr, 1, 2, 3);
  // No batch was made for the null entity.
  EXPECT_TRUE(ParticleBatch::particle_batch_list.empty());
  api_FreeTexture(material);
}

}  // namespace
