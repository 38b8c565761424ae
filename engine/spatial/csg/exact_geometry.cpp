/*
 * Holds one operation's points in exact form on an integer grid and answers sign questions about
 * them: side of a plane, orientation in a projection, order along an axis, sameness and ray
 * crossings. Each question is first asked of a bounded double value and, only when that cannot
 * tell, of big integers. Vertices are float coordinates rounded to the grid. Other points are a
 * vertex segment meeting a plane, or three planes meeting, kept homogeneous with positive w.
 * Points are merged through cells of their approximate position, exact planes and points are
 * worked out lazily and kept packed in a pool, and Rounded turns a point back into the nearest
 * float.
 */
#include "engine/spatial/csg/exact_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace csg {

namespace {

// Bounded values are the grid's integers times 2^-kUnit per degree, so that products of many
// coordinates stay far inside a double's range.
constexpr int kUnit = 62;
// Approximate positions are grouped in cells of 2^-kCellBits of the unit; the same point made
// two ways lands within its error bound, far less than a cell, of itself.
constexpr double kCellsPerUnit = 0x1p30;
// An approximate position whose error bound reaches past this is worked out again exactly.
constexpr double kMaxError = 0x1p-40;

template <class N>
N Number(int v) {
  // Vertex, plane and point formulas are written once and run either with Bounded for the quick
  // filter or with BigInt for the exact answer.
  if constexpr (std::is_same_v<N, Bounded>) {
    return Bounded::Exact(v);
  } else {
    return BigInt(v);
  }
}

template <class N>
std::array<N, 3> Minus(const std::array<N, 3>& a, const std::array<N, 3>& b) {
  return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

template <class N>
std::array<N, 3> Cross(const std::array<N, 3>& a, const std::array<N, 3>& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

template <class N>
N Dot3(const std::array<N, 3>& a, const std::array<N, 3>& b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// n . p + d for the plane (n, d).
template <class N>
N PlaneAt(const std::array<N, 4>& plane, const std::array<N, 3>& p) {
  return plane[0] * p[0] + plane[1] * p[1] + plane[2] * p[2] + plane[3];
}

// A BigInt moved into the bounded scale of the given degree, within a relative 2^-50 (the
// mantissa's rounding, and room to spare).
Bounded Scaled(const BigInt& x, int degree) {
  int exponent = 0;
  const double m = x.Mantissa(exponent);
  // A BigInt of degree d is a product of d grid coordinates, and its bounded counterpart is the
  // same product with each factor scaled by 2^-kUnit, hence the shift by kUnit * degree.
  const double v = std::ldexp(m, exponent - kUnit * degree);
  return {v, std::fabs(v) * 0x1p-50 + 0x1p-1060};
}

// |x| y as two 64-bit halves, without a 128-bit type (which not every target has).
void WideProduct(uint64_t x, uint64_t y, uint64_t& high, uint64_t& low) {
  // Splits each factor into 32-bit halves. The middle sum gathers the carry out of the low word,
  // and its high part is added to the high word.
  const uint64_t x0 = x & 0xffffffffu, x1 = x >> 32, y0 = y & 0xffffffffu, y1 = y >> 32;
  const uint64_t p00 = x0 * y0, p01 = x0 * y1, p10 = x1 * y0, p11 = x1 * y1;
  const uint64_t middle = (p00 >> 32) + (p01 & 0xffffffffu) + (p10 & 0xffffffffu);
  low = (middle << 32) | (p00 & 0xffffffffu);
  high = p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32);
}

int SignOf(int64_t x) { return x > 0 ? 1 : (x < 0 ? -1 : 0); }

uint64_t Magnitude(int64_t x) {
  // Negated in unsigned arithmetic, so the smallest int64 gives 2^63 instead of overflowing.
  return x < 0 ? ~static_cast<uint64_t>(x) + 1 : static_cast<uint64_t>(x);
}

// The sign of a b - c d, exactly, for any 64-bit integers: differences of grid coordinates
// (below 2^62) need no big numbers.
int ProductDifferenceSign(int64_t a, int64_t b, int64_t c, int64_t d) {
  const int first = SignOf(a) * SignOf(b), second = SignOf(c) * SignOf(d);
  // Differing signs of the two products settle it; e.g. ab positive and cd zero or negative gives
  // 1.
  if (first != second) return first > second ? 1 : -1;
  if (first == 0) return 0;
  uint64_t h1 = 0, l1 = 0, h2 = 0, l2 = 0;
  WideProduct(Magnitude(a), Magnitude(b), h1, l1);
  WideProduct(Magnitude(c), Magnitude(d), h2, l2);
  // Same sign: compare magnitudes, high word first. E.g. a=3, b=4, c=2, d=5 gives 12 against 10,
  // so 1; if both products were negative the result would flip.
  const int larger = h1 != h2 ? (h1 > h2 ? 1 : -1) : (l1 != l2 ? (l1 > l2 ? 1 : -1) : 0);
  return first > 0 ? larger : -larger;
}

// The error bound of a homogeneous point's coordinate x / w, the division's own rounding too.
double CoordinateError(const Bounded& x, const Bounded& w) {
  const double low = w.v - w.e;
  // A w whose bound reaches zero or below leaves the quotient unbounded.
  if (!(low > 0)) return std::numeric_limits<double>::infinity();
  const double ratio = std::fabs(x.v / w.v);
  // The error of x/w is at most (ex + |x/w| ew) / (|w| - ew), plus the division's rounding, with
  // the bound itself inflated slightly for its own rounding.
  return ((x.e + ratio * w.e) / low + ratio * 0x1p-52) * (1 + 0x1p-50);
}

}  // namespace

ExactGeometry::ExactGeometry(double magnitude) : magnitude_(magnitude) {
  int exponent = 0;
  // frexp gives |magnitude| < 2^exponent; e.g. 100 gives exponent 7, so shift_ is kGridBits - 7. A
  // zero or non-finite magnitude keeps exponent 0.
  if (magnitude > 0 && std::isfinite(magnitude)) std::frexp(magnitude, &exponent);
  shift_ = kGridBits - exponent;  // |c| * 2^shift < 2^kGridBits
  // A unit-scaled value is grid * 2^-kUnit, and the world coordinate is grid * 2^-shift, so
  // multiplying by 2^(kUnit - shift) converts one to the other.
  to_world_ = std::ldexp(1.0, kUnit - shift_);
}

size_t ExactGeometry::DefHash::operator()(const PointDef& d) const {
  uint64_t h = static_cast<uint64_t>(d.kind) * 0x9E3779B97F4A7C15ull;
  const auto mix = [&h](int v) {
    // Adding 1 first maps the -1 used for absent fields to 0.
    h = (h ^ static_cast<uint64_t>(static_cast<uint32_t>(v + 1))) * 0x100000001B3ull;
  };
  mix(d.a);
  mix(d.b);
  for (const PlaneRef& p : d.planes) {
    mix(p.triangle);
    mix(p.edge_from);
    mix(p.edge_to);
  }
  return static_cast<size_t>(h ^ (h >> 32));
}

size_t ExactGeometry::PlaneHash::operator()(const PlaneRef& p) const {
  uint64_t h = 0x9E3779B97F4A7C15ull;
  for (const int v : {p.triangle, p.edge_from, p.edge_to}) {
    h = (h ^ static_cast<uint64_t>(static_cast<uint32_t>(v + 1))) * 0x100000001B3ull;
  }
  return static_cast<size_t>(h ^ (h >> 32));
}

int ExactGeometry::Keep(const std::array<BigInt, 4>& values) const {
  std::array<PackedInt, 4> packed;
  // Packed into pool_; the returned index names the four values for later Kept calls, and nothing
  // shown removes an entry.
  for (size_t i = 0; i < 4; ++i) packed[i] = values[i].Pack(pool_);
  exact_.push_back(packed);
  return static_cast<int>(exact_.size()) - 1;
}

std::array<BigInt, 4> ExactGeometry::Kept(int index) const {
  const std::array<PackedInt, 4>& packed = exact_[static_cast<size_t>(index)];
  return {BigInt::Unpack(pool_, packed[0]), BigInt::Unpack(pool_, packed[1]),
          BigInt::Unpack(pool_, packed[2]), BigInt::Unpack(pool_, packed[3])};
}

int ExactGeometry::AddVertex(const float p[3]) {
  std::array<int64_t, 3> c;
  // Rounded to the nearest grid integer after scaling by 2^shift_, so floats closer than a grid
  // step can share a vertex.
  for (int a = 0; a < 3; ++a) c[a] = std::llround(std::ldexp(double(p[a]), shift_));
  const int id = AddGridVertex(c);
  // Only a newly made vertex records the floats it came from, which Rounded returns as they are.
  if (id == static_cast<int>(vertex_floats_.size()) - 1) vertex_floats_.back() = {p[0], p[1], p[2]};
  return id;
}

int ExactGeometry::AddGridVertex(const std::array<int64_t, 3>& c) {
  Stored s;
  s.def.kind = PointKind::kVertex;
  s.def.a = static_cast<int>(vertices_.size());
  for (int a = 0; a < 3; ++a) s.h[a] = Bounded::Exact(std::ldexp(double(c[a]), -kUnit));
  s.h[3] = Bounded::Exact(1);
  s.on_grid = {true, true, true};
  s.grid = c;
  vertices_.push_back(c);
  points_.push_back(s);
  // Pushed first because Find compares against the last point; a duplicate is popped again and the
  // earlier id returned, so each grid position has one vertex.
  const int found = Find(points_.back());
  if (found >= 0) {
    vertices_.pop_back();
    points_.pop_back();
    return found;
  }
  vertex_floats_.push_back({0, 0, 0});
  vertex_units_.push_back({s.h[0].v, s.h[1].v, s.h[2].v});
  const int id = static_cast<int>(points_.size()) - 1;
  InsertInCell(id);
  return id;
}

void ExactGeometry::CellRange(const Stored& s, int64_t lo[3], int64_t hi[3]) const {
  for (size_t a = 0; a < 3; ++a) {
    const double at = s.h[a].v / s.h[3].v, err = CoordinateError(s.h[a], s.h[3]);
    lo[a] = CellOf(at - err);
    hi[a] = CellOf(at + err);
  }
}

// A point goes in every cell its error box reaches, and is looked for in every cell the new
// one's reaches: two approximations of one point share at least the cell of its true place.
void ExactGeometry::InsertInCell(int point) {
  int64_t lo[3], hi[3];
  CellRange(points_[static_cast<size_t>(point)], lo, hi);
  for (int64_t x = lo[0]; x <= hi[0]; ++x) {
    for (int64_t y = lo[1]; y <= hi[1]; ++y) {
      for (int64_t z = lo[2]; z <= hi[2]; ++z) {
        const int entry = static_cast<int>(cell_entries_.size());
        // Each cell holds a chain of entries through `next`, newest first. Two cells whose keys
        // collide just share a chain; Find still checks every candidate with Same.
        const auto [it, made] = cell_first_.try_emplace(CellKey(x, y, z), entry);
        cell_entries_.push_back({point, made ? -1 : it->second});
        it->second = entry;
      }
    }
  }
}

int ExactGeometry::AddTriangle(int v0, int v1, int v2) {
  triangles_.push_back({v0, v1, v2});
  dominant_.push_back(kUnknownAxis);
  const std::array<Bounded, 3> a = VertexIn<Bounded>(v0);
  // Bounded normal (v1-v0) x (v2-v0), the same formula the exact own plane uses, so both share a
  // sign.
  bounded_normals_.push_back(
      Cross(Minus(VertexIn<Bounded>(v1), a), Minus(VertexIn<Bounded>(v2), a)));
  normal_signs_.push_back({kUnknownSign, kUnknownSign, kUnknownSign});
  // -1 marks that the exact own plane is not yet made, as do the unknown markers in the caches
  // beside it.
  own_plane_.push_back(-1);
  return static_cast<int>(triangles_.size()) - 1;
}

template <class N>
std::array<N, 3> ExactGeometry::VertexIn(int v) const {
  if constexpr (std::is_same_v<N, Bounded>) {
    const std::array<double, 3>& c = vertex_units_[static_cast<size_t>(v)];
    return {Bounded::Exact(c[0]), Bounded::Exact(c[1]), Bounded::Exact(c[2])};
  } else {
    const std::array<int64_t, 3>& c = vertices_[static_cast<size_t>(v)];
    return {BigInt(c[0]), BigInt(c[1]), BigInt(c[2])};
  }
}

template <class N>
std::array<N, 3> ExactGeometry::NormalIn(int triangle) const {
  if constexpr (std::is_same_v<N, Bounded>) {
    return bounded_normals_[static_cast<size_t>(triangle)];
  } else {
    const std::array<BigInt, 4> plane = PlaneIn<BigInt>(PlaneRef{triangle, -1, -1});
    return {plane[0], plane[1], plane[2]};
  }
}

template <class N>
std::array<N, 4> ExactGeometry::PlaneOfCorners(const PlaneRef& p) const {
  std::array<N, 3> n;
  std::array<N, 3> through;
  // An upright plane contains the edge from edge_from to edge_to and the triangle's normal, so it
  // stands at right angles to the triangle through that edge.
  if (p.upright()) {
    through = VertexIn<N>(p.edge_from);
    n = Cross(Minus(VertexIn<N>(p.edge_to), through), NormalIn<N>(p.triangle));
  } else {
    const std::array<int, 3>& t = triangles_[static_cast<size_t>(p.triangle)];
    through = VertexIn<N>(t[0]);
    n = Cross(Minus(VertexIn<N>(t[1]), through), Minus(VertexIn<N>(t[2]), through));
  }
  // d = -n . through, so every point on the plane gives n . X + d = 0.
  return {n[0], n[1], n[2], -Dot3(n, through)};
}

template <class N>
std::array<N, 4> ExactGeometry::PlaneIn(const PlaneRef& p) const {
  if constexpr (std::is_same_v<N, Bounded>) {
    return PlaneOfCorners<Bounded>(p);
  } else {
    // Worked out once: a new slot is filled before any other is made.
    int index = p.upright() ? upright_plane_.try_emplace(p, -1).first->second
                            : own_plane_[static_cast<size_t>(p.triangle)];
    if (index < 0) {
      index = Keep(PlaneOfCorners<BigInt>(p));
      if (p.upright()) {
        upright_plane_[p] = index;
      } else {
        own_plane_[static_cast<size_t>(p.triangle)] = index;
      }
    }
    return Kept(index);
  }
}

template <class N>
std::array<N, 4> ExactGeometry::Make(const PointDef& def, int& degree) const {
  // A vertex is (x, y, z, 1) at degree 0.
  if (def.kind == PointKind::kVertex) {
    const std::array<N, 3> v = VertexIn<N>(def.a);
    degree = 0;
    return {v[0], v[1], v[2], Number<N>(1)};
  }
  if (def.kind == PointKind::kLinePlane) {
    const std::array<N, 3> p = VertexIn<N>(def.a), q = VertexIn<N>(def.b);
    const std::array<N, 4> pl = PlaneIn<N>(def.planes[0]);
    const N dp = PlaneAt(pl, p), dq = PlaneAt(pl, q);
    degree = PlaneDegree(def.planes[0]) + 1;
    // Where line pq meets the plane: t = dp / (dp - dq) gives (q dp - p dq) / (dp - dq). E.g.
    // plane x=0 with p.x=-1, q.x=3: dp=-1, dq=3, x = (-3 + 3) / -4 = 0. w may come out negative.
    return {q[0] * dp - p[0] * dq, q[1] * dp - p[1] * dq, q[2] * dp - p[2] * dq, dp - dq};
  }
  const std::array<N, 4> a = PlaneIn<N>(def.planes[0]), b = PlaneIn<N>(def.planes[1]),
                         c = PlaneIn<N>(def.planes[2]);
  const std::array<N, 3> na = {a[0], a[1], a[2]}, nb = {b[0], b[1], b[2]}, nc = {c[0], c[1], c[2]};
  const std::array<N, 3> bc = Cross(nb, nc), ca = Cross(nc, na), ab = Cross(na, nb);
  // Three planes meet by Cramer's rule: X = -(a.d (nb x nc) + b.d (nc x na) + c.d (na x nb)) / (na
  // . (nb x nc)).
  degree = PlaneDegree(def.planes[0]) + PlaneDegree(def.planes[1]) + PlaneDegree(def.planes[2]);
  std::array<N, 4> out;
  for (int i = 0; i < 3; ++i)
    out[static_cast<size_t>(i)] = -(a[3] * bc[i] + b[3] * ca[i] + c[3] * ab[i]);
  out[3] = Dot3(na, bc);
  return out;
}

template <class N>
std::array<N, 4> ExactGeometry::HomogeneousIn(int point) const {
  const Stored& s = points_[static_cast<size_t>(point)];
  if constexpr (std::is_same_v<N, Bounded>) {
    return s.h;
  } else {
    if (s.def.kind == PointKind::kVertex) {
      const std::array<BigInt, 3> v = VertexIn<BigInt>(s.def.a);
      return {v[0], v[1], v[2], BigInt(1)};
    }
    return ExactPoint(s);
  }
}

int ExactGeometry::MakeExact(const Stored& s, std::array<BigInt, 4>* raw) const {
  int degree = 0;
  std::array<BigInt, 4> h = Make<BigInt>(s.def, degree);
  // w is made positive so that every later sign test on homogeneous values has the sign at the
  // point itself.
  const int w_sign = h[3].Sign();
  if (w_sign < 0) {
    for (BigInt& c : h) c = -c;
  }
  if (h[3].overflowed()) ++overflows_;
  // The raw values, before reduction, keep the scale of their degree, which Refine needs.
  if (raw) *raw = h;
  int common = BigInt::kBits;
  for (const BigInt& c : h) common = std::min(common, c.LowZeroBits());
  if (common < BigInt::kBits) {
    // Dividing all four by a common power of two leaves the point unchanged and packs smaller
    // numbers.
    for (BigInt& c : h) c = c.ShiftedDown(common);
  }
  // Stored in the mutable exact field, so a const query can fill it once and reuse it.
  s.exact = Keep(h);
  return w_sign;
}

std::array<BigInt, 4> ExactGeometry::ExactPoint(const Stored& s) const {
  if (s.exact < 0) MakeExact(s);
  return Kept(s.exact);
}

template <class F>
int ExactGeometry::Decide(F f) const {
  if (!exact_only_) {
    // A bounded 0 means the sign is unknown, so a true zero always goes on to the exact value.
    if (const int known = f(Bounded{}).KnownSign(); known != 0) return known;
  }
  const BigInt exact = f(BigInt{});
  // Overflows are counted, not raised; the sign is returned regardless.
  if (exact.overflowed()) ++overflows_;
  return exact.Sign();
}

void ExactGeometry::Refine(Stored& s, const std::array<BigInt, 4>& h) const {
  for (int i = 0; i < 3; ++i)
    s.h[static_cast<size_t>(i)] = Scaled(h[static_cast<size_t>(i)], s.degree + 1);
  s.h[3] = Scaled(h[3], s.degree);
}

int64_t ExactGeometry::CellOf(double c) const {
  // Clamped to four units either side, so far or unbounded positions fall into the end cells
  // instead of overflowing int64; e.g. 0.5 lands in cell 2^29.
  return static_cast<int64_t>(std::floor(std::clamp(c, -4.0, 4.0) * kCellsPerUnit));
}

uint64_t ExactGeometry::CellKey(int64_t x, int64_t y, int64_t z) const {
  uint64_t h = 1469598103934665603ull;
  for (const int64_t v : {x, y, z}) h = (h ^ static_cast<uint64_t>(v)) * 1099511628211ull;
  return h;
}

int ExactGeometry::Find(const Stored& s) const {
  // Relies on s being the last point pushed, so the point is not matched against itself.
  const int self = static_cast<int>(points_.size()) - 1;
  int64_t lo[3], hi[3];
  CellRange(s, lo, hi);
  for (int64_t x = lo[0]; x <= hi[0]; ++x) {
    for (int64_t y = lo[1]; y <= hi[1]; ++y) {
      for (int64_t z = lo[2]; z <= hi[2]; ++z) {
        const auto it = cell_first_.find(CellKey(x, y, z));
        if (it == cell_first_.end()) continue;
        for (int e = it->second; e >= 0; e = cell_entries_[static_cast<size_t>(e)].next) {
          const int other = cell_entries_[static_cast<size_t>(e)].point;
          // The first stored point exactly equal wins; the cells only narrow the search.
          if (other != self && Same(other, self)) return other;
        }
      }
    }
  }
  return -1;
}

int ExactGeometry::Point(const PointDef& def) {
  // A vertex def names its point directly.
  if (def.kind == PointKind::kVertex) return def.a;
  if (const auto it = by_def_.find(def); it != by_def_.end()) return it->second;
  Stored s;
  s.def = def;
  s.h = Make<Bounded>(def, s.degree);
  if (def.kind == PointKind::kLinePlane) {
    const std::array<int64_t, 3>&a = vertices_[static_cast<size_t>(def.a)],
                              &b = vertices_[static_cast<size_t>(def.b)];
    for (size_t k = 0; k < 3; ++k) {
      // Both ends share grid coordinate k, so every point of the line has it exactly, which lets
      // Orient2 and CompareAxis stay on integers.
      s.on_grid[k] = a[k] == b[k];
      s.grid[k] = a[k];
    }
  }
  // As Decide would: the bound first, else the exact value, kept for later asks.
  int w_sign = exact_only_ ? 0 : s.h[3].KnownSign();
  std::array<BigInt, 4> raw;
  if (w_sign == 0) w_sign = MakeExact(s, &raw);
  if (w_sign < 0) {
    for (Bounded& c : s.h) c = -c;
  }
  bool rough = false;
  for (int a = 0; a < 3; ++a) {
    // Any coordinate whose bound exceeds kMaxError is replaced by the exact value scaled down, so
    // cells and filters work from a sharp position.
    rough = rough || !(CoordinateError(s.h[static_cast<size_t>(a)], s.h[3]) <= kMaxError);
  }
  if (rough) {
    if (s.exact < 0) MakeExact(s, &raw);
    Refine(s, raw);
  }
  points_.push_back(s);
  int id = Find(points_.back());
  if (id >= 0) {
    points_.pop_back();
  } else {
    id = static_cast<int>(points_.size()) - 1;
    InsertInCell(id);
  }
  // Remembered even when Find returned an older point, so a def asked again skips all the work and
  // lands on the same id.
  by_def_.emplace(def, id);
  return id;
}

std::array<double, 3> ExactGeometry::Approximate(int point) const {
  const Stored& s = points_[static_cast<size_t>(point)];
  std::array<double, 3> out;
  // Division is valid only because w was made positive in Point.
  for (size_t a = 0; a < 3; ++a) out[a] = s.h[a].v / s.h[3].v * to_world_;
  return out;
}

int ExactGeometry::Side(int point, const PlaneRef& plane) const {
  const Stored& s = points_[static_cast<size_t>(point)];
  if (s.def.kind == PointKind::kVertex && !plane.upright()) {
    // The corners' differences keep the bounded value as sharp as it can be.
    const std::array<int, 3>& t = triangles_[static_cast<size_t>(plane.triangle)];
    return Decide([&](auto zero) {
      using N = decltype(zero);
      if constexpr (std::is_same_v<N, Bounded>) {
        const std::array<N, 3> a = VertexIn<N>(t[0]);
        return Dot3(NormalIn<N>(plane.triangle), Minus(VertexIn<N>(s.def.a), a));
      } else {
        return PlaneAt(PlaneIn<N>(plane), VertexIn<N>(s.def.a));  // the same sign, exactly
      }
    });
  }
  return Decide([&](auto zero) {
    using N = decltype(zero);
    const std::array<N, 4> pl = PlaneIn<N>(plane);
    const std::array<N, 4> h = HomogeneousIn<N>(point);
    // With w positive, the sign of this product is the point's side.
    return pl[0] * h[0] + pl[1] * h[1] + pl[2] * h[2] + pl[3] * h[3];
  });
}

int ExactGeometry::Orient2(int p, int q, int r, int axis) const {
  // Drops the axis coordinate; e.g. axis 2 keeps u=x, v=y.
  const size_t u = static_cast<size_t>((axis + 1) % 3), v = static_cast<size_t>((axis + 2) % 3);
  const Stored &sp = points_[static_cast<size_t>(p)], &sq = points_[static_cast<size_t>(q)],
               &sr = points_[static_cast<size_t>(r)];
  if (sp.on_grid[u] && sp.on_grid[v] && sq.on_grid[u] && sq.on_grid[v] && sr.on_grid[u] &&
      sr.on_grid[v]) {
    // (q-p)u (r-p)v - (q-p)v (r-p)u computed on 64-bit grid integers.
    return ProductDifferenceSign(sq.grid[u] - sp.grid[u], sr.grid[v] - sp.grid[v],
                                 sq.grid[v] - sp.grid[v], sr.grid[u] - sp.grid[u]);
  }
  // Three points of one line through two vertices (its ends, or made on it) lie on it.
  for (const Stored* line : {&sp, &sq, &sr}) {
    if (line->def.kind != PointKind::kLinePlane) continue;
    const int a = line->def.a, b = line->def.b;
    const auto on = [a, b](const Stored& x) {
      return x.def.kind == PointKind::kVertex
                 ? x.def.a == a || x.def.a == b
                 : x.def.kind == PointKind::kLinePlane && x.def.a == a && x.def.b == b;
    };
    if (on(sp) && on(sq) && on(sr)) return 0;
    // Only the first line point among the three is examined.
    break;
  }
  // Three points of one grid coordinate lie on a line along the other.
  for (const size_t k : {u, v}) {
    if (sp.on_grid[k] && sq.on_grid[k] && sr.on_grid[k] && sp.grid[k] == sq.grid[k] &&
        sq.grid[k] == sr.grid[k]) {
      return 0;
    }
  }
  return Decide([&](auto zero) {
    using N = decltype(zero);
    const std::array<N, 4> a = HomogeneousIn<N>(p), b = HomogeneousIn<N>(q),
                           c = HomogeneousIn<N>(r);
    // Determinant of the three (u, v, w) rows; with every w positive, it has the sign of the
    // orientation.
    return a[u] * (b[v] * c[3] - c[v] * b[3]) - a[v] * (b[u] * c[3] - c[u] * b[3]) +
           a[3] * (b[u] * c[v] - c[u] * b[v]);
  });
}

int ExactGeometry::CompareAxis(int p, int q, int axis) const {
  if (p == q) return 0;
  const size_t i = static_cast<size_t>(axis);
  const Stored &sp = points_[static_cast<size_t>(p)], &sq = points_[static_cast<size_t>(q)];
  // Both exact on this axis: the grid integers compare directly.
  if (sp.on_grid[i] && sq.on_grid[i]) {
    return sp.grid[i] < sq.grid[i] ? -1 : (sp.grid[i] > sq.grid[i] ? 1 : 0);
  }
  return Decide([&](auto zero) {
    using N = decltype(zero);
    const std::array<N, 4> a = HomogeneousIn<N>(p), b = HomogeneousIn<N>(q);
    // Compares a_i / a_w with b_i / b_w by cross-multiplying, valid because both w are positive.
    return a[i] * b[3] - b[i] * a[3];
  });
}

bool ExactGeometry::Same(int p, int q) const {
  if (p == q) return true;
  const Stored &a = points_[static_cast<size_t>(p)], &b = points_[static_cast<size_t>(q)];
  if (a.def.kind == PointKind::kVertex && b.def.kind == PointKind::kVertex) {
    // Two vertices are the same point only when their grid integers match.
    return vertices_[static_cast<size_t>(a.def.a)] == vertices_[static_cast<size_t>(b.def.a)];
  }
  for (int axis = 0; axis < 3; ++axis) {
    if (CompareAxis(p, q, axis) != 0) return false;
  }
  return true;
}

int ExactGeometry::NormalSign(int triangle, int axis) const {
  // Cached per triangle and axis, so repeated calls run Decide once.
  int8_t& cached = normal_signs_[static_cast<size_t>(triangle)][static_cast<size_t>(axis)];
  if (cached == kUnknownSign) {
    cached = static_cast<int8_t>(Decide([&](auto zero) {
      using N = decltype(zero);
      return NormalIn<N>(triangle)[static_cast<size_t>(axis)];
    }));
  }
  return cached;
}

int ExactGeometry::NormalsDot(int t1, int t2) const {
  return Decide([&](auto zero) {
    using N = decltype(zero);
    return Dot3(NormalIn<N>(t1), NormalIn<N>(t2));
  });
}

int ExactGeometry::LineDirection(int t1, int t2, int axis) const {
  return Decide([&](auto zero) {
    using N = decltype(zero);
    // The direction of the line where the two triangles' planes meet, along the given axis.
    return Cross(NormalIn<N>(t1), NormalIn<N>(t2))[static_cast<size_t>(axis)];
  });
}

int ExactGeometry::DominantAxis(int triangle) const {
  int8_t& cached = dominant_[static_cast<size_t>(triangle)];
  if (cached == kUnknownAxis) cached = static_cast<int8_t>(FindDominantAxis(triangle));
  return cached;
}

int ExactGeometry::FindDominantAxis(int triangle) const {
  const std::array<Bounded, 3> n = NormalIn<Bounded>(triangle);
  int order[3] = {0, 1, 2};
  std::sort(order, order + 3, [&](int a, int b) {
    // Ordered by approximate size only as a preference; the axis picked is the first whose exact
    // normal component is nonzero.
    return std::fabs(n[static_cast<size_t>(a)].v) > std::fabs(n[static_cast<size_t>(b)].v);
  });
  for (const int axis : order) {
    if (NormalSign(triangle, axis) != 0) return axis;
  }
  // -1 only when all three exact components are 0, a triangle of no area.
  return -1;
}

bool ExactGeometry::MeetInAPoint(const PlaneRef& a, const PlaneRef& b, const PlaneRef& c) const {
  return Decide([&](auto zero) {
           using N = decltype(zero);
           const std::array<N, 4> pa = PlaneIn<N>(a), pb = PlaneIn<N>(b), pc = PlaneIn<N>(c);
           const std::array<N, 3> na = {pa[0], pa[1], pa[2]}, nb = {pb[0], pb[1], pb[2]},
                                  nc = {pc[0], pc[1], pc[2]};
           // A nonzero triple product of the normals is exactly Make's w for these planes, so they
           // meet in one point.
           return Dot3(na, Cross(nb, nc));
         }) != 0;
}

int ExactGeometry::RayCrossing(int p, int q, int r, int t, int lift, int side) const {
  const int nx = NormalSign(t, 0);
  // nx is also the value returned on a crossing, so a caller can add crossings signed by which way
  // the face looks along x.
  if (nx == 0) return 0;  // a face along the ray: the moved ray runs beside it
  // The centroid in homogeneous coordinates: sum of x_i w_j w_k over 3 w_p w_q w_r.
  const auto centroid = [&](auto zero) {
    using N = decltype(zero);
    const std::array<N, 4> a = HomogeneousIn<N>(p), b = HomogeneousIn<N>(q),
                           c = HomogeneousIn<N>(r);
    const N bc = b[3] * c[3], ac = a[3] * c[3], ab = a[3] * b[3];
    std::array<N, 4> g;
    for (size_t i = 0; i < 3; ++i) g[i] = a[i] * bc + b[i] * ac + c[i] * ab;
    g[3] = Number<N>(3) * a[3] * bc;
    return g;
  };
  // The start moves by side e1 n(lift) + (0, e2, e3) for infinitesimals e1 >> e2 >> e3: a sign
  // that is 0 at the centroid is the sign of the first term of its expansion that is not.
  const std::array<int, 3>& tri = triangles_[static_cast<size_t>(t)];
  for (int k = 0; k < 3; ++k) {
    const int a = tri[static_cast<size_t>(k)], b = tri[static_cast<size_t>((k + 1) % 3)];
    // (b - a) x (start - a) along x.
    int s = Decide([&](auto zero) {
      using N = decltype(zero);
      const std::array<N, 4> g = centroid(zero);
      const std::array<N, 3> va = VertexIn<N>(a), vb = VertexIn<N>(b);
      return (vb[1] - va[1]) * (g[2] - va[2] * g[3]) - (vb[2] - va[2]) * (g[1] - va[1] * g[3]);
    });
    // Tie on an edge: the lift term e1 side n(lift) decides first, and only when lift >= 0.
    if (s == 0 && lift >= 0) {
      s = side * Decide([&](auto zero) {
            using N = decltype(zero);
            const std::array<N, 3> va = VertexIn<N>(a), vb = VertexIn<N>(b), n = NormalIn<N>(lift);
            return (vb[1] - va[1]) * n[2] - (vb[2] - va[2]) * n[1];
          });
    }
    if (s == 0) {
      const std::array<int64_t, 3>&va = vertices_[static_cast<size_t>(a)],
                                &vb = vertices_[static_cast<size_t>(b)];
      // Last tie: the e2 term gives sign(a.z - b.z), and where that is 0 the e3 term gives
      // sign(b.y - a.y).
      s = va[2] != vb[2] ? (va[2] > vb[2] ? 1 : -1)
                         : (vb[1] > va[1] ? 1 : (vb[1] < va[1] ? -1 : 0));
    }
    // Every edge must see the start on the side nx gives, or the projected start lies outside the
    // face.
    if (s != nx) return 0;
  }
  // In front when the face's plane lies at a larger x than the start: n . start + d has the
  // sign opposite to n's x there.
  int front = Decide([&](auto zero) {
    using N = decltype(zero);
    const std::array<N, 4> g = centroid(zero);
    const std::array<N, 4> pl = PlaneIn<N>(PlaneRef{t, -1, -1});
    return pl[0] * g[0] + pl[1] * g[1] + pl[2] * g[2] + pl[3] * g[3];
  });
  // Ties for the front test follow the same order of infinitesimals: side n(t) . n(lift), then n_y
  // for e2, then n_z for e3.
  if (front == 0 && lift >= 0) front = side * NormalsDot(t, lift);
  if (front == 0) front = NormalSign(t, 1);
  if (front == 0) front = NormalSign(t, 2);
  return front == -nx ? nx : 0;
}

float ExactGeometry::Rounded(int point, int axis) const {
  const Stored& s = points_[static_cast<size_t>(point)];
  const size_t i = static_cast<size_t>(axis);
  // Vertices give back the floats they were made from.
  if (s.def.kind == PointKind::kVertex) return vertex_floats_[static_cast<size_t>(s.def.a)][i];
  double approx = s.h[i].v / s.h[3].v * to_world_;
  double err = CoordinateError(s.h[i], s.h[3]) * to_world_;
  if (!(err <= std::fabs(approx) * 0x1p-30)) {
    // Too rough to say which float is nearest in a few steps: the quotient of the exact
    // numbers, within a relative 2^-58.
    const std::array<BigInt, 4> h = HomogeneousIn<BigInt>(point);
    int ex = 0, ew = 0;
    const double mx = h[i].Mantissa(ex), mw = h[3].Mantissa(ew);
    // Quotient of the mantissas, scaled by the exponent difference and by 2^-shift_ into world
    // units.
    approx = std::ldexp(mx / mw, ex - ew - shift_);
    err = std::fabs(approx) * 0x1p-49 + 0x1p-1074;
  }
  // The sign of (exact value - m), m a double; asked only where the bound cannot tell.
  const auto against = [&](double m) {
    int e = 0;
    // Midpoints of adjacent floats are the values tested, and the comment below bounds their bits.
    std::frexp(m, &e);
    // m has at most 26 significant bits: m * 2^(shift + extra) is whole.
    const int extra = std::max(0, 26 - e - shift_);
    const BigInt scaled = BigInt::FromWholeDouble(std::ldexp(m, shift_ + extra));
    const std::array<BigInt, 4> h = HomogeneousIn<BigInt>(point);
    // h_i / h_w - m has the sign of h_i * 2^extra - m * 2^(shift+extra) * h_w because w is
    // positive.
    return (h[i].Shifted(extra) - scaled * h[3]).Sign();
  };
  const float inf = std::numeric_limits<float>::infinity();
  float f = static_cast<float>(approx);
  for (int step = 0; step < 64; ++step) {
    const float below = std::nextafter(f, -inf), above = std::nextafter(f, inf);
    // The midpoints to the neighbouring floats bound the values that round to f.
    const double lo = (double(below) + f) / 2, hi = (double(f) + above) / 2;
    // The error interval lies strictly between the midpoints, so f is the nearest float without
    // any exact test.
    if (approx - err > lo && approx + err < hi) return f;
    const int low = against(lo);
    if (low < 0) {
      f = below;
      continue;
    }
    const int high = against(hi);
    if (high > 0) {
      f = above;
      continue;
    }
    // Exactly half way: to the float whose last mantissa bit is 0.
    const auto even = [](float x) {
      int e = 0;
      return (static_cast<int64_t>(std::ldexp(std::frexp(x, &e), 24)) & 1) == 0;
    };
    // low 0 means the exact value is the lower midpoint; round half to even picks below when f's
    // last bit is 1.
    if (low == 0 && !even(f)) return below;
    if (high == 0 && !even(f)) return above;
    return f;
  }
  // After 64 steps the current candidate is returned as it stands.
  return f;
}

}  // namespace csg
