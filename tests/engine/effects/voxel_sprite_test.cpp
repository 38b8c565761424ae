/*
 * Checks the geometry a VoxelSprite builds, without rendering anything: creation limits and
 * defaults, three stacks of slice quads with index ranges for each level of detail, the slice
 * positions and 3D texture coordinates, the choice of stack from a matrix's third column, and the
 * choice of level from a distance. ChooseStack and LevelOfDetail are fed bare 16-float matrices
 * with only the read entries set.
 */
#include "engine/effects/voxel_sprite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/global.h"
#include "engine/core/pivot.h"

namespace {

TEST(VoxelSprite, CreationDefaults) {
  VoxelSprite* v = VoxelSprite::CreateVoxelSprite(4);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->class_name, "VoxelSprite");
  EXPECT_EQ(v->GetParent(), nullptr);
  EXPECT_TRUE(Global::root_ent->child_list.contains(v));
  // The half-diagonal of a 2-unit cube is √3, and it is stored here as a negative value.
  EXPECT_FLOAT_EQ(v->cull_radius, -1.7320508f);
  EXPECT_FLOAT_EQ(v->MeshWidth(), 2);
  EXPECT_FLOAT_EQ(v->min_z, -1);
  EXPECT_EQ(v->CountSurfaces(), 3);
  EXPECT_EQ(v->no_materials, 0);
  // A slice count of 0, or one above kMaxSlices, gives nullptr.
  EXPECT_EQ(VoxelSprite::CreateVoxelSprite(0), nullptr);
  EXPECT_EQ(VoxelSprite::CreateVoxelSprite(VoxelSprite::kMaxSlices + 1), nullptr);
  EXPECT_NE(VoxelSprite::CreateVoxelSprite(VoxelSprite::kMaxSlices), nullptr);
}

TEST(VoxelSprite, StacksOfNineSlicesWithTheirLevelsForFour) {
  VoxelSprite* v = VoxelSprite::CreateVoxelSprite(4);
  EXPECT_EQ(v->CountLevels(), 4);
  for (int stack = 0; stack < 3; ++stack) {
    SCOPED_TRACE(stack);
    const Surface* s = v->GetSurface(stack + 1);
    // 36 vertices are nine quads of four corners each.
    EXPECT_EQ(s->no_verts, 36);
    EXPECT_EQ(s->no_tris, 9);  // quads
    // lod_start holds kLevels offsets per stack. With nine slices, level 0 takes 36 indices, level
    // 1 takes 20 (five slices), level 2 takes 12 (three) and level 3 takes 8 (two): starts 0, 36,
    // 56, 68, ending at 76.
    const int* start = &v->lod_start[stack * VoxelSprite::kLevels];
    EXPECT_EQ(start[0], 0);
    EXPECT_EQ(start[1], 36);
    EXPECT_EQ(start[2], 56);
    EXPECT_EQ(start[3], 68);
    for (int k = 4; k < VoxelSprite::kLevels; ++k) EXPECT_EQ(start[k], 0);
    // Level 0 is every vertex in order; level 1 lists slices 0, 2, 4, 6, 8.
    ASSERT_EQ(s->tris.size(), 76u);
    for (int i = 0; i < 36; ++i) EXPECT_EQ(s->tris[i], i);
    const std::vector<uint16_t> level1(s->tris.begin() + 36, s->tris.begin() + 56);
    std::vector<uint16_t> slices;
    for (int slice : {0, 2, 4, 6, 8}) {
      for (int c = 0; c < 4; ++c) slices.push_back(static_cast<uint16_t>(slice * 4 + c));
    }
    EXPECT_EQ(level1, slices);
  }
}

TEST(VoxelSprite, SlicesCrossTheirAxisWithTheVolumeAlongIt) {
  VoxelSprite* v = VoxelSprite::CreateVoxelSprite(4);
  // Slice 2 of 9 (j = -2) at p = -0.5, r = 0.25; its third vertex is the (+1, +1) corner.
  const int vertex = 2 * 4 + 2;
  const float expected[3][6] = {
      {-0.5f, 1, 1, 0.25f, 1, 1}, {1, -0.5f, 1, 1, 0.25f, 1}, {1, 1, -0.5f, 1, 1, 0.25f}};
  for (int stack = 0; stack < 3; ++stack) {
    SCOPED_TRACE(stack);
    const Surface* s = v->GetSurface(stack + 1);
    EXPECT_FLOAT_EQ(s->VertexX(vertex), expected[stack][0]);
    EXPECT_FLOAT_EQ(s->VertexY(vertex), expected[stack][1]);
    EXPECT_FLOAT_EQ(s->VertexZ(vertex), expected[stack][2]);
    for (int k = 0; k < 3; ++k) {
      // vert_tex_coords1 holds three floats per vertex.
      EXPECT_FLOAT_EQ(s->vert_tex_coords1[vertex * 3 + k], expected[stack][3 + k]);
    }
    EXPECT_FLOAT_EQ(s->VertexNZ(vertex), 1);  // (0, 0, -1) as stored
    EXPECT_FLOAT_EQ(s->VertexAlpha(vertex), 1);
  }
}

// From m[2], m[6] and m[10] the stack with the largest absolute value wins, so -1 on y picks stack
// 1; on equal values the lower axis wins.
TEST(VoxelSprite, TheStackMostNearlyFacingTheViewerWinsTiesInAxisOrder) {
  struct Case {
    std::string name;
    float ax, ay, az;  // m[2], m[6], m[10]
    int stack;
  };
  const Case cases[] = {
      {"x", 1, 0, 0, 0},
      {"y", 0, -1, 0, 1},
      {"z", 0, 0.2f, -0.9f, 2},
      {"x ties y", 0.7f, 0.7f, 0, 0},
      {"x ties z", -0.6f, 0, 0.6f, 0},
      {"y ties z", 0, 0.6f, -0.6f, 1},
      {"all equal", 0.5f, 0.5f, 0.5f, 0},
  };
  for (const Case& c : cases) {
    float m[16] = {};
    m[2] = c.ax, m[6] = c.ay, m[10] = c.az;
    EXPECT_EQ(VoxelSprite::ChooseStack(m), c.stack) << c.name;
  }
}

TEST(VoxelSprite, LevelOfDetailByDistanceWithinTheLevelsBuilt) {
  VoxelSprite* v = VoxelSprite::CreateVoxelSprite(4);  // levels 0..3
  const struct {
    float m14;
    int level;
  } cases[] = {{-10, 0},  {-62.4f, 0}, {-63, 1},   {-100, 1}, {-150, 2},
               {-200, 3}, {-900, 3},   {-5000, 3}, {10, 0},   {0, 0}};
  for (const auto& c : cases) {
    float m[16] = {};
    m[14] = c.m14;
    EXPECT_EQ(v->LevelOfDetail(m, 1000), c.level) << c.m14;
  }
  float m[16] = {};
  m[14] = -10;
  // A range of 0 gives the last level built.
  EXPECT_EQ(v->LevelOfDetail(m, 0), 3) << "no range";
  // One slice still builds two levels.
  EXPECT_EQ(VoxelSprite::CreateVoxelSprite(1)->CountLevels(), 2);
}

}  // namespace
