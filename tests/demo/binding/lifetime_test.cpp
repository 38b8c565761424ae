// Pins, handles and how long binding objects live.
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "binding_fixture.h"
#include "demo/binding/glue.h"

namespace bindingtest {
namespace {

using binding::TNTreeCollision;

// Follows the pin counts of a box and of a body that uses it. The body adds a second pin to the
// box. Destroying the box's own handle leaves only the body's pin on it, and destroying the body
// then brings both counts to zero.
TEST_F(BindingTest, PinsFollowTheKitObjectsNamingEachObject) {
  auto box = world->CreateBox(1, 1, 1);
  EXPECT_EQ(Pins(box), 1) << "the creator's handle";
  auto body = world->CreateDynamicBody(box, At(0, 0, 0));
  EXPECT_EQ(Pins(body), 1);
  EXPECT_EQ(Pins(box), 2) << "the body's copy of the shape";
  box->Destroy();
  // Destroy clears this wrapper's handle at once, even though the kit shape goes on inside the
  // body, so later calls through the wrapper no longer reach it.
  EXPECT_EQ(box->collisionPtr, nullptr);
  EXPECT_EQ(Pins(body), 1);
  EXPECT_EQ(Pins(box), 1) << "the shape stays named while the body uses it";
  body->Destroy();
  EXPECT_EQ(body->bodyPtr, nullptr);
  EXPECT_EQ(Pins(body), 0);
  EXPECT_EQ(Pins(box), 0);
}

// Every C++ reference to a body and its shape is dropped, so both objects are kept alive only by
// the kit's pins. Only the kit's own end of the body releases them.
TEST_F(BindingTest, ADroppedObjectLivesUntilTheKitLetsGo) {
  auto box = world->CreateBox(1, 1, 1);
  auto body = world->CreateDynamicBody(box, At(0, 0, 0));
  box->Destroy();
  // The raw handle is kept because body is reset below, and after that it is the only way left to
  // end the kit body.
  NewtonBody* handle = body->bodyPtr;
  std::weak_ptr<TNBody> body_seen = body;
  std::weak_ptr<TNCollision> box_seen = box;
  body.reset();
  box.reset();
  // Both references are gone at this point, so only the pins are keeping these objects.
  ASSERT_FALSE(body_seen.expired());
  ASSERT_FALSE(box_seen.expired());
  // The kit body's user data leads back to this same wrapper object, even though no C++ reference
  // to it is left.
  EXPECT_EQ(binding::glue_UserDataObject<TNBody>(NewtonBodyGetUserData(handle)),
            body_seen.lock().get());
  // A step alone does not release the pin: the body is still there afterwards.
  world->Update(1.0f / 30.0f);
  EXPECT_FALSE(body_seen.expired());
  // Ending the body through its kit handle, without the wrapper, still drops the body's pin and
  // with it the last pin on the box, so both objects end.
  NewtonDestroyBody(handle);
  EXPECT_TRUE(body_seen.expired());
  EXPECT_TRUE(box_seen.expired());
}

// Objects whose end is recorded, and that can be reached after their last reference is dropped.
struct Ends {
  // Names pushed by the destructors of the Recorded types, in the order the objects end.
  std::vector<std::string> order;
};

// A TNBody that records "body" when it ends. world_held lets a body keep its world alive, as the
// world test below needs.
struct RecordedBody : TNBody {
  explicit RecordedBody(Ends& e) : ends(e) {}
  ~RecordedBody() override { ends.order.push_back("body"); }
  Ends& ends;
  std::shared_ptr<TNWorld> world_held;
};

struct RecordedCollision : TNCollision {
  explicit RecordedCollision(Ends& e) : ends(e) {}
  ~RecordedCollision() override { ends.order.push_back("collision"); }
  Ends& ends;
};

struct RecordedWorld : TNWorld {
  explicit RecordedWorld(Ends& e) : ends(e) {}
  ~RecordedWorld() override { ends.order.push_back("world"); }
  Ends& ends;
};

// Destroy is called through a raw pointer after the last shared_ptr is gone, so the call drops the
// one pin the object itself depends on. The destructor is expected to run and record exactly one
// entry.
TEST_F(BindingTest, AnObjectLivesUntilItsOwnDestroyReturns) {
  Ends ends;
  // The trailing argument is the object that wraps the new kit shape: a RecordedCollision here, so
  // that its end is logged.
  auto box = world->CreateBox(1, 1, 1, 0, nullptr, std::make_shared<RecordedCollision>(ends));
  TNCollision* box_alone = box.get();
  box.reset();
  box_alone->Destroy();  // drops the last pin from inside the kit
  EXPECT_EQ(ends.order, std::vector<std::string>{"collision"});

  auto shape = world->CreateBox(1, 1, 1);
  // The shape keeps its creator's handle, so only the body's end is recorded, and "body" is
  // appended after the earlier "collision".
  auto body = world->CreateDynamicBody(shape, At(0, 0, 0), std::make_shared<RecordedBody>(ends));
  TNBody* body_alone = body.get();
  body.reset();
  body_alone->Destroy();
  EXPECT_EQ(ends.order, (std::vector<std::string>{"collision", "body"}));
}

// The world is held only by the body's world_held, and the body only by its kit pin. Destroying
// the world ends the body, which drops the world's last reference, so "body" must come before
// "world".
TEST(BindingWorld, AWorldHeldOnlyByItsBodiesLivesUntilItsDestroyReturns) {
  Ends ends;
  auto world = std::make_shared<RecordedWorld>(ends);
  // The kit world is made for this existing RecordedWorld and its handle stored in worldPtr, so
  // that the world's own end is recorded.
  world->worldPtr = binding::glue_TNWorld_Create(*world);
  auto shape = world->CreateBox(1, 1, 1);
  auto body = std::make_shared<RecordedBody>(ends);
  body->world_held = world;
  world->CreateDynamicBody(shape, At(0, 0, 0), body);
  TNWorld* world_alone = world.get();
  world.reset();
  body.reset();
  world_alone->Destroy();  // ends the body, which held the last reference to the world
  EXPECT_EQ(ends.order, (std::vector<std::string>{"body", "world"}));
}

// Bodies use kept_box, sphere and tree. No body uses cylinder, and sphere's creator handle is
// destroyed before stepping. After the world ends, every pin is expected gone and every handle
// null.
TEST_F(BindingTest, DestroyingTheWorldUnpinsEveryObjectAndTakesTheirHandles) {
  auto kept_box = world->CreateBox(1, 2, 3);  // its creator's handle is never destroyed
  auto sphere = world->CreateSphere(0.5f);
  auto cylinder = world->CreateCylinder(0.5f, 2);
  auto tree = world->CreateTreeCollision(0);
  const float quad[] = {-5, 0, -5, 5, 0, -5, 5, 0, 5};
  tree->BeginBuild();
  tree->AddFace(3, quad, 3 * sizeof(float), 0);
  tree->EndBuild(1);
  std::vector<std::shared_ptr<TNBody>> bodies;
  for (const auto& shape : std::vector<std::shared_ptr<TNCollision>>{kept_box, sphere, tree}) {
    // bodies.size() is read before each push, so the bodies stand at y = 0, 2 and 4.
    bodies.push_back(world->CreateDynamicBody(shape, At(0, 2.0f * float(bodies.size()), 0)));
    bodies.back()->SetMassProperties(1, shape);
  }
  sphere->Destroy();
  Run(3);

  world->Destroy();
  EXPECT_EQ(world->worldPtr, nullptr);
  for (const auto& body : bodies) {
    EXPECT_EQ(Pins(body), 0);
    EXPECT_EQ(body->bodyPtr, nullptr) << "a later call must not reach the freed body";
  }
  for (const auto& shape :
       std::vector<std::shared_ptr<TNCollision>>{kept_box, sphere, cylinder, tree}) {
    EXPECT_EQ(Pins(shape), 0);
    EXPECT_EQ(shape->collisionPtr, nullptr);
  }

  // Everything after the world's end is harmless: the handles are gone, not dangling.
  for (const auto& body : bodies) {
    // Each handle is null now, so these calls must do nothing. GetVelocity must still overwrite
    // the 9s so that their sum comes out as 0.
    body->SetVelocity(1, 2, 3, 0);
    float x = 9, y = 9, z = 9;
    body->GetVelocity(x, y, z);
    EXPECT_EQ(x + y + z, 0.0f);
    body->Destroy();
  }
  kept_box->Destroy();
  // Adding a face to a tree whose handle is gone, and destroying it, must not fail.
  tree->AddFace(3, quad, 3 * sizeof(float), 0);
  tree->Destroy();
}

// A second Destroy on the box, the body or the world finds a null handle and must not drop another
// pin. The box keeps 1 pin, the body's, until the body ends, and other is untouched.
TEST_F(BindingTest, DestroyTwiceDoesNothingTheSecondTime) {
  auto box = world->CreateBox(1, 1, 1);
  auto body = world->CreateDynamicBody(box, At(0, 0, 0));
  auto other = AddCube(1, 1, At(5, 0, 0));
  box->Destroy();
  box->Destroy();
  EXPECT_EQ(Pins(box), 1);
  body->Destroy();
  body->Destroy();
  EXPECT_EQ(Pins(body), 0);
  EXPECT_EQ(Pins(box), 0);
  EXPECT_EQ(world->GetBodyCount(), 1) << "the other body stays";
  EXPECT_EQ(Pins(other), 1);
  // Ending the world ends other, the only body left, so its pin drops to 0. The repeated call must
  // not fail.
  world->Destroy();
  world->Destroy();
  EXPECT_EQ(Pins(other), 0);
}

// Passing an existing body object to CreateDynamicBody gives it a second kit body and a second
// pin, and bodyPtr then names the newer one. Ending the first kit body must leave bodyPtr on the
// second and drop only one pin.
TEST_F(BindingTest, ABodyObjectGivenASecondKitBodyKeepsTheNewHandleWhenTheOldEnds) {
  auto box = world->CreateBox(1, 1, 1);
  auto body = world->CreateDynamicBody(box, At(0, 0, 0));
  NewtonBody* first = body->bodyPtr;
  world->CreateDynamicBody(box, At(3, 0, 0), body);
  NewtonBody* second = body->bodyPtr;
  EXPECT_EQ(Pins(body), 2);
  NewtonDestroyBody(first);
  EXPECT_EQ(body->bodyPtr, second);
  EXPECT_EQ(Pins(body), 1);
  body->Destroy();
  EXPECT_EQ(Pins(body), 0);
  EXPECT_EQ(world->GetBodyCount(), 0);
}

// Falls, and on request destroys its world or itself from its force callback, on the step thread.
struct DestroyingBody : TNBody {
  // Runs on the step thread inside Update. handle_kept records whether a Destroy asked for during
  // the step left the handle in place until the step ended.
  void OnForceAndTorque(float /*timestep*/, int /*threadIndex*/) override {
    // Moving out empties world_to_destroy, so the request runs only once. going may hold the
    // world's last reference, and it is released when going leaves this block.
    if (auto going = std::move(world_to_destroy)) {
      NewtonWorld* handle = going->worldPtr;
      going->Destroy();
      // True only if worldPtr is unchanged after Destroy was called in the middle of the step.
      handle_kept = handle != nullptr && going->worldPtr == handle;
    }
    if (destroy_itself) {
      destroy_itself = false;
      NewtonBody* handle = bodyPtr;
      Destroy();
      handle_kept = handle != nullptr && bodyPtr == handle;
    }
    // A downward force of 0.987 per unit of mass. It is still applied after a Destroy asked for in
    // this step, because the handle is expected to last until the step is done.
    float mass = 0, ixx = 0, iyy = 0, izz = 0;
    GetMassMatrix(mass, ixx, iyy, izz);
    SetForce(0, -0.987f * mass, 0, 1);
  }
  std::shared_ptr<TNWorld> world_to_destroy;
  bool destroy_itself = false;
  bool handle_kept = false;  // the handle lasted past the Destroy asked for in the step
};

// Counts the process's threads from the entries under /proc/self/task, one entry per thread on
// Linux.
int ThreadCount() {
  const std::filesystem::directory_iterator tasks("/proc/self/task");
  return int(std::distance(begin(tasks), end(tasks)));
}

// Each of 20 cycles builds a world of 50 bodies and has body 7 destroy the world from its force
// callback. Every handle and pin must then be gone. The thread count must end near where it began,
// so no cycle leaves its step thread behind.
TEST(BindingWorld, AWorldDestroyedFromAStepCallbackEndsWithItsThreadAndBodies) {
  const int threads_before = ThreadCount();
  for (int cycle = 0; cycle < 20; ++cycle) {
    auto world = TNWorld::Create();
    auto box = world->CreateBox(1, 1, 1);
    std::vector<std::shared_ptr<DestroyingBody>> bodies;
    for (int i = 0; i < 50; ++i) {
      bodies.push_back(std::make_shared<DestroyingBody>());
      world->CreateDynamicBody(box, At(2.0f * float(i), 0, 0), bodies.back());
      bodies.back()->SetMassProperties(1, box);
    }
    box->Destroy();
    // The test's own world reference stays alive, so the world object outlives the kit world; only
    // the kit side ends.
    bodies[7]->world_to_destroy = world;
    world->Update(1.0f / 30.0f);
    ASSERT_TRUE(bodies[7]->handle_kept) << "worldPtr lasts as long as the kit world";
    ASSERT_EQ(world->worldPtr, nullptr) << "the kit world has ended";
    for (const auto& body : bodies) {
      ASSERT_EQ(body->bodyPtr, nullptr);
      ASSERT_EQ(Pins(body), 0);
    }
    ASSERT_EQ(Pins(box), 0);
  }
  // A thread joined a moment ago may not have left the list yet.
  EXPECT_LE(ThreadCount(), threads_before + 1) << "every world's step thread has ended";
}

// The reference moved into the callback is the last one to the RecordedWorld. After the step the
// world must have ended and been recorded once, while the body, still held by the test, shows a
// null handle.
TEST(BindingWorld, AWorldLetGoByTheCallbackThatDestroysItEndsAfterItsObject) {
  Ends ends;
  auto world = std::make_shared<RecordedWorld>(ends);
  world->worldPtr = binding::glue_TNWorld_Create(*world);
  auto box = world->CreateBox(1, 1, 1);
  auto body = std::make_shared<DestroyingBody>();
  world->CreateDynamicBody(box, At(0, 0, 0), body);
  body->SetMassProperties(1, box);
  box->Destroy();
  TNWorld* world_alone = world.get();
  // From here the test holds only a raw pointer, and Update is called through it.
  body->world_to_destroy = std::move(world);  // the body's callback holds the last reference
  world_alone->Update(1.0f / 30.0f);
  EXPECT_EQ(ends.order, std::vector<std::string>{"world"});
  EXPECT_EQ(body->bodyPtr, nullptr) << "the kit world went once the step was done";
  EXPECT_EQ(Pins(body), 0);
}

// The lower cube destroys itself from its own force callback. Its handle must last until the step
// ends, and after that the body is gone and the unsupported upper cube falls to the ground.
TEST_F(BindingTest, ABodyDestroyedFromItsStepCallbackLeavesTheWorldWhenTheStepIsDone) {
  // The ground has mass 0. The lower cube, of edge 2 at y = -9, spans -10 to -8 and so stands on
  // the ground; the upper cube, of edge 1 at -7.5, rests on it at -8.
  AddCube(20, 0, At(0, -20, 0));  // the ground, its top at y = -10
  auto lower = AddCube(2, 1, At(0, -9, 0), std::make_shared<DestroyingBody>());
  auto upper = AddCube(1, 1, At(0, -7.5f, 0), std::make_shared<DestroyingBody>());
  Run(15);
  TNMatrix m;
  upper->GetMatrix(m);
  ASSERT_NEAR(m.positY, -7.5f, 0.05f) << "resting on the lower cube";

  // The cast is valid because lower was made from a DestroyingBody.
  auto& going = static_cast<DestroyingBody&>(*lower);
  going.destroy_itself = true;
  world->Update(1.0f / 30.0f);
  EXPECT_TRUE(going.handle_kept) << "bodyPtr lasts as long as the kit body";
  EXPECT_EQ(lower->bodyPtr, nullptr) << "the kit body has ended";
  EXPECT_EQ(Pins(lower), 0);
  // The ground and the upper cube remain.
  EXPECT_EQ(world->GetBodyCount(), 2);

  Run(120);  // two metres at 0.987 m/s² take two seconds
  upper->GetMatrix(m);
  EXPECT_NEAR(m.positY, -9.5f, 0.05f) << "the upper cube fell to the ground";
}

// The first StartBinding call reports that it started and a second returns false. StartRuntime
// also returns false, because the binding has already started it.
TEST(BindingStart, StartsOnceAndStartsTheRuntime) {
  EXPECT_TRUE(binding::StartBinding());
  EXPECT_FALSE(binding::StartBinding());
  EXPECT_FALSE(framework::StartRuntime()) << "already started by the binding";
}

}  // namespace
}  // namespace bindingtest
