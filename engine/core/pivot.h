// Pivot: an entity with nothing but a place in the tree.
#pragma once

#include "engine/core/entity.h"

class Pivot : public Entity {
 public:
  // A null parent means the root pivot, which the new pivot then names as its parent.
  static Pivot* CreatePivot(Entity* parent = nullptr);
  Pivot* CopyEntity(Entity* new_parent = nullptr) override {
    return static_cast<Pivot*>(CopyTree(new_parent));
  }
  void Update() override {}

 protected:
  Pivot() = default;
  ~Pivot() override = default;
  Entity* StartCopy() const override { return new Pivot(); }
  // A null parent means the root pivot, as for a new pivot.
  void FinishCopy(Entity& copy, Entity* new_parent, const CopiedBelow& below) const override;

 private:
  friend class Global;
  static Pivot* CreateRoot();
};
