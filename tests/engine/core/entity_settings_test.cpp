/*
 * Exercises the Entity setters and queries for brush settings, visibility, collision types, pick
 * modes, collision records and texturing, each on freshly created pivots, meshes or textures. Each
 * test calls the public setter and then reads the entity's fields or the static lists
 * (collision_type_lists, PickList::ent_list) directly. The collision tests share a fixture that
 * hand-builds one record, and the texture test runs under a GL context.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/entity.h"
#include "engine/core/mesh.h"
#include "engine/core/pick_list.h"
#include "engine/core/pivot.h"
#include "engine/core/texture.h"
#include "support/gl_context.h"

namespace {

// True only when e appears exactly once, so a duplicate entry fails the check as surely as a
// missing one.
bool InList(const Entity::List& list, const Entity* e) {
  int n = 0;
  for (Entity* x : list) n += x == e;
  return n == 1;
}

// Counts the collision type lists that hold e; the const_cast is needed because the lists hold
// non-const Entity pointers.
int ListsHolding(const Entity* e) {
  int n = 0;
  for (const Entity::List& list : Entity::collision_type_lists)
    n += list.contains(const_cast<Entity*>(e));
  return n;
}

TEST(EntitySettingsTest, BrushSettersRecurseOnlyWithOne) {
  // Of the three flag values only 1 reaches the children; 2 behaves like 0.
  for (int recursive : {0, 1, 2}) {
    Pivot* parent = Pivot::CreatePivot();
    Pivot* a = Pivot::CreatePivot(parent);
    Pivot* b = Pivot::CreatePivot(a);
    parent->EntityColor(255, 128, 0, recursive);
    parent->EntityAlpha(0.5f, recursive);
    parent->EntityShininess(0.25f, recursive);
    parent->EntityFX(16, recursive);
    parent->EntityBlend(3, recursive);
    parent->EntityOrder(2, recursive);
    for (Entity* e : std::vector<Entity*>{parent, a, b}) {
      const bool set = e == parent || recursive == 1;
      // Green was set to 128, which stores 128/255 = 0.50196081; unset entities keep the default
      // colour 1 and shine 0.
      EXPECT_FLOAT_EQ(e->brush.green, set ? 0.50196081f : 1.0f) << recursive;
      EXPECT_EQ(e->brush.blue, set ? 0.0f : 1.0f);
      EXPECT_EQ(e->brush.alpha, set ? 0.5f : 1.0f);
      EXPECT_EQ(e->brush.shine, set ? 0.25f : 0.0f);
      EXPECT_EQ(e->brush.fx, set ? 16 : 0);
      EXPECT_EQ(e->brush.blend, set ? 3 : 0);
      EXPECT_EQ(e->order, set ? 2 : 0);
    }
    // Freeing the parent takes a and b with it, so each pass starts from fresh pivots.
    parent->FreeEntity();
  }
}

TEST(EntitySettingsTest, EntityBlendReachesSurfacesButColourDoesNot) {
  Mesh* cube = Mesh::CreateCube();
  cube->EntityBlend(2);
  cube->EntityColor(0, 0, 0);
  cube->EntityFX(1);
  // Asserted so the loop below cannot pass by having no surfaces to check.
  ASSERT_GT(cube->CountSurfaces(), 0);
  // Only the blend mode is copied to each surface brush; red and fx stay at their defaults
  // although the entity's own colour and FX were changed.
  for (Surface* s : cube->surf_list) {
    EXPECT_EQ(s->brush.blend, 2);
    EXPECT_EQ(s->brush.red, 1.0f);
    EXPECT_EQ(s->brush.fx, 0);
  }
}

TEST(EntitySettingsTest, HiddenLooksAtTheAncestors) {
  Pivot* parent = Pivot::CreatePivot();
  Pivot* child = Pivot::CreatePivot(parent);
  parent->HideEntity();
  // Hidden() reports the parent's hide flag, while the child's own hide field stays 0.
  EXPECT_EQ(child->Hidden(), 1);
  EXPECT_EQ(child->hide, 0);
  parent->ShowEntity();
  EXPECT_EQ(child->Hidden(), 0);
  parent->NameEntity("top");
  EXPECT_EQ(parent->EntityName(), "top");
  EXPECT_EQ(parent->EntityClass(), "Pivot");
}

TEST(EntitySettingsTest, PaintAndGetBrushCopyEverythingButTheFactors) {
  Pivot* p = Pivot::CreatePivot();
  Brush paint;
  paint.red = 0.25f;
  paint.blend = 6;
  paint.fx = 4;
  paint.name = "painted";
  paint.blend_src = Brush::kGlOne;
  p->PaintEntity(paint);
  EXPECT_EQ(p->brush.red, 0.25f);
  EXPECT_EQ(p->brush.fx, 4);
  EXPECT_EQ(p->brush.name, "painted");
  // PaintEntity copies the other fields but leaves blend_src at kGlSrcAlpha, not the painted
  // kGlOne.
  EXPECT_EQ(p->brush.blend_src, Brush::kGlSrcAlpha);
  // GetEntityBrush returns a separate Brush that the caller releases with Brush::FreeBrush, hence
  // the custom deleter.
  std::unique_ptr<Brush, void (*)(Brush*)> copy(p->GetEntityBrush(), Brush::FreeBrush);
  EXPECT_EQ(copy->blend, 6);
  EXPECT_NE(copy.get(), &p->brush);
}

TEST(EntitySettingsTest, TypeListMembership) {
  Pivot* e = Pivot::CreatePivot();
  e->EntityType(3);
  // Changing the type moves the entity out of list 3, so exactly one list holds it afterwards.
  e->EntityType(5);
  EXPECT_TRUE(InList(Entity::collision_type_lists[5], e));
  EXPECT_EQ(ListsHolding(e), 1);
  // Setting the same type again adds no second entry.
  e->EntityType(5);
  EXPECT_EQ(Entity::collision_type_lists[5].size(), 1);
  e->EntityType(0);
  EXPECT_EQ(ListsHolding(e), 0);
  EXPECT_EQ(e->GetEntityType(), 0);
  e->EntityType(100);  // beyond the 100 lists: ignored
  e->EntityType(-250);
  // Type -250 is ignored as well, so neither the type nor the dynamic flag changes.
  EXPECT_EQ(e->collision_type, 0);
  EXPECT_EQ(e->dynamic, 0);
  e->EntityType(7);
  e->FreeEntity();
  // Freeing the entity removes it from its type list.
  EXPECT_TRUE(Entity::collision_type_lists[7].empty());
}

TEST(EntitySettingsTest, NegativeTypeMarksOnlyTheEntityDynamic) {
  Pivot* parent = Pivot::CreatePivot();
  parent->PositionEntity(1, 2, 3);
  Pivot* child = Pivot::CreatePivot(parent);
  // The recursive flag spreads type 2 to the child, but the dynamic flag set by the negative sign
  // stays on the parent alone.
  parent->EntityType(-2, 1);
  EXPECT_EQ(parent->collision_type, 2);
  EXPECT_EQ(parent->dynamic, 1);
  EXPECT_EQ(child->collision_type, 2);
  EXPECT_EQ(child->dynamic, 0);
  EXPECT_TRUE(InList(Entity::collision_type_lists[2], parent));
  EXPECT_TRUE(InList(Entity::collision_type_lists[2], child));
  EXPECT_EQ(child->old_z, 3);  // the next sweep starts where it is
  parent->EntityType(4);       // a non-negative type leaves dynamic alone
  EXPECT_EQ(parent->dynamic, 1);
}

TEST(EntitySettingsTest, PickModeKeepsOneEntry) {
  Pivot* e = Pivot::CreatePivot();
  e->EntityPickMode(2, 1);
  // The second call keeps the single list entry and overwrites the obscurer flag with 0.
  e->EntityPickMode(2, 0);
  EXPECT_TRUE(InList(PickList::ent_list, e));
  EXPECT_EQ(e->obscurer, 0);
  e->EntityPickMode(0);
  EXPECT_TRUE(PickList::ent_list.empty());
  EXPECT_EQ(e->pick_mode, 0);
}

TEST(EntitySettingsTest, RadiusAndBox) {
  Pivot* e = Pivot::CreatePivot();
  // A y radius of 0 takes the x radius, so radius_y becomes 2.
  e->EntityRadius(2, 0);
  EXPECT_EQ(e->radius_y, 2);
  e->EntityRadius(2, 1);
  EXPECT_EQ(e->radius_y, 1);
  // The six values land in order from box_x through box_d.
  e->EntityBox(1, 2, 3, 4, 5, 6);
  EXPECT_EQ(e->box_x, 1);
  EXPECT_EQ(e->box_d, 6);
}

class CollisionQueryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mover_ = Pivot::CreatePivot();
    mover_->EntityType(1);
    wall_ = Pivot::CreatePivot();
    wall_->EntityType(2);
    auto record = std::make_unique<CollisionRecord>();
    record->x = 1, record->y = 2, record->z = 3;
    record->nx = 0, record->ny = 1, record->nz = 0;
    record->time = 0.5f;
    record->entity = EntityRef(wall_);
    record->triangle = 7;
    mover_->collisions.push_back(std::move(record));
    // The record is pushed by hand, so the count is set to match it.
    mover_->no_collisions = 1;
  }
  Pivot* mover_ = nullptr;
  Pivot* wall_ = nullptr;
};

TEST_F(CollisionQueryTest, RecordsAreNumberedFromOne) {
  EXPECT_EQ(mover_->CountCollisions(), 1);
  EXPECT_EQ(mover_->CollisionX(1), 1);
  EXPECT_EQ(mover_->CollisionZ(1), 3);
  EXPECT_EQ(mover_->CollisionNY(1), 1);
  EXPECT_EQ(mover_->CollisionTime(1), 0.5f);
  EXPECT_EQ(mover_->CollisionEntity(1), wall_);
  EXPECT_EQ(mover_->CollisionTriangle(1), 7);
  // Index 0, one past the end and negative indices all give zero or null.
  for (int i : {0, 2, -1}) {
    EXPECT_EQ(mover_->CollisionX(i), 0);
    EXPECT_EQ(mover_->CollisionEntity(i), nullptr);
    EXPECT_EQ(mover_->CollisionSurface(i), nullptr);
    EXPECT_EQ(mover_->CollisionTriangle(i), 0);
  }
  mover_->no_collisions = 5;  // a count written from outside never reads past the records
  EXPECT_EQ(mover_->CollisionX(3), 0);
}

TEST_F(CollisionQueryTest, EntityCollidedLooksBothWays) {
  EXPECT_EQ(mover_->EntityCollided(2), wall_);
  // The wall has no records of its own; the match is found through the records of the type-1
  // mover.
  EXPECT_EQ(wall_->EntityCollided(1), mover_);  // only the mover's records name the hit
  EXPECT_EQ(wall_->EntityCollided(3), nullptr);
  // Type 150 lies beyond the type lists and matches nothing.
  EXPECT_EQ(wall_->EntityCollided(150), nullptr);
}

TEST_F(CollisionQueryTest, FreedTargetIsNoLongerNamed) {
  wall_->FreeEntity();
  // The record holds an EntityRef, so once the wall is freed it reads null.
  EXPECT_EQ(mover_->CollisionEntity(1), nullptr);
  EXPECT_EQ(mover_->EntityCollided(2), nullptr);
}

TEST_F(CollisionQueryTest, ResetEntityDropsRecordsAndMovesTheSweepStart) {
  mover_->PositionEntity(4, 5, 6);
  mover_->ResetEntity();
  EXPECT_EQ(mover_->CountCollisions(), 0);
  EXPECT_TRUE(mover_->collisions.empty());
  // The sweep start moves to the current position (4, 5, 6).
  EXPECT_EQ(mover_->old_x, 4);
  EXPECT_EQ(mover_->old_z, 6);
}

using EntityTextureGlTest = testsupport::GlTest;

TEST_F(EntityTextureGlTest, FramesAreClampedAndSlotsChecked) {
  Texture* strip = Texture::CreateTexture(4, 4);
  strip->no_frames = 4;
  // Four distinct frame handles, so each cache_frame check shows which frame was chosen.
  strip->frames = std::shared_ptr<int[]>(new int[4]{11, 12, 13, 14});
  Pivot* parent = Pivot::CreatePivot();
  Pivot* child = Pivot::CreatePivot(parent);
  // Frame 7 is clamped to the last frame (index 3, handle 14), slot 2 raises no_texs to 3, and
  // recursive 1 applies the texture to the child too.
  parent->EntityTexture(strip, 7, 2, 1);
  EXPECT_EQ(parent->brush.no_texs, 3);
  EXPECT_EQ(parent->brush.cache_frame[2], 14);
  EXPECT_EQ(child->brush.cache_frame[2], 14);
  EXPECT_EQ(child->brush.tex[2].get(), strip);
  // A negative frame is clamped to 0, giving handle 11.
  parent->EntityTexture(strip, -2, 0);
  EXPECT_EQ(parent->brush.cache_frame[0], 11);
  Texture* single = Texture::CreateTexture(4, 4);
  // A texture without a frame strip caches its own texture handle whatever frame is asked for.
  parent->EntityTexture(single, 3, 1);
  EXPECT_EQ(parent->brush.cache_frame[1], single->texture);
  parent->EntityTexture(single, 0, 8);
  parent->EntityTexture(single, 0, -1);
  // Slots 8 and -1 are rejected, leaving the texture count at 3.
  EXPECT_EQ(parent->brush.no_texs, 3);
}

}  // namespace
