// Bodies in a stepping world: default and overridden callbacks, functions, forwarders.
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <thread>
#include <typeinfo>

#include <gtest/gtest.h>

#include "binding_fixture.h"
#include "demo/binding/glue.h"

namespace bindingtest {
namespace {

// A TNBody with no overridden force callback gets no gravity. After 60 steps it must sit exactly
// where it started, with zero velocity, clear of the ground below it.
TEST_F(BindingTest, APlainBodyFeelsNoForceAndStaysAtRest) {
  auto ground = AddCube(20, 0, At(0, -10.5f, 0));
  auto body = AddCube(1, 1, At(1, 2, 3));
  const auto& made = *body;
  // Without a wrapper object passed in, AddCube makes a plain TNBody.
  EXPECT_EQ(typeid(made), typeid(TNBody));
  Run(60);
  TNMatrix m;
  body->GetMatrix(m);
  EXPECT_EQ(m.positX, 1.0f);
  EXPECT_EQ(m.positY, 2.0f);
  EXPECT_EQ(m.positZ, 3.0f);
  // Starting the values at 9 checks that GetVelocity writes every component.
  float vx = 9, vy = 9, vz = 9;
  body->GetVelocity(vx, vy, vz);
  EXPECT_EQ(vx, 0.0f);
  EXPECT_EQ(vy, 0.0f);
  EXPECT_EQ(vz, 0.0f);
}

// Records where and when the kit calls it; each call takes a while, so that a caller that did not
// wait for the step would see calls still running.
struct WatchedBody : TNBody {
  // A downward force of 0.987 per unit of mass, so every body gets the same acceleration whatever
  // its mass.
  void OnForceAndTorque(float /*timestep*/, int /*threadIndex*/) override {
    Enter();
    float mass = 0, ixx = 0, iyy = 0, izz = 0;
    GetMassMatrix(mass, ixx, iyy, izz);
    SetForce(0, -0.987f * mass, 0, 1);
    force_calls++;
    Leave();
  }
  void OnTransform(const float* matrix, int /*threadIndex*/) override {
    Enter();
    // Element 13 of the 16 floats is positY, as the FromFloats layout below shows.
    last_y = matrix[13];
    transform_calls++;
    Leave();
  }
  // Marks the call as running, flags it if it runs on the test's thread, then sleeps 300 µs so
  // that a call overlapping the caller would still be seen running.
  void Enter() {
    running++;
    if (std::this_thread::get_id() == main_thread) on_main_thread = true;
    std::this_thread::sleep_for(std::chrono::microseconds(300));
  }
  void Leave() { running--; }

  // Set at construction, which happens on the test's thread.
  std::thread::id main_thread = std::this_thread::get_id();
  std::atomic<int> running{0};
  std::atomic<int> force_calls{0};
  std::atomic<int> transform_calls{0};
  std::atomic<bool> on_main_thread{false};
  float last_y = 0;
};

// Eight bodies of mass 0.1 to 0.8, 3 apart and 10 high. After each Update no callback may still be
// running, transforms must equal the number of updates, force calls must be at least that, and
// none may run on the test's thread.
TEST_F(BindingTest, OverridesRunOffTheCallingThreadAndHaveReturnedWhenUpdateReturns) {
  std::vector<std::shared_ptr<WatchedBody>> bodies;
  for (int i = 0; i < 8; ++i) {
    bodies.push_back(std::make_shared<WatchedBody>());
    AddCube(1, 0.1f + 0.1f * float(i), At(3.0f * float(i), 10, 0), bodies.back());
  }
  for (int update = 1; update <= 3; ++update) {
    world->Update(1.0f / 30.0f);
    for (const auto& body : bodies) {
      EXPECT_EQ(body->running.load(), 0);
      // At least, not exactly, because a step may be split into parts, each of which calls the
      // force callback.
      EXPECT_GE(body->force_calls.load(), update);
      EXPECT_EQ(body->transform_calls.load(), update);
      EXPECT_FALSE(body->on_main_thread.load());
    }
  }
  const int forces = bodies[0]->force_calls.load();
  // Waits 20 ms to catch any call that arrives after Update returned.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(bodies[0]->force_calls.load(), forces) << "no call comes after Update returned";
  // The override's gravity acts alike on light and heavy bodies, and the matrix handed over is
  // the body's own.
  TNMatrix m;
  bodies[0]->GetMatrix(m);
  EXPECT_EQ(bodies[0]->last_y, m.positY);
  EXPECT_LT(m.positY, 10.0f);
  TNMatrix heavy;
  bodies[7]->GetMatrix(heavy);
  // The lightest body, of mass 0.1, and the heaviest, of mass 0.8, fell the same distance.
  EXPECT_NEAR(heavy.positY, m.positY, 1e-4f);
}

// Functions set for the force and transform callbacks are called in place of the WatchedBody
// overrides, and each is handed the body object itself.
TEST_F(BindingTest, AssignedFunctionsReplaceTheMethods) {
  auto body = AddCube(1, 2, At(0, 10, 0), std::make_shared<WatchedBody>());
  int force_calls = 0;
  TNBody* seen = nullptr;
  body->SetForceAndTorqueCallback([&](TNBody& b, float timestep, int threadIndex) {
    seen = &b;
    EXPECT_GT(timestep, 0.0f);
    EXPECT_EQ(threadIndex, 0);
    // An upward force of 6 on a mass of 2 makes the body rise above its starting height of 10.
    b.SetForce(0, 2 * 3.0f, 0, 1);  // up, for a mass of 2
    ++force_calls;
  });
  std::array<float, 16> handed{};
  body->SetTransformCallback([&](TNBody& /*b*/, const float* matrix, int) {
    std::copy(matrix, matrix + 16, handed.begin());
  });
  world->Update(1.0f / 30.0f);
  EXPECT_EQ(seen, body.get());
  EXPECT_GE(force_calls, 1);
  auto& watched = static_cast<WatchedBody&>(*body);
  EXPECT_EQ(watched.force_calls.load(), 0) << "the override is no longer called";
  EXPECT_EQ(watched.transform_calls.load(), 0);
  TNMatrix m;
  body->GetMatrix(m);
  // The transform function was handed the same 16 floats that GetMatrix reports after the step.
  EXPECT_EQ(handed, m.ToFloats());
  EXPECT_GT(m.positY, 10.0f);
}

// Each setter and getter pair must give back (0.25, 0.5, 0.75) with no component swapped.
TEST_F(BindingTest, ForwardersPassVectorsInTheKitsOrder) {
  auto box = world->CreateBox(2, 4, 6);
  auto body = world->CreateDynamicBody(box, At(1, 2, 3));
  body->SetMassProperties(2, box);
  struct Case {
    const char* name;
    std::function<void(TNBody&, float, float, float)> set;
    std::function<void(const TNBody&, float&, float&, float&)> get;
  };
  const Case cases[] = {
      {"velocity", [](TNBody& b, float x, float y, float z) { b.SetVelocity(x, y, z, 0); },
       [](const TNBody& b, float& x, float& y, float& z) { b.GetVelocity(x, y, z); }},
      {"omega", [](TNBody& b, float x, float y, float z) { b.SetOmega(x, y, z, 0); },
       [](const TNBody& b, float& x, float& y, float& z) { b.GetOmega(x, y, z); }},
      {"force", [](TNBody& b, float x, float y, float z) { b.SetForce(x, y, z, 1); },
       [](const TNBody& b, float& x, float& y, float& z) { b.GetForce(x, y, z); }},
      {"torque", [](TNBody& b, float x, float y, float z) { b.SetTorque(x, y, z, 0); },
       [](const TNBody& b, float& x, float& y, float& z) { b.GetTorque(x, y, z); }},
      {"force accumulated", [](TNBody& b, float x, float y, float z) { b.SetForce(x, y, z, 1); },
       [](const TNBody& b, float& x, float& y, float& z) { b.GetForceAcc(x, y, z); }},
      {"torque accumulated", [](TNBody& b, float x, float y, float z) { b.SetTorque(x, y, z, 0); },
       [](const TNBody& b, float& x, float& y, float& z) { b.GetTorqueAcc(x, y, z); }},
      {"angular damping",
       [](TNBody& b, float x, float y, float z) { b.SetAngularDampling(x, y, z); },
       [](const TNBody& b, float& x, float& y, float& z) { b.GetAngularDampling(x, y, z); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.set(*body, 0.25f, 0.5f, 0.75f);
    float x = 0, y = 0, z = 0;
    c.get(*body, x, y, z);
    EXPECT_FLOAT_EQ(x, 0.25f);
    EXPECT_FLOAT_EQ(y, 0.5f);
    EXPECT_FLOAT_EQ(z, 0.75f);
  }

  float mass = 0, ixx = 0, iyy = 0, izz = 0;
  body->GetMassMatrix(mass, ixx, iyy, izz);
  EXPECT_FLOAT_EQ(mass, 2);
  // For a 2 × 4 × 6 box, the moment about x comes from the edges 4 and 6 and is the largest; the
  // moment about z comes from 2 and 4 and is the smallest.
  EXPECT_GT(ixx, iyy) << "x lies across the two longest edges";
  EXPECT_GT(iyy, izz);
  body->GetInvMass(mass, ixx, iyy, izz);
  // The inverse of a mass of 2 is 0.5.
  EXPECT_FLOAT_EQ(mass, 0.5f);

  float q0 = 0, q1 = 9, q2 = 9, q3 = 9;
  body->GetRotation(q0, q1, q2, q3);
  // No rotation reads as (1, 0, 0, 0), with w first.
  EXPECT_FLOAT_EQ(q0, 1) << "w first";
  EXPECT_EQ(q1 + q2 + q3, 0.0f);

  float x0 = 0, y0 = 0, z0 = 0, x1 = 0, y1 = 0, z1 = 0;
  // The 2 × 4 × 6 box centred at (1, 2, 3) spans 0 to 2, 0 to 4 and 0 to 6.
  body->NewtonBodyGetAABB(x0, y0, z0, x1, y1, z1);
  EXPECT_NEAR(x0, 0, 0.1f);
  EXPECT_NEAR(y0, 0, 0.1f);
  EXPECT_NEAR(z0, 0, 0.1f);
  EXPECT_NEAR(x1, 2, 0.1f);
  EXPECT_NEAR(y1, 4, 0.1f);
  EXPECT_NEAR(z1, 6, 0.1f);

  // A quarter turn about the front axis: up becomes (0, 0, 1) and right becomes (0, -1, 0).
  TNMatrix turned = At(4, 5, 6);
  turned.upY = turned.rightZ = 0;
  turned.upZ = 1;
  turned.rightY = -1;
  body->SetMatrix(turned);
  TNMatrix read;
  body->GetMatrix(read);
  EXPECT_EQ(read.ToFloats(), turned.ToFloats());
  TNMatrix inertia;
  body->GetInertiaMatrix(inertia);
  TNMatrix inverse;
  body->GetInvInertiaMatrix(inverse);
  // The first diagonal element of the inertia matrix times that of its inverse gives 1.
  EXPECT_NEAR(inertia.frontX * inverse.frontX, 1, 1e-4f);
  EXPECT_EQ(inertia.positW, 1.0f);
}

// ToFloats lays out the front, up, right and posit rows four floats each, so frontW is 3, upX is
// 4, rightZ is 10 and positX is 12.
TEST(BindingMatrix, NewIsAllZerosAndTheIdentityHasOnesOnTheDiagonal) {
  const TNMatrix zero;
  for (float f : zero.ToFloats()) EXPECT_EQ(f, 0.0f);
  const TNMatrix::Floats identity = TNMatrix::GetIdentityMatrix().ToFloats();
  // The diagonal indices 0, 5, 10 and 15 are the ones where i % 5 == 0.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(identity[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
  TNMatrix::Floats numbered{};
  for (int i = 0; i < 16; ++i) numbered[i] = float(i);
  const TNMatrix m = TNMatrix::FromFloats(numbered.data());
  EXPECT_EQ(m.frontW, 3.0f);
  EXPECT_EQ(m.upX, 4.0f);
  EXPECT_EQ(m.rightZ, 10.0f);
  EXPECT_EQ(m.positX, 12.0f);
  EXPECT_EQ(m.ToFloats(), numbered);
}

// Builds the rotation from known angles. GetEulerAngles must return them in radians, must match
// both of NewtonGetEulerAngle's solutions exactly, and its second solution must differ from the
// first.
TEST(BindingMatrix, EulerAnglesGiveBothSolutionsInRadians) {
  const float pitch = 0.3f, yaw = 0.4f, roll = 0.5f;
  // Rx(pitch) Ry(yaw) Rz(roll), rows as the kit reads them.
  const float cp = std::cos(pitch), sp = std::sin(pitch), cy = std::cos(yaw), sy = std::sin(yaw);
  const float cr = std::cos(roll), sr = std::sin(roll);
  TNMatrix m = TNMatrix::GetIdentityMatrix();
  m.frontX = cy * cr, m.frontY = cy * sr, m.frontZ = -sy;
  m.upX = sp * sy * cr - cp * sr, m.upY = sp * sy * sr + cp * cr, m.upZ = sp * cy;
  m.rightX = cp * sy * cr + sp * sr, m.rightY = cp * sy * sr - sp * cr, m.rightZ = cp * cy;
  float out[6] = {};
  m.GetEulerAngles(out[0], out[1], out[2], out[3], out[4], out[5]);
  float first[4] = {}, second[4] = {};
  const TNMatrix::Floats floats = m.ToFloats();
  NewtonGetEulerAngle(floats.data(), first, second);
  EXPECT_NEAR(out[0], pitch, 1e-4f);
  EXPECT_NEAR(out[1], yaw, 1e-4f);
  EXPECT_NEAR(out[2], roll, 1e-4f);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(out[i], first[i]);
    EXPECT_EQ(out[3 + i], second[i]);
  }
  // The second solution's yaw lies more than 1 radian away from the yaw used.
  EXPECT_GT(std::fabs(out[4] - yaw), 1.0f) << "the second solution is the other one";
}

// One 20 × 20 quad at y = 0 makes the floor. A cube of edge 1 dropped from y = 2 must settle with
// its centre at 0.5, and the floor must stay at 0. The tree's own handle is destroyed once the
// floor body holds it.
TEST_F(BindingTest, ATreeCollisionBuiltFaceByFaceHoldsACube) {
  auto tree = world->CreateTreeCollision(0);
  const auto& made = *tree;
  EXPECT_EQ(typeid(made), typeid(binding::TNTreeCollision));
  const float quads[] = {-10, 0, -10, -10, 0, 10, 10, 0, 10, 10, 0, -10};
  tree->BeginBuild();
  // Four vertices, each three floats apart in bytes.
  tree->AddFace(4, quads, 3 * sizeof(float), 0);
  tree->EndBuild(1);
  auto floor = world->CreateDynamicBody(tree, At(0, 0, 0));
  tree->Destroy();
  auto cube = AddCube(1, 1, At(0, 2, 0), std::make_shared<WatchedBody>());
  Run(90);
  TNMatrix m;
  cube->GetMatrix(m);
  EXPECT_NEAR(m.positY, 0.5f, 0.05f);
  floor->GetMatrix(m);
  EXPECT_EQ(m.positY, 0.0f);
}

// With a minimum frame rate of 120, a 1/30 s step runs in four parts, so the force callback is
// called four times.
TEST_F(BindingTest, WorldSettingsReachTheKit) {
  world->SetFrictionModel(1);
  world->SetMinimumFrameRate(120);
  world->SetContactMergeTolerance(0.01f);
  auto ground = AddCube(20, 0, At(0, -10, 0));
  auto cube = AddCube(1, 1, At(0, 0.5f, 0), std::make_shared<WatchedBody>());
  auto& watched = static_cast<WatchedBody&>(*cube);
  world->Update(1.0f / 30.0f);
  EXPECT_EQ(watched.force_calls.load(), 4) << "a 1/30 s step in parts of at most 1/120 s";
  Run(30);
  EXPECT_EQ(world->GetBodyCount(), 2);
  // The cube's contact with the ground counts as one constraint.
  EXPECT_EQ(world->GetConstraintCount(), 1) << "the cube lies on the ground";
  world->InvalidateCache();
  world->Update(1.0f / 30.0f);
  TNMatrix m;
  cube->GetMatrix(m);
  EXPECT_NEAR(m.positY, 0.5f, 0.05f);
}

// Each misuse passes a null object, either through the wrappers or straight to the glue functions,
// and must throw NullObjectError. No body may be made, and the box keeps only its creator's pin
// and the body's.
TEST_F(BindingTest, NullObjectArgumentsRaiseTheNullObjectError) {
  auto box = world->CreateBox(1, 1, 1);
  auto body = world->CreateDynamicBody(box, At(0, 0, 0));
  const std::function<void()> misuses[] = {
      [&] { world->CreateDynamicBody(nullptr, At(0, 0, 0)); },
      [&] { body->SetMassProperties(1, nullptr); },
      [&] { world->RayCast(0, 0, 0, 1, 0, 0, nullptr); },
      [&] {
        binding::glue_TNWorld_CreateDynamicBody(nullptr, world->worldPtr, box->collisionPtr,
                                                At(0, 0, 0).ToFloats().data());
      },
      [&] { binding::glue_TNWorld_CreateBox(nullptr, world->worldPtr, 1, 1, 1, 0, nullptr); },
  };
  for (const auto& misuse : misuses) {
    EXPECT_THROW(misuse(), framework::NullObjectError);
  }
  EXPECT_EQ(world->GetBodyCount(), 1) << "no body made by a refused call";
  EXPECT_EQ(Pins(box), 2);
}

// A TNWorld built directly has no kit world. Shapes and bodies come back with null handles and no
// pins, and stepping, counting and Destroy do nothing.
TEST(BindingWorld, WithoutAKitWorldEveryOperationIsHarmless) {
  TNWorld world;  // never created in the kit
  auto box = world.CreateBox(1, 1, 1);
  EXPECT_EQ(box->collisionPtr, nullptr);
  EXPECT_EQ(Pins(box), 0) << "no kit object, no pin";
  auto body = world.CreateDynamicBody(box, At(0, 0, 0));
  EXPECT_EQ(body->bodyPtr, nullptr);
  EXPECT_EQ(Pins(body), 0);
  world.Update(1.0f / 30.0f);
  EXPECT_EQ(world.GetBodyCount(), 0);
  world.Destroy();
}

}  // namespace
}  // namespace bindingtest
