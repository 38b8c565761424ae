#include "engine/spatial/csg/face_triangulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

// Named, so that these names stay apart from other tests' compiled in the same unit.
namespace csg_face_triangulation_test {
namespace {

// A signed 128-bit integer in two's complement, enough for exact twice-areas of points with
// coordinates up to 2^61.
struct Wide {
  uint64_t hi = 0, lo = 0;

  static Wide Product(int64_t a, int64_t b) {
    const bool negative = (a < 0) != (b < 0);
    const uint64_t x = a < 0 ? 0 - static_cast<uint64_t>(a) : static_cast<uint64_t>(a);
    const uint64_t y = b < 0 ? 0 - static_cast<uint64_t>(b) : static_cast<uint64_t>(b);
    const uint64_t x0 = x & 0xffffffffu, x1 = x >> 32, y0 = y & 0xffffffffu, y1 = y >> 32;
    const uint64_t p00 = x0 * y0, p01 = x0 * y1, p10 = x1 * y0, p11 = x1 * y1;
    const uint64_t mid = (p00 >> 32) + (p01 & 0xffffffffu) + (p10 & 0xffffffffu);
    Wide w;
    w.lo = (mid << 32) | (p00 & 0xffffffffu);
    w.hi = p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32);
    return negative ? w.Negated() : w;
  }
  Wide Negated() const {
    Wide w;
    w.lo = ~lo + 1;
    w.hi = ~hi + (w.lo == 0 ? 1 : 0);
    return w;
  }
  Wide operator+(const Wide& o) const {
    Wide w;
    w.lo = lo + o.lo;
    w.hi = hi + o.hi + (w.lo < lo ? 1 : 0);
    return w;
  }
  Wide operator-(const Wide& o) const { return *this + o.Negated(); }
  bool operator==(const Wide& o) const { return hi == o.hi && lo == o.lo; }
  int Sign() const {
    if (hi == 0 && lo == 0) return 0;
    return (hi >> 63) ? -1 : 1;
  }
};

struct Point {
  int64_t u, v;
};

// Exact integer points under arbitrary numbers. The approximations may be made to lie, to show
// that they never decide validity.
class IntegerPoints : public FacePoints {
 public:
  // kMirrored: exact, but of the other handedness (v negated), as a face seen from behind.
  enum class Approximation { kExact, kJittered, kAllAtOrigin, kMirrored };

  void Add(int id, int64_t u, int64_t v) { at_[id] = {u, v}; }
  const Point& At(int id) const { return at_.at(id); }
  void SetApproximation(Approximation a, double jitter = 0) {
    approximation_ = a;
    jitter_ = jitter;
  }

  Wide TwiceArea(int a, int b, int c) const {
    const Point &p = At(a), &q = At(b), &r = At(c);
    return Wide::Product(q.u - p.u, r.v - p.v) - Wide::Product(q.v - p.v, r.u - p.u);
  }
  int Orient(int a, int b, int c) const override { return TwiceArea(a, b, c).Sign(); }
  int Compare(int a, int b) const override {
    const Point &p = At(a), &q = At(b);
    if (p.u != q.u) return p.u < q.u ? -1 : 1;
    if (p.v != q.v) return p.v < q.v ? -1 : 1;
    return 0;
  }
  void Approximate(int a, double& u, double& v) const override {
    const Point& p = At(a);
    u = static_cast<double>(p.u);
    v = static_cast<double>(p.v);
    if (approximation_ == Approximation::kAllAtOrigin) u = v = 0;
    if (approximation_ == Approximation::kMirrored) v = -v;
    if (approximation_ == Approximation::kJittered) {
      // A fixed pseudo-random offset per point, up to jitter in each direction.
      uint32_t h = static_cast<uint32_t>(a) * 2654435761u;
      h ^= h >> 15;
      u += jitter_ * (static_cast<double>(h % 2001) / 1000.0 - 1.0);
      h *= 2246822519u;
      h ^= h >> 13;
      v += jitter_ * (static_cast<double>(h % 2001) / 1000.0 - 1.0);
    }
  }

 private:
  std::map<int, Point> at_;
  Approximation approximation_ = Approximation::kExact;
  double jitter_ = 0;
};

struct Face {
  IntegerPoints geometry;
  int corners[3] = {0, 0, 0};
  std::vector<int> points;
  std::vector<std::pair<int, int>> segments;
  int next_id = 1000;

  // Numbers are sparse and large, as global ids are.
  int AddPoint(int64_t u, int64_t v) {
    const int id = next_id;
    next_id += 7919;
    geometry.Add(id, u, v);
    points.push_back(id);
    return id;
  }
  void SetCorners(Point a, Point b, Point c) {
    const Point p[3] = {a, b, c};
    for (int k = 0; k < 3; ++k) {
      corners[k] = 3000000 + 11 * k;
      geometry.Add(corners[k], p[k].u, p[k].v);
    }
  }
};

using Edge = std::pair<int, int>;
Edge Key(int a, int b) { return {std::min(a, b), std::max(a, b)}; }

// Whether x lies on the closed segment a-b.
bool OnSegment(const IntegerPoints& g, int a, int b, int x) {
  if (x == a || x == b) return true;
  return g.Orient(a, b, x) == 0 && g.Compare(a, x) == g.Compare(x, b);
}

// Checks that the triangles are a triangulation of the face with every point as a vertex and
// every kept segment, split at the vertices on it, as constrained edges, and that only edges
// on kept segments are constrained.
void ExpectTriangulates(const Face& face, const std::vector<FaceTriangle>& tris,
                        const std::vector<Edge>& kept) {
  const IntegerPoints& g = face.geometry;
  std::vector<int> vertices(face.points);
  vertices.insert(vertices.end(), face.corners, face.corners + 3);
  const std::set<int> known(vertices.begin(), vertices.end());
  std::set<int> used;
  Wide area;
  // Each undirected edge: its uses as (from vertex, constrained flag).
  std::map<Edge, std::vector<std::pair<int, bool>>> uses;
  for (const FaceTriangle& t : tris) {
    for (int k = 0; k < 3; ++k) {
      ASSERT_TRUE(known.count(t.v[k])) << t.v[k];
      used.insert(t.v[k]);
      uses[Key(t.v[k], t.v[(k + 1) % 3])].push_back({t.v[k], t.constrained[k]});
    }
    EXPECT_EQ(g.Orient(t.v[0], t.v[1], t.v[2]), 1);
    area = area + g.TwiceArea(t.v[0], t.v[1], t.v[2]);
  }
  EXPECT_TRUE(area == g.TwiceArea(face.corners[0], face.corners[1], face.corners[2]));
  EXPECT_EQ(used.size(), known.size()) << "a point is not a vertex";
  const auto on_boundary = [&](const Edge& e) {
    for (int k = 0; k < 3; ++k) {
      const int a = face.corners[k], b = face.corners[(k + 1) % 3];
      if (OnSegment(g, a, b, e.first) && OnSegment(g, a, b, e.second)) return true;
    }
    return false;
  };
  const auto on_kept = [&](const Edge& e) {
    for (const Edge& s : kept) {
      if (OnSegment(g, s.first, s.second, e.first) && OnSegment(g, s.first, s.second, e.second))
        return true;
    }
    return false;
  };
  for (const auto& [e, u] : uses) {
    if (on_boundary(e)) {
      EXPECT_EQ(u.size(), 1u) << "boundary edge " << e.first << "-" << e.second;
    } else {
      ASSERT_EQ(u.size(), 2u) << "interior edge " << e.first << "-" << e.second;
      EXPECT_NE(u[0].first, u[1].first) << "both uses run one way";
      EXPECT_EQ(u[0].second, u[1].second) << "the two sides disagree on the constraint";
    }
    if (u[0].second) {
      EXPECT_TRUE(on_kept(e)) << "constrained off every segment";
    }
  }
  for (const Edge& s : kept) {
    std::vector<int> on;
    for (const int x : vertices) {
      if (OnSegment(g, s.first, s.second, x)) on.push_back(x);
    }
    std::sort(on.begin(), on.end(), [&](int a, int b) { return g.Compare(a, b) < 0; });
    for (size_t i = 0; i + 1 < on.size(); ++i) {
      const auto it = uses.find(Key(on[i], on[i + 1]));
      ASSERT_TRUE(it != uses.end()) << "segment piece " << on[i] << "-" << on[i + 1] << " missing";
      for (const auto& [from, constrained] : it->second) EXPECT_TRUE(constrained);
    }
  }
}

void Triangulate(const Face& face, int expected_dropped, const std::vector<Edge>& kept) {
  int dropped = -1;
  const std::vector<FaceTriangle> tris =
      TriangulateFace(face.geometry, face.corners, face.points, face.segments, &dropped);
  EXPECT_EQ(dropped, expected_dropped);
  ExpectTriangulates(face, tris, kept);
}

void Triangulate(const Face& face) { Triangulate(face, 0, face.segments); }

// A small generator of its own, so that every platform draws the same cases.
class Draw {
 public:
  explicit Draw(uint64_t seed) : state_(seed * 6364136223846793005ull + 1442695040888963407ull) {}
  int64_t Below(int64_t n) {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<int64_t>((state_ >> 33) % static_cast<uint64_t>(n));
  }

 private:
  uint64_t state_;
};

Face RightTriangle(int64_t size) {
  Face f;
  f.SetCorners({0, 0}, {size, 0}, {0, size});
  return f;
}

// Points strictly inside the right triangle of the given size, at distinct places.
void AddRandomPoints(Face& f, int64_t size, int count, Draw& draw) {
  std::set<std::pair<int64_t, int64_t>> taken;
  while (count > 0) {
    const int64_t u = 1 + draw.Below(size - 2), v = 1 + draw.Below(size - 2);
    if (u + v >= size || !taken.insert({u, v}).second) continue;
    f.AddPoint(u, v);
    --count;
  }
}

bool CrossesProperly(const IntegerPoints& g, const Edge& s, const Edge& t) {
  return g.Orient(s.first, s.second, t.first) * g.Orient(s.first, s.second, t.second) < 0 &&
         g.Orient(t.first, t.second, s.first) * g.Orient(t.first, t.second, s.second) < 0;
}

// Segments between near points, each kept only when it crosses none kept before.
void AddRandomSegments(Face& f, int count, Draw& draw) {
  const IntegerPoints& g = f.geometry;
  if (f.points.size() < 2) return;
  for (int tries = 0; tries < 20 * count && static_cast<int>(f.segments.size()) < count; ++tries) {
    const int a = f.points[static_cast<size_t>(draw.Below(static_cast<int64_t>(f.points.size())))];
    std::vector<std::pair<int64_t, int>> near;
    for (const int b : f.points) {
      const int64_t du = g.At(a).u - g.At(b).u, dv = g.At(a).v - g.At(b).v;
      if (b != a) near.push_back({du * du + dv * dv, b});
    }
    const size_t choices = std::min<size_t>(6, near.size());
    std::partial_sort(near.begin(), near.begin() + static_cast<ptrdiff_t>(choices), near.end());
    const Edge s = {a, near[static_cast<size_t>(draw.Below(static_cast<int64_t>(choices)))].second};
    const bool crosses = std::any_of(f.segments.begin(), f.segments.end(),
                                     [&](const Edge& t) { return CrossesProperly(g, s, t); });
    if (!crosses) f.segments.push_back(s);
  }
}

Face RandomFace(uint64_t seed, int points, int segments, int64_t size = 1 << 20) {
  Draw draw(seed);
  Face f = RightTriangle(size);
  AddRandomPoints(f, size, points, draw);
  AddRandomSegments(f, segments, draw);
  return f;
}

// Points on a line from a to b at the given steps (in 1/steps of the way), returned in order.
std::vector<int> PointsAlong(Face& f, Point a, Point b, int steps, int first, int last) {
  std::vector<int> ids;
  for (int k = first; k <= last; ++k) {
    ids.push_back(f.AddPoint(a.u + (b.u - a.u) * k / steps, a.v + (b.v - a.v) * k / steps));
  }
  return ids;
}

struct Case {
  std::string name;
  Face (*make)();
};

const Case kCases[] = {
    {"a bare triangle", [] { return RightTriangle(100); }},
    {"points on the edges only",
     [] {
       Face f = RightTriangle(120);
       PointsAlong(f, {0, 0}, {120, 0}, 4, 1, 3);
       PointsAlong(f, {120, 0}, {0, 120}, 3, 1, 2);
       PointsAlong(f, {0, 120}, {0, 0}, 5, 2, 2);
       return f;
     }},
    {"many collinear points on an edge",
     [] {
       Face f = RightTriangle(1000);
       PointsAlong(f, {0, 0}, {1000, 0}, 40, 1, 39);
       f.AddPoint(500, 400);
       return f;
     }},
    {"a segment through many collinear points",
     [] {
       Face f = RightTriangle(1000);
       const std::vector<int> line = PointsAlong(f, {100, 100}, {700, 160}, 30, 0, 30);
       f.AddPoint(300, 500);
       f.AddPoint(400, 20);
       f.segments = {{line.front(), line.back()}};
       return f;
     }},
    {"segments along the edges",
     [] {
       Face f = RightTriangle(1000);
       const std::vector<int> bottom = PointsAlong(f, {0, 0}, {1000, 0}, 10, 1, 9);
       const std::vector<int> slope = PointsAlong(f, {1000, 0}, {0, 1000}, 4, 1, 3);
       f.AddPoint(200, 300);
       f.segments = {
           {f.corners[0], f.corners[1]}, {slope[0], f.corners[2]}, {bottom[2], bottom[5]}};
       return f;
     }},
    {"overlapping collinear segments",
     [] {
       Face f = RightTriangle(1000);
       const std::vector<int> p = PointsAlong(f, {100, 100}, {500, 300}, 8, 0, 8);
       f.AddPoint(250, 400);
       f.AddPoint(450, 100);
       f.segments = {{p[0], p[4]}, {p[2], p[8]}, {p[3], p[5]}, {p[6], p[6]}, {p[7], p[1]}};
       return f;
     }},
    {"a segment from a corner through points to the far edge",
     [] {
       Face f = RightTriangle(1200);
       const std::vector<int> p = PointsAlong(f, {0, 0}, {600, 600}, 6, 1, 6);
       f.AddPoint(100, 600);
       f.AddPoint(700, 100);
       f.segments = {{f.corners[0], p.back()}};
       return f;
     }},
    {"a closed outline with points inside and out",
     [] {
       Face f = RightTriangle(1000);
       const Point ring[] = {{300, 200}, {450, 220}, {520, 330},
                             {440, 450}, {290, 430}, {230, 310}};
       std::vector<int> ids;
       for (const Point& q : ring) ids.push_back(f.AddPoint(q.u, q.v));
       for (size_t k = 0; k < ids.size(); ++k)
         f.segments.push_back({ids[k], ids[(k + 1) % ids.size()]});
       f.AddPoint(370, 320);
       f.AddPoint(380, 330);
       f.AddPoint(100, 100);
       f.AddPoint(700, 200);
       return f;
     }},
    {"segments sharing an end",
     [] {
       Face f = RightTriangle(1000);
       const int hub = f.AddPoint(300, 300);
       for (const Point q : {Point{100, 120}, Point{600, 250}, Point{280, 650}, Point{500, 0}}) {
         f.segments.push_back({hub, f.AddPoint(q.u, q.v)});
       }
       f.segments.push_back({hub, f.corners[1]});
       f.segments.push_back({f.corners[2], hub});
       return f;
     }},
    {"a segment crossing every triangle around a vertex with a segment out of it",
     [] {
       // w lies just above the later segment a-b, joined by the earlier segment to p far
       // above, with points only below: every triangle around w is crossed, w-p is not.
       Face f = RightTriangle(1000);
       const int w = f.AddPoint(200, 201), p = f.AddPoint(200, 300);
       f.AddPoint(190, 199);
       f.AddPoint(210, 199);
       f.AddPoint(200, 195);
       const int a = f.AddPoint(100, 200), b = f.AddPoint(300, 200);
       f.segments = {{w, p}, {a, b}};
       return f;
     }},
    {"nearly collinear lines at 2^40, beyond doubles",
     [] {
       // Two lines a unit apart along (2^39, 2^39 - 1): three of these points turn by a
       // twice-area of 1 against products near 2^80.
       constexpr int64_t kA = int64_t{1} << 39, kB = kA - 1;
       Face f = RightTriangle(int64_t{1} << 42);
       std::vector<int> on, off;
       for (int k = 1; k <= 3; ++k) {
         on.push_back(f.AddPoint(k * kA, k * kB));
         off.push_back(f.AddPoint(k * kA + 1, k * kB + 1));
       }
       f.AddPoint(kA, 3 * kB);
       f.AddPoint(5 * kA, kB);
       f.segments = {{f.corners[0], on.back()}, {off.front(), off.back()}};
       return f;
     }},
    {"random points and segments", [] { return RandomFace(1, 300, 60); }},
    {"random points, a few segments", [] { return RandomFace(2, 40, 5); }},
    {"random points, many segments", [] { return RandomFace(3, 1500, 400); }},
};

TEST(FaceTriangulation, TriangulatesEveryCaseExactly) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Triangulate(c.make());
  }
}

// The approximations choose only among valid triangulations: far wrong or all alike, they
// leave the result valid.
TEST(FaceTriangulation, WrongApproximationsLeaveTheResultValid) {
  struct Lie {
    std::string name;
    IntegerPoints::Approximation kind;
    double jitter;
  };
  const Lie lies[] = {
      {"jittered by a third of the face", IntegerPoints::Approximation::kJittered, (1 << 20) / 3.0},
      {"jittered by a few units", IntegerPoints::Approximation::kJittered, 3},
      {"all at one place", IntegerPoints::Approximation::kAllAtOrigin, 0}};
  for (const Lie& lie : lies) {
    SCOPED_TRACE(lie.name);
    Face f = RandomFace(4, 400, 80);
    f.geometry.SetApproximation(lie.kind, lie.jitter);
    Triangulate(f);
  }
}

// Segments that cross earlier ones away from given points are left out, the earlier kept.
TEST(FaceTriangulation, LeavesOutSegmentsThatCrossEarlierOnes) {
  for (const bool reversed : {false, true}) {
    Face f = RightTriangle(1000);
    const std::vector<int> run = PointsAlong(f, {100, 100}, {700, 100}, 6, 0, 6);
    const int below = f.AddPoint(250, 20), above = f.AddPoint(250, 300);
    const int low = f.AddPoint(380, 40), high = f.AddPoint(420, 200);
    const int left = f.AddPoint(50, 200), right = f.AddPoint(600, 250);
    f.segments = {{run.front(), run.back()},
                  {below, above},   // crosses the run between two of its points
                  {low, high},      // crosses it too
                  {run[2], above},  // ends on it: kept
                  {left, right},    // crosses the kept {run[2], above}
                  {run[3], high}};
    if (reversed) std::swap(f.segments[0].first, f.segments[0].second);
    SCOPED_TRACE(reversed ? "run given backwards" : "run given forwards");
    Triangulate(f, 3, {f.segments[0], f.segments[3], f.segments[5]});
  }
}

// Input that breaks the promises is survived: the result is still a triangulation of what
// could be kept.
TEST(FaceTriangulation, SurvivesInputThatBreaksThePromises) {
  {
    SCOPED_TRACE("corners clockwise");
    Face f = RandomFace(5, 30, 6, 1000);
    const int clockwise[3] = {f.corners[0], f.corners[2], f.corners[1]};
    int dropped = -1;
    const std::vector<FaceTriangle> tris =
        TriangulateFace(f.geometry, clockwise, f.points, f.segments, &dropped);
    EXPECT_EQ(dropped, 0);
    ExpectTriangulates(f, tris, f.segments);
  }
  {
    SCOPED_TRACE("corners on one line");
    Face f;
    f.SetCorners({0, 0}, {10, 10}, {20, 20});
    const int p = f.AddPoint(5, 5);
    f.segments = {{p, f.corners[1]}, {p, p}};
    int dropped = -1;
    EXPECT_TRUE(TriangulateFace(f.geometry, f.corners, f.points, f.segments, &dropped).empty());
    EXPECT_EQ(dropped, 1);
  }
  {
    SCOPED_TRACE("a point outside, a point twice, repeats and an unknown end");
    Face f = RandomFace(6, 30, 4, 1000);
    const int inside = f.points[3];
    Face given = f;
    const int outside = given.AddPoint(900, 900);
    const int twin = given.AddPoint(f.geometry.At(inside).u, f.geometry.At(inside).v);
    given.points.push_back(inside);
    given.points.push_back(f.corners[1]);
    given.segments.push_back({twin, f.corners[0]});
    given.segments.push_back({outside, f.corners[2]});
    given.segments.push_back({inside, 77});
    int dropped = -1;
    const std::vector<FaceTriangle> tris =
        TriangulateFace(given.geometry, given.corners, given.points, given.segments, &dropped);
    EXPECT_EQ(dropped, 2);
    std::vector<Edge> kept = f.segments;
    kept.push_back({inside, f.corners[0]});
    ExpectTriangulates(f, tris, kept);
  }
}

// Twice the determinant sign of d against the circle through a, b, c (counterclockwise):
// positive inside. Exact for coordinates below about 2^10.
int64_t InCircle(const IntegerPoints& g, int a, int b, int c, int d) {
  const Point &pa = g.At(a), &pb = g.At(b), &pc = g.At(c), &pd = g.At(d);
  const int64_t adx = pa.u - pd.u, ady = pa.v - pd.v, bdx = pb.u - pd.u, bdy = pb.v - pd.v;
  const int64_t cdx = pc.u - pd.u, cdy = pc.v - pd.v;
  return (adx * adx + ady * ady) * (bdx * cdy - cdx * bdy) +
         (bdx * bdx + bdy * bdy) * (cdx * ady - adx * cdy) +
         (cdx * cdx + cdy * cdy) * (adx * bdy - bdx * ady);
}

// Where the constraints allow, the result is Delaunay: no unconstrained interior edge has the
// far corner of its other triangle strictly inside its triangle's circumcircle. Small integer
// coordinates keep the approximate test exact here; approximations of the other handedness
// than the exact orientation give the same.
TEST(FaceTriangulation, UnconstrainedEdgesAreDelaunay) {
  struct Run {
    int segments;
    IntegerPoints::Approximation kind;
  };
  constexpr Run kRuns[] = {{0, IntegerPoints::Approximation::kExact},
                           {40, IntegerPoints::Approximation::kExact},
                           {0, IntegerPoints::Approximation::kMirrored},
                           {40, IntegerPoints::Approximation::kMirrored}};
  for (const Run& run : kRuns) {
    const int segments = run.segments;
    SCOPED_TRACE(std::to_string(segments) + " segments, approximation " +
                 std::to_string(static_cast<int>(run.kind)));
    Face f = RandomFace(7, 400, segments, 1000);
    f.geometry.SetApproximation(run.kind);
    int dropped = -1;
    const std::vector<FaceTriangle> tris =
        TriangulateFace(f.geometry, f.corners, f.points, f.segments, &dropped);
    ASSERT_EQ(dropped, 0);
    ExpectTriangulates(f, tris, f.segments);
    // Directed edge -> the corner opposite it.
    std::map<Edge, int> opposite;
    for (const FaceTriangle& t : tris) {
      for (int k = 0; k < 3; ++k) opposite[{t.v[k], t.v[(k + 1) % 3]}] = t.v[(k + 2) % 3];
    }
    int checked = 0;
    for (const FaceTriangle& t : tris) {
      for (int k = 0; k < 3; ++k) {
        const int a = t.v[k], b = t.v[(k + 1) % 3];
        const auto far = opposite.find({b, a});
        if (t.constrained[k] || far == opposite.end()) continue;
        ++checked;
        EXPECT_LE(InCircle(f.geometry, a, b, t.v[(k + 2) % 3], far->second), 0)
            << "edge " << a << "-" << b;
      }
    }
    EXPECT_GT(checked, 1000);
  }
}

}  // namespace
}  // namespace csg_face_triangulation_test
