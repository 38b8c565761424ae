// Pick: the picks along a line, thick line, camera ray or entity axis, the visibility test,
// and the results of the last pick. They are the collision sweep's tests without a
// response; the list of pickable entities they walk is the core's.
#pragma once

#include "engine/core/entity.h"
#include "engine/core/entity_ref.h"
#include "engine/core/pick_list.h"
#include "engine/core/surface_ref.h"

class Camera;

// In the order the field-access glue counts them: ent_list (PickList's) first, then these.
class Pick : public PickList {
 public:
  // Contact point of the last successful pick: centre at contact minus normal * radius.
  static float picked_x, picked_y, picked_z;
  static float picked_nx, picked_ny, picked_nz;
  static float picked_time;          // 0 at the line's start, 1 at its end; 1 after a miss
  static EntityRef picked_ent;       // null after a miss, and once the entity is freed
  static SurfaceRef picked_surface;  // null for no mesh, and once the surface has ended
  static int picked_triangle;        // 0-based, within its surface

  // The nearest pickable entity along the line from (x, y, z) to (x2, y2, z2), world
  // coordinates, swept with radius (0 for a plain ray); null when nothing is hit.
  static Entity* PickBetween(float x, float y, float z, float x2, float y2, float z2,
                             float radius = 0);
  static Entity* LinePick(float x, float y, float z, float dx, float dy, float dz,
                          float radius = 0);
  // Along the entity's own z axis, scale included, for range.
  static Entity* EntityPick(Entity* entity, float range);
  // From a window point (y counted up from the bottom of the window) into the scene.
  static Entity* CameraPick(Camera* camera, float x, float y);
  // 1 when nothing pickable but target lies on the line between the two; the pick results
  // are left as they were.
  static int EntityVisible(Entity* source, Entity* target);

  static float PickedX() { return picked_x; }
  static float PickedY() { return picked_y; }
  static float PickedZ() { return picked_z; }
  static float PickedNX() { return picked_nx; }
  static float PickedNY() { return picked_ny; }
  static float PickedNZ() { return picked_nz; }
  static float PickedTime() { return picked_time; }
  static Entity* PickedEntity() { return picked_ent.get(); }
  static Surface* PickedSurface() { return picked_surface.get(); }
  static int PickedTriangle() { return picked_triangle; }
};
