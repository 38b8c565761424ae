/*
 * Tests the flat C entries and glue accessors for shadow casters and stencils. The shadow tests
 * create casters with api_CreateShadow, read and write ShadowObject members through numbered
 * instance and static codes, and drive the volume build through the glue's Init, UpdateCaster and
 * Update calls. After each step they check the shadow list and the volume's vertex count.
 * ListedShadows and VolumeVertices reach the list and the volume mesh only through the glue, so
 * they see what a program using the flat interface sees. The stencil tests draw through a camera
 * fixture and read pixels back to check masking and freeing.
 */
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <vector>

#include "api/api_fixture.h"
#include "api/flat.h"
#include "api/glue.h"
#include "engine/core/global.h"
#include "engine/core/mesh.h"
#include "engine/core/render/gl_state.h"
#include "engine/effects/shadow_fixture.h"
#include "engine/effects/shadow_object.h"
#include "engine/effects/stencil.h"

namespace {

using shadowtest::ShadowTest;
using testsupport::ColourNear;
using testsupport::PixelAt;

// The shadows of the list, walked through the glue from the start.
std::vector<ShadowObject*> ListedShadows() {
  // The cursor is passed by address and advanced by each ListItem call, so the walk starts at zero
  // and makes exactly ListSize calls; static code 1 is the list, as the size check in the first
  // test shows.
  std::vector<ShadowObject*> listed;
  int32_t cursor = 0;
  const int size = statics_ListSize(GLUE_SHADOW_OBJECT, 1);
  for (int i = 0; i < size; ++i) {
    listed.push_back(statics_ListItem_ShadowObject(GLUE_SHADOW_OBJECT, 1, &cursor));
  }
  return listed;
}

// Vertices the shadow's volume mesh holds, over all its surfaces.
int VolumeVertices(ShadowObject* s) {
  // Code 4 is the ShadowMesh member, as the instance-code test below pins down; surfaces are
  // numbered from 1, so the loop runs from 1 to CountSurfaces inclusive.
  Entity* volume = fields_ShadowObject_Mesh(s, 4);
  int n = 0;
  for (int i = 1; i <= api_CountSurfaces(volume); ++i)
    n += api_CountVertices(api_GetSurface(volume, i));
  return n;
}

using FlatShadowTest = ShadowTest;

TEST_F(FlatShadowTest, CreateShadowTakesMeshesAndTheLowByteOfItsStaticFlag) {
  // A pivot is not a mesh, and null has no caster at all, so both give null and add nothing to the
  // list, which the next check confirms.
  EXPECT_EQ(api_CreateShadow(api_CreatePivot(nullptr), 1), nullptr);
  EXPECT_EQ(api_CreateShadow(nullptr, 1), nullptr);
  EXPECT_TRUE(ShadowObject::shadow_list.empty());
  // The cast to uint8_t keeps only the low byte, so 256 arrives as 0 and 257 as 1; comparing the
  // stored Static byte (code 7) with flag & 0xFF shows nothing else is lost on the way.
  for (const int flag : {0, 1, 255, 256, 257}) {
    Entity* caster = api_CreateCube(nullptr);
    ShadowObject* s = api_CreateShadow(caster, static_cast<uint8_t>(flag));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(*fields_ShadowObject_Byte(s, 7), flag & 0xFF) << flag;
    EXPECT_EQ(fields_ShadowObject_Mesh(s, 2), caster);
    // cnt_tris (code 3) reads one less than the triangle count; the Init case below reads 12 once
    // a thirteenth triangle is added.
    EXPECT_EQ(*fields_ShadowObject_Int(s, 3), 11) << "a cube's twelve triangles";
  }
  // Five flags were tried and none refused a cube, so five shadows stay listed.
  EXPECT_EQ(statics_ListSize(GLUE_SHADOW_OBJECT, 1), 5);
}

TEST_F(FlatShadowTest, InstanceCodesNameTheMembersInDeclarationOrder) {
  ShadowObject* s = api_CreateShadow(api_CreateCube(nullptr), 0);
  ASSERT_NE(s, nullptr);
  // Parent (code 2) is the caster, and ShadowMesh (code 4) already exists at creation, before any
  // volume is built.
  EXPECT_EQ(fields_ShadowObject_Mesh(s, 2), s->Parent.get());
  EXPECT_EQ(fields_ShadowObject_Mesh(s, 4), s->ShadowMesh.get());
  EXPECT_NE(fields_ShadowObject_Mesh(s, 4), nullptr);
  EXPECT_EQ(fields_ShadowObject_Int(s, 3), &s->cnt_tris);
  EXPECT_EQ(fields_ShadowObject_Byte(s, 6), &s->Render);
  EXPECT_EQ(fields_ShadowObject_Byte(s, 7), &s->Static);
  EXPECT_EQ(fields_ShadowObject_Byte(s, 8), &s->VCreated);
  // The list, the volume surface (unbound) and the statics have no instance binding.
  for (int code : {0, 1, 3, 5, 6, 9, 19, 20}) {
    EXPECT_EQ(fields_ShadowObject_Mesh(s, code), nullptr) << code;
  }
  for (int code : {0, 1, 2, 4, 5, 6, 9, 11, 15}) {
    EXPECT_EQ(fields_ShadowObject_Int(s, code), nullptr) << code;
  }
  for (int code : {0, 1, 2, 3, 4, 5, 9, 10}) {
    EXPECT_EQ(fields_ShadowObject_Byte(s, code), nullptr) << code;
  }
  // Each accessor gives null for a null shadow, whatever the code.
  EXPECT_EQ(fields_ShadowObject_Mesh(nullptr, 2), nullptr);
  EXPECT_EQ(fields_ShadowObject_Int(nullptr, 3), nullptr);
  EXPECT_EQ(fields_ShadowObject_Byte(nullptr, 6), nullptr);
}

TEST_F(FlatShadowTest, WritesThroughTheGlueAreWhatTheVolumeBuildReads) {
  Entity* caster = api_CreateCube(nullptr);
  ShadowObject* s = api_CreateShadow(caster, 1);
  *statics_Float(GLUE_SHADOW_OBJECT, 9) = 2;  // VolumeLength
  // light_x, light_y, light_z: a light above the cube
  *statics_Float(GLUE_SHADOW_OBJECT, 12) = 0;
  *statics_Float(GLUE_SHADOW_OBJECT, 13) = 10;
  *statics_Float(GLUE_SHADOW_OBJECT, 14) = 0;
  // With the light straight above, the first build marks the volume as made by setting VCreated
  // (code 8) to 1.
  glue_TShadowObject_UpdateCaster(s);
  EXPECT_EQ(*fields_ShadowObject_Byte(s, 8), 1);
  const int with_caps = VolumeVertices(s);
  // A triangle with lit == 0 gets a three-vertex near cap while top_caps is on, which the later
  // count of with_caps - 3 * unlit relies on.
  int unlit = 0;
  for (const ShadowTriangle& r : s->triangles) unlit += r.lit == 0 ? 1 : 0;
  ASSERT_GT(unlit, 0);

  // Static and built: no near caps until VCreated is cleared, as ResetShadow does.
  *statics_Byte(GLUE_SHADOW_OBJECT, 10) = 0;  // top_caps
  // The shadow is static (flag 1) and already built, so this update leaves the volume as it was
  // even though top_caps changed.
  glue_TShadowObject_UpdateCaster(s);
  EXPECT_EQ(VolumeVertices(s), with_caps);
  *fields_ShadowObject_Byte(s, 8) = 0;
  // With VCreated cleared the volume is rebuilt, now without the three cap vertices of each unlit
  // triangle.
  glue_TShadowObject_UpdateCaster(s);
  EXPECT_EQ(VolumeVertices(s), with_caps - 3 * unlit);

  // Init reads the caster's triangles again.
  Surface* extra = api_CreateSurface(caster, nullptr);
  api_AddVertex(extra, 0, 0, 0, 0, 0, 0);
  api_AddVertex(extra, 1, 0, 0, 0, 0, 0);
  api_AddVertex(extra, 0, 1, 0, 0, 0, 0);
  api_AddTriangle(extra, 0, 1, 2);
  // Init recounts from all of the caster's surfaces, so the added one-triangle surface makes
  // thirteen and cnt_tris reads 12.
  glue_TShadowObject_Init(s);
  EXPECT_EQ(*fields_ShadowObject_Int(s, 3), 12);
}

TEST_F(FlatShadowTest, FreedShadowsAreNeverHandedOut) {
  Entity* kept_caster = api_CreateCube(nullptr);
  Entity* freed_caster = api_CreateCube(nullptr);
  // The list keeps creation order: orphan, freed, kept, removed.
  ShadowObject* orphan = api_CreateShadow(freed_caster, 0);
  ShadowObject* freed = api_CreateShadow(api_CreateCube(nullptr), 0);
  ShadowObject* kept = api_CreateShadow(kept_caster, 0);
  ShadowObject* removed = api_CreateShadow(api_CreateSphere(4, nullptr), 0);
  // Freeing takes the shadow out of the middle of the list and leaves the others in order.
  api_FreeShadow(freed);
  EXPECT_EQ(ListedShadows(), (std::vector<ShadowObject*>{orphan, kept, removed}));

  // Out of the list, but still the application's to free.
  glue_TShadowObject_RemoveShadowfromMesh(fields_ShadowObject_Mesh(removed, 2));
  EXPECT_EQ(ListedShadows(), (std::vector<ShadowObject*>{orphan, kept}));

  // A freed caster reads as null at once; the next pass drops its shadow, volume and all.
  api_FreeEntity(freed_caster);
  EXPECT_EQ(fields_ShadowObject_Mesh(orphan, 2), nullptr);
  // Update needs a camera; this pass drops the shadow whose caster now reads null and frees its
  // volume, while kept keeps its caster.
  glue_TShadowObject_Update(api_CreateCamera(nullptr));
  EXPECT_EQ(ListedShadows(), (std::vector<ShadowObject*>{kept}));
  EXPECT_EQ(fields_ShadowObject_Mesh(orphan, 4), nullptr);
  EXPECT_EQ(fields_ShadowObject_Mesh(kept, 2), kept_caster);

  api_FreeShadow(orphan);
  api_FreeShadow(removed);
  api_FreeShadow(kept);
  EXPECT_TRUE(ListedShadows().empty());
  EXPECT_EQ(*statics_Int(GLUE_GLOBAL, 12), 0) << "Shadows_enabled follows the last shadow";
  // On an empty list the walk gives null and still advances the cursor by one.
  int32_t cursor = 0;
  EXPECT_EQ(statics_ListItem_ShadowObject(GLUE_SHADOW_OBJECT, 1, &cursor), nullptr);
  EXPECT_EQ(cursor, 1);
}

TEST_F(FlatShadowTest, ShadowColorDividesEveryChannelBy255) {
  // Channels given as 0..255 land as 0..1 floats in statics 16 to 19 in argument order; 51 / 255
  // is 0.2.
  glue_ShadowColor(255, 51, 0, 255);
  EXPECT_FLOAT_EQ(*statics_Float(GLUE_SHADOW_OBJECT, 16), 1);
  EXPECT_FLOAT_EQ(*statics_Float(GLUE_SHADOW_OBJECT, 17), 0.2f);
  EXPECT_FLOAT_EQ(*statics_Float(GLUE_SHADOW_OBJECT, 18), 0);
  EXPECT_FLOAT_EQ(*statics_Float(GLUE_SHADOW_OBJECT, 19), 1);
}

// A camera at the origin looking along +z at a wall of quads at z = 10.
class FlatStencilGlTest : public apitest::ApiGlTest {
 protected:
  // SetUp stops when the base fixture failed fatally, so nothing is made without a context; the
  // camera clears to black, which is what unmasked pixels read.
  void SetUp() override {
    ApiGlTest::SetUp();
    if (HasFatalFailure()) return;
    camera_ = api_CreateCamera(nullptr);
    api_CameraClsColor(camera_, 0, 0, 0);
  }

  // A quad over the left half of the view.
  static Entity* LeftHalf() {
    Entity* quad = api_CreateQuad(nullptr);
    // The scale and position put the quad over the left half at depth 10: PixelAt(10, 64) falls
    // inside it and PixelAt(118, 64) outside.
    api_ScaleEntity(quad, 5, 10, 1, 0);
    api_PositionEntity(quad, -5, 0, 10, 0);
    return quad;
  }

  // Asks GL itself rather than any cached state, so a cache that drifted from the context is
  // caught.
  static bool StencilTestOn() { return glIsEnabled(GL_STENCIL_TEST) == GL_TRUE; }

  Entity* camera_ = nullptr;
};

TEST_F(FlatStencilGlTest, UseStencilMasksWhatFollowsAndNullSwitchesTheTestOff) {
  Stencil* stencil = api_CreateStencil();
  ASSERT_NE(stencil, nullptr);
  api_StencilClsColor(stencil, 255, 0, 0);
  Entity* mask = LeftHalf();
  api_StencilMesh(stencil, mask, 1);
  api_StencilMesh(stencil, api_CreatePivot(nullptr), 1);  // not a mesh: not counted
  EXPECT_EQ(stencil->mesh_list.size(), 1u);
  // The camera is updated first; after UseStencil the stencil's red clear colour appears only
  // inside the mask, and the camera's black remains elsewhere.
  glue_TCamera_Update(camera_);
  api_UseStencil(stencil);
  EXPECT_TRUE(StencilTestOn());
  EXPECT_TRUE(ColourNear(PixelAt(10, 64), {255, 0, 0, 255}, 0));
  EXPECT_TRUE(ColourNear(PixelAt(118, 64), {0, 0, 0, 255}, 0));

  api_UseStencil(nullptr);
  EXPECT_FALSE(StencilTestOn());
  // Through the GL state module: turning it on again reaches GL.
  gl_state::Enable(GL_STENCIL_TEST);
  EXPECT_TRUE(StencilTestOn());
  // A second null call, with the test turned on again through gl_state, still reaches GL and
  // leaves no error behind.
  api_UseStencil(nullptr);
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
  api_FreeStencil(stencil);
  api_FreeEntity(mask);  // out of the tree, so the world clear would not reach it
}

TEST_F(FlatStencilGlTest, FreeStencilTwiceFreesOnce) {
  Stencil* stencil = api_CreateStencil();
  Entity* mesh = LeftHalf();
  // Adding a mesh registers the stencil, so Find knows it before the free.
  api_StencilMesh(stencil, mesh, 2);
  EXPECT_TRUE(StencilRef::Find(stencil));
  api_FreeStencil(stencil);
  EXPECT_FALSE(StencilRef::Find(stencil));
  // Once Find no longer knows the stencil, this second free and the null free below do nothing.
  api_FreeStencil(stencil);
  api_FreeStencil(nullptr);
  // Its mesh stays the application's.
  EXPECT_EQ(api_CountSurfaces(mesh), 1);
  api_FreeEntity(mesh);
  EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
