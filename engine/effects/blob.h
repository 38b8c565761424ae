// Blob: one charge of a fluid's metaball field, placed like any entity.
#pragma once

#include "engine/core/engine_list.h"
#include "engine/core/entity.h"
#include "engine/core/entity_ref.h"

class Fluid;

class Blob : public Entity {
 public:
  float charge = 0;
  EntityRef fluid;  // the fluid whose field it adds to; empty once that fluid is freed

  // Hangs under parent, or under the root (which it then names as its parent).
  static Blob* CreateBlob(Fluid* fluid, float charge, Entity* parent = nullptr);
  Blob* CopyEntity(Entity* new_parent = nullptr) override {
    return static_cast<Blob*>(CopyTree(new_parent));
  }
  void Update() override {}

  Fluid* GetFluid() const;

 protected:
  Blob() = default;
  ~Blob() override = default;
  Entity* StartCopy() const override { return new Blob(); }
  // A copy adds to the same fluid while that fluid lives.
  void FinishCopy(Entity& copy, Entity* new_parent, const CopiedBelow& below) const override;
  bool BeginFree() override;

 private:
  void JoinFluid(Fluid* f);

  EngineList<Blob*>::Pos fluid_pos_ = nullptr;  // in the fluid's blob_list
};
