#include "engine/loading/model_md2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/anim/animation.h"
#include "engine/core/global.h"
#include "engine/core/mesh.h"
#include "engine/core/pivot.h"
#include "engine/loading/md2_normals.h"
#include "engine/loading/reader_files.h"

namespace {

using readertest::Md2;

// A triangle of three vertices in two frames: frame 1 lies 10 units above frame 0.
Md2 TwoFrames() {
  Md2 m;
  m.st = {0, 0, 32, 16, 64, 32};
  m.tris = {0, 1, 2, 0, 1, 2};
  Md2::Frame a;
  a.scale[0] = 0.5f, a.scale[1] = 2, a.scale[2] = 4;
  a.move[0] = 1, a.move[1] = 2, a.move[2] = 3;
  a.verts = {{0, 0, 0, 0}, {10, 0, 0, 5}, {0, 10, 1, 161}};
  Md2::Frame b = a;
  b.move[1] = 12;
  m.frames = {a, b};
  return m;
}

Mesh* Load(const Md2& m, const std::string& name, Entity* parent = nullptr) {
  return LoadMD2(m.Build().Save(name), parent);
}

TEST(ModelMd2Test, FramesLieOneAfterAnotherInOneSurface) {
  Pivot* parent = Pivot::CreatePivot();
  Mesh* mesh = Load(TwoFrames(), "two.md2", parent);
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->GetParent(), parent);
  EXPECT_EQ(mesh->no_surfs, -1);
  // Bounded as a mesh without surfaces, so that no frame is culled by another's box.
  EXPECT_FLOAT_EQ(mesh->MeshWidth(), 2e9f);
  EXPECT_FLOAT_EQ(mesh->cull_radius, 1.7320508e9f);
  ASSERT_EQ(mesh->surf_list.size(), 1);
  const Surface* s = mesh->surf_list.at(0);
  EXPECT_EQ(s->no_verts, 3);
  EXPECT_EQ(s->vert_coords.size(), 18u);
  EXPECT_EQ(s->vert_norm.size(), 18u);
  EXPECT_EQ(s->vert_tex_coords0.size(), 6u);
  // Position: byte times scale plus translation, z stored negated.
  EXPECT_FLOAT_EQ(s->VertexX(1), 10 * 0.5f + 1);
  EXPECT_FLOAT_EQ(s->VertexY(2), 10 * 2.0f + 2);
  EXPECT_FLOAT_EQ(s->VertexZ(2), 1 * 4.0f + 3);
  EXPECT_FLOAT_EQ(s->vert_coords[2 * 3 + 2], -(1 * 4.0f + 3));
  // Frame 1 follows at vertex 3 of the coordinates.
  EXPECT_FLOAT_EQ(s->vert_coords[3 * 3 + 1], 12);
  EXPECT_EQ(mesh->anim, ANIM_VERTEX);
  EXPECT_EQ(mesh->anim_seqs_first[0], 0);
  EXPECT_EQ(mesh->anim_seqs_last[0], 1);
  ASSERT_EQ(mesh->anim_surf_list.size(), 1);
  const Surface* p = mesh->anim_surf_list.at(0);
  EXPECT_EQ(p->no_verts, 3);
  EXPECT_EQ(p->vert_coords, std::vector<float>(9, 0.0f));
  EXPECT_EQ(p->vert_weight4, (std::vector<float>{0, 1}));
}

TEST(ModelMd2Test, OneFrameIsNotAnimated) {
  Md2 m = TwoFrames();
  m.frames.pop_back();
  Mesh* mesh = Load(m, "one.md2");
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->anim, 0);
  EXPECT_EQ(mesh->anim_seqs_last[0], 0);
  EXPECT_EQ(mesh->anim_surf_list.at(0)->vert_weight4, std::vector<float>{0});
  EXPECT_FLOAT_EQ(mesh->surf_list.at(0)->VertexX(1), 6);
}

// The file's corners are stored as given, so that corner 0 of triangle (0, 1, 2) is vertex 2.
TEST(ModelMd2Test, TrianglesKeepTheFilesCornerOrderStored) {
  Mesh* mesh = Load(TwoFrames(), "winding.md2");
  ASSERT_NE(mesh, nullptr);
  const Surface* s = mesh->surf_list.at(0);
  ASSERT_EQ(s->no_tris, 1);
  EXPECT_EQ(s->TriangleVertex(0, 0), 2);
  EXPECT_EQ(s->TriangleVertex(0, 2), 0);
  EXPECT_EQ(s->tris, (std::vector<uint16_t>{0, 1, 2}));
}

// Texture coordinates divide by the skin size; a vertex named by several corners keeps the
// last one written; a skin size of 0 gives 0, not a division by zero.
TEST(ModelMd2Test, TextureCoordinatesComeFromTheSkinSize) {
  Md2 m = TwoFrames();
  m.tris = {0, 1, 2, 0, 1, 2, 2, 1, 0, 2, 2, 1};
  Mesh* mesh = Load(m, "uv.md2");
  ASSERT_NE(mesh, nullptr);
  const Surface* s = mesh->surf_list.at(0);
  EXPECT_FLOAT_EQ(s->VertexU(0), 0.5f);  // the second triangle's corner
  EXPECT_FLOAT_EQ(s->VertexV(0), 0.5f);
  EXPECT_FLOAT_EQ(s->VertexU(2), 1);
  EXPECT_FLOAT_EQ(s->VertexV(1), 1);

  m.skin_width = 0;
  m.skin_height = 0;
  Mesh* flat = Load(m, "uv_zero.md2");
  ASSERT_NE(flat, nullptr);
  for (float f : flat->surf_list.at(0)->vert_tex_coords0) EXPECT_EQ(f, 0.0f);
}

// Normals come from the table by an unsigned index, with x and z exchanged: stored as
// (nz, ny, -nx). An index past the table gives no normal.
TEST(ModelMd2Test, NormalsComeFromTheTable) {
  Md2 m = TwoFrames();
  m.frames[0].verts = {{0, 0, 0, 0}, {1, 0, 0, 128}, {0, 1, 0, 200}};
  Mesh* mesh = Load(m, "normals.md2");
  ASSERT_NE(mesh, nullptr);
  const Surface* s = mesh->surf_list.at(0);
  for (int i : {0, 1}) {
    const float* t = kMd2Normals[i == 0 ? 0 : 128];
    EXPECT_FLOAT_EQ(s->vert_norm[3 * i], t[2]) << i;
    EXPECT_FLOAT_EQ(s->vert_norm[3 * i + 1], t[1]) << i;
    EXPECT_FLOAT_EQ(s->vert_norm[3 * i + 2], -t[0]) << i;
  }
  EXPECT_FLOAT_EQ(s->vert_norm[6], 0);
  EXPECT_FLOAT_EQ(s->vert_norm[7], 0);
  // Frame 1 has its own normals after frame 0's.
  EXPECT_FLOAT_EQ(s->vert_norm[3 * 4 + 1], kMd2Normals[5][1]);
}

// The table is the format's: 162 unit vectors, every one different.
TEST(ModelMd2Test, TheNormalTableHoldsDistinctUnitVectors) {
  for (int i = 0; i < kMd2NormalCount; ++i) {
    const float* n = kMd2Normals[i];
    EXPECT_NEAR(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 1, 1e-5) << i;
    for (int j = 0; j < i; ++j) {
      const float* o = kMd2Normals[j];
      EXPECT_GT(std::fabs(n[0] - o[0]) + std::fabs(n[1] - o[1]) + std::fabs(n[2] - o[2]), 0.01f);
    }
  }
  EXPECT_FLOAT_EQ(kMd2Normals[5][2], 1);
  EXPECT_FLOAT_EQ(kMd2Normals[32][1], 1);
}

// The vertex animation of the playback blends the stored frames into the companion surface.
TEST(ModelMd2Test, PlaybackBlendsTheStoredFrames) {
  Mesh* mesh = Load(TwoFrames(), "play.md2");
  ASSERT_NE(mesh, nullptr);
  const Surface* p = mesh->anim_surf_list.at(0);
  Animation::AnimateMesh(mesh, 0.5f, 0, 1);
  EXPECT_EQ(mesh->anim_render, 1);
  EXPECT_FLOAT_EQ(p->vert_coords[1], 7);  // y halfway between 2 and 12
  Animation::AnimateMesh(mesh, 1, 0, 1);
  EXPECT_FLOAT_EQ(p->vert_coords[1], 12);

  // Through the world update: an animated mesh advances by its speed each update.
  mesh->Animate(ANIM_LOOP, 0.25f);
  Global::UpdateWorld();
  Global::UpdateWorld();
  EXPECT_NEAR(mesh->anim_time, 0.5f, 1e-6);
  EXPECT_GT(p->vert_coords[1], 2);
  EXPECT_LT(p->vert_coords[1], 12);
}

// Headers that do not fit the file, and triangles naming what does not exist.
TEST(ModelMd2Test, MalformedFilesGiveNullOrDropWhatDoesNotExist) {
  const int before = Entity::entity_list.size();
  struct Case {
    const char* name;
    void (*spoil)(Md2&);
  };
  const Case refused[] = {
      {"magic", [](Md2& m) { m.magic = 0x32504448; }},
      {"version", [](Md2& m) { m.version = 7; }},
      {"no frames", [](Md2& m) { m.frames.clear(); }},
      {"no vertices", [](Md2& m) { m.verts = 0; }},
      {"more vertices than frames hold", [](Md2& m) { m.verts = 4; }},
      {"huge vertex count", [](Md2& m) { m.verts = std::numeric_limits<int32_t>::max(); }},
      // 40 + 4 * count bytes per frame: 2^32, which is 0 where size_t has 32 bits.
      {"frame size wrapping to 0", [](Md2& m) { m.verts = 0x3ffffff6; }},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    Md2 m = TwoFrames();
    c.spoil(m);
    EXPECT_EQ(Load(m, "refused.md2"), nullptr);
  }
  // Offsets and counts beyond the file.
  for (size_t field : {28u, 32u, 40u, 48u, 52u, 56u}) {
    SCOPED_TRACE(field);
    readertest::Bytes b = TwoFrames().Build();
    b.PatchInt(field, 1 << 30);
    EXPECT_EQ(LoadMD2(b.Save("offsets.md2")), nullptr);
    b.PatchInt(field, -4);
    EXPECT_EQ(LoadMD2(b.Save("offsets.md2")), nullptr);
  }
  // Counts whose table, at 4, 12 and 52 bytes a record, wraps to a few bytes where size_t has
  // 32 bits.
  const struct {
    size_t field;
    int32_t count;
  } wrapping[] = {{28, 0x40000001}, {32, 0x15555556}, {40, 0x4ec4ec4f}};
  for (const auto& w : wrapping) {
    SCOPED_TRACE(w.field);
    readertest::Bytes b = TwoFrames().Build();
    b.PatchInt(w.field, w.count);
    EXPECT_EQ(LoadMD2(b.Save("wrapping.md2")), nullptr);
  }
  const std::string whole = TwoFrames().Build().Text();
  EXPECT_EQ(LoadMD2(readertest::SaveFile("cut.md2", whole.substr(0, whole.size() - 1))), nullptr);
  EXPECT_EQ(LoadMD2(readertest::SaveFile("tiny.md2", "IDP2")), nullptr);
  EXPECT_EQ(LoadMD2(std::string(SCENE3D_TEST_OUTPUT_DIR) + "/no/such.md2"), nullptr);
  EXPECT_EQ(Entity::entity_list.size(), before);

  Md2 m = TwoFrames();
  m.tris = {0, 1, 2, 0, 0, 1, 0, 1, 3, 0, 1, 2, -1, 1, 2, 0, 1, 2, 2, 1, 0, 7, -1, 2};
  Mesh* mesh = Load(m, "indices.md2");
  ASSERT_NE(mesh, nullptr);
  const Surface* s = mesh->surf_list.at(0);
  EXPECT_EQ(s->no_tris, 2);
  EXPECT_FLOAT_EQ(s->VertexU(2), 0.5f);  // the first triangle's, the last one's is missing
  EXPECT_FLOAT_EQ(s->VertexU(0), 1);     // the last triangle's third corner
}

// Triangles address at most 65,536 vertices; a larger count keeps that many per frame.
TEST(ModelMd2Test, ASurfaceHoldsAtMost65536Vertices) {
  Md2 m;
  m.st = {0, 0};
  m.tris = {0, 1, 32767, 0, 0, 0};
  Md2::Frame f;
  f.verts.assign(70000, {1, 2, 3, 0});
  m.frames = {f, f};
  Mesh* mesh = Load(m, "large.md2");
  ASSERT_NE(mesh, nullptr);
  const Surface* s = mesh->surf_list.at(0);
  EXPECT_EQ(s->no_verts, Surface::kMaxVertices);
  EXPECT_EQ(s->vert_coords.size(), 2u * 3 * Surface::kMaxVertices);
  EXPECT_EQ(s->no_tris, 1);
  EXPECT_EQ(mesh->anim_surf_list.at(0)->no_verts, Surface::kMaxVertices);
}

}  // namespace
