// Field access to an entity's members, and its child list by cursor.
#include "api/glue.h"
#include "api/glue_cursor.h"
#include "engine/core/entity.h"

// Maps a field code to the address of that member of e. Null comes back for a null entity or for a
// code this getter does not know. Codes 35 and 36 give the first element of a sequence rather than
// a lone int.
int32_t* fields_Entity_Int(Entity* e, int32_t code) {
  if (!e) return nullptr;
  switch (code) {
    case 20: return &e->order;
    case 22: return &e->hide;
    case 27: return &e->anim;
    case 28: return &e->anim_render;
    case 29: return &e->anim_mode;
    case 32: return &e->anim_seq;
    case 33: return &e->anim_trans;
    case 34: return &e->anim_dir;
    case 35: return e->anim_seqs_first.data();
    case 36: return e->anim_seqs_last.data();
    case 37: return &e->no_seqs;
    case 38: return &e->anim_update;
    case 39: return &e->anim_list;
    case 40: return &e->collision_type;
    case 49: return &e->no_collisions;
    case 60: return &e->new_no;
    case 62: return &e->dynamic;
    case 69: return &e->pick_mode;
    case 70: return &e->obscurer;
    default: return nullptr;
  }
}

// The field codes are shared across all the Entity getters, each owning its own numbers. Code 20
// gives &order from the Int getter but null here, while code 21 gives &alpha_order here.
float* fields_Entity_Float(Entity* e, int32_t code) {
  if (!e) return nullptr;
  switch (code) {
    case 6: return &e->px;
    case 7: return &e->py;
    case 8: return &e->pz;
    case 9: return &e->sx;
    case 10: return &e->sy;
    case 11: return &e->sz;
    case 12: return &e->rx;
    case 13: return &e->ry;
    case 14: return &e->rz;
    case 15: return &e->qw;
    case 16: return &e->qx;
    case 17: return &e->qy;
    case 18: return &e->qz;
    case 21: return &e->alpha_order;
    case 23: return &e->cull_radius;
    case 30: return &e->anim_time;
    case 31: return &e->anim_speed;
    case 41: return &e->radius_x;
    case 42: return &e->radius_y;
    case 43: return &e->box_x;
    case 44: return &e->box_y;
    case 45: return &e->box_z;
    case 46: return &e->box_w;
    case 47: return &e->box_h;
    case 48: return &e->box_d;
    case 51: return &e->old_x;
    case 52: return &e->old_y;
    case 53: return &e->old_z;
    case 54: return &e->old_pitch;
    case 55: return &e->old_yaw;
    case 56: return &e->old_roll;
    case 57: return &e->new_x;
    case 58: return &e->new_y;
    case 59: return &e->new_z;
    case 63: return &e->dynamic_x;
    case 64: return &e->dynamic_y;
    case 65: return &e->dynamic_z;
    case 66: return &e->dynamic_yaw;
    case 67: return &e->dynamic_pitch;
    case 68: return &e->dynamic_roll;
    default: return nullptr;
  }
}

// The text returned is the entity's own, not a copy, and is read through c_str.
const char* fields_Entity_String(Entity* e, int32_t code) {
  if (!e) return nullptr;
  switch (code) {
    case 24: return e->name.c_str();
    case 25: return e->class_name.c_str();
    default: return nullptr;
  }
}

// Code 3 only; the result is whatever e->parent holds.
Entity* fields_Entity_Parent(Entity* e, int32_t code) {
  return e && code == 3 ? e->parent : nullptr;
}

// The brush is a member of the entity, so the address lives as long as e does.
Brush* fields_Entity_Brush(Entity* e, int32_t code) {
  return e && code == 19 ? &e->brush : nullptr;
}

// Codes 4 and 5 give mat and rotmat, and code 61 gives old_mat.
Matrix* fields_Entity_Matrix(Entity* e, int32_t code) {
  if (!e) return nullptr;
  switch (code) {
    case 4: return &e->mat;
    case 5: return &e->rotmat;
    case 61: return &e->old_mat;
    default: return nullptr;
  }
}

// A null entity, a wrong code and an empty child list all give 0. The size is narrowed to int32_t
// on return.
int32_t fields_Entity_ChildCount(Entity* e, int32_t code) {
  return e && code == 2 ? e->child_list.size() : 0;
}

// How the cursor moves and when it ends is up to glue::CursorItem; the caller keeps the cursor
// between calls.
Entity* fields_Entity_ChildItem(Entity* e, int32_t code, int32_t* cursor) {
  if (!e || code != 2) return nullptr;
  return glue::CursorItem(e->child_list, cursor);
}

// A null e, a null child or any code other than 2 does nothing and reports nothing.
void fields_Entity_ListPushBack(Entity* e, int32_t code, Entity* child) {
  // A move, not a second link: an entity in two child lists would be freed twice. The child
  // keeps its place in the world, as it would have staying in its first list. The engine
  // refuses the root and a child that holds e, which would close a loop.
  if (e && child && code == 2) child->EntityParent(e, 1);
}

// Code 1 only. The result is the address of grid's first element; for a built-in two-dimensional
// array the rest of the rows follow it in memory.
float* fields_Matrix_Float(Matrix* matrix, int32_t code) {
  return matrix && code == 1 ? &matrix->grid[0][0] : nullptr;
}
