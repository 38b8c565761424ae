// Neighbours across edges: found by position in the plain search's order.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/effects/shadow_edges.h"
#include "engine/effects/shadow_fixture.h"

namespace shadowtest {
namespace {

// Compares with ==, so -0.0 matches 0.0 and a NaN coordinate matches nothing, including itself.
// The minus zero and NaN cases rely on this.
bool Same(const float* a, const float* b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

// The plain search the table must agree with: records i < j, j's edges, then i's edges.
void PairByPlainSearch(std::vector<ShadowTriangle>& t) {
  // Each earlier record r is tried against each later record s. Only edges still at -1 are
  // considered, and edge k runs from corner k to corner (k + 1) % 3. A pair needs opposite
  // winding: s's edge runs from r's edge end back to its start. Example: in the quad case,
  // triangle 1's edge 0 runs (0,0,0)->(1,1,0) and triangle 0's edge 2 runs (1,1,0)->(0,0,0),
  // giving {-1,-1,1,0,-1,-1}.
  const int n = static_cast<int>(t.size());
  for (int i = 0; i < n; ++i) {
    for (int j = i + 1; j < n; ++j) {
      ShadowTriangle& r = t[i];
      ShadowTriangle& s = t[j];
      for (int se = 0; se < 3; ++se) {
        // An edge already paired is skipped, so each edge gets at most one neighbour. In the
        // three-triangle case, triangle 2's edge 0 finds triangle 0's edge 0 taken and stays -1.
        if (s.edge_tri[se] != -1) continue;
        for (int re = 0; re < 3; ++re) {
          if (r.edge_tri[re] != -1) continue;
          const float* s_from = s.local_pos[se];
          const float* s_to = s.local_pos[(se + 1) % 3];
          const float* r_from = r.local_pos[re];
          const float* r_to = r.local_pos[(re + 1) % 3];
          if (Same(s_from, r_to) && Same(s_to, r_from)) {
            r.edge_tri[re] = j;
            s.edge_tri[se] = i;
            // The first match wins, and this s edge stops looking at r's remaining edges.
            break;
          }
        }
      }
    }
  }
}

// The nine floats are x, y, z of corners 0, 1 and 2 in that order, so c must hold at least nine
// values.
ShadowTriangle Record(std::vector<float> c) {
  ShadowTriangle r;
  for (int k = 0; k < 9; ++k) r.local_pos[k / 3][k % 3] = c[k];
  return r;
}

// Flattens three neighbour indices per record in record order, so a comparison checks both the
// index and which edge holds it.
std::vector<int> Neighbours(const std::vector<ShadowTriangle>& t) {
  std::vector<int> out;
  for (const ShadowTriangle& r : t) out.insert(out.end(), r.edge_tri, r.edge_tri + 3);
  return out;
}

TEST(ShadowEdgesTest, SmallCasesPairAsThePlainSearchDoes) {
  const struct {
    const char* what;
    std::vector<std::vector<float>> tris;
    std::vector<int> want;
  } cases[] = {
      {"two triangles of a quad share their diagonal",
       {{0, 0, 0, 0, 1, 0, 1, 1, 0}, {0, 0, 0, 1, 1, 0, 1, 0, 0}},
       {-1, -1, 1, 0, -1, -1}},
      {"the same winding on the shared edge does not pair",
       {{0, 0, 0, 0, 1, 0, 1, 1, 0}, {1, 1, 0, 0, 0, 0, 1, 0, 0}},
       {-1, -1, -1, -1, -1, -1}},
      {"an edge shared by three triangles pairs the first match only",
       {{0, 0, 0, 1, 0, 0, 0, 1, 0}, {1, 0, 0, 0, 0, 0, 0, -1, 0}, {1, 0, 0, 0, 0, 0, 0, 0, 1}},
       {1, -1, -1, 0, -1, -1, -1, -1, -1}},
      {"minus zero and zero are one place",
       {{0, 0, 0, 0, 1, 0, 1, 1, 0}, {-0.0f, 0, 0, 1, 1, 0, 1, 0, 0}},
       {-1, -1, 1, 0, -1, -1}},
      {"a corner that is not a number matches nothing",
       {{NAN, 0, 0, 0, 1, 0, 1, 1, 0}, {NAN, 0, 0, 1, 1, 0, 1, 0, 0}},
       {-1, -1, -1, -1, -1, -1}},
  };
  // Each case starts from fresh records, so no pairing carries over between cases.
  for (const auto& c : cases) {
    std::vector<ShadowTriangle> t;
    for (const auto& tri : c.tris) t.push_back(Record(tri));
    PairShadowEdges(t);
    EXPECT_EQ(Neighbours(t), c.want) << c.what;
  }
}

// Seeded meshes whose corners come from a handful of places, so that edges are shared by
// many triangles, both ways round, and triangles collapse to lines and points.
TEST(ShadowEdgesTest, CrowdedRandomMeshesPairAsThePlainSearchDoes) {
  // With a fixed seed, every run builds the same meshes. next(n) takes bits 8 and up of a 32-bit
  // linear congruential step, which wraps mod 2^32, and returns 0..n-1.
  uint32_t seed = 12345;
  const auto next = [&seed](int n) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>((seed >> 8) % static_cast<uint32_t>(n));
  };
  for (int round = 0; round < 40; ++round) {
    // places cycles through 2..8, and place p becomes the point (p % 3, p / 3, 0). With two
    // places, every corner is (0,0,0) or (1,0,0), so every triangle is a line or a point.
    const int places = 2 + round % 7;
    const int count = 5 + next(120);
    std::vector<ShadowTriangle> table, plain;
    for (int i = 0; i < count; ++i) {
      std::vector<float> c;
      for (int k = 0; k < 3; ++k) {
        const int p = next(places);
        c.insert(c.end(), {static_cast<float>(p % 3), static_cast<float>(p / 3), 0});
      }
      table.push_back(Record(c));
    }
    // The copy is taken before either pairing, so both searches start from the same unpaired
    // records.
    plain = table;
    PairShadowEdges(table);
    PairByPlainSearch(plain);
    ASSERT_EQ(Neighbours(table), Neighbours(plain)) << "round " << round;
  }
}

TEST_F(ShadowTest, ClosedCubePairsEveryEdgeBothWays) {
  Mesh* cube = Mesh::CreateCube();
  ShadowObject* s = ShadowObject::CreateShadow(cube);
  // cnt_tris holds the last index, not the count: 11 here for the cube's 12 triangles, hence <= in
  // the loop.
  ASSERT_EQ(s->cnt_tris, 11);
  for (int i = 0; i <= s->cnt_tris; ++i) {
    const ShadowTriangle& r = s->triangles[i];
    for (int k = 0; k < 3; ++k) {
      const int n = r.edge_tri[k];
      ASSERT_GE(n, 0) << i << " " << k;
      // edge_link points into the same triangles table, at the record that edge_tri names.
      EXPECT_EQ(r.edge_link[k], &s->triangles[n]);
      const int* back = s->triangles[n].edge_tri;
      // The neighbour must list i on one of its own edges, so each pairing runs both ways.
      EXPECT_TRUE(back[0] == i || back[1] == i || back[2] == i) << i << " " << k;
    }
  }
}

// The second surface's triangle reverses the first one's diagonal, so pairing works on corner
// places across surfaces. tri_no counts within the triangle's own surface, so it is 0 again for
// table record 1.
TEST_F(ShadowTest, EdgesPairAcrossSurfacesByPlace) {
  Mesh* m = TriangleMesh({{0, 0, 0, 0, 1, 0, 1, 1, 0}});
  Surface* other = m->CreateSurface();
  other->AddVertex(0, 0, 0);
  other->AddVertex(1, 1, 0);
  other->AddVertex(1, 0, 0);
  other->AddTriangle(0, 1, 2);
  ShadowObject* s = ShadowObject::CreateShadow(m);
  ASSERT_EQ(s->cnt_tris, 1);
  EXPECT_EQ(s->triangles[0].edge_tri[2], 1);
  EXPECT_EQ(s->triangles[1].edge_tri[0], 0);
  EXPECT_EQ(s->triangles[1].tri_no, 0);
}

}  // namespace
}  // namespace shadowtest
