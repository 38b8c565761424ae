// Field access to the engine's statics and engine-wide lists, by class and field code.
#include "api/glue.h"
#include "api/glue_cursor.h"
#include "engine/core/camera.h"
#include "engine/core/entity.h"
#include "engine/core/global.h"
#include "engine/core/light.h"
#include "engine/core/pivot.h"
#include "engine/core/texture.h"
#include "engine/effects/shadow_object.h"
#include "engine/loading/action.h"
#include "engine/spatial/pick.h"
#include "engine/spatial/terrain.h"

namespace {

// Field codes are numbered per class. Field 1 is Global::width under GLUE_GLOBAL but
// Light::light_no under LightInt.
int32_t* GlobalInt(int code) {
  switch (code) {
    case 1: return &Global::width;
    case 2: return &Global::height;
    case 3: return &Global::Mode;
    case 4: return &Global::depth;
    case 5: return &Global::rate;
    case 10: return &Global::vbo_enabled;
    case 11: return &Global::vbo_min_tris;
    case 12: return &Global::Shadows_enabled;
    case 14: return &Global::fog_enabled;
    case 17: return &Global::alpha_enable;
    case 18: return &Global::blend_mode;
    case 19: return &Global::fx1;
    case 20: return &Global::fx2;
    default: return nullptr;
  }
}

int32_t* LightInt(int code) {
  switch (code) {
    case 1: return &Light::light_no;
    case 2: return &Light::no_lights;
    case 3: return &Light::max_lights;
    // gl_light is taken without &, so the result is its first element.
    case 4: return Light::gl_light;
    default: return nullptr;
  }
}

// Code 1 is the pick list, 9 and 10 the picked entity and surface, and 11 the triangle; the other
// getters handle them.
float* PickFloat(int code) {
  switch (code) {
    case 2: return &Pick::picked_x;
    case 3: return &Pick::picked_y;
    case 4: return &Pick::picked_z;
    case 5: return &Pick::picked_nx;
    case 6: return &Pick::picked_ny;
    case 7: return &Pick::picked_nz;
    case 8: return &Pick::picked_time;
    default: return nullptr;
  }
}

float* GlobalFloat(int code) {
  switch (code) {
    case 6: return &Global::ambient_red;
    case 7: return &Global::ambient_green;
    case 8: return &Global::ambient_blue;
    case 13: return &Global::anim_speed;
    default: return nullptr;
  }
}

float* CameraFloat(int code) {
  switch (code) {
    case 26: return &Camera::projected_x;
    case 27: return &Camera::projected_y;
    case 28: return &Camera::projected_z;
    default: return nullptr;
  }
}

float* EntityFloat(int code) {
  switch (code) {
    case 71: return &Entity::tformed_x;
    case 72: return &Entity::tformed_y;
    case 73: return &Entity::tformed_z;
    default: return nullptr;
  }
}

int32_t* ShadowInt(int code) {
  switch (code) {
    case 11: return &ShadowObject::parallel;
    case 15: return &ShadowObject::midStencilVal;
    default: return nullptr;
  }
}

float* ShadowFloat(int code) {
  switch (code) {
    case 9: return &ShadowObject::VolumeLength;
    case 12: return &ShadowObject::light_x;
    case 13: return &ShadowObject::light_y;
    case 14: return &ShadowObject::light_z;
    case 16: return &ShadowObject::ShadowRed;
    case 17: return &ShadowObject::ShadowGreen;
    case 18: return &ShadowObject::ShadowBlue;
    case 19: return &ShadowObject::ShadowAlpha;
    default: return nullptr;
  }
}

// True only when both the class code and the field or list code match.
bool Is(int class_code, int list_code, int want_class, int want_list) {
  return class_code == want_class && list_code == want_list;
}

}  // namespace

// Unknown class codes give null. GLUE_PICK and GLUE_TERRAIN have a single int field each, tested
// inline.
int32_t* statics_Int(int32_t class_code, int32_t field_code) {
  switch (class_code) {
    case GLUE_GLOBAL: return GlobalInt(field_code);
    case GLUE_LIGHT: return LightInt(field_code);
    case GLUE_PICK: return field_code == 11 ? &Pick::picked_triangle : nullptr;
    case GLUE_SHADOW_OBJECT: return ShadowInt(field_code);
    case GLUE_TERRAIN: return field_code == 2 ? &Terrain::triangleindex : nullptr;
    default: return nullptr;
  }
}

// Entity codes 71 to 73 continue the per-entity Float numbering, though they are engine-wide
// statics.
float* statics_Float(int32_t class_code, int32_t field_code) {
  switch (class_code) {
    case GLUE_GLOBAL: return GlobalFloat(field_code);
    case GLUE_CAMERA: return CameraFloat(field_code);
    case GLUE_ENTITY: return EntityFloat(field_code);
    case GLUE_PICK: return PickFloat(field_code);
    case GLUE_SHADOW_OBJECT: return ShadowFloat(field_code);
    default: return nullptr;
  }
}

uint8_t* statics_Byte(int32_t class_code, int32_t field_code) {
  return Is(class_code, field_code, GLUE_SHADOW_OBJECT, 10) ? &ShadowObject::top_caps : nullptr;
}

Entity* statics_RootEntity(int32_t class_code, int32_t field_code) {
  return Is(class_code, field_code, GLUE_GLOBAL, 15) ? Global::root_ent : nullptr;
}

// The getters' values: null once the picked entity, or the mesh of the surface, is freed.
Entity* statics_PickedEntity(int32_t class_code, int32_t field_code) {
  return Is(class_code, field_code, GLUE_PICK, 9) ? Pick::PickedEntity() : nullptr;
}

Surface* statics_PickedSurface(int32_t class_code, int32_t field_code) {
  return Is(class_code, field_code, GLUE_PICK, 10) ? Pick::PickedSurface() : nullptr;
}

// Example: GLUE_ENTITY with list 1 counts entity_list, and with list 26 counts animate_list. An
// unknown pair gives 0, the same as an empty list.
int32_t statics_ListSize(int32_t class_code, int32_t list_code) {
  if (Is(class_code, list_code, GLUE_ACTION, 1)) return Action::action_list.size();
  if (Is(class_code, list_code, GLUE_CAMERA, 1)) return Camera::cam_list.size();
  if (Is(class_code, list_code, GLUE_ENTITY, 1)) return Entity::entity_list.size();
  if (Is(class_code, list_code, GLUE_ENTITY, 26)) return Entity::animate_list.size();
  if (Is(class_code, list_code, GLUE_PICK, 1)) return Pick::ent_list.size();
  if (Is(class_code, list_code, GLUE_SHADOW_OBJECT, 1)) return ShadowObject::shadow_list.size();
  if (Is(class_code, list_code, GLUE_TERRAIN, 1)) return Terrain::terrain_list.size();
  if (Is(class_code, list_code, GLUE_LIGHT, 5))
    return static_cast<int32_t>(Light::light_list.size());
  if (Is(class_code, list_code, GLUE_TEXTURE, 2))
    return static_cast<int32_t>(Texture::tex_list.size());
  return 0;
}

Action* statics_ListItem_Action(int32_t class_code, int32_t list_code, int32_t* cursor) {
  if (!Is(class_code, list_code, GLUE_ACTION, 1)) return nullptr;
  return glue::CursorItem(Action::action_list, cursor);
}

Entity* statics_ListItem_Camera(int32_t class_code, int32_t list_code, int32_t* cursor) {
  if (!Is(class_code, list_code, GLUE_CAMERA, 1)) return nullptr;
  return glue::CursorItem(Camera::cam_list, cursor);
}

// Three lists yield entities here: the two entity lists and the pick list.
Entity* statics_ListItem_Entity(int32_t class_code, int32_t list_code, int32_t* cursor) {
  if (Is(class_code, list_code, GLUE_ENTITY, 1))
    return glue::CursorItem(Entity::entity_list, cursor);
  if (Is(class_code, list_code, GLUE_ENTITY, 26))
    return glue::CursorItem(Entity::animate_list, cursor);
  if (Is(class_code, list_code, GLUE_PICK, 1)) return glue::CursorItem(Pick::ent_list, cursor);
  return nullptr;
}

Entity* statics_ListItem_Light(int32_t class_code, int32_t list_code, int32_t* cursor) {
  if (!Is(class_code, list_code, GLUE_LIGHT, 5)) return nullptr;
  return glue::CursorItem(Light::light_list, cursor);
}

// A freed shadow has left the list; so has one whose caster or volume mesh the last pass
// found freed.
ShadowObject* statics_ListItem_ShadowObject(int32_t class_code, int32_t list_code,
                                            int32_t* cursor) {
  if (!Is(class_code, list_code, GLUE_SHADOW_OBJECT, 1)) return nullptr;
  return glue::CursorItem(ShadowObject::shadow_list, cursor);
}

Entity* statics_ListItem_Terrain(int32_t class_code, int32_t list_code, int32_t* cursor) {
  if (!Is(class_code, list_code, GLUE_TERRAIN, 1)) return nullptr;
  return glue::CursorItem(Terrain::terrain_list, cursor);
}

Texture* statics_ListItem_Texture(int32_t class_code, int32_t list_code, int32_t* cursor) {
  if (!Is(class_code, list_code, GLUE_TEXTURE, 2)) return nullptr;
  return glue::CursorItem(Texture::tex_list, cursor);
}
