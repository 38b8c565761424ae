#include "engine/spatial/terrain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/camera.h"
#include "engine/core/pivot.h"
#include "engine/spatial/collision_tree.h"
#include "engine/spatial/sweep_state.h"
#include "terrain_support.h"

namespace {

using terraintest::Aim;
using terraintest::CameraAt;
using terraintest::WritePgm;

// The drawn triangles' corners, 8 floats each, as (x, y, z) in grid coordinates.
std::vector<Vector> DrawnCorners() {
  std::vector<Vector> out;
  const std::vector<float>& v = Terrain::roam_vertices;
  for (size_t i = 0; i + 8 <= v.size(); i += 8) out.emplace_back(v[i], v[i + 1], v[i + 2]);
  return out;
}

// The smallest area of a drawn triangle (in the xz plane).
float SmallestDrawnArea() {
  const std::vector<Vector> c = DrawnCorners();
  float smallest = 1e30f;
  for (size_t i = 0; i + 3 <= c.size(); i += 3) {
    const Vector a = c[i + 1] - c[i], b = c[i + 2] - c[i];
    smallest = std::min(smallest, std::fabs(a.x * b.z - a.z * b.x) / 2);
  }
  return smallest;
}

// Draw split of terrain for camera.
int DrawnTriangles(Terrain* terrain, Camera* camera) {
  terrain->eyepoint = EntityRef(camera);
  terrain->RecreateROAM();
  return Terrain::triangleindex;
}

TEST(TerrainTest, SplitThresholdsFollowTheSize) {
  Terrain* small = Terrain::CreateTerrain(256);
  ASSERT_NE(small, nullptr);
  // n = 256 / 100 + 10 = 12.
  EXPECT_FLOAT_EQ(small->level2dzsize[0], 0.015625f);
  EXPECT_FLOAT_EQ(small->level2dzsize[12], 0.015625f / 4096);
  for (int i = 13; i < Terrain::kSplitDepths; ++i) EXPECT_EQ(small->level2dzsize[i], 0) << i;
  Terrain* large = Terrain::CreateTerrain(2048);
  ASSERT_NE(large, nullptr);
  for (int i = 0; i < Terrain::kSplitDepths; ++i) {
    EXPECT_FLOAT_EQ(large->level2dzsize[i], 1.0f / static_cast<float>(1 << i)) << i;
  }
  EXPECT_EQ(large->vsize, 30);
  EXPECT_EQ(large->height.size(), 2049u * 2049u);
  EXPECT_EQ(Terrain::terrain_list.size(), 2);
}

TEST(TerrainTest, ASmallTerrainNeverSplitsBeyondItsLastThreshold) {
  Terrain* t = Terrain::CreateTerrain(256);
  // Right on the ground in the middle: every threshold that is not 0 splits.
  Camera* camera = CameraAt(128, 0.5f, -128, -90);
  ASSERT_GT(DrawnTriangles(t, camera), 0);
  // Depth 13 halves the 256 x 256 half square 13 times.
  EXPECT_FLOAT_EQ(SmallestDrawnArea(), 256.0f * 256 / 2 / 8192);
}

TEST(TerrainTest, SizesOutsideTheGridLimitsAreRefused) {
  for (int size : {0, -5, Terrain::kMaxGridSide + 1}) {
    EXPECT_EQ(Terrain::CreateTerrain(size), nullptr) << size;
  }
  EXPECT_TRUE(Terrain::terrain_list.empty());
}

TEST(TerrainTest, ModifiedSampleIsReadBackAndGivesTheGroundHeight) {
  for (int size : {100, 128, 256}) {
    SCOPED_TRACE(size);
    Terrain* t = Terrain::CreateTerrain(size);
    t->PositionEntity(10, 5, -20);
    t->ModifyTerrain(3, 4, 0.5f);
    EXPECT_EQ(t->TerrainHeight(3, 4), 0.5f);
    EXPECT_EQ(t->height[3 * static_cast<size_t>(size) + 4], 0.5f);
    // The sample sits at local (3, 15, -4).
    EXPECT_FLOAT_EQ(t->TerrainY(13, 0, -24), 15);
    EXPECT_FLOAT_EQ(t->TerrainX(13, 0, -24), 3);
    EXPECT_FLOAT_EQ(t->TerrainZ(13, 0, -24), -4);
    // Half a cell from the raised sample towards its neighbour in z.
    EXPECT_FLOAT_EQ(t->TerrainY(13, 0, -23.5f), 7.5f);
    // A cell that does not touch it is flat.
    EXPECT_FLOAT_EQ(t->TerrainY(13, 0, -26.5f), 0);
    t->FreeEntity();
  }
}

TEST(TerrainTest, SamplesOutsideTheGridAreNeitherWrittenNorRead) {
  Terrain* t = Terrain::CreateTerrain(16);
  const struct {
    int x, z;
  } outside[] = {{-1, 0}, {0, -1}, {17, 0}, {0, 17}, {17, 17}, {-100000, 3}, {3, 1 << 30}};
  for (const auto& p : outside) {
    t->ModifyTerrain(p.x, p.z, 1);
    EXPECT_EQ(t->TerrainHeight(p.x, p.z), 0) << p.x << " " << p.z;
  }
  EXPECT_TRUE(std::all_of(t->height.begin(), t->height.end(), [](float h) { return h == 0; }));
  // The far corner is the last sample the grid addresses.
  t->ModifyTerrain(16, 16, 1);
  EXPECT_EQ(t->TerrainHeight(16, 16), 1);
  EXPECT_EQ(t->height[16 * 16 + 16], 1);
  for (const Vector& p :
       {Vector(-0.5f, 0, -3), Vector(3, 0, 0.5f), Vector(16.5f, 0, -3), Vector(3, 0, -16.5f)}) {
    EXPECT_EQ(t->TerrainY(p.x, p.y, p.z), 0);
  }
}

TEST(TerrainTest, HeightsThatAreNotNumbersOrInfiniteAreNotWritten) {
  Terrain* t = Terrain::CreateTerrain(16);
  t->ModifyTerrain(3, 4, 0.5f);
  for (const float v :
       {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
        -std::numeric_limits<float>::infinity()}) {
    t->ModifyTerrain(3, 4, v);
    EXPECT_EQ(t->TerrainHeight(3, 4), 0.5f) << v;
  }
  t->ModifyTerrain(3, 4, 3.4e38f);  // finite: kept, and the splits cope with it
  EXPECT_EQ(t->TerrainHeight(3, 4), 3.4e38f);
}

// What a split emits and what the grid holds, to compare before and after a refused call.
struct TerrainState {
  std::vector<float> drawn, height, normals;
  int triangles = 0;

  static TerrainState Of(const Terrain& t) {
    return {Terrain::roam_vertices, t.height, t.normals, Terrain::triangleindex};
  }
  bool operator==(const TerrainState&) const = default;
};

// The recursive splits take grid corners from the glue: corners off the grid or not finite
// would index samples no grid has.
TEST(TerrainTest, SplitsOfCornersOffTheGridAreRefused) {
  Terrain* t = Terrain::CreateTerrain(16);
  Camera* camera = terraintest::AllSeeingCamera(8, 5, -8);
  t->eyepoint = EntityRef(camera);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const float inside[3] = {8, 0, 8};
  const struct {
    float corner[3];
  } outside[] = {{{nan, 0, 0}},  {{0, 0, nan}},   {{inf, 0, 0}},   {{0, 0, -inf}}, {{1e30f, 0, 0}},
                 {{0, 0, 3e9f}}, {{-0.5f, 0, 0}}, {{0, 0, 16.5f}}, {{0, nan, 0}},  {{0, inf, 0}}};
  const float other[3] = {16, 0, 0};
  for (const auto& c : outside) {
    SCOPED_TRACE(::testing::Message() << c.corner[0] << " " << c.corner[1] << " " << c.corner[2]);
    t->RecreateROAM();
    const TerrainState before = TerrainState::Of(*t);
    for (int which = 0; which < 3; ++which) {
      const float* p[3] = {inside, other, inside};
      p[which] = c.corner;
      t->drawsub(0, p[0], p[1], p[2]);
      t->col_tree_sub(0, p[0], p[1], p[2]);
      EXPECT_TRUE(TerrainState::Of(*t) == before) << "corner " << which;
    }
  }
  // Corners on the grid are split as given.
  t->drawsub(0, inside, other, inside);
  EXPECT_GT(Terrain::triangleindex, 0);
}

// The field glue can set size to anything; the samples stay those of the grid the terrain
// was made with, and nothing reads them by another size.
TEST(TerrainTest, ASizeThatNoLongerNamesTheGridStopsEveryUseOfIt) {
  Terrain* t = Terrain::CreateTerrain(16);
  t->ModifyTerrain(3, 4, 0.5f);
  t->UpdateNormals();
  t->eyepoint = EntityRef(terraintest::AllSeeingCamera(8, 5, -8));
  for (const float size :
       {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1e30f,
        -1.0f, 0.0f, 8.0f, 16.5f, 17.0f}) {
    SCOPED_TRACE(size);
    t->size = size;
    const TerrainState before = TerrainState::Of(*t);
    t->ModifyTerrain(3, 4, 1);
    EXPECT_EQ(t->TerrainHeight(3, 4), 0);
    EXPECT_EQ(t->TerrainY(3, 0, -4), 0);
    t->UpdateNormals();
    t->col_tree_sub(0, std::array<float, 3>{0, 0, 0}.data(), std::array<float, 3>{1, 0, 0}.data(),
                    std::array<float, 3>{1, 0, 1}.data());
    EXPECT_TRUE(TerrainState::Of(*t) == before);
    t->RecreateROAM();
    EXPECT_EQ(Terrain::triangleindex, 0);
    EXPECT_TRUE(Terrain::roam_vertices.empty());
    t->TreeCheck(SweepState({3, -10, -4}, {3, 10, -4}, {1, 1, 1}));
    ASSERT_NE(t->col_tree, nullptr);
    EXPECT_EQ(t->col_tree->TriangleCount(), 0);
  }
  t->size = 16;
  EXPECT_EQ(t->TerrainHeight(3, 4), 0.5f);
  t->RecreateROAM();
  EXPECT_GT(Terrain::triangleindex, 0);
}

TEST(TerrainTest, NormalsOfAFlatTerrainPointUpEverywhere) {
  Terrain* t = Terrain::CreateTerrain(256);
  t->UpdateNormals();
  const float k = 60.0f / 256;
  for (const auto& [x, z] :
       {std::pair{1, 1}, {128, 77}, {0, 0}, {0, 256}, {255, 3}, {256, 0}, {256, 256}, {12, 255}}) {
    const float* n = &t->normals[(static_cast<size_t>(x) * 256 + z) * 3];
    EXPECT_EQ(n[0], 0) << x << " " << z;
    EXPECT_FLOAT_EQ(n[1], k) << x << " " << z;
    EXPECT_EQ(n[2], 0) << x << " " << z;
  }
}

TEST(TerrainTest, NormalsOfASlopeLeanAwayFromTheRise) {
  Terrain* t = Terrain::CreateTerrain(8);
  for (int x = 0; x <= 8; ++x) {
    for (int z = 0; z < 8; ++z) t->ModifyTerrain(x, z, 0.1f * static_cast<float>(x));
  }
  t->UpdateNormals();
  const float* n = &t->normals[(4 * 8 + 4) * 3];
  EXPECT_FLOAT_EQ(n[0], -0.2f);
  EXPECT_FLOAT_EQ(n[1], 60.0f / 8);
  EXPECT_FLOAT_EQ(n[2], 0);
}

TEST(TerrainTest, DrawnTrianglesFallWithCameraDistance) {
  Terrain* t = Terrain::CreateTerrain(1024);
  Camera* camera = terraintest::AllSeeingCamera(512, 2, -512);
  int last = 1 << 30;
  for (float y : {2.0f, 20.0f, 200.0f, 2000.0f, 20000.0f}) {
    camera->PositionEntity(512, y, -512);
    const int n = DrawnTriangles(t, camera);
    EXPECT_LT(n, last) << y;
    last = n;
  }
  EXPECT_EQ(last, 2) << "from far away the two halves are drawn whole";
}

TEST(TerrainTest, ATerrainBehindTheCameraDrawsNothing) {
  Terrain* t = Terrain::CreateTerrain(256);
  Camera* camera = CameraAt(128, 10, 10, 0, 0);  // looking along +z, away from it
  EXPECT_EQ(DrawnTriangles(t, camera), 0);
  EXPECT_TRUE(Terrain::roam_vertices.empty());
  camera->RotateEntity(0, 180, 0);
  Aim(camera);
  EXPECT_GT(DrawnTriangles(t, camera), 0);
  EXPECT_EQ(Terrain::roam_vertices.size(), static_cast<size_t>(Terrain::triangleindex) * 24);
}

// Midpoints of a size that is not a power of two are fractional; each lies on the ground the
// cells make there, so only the cells around a raised sample rise, and no further.
TEST(TerrainTest, ARaisedSampleOfASize100TerrainRaisesOnlyItsOwnCells) {
  Terrain* t = Terrain::CreateTerrain(100);
  t->ModifyTerrain(40, 60, 1);
  t->UpdateNormals();
  Camera* camera = terraintest::AllSeeingCamera(40.6f, 15, -60.9f);
  ASSERT_GT(DrawnTriangles(t, camera), 0);
  int raised = 0;
  for (const Vector& p : DrawnCorners()) {
    EXPECT_FLOAT_EQ(p.y, t->TerrainY(p.x, 0, -p.z)) << p.x << " " << p.z;
    if (p.y == 0) continue;
    ++raised;
    EXPECT_LE(p.y, 30);
    EXPECT_GT(p.x, 39) << p.x << " " << p.z;
    EXPECT_LT(p.x, 41) << p.x << " " << p.z;
    EXPECT_GT(p.z, 59) << p.x << " " << p.z;
    EXPECT_LT(p.z, 61) << p.x << " " << p.z;
  }
  EXPECT_GT(raised, 0);
  // The normals drawn with each corner are its cell's.
  const std::vector<float>& v = Terrain::roam_vertices;
  for (size_t i = 0; i + 8 <= v.size(); i += 8) {
    const size_t at = (static_cast<size_t>(v[i]) * 100 + static_cast<size_t>(v[i + 2])) * 3;
    EXPECT_EQ(v[i + 3], t->normals[at]);
    EXPECT_EQ(v[i + 6], v[i]);
    EXPECT_EQ(v[i + 7], v[i + 2]);
  }
}

TEST(TerrainTest, ACopyOwnsItsSamplesAndJoinsTheList) {
  Pivot* parent = Pivot::CreatePivot();
  Terrain* t = Terrain::CreateTerrain(32);
  t->ModifyTerrain(1, 2, 0.25f);
  t->UpdateNormals();
  t->EntityColor(255, 0, 0);
  Pivot::CreatePivot(t);
  Terrain* copy = t->CopyEntity(parent);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->class_name, "Terrain");
  EXPECT_EQ(copy->GetParent(), parent);
  EXPECT_EQ(copy->CountChildren(), 1);
  EXPECT_EQ(copy->size, 32);
  EXPECT_EQ(copy->height, t->height);
  EXPECT_EQ(copy->normals, t->normals);
  EXPECT_EQ(copy->brush.green, 0);
  EXPECT_EQ(Terrain::terrain_list.size(), 2);
  EXPECT_EQ(Terrain::terrain_list.back(), copy);
  t->ModifyTerrain(1, 2, 0.75f);
  EXPECT_EQ(copy->TerrainHeight(1, 2), 0.25f);
  t->FreeEntity();
  EXPECT_EQ(Terrain::terrain_list.size(), 1);
  EXPECT_EQ(Terrain::terrain_list.front(), copy);
}

TEST(TerrainTest, LoadedImageRowsBecomeSampleRows) {
  // Four columns, rows 0, 1, 2, 3: pixel row x, column z is sample (x, z).
  std::vector<uint8_t> pixels(16);
  for (int i = 0; i < 16; ++i) pixels[static_cast<size_t>(i)] = static_cast<uint8_t>(i * 17);
  Terrain* t = Terrain::LoadTerrain(WritePgm("terrain4x4.pgm", 4, 4, pixels));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->size, 4);
  EXPECT_FLOAT_EQ(t->TerrainHeight(0, 0), 0);
  EXPECT_FLOAT_EQ(t->TerrainHeight(1, 2), 6 * 17 / 255.0f);
  EXPECT_FLOAT_EQ(t->TerrainHeight(3, 3), 1);
  EXPECT_FLOAT_EQ(t->normals[(2 * 4 + 2) * 3 + 1], 15);  // 2 * vsize / size
  // The far row repeats the last pixel row, and its far corner the last pixel; the far
  // column is the next row's first sample.
  for (int z = 0; z < 4; ++z) EXPECT_EQ(t->TerrainHeight(4, z), t->TerrainHeight(3, z)) << z;
  EXPECT_EQ(t->TerrainHeight(4, 4), t->TerrainHeight(3, 3));
  EXPECT_EQ(t->TerrainHeight(1, 4), t->TerrainHeight(2, 0));
}

TEST(TerrainTest, AnImageWithFewerRowsThanColumnsLeavesTheMissingRowsFlat) {
  Terrain* t = Terrain::LoadTerrain(WritePgm("terrain4x2.pgm", 4, 2, std::vector<uint8_t>(8, 255)));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->size, 4);
  EXPECT_EQ(t->TerrainHeight(1, 3), 1);
  EXPECT_EQ(t->TerrainHeight(2, 0), 0);
  EXPECT_EQ(t->TerrainHeight(3, 3), 0);
}

TEST(TerrainTest, UnreadableOrOversizedImagesGiveTheFlatFallback) {
  testing::internal::CaptureStdout();
  Terrain* missing = Terrain::LoadTerrain("no/such/heightmap.png");
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_NE(printed.find("Error: Can't Find Document File 'no/such/heightmap.png'"),
            std::string::npos);
  // Headers alone: the sizes are refused before anything is decoded.
  const std::string wide = WritePgm("too_wide.pgm", Terrain::kMaxImageSide + 1, 1, {});
  const std::string many = WritePgm("too_many.pgm", 16384, 4097, {});
  const std::string grid = WritePgm("too_large_grid.pgm", 8200, 8, std::vector<uint8_t>(65600));
  for (Terrain* t : {missing, Terrain::LoadTerrain(wide), Terrain::LoadTerrain(many),
                     Terrain::LoadTerrain(grid)}) {
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->size, 128);
    EXPECT_TRUE(std::all_of(t->height.begin(), t->height.end(), [](float h) { return h == 0; }));
  }
}

}  // namespace
