#include "engine/spatial/mesh_csg.h"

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
#include "engine/spatial/csg_triangle.h"

namespace {

// What the surfaces of a mesh enclose, from its triangles in API coordinates.
struct Solid {
  int triangles = 0;
  double area = 0;
  double volume = 0;       // positive when the faces point outwards
  double closure[3] = {};  // sum of area-weighted normals: zero for a closed surface
  int misfacing =
      0;  // triangles, other than slivers, whose vertex normals disagree with their winding
};

Solid Measure(Mesh* m) {
  Solid out;
  for (Surface* s : m->surf_list) {
    for (int t = 0; t < s->CountTriangles(); ++t) {
      double c[3][3];
      for (int k = 0; k < 3; ++k) {
        const int v = s->TriangleVertex(t, k);
        c[k][0] = s->VertexX(v), c[k][1] = s->VertexY(v), c[k][2] = s->VertexZ(v);
      }
      const double e1[3] = {c[1][0] - c[0][0], c[1][1] - c[0][1], c[1][2] - c[0][2]};
      const double e2[3] = {c[2][0] - c[0][0], c[2][1] - c[0][1], c[2][2] - c[0][2]};
      const double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                           e1[0] * e2[1] - e1[1] * e2[0]};
      out.area += std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]) / 2;
      for (int a = 0; a < 3; ++a) out.closure[a] += n[a] / 2;
      out.volume += (c[0][0] * (c[1][1] * c[2][2] - c[1][2] * c[2][1]) +
                     c[0][1] * (c[1][2] * c[2][0] - c[1][0] * c[2][2]) +
                     c[0][2] * (c[1][0] * c[2][1] - c[1][1] * c[2][0])) /
                    6;
      const int v = s->TriangleVertex(t, 0);
      const double vn = n[0] * s->VertexNX(v) + n[1] * s->VertexNY(v) + n[2] * s->VertexNZ(v);
      // A sliver far thinner than its length, kept so that its neighbours meet, faces as
      // the rounding of its corners has it.
      double longest = 0;
      for (int k = 0; k < 3; ++k) {
        const double* p = c[k];
        const double* q = c[(k + 1) % 3];
        longest = std::max(longest, std::hypot(q[0] - p[0], q[1] - p[1], q[2] - p[2]));
      }
      const double twice_area = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
      const bool sliver = twice_area < CSGTriangle::kSeamWidth * longest * longest;
      if (vn <= 0 && !sliver) ++out.misfacing;
      ++out.triangles;
    }
  }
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

// Where a corner of one triangle lies inside another's edge, the result puts a corner on that
// edge within the seam width of it: welding at twice that width catches every pair.
constexpr double kWeldAtUnitSize = 2 * CSGTriangle::kSeamWidth;

// Corners within weld of each other, directly or through others, count as one vertex. A
// surface is closed when every edge running from one such vertex to another is run the other
// way as often: each hole or crack leaves edges that are not.
int UnmatchedEdges(Mesh* m, double weld) {
  std::vector<std::array<double, 3>> corners;
  for (Surface* s : m->surf_list) {
    for (int t = 0; t < s->CountTriangles(); ++t) {
      for (int k = 0; k < 3; ++k) {
        const int v = s->TriangleVertex(t, k);
        corners.push_back({s->VertexX(v), s->VertexY(v), s->VertexZ(v)});
      }
    }
  }
  std::vector<size_t> root(corners.size());
  for (size_t i = 0; i < root.size(); ++i) root[i] = i;
  const std::function<size_t(size_t)> find = [&](size_t i) {
    return root[i] == i ? i : root[i] = find(root[i]);
  };
  std::map<std::array<int64_t, 3>, std::vector<size_t>> cells;
  for (size_t i = 0; i < corners.size(); ++i) {
    const auto& p = corners[i];
    std::array<int64_t, 3> cell;
    for (int a = 0; a < 3; ++a) cell[a] = static_cast<int64_t>(std::floor(p[a] / weld));
    for (int64_t dx = -1; dx <= 1; ++dx) {
      for (int64_t dy = -1; dy <= 1; ++dy) {
        for (int64_t dz = -1; dz <= 1; ++dz) {
          const auto it = cells.find({cell[0] + dx, cell[1] + dy, cell[2] + dz});
          if (it == cells.end()) continue;
          for (const size_t j : it->second) {
            const auto& q = corners[j];
            if (std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]) <= weld) root[find(i)] = find(j);
          }
        }
      }
    }
    cells[cell].push_back(i);
  }
  std::map<std::pair<size_t, size_t>, int> runs;  // from a to b: +1; from b to a: -1 (a < b)
  for (size_t t = 0; t + 2 < corners.size(); t += 3) {
    for (size_t k = 0; k < 3; ++k) {
      const size_t a = find(t + k), b = find(t + (k + 1) % 3);
      if (a != b) runs[{std::min(a, b), std::max(a, b)}] += a < b ? 1 : -1;
    }
  }
  int unmatched = 0;
  for (const auto& [edge, run] : runs) {
    unmatched += run != 0 ? 1 : 0;
  }
  return unmatched;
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

// A mesh and its copy in the same place: A - A is empty, A | A and A & A are A. Rounding
// puts the centroid of a piece a little in front of the face it lies in or a little behind;
// either way the piece lies in that face.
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
  Mesh* cube = Mesh::CreateCube();
  const Solid inputs = Measure(model);
  ASSERT_EQ(inputs.triangles, 768);
  Mesh* both = Mesh::MeshCSG(model, cube, CSG_UNION);
  Mesh* common = Mesh::MeshCSG(model, cube, CSG_INTERSECT);
  const Solid united = Measure(both);
  EXPECT_GT(united.triangles, inputs.triangles / 2);
  // Closing the seams gives a triangle of its own to each corner that one piece puts inside
  // another's edge; shredding gave tens of thousands.
  EXPECT_LT(united.triangles, 8 * (inputs.triangles + 12));
  EXPECT_EQ(united.misfacing, 0);
  EXPECT_EQ(TrianglesInsideTheUnitCube(both, 1e-3), 0);
  // Between them, union and intersection keep every part of both surfaces once, but for the
  // slivers dropped along the cuts.
  const double all = inputs.area + 24;
  EXPECT_NEAR(united.area + Measure(common).area, all, 0.005 * all);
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
  // A 256 x 256 grid of vertices in one surface: 130050 triangles, each of which the result
  // gives three vertices of its own.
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
      EXPECT_EQ(UnmatchedEdges(r, kWeldAtUnitSize * s), 0);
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
      EXPECT_EQ(UnmatchedEdges(r, kWeldAtUnitSize), 0);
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

// Pieces are kept however thin or small, cut or a mesh's own: a piece dropped is a hole in the
// result. Only cracks, thinner across their longest edge than a result's seams are wide (a
// cut through or beside a corner), and pieces that are not numbers are rejected.
TEST(CSGTriangle, PiecesAreKeptHoweverThinButCracksAreNot) {
  struct Piece {
    std::string name;
    CSGCorner c[3];
    int generation;
    bool made;
  };
  const CSGCorner thin[3] = {{0, 0, 0, 0, 0}, {1, 0, 0, 1, 0}, {0.5f, 0.005f, 0, 0, 1}};
  const CSGCorner short_edge[3] = {{0, 0, 0, 0, 0}, {0.005f, 0, 0, 1, 0}, {0, 1, 0, 0, 1}};
  const CSGCorner crack[3] = {{0, 0, 0, 0, 0}, {1, 0, 0, 1, 0}, {0.5f, 5e-6f, 0, 0, 1}};
  const Piece pieces[] = {
      {"ordinary", {{0, 0, 0, 0, 0}, {1, 0, 0, 1, 0}, {0, 1, 0, 0, 1}}, 1, true},
      {"thin", {thin[0], thin[1], thin[2]}, 1, true},
      {"short edge", {short_edge[0], short_edge[1], short_edge[2]}, 1, true},
      {"small", {{0, 0, 0, 0, 0}, {0.002f, 0, 0, 1, 0}, {0, 0.002f, 0, 0, 1}}, 1, true},
      {"crack", {crack[0], crack[1], crack[2]}, 1, false},
      {"collinear",
       {{-0.441632628f, -0.81688714f, 0.171518564f, 0, 0},
        {0.140133262f, 0.939191461f, -0.1641469f, 0, 0},
        {-0.226379246f, -0.16713804f, 0.0473223403f, 0, 0}},
       1,
       false},
      {"not a number", {{0, 0, 0, 0, 0}, {1, 0, 0, 1, 0}, {0, NAN, 0, 0, 1}}, 0, false},
      {"a mesh's thin triangle", {thin[0], thin[1], thin[2]}, 0, true},
      {"a mesh's triangle with a short edge",
       {short_edge[0], short_edge[1], short_edge[2]},
       0,
       true},
      {"a mesh's small triangle",
       {{0, 0, 0, 0, 0}, {0.002f, 0, 0, 1, 0}, {0, 0.002f, 0, 0, 1}},
       0,
       true},
      {"a mesh's crack", {crack[0], crack[1], crack[2]}, 0, false},
      {"a mesh's triangle without area",
       {{0, 0, 0, 0, 0}, {1, 0, 0, 1, 0}, {2, 0, 0, 0, 1}},
       0,
       false},
  };
  for (const Piece& p : pieces) {
    SCOPED_TRACE(p.name);
    CSGTriangle* t = NewCSGTriangle(nullptr, nullptr, p.c, p.generation);
    EXPECT_EQ(t != nullptr, p.made);
  }
  CSGTriangle::Clear();
}

}  // namespace
