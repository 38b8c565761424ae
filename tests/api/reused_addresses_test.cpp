// Holders of a shader, stencil, shadow or action that has ended, once a later object of the
// kind lies at the ended one's address: none takes the later object for its own.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "api/api_fixture.h"
#include "api/flat.h"
#include "api/t_action.h"
#include "api/t_shader.h"
#include "api/t_shadow.h"
#include "engine/effects/shader.h"
#include "support/freed_memory.h"

namespace {

using testsupport::MakeAt;

constexpr const char* kVertex = "void main(){ gl_Position = ftransform(); }\n";
constexpr const char* kRed = "void main(){ gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0); }\n";
constexpr const char* kGreen = "void main(){ gl_FragColor = vec4(0.0, 1.0, 0.0, 1.0); }\n";

class ReusedAddressesGlTest : public apitest::ApiGlTest {
 protected:
  static std::vector<uint8_t> Frame() {
    api_RenderWorld();
    return testsupport::ReadFramebuffer(kWidth, kHeight);
  }

  // Equal frames, or where they first differ and by how many pixels.
  static testing::AssertionResult SameFrame(const std::vector<uint8_t>& got,
                                            const std::vector<uint8_t>& want) {
    if (got.size() != want.size()) return testing::AssertionFailure() << "sizes differ";
    size_t first = got.size(), differ = 0;
    for (size_t i = 0; i < got.size(); i += 4) {
      if (std::equal(&got[i], &got[i] + 4, &want[i])) continue;
      if (differ++ == 0) first = i;
    }
    if (differ == 0) return testing::AssertionSuccess();
    const auto rgb = [&](const std::vector<uint8_t>& f) {
      return std::to_string(f[first]) + "," + std::to_string(f[first + 1]) + "," +
             std::to_string(f[first + 2]);
    };
    const size_t pixel = first / 4;
    return testing::AssertionFailure()
           << differ << " pixels differ; the first, at (" << pixel % kWidth << ", "
           << pixel / kWidth << "), is " << rgb(got) << " instead of " << rgb(want);
  }
};

// Where a shader is kept past the call that gave it: the object drawn with it, set up in
// front of the camera (full bright blue where it has no shader).
struct ShaderHolder {
  const char* name;
  std::function<void(Entity* camera, Shader* shader)> keep;
};

Entity* BlueCube() {
  Entity* cube = api_CreateCube(nullptr);
  api_PositionEntity(cube, 0, 0, 5, 0);
  api_EntityColor(cube, 0, 0, 255);
  api_EntityFX(cube, 1);
  return cube;
}

const ShaderHolder kShaderHolders[] = {
    {"mesh surface", [](Entity*, Shader* s) { api_ShadeEntity(BlueCube(), s); }},
    {"surface made under the ambient shader",
     [](Entity*, Shader* s) {
       api_AmbientShader(s);
       BlueCube();
     }},
    {"terrain",
     [](Entity* camera, Shader* s) {
       api_PositionEntity(camera, 0, 50, 0, 0);
       api_RotateEntity(camera, -90, 0, 0, 0);
       Entity* t = api_CreateTerrain(64, nullptr);
       api_PositionEntity(t, -32, 0, 32, 0);
       api_EntityColor(t, 0, 0, 255);
       api_EntityFX(t, 1);
       api_ShadeEntity(t, s);
     }},
    {"fluid",
     [](Entity*, Shader* s) {
       Entity* fluid = api_CreateFluid();
       api_PositionEntity(api_CreateBlob(fluid, 1, nullptr), 0, 0, 5, 0);
       api_EntityColor(fluid, 0, 0, 255);
       api_EntityFX(fluid, 1);
       api_ShadeEntity(fluid, s);
     }},
    {"particle batch made under the ambient shader",
     [](Entity*, Shader* s) {
       api_AmbientShader(s);
       Entity* particle = api_CreateSprite(nullptr);
       api_SpriteRenderMode(particle, 3);
       api_EntityColor(particle, 0, 0, 255);
       api_HideEntity(particle);
       for (float x : {-1.0f, 0.0f, 1.0f}) {
         Entity* emitter = api_CreateParticleEmitter(particle, nullptr);
         api_PositionEntity(emitter, x, 0, 8, 0);
         api_EmitterParticleSpeed(emitter, 0);
         api_EmitterParticleLife(emitter, 10);
       }
       api_UpdateWorld(1);
       api_UpdateWorld(1);
       api_RenderWorld();  // the batch is made, under the ambient shader
     }},
};

// The holder draws as without the shader (as once no shader is left at all), whatever shader
// is made later.
TEST_F(ReusedAddressesGlTest, ADrawWithAFreedShaderIgnoresTheNextShaderAtItsAddress) {
  for (const ShaderHolder& holder : kShaderHolders) {
    SCOPED_TRACE(holder.name);
    Entity* camera = api_CreateCamera(nullptr);
    api_CameraClsColor(camera, 0, 0, 0);
    Shader* red = api_CreateShader("red", kVertex, kRed);
    holder.keep(camera, red);
    const std::vector<uint8_t> shaded = Frame();
    api_FreeShader(red);
    const std::vector<Shader*> later =
        MakeAt<Shader>(red, [] { return Shader::CreateShader("g"); });
    ASSERT_EQ(later.back(), red) << "no later shader took the freed address";
    later.back()->AddShaderStrings(kVertex, kGreen);
    const std::vector<uint8_t> drawn = Frame();
    for (Shader* s : later) s->FreeShader();
    const std::vector<uint8_t> unshaded = Frame();
    EXPECT_FALSE(SameFrame(shaded, unshaded)) << "the shader took effect before its free";
    EXPECT_TRUE(SameFrame(drawn, unshaded));
    EXPECT_EQ(TakeGlError(), static_cast<GLenum>(GL_NO_ERROR));
    api_ClearWorld(1, 1, 1);
  }
}

// A wrapper whose object was freed through the flat interface (so that nothing told it)
// stays ended once a later object of its kind lies at the address.
struct WrappedKind {
  const char* name;
  std::function<void*()> make;
  std::function<std::shared_ptr<api::TObject>(void*)> wrap;
  std::function<void(void*)> free;
};

TEST_F(ReusedAddressesGlTest, AWrapperIsNotTakenInByALaterObjectAtItsAddress) {
  Entity* mesh = api_CreateCube(nullptr);
  Entity* pivot = api_CreatePivot(nullptr);
  const WrappedKind kinds[] = {
      {"shader", [] { return static_cast<void*>(api_CreateShader("s", "", "")); },
       [](void* s) { return api::TShader::CreateObject(static_cast<Shader*>(s)); },
       [](void* s) { api_FreeShader(static_cast<Shader*>(s)); }},
      {"stencil", [] { return static_cast<void*>(api_CreateStencil()); },
       [](void* s) { return api::TStencil::CreateObject(static_cast<Stencil*>(s)); },
       [](void* s) { api_FreeStencil(static_cast<Stencil*>(s)); }},
      {"shadow", [&] { return static_cast<void*>(api_CreateShadow(mesh, 0)); },
       [](void* s) { return api::TShadowObject::CreateObject(static_cast<ShadowObject*>(s)); },
       [](void* s) { api_FreeShadow(static_cast<ShadowObject*>(s)); }},
      {"action", [&] { return static_cast<void*>(api_ActionMoveBy(pivot, 0, 0, 1, 1)); },
       [](void* a) { return api::TAction::CreateObject(static_cast<Action*>(a)); },
       [](void* a) {
         api_FreeAction(static_cast<Action*>(a));
         api_UpdateWorld(1);  // deleted by the world update
       }},
  };
  for (const WrappedKind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    void* first = kind.make();
    const std::shared_ptr<api::TObject> wrapper = kind.wrap(first);
    ASSERT_TRUE(wrapper && wrapper->Lives());
    kind.free(first);
    const std::vector<void*> later = MakeAt<void>(first, kind.make);
    ASSERT_EQ(later.back(), first) << "no later object took the freed address";
    EXPECT_FALSE(wrapper->Lives());
    for (void* object : later) kind.free(object);
  }
}

}  // namespace
