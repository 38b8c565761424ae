// The render list against a literal model of the one-list insertion it stands for.
#include "engine/core/render/render_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "engine/core/camera.h"
#include "engine/core/mesh.h"
#include "engine/core/render/sprite_batch.h"
#include "engine/core/surface.h"
#include "render_fixture.h"

namespace {

// Inserts into one list by scanning, exactly as the order is defined.
void ModelAdd(std::vector<Mesh*>& list, Mesh* m) {
  // The ModelAdd branches are tried in a fixed order: order first, then alpha_order only when
  // order is 0.
  const int o = m->order;
  const float a = m->alpha_order;
  const auto at = [&](size_t i) { list.insert(list.begin() + static_cast<long>(i), m); };
  // Positive order: the mesh goes before the first entry whose order is less than or equal to its
  // own. Higher orders come first, and among equals the later mesh leads.
  if (o > 0) {
    for (size_t i = 0; i < list.size(); ++i) {
      if (list[i]->order <= o) return at(i);
    }
    return at(list.size());
  }
  // Negative order: scanning from the back, the mesh goes after the last entry whose order is at
  // least as high. Equals therefore keep the order they were added in, at the end of the list.
  if (o < 0) {
    for (size_t i = list.size(); i-- > 0;) {
      if (list[i]->order >= o) return at(i + 1);
    }
    return at(0);
  }
  // Blended (order 0, alpha_order above 0): scanning from the back, negatives are skipped. The
  // mesh stops after an entry with alpha_order 0 or one at least as far away, so it can pass
  // positive-order entries that are nearer.
  if (a > 0) {
    for (size_t i = list.size(); i-- > 0;) {
      if (list[i]->order < 0) continue;
      if (list[i]->alpha_order == 0 || list[i]->alpha_order >= a) return at(i + 1);
    }
    return at(0);
  }
  // Everything else, including an alpha_order of NaN or below 0, goes before the first entry with
  // order at most 0. That puts it after all positives and ahead of earlier opaque meshes.
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i]->order <= 0) return at(i);
  }
  at(list.size());
}

class RenderListTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (Mesh* m : meshes_) m->FreeEntity();
  }
  // Meshes are detached and recorded in meshes_ so that TearDown can free every one.
  Mesh* Make(int order, float alpha_order) {
    Mesh* m = Mesh::CreateDetached();
    m->order = order;
    m->alpha_order = alpha_order;
    meshes_.push_back(m);
    return m;
  }
  std::vector<Mesh*> meshes_;
};

TEST_F(RenderListTest, OrdersBlendsAndDistances) {
  RenderList list;
  Mesh* five = Make(5, 0);
  Mesh* two = Make(2, 0);
  Mesh* opaque = Make(0, 0);
  Mesh* farther = Make(0, 9);
  Mesh* nearer = Make(0, 4);
  Mesh* minus = Make(-1, 0);
  for (Mesh* m : {nearer, minus, two, farther, opaque, five}) list.Add(m);
  // Expected order: positive orders 5 then 2, the opaque mesh, blended meshes from 9 down to 4,
  // then the negative mesh.
  EXPECT_EQ(list.Meshes(), (std::vector<Mesh*>{five, two, opaque, farther, nearer, minus}));
  list.Clear();
  EXPECT_TRUE(list.empty());
}

TEST_F(RenderListTest, TiesKeepTheirDocumentedOrder) {
  RenderList list;
  Mesh* a = Make(0, 0);
  Mesh* b = Make(0, 0);
  Mesh* c = Make(0, 4);
  Mesh* d = Make(0, 4);
  Mesh* e = Make(-1, 0);
  Mesh* f = Make(-1, 0);
  Mesh* g = Make(3, 0);
  Mesh* h = Make(3, 0);
  for (Mesh* m : {a, b, c, d, e, f, g, h}) list.Add(m);
  // Opaque: the one added last first; blended and negative: in the order added; positive:
  // the later one first.
  EXPECT_EQ(list.Meshes(), (std::vector<Mesh*>{h, g, b, a, c, d, e, f}));
}

TEST_F(RenderListTest, MatchesTheSingleListInsertionOnRandomSequences) {
  std::mt19937 rng(1234);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // NaN and -1 exercise the path where the alpha_order > 0 test fails.
  const float alphas[] = {0, 0, 1, 2, 3, 3, 5, 8, nan, -1};
  for (int round = 0; round < 3000; ++round) {
    RenderList list;
    std::vector<Mesh*> model;
    const int n = static_cast<int>(rng() % 30);
    for (int i = 0; i < n; ++i) {
      const int order = static_cast<int>(rng() % 6) - 2;  // -2..3
      Mesh* m = Make(order, alphas[rng() % 10]);
      list.Add(m);
      ModelAdd(model, m);
    }
    ASSERT_EQ(list.Meshes(), model) << "round " << round;
    // Each round frees its meshes, so TearDown only sees the last round's list, already cleared.
    for (Mesh* m : meshes_) m->FreeEntity();
    meshes_.clear();
  }
}

TEST_F(RenderListTest, ManyBlendedMeshesSortFarthestFirst) {
  RenderList list;
  std::mt19937 rng(7);
  // With distances 1..1000 over 20000 meshes, many ties occur, and the order must still never
  // increase in distance.
  for (int i = 0; i < 20000; ++i) list.Add(Make(0, static_cast<float>(rng() % 1000 + 1)));
  const std::vector<Mesh*>& got = list.Meshes();
  ASSERT_EQ(got.size(), 20000u);
  for (size_t i = 1; i < got.size(); ++i) ASSERT_GE(got[i - 1]->alpha_order, got[i]->alpha_order);
}

TEST_F(RenderListTest, RemoveTakesAMeshOutWherever) {
  RenderList list;
  Mesh* p = Make(1, 3);
  Mesh* b = Make(0, 5);  // passes p
  Mesh* o = Make(0, 0);
  Mesh* n = Make(-1, 0);
  // b (alpha 5) passes p because p's alpha of 3 is nearer. o then goes before b, and n goes after
  // p.
  for (Mesh* m : {p, b, o, n}) list.Add(m);
  EXPECT_EQ(list.Meshes(), (std::vector<Mesh*>{o, b, p, n}));
  list.Remove(b);
  list.Remove(n);
  EXPECT_EQ(list.Meshes(), (std::vector<Mesh*>{o, p}));
  Mesh* b2 = Make(0, 4);
  // b2 (alpha 4) passes p (alpha 3) and stops after o, whose alpha_order is 0.
  list.Add(b2);
  EXPECT_EQ(list.Meshes(), (std::vector<Mesh*>{o, b2, p}));
}

TEST(SpriteBatchTest, ContinuesInAFurtherSurfacePast16384Sprites) {
  rendertest::TestSprite* sprite = rendertest::TestSprite::Create();
  Camera* camera = Camera::CreateCamera();
  camera->UpdateSprite(sprite);
  {
    SpriteBatch batch(nullptr, 0, 0);
    for (int i = 0; i < SpriteBatch::kSpritesPerSurface + 1; ++i) {
      // One sprite more than a surface holds must open a second surface, which receives a single
      // quad of 4 vertices.
      camera->AddTransformedSpriteToSurface(sprite, batch.SurfaceWithRoom());
    }
    ASSERT_EQ(batch.mesh->CountSurfaces(), 2);
    EXPECT_EQ(batch.mesh->GetSurface(1)->no_verts, Surface::kMaxVertices);
    EXPECT_EQ(batch.mesh->GetSurface(1)->no_tris, 2 * SpriteBatch::kSpritesPerSurface);
    EXPECT_EQ(batch.mesh->GetSurface(2)->no_verts, 4);
    // The last quad of the first surface reaches its last vertex, without wrapping.
    EXPECT_EQ(batch.mesh->GetSurface(1)->TriangleVertex(2 * SpriteBatch::kSpritesPerSurface - 1, 2),
              Surface::kMaxVertices - 1);
    EXPECT_EQ(batch.mesh->GetSurface(1)->vbo_enabled, 0);
  }
  sprite->FreeEntity();
  camera->FreeEntity();
}

TEST(SpriteBatchTest, QuadCornersColoursAndCoordinates) {
  rendertest::TestSprite* sprite = rendertest::TestSprite::Create();
  sprite->PositionEntity(10, 0, 0);
  // scale_x doubles R0, so x spans 10 ± 2 while y spans ± 1.
  sprite->scale_x = 2;
  Camera* camera = Camera::CreateCamera();
  camera->UpdateSprite(sprite);
  Surface* quad = sprite->GetSurface(1);
  quad->VertexColor(2, 10, 20, 30, 0.25f);
  sprite->EntityAlpha(0.5f);
  SpriteBatch batch(nullptr, 0, 0);
  Surface* s = batch.SurfaceWithRoom();
  camera->AddTransformedSpriteToSurface(sprite, s);
  // A, B, C, D at T -R0 -R1, T -R0 +R1, T +R0 +R1, T +R0 -R1, with R0 scaled by 2.
  const float want[4][2] = {{8, -1}, {8, 1}, {12, 1}, {12, -1}};
  for (int v = 0; v < 4; ++v) {
    EXPECT_FLOAT_EQ(s->VertexX(v), want[v][0]) << v;
    EXPECT_FLOAT_EQ(s->VertexY(v), want[v][1]) << v;
    EXPECT_FLOAT_EQ(s->VertexU(v), quad->VertexU(v)) << v;
    EXPECT_FLOAT_EQ(s->VertexV(v), quad->VertexV(v)) << v;
    EXPECT_FLOAT_EQ(s->VertexAlpha(v), 0.5f) << "the brush alpha without vertex colours";
  }
  sprite->EntityFX(FX_VERTEX_COLOURS | FX_BLENDED);
  Surface* s2 = batch.SurfaceWithRoom();
  camera->AddTransformedSpriteToSurface(sprite, s2);
  // Vertex 6 is corner 2 of the second quad (4 + 2), the corner given colour 10, 20, 30 and alpha
  // 0.25.
  EXPECT_NEAR(s2->VertexRed(6), 10, 1e-3);
  EXPECT_NEAR(s2->VertexBlue(6), 30, 1e-3);
  EXPECT_FLOAT_EQ(s2->VertexAlpha(6), 0.25f) << "bit 32: the vertex's own alpha";
  sprite->FreeEntity();
  camera->FreeEntity();
}

}  // namespace
