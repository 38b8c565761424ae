// Freeing entities: before the engine frees an entity, the wrappers of everything it frees
// with it end (its subtree, the matrices and brush records inside each entity, a mesh's
// surfaces with their brushes and its bones, a bone's keys and matrices, an emitter's
// particles, a fluid's field array).
#include <unordered_set>
#include <vector>

#include "api/class_state.h"
#include "api/glue.h"
#include "api/lifetime.h"
#include "api/t_entity.h"
#include "api/t_shadow.h"
#include "engine/core/anim/bone.h"
#include "engine/core/global.h"
#include "engine/core/mesh.h"
#include "engine/core/pivot.h"
#include "engine/effects/field_array.h"
#include "engine/effects/fluid.h"
#include "engine/effects/particle_emitter.h"

namespace api {

namespace {

// Each address whose wrappers end with e (itself and what lives inside it), told to end(family,
// address); entities the engine frees beside e's tree are added to more.
template <class End>
void ForEachEnding(ClassState& c, Entity* e, std::vector<Entity*>& more, End&& end) {
  end(c.ent_map, e);
  end(c.matrix_map, &e->mat);
  end(c.matrix_map, &e->rotmat);
  end(c.matrix_map, &e->old_mat);
  end(c.brush_map, &e->brush);
  if (Mesh* m = e->AsMesh()) {
    end(c.matrix_map, &m->mat_sp);
    for (const SurfaceList* list : {&m->surf_list, &m->anim_surf_list}) {
      for (Surface* s : *list) {
        end(c.surf_map, s);
        end(c.brush_map, &s->brush);
      }
    }
    // A bone a mesh lists may hang elsewhere in the tree: its wrapper ends with the mesh all
    // the same (the engine does not free it; a later lookup makes a new one).
    for (Bone* b : m->bones) {
      if (b) end(c.ent_map, b);
    }
  }
  if (auto* b = dynamic_cast<Bone*>(e)) {
    end(c.matrix_map, &b->mat2);
    end(c.matrix_map, &b->inv_mat);
    end(c.matrix_map, &b->tform_mat);
    end(c.animkeys_map, b->keys.get());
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

void KillNow(FamilyMap& family, const void* address) { family.KillAt(address); }

// Ends the wrappers of every entity of the trees below pending (a tree holds no entity twice,
// so it needs no record), gathering the entities found beside them in more.
template <class End>
void ForTrees(ClassState& c, std::vector<Entity*>& pending, std::vector<Entity*>& more, End&& end) {
  while (!pending.empty()) {
    Entity* e = pending.back();
    pending.pop_back();
    if (!e || e == Global::root_ent) continue;
    for (Entity* child : e->child_list) pending.push_back(child);
    ForEachEnding(c, e, more, end);
  }
}

// Every entity the engine frees with the ones given. Entities found beside the trees (an
// emitter's particles, a fluid's field array) may meet a tree again, or hold their emitter:
// those are walked once each.
template <class End>
void ForFreedWith(std::vector<Entity*> pending, End&& end) {
  ClassState& c = Classes();
  std::vector<Entity*> more;
  ForTrees(c, pending, more, end);
  std::unordered_set<const Entity*> seen;
  while (!more.empty()) {
    Entity* e = more.back();
    more.pop_back();
    if (!seen.insert(e).second) continue;
    std::vector<Entity*> tree{e};
    ForTrees(c, tree, more, end);
  }
}

// The shadows of freed casters lose their volume meshes at the next shadow pass: the wrappers
// of those end now, with the casters'.
void EndOrphanedVolumes(const std::vector<Entity*>& freed) {
  ClassState& c = Classes();
  if (c.shad_map.size() == 0 || freed.empty()) return;
  const std::unordered_set<const Entity*> casters(freed.begin(), freed.end());
  std::vector<std::shared_ptr<TShadowObject>> orphaned;
  c.shad_map.ForEach([&](const std::shared_ptr<TObject>& w) {
    auto shadow = std::static_pointer_cast<TShadowObject>(w);
    if (casters.count(fields_ShadowObject_Mesh(shadow->Receiver(), 2))) orphaned.push_back(shadow);
  });
  for (const std::shared_ptr<TShadowObject>& shadow : orphaned) {
    if (Entity* volume = fields_ShadowObject_Mesh(shadow->Receiver(), 4)) {
      ForFreedWith({volume}, KillNow);
    }
    shadow->ShadowMesh.reset();
  }
}

// Every entity the engine frees with the ones given, ended now, and the volumes their shadows
// lose.
void EndNow(std::vector<Entity*> pending) {
  std::vector<Entity*> freed;
  const bool shadows = Classes().shad_map.size() != 0;
  ForFreedWith(std::move(pending), [&](FamilyMap& family, const void* address) {
    if (shadows && &family == &Classes().ent_map) {
      freed.push_back(static_cast<Entity*>(const_cast<void*>(address)));
    }
    family.KillAt(address);
  });
  EndOrphanedVolumes(freed);
}

// Whether e or an entity below it has a wrapper.
bool Wrapped(const FamilyMap& entities, const Entity* e) {
  for (const Entity* d = e; d; d = Entity::NextInWalk(e, d)) {
    if (entities.Find(d)) return true;
  }
  return false;
}

}  // namespace

void EndWrappersFreedWith(Entity* e) { EndNow({e}); }

void EndWrappersBelow(Entity* root) {
  std::vector<Entity*> children;
  for (Entity* child : root->child_list) children.push_back(child);
  EndNow(std::move(children));
}

ParticleWatch::ParticleWatch() {
  const FamilyMap& entities = Classes().ent_map;
  for (const ParticleEmitter* emitter : ParticleEmitter::emitter_list) {
    for (const Particle& p : emitter->particles) {
      Entity* particle = p.ent.get();
      if (!particle || !Wrapped(entities, particle)) continue;
      Watched w{EntityRef(particle), {}};
      ForFreedWith({particle}, [&w](FamilyMap& family, const void* address) {
        w.endings.push_back({&family, address});
      });
      watched_.push_back(std::move(w));
    }
  }
}

void ParticleWatch::EndFreed() {
  for (const Watched& w : watched_) {
    if (w.particle) continue;
    for (const Ending& e : w.endings) e.family->KillEndedAt(e.address);
  }
  watched_.clear();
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
