// A mesh's triangles in world space, and a static tree of axis-aligned boxes over a set of
// items, so that queries against many triangles visit only the few whose boxes they reach.
#pragma once

#include <cmath>
#include <vector>

class Mesh;

struct WorldTriangle {
  float p[3][3];  // corners in world API coordinates, in the order given to AddTriangle
};

// Every triangle of every surface that has vertices and triangles, each corner carried to
// world space by the mesh's transform. Triangles naming a vertex the surface lacks, or with a
// corner that is not finite, are skipped.
std::vector<WorldTriangle> WorldTriangles(const Mesh& mesh);

struct Box3 {
  float lo[3];
  float hi[3];

  // The triangle's box grown by pad on every side.
  static Box3 Of(const WorldTriangle& t, float pad);
  void Include(const Box3& b);
  // Touching boxes overlap.
  bool Overlaps(const Box3& b) const {
    for (int a = 0; a < 3; ++a) {
      if (lo[a] > b.hi[a] || b.lo[a] > hi[a]) return false;
    }
    return true;
  }
  // The part [t0, t1] of the ray o + t d inside the box, narrowed in place; false when the
  // ray misses it there.
  bool Clip(const double o[3], const double d[3], double& t0, double& t1) const;
};

class TriangleBoxTree {
 public:
  static constexpr int kLeafSize = 4;

  explicit TriangleBoxTree(const std::vector<Box3>& boxes);

  // Calls visit(item) for the items whose boxes overlap box until visit returns true; returns
  // whether one did.
  template <class Visit>
  bool AnyOverlapping(const Box3& box, Visit visit) const;

  // Calls visit(item, t_max) for the items whose boxes the ray o + t d reaches with t in
  // [0, t_max]; visit may lower t_max to prune the rest of the walk.
  template <class Visit>
  void AlongRay(const double o[3], const double d[3], double& t_max, Visit visit) const;

  bool empty() const { return nodes_.empty(); }

 private:
  struct Node {
    Box3 box;
    int first = 0;  // leaves: the first of count entries of order_
    int count = 0;  // 0 for an inner node
    int left = -1, right = -1;
  };

  int Build(const std::vector<Box3>& boxes, int first, int count);

  std::vector<Node> nodes_;
  std::vector<int> order_;  // item numbers, grouped by leaf
};

template <class Visit>
bool TriangleBoxTree::AnyOverlapping(const Box3& box, Visit visit) const {
  if (nodes_.empty()) return false;
  int stack[64];
  int top = 0;
  stack[top++] = 0;
  while (top > 0) {
    const Node& n = nodes_[stack[--top]];
    if (!n.box.Overlaps(box)) continue;
    if (n.count > 0) {
      for (int i = n.first; i < n.first + n.count; ++i) {
        if (visit(order_[i])) return true;
      }
    } else {
      stack[top++] = n.left;
      stack[top++] = n.right;
    }
  }
  return false;
}

template <class Visit>
void TriangleBoxTree::AlongRay(const double o[3], const double d[3], double& t_max,
                               Visit visit) const {
  if (nodes_.empty()) return;
  int stack[64];
  int top = 0;
  stack[top++] = 0;
  while (top > 0) {
    const Node& n = nodes_[stack[--top]];
    double t0 = 0, t1 = t_max;
    if (!n.box.Clip(o, d, t0, t1)) continue;
    if (n.count > 0) {
      for (int i = n.first; i < n.first + n.count; ++i) visit(order_[i], t_max);
    } else {
      stack[top++] = n.left;
      stack[top++] = n.right;
    }
  }
}
