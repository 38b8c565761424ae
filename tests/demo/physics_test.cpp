#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "api/commands.h"
#include "demo/cube_demo.h"
#include "demo_fixture.h"

namespace {

using demotest::DemoTest;

constexpr int kFramesPerSecond = 30;

float MatrixY(const api::TMesh& mesh) { return mesh.mat->grid()[13]; }

// A cube of the given size high above the ground, out of everything's way.
std::shared_ptr<cubedemo::TNewtonCube> LoneCube(const std::shared_ptr<binding::TNWorld>& world,
                                                float size, float x) {
  auto mesh = api::CreateCube();
  api::ScaleMesh(mesh, size, size, size);
  api::MoveEntity(mesh, x, 200, 0);
  return cubedemo::TNewtonCube::New(world, mesh, size);
}

// The force scales with the mass, so a light cube and a heavy one fall alike: 0.987 t^2 / 2.
TEST_F(DemoTest, CubesFallAtTheDemosGravityWhateverTheirMass) {
  const float sizes[] = {0.1f, 0.55f, 1.0f};
  std::shared_ptr<cubedemo::TNewtonCube> cubes[3];
  for (int i = 0; i < 3; ++i) cubes[i] = LoneCube(world, sizes[i], 100.0f + 10 * i);
  for (int i = 0; i < kFramesPerSecond; ++i) cubedemo::StepPhysics(*state);
  const float expected = 0.987f / 2;
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(sizes[i]);
    const api::TMesh& mesh = *cubes[i]->mesh;
    EXPECT_NEAR(200 - MatrixY(mesh), expected, expected / 10);
    // The kit writes the engine matrix alone: the entity's own position stays.
    EXPECT_FLOAT_EQ(cubes[i]->mesh->EntityY(), 200);
    float vx = 0, vy = 0, vz = 0;
    cubes[i]->GetVelocity(vx, vy, vz);
    EXPECT_NEAR(vy, -0.987f, 0.0987f);
  }
}

TEST_F(DemoTest, TheGroundNeverMoves) {
  const auto grid = state->ground->mesh->mat->grid();
  const std::vector<float> start(grid.begin(), grid.end());
  for (int i = 0; i < 3 * kFramesPerSecond; ++i) cubedemo::StepPhysics(*state);
  const auto now = state->ground->mesh->mat->grid();
  EXPECT_TRUE(std::equal(start.begin(), start.end(), now.begin()));
  EXPECT_FLOAT_EQ(now[13], -10);
  binding::TNMatrix body;
  state->ground->GetMatrix(body);
  EXPECT_FLOAT_EQ(body.positY, -10);
}

// A cube whose mesh the program freed goes on in the kit without writing anywhere.
TEST_F(DemoTest, ABodyOutlivingItsMeshWritesNothing) {
  auto cube = LoneCube(world, 0.5f, 0);
  api::FreeEntity(cube->mesh);
  for (int i = 0; i < 10; ++i) cubedemo::StepPhysics(*state);
  binding::TNMatrix body;
  cube->GetMatrix(body);
  EXPECT_LT(body.positY, 200);
}

// The lowest corner of a cube's box, from its body matrix: the rows are its axes.
float LowestCorner(const cubedemo::TNewtonCube& cube, float half) {
  binding::TNMatrix m;
  cube.GetMatrix(m);
  return m.positY - half * (std::abs(m.frontY) + std::abs(m.upY) + std::abs(m.rightY));
}

TEST_F(DemoTest, AfterThirtySecondsEveryCubeRestsOnTheGround) {
  for (int i = 0; i < 30 * kFramesPerSecond; ++i) cubedemo::StepPhysics(*state);
  const float ground_top = -9.5f;
  int index = 0;
  for (const auto& cube : state->cubes) {
    SCOPED_TRACE(index++);
    float vx = 0, vy = 0, vz = 0;
    cube->GetVelocity(vx, vy, vz);
    EXPECT_LT(std::sqrt(vx * vx + vy * vy + vz * vz), 0.05f);
    EXPECT_GT(LowestCorner(*cube, cube->mass), ground_top - 0.04f);
  }
}

}  // namespace
