// Bone: one joint of a mesh's skeleton, with its rest pose and key frames.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/entity.h"
#include "engine/core/entity_ref.h"

class Mesh;

// Key frames of one bone; every list has frames + 1 entries, one per frame 0..frames.
struct AnimationKeys {
  int frames = 0;
  std::vector<int> flags;  // per frame: 1 position, 2 scale, 4 rotation key present
  std::vector<float> px, py, pz;
  std::vector<float> sx, sy, sz;
  std::vector<float> qw, qx, qy, qz;

  std::unique_ptr<AnimationKeys> Copy() const { return std::make_unique<AnimationKeys>(*this); }

  // frames := last and every list sized last + 1; new frames hold no key.
  void Resize(int last);
  // Must be called after writing flags, so that the playback's key index is rebuilt.
  void Touch() { index_valid_ = false; }
  // Ascending frames that hold a position key (bit 1) or a rotation key (bit 4) and lie
  // within every list the playback reads for that kind.
  const std::vector<int>& PositionFrames() const;
  const std::vector<int>& RotationFrames() const;
  bool HasPositionKey(int frame) const;
  bool HasRotationKey(int frame) const;

 private:
  void BuildIndex() const;
  mutable std::vector<int> pos_frames_, rot_frames_;
  mutable bool index_valid_ = false;
  mutable size_t indexed_flags_ = 0;  // flags.size() when the index was built
};

class Bone : public Entity {
 public:
  float n_px = 0, n_py = 0, n_pz = 0;  // rest position, z in matrix convention
  float n_sx = 0, n_sy = 0, n_sz = 0;
  float n_rx = 0, n_ry = 0, n_rz = 0;
  float n_qw = 0, n_qx = 0, n_qy = 0, n_qz = 0;  // rest rotation, in the keys' convention
  std::unique_ptr<AnimationKeys> keys;
  Matrix mat2;       // current pose relative to the mesh
  Matrix inv_mat;    // inverse rest matrix relative to the mesh
  Matrix tform_mat;  // skinning matrix inv_mat x mat2
  float kx = 0, ky = 0, kz = 0;
  float kqw = 0, kqx = 0, kqy = 0, kqz = 0;

  Bone* CopyEntity(Entity* new_parent = nullptr) override {
    return static_cast<Bone*>(CopyTree(new_parent));
  }
  Bone* AsBone() override { return this; }

  // The mesh whose bones list holds this bone.
  void JoinMesh(Mesh* mesh);
  // That mesh while it lives, else null.
  Mesh* JoinedMesh() const;

 protected:
  friend class Mesh;
  friend class ChunkModelReader;
  Bone();
  ~Bone() override = default;
  Entity* StartCopy() const override { return new Bone(); }
  void FinishCopy(Entity& copy, Entity* new_parent, const CopiedBelow& below) const override;
  // Also clears the bone's place in its mesh's bones, so that posing skips it.
  bool BeginFree() override;

 private:
  EntityRef mesh_;
};
