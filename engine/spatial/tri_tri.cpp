#include "engine/spatial/tri_tri.h"

#include <cmath>
#include <utility>

namespace {

constexpr double kEpsilon = 1e-6;

struct Vec {
  double x, y, z;
  double operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
};

Vec Load(const float* p) { return {p[0], p[1], p[2]}; }
Vec Sub(const Vec& a, const Vec& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double Dot(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec Cross(const Vec& a, const Vec& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

struct Plane {
  Vec n;
  double d;
};

// The unit normal, so that the distances below are true distances; a degenerate triangle
// keeps its zero normal.
Plane PlaneOf(const Vec t[3]) {
  Vec n = Cross(Sub(t[1], t[0]), Sub(t[2], t[0]));
  const double len = std::sqrt(Dot(n, n));
  if (len > 0) n = {n.x / len, n.y / len, n.z / len};
  return {n, -Dot(n, t[0])};
}

struct Distances {
  double d[3];
  // All three on one side, none in the plane.
  bool OneSide() const { return d[0] * d[1] > 0 && d[0] * d[2] > 0; }
};

Distances DistancesTo(const Plane& p, const Vec t[3]) {
  Distances out{};
  for (int i = 0; i < 3; ++i) {
    const double s = Dot(p.n, t[i]) + p.d;
    out.d[i] = std::fabs(s) < kEpsilon ? 0.0 : s;
  }
  return out;
}

// The two ends of where the edges from corner a (alone on its side) cross the plane.
void Isect(double va, double vb, double vc, double da, double db, double dc, double& i0,
           double& i1) {
  i0 = va + (vb - va) * da / (da - db);
  i1 = va + (vc - va) * da / (da - dc);
}

// The interval in which a triangle with projected corners v and plane distances d meets the
// line of the two planes; false when all three distances are 0 (the planes coincide).
bool Interval(const double v[3], const Distances& dist, double& i0, double& i1) {
  const double d0 = dist.d[0], d1 = dist.d[1], d2 = dist.d[2];
  if (d0 * d1 > 0) {
    Isect(v[2], v[0], v[1], d2, d0, d1, i0, i1);
  } else if (d0 * d2 > 0) {
    Isect(v[1], v[0], v[2], d1, d0, d2, i0, i1);
  } else if (d1 * d2 > 0 || d0 != 0) {
    Isect(v[0], v[1], v[2], d0, d1, d2, i0, i1);
  } else if (d1 != 0) {
    Isect(v[1], v[0], v[2], d1, d0, d2, i0, i1);
  } else if (d2 != 0) {
    Isect(v[2], v[0], v[1], d2, d0, d1, i0, i1);
  } else {
    return false;
  }
  if (i0 > i1) std::swap(i0, i1);
  return true;
}

int LargestAxis(const Vec& d) {
  const double ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
  int index = 0;
  double max = ax;
  if (ay > max) max = ay, index = 1;
  if (az > max) index = 2;
  return index;
}

void ToArray(const Vec t[3], double out[3][3]) {
  for (int i = 0; i < 3; ++i) out[i][0] = t[i].x, out[i][1] = t[i].y, out[i][2] = t[i].z;
}

// The two axes kept when the triangles are projected on an axis plane.
struct Axes {
  int i0, i1;
};

Axes ProjectionAxes(const double n[3]) {
  const double a0 = std::fabs(n[0]), a1 = std::fabs(n[1]), a2 = std::fabs(n[2]);
  if (a0 > a1 && a0 > a2) return {1, 2};
  if (a1 < a2) return {0, 1};
  return {0, 2};
}

// Edge v0 v1 (direction ax, ay) against edge u0 u1, bounds inclusive.
bool EdgeEdge(const Axes& k, double ax, double ay, const double v0[3], const double u0[3],
              const double u1[3]) {
  const double bx = u0[k.i0] - u1[k.i0], by = u0[k.i1] - u1[k.i1];
  const double cx = v0[k.i0] - u0[k.i0], cy = v0[k.i1] - u0[k.i1];
  const double f = ay * bx - ax * by;
  const double d = by * cx - bx * cy;
  if ((f > 0 && d >= 0 && d <= f) || (f < 0 && d <= 0 && d >= f)) {
    const double e = ax * cy - ay * cx;
    if (f > 0) return e >= 0 && e <= f;
    return e <= 0 && e >= f;
  }
  return false;
}

bool EdgeAgainstEdges(const Axes& k, const double v0[3], const double v1[3], const double u[3][3]) {
  const double ax = v1[k.i0] - v0[k.i0], ay = v1[k.i1] - v0[k.i1];
  return EdgeEdge(k, ax, ay, v0, u[0], u[1]) || EdgeEdge(k, ax, ay, v0, u[1], u[2]) ||
         EdgeEdge(k, ax, ay, v0, u[2], u[0]);
}

// Strictly inside: a corner on an edge is found by the edge tests instead.
bool PointInTriangle(const Axes& k, const double p[3], const double u[3][3]) {
  double side[3];
  for (int e = 0; e < 3; ++e) {
    const double* a = u[e];
    const double* b = u[(e + 1) % 3];
    const double na = b[k.i1] - a[k.i1], nb = -(b[k.i0] - a[k.i0]);
    const double c = -na * a[k.i0] - nb * a[k.i1];
    side[e] = na * p[k.i0] + nb * p[k.i1] + c;
  }
  return side[0] * side[1] > 0 && side[0] * side[2] > 0;
}

}  // namespace

int CoplanarTriTri(const double n[3], const double v[3][3], const double u[3][3]) {
  const Axes k = ProjectionAxes(n);
  for (int e = 0; e < 3; ++e) {
    if (EdgeAgainstEdges(k, v[e], v[(e + 1) % 3], u)) return 1;
  }
  if (PointInTriangle(k, v[0], u) || PointInTriangle(k, u[0], v)) return 1;
  return 0;
}

int TriTriIntersect(const float p0[3], const float p1[3], const float p2[3], const float q0[3],
                    const float q1[3], const float q2[3]) {
  const Vec v[3] = {Load(p0), Load(p1), Load(p2)};
  const Vec u[3] = {Load(q0), Load(q1), Load(q2)};
  const Plane pv = PlaneOf(v);
  const Distances du = DistancesTo(pv, u);
  if (du.OneSide()) return 0;
  const Plane pu = PlaneOf(u);
  const Distances dv = DistancesTo(pu, v);
  if (dv.OneSide()) return 0;

  const int axis = LargestAxis(Cross(pv.n, pu.n));
  const double vp[3] = {v[0][axis], v[1][axis], v[2][axis]};
  const double up[3] = {u[0][axis], u[1][axis], u[2][axis]};
  double a0 = 0, a1 = 0, b0 = 0, b1 = 0;
  if (!Interval(vp, dv, a0, a1) || !Interval(up, du, b0, b1)) {
    double va[3][3], ua[3][3];
    ToArray(v, va);
    ToArray(u, ua);
    const double n[3] = {pv.n.x, pv.n.y, pv.n.z};
    return CoplanarTriTri(n, va, ua);
  }
  return (a1 < b0 || b1 < a0) ? 0 : 1;
}
