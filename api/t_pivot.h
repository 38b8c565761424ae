// The entity types with nothing of their own to bind: TPivot, TBlob, TParticleEmitter.
#pragma once

#include <memory>

#include "api/t_entity.h"

namespace api {

class TFluid;

// Adds no fields to TEntity. CreateObjectLike lets code holding only a TEntity make a new wrapper
// of the same concrete type through CreateEntityWrapper.
class TPivot : public TEntity {
 public:
  static std::shared_ptr<TPivot> CreateObject(Entity* e) { return CreateEntityWrapper<TPivot>(e); }

  std::shared_ptr<TEntity> CopyEntity(const std::shared_ptr<TEntity>& parent = nullptr) override;
  // Update is empty because the wrapper has nothing of its own to refresh.
  void Update() override {}

#include "api/generated/pivot_methods.inc"

 protected:
  std::shared_ptr<TEntity> CreateObjectLike(Entity* e) const override { return CreateObject(e); }
};

// Built like TPivot: there is no state of its own, and CreateObjectLike keeps the TBlob type.
class TBlob : public TEntity {
 public:
  static std::shared_ptr<TBlob> CreateObject(Entity* e) { return CreateEntityWrapper<TBlob>(e); }

  std::shared_ptr<TEntity> CopyEntity(const std::shared_ptr<TEntity>& parent = nullptr) override;
  void Update() override {}

#include "api/generated/blob_methods.inc"

 protected:
  std::shared_ptr<TEntity> CreateObjectLike(Entity* e) const override { return CreateObject(e); }
};

// Built like TPivot: there is no state of its own, and CreateObjectLike keeps the TParticleEmitter
// type.
class TParticleEmitter : public TEntity {
 public:
  static std::shared_ptr<TParticleEmitter> CreateObject(Entity* e) {
    return CreateEntityWrapper<TParticleEmitter>(e);
  }

  std::shared_ptr<TEntity> CopyEntity(const std::shared_ptr<TEntity>& parent = nullptr) override;
  void Update() override {}

#include "api/generated/particle_emitter_methods.inc"

 protected:
  std::shared_ptr<TEntity> CreateObjectLike(Entity* e) const override { return CreateObject(e); }
};

}  // namespace api

#include "api/generated/blob_inline.inc"
#include "api/generated/particle_emitter_inline.inc"
#include "api/generated/pivot_inline.inc"
