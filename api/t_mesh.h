// TMesh: the wrapper of a mesh, with the mirrors of its surfaces, animated surfaces and bones
// (made when the mesh's wrapper is, and on request) and the mesh operations done on the API
// side.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "api/mirror.h"
#include "api/t_entity.h"

namespace api {

class TBone;
class TBrush;
class TMatrix;
class TSurface;

class TMesh : public TEntity {
 public:
  View<int32_t> no_surfs;
  std::shared_ptr<TMatrix> mat_sp;
  View<int32_t> reset_col_tree, reset_bounds;
  View<float> min_x, min_y, min_z, max_x, max_y, max_z;

  framework::List<TSurface>& surf_list() { return MadeOnUse(surf_list_)->list; }
  int32_t& surf_list_id() { return MadeOnUse(surf_list_)->cursor; }
  framework::List<TSurface>& anim_surf_list() { return MadeOnUse(anim_surf_list_)->list; }
  int32_t& anim_surf_list_id() { return MadeOnUse(anim_surf_list_)->cursor; }
  framework::List<TBone>& bones() { return MadeOnUse(bones_)->list; }
  int32_t& bones_id() { return MadeOnUse(bones_)->cursor; }

  TMesh();
  ~TMesh() override;

  static std::shared_ptr<TMesh> CreateObject(Entity* e) { return CreateEntityWrapper<TMesh>(e); }
  // A plane of divisions x divisions squares 50,000 units across, facing up (0 counts as 1);
  // past 65,536 vertices it goes on in a further surface.
  static std::shared_ptr<TMesh> CreatePlane(int divisions = 1,
                                            const std::shared_ptr<TEntity>& parent = nullptr);
  // Appends every bone below entity to its own bone list, as long as no other mesh lists it.
  static void CopyBonesList(const std::shared_ptr<TEntity>& entity);

  void InitFields() override;
  void AddList(ListRef list) override;
  void CopyList(ListRef list) override;
  void ListPushBack(ListRef list, const std::shared_ptr<TObject>& object) override;
  std::shared_ptr<TEntity> CopyEntity(const std::shared_ptr<TEntity>& parent = nullptr) override;
  // A mesh updates by rendering itself.
  void Update() override;

  std::shared_ptr<TEntity> CopyMesh(const std::shared_ptr<TEntity>& parent = nullptr);
  std::shared_ptr<TEntity> RepeatMesh(const std::shared_ptr<TEntity>& parent = nullptr);
  void PaintMesh(const std::shared_ptr<TBrush>& paint);
  void RotateMesh(float pitch, float yaw, float roll);
  // The wrapper of the surface at index (from 1), if it has one.
  std::shared_ptr<TSurface> GetSurface(int index);
  // Sums over the engine's surfaces, wrapped or not.
  int CountVertices();
  int CountTriangles();
  // The first surface in surf_list whose brush equals the given one.
  std::shared_ptr<TSurface> FindSurface(const std::shared_ptr<TBrush>& match);
  std::shared_ptr<TEntity> CollapseAnimMesh(const std::shared_ptr<TMesh>& target = nullptr);
  std::shared_ptr<TEntity> CollapseChildren(const std::shared_ptr<TEntity>& e,
                                            const std::shared_ptr<TMesh>& target);
  std::shared_ptr<TBone> CreateBone(const std::shared_ptr<TEntity>& parent = nullptr);
  std::shared_ptr<TSurface> CreateSurface(const std::shared_ptr<TBrush>& brush = nullptr);

#include "api/generated/mesh_methods.inc"

 protected:
  std::shared_ptr<TEntity> CreateObjectLike(Entity* e) const override { return CreateObject(e); }
  void Unbind() override;
  // The registered wrapper of e, else a new one of the receiver's type.
  std::shared_ptr<TEntity> GetOrMakeLike(Entity* e) const;

 private:
  void BindMeshViews(Entity* e);
  void FillSurfaces(Mirror<TSurface>& mirror, int code);
  void FillBones();
  std::shared_ptr<TBone> BoneWrapper(Entity* bone) const;

  std::shared_ptr<Mirror<TSurface>> surf_list_, anim_surf_list_;
  std::shared_ptr<Mirror<TBone>> bones_;
};

}  // namespace api

#include "api/generated/mesh_inline.inc"
