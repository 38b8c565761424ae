#include "engine/spatial/csg_triangle.h"

#include <algorithm>
#include <cmath>
#include <limits>

std::deque<CSGTriangle> CSGTriangle::list;
int CSGTriangle::count = 0;

namespace {

// Below this the segment runs along the plane.
constexpr double kParallel = 1e-4;
// A corner this close to a plane, relative to the size of its coordinates, lies in it: the
// corners a cut makes are rounded to floats, and would otherwise be cut again by the planes
// they were made on.
constexpr double kOnPlane = 1e-6;

double Distance(const CSGCorner& a, const CSGCorner& b) {
  const double dx = double(a.x) - b.x, dy = double(a.y) - b.y, dz = double(a.z) - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

bool Finite(const CSGCorner& c) {
  return std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z) && std::isfinite(c.u) &&
         std::isfinite(c.v);
}

// Twice the area over the first edge. Heron's product can round below zero for a sliver,
// which is an area of zero, not a square root that is not a number.
double HeightOverFirstEdge(double a, double b, double c) {
  const double s = (a + b + c) / 2;
  const double product = s * (s - a) * (s - b) * (s - c);
  const double area = product > 0 ? std::sqrt(product) : 0.0;
  return a > 0 ? 2 * area / a : 0.0;
}

// A sliver left by a cut: an edge, or the height over the first edge, below the least size.
bool TooSmall(const CSGCorner c[3]) {
  const double a = Distance(c[0], c[1]);
  const double b = Distance(c[1], c[2]);
  const double e = Distance(c[2], c[0]);
  const double min = CSGTriangle::kMinSize;
  return a < min || b < min || e < min || HeightOverFirstEdge(a, b, e) < min;
}

// Whether the rays that classify pieces can hit the triangle.
bool Visible(const CSGCorner c[3]) {
  const double e1[3] = {double(c[1].x) - c[0].x, double(c[1].y) - c[0].y, double(c[1].z) - c[0].z};
  const double e2[3] = {double(c[2].x) - c[1].x, double(c[2].y) - c[1].y, double(c[2].z) - c[1].z};
  const double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                       e1[0] * e2[1] - e1[1] * e2[0]};
  return std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]) >= CSGTriangle::kMinTwiceArea;
}

float Coord(const CSGCorner& c, int axis) { return axis == 0 ? c.x : (axis == 1 ? c.y : c.z); }

void SetPlaneAndBox(CSGTriangle& t) {
  const double e1[3] = {double(t.p[1].x) - t.p[0].x, double(t.p[1].y) - t.p[0].y,
                        double(t.p[1].z) - t.p[0].z};
  const double e2[3] = {double(t.p[2].x) - t.p[1].x, double(t.p[2].y) - t.p[1].y,
                        double(t.p[2].z) - t.p[1].z};
  double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                 e1[0] * e2[1] - e1[1] * e2[0]};
  const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  if (len > 0) n[0] /= len, n[1] /= len, n[2] /= len;
  for (int a = 0; a < 3; ++a) t.normal[a] = static_cast<float>(n[a]);
  t.d = static_cast<float>(-(n[0] * t.p[0].x + n[1] * t.p[0].y + n[2] * t.p[0].z));
  for (int a = 0; a < 3; ++a) {
    const float c0 = Coord(t.p[0], a), c1 = Coord(t.p[1], a), c2 = Coord(t.p[2], a);
    float lo = std::min({c0, c1, c2}), hi = std::max({c0, c1, c2});
    if (hi - lo < CSGTriangle::kMinSize) {
      const float mid = (lo + hi) / 2;
      lo = mid - CSGTriangle::kMinSize / 2;
      hi = mid + CSGTriangle::kMinSize / 2;
    }
    t.lo[a] = lo;
    t.hi[a] = hi;
  }
}

}  // namespace

void CSGTriangle::Compact() {
  std::erase_if(list, [](const CSGTriangle& t) { return !t.alive; });
  count = static_cast<int>(list.size());
}

void CSGTriangle::Clear() {
  list.clear();
  count = 0;
}

CSGTriangle* NewCSGTriangle(Mesh* owner, Surface* surface, const CSGCorner corners[3],
                            int generation) {
  for (int i = 0; i < 3; ++i) {
    if (!Finite(corners[i])) return nullptr;
  }
  if (generation == 0 ? !Visible(corners) : TooSmall(corners)) return nullptr;
  CSGTriangle& t = CSGTriangle::list.emplace_back();
  t.owner = owner;
  t.surface = surface;
  std::copy_n(corners, 3, t.p);
  t.generation = generation;
  SetPlaneAndBox(t);
  ++CSGTriangle::count;
  return &t;
}

bool CSGSegmentPlane(const CSGCorner& p, const CSGCorner& q, const CSGTriangle& plane,
                     CSGCorner& x) {
  const double dir[3] = {double(q.x) - p.x, double(q.y) - p.y, double(q.z) - p.z};
  const double den = plane.normal[0] * dir[0] + plane.normal[1] * dir[1] + plane.normal[2] * dir[2];
  if (std::fabs(den) < kParallel) return false;
  const double t =
      -(plane.normal[0] * p.x + plane.normal[1] * p.y + plane.normal[2] * p.z + plane.d) / den;
  x.x = static_cast<float>(p.x + t * dir[0]);
  x.y = static_cast<float>(p.y + t * dir[1]);
  x.z = static_cast<float>(p.z + t * dir[2]);
  const double length = Distance(p, q);
  const double f = length > 0 ? Distance(p, x) / length : 0.0;
  x.u = static_cast<float>(p.u + f * (double(q.u) - p.u));
  x.v = static_cast<float>(p.v + f * (double(q.v) - p.v));
  return t >= 0 && t <= 1;
}

namespace {

struct Cut {
  const CSGTriangle& piece;
  int generation;

  void Make(const CSGCorner& a, const CSGCorner& b, const CSGCorner& c) const {
    const CSGCorner corners[3] = {a, b, c};
    NewCSGTriangle(piece.owner, piece.surface, corners, generation);
  }
};

// The plane crosses two edges: X on p0 p1, Y on p1 p2, Z on p2 p0, two of them present.
void CutTwo(const Cut& cut, const CSGCorner p[3], const CSGCorner cross[3], const bool hit[3]) {
  const CSGCorner &X = cross[0], &Y = cross[1], &Z = cross[2];
  if (hit[0] && hit[1]) {
    cut.Make(p[0], X, Y), cut.Make(p[0], Y, p[2]), cut.Make(X, p[1], Y);
  } else if (hit[1] && hit[2]) {
    cut.Make(p[0], p[1], Z), cut.Make(Z, p[1], Y), cut.Make(Z, Y, p[2]);
  } else {
    cut.Make(p[0], X, Z), cut.Make(X, p[1], Z), cut.Make(Z, p[1], p[2]);
  }
}

// The plane crosses one edge only, through the opposite corner.
void CutOne(const Cut& cut, const CSGCorner p[3], const CSGCorner cross[3], const bool hit[3]) {
  if (hit[0]) {
    cut.Make(p[0], cross[0], p[2]), cut.Make(cross[0], p[1], p[2]);
  } else if (hit[1]) {
    cut.Make(p[1], cross[1], p[0]), cut.Make(cross[1], p[2], p[0]);
  } else {
    cut.Make(p[2], cross[2], p[1]), cut.Make(cross[2], p[0], p[1]);
  }
}

// All three edges crossed: the plane runs through a corner (or numerically close to one).
// The crossing that lies nearest a corner is kept in the pair, the other dropped.
void DropOneOfThree(const CSGCorner p[3], const CSGCorner cross[3], bool hit[3]) {
  const CSGCorner &X = cross[0], &Y = cross[1], &Z = cross[2];
  const double g0 = std::min(Distance(p[0], Y), Distance(p[0], X));
  const double g1 = std::min(Distance(p[1], Z), Distance(p[1], Y));
  const double g2 = std::min(Distance(p[2], X), Distance(p[2], Z));
  if (g2 > g0 && g2 > g1) {
    hit[0] = false;
  } else if (g0 >= g1 && g0 >= g2) {
    hit[1] = false;
  } else {
    hit[2] = false;
  }
}

}  // namespace

int CSGTriangle::Split(const CSGTriangle& piece, const CSGTriangle& other, int do_split,
                       int generation) {
  // Copies: new pieces go into the list that piece lives in.
  const CSGCorner p[3] = {piece.p[0], piece.p[1], piece.p[2]};
  CSGCorner cross[3] = {};
  bool hit[3];
  int crossed = 0;
  for (int e = 0; e < 3; ++e) {
    hit[e] = CSGSegmentPlane(p[e], p[(e + 1) % 3], other, cross[e]);
    crossed += hit[e] ? 1 : 0;
  }
  if (crossed == 0) return 0;
  if (do_split == 0) return 1;
  const Cut cut{piece, generation};
  if (crossed == 3) {
    DropOneOfThree(p, cross, hit);
    crossed = 2;
  }
  if (crossed == 2) {
    CutTwo(cut, p, cross, hit);
  } else {
    CutOne(cut, p, cross, hit);
  }
  return 1;
}

namespace {

// Below this the planes of two pieces are too near parallel for their common line to be
// trusted.
constexpr double kParallelPlanes = 1e-4;

double Magnitude(const CSGTriangle& t) {
  double m = 0;
  for (const CSGCorner& c : t.p) {
    m = std::max({m, double(std::fabs(c.x)), double(std::fabs(c.y)), double(std::fabs(c.z))});
  }
  return m;
}

// How far from a plane, at most, the corners of piece count as lying in it.
double OnPlane(const CSGTriangle& plane, const CSGTriangle& piece) {
  return kOnPlane *
         (1 + std::max({Magnitude(plane), Magnitude(piece), double(std::fabs(plane.d))}));
}

// The signed height of c over plane's plane, and whether that is in front (1), behind (-1) or
// in the plane (0).
int Side(const CSGTriangle& plane, double tolerance, const CSGCorner& c, double& height) {
  height = double(plane.normal[0]) * c.x + double(plane.normal[1]) * c.y +
           double(plane.normal[2]) * c.z + plane.d;
  return height > tolerance ? 1 : (height < -tolerance ? -1 : 0);
}

// Where piece meets other's plane, as an interval of positions along dir; false when it does
// not reach the plane.
bool IntervalOnPlane(const CSGTriangle& piece, const CSGTriangle& other, const double dir[3],
                     double& lo, double& hi) {
  const double tolerance = OnPlane(other, piece);
  double height[3];
  int side[3];
  for (int i = 0; i < 3; ++i) side[i] = Side(other, tolerance, piece.p[i], height[i]);
  lo = std::numeric_limits<double>::infinity();
  hi = -lo;
  auto take = [&](double x, double y, double z) {
    const double at = dir[0] * x + dir[1] * y + dir[2] * z;
    lo = std::min(lo, at), hi = std::max(hi, at);
  };
  for (int i = 0; i < 3; ++i) {
    const CSGCorner &p = piece.p[i], &q = piece.p[(i + 1) % 3];
    if (side[i] == 0) take(p.x, p.y, p.z);
    if (side[i] * side[(i + 1) % 3] < 0) {
      const double f = height[i] / (height[i] - height[(i + 1) % 3]);
      take(p.x + f * (double(q.x) - p.x), p.y + f * (double(q.y) - p.y),
           p.z + f * (double(q.z) - p.z));
    }
  }
  return lo <= hi;
}

}  // namespace

bool CSGTriangle::Separates(const CSGTriangle& other, const CSGTriangle& piece) {
  const double tolerance = OnPlane(other, piece);
  bool front = false, back = false;
  for (const CSGCorner& c : piece.p) {
    double height = 0;
    const int side = Side(other, tolerance, c, height);
    front = front || side > 0;
    back = back || side < 0;
  }
  return front && back;
}

bool CSGTriangle::MeetInASegment(const CSGTriangle& a, const CSGTriangle& b) {
  double dir[3] = {double(a.normal[1]) * b.normal[2] - double(a.normal[2]) * b.normal[1],
                   double(a.normal[2]) * b.normal[0] - double(a.normal[0]) * b.normal[2],
                   double(a.normal[0]) * b.normal[1] - double(a.normal[1]) * b.normal[0]};
  const double length = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
  if (length < kParallelPlanes) return true;  // the tests of the planes alone decide
  for (double& c : dir) c /= length;
  double a_lo, a_hi, b_lo, b_hi;
  if (!IntervalOnPlane(a, b, dir, a_lo, a_hi) || !IntervalOnPlane(b, a, dir, b_lo, b_hi)) {
    return false;
  }
  const double overlap = std::min(a_hi, b_hi) - std::max(a_lo, b_lo);
  return overlap > OnPlane(a, b);
}

bool CSGTriangle::BoxesOverlap(const CSGTriangle& a, const CSGTriangle& b) {
  for (int i = 0; i < 3; ++i) {
    if (a.lo[i] > b.hi[i] || b.lo[i] > a.hi[i]) return false;
  }
  return true;
}
