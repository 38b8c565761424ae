/*
 * Keeps each bone's key frames searchable and ties a bone to its mesh's skeleton. AnimationKeys
 * builds ascending lists of the frames that hold position or rotation keys, only when they are
 * asked for. Resize and Touch mark those lists stale, and a change in the size of flags also
 * forces a rebuild. A bone copy is filled in after its children exist. Freeing a bone blanks its
 * slot in the mesh's bones list.
 */
#include "engine/core/anim/bone.h"

#include <algorithm>

#include "engine/core/mesh.h"

void AnimationKeys::Resize(int last) {
  // A negative last becomes 0, so every list keeps at least one entry: Resize(-5) gives frames 0
  // and lists of size 1.
  frames = std::max(last, 0);
  const size_t n = static_cast<size_t>(frames) + 1;
  // resize keeps existing values, so only appended frames get flag 0, meaning no key.
  flags.resize(n, 0);
  for (std::vector<float>* v : {&px, &py, &pz, &sx, &sy, &sz, &qw, &qx, &qy, &qz}) {
    v->resize(n, 0.0f);
  }
  Touch();
}

void AnimationKeys::BuildIndex() const {
  pos_frames_.clear();
  rot_frames_.clear();
  // Frames past the shortest list of a kind are left out so playback never reads past a list; with
  // 10 flags and 8 px, position frames stop at 7.
  const size_t pos_end = std::min({flags.size(), px.size(), py.size(), pz.size()});
  const size_t rot_end = std::min({flags.size(), qw.size(), qx.size(), qy.size(), qz.size()});
  // Walking f upward keeps both lists sorted, which binary_search and KeysAround rely on.
  for (size_t f = 0; f < flags.size(); ++f) {
    if ((flags[f] & KEY_POSITION) && f < pos_end) pos_frames_.push_back(static_cast<int>(f));
    if ((flags[f] & KEY_ROTATION) && f < rot_end) rot_frames_.push_back(static_cast<int>(f));
  }
  indexed_flags_ = flags.size();
  index_valid_ = true;
}

const std::vector<int>& AnimationKeys::PositionFrames() const {
  // The size check catches flags resized without Touch; changing flag values at the same size
  // still needs Touch.
  if (!index_valid_ || indexed_flags_ != flags.size()) BuildIndex();
  return pos_frames_;
}

const std::vector<int>& AnimationKeys::RotationFrames() const {
  if (!index_valid_ || indexed_flags_ != flags.size()) BuildIndex();
  return rot_frames_;
}

bool AnimationKeys::HasPositionKey(int frame) const {
  const auto& k = PositionFrames();
  return std::binary_search(k.begin(), k.end(), frame);
}

bool AnimationKeys::HasRotationKey(int frame) const {
  const auto& k = RotationFrames();
  return std::binary_search(k.begin(), k.end(), frame);
}

Bone::Bone() { class_name = "Bone"; }

void Bone::JoinMesh(Mesh* mesh) { mesh_ = EntityRef(mesh); }

Mesh* Bone::JoinedMesh() const { return mesh_.As<Mesh>(); }

void Bone::FinishCopy(Entity& copy_entity, Entity* new_parent, const CopiedBelow&) const {
  // The children are in place, copied while the copy's mat was still the identity.
  Bone* copy = static_cast<Bone*>(&copy_entity);
  copy->AddParent(new_parent);
  copy->JoinEntityList();
  copy->mat = mat;
  if (new_parent) copy->mat.Multiply2(new_parent->mat);
  copy->rotmat = rotmat;
  copy->px = px, copy->py = py, copy->pz = pz;
  copy->sx = sx, copy->sy = sy, copy->sz = sz;
  copy->rx = rx, copy->ry = ry, copy->rz = rz;
  copy->qw = qw, copy->qx = qx, copy->qy = qy, copy->qz = qz;
  copy->name = name;
  copy->class_name = class_name;
  copy->order = order;
  // The copy is always shown, whatever hide the source had.
  copy->hide = 0;
  copy->n_px = n_px, copy->n_py = n_py, copy->n_pz = n_pz;
  copy->n_sx = n_sx, copy->n_sy = n_sy, copy->n_sz = n_sz;
  copy->n_rx = n_rx, copy->n_ry = n_ry, copy->n_rz = n_rz;
  copy->n_qw = n_qw, copy->n_qx = n_qx, copy->n_qy = n_qy, copy->n_qz = n_qz;
  copy->mat2 = mat2;
  copy->inv_mat = inv_mat;
  copy->tform_mat = tform_mat;
  copy->kx = kx, copy->ky = ky, copy->kz = kz;
  copy->kqw = kqw, copy->kqx = kqx, copy->kqy = kqy, copy->kqz = kqz;
  // A source without keys gives its copy an empty key set, so the copy's keys are never null.
  copy->keys = keys ? keys->Copy() : std::make_unique<AnimationKeys>();
}

bool Bone::BeginFree() {
  if (Mesh* mesh = mesh_.As<Mesh>()) {
    // The slot is set to null rather than erased, so the other bones keep their positions, which
    // vertex bone numbers index as b - 1.
    std::replace(mesh->bones.begin(), mesh->bones.end(), this, static_cast<Bone*>(nullptr));
  }
  keys.reset();
  return Entity::BeginFree();
}
