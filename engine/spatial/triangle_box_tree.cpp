/*
 * Gathers a mesh's triangles into world space and builds the box tree over them. Each surface's
 * vertices are transformed once, then triangles copy their corners, dropping any that name an
 * out-of-range vertex or hold a non-finite coordinate. Box3 pads, merges and clips against rays;
 * the constructor numbers the items in order_, and Build reorders that array in place so each
 * leaf's items sit together.
 */
#include "engine/spatial/triangle_box_tree.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "engine/core/entity.h"
#include "engine/core/mesh.h"

namespace {

// The surface's vertices in world space, three floats each.
std::vector<float> WorldVertices(const Mesh& mesh, const Surface& s, int verts) {
  std::vector<float> out(static_cast<size_t>(verts) * 3);
  for (int v = 0; v < verts; ++v) {
    // TFormPoint leaves its result in shared state read by TFormedX/Y/Z, so each read must follow
    // its own call, before the next transform.
    Entity::TFormPoint(s.VertexX(v), s.VertexY(v), s.VertexZ(v), &mesh, nullptr);
    out[v * 3] = Entity::TFormedX();
    out[v * 3 + 1] = Entity::TFormedY();
    out[v * 3 + 2] = Entity::TFormedZ();
  }
  return out;
}

void AddSurfaceTriangles(const Mesh& mesh, const Surface& s, std::vector<WorldTriangle>& out) {
  // Counts are capped by the stored arrays: no_verts 10 with only 24 coordinates reads 8 vertices.
  const int verts = std::min<int>(s.no_verts, static_cast<int>(s.vert_coords.size() / 3));
  const int tris = std::min<int>(s.no_tris, static_cast<int>(s.tris.size() / 3));
  if (verts <= 0 || tris <= 0) return;
  const std::vector<float> world = WorldVertices(mesh, s, verts);
  for (int t = 0; t < tris; ++t) {
    WorldTriangle w{};
    bool valid = true;
    for (int c = 0; c < 3 && valid; ++c) {
      const int v = s.TriangleVertex(t, c);
      // One corner at or beyond verts drops the whole triangle rather than reading past world.
      valid = v < verts;
      if (valid) std::copy_n(&world[static_cast<size_t>(v) * 3], 3, w.p[c]);
    }
    // A corner that is not a number meets nothing, and would upset the tree's ordering.
    for (int c = 0; c < 3 && valid; ++c) {
      valid = std::isfinite(w.p[c][0]) && std::isfinite(w.p[c][1]) && std::isfinite(w.p[c][2]);
    }
    if (valid) out.push_back(w);
  }
}

}  // namespace

std::vector<WorldTriangle> WorldTriangles(const Mesh& mesh) {
  std::vector<WorldTriangle> out;
  for (const Surface* s : mesh.surf_list) AddSurfaceTriangles(mesh, *s, out);
  return out;
}

Box3 Box3::Of(const WorldTriangle& t, float pad) {
  Box3 b{};
  for (int a = 0; a < 3; ++a) {
    b.lo[a] = std::min({t.p[0][a], t.p[1][a], t.p[2][a]}) - pad;
    b.hi[a] = std::max({t.p[0][a], t.p[1][a], t.p[2][a]}) + pad;
  }
  return b;
}

void Box3::Include(const Box3& b) {
  for (int a = 0; a < 3; ++a) {
    lo[a] = std::min(lo[a], b.lo[a]);
    hi[a] = std::max(hi[a], b.hi[a]);
  }
}

bool Box3::Clip(const double o[3], const double d[3], double& t0, double& t1) const {
  for (int a = 0; a < 3; ++a) {
    // A ray parallel to this axis is inside the slab for every t or for none, decided by its
    // origin alone.
    if (d[a] == 0) {
      if (o[a] < lo[a] || o[a] > hi[a]) return false;
      continue;
    }
    double near = (lo[a] - o[a]) / d[a], far = (hi[a] - o[a]) / d[a];
    if (near > far) std::swap(near, far);
    t0 = std::max(t0, near);
    t1 = std::min(t1, far);
    // Written negated so that a NaN in t0 or t1 also counts as a miss.
    if (!(t0 <= t1)) return false;
  }
  return true;
}

TriangleBoxTree::TriangleBoxTree(const std::vector<Box3>& boxes) {
  if (boxes.empty()) return;
  order_.resize(boxes.size());
  std::iota(order_.begin(), order_.end(), 0);
  nodes_.reserve(boxes.size());  // leaves of up to kLeafSize and the nodes above them
  Build(boxes, 0, static_cast<int>(boxes.size()));
}

// Median split on the longest axis of the centres, so that the depth stays logarithmic
// (the walks' fixed stacks rely on it).
int TriangleBoxTree::Build(const std::vector<Box3>& boxes, int first, int count) {
  const int index = static_cast<int>(nodes_.size());
  nodes_.push_back(Node{});
  Box3 box = boxes[order_[first]];
  float clo[3], chi[3];
  for (int a = 0; a < 3; ++a) clo[a] = chi[a] = (box.lo[a] + box.hi[a]) * 0.5f;
  for (int i = first; i < first + count; ++i) {
    const Box3& b = boxes[order_[i]];
    box.Include(b);
    for (int a = 0; a < 3; ++a) {
      const float c = (b.lo[a] + b.hi[a]) * 0.5f;
      clo[a] = std::min(clo[a], c);
      chi[a] = std::max(chi[a], c);
    }
  }
  nodes_[index].box = box;
  if (count <= kLeafSize) {
    nodes_[index].first = first;
    nodes_[index].count = count;
    return index;
  }
  int axis = 0;
  for (int a = 1; a < 3; ++a) {
    if (chi[a] - clo[a] > chi[axis] - clo[axis]) axis = a;
  }
  // For count 9, half is 4: nth_element puts the 4 smallest centre sums (lo + hi, ordered as the
  // centres) first, so the left child gets 4 items and the right 5.
  const int half = count / 2;
  std::nth_element(order_.begin() + first, order_.begin() + first + half,
                   order_.begin() + first + count, [&](int x, int y) {
                     return boxes[x].lo[axis] + boxes[x].hi[axis] <
                            boxes[y].lo[axis] + boxes[y].hi[axis];
                   });
  // The recursive calls push onto nodes_ and may reallocate it, so this node is written afterwards
  // through its index, never through a reference held across them.
  const int left = Build(boxes, first, half);
  const int right = Build(boxes, first + half, count - half);
  nodes_[index].left = left;
  nodes_[index].right = right;
  return index;
}
