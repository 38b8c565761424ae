// ParticleEmitter: an entity that, at each world update, copies a template entity into a new
// particle at its own world position, sends it along its own z axis with a random spread,
// and moves, ages and finally frees its particles.
//
// The emitter owns its particles but names them, like its template, through EntityRefs:
// a template freed elsewhere stops the emission, and a particle freed elsewhere leaves the
// list at the next update. Emitting and ageing cost the same per particle however many live.
#pragma once

#include <vector>

#include "engine/core/engine_list.h"
#include "engine/core/entity.h"
#include "engine/core/entity_ref.h"

// Called for every live particle at each update, before it moves, with its remaining life.
using ParticleFunction = void (*)(Entity* particle, int life);

struct Particle {
  EntityRef ent;  // owned by the emitter
  int life = 0;
  float vel_x = 0, vel_y = 0, vel_z = 0;  // API axes
};

class ParticleEmitter : public Entity {
 public:
  using List = EngineList<ParticleEmitter*>;

  // Fields in the order the field-access glue counts them (statics included).
  int counter = 0;                                 // updates since the last emission
  std::vector<Particle> particles;                 // oldest first
  EntityRef template_entity;                       // copied for each particle; not owned
  int rate = 1;                                    // an emission when counter exceeds it
  int particle_life = 0;                           // updates a particle lives
  float vector_x = 0, vector_y = 0, vector_z = 0;  // added to every velocity each update
  float variance = 0;
  float particle_speed = 1;
  ParticleFunction particle_function = nullptr;

  static List emitter_list;  // every emitter, in order of creation

  static ParticleEmitter* CreateParticleEmitter(Entity* template_entity, Entity* parent = nullptr);

  void EmitterVector(float x, float y, float z);
  // rate := 1 / r truncated; a rate of zero or less (or one too small to count) stops
  // the emission.
  void EmitterRate(float r);
  void EmitterVariance(float v) { variance = v; }
  void EmitterParticleLife(int n) { particle_life = n; }
  void EmitterParticleSpeed(float s) { particle_speed = s; }
  void EmitterParticleFunction(ParticleFunction fn) { particle_function = fn; }

  ParticleEmitter* CopyEntity(Entity* new_parent = nullptr) override {
    return static_cast<ParticleEmitter*>(CopyTree(new_parent));
  }
  // One step: perhaps a new particle, then every particle moved and aged.
  void Update() override;

  // The Update of every emitter in emitter_list order; one freed meanwhile is skipped.
  static void UpdateEmitters();

 protected:
  ParticleEmitter() = default;
  ~ParticleEmitter() override = default;
  Entity* StartCopy() const override { return new ParticleEmitter(); }
  void FinishCopy(Entity& copy, Entity* new_parent, const CopiedBelow& below) const override;
  // Frees the live particles with the emitter.
  bool BeginFree() override;

 private:
  void Emit(Entity& from);
  // The spread velocity turned by the emitter's rotation.
  void StartVelocity(Particle& p) const;
  // Moves and ages every particle once; false when the emitter was freed meanwhile.
  bool StepParticles(const EntityRef& self);
  // One step of a live particle: the emitter's vector added to its velocity, the velocity
  // to its place, which goes straight into its matrix.
  void Move(Particle& p, Entity& e) const;

  List::Pos list_pos_ = nullptr;
  bool updating_ = false;  // an Update reached again from a particle function does nothing
};
