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
  b->cull_radius = std::sqrt(3 * charge * charge);
  b->AddParent(parent);
  b->JoinEntityList();
  b->MQ_Update();
  b->JoinFluid(fluid);
  return b;
}

Blob* Blob::CopyEntity(Entity* new_parent) {
  if (!new_parent) new_parent = Global::root_ent;
  auto* b = new Blob();
  b->CopyEntityBase(*this, new_parent);
  b->charge = charge;
  b->JoinFluid(GetFluid());
  return b;
}

void Blob::FreeEntity() {
  if (Fluid* f = GetFluid()) f->blob_list.erase(fluid_pos_);
  Entity::FreeEntity();
  delete this;
}

Fluid* Blob::GetFluid() const { return fluid.As<Fluid>(); }

void Blob::JoinFluid(Fluid* f) {
  fluid = EntityRef(f);
  if (f) f->blob_list.push_back(this, &fluid_pos_);
}
