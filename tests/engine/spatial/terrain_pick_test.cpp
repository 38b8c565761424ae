// Picks and dropped spheres on terrains: a pick meets the ground at every point of the grid
// and between, wherever it starts, on terrains loaded from images, beside a sample that is
// too large or not a number, and on moved, scaled and mirrored terrains.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "collision_support.h"
#include "engine/core/codes.h"
#include "engine/core/global.h"
#include "engine/core/pivot.h"
#include "engine/spatial/pick.h"
#include "engine/spatial/terrain.h"
#include "terrain_support.h"

namespace {

using collisiontest::MarkDrawn;
using collisiontest::PositionOf;

constexpr int kBallType = 1, kGroundType = 2;
constexpr float kNotANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinite = std::numeric_limits<float>::infinity();
constexpr float kGrey = 128 * 30 / 255.0f;  // the ground of a flat grey image of 128

Terrain* FlatTerrain(int size, float h) {
  Terrain* t = Terrain::CreateTerrain(size);
  std::fill(t->height.begin(), t->height.end(), h);
  return t;
}

// A flat terrain of 16 at 0.5 with one sample in its middle set to v.
std::function<Terrain*()> BadSample(float v, bool through_the_field = false) {
  return [v, through_the_field] {
    Terrain* t = FlatTerrain(16, 0.5f);
    if (through_the_field) {
      t->height[8 * 16 + 8] = v;  // what the field glue lets a program write
    } else {
      t->ModifyTerrain(8, 8, v);
    }
    return t;
  };
}

std::function<Terrain*()> Placed(Vector position, Vector scale) {
  return [=] {
    Terrain* t = FlatTerrain(16, 0.5f);
    t->PositionEntity(position.x, position.y, position.z);
    t->ScaleEntity(scale.x, scale.y, scale.z);
    return t;
  };
}

// A point of the terrain's own space (API orientation) and the ground height there.
struct GroundPoint {
  float x, z, height;
};

struct TerrainCase {
  std::string name;
  std::function<Terrain*()> make;
  std::vector<GroundPoint> points;
  float up = 1;       // -1: the ground faces down in the world
  bool level = true;  // flat around every point, so that a dropped sphere rests right above it
};

// Points clear of the cells that touch sample (8, 8) of a 16 terrain at 0.5, 5.5 cells from it
// and nearer.
const std::vector<GroundPoint> kBesideTheMiddle = {{2.5f, -8, 15},      {13.5f, -8, 15},
                                                   {8, -2.5f, 15},      {8, -13.5f, 15},
                                                   {6.25f, -6.25f, 15}, {10, -10, 15}};
const std::vector<GroundPoint> kOnAFlat16 = {
    {4, -4, 15}, {8, -8, 15}, {16, 0, 15}, {12.25f, -3.5f, 15}, {0.5f, -15.75f, 15}};

std::vector<TerrainCase> Cases() {
  static const std::string pgm =
      terraintest::WritePgm("terrain_pick_grey.pgm", 16, 16, std::vector<uint8_t>(256, 128));
  return {
      {"flat 32: whole grid points and between",
       [] { return FlatTerrain(32, 0.5f); },
       {{0, 0, 15},
        {16, -16, 15},
        {32, -32, 15},
        {7, -31, 15},
        {1, -32, 15},
        {32, 0, 15},
        {16.25f, -16.25f, 15},
        {0.25f, -31.75f, 15}}},
      {"flat 100, whose midpoints fall between grid points",
       [] { return FlatTerrain(100, 0.25f); },
       {{0, 0, 7.5f},
        {50, -50, 7.5f},
        {37, -63, 7.5f},
        {100, -100, 7.5f},
        {50.25f, -49.75f, 7.5f}}},
      {"one raised sample, on the grid lines around it",
       [] {
         Terrain* t = FlatTerrain(32, 0);
         t->ModifyTerrain(16, 16, 1);
         return t;
       },
       {{16, -16, 30},
        {16, -16.25f, 22.5f},
        {16.5f, -16, 15},
        {15.25f, -16, 7.5f},
        {16, -15.5f, 15},
        {10, -10, 0},
        {16, -18.5f, 0}},
       1,
       false},
      {"loaded from a flat grey image, at its far row and column",
       [] { return Terrain::LoadTerrain(pgm); },
       {{16, -8, kGrey},
        {8, -16, kGrey},
        {16, -16, kGrey},
        {16, 0, kGrey},
        {15.5f, -15.5f, kGrey},
        {8, -8, kGrey}}},
      {"NaN sample refused", BadSample(kNotANumber), kBesideTheMiddle},
      {"infinite sample refused", BadSample(kInfinite), kBesideTheMiddle},
      {"minus infinite sample refused", BadSample(-kInfinite), kBesideTheMiddle},
      {"sample of 1e30", BadSample(1e30f), kBesideTheMiddle},
      {"sample of 3.4e38", BadSample(3.4e38f), kBesideTheMiddle},
      {"sample of -3.4e38", BadSample(-3.4e38f), kBesideTheMiddle},
      {"NaN sample written through the field", BadSample(kNotANumber, true), kBesideTheMiddle},
      {"moved and scaled", Placed({-100, 3, 50}, {2, 0.5f, 2}), kOnAFlat16},
      {"mirrored in x", Placed({0, 0, 0}, {-1, 1, 1}), kOnAFlat16},
      {"mirrored in z and moved", Placed({5, -2, 3}, {1, 1, -1}), kOnAFlat16},
      {"mirrored in x and stretched", Placed({0, 0, 0}, {-2, 1, 1}), kOnAFlat16},
      {"upside down", Placed({0, 0, 0}, {1, -1, 1}), kOnAFlat16, -1},
      {"turned over twice", Placed({0, 0, 0}, {-1, -1, 1}), kOnAFlat16, -1},
  };
}

// The world point of a point of the terrain's space.
Vector InWorld(const Terrain* t, float x, float y, float z) {
  Entity::TFormPoint(x, y, z, t, nullptr);
  return {Entity::tformed_x, Entity::tformed_y, Entity::tformed_z};
}

TEST(TerrainPickTest, APickMeetsTheGroundWhereverItStarts) {
  for (const TerrainCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    Terrain* t = c.make();
    ASSERT_NE(t, nullptr);
    t->EntityPickMode(COLLIDE_POLYGON);
    for (const GroundPoint& p : c.points) {
      const Vector ground = InWorld(t, p.x, p.height, p.z);
      SCOPED_TRACE(::testing::Message() << "at (" << p.x << ", " << p.z << ")");
      EXPECT_FLOAT_EQ(t->TerrainY(ground.x, ground.y, ground.z), p.height);
      for (const float above : {1.0f, 31.0f, 100.0f, 1000.0f}) {
        SCOPED_TRACE(::testing::Message() << above << " above");
        const float rise = above * c.up;
        if (Pick::LinePick(ground.x, ground.y + rise, ground.z, 0, -2 * rise, 0) != t) {
          ADD_FAILURE() << "missed";
          continue;
        }
        EXPECT_NEAR(Pick::PickedY(), ground.y, 1e-4f * above);
        EXPECT_GT(Pick::PickedNY() * c.up, 0);
      }
    }
    t->FreeEntity();
  }
}

// Over rough ground, TerrainY gives the height a pick straight down meets, at the grid points
// and in both halves of every cell whichever way its diagonal runs, and never leaves the range
// of the cell's samples. (On a size that is no power of two the split's corners leave the
// grid, and its triangles only approach this ground.)
TEST(TerrainPickTest, TerrainYIsTheGroundAPickMeetsEverywhere) {
  const float in_cells[][2] = {{0, 0}, {0.3f, 0.6f}, {0.8f, 0.5f}};
  for (const int size : {1, 2, 4, 8}) {
    SCOPED_TRACE(::testing::Message() << "size " << size);
    Terrain* t = Terrain::CreateTerrain(size);
    ASSERT_NE(t, nullptr);
    for (size_t i = 0; i < t->height.size(); ++i) t->height[i] = float((i * 7919) % 13) / 12;
    t->EntityPickMode(COLLIDE_POLYGON);
    for (int cx = 0; cx <= size; ++cx) {
      for (int cz = 0; cz <= size; ++cz) {
        for (const auto& in : in_cells) {
          const float x = std::min(float(size), cx + in[0]), z = std::min(float(size), cz + in[1]);
          SCOPED_TRACE(::testing::Message() << "at (" << x << ", " << -z << ")");
          const float y = t->TerrainY(x, 0, -z);
          float low = kInfinite, high = -kInfinite;
          for (const int gx : {int(x), std::min(int(x) + 1, size)}) {
            for (const int gz : {int(z), std::min(int(z) + 1, size)}) {
              low = std::min(low, t->vsize * t->TerrainHeight(gx, gz));
              high = std::max(high, t->vsize * t->TerrainHeight(gx, gz));
            }
          }
          EXPECT_GE(y, low - 1e-4f);
          EXPECT_LE(y, high + 1e-4f);
          ASSERT_EQ(Pick::LinePick(x, 100, -z, 0, -200, 0), t);
          EXPECT_NEAR(Pick::PickedY(), y, 1e-3f);
        }
      }
    }
    t->FreeEntity();
  }
}

TEST(TerrainPickTest, ADroppedSphereRestsOnTheGround) {
  for (const TerrainCase& c : Cases()) {
    if (!c.level) continue;
    SCOPED_TRACE(c.name);
    Terrain* t = c.make();
    t->EntityType(kGroundType);
    MarkDrawn(t);
    Global::Collisions(kBallType, kGroundType, COLLIDE_POLYGON, RESPONSE_STOP);
    for (const GroundPoint& p : c.points) {
      const Vector ground = InWorld(t, p.x, p.height, p.z);
      SCOPED_TRACE(::testing::Message() << "at (" << p.x << ", " << p.z << ")");
      Pivot* ball = Pivot::CreatePivot();
      ball->EntityRadius(0.5f);
      ball->EntityType(kBallType);
      ball->PositionEntity(ground.x, ground.y + 10 * c.up, ground.z);
      MarkDrawn(ball);
      ball->PositionEntity(ground.x, ground.y - 10 * c.up, ground.z);
      Global::UpdateWorld();
      EXPECT_NEAR(ball->EntityY(1), ground.y + 0.501f * c.up, 1e-3f);
      EXPECT_EQ(ball->CountCollisions(), 1);
      ball->FreeEntity();
    }
    Global::ClearCollisions();
    t->FreeEntity();
  }
}

}  // namespace
