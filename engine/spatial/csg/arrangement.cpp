/*
 * Cuts the triangles of two meshes along the places where they meet, so that each reached triangle
 * is replaced by smaller pieces whose edges follow the other mesh's surface. The constructor runs
 * the whole pipeline in a fixed order: FindPlanes names triangles that share a plane, box trees
 * pair overlapping faces of mesh 0 and mesh 1, Intersect records points and segments per triangle
 * in a Cut, AddCrossings adds points where segments cross, FormFaces joins cut coplanar neighbours
 * into faces, JoinSegments merges straight chains, Triangulate cuts each face, and CutFlat cuts
 * the triangles that have no dominant axis. Cuts live in cuts_ and are reached through cut_index_,
 * which stays -1 for triangles never reached; edges_ maps each undirected edge to its triangles
 * and is built lazily by EnsureEdges. Pieces, OnOtherSurface and Coplanar read the result.
 */
#include "engine/spatial/csg/arrangement.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <utility>

#include "engine/spatial/csg/disjoint_sets.h"
#include "engine/spatial/triangle_box_tree.h"

namespace csg {

namespace {

// Key of an unordered pair: the smaller index in the high 32 bits and the larger in the low, so
// (7, 3) and (3, 7) both give 3 << 32 | 7. JoinSegments decodes keys back by shifting.
uint64_t KeyOf(int p, int q) {
  if (p > q) std::swap(p, q);
  return (static_cast<uint64_t>(static_cast<uint32_t>(p)) << 32) | static_cast<uint32_t>(q);
}

// True when all three sides equal s; with s = 1 or -1 it means a triangle lies wholly on one side
// of a plane.
bool AllOn(const int side[3], int s) { return side[0] == s && side[1] == s && side[2] == s; }

// The line through two vertices, named the same way whichever end comes first.
PointDef LineThrough(int a, int b, const PlaneRef& plane) {
  // Ends are stored smallest first, so the same edge crossing the same plane gives an equal
  // definition from whichever triangle asks.
  PointDef d;
  d.kind = PointKind::kLinePlane;
  d.a = std::min(a, b);
  d.b = std::max(a, b);
  d.planes[0] = plane;
  return d;
}

// Edge fields of -1 mark a triangle's own plane, as opposed to a plane upright on one of its
// edges.
PlaneRef OwnPlane(int triangle) { return PlaneRef{triangle, -1, -1}; }

// The plane through edge a b upright on the triangle's, named alike whichever end comes first.
PlaneRef Upright(int a, int b, int triangle) {
  return PlaneRef{triangle, std::min(a, b), std::max(a, b)};
}

// Lexicographic order on (triangle, edge_from, edge_to); AddCrossings sorts three planes with it
// so a crossing's definition does not depend on which segment was met first.
bool PlaneBefore(const PlaneRef& x, const PlaneRef& y) {
  return std::tie(x.triangle, x.edge_from, x.edge_to) <
         std::tie(y.triangle, y.edge_from, y.edge_to);
}

std::array<double, 3> Sub(const std::array<double, 3>& a, const std::array<double, 3>& b) {
  return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

std::array<double, 3> CrossD(const std::array<double, 3>& a, const std::array<double, 3>& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// The axes in order of the vector's approximate components, largest first.
std::array<int, 3> AxesBySize(const std::array<double, 3>& v) {
  std::array<int, 3> order = {0, 1, 2};
  std::sort(order.begin(), order.end(), [&](int a, int b) {
    return std::fabs(v[static_cast<size_t>(a)]) > std::fabs(v[static_cast<size_t>(b)]);
  });
  return order;
}

// Largest float not above x: if the cast rounded up, it steps one float down. Above is its mirror,
// so a box built from them always contains the double values.
float Below(double x) {
  const auto f = static_cast<float>(x);
  return f > x ? std::nextafter(f, -std::numeric_limits<float>::infinity()) : f;
}
float Above(double x) {
  const auto f = static_cast<float>(x);
  return f < x ? std::nextafter(f, std::numeric_limits<float>::infinity()) : f;
}

// A triangle's points seen along the axis its plane faces most, turned so that its corners run
// counterclockwise.
class TrianglePoints : public FacePoints {
 public:
  // u_ and v_ are the other two axes in cyclic order, for axis 2 that is u = 0 and v = 1; sign_
  // flips Orient so the view does not mirror the winding. Compare orders points by u, then by v.
  TrianglePoints(const ExactGeometry& g, int axis, int sign)
      : g_(g), axis_(axis), sign_(sign), u_((axis + 1) % 3), v_((axis + 2) % 3) {}
  int Orient(int a, int b, int c) const override { return sign_ * g_.Orient2(a, b, c, axis_); }
  int Compare(int a, int b) const override {
    const int first = g_.CompareAxis(a, b, u_);
    return first != 0 ? first : g_.CompareAxis(a, b, v_);
  }
  void Approximate(int a, double& u, double& v) const override {
    const std::array<double, 3> p = g_.Approximate(a);
    u = p[static_cast<size_t>(u_)];
    v = p[static_cast<size_t>(v_)];
  }

 private:
  const ExactGeometry& g_;
  int axis_, sign_, u_, v_;
};

// A face's points in square buckets by approximate place, for finding the few that may lie
// on a segment without asking every point: a point exactly on the segment has its
// approximation within `margin` of it (the approximations' error, twice, and room to spare),
// so that every such point is in a bucket the segment's margin reaches.
class PointBuckets {
 public:
  // Buckets form a side_ by side_ grid over the points' bounding square, side_ being the integer
  // square root of the count, at least 1: 50 points give a 7 by 7 grid.
  PointBuckets(const FacePoints& geometry, const std::vector<int>& points, double margin)
      : geometry_(geometry), margin_(margin) {
    std::vector<std::array<double, 2>> at(points.size());
    double hi[2] = {-HUGE_VAL, -HUGE_VAL};
    lo_[0] = lo_[1] = HUGE_VAL;
    for (size_t i = 0; i < points.size(); ++i) {
      geometry.Approximate(points[i], at[i][0], at[i][1]);
      for (int k = 0; k < 2; ++k) {
        lo_[k] = std::min(lo_[k], at[i][k]);
        hi[k] = std::max(hi[k], at[i][k]);
      }
    }
    const double extent = std::max(hi[0] - lo_[0], hi[1] - lo_[1]);
    side_ = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(points.size()))));
    size_ = extent / side_;
    // One bucket covers everything when buckets would be no wider than the margin or the size is
    // not finite: a single point gives extent 0, no points give an infinite negative extent. lo_
    // is zeroed so ColumnOf maps every coordinate to column 0.
    if (!(size_ > margin_) || !std::isfinite(size_)) {
      side_ = 1;
      size_ = HUGE_VAL;
      lo_[0] = lo_[1] = 0;
    }
    // Each point in its bucket, buckets in a row, a count sort.
    std::vector<int> bucket(points.size());
    // Counts go one slot to the right so that the running sum turns them into start offsets:
    // counts 2, 0, 3 become first_ = 0, 2, 2, 5.
    first_.assign(static_cast<size_t>(side_) * side_ + 1, 0);
    for (size_t i = 0; i < points.size(); ++i) {
      bucket[i] = Bucket(ColumnOf(at[i][0], 0), ColumnOf(at[i][1], 1));
      ++first_[static_cast<size_t>(bucket[i]) + 1];
    }
    for (size_t b = 1; b < first_.size(); ++b) first_[b] += first_[b - 1];
    points_.resize(points.size());
    // A cursor per bucket, starting at its offset; each placed point advances its bucket's cursor.
    std::vector<int> next(first_.begin(), first_.end() - 1);
    for (size_t i = 0; i < points.size(); ++i) {
      points_[static_cast<size_t>(next[static_cast<size_t>(bucket[i])]++)] = points[i];
    }
  }

  // Calls f for every point that may lie on the closed segment a b (and some that do not).
  template <class F>
  void AlongSegment(int a, int b, F f) const {
    double pa[2], pb[2];
    geometry_.Approximate(a, pa[0], pa[1]);
    geometry_.Approximate(b, pb[0], pb[1]);
    const double umin = std::min(pa[0], pb[0]), umax = std::max(pa[0], pb[0]);
    const double vmin = std::min(pa[1], pb[1]), vmax = std::max(pa[1], pb[1]);
    // A segment no wider in u than the margin is treated as vertical: every column it reaches
    // searches its whole v range, which also keeps v_at from dividing by a near-zero width.
    const bool steep = !(umax - umin > margin_);
    // v on the segment where it has coordinate u, clamped to the segment.
    const auto v_at = [&](double u) {
      // Only called when the segment is not steep, so pb[0] differs from pa[0].
      const double t = std::clamp((u - pa[0]) / (pb[0] - pa[0]), 0.0, 1.0);
      return pa[1] + t * (pb[1] - pa[1]);
    };
    const int c0 = ColumnOf(umin - margin_, 0), c1 = ColumnOf(umax + margin_, 0);
    for (int c = c0; c <= c1; ++c) {
      double v0 = vmin, v1 = vmax;
      // In a single bucket there is nothing to narrow.
      if (!steep && side_ > 1) {
        // The segment's stretch that comes within a margin of the column.
        const double from = std::max(umin, lo_[0] + c * size_ - margin_);
        const double to = std::min(umax, lo_[0] + (c + 1) * size_ + margin_);
        // The segment's u range, even widened by the margin, misses this column.
        if (from > to) continue;
        v0 = std::min(v_at(from), v_at(to));
        v1 = std::max(v_at(from), v_at(to));
      }
      // Rows are widened by the margin on both sides, like the columns, so a point within the
      // margin of the segment is never missed.
      const int r0 = ColumnOf(v0 - margin_, 1), r1 = ColumnOf(v1 + margin_, 1);
      for (int r = r0; r <= r1; ++r) {
        const int bucket = Bucket(c, r);
        for (int i = first_[static_cast<size_t>(bucket)];
             i < first_[static_cast<size_t>(bucket) + 1]; ++i) {
          f(points_[static_cast<size_t>(i)]);
        }
      }
    }
  }

 private:
  // The column (axis 0) or row (axis 1) of a coordinate, clamped to the grid.
  int ColumnOf(double x, int axis) const {
    // NaN and negative values fall to column 0, large ones to the last column; with the fallback
    // size HUGE_VAL every finite x gives 0.
    const double c = std::floor((x - lo_[axis]) / size_);
    if (!(c > 0)) return 0;
    return c >= side_ - 1 ? side_ - 1 : static_cast<int>(c);
  }
  int Bucket(int column, int row) const { return row * side_ + column; }

  const FacePoints& geometry_;
  double margin_;
  double lo_[2];
  double size_ = HUGE_VAL;
  int side_ = 1;
  std::vector<int> first_;  // per bucket, its first point in points_, and one past the last
  std::vector<int> points_;
};

}  // namespace

// mesh_of gives each triangle's mesh, 0 or 1, or a negative value for triangles in neither;
// may_join decides whether two neighbours may form one face, and enclosing holds, per projection
// axis, the three points of a triangle used around joined faces.
Arrangement::Arrangement(ExactGeometry& geometry, std::vector<int> mesh_of,
                         std::function<bool(int, int)> may_join,
                         const std::array<std::array<int, 3>, 3>& enclosing)
    : g_(geometry),
      mesh_of_(std::move(mesh_of)),
      may_join_(std::move(may_join)),
      enclosing_(enclosing) {
  const int n = g_.triangle_count();
  cut_index_.assign(static_cast<size_t>(n), -1);
  flat_.assign(static_cast<size_t>(n), false);
  for (int t = 0; t < n; ++t) {
    // A flat triangle is a mesh triangle with no dominant axis; it takes no part in the box search
    // and is cut last, from its neighbours' points.
    flat_[static_cast<size_t>(t)] = mesh_of_[static_cast<size_t>(t)] >= 0 && g_.DominantAxis(t) < 0;
  }
  // Each mesh's faces in a tree of their boxes, grown a little past the corners' floats, so
  // that queries from approximate places (a ray's start) miss none.
  const double pad = std::ldexp(std::max(g_.magnitude(), 1e-30), -40);
  std::vector<Box3> boxes;
  for (int t = 0; t < n; ++t) {
    Box3 box;
    for (int a = 0; a < 3; ++a) {
      box.lo[a] = std::numeric_limits<float>::infinity();
      box.hi[a] = -box.lo[a];
    }
    for (const int v : g_.Triangle(t)) {
      const std::array<double, 3> p = g_.Approximate(v);
      for (int a = 0; a < 3; ++a) {
        box.lo[a] = std::min(box.lo[a], Below(p[static_cast<size_t>(a)] - pad));
        box.hi[a] = std::max(box.hi[a], Above(p[static_cast<size_t>(a)] + pad));
      }
    }
    boxes.push_back(box);
  }
  FindPlanes();
  // Each colour's tree holds only its non-flat mesh faces; faces_[colour][i] maps the tree's index
  // i back to the triangle.
  for (int colour = 0; colour < 2; ++colour) {
    std::vector<Box3> own;
    for (int t = 0; t < n; ++t) {
      if (mesh_of_[static_cast<size_t>(t)] != colour || flat_[static_cast<size_t>(t)]) continue;
      faces_[colour].push_back(t);
      own.push_back(boxes[static_cast<size_t>(t)]);
    }
    trees_[colour] = std::make_unique<TriangleBoxTree>(own);
  }
  // Only face pairs with overlapping boxes reach Intersect, one face from each mesh; the exact
  // tests there decide whether they meet.
  for (const int t : faces_[0]) {
    trees_[1]->AnyOverlapping(boxes[static_cast<size_t>(t)], [&](int i) {
      Intersect(t, faces_[1][static_cast<size_t>(i)]);
      return false;
    });
  }
  // The order matters: crossings need every segment, faces need to know which triangles are cut,
  // joining and triangulating need face_of_, and CutFlat reads the pieces of its neighbours.
  AddCrossings();
  FormFaces();
  JoinSegments();
  Triangulate();
  CutFlat();
}

// plane_of_[t] becomes a representative triangle whose plane holds all three corners of t exactly;
// triangles outside the meshes, flat ones and those whose approximate normal has zero length keep
// their own index.
void Arrangement::FindPlanes() {
  const int n = g_.triangle_count();
  plane_of_.resize(static_cast<size_t>(n));
  std::unordered_map<uint64_t, std::vector<int>> firsts;
  for (int t = 0; t < n; ++t) {
    plane_of_[static_cast<size_t>(t)] = t;
    if (mesh_of(t) < 0 || flat_[static_cast<size_t>(t)]) continue;
    // Triangles of one plane have nearly the same unit normal and offset: looked for among
    // those of the same rounded values (one a rounding boundary away just keeps its own name).
    const std::array<int, 3>& v = g_.Triangle(t);
    const std::array<double, 3> a = g_.Approximate(v[0]);
    std::array<double, 3> normal =
        CrossD(Sub(g_.Approximate(v[1]), a), Sub(g_.Approximate(v[2]), a));
    const double length =
        std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
    if (!(length > 0)) continue;
    const int lead = AxesBySize(normal)[0];
    // The normal is turned to be positive on its largest axis, so triangles facing opposite ways
    // in one plane hash alike: (0, 0, -2) becomes (0, 0, 1) and the offset is the corner's z.
    const double sign = normal[static_cast<size_t>(lead)] < 0 ? -1 : 1;
    uint64_t key = 1469598103934665603ull;
    double offset = 0;
    for (size_t k = 0; k < 3; ++k) {
      normal[k] *= sign / length;
      offset += normal[k] * a[k];
      // The rounded normal components, in steps of 2^-20, and then the offset scaled by the
      // magnitude, are folded into one hash key.
      key = (key ^ static_cast<uint64_t>(std::llround(normal[k] * 0x1p20))) * 1099511628211ull;
    }
    key = (key ^
           static_cast<uint64_t>(std::llround(offset / std::max(g_.magnitude(), 1e-30) * 0x1p20))) *
          1099511628211ull;
    // Only representatives are kept per key, and the exact Side tests confirm a match; a near
    // value that rounds into another key simply stays its own representative.
    std::vector<int>& same = firsts[key];
    for (const int first : same) {
      if (g_.Side(v[0], OwnPlane(first)) == 0 && g_.Side(v[1], OwnPlane(first)) == 0 &&
          g_.Side(v[2], OwnPlane(first)) == 0) {
        plane_of_[static_cast<size_t>(t)] = first;
        break;
      }
    }
    // No representative matched, so t becomes one for later triangles.
    if (plane_of_[static_cast<size_t>(t)] == t) same.push_back(t);
  }
}

// Creates the triangle's Cut on first use; cut_index_ then points at it for the rest of the run.
Arrangement::Cut& Arrangement::CutOf(int triangle) {
  int& index = cut_index_[static_cast<size_t>(triangle)];
  if (index < 0) {
    index = static_cast<int>(cuts_.size());
    cuts_.emplace_back();
  }
  return cuts_[static_cast<size_t>(index)];
}

// Corners are never stored as points, since they are the triangle's own; other points may be added
// more than once and are made unique when triangulated.
void Arrangement::AddPoint(int triangle, int point) {
  for (const int corner : g_.Triangle(triangle)) {
    if (corner == point) {
      CutOf(triangle);  // touched at a corner: nothing to cut, but reached
      return;
    }
  }
  CutOf(triangle).points.push_back(point);
}

// A segment whose ends coincide records only its point; plane is the other plane that makes the
// segment.
void Arrangement::AddSegment(int triangle, int from, int to, const PlaneRef& plane) {
  AddPoint(triangle, from);
  if (from == to) return;
  AddPoint(triangle, to);
  CutOf(triangle).segments.push_back({from, to, plane});
}

// side_t holds where t's corners lie against s's plane, side_s the reverse; either triangle wholly
// on one side means they cannot meet.
void Arrangement::Intersect(int t, int s) {
  const std::array<int, 3>&tv = g_.Triangle(t), &sv = g_.Triangle(s);
  int side_t[3], side_s[3];
  for (int i = 0; i < 3; ++i) side_t[i] = g_.Side(tv[static_cast<size_t>(i)], OwnPlane(s));
  if (AllOn(side_t, 1) || AllOn(side_t, -1)) return;
  for (int i = 0; i < 3; ++i) side_s[i] = g_.Side(sv[static_cast<size_t>(i)], OwnPlane(t));
  if (AllOn(side_s, 1) || AllOn(side_s, -1)) return;
  // All of t's corners on s's plane means the two share a plane and are compared in it.
  if (AllOn(side_t, 0)) {
    IntersectInPlane(t, s);
  } else {
    IntersectAcross(t, s, side_t, side_s);
  }
}

// Collects at most two points of the triangle on the other's plane: first corners that lie on it,
// then crossings of edges whose ends lie strictly on opposite sides. Sides (1, -1, 0) give corner
// 2 and the crossing of edge 0 1.
int Arrangement::PointsOnPlane(int triangle, const int side[3], int other, int out[2]) {
  const std::array<int, 3>& v = g_.Triangle(triangle);
  int n = 0;
  for (int i = 0; i < 3 && n < 2; ++i) {
    if (side[i] == 0) out[n++] = v[static_cast<size_t>(i)];
  }
  for (int i = 0; i < 3 && n < 2; ++i) {
    const int j = (i + 1) % 3;
    if (side[i] * side[j] < 0) {
      out[n++] = g_.Point(
          LineThrough(v[static_cast<size_t>(i)], v[static_cast<size_t>(j)], PlaneOf(other)));
    }
  }
  return n;
}

// Each triangle meets the other's plane in a point or a stretch of the planes' common line; the
// segment both share is the overlap of those two stretches, measured along one axis.
void Arrangement::IntersectAcross(int t, int s, const int side_t[3], const int side_s[3]) {
  int on_t[2], on_s[2];
  const int nt = PointsOnPlane(t, side_t, s, on_t);
  const int ns = PointsOnPlane(s, side_s, t, on_s);
  if (nt == 0 || ns == 0) return;
  if (nt == 1) on_t[1] = on_t[0];
  if (ns == 1) on_s[1] = on_s[0];
  // Along the line where the planes meet, by an axis its direction has.
  const auto normal = [&](int tri) {
    const std::array<int, 3>& v = g_.Triangle(tri);
    const std::array<double, 3> a = g_.Approximate(v[0]);
    return CrossD(Sub(g_.Approximate(v[1]), a), Sub(g_.Approximate(v[2]), a));
  };
  int axis = -1;
  // Axes are tried largest first by approximation, but the exact LineDirection decides which axis
  // the line runs along.
  for (const int a : AxesBySize(CrossD(normal(t), normal(s)))) {
    if (g_.LineDirection(t, s, a) != 0) {
      axis = a;
      break;
    }
  }
  if (axis < 0) return;  // planes that do not cross have no points on both
  const auto order = [&](int pair[2]) {
    if (g_.CompareAxis(pair[0], pair[1], axis) > 0) std::swap(pair[0], pair[1]);
  };
  order(on_t);
  order(on_s);
  // lo is the later start and hi the earlier end: if t spans 1 to 5 and s spans 3 to 8 along the
  // axis, the segment runs from 3 to 5.
  const int lo = g_.CompareAxis(on_t[0], on_s[0], axis) >= 0 ? on_t[0] : on_s[0];
  const int hi = g_.CompareAxis(on_t[1], on_s[1], axis) <= 0 ? on_t[1] : on_s[1];
  const int c = g_.CompareAxis(lo, hi, axis);
  // Disjoint stretches; when c is 0 the stretches only touch and a single point is recorded on
  // both.
  if (c > 0) return;
  AddSegment(t, lo, c == 0 ? lo : hi, PlaneOf(s));
  AddSegment(s, lo, c == 0 ? lo : hi, PlaneOf(t));
}

// Clips the edge from→to to triangle inside, seen along axis; start and end stay -1 when nothing
// remains. along is the first axis, largest first, on which the ends differ exactly, and order is
// their comparison there.
void Arrangement::ClipEdge(int from, int to, int inside, int axis, int& start, int& end) {
  start = end = -1;
  const std::array<double, 3> d = Sub(g_.Approximate(to), g_.Approximate(from));
  int along = -1, order = 0;
  for (const int a : AxesBySize(d)) {
    order = g_.CompareAxis(from, to, a);
    if (order != 0) {
      along = a;
      break;
    }
  }
  if (along < 0) return;
  // p comes before q on the way from `from` to `to`.
  const auto before = [&](int p, int q) { return g_.CompareAxis(p, q, along) == order; };
  const int sign = g_.NormalSign(inside, axis);
  const std::array<int, 3>& c = g_.Triangle(inside);
  int first = from, last = to;
  for (int k = 0; k < 3; ++k) {
    const int ci = c[static_cast<size_t>(k)], cj = c[static_cast<size_t>((k + 1) % 3)];
    // sign turns the orientation so the inside of every edge of inside is positive; points on an
    // edge count as inside.
    const int o_from = sign * g_.Orient2(ci, cj, from, axis);
    const int o_to = sign * g_.Orient2(ci, cj, to, axis);
    if (o_from < 0 && o_to < 0) return;
    if (o_from >= 0 && o_to >= 0) continue;
    int x;
    if (o_from == 0) {
      x = from;
    } else if (o_to == 0) {
      x = to;
    } else {
      x = g_.Point(LineThrough(from, to, Upright(ci, cj, inside)));
    }
    // Where the edge enters the triangle the start moves forward, where it leaves the end moves
    // back.
    if (o_from < 0) {
      if (before(first, x)) first = x;
    } else if (before(x, last)) {
      last = x;
    }
  }
  // The entry lies beyond the exit: the edge passes outside the triangle.
  if (before(last, first)) return;
  start = first;
  end = last;
}

// Each triangle's edges, clipped to the other, are the segments both carry, each named by the
// plane upright on its own edge; only when some edge overlaps do they list each other as coplanar.
void Arrangement::IntersectInPlane(int t, int s) {
  const int axis = g_.DominantAxis(t);
  if (axis < 0) return;
  bool overlap = false;
  for (const auto& [edges, inside] : {std::pair{t, s}, std::pair{s, t}}) {
    const std::array<int, 3>& v = g_.Triangle(edges);
    for (int k = 0; k < 3; ++k) {
      const int from = v[static_cast<size_t>(k)], to = v[static_cast<size_t>((k + 1) % 3)];
      int start = -1, end = -1;
      ClipEdge(from, to, inside, axis, start, end);
      if (start < 0) continue;
      overlap = true;
      const PlaneRef line = Upright(from, to, edges);
      AddSegment(t, start, end, line);
      AddSegment(s, start, end, line);
    }
  }
  if (!overlap) return;
  CutOf(t).coplanar.push_back(s);
  CutOf(s).coplanar.push_back(t);
}

// Two segments of one triangle that share no end and properly cross, each strictly separating the
// other's ends, meet at the point of three planes: the triangle's own and both segments' planes.
void Arrangement::AddCrossings() {
  std::vector<std::pair<int, int>> shared;  // (triangle, point)
  for (size_t t = 0; t < cut_index_.size(); ++t) {
    if (cut_index_[t] < 0) continue;
    const Cut& cut = cuts_[static_cast<size_t>(cut_index_[t])];
    if (cut.segments.size() < 2) continue;
    const int tri = static_cast<int>(t);
    const int axis = g_.DominantAxis(tri);
    for (size_t i = 0; i < cut.segments.size(); ++i) {
      const Segment& a = cut.segments[i];
      for (size_t j = i + 1; j < cut.segments.size(); ++j) {
        const Segment& b = cut.segments[j];
        if (a.from == b.from || a.from == b.to || a.to == b.from || a.to == b.to) continue;
        const int o1 = g_.Orient2(a.from, a.to, b.from, axis);
        const int o2 = g_.Orient2(a.from, a.to, b.to, axis);
        if (o1 * o2 >= 0) continue;
        const int o3 = g_.Orient2(b.from, b.to, a.from, axis);
        const int o4 = g_.Orient2(b.from, b.to, a.to, axis);
        if (o3 * o4 >= 0) continue;
        PlaneRef planes[3] = {PlaneOf(tri), a.plane, b.plane};
        std::sort(planes, planes + 3, PlaneBefore);
        // Planes sorted into one order give one definition of the crossing from either triangle.
        if (!g_.MeetInAPoint(planes[0], planes[1], planes[2])) continue;
        PointDef d;
        d.kind = PointKind::kThreePlanes;
        std::copy_n(planes, 3, d.planes);
        const int x = g_.Point(d);
        // The crossing goes to this triangle and to both triangles whose planes made the segments.
        shared.emplace_back(tri, x);
        shared.emplace_back(a.plane.triangle, x);
        shared.emplace_back(b.plane.triangle, x);
      }
    }
  }
  // Applied after the scan, so no cut changes while its segments are being walked.
  for (const auto& [triangle, point] : shared) ShareCrossing(triangle, point);
}

// Built once, on first need: each undirected edge key maps to every mesh triangle having that
// edge, flat ones included, in index order.
void Arrangement::EnsureEdges() {
  if (!edges_.empty()) return;
  for (int t = 0; t < g_.triangle_count(); ++t) {
    if (mesh_of(t) < 0) continue;
    const std::array<int, 3>& v = g_.Triangle(t);
    for (int k = 0; k < 3; ++k) {
      edges_[KeyOf(v[static_cast<size_t>(k)], v[static_cast<size_t>((k + 1) % 3)])].push_back(t);
    }
  }
}

// Besides the triangle itself, same-mesh triangles along any of its edges whose line holds the
// point get it too, so both sides of a shared edge are cut alike.
void Arrangement::ShareCrossing(int triangle, int point) {
  AddPoint(triangle, point);
  EnsureEdges();
  const std::array<int, 3>& v = g_.Triangle(triangle);
  const int axis = g_.DominantAxis(triangle);
  if (axis < 0) return;  // a flat triangle takes its neighbours' points when it is cut
  for (int k = 0; k < 3; ++k) {
    const int a = v[static_cast<size_t>(k)], b = v[static_cast<size_t>((k + 1) % 3)];
    if (g_.Orient2(a, b, point, axis) != 0) continue;
    // On an edge: every triangle of the mesh along that edge has the point too.
    for (const int other : edges_[KeyOf(a, b)]) {
      if (other != triangle && mesh_of(other) == mesh_of(triangle)) AddPoint(other, point);
    }
  }
}

namespace {

std::pair<int, int> Ordered(int a, int b) { return {std::min(a, b), std::max(a, b)}; }

}  // namespace

// Triangles sharing an edge become one face when both are cut and not flat, are in the same mesh
// and plane, face the same way and may_join_ allows it; all others stay faces of their own.
void Arrangement::FormFaces() {
  const int n = g_.triangle_count();
  face_of_.resize(static_cast<size_t>(n));
  for (int t = 0; t < n; ++t) face_of_[static_cast<size_t>(t)] = t;
  const auto cut = [&](int t) {
    const int index = cut_index_[static_cast<size_t>(t)];
    return index >= 0 && !flat_[static_cast<size_t>(t)] &&
           (!cuts_[static_cast<size_t>(index)].points.empty() ||
            !cuts_[static_cast<size_t>(index)].segments.empty());
  };
  EnsureEdges();
  DisjointSets faces(static_cast<size_t>(n));
  for (const auto& [key, triangles] : edges_) {
    for (size_t i = 0; i < triangles.size(); ++i) {
      const int t = triangles[i];
      if (!cut(t)) continue;
      for (size_t j = i + 1; j < triangles.size(); ++j) {
        const int u = triangles[j];
        if (!cut(u) || mesh_of(u) != mesh_of(t) ||
            plane_of_[static_cast<size_t>(u)] != plane_of_[static_cast<size_t>(t)] ||
            g_.NormalsDot(t, u) <= 0 || !may_join_(t, u)) {
          continue;
        }
        faces.Join(static_cast<size_t>(t), static_cast<size_t>(u));
      }
    }
  }
  for (int t = 0; t < n; ++t) {
    face_of_[static_cast<size_t>(t)] = static_cast<int>(faces.Find(static_cast<size_t>(t)));
  }
}

// An edge bounds the triangle's face unless another triangle on it is in the same face; an edge
// missing from edges_ counts as boundary.
bool Arrangement::OnFaceBoundary(int triangle, int a, int b) const {
  const auto it = edges_.find(KeyOf(a, b));
  if (it == edges_.end()) return true;
  for (const int other : it->second) {
    if (other != triangle &&
        face_of_[static_cast<size_t>(other)] == face_of_[static_cast<size_t>(triangle)]) {
      return false;
    }
  }
  return true;
}

// Merges straight chains of segments into single segments: a point joining exactly two collinear
// segments, lying strictly between their far ends, is dropped unless needed. Segments (4, 9) and
// (9, 12) in a line become (4, 12), and 9 goes from the points.
void Arrangement::JoinSegments() {
  // Every segment once, with the triangles that hold it.
  std::unordered_map<uint64_t, std::vector<int>> holders;
  std::unordered_map<int, std::vector<uint64_t>> at_point;
  std::unordered_set<int> needed;  // points a segment may not pass through
  for (size_t t = 0; t < cut_index_.size(); ++t) {
    if (cut_index_[t] < 0 || flat_[t]) continue;
    const Cut& cut = cuts_[static_cast<size_t>(cut_index_[t])];
    const int tri = static_cast<int>(t);
    for (const Segment& s : cut.segments) {
      std::vector<int>& held = holders[KeyOf(s.from, s.to)];
      if (held.empty()) {
        at_point[s.from].push_back(KeyOf(s.from, s.to));
        at_point[s.to].push_back(KeyOf(s.from, s.to));
      }
      // A segment held by several triangles is listed once per triangle, so the holders stay
      // unique.
      if (std::find(held.begin(), held.end(), tri) == held.end()) held.push_back(tri);
    }
    // Points on the boundary of a face stay, as the triangles beyond have them.
    const std::array<int, 3>& v = g_.Triangle(tri);
    const int axis = g_.DominantAxis(tri);
    for (int k = 0; k < 3; ++k) {
      const int a = v[static_cast<size_t>(k)], b = v[static_cast<size_t>((k + 1) % 3)];
      if (!OnFaceBoundary(tri, a, b)) continue;
      for (const int p : cut.points) {
        if (g_.Orient2(a, b, p, axis) == 0) needed.insert(p);
      }
    }
    for (const int p : cut.points) {
      // Mesh vertices and three-plane crossings always stay.
      if (p < g_.vertex_count() || g_.KindOf(p) == PointKind::kThreePlanes) needed.insert(p);
    }
  }
  // A point where exactly two segments meet in a straight line, inside faces on both sides.
  std::unordered_map<uint64_t, uint64_t> next;  // a segment's chain, as a union of keys
  std::unordered_map<uint64_t, uint64_t> parent;
  for (const auto& [key, held] : holders) parent[key] = key;
  // Union–find over segment keys, with path halving.
  const auto find = [&](uint64_t k) {
    while (parent[k] != k) k = parent[k] = parent[parent[k]];
    return k;
  };
  std::unordered_set<int> passed;
  for (const auto& [p, segments] : at_point) {
    if (segments.size() != 2 || needed.count(p)) continue;
    const uint64_t s1 = segments[0], s2 = segments[1];
    // The key holds both ends; the end that is not p is the segment's far end.
    const int a = static_cast<int>(s1 >> 32) == p ? static_cast<int>(s1 & 0xffffffffu)
                                                  : static_cast<int>(s1 >> 32);
    const int b = static_cast<int>(s2 >> 32) == p ? static_cast<int>(s2 & 0xffffffffu)
                                                  : static_cast<int>(s2 >> 32);
    // Both lie in the plane of a triangle that holds the first: straight there means straight.
    const int tri = holders[s1][0];
    const int axis = g_.DominantAxis(tri);
    if (g_.Orient2(a, p, b, axis) != 0) continue;
    int along = 0;
    while (along < 2 && g_.CompareAxis(a, b, along) == 0) ++along;
    const int ab = g_.CompareAxis(a, b, along);
    if (ab == 0 || g_.CompareAxis(a, p, along) != ab || g_.CompareAxis(p, b, along) != ab) continue;
    passed.insert(p);
    parent[find(s1)] = find(s2);
  }
  if (passed.empty()) return;
  // Each chain becomes the segment between its two ends, the points it passes are dropped.
  std::unordered_map<uint64_t, std::vector<int>> ends;
  for (const auto& [key, held] : holders) {
    const int p = static_cast<int>(key >> 32), q = static_cast<int>(key & 0xffffffffu);
    // Each chain keeps the ends that were not passed; an open chain has exactly two, a closed loop
    // none.
    std::vector<int>& e = ends[find(key)];
    for (const int x : {p, q}) {
      if (!passed.count(x)) e.push_back(x);
    }
  }
  for (size_t t = 0; t < cut_index_.size(); ++t) {
    if (cut_index_[t] < 0 || flat_[t]) continue;
    Cut& cut = cuts_[static_cast<size_t>(cut_index_[t])];
    std::vector<Segment> joined;
    for (const Segment& s : cut.segments) {
      const std::vector<int>& e = ends[find(KeyOf(s.from, s.to))];
      // Chains without two ends keep their segments as they are.
      if (e.size() != 2) {
        joined.push_back(s);
        continue;
      }
      // Several segments of one chain in a cut all become the same joined segment; duplicates are
      // removed when triangulating.
      joined.push_back({e[0], e[1], s.plane});
    }
    cut.segments = std::move(joined);
    std::erase_if(cut.points, [&](int p) { return passed.count(p) > 0; });
  }
}

// Groups cut non-flat triangles by face; the members of a joined face are sorted, so the smallest
// index heads it and holds its pieces.
void Arrangement::Triangulate() {
  std::unordered_map<int, std::vector<int>> members;
  for (size_t t = 0; t < cut_index_.size(); ++t) {
    if (cut_index_[t] < 0 || flat_[t]) continue;
    members[face_of_[t]].push_back(static_cast<int>(t));
  }
  for (auto& [first, face] : members) {
    if (face.size() == 1) {
      TriangulateOne(face[0]);
    } else {
      std::sort(face.begin(), face.end());
      TriangulateJoined(face);
    }
  }
}

// Cuts one triangle by its unique points and undirected segments, seen along its dominant axis;
// pieces edges marked constrained go into on_other_.
void Arrangement::TriangulateOne(int tri) {
  Cut& cut = cuts_[static_cast<size_t>(cut_index_[static_cast<size_t>(tri)])];
  std::sort(cut.points.begin(), cut.points.end());
  cut.points.erase(std::unique(cut.points.begin(), cut.points.end()), cut.points.end());
  // A triangle reached only at a corner keeps no pieces, and Pieces then gives the whole triangle.
  if (cut.points.empty() && cut.segments.empty()) return;
  std::vector<std::pair<int, int>> segments;
  segments.reserve(cut.segments.size());
  for (const Segment& s : cut.segments) segments.push_back(Ordered(s.from, s.to));
  std::sort(segments.begin(), segments.end());
  segments.erase(std::unique(segments.begin(), segments.end()), segments.end());
  const int axis = g_.DominantAxis(tri);
  const TrianglePoints points(g_, axis, g_.NormalSign(tri, axis));
  const std::array<int, 3>& c = g_.Triangle(tri);
  const int corners[3] = {c[0], c[1], c[2]};
  int dropped = 0;
  cut.pieces = ::TriangulateFace(points, corners, cut.points, segments, &dropped);
  dropped_ += dropped;
  for (const FaceTriangle& f : cut.pieces) {
    for (int k = 0; k < 3; ++k) {
      if (f.constrained[k]) on_other_.insert(KeyOf(f.v[k], f.v[(k + 1) % 3]));
    }
  }
}

// The face's outline goes in as segments too, inside the enclosing triangle; the triangles on
// the face's side of the outline, and those reached from them without crossing it, are the
// face's pieces.
void Arrangement::TriangulateJoined(const std::vector<int>& members) {
  const int first = members[0];
  const int axis = g_.DominantAxis(first);
  const int sign = g_.NormalSign(first, axis);
  const TrianglePoints geometry(g_, axis, sign);
  std::vector<int> points;
  std::vector<std::pair<int, int>> segments;
  std::vector<std::pair<int, int>> outline;  // directed, the face on the left
  std::vector<std::pair<int, int>> other;    // the other surface's segments
  std::vector<std::pair<int, int>> edges;    // of the face's boundary, directed
  for (const int t : members) {
    Cut& cut = cuts_[static_cast<size_t>(cut_index_[static_cast<size_t>(t)])];
    points.insert(points.end(), cut.points.begin(), cut.points.end());
    for (const Segment& s : cut.segments) other.push_back(Ordered(s.from, s.to));
    const std::array<int, 3>& v = g_.Triangle(t);
    for (int k = 0; k < 3; ++k) {
      const int a = v[static_cast<size_t>(k)], b = v[static_cast<size_t>((k + 1) % 3)];
      points.push_back(a);
      if (OnFaceBoundary(t, a, b)) edges.emplace_back(a, b);
    }
    if (t != first) {
      Cut& head = cuts_[static_cast<size_t>(cut_index_[static_cast<size_t>(first)])];
      head.coplanar.insert(head.coplanar.end(), cut.coplanar.begin(), cut.coplanar.end());
      // Members other than the head give their coplanar lists to it and are marked in_face, so
      // Pieces returns nothing for them.
      cut.in_face = true;
    }
  }
  std::sort(points.begin(), points.end());
  points.erase(std::unique(points.begin(), points.end()), points.end());
  // Each boundary edge in steps between the face's points on it, in order from a to b.
  const PointBuckets buckets(geometry, points, std::ldexp(g_.magnitude(), -30));
  for (const std::pair<int, int>& edge : edges) {
    const int a = edge.first, b = edge.second;  // named, for the lambda below
    int along = 0;
    while (along < 2 && g_.CompareAxis(a, b, along) == 0) ++along;
    const int ab = g_.CompareAxis(a, b, along);
    std::vector<int> on = {a};
    buckets.AlongSegment(a, b, [&](int p) {
      if (p != a && p != b && g_.CompareAxis(a, p, along) == ab &&
          g_.CompareAxis(p, b, along) == ab && g_.Orient2(a, b, p, axis) == 0) {
        on.push_back(p);
      }
    });
    // Sorted in the direction from a to b, so each pair of neighbours in on is one outline step.
    std::sort(on.begin() + 1, on.end(),
              [&](int p, int q) { return g_.CompareAxis(p, q, along) == ab; });
    on.push_back(b);
    for (size_t i = 0; i + 1 < on.size(); ++i) outline.emplace_back(on[i], on[i + 1]);
  }
  std::sort(other.begin(), other.end());
  other.erase(std::unique(other.begin(), other.end()), other.end());
  std::unordered_set<uint64_t> outline_keys;
  for (const auto& [a, b] : outline) {
    segments.push_back(Ordered(a, b));
    outline_keys.insert(KeyOf(a, b));
  }
  segments.insert(segments.end(), other.begin(), other.end());
  const std::array<int, 3>& e = enclosing_[static_cast<size_t>(axis)];
  // The enclosing triangle's last two corners swap when the face's normal points the negative way,
  // matching the view's winding.
  const int corners[3] = {e[0], sign > 0 ? e[1] : e[2], sign > 0 ? e[2] : e[1]};
  int dropped = 0;
  std::vector<FaceTriangle> all = ::TriangulateFace(geometry, corners, points, segments, &dropped);
  dropped_ += dropped;
  // The face's side of each outline step seeds the flood.
  std::unordered_map<uint64_t, std::vector<size_t>> by_edge;
  std::vector<size_t> seeds;
  std::unordered_set<uint64_t> directed;
  // Directed keys keep a→b distinct from b→a: a triangle running an outline step in the step's own
  // direction is taken to lie on the face's side and seeds the flood.
  for (const auto& [a, b] : outline) {
    directed.insert((static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) |
                    static_cast<uint32_t>(b));
  }
  for (size_t i = 0; i < all.size(); ++i) {
    for (int k = 0; k < 3; ++k) {
      const int a = all[i].v[k], b = all[i].v[(k + 1) % 3];
      by_edge[KeyOf(a, b)].push_back(i);
      const uint64_t d =
          (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
      if (directed.count(d)) seeds.push_back(i);
    }
  }
  std::vector<bool> inside(all.size(), false);
  for (const size_t s : seeds) inside[s] = true;
  std::vector<size_t> stack = seeds;
  // The flood spreads across every shared edge except outline steps, so it fills the face and
  // stops at its outline.
  while (!stack.empty()) {
    const size_t i = stack.back();
    stack.pop_back();
    for (int k = 0; k < 3; ++k) {
      const uint64_t key = KeyOf(all[i].v[k], all[i].v[(k + 1) % 3]);
      if (outline_keys.count(key)) continue;
      for (const size_t j : by_edge[key]) {
        if (!inside[j]) inside[j] = true, stack.push_back(j);
      }
    }
  }
  // Outline steps the other surface runs along are its too: those with an end on one of its
  // segments.
  std::unordered_map<int, std::vector<size_t>> steps_at;
  std::vector<int> step_ends;
  for (size_t i = 0; i < outline.size(); ++i) {
    for (const int x : {outline[i].first, outline[i].second}) {
      std::vector<size_t>& at = steps_at[x];
      if (at.empty()) step_ends.push_back(x);
      at.push_back(i);
    }
  }
  const PointBuckets ends(geometry, step_ends, std::ldexp(g_.magnitude(), -30));
  std::unordered_set<uint64_t> outline_on_other;
  // For each of the other surface's segments, outline steps whose ends lie near it are tested
  // exactly: both of the segment's ends on the step's line, and both step ends within the closed
  // range p to q.
  for (const std::pair<int, int>& segment : other) {
    const int p = segment.first, q = segment.second;
    std::vector<size_t> near;
    ends.AlongSegment(p, q, [&](int x) {
      const std::vector<size_t>& at = steps_at[x];
      near.insert(near.end(), at.begin(), at.end());
    });
    for (const size_t i : near) {
      const int a = outline[i].first, b = outline[i].second;
      if (g_.Orient2(a, b, p, axis) != 0 || g_.Orient2(a, b, q, axis) != 0) continue;
      int along = 0;
      while (along < 2 && g_.CompareAxis(p, q, along) == 0) ++along;
      const int pq = g_.CompareAxis(p, q, along);
      const auto within = [&](int x) {
        return g_.CompareAxis(p, x, along) != -pq && g_.CompareAxis(x, q, along) != -pq;
      };
      // pq is 0 only for a segment whose ends coincide, which covers no step.
      if (pq != 0 && within(a) && within(b)) outline_on_other.insert(KeyOf(a, b));
    }
  }
  Cut& head = cuts_[static_cast<size_t>(cut_index_[static_cast<size_t>(first)])];
  head.pieces.clear();
  for (size_t i = 0; i < all.size(); ++i) {
    if (!inside[i]) continue;
    FaceTriangle f = all[i];
    for (int k = 0; k < 3; ++k) {
      const uint64_t key = KeyOf(f.v[k], f.v[(k + 1) % 3]);
      // A piece's outline edge stays constrained only where the other surface runs along it; other
      // constrained edges stay as TriangulateFace marked them.
      f.constrained[k] =
          f.constrained[k] && (!outline_keys.count(key) || outline_on_other.count(key));
      if (f.constrained[k]) on_other_.insert(key);
    }
    head.pieces.push_back(f);
  }
}

// Gathers points that other same-mesh triangles on edge a b have placed strictly between a and b,
// so a flat triangle on that edge is cut to match.
std::vector<int> Arrangement::PointsAlong(int triangle, int a, int b) {
  std::vector<int> out;
  for (const int other : edges_[KeyOf(a, b)]) {
    if (other == triangle || mesh_of(other) != mesh_of(triangle)) continue;
    const int index = cut_index_[static_cast<size_t>(other)];
    if (index < 0) continue;
    const Cut& cut = cuts_[static_cast<size_t>(index)];
    // A flat neighbour's points are filtered by their order between a and b alone along the first
    // axis on which they differ.
    if (flat_[static_cast<size_t>(other)]) {
      // A flat neighbour's points lie on all of its edges' line: those between a and b.
      for (const int p : cut.points) {
        const int axis = g_.CompareAxis(a, b, 0) != 0 ? 0 : (g_.CompareAxis(a, b, 1) != 0 ? 1 : 2);
        const int ab = g_.CompareAxis(a, b, axis);
        if (g_.CompareAxis(a, p, axis) == ab && g_.CompareAxis(p, b, axis) == ab) out.push_back(p);
      }
      continue;
    }
    const int axis = g_.DominantAxis(other);
    // A member of a joined face has its pieces on the face's head, found through face_of_.
    const Cut& owner =
        cut.in_face ? cuts_[static_cast<size_t>(
                          cut_index_[static_cast<size_t>(face_of_[static_cast<size_t>(other)])])]
                    : cut;
    // A face's pieces reach beyond the edge's ends: only points between them.
    int along = 0;
    while (along < 2 && g_.CompareAxis(a, b, along) == 0) ++along;
    const int ab = g_.CompareAxis(a, b, along);
    for (const FaceTriangle& f : owner.pieces) {
      for (const int p : f.v) {
        if (p != a && p != b && g_.Orient2(a, b, p, axis) == 0 &&
            g_.CompareAxis(a, p, along) == ab && g_.CompareAxis(p, b, along) == ab) {
          out.push_back(p);
        }
      }
    }
  }
  return out;
}

// Points spread to flat triangles from their neighbours, round by round, and through each flat
// triangle on to flat ones beyond; at most flat.size() + 1 rounds run, stopping at the first round
// with no change.
void Arrangement::CutFlat() {
  std::vector<int> flat;
  for (size_t t = 0; t < flat_.size(); ++t) {
    if (flat_[t]) flat.push_back(static_cast<int>(t));
  }
  if (flat.empty()) return;
  EnsureEdges();
  // Points reach a flat triangle from its neighbours, and through it the flat ones beyond.
  for (size_t round = 0; round <= flat.size(); ++round) {
    bool changed = false;
    for (const int t : flat) {
      const std::array<int, 3>& v = g_.Triangle(t);
      std::vector<int> points;
      for (int k = 0; k < 3; ++k) {
        const std::vector<int> along =
            PointsAlong(t, v[static_cast<size_t>(k)], v[static_cast<size_t>((k + 1) % 3)]);
        points.insert(points.end(), along.begin(), along.end());
      }
      std::sort(points.begin(), points.end());
      points.erase(std::unique(points.begin(), points.end()), points.end());
      if (points.empty()) continue;
      Cut& cut = CutOf(t);
      // Points are sorted and unique, so an equal list means this triangle did not change.
      if (points == cut.points) continue;
      cut.points = points;
      changed = true;
    }
    if (!changed) break;
  }
  // Each flat triangle as a fan round its ring of corners and points: every edge of the ring
  // is run once, as its neighbours need.
  for (const int t : flat) {
    const int index = cut_index_[static_cast<size_t>(t)];
    // A flat triangle that got no points has no cut and stays whole.
    if (index < 0) continue;
    Cut& cut = cuts_[static_cast<size_t>(index)];
    const std::array<int, 3>& v = g_.Triangle(t);
    std::vector<int> ring;
    for (int k = 0; k < 3; ++k) {
      const int a = v[static_cast<size_t>(k)], b = v[static_cast<size_t>((k + 1) % 3)];
      ring.push_back(a);
      int axis = 0;
      while (axis < 2 && g_.CompareAxis(a, b, axis) == 0) ++axis;
      const int ab = g_.CompareAxis(a, b, axis);
      std::vector<int> between;
      for (const int p : cut.points) {
        if (g_.CompareAxis(a, p, axis) == ab && g_.CompareAxis(p, b, axis) == ab) {
          between.push_back(p);
        }
      }
      std::sort(between.begin(), between.end(),
                [&](int p, int q) { return g_.CompareAxis(p, q, axis) == ab; });
      ring.insert(ring.end(), between.begin(), between.end());
    }
    cut.pieces.clear();
    // A fan from ring[0]: a ring of five entries gives three pieces, none with a constrained edge.
    for (size_t i = 1; i + 1 < ring.size(); ++i) {
      cut.pieces.push_back({{ring[0], ring[i], ring[i + 1]}, {false, false, false}});
    }
  }
}

// Members of a joined face give no pieces, the head giving them all; a triangle with no cut, or an
// empty one, gives itself whole.
std::vector<FaceTriangle> Arrangement::Pieces(int triangle) const {
  const int index = cut_index_[static_cast<size_t>(triangle)];
  if (index >= 0 && cuts_[static_cast<size_t>(index)].in_face) return {};
  if (index >= 0 && !cuts_[static_cast<size_t>(index)].pieces.empty()) {
    return cuts_[static_cast<size_t>(index)].pieces;
  }
  const std::array<int, 3>& c = g_.Triangle(triangle);
  return {FaceTriangle{{c[0], c[1], c[2]}, {false, false, false}}};
}

// Undirected: (p, q) and (q, p) ask the same.
bool Arrangement::OnOtherSurface(int p, int q) const { return on_other_.count(KeyOf(p, q)) > 0; }

// Triangles never reached share one static empty list; a face's head also lists its members'
// coplanar triangles.
const std::vector<int>& Arrangement::Coplanar(int triangle) const {
  static const std::vector<int> kNone;
  const int index = cut_index_[static_cast<size_t>(triangle)];
  return index >= 0 ? cuts_[static_cast<size_t>(index)].coplanar : kNone;
}

}  // namespace csg
