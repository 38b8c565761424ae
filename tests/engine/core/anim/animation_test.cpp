#include "engine/core/anim/animation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/anim/bone.h"
#include "engine/core/global.h"
#include "engine/core/mesh.h"
#include "tests/support/engine_helpers.h"

namespace {

const float kHalf = std::sqrt(0.5f);

using testsupport::ExpectMatrixNear;

// A mesh of one surface with the given vertices and bones at the origin whose keys cover
// frames 0..frames; the rest pose is the identity.
struct Rig {
  Mesh* mesh;
  std::vector<Bone*> bones;

  Rig(int bone_count, int frames, const std::vector<float>& xyz = {1, 2, 3}) {
    mesh = Mesh::CreateMesh();
    Surface* s = mesh->CreateSurface();
    for (size_t i = 0; i + 2 < xyz.size(); i += 3) s->AddVertex(xyz[i], xyz[i + 1], xyz[i + 2]);
    mesh->anim_seqs_last[0] = frames;
    for (int i = 0; i < bone_count; ++i) {
      Bone* b = mesh->CreateBone(mesh);
      b->keys->Resize(frames);
      b->n_qw = 1;
      bones.push_back(b);
    }
  }
  ~Rig() { mesh->FreeEntity(); }

  Surface& Partner() { return *mesh->anim_surf_list.at(0); }
  void Position(int bone, int frame, float x, float y, float z) {
    AnimationKeys& k = *bones[bone]->keys;
    k.flags[frame] |= 1;
    k.px[frame] = x, k.py[frame] = y, k.pz[frame] = z;
    k.Touch();
  }
  void Rotation(int bone, int frame, float w, float x, float y, float z) {
    AnimationKeys& k = *bones[bone]->keys;
    k.flags[frame] |= 4;
    k.qw[frame] = w, k.qx[frame] = x, k.qy[frame] = y, k.qz[frame] = z;
    k.Touch();
  }
  void Weigh(int vertex, std::vector<std::pair<int, float>> slots) {
    Surface& p = Partner();
    std::vector<int32_t>* nos[4] = {&p.vert_bone1_no, &p.vert_bone2_no, &p.vert_bone3_no,
                                    &p.vert_bone4_no};
    std::vector<float>* ws[4] = {&p.vert_weight1, &p.vert_weight2, &p.vert_weight3,
                                 &p.vert_weight4};
    for (size_t i = 0; i < slots.size(); ++i) {
      (*nos[i])[vertex] = slots[i].first;
      (*ws[i])[vertex] = slots[i].second;
    }
  }
};

TEST(AnimationTest, KeysInterpolateAndTheTimeIsClampedToTheRange) {
  Rig rig(1, 10);
  rig.Position(0, 0, 0, 0, 0);
  rig.Position(0, 10, 10, 4, -2);
  rig.Rotation(0, 0, 1, 0, 0, 0);
  rig.Rotation(0, 10, kHalf, 0, kHalf, 0);  // a quarter turn about y
  Bone& b = *rig.bones[0];

  Animation::AnimateMesh(rig.mesh, 5, 0, 10);
  EXPECT_FLOAT_EQ(b.kx, 5);
  EXPECT_FLOAT_EQ(b.ky, 2);
  EXPECT_FLOAT_EQ(b.kz, -1);
  EXPECT_FLOAT_EQ(b.pz, 1);  // the entity's own z is the API's
  EXPECT_NEAR(b.kqw, std::cos(M_PI / 8), 1e-5);
  EXPECT_NEAR(b.kqy, std::sin(M_PI / 8), 1e-5);
  EXPECT_EQ(rig.mesh->anim_render, 1);

  Animation::AnimateMesh(rig.mesh, 12, 0, 10);
  EXPECT_FLOAT_EQ(b.kx, 10);
  EXPECT_NEAR(b.kqy, kHalf, 1e-6);
  // The pose matrix is the key rotation with the key position as its translation.
  Matrix expected;
  Quaternion::QuatToMat(kHalf, 0, kHalf, 0, expected);
  expected.grid[3][0] = 10, expected.grid[3][1] = 4, expected.grid[3][2] = -2;
  ExpectMatrixNear(b.mat2, expected);
  ExpectMatrixNear(b.tform_mat, expected);
}

TEST(AnimationTest, KeySearchStaysWithinTheRangeAndHoldsItsEndKeys) {
  Rig rig(1, 10);
  rig.Position(0, 2, 0, 0, 0);
  rig.Position(0, 8, 6, 0, 0);
  Animation::AnimateMesh(rig.mesh, 5, 0, 10);
  EXPECT_FLOAT_EQ(rig.bones[0]->kx, 3);
  // Past the last key the pose holds it; before the first key, that one.
  Animation::AnimateMesh(rig.mesh, 9, 0, 10);
  EXPECT_FLOAT_EQ(rig.bones[0]->kx, 6);
  Animation::AnimateMesh(rig.mesh, 1, 0, 10);
  EXPECT_FLOAT_EQ(rig.bones[0]->kx, 0);
  // A range that holds one key uses it alone; one that holds none falls back to the rest.
  Animation::AnimateMesh(rig.mesh, 3, 0, 4);
  EXPECT_FLOAT_EQ(rig.bones[0]->kx, 0);
  rig.bones[0]->n_px = 7;
  Animation::AnimateMesh(rig.mesh, 4, 3, 7);
  EXPECT_FLOAT_EQ(rig.bones[0]->kx, 7);
}

// Keys of one bone: at each frame a position x and a turn about y in degrees.
struct KeyedFrame {
  int frame;
  float x, yaw;
};

// The yaw of a key rotation about y, as the keys store it.
float KeyYaw(float qw, float qy) {
  if (qw < 0) qw = -qw, qy = -qy;
  return static_cast<float>(2 * std::atan2(qy, qw) * 180 / M_PI);
}

// The keys of first..last on either side of time t: the last at or before it and the first at
// or after it, either one standing for both when the other is missing.
std::pair<KeyedFrame, KeyedFrame> KeysAroundTime(const std::vector<KeyedFrame>& keys, float t,
                                                 int first, int last) {
  const KeyedFrame* before = nullptr;
  const KeyedFrame* after = nullptr;
  for (const KeyedFrame& k : keys) {
    if (k.frame < first || k.frame > last) continue;
    if (k.frame <= t) before = &k;
    if (k.frame >= t && !after) after = &k;
  }
  if (!before) before = after;
  if (!after) after = before;
  return {*before, *after};
}

// However a sequence is played, its pose lies between the two keys around the time shown:
// before the first key and after the last one it holds that key, never a pose beyond it.
TEST(AnimationTest, PosesStayBetweenTheKeysAroundTheTime) {
  const struct {
    const char* name;
    std::vector<KeyedFrame> keys;
    int first, last;  // the sequence played, of the whole 0..10
  } cases[] = {
      {"keys inside", {{2, 0, 0}, {6, 6, 40}}, 0, 10},
      {"three keys inside", {{2, 0, 0}, {5, 9, 40}, {8, 3, 10}}, 0, 10},
      {"first key at frame 1", {{1, -2, 10}, {3, 4, 70}}, 0, 3},
      {"a key at one end", {{0, 1, 0}, {6, 5, 60}}, 0, 10},
      {"keys at both ends", {{0, 1, 0}, {10, 5, 60}}, 0, 10},
      {"a single key", {{4, 3, 30}}, 0, 10},
      {"an extracted sequence", {{1, 0, 0}, {5, 8, 50}, {9, 2, 20}, {10, 0, 0}}, 3, 8},
  };
  const struct {
    const char* name;
    int mode;  // 0: SetAnimTime at times from -2 on
    float speed;
  } plays[] = {
      {"SetAnimTime", 0, 0.35f}, {"loop", 1, 0.7f}, {"ping-pong", 2, 0.7f}, {"one-shot", 3, 0.35f}};
  Global::anim_speed = 1;
  for (const auto& c : cases) {
    for (const auto& play : plays) {
      SCOPED_TRACE(std::string(c.name) + ", " + play.name);
      Rig rig(1, 10);
      for (const KeyedFrame& k : c.keys) {
        rig.Position(0, k.frame, k.x, 0, 0);
        const float half = static_cast<float>(k.yaw * M_PI / 360);
        rig.Rotation(0, k.frame, std::cos(half), 0, std::sin(half), 0);
      }
      const int seq = rig.mesh->ExtractAnimSeq(c.first, c.last);
      if (play.mode != 0) rig.mesh->Animate(play.mode, play.speed, seq);
      const Bone& b = *rig.bones[0];
      std::string outside;  // the first pose beyond its keys
      for (int i = 0; i < 60 && outside.empty(); ++i) {
        float t = 0;  // the frame posed
        if (play.mode == 0) {
          rig.mesh->SetAnimTime(-2 + play.speed * static_cast<float>(i), seq);
          t = rig.mesh->anim_time;
        } else {
          t = rig.mesh->anim_time;
          Global::StepEntityAnim(rig.mesh);
        }
        const auto [k0, k1] = KeysAroundTime(c.keys, t, c.first, c.last);
        const float yaw = KeyYaw(b.kqw, b.kqy);
        const auto within = [](float v, float lo, float hi, float tol) {
          return v >= std::min(lo, hi) - tol && v <= std::max(lo, hi) + tol;
        };
        if (!within(b.kx, k0.x, k1.x, 1e-4f) || !within(yaw, k0.yaw, k1.yaw, 1e-3f)) {
          outside = "at " + std::to_string(t) + ": x " + std::to_string(b.kx) + ", yaw " +
                    std::to_string(yaw);
        }
      }
      EXPECT_EQ(outside, "");
    }
  }
}

// A transition into a sequence whose start frame holds no key ends at the pose that frame
// plays, not at the rest pose: the first frame, or the last for a mesh playing backwards.
TEST(AnimationTest, TransitionsEndAtThePoseTheStartFramePlays) {
  Rig rig(1, 10);
  rig.Position(0, 3, 4, 0, 0);
  rig.Rotation(0, 3, kHalf, 0, kHalf, 0);
  rig.Position(0, 8, 9, 0, 0);
  Animation::AnimateMesh2(rig.mesh, 1, 0, 10);
  const Bone& b = *rig.bones[0];
  EXPECT_FLOAT_EQ(b.px, 4);
  Animation::AnimateMesh(rig.mesh, 0, 0, 10);
  EXPECT_FLOAT_EQ(b.kx, 4);
  EXPECT_NEAR(KeyYaw(b.kqw, b.kqy), 90, 1e-3);
  rig.mesh->anim_speed = -1;
  Animation::AnimateMesh2(rig.mesh, 1, 0, 10);
  EXPECT_FLOAT_EQ(b.px, 9);
}

TEST(AnimationTest, ABoneWithoutRotationKeysTakesItsRestRotation) {
  Rig rig(1, 4);
  rig.Position(0, 0, 1, 1, 1);
  Bone& b = *rig.bones[0];
  b.n_qw = kHalf, b.n_qx = kHalf, b.n_qy = 0, b.n_qz = 0;
  Animation::AnimateMesh(rig.mesh, 2, 0, 4);
  EXPECT_FLOAT_EQ(b.kx, 1);
  EXPECT_FLOAT_EQ(b.kqw, kHalf);
  EXPECT_FLOAT_EQ(b.kqx, kHalf);
  Matrix rest;
  Quaternion::QuatToMat(kHalf, kHalf, 0, 0, rest);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(b.rotmat.grid[i][j], rest.grid[i][j], 1e-6);
  }
}

TEST(AnimationTest, KeysBeyondTheKeyListsCountAsNoKey) {
  Rig rig(1, 3);
  rig.Position(0, 3, 5, 0, 0);
  // The sequence runs past the lists; the lookup stays within them.
  Animation::AnimateMesh(rig.mesh, 50, 0, 100);
  EXPECT_FLOAT_EQ(rig.bones[0]->kx, 5);
  // A key written later is found: the key index follows the lists.
  rig.Position(0, 1, 1, 0, 0);
  Animation::AnimateMesh(rig.mesh, 1, 0, 3);
  EXPECT_FLOAT_EQ(rig.bones[0]->kx, 1);
}

TEST(AnimationTest, SkinningSumsWeightedBoneTransformsAndSkipsWhatNamesNoBone) {
  Rig rig(5, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 1, 1});
  for (int b = 0; b < 5; ++b) rig.Position(b, 0, float(b + 1), 0, 0);  // bone k moves x by k
  rig.Weigh(0, {{3, 0.75f}, {5, 0.25f}});
  rig.Weigh(2, {{9, 0.5f}, {2, 0.5f}});  // 9 is no bone of the mesh
  rig.Weigh(3, {{0, 1.0f}, {2, 1.0f}});  // an empty first slot: left alone
  Animation::AnimateMesh(rig.mesh, 0, 0, 1);
  const Surface& p = rig.Partner();
  EXPECT_FLOAT_EQ(p.vert_coords[0], 0.75f * (1 + 3) + 0.25f * (1 + 5));
  EXPECT_FLOAT_EQ(p.vert_coords[1], 2);
  EXPECT_FLOAT_EQ(p.vert_coords[3], 4);  // not weighted
  EXPECT_FLOAT_EQ(p.vert_coords[6], 0.5f * (7 + 2));
  EXPECT_FLOAT_EQ(p.vert_coords[9], 1);
  EXPECT_NE(p.reset_vbo & Surface::RESET_COORDS, 0);

  // A freed bone leaves a gap in bones that the posing and the skinning pass over.
  rig.bones[2]->FreeEntity();
  ASSERT_EQ(rig.mesh->bones[2], nullptr);
  Animation::AnimateMesh(rig.mesh, 0, 0, 1);
  EXPECT_FLOAT_EQ(p.vert_coords[0], 0.25f * (1 + 5));
  rig.bones.erase(rig.bones.begin() + 2);
}

TEST(AnimationTest, BonesAtTheirRestPoseReproduceTheRestVertices) {
  Rig rig(2, 0, {1, 2, 3, -4, 5, 6});
  Bone& parent = *rig.bones[0];
  Bone& child = *rig.bones[1];
  child.AddParent(&parent);
  // Rest matrices: parent turned a quarter about z at (1, 0, 0), child 2 further along y.
  Quaternion::QuatToMat(kHalf, 0, 0, kHalf, parent.mat);
  parent.mat.grid[3][0] = 1;
  Matrix local;
  local.grid[3][1] = 2;
  child.mat = local;
  child.mat.Multiply2(parent.mat);
  parent.mat.GetInverse(parent.inv_mat);
  child.mat.GetInverse(child.inv_mat);
  rig.Position(0, 0, 1, 0, 0);
  rig.Rotation(0, 0, kHalf, 0, 0, kHalf);
  rig.Position(1, 0, 0, 2, 0);
  rig.Rotation(1, 0, 1, 0, 0, 0);
  rig.Weigh(0, {{1, 0.5f}, {2, 0.5f}});
  rig.Weigh(1, {{2, 1.0f}});
  Animation::AnimateMesh(rig.mesh, 0, 0, 0);
  ExpectMatrixNear(child.tform_mat, Matrix());
  const Surface& p = rig.Partner();
  for (int i = 0; i < 6; ++i)
    EXPECT_NEAR(p.vert_coords[i], rig.mesh->GetSurface(1)->vert_coords[i], 1e-5);
}

// A mesh with vertex animation: one vertex stored at three frame times.
struct VertexRig {
  Mesh* mesh = Mesh::CreateMesh();
  VertexRig(std::vector<float> times = {0, 1, 2}) {
    Surface* s = mesh->CreateSurface();
    s->AddVertex(0, 0, 0);
    s->vert_coords = {0, 0, 0, 2, 0, 0, 4, 10, 0};
    auto p = std::make_unique<Surface>();
    p->no_verts = 1;
    p->vert_coords = {0, 0, 0};
    p->vert_weight4 = times;
    mesh->anim_surf_list.push_back(std::move(p));
    mesh->anim = 2;
    mesh->anim_seqs_last[0] = 2;
  }
  ~VertexRig() { mesh->FreeEntity(); }
  float X() const { return mesh->anim_surf_list.at(0)->vert_coords[0]; }
  float Y() const { return mesh->anim_surf_list.at(0)->vert_coords[1]; }
};

TEST(AnimationTest, VertexAnimationBlendsTheStoredFramesAroundTheTime) {
  VertexRig rig;
  const struct {
    float t, x, y;
  } cases[] = {{1.5f, 3, 5}, {0, 0, 0}, {-1, 0, 0}, {7, 4, 10}, {0.25f, 0.5f, 0}, {2, 4, 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.t);
    Animation::AnimateMesh(rig.mesh, c.t, 0, 2);
    EXPECT_FLOAT_EQ(rig.X(), c.x);
    EXPECT_FLOAT_EQ(rig.Y(), c.y);
  }
}

TEST(AnimationTest, TransitionsBlendTowardTheFirstFrame) {
  Rig rig(1, 10);
  rig.Position(0, 4, 8, 0, 0);
  rig.Rotation(0, 4, 0, 0, 1, 0);
  Animation::AnimateMesh(rig.mesh, 0, 0, 3);  // no keys there: the rest pose
  Bone& b = *rig.bones[0];
  Animation::AnimateMesh2(rig.mesh, 0.5f, 4, 10);
  EXPECT_FLOAT_EQ(b.px, 4);
  EXPECT_FLOAT_EQ(b.kx, 0);  // the pose the transition started from is kept
  Animation::AnimateMesh2(rig.mesh, 1, 4, 10);
  Matrix expected;
  Quaternion::QuatToMat(0, 0, 1, 0, expected);
  expected.grid[3][0] = 8;
  ExpectMatrixNear(b.mat2, expected);

  // Vertex animation moves by 1 / anim_trans of the way; with no frames left it jumps.
  VertexRig v;
  v.mesh->anim_trans = 4;
  Animation::AnimateMesh2(v.mesh, 0, 2, 2);
  EXPECT_FLOAT_EQ(v.X(), 1);
  v.mesh->anim_trans = 0;
  Animation::AnimateMesh2(v.mesh, 0, 2, 2);
  EXPECT_FLOAT_EQ(v.X(), 4);
}

TEST(AnimationTest, PoseFromTheBonesOwnTransforms) {
  Rig rig(1, 0, {1, 0, 0});
  rig.Weigh(0, {{1, 1.0f}});
  Bone& b = *rig.bones[0];
  b.RotateEntity(0, 90, 0);
  b.px = 1, b.py = 2, b.pz = 3;
  Animation::AnimateMesh3(rig.mesh);
  EXPECT_FLOAT_EQ(b.kx, 1);
  EXPECT_FLOAT_EQ(b.kz, -3);
  Matrix expected = b.rotmat;
  expected.grid[3][0] = 1, expected.grid[3][1] = 2, expected.grid[3][2] = -3;
  ExpectMatrixNear(b.mat2, expected);
  // The key rotation taken from rotmat poses the same way: a transition that starts
  // there and has not moved yet leaves the pose unchanged.
  rig.mesh->bones[0]->keys->flags.assign(1, 0);
  rig.mesh->bones[0]->keys->Touch();
  b.n_px = 1, b.n_py = 2, b.n_pz = -3;
  b.n_qw = b.kqw, b.n_qx = b.kqx, b.n_qy = b.kqy, b.n_qz = b.kqz;
  Animation::AnimateMesh2(rig.mesh, 0, 0, 0);
  ExpectMatrixNear(b.mat2, expected);
}

TEST(AnimationTest, SurfaceSwappingShowsStoredFramesAndKeepsThemIntact) {
  VertexRig source;
  Mesh* repeat = source.mesh->RepeatMesh();
  ASSERT_EQ(repeat->anim, 64);
  ASSERT_EQ(source.mesh->anim, 64);
  // The drawn group, then frames 0, 1 and 2; no surface is stored twice.
  ASSERT_EQ(repeat->anim_surf_list.size(), 4);
  std::set<Surface*> distinct;
  for (Surface* s : repeat->anim_surf_list) distinct.insert(s);
  EXPECT_EQ(distinct.size(), 4u);
  auto shown = [&] { return repeat->anim_surf_list.at(0)->vert_coords[0]; };
  Animation::AnimateMesh(repeat, 2, 0, 2);
  EXPECT_FLOAT_EQ(shown(), 4);
  Animation::AnimateMesh(repeat, 0, 0, 2);
  EXPECT_FLOAT_EQ(shown(), 0);
  Animation::AnimateMesh(repeat, 1.9f, 0, 2);
  EXPECT_FLOAT_EQ(shown(), 2);
  // Frames outside the stored groups change nothing.
  Animation::AnimateMesh(repeat, 3, 0, 2);
  Animation::AnimateMesh(repeat, -1, 0, 2);
  EXPECT_FLOAT_EQ(shown(), 2);
  EXPECT_FLOAT_EQ(repeat->anim_surf_list.at(1)->vert_coords[0], 0);
  repeat->FreeEntity();
}

TEST(AnimationTest, OperationsOutsideTheirKindChangeNothing) {
  Mesh* plain = Mesh::CreateMesh();
  Animation::AnimateMesh(plain, 1, 0, 1);
  Animation::AnimateMesh2(plain, 1, 0, 1);
  Animation::AnimateMesh3(plain);
  EXPECT_EQ(plain->anim_render, 0);
  Animation::AnimateMesh(nullptr, 1, 0, 1);
  plain->FreeEntity();
}

TEST(BoneTest, CreateBoneAnimatesTheMeshAndGivesKeysForEveryFrame) {
  Mesh* mesh = Mesh::CreateCube();
  mesh->CreateSurface()->AddVertex(0, 0, 0);
  ASSERT_EQ(mesh->anim, 0);
  Bone* b = mesh->CreateBone(mesh);
  EXPECT_EQ(mesh->anim, 1);
  EXPECT_EQ(mesh->anim_surf_list.size(), 2);
  ASSERT_EQ(b->keys->flags.size(), 1u);
  b->px = 3;
  mesh->SetAnimKey(0, 1, 0, 0);
  EXPECT_EQ(b->keys->flags[0], 1);
  b->px = 0;
  Animation::AnimateMesh(mesh, 0, 0, 0);
  EXPECT_FLOAT_EQ(b->px, 3);
  // A bone made on a mesh that already animates adds no partners.
  mesh->CreateBone(mesh);
  EXPECT_EQ(mesh->anim_surf_list.size(), 2);
  mesh->FreeEntity();
}

TEST(BoneTest, CopiesHaveTheirOwnKeysAndCopyTheirChildrenInOrder) {
  Mesh* mesh = Mesh::CreateMesh();
  Bone* top = mesh->CreateBone(mesh);
  Bone* a = mesh->CreateBone(top);
  Bone* c = mesh->CreateBone(top);
  a->name = "a", c->name = "c";
  a->mat.grid[3][0] = 5;
  top->keys->Resize(3);
  top->keys->px[2] = 1;
  Mesh* holder = Mesh::CreateMesh();
  holder->mat.grid[3][1] = 10;
  Bone* copy = top->CopyEntity(holder);
  ASSERT_EQ(copy->CountChildren(), 2);
  EXPECT_EQ(copy->GetChild(1)->name, "a");
  EXPECT_EQ(copy->GetChild(2)->name, "c");
  EXPECT_FLOAT_EQ(copy->GetChild(1)->mat.grid[3][0], 5);
  EXPECT_FLOAT_EQ(copy->GetChild(1)->mat.grid[3][1], 0);
  EXPECT_FLOAT_EQ(copy->mat.grid[3][1], 10);
  copy->keys->px[2] = 9;
  EXPECT_FLOAT_EQ(top->keys->px[2], 1);
  holder->FreeEntity();
  mesh->FreeEntity();
}

TEST(BoneTest, ACopiedMeshPosesItsOwnBonesAndSurvivesTheSource) {
  Rig rig(1, 2, {1, 0, 0});
  rig.Position(0, 2, 0, 5, 0);
  rig.Weigh(0, {{1, 1.0f}});
  Mesh* copy = rig.mesh->CopyEntity();
  ASSERT_EQ(copy->bones.size(), 1u);
  EXPECT_NE(copy->bones[0], rig.bones[0]);
  // Freeing the copy's bone clears the copy's list, not the source's.
  copy->bones[0]->FreeEntity();
  EXPECT_EQ(copy->bones[0], nullptr);
  EXPECT_EQ(rig.mesh->bones[0], rig.bones[0]);
  Animation::AnimateMesh(copy, 2, 0, 2);
  EXPECT_FLOAT_EQ(copy->anim_surf_list.at(0)->vert_coords[1], 0);
  copy->FreeEntity();
}

}  // namespace
