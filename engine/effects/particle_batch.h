// ParticleBatch: a mesh that draws many particles as GL points in one call. Every camera
// pass adds one point per particle sprite (render mode 3) to the batch of its texture, blend
// and order; the batch draws them as point sprites and keeps the newest for a few frames
// (the trail), fading and drifting them.
//
// Batches hang under the root like any mesh and live until freed, by FreeEntity or with the
// world; particle_batch_list holds the live ones only.
#pragma once

#include "engine/core/engine_list.h"
#include "engine/core/mesh.h"

class Texture;

class ParticleBatch : public Mesh {
 public:
  using List = EngineList<ParticleBatch*>;

  // The brush colour is the change per frame of a trail's points, stored shifted by +2 (so
  // the default 1 fades them by 1 over the trail); px, py, pz their drift per frame, in the
  // stored sense (z negated).
  int trail = 1;  // frames a point stays; below 1 counts as 1

  static List particle_batch_list;  // live batches, in order of making

  // The first batch whose first texture, blend and order are ent's; made when none is.
  static ParticleBatch* ParticleBatchFor(const Entity& ent);

  // Batch settings through a template entity, each on the template's batch. Colours are
  // 0..255; alpha is taken as given.
  static void ParticleColor(Entity* template_entity, float r, float g, float b, float a);
  static void ParticleTrail(Entity* template_entity, int n);
  static void ParticleVector(Entity* template_entity, float x, float y, float z);

  bool Matches(const Texture* texture, int blend, int order) const;

  void Update() override {}
  // Draws this pass's points (and the trail kept from earlier ones), then ages the trail.
  void Render() override;

 protected:
  ParticleBatch() = default;
  ~ParticleBatch() override = default;
  // Leaves the batch list, so that no search meets it again.
  bool BeginFree() override;

 private:
  static ParticleBatch* CreateParticleBatch(const Entity& key);
  // Fades and drifts the kept points and removes the oldest share of them.
  void StepTrail(Surface& points) const;

  List::Pos list_pos_ = nullptr;
};
