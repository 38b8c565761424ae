// A runtime error raised in a kit callback reaches the caller of Update or RayCast once the kit
// call has returned; it never unwinds through the kit or its step thread.
#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "binding_fixture.h"
#include "demo/binding/glue.h"

namespace bindingtest {
namespace {

using binding::TNRayCastDelegate;

// Falls under the demo's gravity; counts its calls; raises in the chosen callback while asked to.
struct FallingBody : TNBody {
  // Counts every call, including a failing one, before raising, so the tests can see how far a
  // step got.
  void OnForceAndTorque(float /*timestep*/, int /*threadIndex*/) override {
    ++force_calls;
    if (fail_force) throw framework::RuntimeError("force failed");
    float mass = 0, ixx = 0, iyy = 0, izz = 0;
    GetMassMatrix(mass, ixx, iyy, izz);
    // The downward force scales with the body's mass, so the body falls.
    SetForce(0, -0.987f * mass, 0, 1);
  }
  void OnTransform(const float* /*matrix*/, int /*threadIndex*/) override {
    ++transform_calls;
    // Raises a standard-library error rather than a framework one, so errors of any type are
    // checked to reach the caller.
    if (fail_transform) throw std::logic_error("transform failed");
  }
  // Reads the body's current height from its matrix.
  float Y() const {
    TNMatrix m;
    GetMatrix(m);
    return m.positY;
  }
  // Atomic because callbacks carry a thread index and can run on the kit's step threads while the
  // test reads the counts.
  std::atomic<int> force_calls{0};
  std::atomic<int> transform_calls{0};
  bool fail_force = false;
  bool fail_transform = false;
};

class CallbackErrorTest : public BindingTest {
 protected:
  // Passing the FallingBody to AddCube makes the kit build on it, so its overrides get the
  // callbacks; it starts at height 10.
  std::shared_ptr<FallingBody> AddFalling(float x) {
    auto body = std::make_shared<FallingBody>();
    AddCube(1, 1, At(x, 10, 0), body);
    return body;
  }

  // Runs one update that must raise; gives the error's text.
  template <class Error>
  std::string UpdateRaising() {
    // The error must come out of Update itself, and catching it by the given type also checks its
    // class.
    try {
      world->Update(1.0f / 30.0f);
    } catch (const Error& error) {
      return error.what();
    }
    // Reached only when Update returned normally.
    ADD_FAILURE() << "Update raised nothing";
    return "";
  }
};

TEST_F(CallbackErrorTest, TheNullFunctionRaisesOnceTheStepHasFinished) {
  auto plain = AddCube(1, 1, At(-5, 10, 0));
  std::vector<std::shared_ptr<FallingBody>> others = {AddFalling(0), AddFalling(5)};
  // A null callback on one body makes the step raise NullFunctionError, but only after the other
  // bodies have finished.
  plain->SetForceAndTorqueCallback(nullptr);
  EXPECT_EQ(UpdateRaising<framework::NullFunctionError>(),
            "Attempt to call uninitialized function pointer");
  for (const auto& other : others) {
    EXPECT_EQ(other->transform_calls.load(), 1) << "the step went on to its end";
    // The other bodies fell below their starting height of 10.
    EXPECT_LT(other->Y(), 10.0f);
  }

  // With the force callback restored, the null transform callback is the one left to raise on the
  // next update.
  plain->SetForceAndTorqueCallback([](TNBody&, float, int) {});
  plain->SetTransformCallback(nullptr);
  EXPECT_EQ(UpdateRaising<framework::NullFunctionError>(),
            "Attempt to call uninitialized function pointer");
  plain->SetTransformCallback([](TNBody&, const float*, int) {});
  world->Update(1.0f / 30.0f);  // nothing left to raise
  // Three updates have run, and each one called every other body's transform callback once.
  for (const auto& other : others) EXPECT_EQ(other->transform_calls.load(), 3);
}

TEST_F(CallbackErrorTest, AThrowingOverrideRaisesItsOwnErrorAndOnlyTheFirst) {
  std::vector<std::shared_ptr<FallingBody>> bodies = {AddFalling(0), AddFalling(5), AddFalling(10)};
  bodies[0]->fail_force = true;
  bodies[1]->fail_transform = true;
  bodies[2]->fail_transform = true;
  // Three errors arise in one step, and only the first reaches the caller.
  const std::string first = UpdateRaising<std::exception>();
  EXPECT_EQ(first, "force failed") << "force callbacks run before any transform";
  // Every body's transform callback still ran once, including those that raised.
  for (const auto& body : bodies) EXPECT_EQ(body->transform_calls.load(), 1);
  EXPECT_LT(bodies[2]->Y(), 10.0f) << "the failing callbacks did not stop the others' step";

  bodies[0]->fail_force = false;
  // With the force error gone, the first transform error is the one raised.
  EXPECT_EQ(UpdateRaising<std::logic_error>(), "transform failed");
  bodies[1]->fail_transform = bodies[2]->fail_transform = false;
  EXPECT_NO_THROW(world->Update(1.0f / 30.0f)) << "the later errors of a step were not kept";
  for (const auto& body : bodies) EXPECT_EQ(body->transform_calls.load(), 3);
}

// Lets every hit through and returns 1 from the filter unless asked to raise.
struct FailingDelegate : TNRayCastDelegate {
  int OnPreFilter(const std::shared_ptr<TNBody>&, const std::shared_ptr<TNCollision>&) override {
    ++prefilter_calls;
    if (fail_prefilter) throw framework::RuntimeError("prefilter failed");
    return 1;
  }
  float OnFilter(const std::shared_ptr<TNBody>&, const std::shared_ptr<TNCollision>&, const float*,
                 const float*, float) override {
    ++filter_calls;
    if (fail_filter) throw framework::RuntimeError("filter failed");
    return 1;
  }
  int prefilter_calls = 0;
  int filter_calls = 0;
  bool fail_prefilter = false;
  bool fail_filter = false;
};

TEST_F(CallbackErrorTest, AnErrorInARayCastCallbackStopsTheRayAndRaisesAfterIt) {
  // Three static cubes lie on the ray from x 0 to 20.
  for (float x : {5.0f, 10.0f, 15.0f}) AddCube(1, 0, At(x, 0, 0));
  struct Case {
    const char* name;
    int prefilter;
    bool fail_prefilter, fail_filter;
    const char* message;
  };
  const Case cases[] = {
      {"filter", 0, false, true, "filter failed"},
      {"prefilter", 1, true, false, "prefilter failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto delegate = std::make_shared<FailingDelegate>();
    delegate->prefilter = c.prefilter;
    delegate->fail_prefilter = c.fail_prefilter;
    delegate->fail_filter = c.fail_filter;
    try {
      world->RayCast(0, 0, 0, 20, 0, 0, delegate);
      ADD_FAILURE() << "RayCast raised nothing";
    } catch (const framework::RuntimeError& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
    EXPECT_EQ(delegate->prefilter_calls + delegate->filter_calls, 1)
        << "no callback runs after the failing one";
    delegate->fail_prefilter = delegate->fail_filter = false;
    delegate->prefilter_calls = delegate->filter_calls = 0;
    // With its flags cleared, the same delegate runs the whole ray and filters all three cubes.
    EXPECT_NO_THROW(world->RayCast(0, 0, 0, 20, 0, 0, delegate));
    EXPECT_EQ(delegate->filter_calls, 3);
  }
}

TEST_F(CallbackErrorTest, ANullDelegateInTheKitsCallbackRaisesTheNullObjectError) {
  AddCube(1, 0, At(5, 0, 0));
  AddCube(1, 0, At(10, 0, 0));
  // Calling the glue directly with a null delegate leaves the kit's callback with no delegate,
  // which raises NullObjectError.
  EXPECT_THROW(binding::glue_TNWorld_RayCast(world->worldPtr, 0, 0, 0, 20, 0, 0,
                                             TNRayCastDelegate::_filterCallback, nullptr,
                                             TNRayCastDelegate::_prefilterCallback, 0),
               framework::NullObjectError);
  auto delegate = std::make_shared<FailingDelegate>();
  EXPECT_NO_THROW(world->RayCast(0, 0, 0, 20, 0, 0, delegate));
  // Two cubes lie on the ray, so the filter runs twice.
  EXPECT_EQ(delegate->filter_calls, 2);
}

}  // namespace
}  // namespace bindingtest
