// Field access to a mesh's members and its lists of surfaces, partners and bones.
#include <memory>

#include "api/glue.h"
#include "api/glue_cursor.h"
#include "engine/core/anim/bone.h"
#include "engine/core/mesh.h"

namespace {

// The engine's own virtual test, cheaper than a cast: every view of a mesh field asks it.
Mesh* AsMesh(Entity* e) { return e ? e->AsMesh() : nullptr; }

// The one place that decides which codes name surface lists: 2 is surf_list and 3 is
// anim_surf_list. ListSize, SurfaceItem and ListPushBack all go through it, so they agree.
SurfaceList* Surfaces(Mesh* mesh, int32_t code) {
  if (!mesh) return nullptr;
  switch (code) {
    case 2: return &mesh->surf_list;
    case 3: return &mesh->anim_surf_list;
    default: return nullptr;
  }
}

}  // namespace

// The entity passes through AsMesh first, so a non-mesh entity gives null rather than a wrong
// member.
int32_t* fields_Mesh_Int(Entity* mesh, int32_t code) {
  Mesh* m = AsMesh(mesh);
  if (!m) return nullptr;
  switch (code) {
    case 1: return &m->no_surfs;
    case 7: return &m->reset_col_tree;
    case 8: return &m->reset_bounds;
    default: return nullptr;
  }
}

// Codes 9 to 11 are the minimum corner and 12 to 14 the maximum.
float* fields_Mesh_Float(Entity* mesh, int32_t code) {
  Mesh* m = AsMesh(mesh);
  if (!m) return nullptr;
  switch (code) {
    case 9: return &m->min_x;
    case 10: return &m->min_y;
    case 11: return &m->min_z;
    case 12: return &m->max_x;
    case 13: return &m->max_y;
    case 14: return &m->max_z;
    default: return nullptr;
  }
}

Matrix* fields_Mesh_Matrix(Entity* mesh, int32_t code) {
  Mesh* m = AsMesh(mesh);
  return m && code == 5 ? &m->mat_sp : nullptr;
}

// Surface lists are tried first, then code 4 for the bones. Example: code 4 on a mesh with three
// bone slots gets no list from Surfaces and returns 3. The count includes null slots left by freed
// bones. Every other code, like a non-mesh, gives 0.
int32_t fields_Mesh_ListSize(Entity* mesh, int32_t code) {
  Mesh* m = AsMesh(mesh);
  if (const SurfaceList* list = Surfaces(m, code)) return list->size();
  return m && code == 4 ? static_cast<int32_t>(m->bones.size()) : 0;
}

// Only codes 2 and 3 give surfaces; bones have their own item getter.
Surface* fields_Mesh_SurfaceItem(Entity* mesh, int32_t code, int32_t* cursor) {
  const SurfaceList* list = Surfaces(AsMesh(mesh), code);
  return list ? glue::CursorItem(*list, cursor) : nullptr;
}

// The Bone comes back as the Entity it converts to.
Entity* fields_Mesh_BoneItem(Entity* mesh, int32_t code, int32_t* cursor) {
  Mesh* m = AsMesh(mesh);
  if (!m || code != 4) return nullptr;
  // A freed bone leaves a null slot behind, which is what this gives for it.
  return glue::CursorItem(m->bones, cursor);
}

// The mesh's own vector, not a copy.
std::vector<Bone*>* fields_Mesh_Bones(Entity* mesh, int32_t code) {
  Mesh* m = AsMesh(mesh);
  return m && code == 4 ? &m->bones : nullptr;
}

void fields_Mesh_ListPushBack(Entity* mesh, int32_t code, Surface* surface) {
  SurfaceList* list = Surfaces(AsMesh(mesh), code);
  // A surface owned by a list stays there: two owners would free it twice.
  if (!list || !surface || surface->Listed()) return;
  // The list takes ownership here.
  list->push_back(std::unique_ptr<Surface>(surface));
  // surf_list is marked stale whichever of the two lists got the surface.
  AsMesh(mesh)->surf_list.MarkStale();
}

void fields_Mesh_BonePushBack(Entity* mesh, int32_t code, Entity* bone) {
  Mesh* m = AsMesh(mesh);
  // dynamic_cast yields null for an entity that is not a bone, which the next check turns into a
  // silent return.
  auto* b = dynamic_cast<Bone*>(bone);
  if (!m || !b || code != 4) return;
  // A bone clears its slot in one mesh when it is freed, so it may be listed by one mesh only.
  Mesh* holder = b->JoinedMesh();
  if (holder && holder != m) return;
  m->bones.push_back(b);
  // The mesh is recorded after the push, so a later push into another mesh is refused by the check
  // above.
  b->JoinMesh(m);
}

// Codes 14 to 17 belong to the Keys and Matrix getters and give null here.
float* fields_Bone_Float(Entity* bone, int32_t code) {
  auto* b = dynamic_cast<Bone*>(bone);
  if (!b) return nullptr;
  switch (code) {
    case 1: return &b->n_px;
    case 2: return &b->n_py;
    case 3: return &b->n_pz;
    case 4: return &b->n_sx;
    case 5: return &b->n_sy;
    case 6: return &b->n_sz;
    case 7: return &b->n_rx;
    case 8: return &b->n_ry;
    case 9: return &b->n_rz;
    case 10: return &b->n_qw;
    case 11: return &b->n_qx;
    case 12: return &b->n_qy;
    case 13: return &b->n_qz;
    case 18: return &b->kx;
    case 19: return &b->ky;
    case 20: return &b->kz;
    case 21: return &b->kqw;
    case 22: return &b->kqx;
    case 23: return &b->kqy;
    case 24: return &b->kqz;
    default: return nullptr;
  }
}

AnimationKeys* fields_Bone_Keys(Entity* bone, int32_t code) {
  auto* b = dynamic_cast<Bone*>(bone);
  // The bone's own key set, or null when it holds none.
  return b && code == 14 ? b->keys.get() : nullptr;
}

Matrix* fields_Bone_Matrix(Entity* bone, int32_t code) {
  auto* b = dynamic_cast<Bone*>(bone);
  if (!b) return nullptr;
  switch (code) {
    case 15: return &b->mat2;
    case 16: return &b->inv_mat;
    case 17: return &b->tform_mat;
    default: return nullptr;
  }
}

// Code 1 is one int; code 2 is the first element of the flags array.
int32_t* fields_AnimationKeys_Int(AnimationKeys* keys, int32_t code) {
  if (!keys) return nullptr;
  switch (code) {
    case 1: return &keys->frames;
    case 2: return keys->flags.data();
    default: return nullptr;
  }
}

// Each code gives the first element of one channel's array.
float* fields_AnimationKeys_Float(AnimationKeys* keys, int32_t code) {
  if (!keys) return nullptr;
  switch (code) {
    case 3: return keys->px.data();
    case 4: return keys->py.data();
    case 5: return keys->pz.data();
    case 6: return keys->sx.data();
    case 7: return keys->sy.data();
    case 8: return keys->sz.data();
    case 9: return keys->qw.data();
    case 10: return keys->qx.data();
    case 11: return keys->qy.data();
    case 12: return keys->qz.data();
    default: return nullptr;
  }
}
