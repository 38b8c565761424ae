// Pivot: an entity with nothing but a place in the tree.
#pragma once

#include "engine/core/entity.h"

class Pivot : public Entity {
 public:
  // A null parent means the root pivot, which the new pivot then names as its parent.
  static Pivot* CreatePivot(Entity* parent = nullptr);
  Pivot* CopyEntity(Entity* parent = nullptr) override;
  // The root pivot is never freed.
  void FreeEntity() override;
  void Update() override {}

 protected:
  Pivot() = default;
  ~Pivot() override = default;

 private:
  friend class Global;
  static Pivot* CreateRoot();
};
