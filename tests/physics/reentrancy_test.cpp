// Destroys asked for from inside callbacks: of the world, of the object whose callback runs,
// and of other bodies. Run under AddressSanitizer, a use of freed memory fails the test.
#include <algorithm>
#include <map>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "physics/newton.h"
#include "tests/physics/kit_fixture.h"

namespace {

using kittest::Translation;

// What the callbacks saw and what they are to do; one test at a time uses it.
struct Script {
  NewtonWorld* world = nullptr;
  std::map<const void*, int> ended;  // destructor calls per body, collision or world
  std::vector<std::thread::id> end_threads;
  NewtonBody* destroy_world_from = nullptr;
  NewtonBody* destroy_self = nullptr;
  NewtonBody* destroy_other_from = nullptr;
  NewtonBody* other = nullptr;
  bool destroy_collisions_from_their_callback = false;
  bool make_bodies_while_ending = false;
  NewtonCollision* spare = nullptr;
  std::vector<NewtonBody*> made_while_ending;
  std::vector<NewtonBody*> filtered;
  bool prefilter_destroys_world = false;
  NewtonBody* prefilter_destroys = nullptr;
  NewtonBody* filter_destroys = nullptr;
  NewtonBody* step_destroys_world_from = nullptr;
  NewtonBody* step_destroys_itself = nullptr;
  std::map<const NewtonBody*, int> forced;  // step callbacks per body
  std::map<const NewtonBody*, int> transformed;
};
Script g;

void BodyEnds(NewtonBody* body) {
  ++g.ended[body];
  g.end_threads.push_back(std::this_thread::get_id());
  if (body == g.destroy_world_from) NewtonDestroy(g.world);
  if (body == g.destroy_self) NewtonDestroyBody(body);
  if (body == g.destroy_other_from) NewtonDestroyBody(g.other);
  if (g.make_bodies_while_ending) {
    g.made_while_ending.push_back(NewtonCreateDynamicBody(g.world, g.spare, nullptr));
  }
}

void CollisionEnds(NewtonWorld*, const NewtonCollision* collision) {
  ++g.ended[collision];
  if (g.destroy_collisions_from_their_callback) {
    NewtonDestroyCollision(const_cast<NewtonCollision*>(collision));
  }
}

void WorldEndsOnce(NewtonWorld* world) {
  ++g.ended[world];
  g.end_threads.push_back(std::this_thread::get_id());
}

void StepForce(NewtonBody* body, float, int) {
  ++g.forced[body];
  if (body == g.step_destroys_world_from) NewtonDestroy(g.world);
  if (body == g.step_destroys_itself) NewtonDestroyBody(body);
}

void StepTransform(NewtonBody* body, const float*, int) { ++g.transformed[body]; }

unsigned DestroyingPrefilter(NewtonBody* body, const NewtonCollision*, void*) {
  if (g.prefilter_destroys_world) NewtonDestroy(g.world);
  if (body == g.prefilter_destroys) NewtonDestroyBody(body);
  return 1;
}

float DestroyingFilter(NewtonBody* body, const NewtonCollision*, const float*, const float*, void*,
                       float) {
  g.filtered.push_back(body);
  if (body == g.filter_destroys) NewtonDestroyBody(body);
  return 1;  // the whole ray
}

class ReentrancyTest : public kittest::KitTest {
 protected:
  void SetUp() override {
    g = Script();
    g.world = world;
    NewtonWorldSetCollisionConstructorDestructorCallback(world, nullptr, CollisionEnds);
    NewtonWorldSetDestructorCallback(world, WorldEndsOnce);
    // Three unit boxes along x, on the ray of CastAlongX.
    for (int i = 0; i < 3; ++i) {
      bodies_.push_back(AddBox(1, 1, 1, 1, Translation(float(3 * i), 0, 0)));
      NewtonBodySetDestructorCallback(bodies_.back(), BodyEnds);
    }
    // The box handles ended above; an object a test makes may get one of their addresses.
    g.ended.clear();
  }

  void TearDown() override {
    if (world_gone_) world = nullptr;
    KitTest::TearDown();
  }

  void CastAlongX() {
    const float p0[4] = {-5, 0, 0, 1}, p1[4] = {20, 0, 0, 1};
    NewtonWorldRayCast(world, p0, p1, DestroyingFilter, nullptr, DestroyingPrefilter, 0);
  }

  // Every body hears the step; a step of 1/30 s runs in two parts.
  void HearTheStep() const {
    for (NewtonBody* body : bodies_) {
      NewtonBodySetForceAndTorqueCallback(body, StepForce);
      NewtonBodySetTransformCallback(body, StepTransform);
    }
  }

  static void ExpectEndsOnTheCallingThread() {
    EXPECT_FALSE(g.end_threads.empty());
    for (const std::thread::id& thread : g.end_threads) {
      EXPECT_EQ(thread, std::this_thread::get_id());
    }
  }

  // Every body's destructor ran exactly once.
  void ExpectEveryBodyEndedOnce() const {
    for (NewtonBody* body : bodies_) EXPECT_EQ(g.ended[body], 1);
  }

  std::vector<NewtonBody*> bodies_;
  bool world_gone_ = false;
};

TEST_F(ReentrancyTest, WorldDestroyedFromABodysDestructorGoesWhenTheOuterCallIsDone) {
  g.destroy_world_from = bodies_[1];
  NewtonDestroyBody(bodies_[1]);
  world_gone_ = true;
  ExpectEveryBodyEndedOnce();
}

TEST_F(ReentrancyTest, WorldDestroyedAgainWhileItGoesIsLeftToTheFirstDestroy) {
  g.destroy_world_from = bodies_[0];
  NewtonDestroy(world);
  world_gone_ = true;
  ExpectEveryBodyEndedOnce();
}

TEST_F(ReentrancyTest, BodyDestroyingItselfFromItsDestructorEndsOnce) {
  g.destroy_self = bodies_[2];
  NewtonDestroyBody(bodies_[2]);
  EXPECT_EQ(g.ended[bodies_[2]], 1);
  EXPECT_EQ(NewtonWorldGetBodyCount(world), 2);
}

TEST_F(ReentrancyTest, BodyDestroyedFromAnothersDestructorGoesAfterIt) {
  g.destroy_other_from = bodies_[0];
  g.other = bodies_[2];
  NewtonDestroyBody(bodies_[0]);
  EXPECT_EQ(g.ended[bodies_[0]], 1);
  EXPECT_EQ(g.ended[bodies_[2]], 1);
  EXPECT_EQ(NewtonWorldGetBodyCount(world), 1);
}

TEST_F(ReentrancyTest, CollisionDestroyingItselfFromItsDestructorEndsOnce) {
  g.destroy_collisions_from_their_callback = true;
  NewtonCollision* sphere = NewtonCreateSphere(world, 1, 0, nullptr);
  NewtonDestroyCollision(sphere);
  EXPECT_EQ(g.ended[sphere], 1);
  NewtonDestroyBody(bodies_[0]);  // its own copy of the box ends with it
  EXPECT_EQ(g.ended[bodies_[0]], 1);
}

// Bodies asked for while the world goes would keep its destroy from ending: none is made.
TEST_F(ReentrancyTest, NoBodiesAreMadeWhileTheWorldGoes) {
  g.spare = NewtonCreateSphere(world, 1, 0, nullptr);
  g.make_bodies_while_ending = true;
  NewtonDestroy(world);
  world_gone_ = true;
  ExpectEveryBodyEndedOnce();
  for (NewtonBody* made : g.made_while_ending) EXPECT_EQ(made, nullptr);
}

TEST_F(ReentrancyTest, WorldDestroyedFromARayCastsPrefilterGoesWhenTheCastIsDone) {
  g.prefilter_destroys_world = true;
  CastAlongX();
  world_gone_ = true;
  EXPECT_TRUE(g.filtered.empty());
  ExpectEveryBodyEndedOnce();
}

TEST_F(ReentrancyTest, BodiesDestroyedDuringARayCastGoWhenItIsDone) {
  g.prefilter_destroys = bodies_[0];
  g.filter_destroys = bodies_[1];
  CastAlongX();
  // The first was left out once its prefilter had it destroyed; the cast went on past both.
  std::sort(g.filtered.begin(), g.filtered.end());
  std::vector<NewtonBody*> want = {bodies_[1], bodies_[2]};
  std::sort(want.begin(), want.end());
  EXPECT_EQ(g.filtered, want);
  EXPECT_EQ(g.ended[bodies_[0]], 1);
  EXPECT_EQ(g.ended[bodies_[1]], 1);
  EXPECT_EQ(g.ended[bodies_[2]], 0);
  EXPECT_EQ(NewtonWorldGetBodyCount(world), 1);
}

// The step's callbacks run on the world's thread; what they destroy goes once the step is done,
// on the caller's thread, before NewtonUpdate returns.
TEST_F(ReentrancyTest, WorldDestroyedFromAStepCallbackGoesWhenTheUpdateReturns) {
  HearTheStep();
  g.step_destroys_world_from = bodies_[1];
  NewtonUpdate(world, 1.0f / 30);
  world_gone_ = true;
  ExpectEveryBodyEndedOnce();
  EXPECT_EQ(g.ended[world], 1);
  ExpectEndsOnTheCallingThread();
  EXPECT_EQ(g.forced[bodies_[2]], 0) << "no callbacks once the world is to go";
  EXPECT_TRUE(g.transformed.empty());
}

TEST_F(ReentrancyTest, BodyDestroyedFromItsStepCallbackGoesWhenTheUpdateReturns) {
  HearTheStep();
  g.step_destroys_itself = bodies_[1];
  NewtonUpdate(world, 1.0f / 30);
  EXPECT_EQ(g.ended[bodies_[1]], 1);
  EXPECT_EQ(NewtonWorldGetBodyCount(world), 2);
  ExpectEndsOnTheCallingThread();
  EXPECT_EQ(g.forced[bodies_[1]], 1) << "the rest of the step leaves it out";
  EXPECT_EQ(g.transformed[bodies_[1]], 0);
  for (NewtonBody* other : {bodies_[0], bodies_[2]}) {
    EXPECT_EQ(g.forced[other], 2);
    EXPECT_EQ(g.transformed[other], 1);
  }
  NewtonUpdate(world, 1.0f / 30);
  EXPECT_EQ(g.ended[bodies_[1]], 1);
  EXPECT_EQ(g.forced[bodies_[0]], 4) << "the world steps on";
}

}  // namespace
