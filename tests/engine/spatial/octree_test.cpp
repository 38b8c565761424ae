/*
 * Tests OcTree, a box of the given size split into octants. OctreeMesh makes a mesh a hidden child
 * that the tree draws itself, and OctreeBlock takes a mesh out of the scene tree without owning
 * it. Both put the mesh at the node of the given level that holds the given point, with a
 * near..far distance band stored squared. Draw fills Camera::render_list from an eyepoint, while
 * collisions and picks go through TreeCheck, Global::UpdateWorld and Pick::LinePick. The fixture
 * frees blocks and clears collision pairs after each test.
 */
#include "engine/spatial/octree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "collision_support.h"
#include "engine/core/camera.h"
#include "engine/core/codes.h"
#include "engine/core/global.h"
#include "engine/core/mesh.h"
#include "engine/core/pivot.h"
#include "engine/spatial/collision_tree.h"
#include "engine/spatial/pick.h"
#include "engine/spatial/sweep_state.h"
#include "terrain_support.h"

namespace {

using collisiontest::MarkDrawn;
using terraintest::AllSeeingCamera;

bool InRenderList(const Mesh* m) {
  const std::vector<Mesh*>& list = Camera::render_list.Meshes();
  return std::find(list.begin(), list.end(), m) != list.end();
}

// One draw of the octree for camera, into a fresh render list.
void Draw(OcTree* o, Camera* camera) {
  // Cleared first, so that meshes from an earlier draw do not count for this one.
  Camera::render_list.Clear();
  // The eyepoint is the camera from which the tree measures distances and checks the view.
  o->eyepoint = EntityRef(camera);
  o->UpdateTerrain();
}

class OcTreeTest : public ::testing::Test {
 protected:
  void TearDown() override {
    Global::ClearCollisions();
    // Blocks belong to their owner, not to the scene tree.
    for (Mesh* b : blocks_) b->FreeEntity();
  }
  // Blocks made here are freed in TearDown, since neither the octree nor the scene tree frees
  // them.
  Mesh* Block() {
    blocks_.push_back(Mesh::CreateCube());
    return blocks_.back();
  }
  std::vector<Mesh*> blocks_;
};

TEST_F(OcTreeTest, ThePointsOfTheRootRunFromMinusToJustBelowItsHalfExtents) {
  OcTree* o = OcTree::CreateOcTree(100, 100, 100);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->class_name, "OcTree");
  EXPECT_EQ(o->root.far_sq, 1000000);
  Mesh* m = Mesh::CreateCube();
  // x 100 lies on the root's upper edge, outside its range of -100 up to just below 100, so
  // nothing is placed.
  o->OctreeMesh(m, 0, 100, 0, 0, 0, 10);
  EXPECT_EQ(o->root.GetMesh(), nullptr);
  // Still made the octree's hidden child.
  EXPECT_EQ(m->GetParent(), o);
  EXPECT_EQ(m->hide, 1);
  // Inside at 99.99, level 0 is the root itself, and far 10 is stored squared as 100.
  o->OctreeMesh(m, 0, -100, -100, 99.99f, 0, 10);
  EXPECT_EQ(o->root.GetMesh(), m);
  EXPECT_EQ(o->root.far_sq, 100);
  EXPECT_EQ(o->root.block, 0);
}

TEST_F(OcTreeTest, ALevelTwoMeshGoesToTheSmallBoxHoldingItsPoint) {
  OcTree* o = OcTree::CreateOcTree(100, 100, 100);
  Mesh* m = Mesh::CreateCube();
  o->OctreeMesh(m, 2, 10, 10, 10, 5, 20);
  // Children are ordered with bit 0 for the x side, bit 1 for y and bit 2 for z, each of half
  // extent 50.
  ASSERT_EQ(o->root.children.size(), 8u);
  const float expected[8][3] = {{-50, -50, -50}, {50, -50, -50}, {-50, 50, -50}, {50, 50, -50},
                                {-50, -50, 50},  {50, -50, 50},  {-50, 50, 50},  {50, 50, 50}};
  for (size_t i = 0; i < 8; ++i) {
    const OcTreeNode& child = o->root.children[i];
    for (int a = 0; a < 3; ++a) EXPECT_EQ(child.centre[a], expected[i][a]) << i << " " << a;
    EXPECT_EQ(child.half[0], 50);
    // Only child 7, which holds (10, 10, 10), is split further.
    EXPECT_EQ(child.children.empty(), i != 7) << i;
  }
  // Its first child spans 0..50 on each axis and holds the point; the band 5..20 is stored as 25
  // and 400.
  const OcTreeNode& node = o->root.children[7].children[0];
  EXPECT_EQ(node.GetMesh(), m);
  EXPECT_EQ(node.centre[0], 25);
  EXPECT_EQ(node.centre[2], 25);
  EXPECT_EQ(node.half[1], 25);
  EXPECT_EQ(node.near_sq, 25);
  EXPECT_EQ(node.far_sq, 400);
  EXPECT_EQ(o->root.GetMesh(), nullptr);
}

TEST_F(OcTreeTest, ABlockLeavesTheSceneTreeAndStaysVisible) {
  OcTree* o = OcTree::CreateOcTree(100, 100, 100);
  Pivot* holder = Pivot::CreatePivot();
  Mesh* block = Block();
  block->EntityParent(holder);
  o->OctreeBlock(block, 1, 10, 10, 10, 0, 1000);
  EXPECT_EQ(o->root.children[7].GetMesh(), block);
  EXPECT_EQ(o->root.children[7].block, 1);
  EXPECT_EQ(block->GetParent(), nullptr);
  EXPECT_EQ(holder->CountChildren(), 0);
  EXPECT_FALSE(Global::root_ent->child_list.contains(block));
  EXPECT_EQ(block->hide, 0);
}

TEST_F(OcTreeTest, NegativeLevelsAndEmptyBoxesAreRefused) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Zero, negative, NaN and infinite sizes each make CreateOcTree give null.
  for (const auto& [w, h, d] : {std::tuple{0.0f, 1.0f, 1.0f},
                                {1.0f, -1.0f, 1.0f},
                                {1.0f, 1.0f, nan},
                                {1.0f, 1.0f, INFINITY}}) {
    EXPECT_EQ(OcTree::CreateOcTree(w, h, d), nullptr);
  }
  OcTree* o = OcTree::CreateOcTree(100, 100, 100);
  Mesh* m = Mesh::CreateCube();
  // Negative levels leave the mesh, the tree and Terrain::terrain_list as they were.
  o->OctreeMesh(m, -1, 0, 0, 0, 0, 10);
  o->OctreeBlock(m, -3, 0, 0, 0, 0, 10);
  EXPECT_EQ(m->GetParent(), nullptr);
  EXPECT_EQ(m->hide, 0);
  EXPECT_TRUE(o->root.children.empty());
  EXPECT_EQ(o->root.GetMesh(), nullptr);
  EXPECT_EQ(Terrain::terrain_list.size(), 1);
}

TEST_F(OcTreeTest, DistanceBandsChooseWhatIsDrawn) {
  OcTree* o = OcTree::CreateOcTree(100, 100, 100);
  Mesh* coarse = Mesh::CreateCube();
  o->OctreeMesh(coarse, 0, 0, 0, 0, 50, 200);
  Mesh* fine = Mesh::CreateCube();
  o->OctreeMesh(fine, 1, 10, 10, 10, 0, 1000);
  // coarse sits at the root with the band 50..200, and fine at level 1 with 0..1000. A camera 30
  // away is nearer than coarse's band, and one 300 away is beyond it. Drawing adds the meshes to
  // the render list without clearing their hide flags.
  const struct {
    float distance;
    bool coarse, fine;
  } cases[] = {{30, false, true}, {100, true, true}, {300, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.distance);
    Camera* camera = AllSeeingCamera(0, 0, -c.distance);
    Draw(o, camera);
    EXPECT_EQ(InRenderList(coarse), c.coarse);
    EXPECT_EQ(InRenderList(fine), c.fine);
    EXPECT_EQ(coarse->hide, 1);
    EXPECT_EQ(fine->hide, 1);
    camera->FreeEntity();
  }
}

TEST_F(OcTreeTest, ABoxOutsideTheViewIsNotDrawn) {
  OcTree* o = OcTree::CreateOcTree(10, 10, 10);
  Mesh* m = Mesh::CreateCube();
  o->OctreeMesh(m, 0, 0, 0, 0, 0, 100);
  Camera* camera = terraintest::CameraAt(0, 0, -100);  // looking along +z at it
  Draw(o, camera);
  EXPECT_TRUE(InRenderList(m));
  // Turned away, the node's box falls outside the view and its mesh is not drawn.
  camera->RotateEntity(0, 180, 0);
  terraintest::Aim(camera);
  Draw(o, camera);
  EXPECT_FALSE(InRenderList(m));
}

TEST_F(OcTreeTest, ABlendedBlockIsDrawnThroughACopyThatLastsOneDraw) {
  OcTree* o = OcTree::CreateOcTree(100, 100, 100);
  Mesh* block = Block();
  block->EntityAlpha(0.5f);
  o->OctreeBlock(block, 1, 10, 10, 10, 0, 1000);
  Camera* camera = AllSeeingCamera(0, 0, -300);
  Draw(o, camera);
  // A blended block is drawn through one copy per draw, which shares the block's surfaces and
  // takes its alpha.
  ASSERT_EQ(o->temp_meshes.size(), 1u);
  Mesh* copy = o->temp_meshes[0];
  EXPECT_TRUE(InRenderList(copy));
  EXPECT_FALSE(InRenderList(block));
  EXPECT_TRUE(copy->surf_list.SharedWith(block->surf_list));
  EXPECT_EQ(copy->brush.alpha, 0.5f);
  // Stretched over the node's box: half extents 50 at (50, 50, 50).
  EXPECT_EQ(copy->mat.grid[0][0], 50);
  EXPECT_EQ(copy->mat.grid[3][0], 50);
  EXPECT_EQ(copy->mat.grid[3][2], -50);
  EXPECT_FLOAT_EQ(copy->alpha_order, 50 * 50 + 50 * 50 + 350 * 350);
  EXPECT_FALSE(Entity::entity_list.contains(copy));
  const EntityRef first(copy);
  const uint64_t first_serial = copy->serial;
  // The next draw frees the copy, so the EntityRef goes null, and makes another.
  Draw(o, camera);
  EXPECT_EQ(first.get(), nullptr);
  ASSERT_EQ(o->temp_meshes.size(), 1u);
  // A new copy, though the allocator may give it the freed one's address.
  EXPECT_NE(o->temp_meshes[0]->serial, first_serial);
}

TEST_F(OcTreeTest, ABlockStopsAMoverOnTheTopOfItsBox) {
  OcTree* o = OcTree::CreateOcTree(100, 100, 100);
  o->EntityType(2);
  MarkDrawn(o);
  // The sweep runs from the first position to the second, straight down onto the box top at y 100,
  // and stops the mover at 101.001.
  o->OctreeBlock(Block(), 1, 10, 10, 10, 0, 1000);  // the box 0..100 on every axis
  Pivot* mover = Pivot::CreatePivot();
  mover->EntityType(1);
  mover->PositionEntity(50, 150, 50);
  MarkDrawn(mover);
  mover->PositionEntity(50, 50, 50);
  Global::Collisions(1, 2, COLLIDE_POLYGON, RESPONSE_STOP);
  Global::UpdateWorld();
  EXPECT_NEAR(mover->EntityY(1), 101.001f, 1e-3f);
  ASSERT_EQ(mover->CountCollisions(), 1);
  EXPECT_EQ(mover->CollisionEntity(1), o);
}

TEST_F(OcTreeTest, ABlockOfAFarBandTakesNoPartInCollisions) {
  OcTree* o = OcTree::CreateOcTree(100, 100, 100);
  // With near 10, the sweep lies closer to the block than its band begins, so no triangles enter
  // the collision tree.
  o->OctreeBlock(Block(), 1, 10, 10, 10, 10, 1000);
  o->TreeCheck(SweepState({50, 50, 50}, {50, 150, 50}, {1, 1, 1}));
  EXPECT_EQ(o->col_tree->TriangleCount(), 0);
}

TEST_F(OcTreeTest, ASegmentEndingBeforeANodeGivesAnEmptyTree) {
  OcTree* o = OcTree::CreateOcTree(100, 100, 100);
  o->OctreeBlock(Block(), 1, 10, 10, 10, 0, 1000);
  // A segment at y 400..500 never reaches the node box 0..100. The tree still exists, but it is
  // empty.
  o->TreeCheck(SweepState({0, 400, 0}, {0, 500, 0}, {1, 1, 1}));
  ASSERT_NE(o->col_tree, nullptr);
  EXPECT_EQ(o->col_tree->TriangleCount(), 0);
  // Through the box from y 0, all 12 triangles of the cube enter the tree.
  o->TreeCheck(SweepState({0, 0, 0}, {0, 500, 0}, {1, 1, 1}));
  EXPECT_EQ(o->col_tree->TriangleCount(), 12);
}

// A placed mesh near the sweep is shown so that it collides as itself, and hidden again
// once the query is over, so that the walk never draws it beside the octree's own choice.
TEST_F(OcTreeTest, APlacedMeshCollidesAsItselfAndIsHiddenAgain) {
  OcTree* o = OcTree::CreateOcTree(100, 100, 100);
  o->EntityType(2);
  MarkDrawn(o);
  Mesh* floor = collisiontest::Floor(40);
  o->OctreeMesh(floor, 0, 0, 0, 0, 0, 1000);
  floor->EntityType(2);
  MarkDrawn(floor);
  Pivot* mover = Pivot::CreatePivot();
  mover->EntityType(1);
  mover->PositionEntity(3, 10, 4);
  MarkDrawn(mover);
  mover->PositionEntity(3, -10, 4);
  Global::Collisions(1, 2, COLLIDE_POLYGON, RESPONSE_STOP);
  Global::UpdateWorld();
  EXPECT_NEAR(mover->EntityY(1), 1.001f, 1e-4f);
  ASSERT_EQ(mover->CountCollisions(), 1);
  EXPECT_EQ(mover->CollisionEntity(1), floor);
  // After the collision, the floor is hidden again and shown_meshes is empty.
  EXPECT_EQ(floor->hide, 1);
  EXPECT_TRUE(o->shown_meshes.empty());
  // A pick shows and hides it the same way.
  o->EntityPickMode(COLLIDE_POLYGON);
  floor->EntityPickMode(COLLIDE_POLYGON);
  EXPECT_EQ(Pick::LinePick(3, 10, 4, 0, -20, 0), floor);
  EXPECT_EQ(floor->hide, 1);
}

// A placed mesh is shown in the middle of a pick, when the pick reaches its octree: what
// hangs below it is hidden for entities listed before the octree and shown for those after.
TEST_F(OcTreeTest, WhatHangsBelowAPlacedMeshIsPickedOnlyAfterItsOctreeShowedIt) {
  OcTree* o = OcTree::CreateOcTree(100, 100, 100);
  Mesh* floor = collisiontest::Floor(40);
  o->OctreeMesh(floor, 0, 0, 0, 0, 0, 1000);
  Pivot* holder = Pivot::CreatePivot(floor);
  const auto ball = [holder](float y) {
    Pivot* b = Pivot::CreatePivot(holder);
    b->PositionEntity(3, y, 4, 1);
    b->EntityPickMode(COLLIDE_SPHERE);
    return b;
  };
  Pivot* before = ball(5);  // listed before the octree, and nearer
  o->EntityPickMode(COLLIDE_POLYGON);
  Pivot* after = ball(2);
  // The line goes down from y 10. before is nearer, at y 5, but when it is checked its ancestor
  // floor is still hidden, so after, at y 2, is picked.
  EXPECT_EQ(Pick::LinePick(3, 10, 4, 0, -20, 0), after);
  EXPECT_EQ(floor->hide, 1);
  // Setting pick mode 0 and then back moves before to the end of the pick list, after the octree.
  before->EntityPickMode(0);
  before->EntityPickMode(COLLIDE_SPHERE);  // now listed last
  EXPECT_EQ(Pick::LinePick(3, 10, 4, 0, -20, 0), before);
}

// Each sweep's check of the octree hides what the one before showed: a target below a placed
// mesh that the first mover's sweep reached is hidden again for a second mover far from it.
TEST_F(OcTreeTest, ATargetBelowAPlacedMeshCountsOnlyForSweepsThatReachTheMesh) {
  OcTree* o = OcTree::CreateOcTree(100, 100, 100);
  o->EntityType(2);
  Mesh* placed = collisiontest::Floor(1);
  // Level 2 at (60, 60, 60) is the node box 50..100. The wall hangs below this mesh through
  // holder, but sits far from the box at (-75, -75, 0).
  o->OctreeMesh(placed, 2, 60, 60, 60, 0, 1000);  // the box 50..100 on every axis
  Pivot* holder = Pivot::CreatePivot(placed);
  Mesh* wall = collisiontest::Wall(5, -75, -75, 0);
  wall->EntityParent(holder, 1);
  wall->EntityType(2);
  MarkDrawn(wall);
  const auto mover = [](const Vector& from, const Vector& to) {
    Pivot* m = Pivot::CreatePivot();
    m->EntityType(1);
    m->PositionEntity(from.x, from.y, from.z);
    MarkDrawn(m);
    m->PositionEntity(to.x, to.y, to.z);
    return m;
  };
  const Vector near_from(75, 75, -90), near_to(75, 75, 90);
  const Vector wall_from(-70, -75, 0), wall_to(-80, -75, 0);
  // This sweep runs along z through the box, so it shows the placed mesh; the next, far away,
  // hides it again.
  o->TreeCheck(SweepState(near_to, near_from, {1, 1, 1}));
  ASSERT_EQ(o->shown_meshes.size(), 1u) << "the first sweep reaches the placed mesh";
  o->TreeCheck(SweepState(wall_to, wall_from, {1, 1, 1}));
  ASSERT_TRUE(o->shown_meshes.empty()) << "the second does not";
  ASSERT_EQ(placed->hide, 1);
  Pivot* near_mesh = mover(near_from, near_to);
  Pivot* through_wall = mover(wall_from, wall_to);
  Global::Collisions(1, 2, COLLIDE_POLYGON, RESPONSE_STOP);
  Global::UpdateWorld();
  // Under the hidden placed mesh, the wall stops nothing. Unparented with its world place kept, it
  // stops the same sweep.
  EXPECT_EQ(near_mesh->CountCollisions(), 0);
  EXPECT_EQ(through_wall->CountCollisions(), 0);
  EXPECT_FLOAT_EQ(through_wall->EntityX(1), wall_to.x);
  // Out from under the placed mesh, the same wall stops the same sweep.
  wall->EntityParent(nullptr, 1);
  through_wall->PositionEntity(wall_from.x, wall_from.y, wall_from.z);
  MarkDrawn(through_wall);
  through_wall->PositionEntity(wall_to.x, wall_to.y, wall_to.z);
  Global::UpdateWorld();
  EXPECT_EQ(through_wall->CountCollisions(), 1);
}

TEST_F(OcTreeTest, ACopyKeepsBlocksAndTheShapeButNotPlacedMeshes) {
  OcTree* o = OcTree::CreateOcTree(100, 100, 100);
  Mesh* block = Block();
  o->OctreeBlock(block, 2, 10, 10, 10, 3, 30);
  Mesh* placed = Mesh::CreateCube();
  o->OctreeMesh(placed, 1, -10, -10, -10, 0, 1000);
  // The copy is registered as a second terrain, and it shares the block pointer with the same band
  // (near 3 stored as 9).
  OcTree* copy = o->CopyEntity();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(Terrain::terrain_list.size(), 2);
  ASSERT_EQ(copy->root.children.size(), 8u);
  const OcTreeNode& node = copy->root.children[7].children[0];
  EXPECT_EQ(node.GetMesh(), block);
  EXPECT_EQ(node.near_sq, 9);
  // Placed meshes are not kept in the copy's nodes. They come over only as copied children.
  EXPECT_EQ(copy->root.children[0].GetMesh(), nullptr);
  EXPECT_EQ(copy->root.children[0].near_sq, 0);
  EXPECT_EQ(copy->CountChildren(), 1) << "the placed mesh's copy, as a child";
  const EntityRef placed_ref(placed);
  // Freeing the original frees its placed mesh but not the block, which the copy's node still
  // holds.
  o->FreeEntity();
  EXPECT_EQ(placed_ref.get(), nullptr) << "placed meshes end with their octree";
  EXPECT_EQ(node.GetMesh(), block) << "blocks do not";
  EXPECT_EQ(Terrain::terrain_list.size(), 1);
}

}  // namespace
