/*
 * Creates, copies and frees blobs; each holds a weak reference to its fluid and its position in
 * that fluid's blob list.
 */
#include "engine/effects/blob.h"

#include <cmath>

#include "engine/core/global.h"
#include "engine/core/pivot.h"
#include "engine/effects/fluid.h"

Blob* Blob::CreateBlob(Fluid* fluid, float charge, Entity* parent) {
  if (!parent) parent = Global::root_ent;
  auto* b = new Blob();
  b->class_name = "Blob";
  b->charge = charge;
  // sqrt(3·charge²): a charge of 2 gives about 3.46, the same for -2.
  b->cull_radius = std::sqrt(3 * charge * charge);
  b->AddParent(parent);
  b->JoinEntityList();
  b->MQ_Update();
  b->JoinFluid(fluid);
  return b;
}

void Blob::FinishCopy(Entity& copy, Entity* new_parent, const CopiedBelow&) const {
  auto* b = static_cast<Blob*>(&copy);
  b->CopyEntityBase(*this, new_parent ? new_parent : Global::root_ent);
  b->charge = charge;
  b->JoinFluid(GetFluid());
}

bool Blob::BeginFree() {
  // Leaves the fluid's list by its saved position, only while that fluid lives.
  if (Fluid* f = GetFluid()) f->blob_list.erase(fluid_pos_);
  return Entity::BeginFree();
}

Fluid* Blob::GetFluid() const { return fluid.As<Fluid>(); }

void Blob::JoinFluid(Fluid* f) {
  fluid = EntityRef(f);
  if (f) f->blob_list.push_back(this, &fluid_pos_);
}
