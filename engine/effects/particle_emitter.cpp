#include "engine/effects/particle_emitter.h"

#include <climits>

#include "engine/core/engine_rand.h"
#include "engine/core/global.h"
#include "engine/core/pivot.h"

constinit ParticleEmitter::List ParticleEmitter::emitter_list;

namespace {

// rand x v / 32767, the spread's random part.
float Spread(float v) { return static_cast<float>(EngineRand()) * v / kEngineRandMax; }

// An emitter inside its own template would come into every particle, and each copy would
// emit copies of itself in turn: the emitters would double at every emission. A particle
// is the template without such emitters (and without what hangs below them).
bool LeftOutOfParticles(const Entity& e) {
  const auto* emitter = dynamic_cast<const ParticleEmitter*>(&e);
  if (!emitter) return false;
  const Entity* from = emitter->template_entity.get();
  return from && from->Contains(emitter);
}

}  // namespace

ParticleEmitter* ParticleEmitter::CreateParticleEmitter(Entity* template_entity, Entity* parent) {
  if (!parent) parent = Global::root_ent;
  auto* emitter = new ParticleEmitter();
  emitter->class_name = "Emitter";
  emitter->template_entity = EntityRef(template_entity);
  emitter->AddParent(parent);
  emitter->JoinEntityList();
  emitter->MQ_Update();
  emitter_list.push_back(emitter, &emitter->list_pos_);
  return emitter;
}

void ParticleEmitter::EmitterVector(float x, float y, float z) {
  vector_x = x, vector_y = y, vector_z = z;
}

void ParticleEmitter::EmitterRate(float r) {
  // The counter never exceeds INT_MAX, so that rate means no emission.
  if (!(r > 0)) {
    rate = INT_MAX;
    return;
  }
  const double every = 1.0 / static_cast<double>(r);
  rate = every >= INT_MAX ? INT_MAX : static_cast<int>(every);
}

void ParticleEmitter::FinishCopy(Entity& copy_entity, Entity* new_parent,
                                 const CopiedBelow&) const {
  auto* copy = static_cast<ParticleEmitter*>(&copy_entity);
  copy->CopyEntityBase(*this, new_parent ? new_parent : Global::root_ent);
  copy->template_entity = template_entity;
  copy->rate = rate;
  copy->particle_life = particle_life;
  copy->vector_x = vector_x, copy->vector_y = vector_y, copy->vector_z = vector_z;
  copy->variance = variance;
  copy->particle_speed = particle_speed;
  copy->particle_function = particle_function;
  emitter_list.push_back(copy, &copy->list_pos_);
}

bool ParticleEmitter::BeginFree() {
  emitter_list.erase(list_pos_);
  const EntityRef self(this);
  std::vector<Particle> live;
  live.swap(particles);
  for (const Particle& p : live) {
    // A particle the emitter hangs below is freeing it (or stays): freeing that particle
    // again from within its own free would end it twice.
    Entity* e = p.ent.get();
    if (e && !e->Contains(this)) e->FreeEntity();
  }
  if (!self) return false;
  return Entity::BeginFree();
}

void ParticleEmitter::Update() {
  if (updating_) return;
  updating_ = true;
  const EntityRef self(this);
  // Counting goes on while hidden, so a shown emitter emits at once when its time has come.
  if (counter < INT_MAX) ++counter;
  const HiddenPass hidden(HiddenPass::Within{});
  if (hidden.Hidden(*this) != 1 && counter > rate) {
    counter = 0;
    if (Entity* from = template_entity.get()) Emit(*from);
  }
  if (StepParticles(self)) updating_ = false;
}

void ParticleEmitter::Emit(Entity& from) {
  Entity* copy = from.CopyTree(nullptr, LeftOutOfParticles);
  if (!copy) return;
  copy->px = mat.grid[3][0];
  copy->py = mat.grid[3][1];
  copy->pz = -mat.grid[3][2];
  copy->hide = 0;
  Particle p;
  p.ent = EntityRef(copy);
  p.life = particle_life;
  StartVelocity(p);
  particles.push_back(p);
}

void ParticleEmitter::StartVelocity(Particle& p) const {
  float jx = 0, jy = 0, jz = particle_speed;
  if (variance > 1e-9f) {
    // Three draws, in this order.
    jx = Spread(variance) - variance / 2;
    jy = Spread(variance) - variance / 2;
    jz = particle_speed - variance / 2 + Spread(variance);
  }
  rotmat.TransformVec(jx, jy, jz, 0);
  p.vel_x = jx, p.vel_y = jy, p.vel_z = jz;
}

bool ParticleEmitter::StepParticles(const EntityRef& self) {
  // Survivors move down over the records that end, in one pass. Nothing here adds records:
  // only this emitter's Update emits, and a particle function reaching it does nothing; a
  // free of this emitter is seen through self before a record is touched again.
  Particle* records = particles.data();
  const size_t count = particles.size();
  size_t kept = 0;
  for (size_t i = 0; i < count; ++i) {
    Particle& p = records[i];
    Entity* e = p.ent.get();
    if (!e) continue;  // freed by someone else
    if (p.life <= 0) {
      e->FreeEntity();
      if (!self) return false;
      continue;
    }
    if (particle_function) {
      particle_function(e, p.life);
      // The application may have hidden, shown or moved anything.
      HiddenPass::Forget();
      if (!self) return false;
      if (!(e = p.ent.get())) continue;
    }
    Move(p, *e);
    if (kept != i) records[kept] = p;
    ++kept;
  }
  particles.resize(kept);
  return true;
}

void ParticleEmitter::Move(Particle& p, Entity& e) const {
  p.vel_x += vector_x, p.vel_y += vector_y, p.vel_z += vector_z;
  e.px += p.vel_x, e.py += p.vel_y, e.pz += p.vel_z;
  e.mat.grid[3][0] = e.px;
  e.mat.grid[3][1] = e.py;
  e.mat.grid[3][2] = -e.pz;
  --p.life;
}

void ParticleEmitter::UpdateEmitters() {
  // The emitters' updates share these answers while no particle function runs.
  const HiddenPass hidden;
  // By reference, so that an emitter freed by an earlier one's particles is skipped.
  std::vector<EntityRef> emitters;
  emitters.reserve(static_cast<size_t>(emitter_list.size()));
  for (ParticleEmitter* e : emitter_list) emitters.emplace_back(e);
  for (const EntityRef& ref : emitters) {
    if (Entity* e = ref.get()) e->Update();
  }
}
