// The collision tree: an axis-aligned box tree over triangles, built once from a MeshInfo
// and then queried by swept spheres and rays.
//
// Leaves hold at most 16 triangles; an inner node splits its triangles at the median of
// their centroids on its longest axis (ties prefer y, then z), in a stable order, so the
// tree is balanced. Triangle and vertex numbers are 32-bit.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/spatial/collision_math.h"

class SweepHit;

struct CollisionTriangle {
  int32_t surface_tag = 0;  // handed back with a hit (a mesh's 1-based surface number)
  int32_t vert0 = 0, vert1 = 0, vert2 = 0;
  int32_t tri_index = 0;  // handed back with a hit
};

// The builder's input, filled by the caller.
struct MeshInfo {
  std::vector<CollisionTriangle> tris;  // in the order added
  std::vector<Vector> verts;            // in the tree's own space

  void AddTriangle(int32_t index, int32_t corner0, int32_t corner1, int32_t corner2,
                   int32_t surface);
  void AddVertex(float x, float y, float z);
  // Appends count triangles (3 indices each, numbered 0..count-1) and vertex_count
  // vertices (3 floats each). Indices are stored as given: a caller adding several
  // surfaces offsets each one's indices by the vertices already added.
  void AddSurface(int32_t count, int32_t vertex_count, const int32_t* indices,
                  const float* vertices, int32_t surface);
};

class CollisionTree {
 public:
  static constexpr int kLeafSize = 16;

  struct Node {
    Vector box_min, box_max;           // +infinity / -infinity on an axis with no triangle
    int32_t child0 = -1, child1 = -1;  // node numbers; -1 in a leaf
    int32_t first = 0, count = 0;      // a leaf's run in leaf_tris
  };

  std::vector<Vector> verts;            // copy of the builder's
  std::vector<CollisionTriangle> tris;  // copy; the position is the number in the tree
  std::vector<Node> nodes;              // nodes[0] is the root
  std::vector<int32_t> leaf_tris;       // every leaf's triangle numbers, leaf after leaf

  // Builds from the builder's triangles and vertices, which it only reads. Triangles that
  // name a vertex outside the array or have a corner that is not finite are left out of
  // the nodes.
  static std::unique_ptr<CollisionTree> NewCollisionTree(const MeshInfo& info);

  // Sweeps a sphere of radius (0 for a plain ray) along ray against the triangles, carried
  // into the ray's space by transform; 1 when some triangle gave an accepted hit, whose
  // surface and triangle then name it.
  int Query(const Ray& ray, float radius, const RigidTransform& transform, SweepHit& hit) const;

  int TriangleCount() const { return static_cast<int>(tris.size()); }

 private:
  struct Corners {
    Vector p[3];
  };
  struct Box {
    Vector lo, hi;
  };
  struct Walk;

  int32_t BuildNode(int32_t first, int32_t count);
  void Bound(int32_t first, int32_t count, Vector& lo, Vector& hi) const;

  // Per entry of leaf_tris: the triangle's box, and its corners in tree space (apart, so that
  // a leaf's boxes are read together).
  std::vector<Box> leaf_boxes_;
  std::vector<Corners> leaf_corners_;
  // Build scratch: each listed triangle's centroid and box, by triangle number.
  std::vector<Vector> centroids_;
  std::vector<Box> built_boxes_;
};
