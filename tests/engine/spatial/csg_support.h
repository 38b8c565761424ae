// Measures of a CSG result (or an input), taken only from the triangles the API gives:
// volume, area, whether the surface is closed and whether it faces the way it winds.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "engine/core/entity.h"
#include "engine/core/mesh.h"
#include "engine/core/surface.h"

namespace csgtest {

using Point = std::array<double, 3>;
using Corner = std::array<float, 3>;

struct Triangle {
  std::array<Corner, 3> p;  // in the order given to AddTriangle
  Corner normal;            // the first corner's vertex normal
};

// The triangles of m in its own (API) coordinates.
inline std::vector<Triangle> TrianglesOf(const Mesh* m) {
  std::vector<Triangle> out;
  for (const Surface* s : m->surf_list) {
    for (int t = 0; t < s->CountTriangles(); ++t) {
      Triangle tri;
      for (int k = 0; k < 3; ++k) {
        const int v = s->TriangleVertex(t, k);
        tri.p[k] = {s->VertexX(v), s->VertexY(v), s->VertexZ(v)};
      }
      const int v = s->TriangleVertex(t, 0);
      tri.normal = {s->VertexNX(v), s->VertexNY(v), s->VertexNZ(v)};
      out.push_back(tri);
    }
  }
  return out;
}

// Whether m's world transform mirrors (a negative determinant).
inline bool Mirrors(const Mesh* m) {
  double axis[3][3];
  for (int a = 0; a < 3; ++a) {
    Entity::TFormVector(a == 0 ? 1.0f : 0.0f, a == 1 ? 1.0f : 0.0f, a == 2 ? 1.0f : 0.0f, m,
                        nullptr);
    axis[a][0] = Entity::TFormedX(), axis[a][1] = Entity::TFormedY(),
    axis[a][2] = Entity::TFormedZ();
  }
  const double det = axis[0][0] * (axis[1][1] * axis[2][2] - axis[1][2] * axis[2][1]) -
                     axis[0][1] * (axis[1][0] * axis[2][2] - axis[1][2] * axis[2][0]) +
                     axis[0][2] * (axis[1][0] * axis[2][1] - axis[1][1] * axis[2][0]);
  return det < 0;
}

// The triangles of m carried into world space as floats, the way a world copy carries them;
// a mirroring transform turns their winding over, so that a closed mesh still encloses a
// positive volume.
inline std::vector<Triangle> WorldTrianglesOf(const Mesh* m) {
  std::vector<Triangle> out = TrianglesOf(m);
  const bool mirrors = Mirrors(m);
  for (Triangle& t : out) {
    for (Corner& c : t.p) {
      Entity::TFormPoint(c[0], c[1], c[2], m, nullptr);
      c = {Entity::TFormedX(), Entity::TFormedY(), Entity::TFormedZ()};
    }
    Entity::TFormNormal(t.normal[0], t.normal[1], t.normal[2], m, nullptr);
    t.normal = {Entity::TFormedX(), Entity::TFormedY(), Entity::TFormedZ()};
    if (mirrors) std::swap(t.p[1], t.p[2]);
  }
  return out;
}

inline Point Minus(const Corner& c, const Point& o) {
  return {c[0] - o[0], c[1] - o[1], c[2] - o[2]};
}

inline Point Cross(const Point& u, const Point& v) {
  return {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
}

inline double Dot(const Point& u, const Point& v) {
  return u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
}

inline double Length(const Point& u) { return std::sqrt(Dot(u, u)); }

// Twice the triangle's area along its winding's normal, in double precision.
inline Point AreaNormal(const Triangle& t) {
  const Point o = Minus(t.p[0], {0, 0, 0});
  return Cross(Minus(t.p[1], o), Minus(t.p[2], o));
}

// The volume the triangles enclose, positive when they face outwards, summed about centre
// so that coordinates far from the world origin do not cancel each other out.
inline double Volume(const std::vector<Triangle>& tris, const Point& centre) {
  double six = 0;
  for (const Triangle& t : tris) {
    six += Dot(Minus(t.p[0], centre), Cross(Minus(t.p[1], centre), Minus(t.p[2], centre)));
  }
  return six / 6;
}

// The volume of the part of a closed surface where coordinate axis is at least at: each
// triangle clipped there, summed about a point in that plane, where the lid adds nothing.
inline double VolumeBeyond(const std::vector<Triangle>& tris, int axis, double at, Point anchor) {
  anchor[axis] = at;
  double six = 0;
  for (const Triangle& t : tris) {
    std::vector<Point> kept;
    for (int k = 0; k < 3; ++k) {
      const Point p = Minus(t.p[k], {0, 0, 0});
      const Point q = Minus(t.p[(k + 1) % 3], {0, 0, 0});
      if (p[axis] >= at) kept.push_back(p);
      if ((p[axis] >= at) != (q[axis] >= at)) {
        const double f = (at - p[axis]) / (q[axis] - p[axis]);
        Point cut = {p[0] + (q[0] - p[0]) * f, p[1] + (q[1] - p[1]) * f, p[2] + (q[2] - p[2]) * f};
        cut[axis] = at;
        kept.push_back(cut);
      }
    }
    for (size_t k = 1; k + 1 < kept.size(); ++k) {
      const Point u = {kept[0][0] - anchor[0], kept[0][1] - anchor[1], kept[0][2] - anchor[2]};
      const Point v = {kept[k][0] - anchor[0], kept[k][1] - anchor[1], kept[k][2] - anchor[2]};
      const Point w = {kept[k + 1][0] - anchor[0], kept[k + 1][1] - anchor[1],
                       kept[k + 1][2] - anchor[2]};
      six += Dot(u, Cross(v, w));
    }
  }
  return six / 6;
}

inline double Area(const std::vector<Triangle>& tris) {
  double twice = 0;
  for (const Triangle& t : tris) twice += Length(AreaNormal(t));
  return twice / 2;
}

// The least and greatest coordinates of the triangles' corners (vertices no triangle uses
// do not count).
struct Bounds {
  Point lo{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
           std::numeric_limits<double>::infinity()};
  Point hi{-lo[0], -lo[1], -lo[2]};
  Point Centre() const { return {(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2}; }
  void Add(const Bounds& b) {
    for (int a = 0; a < 3; ++a) lo[a] = std::min(lo[a], b.lo[a]), hi[a] = std::max(hi[a], b.hi[a]);
  }
};

inline Bounds BoundsOf(const std::vector<Triangle>& tris) {
  Bounds b;
  for (const Triangle& t : tris) {
    for (const Corner& c : t.p) {
      for (int a = 0; a < 3; ++a) b.lo[a] = std::min<double>(b.lo[a], c[a]);
      for (int a = 0; a < 3; ++a) b.hi[a] = std::max<double>(b.hi[a], c[a]);
    }
  }
  return b;
}

// A corner's position as a key that sorts: equal keys for equal floats (-0 and +0 are one).
using PositionKey = std::array<uint32_t, 3>;

inline PositionKey KeyOf(Corner c) {
  PositionKey key;
  for (int k = 0; k < 3; ++k) key[k] = std::bit_cast<uint32_t>(c[k] + 0.0f);
  return key;
}

// Corners are one vertex when their floats are equal: every undirected edge between two
// vertices must be run one way as often as the other, or the surface has a hole or a crack
// there. Four triangles on one edge, two each way, count as closed. Triangles with two
// corners at one place have no edges to match.
inline int UnmatchedEdges(const std::vector<Triangle>& tris) {
  // Sorted rather than mapped: the chains measure tens of thousands of corners a step.
  std::vector<std::pair<PositionKey, size_t>> corners;
  corners.reserve(tris.size() * 3);
  for (size_t t = 0; t < tris.size(); ++t) {
    for (size_t k = 0; k < 3; ++k) corners.push_back({KeyOf(tris[t].p[k]), t * 3 + k});
  }
  std::sort(corners.begin(), corners.end());
  std::vector<int> vertex(corners.size());
  int next = -1;
  for (size_t i = 0; i < corners.size(); ++i) {
    if (i == 0 || corners[i].first != corners[i - 1].first) ++next;
    vertex[corners[i].second] = next;
  }
  std::vector<std::array<int, 3>> runs;  // lower vertex, higher, +1 run upwards or -1
  runs.reserve(tris.size() * 3);
  for (size_t t = 0; t < tris.size(); ++t) {
    const int v[3] = {vertex[t * 3], vertex[t * 3 + 1], vertex[t * 3 + 2]};
    if (v[0] == v[1] || v[1] == v[2] || v[2] == v[0]) continue;
    for (int k = 0; k < 3; ++k) {
      const int a = v[k], b = v[(k + 1) % 3];
      runs.push_back({std::min(a, b), std::max(a, b), a < b ? 1 : -1});
    }
  }
  std::sort(runs.begin(), runs.end());
  int unmatched = 0;
  for (size_t i = 0; i < runs.size();) {
    int sum = 0;
    size_t j = i;
    for (; j < runs.size() && runs[j][0] == runs[i][0] && runs[j][1] == runs[i][1]; ++j) {
      sum += runs[j][2];
    }
    unmatched += sum != 0 ? 1 : 0;
    i = j;
  }
  return unmatched;
}

// The gap between x and the next float up from it.
inline double FloatStep(float x) {
  const float m = std::fabs(x);
  return static_cast<double>(std::nextafter(m, std::numeric_limits<float>::infinity())) - m;
}

// Triangles whose first vertex normal does not point along their winding's normal. A sliver
// whose height over its longest edge is below four float steps of its largest coordinate
// (from the world origin) faces as the rounding of its corners has it, and is left out.
inline int Misfacing(const std::vector<Triangle>& tris) {
  int misfacing = 0;
  for (const Triangle& t : tris) {
    const Point n = AreaNormal(t);
    const Point vn = {t.normal[0], t.normal[1], t.normal[2]};
    if (Dot(n, vn) > 0) continue;
    double longest = 0;
    float reach = 0;
    for (int k = 0; k < 3; ++k) {
      const Corner& p = t.p[k];
      const Corner& q = t.p[(k + 1) % 3];
      longest = std::max(longest, Length(Minus(q, {p[0], p[1], p[2]})));
      for (const float x : p) reach = std::max(reach, std::fabs(x));
    }
    const double height = longest > 0 ? Length(n) / longest : 0;
    if (height >= 4 * FloatStep(reach)) ++misfacing;
  }
  return misfacing;
}

inline int TriangleCount(const Mesh* m) {
  int n = 0;
  for (const Surface* s : m->surf_list) n += s->CountTriangles();
  return n;
}

}  // namespace csgtest
