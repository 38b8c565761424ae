#include "engine/spatial/csg/mesh_csg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "engine/core/mesh.h"
#include "engine/spatial/csg/csg_triangle.h"
#include "tests/engine/spatial/csg_support.h"

namespace {

// What the surfaces of a mesh enclose, from its triangles in API coordinates.
struct Solid {
  int triangles = 0;
  double area = 0;
  double volume = 0;       // positive when the faces point outwards
  double closure[3] = {};  // sum of area-weighted normals: zero for a closed surface
  int misfacing = 0;  // triangles, other than slivers, whose normals disagree with their winding
};

Solid Measure(Mesh* m) {
  const std::vector<csgtest::Triangle> tris = csgtest::TrianglesOf(m);
  Solid out;
  out.triangles = static_cast<int>(tris.size());
  out.area = csgtest::Area(tris);
  out.volume = csgtest::Volume(tris, {0, 0, 0});
  for (const csgtest::Triangle& t : tris) {
    const csgtest::Point n = csgtest::AreaNormal(t);
    for (int a = 0; a < 3; ++a) out.closure[a] += n[a] / 2;
  }
  out.misfacing = csgtest::Misfacing(tris);
  return out;
}

void ExpectSolid(Mesh* m, double area, double volume) {
  const Solid s = Measure(m);
  EXPECT_NEAR(s.area, area, 1e-3);
  EXPECT_NEAR(s.volume, volume, 1e-3);
  for (double c : s.closure) {
    EXPECT_NEAR(c, 0, 1e-3);
  }
  EXPECT_EQ(s.misfacing, 0);
}

Mesh* CubeAt(float x) {
  Mesh* m = Mesh::CreateCube();
  m->PositionEntity(x, 0, 0);
  return m;
}

// A model file's meshes merged into one (a static load merges them).
Mesh* LoadModel(const std::string& file) {
  Entity* loaded = Mesh::LoadMesh(std::string(SCENE3D_MODELS_DIR) + "/" + file);
  auto* mesh = dynamic_cast<Mesh*>(loaded);
  EXPECT_NE(mesh, nullptr) << file;
  return mesh;
}

TEST(MeshCSG, APlainCubeMeasuresAsAnOutwardSolid) { ExpectSolid(Mesh::CreateCube(), 24, 8); }

struct Operation {
  std::string name;
  int type;
  float b_x;
  int triangles;  // -1: not checked
  double area, volume;
};

TEST(MeshCSG, CubesDisjointAndOverlappingByHalf) {
  const Operation cases[] = {
      {"disjoint minus", CSG_SUBTRACT, 5, 12, 24, 8},
      {"disjoint union", CSG_UNION, 5, 24, 48, 16},
      {"disjoint intersection", CSG_INTERSECT, 5, 0, 0, 0},
      // b spans 0..2 on x, so the cubes share the slab 0..1.
      {"half minus", CSG_SUBTRACT, 1, -1, 16, 4},
      {"half union", CSG_UNION, 1, -1, 32, 12},
      {"half intersection", CSG_INTERSECT, 1, -1, 16, 4},
  };
  for (const Operation& c : cases) {
    SCOPED_TRACE(c.name);
    Mesh* a = CubeAt(0);
    Mesh* b = CubeAt(c.b_x);
    Mesh* r = Mesh::MeshCSG(a, b, c.type);
    ASSERT_NE(r, nullptr);
    if (c.triangles >= 0) {
      EXPECT_EQ(Measure(r).triangles, c.triangles);
    }
    ExpectSolid(r, c.area, c.volume);
    EXPECT_EQ(r->GetParent(), nullptr);
    EXPECT_FLOAT_EQ(r->EntityX(1), 0);
    // The inputs are left as they were.
    ExpectSolid(a, 24, 8);
    EXPECT_FLOAT_EQ(b->EntityX(1), c.b_x);
    EXPECT_EQ(CSGTriangle::count, 0);
    r->FreeEntity();
    a->FreeEntity();
    b->FreeEntity();
  }
}

TEST(MeshCSG, SubtractionKeepsTheBoundsOfWhatIsLeft) {
  Mesh* r = Mesh::MeshCSG(CubeAt(0), CubeAt(1), CSG_SUBTRACT);
  r->GetBounds();
  EXPECT_NEAR(r->min_x, -1, 1e-4);
  EXPECT_NEAR(r->max_x, 0, 1e-4);
  EXPECT_NEAR(r->MeshHeight(), 2, 1e-4);
}

TEST(MeshCSG, ANestedCubeIsCarvedOutAsAnInnerWall) {
  Mesh* a = Mesh::CreateCube();
  Mesh* b = Mesh::CreateCube();
  b->ScaleEntity(0.5f, 0.5f, 0.5f);
  // The inner wall faces into the hollow: the enclosed volume is 8 - 1.
  ExpectSolid(Mesh::MeshCSG(a, b, CSG_SUBTRACT), 24 + 6, 7);
  ExpectSolid(Mesh::MeshCSG(a, b, CSG_INTERSECT), 6, 1);
  ExpectSolid(Mesh::MeshCSG(a, b, CSG_UNION), 24, 8);
}

struct Shape {
  std::string name;
  std::function<Mesh*()> make;  // the same mesh in the same place every call
  std::function<void(Mesh*)> place_copy;
  int triangles;  // those with area
};

Mesh* SphereAt(int segments, float x, float y, float z) {
  Mesh* m = Mesh::CreateSphere(segments);
  m->PositionEntity(x, y, z);
  return m;
}

// Turns a sphere's copy by one of its segments, onto itself.
std::function<void(Mesh*)> TurnedBy(int segments) {
  return [segments](Mesh* m) { m->TurnEntity(0, 360.0f / float(segments), 0); };
}

// A mesh and its copy in the same place: A - A is empty, A | A and A & A are A, also where
// the copy's corners were carried another way and round a float step or two apart.
TEST(MeshCSG, AMeshWithACopyOfItselfGivesNothingOrItself) {
  auto unchanged = [](Mesh*) {};
  const Shape shapes[] = {
      {"sphere", [] { return Mesh::CreateSphere(32); }, unchanged, 3968},
      // The same surface with its vertices carried another way.
      {"sphere turned a quarter", [] { return Mesh::CreateSphere(16); },
       [](Mesh* m) {
         m->RotateMesh(0, 90, 0);
         m->TurnEntity(0, -90, 0);
       },
       960},
      // The copy's corners round at the floats where the transform places them, and at the
      // sphere's own size where the two cancel (at x = 1 it reaches the plane x = 0).
      {"sphere at x 1 turned a segment", [] { return SphereAt(16, 1, 0, 0); }, TurnedBy(16), 960},
      {"sphere out in y and z", [] { return SphereAt(16, -3, 7, 20); }, TurnedBy(16), 960},
      {"cube", [] { return Mesh::CreateCube(); }, unchanged, 12},
      {"cylinder", [] { return Mesh::CreateCylinder(16); }, unchanged, 60},
      // The last triangle of the cap's fan has no area.
      {"cone", [] { return Mesh::CreateCone(16); }, unchanged, 30},
      {"loaded model", [] { return LoadModel("3ds/fels.3ds"); }, unchanged, 768},
  };
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    Mesh* a = shape.make();
    Mesh* b = shape.make();
    ASSERT_NE(a, nullptr);
    shape.place_copy(b);
    const Solid whole = Measure(a);
    Mesh* nothing = Mesh::MeshCSG(a, b, CSG_SUBTRACT);
    EXPECT_EQ(Measure(nothing).triangles, 0);
    for (const int type : {CSG_UNION, CSG_INTERSECT}) {
      SCOPED_TRACE(type == CSG_UNION ? "union" : "intersection");
      Mesh* same = Mesh::MeshCSG(a, b, type);
      EXPECT_EQ(Measure(same).triangles, shape.triangles);
      ExpectSolid(same, whole.area, whole.volume);
      same->FreeEntity();
    }
    nothing->FreeEntity();
    a->FreeEntity();
    b->FreeEntity();
  }
}

// m with every triangle given `times` times, each repeat wound the same way from its corner
// `from`; on its own vertices (copies at the same places) or on the triangle's.
Mesh* Repeated(Mesh* m, int times, int from, bool own_vertices) {
  for (Surface* s : m->surf_list) {
    const int tris = s->CountTriangles();
    for (int repeat = 1; repeat < times; ++repeat) {
      for (int t = 0; t < tris; ++t) {
        int v[3];
        for (int k = 0; k < 3; ++k) {
          const int corner = s->TriangleVertex(t, (k + from) % 3);
          v[k] = own_vertices
                     ? s->AddVertex(s->VertexX(corner), s->VertexY(corner), s->VertexZ(corner))
                     : corner;
        }
        s->AddTriangle(v[0], v[1], v[2]);
      }
    }
  }
  return m;
}

// A closed mesh whose triangles are each given more than once bounds what it bounds once.
TEST(MeshCSG, TrianglesGivenTwiceTheSameWayBoundWhatTheyBoundOnce) {
  struct Repeats {
    std::string name;
    int times_a, times_b, from;
    bool own_vertices;
  };
  const Repeats cases[] = {
      {"a twice", 2, 1, 0, true},
      {"b twice", 1, 2, 0, true},
      {"both twice", 2, 2, 0, true},
      {"a twice on the same vertices from the second corner", 2, 1, 1, false},
      {"b three times from the third corner", 1, 3, 2, true},
  };
  const Operation operations[] = {{"minus", CSG_SUBTRACT, 1, -1, 16, 4},
                                  {"union", CSG_UNION, 1, -1, 32, 12},
                                  {"intersection", CSG_INTERSECT, 1, -1, 16, 4}};
  for (const Repeats& c : cases) {
    SCOPED_TRACE(c.name);
    Mesh* a = Repeated(CubeAt(0), c.times_a, c.from, c.own_vertices);
    Mesh* b = Repeated(CubeAt(1), c.times_b, c.from, c.own_vertices);
    for (const Operation& o : operations) {
      SCOPED_TRACE(o.name);
      Mesh* r = Mesh::MeshCSG(a, b, o.type);
      ExpectSolid(r, o.area, o.volume);
      EXPECT_EQ(csgtest::UnmatchedEdges(csgtest::TrianglesOf(r)), 0);
      r->FreeEntity();
    }
    a->FreeEntity();
    b->FreeEntity();
  }
}

// How many triangles have their centroid deeper than the margin inside the cube spanning
// -1..1.
int TrianglesInsideTheUnitCube(Mesh* m, double margin) {
  int inside = 0;
  for (Surface* s : m->surf_list) {
    for (int t = 0; t < s->CountTriangles(); ++t) {
      double g[3] = {};
      for (int k = 0; k < 3; ++k) {
        const int v = s->TriangleVertex(t, k);
        g[0] += s->VertexX(v) / 3, g[1] += s->VertexY(v) / 3, g[2] += s->VertexZ(v) / 3;
      }
      const double reach = std::max({std::fabs(g[0]), std::fabs(g[1]), std::fabs(g[2])});
      if (reach < 1 - margin) ++inside;
    }
  }
  return inside;
}

// A model of hundreds of large triangles that cross each other and the cube. The cube's
// faces are cut where the model's triangles cross them, not along every plane that reaches
// them, which shredded them into thousands of slivers and dropped a seventh of their area.
TEST(MeshCSG, AModelOfCrossingTrianglesUnitesWithACube) {
  Mesh* model = LoadModel("3ds/csg_slow_model.3ds");
  ASSERT_NE(model, nullptr);
  // The model's own normals face as its smoothing has them, not always as its triangles wind;
  // without them, each result triangle gets its plane's, and shows which way it winds.
  for (Surface* s : model->surf_list) {
    for (int v = 0; v < s->CountVertices(); ++v) s->VertexNormal(v, 0, 0, 0);
  }
  Mesh* cube = Mesh::CreateCube();
  const Solid inputs = Measure(model);
  ASSERT_EQ(inputs.triangles, 768);
  Mesh* both = Mesh::MeshCSG(model, cube, CSG_UNION);
  Mesh* common = Mesh::MeshCSG(model, cube, CSG_INTERSECT);
  const Solid united = Measure(both);
  EXPECT_GT(united.triangles, inputs.triangles / 2);
  // Each face is cut only where the other surface crosses it; shredding gave tens of thousands.
  EXPECT_LT(united.triangles, 8 * (inputs.triangles + 12));
  EXPECT_EQ(united.misfacing, 0);
  EXPECT_EQ(TrianglesInsideTheUnitCube(both, 1e-3), 0);
  // Between them, union and intersection keep every part of both surfaces once.
  const double all = inputs.area + 24;
  EXPECT_NEAR(united.area + Measure(common).area, all, 1e-6 * all);
}

// Pieces cut along a plane have corners in it. A further pass must leave them alone: cutting
// them again, pass after pass, made the split of the model above take seconds.
TEST(MeshCSG, ASettledSplitIsLeftAsItIs) {
  Mesh* model = LoadModel("3ds/csg_slow_model.3ds");
  ASSERT_NE(model, nullptr);
  Mesh* a = CSGWorldCopy(*model);
  Mesh* b = CSGWorldCopy(*Mesh::CreateCube());
  CSGTriangle::Clear();
  MeshToCSGTriangles(a);
  MeshToCSGTriangles(b);
  EXPECT_GT(CSGSplitMeshTriangles(b), 0);
  const std::vector<CSGTriangle> settled(CSGTriangle::list.begin(), CSGTriangle::list.end());
  EXPECT_EQ(CSGSplitMeshTriangles(b), 0);
  ASSERT_EQ(CSGTriangle::list.size(), settled.size());
  int moved = 0;
  for (size_t i = 0; i < settled.size(); ++i) {
    const CSGTriangle& now = CSGTriangle::list[i];
    if (now.owner != settled[i].owner || std::memcmp(now.p, settled[i].p, sizeof now.p) != 0) {
      ++moved;
    }
  }
  EXPECT_EQ(moved, 0);
  CSGTriangle::Clear();
}

// The small triangles round a sphere's poles are its own, not slivers of a cut: a union with
// a cube far away keeps them, and with them a closed surface.
TEST(MeshCSG, WhatNothingCutsStaysWhole) {
  Mesh* sphere = Mesh::CreateSphere(32);
  const Solid whole = Measure(sphere);
  Mesh* r = Mesh::MeshCSG(sphere, CubeAt(5), CSG_UNION);
  EXPECT_EQ(Measure(r).triangles, whole.triangles + 12);
  ExpectSolid(r, whole.area + 24, whole.volume + 8);
}

TEST(MeshCSG, UnknownTypeAndMissingMeshesGiveNothing) {
  Mesh* a = CubeAt(0);
  EXPECT_EQ(Mesh::MeshCSG(a, a, 3), nullptr);
  EXPECT_EQ(Mesh::MeshCSG(a, a, -1), nullptr);
  EXPECT_EQ(Mesh::MeshCSG(a, nullptr, CSG_UNION), nullptr);
  EXPECT_EQ(Mesh::MeshCSG(nullptr, a, CSG_UNION), nullptr);
}

// Meshes no one would model on purpose: each operation finishes, and whatever it keeps has
// finite corners.
TEST(MeshCSG, AwkwardMeshesGiveResultsOfFiniteCorners) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Awkward {
    std::string name;
    std::vector<std::array<float, 3>> corners;  // three per triangle
  };
  const Awkward cases[] = {
      {"no triangles", {}},
      {"a corner that is not a number", {{0, 0, 0}, {nan, 0, 0}, {0, 1, 0}}},
      {"an infinite corner", {{0, 0, 0}, {inf, 0, 0}, {0, 1, 0}}},
      {"corners near the largest float", {{-3e38f, 0, 0}, {3e38f, 0, 0}, {0, 3e38f, 1}}},
      {"a triangle without area", {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}},
      {"corners apart by the least float", {{0, 0, 0}, {1e-45f, 0, 0}, {0, 1e-45f, 0}}},
  };
  for (const Awkward& c : cases) {
    SCOPED_TRACE(c.name);
    Mesh* odd = Mesh::CreateMesh();
    Surface* s = odd->CreateSurface();
    for (size_t i = 0; i + 2 < c.corners.size(); i += 3) {
      int v[3];
      for (int k = 0; k < 3; ++k) {
        const std::array<float, 3>& p = c.corners[i + static_cast<size_t>(k)];
        v[k] = s->AddVertex(p[0], p[1], p[2]);
      }
      s->AddTriangle(v[0], v[1], v[2]);
    }
    Mesh* cube = CubeAt(0.5f);
    for (const int type : {CSG_SUBTRACT, CSG_UNION, CSG_INTERSECT}) {
      for (const bool odd_first : {true, false}) {
        Mesh* r = odd_first ? Mesh::MeshCSG(odd, cube, type) : Mesh::MeshCSG(cube, odd, type);
        ASSERT_NE(r, nullptr);
        for (Surface* rs : r->surf_list) {
          for (int v = 0; v < rs->CountVertices(); ++v) {
            EXPECT_TRUE(std::isfinite(rs->VertexX(v)) && std::isfinite(rs->VertexY(v)) &&
                        std::isfinite(rs->VertexZ(v)));
          }
        }
        r->FreeEntity();
      }
    }
    odd->FreeEntity();
    cube->FreeEntity();
  }
}

TEST(MeshCSG, TurnedAndScaledInputsWorkInWorldSpace) {
  Mesh* a = CubeAt(0);
  Mesh* b = CubeAt(0);
  b->ScaleEntity(2, 0.5f, 0.5f);
  b->TurnEntity(0, 90, 0);  // now 1 x 1 x 4 along z: a square bore right through a
  Mesh* r = Mesh::MeshCSG(a, b, CSG_SUBTRACT);
  const Solid s = Measure(r);
  EXPECT_NEAR(s.volume, 8 - 2, 1e-3);
  EXPECT_NEAR(s.area, 24 - 2 + 4 * 2, 1e-3);
  EXPECT_EQ(s.misfacing, 0);
}

TEST(MeshCSG, ResultsPastTheVertexLimitContinueInAFurtherSurface) {
  // A 256 x 256 grid of vertices without normals in one surface: 130050 triangles, each of
  // which the result gives three vertices of its own, with its plane's normal.
  Mesh* grid = Mesh::CreateMesh();
  Surface* s = grid->CreateSurface();
  constexpr int kSide = 256;
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) s->AddVertex(float(x), float(y), 0);
  }
  for (int y = 0; y + 1 < kSide; ++y) {
    for (int x = 0; x + 1 < kSide; ++x) {
      const int v = y * kSide + x;
      s->AddTriangle(v, v + kSide, v + 1);
      s->AddTriangle(v + 1, v + kSide, v + kSide + 1);
    }
  }
  Mesh* far_cube = CubeAt(-100);
  Mesh* r = Mesh::MeshCSG(grid, far_cube, CSG_UNION);
  int triangles = 0;
  for (Surface* part : r->surf_list) {
    EXPECT_LE(part->CountVertices(), Surface::kMaxVertices);
    triangles += part->CountTriangles();
  }
  EXPECT_EQ(triangles, 2 * 255 * 255 + 12);
  EXPECT_GE(r->CountSurfaces(), 6);
}

// Two cubes of half-size s, the second moved by s along x, share a slab of half their
// volume. Tolerances that hold for meshes of about unit size only emptied the results of
// small cubes and misjudged large ones.
TEST(MeshCSG, TheSameOverlapGivesTheSameResultAtAnyScale) {
  struct Expected {
    int type;
    double volume;  // in cubes of side s
  };
  const Expected operations[] = {{CSG_SUBTRACT, 4}, {CSG_UNION, 12}, {CSG_INTERSECT, 4}};
  for (const double s : {1e-4, 1e-3, 1e-2, 1.0, 1e3, 1e5, 1e6}) {
    SCOPED_TRACE(s);
    const float f = static_cast<float>(s);
    Mesh* a = Mesh::CreateCube();
    a->ScaleEntity(f, f, f);
    Mesh* b = Mesh::CreateCube();
    b->ScaleEntity(f, f, f);
    b->PositionEntity(f, 0, 0);
    for (const Expected& e : operations) {
      SCOPED_TRACE(e.type);
      Mesh* r = Mesh::MeshCSG(a, b, e.type);
      const Solid m = Measure(r);
      EXPECT_GT(m.triangles, 0);
      EXPECT_NEAR(m.volume / (s * s * s), e.volume, 1e-5 * e.volume);
      EXPECT_EQ(m.misfacing, 0);
      EXPECT_EQ(csgtest::UnmatchedEdges(csgtest::TrianglesOf(r)), 0);
      r->FreeEntity();
    }
    a->FreeEntity();
    b->FreeEntity();
  }
}

struct Overlap {
  std::string name;
  std::function<Mesh*()> make_a, make_b;
  bool halves;  // b's face halves a: what a minus b keeps matches what a and b share
};

// Every piece of a lies inside b or outside it, so that a minus b and a intersection b
// share out a's volume, and b's pieces are shared out by the union and the intersection;
// each result is a closed surface. Pieces dropped along the cuts left holes.
TEST(MeshCSG, ResultsShareOutTheVolumesAndAreClosed) {
  auto sphere = [](int segments, float x, float y, float z) {
    return [=] {
      Mesh* m = Mesh::CreateSphere(segments);
      m->PositionEntity(x, y, z);
      return m;
    };
  };
  auto cube_at_one = [] { return CubeAt(1); };
  const Overlap cases[] = {
      {"sphere of 100 segments halved by a cube", sphere(100, 0, 0, 0), cube_at_one, true},
      {"sphere of 64 segments halved by a cube", sphere(64, 0, 0, 0), cube_at_one, true},
      {"spheres of 25 segments", sphere(25, 0, 0, 0), sphere(25, 0.5f, 0.3f, 0.2f), false},
  };
  for (const Overlap& c : cases) {
    SCOPED_TRACE(c.name);
    Mesh* a = c.make_a();
    Mesh* b = c.make_b();
    const double va = Measure(a).volume, vb = Measure(b).volume;
    double volume[3];
    for (const int type : {CSG_SUBTRACT, CSG_UNION, CSG_INTERSECT}) {
      SCOPED_TRACE(type);
      Mesh* r = Mesh::MeshCSG(a, b, type);
      const Solid m = Measure(r);
      volume[type] = m.volume;
      EXPECT_EQ(m.misfacing, 0);
      EXPECT_EQ(csgtest::UnmatchedEdges(csgtest::TrianglesOf(r)), 0);
      r->FreeEntity();
    }
    EXPECT_NEAR(volume[CSG_SUBTRACT] + volume[CSG_INTERSECT], va, 1e-5 * va);
    EXPECT_NEAR(volume[CSG_UNION] + volume[CSG_INTERSECT], va + vb, 1e-5 * (va + vb));
    if (c.halves) {
      EXPECT_NEAR(volume[CSG_SUBTRACT], volume[CSG_INTERSECT], 1e-5 * va);
    }
    a->FreeEntity();
    b->FreeEntity();
  }
}

// Pieces are kept however thin or small: the operation decides exactly. Only corners that are
// not numbers keep a triangle out of the list; a triangle of no area at all is dropped when
// the pieces are cut, since it bounds nothing.
TEST(CSGTriangle, PiecesAreKeptHoweverThinOrSmall) {
  struct Piece {
    std::string name;
    CSGCorner c[3];
    bool made;
  };
  const Piece pieces[] = {
      {"ordinary", {{0, 0, 0, 0, 0}, {1, 0, 0, 1, 0}, {0, 1, 0, 0, 1}}, true},
      {"thin", {{0, 0, 0, 0, 0}, {1, 0, 0, 1, 0}, {0.5f, 5e-6f, 0, 0, 1}}, true},
      {"small", {{0, 0, 0, 0, 0}, {2e-7f, 0, 0, 1, 0}, {0, 2e-7f, 0, 0, 1}}, true},
      {"not a number", {{0, 0, 0, 0, 0}, {1, 0, 0, 1, 0}, {0, NAN, 0, 0, 1}}, false},
      {"infinite", {{0, 0, 0, 0, 0}, {INFINITY, 0, 0, 1, 0}, {0, 1, 0, 0, 1}}, false},
  };
  for (const Piece& p : pieces) {
    SCOPED_TRACE(p.name);
    CSGTriangle* t = NewCSGTriangle(nullptr, nullptr, p.c, 0);
    EXPECT_EQ(t != nullptr, p.made);
  }
  CSGTriangle::Clear();
}

}  // namespace
