// One collision found for an entity by the last collision pass.
#pragma once

#include "engine/core/entity_ref.h"

class Surface;

struct CollisionRecord {
  float x = 0, y = 0, z = 0;     // collision point
  float nx = 0, ny = 0, nz = 0;  // collision normal
  float time = 0;                // along the sweep
  EntityRef entity;              // the entity hit; null once it has been freed
  Surface* surface = nullptr;    // null when the hit was not with a surface
  int triangle = 0;
};
