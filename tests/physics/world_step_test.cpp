/*
 * Covers the world step and world lifetime. The tests check how the update timestep and the
 * minimum frame rate are clamped and split into substeps, and how the contact merge tolerance is
 * clamped. Force callbacks run off the calling thread before transform callbacks, and NewtonUpdate
 * waits for both. NewtonDestroy runs every body, collision and world destructor callback on the
 * caller's thread, with the world's callback last. The remaining tests cover exiting with live
 * worlds, null handles, and counting bodies and contacts. Globals carry what callbacks saw back to
 * the tests.
 */
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "physics/kit_objects.h"
#include "physics/newton.h"
#include "tests/physics/kit_fixture.h"

namespace {

using kittest::KitTest;
using kittest::Translation;

void UnitDownForce(NewtonBody* body, float, int) {
  const float force[4] = {0, -1, 0, 0};
  NewtonBodySetForce(body, force);
}

class WorldStepTest : public KitTest {};

// An update of 1 s is clamped to 1/30 s, so a force of 1 on mass 1 gives a speed of about 1/30.
// The default damping is left on, hence the looser tolerance.
TEST_F(WorldStepTest, UnitForceOnUnitMassForOneLongUpdateGivesAThirtiethUnitPerSecond) {
  NewtonBody* body = AddBox(1, 1, 1, 1, Translation(0, 0, 0));
  NewtonBodySetForceAndTorqueCallback(body, UnitDownForce);

  NewtonUpdate(world, 1.0f);

  EXPECT_NEAR(kittest::Velocity(body)[1], -0.0333f, 0.0005f);
  float force[4];
  NewtonBodyGetForce(body, force);
  // The force set by the callback stays readable after the step.
  EXPECT_FLOAT_EQ(force[1], -1.0f);
  NewtonBodyGetForceAcc(body, force);
  EXPECT_FLOAT_EQ(force[1], 0.0f) << "the accumulator empties with the step";
}

struct StepCase {
  float timestep;
  float expected_step;
};

// With damping off the speed after one update equals the step used: speed = (F/m)·dt = dt. Steps
// above 1/30 drop to 1/30, and zero, negative or NaN steps become 0.001.
class StepClampTest : public KitTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(StepClampTest, StepIsClampedToAThousandthUpToAThirtiethOfASecond) {
  NewtonBody* body = AddBox(1, 1, 1, 1, Translation(0, 0, 0));
  NewtonBodySetLinearDamping(body, 0.0f);
  NewtonBodySetForceAndTorqueCallback(body, UnitDownForce);

  NewtonUpdate(world, GetParam().timestep);

  EXPECT_NEAR(-kittest::Velocity(body)[1], GetParam().expected_step, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, StepClampTest,
    ::testing::Values(StepCase{1.0f, 1.0f / 30}, StepCase{1.0f / 30, 1.0f / 30},
                      StepCase{0.01f, 0.01f}, StepCase{0.0f, 0.001f}, StepCase{-2.0f, 0.001f},
                      StepCase{std::numeric_limits<float>::quiet_NaN(), 0.001f}));

// Atomic because force callbacks run on the world's threads, not the test's.
std::atomic<int> g_force_calls{0};

void CountingForce(NewtonBody*, float, int) { ++g_force_calls; }

struct RateCase {
  float rate;
  int force_calls_per_thirtieth;  // the step is split so that no part is longer than 1/rate
};

class FrameRateTest : public KitTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(FrameRateTest, MinimumFrameRateIsKeptWithinThirtyToAThousand) {
  NewtonBody* body = AddBox(1, 1, 1, 1, Translation(0, 0, 0));
  NewtonBodySetForceAndTorqueCallback(body, CountingForce);
  NewtonSetMinimumFrameRate(world, GetParam().rate);
  // Reset after setup, since the counter is shared by every parameter run.
  g_force_calls = 0;

  NewtonUpdate(world, 1.0f / 30);

  EXPECT_EQ(g_force_calls.load(), GetParam().force_calls_per_thirtieth);
}

// 1/30 s is split into parts no longer than 1/rate. Rate 60 gives 2 parts, 100 gives ceil(3.33) =
// 4, and 1000 gives ceil(33.3) = 34. Rate 5000 acts as 1000, while 5 and NaN act as 30, giving one
// part.
INSTANTIATE_TEST_SUITE_P(Rates, FrameRateTest,
                         ::testing::Values(RateCase{5, 1}, RateCase{30, 1}, RateCase{60, 2},
                                           RateCase{100, 4}, RateCase{1000, 34}, RateCase{5000, 34},
                                           RateCase{std::numeric_limits<float>::quiet_NaN(), 1}));

TEST_F(WorldStepTest, ContactMergeToleranceIsAtLeastAThousandth) {
  // Values below 0.001, and NaN, are replaced by 0.001; others are kept as given.
  const struct {
    float given;
    float kept;
  } cases[] = {{0.05f, 0.05f},
               {0.001f, 0.001f},
               {0.0f, 0.001f},
               {-3.0f, 0.001f},
               {std::numeric_limits<float>::quiet_NaN(), 0.001f}};
  for (const auto& c : cases) {
    NewtonSetContactMergeTolerance(world, c.given);
    EXPECT_FLOAT_EQ(world->contact_merge_tolerance, c.kept) << "given " << c.given;
  }
}

// What the step callbacks saw, per body.
struct CallRecord {
  std::thread::id force_thread;
  std::thread::id transform_thread;
  int force_order = -1;
  int transform_order = -1;
  bool transform_returned = false;
};

// Keyed by each body's user data, the address of its tag.
std::map<const void*, CallRecord> g_calls;
// Atomic so that calls on different threads each take a distinct position in one global sequence.
std::atomic<int> g_call_order{0};

void RecordForce(NewtonBody* body, float, int) {
  CallRecord& record = g_calls[NewtonBodyGetUserData(body)];
  record.force_thread = std::this_thread::get_id();
  record.force_order = g_call_order++;
}

void RecordTransform(NewtonBody* body, const float*, int) {
  CallRecord& record = g_calls[NewtonBodyGetUserData(body)];
  record.transform_thread = std::this_thread::get_id();
  record.transform_order = g_call_order++;
  std::this_thread::sleep_for(
      std::chrono::milliseconds(5));  // a slow callback must still be waited for
  record.transform_returned = true;
}

TEST_F(WorldStepTest, StepCallbacksRunOffTheCallingThreadAndHaveReturnedWhenUpdateReturns) {
  NewtonSetMinimumFrameRate(world, 30);  // one force call per body
  int tags[4];
  for (int& tag : tags) {
    // The index of the tag picks x = 0, 3, 6 or 9, so the unit boxes never touch.
    NewtonBody* body = AddBox(1, 1, 1, 1, Translation(float(&tag - tags) * 3, 0, 0));
    NewtonBodySetUserData(body, &tag);
    NewtonBodySetForceAndTorqueCallback(body, RecordForce);
    NewtonBodySetTransformCallback(body, RecordTransform);
    g_calls[&tag];  // every entry exists before the step, so the step only writes into them
  }

  NewtonUpdate(world, 1.0f / 30);

  const std::thread::id caller = std::this_thread::get_id();
  for (const int& tag : tags) {
    const CallRecord& record = g_calls[&tag];
    // A default thread id would mean the force callback never ran.
    EXPECT_NE(record.force_thread, std::thread::id());
    EXPECT_NE(record.force_thread, caller);
    EXPECT_NE(record.transform_thread, caller);
    EXPECT_TRUE(record.transform_returned);
    // With four bodies and one force call each, positions 0 to 3 go to forces and 4 to 7 to
    // transforms.
    EXPECT_LT(record.force_order, 4) << "all forces are asked for before the step";
    EXPECT_GE(record.transform_order, 4) << "transforms are handed out after it";
  }
}

// Pins as a binding keeps them: one per handle or copy naming the object.
std::map<void*, int> g_pins;
std::vector<std::thread::id> g_end_threads;
int g_body_ends = 0;
int g_collision_ends = 0;

void PinCopy(NewtonWorld*, NewtonCollision* copy, const NewtonCollision* source) {
  // A copy made for a body must keep the source's user data.
  EXPECT_EQ(NewtonCollisionGetUserData(copy), NewtonCollisionGetUserData(source));
  ++g_pins[NewtonCollisionGetUserData(copy)];
  g_end_threads.push_back(std::this_thread::get_id());
}

void UnpinCollision(NewtonWorld*, const NewtonCollision* collision) {
  --g_pins[NewtonCollisionGetUserData(collision)];
  ++g_collision_ends;
  g_end_threads.push_back(std::this_thread::get_id());
}

void UnpinBody(NewtonBody* body) {
  --g_pins[NewtonBodyGetUserData(body)];
  ++g_body_ends;
  g_end_threads.push_back(std::this_thread::get_id());
}

// The ends counted when the world's own destructor ran.
int g_ends_before_world = -1;

void WorldEnds(NewtonWorld* world) {
  --g_pins[NewtonWorldGetUserData(world)];
  // Recorded here so the test can check that bodies and collisions all ended before the world did.
  g_ends_before_world = g_body_ends + g_collision_ends;
  g_end_threads.push_back(std::this_thread::get_id());
}

TEST(WorldLifetimeTest, DestroyRunsEveryDestructorCallbackOnTheCallingThread) {
  NewtonWorld* world = NewtonCreate();
  ASSERT_NE(world, nullptr);
  NewtonWorldSetCollisionConstructorDestructorCallback(world, PinCopy, UnpinCollision);
  int worldTag = 0, boxTag = 0, sphereTag = 0, bodyTags[3] = {};
  NewtonWorldSetUserData(world, &worldTag);
  EXPECT_EQ(NewtonWorldGetUserData(world), &worldTag);
  ++g_pins[&worldTag];
  NewtonWorldSetDestructorCallback(world, WorldEnds);
  NewtonCollision* box = NewtonCreateBox(world, 1, 1, 1, 0, nullptr);
  NewtonCollision* sphere = NewtonCreateSphere(world, 0.5f, 0, nullptr);
  NewtonCollisionSetUserData(box, &boxTag);
  NewtonCollisionSetUserData(sphere, &sphereTag);
  ++g_pins[&boxTag];
  ++g_pins[&sphereTag];
  // The box backs two bodies and the sphere one, giving three body copies in all.
  NewtonCollision* shapes[3] = {box, box, sphere};
  for (int i = 0; i < 3; ++i) {
    NewtonBody* body =
        NewtonCreateDynamicBody(world, shapes[i], Translation(float(i) * 2, 0, 0).data());
    NewtonBodySetUserData(body, &bodyTags[i]);
    ++g_pins[&bodyTags[i]];
    NewtonBodySetDestructorCallback(body, UnpinBody);
    NewtonBodySetMassProperties(body, 1, shapes[i]);
  }
  NewtonDestroyCollision(sphere);  // ends the caller's handle only
  EXPECT_EQ(g_collision_ends, 1);
  // The sphere's tag was pinned once by hand and once by its body's copy; destroying the handle
  // took one away.
  EXPECT_EQ(g_pins[&sphereTag], 1) << "the body's copy still names the sphere's object";
  NewtonUpdate(world, 1.0f / 30);

  NewtonDestroy(world);

  EXPECT_EQ(g_body_ends, 3);
  // The sphere handle's end happened above; the other four come from NewtonDestroy.
  EXPECT_EQ(g_collision_ends, 5) << "three body copies, the box handle and the sphere handle";
  EXPECT_EQ(g_ends_before_world, 8) << "the world ends after everything in it";
  for (const auto& [object, pins] : g_pins) {
    EXPECT_EQ(pins, 0) << "every pin has ended";
  }
  // This covers the copy callbacks during body creation as well as the destructor callbacks.
  for (const std::thread::id& thread : g_end_threads) {
    EXPECT_EQ(thread, std::this_thread::get_id());
  }
}

// Runs in the death test's child. The child steps one falling body and leaves two worlds alive,
// then exits with 7 only if the body moved down.
void ExitWithLiveWorlds() {
  alarm(30);  // a hang at exit fails as a signal instead of stalling the suite
  NewtonWorld* stepped = NewtonCreate();
  NewtonCollision* box = NewtonCreateBox(stepped, 1, 1, 1, 0, nullptr);
  NewtonBody* body = NewtonCreateDynamicBody(stepped, box, Translation(0, 0, 0).data());
  NewtonBodySetMassProperties(body, 1, box);
  NewtonBodySetForceAndTorqueCallback(body, UnitDownForce);
  for (int i = 0; i < 10; ++i) {
    NewtonUpdate(stepped, 1.0f / 30);
  }
  NewtonCreate();  // never stepped
  std::exit(kittest::Velocity(body)[1] < 0 ? 7 : 1);
}

TEST(WorldLifetimeDeathTest, ProcessExitsNormallyWithWorldsLeftAlive) {
  // The threadsafe style runs the child as a fresh start of the test binary instead of a plain
  // fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(ExitWithLiveWorlds(), ::testing::ExitedWithCode(7), "");
}

// Each call with a null world or body does nothing; getters return null or 0.
TEST(WorldLifetimeTest, NullHandlesAreIgnored) {
  NewtonUpdate(nullptr, 1.0f / 30);
  NewtonDestroy(nullptr);
  NewtonWorldSetUserData(nullptr, &g_body_ends);
  EXPECT_EQ(NewtonWorldGetUserData(nullptr), nullptr);
  NewtonWorldSetDestructorCallback(nullptr, nullptr);
  EXPECT_EQ(NewtonCreateBox(nullptr, 1, 1, 1, 0, nullptr), nullptr);
  EXPECT_EQ(NewtonCreateDynamicBody(nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(NewtonWorldGetBodyCount(nullptr), 0);
  float v[4] = {5, 5, 5, 5};
  NewtonBodyGetVelocity(nullptr, v);
  // The velocity output is left untouched.
  EXPECT_EQ(v[0], 5.0f);
}

TEST_F(WorldStepTest, CountsBodiesAndTouchingContacts) {
  AddGround();
  // The box's half-height is 1, so centred at −8.5 its bottom sits on the ground's top at −9.5.
  NewtonBody* box = AddBox(2, 2, 2, 1, Translation(0, -8.5f, 0));  // resting on the ground
  // This box has no force callback, so it stays where it is and touches nothing.
  AddBox(1, 1, 1, 1, Translation(20, 10, 0));                      // far above it
  NewtonBodySetForceAndTorqueCallback(box, kittest::DemoGravity);
  Run(5);
  EXPECT_EQ(NewtonWorldGetBodyCount(world), 3);
  // The one contact constraint is between the resting box and the ground.
  EXPECT_EQ(NewtonWorldGetConstraintCount(world), 1);

  NewtonInvalidateCache(world);
  EXPECT_EQ(NewtonWorldGetConstraintCount(world), 0) << "contacts are dropped";
  Run(1);
  EXPECT_EQ(NewtonWorldGetConstraintCount(world), 1) << "and found again";
  EXPECT_NEAR(kittest::MatrixOf(box)[13], -8.5f, 0.03f);
}

}  // namespace
