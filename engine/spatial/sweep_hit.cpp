#include "engine/spatial/sweep_hit.h"

#include <algorithm>
#include <cmath>

namespace {

// How far the centre may start behind a contact and still collide.
constexpr float kCutIn = -0.001f;

// The six faces of a box as corner numbers (bit 1 x maximum, 2 y maximum, 4 z maximum),
// each wound so that (c1 - c0) x (c2 - c0) points out: z min, x max, z max, x min, y max,
// y min.
constexpr int kCornerTable[6][4] = {{2, 3, 1, 0}, {3, 7, 5, 1}, {7, 6, 4, 5},
                                    {6, 2, 0, 4}, {6, 7, 3, 2}, {0, 1, 5, 4}};

Vector BoxCorner(int bits, const Vector& lo, const Vector& hi) {
  return {(bits & 1) ? hi.x : lo.x, (bits & 2) ? hi.y : lo.y, (bits & 4) ? hi.z : lo.z};
}

// The inward normal of edge begin -> end in a face of normal n (zero for a zero-length edge).
Vector SideNormal(const Vector& n, const Vector& begin, const Vector& end) {
  Vector m = Cross(n, end - begin);
  if (!Normalise(m)) return {};
  return m;
}

}  // namespace

bool SmallerRoot(float a, float b, float c, float& t) {
  if (a == 0.0f) return false;
  const float disc = b * b - 4 * a * c;
  if (!(disc >= 0.0f)) return false;
  const double root = std::sqrt(static_cast<double>(disc));
  const float t1 = static_cast<float>((-b - root) / (2.0 * a));
  const float t2 = static_cast<float>((-b + root) / (2.0 * a));
  t = std::min(t1, t2);
  return std::isfinite(t);
}

int SweepHit::Update(const Ray& ray, float t, const Vector& n) {
  const Vector& o = ray.origin;
  if (!(Dot(ray.direction, n) < 0.0f)) return 0;
  if (Dot(n, o) - Dot(n, ray.At(t)) < kCutIn) return 0;
  if (!std::isfinite(t) || !IsFinite(n)) return 0;
  time = t;
  nx = n.x, ny = n.y, nz = n.z;
  return 1;
}

int SweepHit::SphereTest(const Ray& ray, float radius, const Vector& centre, float centre_radius) {
  const Vector& d = ray.direction;
  const float a = Dot(d, d);
  if (a == 0.0f) return 0;
  const Vector w = ray.origin - centre;
  const float b = 2 * Dot(d, w);
  const float reach = radius + centre_radius;
  const float c = Dot(w, w) - reach * reach;
  float t = 0;
  if (!SmallerRoot(a, b, c, t) || t > time) return 0;
  Vector n = w + d * t;
  if (!Normalise(n)) return 0;
  return Update(ray, t, n);
}

bool SweepHit::FaceTime(const Ray& ray, float radius, const Vector& n, const Vector& p,
                        float& t) const {
  const float e = Dot(ray.direction, n);
  if (!(e < 0.0f)) return false;
  t = (Dot(n, p) + radius - Dot(n, ray.origin)) / e;
  return t <= time;
}

int SweepHit::TriangleTest(const Ray& ray, float radius, const Vector& p0, const Vector& p1,
                           const Vector& p2) {
  Vector n = Cross(p1 - p0, p2 - p0);
  if (!Normalise(n)) return 0;
  float t = 0;
  // Edges and corners cannot be met before the face plane.
  if (!FaceTime(ray, radius, n, p0, t)) return 0;
  const Vector c = ray.At(t);
  const Vector corners[3] = {p0, p1, p2};
  Vector sides[3];
  bool inside = true;
  for (int i = 0; i < 3; ++i) {
    const Vector& begin = corners[i];
    sides[i] = SideNormal(n, begin, corners[(i + 1) % 3]);
    if (Dot(sides[i], c - begin) < 0.0f) inside = false;
  }
  if (inside) return Update(ray, t, n);
  if (radius <= 0.0f) return 0;
  int result = 0;
  for (int i = 0; i < 3; ++i) {
    result |= EdgeTest(corners[i], corners[(i + 1) % 3], n, sides[i], ray, radius);
  }
  return result;
}

int SweepHit::EdgeTest(const Vector& a, const Vector& b, const Vector& face_normal,
                       const Vector& side_normal, const Ray& ray, float radius) {
  Vector u = b - a;
  const float edge_length = Length(u);
  if (!Normalise(u)) return 0;
  const Vector& m = side_normal;
  const Vector& n = face_normal;
  const Vector& d = ray.direction;
  const Vector oa = ray.origin - a;
  // The ray in the plane across the edge.
  const float k = Dot(m, oa), l = Dot(m, d), mm = Dot(n, oa), nn = Dot(n, d);
  float t = 0;
  if (!SmallerRoot(l * l + nn * nn, 2 * (k * l + mm * nn), k * k + mm * mm - radius * radius, t)) {
    return 0;
  }
  if (time < t) return 0;
  const float s0 = Dot(u, oa), s1 = Dot(u, d);
  // Past the end: that corner belongs to the next edge.
  if (s0 + s1 * t > edge_length) return 0;
  Vector normal;
  if (s0 + s1 * t >= 0.0f) {
    normal = m * (k + l * t) + n * (mm + nn * t);
  } else {
    // The sphere around the start corner.
    if (!SmallerRoot(l * l + nn * nn + s1 * s1, 2 * (s0 * s1 + k * l + mm * nn),
                     s0 * s0 + k * k + mm * mm - radius * radius, t)) {
      return 0;
    }
    if (time < t) return 0;
    normal = m * (k + l * t) + u * (s0 + s1 * t) + n * (mm + nn * t);
  }
  if (!Normalise(normal)) return 0;
  return Update(ray, t, normal);
}

int SweepHit::BoxTest(const Ray& ray, float radius, const Vector& box_min, const Vector& box_max) {
  int result = 0;
  for (const auto& face : kCornerTable) {
    Vector c[4];
    for (int i = 0; i < 4; ++i) c[i] = BoxCorner(face[i], box_min, box_max);
    Vector n = Cross(c[1] - c[0], c[2] - c[0]);
    if (!Normalise(n)) continue;  // a flat box has no such face
    if (!(Dot(ray.direction, n) < 0.0f)) continue;
    float t = 0;
    // A face plane met later than the nearest hit: nothing of the box can be earlier. What
    // an earlier face stored stands.
    if (!FaceTime(ray, radius, n, c[0], t)) return result;
    const Vector centre = ray.At(t);
    Vector sides[4];
    bool inside = true;
    for (int i = 0; i < 4; ++i) {
      sides[i] = SideNormal(n, c[i], c[(i + 1) % 4]);
      if (Dot(sides[i], centre - c[i]) < 0.0f) inside = false;
    }
    if (inside) {
      result |= Update(ray, t, n);
    } else if (radius > 0.0f) {
      for (int i = 0; i < 4; ++i) {
        result |= EdgeTest(c[i], c[(i + 1) % 4], n, sides[i], ray, radius);
      }
    }
  }
  return result;
}
