// The reader and the playback on real model files.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/anim/animation.h"
#include "engine/core/anim/bone.h"
#include "engine/core/mesh.h"
#include "engine/loading/chunk_model.h"

namespace {

// Chunked models live in the chunked/ subfolder of SCENE3D_MODELS_DIR.
std::string Model(const char* name) { return std::string(SCENE3D_MODELS_DIR) + "/chunked/" + name; }

// Returns a copy of the posed surface's coordinates, so later poses do not change a saved one.
// at(0) throws if the mesh has no posed surface.
std::vector<float> Posed(const Mesh& m) { return m.anim_surf_list.at(0)->vert_coords; }

// Largest absolute difference over the shorter of the two vectors. Two empty vectors give 0.
float MaxDifference(const std::vector<float>& a, const std::vector<float>& b) {
  float d = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) d = std::max(d, std::fabs(a[i] - b[i]));
  return d;
}

TEST(RealModelsTest, CharacterLoadsItsBrushNodeTreeBonesWeightsAndKeys) {
  Mesh* mesh = LoadChunkModel(Model("character.cmf"));
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->name, "Player");
  ASSERT_EQ(mesh->CountSurfaces(), 1);
  // Surfaces are numbered from 1, so this is the only surface.
  const Surface* s = mesh->GetSurface(1);
  EXPECT_EQ(s->CountVertices(), 168);
  EXPECT_EQ(s->CountTriangles(), 84);
  EXPECT_EQ(s->brush.name, "Character");
  EXPECT_NEAR(s->brush.red, 0.8f, 1e-6);
  // Must run before the bounds fields are read. Only the z span is checked on z, not its position.
  mesh->GetBounds();
  EXPECT_NEAR(mesh->min_x, -4.2f, 1e-4);
  EXPECT_NEAR(mesh->max_x, 4.2f, 1e-4);
  EXPECT_NEAR(mesh->min_y, 0.0f, 1e-4);
  EXPECT_NEAR(mesh->max_y, 17.0f, 1e-4);
  EXPECT_NEAR(mesh->max_z - mesh->min_z, 4.6f, 1e-4);

  // The six children are the six bones below.
  EXPECT_EQ(mesh->CountAllChildren(), 6);
  ASSERT_EQ(mesh->bones.size(), 6u);
  // Expected bone names, in the order the bones are stored.
  const char* names[] = {"Body", "Head", "Arm_Left", "Arm_Right", "Leg_Right", "Leg_Left"};
  for (int i = 0; i < 6; ++i) {
    ASSERT_NE(mesh->bones[i], nullptr);
    EXPECT_EQ(mesh->bones[i]->name, names[i]);
    // Every bone carries 220 frames of keys, and each has rotation keys.
    EXPECT_EQ(mesh->bones[i]->keys->frames, 220);
    EXPECT_FALSE(mesh->bones[i]->keys->RotationFrames().empty());
  }
  // Body holds the other five.
  EXPECT_EQ(mesh->bones[0]->CountChildren(), 5);
  EXPECT_EQ(mesh->bones[1]->GetParent(), mesh->bones[0]);
  // The model loads as animated, with one sequence ending at frame 220.
  EXPECT_EQ(mesh->anim, 1);
  EXPECT_EQ(mesh->anim_seqs_last[0], 220);

  // Every vertex is weighted to some bone.
  const Surface* p = mesh->anim_surf_list.at(0);
  int weighted = 0;
  // A first bone number of 0 counts as unweighted, so all 168 vertices must name a bone.
  for (int i = 0; i < p->no_verts; ++i) weighted += p->vert_bone1_no[i] > 0 ? 1 : 0;
  EXPECT_EQ(weighted, 168);
  mesh->FreeEntity();
}

TEST(RealModelsTest, CharacterAnimatesAndReturnsToTheSamePose) {
  Mesh* mesh = LoadChunkModel(Model("character.cmf"));
  ASSERT_NE(mesh, nullptr);
  Animation::AnimateMesh(mesh, 1, 0, 220);
  const std::vector<float> first = Posed(*mesh);
  Animation::AnimateMesh(mesh, 121, 0, 220);  // mid-stride: the legs swing out
  const std::vector<float> later = Posed(*mesh);
  EXPECT_GT(MaxDifference(first, later), 1.0f);
  // Swinging limbs stay about the body: nothing is thrown far off.
  for (float c : later) EXPECT_LT(std::fabs(c), 20.0f);
  // Posing frame 1 again must give the same vertices within 1e-4. The pose depends only on the
  // frame, not on the pose before it.
  Animation::AnimateMesh(mesh, 1, 0, 220);
  EXPECT_LT(MaxDifference(first, Posed(*mesh)), 1e-4f);
  // Frame 1 is near the rest pose: the skinned vertices stay near the rest vertices.
  EXPECT_LT(MaxDifference(first, mesh->GetSurface(1)->vert_coords), 0.5f);
  mesh->FreeEntity();
}

TEST(RealModelsTest, CharacterCollapsesIntoOneStaticMesh) {
  // The static loader collapses the model: no animation flag, no child bones, and the single
  // surface keeps all 84 triangles.
  Entity* e = Mesh::LoadMesh(Model("character.cmf"));
  auto* mesh = dynamic_cast<Mesh*>(e);
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->anim, 0);
  EXPECT_EQ(mesh->CountChildren(), 0);
  EXPECT_EQ(mesh->CountSurfaces(), 1);
  EXPECT_EQ(mesh->GetSurface(1)->CountTriangles(), 84);
  mesh->FreeEntity();
}

TEST(RealModelsTest, WusonLoadsAsOneMeshWithoutBones) {
  Mesh* mesh = LoadChunkModel(Model("wuson.cmf"));
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->name, "ROOT");
  EXPECT_TRUE(mesh->bones.empty());
  EXPECT_EQ(mesh->CountChildren(), 0);
  ASSERT_EQ(mesh->CountSurfaces(), 1);
  EXPECT_EQ(mesh->GetSurface(1)->CountVertices(), 2117);
  EXPECT_EQ(mesh->GetSurface(1)->CountTriangles(), 3732);
  mesh->GetBounds();
  EXPECT_NEAR(mesh->max_x, 0.459976f, 1e-5);
  EXPECT_NEAR(mesh->max_y, 1.515251f, 1e-5);
  EXPECT_NEAR(mesh->max_z - mesh->min_z, 3.244484f, 1e-4);
  // Without bones, posing leaves the rest vertices.
  Animation::AnimateMesh(mesh, 10, 0, mesh->anim_seqs_last[0]);
  // Exact equality: with no bones, the posed copy is the rest copy unchanged.
  EXPECT_EQ(Posed(*mesh), mesh->GetSurface(1)->vert_coords);
  mesh->FreeEntity();

  auto* still = dynamic_cast<Mesh*>(Mesh::LoadMesh(Model("wuson.cmf")));
  ASSERT_NE(still, nullptr);
  EXPECT_EQ(still->anim, 0);
  EXPECT_EQ(still->GetSurface(1)->CountTriangles(), 3732);
  still->FreeEntity();
}

// Cut copies of the real file: each loads or gives null, never more.
TEST(RealModelsTest, TruncatedCharacterNeverReadsOutsideTheFile) {
  std::string path = Model("character.cmf");
  FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  // Reads at most 80000 bytes. The resize then keeps only what fread returned, so bytes.size() is
  // the real length when the file is shorter.
  std::vector<char> bytes(80000);
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
  std::fclose(f);
  const std::string cut = std::string(SCENE3D_TEST_OUTPUT_DIR) + "/character_cut.cmf";
  // Taken before the loop, so each cut is checked for leaving no entity behind.
  const int before = Entity::entity_list.size();
  // Cut lengths run from empty up to the whole file minus its last byte. Every one of them must be
  // refused.
  for (size_t keep : {size_t{0}, size_t{11}, size_t{70}, size_t{140}, size_t{5600}, size_t{7000},
                      size_t{20000}, bytes.size() - 1}) {
    SCOPED_TRACE(keep);
    FILE* out = std::fopen(cut.c_str(), "wb");
    // Writes only the first keep bytes over the previous cut file.
    std::fwrite(bytes.data(), 1, keep, out);
    std::fclose(out);
    // The top node no longer fits in the file: the structure is broken.
    EXPECT_EQ(LoadChunkModel(cut), nullptr);
    EXPECT_EQ(Entity::entity_list.size(), before);
  }
}

}  // namespace

namespace {

TEST(RealModelsTest, AnimationOfASecondFileBecomesANewSequence) {
  Mesh* mesh = LoadChunkModel(Model("character.cmf"));
  ASSERT_NE(mesh, nullptr);
  // The second load returns 1, the index of the new sequence.
  EXPECT_EQ(mesh->LoadAnimSeq(Model("character.cmf")), 1);
  // The added frames follow the first sequence: frames 220 to 440. The bone keys grow to 440 to
  // hold them.
  EXPECT_EQ(mesh->anim_seqs_first[1], 220);
  EXPECT_EQ(mesh->anim_seqs_last[1], 440);
  EXPECT_EQ(mesh->bones[0]->keys->frames, 440);
  // Frame 121 of the added sequence poses as frame 121 of the first.
  Animation::AnimateMesh(mesh, 121, 0, 220);
  const std::vector<float> first = Posed(*mesh);
  // Frame 220 + 121 = 341 inside the range 220 to 440 is the added copy of frame 121, so the poses
  // match within 1e-4.
  Animation::AnimateMesh(mesh, 220 + 121, 220, 440);
  EXPECT_LT(MaxDifference(first, Posed(*mesh)), 1e-4f);
  mesh->FreeEntity();
}

}  // namespace
