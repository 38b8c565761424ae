#include "engine/spatial/collision_tree.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/spatial/sweep_hit.h"

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kThird = 1.0f / 3.0f;

Vector Min(const Vector& a, const Vector& b) {
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}
Vector Max(const Vector& a, const Vector& b) {
  return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

// The overlap rule of the tree: an axis passes when min(max) >= max(min).
bool BoxesOverlap(const Vector& lo, const Vector& hi, const Vector& qlo, const Vector& qhi) {
  for (int a = 0; a < 3; ++a) {
    if (!(std::min(hi[a], qhi[a]) >= std::max(lo[a], qlo[a]))) return false;
  }
  return true;
}

// The split axis of a box: the longest extent, ties preferring y, then z.
int SplitAxis(const Vector& lo, const Vector& hi) {
  const float dx = hi.x - lo.x, dy = hi.y - lo.y, dz = hi.z - lo.z;
  const float m = std::max({dx, dy, dz});
  if (dy == m) return 1;
  if (dz == m) return 2;
  return 0;
}

}  // namespace

void MeshInfo::AddTriangle(int32_t index, int32_t corner0, int32_t corner1, int32_t corner2,
                           int32_t surface) {
  tris.push_back({surface, corner0, corner1, corner2, index});
}

void MeshInfo::AddVertex(float x, float y, float z) { verts.push_back({x, y, z}); }

void MeshInfo::AddSurface(int32_t count, int32_t vertex_count, const int32_t* indices,
                          const float* vertices, int32_t surface) {
  for (int32_t i = 0; i < count; ++i) {
    const int32_t* t = indices + 3 * static_cast<size_t>(i);
    AddTriangle(i, t[0], t[1], t[2], surface);
  }
  for (int32_t v = 0; v < vertex_count; ++v) {
    const float* p = vertices + 3 * static_cast<size_t>(v);
    AddVertex(p[0], p[1], p[2]);
  }
}

std::unique_ptr<CollisionTree> CollisionTree::NewCollisionTree(const MeshInfo& info) {
  auto tree = std::make_unique<CollisionTree>();
  tree->verts = info.verts;
  tree->tris = info.tris;
  const size_t n = tree->tris.size();
  const auto vert_count = static_cast<int64_t>(tree->verts.size());
  tree->centroids_.resize(n);
  tree->built_boxes_.resize(n);
  tree->leaf_tris.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    const CollisionTriangle& t = tree->tris[i];
    const int32_t corner_no[3] = {t.vert0, t.vert1, t.vert2};
    if (std::any_of(corner_no, corner_no + 3,
                    [&](int32_t v) { return v < 0 || v >= vert_count; })) {
      continue;
    }
    Corners c;
    for (int k = 0; k < 3; ++k) c.p[k] = tree->verts[static_cast<size_t>(corner_no[k])];
    if (!IsFinite(c.p[0]) || !IsFinite(c.p[1]) || !IsFinite(c.p[2])) continue;
    tree->built_boxes_[i] = {Min(Min(c.p[0], c.p[1]), c.p[2]), Max(Max(c.p[0], c.p[1]), c.p[2])};
    tree->centroids_[i] = (c.p[0] + c.p[1] + c.p[2]) * kThird;
    tree->leaf_tris.push_back(static_cast<int32_t>(i));
  }
  tree->BuildNode(0, static_cast<int32_t>(tree->leaf_tris.size()));
  tree->leaf_boxes_.reserve(tree->leaf_tris.size());
  tree->leaf_corners_.reserve(tree->leaf_tris.size());
  for (int32_t tri : tree->leaf_tris) {
    tree->leaf_boxes_.push_back(tree->built_boxes_[static_cast<size_t>(tri)]);
    const CollisionTriangle& t = tree->tris[static_cast<size_t>(tri)];
    Corners c;
    int k = 0;
    for (int32_t v : {t.vert0, t.vert1, t.vert2}) c.p[k++] = tree->verts[static_cast<size_t>(v)];
    tree->leaf_corners_.push_back(c);
  }
  tree->centroids_ = {};
  tree->built_boxes_ = {};
  return tree;
}

void CollisionTree::Bound(int32_t first, int32_t count, Vector& lo, Vector& hi) const {
  lo = {kInf, kInf, kInf};
  hi = {-kInf, -kInf, -kInf};
  for (int32_t i = first; i < first + count; ++i) {
    const Box& b = built_boxes_[static_cast<size_t>(leaf_tris[static_cast<size_t>(i)])];
    lo = Min(lo, b.lo);
    hi = Max(hi, b.hi);
  }
}

int32_t CollisionTree::BuildNode(int32_t first, int32_t count) {
  const auto index = static_cast<int32_t>(nodes.size());
  nodes.emplace_back();
  Vector lo, hi;
  Bound(first, count, lo, hi);
  nodes.back().box_min = lo;
  nodes.back().box_max = hi;
  if (count <= kLeafSize) {
    nodes.back().first = first;
    nodes.back().count = count;
    return index;
  }
  // A stable order by the centroid on the split axis: equal keys keep their list order.
  const int axis = SplitAxis(lo, hi);
  std::vector<std::pair<float, int32_t>> keyed(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    const int32_t tri = leaf_tris[static_cast<size_t>(first + i)];
    keyed[static_cast<size_t>(i)] = {centroids_[static_cast<size_t>(tri)][axis], tri};
  }
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (int32_t i = 0; i < count; ++i) {
    leaf_tris[static_cast<size_t>(first + i)] = keyed[static_cast<size_t>(i)].second;
  }
  keyed = {};
  const int32_t half = count / 2;
  const int32_t child0 = BuildNode(first, half);
  const int32_t child1 = BuildNode(first + half, count - half);
  nodes[static_cast<size_t>(index)].child0 = child0;
  nodes[static_cast<size_t>(index)].child1 = child1;
  return index;
}

// One query's walk. Besides the query box (the swept box carried into tree space), a box is
// also tested against the sweep's own segment in tree space, widened by how far the sphere
// reaches there: a swept box of a long diagonal move holds far more than the sphere can meet.
// Boxes are walked nearest first, and one entered later than the nearest hit is skipped.
struct CollisionTree::Walk {
  Walk(const CollisionTree& t, const Ray& r, float rad, const RigidTransform& tf, SweepHit& h)
      : tree(t), ray(r), radius(rad), transform(tf), hit(h) {}

  const CollisionTree& tree;
  const Ray& ray;
  float radius;
  const RigidTransform& transform;
  SweepHit& hit;
  bool identity = false;
  bool mirrored = false;  // a transform of negative determinant turns every winding over
  Vector qlo, qhi;
  Vector seg_origin, seg_dir;
  Vector reach;

  bool Prepare() {
    RigidTransform inverse;
    if (!transform.Inverse(inverse)) return false;  // a flattened target is never met
    identity = transform.IsIdentity();
    mirrored = transform.basis.Determinant() < 0;
    const Vector end = ray.At(1.0f);
    const Vector r(radius, radius, radius);
    const Vector lo = Min(ray.origin, end) - r, hi = Max(ray.origin, end) + r;
    qlo = {kInf, kInf, kInf};
    qhi = {-kInf, -kInf, -kInf};
    for (int bits = 0; bits < 8; ++bits) {
      const Vector corner((bits & 1) ? hi.x : lo.x, (bits & 2) ? hi.y : lo.y,
                          (bits & 4) ? hi.z : lo.z);
      const Vector p = inverse.Apply(corner);
      qlo = Min(qlo, p);
      qhi = Max(qhi, p);
    }
    seg_origin = inverse.Apply(ray.origin);
    seg_dir = inverse.basis.Apply(ray.direction);
    // A ball of radius r maps into the box of half-extents r * |column j| of the inverse;
    // the margin covers the 0.001 cut-in allowance and rounding.
    const float grown = std::fabs(radius) + 0.01f;
    for (int j = 0; j < 3; ++j) {
      const Basis& b = inverse.basis;
      const Vector column(b.rows[0][j], b.rows[1][j], b.rows[2][j]);
      const float scale = std::max(std::fabs(qlo[j]), std::fabs(qhi[j]));
      reach[j] = grown * Length(column) + 1e-5f * scale;
    }
    return IsFinite(qlo) && IsFinite(qhi);
  }

  // Where the segment, widened by reach, enters the box: a time in 0..the nearest hit so far,
  // or -1 when it does not meet the box.
  float Entry(const Vector& lo, const Vector& hi) const {
    float t0 = 0.0f, t1 = std::max(0.0f, std::min(1.0f, hit.time));
    for (int a = 0; a < 3; ++a) {
      const float from = lo[a] - reach[a], to = hi[a] + reach[a];
      if (seg_dir[a] == 0.0f) {
        if (seg_origin[a] < from || seg_origin[a] > to) return -1;
        continue;
      }
      const float inv = 1.0f / seg_dir[a];
      float ta = (from - seg_origin[a]) * inv, tb = (to - seg_origin[a]) * inv;
      if (ta > tb) std::swap(ta, tb);
      t0 = std::max(t0, ta);
      t1 = std::min(t1, tb);
      if (t0 > t1) return -1;
    }
    return t0;
  }

  float Meets(const Vector& lo, const Vector& hi) const {
    return BoxesOverlap(lo, hi, qlo, qhi) ? Entry(lo, hi) : -1;
  }

  // Tests the triangle at leaf entry i. The walk goes nearest box first, but the record must
  // end as a walk in tree order (child0 before child1) leaves it: the nearest hit, and of
  // equally near ones the last in that order, which is leaf order.
  void TestTriangle(int32_t i) {
    const Box& box = tree.leaf_boxes_[static_cast<size_t>(i)];
    if (Meets(box.lo, box.hi) < 0) return;
    const Corners& c = tree.leaf_corners_[static_cast<size_t>(i)];
    Vector p[3] = {c.p[0], c.p[1], c.p[2]};
    if (!identity) {
      for (Vector& q : p) q = transform.Apply(q);
      // Taken back in reverse, the triangle faces the way it faced in its own space.
      if (mirrored) std::swap(p[1], p[2]);
    }
    if (holder > i) {
      // Met before the holder in tree order: it would have lost a tie to it.
      SweepHit trial = hit;
      trial.time = std::nextafter(hit.time, -kInf);
      if (!trial.TriangleTest(ray, radius, p[0], p[1], p[2])) return;
      hit = trial;
    } else if (!hit.TriangleTest(ray, radius, p[0], p[1], p[2])) {
      return;
    }
    const CollisionTriangle& t =
        tree.tris[static_cast<size_t>(tree.leaf_tris[static_cast<size_t>(i)])];
    hit.surface = t.surface_tag;
    hit.triangle = t.tri_index;
    holder = i;
  }

  int Run() {
    struct Entered {
      int32_t node;
      float time;
    };
    std::array<Entered, 128> stack;
    size_t top = 0;
    const Node& root = tree.nodes[0];
    const float root_entry = Meets(root.box_min, root.box_max);
    if (root_entry >= 0) stack[top++] = {0, root_entry};
    while (top > 0) {
      const Entered e = stack[--top];
      if (e.time > std::max(0.0f, hit.time)) continue;  // nothing in it can be nearer now
      const Node& node = tree.nodes[static_cast<size_t>(e.node)];
      if (node.child0 < 0) {
        for (int32_t i = node.first; i < node.first + node.count; ++i) TestTriangle(i);
        continue;
      }
      const Node& lower = tree.nodes[static_cast<size_t>(node.child0)];
      const Node& upper = tree.nodes[static_cast<size_t>(node.child1)];
      Entered a{node.child0, Meets(lower.box_min, lower.box_max)};
      Entered b{node.child1, Meets(upper.box_min, upper.box_max)};
      if (a.time > b.time) std::swap(a, b);  // a: the nearer; pushed last
      if (b.time >= 0) stack[top++] = b;
      if (a.time >= 0) stack[top++] = a;
    }
    return holder >= 0 ? 1 : 0;
  }

  int32_t holder = -1;  // leaf entry of the triangle whose hit the record holds
};

int CollisionTree::Query(const Ray& ray, float radius, const RigidTransform& transform,
                         SweepHit& hit) const {
  if (nodes.empty()) return 0;
  Walk walk(*this, ray, radius, transform, hit);
  if (!walk.Prepare()) return 0;
  return walk.Run();
}
