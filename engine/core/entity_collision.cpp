// Collision types, ellipsoid and box, the stored collision records, and the pick list.
#include <cstdlib>

#include "engine/core/entity.h"

void Entity::EntityType(int type, int recursive) {
  // Out of range either way before the absolute value, which INT_MIN does not have.
  if (type <= -kCollisionTypes || type >= kCollisionTypes) return;
  const int t = std::abs(type);
  if (type < 0) dynamic = 1;
  SetCollisionType(t);
  // Descendants get the absolute type and are not marked dynamic.
  if (recursive == 1) ForEachDescendant([t](Entity& e) { e.SetCollisionType(t); });
}

void Entity::SetCollisionType(int t) {
  if (t != collision_type) {
    if (t != 0) {
      JoinCollisionList(t);
    } else {
      LeaveCollisionList();
    }
  }
  old_x = EntityX(1);
  old_y = EntityY(1);
  old_z = EntityZ(1);
  collision_type = t;
}

void Entity::EntityRadius(float x, float y) {
  radius_x = x;
  radius_y = y != 0 ? y : x;
}

void Entity::EntityBox(float x, float y, float z, float w, float h, float d) {
  box_x = x, box_y = y, box_z = z;
  box_w = w, box_h = h, box_d = d;
}

void Entity::ResetEntity() {
  collisions.clear();
  no_collisions = 0;
  old_x = EntityX(1);
  old_y = EntityY(1);
  old_z = EntityZ(1);
}

Entity* Entity::EntityCollided(int type) const {
  // A freed entity named by a record is skipped: its reference reads null.
  for (const auto& record : collisions) {
    Entity* hit = record->entity.get();
    if (hit && hit->collision_type == type) return hit;
  }
  if (type <= 0 || type >= kCollisionTypes) return nullptr;
  for (Entity* e : collision_type_lists[type]) {
    for (const auto& record : e->collisions) {
      if (record->entity.get() == this) return e;
    }
  }
  return nullptr;
}

const CollisionRecord* Entity::Record(int i) const {
  // no_collisions is open to the application; never index past the records.
  if (i < 1 || i > no_collisions || i > static_cast<int>(collisions.size())) return nullptr;
  return collisions[static_cast<size_t>(i - 1)].get();
}

float Entity::CollisionX(int i) const { return Record(i) ? Record(i)->x : 0; }
float Entity::CollisionY(int i) const { return Record(i) ? Record(i)->y : 0; }
float Entity::CollisionZ(int i) const { return Record(i) ? Record(i)->z : 0; }
float Entity::CollisionNX(int i) const { return Record(i) ? Record(i)->nx : 0; }
float Entity::CollisionNY(int i) const { return Record(i) ? Record(i)->ny : 0; }
float Entity::CollisionNZ(int i) const { return Record(i) ? Record(i)->nz : 0; }
float Entity::CollisionTime(int i) const { return Record(i) ? Record(i)->time : 0; }
Entity* Entity::CollisionEntity(int i) const {
  return Record(i) ? Record(i)->entity.get() : nullptr;
}
Surface* Entity::CollisionSurface(int i) const {
  return Record(i) ? Record(i)->surface.get() : nullptr;
}
int Entity::CollisionTriangle(int i) const { return Record(i) ? Record(i)->triangle : 0; }

void Entity::EntityPickMode(int mode, int obscurer_flag) {
  if (mode != 0) {
    JoinPickList();
  } else {
    LeavePickList();
  }
  pick_mode = mode;
  obscurer = obscurer_flag;
}
