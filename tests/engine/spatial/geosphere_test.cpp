#include "engine/spatial/geosphere.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "collision_support.h"
#include "engine/core/codes.h"
#include "engine/core/global.h"
#include "engine/core/pivot.h"
#include "engine/spatial/collision_tree.h"
#include "engine/spatial/pick.h"
#include "engine/spatial/sweep_state.h"
#include "terrain_support.h"

namespace {

using collisiontest::MarkDrawn;
using terraintest::AllSeeingCamera;
using terraintest::WritePgm;

// Map coordinates (mu, mv) of grid sample (u, v).
std::pair<float, float> MapCoords(const Geosphere* g, int u, int v) {
  const size_t i = static_cast<size_t>(g->GridIndex(static_cast<float>(u), static_cast<float>(v)));
  return {g->vertex_data[i * 5 + 3], g->vertex_data[i * 5 + 4]};
}

float Sample(const Geosphere* g, int u, int v) {
  return g->height[static_cast<size_t>(g->GridIndex(static_cast<float>(u), static_cast<float>(v)))];
}

int NonZeroSamples(const Geosphere* g) {
  return static_cast<int>(
      std::count_if(g->height.begin(), g->height.end(), [](float h) { return h != 0; }));
}

TEST(GeosphereTest, AWidthOf256GivesItsSizesAndSplitDistances) {
  Geosphere* g = Geosphere::CreateGeosphere(256);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->size, 128);
  EXPECT_EQ(g->quarter, 64);
  EXPECT_FLOAT_EQ(g->vsize, 0.05f);
  EXPECT_EQ(g->height.size(), 129u * 129u);
  EXPECT_EQ(g->vertex_data.size(), 129u * 129u * 5);
  const float expected[6] = {1700000, 800000, 40000, 10000, 5000, 1000};
  for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(g->level2dzsize[i], 256 * expected[i]) << i;
  for (int i = 6; i < Terrain::kSplitDepths; ++i) EXPECT_EQ(g->level2dzsize[i], 0) << i;
  EXPECT_EQ(g->class_name, "Geosphere");
  EXPECT_EQ(Terrain::terrain_list.back(), g);
}

// Entries 0 .. log2(w) - 3 are set, the log taken exactly.
TEST(GeosphereTest, SplitDistancesRunToTheWidthsLevelCount) {
  for (const auto& [w, last] : {std::pair{8, 0}, {64, 3}, {1024, 7}}) {
    Geosphere* g = Geosphere::CreateGeosphere(w);
    ASSERT_NE(g, nullptr) << w;
    EXPECT_GT(g->level2dzsize[last], 0) << w;
    EXPECT_EQ(g->level2dzsize[last + 1], 0) << w;
    g->FreeEntity();
  }
}

TEST(GeosphereTest, WidthsBelowTheMinimumOrAboveTheLimitAreRefused) {
  for (int w : {-8, 0, 4, 7, Geosphere::kMaxWidth + 1}) {
    EXPECT_EQ(Geosphere::CreateGeosphere(w), nullptr) << w;
  }
  EXPECT_NE(Geosphere::CreateGeosphere(8), nullptr);
}

TEST(GeosphereTest, BasePointsGetTheirMapCoordinates) {
  Geosphere* g = Geosphere::CreateGeosphere(256);
  const struct {
    int u, v;
    float mu, mv;
  } cases[] = {
      {64, 64, 0, 0},      // north pole
      {128, 64, 0, 64},    // (1, 0, 0)
      {64, 128, -32, 64},  // (0, 0, 1)
      {0, 64, -64, 64},    // (-1, 0, 0)
      {128, 128, 0, 128},  // south pole
  };
  for (const auto& c : cases) {
    const auto [mu, mv] = MapCoords(g, c.u, c.v);
    EXPECT_NEAR(mu, c.mu, 1e-4f) << c.u << " " << c.v;
    EXPECT_NEAR(mv, c.mv, 1e-4f) << c.u << " " << c.v;
  }
}

// The subdivision runs log2(quarter) levels, exactly: the grid point next to the north pole
// is reached only by the last one.
TEST(GeosphereTest, MapCoordinatesReachTheFinestGridSpacing) {
  for (int w : {32, 64, 128, 256, 512, 1024}) {
    Geosphere* g = Geosphere::CreateGeosphere(w);
    const int q = w / 4;
    const auto [mu, mv] = MapCoords(g, q + 1, q);
    EXPECT_GT(mv, 0.5f) << w;
    EXPECT_LT(mv, 1.5f) << w;
    EXPECT_EQ(mu, 0) << w;
    g->FreeEntity();
  }
}

TEST(GeosphereTest, ModifyGeospherePutsAPixelOnItsSample) {
  Geosphere* g = Geosphere::CreateGeosphere(256);
  g->ModifyGeosphere(0, 0, 0.5f);
  EXPECT_EQ(Sample(g, 64, 64), 0.5f);
  EXPECT_EQ(NonZeroSamples(g), 1);
}

// Each pixel of the map lands on one sample, and that sample's map row is the pixel's.
TEST(GeosphereTest, EveryPixelLandsOnOneSampleOfItsOwnRow) {
  Geosphere* g = Geosphere::CreateGeosphere(256);
  for (int x = 0; x < 256; x += 9) {
    for (int z = 0; z < 128; z += 7) {
      std::fill(g->height.begin(), g->height.end(), 0.0f);
      g->ModifyGeosphere(x, z, 1);
      ASSERT_EQ(NonZeroSamples(g), 1) << x << " " << z;
      const auto k = static_cast<size_t>(std::find(g->height.begin(), g->height.end(), 1.0f) -
                                         g->height.begin());
      EXPECT_NEAR(g->vertex_data[k * 5 + 4], static_cast<float>(z), 4) << x << " " << z;
    }
  }
}

TEST(GeosphereTest, PixelsOffTheMapWriteNothing) {
  Geosphere* g = Geosphere::CreateGeosphere(64);
  const struct {
    int x, z;
  } outside[] = {{0, 100000},        {0, -100000},     {-5000, 3},
                 {1 << 30, 1 << 30}, {-(1 << 30), -7}, {5, 2000000000}};
  for (const auto& p : outside) g->ModifyGeosphere(p.x, p.z, 1);
  EXPECT_EQ(NonZeroSamples(g), 0);
}

// The field glue can set size to anything, and quarter is public: neither may index samples
// by another grid than the one the geosphere was made with.
TEST(GeosphereTest, ASizeOrQuarterThatNoLongerNamesTheGridStopsEveryUseOfIt) {
  Geosphere* g = Geosphere::CreateGeosphere(64);  // size 32, quarter 16
  g->eyepoint = EntityRef(AllSeeingCamera(0, 40, 0));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    float size, quarter;
  } cases[] = {{nan, 16},   {std::numeric_limits<float>::infinity(), 16},
               {1e30f, 16}, {1e18f, 16},
               {16, 16},    {32.5f, 16},
               {33, 16},    {32, nan},
               {32, 1e30f}, {32, 8},
               {32, 17}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.size << " " << c.quarter);
    g->size = c.size;
    g->quarter = c.quarter;
    const std::vector<float> heights = g->height;
    EXPECT_EQ(g->GridIndex(0, 0), -1);
    g->ModifyGeosphere(0, 0, 1);
    EXPECT_EQ(g->height, heights);
    g->PrepareBaseTriangles();
    EXPECT_EQ(Terrain::triangleindex, 0);
    EXPECT_TRUE(Geosphere::geo_vertices.empty());
    g->TreeCheck(SweepState({0, 0, 0}, {0, 100, 0}, {1, 1, 1}));
    ASSERT_NE(g->col_tree, nullptr);
    EXPECT_EQ(g->col_tree->TriangleCount(), 0);
  }
  g->size = 32;
  g->quarter = 16;
  g->PrepareBaseTriangles();
  EXPECT_GT(Terrain::triangleindex, 0);
}

// A sample too large to measure stands on the bare sphere; one that is not a number is not
// written, or, written through the field, is taken the same way. Either way picks beside it
// meet the surface.
TEST(GeosphereTest, PicksBesideASampleThatCannotBeMeasuredMeetTheSurface) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  for (const float v : {nan, inf, -inf, 1e30f, 3.4e38f, -3.4e38f}) {
    for (const bool through_the_field : {false, true}) {
      SCOPED_TRACE(::testing::Message() << v << (through_the_field ? " through the field" : ""));
      Geosphere* g = Geosphere::CreateGeosphere(64);  // radius 32
      g->EntityPickMode(COLLIDE_POLYGON);
      if (through_the_field) {
        g->height[static_cast<size_t>(g->GridIndex(16, 16))] = v;  // the north pole
      } else {
        g->ModifyGeosphere(0, 0, v);
      }
      for (const Vector& at : {Vector(3, 0, 2), Vector(-6, 0, 1), Vector(0, 0, -9)}) {
        ASSERT_EQ(Pick::LinePick(at.x, 100, at.z, 0, -100, 0), g) << at.x << " " << at.z;
        const float expected = std::sqrt(32 * 32 - at.x * at.x - at.z * at.z);
        EXPECT_NEAR(Pick::PickedY(), expected, 0.5f);
      }
      g->FreeEntity();
    }
  }
}

// The planes x = 0 and z = 0 hold edges of the octahedron and of every split of it: a line
// along an edge two triangles share meets one of them.
TEST(GeosphereTest, PicksAlongTheEdgesOfItsTrianglesMeetTheSurface) {
  Geosphere* g = Geosphere::CreateGeosphere(64);  // radius 32
  g->EntityPickMode(COLLIDE_POLYGON);
  int missed = 0;
  for (int i = -20; i <= 20; ++i) {
    const float a = static_cast<float>(i);
    for (const Vector& at : {Vector(a, 0, 0), Vector(0, 0, a)}) {
      if (Pick::LinePick(at.x, 100, at.z, 0, -100, 0) != g) {
        ++missed;
        continue;
      }
      EXPECT_NEAR(Pick::PickedY(), std::sqrt(32 * 32 - a * a), 0.5f) << at.x << " " << at.z;
    }
  }
  EXPECT_EQ(missed, 0);
}

TEST(GeosphereTest, ThePoleIsDrawnAtItsHeightAndAFarCameraSeesTheEightFaces) {
  Geosphere* g = Geosphere::CreateGeosphere(256);
  g->ModifyGeosphere(0, 0, 1);
  g->eyepoint = EntityRef(AllSeeingCamera(0, 0, -1e6f));
  g->PrepareBaseTriangles();
  EXPECT_EQ(Terrain::triangleindex, 8);
  float top = 0;
  const std::vector<float>& v = Geosphere::geo_vertices;
  ASSERT_EQ(v.size(), 8u * 3 * 8);
  for (size_t i = 0; i < v.size(); i += 8) top = std::max(top, v[i + 1]);
  EXPECT_FLOAT_EQ(top, (1 * 0.05f + 1) * 128);
}

TEST(GeosphereTest, ANearCameraSplitsNoDeeperThanTheDistancesAllow) {
  Geosphere* g = Geosphere::CreateGeosphere(256);
  g->eyepoint = EntityRef(AllSeeingCamera(0, 130, 0));
  g->PrepareBaseTriangles();
  // Six levels of four from the eight faces.
  EXPECT_EQ(Terrain::triangleindex, 8 * 4096);
}

TEST(GeosphereTest, CreatedGeospheresHaveTheFlatNormalInTheSpheresFrame) {
  Geosphere* g = Geosphere::CreateGeosphere(64);
  for (size_t k = 0; k < g->height.size(); ++k) {
    const float* n = &g->vertex_data[k * 5];
    EXPECT_NEAR(std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]), 256, 0.01f) << k;
  }
  // At the north pole straight up.
  const size_t pole = static_cast<size_t>(g->GridIndex(16, 16));
  EXPECT_NEAR(g->vertex_data[pole * 5 + 1], 256, 1e-3f);
}

// A 16 x 8 map: size 8, quarter 4.
TEST(GeosphereTest, LoadedMapGivesHeightsAndTheSouthPoleReadsTheLastRow) {
  std::vector<uint8_t> pixels(16 * 8, 0);
  std::fill(pixels.end() - 16, pixels.end(), 255);
  pixels[0] = 51;
  Geosphere* g = Geosphere::LoadGeosphere(WritePgm("geo16x8.pgm", 16, 8, pixels));
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->size, 8);
  EXPECT_FLOAT_EQ(Sample(g, 4, 4), 0.2f) << "the north pole reads pixel 0";
  // A south-pole sample of the loaded range has mv = 8, one row past the map.
  EXPECT_FLOAT_EQ(MapCoords(g, 0, 8).second, 8);
  EXPECT_FLOAT_EQ(Sample(g, 0, 8), 1);
}

TEST(GeosphereTest, UnreadableOrTooSmallMapsGiveAFlatGeosphereOf128) {
  testing::internal::CaptureStdout();
  Geosphere* missing = Geosphere::LoadGeosphere("no_such_map.png");
  testing::internal::GetCapturedStdout();
  Geosphere* narrow =
      Geosphere::LoadGeosphere(WritePgm("geo4x2.pgm", 4, 2, {9, 9, 9, 9, 9, 9, 9, 9}));
  for (Geosphere* g : {missing, narrow}) {
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->size, 128);
    EXPECT_EQ(NonZeroSamples(g), 0);
  }
}

TEST(GeosphereTest, ACopyOwnsItsSamples) {
  Geosphere* g = Geosphere::CreateGeosphere(64);
  g->ModifyGeosphere(0, 0, 0.75f);
  Geosphere* copy = g->CopyEntity();
  EXPECT_EQ(copy->quarter, 16);
  EXPECT_EQ(copy->height, g->height);
  EXPECT_EQ(copy->vertex_data, g->vertex_data);
  g->FreeEntity();
  EXPECT_EQ(Terrain::terrain_list.size(), 1);
  EXPECT_EQ(Sample(copy, 16, 16), 0.75f);
}

TEST(GeosphereTest, ASphereDroppedOnThePoleRestsOnTheSurface) {
  Geosphere* g = Geosphere::CreateGeosphere(256);
  g->EntityType(2);
  MarkDrawn(g);
  Pivot* mover = Pivot::CreatePivot();
  mover->EntityType(1);
  mover->PositionEntity(0.2f, 200, 0.3f);
  MarkDrawn(mover);
  mover->PositionEntity(0.2f, 100, 0.3f);
  Global::Collisions(1, 2, COLLIDE_POLYGON, RESPONSE_STOP);
  Global::UpdateWorld();
  EXPECT_NEAR(mover->EntityY(1), 129.001f, 0.01f);
  ASSERT_EQ(mover->CountCollisions(), 1);
  EXPECT_EQ(mover->CollisionEntity(1), g);
  Global::ClearCollisions();
}

// A leg's window is split finely along the whole leg: a sphere dropped from far above rests
// where one dropped from just above does, on rough ground.
TEST(GeosphereTest, ASphereDroppedFromFarRestsWhereOneDroppedFromNearDoes) {
  Geosphere* g = Geosphere::CreateGeosphere(64);  // radius 32
  uint32_t state = 7;
  for (float& h : g->height) {
    state = state * 1664525u + 1013904223u;
    h = static_cast<float>(state >> 8) / float(1 << 24);
  }
  g->EntityType(2);
  MarkDrawn(g);
  Global::Collisions(1, 2, COLLIDE_POLYGON, RESPONSE_STOP);
  const auto rest = [](const Vector& from, const Vector& to) {
    Pivot* mover = Pivot::CreatePivot();
    mover->EntityRadius(0.5f);
    mover->EntityType(1);
    mover->PositionEntity(from.x, from.y, from.z);
    MarkDrawn(mover);
    mover->PositionEntity(to.x, to.y, to.z);
    Global::UpdateWorld();
    const Vector at(mover->EntityX(1), mover->EntityY(1), mover->EntityZ(1));
    mover->FreeEntity();
    return at;
  };
  for (const Vector& at : {Vector(3.3f, 0, 2.1f), Vector(-6.2f, 0, 1.4f), Vector(0.4f, 0, -9.7f),
                           Vector(12.5f, 0, 7.5f)}) {
    SCOPED_TRACE(::testing::Message() << "at " << at.x << ", " << at.z);
    for (const float slant : {0.0f, 0.02f}) {
      // The same line, from 1000 or from 40 above.
      const Vector near = rest({at.x + 40 * slant, 40, at.z}, at);
      const Vector far = rest({at.x + 1000 * slant, 1000, at.z}, at);
      EXPECT_NEAR(far.y, near.y, 0.05f) << "slant " << slant;
      EXPECT_NEAR(far.x, near.x, 0.05f) << "slant " << slant;
    }
  }
  Global::ClearCollisions();
  g->FreeEntity();
}

// TerrainY reads a height field: a geosphere's samples as a flat grid of its size, not as a
// height over its sphere.
TEST(GeosphereTest, TerrainYReadsTheSamplesAsAFlatGrid) {
  Geosphere* g = Geosphere::CreateGeosphere(64);  // size 32, vsize 0.05
  g->height[static_cast<size_t>(g->GridIndex(10, 12))] = 1;
  EXPECT_FLOAT_EQ(g->TerrainY(10, 0, -12), 0.05f);
  EXPECT_FLOAT_EQ(g->TerrainY(10, 0, 12), 0.0f) << "off the grid";
  g->FreeEntity();
}

TEST(GeosphereTest, ALegFarFromTheSphereMakesAnEmptyWindow) {
  Geosphere* g = Geosphere::CreateGeosphere(256);
  g->TreeCheck(SweepState({1000, 1000, 0}, {1000, 1000, 10}, {1, 1, 1}));
  ASSERT_NE(g->col_tree, nullptr);
  EXPECT_EQ(g->col_tree->TriangleCount(), 0);
  g->TreeCheck(SweepState({0, 300, 0}, {0, 100, 0}, {1, 1, 1}));
  EXPECT_GT(g->col_tree->TriangleCount(), 0);
}

}  // namespace
