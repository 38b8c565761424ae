#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/spatial/csg/exact_geometry.h"
#include "engine/spatial/csg/exact_number.h"

namespace {

using csg::ExactGeometry;
using csg::PlaneRef;
using csg::PointDef;
using csg::PointKind;

BigInt Power(const BigInt& x, int k) {
  BigInt r(1);
  for (int i = 0; i < k; ++i) r = r * x;
  return r;
}

TEST(BigInt, SumsAndProductsAreExactAtEverySize) {
  const BigInt big(INT64_MAX);
  const BigInt low(INT64_MIN);
  EXPECT_EQ((big + BigInt(1) + low).Sign(), 0);  // 2^63 - 2^63
  EXPECT_EQ((-low - big - BigInt(1)).Sign(), 0);
  struct Case {
    std::string name;
    BigInt value;  // zero when the identity holds
  };
  const BigInt a = Power(BigInt(INT64_MAX - 12345), 30);  // about 1,900 bits
  const BigInt b = Power(BigInt(-987654321012345), 40);
  const Case cases[] = {
      {"(a + b)(a - b) = a^2 - b^2", (a + b) * (a - b) - (a * a - b * b)},
      {"x^20 x^25 = x^45",
       Power(BigInt(INT64_MAX), 20) * Power(BigInt(INT64_MAX), 25) - Power(BigInt(INT64_MAX), 45)},
      {"a - a", a - a},
      {"a b - b a", a * b - b * a},
      {"-(a - b) = b - a", -(a - b) - (b - a)},
      {"carries through every limb",
       (BigInt(1).Shifted(3000) - BigInt(1)) + BigInt(1) - BigInt(1).Shifted(3000)},
      {"a whole double", BigInt::FromWholeDouble(std::ldexp(3.0, 80)) - BigInt(3).Shifted(80)},
      {"a small whole double", BigInt::FromWholeDouble(-12345.0) - BigInt(-12345)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.value.Sign(), 0);
    EXPECT_FALSE(c.value.overflowed());
  }
  EXPECT_EQ(b.Sign(), 1);
  EXPECT_EQ((b * BigInt(-1)).Sign(), -1);
  EXPECT_EQ((a - a - BigInt(1)).Sign(), -1);
  int exponent = 0;
  EXPECT_EQ(BigInt(1).Shifted(100).Mantissa(exponent), 0.5);
  EXPECT_EQ(exponent, 101);
  EXPECT_NEAR((-BigInt(3).Shifted(2000)).Mantissa(exponent), -0.75, 1e-15);
  EXPECT_EQ(exponent, 2002);
}

TEST(BigInt, ProductsPastTheBitsAreMarked) {
  const BigInt half = BigInt(1).Shifted(BigInt::kBits / 2 + 10);
  EXPECT_TRUE((half * half).overflowed());
  EXPECT_FALSE((half * BigInt(3)).overflowed());
}

// What a made point's kept coordinates go through: powers of two taken off, and the pool.
TEST(BigInt, PowersOfTwoComeOffExactlyAndKeptValuesComeBack) {
  const BigInt odd = Power(BigInt(-987654321012345), 7);
  struct Case {
    std::string name;
    BigInt value;
    int zeros;
  };
  const Case cases[] = {
      {"small", BigInt(3).Shifted(5), 5},   {"across limbs", odd.Shifted(200), 200},
      {"negative", (-odd).Shifted(31), 31}, {"odd", odd, 0},
      {"zero", BigInt(0), BigInt::kBits},
  };
  std::vector<uint32_t> pool = {7, 7};  // whatever was kept before
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.value.LowZeroBits(), c.zeros);
    const int down = std::min(c.zeros, 200);
    EXPECT_EQ((c.value.ShiftedDown(down).Shifted(down) - c.value).Sign(), 0);
    const PackedInt kept = c.value.Pack(pool);
    pool.push_back(12345);  // later values after it
    const BigInt back = BigInt::Unpack(pool, kept);
    EXPECT_EQ((back - c.value).Sign(), 0);
    EXPECT_EQ(back.Sign(), c.value.Sign());
    EXPECT_FALSE(back.overflowed());
  }
  EXPECT_EQ((odd.Shifted(200).ShiftedDown(200) - odd).Sign(), 0);
  const BigInt half = BigInt(1).Shifted(BigInt::kBits / 2 + 10);
  EXPECT_TRUE(BigInt::Unpack(pool, (half * half).Pack(pool)).overflowed());
}

TEST(Bounded, ClaimsASignOnlyWhenItsBoundDecidesIt) {
  const Bounded one = Bounded::Exact(1), tiny = Bounded::Exact(0x1p-60);
  // The sum rounds to 1: the difference is 0 as computed, but the bound does not claim it.
  EXPECT_EQ(((one + tiny) - one).KnownSign(), 0);
  EXPECT_EQ((tiny * tiny).KnownSign(), 1);
  EXPECT_EQ((one - tiny * Bounded::Exact(3)).KnownSign(), 1);
  const Bounded huge = Bounded::Exact(1e300);
  EXPECT_EQ((huge * huge).KnownSign(), 0);  // overflowed: no bound
}

// Points with float coordinates, each a vertex of its own triangle list.
struct Scene {
  explicit Scene(double magnitude) : g(magnitude) {}
  int V(float x, float y, float z) {
    const float p[3] = {x, y, z};
    return g.AddVertex(p);
  }
  ExactGeometry g;
};

// 2D orientation of points near 2^20 with coordinates in steps of 1/8: the double formula
// without differences cancels, and the exact answer must come through.
TEST(ExactGeometry, OrientsNearlyCollinearPointsFarFromTheOrigin) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> step(-40, 40);
  Scene s(2e6);
  const float base = 1 << 20;
  int checked = 0, zero = 0;
  for (int i = 0; i < 300; ++i) {
    const int ax = step(random), ay = step(random), bx = step(random), by = step(random);
    // c on the line a b, moved by at most one step.
    const int k = step(random) / 10;
    const int cx = ax + k * (bx - ax) + step(random) % 2, cy = ay + k * (by - ay);
    const int a = s.V(base + ax / 8.0f, base + ay / 8.0f, 0);
    const int b = s.V(base + bx / 8.0f, base + by / 8.0f, 0);
    const int c = s.V(base + cx / 8.0f, base + cy / 8.0f, 0);
    const int64_t det = int64_t(bx - ax) * (cy - ay) - int64_t(by - ay) * (cx - ax);
    const int expected = det > 0 ? 1 : (det < 0 ? -1 : 0);
    if (a == b || b == c || a == c) continue;
    EXPECT_EQ(s.g.Orient2(a, b, c, 2), expected) << i;
    ++checked;
    zero += expected == 0 ? 1 : 0;
  }
  EXPECT_GT(checked, 200);
  EXPECT_GT(zero, 20);
}

// Grid points turn in machine integers: at the grid's full width, where products pass 64 bits
// and the double cannot see a unit, the sign is still the exact one.
TEST(ExactGeometry, GridPointsTurnExactlyAtTheFullWidth) {
  ExactGeometry g(4);
  std::mt19937_64 random(11);
  const int64_t reach = int64_t{1} << (ExactGeometry::kGridBits - 2);
  std::uniform_int_distribution<int64_t> coordinate(-reach, reach);
  std::uniform_int_distribution<int> nudge(-1, 1);
  int checked = 0, zero = 0;
  for (int i = 0; i < 300; ++i) {
    // a, b and c on a line with long steps, c moved off it by a unit at most.
    const std::array<int64_t, 3> a = {coordinate(random), coordinate(random), 0};
    const int64_t dx = coordinate(random) / 2, dy = coordinate(random) / 2;
    const std::array<int64_t, 3> b = {a[0] + dx, a[1] + dy, 0};
    const std::array<int64_t, 3> c = {a[0] + 2 * dx + nudge(random), a[1] + 2 * dy, 0};
    const int pa = g.AddGridVertex(a), pb = g.AddGridVertex(b), pc = g.AddGridVertex(c);
    if (pa == pb || pb == pc || pa == pc) continue;
    const BigInt det = (BigInt(b[0]) - BigInt(a[0])) * (BigInt(c[1]) - BigInt(a[1])) -
                       (BigInt(b[1]) - BigInt(a[1])) * (BigInt(c[0]) - BigInt(a[0]));
    EXPECT_EQ(g.Orient2(pa, pb, pc, 2), det.Sign()) << i;
    EXPECT_EQ(g.Orient2(pb, pa, pc, 2), -det.Sign()) << i;
    ++checked;
    zero += det.Sign() == 0 ? 1 : 0;
  }
  EXPECT_GT(checked, 250);
  EXPECT_GT(zero, 50);
}

PointDef LinePlane(int a, int b, int triangle) {
  PointDef d;
  d.kind = PointKind::kLinePlane;
  d.a = a;
  d.b = b;
  d.planes[0] = PlaneRef{triangle, -1, -1};
  return d;
}

// The same point made from different lines and planes is one point.
TEST(ExactGeometry, APointMadeInDifferentWaysIsOnePoint) {
  Scene s(4);
  const int o = s.V(0, 0, 0), x2 = s.V(2, 0, 0), far = s.V(3, 0, 0);
  // Every vertex comes before the first made point.
  const int beside_from = s.V(0, 1e-6f, 0), beside_to = s.V(2, 1e-6f, 0);
  // Two triangles in the plane x = 1, with different corners.
  const int p1 = s.g.AddTriangle(s.V(1, 0, 1), s.V(1, 1, 0), s.V(1, -1, -1));
  const int p2 = s.g.AddTriangle(s.V(1, 3, 3), s.V(1, -2, 1), s.V(1, 0.5f, -3));
  // A plane y = 0 and one z = 0: with x = 1 they meet at (1, 0, 0) too.
  const int py = s.g.AddTriangle(s.V(0, 0, 0.5f), s.V(1, 0, 2), s.V(-1, 0, 3));
  const int pz = s.g.AddTriangle(s.V(0, 0.5f, 0), s.V(2, 1, 0), s.V(-1, 3, 0));
  const int a = s.g.Point(LinePlane(o, x2, p1));
  EXPECT_EQ(s.g.Point(LinePlane(o, x2, p1)), a);
  EXPECT_EQ(s.g.Point(LinePlane(o, far, p2)), a);
  PointDef three;
  three.kind = PointKind::kThreePlanes;
  three.planes[0] = PlaneRef{p1, -1, -1};
  three.planes[1] = PlaneRef{py, -1, -1};
  three.planes[2] = PlaneRef{pz, -1, -1};
  EXPECT_EQ(s.g.Point(three), a);
  for (const int plane : {p1, p2, py, pz}) EXPECT_EQ(s.g.Side(a, PlaneRef{plane, -1, -1}), 0);
  EXPECT_FLOAT_EQ(s.g.Rounded(a, 0), 1.0f);
  // A point beside it is another.
  const int other = s.g.Point(LinePlane(beside_from, beside_to, p1));
  EXPECT_NE(other, a);
  EXPECT_EQ(s.g.CompareAxis(a, other, 1), -1);
  // A point made on a line lies on it, and turns with points beside it.
  for (const int axis : {1, 2}) {
    EXPECT_EQ(s.g.Orient2(o, a, x2, axis), 0);
    EXPECT_EQ(s.g.Orient2(a, far, o, axis), 0);
  }
  EXPECT_EQ(s.g.Orient2(a, x2, other, 2), -s.g.Orient2(x2, a, other, 2));
  EXPECT_NE(s.g.Orient2(a, x2, other, 2), 0);
}

// Coordinates of made points round to the nearest float, ties to the even one.
TEST(ExactGeometry, MadePointsRoundToTheNearestFloat) {
  struct Case {
    std::string name;
    float from[3], to[3];
    float expected_y;
  };
  const float step = 0x1p-23f;  // a float step at 1
  const Case cases[] = {
      {"a third", {0, 0, 0}, {3, 1, 0}, static_cast<float>(1.0 / 3)},
      {"half way up from 1, to even", {0, 1, 0}, {2, 1 + step, 0}, 1.0f},
      {"half way up from 1 + step, to even", {0, 1 + step, 0}, {2, 1 + 2 * step, 0}, 1 + 2 * step},
      {"just past half way", {0, 1, 0}, {1024, 1 + 513 * step, 0}, 1 + step},
      {"negative", {0, 0, 0}, {3, -1, 0}, static_cast<float>(-1.0 / 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s(1024);
    const int a = s.V(c.from[0], c.from[1], c.from[2]), b = s.V(c.to[0], c.to[1], c.to[2]);
    const int plane = s.g.AddTriangle(s.V(1, 0, 1), s.V(1, 1, 0), s.V(1, -1, -1));
    const int p = s.g.Point(LinePlane(a, b, plane));
    EXPECT_EQ(s.g.Rounded(p, 0), 1.0f);
    EXPECT_EQ(s.g.Rounded(p, 1), c.expected_y);
  }
}

// A point whose bounded approximation is 0 while its coordinate is a tiny float (as a corner
// reckoned from cos 90 degrees has, here one the grid holds): made two ways it is one point,
// and it rounds to that float, not to the float nearest the approximation.
TEST(ExactGeometry, APointBesideZeroIsOnePointAndRoundsToItsOwnFloat) {
  const float tiny = std::ldexp(-35.0f, -60);
  Scene s(1);
  const int top = s.V(tiny, 1, 0.5f), bottom = s.V(tiny, 0, 0.5f), side = s.V(0.433f, 1, -0.25f);
  const int upright = s.g.AddTriangle(side, top, bottom);
  const int e0 = s.V(0.5f, 0.5f, 0.5f), e1 = s.V(-0.5f, 0.5f, 0.5f);
  const int level = s.g.AddTriangle(e0, e1, s.V(0.5f, 0.5f, -0.5f));
  // Where the level edge meets the upright face, and where the upright edge meets the level
  // face.
  const int across = s.g.Point(LinePlane(e0, e1, upright));
  const int along = s.g.Point(LinePlane(top, bottom, level));
  EXPECT_EQ(across, along);
  EXPECT_EQ(s.g.Rounded(across, 0), tiny);
  EXPECT_EQ(s.g.Rounded(across, 1), 0.5f);
  EXPECT_EQ(s.g.Rounded(across, 2), 0.5f);
}

// The unit cube -1..1 as twelve outward triangles.
void Cube(Scene& s, std::vector<int>& triangles) {
  int v[8];
  for (int i = 0; i < 8; ++i) {
    v[i] = s.V(i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f);
  }
  const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                           {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  for (const auto& q : quads) {
    triangles.push_back(s.g.AddTriangle(v[q[0]], v[q[1]], v[q[2]]));
    triangles.push_back(s.g.AddTriangle(v[q[0]], v[q[2]], v[q[3]]));
  }
}

// A ray from inside a closed surface crosses it once more outwards than inwards, and from
// outside as often each way, also where it runs exactly through edges and corners.
TEST(ExactGeometry, RaysCountEveryClosedSurfaceOnceWhateverTheyMeet) {
  struct Case {
    std::string name;
    float start[3];
    int winding;
  };
  const Case cases[] = {
      {"inside", {0.1f, 0.2f, 0.3f}, 1},
      {"inside, through the faces' diagonals", {-0.5f, 0.25f, 0.25f}, 1},
      {"inside, through the other diagonals", {0, 0.5f, -0.5f}, 1},
      {"inside, through the centre of the far face", {0, 0, 0}, 1},
      {"outside, before the cube", {-3, 0, 0}, 0},
      {"outside, through two diagonals", {-3, 0.5f, 0.5f}, 0},
      {"outside, along an edge", {-3, 1, 1}, 0},
      {"outside, along a face", {-3, 1, 0.25f}, 0},
      {"outside, beyond", {3, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s(4);
    std::vector<int> triangles;
    Cube(s, triangles);
    // Three corners whose centroid is the start.
    const float d = 1.0f / 64;
    const float* g = c.start;
    const int p = s.V(g[0] + 2 * d, g[1] - d, g[2]), q = s.V(g[0] - d, g[1] + 2 * d, g[2]),
              r = s.V(g[0] - d, g[1] - d, g[2]);
    int winding = 0;
    for (const int t : triangles) winding += s.g.RayCrossing(p, q, r, t);
    EXPECT_EQ(winding, c.winding);
  }
}

// The bounded doubles claim only signs the exact numbers give, and the exact numbers hold the
// largest values the predicates reach: points of three planes upright on edges, at the grid's
// largest coordinates, in the ray test from their centroid.
TEST(ExactGeometry, BoundedAndExactSignsAgreeUpToTheLargestPredicates) {
  std::mt19937 random(3);
  // Coordinates just below 1 reach the grid's largest integers.
  std::uniform_real_distribution<float> coordinate(-0.999999f, 0.999999f);
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    Scene s(0.999999);
    const auto vertex = [&] {
      return s.V(coordinate(random), coordinate(random), coordinate(random));
    };
    const int t = s.g.AddTriangle(vertex(), vertex(), vertex());
    const int other = s.g.AddTriangle(vertex(), vertex(), vertex());
    int e[6];
    for (int& v : e) v = vertex();
    const int probe = vertex();
    int points[3];
    for (int i = 0; i < 3; ++i) {
      PointDef d;
      d.kind = PointKind::kThreePlanes;
      d.planes[0] = PlaneRef{t, -1, -1};
      d.planes[1] = PlaneRef{other, std::min(e[i], e[(i + 3) % 6]), std::max(e[i], e[(i + 3) % 6])};
      d.planes[2] = PlaneRef{t, std::min(e[(i + 1) % 6], e[(i + 4) % 6]),
                             std::max(e[(i + 1) % 6], e[(i + 4) % 6])};
      ASSERT_TRUE(s.g.MeetInAPoint(d.planes[0], d.planes[1], d.planes[2]));
      points[i] = s.g.Point(d);
    }
    std::vector<int> answers[2];
    for (const bool exact : {false, true}) {
      s.g.set_exact_only(exact);
      std::vector<int>& a = answers[exact ? 1 : 0];
      for (int i = 0; i < 3; ++i) {
        a.push_back(s.g.Side(points[i], PlaneRef{t, -1, -1}));
        a.push_back(s.g.Side(points[i], PlaneRef{other, -1, -1}));
        a.push_back(s.g.Side(probe, PlaneRef{other, e[i], e[i + 3]}));
        a.push_back(s.g.CompareAxis(points[i], points[(i + 1) % 3], i));
      }
      for (int axis = 0; axis < 3; ++axis)
        a.push_back(s.g.Orient2(points[0], points[1], points[2], axis));
      a.push_back(s.g.RayCrossing(points[0], points[1], points[2], other));
      a.push_back(s.g.RayCrossing(points[0], points[1], points[2], t));
      a.push_back(static_cast<int>(s.g.Rounded(points[0], 0) * 1e6f));
    }
    EXPECT_EQ(answers[0], answers[1]);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(answers[1][static_cast<size_t>(4 * i)], 0);
    EXPECT_EQ(s.g.overflows(), 0);
  }
}

}  // namespace
