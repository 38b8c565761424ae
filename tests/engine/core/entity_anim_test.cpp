/*
 * Checks the frame arithmetic of animation. Global::StepEntityAnim moves anim_time by speed times
 * Global::anim_speed in each mode the tables name: loop, ping-pong, one-shot and stopped, forwards
 * and backwards, including transitions. The other checks cover UpdateWorld, which steps only
 * animated meshes, and Animate, ExtractAnimSeq, SetAnimTime, AddAnimSeq, SetAnimKey and
 * LoadAnimSeq. Sequence 0 spans the whole animation, and later sequences index anim_seqs_first and
 * anim_seqs_last. anim_time is a frame of the whole animation, while AnimTime() is measured from
 * the current sequence's first frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/anim/bone.h"
#include "engine/core/global.h"
#include "engine/core/mesh.h"
#include "engine/core/pivot.h"

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A mesh animated over frames 0..whole_last, with sequence 1 over seq_first..seq_last.
Mesh* AnimatedMesh(int whole_last, int seq_first = 0, int seq_last = 0) {
  Mesh* mesh = Mesh::CreateMesh();
  // A non-zero anim is what lets StepEntityAnim and UpdateWorld step the mesh.
  mesh->anim = 1;
  mesh->anim_seqs_last[0] = whole_last;
  // Frames given relative to sequence 0, which starts at 0, so the new sequence 1 spans seq_first
  // to seq_last exactly. With the defaults it is the single frame 0.
  mesh->ExtractAnimSeq(seq_first, seq_last, 0);
  return mesh;
}

// One row of the stepping table: the Animate arguments, the world speed, and the anim_time
// expected before each step.
struct StepCase {
  const char* name;
  int mode;
  float speed;
  float world_speed;
  int seq;
  int trans;
  std::vector<float> times;  // anim_time before each step: the time each step poses
};

// Every row uses frames 0 to 10, with sequence 1 at 5 to 8. "loop" reaches 9 and then 9 + 3 = 12,
// which wraps by the length 10 to 2. "one-shot" holds at 10 instead. "sequence loop" wraps 8 + 1
// to 6 within the three-frame sequence. A backward loop at sequence 1 wraps 5 - 1 to 7.
TEST(StepEntityAnimTest, Table) {
  const StepCase cases[] = {
      {"loop", 1, 3, 1, 0, 0, {0, 3, 6, 9, 2, 5}},
      {"loop with a step longer than the sequence", 1, 25, 1, 0, 0, {0, 5, 10, 5}},
      {"one-shot", 3, 4, 1, 0, 0, {0, 4, 8, 10, 10}},
      {"ping-pong", 2, 4, 1, 0, 0, {0, 4, 8, 4, 0, 0, 4}},
      {"speed factor", 1, 1, 2.5f, 0, 0, {0, 2.5f, 5, 7.5f, 10, 2.5f}},
      {"sequence loop", 1, 1, 1, 1, 0, {5, 6, 7, 8, 6}},
      {"transition of one step starts at the first frame", 1, 1, 1, 1, 1, {0, 6, 7}},
      {"stopped", 0, 1, 1, 0, 0, {0, 0}},
      // A negative speed plays backwards from the last frame.
      {"loop backwards", 1, -1, 1, 1, 0, {8, 7, 6, 5, 7, 6, 5, 7}},
      {"loop backwards by halves", 1, -0.5f, 1, 1, 0, {8, 7.5f, 7, 6.5f, 6, 5.5f, 5, 7.5f}},
      {"one-shot backwards", 3, -1, 1, 1, 0, {8, 7, 6, 5, 5, 5}},
      {"one-shot backwards by halves", 3, -0.5f, 1, 1, 0, {8, 7.5f, 7, 6.5f, 6, 5.5f, 5, 5}},
      {"ping-pong backwards", 2, -1, 1, 1, 0, {8, 7, 6, 5, 6, 7, 8, 8, 7}},
      {"ping-pong backwards by halves", 2, -0.5f, 1, 1, 0, {8, 7.5f, 7, 6.5f, 6, 5.5f, 5, 5.5f}},
      {"backwards by the world's speed", 1, 1, -1, 1, 0, {5, 7, 6}},
      {"backwards after a transition", 1, -1, 1, 1, 2, {0, 8, 7}},
      // However long a step is, the time stays within the sequence.
      {"loop, a huge step backwards", 1, -1e30f, 1, 1, 0, {8}},
      {"one-shot, a huge step backwards", 3, -1e30f, 1, 1, 0, {8, 5, 5}},
      {"ping-pong, a huge step backwards", 2, -1e30f, 1, 1, 0, {8, 8, 8}},
      {"loop, an infinite step", 1, kInf, 1, 1, 0, {5, 5, 5}},
      {"loop, an infinite step backwards", 1, -kInf, 1, 1, 0, {8, 5, 5}},
      {"one-shot, an infinite step", 3, kInf, 1, 1, 0, {5, 8, 8}},
      {"one-shot, an infinite step backwards", 3, -kInf, 1, 1, 0, {8, 5, 5}},
      {"ping-pong, an infinite step", 2, kInf, 1, 1, 0, {5, 5, 5}},
      {"ping-pong, an infinite step backwards", 2, -kInf, 1, 1, 0, {8, 8, 8}},
      {"an infinite step by a world speed of 0", 1, kInf, 0, 1, 0, {5, 5, 5}},
      // A speed that is not a number holds the frame.
      {"loop at no number", 1, kNaN, 1, 1, 0, {5, 5, 5}},
      {"one-shot at no number", 3, kNaN, 1, 1, 0, {5, 5, 5}},
      {"ping-pong at no number", 2, kNaN, 1, 1, 0, {5, 5, 5}},
      {"a world speed of no number", 1, 1, kNaN, 1, 0, {5, 5, 5}},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.name);
    // anim_speed is shared global state. It is set for each case and set back to 1 after the loop,
    // so that later checks step at the normal speed.
    Global::anim_speed = c.world_speed;
    Mesh* mesh = AnimatedMesh(10, 5, 8);
    mesh->Animate(c.mode, c.speed, c.seq, c.trans);
    for (size_t i = 0; i < c.times.size(); ++i) {
      EXPECT_FLOAT_EQ(mesh->anim_time, c.times[i]) << "step " << i;
      Global::StepEntityAnim(mesh);
    }
    // Played on, the time never leaves the sequence.
    const float length = static_cast<float>(mesh->AnimLength());
    for (int i = 0; i < 300 && mesh->anim_trans == 0; ++i) {
      Global::StepEntityAnim(mesh);
      const float t = mesh->AnimTime();
      ASSERT_TRUE(t >= 0 && t <= length) << "step " << i << ": " << t;
    }
    mesh->FreeEntity();
  }
  Global::anim_speed = 1;
}

// Three steps of 4 reach the end of 0 to 10. The mode drops to 0 while anim_update stays 1 for one
// more step, which poses the end frame; only then does it fall to 0.
TEST(StepEntityAnimTest, OneShotStopsUpdating) {
  // Forwards it ends at the last frame, backwards at the first.
  for (const auto& [speed, end] : {std::pair{4.0f, 10.0f}, std::pair{-4.0f, 0.0f}}) {
    SCOPED_TRACE(speed);
    Mesh* mesh = AnimatedMesh(10);
    mesh->Animate(3, speed, 0, 0);
    for (int i = 0; i < 3; ++i) Global::StepEntityAnim(mesh);
    EXPECT_EQ(mesh->anim_mode, 0);
    EXPECT_EQ(mesh->anim_update, 1);
    Global::StepEntityAnim(mesh);
    EXPECT_EQ(mesh->anim_update, 0);
    EXPECT_EQ(mesh->anim_time, end);
    mesh->FreeEntity();
  }
}

// While the blend runs, anim_time is not a frame of the sequence. It starts at 0, and only once
// the blend is done does it jump to the first frame, 5. anim_trans reads 1 while that frame is
// posed, and 0 once normal play resumes.
TEST(StepEntityAnimTest, TransitionBlendsThenPlays) {
  Mesh* mesh = AnimatedMesh(10, 5, 8);
  mesh->Animate(1, 1, 1, 3);
  EXPECT_EQ(mesh->anim_time, 0);
  EXPECT_EQ(mesh->AnimTime(), 0);
  Global::StepEntityAnim(mesh);
  EXPECT_FLOAT_EQ(mesh->anim_time, 0.5f);
  Global::StepEntityAnim(mesh);
  EXPECT_EQ(mesh->anim_time, 5);  // the blend reached 1.0 and the time is the first frame
  EXPECT_EQ(mesh->anim_trans, 1);
  Global::StepEntityAnim(mesh);  // plays normally: poses frame 5, then advances
  EXPECT_EQ(mesh->anim_trans, 0);
  EXPECT_EQ(mesh->anim_time, 6);
  Global::StepEntityAnim(mesh);
  EXPECT_EQ(mesh->anim_time, 7);
}

// Animate puts all three entities on animate_list, yet UpdateWorld steps only the animated mesh.
// It advances by 2 * 1.5 = 3, and the global speed takes the argument given.
TEST(StepEntityAnimTest, UpdateWorldStepsOnlyAnimatedMeshes) {
  Pivot* pivot = Pivot::CreatePivot();
  pivot->anim = 1;
  pivot->anim_seqs_last[0] = 10;
  pivot->Animate(1, 1);
  Mesh* still = Mesh::CreateMesh();
  still->anim_seqs_last[0] = 10;
  still->Animate(1, 1);  // anim 0: not stepped
  Mesh* moving = AnimatedMesh(10);
  moving->Animate(1, 2);
  Global::UpdateWorld(1.5f);
  EXPECT_EQ(Global::anim_speed, 1.5f);
  EXPECT_EQ(pivot->anim_time, 0);
  EXPECT_EQ(still->anim_time, 0);
  EXPECT_EQ(moving->anim_time, 3);
  EXPECT_EQ(Entity::animate_list.size(), 3);
}

// Sequence 2 is frames 2 to 3 of sequence 1, which runs 4 to 9, so it is 6 to 7. Starting it sets
// anim_time to 6, with AnimTime() 0 and a length of 1. Calling Animate again adds no second list
// entry. With anim_time 7 and sequence 1 starting at 4, AnimTime() gives 3.
TEST(AnimControlTest, AnimateJoinsTheListOnce) {
  Mesh* mesh = AnimatedMesh(20, 4, 9);
  mesh->ExtractAnimSeq(2, 3, 1);
  mesh->Animate(1, 0.5f, 2, 0);
  EXPECT_EQ(mesh->AnimTime(), 0);
  EXPECT_EQ(mesh->anim_time, 6);
  EXPECT_EQ(mesh->AnimLength(), 1);
  mesh->Animate(2, 1, 1, 0);
  EXPECT_EQ(Entity::animate_list.size(), 1);
  mesh->Animate(1, 1, 9, 0);  // no such sequence: ignored
  EXPECT_EQ(mesh->anim_seq, 1);
  mesh->anim_time = 7;
  EXPECT_EQ(mesh->AnimTime(), 3);
}

// Each call returns the new sequence's number. Frames count from the first frame of the parent
// sequence, so (2, 4) in sequence 2, which is 10 to 19, becomes 12 to 14. Refused calls return 0
// and add nothing: four sequences remain, plus entry 0 for the whole animation.
TEST(AnimControlTest, ExtractAnimSeqFrameArithmetic) {
  Mesh* mesh = AnimatedMesh(99);  // sequence 1: 0..0
  ASSERT_EQ(mesh->no_seqs, 1);
  EXPECT_EQ(mesh->ExtractAnimSeq(10, 19, 0), 2);
  EXPECT_EQ(mesh->ExtractAnimSeq(2, 4, 2), 3);  // relative to sequence 2
  EXPECT_EQ(mesh->anim_seqs_first[3], 12);
  EXPECT_EQ(mesh->anim_seqs_last[3], 14);
  EXPECT_EQ(mesh->ExtractAnimSeq(0, 9, 0), 4);
  EXPECT_EQ(mesh->anim_seqs_last[4], 9);
  EXPECT_EQ(mesh->ExtractAnimSeq(0, 1, 5), 0);  // no sequence 5: ignored
  // A sequence that ends before it starts is refused, as frames before 0 are.
  EXPECT_EQ(mesh->ExtractAnimSeq(10, 5, 0), 0);
  EXPECT_EQ(mesh->ExtractAnimSeq(1, 0, 2), 0);
  EXPECT_EQ(mesh->ExtractAnimSeq(-1, 5, 0), 0);
  EXPECT_EQ(mesh->no_seqs, 4);
  EXPECT_EQ(mesh->anim_seqs_first.size(), 5u);
}

// Over frames 0 to 10, times outside the range wrap by the length. 25 gives 5, -3 gives 7 and
// -20.5 gives 9.5. A positive multiple of the length lands on the last frame (20 gives 10), while
// -10 lands on 0. Infinity and NaN give frame 0. The call also sets anim_mode to -1 and
// anim_update to 0.
TEST(AnimControlTest, SetAnimTimeWrapsIntoTheSequence) {
  const struct {
    float time;
    float frame;
  } cases[] = {
      {25, 5},
      {-3, 7},
      {20, 10},
      {10, 10},
      {0, 0},
      {4.5f, 4.5f},
      {-10, 0},
      {-20.5f, 9.5f},
      {std::numeric_limits<float>::infinity(), 0},
      {std::numeric_limits<float>::quiet_NaN(), 0},
  };
  Pivot* e = Pivot::CreatePivot();
  e->anim_seqs_last[0] = 10;
  for (const auto& c : cases) {
    e->SetAnimTime(c.time, 0);
    EXPECT_FLOAT_EQ(e->anim_time, c.frame) << c.time;
  }
  e->SetAnimTime(3e30f, 0);  // bounded work, and a frame of the sequence
  EXPECT_GE(e->anim_time, 0);
  EXPECT_LE(e->anim_time, 10);
  EXPECT_EQ(e->anim_mode, -1);
  EXPECT_EQ(e->anim_update, 0);
  e->ExtractAnimSeq(5, 8, 0);
  e->SetAnimTime(4, 1);  // 9 wraps to 6
  EXPECT_FLOAT_EQ(e->anim_time, 6);
  e->SetAnimTime(1, 7);  // no such sequence: ignored
  EXPECT_EQ(e->anim_seq, 1);
  // A sequence of one frame shows it at any time.
  const int single = e->ExtractAnimSeq(3, 3, 0);
  for (const float time : {0.0f, 4.0f, -2.5f, std::numeric_limits<float>::quiet_NaN()}) {
    e->SetAnimTime(time, single);
    EXPECT_EQ(e->anim_time, 3) << time;
    EXPECT_EQ(e->AnimTime(), 0) << time;
  }
}

// A plain mesh turns into a vertex animation. anim_surf_list holds one entry per surface, and
// vert_weight4 lists the key frames, 0 and 20. Each key adds a copy of the vertex block, so two
// vertices give 12 coordinates. Every block stores z negated. A pivot also gets 0 back and stays
// unanimated, so a return of 0 alone does not show that anything was added.
TEST(AnimControlTest, AddAnimSeqMakesAPlainMeshVertexAnimated) {
  Mesh* mesh = Mesh::CreateMesh();
  Surface* a = mesh->CreateSurface();
  a->AddVertex(1, 2, 3);
  a->AddVertex(4, 5, 6);
  Surface* b = mesh->CreateSurface();
  b->AddVertex(7, 8, 9);
  EXPECT_EQ(mesh->AddAnimSeq(20), 0);
  EXPECT_EQ(mesh->anim, 2);
  EXPECT_EQ(mesh->anim_render, 1);
  EXPECT_EQ(mesh->anim_seqs_last[0], 20);
  ASSERT_EQ(mesh->anim_surf_list.size(), 2);
  const Surface* pa = mesh->anim_surf_list.at(0);
  EXPECT_EQ(pa->no_verts, 2);
  EXPECT_EQ(pa->vert_weight4, (std::vector<float>{0, 20}));
  EXPECT_EQ(a->vert_coords.size(), 12u);
  EXPECT_EQ(a->vert_coords[6], 1);
  EXPECT_EQ(a->vert_coords[8], -3);

  // Growing a vertex animation adds a frame after the last, a copy of it.
  EXPECT_EQ(mesh->AddAnimSeq(5), 1);
  EXPECT_EQ(mesh->anim_seqs_first[1], 20);
  EXPECT_EQ(mesh->anim_seqs_last[1], 25);
  EXPECT_EQ(mesh->anim_seqs_last[0], 25);
  EXPECT_EQ(mesh->anim_surf_list.at(1)->vert_weight4, (std::vector<float>{0, 20, 25}));
  EXPECT_EQ(b->vert_coords, (std::vector<float>{7, 8, -9, 7, 8, -9, 7, 8, -9}));
  EXPECT_EQ(a->vert_coords.size(), 18u);

  Pivot* pivot = Pivot::CreatePivot();
  EXPECT_EQ(pivot->AddAnimSeq(5), 0);
  EXPECT_EQ(pivot->anim, 0);
}

// A sequence added to a loaded model leaves the frames it had where they were: each old time
// poses the model as before. A vertex animation's new frames show its last one.
TEST(AnimControlTest, AddAnimSeqKeepsTheOldFrames) {
  for (const char* file : {"/md2/sydney.md2", "/chunked/character.cmf"}) {
    SCOPED_TRACE(file);
    auto* mesh = dynamic_cast<Mesh*>(Mesh::LoadAnimMesh(std::string(SCENE3D_MODELS_DIR) + file));
    ASSERT_NE(mesh, nullptr);
    ASSERT_NE(mesh->anim, 0);
    // The old end frame is kept to check that the whole animation then spans exactly 10 more
    // frames.
    const int last = mesh->anim_seqs_last[0];
    const auto pose = [mesh](float t, int seq) {
      mesh->SetAnimTime(t, seq);
      return mesh->anim_surf_list.at(0)->vert_coords;
    };
    const float l = static_cast<float>(last);
    // Fractional times such as l - 0.5 fall between keys, so blending between the old frames is
    // checked as well.
    const std::vector<float> times = {0, 1, l / 2, l - 1, l - 0.5f, l};
    std::vector<std::vector<float>> before;
    for (float t : times) before.push_back(pose(t, 0));
    const int seq = mesh->AddAnimSeq(10);
    ASSERT_EQ(mesh->anim_seqs_last[0], last + 10);
    for (size_t i = 0; i < times.size(); ++i) EXPECT_EQ(pose(times[i], 0), before[i]) << times[i];
    if (mesh->anim == ANIM_VERTEX) {
      EXPECT_EQ(pose(5, seq), before.back());
      EXPECT_EQ(pose(10, seq), before.back());
    }
    mesh->FreeEntity();
  }
}

// The bone's keys are indexed by frame. Last frame 3 plus 4 new frames gives 7 frames, so each
// per-frame list holds entries 0 to 7.
TEST(AnimControlTest, AddAnimSeqGrowsBoneKeys) {
  Mesh* mesh = Mesh::CreateMesh();
  Bone* bone = mesh->CreateBone(mesh);
  ASSERT_NE(bone->keys, nullptr);
  mesh->anim_seqs_last[0] = 3;
  EXPECT_EQ(mesh->AddAnimSeq(4), 1);
  EXPECT_EQ(bone->keys->frames, 7);
  for (const std::vector<float>* v : {&bone->keys->px, &bone->keys->qz, &bone->keys->sy}) {
    EXPECT_EQ(v->size(), 8u);
  }
  EXPECT_EQ(bone->keys->flags.size(), 8u);
}

// 2.7 records frame 2. The flags fit position 1, scale 2 and rotation 4, so 5 means position and
// rotation. z is stored negated and w has the opposite sign to ToQuat's. Scale was not recorded at
// frame 2, so sx stays 0. Frames 50 and -1 leave the lists at 5 entries.
TEST(AnimControlTest, SetAnimKeyRecordsTheBonePose) {
  Mesh* mesh = Mesh::CreateMesh();
  Bone* bone = mesh->CreateBone(mesh);
  mesh->AddAnimSeq(4);
  bone->PositionEntity(1, 2, 3);
  bone->ScaleEntity(2, 2, 2);
  bone->RotateEntity(0, 90, 0);
  mesh->SetAnimKey(2.7f, 1, 1, 0);
  const AnimationKeys& k = *bone->keys;
  EXPECT_EQ(k.flags[2], 5);
  EXPECT_EQ(k.px[2], 1);
  EXPECT_EQ(k.pz[2], -3);
  EXPECT_EQ(k.sx[2], 0);
  float x, y, z, w;
  bone->rotmat.ToQuat(x, y, z, w);
  EXPECT_EQ(k.qw[2], -w);
  EXPECT_EQ(k.qy[2], y);
  mesh->SetAnimKey(3, 0, 0, 1);
  EXPECT_EQ(k.flags[3], 2);
  EXPECT_EQ(k.sy[3], 2);
  mesh->SetAnimKey(50);  // past the key lists: ignored
  mesh->SetAnimKey(-1);
  EXPECT_EQ(k.flags.size(), 5u);
}

// The key at 4 goes in between 0 and 10 in order, and its block goes between the two old blocks.
// The block holds the vertex moved by the entity's place, so y reads 5, while the last block keeps
// the old y of 0.
TEST(AnimControlTest, SetAnimKeyInsertsAVertexFrame) {
  Mesh* mesh = Mesh::CreateMesh();
  Surface* s = mesh->CreateSurface();
  s->AddVertex(1, 0, 0);
  mesh->AddAnimSeq(10);  // keys at 0 and 10
  mesh->PositionEntity(0, 5, 0);
  mesh->SetAnimKey(4, 1, 0, 0);
  const Surface* p = mesh->anim_surf_list.at(0);
  EXPECT_EQ(p->vert_weight4, (std::vector<float>{0, 4, 10}));
  ASSERT_EQ(s->vert_coords.size(), 9u);
  EXPECT_EQ(s->vert_coords[3], 1);  // the new block sits between the two old ones
  EXPECT_EQ(s->vert_coords[4], 5);
  EXPECT_EQ(s->vert_coords[7], 0);
}

// A frame that is not a number or lies beyond an int's range has no key number: whatever the
// mesh, nothing is recorded.
TEST(AnimControlTest, SetAnimKeyOfAFrameNoIntHoldsChangesNothing) {
  // Three kinds of mesh are tried: with bones, with vertex keys, and with neither. The copies
  // taken before the loop are what every call must leave unchanged.
  Mesh* boned = Mesh::CreateMesh();
  Bone* bone = boned->CreateBone(boned);
  boned->AddAnimSeq(4);
  Mesh* vertex = Mesh::CreateMesh();
  Surface* s = vertex->CreateSurface();
  s->AddVertex(1, 0, 0);
  vertex->AddAnimSeq(10);
  Mesh* still = Mesh::CreateMesh();
  still->CreateSurface()->AddVertex(0, 1, 0);
  const AnimationKeys keys = *bone->keys;
  const std::vector<float> times = vertex->anim_surf_list.at(0)->vert_weight4;
  const std::vector<float> coords = s->vert_coords;
  for (const float frame :
       {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
        -std::numeric_limits<float>::infinity(), 1e30f, -1e30f, 3e9f, -3e9f, 2147483648.0f}) {
    SCOPED_TRACE(frame);
    for (Mesh* m : {boned, vertex, still}) m->SetAnimKey(frame);
    EXPECT_EQ(bone->keys->flags, keys.flags);
    EXPECT_EQ(bone->keys->px, keys.px);
    EXPECT_EQ(bone->keys->qw, keys.qw);
    EXPECT_EQ(vertex->anim_surf_list.at(0)->vert_weight4, times);
    EXPECT_EQ(s->vert_coords, coords);
    EXPECT_EQ(still->anim, 0);
  }
  // The largest float an int holds is still a frame (past the keys of the bones).
  vertex->SetAnimKey(2147483520.0f, 1, 0, 0);
  EXPECT_EQ(vertex->anim_surf_list.at(0)->vert_weight4.back(), 2147483520.0f);
}

// A file that does not load returns 0 and leaves the sequence count at 1.
TEST(AnimControlTest, LoadAnimSeqOfNothingAddsNothing) {
  Mesh* mesh = AnimatedMesh(10);
  EXPECT_EQ(mesh->LoadAnimSeq("no-such-model.cmf"), 0);
  EXPECT_EQ(mesh->no_seqs, 1);
}

}  // namespace
