#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "api/class_state.h"
#include "demo/cube_demo.h"
#include "demo_fixture.h"
#include "engine/core/entity.h"
#include "engine/effects/shadow_object.h"
#include "framework/runtime.h"

namespace {

using demotest::DemoTest;
using demotest::Hit;
using demotest::Press;

std::vector<std::shared_ptr<cubedemo::TNewtonCube>> Cubes(const cubedemo::DemoState& state) {
  std::vector<std::shared_ptr<cubedemo::TNewtonCube>> cubes;
  for (const auto& cube : state.cubes) cubes.push_back(cube);
  return cubes;
}

struct RemovalCase {
  int before, after, invalidations;
};

// One hit of '-' takes the oldest cubes, up to 100, with their meshes, shadows and kit bodies;
// only a list of more than 100 has the cache invalidated.
TEST_F(DemoTest, MinusRemovesTheOldestHundred) {
  const RemovalCase cases[] = {{0, 0, 0}, {50, 0, 0}, {100, 0, 0}, {101, 1, 1}, {250, 150, 1}};
  for (const RemovalCase& c : cases) {
    SCOPED_TRACE(c.before);
    HaveCubes(c.before);
    const auto before = Cubes(*state);
    const int entities = Entity::entity_list.size();
    const int shadows = ShadowObject::shadow_list.size();
    Hit(GLFW_KEY_MINUS);
    cubedemo::HandleKeys(*state);
    ASSERT_EQ(state->cubes.Count(), size_t(c.after));
    EXPECT_EQ(world->invalidations, c.invalidations);
    const int removed = c.before - c.after;
    // Each cube is a mesh and its shadow's volume mesh.
    EXPECT_EQ(Entity::entity_list.size(), entities - 2 * removed);
    EXPECT_EQ(ShadowObject::shadow_list.size(), shadows - removed);
    EXPECT_EQ(world->GetBodyCount(), c.after + 1);  // and the ground
    const auto after = Cubes(*state);
    EXPECT_TRUE(std::equal(after.begin(), after.end(), before.begin() + removed));
    for (int i = 0; i < removed; ++i) {
      EXPECT_EQ(before[i]->bodyPtr, nullptr);
      EXPECT_FALSE(before[i]->mesh->exists());
      EXPECT_FALSE(before[i]->shadow->exists());
    }
  }
}

TEST_F(DemoTest, KeypadMinusRemovesLikeMinus) {
  Hit(GLFW_KEY_KP_SUBTRACT);
  cubedemo::HandleKeys(*state);
  EXPECT_TRUE(state->cubes.IsEmpty());
  EXPECT_EQ(world->GetBodyCount(), 1);
}

TEST_F(DemoTest, PlusAddsAHundredNewestLast) {
  const auto before = Cubes(*state);
  Hit(GLFW_KEY_EQUAL);
  cubedemo::HandleKeys(*state);
  ASSERT_EQ(state->cubes.Count(), 200u);
  EXPECT_EQ(world->invalidations, 1);
  EXPECT_EQ(world->GetBodyCount(), 201);
  const auto after = Cubes(*state);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin()));
}

// The keypad's hit is read only in a frame without a main-key hit, so it waits for the next.
TEST_F(DemoTest, PlusAndKeypadPlusInOneFrameAddTwoHundredOverTwoFrames) {
  Hit(GLFW_KEY_EQUAL);
  Hit(GLFW_KEY_KP_ADD);
  cubedemo::HandleKeys(*state);
  EXPECT_EQ(state->cubes.Count(), 200u);
  cubedemo::HandleKeys(*state);
  EXPECT_EQ(state->cubes.Count(), 300u);
  cubedemo::HandleKeys(*state);
  EXPECT_EQ(state->cubes.Count(), 300u);
  EXPECT_EQ(world->invalidations, 2);
}

TEST_F(DemoTest, HeldPlusAddsOnceUntilPressedAgain) {
  Press(GLFW_KEY_EQUAL);
  for (int i = 0; i < 3; ++i) cubedemo::HandleKeys(*state);
  EXPECT_EQ(state->cubes.Count(), 200u);
}

// What adding and removing leaves behind: nothing.
TEST_F(DemoTest, AddRemoveCyclesReturnEverythingToItsStart) {
  const int entities = Entity::entity_list.size();
  const int shadows = ShadowObject::shadow_list.size();
  const size_t wrappers = api::Classes().ent_map.size();
  const size_t shadow_wrappers = api::Classes().shad_map.size();
  const size_t entity_mirror = api::Classes().entity_list->list.Count();
  const int bodies = world->GetBodyCount();
  std::vector<std::weak_ptr<cubedemo::TNewtonCube>> gone;
  for (int cycle = 0; cycle < 20; ++cycle) {
    Hit(GLFW_KEY_EQUAL);
    cubedemo::HandleKeys(*state);
    // The oldest hundred go, which were the start's in the first cycle.
    for (const auto& cube : state->cubes) {
      if (gone.size() < size_t(100 * (cycle + 1))) gone.push_back(cube);
    }
    Hit(GLFW_KEY_MINUS);
    cubedemo::HandleKeys(*state);
    cubedemo::StepPhysics(*state);
  }
  EXPECT_EQ(state->cubes.Count(), 100u);
  EXPECT_EQ(Entity::entity_list.size(), entities);
  EXPECT_EQ(ShadowObject::shadow_list.size(), shadows);
  EXPECT_EQ(api::Classes().ent_map.size(), wrappers);
  EXPECT_EQ(api::Classes().shad_map.size(), shadow_wrappers);
  EXPECT_EQ(api::Classes().entity_list->list.Count(), entity_mirror);
  EXPECT_EQ(world->GetBodyCount(), bodies);
  // A removed cube is held by nothing once the kit has let go: its pin went with its body.
  ASSERT_EQ(gone.size(), 2000u);
  for (const auto& cube : gone) EXPECT_TRUE(cube.expired());
  for (const auto& cube : state->cubes) {
    EXPECT_EQ(framework::PinCount(cube.get()), 1);
    EXPECT_EQ(cube.use_count(), 2);  // the list and the pin
  }
}

}  // namespace
