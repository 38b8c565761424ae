/*
 * Creates pivots: the root is made bare, while any other pivot gets a parent, falling back to the
 * root, and joins the entity list.
 */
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

void Pivot::FinishCopy(Entity& copy, Entity* new_parent, const CopiedBelow&) const {
  // A copy given no new parent goes under the root pivot.
  static_cast<Pivot&>(copy).CopyEntityBase(*this, new_parent ? new_parent : Global::root_ent);
}
