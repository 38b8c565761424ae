/*
 * Exercises entity transforms: how each operation reads its global flag, how positions enter the
 * world matrix, and how movement, pointing, turning, scaling and reparenting behave. The tests
 * also cover conversions between entity spaces, AlignToVector and distance queries. Every test
 * runs on an empty tree because the fixture frees the root's children before and after it.
 * MakeScene builds a moved, turned and unevenly scaled three-level hierarchy, so that local and
 * world readings differ. Conversions return their results through Entity's static tformed_x/y/z,
 * which each later conversion overwrites.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/entity.h"
#include "engine/core/global.h"
#include "engine/core/pivot.h"
#include "tests/support/engine_helpers.h"

namespace {

using testsupport::Root;

// FreeEntity removes the front child from the root's list, so the loop ends once every top-level
// subtree has been freed.
struct TransformTest : ::testing::Test {
  static void FreeAll() {
    while (!Root()->child_list.empty()) Root()->child_list.front()->FreeEntity();
  }
  void SetUp() override { FreeAll(); }
  void TearDown() override { FreeAll(); }
};

using Transforms = TransformTest;

struct V3 {
  float x, y, z;
};

V3 Global(const Entity* e) { return {e->EntityX(1), e->EntityY(1), e->EntityZ(1)}; }

V3 Forward(const Entity* e) {  // world direction of the entity's +z axis, API coordinates
  // The result lands in Entity's static tformed fields and must be read before the next conversion
  // overwrites it.
  Entity::TFormVector(0, 0, 1, e, nullptr);
  return {Entity::TFormedX(), Entity::TFormedY(), Entity::TFormedZ()};
}

void ExpectNear(V3 a, V3 b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// Compares all sixteen entries and reports the row and column of any mismatch.
void ExpectPlacedNear(const Matrix& a, const Matrix& b, float tol = 1e-4f) {
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(a.grid[i][j], b.grid[i][j], tol) << i << "," << j;
  }
}

// A child under a moved, turned and scaled parent and grandparent, plus an unrelated
// turned pivot to re-parent to.
struct Scene {
  Pivot *grand, *parent, *child, *other;
};

// The parent's (1, 3, 1) scale under the grandparent's uniform scale of 2 makes the child's world
// scale uneven, so global and local results cannot coincide by accident.
Scene MakeScene() {
  Scene s;
  s.grand = Pivot::CreatePivot();
  s.grand->PositionEntity(5, 0, 0);
  s.grand->RotateEntity(0, 90, 20);
  s.grand->ScaleEntity(2, 2, 2);
  s.parent = Pivot::CreatePivot(s.grand);
  s.parent->PositionEntity(0, 0, 3);
  s.parent->RotateEntity(30, 0, 0);
  s.parent->ScaleEntity(1, 3, 1);
  s.child = Pivot::CreatePivot(s.parent);
  s.child->PositionEntity(1, 2, 3);
  s.child->RotateEntity(10, 20, 30);
  s.other = Pivot::CreatePivot();
  s.other->PositionEntity(-3, 1, 2);
  s.other->RotateEntity(0, -45, 0);
  return s;
}

// Flattens the rotation matrix row by row so it can be compared with the same helper as the other
// results.
std::vector<float> RotmatOf(const Entity* e) {
  std::vector<float> v;
  for (const auto& row : e->rotmat.grid) v.insert(v.end(), row, row + 4);
  return v;
}

// kNonZero treats any non-zero flag as global, kEqualToOne treats only 1 as global, and kIgnored
// gives every flag the same result.
enum class FlagTest { kNonZero, kEqualToOne, kIgnored };

TEST_F(Transforms, EachOperationTestsTheGlobalFlagItsOwnWay) {
  using Op = std::function<std::vector<float>(Scene&, int)>;
  struct Case {
    const char* name;
    FlagTest test;
    Op op;
  } cases[] = {
      {"EntityX", FlagTest::kNonZero,
       [](Scene& s, int f) { return std::vector<float>{s.child->EntityX(f)}; }},
      {"EntityY", FlagTest::kNonZero,
       [](Scene& s, int f) { return std::vector<float>{s.child->EntityY(f)}; }},
      {"EntityZ", FlagTest::kNonZero,
       [](Scene& s, int f) { return std::vector<float>{s.child->EntityZ(f)}; }},
      {"EntityPitch", FlagTest::kEqualToOne,
       [](Scene& s, int f) { return std::vector<float>{s.child->EntityPitch(f)}; }},
      {"EntityYaw", FlagTest::kEqualToOne,
       [](Scene& s, int f) { return std::vector<float>{s.child->EntityYaw(f)}; }},
      {"EntityRoll", FlagTest::kEqualToOne,
       [](Scene& s, int f) { return std::vector<float>{s.child->EntityRoll(f)}; }},
      {"EntityScaleX", FlagTest::kEqualToOne,
       [](Scene& s, int f) { return std::vector<float>{s.child->EntityScaleX(f)}; }},
      {"EntityScaleY", FlagTest::kEqualToOne,
       [](Scene& s, int f) { return std::vector<float>{s.child->EntityScaleY(f)}; }},
      {"EntityScaleZ", FlagTest::kEqualToOne,
       [](Scene& s, int f) { return std::vector<float>{s.child->EntityScaleZ(f)}; }},
      {"PositionEntity", FlagTest::kEqualToOne,
       [](Scene& s, int f) {
         s.child->PositionEntity(1, 2, 3, f);
         return std::vector<float>{s.child->px, s.child->py, s.child->pz};
       }},
      {"ScaleEntity", FlagTest::kNonZero,
       [](Scene& s, int f) {
         s.child->ScaleEntity(2, 2, 2, f);
         return std::vector<float>{s.child->sx, s.child->sy, s.child->sz};
       }},
      {"RotateEntity", FlagTest::kNonZero,
       [](Scene& s, int f) {
         s.child->RotateEntity(10, 20, 30, f);
         return RotmatOf(s.child);
       }},
      {"TurnEntity", FlagTest::kNonZero,
       [](Scene& s, int f) {
         s.child->TurnEntity(10, 20, 30, f);
         return RotmatOf(s.child);
       }},
      {"EntityParent", FlagTest::kNonZero,
       [](Scene& s, int f) {
         s.child->EntityParent(s.other, f);
         // sy is returned as well because keeping the world scale when leaving the parent's y
         // scale of 3 changes the child's local sy.
         return std::vector<float>{s.child->px, s.child->py, s.child->pz, s.child->sy};
       }},
      {"TranslateEntity", FlagTest::kIgnored,
       [](Scene& s, int f) {
         s.child->TranslateEntity(1, 2, 3, f);
         return std::vector<float>{s.child->px, s.child->py, s.child->pz};
       }},
  };
  // Each run frees everything and rebuilds the scene, because the operations change it.
  auto run = [](const Case& c, int flag) {
    FreeAll();
    Scene s = MakeScene();
    return c.op(s, flag);
  };
  // Vectors match when they have the same length and every element differs by at most 1e-4.
  auto same = [](const std::vector<float>& a, const std::vector<float>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
      if (std::fabs(a[i] - b[i]) > 1e-4f) return false;
    }
    return true;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Four flag values per operation: 0 and 1 give the two readings, while 2 and -1 reveal how the
    // flag is tested.
    const auto local = run(c, 0), world = run(c, 1), two = run(c, 2), minus = run(c, -1);
    if (c.test == FlagTest::kIgnored) {
      EXPECT_TRUE(same(local, world));
      EXPECT_TRUE(same(local, two));
      continue;
    }
    ASSERT_FALSE(same(local, world)) << "the scene does not tell the flag's two readings apart";
    // Under kNonZero, 2 and -1 must match the global result; under kEqualToOne they must match the
    // local one.
    const auto& as_set = (c.test == FlagTest::kNonZero) ? world : local;
    EXPECT_TRUE(same(two, as_set));
    EXPECT_TRUE(same(minus, as_set));
  }
}

TEST_F(Transforms, PositionsCrossIntoTheMatrixWithZNegated) {
  Pivot* p = Pivot::CreatePivot();
  p->PositionEntity(1, 2, 3, 0);
  EXPECT_FLOAT_EQ(p->EntityZ(1), 3);
  // Row 3 holds the translation, with the API's z of 3 stored as -3.
  EXPECT_FLOAT_EQ(p->mat.grid[3][0], 1);
  EXPECT_FLOAT_EQ(p->mat.grid[3][1], 2);
  EXPECT_FLOAT_EQ(p->mat.grid[3][2], -3);
}

TEST_F(Transforms, MoveEntityFollowsTheEntitysOwnAxes) {
  Pivot* p = Pivot::CreatePivot();
  p->RotateEntity(0, 90, 0);
  p->MoveEntity(0, 0, 1);
  // A yaw of 90 turns the +z axis towards -x, so one step forward ends at x = -1.
  EXPECT_NEAR(p->EntityX(0), -1, 1e-6);
  EXPECT_NEAR(p->EntityZ(0), 0, 1e-6);
  p->ScaleEntity(5, 5, 5);
  p->MoveEntity(0, 1, 0);  // unscaled
  EXPECT_NEAR(p->EntityY(0), 1, 1e-6);
  p->TranslateEntity(0, 0, 2);  // parent space, whatever the rotation
  EXPECT_NEAR(p->EntityZ(0), 2, 1e-6);
}

TEST_F(Transforms, PointEntityAimsTheZAxisAtTheTargetWithTheDocumentedAngles) {
  struct Case {
    V3 target;
    float pitch, yaw;
  } cases[] = {
      {{0, 0, 5}, 0, 0},  {{5, 0, 0}, 0, -90},  {{-5, 0, 0}, 0, 90},
      {{0, 5, 5}, 45, 0}, {{0, -5, 5}, -45, 0}, {{0, 0, -5}, 0, 180},
  };
  for (const Case& c : cases) {
    FreeAll();
    Pivot* eye = Pivot::CreatePivot();
    eye->PositionEntity(1, 1, 1);
    Pivot* target = Pivot::CreatePivot();
    target->PositionEntity(1 + c.target.x, 1 + c.target.y, 1 + c.target.z);
    eye->PointEntity(target, 0);
    EXPECT_NEAR(eye->EntityPitch(1), c.pitch, 1e-3);
    EXPECT_NEAR(std::remainder(eye->EntityYaw(1) - c.yaw, 360.0f), 0, 1e-3);  // 180 == -180
    const float len =
        std::sqrt(c.target.x * c.target.x + c.target.y * c.target.y + c.target.z * c.target.z);
    // After pointing, the +z axis is the unit vector towards the target.
    ExpectNear(Forward(eye), {c.target.x / len, c.target.y / len, c.target.z / len});
    // Once the eye points at the target, both deltas fall to zero.
    EXPECT_NEAR(eye->DeltaYaw(target), 0, 1e-3);
    EXPECT_NEAR(eye->DeltaPitch(target), 0, 1e-3);
  }
}

TEST_F(Transforms, DeltaYawAndPitchAreWhatPointEntityWouldAdd) {
  Pivot* eye = Pivot::CreatePivot();
  Pivot* target = Pivot::CreatePivot();
  target->PositionEntity(0, 0, 10);
  EXPECT_NEAR(eye->DeltaYaw(target), 0, 1e-4);
  target->PositionEntity(10, 0, 0);
  // Seen from an unturned eye, a target along +x lies at yaw -90.
  EXPECT_NEAR(eye->DeltaYaw(target), -90, 1e-4);
  eye->RotateEntity(0, 30, 0);
  // The delta is relative to the current yaw: -90 - 30 = -120.
  EXPECT_NEAR(eye->DeltaYaw(target), -120, 1e-4);
  target->PositionEntity(0, 10, 10);
  eye->RotateEntity(0, 0, 0);
  // A target 10 up and 10 ahead lies at pitch atan(10/10) = 45.
  EXPECT_NEAR(eye->DeltaPitch(target), 45, 1e-4);
}

TEST_F(Transforms, TurningNineTimesTenEqualsOneRotationAndZeroTurnOnlyUpdates) {
  Pivot* a = Pivot::CreatePivot();
  Pivot* b = Pivot::CreatePivot();
  // Nine local turns of 10 must add up to exactly the 90 set by RotateEntity.
  for (int i = 0; i < 9; ++i) a->TurnEntity(0, 10, 0, 0);
  b->RotateEntity(0, 90, 0, 0);
  ExpectPlacedNear(a->rotmat, b->rotmat);
  a->px = 4;  // a direct write takes effect at the next update
  // A zero turn changes no angle but still updates the matrix, which picks up px = 4.
  a->TurnEntity(0, 0, 0);
  EXPECT_FLOAT_EQ(a->EntityX(1), 4);
  ExpectPlacedNear(a->rotmat, b->rotmat);
}

TEST_F(Transforms, TurnEntityUsesOwnAxesOrParentAxes) {
  // Pitch up first; a local yaw then turns about the tilted y axis, a global one about
  // the parent's y axis.
  Pivot* local = Pivot::CreatePivot();
  local->RotateEntity(90, 0, 0);
  local->TurnEntity(0, 90, 0, 0);
  Pivot* parent_axes = Pivot::CreatePivot();
  parent_axes->RotateEntity(90, 0, 0);
  parent_axes->TurnEntity(0, 90, 0, 1);
  ExpectNear(Forward(local), {-1, 0, 0});       // about its own (tilted) y axis
  ExpectNear(Forward(parent_axes), {0, 1, 0});  // about the parent's y: still pointing up
}

TEST_F(Transforms, GlobalAnglesSumEveryAncestorOnce) {
  Pivot* g = Pivot::CreatePivot();
  g->RotateEntity(0, 10, 0);
  Pivot* p = Pivot::CreatePivot(g);
  p->RotateEntity(0, 20, 0);
  Pivot* c = Pivot::CreatePivot(p);
  c->RotateEntity(0, 30, 0);
  // World yaw sums each ancestor once: 10 + 20 + 30 = 60.
  EXPECT_NEAR(c->EntityYaw(1), 60, 1e-4);
  EXPECT_NEAR(c->EntityYaw(0), 30, 1e-4);
}

TEST_F(Transforms, GlobalRotationUnderATurnedParentGivesTheWorldOrientation) {
  Pivot* p = Pivot::CreatePivot();
  p->RotateEntity(0, 50, 0);
  p->ScaleEntity(2, 2, 2);
  Pivot* c = Pivot::CreatePivot(p);
  // Setting world yaw 80 under a parent yawed 50 leaves a local yaw of 30; the parent's uniform
  // scale does not alter the angle.
  c->RotateEntity(0, 80, 0, 1);
  EXPECT_NEAR(c->EntityYaw(1), 80, 1e-3);
  EXPECT_NEAR(c->EntityYaw(0), 30, 1e-3);
}

TEST_F(Transforms, GlobalScaleDividesByTheAncestorsScale) {
  Pivot* p = Pivot::CreatePivot();
  p->ScaleEntity(2, 0, 4);
  Pivot* c = Pivot::CreatePivot(p);
  // The world scale of 2 is divided by the parent's scale on each axis: 2/2 = 1 and 2/4 = 0.5.
  c->ScaleEntity(2, 2, 2, 1);
  EXPECT_FLOAT_EQ(c->sx, 1);
  EXPECT_FLOAT_EQ(c->sy, 2);  // the parent's zero scale leaves the axis undivided
  EXPECT_FLOAT_EQ(c->sz, 0.5f);
  EXPECT_FLOAT_EQ(c->EntityScaleX(1), 2);
  EXPECT_FLOAT_EQ(c->EntityScaleZ(1), 2);
  float x, y, z;
  // MQ_GetScaleXYZ gives the world scale, matching the requested 2 on x and z.
  c->MQ_GetScaleXYZ(x, y, z);
  EXPECT_NEAR(x, 2, 1e-5);
  EXPECT_NEAR(z, 2, 1e-5);
}

TEST_F(Transforms, WorldMatrixIsScaleRotationTranslationThenParent) {
  Scene s = MakeScene();
  Matrix want;
  // The expected matrix is built as scale, then rotation, then translation with z negated, then
  // the parent's world matrix.
  want.Scale(s.child->sx, s.child->sy, s.child->sz);
  want.Multiply2(s.child->rotmat);
  Matrix t;
  t.SetTranslate(s.child->px, s.child->py, -s.child->pz);
  want.Multiply2(t);
  want.Multiply2(s.parent->mat);
  ExpectPlacedNear(s.child->mat, want);

  // The inverse undoes the world matrix, scale included.
  Matrix inv;
  s.child->MQ_GetInvMatrix(inv);
  Matrix product = s.child->mat;
  product.Multiply2(inv);
  // The world matrix times its inverse is the identity, so the inverse also undoes the scale.
  ExpectPlacedNear(product, Matrix());

  // Changing an ancestor recomputes the whole subtree.
  s.grand->PositionEntity(0, 0, 0);
  Matrix fresh;
  // Moving the grandparent has already refreshed the child's stored mat, which equals a freshly
  // computed one.
  s.child->MQ_GetMatrix(fresh);
  ExpectPlacedNear(s.child->mat, fresh);
}

TEST_F(Transforms, ConversionsBetweenSpaces) {
  Scene s = MakeScene();
  // With a null destination the point goes into world space, so the child's origin lands on its
  // global position.
  Entity::TFormPoint(0, 0, 0, s.child, nullptr);
  ExpectNear({Entity::TFormedX(), Entity::TFormedY(), Entity::TFormedZ()}, Global(s.child));

  // a's space to b's, then b's to world, equals a's to world.
  Entity::TFormPoint(1, 2, 3, s.child, s.other);
  const V3 in_other{Entity::tformed_x, Entity::tformed_y, Entity::tformed_z};
  Entity::TFormPoint(in_other.x, in_other.y, in_other.z, s.other, nullptr);
  const V3 via{Entity::tformed_x, Entity::tformed_y, Entity::tformed_z};
  Entity::TFormPoint(1, 2, 3, s.child, nullptr);
  // Two chained conversions gather more rounding, hence the looser tolerance of 1e-3.
  ExpectNear(via, {Entity::tformed_x, Entity::tformed_y, Entity::tformed_z}, 1e-3f);

  // Vectors ignore translation.
  Pivot* moved = Pivot::CreatePivot();
  moved->PositionEntity(10, 20, 30);
  Entity::TFormVector(1, 2, 3, moved, nullptr);
  ExpectNear({Entity::tformed_x, Entity::tformed_y, Entity::tformed_z}, {1, 2, 3});

  // Normals come out normalised: (3, 0, 4) has length 5, giving (0.6, 0, 0.8).
  Entity::TFormNormal(3, 0, 4, nullptr, nullptr);
  ExpectNear({Entity::tformed_x, Entity::tformed_y, Entity::tformed_z}, {0.6f, 0, 0.8f});
  // A zero normal stays zero.
  Entity::TFormNormal(0, 0, 0, s.child, nullptr);
  ExpectNear({Entity::tformed_x, Entity::tformed_y, Entity::tformed_z}, {0, 0, 0});
}

TEST_F(Transforms, AlignToVectorTurnsTheChosenAxis) {
  Pivot* p = Pivot::CreatePivot();
  const Matrix before = p->rotmat;
  // Axes 0, 4 and -1 lie outside 1 to 3 and leave the rotation untouched, as does a vector of
  // length 1e-7.
  for (int axis : {0, 4, -1}) p->AlignToVector(1, 0, 0, axis, 1);
  p->AlignToVector(0, 0, 1e-7f, 3, 1);
  // A tolerance of 0 requires the rotation to be bit for bit unchanged.
  ExpectPlacedNear(p->rotmat, before, 0);

  p->AlignToVector(0, 0, -1, 3, 1);  // the opposite direction: the reflection branch
  ExpectNear(Forward(p), {0, 0, -1});
  Entity::TFormVector(0, 1, 0, p, nullptr);
  EXPECT_NEAR(std::fabs(Entity::tformed_y), 1, 1e-4);  // a 180 turn, not a mirror

  Pivot* q = Pivot::CreatePivot();
  q->AlignToVector(5, 0, 0, 3, 1);
  // Axis 3 is the z axis, and the vector's length does not matter.
  ExpectNear(Forward(q), {1, 0, 0});
  Pivot* half = Pivot::CreatePivot();
  half->AlignToVector(1, 0, 0, 3, 0.5f);
  const float h = std::sqrt(0.5f);
  // A rate of 0.5 turns halfway: z moves 45 degrees towards x, giving (√0.5, 0, √0.5).
  ExpectNear(Forward(half), {h, 0, h});
  Pivot* up = Pivot::CreatePivot();
  up->AlignToVector(0, 3, 0, 2, 1);  // y already along +y: nothing turns
  ExpectPlacedNear(up->rotmat, Matrix());
  // Axis 2 is the y axis, which now points along +x.
  up->AlignToVector(1, 0, 0, 2, 1);
  Entity::TFormVector(0, 1, 0, up, nullptr);
  ExpectNear({Entity::tformed_x, Entity::tformed_y, Entity::tformed_z}, {1, 0, 0});
}

TEST_F(Transforms, ReparentingKeepsTheWorldPlaceOnlyWithTheFlag) {
  Scene s = MakeScene();
  const V3 before = Global(s.child);
  const V3 forward = Forward(s.child);
  s.child->EntityParent(s.other, 1);
  EXPECT_EQ(s.child->parent, s.other);
  // Reparenting removes the child from its old parent's child list.
  EXPECT_TRUE(s.parent->child_list.empty());
  EXPECT_EQ(s.other->GetChild(1), s.child);
  ExpectNear(Global(s.child), before, 1e-3f);
  ExpectNear(Forward(s.child), forward, 1e-3f);

  // Without the flag the local values stay and the entity moves with its new parent.
  Pivot* mover = Pivot::CreatePivot();
  mover->PositionEntity(1, 2, 3);
  Pivot* q = Pivot::CreatePivot();
  q->PositionEntity(10, 0, 0);
  mover->EntityParent(q, 0);
  EXPECT_FLOAT_EQ(mover->px, 1);
  // Without the flag px stays 1, so the world x becomes q's 10 + 1.
  EXPECT_FLOAT_EQ(mover->EntityX(1), 11);
  q->PositionEntity(20, 0, 0);
  EXPECT_FLOAT_EQ(mover->EntityX(1), 21);

  // Back to the top level with the flag: the world place is kept.
  mover->EntityParent(nullptr, 1);
  EXPECT_EQ(mover->parent, nullptr);
  EXPECT_FLOAT_EQ(mover->EntityX(1), 21);
  // Detaching with the flag turns the world x of 21 into the top-level px.
  EXPECT_FLOAT_EQ(mover->px, 21);
}

TEST_F(Transforms, UpdateChildrenRecomputesOnlyBelow) {
  Pivot* p = Pivot::CreatePivot();
  Pivot* c = Pivot::CreatePivot(p);
  p->px = 7;
  // Only the descendants are recomputed from p's stored matrix, so the direct write to px is not
  // seen until p->UpdateMat runs.
  Entity::UpdateChildren(p);
  EXPECT_FLOAT_EQ(p->EntityX(1), 0);  // p itself is not recomputed
  EXPECT_FLOAT_EQ(c->EntityX(1), 0);  // c follows p's (unchanged) mat
  p->UpdateMat(0);
  EXPECT_FLOAT_EQ(c->EntityX(1), 7);
  // A null entity is accepted.
  Entity::UpdateChildren(nullptr);
}

TEST_F(Transforms, DistancesUseGlobalPositions) {
  Pivot* p = Pivot::CreatePivot();
  p->PositionEntity(10, 0, 0);
  Pivot* a = Pivot::CreatePivot(p);
  a->PositionEntity(0, 3, 0);
  Pivot* b = Pivot::CreatePivot();
  b->PositionEntity(10, 0, 4);
  // a lies at world (10, 3, 0) and b at (10, 0, 4), so the distance is 5 and its square is 25.
  EXPECT_FLOAT_EQ(a->EntityDistance(b), 5);
  EXPECT_FLOAT_EQ(a->EntityDistanceSquared(b), 25);
}

}  // namespace
