// References the engine keeps of its own accord (results, records, parameters, volumes) to a
// surface that the application then frees, alone or with its mesh: each is forgotten, and
// the engine's next use of it reads nothing freed.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "api/api_fixture.h"
#include "api/flat.h"
#include "api/glue.h"
#include "engine/core/codes.h"
#include "engine/effects/program_object.h"
#include "engine/effects/shader.h"
#include "engine/effects/shadow_object.h"

namespace kept_refs_test {

using testsupport::ColourNear;
using testsupport::PixelAt;

// What a place has the engine keep: the mesh whose first surface it names, and how the engine
// then uses that reference and what it must give once the surface is gone.
struct Kept {
  Entity* mesh = nullptr;
  std::function<void()> use;
};

struct KeepingPlace {
  const char* name;
  std::function<Kept()> keep;
};

struct SurfaceEnding {
  const char* name;
  void (*end)(Entity* mesh);
};

// A program that colours the drawn cube with the stream it is given.
constexpr const char* kStreamVertex =
    "attribute vec4 extra; varying vec4 v;\n"
    "void main(){ v = extra; gl_Position = ftransform(); }\n";
constexpr const char* kStreamFragment = "varying vec4 v; void main(){ gl_FragColor = v; }\n";

class KeptReferencesGlTest : public apitest::ApiGlTest {
 protected:
  static Kept KeepInPickResult() {
    Entity* cube = api_CreateCube(nullptr);
    api_PositionEntity(cube, 0, 0, 5, 0);
    api_EntityPickMode(cube, COLLIDE_POLYGON, 0);
    EXPECT_EQ(api_LinePick(0, 0, 0, 0, 0, 10, 0), cube);
    EXPECT_EQ(api_PickedSurface(), api_GetSurface(cube, 1));
    const int triangle = api_PickedTriangle();
    const float time = api_PickedTime();
    return {cube, [=] {
              Surface* picked = api_PickedSurface();
              if (picked) api_CountVertices(picked);
              EXPECT_EQ(picked, nullptr);
              EXPECT_EQ(statics_PickedSurface(GLUE_PICK, 10), nullptr);
              EXPECT_EQ(api_PickedTriangle(), triangle);
              EXPECT_EQ(api_PickedTime(), time);
            }};
  }

  static Kept KeepInCollisionRecord() {
    Entity* ball = api_CreatePivot(nullptr);
    api_PositionEntity(ball, 0, 0, -5, 0);
    api_EntityRadius(ball, 0.5f, 0);
    api_EntityType(ball, 1, 0);
    api_ResetEntity(ball);
    Entity* cube = api_CreateCube(nullptr);
    api_EntityType(cube, 2, 0);
    api_Collisions(1, 2, COLLIDE_POLYGON, RESPONSE_STOP);
    api_PositionEntity(ball, 0, 0, 5, 0);
    api_UpdateWorld(1);
    EXPECT_EQ(api_CountCollisions(ball), 1);
    EXPECT_EQ(api_CollisionSurface(ball, 1), api_GetSurface(cube, 1));
    const int triangle = api_CollisionTriangle(ball, 1);
    const float z = api_CollisionZ(ball, 1);
    return {cube, [=] {
              Surface* hit = api_CollisionSurface(ball, 1);
              if (hit) api_CountVertices(hit);
              EXPECT_EQ(hit, nullptr);
              EXPECT_EQ(api_CountCollisions(ball), 1);
              EXPECT_EQ(api_CollisionTriangle(ball, 1), triangle);
              EXPECT_EQ(api_CollisionZ(ball, 1), z);
              api_ClearCollisions();
            }};
  }

  static Kept KeepInShaderStream() {
    api_CreateCamera(nullptr);
    Entity* drawn = api_CreateCube(nullptr);
    api_PositionEntity(drawn, 0, 0, 5, 0);
    Shader* shader = api_CreateShader("stream", kStreamVertex, kStreamFragment);
    api_ShadeEntity(drawn, shader);
    // The colours of another cube's surface, green, stream into the drawn one's vertices.
    Entity* source = api_CreateCube(nullptr);
    api_HideEntity(source);
    Surface* stored = api_GetSurface(source, 1);
    for (int i = 0; i < api_CountVertices(stored); ++i) api_VertexColor(stored, i, 0, 255, 0, 1);
    api_UseSurface(shader, "extra", stored, Shader::kColoursRgba);
    api_RenderWorld();
    EXPECT_TRUE(ColourNear(PixelAt(kWidth / 2, kHeight / 2), {0, 255, 0, 255}, 2))
        << "the program reads the stream";
    return {source, [=] {
              // With its array left off the attribute takes its constant value.
              const int at = shader->program->AttributeLocation("extra");
              ASSERT_GE(at, 0);
              glVertexAttrib4f(static_cast<GLuint>(at), 0, 0, 1, 1);
              api_RenderWorld();
              EXPECT_TRUE(ColourNear(PixelAt(kWidth / 2, kHeight / 2), {0, 0, 255, 255}, 2));
              EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
              api_FreeShader(shader);
            }};
  }

  static Kept KeepInShadowVolume() {
    api_CreateCamera(nullptr);
    Entity* caster = api_CreateCube(nullptr);
    ShadowObject* shadow = api_CreateShadow(caster, 0);
    Entity* volume = fields_ShadowObject_Mesh(shadow, 4);
    EXPECT_NE(volume, nullptr);
    return {volume, [=] {
              // A light above the cube, as the pass sets it.
              *statics_Float(GLUE_SHADOW_OBJECT, 12) = 0;
              *statics_Float(GLUE_SHADOW_OBJECT, 13) = 10;
              *statics_Float(GLUE_SHADOW_OBJECT, 14) = 0;
              glue_TShadowObject_UpdateCaster(shadow);
              // The next pass drops the shadow, as it does one whose volume mesh has gone.
              api_RenderWorld();
              EXPECT_EQ(statics_ListSize(GLUE_SHADOW_OBJECT, 1), 0);
              EXPECT_EQ(fields_ShadowObject_Mesh(shadow, 4), nullptr);
              api_FreeShadow(shadow);
              Global::Shadows_enabled = 0;
            }};
  }
};

TEST_F(KeptReferencesGlTest, AFreedSurfaceIsForgottenByEveryReferenceTheEngineKeeps) {
  const KeepingPlace places[] = {
      {"pick result", KeepInPickResult},
      {"collision record", KeepInCollisionRecord},
      {"shader surface stream", KeepInShaderStream},
      {"shadow volume", KeepInShadowVolume},
  };
  const SurfaceEnding endings[] = {
      {"FreeSurface", [](Entity* mesh) { api_FreeSurface(api_GetSurface(mesh, 1)); }},
      {"FreeEntity of its mesh", [](Entity* mesh) { api_FreeEntity(mesh); }},
  };
  for (const KeepingPlace& place : places) {
    for (const SurfaceEnding& ending : endings) {
      SCOPED_TRACE(std::string(place.name) + ", " + ending.name);
      const Kept kept = place.keep();
      ASSERT_FALSE(HasFailure());
      ending.end(kept.mesh);
      kept.use();
      api_ClearWorld(1, 0, 0);
    }
  }
}

}  // namespace kept_refs_test
