// Freeing entities: before the engine frees an entity, the wrappers of everything it frees
// with it end (its subtree, the matrices and brush records inside each entity, a mesh's
// surfaces with their brushes and its bones, a bone's keys and matrices, an emitter's
// particles, a fluid's field array).
#include <unordered_set>
#include <vector>

#include "api/class_state.h"
#include "api/lifetime.h"
#include "api/t_entity.h"
#include "engine/core/anim/bone.h"
#include "engine/core/global.h"
#include "engine/core/mesh.h"
#include "engine/core/pivot.h"
#include "engine/effects/field_array.h"
#include "engine/effects/fluid.h"
#include "engine/effects/particle_emitter.h"

namespace api {

namespace {

void EndSurface(ClassState& c, Surface* s) {
  c.surf_map.KillAt(s);
  c.brush_map.KillAt(&s->brush);
}

// The wrappers of e itself and of what lives inside it.
void EndEntity(ClassState& c, Entity* e, std::vector<Entity*>& more) {
  c.ent_map.KillAt(e);
  c.matrix_map.KillAt(&e->mat);
  c.matrix_map.KillAt(&e->rotmat);
  c.matrix_map.KillAt(&e->old_mat);
  c.brush_map.KillAt(&e->brush);
  if (Mesh* m = e->AsMesh()) {
    c.matrix_map.KillAt(&m->mat_sp);
    for (Surface* s : m->surf_list) EndSurface(c, s);
    for (Surface* s : m->anim_surf_list) EndSurface(c, s);
    // A bone a mesh lists may hang elsewhere in the tree: its wrapper ends with the mesh all
    // the same (the engine does not free it; a later lookup makes a new one).
    for (Bone* b : m->bones) {
      if (b) c.ent_map.KillAt(b);
    }
  }
  if (auto* b = dynamic_cast<Bone*>(e)) {
    c.matrix_map.KillAt(&b->mat2);
    c.matrix_map.KillAt(&b->inv_mat);
    c.matrix_map.KillAt(&b->tform_mat);
    c.animkeys_map.KillAt(b->keys.get());
  }
  if (auto* emitter = dynamic_cast<ParticleEmitter*>(e)) {
    for (const Particle& p : emitter->particles) {
      if (Entity* particle = p.ent.get()) more.push_back(particle);
    }
  }
  if (auto* fluid = dynamic_cast<Fluid*>(e)) {
    if (fluid->field_array) more.push_back(fluid->field_array);
  }
}

// Ends the wrappers of every entity of the trees below pending (a tree holds no entity twice,
// so it needs no record), gathering the entities found beside them in more.
void EndTrees(ClassState& c, std::vector<Entity*>& pending, std::vector<Entity*>& more) {
  while (!pending.empty()) {
    Entity* e = pending.back();
    pending.pop_back();
    if (!e || e == Global::root_ent) continue;
    for (Entity* child : e->child_list) pending.push_back(child);
    EndEntity(c, e, more);
  }
}

// Every entity the engine frees with the ones given. Entities found beside the trees (an
// emitter's particles, a fluid's field array) may meet a tree again, or hold their emitter:
// those are walked once each.
void EndFreedWith(std::vector<Entity*> pending) {
  ClassState& c = Classes();
  std::vector<Entity*> more;
  EndTrees(c, pending, more);
  std::unordered_set<const Entity*> seen;
  while (!more.empty()) {
    Entity* e = more.back();
    more.pop_back();
    if (!seen.insert(e).second) continue;
    std::vector<Entity*> tree{e};
    EndTrees(c, tree, more);
  }
}

}  // namespace

void EndWrappersFreedWith(Entity* e) { EndFreedWith({e}); }

void EndWrappersBelow(Entity* root) {
  std::vector<Entity*> children;
  for (Entity* child : root->child_list) children.push_back(child);
  EndFreedWith(std::move(children));
}

void TEntity::FreeEntityList() {
  if (Entity* e = Receiver()) EndWrappersFreedWith(e);
}

void TEntity::FreeEntity() {
  Entity* e = Receiver();
  if (!exists() || !e || e == Global::root_ent) return;
  FreeEntityList();
  api_FreeEntity(e);
}

}  // namespace api
