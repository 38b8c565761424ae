#include "engine/core/pivot.h"

#include "engine/core/global.h"

Pivot* Pivot::CreateRoot() { return new Pivot(); }

Pivot* Pivot::CreatePivot(Entity* parent) {
  if (!parent) parent = Global::root_ent;
  Pivot* pivot = new Pivot();
  pivot->class_name = "Pivot";
  pivot->AddParent(parent);
  pivot->JoinEntityList();
  pivot->MQ_Update();
  return pivot;
}

Pivot* Pivot::CopyEntity(Entity* new_parent) {
  if (!new_parent) new_parent = Global::root_ent;
  Pivot* copy = new Pivot();
  copy->CopyEntityBase(*this, new_parent);
  return copy;
}

void Pivot::FreeEntity() {
  if (IsRoot()) return;
  Entity::FreeEntity();
  delete this;
}
