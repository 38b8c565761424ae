#include "engine/spatial/collision_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "collision_support.h"
#include "engine/core/mesh.h"
#include "engine/spatial/sweep_hit.h"

namespace {

using collisiontest::AddSquare;

// A small triangle spanning 0.2 on every axis around centre, numbered by its position.
void AddSmallTriangle(MeshInfo& info, const Vector& centre) {
  const auto first = static_cast<int32_t>(info.verts.size());
  for (const Vector& d :
       {Vector(-0.1f, -0.1f, -0.1f), Vector(0.1f, -0.1f, 0.1f), Vector(0, 0.1f, 0)}) {
    const Vector p = centre + d;
    info.AddVertex(p.x, p.y, p.z);
  }
  info.AddTriangle(static_cast<int32_t>(info.tris.size()), first, first + 1, first + 2, 1);
}

std::set<int32_t> LeafTriangles(const CollisionTree& tree, int32_t node_no) {
  const CollisionTree::Node& node = tree.nodes[static_cast<size_t>(node_no)];
  EXPECT_LT(node.child0, 0) << "not a leaf";
  return {tree.leaf_tris.begin() + node.first, tree.leaf_tris.begin() + node.first + node.count};
}

TEST(CollisionTreeTest, LeavesHoldSixteenAndTheMedianSplitsTheRest) {
  struct Case {
    int triangles;
    int lower, upper;  // triangles of the root's children; 0, 0 for a single leaf
  };
  for (const Case& c : {Case{16, 0, 0}, Case{17, 8, 9}, Case{32, 16, 16}}) {
    MeshInfo info;
    for (int i = 0; i < c.triangles; ++i) AddSmallTriangle(info, {static_cast<float>(i), 0, 0});
    const auto tree = CollisionTree::NewCollisionTree(info);
    const CollisionTree::Node& root = tree->nodes[0];
    if (c.lower == 0) {
      EXPECT_EQ(tree->nodes.size(), 1u);
      EXPECT_EQ(root.count, c.triangles);
      continue;
    }
    ASSERT_GE(root.child0, 0) << c.triangles;
    EXPECT_EQ(tree->nodes[static_cast<size_t>(root.child0)].count, c.lower);
    EXPECT_EQ(tree->nodes[static_cast<size_t>(root.child1)].count, c.upper);
    EXPECT_EQ(root.box_min.x, -0.1f);
    EXPECT_EQ(root.box_max.x, static_cast<float>(c.triangles - 1) + 0.1f);
  }
}

TEST(CollisionTreeTest, SplitsTheLongestAxisWithTiesGoingToYThenZ) {
  // 17 triangles whose centroids follow a different order on each axis.
  struct Case {
    const char* name;
    Vector scale;  // of the spread on each axis
    int axis;      // expected split axis
  };
  for (const Case& c : {Case{"cube", {1, 1, 1}, 1}, Case{"x = z > y", {2, 1, 2}, 2},
                        Case{"x longest", {3, 1, 2}, 0}, Case{"z longest", {1, 1, 3}, 2}}) {
    MeshInfo info;
    std::vector<Vector> centres;
    for (int i = 0; i < 17; ++i) {
      const Vector key(static_cast<float>(i), static_cast<float>(i * 5 % 17),
                       static_cast<float>(i * 7 % 17));
      centres.push_back({key.x * c.scale.x, key.y * c.scale.y, key.z * c.scale.z});
      AddSmallTriangle(info, centres.back());
    }
    const auto tree = CollisionTree::NewCollisionTree(info);
    std::vector<int32_t> by_axis(17);
    for (int32_t i = 0; i < 17; ++i) by_axis[static_cast<size_t>(i)] = i;
    std::stable_sort(by_axis.begin(), by_axis.end(), [&](int32_t a, int32_t b) {
      return centres[static_cast<size_t>(a)][c.axis] < centres[static_cast<size_t>(b)][c.axis];
    });
    EXPECT_EQ(LeafTriangles(*tree, tree->nodes[0].child0),
              std::set<int32_t>(by_axis.begin(), by_axis.begin() + 8))
        << c.name;
  }
}

TEST(CollisionTreeTest, CentroidTiesAreDividedInTheOrderAdded) {
  MeshInfo info;
  // Every centroid at x = 5, so x never decides; the longest axis is y.
  for (int i = 0; i < 17; ++i) {
    const float y = static_cast<float>(i % 2) * 10;  // two heights, alternating
    AddSmallTriangle(info, {5, y, 0});
  }
  const auto tree = CollisionTree::NewCollisionTree(info);
  // Sorted by y: the nine at height 0 (0, 2, .. 16) in the order added, then the others.
  EXPECT_EQ(LeafTriangles(*tree, tree->nodes[0].child0),
            (std::set<int32_t>{0, 2, 4, 6, 8, 10, 12, 14}));
}

// Twenty squares along z, each facing -z, tagged with their z; a ray along +z meets them all.
MeshInfo SquaresAlongZ(bool far_first) {
  MeshInfo info;
  for (int i = 0; i < 20; ++i) {
    const int z = far_first ? 19 - i : i;
    AddSquare(info, {0, 0, static_cast<float>(z)}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}, z);
  }
  return info;
}

TEST(CollisionTreeTest, TheNearestHitWinsWhicheverLeafComesFirst) {
  for (bool far_first : {false, true}) {
    const auto tree = CollisionTree::NewCollisionTree(SquaresAlongZ(far_first));
    ASSERT_GT(tree->nodes.size(), 1u);
    SweepHit hit;
    const Ray ray({0.3f, 0.2f, -10}, {0, 0, 40});
    EXPECT_EQ(tree->Query(ray, 0, {}, hit), 1);
    EXPECT_FLOAT_EQ(hit.time, 0.25f);
    EXPECT_EQ(hit.surface, 0) << far_first;
    EXPECT_EQ(hit.triangle, far_first ? 38 : 0) << "the first of square 0's two triangles";
    EXPECT_FLOAT_EQ(hit.nz, -1);
  }
}

TEST(CollisionTreeTest, EquallyNearHitsGoToTheLastInTreeOrderWhicheverLeafIsWalkedFirst) {
  // Two large triangles in the plane z = 5 facing -z both cover the ray at x = y = 0: one
  // with its centroid far to -x (in the lower child), one far to +x (in the upper child).
  MeshInfo info;
  const auto add = [&info](const Vector& a, const Vector& b, const Vector& c, int32_t tag) {
    const auto first = static_cast<int32_t>(info.verts.size());
    for (const Vector& p : {a, b, c}) info.AddVertex(p.x, p.y, p.z);
    info.AddTriangle(tag, first, first + 1, first + 2, tag);
  };
  add({-12, -3, 5}, {-12, 3, 5}, {1, 0, 5}, 100);  // (b - a) x (c - a) points along -z
  add({-1, 3, 5}, {12, 0, 5}, {-1, -3, 5}, 200);
  for (int i = 0; i < 7; ++i) {
    const float x = 14 + static_cast<float>(i);
    add({-x, 10, 5}, {-x, 11, 5}, {-x - 0.5f, 10, 5}, i);
    // The upper child also reaches back to z = 2, so the walk enters it first.
    add({x, 10, 2}, {x, 11, 2}, {x + 0.5f, 10, 2}, 10 + i);
  }
  add({20, 10, 2}, {20, 11, 2}, {20.5f, 10, 2}, 17);
  const auto tree = CollisionTree::NewCollisionTree(info);
  ASSERT_EQ(tree->nodes.size(), 3u);
  const std::set<int32_t> upper = LeafTriangles(*tree, tree->nodes[0].child1);
  ASSERT_TRUE(upper.count(1)) << "the +x triangle is in the upper child";
  SweepHit hit;
  EXPECT_EQ(tree->Query(Ray({0, 0, -5}, {0, 0, 20}), 0, {}, hit), 1);
  EXPECT_FLOAT_EQ(hit.time, 0.5f);
  EXPECT_EQ(hit.surface, 200) << "the later of the two in tree order";
}

TEST(CollisionTreeTest, QueriesThroughTheTargetTransform) {
  // One square of half-size 1 at the origin facing -z, seen by a ray along +z at x = 1.5.
  MeshInfo info;
  AddSquare(info, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}, 7);
  const auto tree = CollisionTree::NewCollisionTree(info);
  struct Case {
    const char* name;
    RigidTransform transform;
    int hits;
    float time;
  };
  const Basis twice({2, 0, 0}, {0, 2, 0}, {0, 0, 2});
  const Basis half_turn_about_y({-1, 0, 0}, {0, 1, 0}, {0, 0, -1});
  const Case cases[] = {
      {"identity", {}, 0, 1},
      {"scaled by 2", {twice, {}}, 1, 0.5f},
      {"moved along x and z", {{}, {1, 0, 5}}, 1, 0.75f},
      {"turned to face away", {half_turn_about_y, {1, 0, 0}}, 0, 1},
  };
  for (const Case& c : cases) {
    SweepHit hit;
    EXPECT_EQ(tree->Query(Ray({1.5f, 0, -10}, {0, 0, 20}), 0, c.transform, hit), c.hits) << c.name;
    EXPECT_FLOAT_EQ(hit.time, c.time) << c.name;
    if (c.hits) {
      EXPECT_EQ(hit.surface, 7) << c.name;
    }
  }
}

TEST(CollisionTreeTest, QueriesThatMeetNothingLeaveTheHitAsItWas) {
  MeshInfo info;
  AddSquare(info, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1});
  const auto tree = CollisionTree::NewCollisionTree(info);
  const auto empty = CollisionTree::NewCollisionTree(MeshInfo{});
  const Basis flat({1, 0, 0}, {0, 0, 0}, {0, 0, 1});
  struct Case {
    const char* name;
    const CollisionTree* tree;
    Ray ray;
    float radius;
    RigidTransform transform;
  };
  const Case cases[] = {
      {"box missed", tree.get(), Ray({5, 5, -10}, {0, 0, 20}), 1, {}},
      {"from behind", tree.get(), Ray({0, 0, 10}, {0, 0, -20}), 0, {}},
      {"from behind, thick", tree.get(), Ray({0, 0, 10}, {0, 0, -20}), 0.5f, {}},
      {"beside the edge", tree.get(), Ray({1.001f, 0, -10}, {0, 0, 20}), 0, {}},
      {"empty tree", empty.get(), Ray({0, 0, -10}, {0, 0, 20}), 1, {}},
      {"flattened target", tree.get(), Ray({0, 0, -10}, {0, 0, 20}), 1, {flat, {}}},
  };
  for (const Case& c : cases) {
    SweepHit hit;
    hit.surface = 3, hit.triangle = 4;
    EXPECT_EQ(c.tree->Query(c.ray, c.radius, c.transform, hit), 0) << c.name;
    EXPECT_EQ(hit.time, 1.0f) << c.name;
    EXPECT_EQ(hit.surface, 3) << c.name;
    EXPECT_EQ(hit.triangle, 4) << c.name;
  }
}

TEST(CollisionTreeTest, TrianglesNamingNoVertexOrNoFinitePointAreLeftOut) {
  MeshInfo info;
  AddSquare(info, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}, 1);
  info.AddVertex(std::numeric_limits<float>::quiet_NaN(), 0, 0);
  info.AddVertex(0, std::numeric_limits<float>::infinity(), 0);
  info.AddTriangle(10, 0, 1, 99, 2);  // past the vertex array
  info.AddTriangle(11, -1, 1, 2, 2);  // negative
  info.AddTriangle(12, 4, 1, 2, 2);   // NaN corner
  info.AddTriangle(13, 0, 5, 2, 2);   // infinite corner
  const auto tree = CollisionTree::NewCollisionTree(info);
  EXPECT_EQ(tree->TriangleCount(), 6);
  EXPECT_EQ(tree->leaf_tris, (std::vector<int32_t>{0, 1}));
  SweepHit hit;
  EXPECT_EQ(tree->Query(Ray({0.2f, 0.2f, -10}, {0, 0, 20}), 0.5f, {}, hit), 1);
  EXPECT_EQ(hit.surface, 1);
  EXPECT_TRUE(std::isfinite(hit.time));
}

// A ray from above onto the mesh's tree, as the polygon method runs it.
SweepHit DropOnto(Mesh* mesh, float x, float z) {
  mesh->TreeCheck();
  SweepHit hit;
  EXPECT_NE(mesh->col_tree, nullptr);
  if (mesh->col_tree) mesh->col_tree->Query(Ray({x, 10, z}, {0, -20, 0}), 0, {}, hit);
  return hit;
}

TEST(CollisionTreeTest, AMeshTreeNamesItsSurfacesAndTrianglesInGivenCornerOrder) {
  Mesh* cube = Mesh::CreateCube();
  const SweepHit hit = DropOnto(cube, 0.3f, -0.4f);
  EXPECT_FLOAT_EQ(hit.time, 0.45f);
  EXPECT_FLOAT_EQ(hit.ny, 1);
  EXPECT_EQ(hit.surface, 1);
  const Surface* s = cube->GetSurface(1);
  for (int corner = 0; corner < 3; ++corner) {
    EXPECT_FLOAT_EQ(s->VertexY(s->TriangleVertex(hit.triangle, corner)), 1) << "a top triangle";
  }
}

TEST(CollisionTreeTest, AMeshTreeNumbersVerticesPastThe16BitRange) {
  // A first surface of 40000 vertices puts the second surface's vertices past 32767.
  Mesh* mesh = Mesh::CreateMesh();
  Surface* big = mesh->CreateSurface();
  for (int i = 0; i < 40000; ++i) big->AddVertex(100 + static_cast<float>(i % 7), 0, 100);
  big->AddTriangle(0, 1, 2);
  AddSquare(mesh, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0});
  const SweepHit hit = DropOnto(mesh, 0.5f, 0.5f);
  EXPECT_FLOAT_EQ(hit.time, 0.5f);
  EXPECT_EQ(hit.surface, 2);
  EXPECT_EQ(mesh->col_tree->verts.size(), 40004u);
}

}  // namespace
