// A 3D array of floats, read in place, that a fluid samples as its field.
#pragma once

#include "engine/core/entity.h"

class FieldArray : public Entity {
 public:
  const float* data = nullptr;  // the caller's: x fastest, then y, then z
  int width = 0, height = 0, depth = 0;

  // Not in the scene tree; its mat is set by the fluid that samples it.
  static FieldArray* CreateFieldArray(const float* data, int width, int height, int depth);
  void Update() override {}

  // The trilinear sample at array coordinates (a, b, c); 0 outside the array. Cells at the
  // far faces take their missing upper neighbours from the face itself.
  float Sample(float a, float b, float c) const;

 protected:
  FieldArray() = default;
  ~FieldArray() override = default;
  // Never copied, with whatever hangs below it.
  Entity* StartCopy() const override { return nullptr; }
  void FinishCopy(Entity&, Entity*, const CopiedBelow&) const override {}
  // Freeing releases only the object, at once; the data stays the caller's.
  bool BeginFree() override;
};
