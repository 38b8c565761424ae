// Mesh CSG on layouts a user meets: turned meshes whose faces are coplanar in their own
// frame, small tilts, pairs far from the origin, mirrored copies, curved meshes, stray
// vertices, small parts beside large meshes, faces a hair apart, and results fed back again
// and again. Every result must be closed, face outwards and share out the inputs' volumes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <optional>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "csg_support.h"
#include "engine/core/mesh.h"
#include "engine/core/pivot.h"
#include "engine/spatial/csg/mesh_csg.h"

// Named as well: test files are compiled several to a unit.
namespace csglayouts {
namespace {

using csgtest::Bounds;
using csgtest::Point;
using csgtest::Triangle;

constexpr int kOperations[] = {CSG_SUBTRACT, CSG_UNION, CSG_INTERSECT};
const char* const kOperationNames[] = {"a - b", "a | b", "a & b"};

using Volumes = std::array<double, 3>;  // by operation type

// The pair as the operation takes it: each input's triangles in world space.
struct Inputs {
  std::vector<Triangle> a, b;
  Bounds box_a, box_b;
  Point centre;  // of both boxes: volumes are taken about it
  double va = 0, vb = 0;
};

Inputs InputsOf(const Mesh* a, const Mesh* b) {
  Inputs in;
  in.a = csgtest::WorldTrianglesOf(a);
  in.b = csgtest::WorldTrianglesOf(b);
  in.box_a = csgtest::BoundsOf(in.a);
  in.box_b = csgtest::BoundsOf(in.b);
  Bounds both = in.box_a;
  both.Add(in.box_b);
  in.centre = both.Centre();
  in.va = csgtest::Volume(in.a, in.centre);
  in.vb = csgtest::Volume(in.b, in.centre);
  return in;
}

// A part of every result: the result's triangles with all corners in box, closed by a lid in
// a plane through anchor (which adds no volume about it), enclose volume[type].
struct Part {
  Bounds box;
  Point anchor;
  Volumes volume;
  double tolerance = 0.02;  // relative to the largest of volume
};

// Volumes and identities hold to this, relative to the larger of the volume and the smaller
// input.
constexpr double kRelative = 1e-5;

struct Expect {
  std::optional<Volumes> volumes;
  std::optional<Part> part;
};

Expect VolumesOf(const Volumes& v) { return {v, std::nullopt}; }

Expect PartOf(const Part& part) { return {std::nullopt, part}; }

struct Pair {
  Mesh* a;
  Mesh* b;
  Entity* holder = nullptr;  // a parent of both, freed with them
};

struct Layout {
  std::string name;  // also the test's name
  std::function<Pair()> make;
  std::function<Expect(const Inputs&)> expect;
};

void PrintTo(const Layout& layout, std::ostream* out) { *out << layout.name; }

std::function<Expect(const Inputs&)> Fixed(Volumes v) {
  return [v](const Inputs&) { return VolumesOf(v); };
}

// Only the identities: what the pair shares is not known beforehand.
Expect SharedOut(const Inputs&) { return {}; }

// Both inputs are boxes along the world axes: the results follow from their corners as the
// world copies have them.
Expect AxisBoxes(const Inputs& in) {
  double common = 1;
  for (int k = 0; k < 3; ++k) {
    common *= std::max(
        0.0, std::min(in.box_a.hi[k], in.box_b.hi[k]) - std::max(in.box_a.lo[k], in.box_b.lo[k]));
  }
  return VolumesOf({in.va - common, in.va + in.vb - common, common});
}

Mesh* Cube(float x = 0, float y = 0, float z = 0, Entity* parent = nullptr) {
  Mesh* m = Mesh::CreateCube(parent);
  m->PositionEntity(x, y, z);
  return m;
}

Mesh* Sphere(int segments, float radius = 1, float x = 0, float y = 0, float z = 0) {
  Mesh* m = Mesh::CreateSphere(segments);
  m->ScaleEntity(radius, radius, radius);
  m->PositionEntity(x, y, z);
  return m;
}

Bounds Grown(Bounds b, double by) {
  for (int k = 0; k < 3; ++k) b.lo[k] -= by, b.hi[k] += by;
  return b;
}

// Two unit cubes under one rotation, the second moved along the first's own axes by whole
// half-sides: their faces are coplanar in that frame, and only rounded apart in the world.
void AddTurnedCubes(std::vector<Layout>& rows) {
  for (unsigned seed = 0; seed < 40; ++seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> angle(-180, 180);
    const float pitch = angle(random) / 2, yaw = angle(random), roll = angle(random);
    std::uniform_int_distribution<int> step(-1, 1);
    int offset[3] = {step(random), step(random), step(random)};
    // Now and then face on face.
    if (std::uniform_int_distribution<int>(0, 3)(random) == 0) {
      const int axis = std::uniform_int_distribution<int>(0, 2)(random);
      offset[axis] = offset[axis] < 0 ? -2 : 2;
    }
    double common = 1;
    for (const int o : offset) common *= 2 - std::abs(o);
    rows.push_back({"TurnedCubesSeed" + std::to_string(seed),
                    [=] {
                      Mesh* a = Cube();
                      a->RotateEntity(pitch, yaw, roll);
                      Mesh* b = Cube();
                      b->RotateEntity(pitch, yaw, roll);
                      Entity::TFormPoint(static_cast<float>(offset[0]),
                                         static_cast<float>(offset[1]),
                                         static_cast<float>(offset[2]), a, nullptr);
                      b->PositionEntity(Entity::TFormedX(), Entity::TFormedY(), Entity::TFormedZ());
                      return Pair{a, b};
                    },
                    Fixed({8 - common, 16 - common, common})});
  }
}

// Two half-overlapping cubes under a pivot that turns and scales them (by a determinant of 8).
void AddParents(std::vector<Layout>& rows) {
  struct Parent {
    const char* name;
    float pitch, yaw, roll, sx, sy, sz;
    float bx, by;  // b's place in the parent
    Volumes volumes;
  };
  const Parent parents[] = {
      {"CubesUnderATurnedScaledParent", 30, 45, 60, 2, 2, 2, 1, 0, {32, 96, 32}},
      {"CubesUnderATurnedStretchedParent", -20, 110, 35, 1, 2, 4, 1, 0, {32, 96, 32}},
      {"CubesUnderATurnedParentMovedTwoWays", 12, -75, 140, 2, 2, 2, 1, 1, {48, 112, 16}},
  };
  for (const Parent& p : parents) {
    rows.push_back({p.name,
                    [=] {
                      Pivot* holder = Pivot::CreatePivot();
                      holder->RotateEntity(p.pitch, p.yaw, p.roll);
                      holder->ScaleEntity(p.sx, p.sy, p.sz);
                      return Pair{Cube(0, 0, 0, holder), Cube(p.bx, p.by, 0, holder), holder};
                    },
                    Fixed(p.volumes)});
  }
}

// The second of two half-overlapping cubes turned about the x axis through its centre: the
// shared slab's section is that of two squares of side 2 turned by t, 8 / (1 + sin t + cos t).
void AddTilts(std::vector<Layout>& rows) {
  struct Tilt {
    const char* name;
    double degrees;
  };
  const Tilt tilts[] = {{"TiltedBy1em4Degrees", 1e-4},
                        {"TiltedBy1em3Degrees", 1e-3},
                        {"TiltedBy3em3Degrees", 3e-3},
                        {"TiltedBy1em2Degrees", 1e-2},
                        {"TiltedBy1em1Degrees", 0.1}};
  for (const Tilt& t : tilts) {
    const double radians = t.degrees * std::acos(-1.0) / 180;
    const double common = 8 / (1 + std::sin(radians) + std::cos(radians));
    rows.push_back({t.name,
                    [=] {
                      Mesh* b = Cube(1);
                      b->TurnEntity(static_cast<float>(t.degrees), 0, 0);
                      return Pair{Cube(), b};
                    },
                    Fixed({8 - common, 16 - common, common})});
  }
}

// A sphere halved by a cube, at the origin and far from it. Far out the sphere's corners are
// rounded to the floats there: what the cube holds is what the rounded sphere has beyond the
// cube's face.
void AddFarAway(std::vector<Layout>& rows) {
  struct Far {
    const char* name;
    float x;
  };
  const Far places[] = {{"SphereHalvedByACubeAtTheOrigin", 0}, {"SphereHalvedByACubeAt1e2", 1e2f},
                        {"SphereHalvedByACubeAt1e3", 1e3f},    {"SphereHalvedByACubeAt1e4", 1e4f},
                        {"SphereHalvedByACubeAt1e5", 1e5f},    {"SphereHalvedByACubeAt1e6", 1e6f}};
  for (const Far& f : places) {
    rows.push_back({f.name,
                    [=] {
                      return Pair{Sphere(32, 1, f.x), Cube(f.x + 1)};
                    },
                    [](const Inputs& in) {
                      const double common =
                          csgtest::VolumeBeyond(in.a, 0, in.box_b.lo[0], in.centre);
                      return VolumesOf({in.va - common, in.va + in.vb - common, common});
                    }});
  }
  // Corners there are exact floats: nothing to round.
  rows.push_back({"CubesHalfOverlappingAt1e6",
                  [] {
                    return Pair{Cube(1e6f), Cube(1e6f + 1)};
                  },
                  AxisBoxes});
}

void AddMirrored(std::vector<Layout>& rows) {
  struct Mirror {
    const char* name;
    std::array<float, 3> a_scale, b_scale;
  };
  const Mirror mirrors[] = {
      {"MirroredAInX", {-1, 1, 1}, {1, 1, 1}},  {"MirroredAInZ", {1, 1, -1}, {1, 1, 1}},
      {"MirroredBInX", {1, 1, 1}, {-1, 1, 1}},  {"MirroredBInZ", {1, 1, 1}, {1, 1, -1}},
      {"MirroredBoth", {-1, 1, 1}, {1, 1, -1}},
  };
  for (const Mirror& m : mirrors) {
    rows.push_back({m.name,
                    [=] {
                      Mesh* a = Cube();
                      a->ScaleEntity(m.a_scale[0], m.a_scale[1], m.a_scale[2]);
                      Mesh* b = Cube(1);
                      b->ScaleEntity(m.b_scale[0], m.b_scale[1], m.b_scale[2]);
                      return Pair{a, b};
                    },
                    Fixed({4, 12, 4})});
  }
}

// A box, sphere or cylinder of random size, turn and place about the origin.
Mesh* RandomShape(std::mt19937& random) {
  const int kind = std::uniform_int_distribution<int>(0, 2)(random);
  const int segments = std::uniform_int_distribution<int>(12, 24)(random);
  Mesh* m = kind == 0   ? Mesh::CreateCube()
            : kind == 1 ? Mesh::CreateSphere(segments)
                        : Mesh::CreateCylinder(segments);
  std::uniform_real_distribution<float> size(0.4f, 1.2f), angle(-180, 180), place(-0.6f, 0.6f);
  const float sx = size(random), sy = size(random), sz = size(random);
  m->ScaleEntity(sx, sy, sz);
  const float pitch = angle(random), yaw = angle(random), roll = angle(random);
  m->RotateEntity(pitch, yaw, roll);
  const float x = place(random), y = place(random), z = place(random);
  m->PositionEntity(x, y, z);
  return m;
}

void AddCurved(std::vector<Layout>& rows) {
  for (const int segments : {64, 70, 100}) {
    rows.push_back({"SpheresOf" + std::to_string(segments) + "Segments",
                    [=] {
                      return Pair{Sphere(segments), Sphere(segments, 1, 1, 0.1f, 0.05f)};
                    },
                    SharedOut});
  }
  rows.push_back({"SmallSphereOnAUnitSphere",
                  [] {
                    return Pair{Sphere(32), Sphere(32, 0.1f, 0.6f, 0.48f, 0.64f)};
                  },
                  SharedOut});
  for (unsigned seed = 0; seed < 12; ++seed) {
    rows.push_back({"RandomShapesSeed" + std::to_string(seed),
                    [=] {
                      std::mt19937 random(seed);
                      Mesh* a = RandomShape(random);
                      return Pair{a, RandomShape(random)};
                    },
                    SharedOut});
  }
}

void AddStrayVertices(std::vector<Layout>& rows) {
  for (const bool in_a : {true, false}) {
    rows.push_back({in_a ? "StrayVertexInA" : "StrayVertexInB",
                    [=] {
                      Mesh* a = Cube();
                      Mesh* b = Cube(1);
                      (in_a ? a : b)->GetSurface(1)->AddVertex(1e6f, 0, 0);
                      return Pair{a, b};
                    },
                    Fixed({4, 12, 4})});
  }
}

void AddSmallParts(std::vector<Layout>& rows) {
  // A small cube half sunk into the +x face of a unit cube: the part inside is a cavity of
  // the difference (its walls face into it) and the intersection; the part outside, a bump on
  // the union.
  struct Small {
    const char* name;
    float half_side;
  };
  const Small smalls[] = {{"SmallCubeInAFace3em5", 3e-5f},
                          {"SmallCubeInAFace1em5", 1e-5f},
                          {"SmallCubeInAFace7em6", 7e-6f}};
  for (const Small& s : smalls) {
    rows.push_back(
        {s.name,
         [=] {
           Mesh* b = Cube(1, 0.3f, 0.2f);
           b->ScaleEntity(s.half_side, s.half_side, s.half_side);
           return Pair{Cube(), b};
         },
         [](const Inputs& in) {
           const Bounds& b = in.box_b;
           const double face = in.box_a.hi[0];
           const double section = (b.hi[1] - b.lo[1]) * (b.hi[2] - b.lo[2]);
           const double inside = (face - b.lo[0]) * section;
           const double outside = (b.hi[0] - face) * section;
           const Point anchor = {face, b.Centre()[1], b.Centre()[2]};
           return PartOf({Grown(b, (b.hi[1] - b.lo[1]) / 4), anchor, {-inside, outside, inside}});
         }});
  }
  // A sphere of radius 0.2 beside a cylinder 2,000 long: nothing cuts the sphere, so it is
  // whole in the union, to the rounding of sums.
  auto long_cylinder = [] {
    Mesh* m = Mesh::CreateCylinder(16);
    m->ScaleEntity(1, 1000, 1);
    return m;
  };
  auto small_sphere = [] { return Sphere(16, 0.2f, 3); };
  auto sphere_part = [](const Bounds& box, double a_minus_b, double both) {
    return Part{Grown(box, 0.1), box.Centre(), {a_minus_b, both, 0}, kRelative};
  };
  rows.push_back({"LongCylinderAndASmallSphere",
                  [=] {
                    return Pair{long_cylinder(), small_sphere()};
                  },
                  [=](const Inputs& in) { return PartOf(sphere_part(in.box_b, 0, in.vb)); }});
  rows.push_back({"SmallSphereAndALongCylinder",
                  [=] {
                    return Pair{small_sphere(), long_cylinder()};
                  },
                  [=](const Inputs& in) { return PartOf(sphere_part(in.box_a, in.va, in.va)); }});
  // A plate 2e-5 thick whose end is in a cube: what is outside the cube, lidded by the
  // cube's face, stays in the difference and the union.
  rows.push_back({"PlateThinnerThanTheCut",
                  [] {
                    Mesh* plate = Cube();
                    plate->ScaleEntity(1, 1e-5f, 0.5f);
                    return Pair{plate, Cube(1.5f)};
                  },
                  [](const Inputs& in) {
                    const Bounds& p = in.box_a;
                    const double face = in.box_b.lo[0];
                    const double outside =
                        (face - p.lo[0]) * (p.hi[1] - p.lo[1]) * (p.hi[2] - p.lo[2]);
                    Bounds box = p;
                    box.hi[0] = face;
                    box = Grown(box, (p.hi[1] - p.lo[1]) / 4);
                    return PartOf({box, {face, 0, 0}, {outside, outside, 0}});
                  }});
}

// Faces 1e-6 apart: a few float steps at unit size, more than any rounding of the corners.
void AddNearlyCoplanar(std::vector<Layout>& rows) {
  rows.push_back({"FacesApart1em6InY", [] { return Pair{Cube(), Cube(1, 1e-6f)}; }, AxisBoxes});
  rows.push_back({"FacesApart1em6InYAndZ",
                  [] {
                    return Pair{Cube(), Cube(1, 1e-6f, -1e-6f)};
                  },
                  AxisBoxes});
  rows.push_back({"FacesApart1em6AcrossAGap",
                  [] {
                    return Pair{Cube(), Cube(2 + 1e-6f)};
                  },
                  AxisBoxes});
}

std::vector<Layout> Layouts() {
  std::vector<Layout> rows;
  AddTurnedCubes(rows);
  AddParents(rows);
  AddTilts(rows);
  AddFarAway(rows);
  AddMirrored(rows);
  AddCurved(rows);
  AddStrayVertices(rows);
  AddSmallParts(rows);
  AddNearlyCoplanar(rows);
  return rows;
}

std::vector<Triangle> Within(const std::vector<Triangle>& tris, const Bounds& box) {
  std::vector<Triangle> out;
  for (const Triangle& t : tris) {
    bool in = true;
    for (const csgtest::Corner& c : t.p) {
      for (int k = 0; k < 3; ++k) in = in && c[k] >= box.lo[k] && c[k] <= box.hi[k];
    }
    if (in) out.push_back(t);
  }
  return out;
}

// The measures every row relies on, on a cube far out: its volume and area come out exact, a
// missing triangle or a corner inside a neighbour's edge leaves edges unmatched, and normals
// against the winding count as misfacing. A mirrored cube's world copy still encloses 8.
TEST(CSGMeasures, SeeVolumesHolesCracksAndInsideOutFaces) {
  Mesh* cube = Cube(1e6f);
  const Point centre = {1e6, 0, 0};
  const std::vector<Triangle> whole = csgtest::WorldTrianglesOf(cube);
  EXPECT_EQ(csgtest::Volume(whole, centre), 8);
  EXPECT_EQ(csgtest::Area(whole), 24);
  EXPECT_EQ(csgtest::VolumeBeyond(whole, 0, 1e6 + 0.5, centre), 2);
  EXPECT_EQ(csgtest::UnmatchedEdges(whole), 0);
  EXPECT_EQ(csgtest::Misfacing(whole), 0);
  std::vector<Triangle> holed = whole;
  holed.pop_back();
  EXPECT_EQ(csgtest::UnmatchedEdges(holed), 3);
  // The first triangle split at the middle of its first edge, its neighbour left whole.
  std::vector<Triangle> cracked = whole;
  Triangle half = cracked[0];
  for (int k = 0; k < 3; ++k) half.p[1][k] = (half.p[0][k] + half.p[1][k]) / 2;
  cracked[0].p[0] = half.p[1];
  cracked.push_back(half);
  EXPECT_EQ(csgtest::Volume(cracked, centre), 8);
  EXPECT_EQ(csgtest::UnmatchedEdges(cracked), 3);
  std::vector<Triangle> inside_out = whole;
  for (Triangle& t : inside_out) std::swap(t.p[1], t.p[2]);
  EXPECT_EQ(csgtest::Misfacing(inside_out), 12);
  cube->ScaleEntity(-1, 1, 1);
  const std::vector<Triangle> mirrored = csgtest::WorldTrianglesOf(cube);
  EXPECT_EQ(csgtest::Volume(mirrored, centre), 8);
  EXPECT_EQ(csgtest::Misfacing(mirrored), 0);
  cube->FreeEntity();
}

class CSGLayoutTest : public testing::TestWithParam<Layout> {};

TEST_P(CSGLayoutTest, ResultsAreClosedFaceOutwardsAndShareOutTheVolumes) {
  const Layout& layout = GetParam();
  const Pair pair = layout.make();
  const Inputs in = InputsOf(pair.a, pair.b);
  ASSERT_EQ(csgtest::UnmatchedEdges(in.a), 0) << "a is open to begin with";
  ASSERT_EQ(csgtest::UnmatchedEdges(in.b), 0) << "b is open to begin with";
  const Expect expect = layout.expect(in);
  const double smaller = std::min(in.va, in.vb);
  Volumes volume{};
  for (const int type : kOperations) {
    SCOPED_TRACE(kOperationNames[type]);
    Mesh* r = Mesh::MeshCSG(pair.a, pair.b, type);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->GetParent(), nullptr);
    const std::vector<Triangle> tris = csgtest::TrianglesOf(r);
    EXPECT_EQ(csgtest::UnmatchedEdges(tris), 0);
    EXPECT_EQ(csgtest::Misfacing(tris), 0);
    volume[type] = csgtest::Volume(tris, in.centre);
    if (expect.volumes) {
      const double e = (*expect.volumes)[type];
      EXPECT_NEAR(volume[type], e, kRelative * std::max(std::fabs(e), smaller));
    }
    if (expect.part) {
      const Part& part = *expect.part;
      const double largest = std::max(
          {std::fabs(part.volume[0]), std::fabs(part.volume[1]), std::fabs(part.volume[2])});
      EXPECT_NEAR(csgtest::Volume(Within(tris, part.box), part.anchor), part.volume[type],
                  part.tolerance * largest)
          << "the part's volume";
    }
    r->FreeEntity();
  }
  EXPECT_NEAR(volume[CSG_SUBTRACT] + volume[CSG_INTERSECT], in.va, kRelative * in.va)
      << "a - b and a & b share out a";
  EXPECT_NEAR(volume[CSG_UNION] + volume[CSG_INTERSECT], in.va + in.vb, kRelative * (in.va + in.vb))
      << "a | b and a & b share out a and b";
  if (pair.holder) {
    pair.holder->FreeEntity();
  } else {
    pair.a->FreeEntity();
    pair.b->FreeEntity();
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, CSGLayoutTest, testing::ValuesIn(Layouts()),
                         [](const testing::TestParamInfo<Layout>& row) { return row.param.name; });

// A cube drilled by 12-segment cylinders one after another, each result the next input.
struct HoleChain {
  std::string name;
  std::function<void(int hole, Mesh* drill)> place;  // holes from 1
};

void PrintTo(const HoleChain& chain, std::ostream* out) { *out << chain.name; }

constexpr int kHoles = 50;
constexpr float kDrillRadius = 0.05f;

// Two layouts, not more: each chain runs 150 operations, over a minute under the sanitizers.
const HoleChain kChains[] = {
    // At distinct places: down through the top in one half, across through the sides in the
    // other.
    {"ApartThroughTwoPairsOfFaces",
     [](int hole, Mesh* drill) {
       const int k = (hole - 1) / 2;
       const float u = -0.72f + 0.36f * (k % 5), z = 0.175f * (k / 5);
       if (hole % 2 == 1) {
         drill->PositionEntity(u, 0, -0.85f + z);
       } else {
         drill->RotateEntity(0, 0, 90);
         drill->PositionEntity(0, u, 0.15f + z);
       }
     }},
    // Centres 0.07 apart round a circle: each hole cuts into the last.
    {"EachOverlappingTheLast",
     [](int hole, Mesh* drill) {
       const float turn = 0.07f / 0.6f * hole;
       drill->PositionEntity(0.6f * std::cos(turn), 0, 0.6f * std::sin(turn));
     }},
};

std::string Steps(const std::vector<int>& holes) {
  std::ostringstream out;
  for (const int h : holes) out << " " << h;
  return out.str();
}

// A triangle's corners turned to start at the least, so that equal triangles compare equal.
std::array<csgtest::PositionKey, 3> KeyOf(const Triangle& t) {
  std::array<csgtest::PositionKey, 3> key = {csgtest::KeyOf(t.p[0]), csgtest::KeyOf(t.p[1]),
                                             csgtest::KeyOf(t.p[2])};
  std::rotate(key.begin(), std::min_element(key.begin(), key.end()), key.end());
  return key;
}

// How many triangles of before that keep clear of box are not in after as they were.
int ChangedClearOf(const std::vector<Triangle>& before, const Bounds& box,
                   const std::vector<Triangle>& after) {
  std::vector<std::array<csgtest::PositionKey, 3>> clear, kept;
  for (const Triangle& t : before) {
    const Bounds b = csgtest::BoundsOf({t});
    bool apart = false;
    for (int k = 0; k < 3; ++k) apart = apart || b.hi[k] < box.lo[k] || b.lo[k] > box.hi[k];
    if (apart) clear.push_back(KeyOf(t));
  }
  for (const Triangle& t : after) kept.push_back(KeyOf(t));
  std::sort(clear.begin(), clear.end());
  std::sort(kept.begin(), kept.end());
  std::vector<std::array<csgtest::PositionKey, 3>> lost;
  std::set_difference(clear.begin(), clear.end(), kept.begin(), kept.end(),
                      std::back_inserter(lost));
  return static_cast<int>(lost.size());
}

class CSGHoleChainTest : public testing::TestWithParam<HoleChain> {};

TEST_P(CSGHoleChainTest, EveryHoleLeavesAClosedSolidAndTheLastAddsAboutAsMuchAsTheFifth) {
  Mesh* block = Mesh::CreateCube();
  std::vector<int> triangles = {csgtest::TriangleCount(block)};
  // Holes after which a result was open, misfaced, broke an identity, or changed triangles
  // the drill kept clear of.
  std::vector<int> open, misfaced, unshared, changed;
  int unmatched_last = 0, changed_last = 0;
  for (int hole = 1; hole <= kHoles; ++hole) {
    Mesh* drill = Mesh::CreateCylinder(12);
    drill->ScaleEntity(kDrillRadius, 1.5f, kDrillRadius);
    GetParam().place(hole, drill);
    const Inputs in = InputsOf(block, drill);
    ASSERT_EQ(csgtest::UnmatchedEdges(in.b), 0) << "the drill is open to begin with";
    Volumes volume{};
    Mesh* results[3];
    bool is_open = false, is_misfaced = false;
    for (const int type : kOperations) {
      results[type] = Mesh::MeshCSG(block, drill, type);
      const std::vector<Triangle> tris = csgtest::TrianglesOf(results[type]);
      const int unmatched = csgtest::UnmatchedEdges(tris);
      if (type == CSG_SUBTRACT) {
        unmatched_last = unmatched;
        changed_last = ChangedClearOf(in.a, Grown(in.box_b, 1e-3), tris);
      }
      is_open = is_open || unmatched != 0;
      is_misfaced = is_misfaced || csgtest::Misfacing(tris) != 0;
      volume[type] = csgtest::Volume(tris, in.centre);
    }
    if (is_open) open.push_back(hole);
    if (is_misfaced) misfaced.push_back(hole);
    if (changed_last != 0) changed.push_back(hole);
    if (std::fabs(volume[CSG_SUBTRACT] + volume[CSG_INTERSECT] - in.va) > kRelative * in.va ||
        std::fabs(volume[CSG_UNION] + volume[CSG_INTERSECT] - in.va - in.vb) >
            kRelative * (in.va + in.vb)) {
      unshared.push_back(hole);
    }
    block->FreeEntity();
    drill->FreeEntity();
    results[CSG_UNION]->FreeEntity();
    results[CSG_INTERSECT]->FreeEntity();
    block = results[CSG_SUBTRACT];
    triangles.push_back(csgtest::TriangleCount(block));
  }
  EXPECT_TRUE(open.empty()) << "open after holes" << Steps(open) << "; unmatched edges after the "
                            << "last: " << unmatched_last;
  EXPECT_TRUE(misfaced.empty()) << "misfacing triangles after holes" << Steps(misfaced);
  EXPECT_TRUE(unshared.empty()) << "volumes not shared out after holes" << Steps(unshared);
  EXPECT_TRUE(changed.empty()) << "triangles clear of the drill changed by holes" << Steps(changed)
                               << "; by the last: " << changed_last;
  const int fifth = triangles[5] - triangles[4];
  const int last = triangles[kHoles] - triangles[kHoles - 1];
  EXPECT_GT(fifth, 0);
  EXPECT_LE(last, 2 * fifth) << "triangles after the last hole: " << triangles[kHoles];
  EXPECT_GE(2 * last, fifth);
  block->FreeEntity();
}

INSTANTIATE_TEST_SUITE_P(Chains, CSGHoleChainTest, testing::ValuesIn(kChains),
                         [](const testing::TestParamInfo<HoleChain>& row) {
                           return row.param.name;
                         });

}  // namespace
}  // namespace csglayouts
