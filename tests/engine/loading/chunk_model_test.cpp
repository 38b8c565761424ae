/*
 * Builds chunked model files in memory with ChunkWriter, saves each to disk and reads it back
 * through LoadChunkModel, then checks the entity tree, surfaces, bone weights, animation keys and
 * sequences that come out. MeshWithTris and Load are the shared builders: one writes a node
 * holding a mesh with a fixed vertex store, the other saves a writer under a file name and loads
 * it. Each test frees the mesh it got. The malformed-input tests compare Entity::entity_list and
 * the root's child count before and after, so nothing may outlive that free. The later tests cover
 * counts that overrun their chunk, nesting depth and key storage on hostile files.
 */
#include "engine/loading/chunk_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/anim/animation.h"
#include "engine/core/anim/bone.h"
#include "engine/core/global.h"
#include "engine/core/mesh.h"
#include "engine/core/pivot.h"
#include "engine/loading/chunk_writer.h"
#include "support/fixture_files.h"

namespace {

// Mesh "m" of a 20-vertex store whose triangles are given as TRIS chunks.
ChunkWriter MeshWithTris(const std::vector<std::pair<int, std::vector<int32_t>>>& runs) {
  ChunkWriter w;
  w.Node("m").Begin("MESH").Int(-1);
  std::vector<float> xyz;
  // Vertex i sits at (i, i % 3, -i), so a vertex's x equals its index in the store; the range test
  // uses that to tell which file vertex a surface corner came from.
  for (int i = 0; i < 20; ++i) xyz.insert(xyz.end(), {float(i), float(i % 3), float(-i)});
  w.Vertices(xyz);
  // Each run becomes one TRIS chunk tagged with its brush id, in the given order.
  for (const auto& [brush, ids] : runs) w.Triangles(brush, ids);
  // The first End closes the MESH chunk and the second closes the node.
  return w.End().End();
}

// Save writes the bytes under the given name and returns the path; parent, when given, becomes the
// loaded mesh's parent.
Mesh* Load(const ChunkWriter& w, const std::string& name, Entity* parent = nullptr) {
  return LoadChunkModel(w.Save(name), parent);
}

TEST(ChunkModelTest, MinimalFileMakesOneNamedMeshUnderTheParent) {
  Pivot* parent = Pivot::CreatePivot();
  ChunkWriter w;
  // The node's name and position become the mesh's name and position.
  w.Node("Box", 1, 2, 3).Begin("MESH").Int(-1);
  w.Vertices({0, 0, 0, 1, 0, 0, 0, 1, 0}).Triangles(-1, {0, 1, 2});
  w.End().End();
  Mesh* mesh = Load(w, "minimal.cmf", parent);
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->name, "Box");
  EXPECT_EQ(mesh->class_name, "Mesh");
  EXPECT_EQ(mesh->GetParent(), parent);
  ASSERT_EQ(mesh->CountSurfaces(), 1);
  Surface* s = mesh->GetSurface(1);
  EXPECT_EQ(s->CountVertices(), 3);
  EXPECT_EQ(s->CountTriangles(), 1);
  // Vertex indices start at 0 while surfaces start at 1: vertex 1 is (1, 0, 0) and vertex 2 is (0,
  // 1, 0).
  EXPECT_FLOAT_EQ(s->VertexX(1), 1);
  EXPECT_FLOAT_EQ(s->VertexY(2), 1);
  // No normals in the file: they are computed, facing the viewer of a left-handed scene.
  EXPECT_NEAR(std::fabs(s->VertexNZ(0)), 1, 1e-5);
  // A file without colours gives black with alpha 0.
  EXPECT_FLOAT_EQ(s->VertexAlpha(0), 0);
  // Position (x, y, z) is placed at (x, y, -z) in the matrix.
  EXPECT_FLOAT_EQ(mesh->mat.grid[3][0], 1);
  EXPECT_FLOAT_EQ(mesh->mat.grid[3][1], 2);
  EXPECT_FLOAT_EQ(mesh->mat.grid[3][2], -3);
  parent->FreeEntity();
}

TEST(ChunkModelTest, NodeRotationIsKeptSoThatATransformUpdateRebuildsTheMatrix) {
  // With w = y = h and x = z = 0, the quaternion is a quarter turn about y.
  const float h = std::sqrt(0.5f);  // 90 degrees about y
  ChunkWriter w;
  w.Node("turned", 1, 2, 3, {h, 0, h, 0}).Begin("MESH").Int(-1).End().End();
  Mesh* mesh = Load(w, "rotation.cmf");
  ASSERT_NE(mesh, nullptr);
  Matrix expected;
  // The loaded matrix matches the quaternion with w negated, while qw below keeps the value as
  // read.
  Quaternion::QuatToMat(-h, 0, h, 0, expected);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j)
      EXPECT_NEAR(mesh->mat.grid[i][j], expected.grid[i][j], 1e-6) << i << j;
  }
  EXPECT_FLOAT_EQ(mesh->qw, h);
  EXPECT_FLOAT_EQ(mesh->qy, h);
  // Only the size of the yaw is checked; its sign is left open.
  EXPECT_NEAR(std::fabs(mesh->ry), 90, 1e-3);
  const Matrix loaded = mesh->mat;
  // Rebuilding from the stored quaternion and position must give back all 16 loaded entries,
  // translation included.
  mesh->MQ_Update();
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j)
      EXPECT_NEAR(mesh->mat.grid[i][j], loaded.grid[i][j], 1e-6) << i << j;
  }
  mesh->FreeEntity();
}

TEST(ChunkModelTest, TrisRunsShareOrSplitSurfacesAndEachHoldsOnlyItsRange) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, std::vector<int32_t>>> runs;
    std::vector<int> verts, tris, vmin;
  };
  // In the last case the triangle (0, 1, 20) is dropped whole because 20 is past the 20-vertex
  // store, even though 0 and 1 are valid; (-1, 2, 3) goes for its -1. Only 10..12 remain, so vmin
  // is 10 and the surface has 3 vertices. In the first case the range 0..4 gives 5.
  const Case cases[] = {
      {"same brush: one surface", {{-1, {0, 1, 2}}, {-1, {2, 3, 4}}}, {5}, {2}, {0}},
      {"other brush: two surfaces", {{-1, {0, 1, 2}}, {0, {5, 6, 7}}}, {3, 3}, {1, 1}, {0, 5}},
      {"a range inside the store", {{-1, {10, 11, 12}}}, {3}, {1}, {10}},
      {"ids outside the store dropped", {{-1, {10, 11, 12, 0, 1, 20, -1, 2, 3}}}, {3}, {1}, {10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // No brush table: brush 0 counts as none, but still starts a surface of its own.
    Mesh* mesh = Load(MeshWithTris(c.runs), "runs.cmf");
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->CountSurfaces(), static_cast<int>(c.verts.size()));
    for (int i = 0; i < mesh->CountSurfaces(); ++i) {
      Surface* s = mesh->GetSurface(i + 1);
      EXPECT_EQ(s->CountVertices(), c.verts[i]);
      ASSERT_EQ(s->CountTriangles(), c.tris[i]);
      EXPECT_EQ(s->vmin, c.vmin[i]);
      // Renumbered from vmin: the first corner is the file's vertex vmin + index.
      const int v = s->TriangleVertex(0, 0);
      // Because x equals the store index, vmin plus the cropped index must give the corner's x.
      EXPECT_FLOAT_EQ(s->VertexX(v), static_cast<float>(c.vmin[i] + v));
    }
    mesh->FreeEntity();
  }
}

TEST(ChunkModelTest, WeightsLandOnTheCroppedVertexStrongestFirst) {
  ChunkWriter w;
  w.Node("m").Begin("MESH").Int(-1);
  // Twenty vertices, all at the origin; only the triangle 10, 11, 12 is used, so the surface is
  // cropped to that range.
  std::vector<float> xyz(60, 0.0f);
  w.Vertices(xyz).Triangles(-1, {10, 11, 12});
  // Anim(10) gives the model a 10-frame animation; it shows up below as anim and
  // anim_seqs_last[0].
  w.End().Anim(10);
  const float weights[] = {0.1f, 0.4f, 0.3f, 0.4f, 0.2f};
  for (int b = 0; b < 5; ++b) {
    // Each bone weights vertex 11 of the file. Five weights compete for four slots.
    w.Node("bone" + std::to_string(b + 1)).Begin("BONE").Int(11).Float(weights[b]).End().End();
  }
  w.End();
  Mesh* mesh = Load(w, "weights.cmf");
  ASSERT_NE(mesh, nullptr);
  ASSERT_EQ(mesh->anim_surf_list.size(), 1);
  Surface* p = mesh->anim_surf_list.at(0);
  EXPECT_EQ(p->vmin, 10);
  EXPECT_EQ(p->vmax, 12);
  const int bones[] = {p->vert_bone1_no[1], p->vert_bone2_no[1], p->vert_bone3_no[1],
                       p->vert_bone4_no[1]};
  const float kept[] = {p->vert_weight1[1], p->vert_weight2[1], p->vert_weight3[1],
                        p->vert_weight4[1]};
  // The weights are sorted strongest first, and the tie of 0.4 keeps file order, so bone 2 comes
  // before bone 4. Bone 1's 0.1 is the weakest and is dropped. Vertex 11 is index 1 after cropping
  // from vmin 10.
  EXPECT_EQ(std::vector<int>(bones, bones + 4), (std::vector<int>{2, 4, 3, 5}));
  EXPECT_EQ(std::vector<float>(kept, kept + 4), (std::vector<float>{0.4f, 0.4f, 0.3f, 0.2f}));
  // Vertex 10, index 0, had no weights, so its first bone number stays 0.
  EXPECT_EQ(p->vert_bone1_no[0], 0);
  ASSERT_EQ(mesh->bones.size(), 5u);
  EXPECT_EQ(mesh->bones[3]->name, "bone4");
  EXPECT_EQ(mesh->anim, 1);
  EXPECT_EQ(mesh->anim_seqs_last[0], 10);
  mesh->FreeEntity();
}

// A sequence file is read as a chunked model whatever its name ends in. The bones it names
// take its keys after the frames they had; a bone it lacks keeps its keys as they were.
TEST(ChunkModelTest, AnimSeqOfAnyNameAddsTheKeysOfTheBonesItNames) {
  // A skeleton has a root mesh with an animation of the given length and bone "a" with one
  // position key, (frames, 0, 0) at frame `frames`; bone "b" is added only when asked for.
  const auto skeleton = [](int frames, bool with_b) {
    ChunkWriter w;
    w.Node("root").Begin("MESH").Int(-1).End().Anim(frames);
    w.Node("a").Begin("BONE").End();
    // The KEYS layout is the flags, then pairs of frame number and values; flag 1 takes three
    // floats.
    w.Begin("KEYS").Int(1).Int(frames).Floats({static_cast<float>(frames), 0, 0}).End().End();
    if (with_b) w.Node("b").Begin("BONE").End().End();
    return w.End();
  };
  Mesh* mesh = Load(skeleton(4, true), "skeleton.cmf");
  ASSERT_NE(mesh, nullptr);
  ASSERT_EQ(mesh->bones.size(), 2u);
  const AnimationKeys& a = *mesh->bones[0]->keys;
  const AnimationKeys& b = *mesh->bones[1]->keys;
  const struct {
    const char* file;
    int seq, first, last;
  } loads[] = {{"walk.3ds", 1, 4, 10}, {"run.md2", 2, 10, 16}};
  for (const auto& l : loads) {
    SCOPED_TRACE(l.file);
    // LoadAnimSeq returns the new sequence's number, counting from 1 after sequence 0.
    ASSERT_EQ(mesh->LoadAnimSeq(skeleton(6, false).Save(l.file)), l.seq);
    EXPECT_EQ(mesh->anim_seqs_first[l.seq], l.first);
    EXPECT_EQ(mesh->anim_seqs_last[l.seq], l.last);
    EXPECT_EQ(a.frames, l.last);
    // Key lists hold one entry for each frame from 0 through the last.
    ASSERT_EQ(a.flags.size(), static_cast<size_t>(l.last) + 1);
    EXPECT_EQ(a.flags[static_cast<size_t>(l.last)], KEY_POSITION);  // the file's frame 6
    EXPECT_FLOAT_EQ(a.px[static_cast<size_t>(l.last)], 6);
    EXPECT_EQ(b.frames, 4);
    // The sequence files lack "b", so its 4 frames and 5 entries stay as loaded.
    EXPECT_EQ(b.flags.size(), 5u);
  }
  mesh->FreeEntity();
}

TEST(ChunkModelTest, NodesNestByPositionAndASiblingStartsAtItsEldersEnd) {
  ChunkWriter w;
  w.Node("root").Begin("MESH").Int(-1).End().Anim(2);
  w.Node("top").Begin("BONE").End();
  w.Node("child").Begin("BONE").End();
  w.Node("grandchild").Begin("BONE").End().End();
  w.End();                                      // child
  // "sibling" starts at the offset where "child" ends, so it must become top's second child and
  // not a child of "child".
  w.Node("sibling").Begin("BONE").End().End();  // starts exactly where "child" ends
  w.End().End();                                // top, root
  Mesh* mesh = Load(w, "nesting.cmf");
  ASSERT_NE(mesh, nullptr);
  ASSERT_EQ(mesh->CountChildren(), 1);
  Entity* top = mesh->GetChild(1);
  EXPECT_EQ(top->name, "top");
  ASSERT_EQ(top->CountChildren(), 2);
  EXPECT_EQ(top->GetChild(1)->name, "child");
  EXPECT_EQ(top->GetChild(2)->name, "sibling");
  ASSERT_EQ(top->GetChild(1)->CountChildren(), 1);
  EXPECT_EQ(top->GetChild(1)->GetChild(1)->name, "grandchild");
  EXPECT_NE(dynamic_cast<Bone*>(top->GetChild(1)->GetChild(1)), nullptr);
  // Bones are listed in file order, depth first: top, child, grandchild, sibling.
  ASSERT_EQ(mesh->bones.size(), 4u);
  EXPECT_EQ(mesh->bones[2]->name, "grandchild");
  mesh->FreeEntity();
}

TEST(ChunkModelTest, KeysAreStoredInTheKeyConventionOnTheBoneOfTheirOwnNode) {
  const float h = std::sqrt(0.5f);
  ChunkWriter w;
  w.Node("root").Begin("MESH").Int(-1).End().Anim(4);
  // w = z = h is a quarter turn about z.
  w.Node("b", 1, 2, 3, {h, 0, 0, h}).Begin("BONE").End();
  // Flag 1 is a position key: frame 2 gets (4, 5, 6), and frame 9 lies past the 4-frame animation,
  // so it leaves no entry.
  w.Begin("KEYS").Int(1).Int(2).Floats({4, 5, 6}).Int(9).Floats({7, 7, 7}).End();
  // Flag 4 is a rotation key of four floats at frame 2.
  w.Begin("KEYS").Int(4).Int(2).Floats({0.5f, 0.5f, 0.5f, 0.5f}).End();
  // A position key given twice stays a position key (flags added would make it a scale key).
  w.Begin("KEYS").Int(1).Int(2).Floats({4, 5, 6}).End();
  w.End();
  // KEYS in a node that made no bone do not reach the bone made before.
  w.Node("plain").Begin("KEYS").Int(1).Int(2).Floats({9, 9, 9}).Int(3).Floats({9, 9, 9}).End();
  w.End();
  w.End();
  Mesh* mesh = Load(w, "keys.cmf");
  ASSERT_NE(mesh, nullptr);
  ASSERT_EQ(mesh->bones.size(), 1u);
  Bone* b = mesh->bones[0];
  const AnimationKeys& k = *b->keys;
  EXPECT_EQ(k.frames, 4);
  ASSERT_EQ(k.flags.size(), 5u);
  // Frame 2 holds the position bit 1 and the rotation bit 4, which gives 5; the repeated position
  // key leaves it at 5 rather than adding 1 again.
  EXPECT_EQ(k.flags[2], 5);
  EXPECT_EQ(k.flags[3], 0);
  EXPECT_FLOAT_EQ(k.px[2], 4);
  EXPECT_FLOAT_EQ(k.pz[2], -6);
  // The keys' convention negates w and z and keeps x, so (0.5, 0.5, 0.5, 0.5) is stored as (-0.5,
  // 0.5, ?, -0.5), with y not checked.
  EXPECT_FLOAT_EQ(k.qw[2], -0.5f);
  EXPECT_FLOAT_EQ(k.qx[2], 0.5f);
  EXPECT_FLOAT_EQ(k.qz[2], -0.5f);
  // The rest pose: position z negated, rotation in the keys' convention.
  EXPECT_FLOAT_EQ(b->n_pz, -3);
  EXPECT_FLOAT_EQ(b->n_qw, -h);
  EXPECT_FLOAT_EQ(b->n_qz, -h);
  EXPECT_FLOAT_EQ(b->qw, h);  // the entity's own quaternion as read
  // The bone's matrix is its rest rotation and position; inv_mat undoes it.
  Matrix product = b->mat;
  // mat times inv_mat must come out as the identity in all 16 entries.
  product.Multiply2(b->inv_mat);
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(product.grid[i][j], i == j ? 1 : 0, 1e-5);
  }
  EXPECT_FLOAT_EQ(b->mat.grid[3][2], -3);
  mesh->FreeEntity();
}

// Fixtures that break the format; each gives null or a partial model and leaves nothing
// behind once the result is freed.
struct Malformed {
  const char* name;
  ChunkWriter (*make)();
  bool loads;
};

// Leaves the node open, so each caller either closes it or nests more inside.
ChunkWriter Cube() {
  ChunkWriter w;
  w.Node("m").Begin("MESH").Int(-1);
  w.Vertices({0, 0, 0, 1, 0, 0, 0, 1, 0}).Triangles(-1, {0, 1, 2});
  return w.End();
}

const Malformed kMalformed[] = {
    {"header only", [] { return ChunkWriter(); }, false},
    {"garbage",
     [] {
       ChunkWriter w;
       // Two hundred numbers with no header or tags, only noise.
       for (int i = 0; i < 200; ++i) w.Int(i * 7919);
       return w;
     },
     false},
    {"first node longer than the file",
     [] {
       ChunkWriter w = Cube();
       w.End();
       // Byte 16 holds the first node's length; 100000 runs far past the end of the file.
       w.PatchInt(16, 100000);
       return w;
     },
     false},
    {"first node with a negative length",
     [] {
       ChunkWriter w = Cube();
       w.End();
       w.PatchInt(16, -5);
       return w;
     },
     false},
    {"first node is a bone",
     [] {
       ChunkWriter w;
       // A bone as the first node gives null: the result has to start from a mesh node.
       w.Node("b").Begin("BONE").Int(0).Float(1).End().End();
       return w;
     },
     false},
    {"mesh outside any node",
     [] {
       ChunkWriter w;
       w.Begin("MESH").Int(-1).Vertices({0, 0, 0}).Triangles(-1, {0, 0, 0}).End();
       return w;
     },
     false},
    {"child node running past its parent",
     [] {
       ChunkWriter w = Cube();
       w.Node("child");
       // LastOpen gives the offset of the length just opened; it is patched after closing so the
       // child claims 1 MiB inside a parent that is much smaller.
       const size_t at = w.LastOpen();
       w.Begin("MESH").Int(-1).End().End().End();
       w.PatchInt(at, 1 << 20);
       return w;
     },
     true},
    {"tris and vrts before any mesh, bone and keys without one",
     [] {
       ChunkWriter w;
       // These chunks come before any node or mesh and have nothing to attach to.
       w.Vertices({0, 0, 0}).Triangles(-1, {0, 0, 0});
       w.Begin("BONE").Int(0).Float(1).End().Begin("KEYS").Int(0).Int(0).End();
       w.Node("m").Begin("MESH").Int(-1).End();
       w.Begin("BONE").Int(0).Float(1).End().Begin("KEYS").Int(1).Int(0).Floats({1, 1, 1}).End();
       w.End();
       return w;
     },
     true},
    {"brush and texture ids outside their tables",
     [] {
       ChunkWriter w;
       // Twelve texture slots with ids such as -3 and 997, and no TEXS table; the mesh brush 77
       // and the triangles' brush -9 name no entries either.
       w.Begin("BRUS").Int(12).Str("b").Floats({1, 1, 1, 1, 0}).Ints({0, 0});
       for (int i = 0; i < 12; ++i) w.Int(i * 1000 - 3);
       w.End();
       w.Node("m").Begin("MESH").Int(77);
       w.Vertices({0, 0, 0, 1, 0, 0, 0, 1, 0}).Triangles(-9, {0, 1, 2}).End().End();
       return w;
     },
     true},
    {"negative and huge frame counts",
     [] {
       ChunkWriter w = Cube();
       // Both counts go to the same file: first -4 frames, then two billion.
       w.Anim(-4).Anim(2000000000);
       w.Node("b").Begin("BONE").Int(0).Float(1).End().End().End();
       return w;
     },
     true},
    {"counts in vrts beyond the file",
     [] {
       ChunkWriter w;
       // The VRTS header asks for 2^30 coordinate sets of 2^30 components over six floats.
       w.Node("m").Begin("MESH").Int(-1).Begin("VRTS").Ints({3, 1 << 30, 1 << 30});
       w.Floats({0, 0, 0, 0, 0, 0}).End().End().End();
       return w;
     },
     true},
    {"second top-level node",
     [] {
       ChunkWriter w = Cube();
       w.End();
       w.Node("second").Begin("MESH").Int(-1).End().End();
       return w;
     },
     true},
    {"nesting deeper than the level stack",
     [] {
       ChunkWriter w;
       // The same 120-deep nesting as DeepNestingStopsAtTheLevelStack, here checked only for
       // loading and cleanup.
       w.Node("n0").Begin("MESH").Int(-1).End();
       for (int i = 1; i < 120; ++i) w.Node("n" + std::to_string(i)).Anim(0);
       for (int i = 0; i < 120; ++i) w.End();
       return w;
     },
     true},
    {"strings and entries cut by the end",
     [] {
       ChunkWriter w;
       // The TEXS chunk ends inside its first entry.
       w.Begin("TEXS").Tag("abcd");
       return w;
     },
     false},
};

TEST(ChunkModelTest, MalformedFilesGiveNullOrAPartialModelAndLeaveNothingBehind) {
  for (const Malformed& c : kMalformed) {
    SCOPED_TRACE(c.name);
    // The counts taken before the load must match after the free, so any entity a failed load
    // leaves behind shows up.
    const int before = Entity::entity_list.size();
    const int roots = Global::root_ent->CountChildren();
    Mesh* mesh = Load(c.make(), "malformed.cmf");
    EXPECT_EQ(mesh != nullptr, c.loads);
    if (mesh) {
      // Animating the partial model runs whatever bones and keys survived before the free.
      Animation::AnimateMesh(mesh, 1.5f, 0, mesh->anim_seqs_last[0]);
      mesh->FreeEntity();
    }
    EXPECT_EQ(Entity::entity_list.size(), before);
    EXPECT_EQ(Global::root_ent->CountChildren(), roots);
  }
}

// A count its own chunk cannot hold would swallow the rest of the file: the chunk is dropped
// and the chunks after it load. Some counts are such that their product with the element size
// wraps to a few bytes where size_t has 32 bits.
TEST(ChunkModelTest, CountsBeyondTheirChunkDropOnlyThatChunk) {
  struct Case {
    const char* name;
    // before_root adds chunks ahead of the root node; in_root_mesh adds them inside the root's
    // MESH chunk.
    void (*before_root)(ChunkWriter&);
    void (*in_root_mesh)(ChunkWriter&);
  };
  const auto nothing = [](ChunkWriter&) {};
  const Case cases[] = {
      {"texture slots of a brush",
       [](ChunkWriter& w) {
         w.Begin("BRUS").Int(0x7fffffff).Str("b").Floats({1, 1, 1, 1, 0}).Ints({0, 0, 5});
         w.End();
       },
       nothing},
      {"texture coordinate sets of a vertex", nothing,
       [](ChunkWriter& w) {
         w.Begin("VRTS").Ints({0, 0x7fffffff, 2}).Floats({1, 2, 3}).End();
       }},
      {"texture coordinate components of a set", nothing,
       [](ChunkWriter& w) {
         w.Begin("VRTS").Ints({0, 1, 0x7fffffff}).Floats({1, 2, 3}).End();
       }},
      {"texture slots wrapping to 4 bytes",
       [](ChunkWriter& w) {
         // With a 32-bit size_t, 0x40000001 slots times 4 bytes is 0x100000004, which wraps to 4.
         w.Begin("BRUS").Int(0x40000001).Str("b").Floats({1, 1, 1, 1, 0}).Ints({0, 0, 5});
         w.End();
       },
       nothing},
      {"coordinate bytes wrapping to 8", nothing,
       [](ChunkWriter& w) {
         // 0x15555556 sets times 3 components times 4 bytes is 0x100000008, which wraps to 8.
         w.Begin("VRTS").Ints({0, 0x15555556, 3}).Floats({1, 2, 3}).End();
       }},
      {"coordinate bytes wrapping to 0", nothing,
       [](ChunkWriter& w) {
         // 0x40000000 times 1 times 4 is exactly 2^32, which wraps to 0.
         w.Begin("VRTS").Ints({0, 0x40000000, 1}).Floats({1, 2, 3}).End();
       }},
      {"key frames wrapping to 4 bytes", nothing, [](ChunkWriter& w) { w.Anim(0x40000001); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChunkWriter w;
    c.before_root(w);
    w.Node("root").Begin("MESH").Int(-1);
    c.in_root_mesh(w);
    w.End();
    w.Node("after").Begin("MESH").Int(-1);
    w.Vertices({0, 0, 0, 1, 0, 0, 0, 1, 0}).Triangles(-1, {0, 1, 2}).End().End();
    w.End();
    Mesh* mesh = Load(w, "bad_count.cmf");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->name, "root");
    // The dropped Anim chunk leaves the root without animation.
    EXPECT_EQ(mesh->anim, 0);
    ASSERT_EQ(mesh->CountChildren(), 1);
    auto* after = dynamic_cast<Mesh*>(mesh->GetChild(1));
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->name, "after");
    ASSERT_EQ(after->CountSurfaces(), 1);
    EXPECT_EQ(after->GetSurface(1)->no_verts, 3);
    EXPECT_EQ(after->GetSurface(1)->no_tris, 1);
    mesh->FreeEntity();
  }
}

// A small file of bare bones under a long animation: the bones' key lists together stay
// within one key frame per byte of the file (beyond a small floor), and the skeleton is whole.
TEST(ChunkModelTest, KeyStorageStaysInProportionToTheFile) {
  // Full key lists for every bone would be 5856 × 2864 = 16,771,584 frames, far more than a file
  // of a few tens of kilobytes.
  constexpr int kFrames = 5856, kBones = 2864;
  ChunkWriter w;
  w.Node("root").Begin("MESH").Int(-1);
  w.Vertices({0, 0, 0, 1, 0, 0, 0, 1, 0}).Triangles(-1, {0, 1, 2}).End();
  w.Anim(kFrames).Node("bones");
  // All the bare BONE chunks sit in the one node "bones", and each still makes a bone.
  for (int i = 0; i < kBones; ++i) w.Begin("BONE").End();
  // Keys for the last bone; they also make the file long enough to hold a key per frame.
  w.Begin("KEYS").Int(1);
  // Forty position keys at frames 0 to 39, 16 bytes each.
  for (int f = 0; f < 40; ++f) w.Int(f).Floats({1, 2, 3});
  w.End().End().End();
  const size_t file_size = w.Bytes().size();
  Mesh* mesh = Load(w, "bare_bones.cmf");
  ASSERT_NE(mesh, nullptr);
  ASSERT_EQ(mesh->bones.size(), static_cast<size_t>(kBones));
  size_t key_frames = 0;
  for (Bone* b : mesh->bones) {
    ASSERT_NE(b, nullptr);
    key_frames += b->keys->flags.size();
    EXPECT_EQ(b->keys->flags.size(), static_cast<size_t>(b->keys->frames) + 1);
  }
  // The budget is the larger of 65536 and the file size, plus one frame-0 entry per bone.
  EXPECT_LE(key_frames, std::max<size_t>(65536, file_size) + kBones);
  // At least 4 bytes per frame, 23424 bytes, so the file could hold one key per frame.
  ASSERT_GE(file_size, 4u * kFrames);
  // The last bone, past the budget, still takes its key at frame 0.
  EXPECT_EQ(mesh->bones.back()->keys->flags[0], 1);
  EXPECT_GE(mesh->bones.front()->keys->frames, kFrames);
  // Animating to the last frame must cope with bones whose key lists were cut short.
  Animation::AnimateMesh(mesh, 100, 0, kFrames);
  mesh->FreeEntity();
}

TEST(ChunkModelTest, DeepNestingStopsAtTheLevelStack) {
  ChunkWriter w;
  w.Node("n0").Begin("MESH").Int(-1).End();
  for (int i = 1; i < 120; ++i) w.Node("n" + std::to_string(i)).Anim(0);
  for (int i = 0; i < 120; ++i) w.End();
  Mesh* mesh = Load(w, "deep.cmf");
  ASSERT_NE(mesh, nullptr);
  int depth = 0;
  // Follows the first child from the mesh down: 120 nodes were written, but the chain is 99 levels
  // deep.
  for (Entity* e = mesh; e->CountChildren() > 0; e = e->GetChild(1)) ++depth;
  EXPECT_EQ(depth, 99);
  mesh->FreeEntity();
}

TEST(ChunkModelTest, MissingFileGivesNull) {
  EXPECT_EQ(LoadChunkModel("no/such/model.cmf"), nullptr);
}

TEST(ChunkModelTest, TagHelpers) {
  // Tags match case by case: "NODe" is not a tag.
  EXPECT_EQ(ModelIsChunkTag("PHYS"), 1);
  EXPECT_EQ(ModelIsChunkTag("NODe"), 0);
  EXPECT_EQ(ModelChunkId("TEXS"), 1);
  EXPECT_EQ(ModelChunkId("KEYS"), 9);
  // PHYS is a known tag but has no chunk id.
  EXPECT_EQ(ModelChunkId("PHYS"), 0);
}

}  // namespace

namespace {

// Inputs the fuzzer found that once crashed or hung the reader.
TEST(ChunkModelTest, FuzzerFindingsLoadCleanly) {
  const std::filesystem::path dir =
      std::filesystem::path(SCENE3D_TESTS_DIR) / "engine/loading/fixtures";
  // Runs the check on each fixture file in the directory and returns how many it saw.
  const int seen = testsupport::ForEachFixture(dir, "", [](const auto& file) {
    SCOPED_TRACE(file.filename().string());
    const int before = Entity::entity_list.size();
    // A null result is accepted; any mesh that loads goes through all three animation calls before
    // it is freed.
    if (Mesh* mesh = LoadChunkModel(file.string())) {
      Animation::AnimateMesh(mesh, 1, 0, mesh->anim_seqs_last[0]);
      Animation::AnimateMesh2(mesh, 0.5f, 0, mesh->anim_seqs_last[0]);
      Animation::AnimateMesh3(mesh);
      mesh->FreeEntity();
    }
    EXPECT_EQ(Entity::entity_list.size(), before);
  });
  // An empty or missing fixture directory would otherwise pass with nothing checked.
  EXPECT_GT(seen, 0);
}

}  // namespace
