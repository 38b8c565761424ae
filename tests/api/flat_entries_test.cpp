/*
 * Exercises flat API entries one behaviour at a time, checking both the value each entry returns
 * and the engine state behind it, such as brush colours, cull radii, surface shaders, action
 * fields, texture environment lists and GL polygon mode. Flag tests run every FlagCase through
 * Flag, so each entry is seen with only the low byte of the caller's integer. Tests that need a GL
 * context use the ApiGlTest fixture; the others work on the global entity, texture and action
 * lists directly. Tests that free an action call Action::Update afterwards, since the freed action
 * leaves the action list only during an update.
 */
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "api/api_fixture.h"
#include "api/flat.h"
#include "api/glue.h"
#include "engine/core/camera.h"
#include "engine/core/global.h"
#include "engine/core/mesh.h"
#include "engine/core/pivot.h"
#include "engine/core/texture.h"
#include "engine/effects/particle_batch.h"
#include "engine/effects/shader.h"
#include "engine/loading/action.h"
#include "engine/spatial/terrain.h"
#include "framework/runtime.h"
#include "tests/support/engine_helpers.h"

namespace {

// Tolerance for positions and radii that pass through float transforms.
constexpr float kEntryTol = 1e-4f;

using testsupport::AsMesh;

// The caller's integer, as the API hands it over: only its low byte reaches the entry.
uint8_t Flag(int value) { return static_cast<uint8_t>(value); }

// One caller integer and how two kinds of engine test see it once narrowed to a byte; for example
// 257 narrows to 1, so both tests pass, while 255 is non-zero but not one.
struct FlagCase {
  int value;
  bool exactly_one;  // what an engine test for == 1 sees
  bool non_zero;     // what an engine test for != 0 sees
};

// 256 and 257 narrow to the same bytes as 0 and 1, so a result that followed the whole int instead
// of the byte would differ between those pairs.
const FlagCase kFlagCases[] = {
    {0, false, false}, {1, true, true}, {255, false, true}, {256, false, false}, {257, true, true},
};

// PositionEntity tests its flag for == 1 but EntityX tests its flag for != 0. With 255 the child
// is placed in parent space at x 11, and reading it with the same flag still gives 11 in world
// space.
TEST(FlatFlagsTest, PositionEntityUnderAMovedParentReadsOnlyTheLowByte) {
  for (const FlagCase& c : kFlagCases) {
    Entity* parent = api_CreatePivot(nullptr);
    api_PositionEntity(parent, 10, 0, 0, 0);
    Entity* child = api_CreatePivot(parent);
    api_PositionEntity(child, 1, 2, 3, Flag(c.value));
    // World space puts the child at x = 1; parent space at 10 + 1.
    const float world = c.exactly_one ? 1 : 11;
    EXPECT_NEAR(api_EntityX(child, 1), world, kEntryTol) << c.value;
    // With a zero low byte the child is read in parent space, which is 10 less than its world x;
    // for 256 that gives 11 - 10 = 1.
    EXPECT_NEAR(api_EntityX(child, Flag(c.value)), c.non_zero ? world : world - 10, kEntryTol)
        << c.value;
    api_FreeEntity(parent);
  }
}

// The child keeps type 0 unless the low byte is exactly 1; the parent takes type 4 for every
// value.
TEST(FlatFlagsTest, EntityTypeRecursesOnlyForALowByteOfOne) {
  for (const FlagCase& c : kFlagCases) {
    Entity* parent = api_CreatePivot(nullptr);
    Entity* child = api_CreatePivot(parent);
    api_EntityType(parent, 4, Flag(c.value));
    EXPECT_EQ(api_GetEntityType(parent), 4);
    EXPECT_EQ(api_GetEntityType(child), c.exactly_one ? 4 : 0) << c.value;
    api_FreeEntity(parent);
  }
}

TEST(FlatFlagsTest, ClearWorldFreesEntitiesForANonZeroLowByte) {
  for (const FlagCase& c : kFlagCases) {
    api_CreateCube(nullptr);
    // Only the first argument varies here; the cube is freed for any non-zero low byte, so 256
    // leaves it in place.
    api_ClearWorld(Flag(c.value), 0, 0);
    EXPECT_EQ(Entity::entity_list.size(), c.non_zero ? 0 : 1) << c.value;
    // Empties the world so that each round starts with no entities, which the expected count of 1
    // depends on.
    api_ClearWorld(1, 0, 0);
  }
}

TEST(FlatEntriesTest, AddTriangleNarrowsEachIndexToSixteenBits) {
  Entity* mesh = api_CreateMesh(nullptr);
  Surface* s = api_CreateSurface(mesh, nullptr);
  for (int i = 0; i < 3; ++i) api_AddVertex(s, static_cast<float>(i), 0, 0, 0, 0, 0);
  // 65536 does not fit in sixteen bits and arrives as index 0, as the reads below show; the
  // triangle is still added.
  EXPECT_EQ(api_AddTriangle(s, 65536, 1, 2), 1);
  EXPECT_EQ(api_TriangleVertex(s, 0, 0), 0);
  EXPECT_EQ(api_TriangleVertex(s, 0, 1), 1);
  EXPECT_EQ(api_TriangleVertex(s, 0, 2), 2);
}

// Results beyond the int's range are held to it; a camera whose range holds nothing (its
// projection is still one the GL takes) sees nothing.
TEST(FlatEntriesTest, EntityInViewIsTheFrustumTestTruncated) {
  Entity* camera = api_CreateCamera(nullptr);
  Entity* pivot = api_CreatePivot(nullptr);
  const float kInf = std::numeric_limits<float>::infinity();
  // want is the distance past the near plane plus the cull radius, truncated to an int and held at
  // INT32_MAX. For z 3.5 and near 1 that is 2.5, which truncates to 2.
  struct {
    float z, cull_radius, near_range, far_range;
    int want;
  } const cases[] = {
      {-5, 0, 1, 1000, 0},    // behind the camera
      {1.5f, 0, 1, 1000, 0},  // 0.5 in front of the near plane: between 0 and 1
      {3.5f, 0, 1, 1000, 2},
      {3.5f, 1e30f, 1, 1000, INT32_MAX},
      {3.5f, kInf, 1, 1000, INT32_MAX},
      {4e9f, 0, 1, 1e10f, INT32_MAX},
      {3.5f, 0, 0, 0, 0},
      {3.5f, 0, 5, 5, 0},
      {3.5f, 0, std::nanf(""), std::nanf(""), 2},
  };
  for (const auto& c : cases) {
    api_PositionEntity(pivot, 0, 0, c.z, 0);
    pivot->cull_radius = c.cull_radius;
    api_CameraRange(camera, c.near_range, c.far_range);
    // EntityInView reads the planes stored by the last extraction, so they are rebuilt after each
    // range change.
    static_cast<Camera*>(camera)->ExtractFrustum();  // as the next pass would
    EXPECT_EQ(api_EntityInView(pivot, camera), c.want)
        << c.z << " radius " << c.cull_radius << " range " << c.near_range << ".." << c.far_range;
  }
  // A non-camera in the camera argument gives 0.
  EXPECT_EQ(api_EntityInView(pivot, pivot), 0);  // not a camera
}

// Only the parent's brush is recoloured; the child keeps the default white of 1.0 in each channel.
TEST(FlatEntriesTest, EntityColorLeavesTheChildren) {
  Entity* parent = api_CreateCube(nullptr);
  Entity* child = api_CreateCube(parent);
  api_EntityColor(parent, 255, 0, 0);
  EXPECT_EQ(parent->brush.green, 0.0f);
  EXPECT_EQ(child->brush.green, 1.0f);
  EXPECT_EQ(child->brush.red, 1.0f);
}

TEST(FlatEntriesTest, MeshCullRadiusSetByTheApplicationOutlivesABoundsUpdate) {
  Entity* cube = api_CreateCube(nullptr);
  // A positive radius is stored negated, and a negative radius marks a value the bounds update
  // leaves alone.
  api_MeshCullRadius(cube, 5);
  EXPECT_EQ(cube->cull_radius, -5);
  // Setting reset_bounds makes the next bounds query, MeshWidth here, recompute the bounds.
  AsMesh(cube)->reset_bounds = 1;
  api_MeshWidth(cube);
  EXPECT_EQ(cube->cull_radius, -5);

  // Passing -5 stores a positive 5, which the recompute below replaces with the cube's own radius.
  api_MeshCullRadius(cube, -5);
  EXPECT_EQ(cube->cull_radius, 5);
  AsMesh(cube)->reset_bounds = 1;
  api_MeshWidth(cube);
  EXPECT_NEAR(cube->cull_radius, 1.7320508f,
              kEntryTol);  // half the unit cube's edge of 2, x sqrt 3
}

// Animating is 1 while a transition count is set, even with no animation mode, and also in loop
// mode; AnimSeq returns anim_seq as it stands.
TEST(FlatEntriesTest, AnimatingDuringATransition) {
  Entity* e = api_CreatePivot(nullptr);
  EXPECT_EQ(api_Animating(e), 0);
  e->anim_trans = 3;
  EXPECT_EQ(api_Animating(e), 1);
  e->anim_trans = 0;
  e->anim_mode = ANIM_LOOP;
  EXPECT_EQ(api_Animating(e), 1);
  e->anim_seq = 2;
  EXPECT_EQ(api_AnimSeq(e), 2);
}

using FlatEntriesGlTest = apitest::ApiGlTest;

TEST_F(FlatEntriesGlTest, ShadeEntityReachesWhatEachKindDraws) {
  Shader* shader = api_CreateShader("shade", "", "");
  ASSERT_NE(shader, nullptr);
  Entity* pivot = api_CreatePivot(nullptr);
  api_ShadeEntity(pivot, shader);  // nothing to shade, nothing changes

  // Every class of mesh: a sprite, and the surfaces its copy shares; a fluid, a voxel sprite,
  // a particle batch, and an MD2 model, whose frames are vertex animation (no_surfs -1).
  Entity* sprite = api_CreateSprite(nullptr);
  Entity* sprite_copy = api_CopyEntity(sprite, nullptr);
  Entity* fluid = api_CreateFluid();
  Entity* voxel = api_CreateVoxelSprite(2, nullptr);
  // The trail puts the sprite into one new particle batch; the batch entity is read from the
  // global batch list.
  api_ParticleTrail(sprite, 2);
  ASSERT_EQ(ParticleBatch::particle_batch_list.size(), 1);
  Entity* batch = ParticleBatch::particle_batch_list.front();
  Entity* source = api_CreateCube(nullptr);
  Entity* repeat = api_RepeatMesh(source, nullptr);
  ASSERT_EQ(AsMesh(repeat)->no_surfs, -1);
  // Surfaces that no_surfs does not count, as a reader may leave them.
  Entity* uncounted = api_CreateMesh(nullptr);
  for (int i = 0; i < 2; ++i) {
    // Surfaces are pushed into surf_list directly, so CountSurfaces reports 0 although ShadeEntity
    // must still reach them.
    AsMesh(uncounted)->surf_list.push_back(std::make_unique<Surface>());
  }
  ASSERT_EQ(api_CountSurfaces(uncounted), 0);
  Entity* md2 = api_LoadAnimMesh(SCENE3D_MODELS_DIR "/md2/sydney.md2", nullptr);
  ASSERT_NE(md2, nullptr);
  ASSERT_EQ(AsMesh(md2)->no_surfs, -1);

  // For each mesh kind, every surface in surf_list takes the shader, and the field accessor reads
  // the same pointer. ShadeMesh with null then clears them again.
  for (Entity* e : {sprite, fluid, voxel, batch, repeat, uncounted, md2}) {
    ASSERT_NE(e, nullptr);
    ASSERT_FALSE(AsMesh(e)->surf_list.empty()) << e->class_name;
    api_ShadeEntity(e, shader);
    for (Surface* s : AsMesh(e)->surf_list) {
      EXPECT_EQ(s->ShaderMat.get(), shader) << e->class_name;
      EXPECT_EQ(fields_Surface_Shader(s, 18), shader) << e->class_name;
    }
    if (e == sprite) {
      // The copy's surface 1 shows the shader as well, because the copy shares the sprite's
      // surfaces.
      EXPECT_EQ(api_GetSurface(sprite_copy, 1)->ShaderMat.get(), shader);
    }
    api_ShadeMesh(e, nullptr);
    for (Surface* s : AsMesh(e)->surf_list) EXPECT_EQ(s->ShaderMat.get(), nullptr);
  }
  // The terrain family turns its own shader on around its draw; ShadeMesh does not reach it.
  for (Entity* e : {api_CreateTerrain(8, nullptr), api_CreateGeosphere(16, nullptr),
                    api_CreateOcTree(1, 1, 1, nullptr)}) {
    ASSERT_NE(e, nullptr);
    api_ShadeEntity(e, shader);
    EXPECT_EQ(dynamic_cast<Terrain*>(e)->ShaderMat.get(), shader) << e->class_name;
    EXPECT_EQ(fields_Terrain_Shader(e, 10), shader) << e->class_name;
    api_ShadeMesh(e, nullptr);
    EXPECT_EQ(dynamic_cast<Terrain*>(e)->ShaderMat.get(), shader) << e->class_name;
    api_ShadeEntity(e, nullptr);
    EXPECT_EQ(dynamic_cast<Terrain*>(e)->ShaderMat.get(), nullptr) << e->class_name;
  }
  // A null entity is ignored, and the shader is freed afterwards with nothing left pointing at it.
  api_ShadeEntity(nullptr, shader);
  api_FreeShader(shader);
}

TEST(FlatEntriesTest, EntityNameIsNeverNullAndKeepsItsTextAcrossOtherEntries) {
  Entity* unnamed = api_CreatePivot(nullptr);
  Entity* named = api_CreateCube(nullptr);
  api_NameEntity(named, "abc");
  const char* name = api_EntityName(unnamed);
  ASSERT_NE(name, nullptr);
  const char* cls = api_EntityClass(named);
  // Renaming after the read must not change the text already returned, so the returned pointer is
  // not the entity's live name.
  api_NameEntity(unnamed, "changed later");
  EXPECT_STREQ(name, "");
  EXPECT_STREQ(cls, "Mesh");
  EXPECT_STREQ(api_EntityName(named), "abc");
  EXPECT_STREQ(api_EntityName(nullptr), "");
  EXPECT_STREQ(api_EntityClass(nullptr), "");
}

TEST(FlatEntriesTest, ActionInertiaStartsFromTheWorldPosition) {
  Entity* e = api_CreatePivot(nullptr);
  api_PositionEntity(e, 1, 2, 3, 0);
  // The action records the entity's world position at creation; with no parent that equals the
  // position just set.
  Action* a = api_ActionInertia(e, 0.5f);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->act, ACT_INERTIA);
  EXPECT_NEAR(a->x, 1, kEntryTol);
  EXPECT_NEAR(a->y, 2, kEntryTol);
  EXPECT_NEAR(a->z, 3, kEntryTol);
  EXPECT_EQ(a->rate, 0.5f);
  // A null entity creates no action.
  EXPECT_EQ(api_ActionInertia(nullptr, 1), nullptr);
  api_FreeAction(a);
  // The freed action is removed from the action list during an update, so the list is left empty
  // for later tests.
  Action::Update();
}

TEST(FlatEntriesTest, ActionEntriesCarryTheirKindAndValues) {
  Entity* e = api_CreatePivot(nullptr);
  Entity* t = api_CreatePivot(nullptr);
  struct {
    Action* action;
    int act;
    Entity* target;
    float x, y, z, rate;
  } const cases[] = {
      {api_ActionMoveBy(e, 1, 2, 3, 4), ACT_MOVE_BY, nullptr, 1, 2, 3, 4},
      {api_ActionVector(e, 1, 2, 3), ACT_VECTOR, nullptr, 1, 2, 3, 0},
      {api_ActionFadeTo(e, 0.5f, 2), ACT_FADE_TO, nullptr, 0.5f, 0, 0, 2},
      {api_ActionTrackByPoint(e, t, 1, 2, 3, 4), ACT_TRACK_BY_POINT, t, 1, 2, 3, 4},
      {api_ActionTrackByDistance(e, t, 7, 2), ACT_TRACK_BY_DISTANCE, t, 7, 0, 0, 2},
  };
  for (const auto& c : cases) {
    ASSERT_NE(c.action, nullptr);
    EXPECT_EQ(c.action->act, c.act);
    EXPECT_EQ(c.action->target.get(), c.target);
    EXPECT_EQ(c.action->x, c.x);
    EXPECT_EQ(c.action->y, c.y);
    EXPECT_EQ(c.action->z, c.z);
    EXPECT_EQ(c.action->rate, c.rate);
    api_FreeAction(c.action);
  }
  // Tracking a null target creates nothing.
  EXPECT_EQ(api_ActionTrackByDistance(e, nullptr, 1, 1), nullptr);
  Action::Update();
}

TEST_F(FlatEntriesGlTest, WireframeTestsTheWholeInteger) {
  // Unlike the flags, the whole int is tested, so 256 turns wireframe on. The values alternate so
  // that each change is visible, and the list ends on 0 to leave fill mode set.
  for (int value : {256, 0, 1, -1, 0}) {
    api_Wireframe(value);
    GLint mode[2] = {};
    glGetIntegerv(GL_POLYGON_MODE, mode);
    EXPECT_EQ(mode[0], value != 0 ? GL_LINE : GL_FILL) << value;
    EXPECT_EQ(mode[1], mode[0]);
  }
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(FlatEntriesGlTest, TextureEnvParamKeepsTwelveAndRestartsOnTargetZero) {
  Texture* t = api_CreateTexture(4, 4, 1);
  // Thirteen calls fill the list to its limit of 12; the thirteenth value is dropped, so the last
  // entry kept holds 12.
  for (int i = 1; i <= 13; ++i) api_TextureEnvParam(t, GL_TEXTURE_ENV, GL_RGB_SCALE, i);
  EXPECT_EQ(t->env_count, 12);
  EXPECT_EQ(t->env_param[11], 12);
  EXPECT_EQ(t->blend, TEXBLEND_OWN_LIST);
  // A target of 0 empties the list and starts it again with this one entry.
  api_TextureEnvParam(t, 0, GL_RGB_SCALE, 2);
  EXPECT_EQ(t->env_count, 1);
  EXPECT_EQ(t->env_target[0], 0);
  EXPECT_EQ(api_TextureWidth(t), 4);
  // The flags are stored as given.
  api_TextureFlags(t, 6);
  EXPECT_EQ(t->flags, 6);
  api_FreeTexture(t);
}

// Every entry that takes text refuses a null pointer before the engine sees anything.
TEST(FlatEntriesTest, NullTextRaisesAndLeavesTheEngineUntouched) {
  Entity* e = api_CreatePivot(nullptr);
  api_NameEntity(e, "kept");
  const std::vector<std::pair<const char*, std::function<void()>>> calls = {
      {"NameEntity", [&] { api_NameEntity(e, nullptr); }},
      {"FindChild", [&] { api_FindChild(e, nullptr); }},
      {"LoadAnimSeq", [&] { api_LoadAnimSeq(e, nullptr); }},
      {"LoadMesh", [] { api_LoadMesh(nullptr, nullptr); }},
      {"LoadAnimMesh", [] { api_LoadAnimMesh(nullptr, nullptr); }},
      {"LoadTexture", [] { api_LoadTexture(nullptr, 1); }},
      {"LoadAnimTexture", [] { api_LoadAnimTexture(nullptr, 1, 8, 8, 0, 1); }},
      {"LoadBrush", [] { api_LoadBrush(nullptr, 1, 1, 1); }},
      {"LoadMaterial", [] { api_LoadMaterial(nullptr, 1, 8, 8, 0, 1); }},
      {"LoadSprite", [] { api_LoadSprite(nullptr, 1, nullptr); }},
      {"LoadTerrain", [] { api_LoadTerrain(nullptr, nullptr); }},
      {"LoadGeosphere", [] { api_LoadGeosphere(nullptr, nullptr); }},
      {"TextureFilter", [] { api_TextureFilter(nullptr, 4); }},
      {"LoadShader", [] { api_LoadShader("s", "v.glsl", nullptr); }},
      {"CreateShader", [] { api_CreateShader(nullptr, "", ""); }},
      {"SetFloat", [] { api_SetFloat(nullptr, nullptr, 1); }},
      {"UseMatrix", [] { api_UseMatrix(nullptr, nullptr, 0); }},
  };
  // The filter list may already hold rules before this test, so its size is recorded rather than
  // assumed.
  const size_t filters = Texture::filter_list.size();
  for (const auto& [entry, call] : calls) {
    // After each throw, nothing may have changed: the name, the single entity, the empty texture
    // list and the filter count.
    EXPECT_THROW(call(), framework::RuntimeError) << entry;
    EXPECT_EQ(e->name, "kept") << entry;
    EXPECT_EQ(Entity::entity_list.size(), 1) << entry;
    EXPECT_TRUE(Texture::tex_list.empty()) << entry;
    EXPECT_EQ(Texture::filter_list.size(), filters) << entry;
  }
}

// Entries given a null object, or an entity of another class, do nothing and give 0 or null.
TEST(FlatEntriesTest, MissingOrWrongObjectsGiveZero) {
  Entity* pivot = api_CreatePivot(nullptr);
  api_PositionEntity(nullptr, 1, 2, 3, 0);
  EXPECT_EQ(api_EntityX(nullptr, 0), 0);
  EXPECT_EQ(api_GetParent(nullptr), nullptr);
  EXPECT_EQ(api_CopyEntity(nullptr, nullptr), nullptr);
  // A pivot has no surfaces, so the count is 0 and no surface or bone is created on it.
  EXPECT_EQ(api_CountSurfaces(pivot), 0);
  EXPECT_EQ(api_CreateSurface(pivot, nullptr), nullptr);
  EXPECT_EQ(api_CreateBone(pivot, nullptr), nullptr);
  api_CameraZoom(pivot, 3);
  api_LightColor(pivot, 1, 2, 3);
  api_PaintEntity(pivot, nullptr);
  api_PointEntity(pivot, nullptr, 0);
  EXPECT_EQ(api_AddVertex(nullptr, 0, 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(api_CreateConstraint(pivot, nullptr, 1), nullptr);
  EXPECT_EQ(api_GetBrushTexture(nullptr, 0), nullptr);
  // None of the calls above created an entity; only the pivot remains.
  EXPECT_EQ(Entity::entity_list.size(), 1);
}

}  // namespace
