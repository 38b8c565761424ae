// The mesh types: TSprite with its views, and TFluid, TVoxelSprite, TParticleBatch, which bind
// nothing of their own.
#pragma once

#include <cstdint>
#include <memory>

#include "api/t_mesh.h"

namespace api {

class TMaterial;

// A mesh wrapper with views of its own on the sprite's fields. They are bound after the mesh's
// views and detached before them.
class TSprite : public TMesh {
 public:
  // Float fields 1 to 5 of the sprite, in this order.
  View<float> angle, scale_x, scale_y, handle_x, handle_y;
  // Int fields 6 and 7 of the sprite.
  View<int32_t> view_mode, render_mode;

  static std::shared_ptr<TSprite> CreateObject(Entity* e) {
    return CreateEntityWrapper<TSprite>(e);
  }

  void InitFields() override;

#include "api/generated/sprite_methods.inc"

 protected:
  // Lets code holding only a TEntity make a fresh wrapper that stays a TSprite.
  std::shared_ptr<TEntity> CreateObjectLike(Entity* e) const override { return CreateObject(e); }
  // Detaches the sprite views first, then leaves the rest to TMesh::Unbind.
  void Unbind() override;

 private:
  void BindSpriteViews(Entity* e);
};

// A TMesh with nothing of its own to bind; CreateObjectLike keeps the TFluid type.
class TFluid : public TMesh {
 public:
  static std::shared_ptr<TFluid> CreateObject(Entity* e) { return CreateEntityWrapper<TFluid>(e); }

#include "api/generated/fluid_methods.inc"

 protected:
  std::shared_ptr<TEntity> CreateObjectLike(Entity* e) const override { return CreateObject(e); }
};

// Same pattern as TFluid; CreateObjectLike keeps the TVoxelSprite type.
class TVoxelSprite : public TMesh {
 public:
  static std::shared_ptr<TVoxelSprite> CreateObject(Entity* e) {
    return CreateEntityWrapper<TVoxelSprite>(e);
  }

#include "api/generated/voxel_sprite_methods.inc"

 protected:
  std::shared_ptr<TEntity> CreateObjectLike(Entity* e) const override { return CreateObject(e); }
};

// Same pattern as TFluid; CreateObjectLike keeps the TParticleBatch type.
class TParticleBatch : public TMesh {
 public:
  static std::shared_ptr<TParticleBatch> CreateObject(Entity* e) {
    return CreateEntityWrapper<TParticleBatch>(e);
  }

#include "api/generated/particle_batch_methods.inc"

 protected:
  std::shared_ptr<TEntity> CreateObjectLike(Entity* e) const override { return CreateObject(e); }
};

}  // namespace api

#include "api/generated/fluid_inline.inc"
#include "api/generated/particle_batch_inline.inc"
#include "api/generated/sprite_inline.inc"
#include "api/generated/voxel_sprite_inline.inc"
