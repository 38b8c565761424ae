// Small helpers for driving the physics kit in tests.
#pragma once

#include <array>

#include <gtest/gtest.h>

#include "physics/newton.h"

namespace kittest {

// The top face of the ground slab the kit tests drop bodies on.
inline constexpr float kGroundTop = -9.5f;

using Matrix = std::array<float, 16>;

inline Matrix Translation(float x, float y, float z) {
  return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
}

// The demo's gravity: a force of 0.987 times the mass, downwards.
inline void DemoGravity(NewtonBody* body, float /*timestep*/, int /*threadIndex*/) {
  float mass = 0, ixx = 0, iyy = 0, izz = 0;
  NewtonBodyGetMassMatrix(body, &mass, &ixx, &iyy, &izz);
  const float force[4] = {0, -0.987f * mass, 0, 1};
  NewtonBodySetForce(body, force);
}

inline std::array<float, 4> Velocity(const NewtonBody* body) {
  std::array<float, 4> v{};
  NewtonBodyGetVelocity(body, v.data());
  return v;
}

inline Matrix MatrixOf(const NewtonBody* body) {
  Matrix m{};
  NewtonBodyGetMatrix(body, m.data());
  return m;
}

class KitTest : public ::testing::Test {
 protected:
  void TearDown() override { NewtonDestroy(world); }

  // A box body; mass 0 leaves it static. The collision handle is destroyed once the body has it.
  NewtonBody* AddBox(float dx, float dy, float dz, float mass, const Matrix& matrix) {
    NewtonCollision* box = NewtonCreateBox(world, dx, dy, dz, 0, nullptr);
    NewtonBody* body = NewtonCreateDynamicBody(world, box, matrix.data());
    NewtonBodySetMassProperties(body, mass, box);
    NewtonDestroyCollision(box);
    return body;
  }

  // The demo's ground: 100 x 1 x 100, its top at y = -9.5.
  NewtonBody* AddGround() { return AddBox(100, 1, 100, 0, Translation(0, -10, 0)); }

  void Run(int updates, float timestep = 1.0f / 30.0f) {
    for (int i = 0; i < updates; ++i) {
      NewtonUpdate(world, timestep);
    }
  }

  NewtonWorld* world = NewtonCreate();
};

}  // namespace kittest
