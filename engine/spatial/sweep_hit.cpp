#include "engine/spatial/sweep_hit.h"

#include <algorithm>
#include <cmath>

namespace {

// How far the centre may start behind a contact and still collide.
constexpr double kCutIn = -0.001;

// The six faces of a box as corner numbers (bit 1 x maximum, 2 y maximum, 4 z maximum),
// each wound so that (c1 - c0) x (c2 - c0) points out: z min, x max, z max, x min, y max,
// y min.
constexpr int kCornerTable[6][4] = {{2, 3, 1, 0}, {3, 7, 5, 1}, {7, 6, 4, 5},
                                    {6, 2, 0, 4}, {6, 7, 3, 2}, {0, 1, 5, 4}};

// Dot products in double precision: sweeps far from the origin or over long moves would
// otherwise lose the contact in the cancellation of large terms.
double DotD(const Vector& a, const Vector& b) {
  return static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y +
         static_cast<double>(a.z) * b.z;
}

Vector BoxCorner(int bits, const Vector& lo, const Vector& hi) {
  return {(bits & 1) ? hi.x : lo.x, (bits & 2) ? hi.y : lo.y, (bits & 4) ? hi.z : lo.z};
}

// Which side of the directed edge a -> b a ray passes, positive on the side of the triangles
// that wind that way round. Exactly the negative for the edge b -> a: the two triangles
// sharing an edge decide it alike, so that a line meeting the edge meets one or both of them.
double RaySide(const Ray& ray, const Vector& a, const Vector& b) {
  const double ax = static_cast<double>(a.x) - ray.origin.x;
  const double ay = static_cast<double>(a.y) - ray.origin.y;
  const double az = static_cast<double>(a.z) - ray.origin.z;
  const double bx = static_cast<double>(b.x) - ray.origin.x;
  const double by = static_cast<double>(b.y) - ray.origin.y;
  const double bz = static_cast<double>(b.z) - ray.origin.z;
  return (by * az - bz * ay) * ray.direction.x + (bz * ax - bx * az) * ray.direction.y +
         (bx * ay - by * ax) * ray.direction.z;
}

// The inward normal of edge begin -> end in a face of normal n (zero for a zero-length edge).
Vector SideNormal(const Vector& n, const Vector& begin, const Vector& end) {
  Vector m = Cross(n, end - begin);
  if (!Normalise(m)) return {};
  return m;
}

}  // namespace

bool SmallerRoot(double a, double b, double c, float& t) {
  if (a == 0.0) return false;
  const double disc = b * b - 4 * a * c;
  if (!(disc >= 0.0)) return false;
  const double root = std::sqrt(disc);
  const float t1 = static_cast<float>((-b - root) / (2.0 * a));
  const float t2 = static_cast<float>((-b + root) / (2.0 * a));
  t = std::min(t1, t2);
  return std::isfinite(t);
}

int SweepHit::Update(const Ray& ray, float t, const Vector& n) {
  const double along = DotD(ray.direction, n);
  if (!(along < 0.0)) return 0;
  // How far the centre moves against the normal from the start to the contact:
  // n.o - n.(o + t d), taken without the cancellation of the two large terms.
  if (-static_cast<double>(t) * along < kCutIn) return 0;
  if (!std::isfinite(t) || !IsFinite(n)) return 0;
  time = t;
  nx = n.x, ny = n.y, nz = n.z;
  return 1;
}

int SweepHit::SphereTest(const Ray& ray, float radius, const Vector& centre, float centre_radius) {
  const Vector& d = ray.direction;
  const double a = DotD(d, d);
  if (a == 0.0) return 0;
  const Vector w = ray.origin - centre;
  const double b = 2 * DotD(d, w);
  const double reach = static_cast<double>(radius) + centre_radius;
  const double c = DotD(w, w) - reach * reach;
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
  t = static_cast<float>((DotD(n, p) - DotD(n, ray.origin) + radius) / e);
  return t <= time;
}

int SweepHit::TriangleTest(const Ray& ray, float radius, const Vector& p0, const Vector& p1,
                           const Vector& p2) {
  Vector n = Cross(p1 - p0, p2 - p0);
  if (!Normalise(n)) return 0;
  if (!(Dot(ray.direction, n) < 0.0f)) return SideEdgesTest(ray, radius, p0, p1, p2, n);
  float t = 0;
  // Edges and corners cannot be met before the face plane.
  if (!FaceTime(ray, radius, n, p0, t)) return 0;
  const Vector corners[3] = {p0, p1, p2};
  if (radius <= 0.0f) {
    // A line meets the face when it passes inside all three edges (or along one).
    for (int i = 0; i < 3; ++i) {
      if (RaySide(ray, corners[i], corners[(i + 1) % 3]) < 0) return 0;
    }
    return Update(ray, t, n);
  }
  const Vector c = ray.At(t);
  // Inside when on the inner side of every edge: n x edge points inwards, so the sign of its
  // dot product decides without normalising it.
  float inward[3];
  bool inside = true;
  for (int i = 0; i < 3; ++i) {
    inward[i] = Dot(Cross(n, corners[(i + 1) % 3] - corners[i]), c - corners[i]);
    if (inward[i] < 0.0f) inside = false;
  }
  if (inside) return Update(ray, t, n);
  float outside = 0;  // how far c lies outside the triangle, at least
  for (int i = 0; i < 3; ++i) {
    const float len = Length(corners[(i + 1) % 3] - corners[i]);
    if (inward[i] < 0.0f) outside = std::max(outside, -inward[i] / len);
  }
  if (EdgesOutOfReach(ray, radius, n, c, outside, t)) return 0;
  int result = 0;
  for (int i = 0; i < 3; ++i) {
    const Vector& begin = corners[i];
    const Vector& end = corners[(i + 1) % 3];
    result |= EdgeTest(begin, end, n, SideNormal(n, begin, end), ray, radius);
  }
  return result;
}

bool SweepHit::EdgesOutOfReach(const Ray& ray, float radius, const Vector& n, const Vector& c,
                               float outside, float t) const {
  // c, the centre at the face time t, lies outside the triangle by at least `outside`. Until
  // the nearest hit so far its shadow in the plane moves no more than speed * span, and the
  // sphere reaches no further into the plane than `allowed`: an edge it cannot reach by then
  // cannot give an earlier hit.
  const double span = static_cast<double>(time) - t;
  const double along = DotD(ray.direction, n);
  const Vector flat = ray.direction - n * static_cast<float>(along);
  const double height = radius + along * span;  // of the centre above the plane, at `time`
  const double allowed =
      height <= 0
          ? radius
          : std::sqrt(std::max(0.0, static_cast<double>(radius) * radius - height * height));
  const double margin =
      1e-3 * radius + 1e-5 * std::max({std::fabs(c.x), std::fabs(c.y), std::fabs(c.z)});
  return outside - Length(flat) * span > allowed + margin;
}

int SweepHit::SideEdgesTest(const Ray& ray, float radius, const Vector& p0, const Vector& p1,
                            const Vector& p2, const Vector& n) {
  // Not moving against the face: the face cannot be met, but a sphere whose centre is in
  // front of the plane and within its radius of it can still run sideways into an edge.
  if (radius <= 0.0f) return 0;
  const float height = Dot(n, ray.origin - p0);
  // A centre in the plane (to within rounding) counts as in front: half the sphere is.
  const Vector& o = ray.origin;
  const float level = -1e-5f * (1 + std::max({std::fabs(o.x), std::fabs(o.y), std::fabs(o.z)}));
  if (!(height >= level && height <= radius)) return 0;
  const Vector corners[3] = {p0, p1, p2};
  // Over the face, the sphere already cuts into it: it is leaving, not meeting an edge.
  bool over_face = true;
  for (int i = 0; i < 3; ++i) {
    if (Dot(Cross(n, corners[(i + 1) % 3] - corners[i]), o - corners[i]) < 0.0f) over_face = false;
  }
  if (over_face) return 0;
  int result = 0;
  for (int i = 0; i < 3; ++i) {
    const Vector& begin = corners[i];
    const Vector& end = corners[(i + 1) % 3];
    result |= EdgeTest(begin, end, n, SideNormal(n, begin, end), ray, radius);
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
  const double k = DotD(m, oa), l = DotD(m, d), mm = DotD(n, oa), nn = DotD(n, d);
  const double r2 = static_cast<double>(radius) * radius;
  const double s0 = DotD(u, oa), s1 = DotD(u, d);
  const double across = l * l + nn * nn;
  float t = 0;
  bool at_corner = false;
  if (across == 0.0) {
    // Moving along the edge: the cylinder is never entered, but the start corner can be met
    // by a sphere already within reach of the edge line.
    if (k * k + mm * mm > r2) return 0;
    at_corner = true;
  } else {
    if (!SmallerRoot(across, 2 * (k * l + mm * nn), k * k + mm * mm - r2, t)) return 0;
    if (time < t) return 0;
    // Past the end: that corner belongs to the next edge.
    if (s0 + s1 * t > edge_length) return 0;
    at_corner = s0 + s1 * t < 0.0;
  }
  Vector normal;
  if (!at_corner) {
    normal = m * static_cast<float>(k + l * t) + n * static_cast<float>(mm + nn * t);
  } else {
    // The sphere around the start corner.
    if (!SmallerRoot(l * l + nn * nn + s1 * s1, 2 * (s0 * s1 + k * l + mm * nn),
                     s0 * s0 + k * k + mm * mm - r2, t)) {
      return 0;
    }
    if (time < t) return 0;
    normal = m * static_cast<float>(k + l * t) + u * static_cast<float>(s0 + s1 * t) +
             n * static_cast<float>(mm + nn * t);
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
