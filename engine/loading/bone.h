// Bone: one joint of a mesh's skeleton, with its rest pose and key frames.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/entity.h"

// Key frames of one bone; every list has frames + 1 entries.
struct AnimationKeys {
  int frames = 0;
  std::vector<int> flags;  // per frame: 1 position, 2 scale, 4 rotation key present
  std::vector<float> px, py, pz;
  std::vector<float> sx, sy, sz;
  std::vector<float> qw, qx, qy, qz;

  std::unique_ptr<AnimationKeys> Copy() const { return std::make_unique<AnimationKeys>(*this); }
};

class Bone : public Entity {
 public:
  float n_px = 0, n_py = 0, n_pz = 0;  // rest position, z in matrix convention
  float n_sx = 0, n_sy = 0, n_sz = 0;
  float n_rx = 0, n_ry = 0, n_rz = 0;
  float n_qw = 0, n_qx = 0, n_qy = 0, n_qz = 0;
  std::unique_ptr<AnimationKeys> keys;
  Matrix mat2;       // current pose relative to the mesh
  Matrix inv_mat;    // inverse rest matrix relative to the mesh
  Matrix tform_mat;  // skinning matrix inv_mat x mat2
  float kx = 0, ky = 0, kz = 0;
  float kqw = 0, kqx = 0, kqy = 0, kqz = 0;

  Bone* CopyEntity(Entity* parent = nullptr) override;
  void FreeEntity() override;

 protected:
  friend class Mesh;
  Bone();
  ~Bone() override = default;
};
