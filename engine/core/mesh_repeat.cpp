// Repeats: meshes that draw another mesh's geometry without copying it.
#include "engine/core/anim/animation.h"
#include "engine/core/mesh.h"
#include "engine/core/surface_copy.h"

Mesh* Mesh::RepeatMesh(Entity* new_parent) {
  Mesh* repeat = CreateMesh(new_parent);
  if (collision_type != 0) repeat->JoinCollisionList(collision_type);
  if (pick_mode != 0) repeat->JoinPickList();
  repeat->name = name;
  repeat->class_name = class_name;
  repeat->order = order;
  repeat->brush = brush;  // the factor pair too
  repeat->anim = anim;
  repeat->anim_mode = anim_mode;
  repeat->anim_time = anim_time;
  repeat->anim_speed = anim_speed;
  repeat->anim_seq = anim_seq;
  repeat->anim_trans = anim_trans;
  repeat->anim_dir = anim_dir;
  repeat->anim_seqs_first = anim_seqs_first;
  repeat->anim_seqs_last = anim_seqs_last;
  repeat->no_seqs = no_seqs;
  repeat->anim_update = anim_update;
  repeat->anim_list = anim_list;
  // Keeps anim_list true to its meaning: set exactly while in animate_list.
  if (repeat->anim_list) repeat->JoinAnimateList();
  repeat->collision_type = collision_type;
  repeat->radius_x = radius_x, repeat->radius_y = radius_y;
  repeat->box_x = box_x, repeat->box_y = box_y, repeat->box_z = box_z;
  repeat->box_w = box_w, repeat->box_h = box_h, repeat->box_d = box_d;
  repeat->pick_mode = pick_mode;
  repeat->obscurer = obscurer;
  repeat->cull_radius = cull_radius;
  repeat->min_x = min_x, repeat->min_y = min_y, repeat->min_z = min_z;
  repeat->max_x = max_x, repeat->max_y = max_y, repeat->max_z = max_z;
  repeat->hide = 0;
  repeat->anim_render = anim_mode != 0 ? 1 : 0;

  // Shared with ownership: the last of the two to be freed frees the surfaces.
  repeat->no_surfs = -1;
  repeat->surf_list.ShareFrom(surf_list);

  if (anim != ANIM_NONE && anim != ANIM_SURFACE_SWAP) {
    // Bake every frame of the first sequence: one group of partner surfaces per frame,
    // after a leading group that is drawn and receives the frame shown, so that every
    // stored frame stays intact.
    const int first = anim_seqs_first.empty() ? 0 : anim_seqs_first[0];
    const int last = anim_seqs_last.empty() ? 0 : anim_seqs_last[0];
    repeat->anim_surf_list.Reset();
    // A baked frame keeps only the posed coordinates.
    auto bake_frame = [&] {
      for (Surface* s : anim_surf_list) {
        repeat->anim_surf_list.push_back(CopySurfaceCoordinates(*s));
      }
    };
    for (int f = first; f <= last; ++f) {
      Animation::AnimateMesh(this, static_cast<float>(f), first, last);
      if (f == first) bake_frame();
      bake_frame();
    }
    anim_surf_list.ShareFrom(repeat->anim_surf_list);
    anim = 64;
    repeat->anim = 64;
  } else {
    repeat->anim_surf_list.ShareFrom(anim_surf_list);
  }

  TreeCheck();
  repeat->col_tree = col_tree;
  repeat->reset_bounds = reset_bounds;
  return repeat;
}
