// Spheres dropped far in one update and picks straight and slanted, measured against the
// ground the terrain's finest split gives: found here by walking down the split to the
// triangles under a path, then by plain geometry in double precision (the distance from a
// point to a triangle, a segment's crossings of triangles), not by the engine's sweep tests.
// Where the split reaches single cells that ground is the one TerrainY gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "collision_support.h"
#include "engine/core/codes.h"
#include "engine/core/global.h"
#include "engine/core/pivot.h"
#include "engine/spatial/pick.h"
#include "engine/spatial/terrain.h"

namespace groundtest {

using collisiontest::MarkDrawn;

constexpr int kBallType = 1, kGroundType = 2;

struct V3 {
  double x = 0, y = 0, z = 0;
};
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator*(V3 a, double k) { return {a.x * k, a.y * k, a.z * k}; }
double Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 Cross(V3 a, V3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Length(V3 a) { return std::sqrt(Dot(a, a)); }

struct Tri {
  V3 a, b, c;  // world points, facing up by this order
};

// A repeatable stream of numbers in 0..1.
struct Numbers {
  uint32_t state;
  double Next() {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) / double(1 << 24);
  }
};

V3 ToWorld(const Terrain* t, double x, double y, double z_grid) {
  Entity::TFormPoint(float(x), float(y), float(-z_grid), t, nullptr);
  return {Entity::tformed_x, Entity::tformed_y, Entity::tformed_z};
}

V3 ToGrid(const Terrain* t, V3 world) {
  Entity::TFormPoint(float(world.x), float(world.y), float(world.z), nullptr, t);
  return {Entity::tformed_x, Entity::tformed_y, -Entity::tformed_z};
}

// The depth at which the split stops refining: its thresholds' first zero, or its depth limit.
int FinestDepth(const Terrain* t) {
  int d = 0;
  while (d <= Terrain::kDeepestSplit && t->level2dzsize[d] > 0) ++d;
  return d;
}

// Whether the finest split reaches single cells: a power of two whose split goes 2 log2(size)
// deep.
bool SplitsToCells(const Terrain* t) {
  const int s = int(t->size);
  return (s & (s - 1)) == 0 && FinestDepth(t) >= 2 * std::countr_zero(unsigned(s));
}

// The distance in the ground plane from (x, z) to the segment a-b (grid units).
double FlatDistanceToSegment(double x, double z, V3 a, V3 b) {
  const double dx = b.x - a.x, dz = b.z - a.z, wx = x - a.x, wz = z - a.z;
  const double dd = dx * dx + dz * dz;
  const double s = dd > 0 ? std::clamp((wx * dx + wz * dz) / dd, 0.0, 1.0) : 0.0;
  return std::hypot(wx - s * dx, wz - s * dz);
}

// The triangles of the finest split whose footprint comes within reach of the segment a-b
// (grid coordinates, heights ignored), as world triangles: where it reaches single cells,
// the cells' halves that TerrainY's ground is made of.
class SplitGround {
 public:
  SplitGround(const Terrain* t, V3 a, V3 b, double reach)
      : t_(t),
        a_(a),
        b_(b),
        reach_(reach),
        finest_(SplitsToCells(t) ? 2 * std::countr_zero(unsigned(t->size)) : FinestDepth(t)) {
    const double s = t->size;
    const V3 ca = Point(0, s), cb = Point(s, s), cc = Point(s, 0), cd = Point(0, 0);
    Descend(0, ca, cb, cc);
    Descend(0, cc, cd, ca);
  }
  const std::vector<Tri>& Triangles() const { return tris_; }

 private:
  // A grid point on the ground: a sample, or between samples the ground TerrainY gives.
  V3 Point(double x, double z) const {
    if (x == std::floor(x) && z == std::floor(z)) {
      return {x, t_->vsize * t_->TerrainHeight(int(x), int(z)), z};
    }
    const V3 w = ToWorld(t_, x, 0, z);
    return {x, t_->TerrainY(float(w.x), float(w.y), float(w.z)), z};
  }
  void Descend(int depth, V3 p1, V3 p2, V3 p3) {
    const double mx = (p1.x + p3.x) / 2, mz = (p1.z + p3.z) / 2;
    const double r = std::hypot(p1.x - mx, p1.z - mz) * 1.001;
    if (FlatDistanceToSegment(mx, mz, a_, b_) > r + reach_) return;
    if (depth < finest_) {
      const V3 m = Point(mx, mz);
      Descend(depth + 1, p2, m, p1);
      Descend(depth + 1, p3, m, p2);
      return;
    }
    tris_.push_back({ToWorld(t_, p1.x, p1.y, p1.z), ToWorld(t_, p2.x, p2.y, p2.z),
                     ToWorld(t_, p3.x, p3.y, p3.z)});
  }

  const Terrain* t_;
  V3 a_, b_;
  double reach_;
  int finest_;
  std::vector<Tri> tris_;
};

V3 ClosestOnTriangle(V3 p, const Tri& t) {
  // Ericson's region walk.
  const V3 ab = t.b - t.a, ac = t.c - t.a, ap = p - t.a;
  const double d1 = Dot(ab, ap), d2 = Dot(ac, ap);
  if (d1 <= 0 && d2 <= 0) return t.a;
  const V3 bp = p - t.b;
  const double d3 = Dot(ab, bp), d4 = Dot(ac, bp);
  if (d3 >= 0 && d4 <= d3) return t.b;
  const double vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return t.a + ab * (d1 / (d1 - d3));
  const V3 cp = p - t.c;
  const double d5 = Dot(ab, cp), d6 = Dot(ac, cp);
  if (d6 >= 0 && d5 <= d6) return t.c;
  const double vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return t.a + ac * (d2 / (d2 - d6));
  const double va = d3 * d6 - d5 * d4;
  if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0) {
    return t.b + (t.c - t.b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  }
  const double den = 1 / (va + vb + vc);
  return t.a + ab * (vb * den) + ac * (vc * den);
}

double DistanceToGround(V3 p, const std::vector<Tri>& tris) {
  double d = INFINITY;
  for (const Tri& t : tris) d = std::min(d, Length(p - ClosestOnTriangle(p, t)));
  return d;
}

// Where a sphere of radius r moving from a to b first touches the ground, by stepping as far
// as the distance to the ground allows; b when it never does.
V3 FirstTouch(V3 a, V3 b, double r, const std::vector<Tri>& tris) {
  const double length = Length(b - a);
  double s = 0;
  for (int i = 0; i < 100000 && s < 1; ++i) {
    const double gap = DistanceToGround(a + (b - a) * s, tris) - r;
    if (gap < 1e-6) return a + (b - a) * s;
    s += gap / length;
  }
  return b;
}

// The time of the first crossing from above of the segment a-b through a triangle; 1 without.
double FirstCrossing(V3 a, V3 b, const std::vector<Tri>& tris) {
  const V3 d = b - a;
  double best = INFINITY;
  for (const Tri& t : tris) {
    const V3 n = Cross(t.b - t.a, t.c - t.a);
    const double dn = Dot(d, n);
    if (!(dn * n.y < 0)) continue;  // only downwards through the ground
    const double s = Dot(t.a - a, n) / dn;
    if (s < 0 || s > 1 || s >= best) continue;
    const V3 p = a + d * s;
    const double scale = Length(n);
    const double tol = -1e-9 * scale;
    if (Dot(Cross(t.b - t.a, p - t.a), n) >= tol && Dot(Cross(t.c - t.b, p - t.b), n) >= tol &&
        Dot(Cross(t.a - t.c, p - t.c), n) >= tol) {
      best = s;
    }
  }
  return best;
}

// ---- Grounds ----

enum class Shape { kBump, kRough, kSpiky };

// Samples over the whole grid, or over a window around (cx, cz) of half-width w on large
// sizes (the rest stays flat), so that a large terrain is filled quickly.
void Sculpt(Terrain* t, Shape shape, int cx, int cz, int w) {
  const int s = int(t->size);
  Numbers n{uint32_t(s * 7 + int(shape))};
  std::fill(t->height.begin(), t->height.end(), shape == Shape::kBump ? 0.5f : 0.0f);
  if (shape == Shape::kBump) {
    t->ModifyTerrain(cx, cz, 1);
    return;
  }
  for (int x = std::max(0, cx - w); x <= std::min(s, cx + w); ++x) {
    for (int z = std::max(0, cz - w); z <= std::min(s, cz + w); ++z) {
      float h = float(0.1 * n.Next());
      if (shape == Shape::kSpiky && n.Next() < 0.08) h = float(0.5 + 1.5 * n.Next());
      t->ModifyTerrain(x, z, h);
    }
  }
}

const char* Name(Shape s) {
  return s == Shape::kBump ? "bump" : s == Shape::kRough ? "rough" : "spiky";
}

// ---- Dropped spheres ----

enum class Placement { kPlain, kScaled, kTurned, kTurnedParent };

const char* Name(Placement p) {
  switch (p) {
    case Placement::kPlain: return "plain";
    case Placement::kScaled: return "scaled";
    case Placement::kTurned: return "turned";
    case Placement::kTurnedParent: return "under a turned parent";
  }
  return "";
}

void Place(Terrain* t, Pivot* parent, Placement p) {
  t->EntityParent(p == Placement::kTurnedParent ? parent : nullptr);
  t->PositionEntity(0, 0, 0);
  t->RotateEntity(0, 0, 0);
  t->ScaleEntity(1, 1, 1);
  if (p == Placement::kScaled) {
    t->PositionEntity(-7, 2, 5);
    t->ScaleEntity(1.5f, 0.75f, 1.25f);
  } else if (p == Placement::kTurned) {
    t->PositionEntity(3, -1, 4);
    t->RotateEntity(6, 35, -4);
  } else if (p == Placement::kTurnedParent) {
    t->PositionEntity(-2, 1, 3);
    t->RotateEntity(0, -20, 0);
  }
  MarkDrawn(t);
}

// A dropped mover's radii: a sphere, and an ellipsoid taller than it is wide.
struct Radii {
  float x, y;
};

// What the ellipsoid of radii r meets, in the space where it is a sphere of radius r.x: y
// scaled by r.x / r.y.
V3 Squashed(V3 p, Radii r) { return {p.x, p.y * r.x / r.y, p.z}; }

std::vector<Tri> Squashed(std::vector<Tri> tris, Radii r) {
  for (Tri& t : tris) t = {Squashed(t.a, r), Squashed(t.b, r), Squashed(t.c, r)};
  return tris;
}

// Drops a mover of radii r from `from` to `to` in one update; where it ends.
V3 Drop(V3 from, V3 to, Radii r) {
  Pivot* ball = Pivot::CreatePivot();
  ball->EntityRadius(r.x, r.y);
  ball->EntityType(kBallType);
  ball->PositionEntity(float(from.x), float(from.y), float(from.z));
  MarkDrawn(ball);
  ball->PositionEntity(float(to.x), float(to.y), float(to.z));
  Global::UpdateWorld();
  const V3 got{ball->EntityX(1), ball->EntityY(1), ball->EntityZ(1)};
  ball->FreeEntity();
  return got;
}

void DropSpheres(const std::vector<int>& sizes) {
  Pivot* parent = Pivot::CreatePivot();
  parent->PositionEntity(4, -3, 2);
  parent->RotateEntity(-5, 50, 3);
  Global::Collisions(kBallType, kGroundType, COLLIDE_POLYGON, RESPONSE_STOP);
  for (const int size : sizes) {
    Terrain* t = Terrain::CreateTerrain(size);
    ASSERT_NE(t, nullptr);
    t->EntityType(kGroundType);
    const int c = size / 2;
    for (const Shape shape : {Shape::kBump, Shape::kRough}) {
      Sculpt(t, shape, c, c, 12);
      for (const Placement placement :
           {Placement::kPlain, Placement::kScaled, Placement::kTurned, Placement::kTurnedParent}) {
        Place(t, parent, placement);
        for (const float fall : {50.0f, 1000.0f}) {
          for (const bool slanted : {false, true}) {
            for (const Radii r : {Radii{0.5f, 0.5f}, Radii{0.4f, 1.2f}}) {
              SCOPED_TRACE(::testing::Message()
                           << "size " << size << ", " << Name(shape) << ", " << Name(placement)
                           << ", " << fall << (slanted ? " slanted" : " straight") << ", radii "
                           << r.x << ", " << r.y);
              // Aimed beside the bump, where the ground is flat, and onto its side; a slanted
              // drop comes from a quarter of its fall (up to 25) across.
              for (const float off : {6.0f, 0.6f}) {
                const V3 target = ToWorld(t, c - off, 0, c + 0.3);
                const double across = slanted ? 0.25 * std::min(fall, 100.0f) : 0.0;
                const V3 from{target.x + across, target.y + fall, target.z - 0.6 * across};
                const V3 to = from + (target - from) * 1.2;
                const V3 got = Drop(from, to, r);
                const SplitGround ground(t, ToGrid(t, from), ToGrid(t, to), 2 * r.y + 0.5);
                const std::vector<Tri> tris = Squashed(ground.Triangles(), r);
                V3 want = FirstTouch(Squashed(from, r), Squashed(to, r), r.x, tris);
                want.y *= r.y / r.x;
                EXPECT_LT(Length(got - want), 0.05)
                    << "off " << off << ": rests at (" << got.x << ", " << got.y << ", " << got.z
                    << "), the ground stops it at (" << want.x << ", " << want.y << ", " << want.z
                    << ")";
                EXPECT_GT(DistanceToGround(Squashed(got, r), tris), r.x - 2e-3) << "off " << off;
              }
            }
          }
        }
      }
    }
    t->FreeEntity();
  }
  parent->FreeEntity();
  Global::ClearCollisions();
}

TEST(TerrainGroundTest, SpheresDroppedFarRestOnTheGround) { DropSpheres({16, 32, 64, 256}); }

// Too large for the 32-bit emulator's time.
TEST(TerrainGroundTest, SpheresDroppedFarRestOnTheGroundOfLargeTerrains) {
  DropSpheres({1024, 4096});
}

// ---- Picks ----

void PickLines(const std::vector<int>& sizes) {
  for (const int size : sizes) {
    Terrain* t = Terrain::CreateTerrain(size);
    ASSERT_NE(t, nullptr);
    t->EntityPickMode(COLLIDE_POLYGON);
    // The sizes the README names as meeting TerrainY exactly.
    EXPECT_EQ(SplitsToCells(t), size <= 32 ? (size & (size - 1)) == 0 : size == 1024)
        << "size " << size;
    const int w = std::min(size, 40);
    const double c = size / 2.0;
    for (const Shape shape : {Shape::kRough, Shape::kSpiky}) {
      Sculpt(t, shape, int(c), int(c), w);
      Numbers n{uint32_t(size + 3)};
      for (int i = 0; i < 24; ++i) {
        // Straight down, then slanted at every angle down to grazing, within the window.
        const double span = std::min(c, w / 2.0);
        const V3 target{c + span * (2 * n.Next() - 1), 0, c + span * (2 * n.Next() - 1)};
        const double slope = i < 4 ? 0 : 0.05 + 3 * n.Next() * n.Next();
        const double turn = 6.283 * n.Next(), up = 3 + 60 * n.Next();
        const V3 from{target.x - slope * up * std::cos(turn), up,
                      target.z - slope * up * std::sin(turn)};
        const V3 to = from + (target - from) * 2.0;
        const V3 a = ToWorld(t, from.x, from.y, from.z), b = ToWorld(t, to.x, to.y, to.z);
        SCOPED_TRACE(::testing::Message() << "size " << size << ", " << Name(shape) << ": LinePick("
                                          << a.x << ", " << a.y << ", " << a.z << ", " << b.x - a.x
                                          << ", " << b.y - a.y << ", " << b.z - a.z << ")");
        const SplitGround ground(t, from, to, 1e-3);
        const double s = FirstCrossing(a, b, ground.Triangles());
        Entity* hit = Pick::LinePick(float(a.x), float(a.y), float(a.z), float(b.x - a.x),
                                     float(b.y - a.y), float(b.z - a.z), 0);
        if (!(s <= 1)) {
          EXPECT_EQ(hit, nullptr);
          continue;
        }
        ASSERT_EQ(hit, t) << "the ground is crossed at time " << s;
        const V3 want = a + (b - a) * s;
        const V3 got{Pick::PickedX(), Pick::PickedY(), Pick::PickedZ()};
        EXPECT_LT(Length(got - want), 0.01)
            << "meets (" << got.x << ", " << got.y << ", " << got.z << "), first crossing ("
            << want.x << ", " << want.y << ", " << want.z << ")";
        if (i < 4 && SplitsToCells(t)) {
          EXPECT_NEAR(got.y, t->TerrainY(float(got.x), 0, float(got.z)), 0.01);
        }
      }
    }
    t->FreeEntity();
  }
}

TEST(TerrainGroundTest, PicksMeetTheFirstCrossingOfTheGround) {
  PickLines({3, 5, 8, 16, 32, 64, 100, 128, 256, 512});
}

// Too large for the 32-bit emulator's time and memory.
TEST(TerrainGroundTest, PicksMeetTheFirstCrossingOfTheGroundOfLargeTerrains) {
  PickLines({1000, 1024, 2048, 4096, 8192});
}

}  // namespace groundtest
