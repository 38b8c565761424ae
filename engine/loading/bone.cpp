/*
 * Copies and frees bones. CopyEntity copies the children into the new bone first, then links it
 * under parent and copies the pose, rest pose, skinning matrices and key frames, composing mat
 * with the parent's mat when there is a parent. FreeEntity releases the keys, runs the entity
 * cleanup and then deletes the bone itself.
 */
#include "engine/loading/bone.h"

Bone::Bone() { class_name = "Bone"; }

Bone* Bone::CopyEntity(Entity* parent) {
  Bone* copy = new Bone();
  // Children first, while the copy's mat is still the identity.
  for (Entity* child : child_list) child->CopyEntity(copy);
  copy->AddParent(parent);
  copy->JoinEntityList();
  copy->mat = mat;
  if (parent) copy->mat.Multiply2(parent->mat);
  copy->rotmat = rotmat;
  copy->px = px, copy->py = py, copy->pz = pz;
  copy->sx = sx, copy->sy = sy, copy->sz = sz;
  copy->rx = rx, copy->ry = ry, copy->rz = rz;
  copy->qw = qw, copy->qx = qx, copy->qy = qy, copy->qz = qz;
  copy->name = name;
  copy->class_name = class_name;
  copy->order = order;
  copy->hide = 0;
  copy->n_px = n_px, copy->n_py = n_py, copy->n_pz = n_pz;
  copy->n_sx = n_sx, copy->n_sy = n_sy, copy->n_sz = n_sz;
  copy->n_rx = n_rx, copy->n_ry = n_ry, copy->n_rz = n_rz;
  copy->n_qw = n_qw, copy->n_qx = n_qx, copy->n_qy = n_qy, copy->n_qz = n_qz;
  copy->mat2 = mat2;
  copy->inv_mat = inv_mat;
  copy->tform_mat = tform_mat;
  copy->kx = kx, copy->ky = ky, copy->kz = kz;
  copy->kqw = kqw, copy->kqx = kqx, copy->kqy = kqy, copy->kqz = kqz;
  // A source without keys still gives the copy an empty set, so the copy's keys are never null.
  copy->keys = keys ? keys->Copy() : std::make_unique<AnimationKeys>();
  return copy;
}

void Bone::FreeEntity() {
  keys.reset();
  Entity::FreeEntity();
  delete this;
}
