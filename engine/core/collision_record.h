// One collision found for an entity by the last collision pass.
#pragma once

#include "engine/core/entity_ref.h"
#include "engine/core/surface_ref.h"

struct CollisionRecord {
  float x = 0, y = 0, z = 0;     // collision point
  float nx = 0, ny = 0, nz = 0;  // collision normal
  float time = 0;                // along the sweep
  EntityRef entity;              // the entity hit; null once it has been freed
  SurfaceRef surface;            // the surface hit; null for none and once it has ended
  int triangle = 0;
};
