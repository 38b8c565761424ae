#include "engine/spatial/csg_seams.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/mesh.h"
#include "engine/spatial/csg_triangle.h"

namespace {

using Point = std::array<float, 3>;

struct SeamTriangle {
  CSGCorner c[3];
  float normal[3];
};

CSGCorner CornerOf(const Surface& s, int v) {
  return {s.VertexX(v), s.VertexY(v), s.VertexZ(v), s.VertexU(v, 0), s.VertexV(v, 0)};
}

std::vector<SeamTriangle> TrianglesOf(const Surface& s) {
  std::vector<SeamTriangle> out;
  out.reserve(static_cast<size_t>(s.CountTriangles()));
  for (int t = 0; t < s.CountTriangles(); ++t) {
    SeamTriangle& w = out.emplace_back();
    for (int k = 0; k < 3; ++k) w.c[k] = CornerOf(s, s.TriangleVertex(t, k));
    const int v = s.TriangleVertex(t, 0);
    w.normal[0] = s.VertexNX(v), w.normal[1] = s.VertexNY(v), w.normal[2] = s.VertexNZ(v);
  }
  return out;
}

// Corners are read from a surface: floats already.
Point PointOf(const CSGCorner& c) {
  return {static_cast<float>(c.x), static_cast<float>(c.y), static_cast<float>(c.z)};
}

uint64_t CellKey(const std::array<int64_t, 3>& c) {
  uint64_t h = 1469598103934665603ull;
  for (const int64_t v : c) h = (h ^ static_cast<uint64_t>(v)) * 1099511628211ull;
  return h;
}

// The cell along one axis; clamped, so that coordinates far beyond the cells' reach share the
// outermost cell rather than overflow.
int64_t CellIndex(double coordinate, double cell) {
  constexpr double kReach = 4.0e18;
  const double i = std::floor(coordinate / cell);
  return static_cast<int64_t>(std::isnan(i) ? 0.0 : std::clamp(i, -kReach, kReach));
}

double Length(const double d[3]) { return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]); }

// Points, once each and in order, in a sparse grid of cells at least twice the reach of the
// questions asked wide, so that the points near a segment are found in the cells along it.
class CornerGrid {
 public:
  CornerGrid(std::vector<Point> points, double cell)
      : points_(std::move(points)), cell_(cell), max_steps_(std::max<size_t>(points_.size(), 1)) {
    std::sort(points_.begin(), points_.end());
    points_.erase(std::unique(points_.begin(), points_.end()), points_.end());
    seen_.assign(points_.size(), 0);
    for (size_t i = 0; i < points_.size(); ++i) {
      cells_[CellKey(CellOf(points_[i].data()))].push_back(static_cast<int>(i));
    }
  }

  const std::vector<Point>& points() const { return points_; }
  // The place of p in points().
  size_t IndexOf(const Point& p) const {
    return static_cast<size_t>(std::lower_bound(points_.begin(), points_.end(), p) -
                               points_.begin());
  }

  // The points, with their places, in the cells within reach of the segment a b, each once:
  // the segment is walked in steps no longer than a cell, each step looking in the cells of
  // its box.
  template <class Visit>
  void NearSegment(const double a[3], const double b[3], double reach, Visit visit) {
    if (++stamp_ == 0) {
      std::fill(seen_.begin(), seen_.end(), 0);
      stamp_ = 1;
    }
    const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    // Cells are at least the mean edge long, so no edge takes more steps than there are edges.
    const double wanted = std::ceil(Length(d) / cell_);
    const int steps = wanted > 1 ? static_cast<int>(std::min(wanted, double(max_steps_))) : 1;
    for (int k = 0; k < steps; ++k) {
      const double f0 = double(k) / steps, f1 = double(k + 1) / steps;
      std::array<int64_t, 3> lo, hi;
      for (int i = 0; i < 3; ++i) {
        const double x0 = a[i] + f0 * d[i], x1 = a[i] + f1 * d[i];
        lo[i] = CellIndex(std::min(x0, x1) - reach, cell_);
        // A step and its reach span at most two cells; rounding far from the origin must not
        // make that many more.
        hi[i] = std::min(CellIndex(std::max(x0, x1) + reach, cell_), lo[i] + 2);
      }
      for (int64_t x = lo[0]; x <= hi[0]; ++x) {
        for (int64_t y = lo[1]; y <= hi[1]; ++y) {
          for (int64_t z = lo[2]; z <= hi[2]; ++z) VisitCell({x, y, z}, visit);
        }
      }
    }
  }

 private:
  template <class Visit>
  void VisitCell(const std::array<int64_t, 3>& cell, Visit& visit) {
    const auto it = cells_.find(CellKey(cell));
    if (it == cells_.end()) return;
    for (const int i : it->second) {
      if (seen_[static_cast<size_t>(i)] == stamp_) continue;
      seen_[static_cast<size_t>(i)] = stamp_;
      visit(static_cast<size_t>(i), points_[static_cast<size_t>(i)]);
    }
  }

  template <class T>
  std::array<int64_t, 3> CellOf(const T p[3]) const {
    std::array<int64_t, 3> c;
    for (int a = 0; a < 3; ++a) c[a] = CellIndex(double(p[a]), cell_);
    return c;
  }

  std::vector<Point> points_;
  double cell_;
  size_t max_steps_;
  std::unordered_map<uint64_t, std::vector<int>> cells_;
  std::vector<uint32_t> seen_;
  uint32_t stamp_ = 0;
};

struct OnEdge {
  double t;  // along the edge, 0 at its start
};

bool IsCorner(const SeamTriangle& t, const Point& p) {
  for (const CSGCorner& c : t.c) {
    if (PointOf(c) == p) return true;
  }
  return false;
}

// Where the corners of other triangles lie inside edge e of t: within tolerance of it, further
// than that from its ends and from each other, in order along it.
std::vector<OnEdge> CornersInside(const SeamTriangle& t, int e, double tolerance,
                                  CornerGrid& grid) {
  const CSGCorner &a = t.c[e], &b = t.c[(e + 1) % 3];
  const double pa[3] = {a.x, a.y, a.z}, pb[3] = {b.x, b.y, b.z};
  const double d[3] = {pb[0] - pa[0], pb[1] - pa[1], pb[2] - pa[2]};
  const double length = Length(d);
  std::vector<OnEdge> out;
  if (!(length > 2 * tolerance)) return out;
  grid.NearSegment(pa, pb, tolerance, [&](size_t, const Point& p) {
    if (IsCorner(t, p)) return;
    const double to[3] = {p[0] - pa[0], p[1] - pa[1], p[2] - pa[2]};
    const double from_b[3] = {p[0] - pb[0], p[1] - pb[1], p[2] - pb[2]};
    if (Length(to) <= tolerance || Length(from_b) <= tolerance) return;  // one of the ends
    const double f = (to[0] * d[0] + to[1] * d[1] + to[2] * d[2]) / (length * length);
    if (f <= 0 || f >= 1) return;
    const double off[3] = {to[0] - f * d[0], to[1] - f * d[1], to[2] - f * d[2]};
    if (Length(off) <= tolerance) out.push_back({f});
  });
  std::sort(out.begin(), out.end(), [](const OnEdge& x, const OnEdge& y) { return x.t < y.t; });
  std::vector<OnEdge> apart;
  for (const OnEdge& p : out) {
    if (!apart.empty() && (p.t - apart.back().t) * length <= tolerance) continue;
    apart.push_back(p);
  }
  return apart;
}

// The point of the edge, not the corner found near it: so the new triangles face as the
// triangle does however thin it is, and the corner is within tolerance.
CSGCorner Between(const CSGCorner& a, const CSGCorner& b, const OnEdge& e) {
  const auto mix = [&](double x, double y) { return x + e.t * (y - x); };
  return {mix(a.x, b.x), mix(a.y, b.y), mix(a.z, b.z), static_cast<float>(mix(a.u, b.u)),
          static_cast<float>(mix(a.v, b.v))};
}

// Two corners the same once written as floats: a corner put on an edge right beside its end.
// Such a triangle has no area, and its edges run both ways between the same two points.
bool Collapsed(const SeamTriangle& t) {
  const auto same = [](const CSGCorner& a, const CSGCorner& b) {
    return static_cast<float>(a.x) == static_cast<float>(b.x) &&
           static_cast<float>(a.y) == static_cast<float>(b.y) &&
           static_cast<float>(a.z) == static_cast<float>(b.z);
  };
  return same(t.c[0], t.c[1]) || same(t.c[1], t.c[2]) || same(t.c[2], t.c[0]);
}

// The triangle split at the corners inside its edges: a fan from the opposite corner when
// they lie on one edge, else from the centroid. No piece is thinner across any edge than the
// seams are wide, so each new triangle is at least a third of that wide and winds as the
// triangle does, however its corners round.
void SplitAtCorners(const SeamTriangle& t, const std::vector<OnEdge> inside[3],
                    std::vector<SeamTriangle>& out) {
  std::vector<CSGCorner> ring;
  int edges = 0, edge = 0;
  for (int e = 0; e < 3; ++e) {
    ring.push_back(t.c[e]);
    for (const OnEdge& p : inside[e]) ring.push_back(Between(t.c[e], t.c[(e + 1) % 3], p));
    if (!inside[e].empty()) ++edges, edge = e;
  }
  auto add = [&](const CSGCorner& a, const CSGCorner& b, const CSGCorner& c) {
    SeamTriangle& w = out.emplace_back(t);
    w.c[0] = a, w.c[1] = b, w.c[2] = c;
  };
  const size_t n = ring.size();
  if (edges == 1) {
    // Only this edge has corners in the ring, which starts there at ring[edge].
    const CSGCorner& apex = t.c[(edge + 2) % 3];
    const size_t first = static_cast<size_t>(edge);
    for (size_t k = first; k <= first + inside[edge].size(); ++k) {
      add(ring[k], ring[(k + 1) % n], apex);
    }
    return;
  }
  CSGCorner g{};
  for (const CSGCorner& c : t.c) {
    g.x += c.x / 3, g.y += c.y / 3, g.z += c.z / 3, g.u += c.u / 3, g.v += c.v / 3;
  }
  for (size_t k = 0; k < n; ++k) add(g, ring[k], ring[(k + 1) % n]);
}

// Corners within tolerance of each other, directly or through others, are one corner: each
// is moved to the least of them. Returns, per surface, whether any of its corners moved.
std::vector<bool> WeldCorners(std::vector<std::vector<SeamTriangle>>& triangles, double tolerance) {
  std::vector<Point> corners;
  for (const std::vector<SeamTriangle>& in_surface : triangles) {
    for (const SeamTriangle& t : in_surface) {
      for (const CSGCorner& c : t.c) corners.push_back(PointOf(c));
    }
  }
  CornerGrid grid(std::move(corners), 2 * tolerance);
  const std::vector<Point>& points = grid.points();
  std::vector<size_t> root(points.size());
  for (size_t i = 0; i < root.size(); ++i) root[i] = i;
  const auto find = [&](size_t i) {
    while (root[i] != i) i = root[i] = root[root[i]];
    return i;
  };
  for (size_t i = 0; i < points.size(); ++i) {
    const double p[3] = {points[i][0], points[i][1], points[i][2]};
    grid.NearSegment(p, p, tolerance, [&](size_t j, const Point& q) {
      const double d[3] = {p[0] - q[0], p[1] - q[1], p[2] - q[2]};
      if (Length(d) > tolerance) return;
      const size_t a = find(i), b = find(j);
      root[std::max(a, b)] = std::min(a, b);
    });
  }
  std::vector<bool> moved(triangles.size(), false);
  for (size_t s = 0; s < triangles.size(); ++s) {
    for (SeamTriangle& t : triangles[s]) {
      for (CSGCorner& c : t.c) {
        const Point& to = points[find(grid.IndexOf(PointOf(c)))];
        if (to == PointOf(c)) continue;
        c.x = to[0], c.y = to[1], c.z = to[2];
        moved[s] = true;
      }
    }
  }
  return moved;
}

}  // namespace

int CSGCloseSeams(Mesh& mesh, double tolerance) {
  std::vector<Surface*> surfaces;
  for (Surface* s : mesh.surf_list) surfaces.push_back(s);
  std::vector<std::vector<SeamTriangle>> triangles;
  for (const Surface* s : surfaces) triangles.push_back(TrianglesOf(*s));
  std::vector<bool> changed = WeldCorners(triangles, tolerance);
  // Welding leaves cracks where corners of one triangle came together, or its lone corner
  // onto the edge across: its neighbours close over it below.
  for (size_t i = 0; i < triangles.size(); ++i) {
    if (std::erase_if(triangles[i], [](const SeamTriangle& t) { return CSGIsCrack(t.c); }) > 0) {
      changed[i] = true;
    }
  }
  std::vector<Point> corners;
  double edges = 0;
  size_t edge_count = 0;
  for (const std::vector<SeamTriangle>& in_surface : triangles) {
    for (const SeamTriangle& t : in_surface) {
      for (int k = 0; k < 3; ++k) {
        const CSGCorner &a = t.c[k], &b = t.c[(k + 1) % 3];
        corners.push_back(PointOf(a));
        const double d[3] = {b.x - a.x, b.y - a.y, b.z - a.z};
        edges += Length(d);
        ++edge_count;
      }
    }
  }
  const double mean = edge_count > 0 ? edges / double(edge_count) : 0.0;
  CornerGrid grid(std::move(corners), std::max(std::isfinite(mean) ? mean : 0.0, 2 * tolerance));
  int split = 0;
  for (size_t i = 0; i < surfaces.size(); ++i) {
    std::vector<SeamTriangle> out;
    for (const SeamTriangle& t : triangles[i]) {
      std::vector<OnEdge> inside[3];
      bool any = false;
      for (int e = 0; e < 3; ++e) {
        inside[e] = CornersInside(t, e, tolerance, grid);
        any = any || !inside[e].empty();
      }
      if (!any) {
        out.push_back(t);
        continue;
      }
      SplitAtCorners(t, inside, out);
      changed[i] = true;
      ++split;
    }
    if (!changed[i]) continue;
    Surface* s = surfaces[i];
    s->ClearSurface(1, 1);
    Surface* target = s;
    for (const SeamTriangle& t : out) {
      if (!Collapsed(t)) CSGAddTriangle(&mesh, *s, target, t.c, t.normal);
    }
  }
  return split;
}
