// The demo's real scene on the API without a window, or with a hidden one: a fixed seed, a
// world that counts its cache invalidations, and keys pressed as the window delivers them.
#pragma once

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <memory>

#include "api/class_state.h"
#include "api/wrappers.h"
#include "demo/binding/glue.h"
#include "demo/cube_demo.h"
#include "engine/core/global.h"
#include "framework/input.h"
#include "support/gl_context.h"

namespace demotest {

class CountingWorld : public binding::TNWorld {
 public:
  static std::shared_ptr<CountingWorld> Create() {
    auto world = std::make_shared<CountingWorld>();
    world->worldPtr = binding::glue_TNWorld_Create(*world);
    return world;
  }
  void InvalidateCache() override {
    ++invalidations;
    TNWorld::InvalidateCache();
  }
  int invalidations = 0;
};

inline void Press(int glfw_key) { framework::detail::OnKey(glfw_key, GLFW_PRESS); }
inline void Release(int glfw_key) { framework::detail::OnKey(glfw_key, GLFW_RELEASE); }
inline void Hit(int glfw_key) {
  Press(glfw_key);
  Release(glfw_key);
}

// The start-up's scene (seed 1), its invalidation counted from zero afterwards.
class SceneHolder {
 protected:
  void MakeScene() {
    framework::FlushKeys();
    cubedemo::SceneOptions options;
    options.seed = 1;
    options.create_world = [this] { return world; };
    state = cubedemo::SetUpScene(options);
    world->invalidations = 0;
  }
  void EndScene() {
    framework::FlushKeys();
    world->Destroy();
    state.reset();
    api::TGlobal::ClearWorld(1, 1, 1);
    api::ResetClasses();
    Global::width = width_;
    Global::height = height_;
  }

  // Removes every cube, then makes count new ones; the invalidations start again at zero.
  void HaveCubes(int count) {
    for (const auto& cube : state->cubes) cube->Remove();
    state->cubes.Clear();
    for (int i = 0; i < count; ++i) state->cubes.Append(cubedemo::CreateRandomCube(world));
    world->invalidations = 0;
  }

  std::shared_ptr<CountingWorld> world = CountingWorld::Create();
  std::unique_ptr<cubedemo::DemoState> state;

 private:
  int width_ = Global::width;
  int height_ = Global::height;
};

class DemoTest : public ::testing::Test, protected SceneHolder {
 protected:
  void SetUp() override {
    // Its first run makes the class state afresh.
    cubedemo::StartDemoModules();
    api::ResetClasses();
    api::TGlobal::InitGlobals();
    MakeScene();
  }
  void TearDown() override { EndScene(); }
};

// The same on a hidden window of the GL tests' size.
class DemoGlTest : public testsupport::GlTest, protected SceneHolder {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    if (HasFatalFailure()) return;
    cubedemo::StartDemoModules();
    api::ResetClasses();
    api::TGlobal::Graphics3D(kWidth, kHeight, 0, 0, 60, -1, 1);
    MakeScene();
  }
  void TearDown() override {
    EndScene();
    GlTest::TearDown();
  }
};

}  // namespace demotest
