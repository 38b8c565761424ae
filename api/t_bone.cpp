/*
 * Wraps a bone as an entity with more fields. InitFields binds the entity fields, then the bone's
 * float views from a code table. It then gets or makes the wrappers of the bone's key frames and
 * three matrices, with the bone as their holder. Unbind clears all of these before the entity's
 * own unbind.
 */
#include "api/t_bone.h"

#include "api/glue.h"
#include "api/t_animation_keys.h"
#include "api/t_matrix.h"

namespace api {

namespace {

// Each view paired with its engine float field code. Codes 14 to 17 are the keys and matrices,
// which InitFields takes separately.
constexpr struct {
  View<float> TBone::*view;
  int code;
} kFloatFields[] = {
    {&TBone::n_px, 1},  {&TBone::n_py, 2},  {&TBone::n_pz, 3},  {&TBone::n_sx, 4},
    {&TBone::n_sy, 5},  {&TBone::n_sz, 6},  {&TBone::n_rx, 7},  {&TBone::n_ry, 8},
    {&TBone::n_rz, 9},  {&TBone::n_qw, 10}, {&TBone::n_qx, 11}, {&TBone::n_qy, 12},
    {&TBone::n_qz, 13}, {&TBone::kx, 18},   {&TBone::ky, 19},   {&TBone::kz, 20},
    {&TBone::kqw, 21},  {&TBone::kqx, 22},  {&TBone::kqy, 23},  {&TBone::kqz, 24},
};

}  // namespace

void TBone::BindBoneViews(Entity* e) {
  // Called with null from Unbind, which detaches every view.
  for (const auto& f : kFloatFields) (this->*f.view).Bind(fields_Bone_Float(e, f.code));
}

void TBone::InitFields() {
  InitEntityFields();
  Entity* e = instance;
  BindBoneViews(e);
  // The same bone entity is passed as holder of each sub-wrapper.
  keys = TAnimationKeys::GetOrMake(fields_Bone_Keys(e, 14), e);
  mat2 = TMatrix::GetOrMake(fields_Bone_Matrix(e, 15), e);
  inv_mat = TMatrix::GetOrMake(fields_Bone_Matrix(e, 16), e);
  tform_mat = TMatrix::GetOrMake(fields_Bone_Matrix(e, 17), e);
}

std::shared_ptr<TEntity> TBone::CopyEntity(const std::shared_ptr<TEntity>& new_parent) {
  return WrapCopy(api_CopyEntity(Receiver(), GetInstance(new_parent)), false);
}

void TBone::Unbind() {
  // The bone's own views and wrappers are dropped before TEntity::Unbind clears the entity.
  BindBoneViews(nullptr);
  keys.reset();
  mat2.reset();
  inv_mat.reset();
  tform_mat.reset();
  TEntity::Unbind();
}

}  // namespace api
