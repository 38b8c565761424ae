#include "engine/spatial/csg_triangle.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/mesh.h"

std::deque<CSGTriangle> CSGTriangle::list;
int CSGTriangle::count = 0;
double CSGTriangle::scale = 1;

namespace {

// Below this sine of its angle to the plane a segment runs along it. An angle, not a length:
// the pieces kept along a cut have edges far shorter than the tolerances, and one that crosses
// the plane steeply must still be found crossing it.
constexpr double kParallel = 1e-4;
// A corner this close to a plane, relative to the size of its coordinates and of the meshes,
// lies in it: the corners a cut makes are rounded, and would otherwise be cut again by the
// planes they were made on.
constexpr double kOnPlane = 1e-6;

double Distance(const CSGCorner& a, const CSGCorner& b) {
  const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The point a fraction f of the way from p to q, texture coordinates too.
CSGCorner PointAlong(const CSGCorner& p, const CSGCorner& q, double f) {
  return {p.x + f * (q.x - p.x), p.y + f * (q.y - p.y), p.z + f * (q.z - p.z),
          static_cast<float>(p.u + f * (double(q.u) - p.u)),
          static_cast<float>(p.v + f * (double(q.v) - p.v))};
}

bool Finite(const CSGCorner& c) {
  return std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z) && std::isfinite(c.u) &&
         std::isfinite(c.v);
}

double TwiceArea(const CSGCorner c[3]) {
  const double e1[3] = {c[1].x - c[0].x, c[1].y - c[0].y, c[1].z - c[0].z};
  const double e2[3] = {c[2].x - c[0].x, c[2].y - c[0].y, c[2].z - c[0].z};
  const double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                       e1[0] * e2[1] - e1[1] * e2[0]};
  return std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
}

}  // namespace

// Thinner across its longest edge than a result's seams are wide: the crack left along a cut
// through or beside a corner, or a triangle without area. The seam pass closes over it, its
// lone corner lying on its neighbour's edge; kept, it would put that corner there for the
// neighbour but not for itself, and its centroid, by which it is classified, would lie within
// the width by which the two meshes' cuts may place their common curve apart. Any wider piece is
// kept, however thin or small: dropping it would leave a hole.
bool CSGIsCrack(const CSGCorner c[3]) {
  const double longest =
      std::max({Distance(c[0], c[1]), Distance(c[1], c[2]), Distance(c[2], c[0])});
  return !(TwiceArea(c) >= CSGTriangle::SeamWidth() * longest);
}

namespace {

double Coord(const CSGCorner& c, int axis) { return axis == 0 ? c.x : (axis == 1 ? c.y : c.z); }

// The float at or below x, and at or above.
float FloatBelow(double x) {
  const auto f = static_cast<float>(x);
  return f > x ? std::nextafter(f, -std::numeric_limits<float>::infinity()) : f;
}
float FloatAbove(double x) {
  const auto f = static_cast<float>(x);
  return f < x ? std::nextafter(f, std::numeric_limits<float>::infinity()) : f;
}

void SetPlaneAndBox(CSGTriangle& t) {
  const double e1[3] = {t.p[1].x - t.p[0].x, t.p[1].y - t.p[0].y, t.p[1].z - t.p[0].z};
  const double e2[3] = {t.p[2].x - t.p[1].x, t.p[2].y - t.p[1].y, t.p[2].z - t.p[1].z};
  double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                 e1[0] * e2[1] - e1[1] * e2[0]};
  const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  if (len > 0) n[0] /= len, n[1] /= len, n[2] /= len;
  for (int a = 0; a < 3; ++a) t.normal[a] = static_cast<float>(t.plane[a] = n[a]);
  t.plane[3] = -(n[0] * t.p[0].x + n[1] * t.p[0].y + n[2] * t.p[0].z);
  t.d = static_cast<float>(t.plane[3]);
  const float least = static_cast<float>(CSGTriangle::MinSize());
  for (int a = 0; a < 3; ++a) {
    const double c0 = Coord(t.p[0], a), c1 = Coord(t.p[1], a), c2 = Coord(t.p[2], a);
    float lo = FloatBelow(std::min({c0, c1, c2})), hi = FloatAbove(std::max({c0, c1, c2}));
    if (hi - lo < least) {
      const float mid = (lo + hi) / 2;
      lo = mid - least / 2;
      hi = mid + least / 2;
    }
    t.lo[a] = lo;
    t.hi[a] = hi;
  }
}

}  // namespace

double CSGTriangle::OnPlane(double magnitude) { return kOnPlane * (scale + magnitude); }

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
  if (CSGIsCrack(corners)) return nullptr;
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
  const double dir[3] = {q.x - p.x, q.y - p.y, q.z - p.z};
  const double* n = plane.plane;
  const double den = n[0] * dir[0] + n[1] * dir[1] + n[2] * dir[2];
  const double length = Distance(p, q);
  if (!(std::fabs(den) > kParallel * length)) return false;
  const double t = -(n[0] * p.x + n[1] * p.y + n[2] * p.z + n[3]) / den;
  x = PointAlong(p, q, t);
  return t >= 0 && t <= 1;
}

namespace {

// Below this the planes of two pieces are too near parallel for their common line to be
// trusted.
constexpr double kParallelPlanes = 1e-4;

double Magnitude(const CSGTriangle& t) {
  double m = 0;
  for (const CSGCorner& c : t.p) {
    m = std::max({m, std::fabs(c.x), std::fabs(c.y), std::fabs(c.z)});
  }
  return m;
}

// How far from a plane, at most, the corners of piece count as lying in it.
double OnPlaneOf(const CSGTriangle& plane, const CSGTriangle& piece) {
  return CSGTriangle::OnPlane(
      std::max({Magnitude(plane), Magnitude(piece), std::fabs(plane.plane[3])}));
}

// The signed heights of piece's corners over plane's plane, and whether each is in front (1),
// behind (-1) or in the plane (0).
void Sides(const CSGTriangle& plane, const CSGTriangle& piece, int side[3], double height[3]) {
  const double tolerance = OnPlaneOf(plane, piece);
  const double* n = plane.plane;
  for (int i = 0; i < 3; ++i) {
    const CSGCorner& c = piece.p[i];
    height[i] = n[0] * c.x + n[1] * c.y + n[2] * c.z + n[3];
    side[i] = height[i] > tolerance ? 1 : (height[i] < -tolerance ? -1 : 0);
  }
}

// Where piece meets other's plane, as an interval of positions along dir; false when it does
// not reach the plane.
bool IntervalOnPlane(const CSGTriangle& piece, const CSGTriangle& other, const double dir[3],
                     double& lo, double& hi) {
  double height[3];
  int side[3];
  Sides(other, piece, side, height);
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
      const CSGCorner x = PointAlong(p, q, height[i] / (height[i] - height[(i + 1) % 3]));
      take(x.x, x.y, x.z);
    }
  }
  return lo <= hi;
}

// The pieces a cut makes, two or three.
struct Layout {
  CSGCorner t[3][3];
  int count = 0;
  void Add(const CSGCorner& a, const CSGCorner& b, const CSGCorner& c) {
    t[count][0] = a, t[count][1] = b, t[count][2] = c;
    ++count;
  }
  int Cracks() const {
    int n = 0;
    for (int i = 0; i < count; ++i) n += CSGIsCrack(t[i]) ? 1 : 0;
    return n;
  }
};

// The plane crosses two edges: X on p0 p1, Y on p1 p2, Z on p2 p0, two of them present. The
// corner alone on its side is cut off, and the quad left is split along one diagonal, or the
// other where the first would leave a crack.
void CutTwo(const CSGCorner p[3], const CSGCorner cross[3], const bool hit[3], Layout& out) {
  const CSGCorner &X = cross[0], &Y = cross[1], &Z = cross[2];
  Layout other;
  if (hit[0] && hit[1]) {
    out.Add(p[0], X, Y), out.Add(p[0], Y, p[2]), out.Add(X, p[1], Y);
    other.Add(p[0], X, p[2]), other.Add(X, Y, p[2]), other.Add(X, p[1], Y);
  } else if (hit[1] && hit[2]) {
    out.Add(p[0], p[1], Z), out.Add(Z, p[1], Y), out.Add(Z, Y, p[2]);
    other.Add(p[0], p[1], Y), other.Add(p[0], Y, Z), other.Add(Z, Y, p[2]);
  } else {
    out.Add(p[0], X, Z), out.Add(X, p[1], Z), out.Add(Z, p[1], p[2]);
    other.Add(p[0], X, Z), other.Add(X, p[1], p[2]), other.Add(X, p[2], Z);
  }
  if (out.Cracks() > other.Cracks()) out = other;
}

// The plane crosses one edge only, through the opposite corner.
void CutOne(const CSGCorner p[3], const CSGCorner cross[3], const bool hit[3], Layout& out) {
  if (hit[0]) {
    out.Add(p[0], cross[0], p[2]), out.Add(cross[0], p[1], p[2]);
  } else if (hit[1]) {
    out.Add(p[1], cross[1], p[0]), out.Add(cross[1], p[2], p[0]);
  } else {
    out.Add(p[2], cross[2], p[1]), out.Add(cross[2], p[0], p[1]);
  }
}

// The pieces of a cut lie in the plane of the piece they are cut from: they keep that plane
// rather than one reckoned from their own corners, which for a sliver is mostly rounding.
void MakePieces(const CSGTriangle& piece, int generation, const Layout& layout) {
  for (int i = 0; i < layout.count; ++i) {
    CSGTriangle* t = NewCSGTriangle(piece.owner, piece.surface, layout.t[i], generation);
    if (!t) continue;
    std::copy_n(piece.normal, 3, t->normal);
    t->d = piece.d;
    std::copy_n(piece.plane, 4, t->plane);
  }
}

}  // namespace

int CSGTriangle::Split(const CSGTriangle& piece, const CSGTriangle& other, int do_split,
                       int generation) {
  // Copies: new pieces go into the list that piece lives in.
  const CSGCorner p[3] = {piece.p[0], piece.p[1], piece.p[2]};
  if (do_split == 0) {
    for (int e = 0; e < 3; ++e) {
      CSGCorner x;
      if (CSGSegmentPlane(p[e], p[(e + 1) % 3], other, x)) return 1;
    }
    return 0;
  }
  // The cut follows the sides of the corners as Separates reckons them, so that it runs along
  // the plane: an edge is crossed where its ends lie on opposite sides, and a corner in the
  // plane is a corner of the cut.
  double height[3];
  int side[3];
  Sides(other, piece, side, height);
  CSGCorner cross[3] = {};
  bool hit[3];
  int crossed = 0;
  for (int e = 0; e < 3; ++e) {
    const int f = (e + 1) % 3;
    hit[e] = side[e] * side[f] < 0;
    if (hit[e]) cross[e] = PointAlong(p[e], p[f], height[e] / (height[e] - height[f]));
    crossed += hit[e] ? 1 : 0;
  }
  if (crossed == 0) return 0;
  Layout layout;
  if (crossed == 2) {
    CutTwo(p, cross, hit, layout);
  } else {
    CutOne(p, cross, hit, layout);
  }
  MakePieces(piece, generation, layout);
  return 1;
}

bool CSGTriangle::Separates(const CSGTriangle& other, const CSGTriangle& piece) {
  double height[3];
  int side[3];
  Sides(other, piece, side, height);
  const auto [low, high] = std::minmax({side[0], side[1], side[2]});
  return low < 0 && high > 0;
}

bool CSGTriangle::MeetInASegment(const CSGTriangle& a, const CSGTriangle& b) {
  const double *m = a.plane, *n = b.plane;
  double dir[3] = {m[1] * n[2] - m[2] * n[1], m[2] * n[0] - m[0] * n[2], m[0] * n[1] - m[1] * n[0]};
  const double length = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
  if (length < kParallelPlanes) return true;  // the tests of the planes alone decide
  for (double& c : dir) c /= length;
  double a_lo, a_hi, b_lo, b_hi;
  if (!IntervalOnPlane(a, b, dir, a_lo, a_hi) || !IntervalOnPlane(b, a, dir, b_lo, b_hi)) {
    return false;
  }
  const double overlap = std::min(a_hi, b_hi) - std::max(a_lo, b_lo);
  return overlap > OnPlaneOf(a, b);
}

bool CSGTriangle::BoxesOverlap(const CSGTriangle& a, const CSGTriangle& b) {
  for (int i = 0; i < 3; ++i) {
    if (a.lo[i] > b.hi[i] || b.lo[i] > a.hi[i]) return false;
  }
  return true;
}

void CSGAddTriangle(Mesh* mesh, const Surface& like, Surface*& target, const CSGCorner c[3],
                    const float normal[3]) {
  if (target->no_verts + 3 > Surface::kMaxVertices) {
    target = mesh->CreateSurface(&like.brush);
    target->ShaderMat = like.ShaderMat;
  }
  int v[3];
  for (int k = 0; k < 3; ++k) {
    v[k] = target->AddVertex(static_cast<float>(c[k].x), static_cast<float>(c[k].y),
                             static_cast<float>(c[k].z), c[k].u, c[k].v);
    target->VertexNormal(v[k], normal[0], normal[1], normal[2]);
  }
  target->AddTriangle(v[0], v[1], v[2]);
}
