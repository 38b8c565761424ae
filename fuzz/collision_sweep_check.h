// The collision-sweep fuzz case: bytes become triangles, a transform and ellipsoid sweeps;
// the check runs every sweep leg by leg, as the collision passes do, and reports what went
// wrong: a result that is not finite, or a leg that ended cutting deep into a triangle it
// started clear of and in front of. Shared by the fuzz target and the test that replays
// what the fuzzer found.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/spatial/collision_tree.h"
#include "engine/spatial/sweep_hit.h"
#include "engine/spatial/sweep_state.h"

namespace sweepfuzz {

struct Sweep {
  Vector from, to, radii;
  int response = 2;
};

struct Case {
  std::vector<Vector> corners;  // three per triangle, tree space
  RigidTransform transform;     // tree space into the sweeps' space
  std::vector<Sweep> sweeps;
};

class Bytes {
 public:
  Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool Empty() const { return at_ >= size_; }
  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  // A value in lo..hi from two bytes; equal bytes give equal values, so corners coincide.
  float Float(float lo, float hi) {
    const unsigned v = Byte() | (static_cast<unsigned>(Byte()) << 8);
    return lo + (hi - lo) * static_cast<float>(v) / 65535.0f;
  }
  Vector Point(float extent) {
    const float x = Float(-extent, extent), y = Float(-extent, extent);
    return {x, y, Float(-extent, extent)};
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

inline Case Decode(const uint8_t* data, size_t size) {
  Bytes in(data, size);
  Case c;
  const int triangles = 1 + in.Byte();
  for (int i = 0; i < 3 * triangles; ++i) c.corners.push_back(in.Point(20));
  if (in.Byte() & 1) {
    for (Vector& row : c.transform.basis.rows) row = in.Point(2);
    c.transform.position = in.Point(10);
  }
  while (!in.Empty() && c.sweeps.size() < 16) {
    Sweep s;
    s.from = in.Point(25);
    s.to = in.Point(25);
    const float rx = in.Float(0, 4), ry = in.Float(0, 4);
    s.radii = {rx, ry, rx};
    s.response = in.Byte() % 5;
    c.sweeps.push_back(s);
  }
  return c;
}

// Distances in double precision.
struct D3 {
  double x, y, z;
};
inline D3 ToD(const Vector& v) { return {v.x, v.y, v.z}; }
inline D3 Sub(const D3& a, const D3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline D3 Add(const D3& a, const D3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline D3 Mul(const D3& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline double DotD(const D3& a, const D3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline D3 CrossD(const D3& a, const D3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The point of triangle abc nearest p.
inline D3 NearestOnTriangle(const D3& p, const D3& a, const D3& b, const D3& c) {
  const D3 ab = Sub(b, a), ac = Sub(c, a), ap = Sub(p, a);
  const double d1 = DotD(ab, ap), d2 = DotD(ac, ap);
  if (d1 <= 0 && d2 <= 0) return a;
  const D3 bp = Sub(p, b);
  const double d3 = DotD(ab, bp), d4 = DotD(ac, bp);
  if (d3 >= 0 && d4 <= d3) return b;
  const double vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return Add(a, Mul(ab, d1 / (d1 - d3)));
  const D3 cp = Sub(p, c);
  const double d5 = DotD(ab, cp), d6 = DotD(ac, cp);
  if (d6 >= 0 && d5 <= d6) return c;
  const double vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return Add(a, Mul(ac, d2 / (d2 - d6)));
  const double va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) {
    return Add(b, Mul(Sub(c, b), (d4 - d3) / ((d4 - d3) + (d5 - d6))));
  }
  const double denom = 1 / (va + vb + vc);
  return Add(a, Add(Mul(ab, vb * denom), Mul(ac, vc * denom)));
}

inline double PointTriangle(const D3& p, const D3& a, const D3& b, const D3& c) {
  const D3 d = Sub(p, NearestOnTriangle(p, a, b, c));
  return std::sqrt(DotD(d, d));
}

inline double SegmentSegment(const D3& p1, const D3& q1, const D3& p2, const D3& q2) {
  const D3 d1 = Sub(q1, p1), d2 = Sub(q2, p2), r = Sub(p1, p2);
  const double a = DotD(d1, d1), e = DotD(d2, d2), f = DotD(d2, r);
  double s = 0, t = 0;
  if (a <= 1e-18 && e <= 1e-18) {
    s = t = 0;
  } else if (a <= 1e-18) {
    t = std::clamp(f / e, 0.0, 1.0);
  } else {
    const double c = DotD(d1, r);
    if (e <= 1e-18) {
      s = std::clamp(-c / a, 0.0, 1.0);
    } else {
      const double b = DotD(d1, d2), denom = a * e - b * b;
      s = denom != 0 ? std::clamp((b * f - c * e) / denom, 0.0, 1.0) : 0;
      t = (b * s + f) / e;
      if (t < 0) {
        t = 0, s = std::clamp(-c / a, 0.0, 1.0);
      } else if (t > 1) {
        t = 1, s = std::clamp((b - c) / a, 0.0, 1.0);
      }
    }
  }
  const D3 gap = Sub(Add(p1, Mul(d1, s)), Add(p2, Mul(d2, t)));
  return std::sqrt(DotD(gap, gap));
}

// The distance of segment pq to triangle abc (0 when it passes through).
inline double SegmentTriangle(const D3& p, const D3& q, const D3& a, const D3& b, const D3& c) {
  const D3 n = CrossD(Sub(b, a), Sub(c, a));
  const double dp = DotD(n, Sub(p, a)), dq = DotD(n, Sub(q, a));
  if ((dp > 0 && dq < 0) || (dp < 0 && dq > 0)) {
    const D3 x = Add(p, Mul(Sub(q, p), dp / (dp - dq)));
    if (PointTriangle(x, a, b, c) <= 1e-9) return 0;
  }
  double best = std::min(PointTriangle(p, a, b, c), PointTriangle(q, a, b, c));
  best = std::min(best, SegmentSegment(p, q, a, b));
  best = std::min(best, SegmentSegment(p, q, b, c));
  return std::min(best, SegmentSegment(p, q, c, a));
}

struct Leg {
  Vector from, to;  // sweep space, y scaled
};

// A leg may end no deeper than this inside a triangle it started clear of, plus what single
// precision loses on coordinates of the size in play (a few millionths of them).
constexpr double kDeep = 0.01;
constexpr double kPrecision = 1e-5;
constexpr double kPlaneSide = 1e-3;
// Triangles whose corners' angle has a sine below this are slivers without a usable normal.
constexpr double kThinnest = 1e-4;
// Radii at least this large are checked for cutting in; smaller ones only for finite results.
constexpr double kSolidRadius = 0.05;

// What is wrong with one leg, or an empty text.
inline std::string CheckLeg(const Leg& leg, double radius, const std::vector<D3>& tris) {
  const D3 from = ToD(leg.from), to = ToD(leg.to);
  for (size_t i = 0; i + 2 < tris.size(); i += 3) {
    const D3 &a = tris[i], &b = tris[i + 1], &c = tris[i + 2];
    const D3 n = CrossD(Sub(b, a), Sub(c, a));
    const double area = std::sqrt(DotD(n, n));
    const D3 ab = Sub(b, a), ac = Sub(c, a);
    // No face to stop anything, or one too thin for single precision to find its normal.
    if (!(area > kThinnest * std::sqrt(DotD(ab, ab) * DotD(ac, ac)))) continue;
    double size = 0;
    for (const D3& p : {from, to, a, b, c}) {
      size = std::max({size, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
    }
    // Only a start clearly in front: within rounding of the plane (which a sliver's normal
    // leaves wide) the sweep may take it to be behind, where faces let it through.
    const double in_front = DotD(n, Sub(from, a)) / area;
    if (in_front <= kPlaneSide * (1 + size)) continue;
    if (PointTriangle(from, a, b, c) <= radius + kDeep) continue;
    const double reach = SegmentTriangle(from, to, a, b, c);
    if (reach < radius - kDeep - kPrecision * size) {
      std::ostringstream out;
      out << "leg (" << leg.from.x << ", " << leg.from.y << ", " << leg.from.z << ") -> ("
          << leg.to.x << ", " << leg.to.y << ", " << leg.to.z << ") of radius " << radius
          << " came within " << reach << " of triangle " << i / 3;
      return out.str();
    }
  }
  return {};
}

// Runs one sweep as the collision passes do; an empty text when it is sound.
inline std::string CheckSweep(const Sweep& s, const CollisionTree& tree,
                              const RigidTransform& transform, const std::vector<Vector>& corners) {
  SweepState state(s.to, s.from, s.radii);
  // The triangles as the sweep meets them: carried by the transform, then y scaled; a
  // mirroring transform turns each one's winding over with it.
  const bool mirrored = transform.basis.Determinant() < 0;
  std::vector<D3> tris;
  for (size_t i = 0; i + 2 < corners.size(); i += 3) {
    const Vector& second = corners[i + (mirrored ? 2 : 1)];
    const Vector& third = corners[i + (mirrored ? 1 : 2)];
    for (const Vector* p : {&corners[i], &second, &third}) {
      Vector q = transform.Apply(*p);
      q.y *= state.y_scale;
      tris.push_back(ToD(q));
    }
  }
  std::vector<Leg> legs;
  for (int guard = 0; guard < 64; ++guard) {
    SweepHit hit;
    const Vector from = state.ray.origin;
    if (!state.Collide(hit, transform, &tree, 2)) {
      legs.push_back({from, state.dest});
      break;
    }
    if (!std::isfinite(hit.time) || !IsFinite(hit.Normal())) return "a hit that is not finite";
    const int goes_on = state.Respond(hit, s.response);
    if (!std::isfinite(LastHitX()) || !std::isfinite(LastHitY()) || !std::isfinite(LastHitZ())) {
      return "a contact point that is not finite";
    }
    legs.push_back({from, state.start});
    if (!goes_on) break;
  }
  if (state.Finish() && !(std::isfinite(LastSweepX()) && std::isfinite(LastSweepY()) &&
                          std::isfinite(LastSweepZ()))) {
    return "a final position that is not finite";
  }
  // Undone moves end where they began; a flattening transform leaves nothing solid.
  Basis inverse;
  if (state.hits >= SweepState::kMaxHits || state.radius < kSolidRadius ||
      !transform.Then(state.space).basis.Inverse(inverse)) {
    return {};
  }
  for (const Leg& leg : legs) {
    if (!IsFinite(leg.from) || !IsFinite(leg.to)) return "a leg that is not finite";
    std::string wrong = CheckLeg(leg, state.radius, tris);
    if (!wrong.empty()) return wrong;
  }
  return {};
}

inline std::string Check(const Case& c) {
  MeshInfo info;
  for (const Vector& p : c.corners) info.AddVertex(p.x, p.y, p.z);
  for (int32_t t = 0; 3 * t + 2 < static_cast<int32_t>(c.corners.size()); ++t) {
    info.AddTriangle(t, 3 * t, 3 * t + 1, 3 * t + 2, 1);
  }
  const std::unique_ptr<CollisionTree> tree = CollisionTree::NewCollisionTree(info);
  for (size_t i = 0; i < c.sweeps.size(); ++i) {
    const std::string wrong = CheckSweep(c.sweeps[i], *tree, c.transform, c.corners);
    if (!wrong.empty()) return "sweep " + std::to_string(i) + ": " + wrong;
  }
  return {};
}

}  // namespace sweepfuzz
