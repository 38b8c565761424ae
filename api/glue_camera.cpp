// Field access to the members of cameras, lights and sprites.
#include "api/glue.h"
#include "engine/core/camera.h"
#include "engine/core/light.h"
#include "engine/core/mesh.h"
#include "engine/core/sprite_fields.h"

int32_t* fields_Camera_Int(Entity* camera, int32_t code) {
  // dynamic_cast gives null for an entity that is not a Camera, and so does a null entity; either
  // returns null here.
  auto* c = dynamic_cast<Camera*>(camera);
  if (!c) return nullptr;
  switch (code) {
    case 3: return &c->vx;
    case 4: return &c->vy;
    case 5: return &c->vwidth;
    case 6: return &c->vheight;
    case 15: return &c->proj_mode;
    case 16: return &c->fog_mode;
    case 22: return &c->project_enabled;
    // Returned without &, so the member itself is the pointer: the caller gets its first element
    // and indexes on from there, as with mod_mat and proj_mat.
    case 25: return c->Viewport;
    // Codes that belong to other types also land here, for example 10 and 11, which
    // fields_Camera_Byte serves, or 7, which fields_Camera_Float serves.
    default: return nullptr;
  }
}

float* fields_Camera_Float(Entity* camera, int32_t code) {
  auto* c = dynamic_cast<Camera*>(camera);
  if (!c) return nullptr;
  switch (code) {
    case 7: return &c->cls_r;
    case 8: return &c->cls_g;
    case 9: return &c->cls_b;
    case 12: return &c->range_near;
    case 13: return &c->range_far;
    case 14: return &c->zoom;
    case 17: return &c->fog_r;
    case 18: return &c->fog_g;
    case 19: return &c->fog_b;
    case 20: return &c->fog_range_near;
    case 21: return &c->fog_range_far;
    case 23: return c->mod_mat;
    case 24: return c->proj_mat;
    // The first element of frustum, through which callers reach the whole two-dimensional array.
    case 29: return &c->frustum[0][0];
    default: return nullptr;
  }
}

uint8_t* fields_Camera_Byte(Entity* camera, int32_t code) {
  auto* c = dynamic_cast<Camera*>(camera);
  if (!c) return nullptr;
  switch (code) {
    case 10: return &c->cls_color;
    case 11: return &c->cls_zbuffer;
    default: return nullptr;
  }
}

// Light codes are split by type: 6 and 7 are bytes here, and 8 to 13 are floats in
// fields_Light_Float.
uint8_t* fields_Light_Byte(Entity* light, int32_t code) {
  auto* l = dynamic_cast<Light*>(light);
  if (!l) return nullptr;
  switch (code) {
    case 6: return &l->cast_shadow;
    case 7: return &l->light_type;
    default: return nullptr;
  }
}

float* fields_Light_Float(Entity* light, int32_t code) {
  auto* l = dynamic_cast<Light*>(light);
  if (!l) return nullptr;
  switch (code) {
    case 8: return &l->Range;
    case 9: return &l->red;
    case 10: return &l->green;
    case 11: return &l->blue;
    case 12: return &l->inner_ang;
    case 13: return &l->outer_ang;
    default: return nullptr;
  }
}

namespace {

// The sprite settings of a mesh that is a sprite.
SpriteFields* SpriteOf(Entity* sprite) {
  // A non-mesh gives null. For a mesh, whatever AsSprite returns is passed on, and both callers
  // check it for null.
  auto* m = dynamic_cast<Mesh*>(sprite);
  return m ? m->AsSprite() : nullptr;
}

}  // namespace

float* fields_Sprite_Float(Entity* sprite, int32_t code) {
  SpriteFields* s = SpriteOf(sprite);
  if (!s) return nullptr;
  switch (code) {
    case 1: return &s->angle;
    case 2: return &s->scale_x;
    case 3: return &s->scale_y;
    case 4: return &s->handle_x;
    case 5: return &s->handle_y;
    default: return nullptr;
  }
}

// Sprite integer codes 6 and 7 follow the float codes 1 to 5; any other code gives null.
int32_t* fields_Sprite_Int(Entity* sprite, int32_t code) {
  SpriteFields* s = SpriteOf(sprite);
  if (!s) return nullptr;
  switch (code) {
    case 6: return &s->view_mode;
    case 7: return &s->render_mode;
    default: return nullptr;
  }
}
