// A binding world per test, and boxes placed in it.
#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "demo/binding/binding.h"
#include "framework/runtime.h"

namespace bindingtest {

using binding::TNBody;
using binding::TNCollision;
using binding::TNMatrix;
using binding::TNWorld;

inline TNMatrix At(float x, float y, float z) {
  TNMatrix m = TNMatrix::GetIdentityMatrix();
  m.positX = x;
  m.positY = y;
  m.positZ = z;
  return m;
}

// How often the kit names an object.
inline int Pins(const std::shared_ptr<TNBody>& body) { return framework::PinCount(body.get()); }
inline int Pins(const std::shared_ptr<TNCollision>& collision) {
  return framework::PinCount(collision.get());
}

class BindingTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(world->worldPtr, nullptr); }
  void TearDown() override { world->Destroy(); }

  // A cube of the given edge; mass 0 leaves it static. Its collision handle is destroyed.
  std::shared_ptr<TNBody> AddCube(float edge, float mass, const TNMatrix& matrix,
                                  std::shared_ptr<TNBody> body = nullptr) {
    auto box = world->CreateBox(edge, edge, edge);
    body = world->CreateDynamicBody(box, matrix, std::move(body));
    body->SetMassProperties(mass, box);
    box->Destroy();
    return body;
  }

  void Run(int updates) {
    for (int i = 0; i < updates; ++i) world->Update(1.0f / 30.0f);
  }

  std::shared_ptr<TNWorld> world = TNWorld::Create();
};

}  // namespace bindingtest
