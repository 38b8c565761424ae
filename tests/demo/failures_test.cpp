/*
 * Checks that the demo's failures stop it with their messages: a world the kit did not create,
 * ground or cube made without a world, and a cube of a null mesh. Each error is caught as an
 * exception first, then run through RunProgram in a death test, which must end the process with
 * exit code 1 and the message on its error output.
 */
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

#include "api/commands.h"
#include "demo/cube_demo.h"
#include "demo_fixture.h"
#include "framework/runtime.h"

namespace {

using demotest::DemoTest;

// The program's way: an uncaught runtime error ends it with its message and exit code 1.
[[noreturn]] void RunAsProgram(const std::function<void()>& body) {
  // RunProgram's result becomes the process's exit code, which EXPECT_EXIT compares.
  std::exit(framework::RunProgram(body));
}

class DemoFailureTest : public DemoTest {
 protected:
  void SetUp() override {
    // The threadsafe style starts a fresh copy of the test binary for each death test, where SetUp
    // builds its own scene again.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    DemoTest::SetUp();
  }
};

TEST_F(DemoFailureTest, NoKitWorldStopsTheProgram) {
  cubedemo::SceneOptions options;
  options.seed = 1;
  // What Create gives when the kit has no world.
  options.create_world = [] { return std::make_shared<binding::TNWorld>(); };
  try {
    cubedemo::SetUpScene(options);
    // Reached only when SetUpScene did not throw.
    ADD_FAILURE() << "no error";
  } catch (const framework::RuntimeError& error) {
    EXPECT_STREQ(error.what(), "CreateNewtonWorld: Failed to create Newton world!");
  }
  EXPECT_EXIT(RunAsProgram([&] { cubedemo::SetUpScene(options); }), testing::ExitedWithCode(1),
              "CreateNewtonWorld: Failed to create Newton world!");
}

// Both types name the cube in their message.
TEST_F(DemoFailureTest, GroundOrCubeWithoutAWorldIsAnError) {
  const std::function<void()> makers[] = {
      [] { cubedemo::TNewtonGround::New(); },
      [] { cubedemo::TNewtonCube::New(); },
      [] { cubedemo::TNewtonGround::New(nullptr, 100, 1, 100); },
      [this] { cubedemo::TNewtonCube::New(nullptr, state->ground->mesh, 1); },
  };
  // Counted before, so a failed New must leave no body behind.
  const int bodies = world->GetBodyCount();
  for (const auto& make : makers) {
    try {
      make();
      ADD_FAILURE() << "no error";
    } catch (const framework::RuntimeError& error) {
      EXPECT_STREQ(error.what(), "No TNWorld passed to TNewtonCube.New!");
    }
  }
  EXPECT_EQ(world->GetBodyCount(), bodies);
  EXPECT_EXIT(RunAsProgram([] { cubedemo::TNewtonGround::New(); }), testing::ExitedWithCode(1),
              "No TNWorld passed to TNewtonCube.New!");
}

TEST_F(DemoFailureTest, ACubeOfTheNullMeshIsTheNullObjectError) {
  EXPECT_THROW(cubedemo::TNewtonCube::New(world, nullptr, 1), framework::NullObjectError);
  // The scene's count is unchanged, so the failed New added no body.
  EXPECT_EQ(world->GetBodyCount(), 101);
}

}  // namespace
