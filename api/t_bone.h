// TBone: the wrapper of a bone, with the wrappers of its key frames and matrices.
#pragma once

#include <memory>

#include "api/t_entity.h"

namespace api {

class TAnimationKeys;
class TMatrix;

class TBone : public TEntity {
 public:
  View<float> n_px, n_py, n_pz, n_sx, n_sy, n_sz, n_rx, n_ry, n_rz, n_qw, n_qx, n_qy, n_qz;
  std::shared_ptr<TAnimationKeys> keys;
  std::shared_ptr<TMatrix> mat2, inv_mat, tform_mat;
  View<float> kx, ky, kz, kqw, kqx, kqy, kqz;

  static std::shared_ptr<TBone> CreateObject(Entity* e) { return CreateEntityWrapper<TBone>(e); }

  void InitFields() override;
  // A copy of a bone never joins the pick list.
  std::shared_ptr<TEntity> CopyEntity(const std::shared_ptr<TEntity>& parent = nullptr) override;
  void Update() override {}

#include "api/generated/bone_methods.inc"

 protected:
  std::shared_ptr<TEntity> CreateObjectLike(Entity* e) const override { return CreateObject(e); }
  void Unbind() override;

 private:
  void BindBoneViews(Entity* e);
};

}  // namespace api

#include "api/generated/bone_inline.inc"
