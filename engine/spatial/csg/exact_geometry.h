// The exact geometry of one CSG operation: the two meshes' corners on an integer grid, the
// planes of their triangles, the points where their surfaces meet, and every geometric
// decision about them. Each decision (which side of a plane a point lies on, how three points
// turn, which of two points comes first along an axis, whether two points are one) is the
// exact sign of a polynomial in the corners' coordinates: a bounded double decides it when it
// can, integers of a few thousand bits when it cannot. So every step of the operation sees
// one consistent geometry, whatever the rounding of the inputs or their distance from the
// origin.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/spatial/csg/exact_number.h"

namespace csg {

// A plane: a triangle's own, or, with an edge, the plane through that edge that stands upright
// on the triangle's plane (where that edge's line lies in another triangle's plane, the two
// planes cut it out).
struct PlaneRef {
  int triangle = -1;
  int edge_from = -1, edge_to = -1;  // vertices; -1 for the triangle's own plane
  bool upright() const { return edge_from >= 0; }
  bool operator==(const PlaneRef&) const = default;
};

enum class PointKind : uint8_t { kVertex, kLinePlane, kThreePlanes };

// How a point is made: a vertex; where the line through two vertices meets a plane; where
// three planes meet.
struct PointDef {
  PointKind kind = PointKind::kVertex;
  int a = -1, b = -1;  // the vertex, or the line's two vertices
  PlaneRef planes[3];
  bool operator==(const PointDef&) const = default;
};

class ExactGeometry {
 public:
  // Coordinates reach at most this many bits on the grid.
  static constexpr int kGridBits = 61;

  // A grid fine enough for every float coordinate up to magnitude (the largest coordinate of
  // the operation): coordinates are float values times 2^shift.
  explicit ExactGeometry(double magnitude);
  double magnitude() const { return magnitude_; }

  // The vertex at a world position (finite floats); positions equal on the grid share one
  // vertex, which keeps the floats it was first given. Vertices are points too, numbered
  // before any other point: every vertex is added before the first other point is made.
  int AddVertex(const float p[3]);
  // A vertex at grid coordinates (|c| < 2^kGridBits), not a corner of either mesh: the corners
  // of the triangles that enclose everything.
  int AddGridVertex(const std::array<int64_t, 3>& c);
  int shift() const { return shift_; }
  int vertex_count() const { return static_cast<int>(vertices_.size()); }
  // A triangle of three vertices; its number names its plane.
  int AddTriangle(int v0, int v1, int v2);
  const std::array<int, 3>& Triangle(int t) const { return triangles_[static_cast<size_t>(t)]; }
  int triangle_count() const { return static_cast<int>(triangles_.size()); }

  // The point a definition makes, numbered once: a point made another way that is the same
  // point gets the same number. The definition must make a point (a line that crosses its
  // plane; three planes that meet in one point).
  int Point(const PointDef& def);
  int point_count() const { return static_cast<int>(points_.size()); }
  PointKind KindOf(int point) const { return points_[static_cast<size_t>(point)].def.kind; }
  // Approximate world coordinates (a few units of the grid's resolution).
  std::array<double, 3> Approximate(int point) const;

  // Signs, exact.
  // The sign of point against plane: +1 on the side its normal points to.
  int Side(int point, const PlaneRef& plane) const;
  // How p, q, r turn seen along axis (dropped): the sign of the axis component of
  // (q - p) x (r - p).
  int Orient2(int p, int q, int r, int axis) const;
  // p before q along the axis: -1, same coordinate: 0, after: +1.
  int CompareAxis(int p, int q, int axis) const;
  bool Same(int p, int q) const;
  // The axis component of a triangle's normal (q - p) x (r - p).
  int NormalSign(int triangle, int axis) const;
  // The sign of the dot product of two triangles' normals.
  int NormalsDot(int t1, int t2) const;
  // The axis component of the cross product of two triangles' normals: the direction of the
  // line where their planes meet.
  int LineDirection(int t1, int t2, int axis) const;
  // The axis of the normal's largest component (exactly non-zero); -1 for a triangle of no
  // area.
  int DominantAxis(int triangle) const;
  // Whether three planes meet in one point.
  bool MeetInAPoint(const PlaneRef& a, const PlaneRef& b, const PlaneRef& c) const;

  // What a ray from the centroid of p, q, r along +x does at triangle t: +1 when it leaves
  // through the face (the normal's x positive), -1 when it enters, 0 when it misses. The start
  // is first lifted off the centroid along the normal of triangle `lift` (side +1 or -1; no
  // lift for -1), by an amount smaller than anything else, and then moved off every edge and
  // corner by amounts smaller still (symbolically), so that a ray meets each face of a closed
  // surface or misses it, the counts of neighbours agree, and a face the centroid lies in is
  // met as from the side lifted to.
  int RayCrossing(int p, int q, int r, int t, int lift = -1, int side = 1) const;

  // The float nearest to the point's world coordinate on an axis (ties to even); a vertex's
  // own float.
  float Rounded(int point, int axis) const;

  // For tests: every sign worked out exactly, and how many exact values ran out of bits (none,
  // for the values the operation reckons).
  void set_exact_only(bool exact_only) { exact_only_ = exact_only; }
  int overflows() const { return overflows_; }

 private:
  struct Stored {
    PointDef def;
    std::array<Bounded, 4> h;  // homogeneous x, y, z, w (w > 0), scaled to the unit
    int degree = 0;            // of w in the coordinates; x, y, z have one more
    // Coordinates known to be grid integers, as a vertex's are, or a point's on a line whose
    // ends share that coordinate: faces along the axes put many points so, and comparing them
    // needs no big numbers.
    std::array<bool, 3> on_grid = {false, false, false};
    std::array<int64_t, 3> grid = {0, 0, 0};
    mutable int exact = -1;  // the exact homogeneous coordinates in exact_, once worked out
  };
  struct PlaneHash {
    size_t operator()(const PlaneRef& p) const;
  };
  struct DefHash {
    size_t operator()(const PointDef& d) const;
  };

  template <class N>
  std::array<N, 3> VertexIn(int v) const;
  template <class N>
  std::array<N, 4> PlaneIn(const PlaneRef& p) const;
  template <class N>
  std::array<N, 3> NormalIn(int triangle) const;
  template <class N>
  std::array<N, 4> PlaneOfCorners(const PlaneRef& p) const;
  // The exact homogeneous coordinates of a made point, w > 0; the sign w had as made.
  std::array<BigInt, 4> ExactPoint(const Stored& s) const;
  // Works them out and keeps them over the power of two the four share (which changes no
  // sign, and spares points on grid lines most of their bits); raw gets them as made, but for
  // the sign.
  int MakeExact(const Stored& s, std::array<BigInt, 4>* raw = nullptr) const;
  int Keep(const std::array<BigInt, 4>& values) const;
  std::array<BigInt, 4> Kept(int index) const;
  template <class N>
  std::array<N, 4> HomogeneousIn(int point) const;
  template <class N>
  std::array<N, 4> Make(const PointDef& def, int& degree) const;
  // The sign of f(number type), by bounded doubles when they decide, else exactly.
  template <class F>
  int Decide(F f) const;

  void Refine(Stored& s, const std::array<BigInt, 4>& exact) const;
  void InsertInCell(int point);
  void CellRange(const Stored& s, int64_t lo[3], int64_t hi[3]) const;
  int FindDominantAxis(int triangle) const;
  int Find(const Stored& s) const;
  static int PlaneDegree(const PlaneRef& p) { return p.upright() ? 3 : 2; }
  int64_t CellOf(double c) const;
  uint64_t CellKey(int64_t x, int64_t y, int64_t z) const;

  double magnitude_ = 0;
  int shift_ = 0;  // grid value = world value * 2^shift_
  std::vector<std::array<int64_t, 3>> vertices_;
  std::vector<std::array<float, 3>> vertex_floats_;
  std::vector<std::array<double, 3>> vertex_units_;  // the grid coordinates in bounded units
  double to_world_ = 1;                              // bounded units to world units
  std::vector<std::array<int, 3>> triangles_;
  std::vector<Stored> points_;
  std::unordered_map<PointDef, int, DefHash> by_def_;
  // Points by approximate position: per cell its last entry, each entry naming a point and the
  // entry put in the cell before it (-1 for none).
  struct CellEntry {
    int point, next;
  };
  std::unordered_map<uint64_t, int> cell_first_;
  std::vector<CellEntry> cell_entries_;
  static constexpr int8_t kUnknownAxis = -2;
  mutable std::vector<int8_t> dominant_;  // per triangle, found when first asked
  // Per triangle: its normal in bounded units, and the exact signs of its components, found
  // when first asked (kUnknownSign before): rays and clips ask them again and again.
  static constexpr int8_t kUnknownSign = -2;
  std::vector<std::array<Bounded, 3>> bounded_normals_;
  mutable std::vector<std::array<int8_t, 3>> normal_signs_;
  bool exact_only_ = false;
  mutable int overflows_ = 0;
  // Exact values worked out once per operation, their limbs in one pool: made points'
  // coordinates, triangles' planes (by triangle) and upright planes.
  mutable std::vector<uint32_t> pool_;
  mutable std::vector<std::array<PackedInt, 4>> exact_;
  mutable std::vector<int> own_plane_;  // per triangle, into exact_; -1 until asked
  mutable std::unordered_map<PlaneRef, int, PlaneHash> upright_plane_;
};

}  // namespace csg
