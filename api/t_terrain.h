// TTerrain: the wrapper of a terrain, base of TGeosphere and TOcTree; the class mirror
// terrain_list lists the wrapped members of the engine's terrain list.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "api/t_entity.h"

namespace api {

class TCamera;
class TShader;

class TTerrain : public TEntity {
 public:
  View<float> size, vsize;
  FixedView<float, 21> level2dzsize;  // split thresholds per depth
  // The camera the terrain was last drawn for, and its shader, as at binding: lookups only.
  std::shared_ptr<TCamera> eyepoint;
  std::shared_ptr<TShader> ShaderMat;

  // The height samples, fetched at each use.
  std::span<float> height() const;

  static framework::List<TTerrain>& terrain_list();
  static int32_t& terrain_list_id();
  static int32_t& triangleindex();

  static std::shared_ptr<TTerrain> CreateObject(Entity* e) {
    return CreateEntityWrapper<TTerrain>(e);
  }
  static void InitGlobals();
  static void AddList_(ListRef list);
  static void CopyList_(ListRef list);

  void InitFields() override;
  std::shared_ptr<TEntity> CopyEntity(const std::shared_ptr<TEntity>& parent = nullptr) override;
  void Update() override {}

#include "api/generated/terrain_methods.inc"

 protected:
  std::shared_ptr<TEntity> CreateObjectLike(Entity* e) const override { return CreateObject(e); }
  void Unbind() override;

 private:
  void BindTerrainViews(Entity* e);
};

class TGeosphere : public TTerrain {
 public:
  static std::shared_ptr<TGeosphere> CreateObject(Entity* e) {
    return CreateEntityWrapper<TGeosphere>(e);
  }

#include "api/generated/geosphere_methods.inc"

 protected:
  std::shared_ptr<TEntity> CreateObjectLike(Entity* e) const override { return CreateObject(e); }
};

class TOcTree : public TTerrain {
 public:
  static std::shared_ptr<TOcTree> CreateObject(Entity* e) {
    return CreateEntityWrapper<TOcTree>(e);
  }

#include "api/generated/octree_methods.inc"

 protected:
  std::shared_ptr<TEntity> CreateObjectLike(Entity* e) const override { return CreateObject(e); }
};

}  // namespace api

#include "api/generated/geosphere_inline.inc"
#include "api/generated/octree_inline.inc"
#include "api/generated/terrain_inline.inc"
